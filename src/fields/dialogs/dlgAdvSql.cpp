/*
 * Shows the query panel of one grid type in a scrollable frame under an OK/Cancel toolbar and a
 * fuzzy-match check box, and on OK turns the entries into a condition text. Init stores the
 * caller's grid type, record set, command id and group table. The first show runs Form_Load, which
 * builds the panel, sizes the frame and restores the placement and the fuzzy choice, and hiding
 * runs formUnload to store them again. Panel events reach mCtrlItems_Event: a click either fills a
 * date range from its period drop-down or remembers the field and hands the item to the picker
 * dispatch, whose text comes back through SetControlText. Focus fills a drop-down's list once.
 */
#include "fields/dialogs/dlgAdvSql.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemDates.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlQuery.h"
#include "fields/mdlControlReactions.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace lwfields {

namespace {

const QString kAdvSqlForm = QStringLiteral("dlgAdvSql");

// The name has no grid type part, so every grid type shares one fuzzy setting.
QString advSqlSelTypeSetting() { return kAdvSqlForm + QStringLiteral("chkSelType"); }

} // namespace

// The panel exists from construction and its event handler is attached at the end, so events go to
// mCtrlItems_Event before the first show.
dlgAdvSql::dlgAdvSql(QWidget *parent) : QDialog(parent), m_panel(std::make_unique<ControlItems>())
{
    setObjectName(kAdvSqlForm);
    setWindowTitle(QStringLiteral("高级查询"));
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrTop->setIconSize(QSize(16, 16));
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    // "设置" and "设计" have no action in this dialog and are not shown.
    const struct {
        const char *key, *caption, *tip;
    } buttons[] = {{"OK", "确定", "确定操作"}, {"Cancel", "取消", "取消操作"}};
    // Each action carries its key in the "Key" property, and the click passes that key to
    // tbrTop_ButtonClick.
    for (const auto &b : buttons) {
        QAction *a = tbrTop->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        a->setProperty("Key", key);
        a->setIcon(lwcore::IconForKey(key)); // the shared picture of the key, none when the set has none
        a->setObjectName(QStringLiteral("tbr_") + key);
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }
    chkSelType = new QCheckBox(QStringLiteral("模糊查询"), this);
    chkSelType->setObjectName(QStringLiteral("chkSelType"));
    // m_selType follows the box as it is toggled, and ProcOK hands that value to the condition
    // builder.
    connect(chkSelType, &QCheckBox::toggled, this, [this](bool on) { m_selType = on ? 1 : 0; });
    frameParent = new QFrame;
    frameParent->setObjectName(QStringLiteral("frameParent"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(frameParent);
    // The frame keeps the size Form_Load gives it, so a panel larger than the window scrolls
    // instead of being squeezed.
    scroll->setWidgetResizable(false);
    // Three hidden text boxes named txtRemark0 to txtRemark2 are put in the frame before the panel
    // is built, and Form_Load passes the frame and the count 3 to SetRemarkTextBox.
    for (int i = 0; i < 3; ++i) {
        auto *remark = new QPlainTextEdit(frameParent);
        remark->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
        remark->hide();
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tbrTop);
    layout->addWidget(chkSelType);
    layout->addWidget(scroll, 1);
    // This is the default size, 9000 by 6000 twips, until LoadFormPosEx restores a stored
    // placement.
    resize(mdlReg::TwipsToPixels(this, 9000), mdlReg::TwipsToPixels(this, 6000));
    m_panel->setEventHandler([this](FieldEvent &e) { mCtrlItems_Event(e); });
}

dlgAdvSql::~dlgAdvSql() = default;

void dlgAdvSql::Init(int gridType, int msgId, const std::shared_ptr<Recordset> &rs, const QString &tableGroup)
{
    mlngGridType = gridType;
    mAdoRs = rs;
    m_msgId = msgId;
    m_tableGroup = tableGroup;
    mstrSqlCont.clear();
    // A dialog closed without OK reads as 2, and an earlier condition text is not left over.
    mRet = 2;
    m_ready = false;
}

void dlgAdvSql::Form_Load()
{
    // m_loaded holds from the first show until the hide, so a repeated show event does not build
    // the panel twice.
    if (m_loaded)
        return;
    m_loaded = true;
    m_unloaded = false;
    m_panel->SetRemarkTextBox(frameParent, 3);
    mdlControl::InitDynamicControlSql(m_panel.get(), this, frameParent, mlngGridType, 2);
    // The frame grows to hold the panel; the scroll area shows what the window cannot.
    QRect bounds;
    // The union covers only visible children. With one child at (10,10) sized 590 by 390, right()
    // is 599 and bottom() is 399, so the frame becomes 607 by 407. With no visible child the null
    // rectangle gives 7 by 7.
    for (QObject *o : frameParent->children()) {
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
            bounds |= w->geometry();
    }
    frameParent->resize(bounds.right() + 8, bounds.bottom() + 8);
    // The placement is stored per grid type, with the grid type number as the key suffix.
    mdlReg::LoadFormPosEx(this, QString::number(mlngGridType));
    // A stored value that is no number counts as "not fuzzy".
    m_selType = mdlReg::GetRegSetting(advSqlSelTypeSetting(), 0).toInt() != 0 ? 1 : 0;
    chkSelType->setChecked(m_selType == 1);
}

void dlgAdvSql::showEvent(QShowEvent *e)
{
    // The panel is built before the base show, so it is in place when the window first appears.
    Form_Load();
    QDialog::showEvent(e);
    // The panel is laid out: from now on clicks count.
    m_ready = true;
}

void dlgAdvSql::hideEvent(QHideEvent *e)
{
    // done() hides the dialog, so both OK and Cancel pass through here and store the placement and
    // the fuzzy choice.
    formUnload();
    QDialog::hideEvent(e);
}

void dlgAdvSql::formUnload()
{
    // The stores run only once per load, even if hide events repeat.
    if (!m_loaded || m_unloaded)
        return;
    m_unloaded = true;
    m_loaded = false;
    // A failed placement save is only logged, and the fuzzy choice is still stored.
    if (!mdlReg::SaveFormPosEx(this, QString::number(mlngGridType)))
        mdlFile::SaveErrorLog(kAdvSqlForm, QStringLiteral("Form_Unload"), QString::number(mlngGridType),
                              QStringLiteral("窗口位置未能保存"));
    mdlReg::SetRegSetting(advSqlSelTypeSetting(), chkSelType->isChecked() ? 1 : 0);
}

void dlgAdvSql::tbrTop_ButtonClick(const QString &key)
{
    // Keys are compared without regard to case.
    const QString k = key.toLower();
    if (k == QLatin1String("ok"))
        ProcOK();
    else if (k == QLatin1String("cancel"))
        ProcCancel();
}

void dlgAdvSql::ProcOK()
{
    // mRet and the condition are set before done() so that the caller finds them once the modal
    // run returns.
    mRet = 1;
    mstrSqlCont = mdlControl::GetSqlWhereByCtrls(m_panel.get(), mAdoRs.get(), m_selType);
    done(QDialog::Accepted);
}

void dlgAdvSql::ProcCancel()
{
    mRet = 2;
    done(QDialog::Rejected);
}

// The code and the id are ignored. Without a remembered field, or when no item has that field
// name, the text is dropped.
void dlgAdvSql::SetControlText(const QString &, const QString &text, qint64)
{
    if (ControlItem *item = m_panel->GetItem(m_pickerField))
        item->SetText(text);
}

void dlgAdvSql::mCtrlItems_Event(FieldEvent &event)
{
    if (!event.item)
        return;
    if (event.kind == FieldEventKind::Click)
        onClick(event);
    else if (event.kind == FieldEventKind::GotFocus)
        onGotFocus(event);
}

void dlgAdvSql::onClick(FieldEvent &event)
{
    ControlItem *item = event.item;
    // Clicks before the first show has finished, and clicks on anything but a drop-down, are
    // ignored.
    if (!m_ready || item->ControlType != kKindCombo)
        return;
    try {
        const QString tag = item->Tag().toString();
        // A non-empty tag marks a period drop-down of a date range, whose pickers are named by the
        // tag plus "start" and "end".
        if (!tag.isEmpty()) {
            // A period choice of a date range sets the range's two pickers.
            ControlItem *start = m_panel->GetItem(tag + QStringLiteral("start"));
            ControlItem *end = m_panel->GetItem(tag + QStringLiteral("end"));
            // A missing start item or combo does nothing, and a missing end item is passed as
            // null.
            if (start && item->cmbBox())
                mdlSystem::ProcPeriodDate(item->cmbBox(), start->dtp(), end ? end->dtp() : nullptr);
            return;
        }
        // The field is remembered before the dispatch so that SetControlText can put the picked
        // text back into it.
        m_pickerField = item->FieldName;
        mdlControl::CtrlItems_Click(m_panel.get(), item);
    } catch (const std::exception &ex) {
        mdlFile::SaveErrorLog(kAdvSqlForm, QStringLiteral("mCtrlItems_Click"), item->FieldName,
                              QString::fromUtf8(ex.what()));
    }
}

void dlgAdvSql::onGotFocus(FieldEvent &event)
{
    ControlItem *item = event.item;
    QComboBox *combo = item->cmbBox();
    // Only drop-downs fill a list on focus.
    if (!combo)
        return;
    const QString name = item->FieldName.toLower();
    try {
        if (name == QLatin1String("groupid")) {
            // The group list is loaded once. Without a group table it stays unloaded, and each
            // later focus checks again.
            if (!item->IsLoadList && !m_tableGroup.isEmpty()) {
                // The group table is the caller's own table name, never user text.
                lwlists::LoadComboListBySql(combo, gDbAdo,
                                            QStringLiteral("Select * From ") + m_tableGroup +
                                                QStringLiteral("  Order By OrderNo"),
                                            QStringLiteral("Name"), QString(), false);
                item->IsLoadList = true;
            }
        } else if (name == QLatin1String("corpcountry") || name == QLatin1String("corpprovince")) {
            // Country and province lists go through the shared focus handler.
            mdlControl::CtrlItems_GotFocus(m_panel.get(), item, 0);
        } else if (name == QLatin1String("corpcity")) {
            // Its list follows the chosen province.
        } else if (!item->IsLoadList) {
            combo->clear();
            // A tagged drop-down is a period choice and gets the period list rather than field
            // values.
            if (!item->Tag().toString().isEmpty()) {
                mdlSystem::InitPeriodCmb(combo);
            } else {
                const QString all = QStringLiteral("所有");
                // "所有" with id 0 always stays first.
                combo->addItem(all, QVariant::fromValue<qint64>(0));
                mdlSystem::LoadCmbList(combo, name, false, 0);
                // A group list brings its own root "所有": the same words twice in one list would only
                // puzzle the user, and both mean no restriction.
                for (int i = combo->count() - 1; i > 0; --i) {
                    if (combo->itemText(i) == all)
                        combo->removeItem(i);
                }
            }
            item->IsLoadList = true;
        }
    } catch (const std::exception &ex) {
        mdlFile::SaveErrorLog(kAdvSqlForm, QStringLiteral("mCtrlItems_GotFocus"), item->FieldName,
                              QString::fromUtf8(ex.what()));
    }
}

} // namespace lwfields
