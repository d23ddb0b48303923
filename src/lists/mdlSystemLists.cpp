/*
 * Loads the shared look-up data the program starts with and fills combo boxes. InitSysComboList
 * reads Pub_TypeList into gDicTypeList and then calls InitSysParms, which loads units, currencies
 * and the public parameter set. InitYHType and InitMemGrade load member discount kinds and grades;
 * UpdateMemGrade reads the grades. LoadCmbList fills a combo for a field key in three stages. The
 * key is first mapped through GetFieldListKey, then matched against a fixed list (AddFixedList),
 * then against one of several per-key SQL branches. Anything left falls to dictionaryLookup, which
 * reads Pub_TypeList and its detail rows. Failures are logged, not thrown.
 */
#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeDetail.h"

#include "bills/mdlJxcFZDic.h"

#include "lists/mdlIndexTree.h"
#include "lists/mdlSystemGroupPerm.h"

#include "core/LogCategories.h"
#include "core/clsUnit.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/SystemConv.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"
#include "core/mdlSession.h"

#include <QComboBox>
#include <QDate>
#include <QHash>

#include <exception>

// Filled by InitSysComboList. Items are keyed by the lower-case Pub_TypeList Code; each item holds
// the table name in name and the data field (or "ID") in Key.
CalcParmDic gDicTypeList;
CalcParmDic gDicYHType;
CalcParmDic gDicMemGrade;
CalcParmDic gDicColorGroup;
CalcParmDic gDicSizeGroup;
QString gStrColorGroupList;
QString gStrSizeGroupList;
// Set to a fixed currency name by every InitSysParms call.
QString gDftMoneyType;

namespace {

const QString kListsModule = QStringLiteral("mdlSystem");

bool listsDbOpen(const std::shared_ptr<Quarrydb11> &db)
{
    // True only for an existing database that reports itself open; the readers below return early
    // or clear their data otherwise.
    return db && db->IsOpen();
}

void logLists(const QString &procedure, const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(kListsModule, procedure, context, description);
}

QString listsErrorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Units or currencies into their dictionary; the first row of a name wins, a second is logged.
void loadUnitTable(const QString &table, clsUnitDic &dic)
{
    // The dictionary is cleared first, so a refused read leaves it empty rather than stale.
    dic.Clear();
    const QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Order By OrderNo");
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(sql);
    if (!rs) {
        logLists(QStringLiteral("InitSysParms"), sql, gDbAdo->GetLastError());
        return;
    }
    while (!rs->IsEOF()) {
        // Each row is read inside its own try, so one bad row is logged and skipped. The MoveNext
        // below is outside the try, so the loop always moves on.
        try {
            clsUnit unit;
            unit.BaseUnit = rs->Text(QStringLiteral("BaseUnit"));
            unit.name = rs->Text(QStringLiteral("Name"));
            // XS is read through leadingNumber, which takes the number at the start of the text.
            unit.dXS = lwconv::leadingNumber(rs->Text(QStringLiteral("XS")));
            const QString key = unit.name + QLatin1Char('K');
            if (dic.Exists(key))
                logLists(QStringLiteral("InitSysParms"), key, QStringLiteral("duplicate name"));
            else
                dic.Add(key, unit);
        } catch (const std::exception &e) {
            logLists(QStringLiteral("InitSysParms"), QString(), listsErrorText(e));
        }
        rs->MoveNext();
    }
}

// Member discount kinds and grades: one shape; the first error ends the load.
void loadCalcParms(const QString &procedure, const QString &sql, const QString &valueField, const QString &codeField,
                   CalcParmDic &dic)
{
    // Clears the dictionary before the database check, so a closed database also leaves it empty.
    dic.Clear();
    if (!listsDbOpen(gDbAdo))
        return;
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(sql);
    if (!rs) {
        logLists(procedure, sql, gDbAdo->GetLastError());
        return;
    }
    // One try covers the whole loop: a null Name or any other error logs once and stops. Rows read
    // before it stay in the dictionary.
    try {
        while (!rs->IsEOF()) {
            if (rs->Fields(QStringLiteral("Name")).IsNull())
                throw DbError(DbError::Category::Conversion, QStringLiteral("Name is Null"));
            clsCalcParm p;
            // ID 5 gives the key "5K". Value is the leading number of the value field and Code is
            // the code field's text.
            p.Key = rs->Text(QStringLiteral("ID")) + QLatin1Char('K');
            p.name = rs->Text(QStringLiteral("Name"));
            p.Value = lwconv::leadingNumber(rs->Text(valueField));
            p.Code = rs->Text(codeField);
            // The cursor moves on before Add, so the item built from this row is still added
            // afterwards.
            rs->MoveNext();
            dic.Add(p.Key, p);
        }
    } catch (const std::exception &e) {
        logLists(procedure, QString(), listsErrorText(e));
    }
}

mdlSystem::ParmLoadResult gLastParmLoad;

} // namespace

namespace mdlSystem {

void InitSysComboList(const std::shared_ptr<Quarrydb11> &db)
{
    // GetDBVer runs on this database before the loop below tests gDBVer.
    GetDBVer(db);
    gDicTypeList.Clear();
    if (listsDbOpen(db)) {
        const QString sql = QStringLiteral("Select * From Pub_TypeList Order By ID");
        std::shared_ptr<Recordset> rs = db->OpenRs(sql);
        if (!rs) {
            logLists(QStringLiteral("InitSysComboList"), sql, db->GetLastError());
        } else {
            // NotDropDown is read only when the column exists and gDBVer is above 12. Otherwise
            // every row counts as shown.
            const bool hasNotDropDown = rs->HasField(QStringLiteral("NotDropDown"));
            while (!rs->IsEOF()) {
                try {
                    const QString code = rs->Text(QStringLiteral("Code"));
                    QString field = rs->Text(QStringLiteral("DataField"));
                    if (field.isEmpty())
                        field = QStringLiteral("ID");
                    const QString table = rs->Text(QStringLiteral("TblName"));
                    int hidden = 0;
                    if (gDBVer > 12 && hasNotDropDown) {
                        hidden = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("NotDropDown")));
                    }
                    // Keys are lower case and the first row of a code wins. A row with a nonzero
                    // NotDropDown is left out of the dictionary.
                    const QString key = code.toLower();
                    if (hidden == 0 && !gDicTypeList.Exists(key)) {
                        clsCalcParm p;
                        p.name = table;
                        p.Key = field;
                        // An empty DataField falls back to "ID".
                        p.Func = QStringLiteral("null");
                        gDicTypeList.Add(key, p);
                    }
                } catch (const std::exception &e) {
                    logLists(QStringLiteral("InitSysComboList"), QString(), listsErrorText(e));
                }
                rs->MoveNext();
            }
        }
    }
    // Runs even when the database is closed, so units and currencies are then cleared and the
    // parameters are loaded again.
    InitSysParms();
}

void InitSysParms()
{
    if (listsDbOpen(gDbAdo)) {
        // Units and currencies each get their own try, so a failure in one does not stop the
        // other.
        try {
            loadUnitTable(QStringLiteral("Sys_UnitTran"), gDicUnit);
        } catch (const std::exception &e) {
            logLists(QStringLiteral("InitSysParms"), QString(), listsErrorText(e));
        }
        try {
            loadUnitTable(QStringLiteral("Sys_MoneyTran"), gDicMoney);
        } catch (const std::exception &e) {
            logLists(QStringLiteral("InitSysParms"), QString(), listsErrorText(e));
        }
    } else {
        gDicUnit.Clear();
        gDicMoney.Clear();
    }
    // Keeps the result that LastParmLoadResult returns; the next call overwrites it.
    gLastParmLoad = LoadPubParmSet();
    gDftMoneyType = QStringLiteral("人民币");
    qCDebug(lcLists) << "system parameters:" << gDicUnit.Count() << "units," << gDicMoney.Count() << "currencies,"
                     << (gLastParmLoad.loaded ? "parameters loaded" : "parameters not loaded");
}

void InitYHType()
{
    loadCalcParms(QStringLiteral("InitYHType"), QStringLiteral("Select * From Mem_YHType "), QStringLiteral("Agio"),
                  QStringLiteral("YHType"), gDicYHType);
}

void InitMemGrade()
{
    // Grades are read in descending order of Data. Value takes Data and Code takes Agio, which
    // UpdateMemGrade relies on.
    loadCalcParms(QStringLiteral("InitMemGrade"), QStringLiteral("Select * From Mem_Grade Order By Data Desc "),
                  QStringLiteral("Data"), QStringLiteral("Agio"), gDicMemGrade);
}

bool UpdateMemGrade(int memberId, double amount)
{
    // Grades are loaded on first use, when the dictionary is empty.
    if (gDicMemGrade.Count() == 0)
        InitMemGrade();
    // Grades are scanned from the highest Data down, and the first one below the amount is taken.
    // With grades 5000, 1000 and 0, an amount of 3000 takes 1000, and exactly 1000 takes 0 because
    // the test is strict.
    for (const clsCalcParm &grade : gDicMemGrade.Items()) {
        if (grade.Value < amount) {
            if (!listsDbOpen(gDbAdo))
                return false;
            // The grade's Code holds its Agio text, and its leading number becomes the member's
            // YHAgio.
            const double discount = lwconv::leadingNumber(grade.Code);
            return gDbAdo->ExecParams(QStringLiteral("Update Member Set YHAgio=?, MemGrade=? Where ID=?"),
                                      {discount, grade.name, memberId});
        }
    }
    // False when no grade lies below the amount, when the database is closed, and when the update
    // fails.
    return false;
}

const ParmLoadResult &LastParmLoadResult()
{
    // The reference stays valid, but its contents change at the next InitSysParms.
    return gLastParmLoad;
}

int GetIDByCode(const QString &code, const QString &table)
{
    // Returns 0 for a closed database, a refused read, no matching code and any error. The code is
    // bound; the table name is pasted into the statement.
    if (!listsDbOpen(gDbAdo))
        return 0;
    try {
        std::shared_ptr<Recordset> rs =
            gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code=?"), {code});
        if (!rs || rs->IsEOF())
            return 0;
        // The ID is read through leadingLongOrZero, so an ID whose text does not start with a
        // number gives 0.
        return lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
    } catch (const std::exception &e) {
        logLists(QStringLiteral("GetIDByCode"), table + QLatin1Char(' ') + code, QString::fromUtf8(e.what()));
        return 0;
    }
}

void InitFZGroupDic(const QString &name, CalcParmDic &dic, QString &listText)
{
    // The groups with their members (gDicColor / gDicSize) and the list text, then the flat view of the
    // groups ("K" + ID) that the size columns of the grids test groups against.
    FZGroupDic &groups = name == QLatin1String("Size") ? gDicSize : gDicColor;
    mdlJxc::InitFZGroupDic(name, groups, listText, &dic);
}

} // namespace mdlSystem

// ---- combo lists --------------------------------------------------------------------------------------

namespace lwlists {

QString GetFieldListKey(const QString &fieldName)
{
    // Built once, on the first call. Several bill fields share one list: "lrman" and "bxman" both
    // read as "empman".
    static const QHash<QString, QString> shared = [] {
        QHash<QString, QString> h;
        for (const char *k : {"empman", "lrman", "reqman", "bxman", "lyman"})
            h.insert(QString::fromLatin1(k), QStringLiteral("empman"));
        for (const char *k : {"bgman", "newbgman", "linkman"})
            h.insert(QString::fromLatin1(k), QStringLiteral("bgman"));
        for (const char *k : {"newaddress", "address"})
            h.insert(QString::fromLatin1(k), QStringLiteral("address"));
        for (const char *k : {"newteam", "oldteam"})
            h.insert(QString::fromLatin1(k), QStringLiteral("useteam"));
        for (const char *k : {"jsdw", "vender", "fbvender", "factory"})
            h.insert(QString::fromLatin1(k), QStringLiteral("vender"));
        for (const char *k : {"wxdepartment", "jsdepartment", "indepartment", "outdepartment", "usedepartment",
                              "newdepartment", "olddepartment"})
            h.insert(QString::fromLatin1(k), QStringLiteral("department"));
        h.insert(QStringLiteral("jyknowledge"), QStringLiteral("knowledge"));
        return h;
    }();
    const auto it = shared.constFind(fieldName.toLower());
    // The lookup is case-blind, but an unknown name comes back in its original case: "NewBGMan"
    // gives "bgman" and "Remark" gives "Remark".
    return it == shared.constEnd() ? fieldName : *it;
}

void FillComboByRs(QComboBox *combo, Recordset &rs, const QString &textField, QString &settingsKey, bool restore)
{
    if (!combo)
        return;
    // The shown column by name, or by its position when no field has that name; a missing one gives
    // empty items (the rows still count).
    int shownIndex = -1;
    if (rs.HasField(textField)) {
        // A textField of "2" that is not a field name shows column 2, as long as the row set has
        // at least three fields.
        shownIndex = rs.Fields(textField).Index();
    } else {
        bool isPosition = false;
        const int position = textField.trimmed().toInt(&isPosition);
        if (isPosition && position >= 0 && position < rs.FieldCount())
            shownIndex = position;
    }
    const bool hasId = rs.HasField(QStringLiteral("ID"));
    while (!rs.IsEOF()) {
        const QString text = shownIndex >= 0 ? rs.Fields(shownIndex).Text() : QString();
        // The ID becomes the item data, and rows without an ID column get 0. Items are appended
        // and the combo is never cleared here.
        const int id = hasId ? lwconv::leadingLongOrZero(rs.Text(QStringLiteral("ID"))) : 0;
        combo->addItem(text, id);
        rs.MoveNext();
    }
    if (!restore)
        return;
    // An empty key is built from the window's and the combo's object names and written back to the
    // caller's string.
    if (settingsKey.isEmpty())
        settingsKey = (combo->window() ? combo->window()->objectName() : QString()) + combo->objectName();
    if (combo->count() < 1)
        return;
    // A setting that is no number reads as 0: the first item.
    int index = mdlReg::GetRegSetting(settingsKey, 0).toInt();
    // The saved index is kept in range: 7 with three items selects item 2, and -1 selects item 0.
    if (index < 0)
        index = 0;
    if (index >= combo->count())
        index = combo->count() - 1;
    combo->setCurrentIndex(index);
}

void LoadComboListBySql(QComboBox *combo, const std::shared_ptr<Quarrydb11> &db, const QString &sql,
                        const QString &shownColumn, const QString &settingsKey, bool restore)
{
    if (!combo || !db)
        return;
    try {
        std::shared_ptr<Recordset> rs = db->OpenRs(sql);
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("LoadComboListBySql"),
                                  shownColumn + QLatin1Char('|') + sql, db->GetLastError());
            return;
        }
        // An empty result leaves the combo untouched and does not restore the selection.
        if (rs->RecordCount() < 1)
            return;
        // Copied, because FillComboByRs may fill in a key and the caller's settingsKey is const.
        QString key = settingsKey;
        FillComboByRs(combo, *rs, shownColumn, key, restore);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("LoadComboListBySql"),
                              shownColumn + QLatin1Char('|') + sql, QString::fromUtf8(e.what()));
    }
}

void LoadComboListByTable(QComboBox *combo, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                          const QString &shownColumn, const QString &settingsKey, bool restore)
{
    // The table name is pasted into the statement, and the rows come in OrderNo order.
    LoadComboListBySql(combo, db, QStringLiteral("Select * From ") + table + QStringLiteral(" Order By OrderNo"),
                       shownColumn, settingsKey, restore);
}

namespace {

// An entry with hasData false gets item data 0 when added.
struct ListFixedEntry {
    QString text;
    bool hasData;
    int data;
};

struct ListFixedList {
    QList<ListFixedEntry> entries;
    // selectFirst selects item 0 after filling. thenDictionary makes LoadCmbList append the
    // Pub_TypeList dictionary entries after the fixed ones.
    bool selectFirst = false;
    bool thenDictionary = false;
};

ListFixedEntry fixedText(const char16_t *text)
{
    return {QString::fromUtf16(text), false, 0};
}

ListFixedEntry fixedData(const char16_t *text, int data)
{
    return {QString::fromUtf16(text), true, data};
}

const QHash<QString, ListFixedList> &fixedLists()
{
    // Built once. Keys are lower case, to match the dispatch key, and every key in one add call
    // shares the same list.
    static const QHash<QString, ListFixedList> lists = [] {
        QHash<QString, ListFixedList> h;
        auto add = [&h](std::initializer_list<const char *> keys, QList<ListFixedEntry> entries, bool selectFirst,
                        bool thenDictionary) {
            for (const char *k : keys)
                h.insert(QString::fromLatin1(k), {entries, selectFirst, thenDictionary});
        };
        // An empty list still claims its key, so LoadCmbList adds nothing more for "clcode".
        add({"clcode"}, {}, false, false);
        add({"clgy"}, {fixedText(u"有"), fixedText(u"无")}, false, false);
        add({"authstatus"}, {fixedText(u"未提交/未通过"), fixedText(u"等待办理"), fixedText(u"办理审结")}, false, false);
        add({"jffrom"}, {fixedData(u"上级调拨", 0), fixedData(u"本级自筹", 1)}, false, false);
        add({"checkflag"}, {fixedData(u"未审核", 0), fixedData(u"已审核", 1)}, false, false);
        add({"action"}, {fixedData(u"Login", 1), fixedData(u"增加操作", 2), fixedData(u"修改操作", 2), fixedData(u"删除操作", 2)}, false, false);
        add({"jcstate"}, {fixedData(u"进行中", 1), fixedData(u"已完成", 2)}, false, false);
        add({"dftpricetype"}, {fixedData(u"缺省售价", 0), fixedData(u"价格1", 1), fixedData(u"价格2", 2), fixedData(u"最近客户售价", 3)}, false, false);
        add({"jsstate"}, {fixedText(u"闲"), fixedText(u"忙"), fixedText(u"休假")}, false, false);
        add({"periodunit"}, {fixedText(u"日"), fixedText(u"月"), fixedText(u"年"), fixedText(u"小时"), fixedText(u"公里")}, true, false);
        add({"bytype"}, {fixedText(u"一保"), fixedText(u"二保")}, false, false);
        add({"yxstate"}, {fixedData(u"正在运行", 0), fixedData(u"结束", 1)}, false, false);
        add({"jhtype"}, {fixedData(u"固定时间循环", 0), fixedData(u"按运转时间循环", 1), fixedData(u"单次计划", 2)}, false, false);
        add({"jhstate"},
            {fixedData(u"结束", 0), fixedData(u"有效", 1), fixedData(u"已过期计划", 2), fixedData(u"今日计划", 3), fixedData(u"明日计划", 4), fixedData(u"30日内计划", 5),
             fixedData(u"更长时间计划", 6)},
            false, false);
        add({"fttype"}, {fixedData(u"按材料金额", 0), fixedData(u"按产品数量", 1), fixedData(u"手动分摊", 2), fixedData(u"按耗用工时", 3)}, false, false);
        add({"rzstate"}, {fixedData(u"已经离店", 0), fixedData(u"正在消费", 1)}, false, false);
        add({"sex"}, {fixedText(u"男"), fixedText(u"女")}, true, false);
        add({"mtltype"}, {fixedData(u"一般商品类", 0), fixedData(u"菜品类(经营性)", 3), fixedData(u"费用类", 7)}, true, false);
        add({"useflag"}, {fixedText(u"可用"), fixedText(u"不可用")}, true, false);
        add({"jstype"}, {fixedData(u"往来结算", 0), fixedData(u"现款结算", 1)}, true, false);
        add({"jcflag", "jctype"}, {fixedData(u"奖励", 1), fixedData(u"惩罚", -1), fixedData(u"请假", -2)}, true, true);
        add({"jcexecflag", "execflag"}, {fixedData(u"计划", 0), fixedData(u"执行", 1), fixedData(u"取消", -1)}, true, true);
        add({"sktype"}, {fixedData(u"应收款", 0), fixedData(u"预收款", 1), fixedData(u"预收冲应收", 2), fixedData(u"应收转预收", 3)}, true, false);
        add({"fktype"}, {fixedData(u"应付款", 0), fixedData(u"预付款", 1), fixedData(u"预付冲应付", 2), fixedData(u"应付转预付", 3)}, true, false);
        add({"zjtype", "zjmethod"}, {fixedData(u"不计提折旧", 0), fixedData(u"平均年限法", 1), fixedData(u"年数总和法", 2), fixedData(u"双倍余额法", 3)},
            true, false);
        add({"inouttype"}, {fixedData(u"入仓类", 1), fixedData(u"出仓类", -1)}, true, false);
        add({"invoicetype"}, {fixedData(u"收据", 0), fixedData(u"普通发票", 1), fixedData(u"增值税发票", 2)}, true, false);
        add({"agiotype"}, {fixedData(u" ", -1)}, true, true);
        add({"agioflag"}, {fixedData(u"1 不启用打折", 0), fixedData(u"0 启用打折", 1)}, true, true);
        add({"zzcxtype"}, {fixedData(u"组装单", 0), fixedData(u"拆卸单", 1)}, true, false);
        add({"tktype"}, {fixedData(u"冲抵往来", 0), fixedData(u"退还货款", 1)}, true, false);
        add({"htsftype"}, {fixedData(u"收款", 1), fixedData(u"付款", -1)}, true, true);
        add({"zciotype"}, {fixedData(u"出库", -1), fixedData(u"入库", 1)}, false, false);
        add({"marrystate"}, {fixedData(u"未婚", 0), fixedData(u"已婚", 1), fixedData(u"离异", 2)}, false, false);
        add({"zzstate"}, {fixedData(u"在职", 0), fixedData(u"离职", 1), fixedData(u"复职", 2)}, false, false);
        // Computed at the time of the call: only their shape is kept here.
        add({"tjyear"}, {}, false, false);
        add({"tjmonth"}, {}, false, false);
        add({"gzmonth"}, {}, false, true);
        add({"pointtimea", "pointtimeb", "pointtimec"}, {}, false, false);
        return h;
    }();
    return lists;
}

} // namespace

bool AddFixedList(QComboBox *combo, const QString &dispatchKey, int number, bool &thenDictionary)
{
    const auto it = fixedLists().constFind(dispatchKey);
    // An unknown key returns false and leaves thenDictionary as the caller set it.
    if (it == fixedLists().constEnd())
        return false;
    thenDictionary = it->thenDictionary;
    // The entries are copied, so the overrides below never change the shared table.
    QList<ListFixedEntry> entries = it->entries;
    // Number 6060 turns the period units into the last two entries only; number 6010 changes the
    // out/in words. Other numbers keep the stored list.
    if (dispatchKey == QLatin1String("periodunit") && number == 6060) {
        entries = {fixedText(u"小时"), fixedText(u"公里")};
    } else if (dispatchKey == QLatin1String("zciotype") && number == 6010) {
        // A lending (借用记录) is lent out or back, not issued or received: the words its rent and its roll-up
        // read ("借出" earns the asset's day rent and leaves it out, any other word brings it back in).
        entries = {fixedData(u"借出", -1), fixedData(u"归还", 1)};
    } else if (dispatchKey == QLatin1String("tjyear")) {
        const int year = QDate::currentDate().year();
        // From the current year Y through Y+12: 13 entries, each carrying its year as item data.
        for (int y = year; y <= year + 12; ++y)
            entries.append({QString::number(y), true, y});
    } else if (dispatchKey == QLatin1String("tjmonth") || dispatchKey == QLatin1String("gzmonth")) {
        for (int m = 1; m <= 12; ++m)
            entries.append({QString::number(m), true, m});
    } else if (dispatchKey.startsWith(QLatin1String("pointtime"))) {
        // Hours 0 to 24, giving 25 entries from "00:00:00" to "24:00:00", each carrying its hour
        // as item data.
        for (int h = 0; h <= 24; ++h)
            entries.append({QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0')), true, h});
    }
    for (const ListFixedEntry &entry : entries)
        combo->addItem(entry.text, entry.hasData ? entry.data : 0);
    // The first item is selected only for lists marked selectFirst and only when the combo has
    // items; other lists keep the combo's current index.
    if (it->selectFirst && combo->count() > 0)
        combo->setCurrentIndex(0);
    return true;
}

} // namespace lwlists

namespace mdlSystem {

namespace {

// The dictionary list of a look-up key: entries, item data and the combo's Tag.
void dictionaryLookup(QComboBox *combo, const QString &key)
{
    if (!listsDbOpen(gDbAdo))
        return;
    // The look-up key is bound. With no Pub_TypeList row for it, the combo and its Tag stay as
    // they were.
    std::shared_ptr<Recordset> list =
        gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_TypeList Where Code =?"), {key});
    if (!list || list->IsEOF())
        return;
    const QString table = list->Text(QStringLiteral("TblName")).trimmed();
    std::shared_ptr<Recordset> rs;
    QString sql;
    // An empty TblName reads the code's Pub_TypeDetail rows through ObjID. Any other name reads
    // that whole table by OrderNo, and that name is pasted into the statement.
    if (table.isEmpty()) {
        sql = QStringLiteral("SELECT D.*, L.Code FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L "
                             "ON D.ObjID = L.ID Where L.Code =? Order By L.OrderNo,D.OrderNo");
        rs = gDbAdo->OpenRsParams(sql, {key});
    } else {
        sql = QStringLiteral("SELECT * From ") + table + QStringLiteral(" Order By  OrderNo");
        rs = gDbAdo->OpenRs(sql);
    }
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadCmbList"), sql, gDbAdo->GetLastError());
        return;
    }
    // Only detail rows carry item data and an ObjID. Rows of other tables get data 0 and leave the
    // Tag at "0".
    const bool detailRows = table.isEmpty() || table.toLower() == QLatin1String("pub_typedetail");
    // The "memcerttype" list takes its item data from the Data column instead of ID.
    const bool fromData = key.toLower() == QLatin1String("memcerttype");
    QString lastObjId = QStringLiteral("0");
    try {
        while (!rs->IsEOF()) {
            const QString name = rs->Text(QStringLiteral("Name"));
            // The tree root row is skipped and adds no item.
            if (IsTreeRootRow(*rs)) {
                rs->MoveNext();
                continue;
            }
            if (detailRows) {
                const int data =
                    lwconv::leadingLongOrZero(rs->Text(fromData ? QStringLiteral("Data") : QStringLiteral("ID")));
                combo->addItem(name, data);
                // The Tag ends up holding the ObjID of the last row added; an empty ObjID is
                // stored as "0".
                lastObjId = rs->Text(QStringLiteral("ObjID"));
            } else {
                combo->addItem(name, 0);
            }
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        // An error while reading rows stops the loop; the items added so far stay, and the Tag is
        // still set.
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadCmbList"), sql, listsErrorText(e));
    }
    combo->setProperty("Tag", lastObjId.isEmpty() ? QStringLiteral("0") : lastObjId);
    // Only the "sfkmode" key, in any case, selects the first item.
    if (key.toLower() == QLatin1String("sfkmode") && combo->count() > 0)
        combo->setCurrentIndex(0);
}

void fillListBySql(QComboBox *combo, const QString &sql)
{
    // Shows Name, appends to the combo and restores the saved index under the window-plus-combo
    // key.
    lwlists::LoadComboListBySql(combo, gDbAdo, sql, QStringLiteral("Name"), QString(), true);
}

} // namespace

void LoadCmbList(QComboBox *combo, const QString &fieldKey, bool clearFirst, int number)
{
    if (!combo)
        return;
    try {
        if (clearFirst)
            combo->clear();
        // Branches test the mapped, lower-case key. lookupKey keeps the caller's own field key, so
        // "jsdw" fills from Pub_Vender and then looks up "jsdw" itself.
        const QString dispatch = lwlists::GetFieldListKey(fieldKey).toLower();
        QString lookupKey = fieldKey;

        bool thenDictionary = false;
        // Fixed lists come first. A key found there returns here, after adding the dictionary
        // entries when its list asks for them.
        if (lwlists::AddFixedList(combo, dispatch, number, thenDictionary)) {
            if (thenDictionary)
                dictionaryLookup(combo, lookupKey);
            return;
        }

        auto in = [&dispatch](std::initializer_list<const char *> keys) {
            for (const char *k : keys) {
                if (dispatch == QLatin1String(k))
                    return true;
            }
            return false;
        };

        if (in({"billman"})) {
            // After the saved index is restored, the current user's name replaces it: as edit text
            // when the combo is editable, otherwise as the selection when the name is in the list.
            fillListBySql(combo, QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"));
            if (combo->isEditable())
                combo->setEditText(gCurUserName);
            else if (combo->findText(gCurUserName) >= 0)
                combo->setCurrentIndex(combo->findText(gCurUserName));
            return;
        }
        if (in({"flowcurstep"}) && number == 6085) {
            fillListBySql(combo, QStringLiteral("Select * From OA_FlowDetail where ObjID=1 Order By OrderNo"));
            return;
        }
        if (in({"inck", "outck", "ckname", "ckset"})) {
            // Only the warehouses the user may see; a limited list starts afresh on its first entry. The tree's
            // root that lists every warehouse is no warehouse: stock is never kept in it. A warehouse beside it
            // at the top is one like the others.
            const QString filter = GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
            const QString notRoot = mdlIndex::NotAllRecordsRootSql(QStringLiteral("JXC_CK"));
            if (filter.isEmpty()) {
                fillListBySql(combo,
                              QStringLiteral("Select * From JXC_CK Where ") + notRoot
                                  + QStringLiteral(" Order By OrderNo"));
            } else {
                // A limited list is cleared even when clearFirst is false. Selecting item 0 then
                // overrides the restored index.
                combo->clear();
                fillListBySql(combo,
                              QStringLiteral("Select * From JXC_CK where ") + notRoot + QStringLiteral(" And (")
                                  + filter + QStringLiteral(")  Order By OrderNo"));
                if (combo->count() > 0)
                    combo->setCurrentIndex(0);
            }
            return;
        }
        if (in({"color"})) {
            fillListBySql(combo, QStringLiteral("Select * From FZ_Color Order By OrderNo"));
            return;
        }
        if (in({"sizeex"})) {
            fillListBySql(combo, QStringLiteral("Select * From FZ_Size Order By OrderNo"));
            return;
        }
        if (in({"memcardtype"})) {
            fillListBySql(combo, QStringLiteral("Select * From Mem_CardType Order By OrderNo"));
            return;
        }
        if (in({"inaccount", "outaccount", "accountcode", "accountname"})) {
            fillListBySql(combo, QStringLiteral("Select * From Pub_Bank Order By OrderNo"));
            return;
        }
        if (in({"pzempman", "oldempman", "newempman", "empman"})) {
            fillListBySql(combo, QStringLiteral("Select Top 80 ID,Code,Name  From Sys_Users Order By ID"));
            return;
        }
        if (in({"customer", "j_corpname"})) {
            fillListBySql(combo, QStringLiteral("Select Top 50 ID,Code,Name From Pub_Customer"));
            return;
        }
        if (in({"vender", "fbvender", "y_corpname"})) {
            fillListBySql(combo, QStringLiteral("Select Top 80 ID,Code,Name From Pub_Vender"));
            dictionaryLookup(combo, lookupKey);
            return;
        }
        if (in({"ztid"})) {
            lwlists::LoadComboListByTable(combo, gDbAdo, QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), QString(), true);
            dictionaryLookup(combo, lookupKey);
            return;
        }
        if (in({"yhtype"})) {
            lwlists::LoadComboListByTable(combo, gDbAdo, QStringLiteral("Mem_YHType"), QStringLiteral("Name"), QString(),
                                          true);
            return;
        }
        if (in({"memgrade"})) {
            lwlists::LoadComboListByTable(combo, gDbAdo, QStringLiteral("Mem_Grade"), QStringLiteral("Name"), QString(),
                                          true);
            return;
        }
        if (in({"sizegroupid"})) {
            // A "none" entry with data 0 goes first, and the saved index counts it as item 0.
            combo->addItem(QStringLiteral("无尺码组设置"), 0);
            fillListBySql(combo, QStringLiteral("Select * From FZ_SizeGroup "));
            return;
        }
        if (in({"colorgroupid"})) {
            combo->addItem(QStringLiteral("无颜色组设置"), 0);
            fillListBySql(combo, QStringLiteral("Select * From FZ_ColorGroup "));
            return;
        }
        if (in({"changetype"})) {
            // Number 0 lists every ObjID 72 detail row. Any other number keeps only rows whose
            // InOutType equals it; the number is pasted into the statement as digits.
            if (number == 0)
                fillListBySql(combo, QStringLiteral("Select * From Pub_TypeDetail Where  ObjID=72 Order By OrderNo"));
            else
                fillListBySql(combo, QStringLiteral("Select * From Pub_TypeDetail Where InOutType=") + QString::number(number)
                                + QStringLiteral(" And ObjID=72 Order By OrderNo"));
            return;
        }
        if (in({"sccj"})) {
            lwlists::LoadComboListByTable(combo, gDbAdo, QStringLiteral("SC_CJB"), QStringLiteral("Name"), QString(), true);
            dictionaryLookup(combo, lookupKey);
            return;
        }
        // When gHTProjName is not 1, "projname" falls through to the dictionary look-up at the
        // end.
        if (in({"projname"}) && gHTProjName == 1) {
            fillListBySql(combo, QStringLiteral("Select ID,Code,Name From HTB Order By BeginDate Desc "));
            return;
        }
        if (in({"flowid"})) {
            lwlists::LoadComboListByTable(combo, gDbAdo, QStringLiteral("OA_FlowList"), QStringLiteral("Name"), QString(),
                                          true);
            return;
        }
        if (in({"dbid"})) {
            QStringList ids;
            // Only whole numbers from gSoftParmDBIDIndex are used: "3, x,7" gives "3,7". With
            // none, nothing is added. The list comes from the configuration database and shows
            // Caption.
            for (const QString &part : gSoftParmDBIDIndex.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int id = part.trimmed().toInt(&ok);
                if (ok)
                    ids << QString::number(id);
            }
            if (!ids.isEmpty())
                lwlists::LoadComboListBySql(combo, gDbSys,
                                            QStringLiteral("Select * From DBTblList Where ID In (") + ids.join(QLatin1Char(','))
                                                + QLatin1Char(')'),
                                            QStringLiteral("Caption"), QString(), true);
            return;
        }
        // Below database version 15, "department" falls through to the dictionary look-up.
        if (in({"department"}) && gDBVer >= 15) {
            // The root of the department tree that lists every department is no department; one beside it at
            // the top is.
            fillListBySql(combo,
                          QStringLiteral("Select * From Sys_UGroup Where ")
                              + mdlIndex::NotAllRecordsRootSql(QStringLiteral("Sys_UGroup"))
                              + QStringLiteral(" Order By ParentID,ID"));
            return;
        }
        if (in({"permid"})) {
            // The root "所有" of the group tree is no group: a user given it would take his rights from a
            // folder that holds none, that is every command's default right.
            fillListBySql(combo, QStringLiteral("Select * From Sys_PermGroup Where Not (ParentID=0 And Coalesce(Code,'')='' "
                                                "And Name='所有') Order By ParentID,ID"));
            return;
        }

        // Look-up key replacements.
        if (in({"headship", "oldheadship", "newheadship"}))
            lookupKey = QStringLiteral("HeadShip");
        else if (in({"tech", "zcname"}))
            lookupKey = QStringLiteral("Tech");
        else if (in({"pyzw"}))
            lookupKey = QStringLiteral("headship");
        else if (in({"zzmm"}))
            lookupKey = QStringLiteral("Visage");
        else if (in({"skmode", "fkmode"}))
            lookupKey = QStringLiteral("SFKMode");
        else if (in({"certtype", "idclass"}))
            lookupKey = QStringLiteral("certtype");
        dictionaryLookup(combo, lookupKey);
    } catch (const std::exception &e) {
        // Any error is logged under the caller's field key, and the combo keeps whatever was
        // already added.
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadCmbList"), fieldKey, listsErrorText(e));
    }
}

} // namespace mdlSystem
