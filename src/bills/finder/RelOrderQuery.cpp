/*
 * Builds the bound statements of the related-bill picker. SourceFor maps a calling bill type, and
 * the related type chosen, to a Source: the header table, the rule condition with its parameters,
 * and the bill type listed. BuildList turns that Source, or a record-mode table, into one Select.
 * It appends the search fragment that SearchConditions builds, then the audit, void and bill-maker
 * filters and an ordering by ID, and it names the line table whose rows LinesOf reads for a listed
 * bill. Table and column names come from literals or pass SqlQuote::isPlainName, and user values
 * are added to the parameter lists in the order of their placeholders.
 */
#include "bills/finder/RelOrderQuery.h"

#include "platform/db/SqlQuote.h"

namespace mdlRelOrder {

namespace {

// The bill types of a source rule: "(OrderType=n)" or "(OrderType=n Or OrderType=m)", with the numbers
// written as numbers (they are ours, never the user's).
QString relTypes(const QString &alias, int n, int m = 0)
{
    // The alias is put before each OrderType column. For example, relTypes("M.", 31, 36) gives
    // "(M.OrderType=31 Or M.OrderType=36)", and relTypes(QString(), 7) gives "(OrderType=7)".
    QString s = QStringLiteral("(") + alias + QStringLiteral("OrderType=") + QString::number(n);
    // A second type of 0 means there is none, so 0 can never be the second type of a rule.
    if (m != 0)
        s += QStringLiteral(" Or ") + alias + QStringLiteral("OrderType=") + QString::number(m);
    return s + QStringLiteral(")");
}

} // namespace

bool IsExistRelOrder(int orderType)
{
    switch (orderType) {
    case 1: case 2: case 4: case 5: case 7: case 9: case 31: case 33: case 41: case 42: case 45: case 48:
    case 51: case 71: case 81: case 101: case 4702: case 4703: case 4704:
        return true;
    default:
        return false;
    }
}

// known starts true and only the default case clears it. Most cases call plain first (table, rule,
// listed type) and then byVender or byCustomer, which set the condition and append the trimmed
// party name. This keeps each parameter in the same order as its '?'. The only case that changes
// relOrderType away from the value given is 71's receipt branch.
Source SourceFor(int orderType, int relOrderType, const QString &vender, const QString &customer)
{
    Source s;
    s.known = true;
    s.relOrderType = relOrderType;
    // byVender and byCustomer replace any condition already set; they do not join onto it.
    const auto byVender = [&s, &vender](const QString &types) {
        s.condition = QStringLiteral("Vender=? And ") + types;
        // Bills store the partner's name trimmed: a blank typed around it must not empty the list.
        s.params << vender.trimmed();
    };
    const auto byCustomer = [&s, &customer](const QString &types) {
        s.condition = QStringLiteral("Customer=? And ") + types;
        s.params << customer.trimmed();
    };
    // An empty condition leaves s.condition as it is, so a following byVender or byCustomer can
    // supply it. listed is the bill type the listing will hold.
    const auto plain = [&s](const QString &table, const QString &condition, int listed) {
        s.table = table;
        if (!condition.isEmpty())
            s.condition = condition;
        s.listedType = listed;
    };
    const QString order = QStringLiteral("JXC_Order"), stock = QStringLiteral("JXC_IOCK");
    switch (orderType) {
    case 1:
        // Calling type 1 works like this: related 2 or 4 lists those JXC_Order bills. Related 9
        // also binds AuthStatus to '办理审结'. Any other related type lists type-5 bills of the
        // vendor.
        if (relOrderType == 2 || relOrderType == 4) {
            plain(order, relTypes(QString(), relOrderType), relOrderType);
        } else if (relOrderType == 9) {
            plain(order, QStringLiteral("AuthStatus=? And ") + relTypes(QString(), 9), 9);
            s.params << QStringLiteral("办理审结");
        } else {
            plain(order, QString(), 5);
            byVender(relTypes(QString(), 5));
        }
        break;
    case 2:
    case 48:
        plain(order, QString(), 3);
        byCustomer(relTypes(QString(), 3));
        break;
    case 4:
    case 7:
        plain(order, relTypes(QString(), 7), 7);
        break;
    case 5:
        // Any nonzero related type picks type-4 bills; a related type of 0 picks type-7 bills.
        if (relOrderType != 0)
            plain(order, relTypes(QString(), 4), 4);
        else
            plain(order, relTypes(QString(), 7), 7);
        break;
    case 31:
        if (relOrderType == 4) {
            plain(order, relTypes(QString(), 4), 1);
        } else {
            plain(order, QString(), 1);
            byVender(relTypes(QString(), 1));
        }
        break;
    case 33:
        plain(stock, QString(), 31);
        // These are the vendor's stock bills of type 31 or 36, both in one parenthesised Or.
        byVender(relTypes(QString(), 31, 36));
        break;
    case 41:
        plain(order, QString(), 2);
        byCustomer(relTypes(QString(), 2));
        break;
    case 42:
        plain(stock, QString(), 41);
        byCustomer(relTypes(QString(), 41, 44));
        break;
    case 45:
        plain(stock, QString(), 43);
        byCustomer(relTypes(QString(), 43));
        break;
    case 51:
        if (relOrderType == 6 || relOrderType == 11)
            plain(order, relTypes(QString(), relOrderType), relOrderType);
        else
            plain(order, relTypes(QString(), 7), 7);
        break;
    case 71:
        // With related 101 this lists JXC_SQD payment requests. Any other related type lists the
        // vendor's receipts (31), and the picker's related type becomes 31 as well.
        if (relOrderType == 101) {
            plain(QStringLiteral("JXC_SQD"), relTypes(QString(), 101), 101);
        } else {
            plain(stock, QString(), 31);
            byVender(relTypes(QString(), 31));
            s.relOrderType = 31;
        }
        break;
    case 81:
        plain(stock, QString(), 41);
        byCustomer(relTypes(QString(), 41, 45));
        break;
    case 101:
        plain(stock, relTypes(QString(), 31), 31);
        break;
    case 4702:
        // The table depends on the related type: SC_JHD for 4701, otherwise JXC_OrderCJB. There is
        // no condition, so no parameters are added. In BuildList the JXC_OrderCJB name falls to
        // the sales-order-lines branch.
        plain(relOrderType == 4701 ? QStringLiteral("SC_JHD") : QStringLiteral("JXC_OrderCJB"), QString(), 4701);
        break;
    case 4703:
        // The C. prefix matches the alias that BuildList gives SC_YSD in its join with the
        // details. The customer text is bound as given.
        plain(QStringLiteral("SC_YSD"), QStringLiteral("C.SCCJ=?"), 0);
        s.params << customer;
        break;
    case 4704:
        plain(QStringLiteral("SC_JGD"), QStringLiteral("SCCJ=?"), 4702);
        s.params << customer;
        break;
    default:
        // For an unknown calling type, known is false, and BuildList then returns a Listing whose
        // ok is false.
        s.known = false;
        break;
    }
    return s;
}

// In record mode (-1) the table comes from the input after the plain-name check and has no rule
// condition. Every other type goes through SourceFor. The lowercased table name picks the
// statement head and the line table and layout. The code then adds the search fragment, the audit
// filter, the jxc-only void and bill-maker filters, and Order By ID. Each of these is prefixed by
// alias so that joined statements read the header's columns. When no statement can be built, the
// returned Listing keeps ok false.
Listing BuildList(const ListInput &in)
{
    Listing out;
    Source src;
    if (in.orderType == -1) {
        // Record mode: the record editor's table, which comes from its definition rows.
        if (!SqlQuote::isPlainName(in.recordTable))
            return out;
        src.known = true;
        src.table = in.recordTable;
        src.relOrderType = in.relOrderType;
    } else {
        src = SourceFor(in.orderType, in.relOrderType, in.vender, in.customer);
        if (!src.known)
            return out;
    }
    // The name is lowercased so that the comparisons below match whatever letter case a definition
    // gives the table.
    const QString t = src.table.toLower();
    QString sql;
    QVariantList params;
    QString alias;  // of the header columns the additions name
    // The rule condition and its parameters are appended only after the head's own fixed
    // condition. This puts the rule's '?' before the search bar's, which matches the order in
    // which params is filled.
    const auto withCondition = [&](const QString &head) {
        sql = head;
        if (!src.condition.isEmpty()) {
            sql += QStringLiteral(" And ") + src.condition;
            params << src.params;
        }
    };
    if (in.orderType == -1) {
        // "Where 1=1" lets every later piece start with " And ", even though record mode has no
        // fixed condition.
        sql = QStringLiteral("Select * From ") + src.table + QStringLiteral(" Where 1=1");
    } else if (t == QLatin1String("jxc_order")) {
        withCondition(QStringLiteral("Select * From JXC_Order Where FlagF=0"));
        out.lineTable = QStringLiteral("JXC_OrderCJB");
        out.lineLayout = 120;
    } else if (t == QLatin1String("jxc_iock")) {
        // For calling types 33 and 42, YUSFK is left out of the open amount and every bill is
        // listed. For the other types, only bills with a positive open amount are listed. Example:
        // with TotalPrice 100, YSFMoney 30, YTMoney 10 and YUSFK 20, WSFMoney is 60 for types 33
        // and 42 and 40 otherwise, and the bill is listed because 40 > 0.
        if (in.orderType == 33 || in.orderType == 42)
            withCondition(QStringLiteral("Select *, (TotalPrice-YSFMoney-YTMoney) As WSFMoney From JXC_IOCK Where FlagF=0"));
        else
            withCondition(QStringLiteral("Select *, (TotalPrice-YSFMoney-YTMoney-YUSFK) As WSFMoney From JXC_IOCK "
                                         "Where (TotalPrice-YSFMoney-YTMoney-YUSFK)>0 And FlagF=0"));
        out.lineTable = QStringLiteral("JXC_IOCKCJB");
        out.lineLayout = 120;
    } else if (t == QLatin1String("jxc_sqd")) {
        withCondition(QStringLiteral("Select * From JXC_SQD Where FlagF=0"));
        out.lineTable = QStringLiteral("v_JXC_SQDetail");
        out.lineLayout = 37;
    } else if (t == QLatin1String("sc_jhd")) {
        // A production plan is listed only while JHAmount exceeds YXDAmount, and BCAmount is the
        // remainder. Example: 100 planned and 60 ordered gives 40.
        sql = QStringLiteral("Select *, (JHAmount-YXDAmount) As BCAmount From SC_JHD Where (JHAmount-YXDAmount)>0 And FlagE=0");
    } else if (t == QLatin1String("sc_jgd")) {
        withCondition(QStringLiteral("Select * From SC_JGD Where FlagF=0"));
    } else if (t == QLatin1String("sc_ysd")) {
        withCondition(QStringLiteral("Select C.*, D.* From SC_YSD As C Inner Join SC_YSDetail As D On C.Code=D.BillCode "
                                     "Where C.FlagF=0"));
        // The header columns are C.*, so later filters and the ordering address C. rather than the
        // detail's columns.
        alias = QStringLiteral("C.");
    } else {
        // The open lines of sales orders not yet taken into production.
        sql = QStringLiteral("Select C.*, M.OrderType, M.Code, M.OrderCaption, M.BillDate, M.Customer, M.CustomerCode, "
                             "C.Amount-C.YXDAmount As BCAmount From JXC_OrderCJB As C Inner Join JXC_Order As M "
                             "On C.BillCode=M.Code Where M.OrderType=2 And (C.Amount-C.YXDAmount)>0");
        // Later filters and the ordering read the bill header M. rather than the line C., since
        // both tables are selected in one row.
        alias = QStringLiteral("M.");
    }
    // The fragment is trimmed and gets a leading " And " unless it already starts with "And " in
    // any case. Example: SearchConditions' " And BillDate>=? ..." trims to "And BillDate>=? ..."
    // and gets only a space in front. Its parameters follow the rule's.
    if (!in.search.sql.trimmed().isEmpty()) {
        sql += in.search.sql.trimmed().startsWith(QLatin1String("And "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                                : QStringLiteral(" And ");
        sql += in.search.sql.trimmed();
        params << in.search.params;
    }
    // Audited bills only: a bill table's column; record tables mostly lack it.
    if (in.auditedOnly && in.orderType != -1)
        sql += QStringLiteral(" And ") + alias + QStringLiteral("CheckFlag>0");
    // The void and bill-maker filters apply only to tables whose name starts with jxc. The
    // FlagE>-1 condition is added only when dbVer is above 10.
    if (t.startsWith(QLatin1String("jxc"))) {
        if (in.dbVer > 10)
            sql += QStringLiteral(" And ") + alias + QStringLiteral("FlagE>-1");
        if (!in.billMan.trimmed().isEmpty()) {
            sql += QStringLiteral(" And ") + alias + QStringLiteral("BillMan=?");
            params << in.billMan.trimmed();
        }
    }
    sql += QStringLiteral(" Order By ") + alias + QStringLiteral("ID");
    out.ok = true;
    out.statement = Bound{sql, params};
    out.table = src.table;
    out.listedType = src.listedType;
    // A listing with lines (layout 120 or 37) keeps the listed bill type as the related type. A
    // listing without lines keeps the source's related type.
    out.relOrderType = out.lineLayout > 0 ? src.listedType : src.relOrderType;
    return out;
}

// Layout 37 orders lines by ID. Other layouts add the open quantity and order by OrderNo, then ID.
// Example: Amount 10 and AmountExec 4 give UnAmountExec 6. A table name that is not plain gives an
// empty Bound, and code is always bound.
Bound LinesOf(const QString &lineTable, int lineLayout, const QString &code)
{
    if (!SqlQuote::isPlainName(lineTable))
        return {};
    if (lineLayout == 37)
        return {QStringLiteral("Select * From ") + lineTable + QStringLiteral(" Where BillCode=? Order By ID"), {code}};
    return {QStringLiteral("Select *, Amount-AmountExec As UnAmountExec From ") + lineTable
                + QStringLiteral(" Where BillCode=? Order By OrderNo, ID"),
            {code}};
}

// deptRefused is reset before anything else. An empty or non-plain date field returns an empty
// Bound, so no row is looked at. The upper bound is "< end + 1 day", so a bill stamped at any time
// on the end day still counts.
Bound SearchConditions(const SearchInput &in, bool *deptRefused)
{
    if (deptRefused)
        *deptRefused = false;
    Bound b;
    if (in.dateField.isEmpty() || !SqlQuote::isPlainName(in.dateField))
        return b;
    // Whole days at both ends, whatever time of day a bill carries.
    b.sql = QStringLiteral(" And ") + in.dateField + QStringLiteral(">=? And ") + in.dateField + QStringLiteral("<?");
    b.params << in.start << in.end.addDays(1);
    for (const FieldRow &r : in.rows) {
        const QString text = r.text.trimmed();
        // Rows with empty text, the '所有' entry, or a key that is not plain add no condition.
        if (text.isEmpty() || text == QStringLiteral("所有") || !SqlQuote::isPlainName(r.key))
            continue;
        const QString k = r.key;
        const QString lower = k.toLower();
        // Numeric columns and groupid compare against the chosen entry's item data as a number.
        // When no entry is chosen, or its data is not a number, the row adds no condition instead
        // of one that could never match.
        if (r.numeric || lower == QLatin1String("groupid")) {
            bool ok = false;
            const double v = r.itemData.toDouble(&ok);
            if (!r.hasItem || !ok)
                continue;  // no entry of the list matches the text
            b.sql += QStringLiteral(" And ") + k + QStringLiteral("=?");
            b.params << v;
        } else if (r.boolean) {
            continue;
        } else if (lower == QLatin1String("barcode") && in.barCodeRange) {
            b.sql += QStringLiteral(" And CusText1<=? And CusText2>=?");
            b.params << text << text;
        } else if (lower == QLatin1String("outdepartment")) {
            QString dept = text;
            if (!in.allDepartments && !in.ownDept.isEmpty() && text != in.ownDept) {
                dept = in.ownDept;
                if (deptRefused)
                    *deptRefused = true;
            }
            b.sql += QStringLiteral(" And ") + k + QStringLiteral(" Like ?") + SqlQuote::likeEscape();
            b.params << SqlQuote::likeContainsPattern(dept);
        } else if (text.contains(QLatin1Char(';'))) {
            QStringList parts;
            for (const QString &p : text.split(QLatin1Char(';'))) {
                parts << k + QStringLiteral(" Like ?") + SqlQuote::likeEscape();
                b.params << SqlQuote::likeContainsPattern(p);
            }
            b.sql += QStringLiteral(" And (") + parts.join(QStringLiteral(" Or ")) + QStringLiteral(")");
        } else if (in.like) {
            b.sql += QStringLiteral(" And ") + k + QStringLiteral(" Like ?") + SqlQuote::likeEscape();
            b.params << SqlQuote::likeContainsPattern(text);
        } else {
            b.sql += QStringLiteral(" And ") + k + QStringLiteral("=?");
            b.params << text;
        }
    }
    return b;
}

} // namespace mdlRelOrder
