#include "startup/mdlSystemMerge.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "core/SystemConv.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "core/mdlSystemProgress.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace mdlSystem {

namespace {

// The password of the data files of the original; SQLite files ignore it.
const char kMergeFilePassword[] = "mqlurt_907381";

std::shared_ptr<Recordset> mergeOpenOrThrow(Quarrydb11 &db, const QString &sql)
{
    return db.OpenRsOrThrow(sql);
}

void mergeExecOrThrow(Quarrydb11 &db, const QString &sql)
{
    if (!db.ExecSql(sql))
        db.ThrowLastError(sql);
}

// The column names of a table, as the database reports them.
QStringList mergeColumnsOf(Quarrydb11 &db, const QString &table)
{
    const auto rs = mergeOpenOrThrow(db, QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i)
        names << rs->Fields(i).Name();
    return names;
}

// The target's spelling of a column name, or an empty text when the target lacks it.
QString mergeMatchColumn(const QStringList &targetColumns, const QString &name)
{
    for (const QString &c : targetColumns) {
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return {};
}

int mergeNextId(Quarrydb11 &db, const QString &table)
{
    const auto rs = db.OpenRs(QStringLiteral("select max(ID) from ") + table + QLatin1Char(' '));
    if (!rs || rs->IsEOF())
        return 1;
    const QVariant v = rs->Fields(0).Value();
    if (v.isNull() || !v.isValid())
        return 1;
    return lwconv::leadingLong(lwconv::fieldText(v)) + 1;
}

bool mergeIsDateText(const QString &text)
{
    return lwconv::dateFromText(text).has_value();
}

// A source value converted by its column's kind, as the converting copies write it.
QVariant mergeConvertedValue(Field source)
{
    const QString text = source.Text();
    switch (FieldKind(source.Type())) {
    case 1:
        return text.isEmpty() ? QVariant() : QVariant(lwconv::leadingNumber(text));
    case 2:
        return mergeIsDateText(text) ? QVariant(text) : QVariant();
    case 3:
        return QVariant(TextToBool(text));
    default:
        return QVariant(text);
    }
}

enum class MergeCopyMode { AsIs, Converted, ConvertedNewId };

QString mergeCopyProcedure(MergeCopyMode mode)
{
    switch (mode) {
    case MergeCopyMode::AsIs:
        return QStringLiteral("CopyRsData");
    case MergeCopyMode::Converted:
        return QStringLiteral("CopyRsDataEx");
    case MergeCopyMode::ConvertedNewId:
        return QStringLiteral("CopyRsDataNoID");
    }
    return QString();
}

// A value or row the copy passes over is written down, so that a partial copy can be traced.
void mergeLogSkipped(MergeCopyMode mode, const QString &context, const std::exception &e)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), mergeCopyProcedure(mode), context, QString::fromUtf8(e.what()));
}

bool mergeStopsTheCopy(DbError::Category category)
{
    using C = DbError::Category;
    switch (category) {
    case C::DiskFull:
    case C::ReadOnly:
    case C::Busy:
    case C::Connect:
    case C::NotADatabase:
    case C::Timeout:
    case C::Cancelled:
        return true;
    default:
        return false;
    }
}

// With `rowUnits` inside a transaction each row is written under a savepoint of it, so that a row the
// target refuses is taken back alone and the rows after it can still be written (a refused write spoils
// the whole unit of work otherwise).
int mergeCopyRows(Recordset &source, Recordset &target, const QString &skipColumn, MergeCopyMode mode, int *nextIdInOut,
                  int *skippedOut = nullptr, Quarrydb11 *rowUnits = nullptr)
{
    if (skippedOut)
        *skippedOut = 0;
    const int count = source.RecordCount();
    if (count < 0)
        return 0;
    ProgressOn(QStringLiteral("开始复制数据"));
    ProgressTicker ticker(count);
    int appended = 0;
    qint64 i = 1;
    const bool savepoints = rowUnits && rowUnits->TransLevel() > 0;
    while (!source.IsEOF()) {
        bool rowUnit = false;
        try {
            if (savepoints) {
                if (!rowUnits->BeginTrans())
                    rowUnits->ThrowLastError(QStringLiteral("SAVEPOINT"));
                rowUnit = true;
            }
            target.AddNew();
            for (int f = 0; f < source.FieldCount(); ++f) {
                try {
                    Field src = source.Fields(f);
                    const QString name = src.Name();
                    if (mode == MergeCopyMode::AsIs && !skipColumn.isEmpty() && name == skipColumn)
                        continue;
                    if (!target.HasField(name))
                        continue;
                    target.Fields(name).SetValue(mode == MergeCopyMode::AsIs ? src.Value() : mergeConvertedValue(src));
                } catch (const std::exception &e) {
                    // a value the target refuses is skipped
                    mergeLogSkipped(mode, QStringLiteral("行 %1 列 %2").arg(i).arg(f), e);
                }
            }
            if (mode == MergeCopyMode::ConvertedNewId && nextIdInOut && target.HasField(QStringLiteral("ID")))
                target.Fields(QStringLiteral("ID")).SetValue(*nextIdInOut);
            target.Update();
            if (rowUnit) {
                rowUnit = false;
                if (!rowUnits->CommitTrans())
                    rowUnits->ThrowLastError(QStringLiteral("RELEASE SAVEPOINT"));
            }
            ++appended;
            if (mode == MergeCopyMode::ConvertedNewId && nextIdInOut)
                ++*nextIdInOut;
        } catch (const std::exception &e) {
            // a row the target cannot save is skipped
            mergeLogSkipped(mode, QStringLiteral("行 %1").arg(i), e);
            if (skippedOut)
                ++*skippedOut;
            try {
                target.CancelUpdate();
            } catch (const std::exception &cancelError) {
                mergeLogSkipped(mode, QStringLiteral("CancelUpdate"), cancelError);
            }
            if (rowUnit && !rowUnits->RollbackTrans())
                rowUnits->ThrowLastError(QStringLiteral("ROLLBACK TO SAVEPOINT"));
            // A row the target refuses (a key, a rule, a value) is skipped; a database that cannot be
            // written at all (a full disk, a read-only or locked file, a lost connection) fails the
            // copy, so that its transaction is rolled back instead of committed short.
            if (const auto *dbe = dynamic_cast<const DbError *>(&e); dbe && mergeStopsTheCopy(dbe->category()))
                throw;
        }
        try {
            source.MoveNext();
        } catch (const std::exception &e) {
            mergeLogSkipped(mode, QStringLiteral("MoveNext"), e);
            break;
        }
        ticker.step(i);
        ++i;
    }
    ProgressOff();
    return appended;
}

// The key values of every head row of a kind in the default file, in the order returned.
QList<int> mergeHeadKeys(Quarrydb11 &db, const QString &headTable, const QString &keyField)
{
    const auto rs = mergeOpenOrThrow(db, QStringLiteral("Select * From ") + headTable);
    QList<int> keys;
    while (!rs->IsEOF()) {
        keys << lwconv::leadingLong(rs->Fields(keyField).Text());
        rs->MoveNext();
    }
    return keys;
}

} // namespace

int FieldKind(int adoType)
{
    if ((adoType >= 2 && adoType <= 6) || adoType == 14 || (adoType >= 16 && adoType <= 21) || adoType == 131)
        return 1;
    if (adoType == 7 || (adoType >= 133 && adoType <= 135))
        return 2;
    if (adoType == 11)
        return 3;
    return 0;
}

bool TextToBool(const QString &text)
{
    return lwconv::boolOf(text).value_or(false);
}

int CopyRsData(Recordset &source, Recordset &target, const QString &skipColumn)
{
    return mergeCopyRows(source, target, skipColumn, MergeCopyMode::AsIs, nullptr);
}

int CopyRsDataEx(Recordset &source, Recordset &target, int *skipped, Quarrydb11 *targetDb)
{
    return mergeCopyRows(source, target, QString(), MergeCopyMode::Converted, nullptr, skipped, targetDb);
}

int CopyRsDataNoID(Recordset &source, Recordset &target, int &nextIdValue)
{
    return mergeCopyRows(source, target, QString(), MergeCopyMode::ConvertedNewId, &nextIdValue);
}

bool ImportDefinition(Quarrydb11 &source, int keyValue, const QString &headTable, const QString &detailTable,
                      const QString &keyColumn)
{
    Quarrydb11 &target = *gDbSys;
    const QString key = QString::number(keyValue);
    const bool byObjId = keyColumn == QLatin1String("ObjID");

    // 1-2. The head row: overwritten when the configuration database has it, else added; every
    // column of the default file's row by name (a column the configuration database lacks is skipped).
    const QString headSql = byObjId
        ? QStringLiteral("Select * From ") + headTable + QStringLiteral(" Where ID= ") + key
        : QStringLiteral("Select * From ") + headTable + QStringLiteral(" Where ") + keyColumn + QStringLiteral("= ") + key;
    const auto srcHead = mergeOpenOrThrow(source, headSql);
    // A source without the definition leaves the live one whole, its detail rows included.
    if (srcHead->IsEOF())
        return false;
    // The source's detail rows are read before anything live changes: a source that cannot give them
    // (a file without the detail table) throws here.
    const auto srcRows = mergeOpenOrThrow(source, QStringLiteral("Select * From ") + detailTable + QStringLiteral(" Where ")
                                                 + keyColumn + QStringLiteral("=") + key);
    const auto dstHead = mergeOpenOrThrow(target, headSql);
    if (dstHead->IsEOF())
        dstHead->AddNew();
    for (int f = 0; f < srcHead->FieldCount(); ++f) {
        Field src = srcHead->Fields(f);
        if (dstHead->HasField(src.Name()))
            dstHead->Fields(src.Name()).SetValue(src.Value());
    }
    dstHead->Update();

    // 3. The old detail rows go.
    mergeExecOrThrow(target, QStringLiteral("Delete From ") + detailTable + QStringLiteral(" Where ") + keyColumn
                            + QStringLiteral("= ") + key);

    // 4-6. The default file's detail rows, with one prepared insert. Grid columns get their ids from
    // the database; bill and record fields are numbered on from the largest id of the table.
    const bool newIds = detailTable.compare(QLatin1String("GridDisp"), Qt::CaseInsensitive) != 0;
    const QStringList targetColumns = mergeColumnsOf(target, detailTable);
    int next = mergeNextId(target, detailTable);

    QList<int> sourceIndexes; // source field per insert column; -1 = the new id
    QStringList insertColumns;
    for (int f = 0; f < srcRows->FieldCount(); ++f) {
        const QString name = srcRows->Fields(f).Name();
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        const QString column = mergeMatchColumn(targetColumns, name);
        if (column.isEmpty())
            continue;
        insertColumns << column;
        sourceIndexes << f;
    }
    if (newIds && !mergeMatchColumn(targetColumns, QStringLiteral("ID")).isEmpty()) {
        insertColumns << mergeMatchColumn(targetColumns, QStringLiteral("ID"));
        sourceIndexes << -1;
    }
    if (insertColumns.isEmpty())
        return true;

    QStringList bracketed, marks;
    for (const QString &c : insertColumns) {
        bracketed << QLatin1Char('[') + c + QLatin1Char(']');
        marks << QStringLiteral("?");
    }
    const QString insertSql = QStringLiteral("Insert Into ") + detailTable + QStringLiteral(" (") + bracketed.join(QLatin1Char(','))
        + QStringLiteral(") Values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');

    while (!srcRows->IsEOF()) {
        QVariantList values;
        values.reserve(sourceIndexes.size());
        for (int f : sourceIndexes) {
            if (f < 0)
                values << next;
            else
                values << (newIds ? mergeConvertedValue(srcRows->Fields(f)) : srcRows->Fields(f).Value());
        }
        if (!target.ExecParams(insertSql, values))
            target.ThrowLastError(insertSql);
        if (newIds)
            ++next;
        srcRows->MoveNext();
    }
    return true;
}

QString DefaultCfgFilePath()
{
    return mdlFile::JoinPath(DataFolder(), gSoftParmDftCfgFile);
}

MergeResult DBSysInit()
{
    MergeResult result;
    bool progressShown = false;
    try {
        if (!gDbSys) {
            result.status = MergeResult::NoFlagTable;
            return result;
        }
        const auto flagRs = gDbSys->OpenRs(QStringLiteral("Select * From SysInfo"));
        if (!flagRs) {
            result.status = MergeResult::NoFlagTable;
            return result;
        }
        const bool hasFlagRow = !flagRs->IsEOF();
        const int mergeFlag = hasFlagRow ? lwconv::leadingLong(flagRs->Fields(QStringLiteral("ValueF")).Text()) : 0;
        if (mergeFlag == 1) {
            result.status = MergeResult::AlreadyMerged;
            return result;
        }

        lw::WaitCursor wait;
        Quarrydb11 dft;
        dft.SetDataSource(DefaultCfgFilePath());
        dft.SetPassword(QString::fromLatin1(kMergeFilePassword));
        dft.SetReadOnly(true);
        if (gSoftParmDftCfgFile.trimmed().isEmpty() || !dft.OpenDb()) {
            // Not merged and not flagged: the merge is tried again once the file is there.
            result.status = MergeResult::NoDefaultFile;
            result.error = dft.GetLastError();
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBSysInit"), DefaultCfgFilePath(),
                                  result.error);
            return result;
        }

        const QList<int> grids = mergeHeadKeys(dft, QStringLiteral("GridList"), QStringLiteral("GridType"));
        const QList<int> bills = mergeHeadKeys(dft, QStringLiteral("OrderList"), QStringLiteral("ID"));
        const QList<int> records = mergeHeadKeys(dft, QStringLiteral("DBTblList"), QStringLiteral("ID"));
        const qint64 total = grids.size() + bills.size() + records.size();

        DbTransaction tx(*gDbSys);
        if (!tx.ok())
            gDbSys->ThrowLastError(QStringLiteral("BeginTrans"));
        ProgressOn(QStringLiteral("开始复制数据"));
        progressShown = true;
        ProgressTicker ticker(total);
        qint64 done = 0;
        for (int key : grids) {
            ImportDefinition(dft, key, QStringLiteral("GridList"), QStringLiteral("GridDisp"), QStringLiteral("GridType"));
            ticker.step(++done);
        }
        for (int key : bills) {
            ImportDefinition(dft, key, QStringLiteral("OrderList"), QStringLiteral("OrderField"), QStringLiteral("ObjID"));
            ticker.step(++done);
        }
        for (int key : records) {
            ImportDefinition(dft, key, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), QStringLiteral("ObjID"));
            ticker.step(++done);
        }

        // The flag is part of the merge: written only with it. A configuration database without its
        // flag row gets one, so the merge does not overwrite the user's definitions at every start.
        if (hasFlagRow)
            mergeExecOrThrow(*gDbSys, QStringLiteral("Update SysInfo Set ValueF=1"));
        else
            mergeExecOrThrow(*gDbSys, QStringLiteral("Insert Into SysInfo (ValueF) Values (1)"));
        if (!tx.commit())
            gDbSys->ThrowLastError(QStringLiteral("CommitTrans"));

        ProgressOff();
        dft.CloseDb();
        result.status = MergeResult::Merged;
        result.gridLayouts = int(grids.size());
        result.billTypes = int(bills.size());
        result.recordTypes = int(records.size());
    } catch (const std::exception &e) {
        if (progressShown)
            ProgressOff();
        result.status = MergeResult::Failed;
        result.error = QString::fromUtf8(e.what());
        if (const auto *dbe = dynamic_cast<const DbError *>(&e)) {
            result.error = dbe->text();
            result.category = dbe->category();
        }
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBSysInit"), QString(), result.error);
    }
    return result;
}

bool DBUpdateTableSysToAdo(Quarrydb11 &source, const QString &table)
{
    try {
        const auto src = source.OpenRs(QStringLiteral("Select * From ") + table);
        if (!src || !gDbAdo)
            return false;
        DbTransaction tx(*gDbAdo);
        if (!tx.ok())
            return false;
        DBAdoDelTable(gDbAdo, table);
        // A delete that failed would leave the old rows beside the copy: nothing is committed then.
        if (gDbAdo->LastError().isError())
            return false;
        const auto dst = gDbAdo->OpenRs(QStringLiteral("Select * From ") + table);
        if (!dst)
            return false;
        ProgressOn(QStringLiteral("开始更新数据库配置"));
        CopyRsData(*src, *dst, QString());
        return tx.commit();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBUpdateTableSysToAdo"), QString(),
                              QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace mdlSystem
