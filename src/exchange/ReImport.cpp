#include "exchange/ReImport.h"

#include "core/SystemConv.h"
#include "core/mdlString.h"
#include "exchange/ImpWriter.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqliteEngine.h"
#include "platform/office/MdbReader.h"
#include "records/browser/RecordListSql.h"
#include "records/editor/CardRules.h"
#include "users/mdlUserAdmin.h"
#include "workflow/WageRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <utility>

namespace lwexchange {

namespace {

Q_LOGGING_CATEGORY(lcReImport, "lw.exchange")

// The codes and names a table holds, without regard to letter case (with those the run adds).
struct RiTaken {
    QSet<QString> codes;
    QSet<QString> names;
};

bool riLoadTaken(Quarrydb11 &db, const QString &table, const QString &codeCol, const QString &nameCol, RiTaken *taken)
{
    for (const auto &[col, set] : {std::pair<QString, QSet<QString> *>{codeCol, &taken->codes}, {nameCol, &taken->names}}) {
        if (col.isEmpty())
            continue;
        auto rs = db.OpenRs(QStringLiteral("Select ") + col + QStringLiteral(" From ") + table);
        if (!rs)
            return false;
        while (!rs->IsEOF()) {
            set->insert(rs->Fields(0).Text().toCaseFolded());
            rs->MoveNext();
        }
    }
    return true;
}

// Inserts one row. A row whose code or name the table may already hold (letter case aside: a column that
// ignores case refuses it too) goes in under a savepoint, and when a unique rule refuses it, again with
// "_B", "_C" ... after its code and name, as the import of records names its duplicates. False (with the
// reason) when the row cannot be written.
bool riInsertRow(Quarrydb11 &db, const QString &sql, QVariantList values, int codeAt, int nameAt, RiTaken *taken,
                 int *suffixed, QString *why)
{
    const QString code = codeAt >= 0 ? values.at(codeAt).toString() : QString();
    const QString name = nameAt >= 0 ? values.at(nameAt).toString() : QString();
    const bool mayClash = (codeAt >= 0 && !values.at(codeAt).isNull() && taken->codes.contains(code.toCaseFolded()))
                          || (nameAt >= 0 && !values.at(nameAt).isNull() && taken->names.contains(name.toCaseFolded()));
    auto note = [&](const QVariantList &written) {
        if (codeAt >= 0)
            taken->codes.insert(written.at(codeAt).toString().toCaseFolded());
        if (nameAt >= 0)
            taken->names.insert(written.at(nameAt).toString().toCaseFolded());
    };
    if (!mayClash) {
        if (!db.ExecParams(sql, values)) {
            *why = db.GetLastError();
            return false;
        }
        note(values);
        return true;
    }
    const QVariantList original = values;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (letter > 'A') {
            const QString suffix = QStringLiteral("_") + QChar::fromLatin1(letter);
            if (codeAt >= 0 && !original.at(codeAt).isNull())
                values[codeAt] = code + suffix;
            if (nameAt >= 0 && !original.at(nameAt).isNull())
                values[nameAt] = name + suffix;
        }
        if (!db.BeginTrans()) {
            *why = db.GetLastError();
            return false;
        }
        if (db.ExecParams(sql, values)) {
            if (!db.CommitTrans()) {
                *why = db.GetLastError();
                return false;
            }
            if (letter > 'A')
                ++*suffixed;
            note(values);
            return true;
        }
        const bool constraint = db.LastError().category() == DbError::Category::Constraint;
        *why = db.GetLastError();
        db.RollbackTrans();
        if (!constraint)
            return false;
    }
    return false;
}
// Per row of a users' table of the file: why the users' rule refuses it (empty when it may be written).
// False, with the reason, when the users cannot be read.
bool riUserRefusals(Quarrydb11 &db, const SourceTable &st, QStringList *perRow, QString *why)
{
    const int nameCol = st.col(QStringLiteral("Name"));
    const int permCol = st.col(QStringLiteral("PermID"));
    QHash<QString, int> fileUsers;
    for (int i = 0; i < st.rows.size(); ++i) {
        const QString name = nameCol >= 0 ? st.rows.at(i).value(nameCol).toString() : QString();
        bool unread = false;
        QString refusal;
        if (permCol >= 0)
            refusal = UserGroupRefusal(db, {i + 1, permCol + 1, QStringLiteral("权限组")}, st.rows.at(i).value(permCol),
                                       &unread);
        if (refusal.isEmpty() && !unread)
            refusal = UserRowRefusal(db, {i + 1, nameCol + 1, QStringLiteral("用户名")}, 0, name, fileUsers, &unread);
        if (unread) {
            *why = refusal;
            return false;
        }
        perRow->append(refusal);
    }
    return true;
}

} // namespace

std::optional<QStringList> ReImportRefusals(Quarrydb11 &db, const QHash<QString, SourceTable> &source,
                                            const QStringList &tables, QString *error)
{
    QStringList lines;
    for (const QString &t : tables) {
        const auto it = source.constFind(t);
        if (!IsUserTable(t) || it == source.constEnd())
            continue;
        QStringList perRow;
        QString why;
        if (!riUserRefusals(db, *it, &perRow, &why)) {
            if (error)
                *error = why;
            return std::nullopt;
        }
        for (const QString &line : std::as_const(perRow))
            if (!line.isEmpty())
                lines.append(line);
    }
    return lines;
}

int SourceTable::col(const QString &name) const
{
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ReadSourceTables(const QString &path, const QStringList &tables, QHash<QString, SourceTable> *out, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在【%1】").arg(QDir::toNativeSeparators(path)));
    out->clear();
    if (lwdb::isSqliteFile(path)) {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(path);
        src.SetReadOnly(true);
        if (!src.OpenDb())
            return fail(QStringLiteral("不是有效的数据库文件，无法导入！\r") + src.GetLastError());
        for (const QString &t : tables) {
            if (!lwrecords::IsPlainName(t) || !src.IsExistTable(t))
                continue;
            auto rs = src.OpenRs(QStringLiteral("Select * From ") + t);
            if (!rs) {
                const QString why = src.GetLastError();
                src.CloseDb();
                return fail(QStringLiteral("无法读取表【%1】：%2").arg(t, why));
            }
            SourceTable st;
            for (int i = 0; i < rs->FieldCount(); ++i)
                st.cols.append(rs->Fields(i).Name());
            while (!rs->IsEOF()) {
                QVariantList row;
                row.reserve(st.cols.size());
                for (int i = 0; i < rs->FieldCount(); ++i)
                    row.append(rs->Fields(i).Value());
                st.rows.append(row);
                rs->MoveNext();
            }
            out->insert(t, st);
        }
        src.CloseDb();
        return true;
    }
    QStringList present;
    QString why;
    if (!lwoffice::listMdbTables(path, &present, &why))
        return fail(QStringLiteral("不是有效的数据库文件，无法导入！\r") + why);
    for (const QString &t : tables) {
        QString found;
        for (const QString &p : present)
            if (p.compare(t, Qt::CaseInsensitive) == 0)
                found = p;
        if (found.isEmpty())
            continue;
        SourceTable st;
        const bool ok = lwoffice::readMdbTable(
            path, found, [&st](const QStringList &names) { st.cols = names; },
            [&st](const QStringList &cells) {
                QVariantList row;
                row.reserve(cells.size());
                for (const QString &c : cells)
                    row.append(c.isEmpty() ? QVariant() : QVariant(c));
                st.rows.append(row);
                return true;
            },
            &why);
        if (!ok)
            return fail(why);
        out->insert(t, st);
    }
    return true;
}

namespace {

// The asset cards of a file held to the card rules (CardRules, as the card form and the import of a sheet
// hold them): one line per card outside them (its row, code, field, value and the rule), at most `maxLines`.
QStringList riCardBreaches(const SourceTable &cards, int maxLines, int *count)
{
    QStringList lines;
    *count = 0;
    const auto text = [&cards](const QVariantList &row, const char *name) {
        const int c = cards.col(QString::fromLatin1(name));
        return c < 0 ? QString() : lwconv::fieldText(row.value(c)).trimmed();
    };
    const auto number = [&text](const QVariantList &row, const char *name) -> std::optional<double> {
        const QString t = text(row, name);
        return t.isEmpty() ? std::nullopt : lwconv::strictDecimal(t);
    };
    const auto date = [&text](const QVariantList &row, const char *name) -> std::optional<QDate> {
        const auto d = lwconv::dateFromText(text(row, name));
        return d && d->isValid() ? std::optional<QDate>(d->date()) : std::nullopt;
    };
    for (int r = 0; r < cards.rows.size(); ++r) {
        const QVariantList &row = cards.rows.at(r);
        lweditor::CardFigures card;
        card.quantity = cards.col(QStringLiteral("AmountDJ")) >= 0 ? number(row, "AmountDJ") : number(row, "Amount");
        card.price = number(row, "Price");
        card.origin = number(row, "OriginValue");
        card.rate = number(row, "JRate");
        card.residual = number(row, "EndValue");
        card.originForResidual = card.origin;
        // A life of 0 is how a stored card holds a life never given (the card form does not ask about it
        // again either); any other life is held to the range.
        card.years = number(row, "UseYears");
        if (card.years && *card.years == 0)
            card.years.reset();
        card.begin = date(row, "BeginDate");
        // The date picker's "no date" is no purchase date.
        if (const auto buy = date(row, "BuyDate"); buy && *buy != QDate(1901, 1, 1))
            card.buy = buy;
        const auto breach = lweditor::CardFiguresBreach(card, QDate::currentDate());
        if (!breach)
            continue;
        ++*count;
        if (lines.size() < maxLines)
            lines.append(QStringLiteral("第%1行（资产编号 %2）【%3】：“%4”%5")
                             .arg(r + 1)
                             .arg(text(row, "Code"), breach->caption, breach->value, breach->rule));
        else if (lines.size() == maxLines)
            lines.append(QStringLiteral("……"));
    }
    return lines;
}

} // namespace

ReImportResult ReImportTables(Quarrydb11 &db, const QHash<QString, SourceTable> &source, const QString &groupTable,
                              const QString &mainTable, const QStringList &propTables)
{
    ReImportResult res;
    QStringList order;
    if (!groupTable.isEmpty())
        order.append(groupTable);
    order.append(mainTable);
    for (const QString &p : propTables)
        if (!order.contains(p, Qt::CaseInsensitive))
            order.append(p);
    for (const QString &t : order) {
        if (!lwrecords::IsPlainName(t)) {
            res.error = QStringLiteral("表名称不可用【%1】").arg(t);
            return res;
        }
    }
    // Cards outside the card rules are not written. The file's rows are linked by their ids (the cards'
    // records name their card), so a card left out would leave its records without it: the import is
    // refused as a whole, naming each such card, and nothing is written.
    if (mainTable.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0 && source.contains(mainTable)) {
        int breaches = 0;
        const QStringList lines = riCardBreaches(source[mainTable], 20, &breaches);
        if (breaches > 0) {
            res.error = QStringLiteral("文件中有%1张资产卡片的数值超出资产卡片允许的范围，没有导入任何记录：\r")
                            .arg(breaches)
                + lines.join(u'\r') + QStringLiteral("\r请在原帐套中修改这些卡片后重新导出，再导入。");
            return res;
        }
    }
    DbTransaction tx(db);
    if (!tx.ok()) {
        res.error = QStringLiteral("无法开始导入：") + db.GetLastError();
        return res;
    }
    // The new ids are reserved through the engine, as every other insert does: on a server no other
    // session can be given them meanwhile. Each file id maps to its new id; the links follow the map.
    QHash<QString, QHash<qint64, qint64>> newIds;
    for (const QString &t : order) {
        const auto it = source.constFind(t);
        if (it == source.constEnd() || !db.IsExistTable(t))
            continue;
        const int idCol = it->col(QStringLiteral("ID"));
        if (idCol < 0)
            continue;
        QHash<qint64, qint64> map;
        if (!it->rows.isEmpty()) {
            const qint64 first = db.NextId(t, QStringLiteral("ID"), int(it->rows.size()));
            if (first <= 0) {
                res.error = QStringLiteral("无法取得表【%1】新记录的编号：%2").arg(t, db.GetLastError());
                return res;
            }
            qint64 next = first;
            for (const QVariantList &row : it->rows) {
                const qint64 old = row.value(idCol).toLongLong();
                if (!map.contains(old))
                    map.insert(old, next);
                ++next;
            }
            res.offsets.insert(t, first - it->rows.first().value(idCol).toLongLong());
        } else {
            res.offsets.insert(t, 0);
        }
        newIds.insert(t, map);
    }
    const bool groupImported = !groupTable.isEmpty() && newIds.contains(groupTable);
    const QHash<qint64, qint64> groupMap = newIds.value(groupTable);
    const QHash<qint64, qint64> mainMap = newIds.value(mainTable);
    for (const QString &t : order) {
        if (!newIds.contains(t))
            continue;
        const SourceTable &st = source[t];
        const int idCol = st.col(QStringLiteral("ID"));
        // The live table's columns decide what is written (a column the live table lacks is left out).
        auto shape = db.OpenRs(QStringLiteral("Select * From ") + t + QStringLiteral(" Where 1=-1"));
        if (!shape) {
            res.error = QStringLiteral("无法打开表【%1】：%2").arg(t, db.GetLastError());
            return res;
        }
        QStringList cols;
        QList<int> from;
        int codeAt = -1;
        int nameAt = -1;
        for (int i = 0; i < shape->FieldCount(); ++i) {
            const int c = st.col(shape->Fields(i).Name());
            if (c >= 0) {
                if (shape->Fields(i).Name().compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
                    codeAt = int(cols.size());
                else if (shape->Fields(i).Name().compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                    nameAt = int(cols.size());
                cols.append(shape->Fields(i).Name());
                from.append(c);
            }
        }
        shape.reset();
        // Users are filed as 增加用户 files them (the file's folder is not this set's), and a password the
        // file holds as typed is stored encoded, as the password dialog stores it.
        const bool users = IsUserTable(t);
        int userFolder = 0;
        if (users) {
            if (!cols.contains(QStringLiteral("ParentID"), Qt::CaseInsensitive)) {
                cols.append(QStringLiteral("ParentID"));
                from.append(-1);
            }
            userFolder = mdlUserAdmin::FileUnder(db, 0);
            if (userFolder <= 0) {
                res.error = QStringLiteral("表【%1】：无法确定用户所在的分组：%2\r没有导入任何记录。")
                                .arg(t, db.GetLastError());
                return res;
            }
        }
        RiTaken taken;
        if (!riLoadTaken(db, t, codeAt >= 0 ? cols.at(codeAt) : QString(), nameAt >= 0 ? cols.at(nameAt) : QString(), &taken)) {
            res.error = QStringLiteral("无法读取表【%1】：%2").arg(t, db.GetLastError());
            return res;
        }
        const bool isGroup = t.compare(groupTable, Qt::CaseInsensitive) == 0;
        const bool isMain = t.compare(mainTable, Qt::CaseInsensitive) == 0;
        const QHash<qint64, qint64> &ownMap = newIds[t];
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString sql = QStringLiteral("Insert Into ") + t + QStringLiteral(" (") + cols.join(u',')
                            + QStringLiteral(") Values (") + marks.join(u',') + u')';
        // Users keep the users' name rule: a row it refuses is passed over (listed before writing).
        QStringList userRefusals;
        if (IsUserTable(t)) {
            QString why;
            if (!riUserRefusals(db, st, &userRefusals, &why)) {
                res.error = why;
                return res;
            }
        }
        int count = 0;
        for (int r = 0; r < st.rows.size(); ++r) {
            const QVariantList &row = st.rows.at(r);
            if (r < userRefusals.size() && !userRefusals.at(r).isEmpty()) {
                res.refusedUsers.append(userRefusals.at(r));
                continue;
            }
            QVariantList values;
            values.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) {
                QVariant v = row.value(from.at(i));
                const QString name = cols.at(i).toLower();
                const qint64 old = v.toLongLong();
                if (name == QLatin1String("id")) {
                    v = ownMap.value(row.value(idCol).toLongLong());
                } else if (users && name == QLatin1String("parentid")) {
                    v = userFolder;
                } else if (users && name == QLatin1String("pwd")) {
                    v = mdlString::PwdToStore(lwconv::fieldText(v));
                } else if (isGroup && name == QLatin1String("parentid")) {
                    if (old != 0 && ownMap.contains(old))
                        v = ownMap.value(old);
                } else if (isMain && groupImported && name == QLatin1String("groupid")) {
                    if (groupMap.contains(old))
                        v = groupMap.value(old);
                } else if (!isGroup && !isMain && name == QLatin1String("objid") && newIds.contains(mainTable)) {
                    if (mainMap.contains(old))
                        v = mainMap.value(old);
                }
                values.append(v);
            }
            // A wage line keeps the month the file gives it, which must be open here.
            for (int i = 0; isMain && lwwages::IsWageLineTable(t) && i < cols.size(); ++i) {
                if (cols.at(i).compare(QLatin1String("ObjID"), Qt::CaseInsensitive) != 0)
                    continue;
                if (const QString closed = lwwages::ClosedMonthRefusal(db, t, QList<qint64>(),
                                                                       {values.at(i).toLongLong()});
                    !closed.isEmpty()) {
                    res.error =
                        QStringLiteral("表【%1】第%2行：%3\r没有导入任何记录。").arg(t).arg(count + 1).arg(closed);
                    res.suffixed = 0;
                    return res;
                }
            }
            QString why;
            if (!riInsertRow(db, sql, values, codeAt, nameAt, &taken, &res.suffixed, &why)) {
                const bool full = db.LastError().category() == DbError::Category::DiskFull;
                res.error = full ? QStringLiteral("表【%1】无法写入：磁盘空间不足，没有导入任何记录。").arg(t)
                                 : QStringLiteral("表【%1】第%2行无法写入：%3\r没有导入任何记录。").arg(t).arg(count + 1).arg(why);
                res.suffixed = 0;
                return res;
            }
            ++count;
        }
        // Wage lines take their gross, deductions and net from their items, as the entry form saves them.
        if (QString why; lwwages::IsWageLineTable(t) && !lwwages::RecomputeWageLines(db, ownMap.values(), &why)) {
            res.error = QStringLiteral("表【%1】：%2\r没有导入任何记录。").arg(t, why);
            res.suffixed = 0;
            return res;
        }
        res.rowsByTable.insert(t, count);
    }
    if (!tx.commit()) {
        res.error = db.LastError().category() == DbError::Category::DiskFull
                        ? QStringLiteral("导入未能完成：磁盘空间不足，没有导入任何记录。")
                        : QStringLiteral("导入未能完成：%1\r没有导入任何记录。").arg(db.GetLastError());
        res.rowsByTable.clear();
        res.suffixed = 0;
        return res;
    }
    res.ok = true;
    qCInfo(lcReImport) << "re-import" << res.rowsByTable << res.suffixed << "suffixed";
    return res;
}

} // namespace lwexchange
