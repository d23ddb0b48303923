/*
 * Prints asset vouchers from a selection of grid rows. PrintPreviewGrid reads the selected rows'
 * key columns and asks CheckVoucherSelection whether they may share one voucher. It then resolves
 * the view and table with VoucherKindOf and checks that the template exists. When the rows carry
 * no voucher code yet, SaveAssetVoucher totals them, writes one Equip_LSM row and stamps its code
 * on the records in one transaction. The voucher is then read back by that code and opened modally
 * in the shared preview with the company parameters. Only SaveAssetVoucher writes data, and it
 * runs after all checks.
 */
#include "reports/printing/mdlRptVoucher.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/mdlRpt.h"
#include "users/mdlSystemPerm.h"

#include <QDate>
#include <QFileInfo>

namespace mdlRpt {

// An optional callback, called once per selected row that has ObjID, after the voucher is read and
// before the preview opens. While unset, that step is skipped.
std::function<void(int objId, int kind)> gVoucherRecalcHook;

namespace {

// The only AuthStatus value accepted for printing, except for kinds 5107 and 6094.
const QString kVoucherFinalApproval = QStringLiteral("办理审结");

// Logged under "PrintPreviewGrid" together with the statement that failed, which may be empty.
bool voucherFail(QString *error, const QString &why, const QString &sql)
{
    if (error)
        *error = why;
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("PrintPreviewGrid"), sql, why);
    return false;
}

// Sets only the message and the icon. The passing path in CheckVoucherSelection is the one place
// that sets ok.
VoucherCheck voucherStop(const QString &message, int icon = lw::vbExclamation)
{
    VoucherCheck c;
    c.message = message;
    c.icon = icon;
    return c;
}

} // namespace

std::optional<VoucherKind> VoucherKindOf(int kind)
{
    // Kinds 5101/5106 and 5102/5103 share a view and table. Any other kind yields no value, and
    // PrintPreviewGrid refuses it.
    switch (kind) {
    case 5101:
    case 5106: return VoucherKind{QStringLiteral("v_EquipMentEx"), QStringLiteral("EquipMent")};
    case 5102:
    case 5103: return VoucherKind{QStringLiteral("v_Equip_ZCIO"), QStringLiteral("Equip_ZCIO")};
    case 5105: return VoucherKind{QStringLiteral("v_Equip_ZCCZ"), QStringLiteral("Equip_ZCCZ")};
    case 5107: return VoucherKind{QStringLiteral("v_Equip_ZCBG"), QStringLiteral("Equip_ZCBG")};
    case 6094: return VoucherKind{QStringLiteral("Equip_FS"), QStringLiteral("Equip_FS")};
    default: return std::nullopt;
    }
}

VoucherCheck CheckVoucherSelection(int kind, const QList<VoucherRow> &rows, const QString &templatePath)
{
    // The template rules compare the file's base name, so "x/库存物资直接领用单.rpt" counts as that
    // template whatever its folder or suffix.
    const QString base = QFileInfo(templatePath).completeBaseName();
    QString keptType, keptIO;
    // First pass: approval and the template rules of asset registrations.
    for (const VoucherRow &row : rows) {
        // The first row that fails approval stops the whole selection.
        if (kind != 5107 && kind != 6094 && row.value(QStringLiteral("AuthStatus")) != kVoucherFinalApproval)
            return voucherStop(QStringLiteral("还未通过最后审批，暂时不能打印！"));
        if (kind != 5101)
            continue;
        // keptType and keptIO are overwritten by every row, so after the loop they hold the last
        // 5101 row's values, which seed the agreement pass.
        keptType = row.value(QStringLiteral("EquipType"));
        // The template rules apply only to rows whose grid has the ZCIOType column.
        if (row.contains(QStringLiteral("ZCIOType"))) {
            keptIO = row.value(QStringLiteral("ZCIOType"));
            if (base == QStringLiteral("库存物资直接领用单")) {
                if (keptIO != QStringLiteral("直接领用"))
                    return voucherStop(QStringLiteral("资产明细这里只能打印库存物资直接领用单，出入库状态为【直接领用】才能打印！"));
                if (keptType == QStringLiteral("固定资产"))
                    return voucherStop(QStringLiteral("库存物资才能打印库存物资直接领用单，资产类型必须为【库存物资】，请在右上角选择固定资产减少报表！"));
            }
            if (base.contains(QStringLiteral("固定资产")) && keptType == QStringLiteral("库存物资"))
                return voucherStop(QStringLiteral("库存物资只能选择库存物资直接领用单，资产类型必须为【固定资产】，请在右上角选择固定资产减少报表！"));
        }
    }
    // Second pass: the grouped columns agree across the selection.
    struct Rule {
        const char *key;
        const char *message;
    };
    static const Rule rules[] = {
        {"EquipType", "选定的包含库存物资和固定资产，不能混合在一起打印！"},
        {"DepartMent", "必须是同一个部门才能在一起打印，不同部门的不能混合在一起打印！"},
        {"ZCIOType", "选定的库存物资必须是都是直接领用或者都是入库的，不能混合在一起打印！"},
        {"LBSubject", "选定的库存物资列报经费科目必须一致才能一起打印！"},
        {"AccountType", "选定的库存物资经费管理部门必须一致才能一起打印！"},
        {"EquipAddType", "选定的库存物资资产来源必须一致才能一起打印！"},
    };
    // For kind 5101 the agreement pass starts from the last row's type and in/out state, so the
    // first row already differing from it stops at once. For other kinds the first row that has a
    // column sets the value the others must match.
    QHash<QString, QString> kept;
    if (kind == 5101) {
        kept.insert(QStringLiteral("EquipType"), keptType);
        kept.insert(QStringLiteral("ZCIOType"), keptIO);
    }
    QString code;
    QStringList ids;
    for (const VoucherRow &row : rows) {
        for (const Rule &r : rules) {
            const QString key = QLatin1String(r.key);
            // A column missing from the grid is not compared at all.
            if (!row.contains(key))
                continue;
            const QString v = row.value(key);
            const QString k = kept.value(key);
            // An empty kept value accepts the next value. For example, rows with DepartMent "",
            // "A", "B" stop only at "B", while "A" then "" stops at "".
            if (!k.isEmpty() && k != v)
                return voucherStop(QString::fromUtf8(r.message));
            kept.insert(key, v);
            // For kind 5101 an empty AccountType stops the selection even when every row agrees on
            // it.
            if (key == QLatin1String("AccountType") && kind == 5101 && v.isEmpty())
                return voucherStop(QStringLiteral("选定的库存物资经费管理部门不能为空，为空则不能打印！"));
        }
        const QString rowCode = row.value(QStringLiteral("CWCode"));
        // Codes are compared once a non-empty code has been kept. All rows empty leaves code
        // empty, and PrintPreviewGrid then creates a new voucher.
        if (!code.isEmpty() && code != rowCode)
            return voucherStop(QStringLiteral("同一个流水码才能一起打印，不同部门的不能混合在一起打印！流水码[") + code
                               + QLatin1Char(',') + rowCode + QLatin1Char(']'));
        code = rowCode;
        // The ID text is turned into a number and back; text that is not a number becomes 0.
        ids << QString::number(row.value(QStringLiteral("ID")).toLongLong());
    }
    VoucherCheck ok;
    ok.ok = true;
    ok.idList = ids.join(QLatin1Char(','));
    ok.code = code;
    return ok;
}

QString SaveAssetVoucher(int kind, const QString &view, const QString &table, const QString &idList, QString *error)
{
    if (!gDbAdo) {
        voucherFail(error, QStringLiteral("没有打开的帐套"), QString());
        return QString();
    }
    // The id list is made of whole numbers by the caller; anything else is refused.
    QStringList ids;
    // Every piece is trimmed and must parse as a whole number. " 12, 7," becomes "12,7", while
    // "12,x" is refused at "x". This rebuilt list is what reaches the SQL below.
    for (const QString &piece : idList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = piece.trimmed().toLongLong(&ok);
        if (!ok) {
            voucherFail(error, QStringLiteral("记录编号无效：%1").arg(piece), QString());
            return QString();
        }
        ids << QString::number(id);
    }
    if (ids.isEmpty()) {
        voucherFail(error, QStringLiteral("没有选定记录"), QString());
        return QString();
    }
    const QString in = ids.join(QLatin1Char(','));
    QString caption, tblName;
    // Caption and table name for the voucher come from the system table row for this kind; without
    // that row they are stored empty.
    if (gDbSys) {
        if (auto rs = gDbSys->OpenRsParams(QStringLiteral("Select Caption, tblName From DBTblList Where GridType=?"), {kind});
            rs && !rs->IsEOF()) {
            caption = rs->Text(QStringLiteral("Caption"));
            tblName = rs->Text(QStringLiteral("tblName"));
        }
    }
    // Change records also group by their old departments, so the voucher keeps both the old and
    // the new departments.
    const bool change = table.compare(QLatin1String("Equip_ZCBG"), Qt::CaseInsensitive) == 0;
    const QString groups = change ? QStringLiteral("EquipAddType,LYType, OldDepartMent,OldUseDepartMent, DepartMent,UseDepartMent,AccountType,LBSubject")
                                  : QStringLiteral("EquipAddType,LYType, DepartMent,UseDepartMent,AccountType,LBSubject");
    const QString t = table.toLower();
    QString sums;
    if (t == QLatin1String("equipment"))
        sums = QStringLiteral(",Sum(AmountDJ) As TotalAmount,Sum(AmountDJ*Price) As TotalPrice From ");
    else if (t == QLatin1String("equip_zcio") || t == QLatin1String("equip_fs"))
        sums = QStringLiteral(",Sum(AmountEx) As TotalAmount,Sum(AmountEx*Price) As TotalPrice From ");
    else if (t == QLatin1String("equip_zccz"))
        sums = QStringLiteral(",Sum(BJMoney) As TotalBJMoney,Sum(AmountEx) As TotalAmount,Sum(SumP) As TotalPrice From ");
    else if (t == QLatin1String("equip_zcbg"))
        sums = QStringLiteral(",Sum(AmountEx) As TotalAmount,Sum(SumP) As TotalPrice From ");
    else {
        voucherFail(error, QStringLiteral("记录类型%1不能打印凭证").arg(kind), QString());
        return QString();
    }
    // Grouping by the same columns it selects gives one row per distinct combination among the
    // chosen records. One row means they can share a voucher, none means no record was found, and
    // more than one is refused below.
    const QString totalsSql = QStringLiteral("Select ") + groups + sums + view + QStringLiteral(" Where ID In (") + in
                              + QStringLiteral(") Group By ") + groups;
    std::shared_ptr<Recordset> totals = gDbAdo->OpenRs(totalsSql);
    if (!totals) {
        voucherFail(error, gDbAdo->GetLastError(), totalsSql);
        return QString();
    }
    if (totals->RecordCount() < 1) {
        voucherFail(error, QStringLiteral("选定的记录不存在，不能打印！"), totalsSql);
        return QString();
    }
    // One voucher holds one group: records whose source, origin or departments differ cannot share it.
    if (totals->RecordCount() > 1) {
        voucherFail(error, QStringLiteral("选定记录的资产来源、来源类型、部门或使用部门不一致，不能一起打印！"), totalsSql);
        return QString();
    }
    const double total = totals->Fields(QStringLiteral("TotalPrice")).Value().toDouble();
    const double amount = totals->Fields(QStringLiteral("TotalAmount")).Value().toDouble();
    const QString source = totals->Text(QStringLiteral("EquipAddType"));
    const QString origin = totals->Text(QStringLiteral("LYType"));

    QString sql;
    try {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok()) {
            voucherFail(error, gDbAdo->GetLastError(), QString());
            return QString();
        }
        // 1=-1 matches nothing, so this opens the table's columns without rows, only to add a new
        // one.
        sql = QStringLiteral("Select * From Equip_LSM Where 1=-1");
        std::shared_ptr<Recordset> lsm = gDbAdo->OpenRs(sql);
        if (!lsm) {
            voucherFail(error, gDbAdo->GetLastError(), sql);
            return QString();
        }
        lsm->AddNew();
        lsm->Fields(QStringLiteral("BillMan")) = gCurUserName;
        // The first Update stores the row so its ID is available. That ID, as text, becomes the
        // voucher code written into CWCode here and on the records.
        lsm->Update();
        const qlonglong id = lsm->Fields(QStringLiteral("ID")).Value().toLongLong();
        const QString code = QString::number(id);
        double p1 = 0, p2 = 0, p11 = 0, p12 = 0, p21 = 0, p22 = 0;
        const bool army = origin == QStringLiteral("供应部队");
        // The total goes to one side only. For source "上级调拨" it fills TotalPrice1, plus
        // TotalPrice11 when the origin is "供应部队" or TotalPrice12 otherwise. "本级自筹" fills
        // TotalPrice2 and 21 or 22 in the same way. Any other source leaves all six at 0. So 500
        // with the first source and that origin gives p1=p11=500.
        if (source == QStringLiteral("上级调拨")) {
            p1 = total;
            (army ? p11 : p12) = total;
        } else if (source == QStringLiteral("本级自筹")) {
            p2 = total;
            (army ? p21 : p22) = total;
        }
        const QVariantMap values = {
            {QStringLiteral("BillDate"), QDate::currentDate()}, {QStringLiteral("CWCode"), code},
            {QStringLiteral("DBID"), kind},                      {QStringLiteral("OrderCaption"), caption},
            {QStringLiteral("tblName"), tblName},                {QStringLiteral("ObjIDList"), in},
            {QStringLiteral("TotalPrice"), total},               {QStringLiteral("TotalAmount"), amount},
            {QStringLiteral("TotalPrice1"), p1},                 {QStringLiteral("TotalPrice2"), p2},
            {QStringLiteral("TotalPrice11"), p11},               {QStringLiteral("TotalPrice12"), p12},
            {QStringLiteral("TotalPrice21"), p21},               {QStringLiteral("TotalPrice22"), p22},
            {QStringLiteral("EquipAddType"), source},            {QStringLiteral("LYType"), origin},
            {QStringLiteral("DepartMent"), totals->Text(QStringLiteral("DepartMent"))},
            {QStringLiteral("UseDepartMent"), totals->Text(QStringLiteral("UseDepartMent"))},
            {QStringLiteral("AccountType"), totals->Text(QStringLiteral("AccountType"))},
            {QStringLiteral("LBSubject"), totals->Text(QStringLiteral("LBSubject"))},
            {QStringLiteral("OldDepartMent"), change ? totals->Text(QStringLiteral("OldDepartMent")) : QString()},
            {QStringLiteral("OldUseDepartMent"), change ? totals->Text(QStringLiteral("OldUseDepartMent")) : QString()},
        };
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            lsm->Fields(it.key()) = it.value();
        lsm->Update();
        // Stamps the voucher code on exactly the records that were totalled, so a later print of
        // them finds the same voucher through CWCode.
        sql = QStringLiteral("Update ") + table + QStringLiteral(" Set CWCode=? Where ID In (") + in + QLatin1Char(')');
        if (!gDbAdo->ExecParams(sql, {code})) {
            voucherFail(error, gDbAdo->GetLastError(), sql);
            return QString();   // the transaction rolls back: no voucher row, no stamp
        }
        if (!tx.commit()) {
            voucherFail(error, gDbAdo->GetLastError(), QStringLiteral("commit"));
            return QString();
        }
        return code;
    } catch (const std::exception &e) {
        // sql holds the last statement that was started, so the log shows where the exception came
        // from.
        voucherFail(error, QString::fromUtf8(e.what()), sql);
        return QString();
    }
}

bool PrintPreviewGrid(int kind, lw::ui::FlexGrid *grid, int cmdId, const QString &templatePath)
{
    // Returns at once when there is no grid or when IsNotValidOperMsg reports true for the command
    // with 7.
    if (!grid || mdlSystem::IsNotValidOperMsg(cmdId, 7))
        return false;
    if (lw::MsgBox(QStringLiteral("请确认是打印单挑还是打印多条，如果打印多条，可以选中多条,单页每次打印最多8条，确信打印吗？"),
                   lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
        return false;
    const int selected = grid->selectedRows();
    // Seven or eight rows need a second confirmation. More than eight are refused even after it.
    if (selected > 6
        && lw::MsgBox(QStringLiteral("选中超过6条记录，可能导致一页无法打印，请选中不要超过6条记录,确信要打印吗?"),
                      lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
        return false;
    if (selected > 8) {
        lw::MsgBox(QStringLiteral("选中超过8条记录，请选中不要超过8条记录!"), lw::vbInformation);
        return false;
    }
    static const char *const keys[] = {"AuthStatus", "EquipType", "ZCIOType", "DepartMent", "LBSubject",
                                       "AccountType", "EquipAddType", "CWCode", "ID", "ObjID"};
    QList<VoucherRow> rows;
    for (int i = 0; i < selected; ++i) {
        const int r = grid->selectedRow(i);
        VoucherRow row;
        for (const char *k : keys) {
            // Only columns the grid has are copied; an index of 0 or below counts as absent. The
            // checks then skip keys a row lacks.
            const int c = grid->colIndex(QString::fromLatin1(k));
            if (c > 0)
                row.insert(QString::fromLatin1(k), grid->textMatrix(r, c));
        }
        rows << row;
    }
    const VoucherCheck check = CheckVoucherSelection(kind, rows, templatePath);
    if (!check.ok) {
        lw::MsgBox(check.message, check.icon);
        return false;
    }
    // Every check runs before anything is written: the kind, the template.
    const auto vk = VoucherKindOf(kind);
    if (!vk) {
        lw::MsgBox(QStringLiteral("记录类型%1不能打印凭证！").arg(kind), lw::vbExclamation);
        return false;
    }
    if (!QFileInfo::exists(templatePath)) {
        lw::MsgBox(QStringLiteral("报表文件[") + templatePath + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
                   lw::vbExclamation);
        return false;
    }
    QString code = check.code;
    // No shared code means a new voucher. Its code is also written into the grid's selected rows,
    // so printing the same rows again reuses it instead of creating another.
    if (code.isEmpty()) {
        QString error;
        code = SaveAssetVoucher(kind, vk->view, vk->table, check.idList, &error);
        if (code.isEmpty()) {
            lw::MsgBox(QStringLiteral("生成凭证失败：") + error, lw::vbExclamation);
            return false;
        }
        const int c = grid->colIndex(QStringLiteral("CWCode"));
        for (int i = 0; i < selected && c > 0; ++i)
            grid->setTextMatrix(grid->selectedRow(i), c, code);
    }
    auto head = gDbAdo->OpenRsParams(QStringLiteral("Select * From Equip_LSM Where CWCode=?"), {code});
    // Kind 6094 adds AmountDJ as a copy of AmountEx, so the lines carry an AmountDJ column like
    // the other kinds.
    const QString lineSql = (kind == 6094 ? QStringLiteral("Select *,AmountEx*1 As AmountDJ From ") : QStringLiteral("Select * From "))
                            + vk->view + QStringLiteral(" Where CWCode=? Order By DepartMent, LBSubject");
    auto lines = gDbAdo->OpenRsParams(lineSql, {code});
    if (!head || !lines) {
        // No reason pointer is passed, so this only logs; the message box shows the reason
        // instead.
        voucherFail(nullptr, gDbAdo->GetLastError(), lineSql);
        lw::MsgBox(QStringLiteral("读取凭证失败：") + gDbAdo->GetLastError(), lw::vbExclamation);
        return false;
    }
    if (gVoucherRecalcHook)
        for (const VoucherRow &row : rows)
            if (row.contains(QStringLiteral("ObjID")))
                gVoucherRecalcHook(row.value(QStringLiteral("ObjID")).toInt(), kind);
    PrintJob job;
    job.view = 0;
    job.templatePath = templatePath;
    job.main = head;
    job.detail = lines;
    // The preview opens in preview mode and modal, with the company items as parameters. The
    // return value only tells that the preview was opened.
    job.parms = std::make_shared<Parms>(SysInfoParms());
    job.modal = true;
    ShowPrintJob(job);
    return true;
}

} // namespace mdlRpt
