// Printing a bill from the editor, and the tool-bar entries around it: preview and direct print through
// the type's template, the template opened in the designer, the filled template exported to Excel; the
// print rules of the system parameters (print once, executed on print); the size matrix of the goods grid;
// the template combo; the entries that open other windows (dictionary editor, bill-type designer) and the
// import and export of the type's layouts.
#include "bills/editor/dlgOrder.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlJxcPrint.h"
#include "designers/dlgDBStyle.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "core/Registry.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridPackage.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/mdlRpt.h"
#include "reports/printing/mdlRptOrder.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

namespace {

void printLog(const QString &context, const QString &why)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), context, why);
}

// The number a size cell starts with ("3", "3件", "2.5/红"); 0 when it starts with none.
double sizeCellNumber(const QString &text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = lead.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Opens a window of another subsystem by its registered name; false when it has not been provided yet
// (the user is told so).
bool openRegistered(const QString &target, const QString &caption, bool modal, const QList<lwcore::SetupCall> &calls,
                    int msgId)
{
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(target);
    if (!opener) {
        mdlSystem::ShowNotProvided(caption);
        return false;
    }
    lwcore::WindowRequest request;
    request.id = msgId;
    request.caption = caption;
    request.target = target;
    request.modal = modal;
    request.stopOnFailure = true;
    request.calls = calls;
    const QString why = opener(request);
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("tbrTop_ButtonClick"), caption, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    return true;
}

} // namespace

QString dlgOrder::TemplatePath() const
{
    // Report/<folder of the type>/<base name of the chosen template>.tab: a template stored as .xls is
    // looked for as the .tab of the same name; a type without a template file name uses its folder's name.
    const QString folder = gDftPathRpt.isEmpty() ? QDir(mdlFile::AppPath()).filePath(QStringLiteral("Report")) : gDftPathRpt;
    QString base = QFileInfo(mstrRptFileName.isEmpty() ? m_type.RptFileName : mstrRptFileName).completeBaseName();
    if (base.isEmpty())
        base = m_type.ParentPath;
    return QDir(folder).filePath(m_type.ParentPath + QLatin1Char('/') + base + QStringLiteral(".tab"));
}

void dlgOrder::buildPrintMenus()
{
    // "打印" carries the direct print and the template design; "设计" the export and import of the layouts.
    const struct {
        const char *button;
        const char *caption;
        const char *key;
    } entries[] = {{"PrintPreview", "直接打印", "PrintDirect"}, {"PrintPreview", "报表设置", "PrintSet"},
                   {"Design", "导出设计样式", "styleexp"},       {"Design", "导入设计样式", "styleimp"}};
    for (const auto &e : entries) {
        QAction *button = Action(QString::fromLatin1(e.button));
        if (!button)
            continue;
        if (!button->menu()) {
            button->setMenu(new QMenu(this));
            if (auto *tool = qobject_cast<QToolButton *>(m_tbrTop->widgetForAction(button)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            connect(button->menu(), &QMenu::triggered, this, [this](QAction *item) { RunMenuCommand(item->objectName()); });
        }
        QAction *a = button->menu()->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.key));
    }
}

void dlgOrder::buildTemplateCombo(QBoxLayout *row)
{
    auto *lblPrintTemplate = new QLabel(QStringLiteral("打印模板"), this);
    lblPrintTemplate->setObjectName(QStringLiteral("lblPrintTemplate"));
    row->addWidget(lblPrintTemplate);
    m_cmbFile = new QComboBox(this);
    m_cmbFile->setObjectName(QStringLiteral("cmbFile"));
    m_cmbFile->setMinimumContentsLength(12);
    connect(m_cmbFile, &QComboBox::textActivated, this, [this](const QString &text) { mstrRptFileName = text; });
    row->addWidget(m_cmbFile);
    m_chkPrintCM = new QCheckBox(QStringLiteral("打印尺码"), this);
    m_chkPrintCM->setObjectName(QStringLiteral("chkPrintCM"));
    row->addWidget(m_chkPrintCM);
}

void dlgOrder::LoadTemplateCombo()
{
    // The type's templates of OrderDftRpt, the last one chosen in this window selected; the type's own
    // template when none is listed.
    mstrRptFileName = m_type.RptFileName;
    if (!m_cmbFile)
        return;
    const QSignalBlocker quiet(m_cmbFile);
    m_cmbFile->clear();
    mdlRpt::LoadCmbDftRpt(m_type.OrderType, m_type.RptFileName, m_cmbFile, QStringLiteral("dlgOrder"));
    if (!m_cmbFile->currentText().isEmpty())
        mstrRptFileName = m_cmbFile->currentText();
}

bool dlgOrder::RunPrintToolCommand(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("print") || k == QLatin1String("printpreview")) {
        // The print button (and F10) prints as the box "直接到打印机" says; a changed bill that is not
        // audited is saved first, and a failed save prints nothing.
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0 && !m_locked && mlSeeMode == 0 && !ProcSaveOrder(false))
            return true;
        ProcPrintPreview(0, m_options.PrintDirect, m_options.MergeCode, 0);
    } else if (k == QLatin1String("preview")) {
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0 && !m_locked && mlSeeMode == 0 && !ProcSaveOrder(false))
            return true;
        ProcPrintPreview(0, 0, m_options.MergeCode, 0);
    } else if (k == QLatin1String("printdirect")) {
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0 && !m_locked && mlSeeMode == 0 && !ProcSaveOrder(false))
            return true;
        ProcPrintPreview(0, 1, m_options.MergeCode, 0);
    } else if (k == QLatin1String("excel") || k == QLatin1String("export")) {
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0 && !m_locked && mlSeeMode == 0) {
            if (lw::MsgBox(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo)
                != lw::vbYes)
                return true;
            if (!ProcSaveOrder(false))
                return true;
        }
        ProcPrintPreview(2, 0, 0, 0);
    } else if (k == QLatin1String("printset")) {
        ProcPrintPreview(1, 0, 0, 0);
    } else if (key == QLatin1String("Set")) {
        ProcSetDictionary();
    } else if (key == QLatin1String("Design")) {
        ProcDesign();
    } else if (k == QLatin1String("styleimp") || k == QLatin1String("styleexp")) {
        mdlGridEx::GridDispImpExp(k == QLatin1String("styleimp") ? 1 : -1, m_grdPage, m_type.ChildGridType, mlngID, 0);
    } else if (key == QLatin1String("Edit")) {
        ProcOrder(3, true);
    } else {
        return false;
    }
    return true;
}

bool dlgOrder::ProcSetDictionary()
{
    const auto refused = [] {
        lw::MsgBox(mdlSystem::RefusalText(
                       QStringLiteral("用户") + gCurUserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"),
                       mdlSystem::GrantHintText(QString(2, QChar(13)))),
                   lw::vbExclamation);
        return false;
    };
    if (mdlSystem::IsNotValidOper(1246, 1))
        return refused();
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1))
        return refused();
    return openRegistered(QStringLiteral("dlgTypeSet"), QStringLiteral("设置"), false,
                          {lwcore::SetupCall{QStringLiteral("Init"),
                                             {QString(), QStringLiteral("gDbAdo"), QStringLiteral("Pub_TypeDetail"), true}}},
                          1246);
}

bool dlgOrder::ProcDesign()
{
    // The bill-type designer: on OK the type is read again and the header fields rebuilt.
    dlgDBStyle designer(this);
    designer.Init(mlngID, m_type.BusinessType, QStringLiteral("OrderDftRpt"));
    if (designer.ShowModal() != 1)
        return false;
    // The header keeps what it shows across the rebuild: a field the new layout still has gets its value
    // back, so a bill being entered loses nothing.
    QList<QPair<QString, QString>> shown;
    if (mCtrlItems) {
        for (const auto &item : mCtrlItems->items())
            if (item && !item->Key.isEmpty())
                shown.append({item->Key, item->Text()});
    }
    mdlBillEditor::BillType again;
    if (mdlBillEditor::ReadBillType(mlngID, again)) {
        m_type = again;
        InitDynamicControl();
        LoadTemplateCombo();
        const bool wasLoaded = mbLoaded;
        mbLoaded = false; // the refilling is not the user's change
        for (const auto &value : shown)
            if (lwfields::ControlItem *item = mCtrlItems ? mCtrlItems->Item(value.first) : nullptr)
                item->SetText(value.second);
        mbLoaded = wasLoaded;
    }
    return true;
}

bool dlgOrder::ProcPrintPreview(int kind, int direct, int merge, int newLines)
{
    QString sql;
    try {
        if (!mcOrder || !m_initialised)
            return false;
        if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 7))
            return false;
        if (!hasStoredBill()) {
            lw::MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), lw::vbExclamation);
            return false;
        }
        Quarrydb11 *db = mdlJxc::billDb();
        if (!db)
            return false;
        // Print once: a bill already printed (executed) prints again only for a user with both rights.
        if (kind == 0 && mcOrder->FlagE > 0 && gPrintOne == 1
            && (mdlSystem::IsNotValidOper(1249, 1) || mdlSystem::IsNotValidOper(1073, 1))) {
            lw::MsgBox(QStringLiteral("该单据已经打印过，不能重复打印,只有管理员权限可重复打印!"), lw::vbExclamation);
            return false;
        }
        // Executed on print: the mark is stored before anything else, so a print that fails later still
        // counts as the one print allowed.
        if (kind == 0 && mcOrder->FlagE >= 0 && gPrintExec == 1) {
            sql = QStringLiteral("Update ") + m_type.TableName + QStringLiteral(" Set FlagE = 1 Where Code = ?");
            if (!db->ExecParams(sql, {mcOrder->Code})) {
                const QString why = db->GetLastError();
                printLog(sql, why);
                lw::MsgBox(QStringLiteral("无法标记单据已打印：") + why, lw::vbExclamation);
                return false;
            }
            mcOrder->FlagE += 1;
            showState();
        }
        PrintRun run;
        run.kind = kind;
        run.direct = direct;
        mdlJxc::BuildRptParm(run.parms, *mcOrder, m_type.OrderType, m_type.TablePropName);
        mdicRptParms = run.parms;

        mdlJxc::PrintContext ctx;
        ctx.msgId = mlngMsgID;
        ctx.saved = mbSaved;
        const mdlJxc::PrintStatement head = mdlJxc::GetPrintOrderSql(ctx, *mcOrder, m_type.TableName, m_type.OrderType);
        sql = run.headerSql = head.sql;
        run.header = mdlJxc::OpenPrintStatement(head);
        if (!run.header) {
            const QString why = db->GetLastError();
            printLog(sql, why);
            lw::MsgBox(QStringLiteral("读取单据失败：") + why, lw::vbExclamation);
            return false;
        }
        const bool goods = m_type.TablePropName == QLatin1String("JXC_IOCKCJB") || m_type.TablePropName == QLatin1String("JXC_OrderCJB");
        const bool sizes = goods && m_chkPrintCM && m_chkPrintCM->isChecked();
        if (kind != 1) {
            if (sizes) {
                run.lines = GetSubRsEx();
                run.lineSql = m_lastSizeSql;
            } else if (m_type.TablePropName.isEmpty()) {
                // A type without lines prints its header in the line part of the template.
                run.lines = run.header;
            } else {
                mlPrintGroup = OptionBox(QStringLiteral("chkPrintGroup")) && OptionBox(QStringLiteral("chkPrintGroup"))->isChecked() ? 1 : 0;
                const mdlJxc::PrintStatement lines = mdlJxc::GetPrintPropSql(ctx, *mcOrder, m_type.OrderType, m_type.TablePropName,
                                                                             merge, newLines, mlPrintGroup);
                sql = run.lineSql = lines.sql;
                run.lines = mdlJxc::OpenPrintStatement(lines);
                if (!run.lines) {
                    // A bill printed without its lines would look complete: the failure is told instead.
                    const QString why = db->GetLastError();
                    printLog(sql, why);
                    lw::MsgBox(QStringLiteral("读取单据明细失败：") + why, lw::vbExclamation);
                    return false;
                }
            }
        }
        run.templatePath = TemplatePath();
        m_lastPrint = run;
        if (!QFileInfo::exists(run.templatePath)) {
            lw::MsgBox(QStringLiteral("报表文件[") + run.templatePath + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
                       lw::vbExclamation);
            return false;
        }
        {
            // A damaged template is named before the preview opens (which would show the last print).
            lwprint::ReportSheet sheet;
            if (!sheet.openTemplateFile(run.templatePath)) {
                const QString why = sheet.lastError();
                printLog(run.templatePath, why);
                lw::MsgBox(QStringLiteral("报表文件[") + run.templatePath + QStringLiteral("]无法打开，") + why, lw::vbExclamation);
                return false;
            }
        }
        mdlRpt::PrintJob job;
        job.view = kind == 1 ? 1 : 0;
        job.templatePath = run.templatePath;
        job.main = run.header;
        job.detail = kind == 1 ? nullptr : run.lines;
        job.parms = std::make_shared<mdlRpt::Parms>(run.parms);
        job.modal = true;
        if (kind == 0) {
            job.directToPrint = direct;
        } else if (kind == 2) {
            const QString file = lw::GetSaveFileName(QStringLiteral("另存为..."), QStringLiteral("Excel 文件|*.xls"), QString(),
                                                     QStringLiteral("xls"));
            if (file.isEmpty())
                return false;
            job.excelFile = file;
            m_lastPrint.excelFile = file;
        }
        mdlRpt::ShowPrintJob(job);
        m_lastPrint.shown = true;
        return true;
    } catch (const std::exception &e) {
        printLog(sql, QString::fromUtf8(e.what()));
        return false;
    }
}

std::shared_ptr<Recordset> dlgOrder::GetSubRsEx()
{
    // One row per goods line of the grid with its quantities per size column (M1, M2, ...), read back with
    // the goods groups as the print lines of the bill.
    m_lastSizeSql.clear();
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !mcOrder)
        return nullptr;
    const auto fail = [db](const QString &context) -> std::shared_ptr<Recordset> {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("GetSubRsEx"), context, db->GetLastError());
        return nullptr;
    };
    if (!db->ExecParams(QStringLiteral("Delete From JXC_IOCKCJBEx Where BillCode = ?"), {mcOrder->Code}))
        return fail(QStringLiteral("Delete"));
    auto rs = db->OpenRsParams(QStringLiteral("Select * From JXC_IOCKCJBEx Where BillCode = ?"), {mcOrder->Code});
    if (!rs)
        return fail(QStringLiteral("Select"));
    const lw::ui::FlexGrid &g = *m_grdPage;
    int first = -1;
    for (int c = g.fixedCols(); c < g.cols(); ++c)
        if (g.textMatrix(0, c).left(2) == QStringLiteral("尺码")) {
            first = c;
            break;
        }
    const int sizeEx = g.colIndex(u"SizeEx");
    const int last = sizeEx > 0 ? sizeEx - 1 : -1;
    // Rows of other bills' size prints may stand in the table: the ids go on after theirs.
    qint64 nextId = 1;
    if (auto top = db->OpenRsParams(QStringLiteral("Select Max(ID) As M From JXC_IOCKCJBEx"), {}); top && !top->IsEOF())
        nextId = top->Fields(0).Value().isNull() ? 1 : top->Fields(0).Value().toLongLong() + 1;
    try {
    int orderNo = 0;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const auto line = g.rowData(r).object<clsMtl>();
        if (!line || line->Code.isEmpty())
            continue;
        clsMtl copy = *line;
        rs->AddNew();
        copy.Serial(false, *rs);
        const auto set = [&rs](const QString &field, const QVariant &v) {
            if (rs->HasField(field))
                rs->Fields(field).SetValue(v);
        };
        set(QStringLiteral("ID"), nextId++);
        set(QStringLiteral("BillCode"), mcOrder->Code);
        set(QStringLiteral("OrderNo"), ++orderNo);
        if (rs->HasField(QStringLiteral("IsZZCX")) && rs->Fields(QStringLiteral("IsZZCX")).Value().isNull())
            set(QStringLiteral("IsZZCX"), 0);
        if (first >= 0)
            for (int c = first, m = 1; c <= last; ++c, ++m)
                set(QStringLiteral("M%1").arg(m), sizeCellNumber(g.textMatrix(r, c)));
        set(QStringLiteral("PerJS"), copy.PerJS());
        rs->Update();
    }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("GetSubRsEx"), QStringLiteral("Update"), QString::fromUtf8(e.what()));
        return nullptr;
    }
    QString sql = QStringLiteral("Select J.*, J.OriginPrice*J.Amount As SumHK, V.GroupName From JXC_IOCKCJBEx J "
                                 "Left Join v_PubCJB V On J.CLCode = V.Code Where J.BillCode = ?");
    if (m_type.OrderType == 58)
        sql += QStringLiteral(" And J.IsZZCX = 0");
    else if (m_type.OrderType == 57)
        sql += QStringLiteral(" And J.IOType < 0");
    sql += QStringLiteral(" Order By J.OrderNo");
    m_lastSizeSql = sql;
    auto out = db->OpenRsParams(sql, {mcOrder->Code});
    if (!out)
        return fail(sql);
    return out;
}
