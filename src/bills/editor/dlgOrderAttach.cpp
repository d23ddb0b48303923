// The bill editor's picture pane: the files attached to the stored bill (rows of the header table + "FJ",
// ObjID = the bill's ID), added, opened, renamed and deleted from the pane's small tool bar through the
// record pictures of mdlDraw: added files are copied into the picture folder (their bytes kept in the row on
// a server account set), thumbnails come from the program-wide cache.
#include "bills/editor/dlgOrder.h"

#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "exchange/mdlIO.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "goods/mdlDrawPictures.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/PictureTab.h"
#include "records/browser/RecordListSql.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

void attachLog(const QString &procedure, const QString &text)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), procedure, QStringLiteral("cOrder"), text);
}

// The thumbnail of attachment `id` of the table, drawn once while the program runs.
QIcon attachIcon(int id, const QString &table, const QString &path)
{
    return QIcon(QPixmap::fromImage(mdlDraw::Thumbnail(mdlDraw::ImageKey(id, table), path)));
}

dlgOrder::AttachIconMaker g_attachIconMaker;

// The list could not be read: the pane stays empty rather than look complete, and the user learns why.
bool attachListFailed(const QString &cause)
{
    attachLog(QStringLiteral("LoadListViewPic"), cause);
    lw::MsgBox(QStringLiteral("读取附件列表失败：") + cause, lw::vbExclamation);
    return false;
}

} // namespace

void dlgOrder::SetAttachIconMakerForTests(AttachIconMaker maker)
{
    g_attachIconMaker = std::move(maker);
}

int dlgOrder::ShowFJ(int orderType)
{
    // No bill type shows its attachments beside the lines; the commands still act on the pane.
    Q_UNUSED(orderType)
    return 0;
}

void dlgOrder::SetShowFJ(int on)
{
    mlShowFJ = on == 1 ? 1 : 0;
    if (m_framePic)
        m_framePic->setVisible(mlShowFJ == 1);
    if (mlShowFJ == 1)
        LoadAttachments();
    else if (m_lstProp)
        m_lstProp->clear();
}

QString dlgOrder::AttachTable() const
{
    return m_type.TableName.isEmpty() ? QString() : m_type.TableName + QStringLiteral("FJ");
}

QWidget *dlgOrder::buildAttachPane()
{
    m_framePic = new QWidget(this);
    m_framePic->setObjectName(QStringLiteral("framePic"));
    auto *box = new QVBoxLayout(m_framePic);
    box->setContentsMargins(0, 0, 0, 0);
    m_tbrPropEx = new QToolBar(m_framePic);
    m_tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    m_tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char *caption;
        const char *key;
        const char *tip;
    } buttons[] = {
        {"增加", "Add", "增加记录"},         {"修改", "Edit", "修改记录"},     {"更名", "ReName", ""},
        {"删除", "Delete", "删除记录"},      {"查看", "Find", "点击查看大图"}, {"导出", "Export", "导出到Excel"},
        {"设计", "Design", "设计输入框形式"}};
    for (const auto &b : buttons) {
        QAction *a = m_tbrPropEx->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setProperty("Key", QString::fromLatin1(b.key));
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { tbrPropEx_ButtonClick(key); });
    }
    box->addWidget(m_tbrPropEx);
    m_lstProp = new QListWidget(m_framePic);
    m_lstProp->setObjectName(QStringLiteral("lstProp"));
    m_lstProp->setViewMode(QListView::IconMode);
    m_lstProp->setIconSize(QSize(96, 96));
    m_lstProp->setResizeMode(QListView::Adjust);
    m_lstProp->setMovement(QListView::Static);
    connect(m_lstProp, &QListWidget::itemDoubleClicked, this, [this] { lstProp_DblClick(); });
    box->addWidget(m_lstProp, 1);
    m_framePic->setMinimumWidth(180);
    m_framePic->setVisible(mlShowFJ == 1);
    return m_framePic;
}

bool dlgOrder::LoadAttachments()
{
    if (!m_lstProp)
        return false;
    m_lstProp->clear();
    const QString table = AttachTable();
    Quarrydb11 *db = gDbAdo.get();
    if (!db || mlngBillID <= 0 || !lwrecords::IsPlainName(table))
        return mlngBillID <= 0;
    // The thumbnails of this table are kept under its name.
    m_lstProp->setProperty("Tag", table);
    const auto rs = db->OpenRsParams(lwrecords::PictureListSql(table), {mlngBillID});
    if (!rs)
        return attachListFailed(db->GetLastError());
    // Every row is read before the pane shows any of them.
    struct Entry {
        int id;
        QString name, path;
        QIcon icon;
    };
    QList<Entry> entries;
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString path = rs->Text(QStringLiteral("FilePath"));
            QString name = rs->Text(QStringLiteral("FileName"));
            if (name.isEmpty())
                name = QFileInfo(path).completeBaseName();
            const int id = rs->Value(QStringLiteral("ID")).toInt();
            entries.append({id, name, path, g_attachIconMaker ? g_attachIconMaker(path) : attachIcon(id, table, path)});
        }
    } catch (const std::exception &e) {
        return attachListFailed(QString::fromUtf8(e.what()));
    }
    m_lstProp->setUpdatesEnabled(false);
    for (const Entry &e : entries) {
        auto *item = new QListWidgetItem(e.icon, e.name, m_lstProp);
        item->setData(Qt::UserRole, e.id);
        item->setData(Qt::UserRole + 1, e.path);
        item->setData(Qt::UserRole + 2, mlngBillID);
        item->setData(Qt::UserRole + 3, mdlDraw::ImageKey(e.id, table));
        item->setToolTip(e.path);
    }
    m_lstProp->setUpdatesEnabled(true);
    return true;
}

int dlgOrder::SelectedAttachment(QString *path, QString *name) const
{
    QListWidgetItem *item = m_lstProp ? m_lstProp->currentItem() : nullptr;
    if (!item)
        return 0;
    if (path)
        *path = item->data(Qt::UserRole + 1).toString();
    if (name)
        *name = item->text();
    return item->data(Qt::UserRole).toInt();
}

void dlgOrder::lstProp_DblClick()
{
    if (SelectedAttachment() <= 0 || !gDbAdo)
        return;
    mdlDraw::ListViewOpenPic(m_lstProp, *gDbAdo, AttachTable());
}

bool dlgOrder::tbrPropEx_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    const QString table = AttachTable();
    Quarrydb11 *db = gDbAdo.get();
    if (k == QLatin1String("edit") || k == QLatin1String("find")) {
        lstProp_DblClick();
        return true;
    }
    if (k == QLatin1String("export")) {
        // The attachment list as a grid of its own: one row per file, its name and where it lies.
        if (!m_lstProp || m_lstProp->count() == 0) {
            lw::MsgBox(QStringLiteral("没有可导出的附件！"), lw::vbInformation);
            return false;
        }
        lw::ui::FlexGrid grid;
        grid.setCols(3);
        grid.setFixedCols(1);
        grid.setRows(m_lstProp->count() + 1);
        grid.setFixedRows(1);
        grid.setTextMatrix(0, 1, QStringLiteral("名称"));
        grid.setTextMatrix(0, 2, QStringLiteral("文件路径"));
        for (int i = 0; i < m_lstProp->count(); ++i) {
            const QListWidgetItem *item = m_lstProp->item(i);
            grid.setTextMatrix(i + 1, 0, QString::number(i + 1));
            grid.setTextMatrix(i + 1, 1, item->text());
            grid.setTextMatrix(i + 1, 2, item->data(Qt::UserRole + 1).toString());
        }
        const QString caption = mcOrder && !mcOrder->Code.isEmpty() ? mcOrder->Code + QStringLiteral("附件") : QStringLiteral("附件");
        return !mdlIO::ProcExport(this, &grid, caption).isEmpty();
    }
    if (k == QLatin1String("design"))
        // "设计输入框形式": the entry form of the bill, as the tool bar's 设计 designs it.
        return ProcDesign();
    if (!db || !m_lstProp || !lwrecords::IsPlainName(table))
        return false;
    if (k == QLatin1String("add")) {
        if (!mcOrder)
            return false;
        // The bill's ID at the moment of the click: files added right after a first save get the new ID.
        mlngBillID = mcOrder->ID;
        m_lstProp->setProperty("Tag", table);
        const int before = m_lstProp->count();
        mdlDraw::ListViewAddPic(m_lstProp, *db, table, QStringLiteral("ContB"), QStringLiteral("ObjID"), mlngBillID, QString(), 0);
        return m_lstProp->count() > before;
    }
    if (k == QLatin1String("rename")) {
        QString name;
        if (SelectedAttachment(nullptr, &name) <= 0)
            return false;
        mdlDraw::ListViewRenamePic(m_lstProp, *db, table);
        QString now;
        SelectedAttachment(nullptr, &now);
        return now != name;
    }
    if (k == QLatin1String("delete")) {
        if (SelectedAttachment() <= 0)
            return false;
        const int before = m_lstProp->count();
        mdlDraw::ListViewDelPic(m_lstProp, *db, table);
        return m_lstProp->count() < before;
    }
    return false;
}
