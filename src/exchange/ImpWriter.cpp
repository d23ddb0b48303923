#include "exchange/ImpWriter.h"

#include "core/SystemConv.h"
#include "fields/mdlRptFieldKind.h"
#include "lists/mdlSystemColumnLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/RecordListSql.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace lwexchange {

namespace {

Q_LOGGING_CATEGORY(lcImport, "lw.exchange")

struct TableShape {
    QStringList names;       // as the table spells them
    QList<int> kinds;        // GetFieldKind of each
    int indexOf(const QString &name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

bool readShape(Quarrydb11 &db, const QString &table, TableShape *shape, QString *why)
{
    if (!lwrecords::IsPlainName(table)) {
        *why = QStringLiteral("目标表名称不可用【%1】").arg(table);
        return false;
    }
    auto rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs) {
        *why = QStringLiteral("无法打开目标表【%1】：%2").arg(table, db.GetLastError());
        return false;
    }
    for (int i = 0; i < rs->FieldCount(); ++i) {
        shape->names.append(rs->Fields(i).Name());
        shape->kinds.append(mdlRpt::GetFieldKind(rs->Fields(i).Type()));
    }
    return true;
}

// The data column keyed with a field's name (keys compared without case), -1 when none.
int columnOf(const lw::ui::FlexGrid *grid, const QString &key)
{
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (grid->colKey(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Code (or any column) -> first ID, read once.
bool loadValues(Quarrydb11 &db, const QString &table, const QString &column, QHash<QString, qint64> *out, QString *why)
{
    auto rs = db.OpenRs(QStringLiteral("Select ID, ") + column + QStringLiteral(" From ") + table);
    if (!rs) {
        *why = QStringLiteral("无法读取表【%1】：%2").arg(table, db.GetLastError());
        return false;
    }
    while (!rs->IsEOF()) {
        const QString v = rs->Fields(1).Text();
        if (!out->contains(v))
            out->insert(v, rs->Fields(0).Value().toLongLong());
        rs->MoveNext();
    }
    return true;
}

QString questionText(const QString &cell)
{
    QString t = cell.trimmed();
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

bool isConstraint(const Quarrydb11 &db)
{
    return db.LastError().category() == DbError::Category::Constraint;
}

QString rowFailure(int gridRow, const Quarrydb11 &db)
{
    const DbError &e = db.LastError();
    if (e.category() == DbError::Category::DiskFull)
        return QStringLiteral("第%1行无法写入：磁盘空间不足，没有导入任何记录。").arg(gridRow - 1);
    return QStringLiteral("第%1行无法写入：%2\r没有导入任何记录。").arg(gridRow - 1).arg(db.GetLastError());
}

// One insert with its values; columns in `cols`. A possible duplicate runs under a savepoint so that a
// refusal can be retried with a suffix; anything else spoils the run.
struct Inserter {
    Quarrydb11 &db;
    QString table;
    QStringList cols;
    QString sql;
    Inserter(Quarrydb11 &d, const QString &t, const QStringList &c) : db(d), table(t), cols(c)
    {
        QStringList marks;
        for (qsizetype i = 0; i < c.size(); ++i)
            marks.append(QStringLiteral("?"));
        sql = QStringLiteral("Insert Into ") + t + QStringLiteral(" (") + c.join(u',') + QStringLiteral(") Values (")
              + marks.join(u',') + u')';
    }
};

} // namespace

QString ImportResult::Summary() const
{
    if (!ok)
        return error;
    QString text = QStringLiteral("已成功导入%1条记录！").arg(imported + merged);
    if (merged > 0)
        text += QStringLiteral("\r其中%1条合并到编码相同的记录。").arg(merged);
    if (suffixed > 0)
        text += QStringLiteral("\r%1条记录的编码或名称重复，已自动加上后缀字母。").arg(suffixed);
    if (declined > 0)
        text += QStringLiteral("\r%1条记录未导入（编码或名称已存在）。").arg(declined);
    if (notFound > 0)
        text += QStringLiteral("\r%1条记录的编码在系统中不存在，未合并。").arg(notFound);
    if (noGroup > 0)
        text += QStringLiteral("\r%1条记录的分组名称在系统中不存在，分组为空。").arg(noGroup);
    if (!unknownOwners.isEmpty()) {
        QStringList shown = unknownOwners.mid(0, 10);
        text += QStringLiteral("\r%1条记录的所属编码在系统中不存在，未导入：").arg(unknownOwners.size()) + shown.join(u',');
        if (unknownOwners.size() > 10)
            text += QStringLiteral("…");
    }
    return text;
}

std::optional<QDateTime> ParseDateText(const QString &text)
{
    // The common form (2024-1-31, 2024/01/31) without the expression: a long column of dates is read
    // many times faster.
    if (text.size() >= 8 && text.size() <= 10) {
        int part[3] = {0, 0, 0};
        int k = 0, digits = 0;
        QChar sep;
        bool plain = true;
        for (QChar ch : text) {
            if (ch.isDigit() && ch.unicode() < 128) {
                part[k] = part[k] * 10 + (ch.unicode() - '0');
                ++digits;
            } else if ((ch == u'-' || ch == u'/' || ch == u'.') && k < 2 && digits > 0 && (sep.isNull() || ch == sep)) {
                sep = ch;
                ++k;
                digits = 0;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && k == 2 && digits > 0 && text.indexOf(sep) == 4) {
            const QDate d(part[0], part[1], part[2]);
            if (!d.isValid())
                return std::nullopt;
            return QDateTime(d, QTime(0, 0));
        }
    }
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
                       "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!t.isValid())
            return std::nullopt;
    }
    return QDateTime(d, t);
}

QVariant ConvertCell(const QString &raw, int kind, bool forRecords, bool defaultDate)
{
    const QString text = forRecords ? raw.trimmed() : raw;
    switch (kind) {
    case mdlRpt::kFieldKindNumeric:
        if (text.trimmed().isEmpty())
            return forRecords ? QVariant() : QVariant(0.0);
        {
            bool ok = false;
            const double v = text.toDouble(&ok);   // a plain number, the usual cell
            if (ok && std::isfinite(v))
                return v;
        }
        return lwconv::leadingNumber(text.trimmed());
    case mdlRpt::kFieldKindDate:
        if (const auto d = ParseDateText(text))
            return d->time() == QTime(0, 0) ? QVariant(d->date()) : QVariant(*d);
        return defaultDate || !forRecords ? QVariant(QDate::currentDate()) : QVariant();
    case mdlRpt::kFieldKindBoolean:
        return mdlRpt::StrToBool(text.trimmed());
    default:
        return text;
    }
}

QList<int> RowsToImport(const lw::ui::FlexGrid *grid, bool allRows)
{
    QList<int> rows;
    if (!grid)
        return rows;
    if (allRows) {
        for (int r = 2; r < grid->rows(); ++r)
            rows.append(r);
        return rows;
    }
    for (int i = 0; i < grid->selectedRows(); ++i)
        if (grid->selectedRow(i) >= 2)
            rows.append(grid->selectedRow(i));
    return rows;
}

namespace {

// What both writers share: the table, its fields and the columns mapped to them, and the codes and names
// the table holds (with those the run adds), each with its first ID.
struct RunSetup {
    TableShape shape;
    QList<int> mappedCol;     // per field: the grid column keyed with it, -1
    int codeField = -1, nameField = -1;
    int codeCol = -1, nameCol = -1;
    QHash<QString, qint64> codes;
    QHash<QString, qint64> names;
};

bool setupRun(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QString &table, RunSetup *s, QString *why)
{
    if (!readShape(db, table, &s->shape, why))
        return false;
    for (int f = 0; f < s->shape.names.size(); ++f)
        s->mappedCol.append(columnOf(grid, s->shape.names.at(f)));
    s->codeField = s->shape.indexOf(QStringLiteral("Code"));
    s->nameField = s->shape.indexOf(QStringLiteral("Name"));
    s->codeCol = columnOf(grid, QStringLiteral("Code"));
    s->nameCol = columnOf(grid, QStringLiteral("Name"));
    return true;
}

// The codes and names the table holds, read once per run.
bool loadExisting(Quarrydb11 &db, const QString &table, RunSetup *s, QString *why)
{
    if (s->codeField >= 0 && !loadValues(db, table, s->shape.names.at(s->codeField), &s->codes, why))
        return false;
    return s->nameField < 0 || loadValues(db, table, s->shape.names.at(s->nameField), &s->names, why);
}

// Writes one prepared row; with `mayDuplicate` under a savepoint, retrying with a suffix after code and
// name when a unique rule refuses it. Returns false when the run must end (`why` set).
bool writeRow(Quarrydb11 &db, const Inserter &ins, QVariantList values, int codeAt, int nameAt, bool mayDuplicate,
              int gridRow, int *suffixed, QString *why)
{
    if (!mayDuplicate) {
        if (db.ExecParams(ins.sql, values))
            return true;
        *why = rowFailure(gridRow, db);
        return false;
    }
    const QVariantList original = values;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (letter > 'A') {
            const QString suffix = QStringLiteral("_") + QChar::fromLatin1(letter);
            if (codeAt >= 0)
                values[codeAt] = original.at(codeAt).toString() + suffix;
            if (nameAt >= 0)
                values[nameAt] = original.at(nameAt).toString() + suffix;
        }
        if (!db.BeginTrans()) {
            *why = rowFailure(gridRow, db);
            return false;
        }
        if (db.ExecParams(ins.sql, values)) {
            db.CommitTrans();
            if (letter > 'A')
                ++*suffixed;
            return true;
        }
        const bool constraint = isConstraint(db);
        const QString failure = rowFailure(gridRow, db);
        db.RollbackTrans();
        if (!constraint || (codeAt < 0 && nameAt < 0)) {
            *why = failure;
            return false;
        }
    }
    *why = rowFailure(gridRow, db);
    return false;
}

// The writing of one run: its transaction, the ids reserved for its rows and the prepared insert. Rows go
// in one by one; nothing is kept unless commit() succeeds.
class RunWriter {
public:
    // `reserveIds` false (a merge): no ids are reserved. ok() false when the run cannot start (res.error).
    RunWriter(Quarrydb11 &db, const QString &table, const QStringList &cols, int rows, bool reserveIds, ImportResult &res)
        : m_db(db), m_tx(db), m_ins(db, table, cols), m_res(res)
    {
        if (!m_tx.ok()) {
            res.error = QStringLiteral("无法开始导入：") + db.GetLastError();
            return;
        }
        if (reserveIds) {
            m_nextId = db.NextId(table, QStringLiteral("ID"), rows);
            if (m_nextId <= 0) {
                res.error = QStringLiteral("无法取得新记录的编号：") + db.GetLastError();
                return;
            }
        }
        res.firstId = m_nextId;
        m_ok = true;
    }
    bool ok() const { return m_ok; }
    // The id of the next new row.
    qint64 nextId() const { return m_nextId; }
    // Inserts one row (a possible duplicate under a savepoint, see writeRow); its code and name then count
    // as existing for the rows after it. False when the run must end (res.error set).
    bool insert(const QVariantList &values, int codeAt, int nameAt, bool mayDuplicate, int gridRow, RunSetup &s)
    {
        if (!writeRow(m_db, m_ins, values, codeAt, nameAt, mayDuplicate, gridRow, &m_res.suffixed, &m_res.error))
            return false;
        if (codeAt >= 0)
            s.codes.insert(values.at(codeAt).toString(), m_nextId);
        if (nameAt >= 0)
            s.names.insert(values.at(nameAt).toString(), m_nextId);
        ++m_nextId;
        ++m_res.imported;
        return true;
    }
    // Keeps what was written; a failed commit keeps nothing and says so (a full disk by its name).
    bool commit()
    {
        if (m_tx.commit())
            return true;
        m_res.error = m_db.LastError().category() == DbError::Category::DiskFull
                          ? QStringLiteral("导入未能完成：磁盘空间不足，没有导入任何记录。")
                          : QStringLiteral("导入未能完成：%1\r没有导入任何记录。").arg(m_db.GetLastError());
        m_res.imported = m_res.merged = m_res.suffixed = 0;
        return false;
    }

private:
    Quarrydb11 &m_db;
    DbTransaction m_tx;
    Inserter m_ins;
    ImportResult &m_res;
    qint64 m_nextId = 0;
    bool m_ok = false;
};

} // namespace

ImportResult WriteRecords(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows, const ImportOptions &options,
                          const ImportTarget &target, const CalcParmDic *groups, const AskFn &ask, const TickFn &tick)
{
    ImportResult res;
    if (!grid || rows.isEmpty()) {
        res.ok = true;
        return res;
    }
    RunSetup s;
    if (!setupRun(db, grid, target.table, &s, &res.error))
        return res;
    if (options.treeMode && s.nameCol < 0) {
        res.error = QStringLiteral("还未选定主标识列Name列，请在第一行下拉地方选择哪一列作为主标志列！");
        return res;
    }
    if (options.merge && s.codeCol < 0) {
        res.error = QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！");
        return res;
    }
    const int groupCol = columnOf(grid, QStringLiteral("GroupName"));
    if (options.autoGroup && groupCol < 0) {
        res.error = QStringLiteral("还未设置分组列，请设置对应的分组，请使用GroupName对应的中文字段！\r"
                                   "当勾选了【自动匹配分组】选项时候，必须设置分组列,如果没有勾选，请取消【自动匹配分组】的勾选！");
        return res;
    }
    QHash<QString, qint64> groupByName;
    if (options.autoGroup && groups) {
        for (const clsCalcParm &g : groups->Items())
            if (!groupByName.contains(g.name))
                groupByName.insert(g.name, qint64(lwconv::leadingNumber(g.Key)));
    }
    if (!loadExisting(db, target.table, &s, &res.error))
        return res;

    // The columns an insert writes, and where each value comes from.
    enum Source { Id, Group, GroupByName, Code, Name, Mapped };
    QStringList cols;
    QList<QPair<Source, int>> plan; // source and field index
    int codeAt = -1, nameAt = -1;   // where code and name stand in a row's values
    for (int f = 0; f < s.shape.names.size(); ++f) {
        const QString lower = s.shape.names.at(f).toLower();
        if (lower == QLatin1String("id"))
            plan.append({Id, f});
        else if (lower == QLatin1String("objid"))
            plan.append({Group, f});
        else if (lower == QLatin1String("groupid"))
            plan.append({options.autoGroup && groupCol > 0 ? GroupByName : Group, f});
        else if (lower == QLatin1String("groupname"))
            continue; // the name sets GroupID instead
        else if (lower == QLatin1String("code") && s.codeCol >= 0)
            plan.append({Code, f});
        else if (lower == QLatin1String("name") && s.nameCol >= 0)
            plan.append({Name, f});
        else if (s.mappedCol.at(f) >= 0 && lower != QLatin1String("code") && lower != QLatin1String("name"))
            plan.append({Mapped, f});
        else
            continue;
        if (plan.last().first == Code)
            codeAt = int(plan.size()) - 1;
        else if (plan.last().first == Name)
            nameAt = int(plan.size()) - 1;
        cols.append(s.shape.names.at(f));
    }
    if (s.shape.indexOf(QStringLiteral("GroupID")) < 0 && s.shape.indexOf(QStringLiteral("GroupName")) >= 0) {
        // Nothing to set: a table with a group name but no group id keeps its default.
    }

    RunWriter w(db, target.table, cols, int(rows.size()), !options.merge, res);
    if (!w.ok())
        return res;
    int done = 0;
    for (int r : rows) {
        ++done;
        if (tick)
            tick(done, int(rows.size()));
        const QString codeText = s.codeCol >= 0 ? grid->textMatrix(r, s.codeCol) : QString();
        const QString nameText = s.nameCol >= 0 ? grid->textMatrix(r, s.nameCol) : QString();
        qint64 mergeId = 0;
        if (options.merge) {
            const auto it = s.codes.constFind(codeText);
            if (it == s.codes.constEnd()) {
                ++res.notFound;
                continue;
            }
            mergeId = *it;
        }
        const bool codeExists = s.codeCol >= 0 && s.codes.contains(codeText);
        const bool nameExists = s.nameCol >= 0 && s.names.contains(nameText);
        if (options.checkName && nameExists && ask
            && !ask(QStringLiteral("已经存在记录[") + nameText + QStringLiteral("]是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        if (options.checkCode && codeExists && ask
            && !ask(QStringLiteral("已经存在记录[") + questionText(codeText) + QStringLiteral("]是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        QVariantList values;
        values.reserve(plan.size());
        for (const auto &[src, f] : plan) {
            switch (src) {
            case Id:
                values.append(options.merge ? QVariant(mergeId) : QVariant(w.nextId()));
                break;
            case Group:
                values.append(target.groupId);
                break;
            case GroupByName: {
                const QString g = grid->textMatrix(r, groupCol);
                const auto it = groupByName.constFind(g);
                if (it == groupByName.constEnd())
                    ++res.noGroup;
                values.append(it == groupByName.constEnd() ? 0 : *it);
                break;
            }
            case Code:
                values.append(codeText);
                break;
            case Name:
                values.append(nameText);
                break;
            case Mapped:
                values.append(ConvertCell(grid->textMatrix(r, s.mappedCol.at(f)), s.shape.kinds.at(f), true,
                                          options.defaultDate));
                break;
            }
        }
        if (options.merge) {
            QStringList sets;
            QVariantList params;
            for (int i = 0; i < plan.size(); ++i) {
                if (plan.at(i).first == Id)
                    continue;
                sets.append(cols.at(i) + QStringLiteral("=?"));
                params.append(values.at(i));
            }
            params.append(mergeId);
            if (!sets.isEmpty()
                && !db.ExecParams(QStringLiteral("Update ") + target.table + QStringLiteral(" Set ") + sets.join(u',')
                                      + QStringLiteral(" Where ID=?"),
                                  params)) {
                res.error = rowFailure(r, db);
                return res;
            }
            ++res.merged;
            continue;
        }
        if (!w.insert(values, codeAt, nameAt, codeExists || nameExists, r, s))
            return res;
    }
    if (!w.commit())
        return res;
    res.ok = true;
    qCInfo(lcImport) << "records" << target.table << res.imported << "added" << res.merged << "merged";
    return res;
}

ImportResult WritePropRows(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows,
                           const ImportOptions &options, const ImportTarget &target, const AskFn &ask, const TickFn &tick)
{
    ImportResult res;
    if (!grid || rows.isEmpty()) {
        res.ok = true;
        return res;
    }
    RunSetup s;
    if (!setupRun(db, grid, target.table, &s, &res.error))
        return res;
    const int ownerCodeCol = columnOf(grid, QStringLiteral("ObjCode"));
    const int ownerNameCol = columnOf(grid, QStringLiteral("ObjName"));
    QHash<QString, qint64> owners;
    if (ownerCodeCol >= 0 && lwrecords::IsPlainName(target.ownerTable)
        && !loadValues(db, target.ownerTable, QStringLiteral("Code"), &owners, &res.error))
        return res;
    if (!loadExisting(db, target.table, &s, &res.error))
        return res;
    const bool iock = target.table == QLatin1String("JXC_IOCK");
    enum Source { Id, Owner, Group, Code, Name, Mapped, OwnerCode, OwnerName, Fixed, OrderNo };
    struct Step {
        Source src;
        int field;
        QVariant fixed;
    };
    QList<Step> plan;
    QStringList cols;
    int codeAt = -1, nameAt = -1; // where code and name stand in a row's values
    for (int f = 0; f < s.shape.names.size(); ++f) {
        const QString name = s.shape.names.at(f);
        const QString lower = name.toLower();
        Step st{Mapped, f, QVariant()};
        if (lower == QLatin1String("id"))
            st.src = Id;
        else if (lower == QLatin1String("objid"))
            st.src = Owner;
        else if (lower == QLatin1String("groupid"))
            st.src = Group;
        else if (lower == QLatin1String("code") && s.codeCol >= 0)
            st.src = Code;
        else if (lower == QLatin1String("name") && s.nameCol >= 0)
            st.src = Name;
        else if (s.mappedCol.at(f) >= 0 && lower != QLatin1String("code") && lower != QLatin1String("name"))
            st.src = Mapped; // a mapped column overrides the values set before the field loop
        else if (iock && lower == QLatin1String("customercode"))
            st.src = OwnerCode;
        else if (iock && lower == QLatin1String("customer"))
            st.src = OwnerName;
        else if (iock && lower == QLatin1String("inouttype"))
            st = {Fixed, f, -1};
        else if (iock && lower == QLatin1String("ordercaption"))
            st = {Fixed, f, QStringLiteral("会员消费")};
        else if (iock && lower == QLatin1String("ordertype"))
            st = {Fixed, f, 46};
        else if (!iock && lower == QLatin1String("orderno"))
            st.src = OrderNo;
        else
            continue;
        if (st.src == Code)
            codeAt = int(plan.size());
        else if (st.src == Name)
            nameAt = int(plan.size());
        plan.append(st);
        cols.append(name);
    }
    RunWriter w(db, target.table, cols, int(rows.size()), true, res);
    if (!w.ok())
        return res;
    int done = 0;
    for (int r : rows) {
        ++done;
        if (tick)
            tick(done, int(rows.size()));
        const QString ownerCode = ownerCodeCol >= 0 ? grid->textMatrix(r, ownerCodeCol) : QString();
        const QString ownerName = ownerNameCol >= 0 ? grid->textMatrix(r, ownerNameCol) : QString();
        qint64 owner = target.parentId;
        if (!ownerCode.trimmed().isEmpty()) {
            // Only an empty owner code falls back to the owner the import was opened for.
            const auto it = owners.constFind(ownerCode);
            if (it == owners.constEnd() || *it < 1) {
                res.unknownOwners.append(ownerCode);
                continue;
            }
            owner = *it;
        }
        if (!res.ownerIds.contains(int(owner))) {
            res.ownerIds.append(int(owner));
            res.ownerCodes.append(ownerCode);
        }
        const QString codeText = s.codeCol >= 0 ? grid->textMatrix(r, s.codeCol) : QString();
        const QString nameText = s.nameCol >= 0 ? grid->textMatrix(r, s.nameCol) : QString();
        const bool codeExists = s.codeCol >= 0 && s.codes.contains(codeText);
        const bool nameExists = s.nameCol >= 0 && s.names.contains(nameText);
        if (options.checkName && nameExists && ask
            && !ask(QStringLiteral("已经存在记录") + nameText + QStringLiteral("是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        if (options.checkCode && codeExists && ask
            && !ask(QStringLiteral("已经存在记录") + codeText + QStringLiteral("是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        QVariantList values;
        values.reserve(plan.size());
        for (const Step &st : plan) {
            switch (st.src) {
            case Id:
            case OrderNo:
                values.append(w.nextId());
                break;
            case Owner:
                values.append(owner);
                break;
            case Group:
                values.append(target.groupId);
                break;
            case Code:
                values.append(codeText);
                break;
            case Name:
                values.append(nameText);
                break;
            case OwnerCode:
                values.append(ownerCode);
                break;
            case OwnerName:
                values.append(ownerName);
                break;
            case Fixed:
                values.append(st.fixed);
                break;
            case Mapped:
                values.append(ConvertCell(grid->textMatrix(r, s.mappedCol.at(st.field)), s.shape.kinds.at(st.field), false,
                                          true));
                break;
            }
        }
        if (!w.insert(values, codeAt, nameAt, codeExists || nameExists, r, s))
            return res;
    }
    if (!w.commit())
        return res;
    res.ok = true;
    qCInfo(lcImport) << "property rows" << target.table << res.imported;
    return res;
}

} // namespace lwexchange
