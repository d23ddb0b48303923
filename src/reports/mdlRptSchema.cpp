#include "reports/mdlRptSchema.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QStringList>

namespace {

constexpr int kAdoDate = 7;

// The columns a table or view gives, lower-cased; empty when it cannot be read.
QStringList schemaColumns(Quarrydb11 &db, const QString &source, int *firstType = nullptr)
{
    QStringList out;
    const auto rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(source));
    if (!rs)
        return out;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        out << rs->Fields(i).Name().toLower();
        if (firstType && out.last() == QLatin1String("tjdate"))
            *firstType = rs->Fields(i).Type();
    }
    return out;
}

struct SchemaView {
    const char *name;
    const char *column; // a column the present definition has and the earlier one lacked
    const char *select;
};

constexpr SchemaView kSchemaViews[] = {
    {"v_Crm_SaleSvc", "custcode",
     "SELECT S.*, C.Code AS CustCode, C.Name AS CustName FROM Crm_SaleSvc AS S LEFT JOIN Pub_Customer AS C ON "
     "C.ID = S.ObjID"},
    {"v_HT_SBJS", "id", "SELECT ID, ObjID, JSMoney AS SumJS, JSDate FROM HT_YJS"},
    // The record editor reads the lines of issue, return and transfer records through these, with the asset's
    // code and name that the lines grid shows.
    {"v_Equip_IOD", "objcode",
     "SELECT D.ID, D.PID, D.ObjID, D.IOState, D.AmountEx, M.BillDate, M.ZCIOType, M.Code, M.ProjName, M.EmpMan, M.DepartMent, "
     "E.Code AS ObjCode, E.Name AS ObjName FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID "
     "LEFT JOIN EquipMent AS E ON E.ID = D.ObjID"},
    {"v_Equip_DBD", "objcode",
     "SELECT D.*, COALESCE(E.Code, D.Code) AS ObjCode, COALESCE(E.Name, D.Name) AS ObjName FROM Equip_DBD AS D "
     "LEFT JOIN EquipMent AS E ON E.ID = D.ObjID"},
    // An asset's tab of transfers: its transfer lines with their records' dates, departments and states.
    {"v_Equip_DBHist", "billcode",
     "SELECT D.ID, D.PID, D.ObjID, D.AmountEx, M.Code AS BillCode, M.BillDate, M.OldDepartMent, M.NewDepartMent, M.NewBGMan, "
     "M.DBState, M.BillMan, M.Remark FROM Equip_DBD AS D INNER JOIN Equip_DBM AS M ON M.ID = D.PID"},
    // The money received on contracts: the receipts against plans and the contract receipts (合同收款),
    // which are dated by their 收款日期.
    {"v_HTSFB", "srctable",
     "SELECT S.ID, S.ObjID, H.Code, S.Code AS SFCode, S.Name, S.OrderNo, S.MarkF, S.BillMan, S.BillDate, S.Remark, S.SSMoney, "
     "S.SSDate, S.GCJSState, S.SFKName, S.YSMoney, S.SSMoney AS SFKMoney, H.Name AS HTName, H.Code AS HTCode, H.GroupID, "
     "H.GroupName, H.XMName, H.GCLB, H.GCLBCode, H.Vender, 'HT_SFB' AS SrcTable FROM HT_SFB AS S LEFT JOIN HTB AS H ON H.ID = S.ObjID "
     "UNION ALL SELECT K.ID, K.ObjID, H.Code, K.Code, K.Name, K.OrderNo, K.MarkF, K.BillMan, K.BillDate, K.Remark, K.SSMoney, "
     "K.BillDate, NULL, NULL, NULL, K.SSMoney, H.Name, H.Code, H.GroupID, H.GroupName, H.XMName, H.GCLB, H.GCLBCode, H.Vender, "
     "'HT_SKB' FROM HT_SKB AS K LEFT JOIN HTB AS H ON H.ID = K.ObjID"},
};

// Tables that later versions added, as the template declares them, in the file's and the server's words.
struct SchemaTable {
    const char *name;
    const char *sqlite;
    const char *pg;
};

constexpr SchemaTable kSchemaTables[] = {
    // Scrapping records and their asset lines.
    {"Equip_BFM",
     "Create Table Equip_BFM (ID INTEGER PRIMARY KEY, ObjID INTEGER DEFAULT 0, Code VARCHAR(50) COLLATE NOCASE, "
     "Name VARCHAR(100) COLLATE NOCASE, OrderNo INTEGER DEFAULT 0, MarkF INTEGER DEFAULT 0, BillMan VARCHAR(50) COLLATE NOCASE, "
     "BillDate DATETIME DEFAULT (datetime('now','localtime')), Remark TEXT COLLATE NOCASE, DelFlag INTEGER DEFAULT 0, "
     "DepartMent VARCHAR(50) COLLATE NOCASE, EmpMan VARCHAR(50) COLLATE NOCASE)",
     "Create Table equip_bfm (id integer PRIMARY KEY, objid integer DEFAULT 0, code citext, name citext, orderno integer DEFAULT 0, "
     "markf integer DEFAULT 0, billman citext, billdate timestamp DEFAULT LOCALTIMESTAMP(0), remark citext, delflag integer DEFAULT 0, "
     "department citext, empman citext)"},
    {"Equip_BFD",
     "Create Table Equip_BFD (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, ObjID INTEGER DEFAULT 0, Code VARCHAR(50) COLLATE NOCASE, "
     "Name VARCHAR(100) COLLATE NOCASE, UseState VARCHAR(20) COLLATE NOCASE, DelReason TEXT COLLATE NOCASE)",
     "Create Table equip_bfd (id integer PRIMARY KEY, pid integer DEFAULT 0, objid integer DEFAULT 0, code citext, name citext, "
     "usestate citext, delreason citext)"},
};

// The indexes of those tables, the same text on both engines.
constexpr const char *kSchemaTableIndexes[][2] = {
    {"Equip_BFD", "Create Index If Not Exists ix_Equip_BFD_PID On Equip_BFD (PID)"},
    {"Equip_BFD", "Create Index If Not Exists ix_Equip_BFD_ObjID On Equip_BFD (ObjID)"},
};

} // namespace

namespace mdlRpt {

int UpgradeAssetSchema(Quarrydb11 &db, QString *why)
{
    QString step;
    const auto fail = [&]() {
        const QString reason = step + QStringLiteral("：") + db.GetLastError();
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("UpgradeAssetSchema"), step, db.GetLastError());
        if (why)
            *why = reason;
        return -1;
    };
    if (!db.IsOpen()) {
        step = QStringLiteral("open");
        return fail();
    }
    // What is missing is looked up first: an account set that is up to date opens without taking the
    // write lock (a long write of another user, such as a depreciation run, would hold up every opening).
    int type = kAdoDate;
    const bool tjdText = schemaColumns(db, QStringLiteral("Equip_TJD"), &type).contains(QLatin1String("tjdate")) && type != kAdoDate;
    const auto index = db.OpenRs(db.GetDbType() == 1
                                     ? QStringLiteral("Select indexname From pg_indexes Where lower(indexname) = 'ix_equip_fy_zjid'")
                                     : QStringLiteral("Select name From sqlite_master Where type = 'index' And lower(name) = 'ix_equip_fy_zjid'"));
    const bool needIndex = !index || index->IsEOF();
    QList<const SchemaView *> views;
    for (const SchemaView &v : kSchemaViews)
        if (!schemaColumns(db, QString::fromLatin1(v.name)).contains(QLatin1String(v.column)))
            views << &v;
    QList<const SchemaTable *> tables;
    for (const SchemaTable &t : kSchemaTables)
        if (!db.IsExistTable(QString::fromLatin1(t.name)))
            tables << &t;
    if (!tjdText && !needIndex && views.isEmpty() && tables.isEmpty())
        return 0;

    DbTransaction tx(db);
    if (!tx.ok()) {
        step = QStringLiteral("begin");
        return fail();
    }
    int applied = 0;

    // The first day of a month row was a text; the month conditions of the availability report compare
    // it with dates.
    step = QStringLiteral("Equip_TJD.TJDate");
    if (tjdText) {
        // An engine that cannot change a column's type in place gets a new column with the old values.
        if (!db.ExecSql(QStringLiteral("Alter Table Equip_TJD Alter Column TJDate DATETIME"))
            && (!db.ExecSql(QStringLiteral("Alter Table Equip_TJD Add Column TJDateNew DATETIME"))
                || !db.ExecSql(QStringLiteral("Update Equip_TJD Set TJDateNew=TJDate"))
                || !db.ExecSql(QStringLiteral("Alter Table Equip_TJD Drop Column TJDate"))
                || !db.ExecSql(QStringLiteral("Alter Table Equip_TJD Rename Column TJDateNew To TJDate"))))
            return fail();
        ++applied;
    }

    // A month's booked cost rows are found by their header.
    step = QStringLiteral("ix_Equip_FY_ZJID");
    if (needIndex && !db.ExecSql(QStringLiteral("Create Index If Not Exists ix_Equip_FY_ZJID On Equip_FY (ZJID)")))
        return fail();

    for (const SchemaView *v : views) {
        step = QString::fromLatin1(v->name);
        if ((db.IsExistView(step) && !db.ExecSql(QStringLiteral("Drop View ") + step))
            || !db.ExecSql(QStringLiteral("Create View %1 As %2").arg(step, QString::fromLatin1(v->select))))
            return fail();
        ++applied;
    }
    for (const SchemaTable *t : tables) {
        step = QString::fromLatin1(t->name);
        if (!db.ExecSql(QString::fromUtf8(db.GetDbType() == 1 ? t->pg : t->sqlite)))
            return fail();
        for (const auto &index : kSchemaTableIndexes)
            if (step == QLatin1String(index[0]) && !db.ExecSql(QString::fromLatin1(index[1])))
                return fail();
        ++applied;
    }
    step = QStringLiteral("commit");
    if (!tx.commit())
        return fail();
    return applied;
}

} // namespace mdlRpt
