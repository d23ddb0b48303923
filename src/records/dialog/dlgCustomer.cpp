/*
 * Hosts a frmDocument browser core inside a QDialog and forwards nearly every public member to it;
 * the dialog itself keeps only the opener, the load and placement flags and a shared-instance
 * pointer. Open, the registry's opener, takes the shared modeless dialog or a fresh one and
 * replays the request's named set-up calls through ApplyCall. It then calls Show, which runs Load
 * once: the core's Form_Load, the tool-bar design and the saved placement. Load fixes the grid
 * type current at that moment as the original one, so the set-up calls must run before Show. The
 * placement is saved at most once per dialog, from done or closeEvent.
 */
#include "records/dialog/dlgCustomer.h"

#include "core/Registry.h"
#include "core/mdlRegPos.h"
#include "core/SystemConv.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/frmDocument.h"
#include "records/mdlDocApproval.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A function-local QPointer: it turns null by itself when the dialog is deleted on close, so
// Shared() returns null rather than a dangling pointer.
QPointer<dlgCustomer> &sharedDialog()
{
    static QPointer<dlgCustomer> dialog;
    return dialog;
}

// A missing or invalid argument gives 0; otherwise the argument's string form goes through
// lwconv::leadingLongOrZero, so QVariant(3) reads as 3.
int callInt(const QVariantList &args, int i)
{
    return i < args.size() && args[i].isValid() ? int(lwconv::leadingLongOrZero(args[i].toString())) : 0;
}

// A real bool is taken as it is; any other value is read through its text, nonzero meaning true. A
// missing or invalid argument is false.
bool callBool(const QVariantList &args, int i)
{
    if (i >= args.size() || !args[i].isValid())
        return false;
    const QVariant &v = args[i];
    return v.typeId() == QMetaType::Bool ? v.toBool() : lwconv::leadingLongOrZero(v.toString()) != 0;
}

// Only a QObject that is a QWidget is returned; the QVariant() the registered calls pass as opener
// yields null.
QWidget *callWidget(const QVariantList &args, int i)
{
    if (i >= args.size() || !args[i].canConvert<QObject *>())
        return nullptr;
    return qobject_cast<QWidget *>(args[i].value<QObject *>());
}

} // namespace

// The core's options are set before anything is loaded because Form_Load, run later from Show,
// works with them.
dlgCustomer::dlgCustomer(QWidget *owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(kFormName));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    // The core is a child of the dialog, so Qt deletes it with the dialog.
    m_core = new frmDocument(this);
    m_core->state().hostFormName = QString::fromLatin1(kFormName);
    m_core->state().groupGridTypes = true;
    m_core->state().storesPropSum = false;
    m_core->state().exportNeedsAdmin = true;
    m_core->state().productMenuEntries = false;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_core);
    resize(960, 620);
}

dlgCustomer::~dlgCustomer()
{
    if (m_loaded && m_core)
        m_core->Form_Unload();
}

// The form name is applied again after the core's Init, so it holds whatever that call may have
// set.
void dlgCustomer::Init(int softId, QWidget *opener)
{
    m_opener = opener;
    m_core->SetSoftID(softId);
    m_core->Init(softId, opener);
    m_core->state().hostFormName = QString::fromLatin1(kFormName);
}

void dlgCustomer::InitEx(int id, const QString &table, QWidget *opener)
{
    m_opener = opener;
    QString t = table;
    // The core receives the opener only by its object name; the picks reach the opener through
    // SetPickerOpener on the next line.
    m_core->InitEx(id, t, opener ? opener->objectName() : QString());
    m_core->SetPickerOpener(opener);
    m_core->state().hostFormName = QString::fromLatin1(kFormName);
}

void dlgCustomer::SetShowNav(bool v) { m_core->SetShowNav(v); }
void dlgCustomer::SetShowProp(bool v) { m_core->SetShowProp(v); }
void dlgCustomer::SetShowTree(int v) { m_core->SetShowTree(v); }
void dlgCustomer::SetMsgID(int v) { m_core->SetMsgID(v); }
void dlgCustomer::SetSqlCont(const QString &condition) { m_core->SetSqlCont(condition); }
void dlgCustomer::SetParm(const QString &caption) { m_core->SetParm(caption); }
void dlgCustomer::SetLoadAll(int v) { m_core->SetLoadAll(v); }
void dlgCustomer::SetBrowState(int v) { m_core->SetBrowState(v); }
void dlgCustomer::SetAuthState(int v) { m_core->SetAuthState(v); }
void dlgCustomer::SetAuthStateZH(int v) { m_core->SetAuthStateZH(v); }
void dlgCustomer::SetPropID(int v) { m_core->SetPropID(v); }
void dlgCustomer::SetMulInsert(int v) { m_core->SetMulInsert(v); }
void dlgCustomer::SetHideToolBar(int v) { m_core->SetHideToolBar(v); }
void dlgCustomer::SetHideTreeGroup(int v) { m_core->SetHideTreeGroup(v); }
void dlgCustomer::SetNeedAuth(int v) { m_core->SetNeedAuth(v); }

void dlgCustomer::SetCaption(const QString &caption) { m_core->SetCaption(caption); }
void dlgCustomer::SetAuthAuthBatch(int v) { m_core->SetAuthAuthBatch(v); }
void dlgCustomer::SetGroupList(const QString &list) { m_core->SetGroupList(list); }
void dlgCustomer::SetShowToolBar(int v) { m_core->SetShowToolBar(v); }

QVariant dlgCustomer::InitDBTbl() { return m_core->InitDBTbl(); }
QString dlgCustomer::GetTableGroup() const { return m_core->GetTableGroup(); }
int dlgCustomer::GetGridTye() const { return m_core->GetGridTye(); }
QString dlgCustomer::GetTableName() const { return m_core->GetTableName(); }
QString dlgCustomer::GetTablePropList() const { return m_core->GetTablePropList(); }
int dlgCustomer::GetMsgID() const { return m_core->GetMsgID(); }
int dlgCustomer::GetAuthState() const { return m_core->GetAuthState(); }
int dlgCustomer::SoftID() const { return m_core->SoftID(); }
void dlgCustomer::SetSoftID(int id) { m_core->SetSoftID(id); }
QString dlgCustomer::GetDetailInfo() { return m_core->GetDetailInfo(); }

void dlgCustomer::WinCmdMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    m_core->WinCmdMsg(iMsgID, wParam, lParam);
}

void dlgCustomer::ProcAdvSearch(int lType) { m_core->ProcAdvSearch(lType); }
void dlgCustomer::ProcAuthZH(int operation, lw::ui::FlexGrid *grid) { m_core->ProcAuthZH(operation, grid); }

void dlgCustomer::GridAuthSel(lw::ui::FlexGrid *grid, const QString &key, int authState, int row)
{
    mdlDoc::GridAuthSel(grid, key, authState, row);
}

QVariant dlgCustomer::PropPropCopy() { return m_core->PropPropCopy(); }
void dlgCustomer::UpdateUI() { m_core->UpdateUI(); }
lw::ui::FlexGrid *dlgCustomer::GetActiveGrid() const { return m_core->GetActiveGrid(); }
void dlgCustomer::grdPage_KeyDownEx(int keyCode, int shift) { m_core->grdPage_KeyDownEx(keyCode, shift); }
void dlgCustomer::ShowPopupMenu(int kind) { m_core->ShowPopupMenu(kind); }
QVariant dlgCustomer::LoadOrderToGridByRow(clsOrder &order, int operation) { return m_core->LoadOrderToGridByRow(order, operation); }

QVariant dlgCustomer::LoadOrderToGridByRow(const QVariant &order, int operation)
{
    return m_core->LoadOrderToGridByRow(order, operation);
}

bool dlgCustomer::InsertMtl(const clsMtl &line) { return m_core->InsertMtl(line); }
QVariant dlgCustomer::InitTabProp(int id) { return m_core->InitTabProp(id); }
QVariant dlgCustomer::InitTabPropEx(int masterId) { return m_core->InitTabPropEx(masterId); }
void dlgCustomer::SetControlText(const QString &code, const QString &text, qint64 id) { m_core->SetControlText(code, text, id); }

// Only the condition text is filled in the SqlCondition; its other fields keep their defaults.
bool dlgCustomer::LoadData(const QString &condition, int top)
{
    lwrecords::SqlCondition c;
    c.text = condition;
    return m_core->LoadRecordList(c, top);
}

bool dlgCustomer::OpenOrderByRow(int operation, int orderType, lw::ui::FlexGrid *grid)
{
    return m_core->OpenOrderEditor(operation, orderType, grid);
}

lwrecords::BrowserState &dlgCustomer::state() { return m_core->state(); }

// Dispatches by exact member name; missing arguments become 0, false or an empty string. For
// example, "Init" with {3, QVariant()} calls Init(3, nullptr). False comes only for an unknown
// name.
bool dlgCustomer::ApplyCall(const lwcore::SetupCall &call, QString *why)
{
    const QString &m = call.member;
    const QVariantList &a = call.args;
    if (m == QLatin1String("Init"))
        Init(callInt(a, 0), callWidget(a, 1));
    else if (m == QLatin1String("InitEx"))
        InitEx(callInt(a, 0), a.value(1).toString(), callWidget(a, 2));
    else if (m == QLatin1String("SetShowNav"))
        SetShowNav(callBool(a, 0));
    else if (m == QLatin1String("SetShowProp"))
        SetShowProp(callBool(a, 0));
    else if (m == QLatin1String("SetShowTree"))
        SetShowTree(callInt(a, 0));
    else if (m == QLatin1String("SetMsgID"))
        SetMsgID(callInt(a, 0));
    else if (m == QLatin1String("SetSqlCont"))
        SetSqlCont(a.value(0).toString());
    else if (m == QLatin1String("SetParm"))
        SetParm(a.value(0).toString());
    else if (m == QLatin1String("SetLoadAll"))
        SetLoadAll(callInt(a, 0));
    else if (m == QLatin1String("SetBrowState"))
        SetBrowState(callInt(a, 0));
    else if (m == QLatin1String("SetAuthState"))
        SetAuthState(callInt(a, 0));
    else if (m == QLatin1String("SetAuthStateZH"))
        SetAuthStateZH(callInt(a, 0));
    else if (m == QLatin1String("SetPropID"))
        SetPropID(callInt(a, 0));
    else if (m == QLatin1String("SetMulInsert"))
        SetMulInsert(callInt(a, 0));
    else if (m == QLatin1String("SetHideToolBar"))
        SetHideToolBar(callInt(a, 0));
    else if (m == QLatin1String("SetHideTreeGroup"))
        SetHideTreeGroup(callInt(a, 0));
    else if (m == QLatin1String("SetNeedAuth"))
        SetNeedAuth(callInt(a, 0));
    else if (m == QLatin1String("SetCaption"))
        SetCaption(a.value(0).toString());
    else if (m == QLatin1String("SetAuthAuthBatch"))
        SetAuthAuthBatch(callInt(a, 0));
    else if (m == QLatin1String("SetGroupList"))
        SetGroupList(a.value(0).toString());
    else if (m == QLatin1String("SetShowToolBar"))
        SetShowToolBar(callInt(a, 0));
    else {
        if (why)
            *why = m + QStringLiteral(": not a member of dlgCustomer");
        return false;
    }
    return true;
}

// The guard makes a second Show reuse the loaded list without reloading it.
void dlgCustomer::Load()
{
    if (m_loaded)
        return;
    m_core->Form_Load();
    // The type is fixed here because a group click may later switch mlngGridType; the placement
    // key must not follow that switch.
    m_core->state().mlngGridTypeOrg = m_core->state().mlngGridType;
    ApplyToolBarDesign();
    // A placement is restored only when one was saved for this record type and opener.
    if (mdlReg::HasFormPos(this, PlacementSuffix()))
        mdlReg::LoadFormPosEx(this, PlacementSuffix(), false);
    m_loaded = true;
    // The title is taken only after Form_Load, once the core has loaded the record kind.
    setWindowTitle(m_core->windowTitle());
}

void dlgCustomer::ApplyToolBarDesign()
{
    // The dialog moves the current row up and down rather than paging through records, keeps its column
    // settings in the designer and prints from its list's menu: buttons the mode rules of the core never
    // show again. The batch mode already hides the record steps; nothing here shows a button a mode hid.
    // The row moves renumber OrderNo: a list without that column cannot be ordered and shows none of them.
    const bool ordered = m_core->grdPage->colIndex(u"OrderNo") >= 0;
    const struct {
        const char *key;
        bool visible;
    } design[] = {
        {"First", false},  {"Pre", false},    {"Next", false},    {"Last", false},     {"Set", false},
        {"PrintPreview", false}, {"Top", ordered}, {"Up", ordered}, {"Down", ordered}, {"Bottom", ordered},
    };
    // Actions are matched by their "Key" property; an action whose key is not in the table keeps
    // its visibility.
    for (QAction *a : m_core->tbrTop->actions()) {
        const QString key = a->property("Key").toString();
        for (const auto &d : design)
            if (key == QLatin1String(d.key))
                a->setVisible(d.visible);
    }
}

// Modal runs exec, which blocks and returns the dialog's result; modeless returns 0 at once.
int dlgCustomer::Show(bool modal)
{
    Load();
    if (modal) {
        setWindowModality(Qt::ApplicationModal);
        return exec();
    }
    show();
    // The off-screen platform (tests) cannot raise windows and says so.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        raise();
        activateWindow();
    }
    return 0;
}

// For example, an original grid type of 604 and an mfrmParent of "frmMain" give the key
// "604frmMain".
QString dlgCustomer::PlacementSuffix() const
{
    // Two openers of one record type keep two placements of the dialog.
    return QString::number(m_core->state().mlngGridTypeOrg) + m_core->state().mfrmParent;
}

// The placement is saved on both the done path and the close path; SavePlacement's flag keeps it
// to one write.
void dlgCustomer::done(int result)
{
    SavePlacement();
    QDialog::done(result);
}

void dlgCustomer::SavePlacement()
{
    // Nothing is saved before Load, so a dialog that failed set-up and was never shown leaves the
    // stored placement untouched.
    if (m_loaded && !m_placementSaved) {
        m_placementSaved = true;
        mdlReg::SaveFormPosEx(this, PlacementSuffix());
    }
}

void dlgCustomer::closeEvent(QCloseEvent *event)
{
    SavePlacement();
    if (m_loaded && m_core)
        m_core->Form_Unload();
    QDialog::closeEvent(event);
}

// Closing the old dialog saves its placement and, through its delete-on-close attribute, deletes
// it, which clears the shared pointer before it is set again.
dlgCustomer *dlgCustomer::NewShared(QWidget *owner)
{
    if (dlgCustomer *old = sharedDialog())
        old->close();
    auto *d = new dlgCustomer(owner);
    d->setAttribute(Qt::WA_DeleteOnClose);
    sharedDialog() = d;
    return d;
}

dlgCustomer *dlgCustomer::Shared()
{
    return sharedDialog();
}

// The first top-level widget named "frmMain"; otherwise the active window, which may be null.
QWidget *dlgCustomer::MainOwner()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    return QApplication::activeWindow();
}

QString dlgCustomer::Open(const lwcore::WindowRequest &request)
{
    dlgCustomer *d = nullptr;
    // A modal request always gets a fresh dialog, so a picker never replaces the shared list.
    if (request.shared && !request.modal) {
        d = NewShared(MainOwner());
    } else {
        d = new dlgCustomer(MainOwner());
        d->setAttribute(Qt::WA_DeleteOnClose);
    }
    QString last;
    for (const lwcore::SetupCall &call : request.calls) {
        QString why;
        // A failing call leaves its reason in last and the rest still run, unless stopOnFailure is
        // set; then the dialog is deleted unshown. The reason of the last failure is returned, or
        // an empty string when every call applied.
        if (!d->ApplyCall(call, &why)) {
            last = why;
            if (request.stopOnFailure) {
                delete d;
                return last;
            }
        }
    }
    if (request.modal) {
        // With delete-on-close the dialog may already be gone when exec returns; the guard deletes
        // it only if it still exists.
        QPointer<dlgCustomer> guard(d);
        d->Show(true);
        if (guard)
            delete guard.data();
    } else {
        d->Show(false);
    }
    return last;
}
