#pragma once
// The state of one record browser (the list window of a record type and its modal twin): every field the
// window and its commands read, with its default at creation, and the binding of that state to a definition
// row of the configuration database (Init: a module row of SoftParm; InitEx: a row of TypeList, DBTblList or
// OrderList; InitDBTbl: the completion from DBTblList by grid type).
//
// The binding is a reader of definition rows and builds no widget, so tests drive it without a window.
// Numeric columns are read as the leading number of their text rounded to a whole number (a value out of
// range leaves the field as it was); OrderType is read strictly (a text that is no number leaves it).
//
// Threading: UI thread (the configuration database is the program-wide one). Errors: nothing throws and
// nothing is shown; a missing row, a missing column or an unreadable value leaves the field it would have
// filled unchanged and the binding goes on (the window then opens empty). What was missing is kept in
// `missing` so the window can name it in the status bar.
#include <QString>
#include <QStringList>

#include <memory>

class Quarrydb11;
class Recordset;

namespace lwrecords {

struct BrowserState {
    // Public fields of the window, in the order of its interface.
    int mCurGroupIndex = 0;       // ID of the group last chosen in the group tree; -1 while none is chosen
    QString mstrNodeIndexs;       // IDs of the chosen group and the groups below it; empty = no group filter
    QString mstrCurRptFile;
    int mlRptIndex = 0;
    bool mbInserting = false;
    int mcurPage = 0;
    int mcurPropPage = 0;         // current property tab
    int mcurPropType = 0;         // kind of the current property tab
    int mcurPropGroupID = 0;
    int mlngElcState = 0;         // property pane collapsed (1) or open (0)
    int mlngShowTop = 0;

    // Private fields.
    int mlngOrderType = 0;
    int mlngBaseGridType = 0;
    int mlngGridType = 0;
    int mlngGridTypeG = 0;
    int mlngCurID = -1;           // current record; -1 = none
    int mlngShowSelGroup = 0;
    QString mfrmParent;           // name of the caller's form; empty = a stand-alone window
    QString mstrPropIDList;
    QString mstrCaption;
    QString mstrTableGroup;
    QString mstrTableName;
    QString mstrViewName;
    QString mstrTabTable;
    int mlngSoftID = 0;
    int mlngPropID = 0;
    QString mstrStrIndex;
    QString mstrGroupList;
    QString mstrStrNavIndex;
    bool mbFormLoaded = false;
    int mlngSearchByList = 0;
    int mlngShowSum = 0;
    int mlngShowPropSum = 0;
    bool mbShowNav = false;
    bool mbShowProp = false;
    QString mstrListTable;
    QString mstrParentKey;
    int mlngLoadAll = 0;
    int mlngPropPicGridType = 0;
    QString mstrTGField;
    QString mstrFieldCrypt;
    int mlngMsgID = 0;
    int mlngSqlUnion = 0;
    int mlngShowTree = 0;
    QString mstrSqlCont;
    int mlngHideToolBar = 0;
    int mlngHideTreeGroup = 0;
    int mlngShowSelObj = 0;
    int mlngShowToolBar = 0;
    int mlngHasTabPropM = 0;
    int mlngAuthState = 0;
    int mlngAuthStateZH = 0;
    int mlngBrowState = 0;
    int mlngNeedAuth = 0;
    QString mstrCurCtrlField;
    int mlngMulInsert = 0;
    int mlngSelType = 0;
    int mlngAuthBatch = 0;
    QString mstrAuthStatus;
    QString mstrParentPath;
    QString mstrRptFileName;

    // Not fields of the window: what the last binding could not find ("SoftParm 77", "DBTblList 6001" ...),
    // and the host's form name that begins the names of its options and pane sizes (the modal twin of the
    // window keeps its own).
    QStringList missing;
    QString hostFormName = QStringLiteral("frmDocument");
    // The dialog host lets a group carry a record type of its own (the GridType column of its row in the
    // group table): a group click then switches the list to it and a group without one returns to
    // mlngGridTypeOrg, the type the list was opened with. The window host keeps one record type.
    bool groupGridTypes = false;
    int mlngGridTypeOrg = 0;
    // The window host remembers whether the tab grid's sum row was shown; the dialog host starts each
    // opening from the stored value without writing its own back.
    bool storesPropSum = true;
    // The window host's list menu has the entries of particular products (no pinyin codes in product 38,
    // the daily rent of product 89, the attached equipment of product 95); the dialog's list menu has none.
    bool productMenuEntries = true;
    // The dialog host's export button needs, beyond the export right of its command, the administrator's:
    // operation 7 of 1073 and operation 1 of 1249. The window host's needs its command's only.
    bool exportNeedsAdmin = false;
};

// Binds to the SoftParm row of `softId` (see the header comment). `parentForm` empty: no caller form.
void Init(BrowserState &s, const std::shared_ptr<Quarrydb11> &cfg, int cfgVersion, int softId,
          const QString &parentForm = QString());
// Binds to a row of TypeList (the default when `table` is empty; `table` then receives the name), DBTblList
// or OrderList, compared exactly.
void InitEx(BrowserState &s, const std::shared_ptr<Quarrydb11> &cfg, int cfgVersion, int id, QString &table,
            const QString &parentForm = QString());
// Completes the definition from the DBTblList row of the grid type (configuration version 2 and later).
void InitDBTbl(BrowserState &s, const std::shared_ptr<Quarrydb11> &cfg, int cfgVersion);

// The form name under which the window's options, placement and pane sizes are kept.
inline constexpr char kBrowserFormName[] = "frmDocument";

} // namespace lwrecords
