/*
 * Copies window layout definitions between the live configuration database gDbSys and a package
 * file. The public procedures first prepare the target (export only) and open and check the
 * package on a connection of its own. They then pass each non-zero id, or each grid type listed in
 * a GridList, through packageCopy to GridDispImpExpSingle. That function accepts only the three
 * known table triples and runs one import or one export in a single transaction. It turns any
 * exception into a logged Failed outcome. Each outcome is recorded in a PackageReport under a
 * label such as "网格 7", and the window commands turn the report into a message box.
 */
#include "grid/mdlGridPackage.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridCache.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace mdlGridEx {

namespace {

// Source name passed to every SaveErrorLog call in this file.
const QString kPackageSource = QStringLiteral("mdlGridEx");

// One kind of definition: its head table, the table of its field rows, the column linking field
// rows to the head, and the label used in report names.
struct PackageKind {
    QString definitionTable;
    QString fieldTable;
    QString keyColumn;
    QString label;
};

const QList<PackageKind> &packageKinds()
{
    // Position matters: index 0 is the grid kind, 1 the bill kind and 2 the record kind, and
    // packageWindowDefinitions and the All procedures pick kinds by index.
    static const QList<PackageKind> kinds = {
        {QStringLiteral("GridList"), QStringLiteral("GridDisp"), QStringLiteral("GridType"), QStringLiteral("网格")},
        {QStringLiteral("OrderList"), QStringLiteral("OrderField"), QStringLiteral("ObjID"), QStringLiteral("单据")},
        {QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), QStringLiteral("ObjID"), QStringLiteral("档案")},
    };
    return kinds;
}

// The table names reach SQL text: only the three known pairs are accepted.
const PackageKind *packageKindOf(const QString &definitionTable, const QString &fieldTable, const QString &keyColumn)
{
    // All three names must match, ignoring case. The pointer returned refers into the static list,
    // so it stays valid for the life of the program.
    for (const PackageKind &k : packageKinds()) {
        if (k.definitionTable.compare(definitionTable, Qt::CaseInsensitive) == 0
            && k.fieldTable.compare(fieldTable, Qt::CaseInsensitive) == 0
            && k.keyColumn.compare(keyColumn, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// Throws instead of returning null, so any failed open in the middle of a copy unwinds to the
// catch in GridDispImpExpSingle.
std::shared_ptr<Recordset> packageOpen(Quarrydb11 &db, const QString &sql)
{
    return db.OpenRsOrThrow(sql);
}

// Prefers the database error's own text; any other exception falls back to what(), read as UTF-8.
QString packageErrorText(const std::exception &e)
{
    if (const auto *dbe = dynamic_cast<const DbError *>(&e))
        return dbe->text();
    return QString::fromUtf8(e.what());
}

// Export: the package's definition row updated or added with every column, its field rows replaced by the
// live ones with their ids. One transaction on the package.
void packageExportOne(const PackageKind &k, int id, Quarrydb11 &package, bool *missing)
{
    Quarrydb11 &live = *gDbSys;
    const QString key = QString::number(id);
    // Grid heads are keyed by GridType, while bill and record heads are keyed by ID and link their
    // field rows through ObjID. For example, bill 12 gives "Select * From OrderList Where ID= 12"
    // and "Select * From OrderField Where ObjID=12".
    const QString headSql = k.keyColumn == QLatin1String("ObjID")
        ? QStringLiteral("Select * From ") + k.definitionTable + QStringLiteral(" Where ID= ") + key
        : QStringLiteral("Select * From ") + k.definitionTable + QStringLiteral(" Where ") + k.keyColumn
            + QStringLiteral("= ") + key;
    const QString fieldSql = QStringLiteral("Select * From ") + k.fieldTable + QStringLiteral(" Where ") + k.keyColumn
        + QStringLiteral("=") + key;
    const auto srcHead = packageOpen(live, headSql);
    // No live head row means Missing, and this is decided before any transaction is opened on the
    // package.
    if (srcHead->IsEOF()) {
        *missing = true;
        return;
    }
    const auto srcRows = packageOpen(live, fieldSql);
    // Commit is only reached at the end, so a throw from any later step leaves the commit
    // unreached.
    DbTransaction tx(package);
    if (!tx.ok())
        package.ThrowLastError(QStringLiteral("BeginTrans"));
    const auto dstHead = packageOpen(package, headSql);
    // A package without this definition gets a new head row; an existing one is overwritten in
    // place.
    if (dstHead->IsEOF())
        dstHead->AddNew();
    // Only columns the package also has are copied. Live-only columns are dropped, and
    // package-only columns of an existing row keep their old values.
    for (int f = 0; f < srcHead->FieldCount(); ++f) {
        Field src = srcHead->Fields(f);
        if (dstHead->HasField(src.Name()))
            dstHead->Fields(src.Name()).SetValue(src.Value());
    }
    dstHead->Update();
    // The old field rows go first, so afterwards the package holds exactly the live set of field
    // rows.
    if (!package.ExecSql(QStringLiteral("Delete From ") + k.fieldTable + QStringLiteral(" Where ") + k.keyColumn
                         + QStringLiteral("= ") + key))
        package.ThrowLastError(k.fieldTable);
    // Reopened after the delete, so the destination recordset starts empty when CopyRsData fills
    // it.
    const auto dstRows = packageOpen(package, fieldSql);
    mdlSystem::CopyRsData(*srcRows, *dstRows, QString());
    if (!tx.commit())
        package.ThrowLastError(QStringLiteral("CommitTrans"));
}

void packageImportOne(const PackageKind &k, int id, Quarrydb11 &package, bool *missing)
{
    // Here the transaction is on the live database; ImportDefinition does both the reading from
    // the package and the writing.
    DbTransaction tx(*gDbSys);
    if (!tx.ok())
        gDbSys->ThrowLastError(QStringLiteral("BeginTrans"));
    if (!mdlSystem::ImportDefinition(package, id, k.definitionTable, k.fieldTable, k.keyColumn)) {
        *missing = true;
        return; // nothing written: the transaction ends without change
    }
    if (!tx.commit())
        gDbSys->ThrowLastError(QStringLiteral("CommitTrans"));
}

// A package is an SQLite file holding the six definition tables; anything else (a text file, an old
// Access file, a file without a field table) is refused before anything is read from it.
bool packageOpenFile(Quarrydb11 &package, const QString &file, PackageReport &report)
{
    // Rejects both a missing path and a directory.
    if (!QFileInfo(file).isFile()) {
        report.error = QStringLiteral("样式文件") + file + QStringLiteral("不存在！");
        return false;
    }
    package.SetDbType(0);
    package.SetDataSource(file);
    if (!package.OpenDb()) {
        report.error = QStringLiteral("样式文件") + file + QStringLiteral("无法打开：") + package.GetLastError();
        return false;
    }
    for (const PackageKind &k : packageKinds()) {
        for (const QString &t : {k.definitionTable, k.fieldTable}) {
            // "Where 1=-1" matches no row, so this only proves that the table exists. All six
            // tables are checked, and the connection is closed again on the first one missing.
            if (!package.OpenRs(QStringLiteral("Select * From ") + t + QStringLiteral(" Where 1=-1"))) {
                report.error = QStringLiteral("文件") + file + QStringLiteral("不是网格样式文件（缺少表") + t
                    + QStringLiteral("）！");
                package.CloseDb();
                return false;
            }
        }
    }
    // The only place opened becomes true; Summary relies on it to tell "package unusable" from
    // "copy results".
    report.opened = true;
    return true;
}

// Copies one definition and notes the outcome under its label.
void packageCopy(int direction, const PackageKind &k, int id, Quarrydb11 &package, PackageReport &report)
{
    // Gives names such as "网格 7"; GridDispImpExp looks for this exact form to decide whether to
    // refresh the grid.
    const QString name = k.label + QLatin1Char(' ') + QString::number(id);
    switch (GridDispImpExpSingle(direction, id, k.definitionTable, k.fieldTable, k.keyColumn, package)) {
    case PackageCopy::Copied:
        report.copied << name;
        break;
    case PackageCopy::Missing:
        report.missing << name;
        break;
    case PackageCopy::Failed:
        report.failed << name;
        break;
    }
}

// The export target: an existing package, or a new copy of the template.
bool packagePrepareTarget(const QString &file, PackageReport &report)
{
    // An existing file is used as it is; whether it is really a package is left to
    // packageOpenFile.
    if (QFileInfo::exists(file))
        return true;
    const QString tpl = PackageTemplatePath();
    if (!QFileInfo(tpl).isFile()) {
        report.error = QStringLiteral("模版文件") + tpl + QStringLiteral("不存在，无法导出！");
        return false;
    }
    // Reached only when the target does not exist yet, so the copy never overwrites a file.
    if (!QFile::copy(tpl, file)) {
        report.error = QStringLiteral("无法创建样式文件") + file + QStringLiteral("！");
        return false;
    }
    // The installed template may be read-only; the package is written.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return true;
}

void packageWindowDefinitions(int direction, Quarrydb11 &package, int gridType, int billType, int recordType,
                              PackageReport &report)
{
    // Each id is paired with the kind at the same index; ids of 0 are skipped without any entry in
    // the report.
    const int ids[] = {gridType, billType, recordType};
    for (int i = 0; i < 3; ++i) {
        if (ids[i] != 0)
            packageCopy(direction, packageKinds()[i], ids[i], package, report);
    }
}

QList<int> packageGridTypes(Quarrydb11 &db, const QString &sql, PackageReport &report)
{
    QList<int> ids;
    // This open returns null instead of throwing, and the error is both reported and logged.
    const auto rs = db.OpenRs(sql);
    if (!rs) {
        report.error = QStringLiteral("无法读取网格定义：") + db.GetLastError();
        mdlFile::SaveErrorLog(kPackageSource, QStringLiteral("GridDispImpExp"), sql, db.GetLastError());
        return ids;
    }
    try {
        for (; !rs->IsEOF(); rs->MoveNext())
            ids << int(lwconv::leadingNumber(rs->Text(QStringLiteral("GridType"))));
    } catch (const std::exception &e) {
        report.error = packageErrorText(e);
        mdlFile::SaveErrorLog(kPackageSource, QStringLiteral("GridDispImpExp"), sql, report.error);
    }
    return ids;
}

QString packageAskTarget(const QString &proposedName)
{
    // The filter is given as pipe-separated description/pattern pairs, with grd as the default
    // extension.
    return lw::GetSaveFileName(QStringLiteral("另存为..."),
                               QStringLiteral("设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*"), proposedName,
                               QStringLiteral("grd"));
}

} // namespace

PackageCopy GridDispImpExpSingle(int direction, int id, const QString &definitionTable, const QString &fieldTable,
                                 const QString &keyColumn, Quarrydb11 &package)
{
    // A bad direction or an id of 0 returns Missing without logging, and no database is touched.
    if ((direction != 1 && direction != -1) || id == 0)
        return PackageCopy::Missing;
    const PackageKind *k = packageKindOf(definitionTable, fieldTable, keyColumn);
    const QString context = definitionTable + QLatin1Char(' ') + QString::number(id);
    // An unknown table triple or a missing configuration database gives Failed, and the error is
    // logged.
    if (!k || !gDbSys) {
        mdlFile::SaveErrorLog(kPackageSource, QStringLiteral("GridDispImpExpSingle"), context,
                              QStringLiteral("不是可复制的定义：") + definitionTable + QLatin1Char('/') + fieldTable
                                  + QLatin1Char('/') + keyColumn);
        return PackageCopy::Failed;
    }
    bool missing = false;
    try {
        if (direction == 1)
            packageImportOne(*k, id, package, &missing);
        else
            packageExportOne(*k, id, package, &missing);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kPackageSource, QStringLiteral("GridDispImpExpSingle"), context, packageErrorText(e));
        return PackageCopy::Failed;
    }
    // Missing is set by the copy steps only when their source lacks the definition.
    return missing ? PackageCopy::Missing : PackageCopy::Copied;
}

QString PackageTemplatePath()
{
    return QDir(mdlSystem::DataFolder()).filePath(QStringLiteral("style.grd"));
}

QString PackageReport::Summary(bool import) const
{
    // When the package could not be made or opened, only the error text is returned.
    if (!opened)
        return error;
    QStringList lines;
    if (!copied.isEmpty())
        lines << (import ? QStringLiteral("成功导入：") : QStringLiteral("成功导出：")) + copied.join(QStringLiteral("、"));
    if (!missing.isEmpty())
        lines << (import ? QStringLiteral("样式文件中没有：") : QStringLiteral("没有定义：")) + missing.join(QStringLiteral("、"));
    if (!failed.isEmpty())
        lines << (import ? QStringLiteral("导入失败：") : QStringLiteral("导出失败：")) + failed.join(QStringLiteral("、"))
                + QStringLiteral("（原有定义未改变）");
    if (!error.isEmpty())
        lines << error;
    // With no copied, missing or failed entries and no error, one fixed sentence is returned so
    // the message is never empty.
    if (lines.isEmpty())
        lines << (import ? QStringLiteral("样式文件中没有可导入的定义。") : QStringLiteral("没有可导出的定义。"));
    return lines.join(QLatin1Char('\n'));
}

PackageReport ExportLayoutPackage(const QString &file, int gridType, int billType, int recordType)
{
    PackageReport report;
    if (!packagePrepareTarget(file, report))
        return report;
    Quarrydb11 package;
    if (!packageOpenFile(package, file, report))
        return report;
    packageWindowDefinitions(-1, package, gridType, billType, recordType, report);
    package.CloseDb();
    return report;
}

PackageReport ImportLayoutPackage(const QString &file, int gridType, int billType, int recordType)
{
    PackageReport report;
    Quarrydb11 package;
    if (!packageOpenFile(package, file, report))
        return report;
    packageWindowDefinitions(1, package, gridType, billType, recordType, report);
    package.CloseDb();
    return report;
}

PackageReport ExportAllLayouts(const QString &file, const QString &condition)
{
    PackageReport report;
    if (!gDbSys) {
        report.error = QStringLiteral("配置数据库未打开！");
        return report;
    }
    if (!packagePrepareTarget(file, report))
        return report;
    Quarrydb11 package;
    if (!packageOpenFile(package, file, report))
        return report;
    // The condition is program text (the edition's soft ids), never the user's.
    const QString cond = condition.trimmed();
    // A condition starting with lowercase "and" is appended after "Where 1=1"; for example "and
    // SoftID=3" gives "Select * From GridList Where 1=1 and SoftID=3". Any other condition follows
    // " Where " directly.
    QString sql = QStringLiteral("Select * From GridList");
    if (!cond.isEmpty())
        sql += cond.startsWith(QLatin1String("and")) ? QStringLiteral(" Where 1=1 ") + cond
                                                     : QStringLiteral(" Where ") + cond;
    const QList<int> ids = packageGridTypes(*gDbSys, sql, report);
    // Progress reports item i+1 of n as a percentage; for example 3 of 8 gives qRound(37.5) = 38.
    // The loop body never runs with an empty list, so the division is never by zero.
    mdlSystem::ProgressOn(QStringLiteral("开始导出"));
    for (int i = 0; i < ids.size(); ++i) {
        packageCopy(-1, packageKinds()[0], ids[i], package, report);
        mdlSystem::ProgressValue(qRound((i + 1) * 100.0 / ids.size()));
    }
    mdlSystem::ProgressOff();
    package.CloseDb();
    return report;
}

PackageReport ImportAllLayouts(const QString &file)
{
    PackageReport report;
    Quarrydb11 package;
    if (!packageOpenFile(package, file, report))
        return report;
    // The grid types come from the package itself, not from the live database.
    for (int id : packageGridTypes(package, QStringLiteral("Select * From GridList"), report))
        packageCopy(1, packageKinds()[0], id, package, report);
    package.CloseDb();
    return report;
}

void GridDispImpExp(int direction, lw::ui::FlexGrid *grid, int gridType, int billType, int recordType)
{
    if (direction != 1 && direction != -1)
        return;
    QString kind = QStringLiteral("grd");
    if (direction == -1) {
        // Column widths are saved before the export reads the live rows.
        if (grid && gridType != 0)
            SaveGridColWidth(grid, gridType);
        const QString tpl = PackageTemplatePath();
        // The template is checked before the file dialog opens, so the user is not asked for a
        // name that cannot be used; ExportLayoutPackage needs the template only when the chosen
        // file does not exist.
        if (!QFileInfo(tpl).isFile()) {
            lw::MsgBox(QStringLiteral("模版文件") + tpl + QStringLiteral("不存在，无法导出！"), lw::vbExclamation);
            return;
        }
        const QString file = packageAskTarget(QString::number(gridType));
        if (file.isEmpty())
            return;
        const PackageReport r = ExportLayoutPackage(file, gridType, billType, recordType);
        // Success here means the package opened with nothing missing and nothing failed; the error
        // text alone does not decide it.
        const bool ok = r.opened && r.failed.isEmpty() && r.missing.isEmpty();
        lw::MsgBox(ok ? QStringLiteral("成功导出！") : r.Summary(false), ok ? lw::vbInformation : lw::vbExclamation);
        return;
    }
    const QString file = mdlFile::ShowOpenFileDlg(QString(), kind, false);
    if (file.isEmpty())
        return;
    const PackageReport r = ImportLayoutPackage(file, gridType, billType, recordType);
    // The grid is refreshed only when its own grid type was among the copied names.
    if (r.copied.contains(QStringLiteral("网格 ") + QString::number(gridType)))
        RefreshGridDisp(grid, gridType, 0);
    QString text = r.Summary(true);
    // Entry screens take imported fields only when they are opened again.
    if (r.opened && (billType != 0 || recordType != 0))
        text += QStringLiteral(", 请先退出该窗体，然后重新进入该窗体以使导入样式的生效！");
    // The import always shows its summary, even after a full success.
    lw::MsgBox(text, lw::vbExclamation);
}

void GridDispImpExpAll(int direction, const QString &condition)
{
    if (direction != 1 && direction != -1)
        return;
    QString kind = QStringLiteral("grd");
    if (direction == -1) {
        const QString tpl = PackageTemplatePath();
        if (!QFileInfo(tpl).isFile()) {
            lw::MsgBox(QStringLiteral("模版文件") + tpl + QStringLiteral("不存在，无法导出！"), lw::vbExclamation);
            return;
        }
        const QString file = packageAskTarget(QString());
        if (file.isEmpty())
            return;
        const PackageReport r = ExportAllLayouts(file, condition);
        // Unlike the single export, this one counts an error as a failure, since a failed GridList
        // read shows only there; missing entries do not count.
        const bool ok = r.opened && r.failed.isEmpty() && r.error.isEmpty();
        lw::MsgBox(ok ? QStringLiteral("成功导出！") : r.Summary(false), ok ? lw::vbInformation : lw::vbExclamation);
        return;
    }
    const QString file = mdlFile::ShowOpenFileDlg(QString(), kind, false);
    if (file.isEmpty())
        return;
    const PackageReport r = ImportAllLayouts(file);
    // A package that could not be taken is said; the imported layouts apply when next read into the cache.
    if (!r.opened || !r.failed.isEmpty() || !r.error.isEmpty())
        lw::MsgBox(r.Summary(true), lw::vbExclamation);
}

} // namespace mdlGridEx
