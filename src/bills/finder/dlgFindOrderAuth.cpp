// The bill finder's project approval list (1473), its pop-up menus and command dispatch, and the attachment
// pane of the current bill.
#include "bills/finder/dlgFindOrder.h"

#include "bills/finder/ProjectAuth.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItems.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/mdlControlPickers.h"
#include "goods/mdlDrawFiles.h"
#include "goods/mdlDrawPictures.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/PictureTab.h"
#include "users/mdlSystemPerm.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Gives the text of column `key` in row `r`, or empty text when the layout has no such column or
// `r` is a header row or lies past the last row. Callers can therefore read columns that a layout
// may lack, such as OrderID, NeedAuth or AuthResult, without checking the column index first.
QString authCell(const lw::ui::FlexGrid &g, int r, const char16_t *key)
{
    const int c = g.colIndex(key);
    return c < 0 || r < g.fixedRows() || r >= g.rows() ? QString() : g.textMatrix(r, c);
}

// Every failure in this file is logged under the window name "dlgFindOrder". The log carries the
// procedure, a context (the SQL, the picked text, or the table and id) and the reason, and the
// user is told separately.
void authLog(const QString &procedure, const QString &context, const QString &why)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), procedure, context, why);
}

} // namespace

// Switches the shared window into project approval mode. mlngMsgID 0 keeps settlementMode() false,
// and mlngProjectMode 1 makes the list's pop-up offer "审核" (9) instead of the attachment pane (8).
// Clearing m_loaded makes the next loadAuthList run LoadForm before it queries.
void dlgFindOrder::InitAuth()
{
    mstrTableName = QStringLiteral("HT_Auth");
    mlngOrderType = 4089;
    mlngGridType = 4089;
    mlngProjectMode = 1;
    mlngFindMode = 0;
    mlngMsgID = 0;
    // Each opening starts without a project: the list is empty until one is chosen.
    mlngHTID = 0;
    mstrHTCode.clear();
    mstrHTName.clear();
    mstrGCType.clear();
    m_loaded = false;
}

// Builds the project bar in one row: code, name, the picker button, works type, and then the
// template and settlement buttons on the right. The three labels are kept in members that
// applyProjectMode and SetControlText refill.
void dlgFindOrder::buildProjectFrame(QVBoxLayout *root)
{
    auto *frame = new QGroupBox(QStringLiteral("请选择项目"), this);
    frame->setObjectName(QStringLiteral("frameHT"));
    auto *row = new QHBoxLayout(frame);
    auto *authTemp = new QPushButton(QStringLiteral("编辑审核模板"), frame);
    authTemp->setObjectName(QStringLiteral("cmdAuthTemp"));
    auto *selHT = new QPushButton(QStringLiteral("选择工程项目"), frame);
    selHT->setObjectName(QStringLiteral("cmdSelHT"));
    auto *audit = new QPushButton(QStringLiteral("允许项目结算"), frame);
    audit->setObjectName(QStringLiteral("cmdAudid"));
    m_lblHTCode = new QLabel(frame);
    m_lblHTCode->setObjectName(QStringLiteral("lblCode"));
    m_lblHTCode->setMinimumWidth(120);
    m_txtHTName = new QLineEdit(frame);
    m_txtHTName->setObjectName(QStringLiteral("txtHTName"));
    // The name changes only through the project picker, never by typing, so the label and mlngHTID
    // cannot disagree.
    m_txtHTName->setReadOnly(true);
    m_txtHTName->setMinimumWidth(240);
    m_lblGCType = new QLabel(frame);
    m_lblGCType->setObjectName(QStringLiteral("lblGCType"));
    auto *htCodeCaption = new QLabel(QStringLiteral("项目编号："), frame);
    htCodeCaption->setObjectName(QStringLiteral("lblHTCodeCaption"));
    row->addWidget(htCodeCaption);
    row->addWidget(m_lblHTCode);
    auto *htNameCaption = new QLabel(QStringLiteral("项目名称："), frame);
    htNameCaption->setObjectName(QStringLiteral("lblHTNameCaption"));
    row->addWidget(htNameCaption);
    row->addWidget(m_txtHTName);
    row->addWidget(selHT);
    auto *gcTypeCaption = new QLabel(QStringLiteral("工程类别："), frame);
    gcTypeCaption->setObjectName(QStringLiteral("lblGCTypeCaption"));
    row->addWidget(gcTypeCaption);
    row->addWidget(m_lblGCType);
    row->addStretch(1);
    row->addWidget(authTemp);
    row->addWidget(audit);
    connect(selHT, &QPushButton::clicked, this, [this] { cmdSelHT_Click(); });
    connect(authTemp, &QPushButton::clicked, this, [this] { cmdAuthTemp_Click(); });
    connect(audit, &QPushButton::clicked, this, [this] { cmdAudid_Click(); });
    // Starts hidden; only applyProjectMode shows it, so the plain finder and the settlement modes
    // never see this bar.
    frame->hide();
    m_frameHT = frame;
    root->addWidget(frame);
}

// Replaces the query toolbar and query fields with the project bar. It sets the grid type, bill
// type and table to 4089 / HT_Auth again, because the plain finder may have changed them on this
// shared window since InitAuth ran.
void dlgFindOrder::applyProjectMode()
{
    setWindowTitle(QStringLiteral("项目审核结算"));
    m_frameHT->show();
    m_frameSql->hide();
    m_tbrTop->hide();
    // The approval list has nothing to add up.
    m_grdSum->hide();
    mlngGridType = 4089;
    mlngOrderType = 4089;
    mstrTableName = QStringLiteral("HT_Auth");
    m_lblHTCode->setText(mstrHTCode);
    m_txtHTName->setText(mstrHTName);
    m_lblGCType->setText(mstrGCType);
}

// The picker callback. The target field comes from mstrCtrlCode, set before the picker was opened,
// and not from `code`. A choice for any other query field only sets that field's text. A choice
// for "projname" or "htcode" also replaces the project and reloads its approval list.
void dlgFindOrder::SetControlText(const QString &code, const QString &text, qint64 id)
{
    Q_UNUSED(code)
    // A query field whose picker was opened takes the choice.
    if (mCtrlItems && !mstrCtrlCode.isEmpty()) {
        if (lwfields::ControlItem *item = mCtrlItems->GetItem(mstrCtrlCode))
            item->SetText(text);
    }
    // The comparison is case-sensitive, so only these exact codes switch the project.
    if (mstrCtrlCode.compare(QStringLiteral("projname"), Qt::CaseSensitive) != 0
        && mstrCtrlCode.compare(QStringLiteral("htcode"), Qt::CaseSensitive) != 0)
        return;
    // With an id of 0 or less, or without an open database, nothing is read. The labels keep the
    // project already chosen and its list is loaded again. The same holds when the id matches no
    // HTB row, because an empty result leaves `why` empty.
    if (id > 0 && gDbAdo && gDbAdo->IsOpen()) {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ID, Code, Name, GCType From HTB Where ID=?"), {id});
        QString why;
        if (!rs) {
            why = gDbAdo->GetLastError();
        } else if (!rs->IsEOF()) {
            // The project changes whole or not at all: a half-read row would list one project's documents
            // under another's name and works type.
            try {
                const qint64 htId = lwconv::leadingLongOrZero(rs->Fields(0).Text());
                const QString code = rs->Fields(1).Text();
                const QString name = rs->Fields(2).Text();
                const QString gcType = rs->Fields(3).Text();
                // The members are assigned only after all four fields were read, so an exception
                // while reading leaves the previous project whole.
                mlngHTID = htId;
                mstrHTCode = code;
                mstrHTName = name;
                mstrGCType = gcType;
            } catch (const DbError &e) {
                why = e.text();
            }
        }
        // Returns before the labels and the list are touched, so the window still shows the
        // previous project consistently.
        if (!why.isEmpty()) {
            authLog(QStringLiteral("SetControlText"), text, why);
            lw::MsgBox(QStringLiteral("读取项目【") + text + QStringLiteral("】失败：") + why, lw::vbExclamation);
            return;
        }
    }
    // The labels exist only once buildProjectFrame has run. Without them, only the list is loaded.
    if (m_lblHTCode) {
        m_lblHTCode->setText(mstrHTCode);
        m_txtHTName->setText(mstrHTName);
        m_lblGCType->setText(mstrGCType);
    }
    loadAuthList();
}

// Loads the approval list of the current project into the page grid. It returns false without a
// message when no project is chosen (the grid is cut to its header rows) or when no database is
// open (the grid is left as it was). Read failures are logged and shown.
bool dlgFindOrder::loadAuthList()
{
    if (!m_loaded)
        LoadForm();
    // A project counts as chosen when either its id is positive or its code is set; only both
    // missing empties the list.
    if (mlngHTID <= 0 && mstrHTCode.isEmpty()) {
        m_grdPage->setRows(m_grdPage->fixedRows());
        return false;
    }
    if (!gDbAdo || !gDbAdo->IsOpen())
        return false;
    const mdlBillFinder::BoundSql q = mdlBillFinder::AuthListSql(mlngHTID, mstrHTCode);
    // The query and its bound values are kept so that LastSql reports what the list shows.
    mstrSql = q.sql;
    m_sqlParams = q.params;
    auto rs = gDbAdo->OpenRsParams(q.sql, q.params);
    if (!rs) {
        const QString why = gDbAdo->GetLastError();
        authLog(QStringLiteral("LoadAuthList"), q.sql, why);
        lw::MsgBox(QStringLiteral("读取项目审核文档失败：") + why, lw::vbExclamation);
        return false;
    }
    try {
        mdlGridEx::LoadGridByRs(m_grdPage, rs, true, 0, false);
    } catch (const DbError &e) {
        // Opinions are written from this list: never leave a part of it standing.
        m_grdPage->setRows(m_grdPage->fixedRows());
        authLog(QStringLiteral("LoadAuthList"), q.sql, e.text());
        lw::MsgBox(QStringLiteral("读取项目审核文档失败：") + e.text(), lw::vbExclamation);
        return false;
    }
    return true;
}

// mstrCtrlCode is set first, so that the picker's later SetControlText call is taken as a project
// choice. When no contract picker is registered, or the picker reports false, the user is told
// that the function is not provided.
void dlgFindOrder::cmdSelHT_Click()
{
    mstrCtrlCode = QStringLiteral("projname");
    const auto &open = mdlControl::Pickers().contracts;
    if (!open || !open(this))
        mdlSystem::ShowNotProvided(QStringLiteral("选择工程项目"));
}

// Opens only the one list ("308K") without navigation; the final `true` makes the editor modal, so
// the user returns here after editing.
void dlgFindOrder::cmdAuthTemp_Click()
{
    // The approval templates are the entries of code list 308, edited in the code-list editor (modal).
    OpenCodeLists(QStringLiteral("308K"), false, true, QStringLiteral("编辑审核模板"));
}

// Settles the project in a fixed order: the operation check, a chosen project, a fresh list, every
// required document approved, the user's confirmation, and then the update by ID. Any step that
// fails stops the run with its message, and nothing is written.
bool dlgFindOrder::cmdAudid_Click()
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 5))
        return false;
    // A name is present only after a project row was read, so an empty name means no project has
    // been chosen.
    if (mstrHTName.isEmpty()) {
        lw::MsgBox(QStringLiteral("还未选择项目，请先选择项目！"), lw::vbExclamation);
        return false;
    }
    // The opinions as stored now, not as the list showed them when it was loaded.
    if (!loadAuthList())
        return false;
    // Each data row becomes (caption, NeedAuth, AuthResult). A column the layout lacks gives empty
    // text rather than skipping the row.
    const lw::ui::FlexGrid &g = *m_grdPage;
    QList<mdlBillFinder::AuthListRow> rows;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        rows << mdlBillFinder::AuthListRow{authCell(g, r, u"OrderCaption"), authCell(g, r, u"NeedAuth"),
                                           authCell(g, r, u"AuthResult")};
    bool bad = false;
    // An empty result means no required document blocks settlement; a non-empty result is the
    // caption shown as still unapproved. `bad` reports a NeedAuth text that is not a whole number,
    // and then nothing is settled rather than guessing which documents are required.
    const QString missing = mdlBillFinder::FirstUnapprovedDocument(rows, mstrGCType, &bad);
    if (bad) {
        authLog(QStringLiteral("cmdAudid_Click"), QString(), QStringLiteral("NeedAuth is not a whole number"));
        lw::MsgBox(QStringLiteral("审核模板的“是否必审”不是整数，无法判断能否结算，请先修改审核模板！"), lw::vbExclamation);
        return false;
    }
    if (!missing.isEmpty()) {
        lw::MsgBox(QStringLiteral("[") + missing + QStringLiteral("]还有未审核的项目，请先审核完毕再进行项目结算！"),
                   lw::vbExclamation);
        return false;
    }
    // Anything but an explicit Yes, including closing the box, leaves the project unsettled.
    if (lw::MsgBox(QStringLiteral("是否要对项目【") + mstrHTName + QStringLiteral("】进行项目结算,单击是将结算！"),
                   lw::vbYesNo | lw::vbQuestion)
        != lw::vbYes)
        return false;
    // The project by its own row: another project may carry the same code.
    if (!gDbAdo->ExecParams(QStringLiteral("Update HTB Set WGState='完工' Where ID=?"), {mlngHTID})) {
        const QString why = gDbAdo->GetLastError();
        authLog(QStringLiteral("cmdAudid_Click"), mstrHTCode, why);
        lw::MsgBox(QStringLiteral("项目结算失败：") + why, lw::vbExclamation);
        return false;
    }
    if (gDbAdo->RowsAffected() != 1) {
        // Deleted by someone else since it was chosen: nothing was settled.
        lw::MsgBox(QStringLiteral("项目【") + mstrHTName + QStringLiteral("】已不存在，没有结算！"), lw::vbExclamation);
        return false;
    }
    // Only the status bar reports success; the list is not reloaded, because settling does not
    // change the opinions.
    mdlSystem::ShowStatusText(QStringLiteral("项目【") + mstrHTName + QStringLiteral("】已结算"));
    return true;
}

// The interactive path: operation check, a current data row, and a submitted document (ID > 0).
// Only then is the opinion asked for. Tests call AuthRow directly, so AuthRow repeats the document
// check itself.
bool dlgFindOrder::ProcAuthRow()
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 5))
        return false;
    const int r = m_grdPage->row();
    if (r < m_grdPage->fixedRows() || r >= m_grdPage->rows()) {
        lw::MsgBox(QStringLiteral("请选中要审核的内容！"), lw::vbOKOnly);
        return false;
    }
    if (lwconv::leadingLongOrZero(authCell(*m_grdPage, r, u"ID")) <= 0) {
        lw::MsgBox(QStringLiteral("[") + authCell(*m_grdPage, r, u"OrderCaption")
                       + QStringLiteral("]还没有提交审核文档，不能审核！"),
                   lw::vbExclamation);
        return false;
    }
    lwfields::dlgInput d(this);
    d.Init(16);
    d.exec();
    // mRet 1 is the confirmed input; any other result, such as cancelling, records nothing.
    if (d.mRet != 1)
        return false;
    return AuthRow(r, d.cmbEdit->currentText().trimmed());
}

// Reads three values from the row: OrderID (the document's record), ID (its HT_Auth approval row)
// and TableName (the document's table). The same opinion, user and time go into both records, and
// the grid row is updated only after the commit.
bool dlgFindOrder::AuthRow(int row, const QString &opinion)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const qint64 docId = lwconv::leadingLongOrZero(authCell(g, row, u"OrderID"));
    const qint64 authId = lwconv::leadingLongOrZero(authCell(g, row, u"ID"));
    const QString table = authCell(g, row, u"TableName");
    // A template row without a submitted document has no record to carry the opinion.
    if (authId <= 0 || docId <= 0) {
        lw::MsgBox(QStringLiteral("[") + authCell(g, row, u"OrderCaption")
                       + QStringLiteral("]还没有提交审核文档，不能审核！"),
                   lw::vbExclamation);
        return false;
    }
    if (opinion.isEmpty()) {
        lw::MsgBox(QStringLiteral("请输入评审意见！"), lw::vbExclamation);
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds so that the stored time and the text shown in AuthDate agree. For
    // example, 10:15:42.738 is stored and shown as 10:15:42.
    const QDateTime when(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const mdlBillFinder::BoundSql doc = mdlBillFinder::AuthOpinionSql(table, docId, opinion, gCurUserName, when);
    const mdlBillFinder::BoundSql auth = mdlBillFinder::AuthOpinionSql(mstrTableName, authId, opinion, gCurUserName,
                                                                       when);
    QString why;
    // An empty statement means AuthOpinionSql refused the table name; no statement runs and the
    // table name is reported.
    if (doc.sql.isEmpty() || auth.sql.isEmpty()) {
        why = QStringLiteral("审核文档的表名无效：") + table;
    } else if (!gDbAdo || !gDbAdo->IsOpen()) {
        why = QStringLiteral("没有打开帐套");
    } else {
        DbTransaction tx(*gDbAdo);
        // Both rows carry the opinion or neither: a document that is gone leaves nothing half written.
        if (!tx.ok() || !gDbAdo->ExecParams(doc.sql, doc.params))
            why = gDbAdo->GetLastError();
        else if (gDbAdo->RowsAffected() != 1)
            why = QStringLiteral("审核文档已经不存在，请重新选择项目！");
        else if (!gDbAdo->ExecParams(auth.sql, auth.params))
            why = gDbAdo->GetLastError();
        else if (!tx.commit())
            why = gDbAdo->GetLastError();
    }
    if (!why.isEmpty()) {
        authLog(QStringLiteral("ProcAuthRow"), table + QLatin1Char(' ') + QString::number(docId), why);
        lw::MsgBox(QStringLiteral("审核失败：") + why, lw::vbExclamation);
        return false;
    }
    // Columns missing from the 4089 layout are skipped, so a changed layout cannot make the write
    // fail after the commit.
    const auto put = [&g, row](const char16_t *key, const QString &text) {
        const int c = g.colIndex(key);
        if (c >= 0)
            g.setTextMatrix(row, c, text);
    };
    // The row shows the stored opinion at once, without reloading the list and losing the current
    // row.
    put(u"AuthMan", gCurUserName);
    put(u"AuthDate", when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    put(u"AuthResult", opinion);
    return true;
}

// Kind 3 is the fixed attachment menu; any kind other than 0 or 3 gives no entries. For the list,
// picking mode (FindMode 1) offers only insert, view and columns. Otherwise the entries are view
// and columns, plus settlement for 1404 or 1405, plus approve in project mode or the attachment
// pane elsewhere. Example: MsgID 1404 outside project mode gives 1, 4, 5, 8.
QList<QPair<int, QString>> dlgFindOrder::PopupEntries(int kind) const
{
    QList<QPair<int, QString>> out;
    if (kind == 3) {
        out = {{1124, QStringLiteral("插入")},
               {1125, QStringLiteral("修改")},
               {1126, QStringLiteral("删除")},
               {1131, QStringLiteral("查看")},
               {1127, QStringLiteral("显示隐藏列")}};
        return out;
    }
    if (kind != 0)
        return out;
    if (mlngFindMode == 1) {
        out = {{7, QStringLiteral("插入")}, {1, QStringLiteral("查看")}, {4, QStringLiteral("显示隐藏列")}};
        return out;
    }
    out = {{1, QStringLiteral("查看")}, {4, QStringLiteral("显示隐藏列")}};
    if (mlngMsgID == 1404)
        out << qMakePair(5, QStringLiteral("生成收款单"));
    if (mlngMsgID == 1405)
        out << qMakePair(6, QStringLiteral("生成付款单"));
    if (mlngProjectMode == 1)
        out << qMakePair(9, QStringLiteral("审核"));
    else
        out << qMakePair(8, QStringLiteral("附件管理"));
    return out;
}

// Each action carries its command id in its data. A menu closed without a choice runs nothing.
void dlgFindOrder::ShowPopupMenu(int kind)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup"));
    for (const auto &[id, caption] : PopupEntries(kind))
        menu.addAction(caption)->setData(id);
    if (QAction *chosen = menu.exec(QCursor::pos()))
        ExecPopup(chosen->data().toInt());
}

// The list's own commands are handled here; 9 and the attachment ids 1124–1131 reach WinCmdMsg
// through the default branch.
void dlgFindOrder::ExecPopup(int id)
{
    switch (id) {
    case 1:
        ProcSeeOrder();
        break;
    case 4:
        // Grid type 0 has no stored layout to edit, so the column dialog is not opened.
        if (mlngGridType != 0)
            dlgGridSet::ShowModeless(m_grdPage, mlngGridType);
        break;
    case 5:
    case 6:
        // Checked again, so a settlement entry does nothing when the window is not in mode 1404 or
        // 1405.
        if (settlementMode())
            ProcBuildOrder();
        break;
    case 7:
        InsertSelMtl(true);
        break;
    case 8:
        openAttachPane();
        break;
    case 1127:
        dlgGridSet::ShowModeless(m_grdProp, mlngGridTypeFJ);
        break;
    default:
        WinCmdMsg(id);
        break;
    }
}

// Guards the commands that need a target. Uploading needs a bill on the current list row.
// Renaming, deleting and viewing need a current data row in the attachment pane. Other ids are
// ignored.
void dlgFindOrder::WinCmdMsg(int id)
{
    static const QHash<int, QString> captions = {{1124, QStringLiteral("上传附件")},
                                                 {1125, QStringLiteral("修改附件")},
                                                 {1126, QStringLiteral("删除附件")},
                                                 {1131, QStringLiteral("查看附件")}};
    switch (id) {
    case 9:
        ProcAuthRow();
        break;
    case 1124:
        if (currentBillID() <= 0) {
            lw::MsgBox(QStringLiteral("未选定左边单据内容，无法上传附件"), lw::vbExclamation);
            break;
        }
        attachCommand(id);
        break;
    case 1125:
    case 1126:
    case 1131:
        if (m_grdProp->row() >= m_grdProp->fixedRows() && m_grdProp->row() < m_grdProp->rows())
            attachCommand(id);
        break;
    default:
        break;
    }
}

// The attachment table is the header table plus "FJ", for example HT_Auth → HT_AuthFJ. The command
// returns silently when no bill is current, the name is not a plain table name, or there is no
// database. fileId is the ID of the pane's current row, or 0 when no data row is current.
void dlgFindOrder::attachCommand(int id)
{
    // The attachments of the current bill, in its "<header>FJ" table.
    const QString table = mstrTableName + QStringLiteral("FJ");
    const qint64 bill = currentBillID();
    if (bill <= 0 || !SqlQuote::isPlainName(table) || !gDbAdo)
        return;
    const int row = m_grdProp->row();
    const int idCol = m_grdProp->colIndex(u"ID");
    const int fileId = row >= m_grdProp->fixedRows() && idCol >= 0 ? lwconv::leadingLongOrZero(m_grdProp->textMatrix(row, idCol)) : 0;
    QString why;
    if (id == 1124) {
        QString kind = QStringLiteral("picex");
        const QString chosen = mdlFile::ShowOpenFileDlg(QString(), kind, true);
        if (chosen.isEmpty())
            return;
        // A multi-file choice arrives as NUL-separated parts: the folder first, then the names.
        // For example, "D:/p", "a.jpg", "b.jpg" gives D:/p/a.jpg and D:/p/b.jpg. A single part is
        // already the full path.
        QStringList parts = chosen.split(QChar(0), Qt::SkipEmptyParts);
        QStringList paths;
        if (parts.size() > 1) {
            const QString folder = parts.takeFirst();
            for (const QString &n : parts)
                paths << QDir(folder).filePath(n);
        } else {
            paths = parts;
        }
        // Each file is copied into the picture folder and stored as the bill editor's pane stores it.
        mdlDraw::PictureTarget target;
        target.table = table;
        target.binColumn = QStringLiteral("ContB");
        target.linkColumn = QStringLiteral("ObjID");
        target.linkValue = bill;
        target.tag = table;
        target.folder = gDftPathPhoto;
        target.adder = gCurUserName;
        // Each file is stored on its own; a failed file is reported and the rest are still stored.
        for (const QString &path : paths) {
            const mdlDraw::StoredPicture stored = mdlDraw::StorePicture(*gDbAdo, target, path, QString());
            if (stored.id <= 0)
                lw::MsgBox(QStringLiteral("附件未能上传：") + stored.message, lw::vbExclamation);
        }
    } else if (id == 1125) {
        const int nameCol = m_grdProp->colIndex(u"FileName");
        // The current name is offered as the default; a blank answer or a cancelled box renames
        // nothing.
        const QString name = lw::InputBox(QStringLiteral("请输入新的附件名称："), QStringLiteral("修改附件"),
                                          nameCol >= 0 ? m_grdProp->textMatrix(row, nameCol) : QString());
        if (name.trimmed().isEmpty())
            return;
        // A negative result is a failure whose reason is in `why`.
        if (lwrecords::RenamePicture(*gDbAdo, table, int(bill), fileId, name.trimmed(), &why) < 0)
            lw::MsgBox(QStringLiteral("附件未能改名：") + why, lw::vbExclamation);
    } else if (id == 1126) {
        if (lw::MsgBox(QStringLiteral("确定要删除选定的附件吗？"), lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
            return;
        // Every selected data row is deleted. Only when the selection yields no id is the current
        // row's id used.
        QList<int> ids;
        for (int i = 0; i < m_grdProp->selectedRows(); ++i)
            if (const int r = m_grdProp->selectedRow(i); r >= m_grdProp->fixedRows() && idCol >= 0)
                ids << lwconv::leadingLongOrZero(m_grdProp->textMatrix(r, idCol));
        if (ids.isEmpty())
            ids << fileId;
        if (lwrecords::DeletePictures(*gDbAdo, table, int(bill), ids, &why) < 0)
            lw::MsgBox(QStringLiteral("附件未能删除：") + why, lw::vbExclamation);
    } else if (id == 1131) {
        // Viewing changes nothing, so the pane is not reloaded.
        mdlDraw::GridOpenFile(m_grdProp, QString(), table);
        return;
    }
    // Reloads the pane so that uploads, renames and deletions show at once.
    LoadProp(bill);
}

// The ID column of the current list row. It gives 0 when no data row is current, which callers
// treat as "no bill".
qint64 dlgFindOrder::currentBillID() const
{
    const lw::ui::FlexGrid &g = *m_grdPage;
    const int r = g.row();
    if (r < g.fixedRows() || r >= g.rows())
        return 0;
    return lwconv::leadingLongOrZero(authCell(g, r, u"ID"));
}

// Does nothing without a current data row. The pane gets the lower third of the splitter. The
// second size is taken as the remainder so both parts add up to the height: for example, 601 gives
// 400 and 201.
void dlgFindOrder::openAttachPane()
{
    if (m_grdPage->row() < m_grdPage->fixedRows() || m_grdPage->row() >= m_grdPage->rows())
        return;
    LoadProp(currentBillID());
    const int total = m_elcMain->height();
    m_elcMain->setSizes({total * 2 / 3, total - total * 2 / 3});
}

// Lays out the attachment pane with grid type mlngGridTypeFJ and makes it read-only before any
// check, so a refused call still runs this setup. It returns false without a message for no bill,
// an unusable table name or no open database.
bool dlgFindOrder::LoadProp(qint64 billId)
{
    mdlGridEx::InitGrid(m_grdProp, mlngGridTypeFJ, true, 0);
    m_grdProp->setEditable(0);
    const QString table = mstrTableName + QStringLiteral("FJ");
    if (billId <= 0 || !SqlQuote::isPlainName(table) || !gDbAdo || !gDbAdo->IsOpen())
        return false;
    // Only attachments whose ObjID is the bill are listed, in ID order.
    const QString sql = QStringLiteral("Select * From  ") + table + QStringLiteral("  Where ObjID=? Order By ID");
    // A list that cannot be read is shown empty with its cause, never as a part that looks complete.
    const auto failed = [this, &sql](const QString &why) {
        m_grdProp->setRows(m_grdProp->fixedRows());
        authLog(QStringLiteral("LoadProp"), sql, why);
        lw::MsgBox(QStringLiteral("读取附件列表失败：") + why, lw::vbExclamation);
        return false;
    };
    auto rs = gDbAdo->OpenRsParams(sql, {billId});
    if (!rs)
        return failed(gDbAdo->GetLastError());
    try {
        mdlGridEx::LoadGridByRs(m_grdProp, rs, true, 0, false);
    } catch (const DbError &e) {
        return failed(e.text());
    }
    return true;
}
