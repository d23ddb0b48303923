// The record editor's printing and its design menu: the record filled into its type's print template
// (company parameters, the parent record's columns, the main and the detail rows) and shown in the preview,
// printed at once or opened in the template designer; the type's layout exported and imported; the column
// lists for duplicate checks, confidential and strictly controlled columns chosen by an administrator.
#include "records/editor/dlgInputEx.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "designers/dlgDBStyle.h"
#include "fields/dialogs/dlgInput.h"
#include "grid/mdlGridPackage.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "reports/printing/frmPreview.h"
#include "reports/printing/mdlRpt.h"
#include "startup/mdlSystemParm.h"
#include "users/mdlSystemPerm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

// A print parameter once: a later source with the same key (a parent column named like a company code)
// does not overwrite the first, and printing goes on.
void addPrintParm(RptParms &parms, const QString &name, const QString &value)
{
    // The key is "l_" plus the lower-cased name, so "Code" and "CODE" map to the same key and only
    // the first of them is kept.
    const QString key = QStringLiteral("l_") + name.toLower();
    if (!parms.contains(key))
        parms.insert(key, value);
}

} // namespace

QString dlgInputEx::PrintTemplatePath() const
{
    // Backslashes are turned into slashes first so that completeBaseName also strips folder parts
    // written the Windows way. completeBaseName drops only the last suffix: with
    // "sub\\Order.v2.rpt", the result is gDftPathRpt/mstrParentPath/Order.v2.tab.
    return QDir(gDftPathRpt).filePath(mstrParentPath + QStringLiteral("/") + QFileInfo(QString(mstrRptFileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName()
                                      + QStringLiteral(".tab"));
}

// Fills job with parameters, template path and main and detail rowsets. It returns false without
// printing when the message check for operation 7 fails, when the template is missing, or when the
// settlement template is used on a record whose state is not the completion value.
bool dlgInputEx::PreparePrint(int lngPrintMode, PrintJob &job)
{
    // The job is reset on every call, so a false return never carries rowsets or parameters left
    // from an earlier print.
    job = PrintJob{};
    job.parms = std::make_shared<RptParms>();
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 7))
        return false;
    const std::shared_ptr<Quarrydb11> conn = db();
    const mdlRpt::Parms company = mdlRpt::SysInfoParms(*conn);
    // Company parameters go in first. Parent columns added later through addPrintParm only fill
    // keys that are still free.
    for (auto it = company.cbegin(); it != company.cend(); ++it)
        if (!job.parms->contains(it.key()))
            job.parms->insert(it.key(), it.value());
    job.path = PrintTemplatePath();
    if (!QFileInfo::exists(job.path)) {
        lw::MsgBox(QStringLiteral("报表文件[%1]不存在，请在样式设计中选择相应的报表文件！").arg(QDir::toNativeSeparators(job.path)), lw::vbExclamation);
        return false;
    }
    // This check runs only in mode 0. Print setup (mode 1) and Excel export (mode 2) skip it.
    if (QFileInfo(job.path).completeBaseName() == QStringLiteral("工程项目财务结算单") && lngPrintMode == 0) {
        QString state;
        // The state comes from the first row of mAdoRs, and the rowset is left on that row. With
        // no rows or no WGState column the state stays empty, and printing is refused.
        if (mAdoRs && mAdoRs->RecordCount() > 0) {
            mAdoRs->MoveFirst();
            if (mAdoRs->HasField(QStringLiteral("WGState")))
                state = mAdoRs->Text(QStringLiteral("WGState"));
        }
        if (state != QStringLiteral("完工")) {
            lw::MsgBox(QStringLiteral("项目信息还有未完善的部分，具体请查看该项目属性页对应项目结算信息,建议先做完该项目的项目审核工作再打印!"),
                       lw::vbExclamation);
            return false;
        }
    }
    auto open = [&conn](const QString &sql, const QVariantList &params) {
        auto rs = conn->OpenRsParams(sql, params);
        return rs;
    };
    // A type with no child grid code prints from a single table. Table and view names are spliced
    // into the SQL text, so only names that pass isPlainName are used, while IDs always go as
    // bound parameters.
    if (mlngGridTypeC < 1) {
        job.main = mAdoRs;
        if (!mstrTableView.isEmpty() && SqlQuote::isPlainName(mstrTableView))
            job.main = open(QStringLiteral("Select * From %1 Where ID=?").arg(mstrTableView), {mlngID});
        job.detail = mAdoRs;
        // With authorisation on, the detail band shows this record's approval steps except step 0,
        // in ID order.
        if (mlngNeedAuth == 1)
            job.detail = open(QStringLiteral("select * from OA_AuthStep Where DBID=? And FlowID=? and ObjID=? and stepno<>0 order by ID"),
                              {mlngGridType, mlngFlowID, mlngID});
    } else {
        job.main = mAdoRs;
        // Each column of the parent's current row becomes a print parameter, unless its key is
        // already taken.
        if (mRsParent && !mRsParent->IsEOF())
            for (int i = 0; i < mRsParent->FieldCount(); ++i)
                addPrintParm(*job.parms, mRsParent->Fields(i).Name(), lwconv::fieldText(mRsParent->Fields(i).Value()));
        if (SqlQuote::isPlainName(mstrTableName)) {
            // Equipment repair types (child code 6001 to 6999 on Equip_WX) get the equipment's
            // columns joined in. Grid types 4051 and 4054 get the contract's bar code instead.
            if (mstrTableName.compare(QLatin1String("Equip_WX"), Qt::CaseInsensitive) == 0 && mlngGridTypeC > 6000 && mlngGridTypeC < 7000)
                job.main = open(QStringLiteral("Select M.Code, M.BarCode, M.Name, M.XHType, M.Factory, M.GBCode,M.OriginValue, M.BuildDate,"
                                               "M.BuyDate,M.EmpMan, M.UseDepartment, M.UseState, M.Address, M.BGMan, P.* From EquipMent As M "
                                               "Inner Join %1 As P On M.ID=P.ObjID Where P.ID=?")
                                    .arg(mstrTableName),
                                {mlngID});
            else if (mlngGridType == 4051 || mlngGridType == 4054)
                job.main = open(QStringLiteral("Select M.BarCode, P.* From HTB As M Inner Join %1 As P On M.Code=P.HTCode Where P.ID=?").arg(mstrTableName),
                                {mlngID});
        }
        // When no special query ran, or one gave no rowset, the editor's own rowset is printed.
        if (!job.main)
            job.main = mAdoRs;
        // This assignment is kept in the member, so later calls see the sub table as the sub view.
        if (mstrTableSubView.isEmpty())
            mstrTableSubView = mstrTableSub;
        if (SqlQuote::isPlainName(mstrTableSubView) && SqlQuote::isPlainName(mstrRelField))
            job.detail = open(QStringLiteral("Select * From %1 Where %2=?").arg(mstrTableSubView, mstrRelField), {mlngID});
    }
    // The template always receives two sources, even when no detail query ran.
    if (!job.detail)
        job.detail = job.main;
    return true;
}

void dlgInputEx::LoadRptFileList()
{
    // The type's templates from its template rows; the one chosen last time comes back, else the type's own.
    cmbFile->clear();
    // The system database is used when it is open; otherwise the account database is used. With
    // neither, the list stays empty.
    const std::shared_ptr<Quarrydb11> cfg = gDbSys ? gDbSys : gDbAdo;
    const QString key = QStringLiteral("dlgInputExcmbFile") + QString::number(mlngGridType);
    if (cfg)
        lwlists::LoadComboListBySql(cmbFile, cfg,
                                    QStringLiteral("Select * From DBTblDftRpt Where ObjID=%1 Order By OrderNo, ID").arg(mlngGridType),
                                    QStringLiteral("FileName"), key, false);
    // A current template name that is not in the list is put at the top, so it stays selectable.
    int index = cmbFile->findText(mstrRptFileName);
    if (index < 0 && !mstrRptFileName.isEmpty()) {
        cmbFile->insertItem(0, mstrRptFileName);
        index = 0;
    }
    // A remembered index that is in range wins over the current name. For example, a stored 2 with
    // three items selects the third item. The default -1, or a stale index, leaves the name-based
    // choice.
    const int remembered = mdlReg::GetRegSetting(key, -1).toInt();
    if (remembered >= 0 && remembered < cmbFile->count())
        index = remembered;
    cmbFile->setCurrentIndex(index);
    // When the list is empty and no name was set, the index stays -1 and mstrRptFileName is
    // unchanged.
    if (index >= 0)
        mstrRptFileName = cmbFile->itemText(index);
}

void dlgInputEx::ProcPrintPreview(int lngPrintMode, int lngDirectPrint)
{
    PrintJob job;
    if (!PreparePrint(lngPrintMode, job))
        return;
    // The parameters stay in mDicRptParm after the call, so the shared preview can still use them
    // once this method returns.
    mDicRptParm = job.parms;
    frmPreview &preview = frmPreview::Shared();
    const QString source = db()->GetConnectString();
    if (lngPrintMode == 1) {
        preview.Init(1, job.path, source, job.main, job.detail);
    } else if (lngPrintMode == 2) {
        // For export the preview is initialised before the file is asked for. Cancelling the save
        // dialog returns without showing it.
        preview.Init(0, job.path, source, job.main, job.detail);
        const QString file = lw::GetSaveFileName(QString(), QStringLiteral("Excel 文件 (*.xlsx)"), QString(), QStringLiteral("xlsx"));
        if (file.isEmpty())
            return;
        preview.SetExportExcel(1, file);
    } else {
        preview.Init(0, job.path, source, job.main, job.detail);
        // Mode 0 either previews or, with lngDirectPrint 1, prints without the preview window.
        preview.SetDirectToPrint(lngDirectPrint);
    }
    preview.SetParms(mDicRptParm, QString(), nullptr);
    preview.Show(true);
}

void dlgInputEx::ProcPrint()
{
    // A record that was changed (or is new) is saved first; an unchanged one, audited ones included,
    // prints as it is stored.
    const bool unsaved = mlngOperType == 2 || mlngOperType == 8 || mlngID < 1;
    // A failed or refused save stops printing, so a modified record is never printed from unsaved
    // data.
    if ((mbModified || unsaved) && !ProcSave(false))
        return;
    ProcPrintPreview(0, 0);
}

void dlgInputEx::ProcDesign()
{
    // Design rights are the message check for operation 6. Failing it shows a refusal and opens
    // nothing.
    if (mdlSystem::IsNotValidOper(mlngMsgID, 6)) {
        lw::MsgBox(QStringLiteral("您没有权限执行此项操作，需要获得相应的操作执行权限！"), lw::vbExclamation);
        return;
    }
    // The screen designer on this record type; on OK the type's templates may have changed.
    dlgDBStyle designer(this);
    designer.InitEx(mlngGridType, mlngSoftID, QStringLiteral("DBTblDftRpt"));
    // The template list is reloaded only when the designer returns 1.
    if (designer.ShowModal() == 1)
        LoadRptFileList();
}

void dlgInputEx::ProcTopMenu(const QString &entryKey)
{
    // Keys are matched case-insensitively. An unknown key does nothing.
    const QString key = entryKey.toLower();
    if (key == QLatin1String("printset")) {
        ProcPrintPreview(1, 0);
    } else if (key == QLatin1String("printdirect")) {
        ProcPrintPreview(0, 1);
    } else if (key == QLatin1String("styleimp")) {
        mdlGridEx::GridDispImpExp(1, mGrdParent, mlngGridType, 0, mlngGridType);
    } else if (key == QLatin1String("styleexp")) {
        mdlGridEx::GridDispImpExp(-1, mGrdParent, mlngGridType, 0, mlngGridType);
    } else if (key == QLatin1String("setfield")) {
        ChooseFieldList(15);
    } else if (key == QLatin1String("setcryptfield")) {
        ChooseFieldList(19);
    } else if (key == QLatin1String("setfieldstrict")) {
        ChooseFieldList(20);
    }
}

bool dlgInputEx::ChooseFieldList(int mode)
{
    // Both operation checks must pass.
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("用户") + gCurUserName
                                              + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"),
                                          mdlSystem::GrantHintText(QStringLiteral("\r\n\r\n"))),
                   lw::vbExclamation);
        return false;
    }
    // Mode 15 edits the duplicate-check list and 19 the confidential list. Every other mode edits
    // the strict list.
    QString *list = mode == 15 ? &mstrFieldList : (mode == 19 ? &mstrFieldCrypt : &mstrFieldStrict);
    // The duplicate-check list is stored per table name, while the other two lists are stored per
    // grid type.
    const QString code = mode == 15 ? QStringLiteral("fieldlist") + mstrTableName
                                    : (mode == 19 ? QStringLiteral("fieldcrypt") : QStringLiteral("fieldstrict")) + QString::number(mlngGridType);
    lwfields::dlgInput dlg(this);
    dlg.SetGridType(mlngGridType);
    dlg.Init(mode, *list);
    dlg.exec();
    if (dlg.mRet != 1)
        return false;
    QString chosen;
    // Keys are joined with a trailing bar: A and B become "A|B|". Nothing checked gives an empty
    // list.
    for (const QString &key : dlg.CheckedKeys())
        chosen += key + QLatin1Char('|');
    *list = chosen;
    return mdlSystem::SetParmValue(code, chosen);
}
