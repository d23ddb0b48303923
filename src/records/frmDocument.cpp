// The record browser's core: the window's creation and binding, the status and stale-list notes, the set-up
// when it loads (the options, the grid layout, the tool-bar choices, the first list), the print templates
// and the unload that stores what the user left.
#include "records/frmDocument.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlToolBarImage.h"
#include "fields/mdlControlPanes.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridSpecialCols.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/mdlDocServices.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemParm.h"
#include "workflow/mdlSystemJobs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

using lwrecords::SqlCondition;

frmDocument::frmDocument(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(lwrecords::kBrowserFormName)); // what the main window looks for
    buildControls();
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(kRowChangePauseMs);
    connect(m_rowTimer, &QTimer::timeout, this, &frmDocument::loadPendingProp);
}

frmDocument::~frmDocument()
{
    if (!m_unloaded && m.mbFormLoaded)
        Form_Unload();
}

frmDocument *frmDocument::Open(int softId)
{
    auto *doc = new frmDocument;
    doc->SetSoftID(softId);
    doc->Init(softId);
    doc->Form_Load();
    return doc;
}

// ---- binding ---------------------------------------------------------------------------------------------

void frmDocument::Init(int softId, const QString &parentForm)
{
    lwrecords::Init(m, gDbSys, gSysVer, softId, parentForm);
}

void frmDocument::Init(int softId, QWidget *parentForm)
{
    m_parentForm = parentForm;
    lwrecords::Init(m, gDbSys, gSysVer, softId, parentForm ? parentForm->objectName() : QString());
}

void frmDocument::InitEx(int id, QString &table, const QString &parentForm)
{
    lwrecords::InitEx(m, gDbSys, gSysVer, id, table, parentForm);
}

QVariant frmDocument::InitDBTbl()
{
    lwrecords::InitDBTbl(m, gDbSys, gSysVer);
    return QVariant();
}

void frmDocument::SetCaption(const QString &caption)
{
    m.mstrCaption = caption;
}

QString frmDocument::GetTablePropList() const
{
    QStringList names;
    for (const lwfields::clsProp &p : mColProp)
        names << p.TableName;
    return names.join(QLatin1Char('|'));
}

QString frmDocument::settingKey(const QString &a, const QString &b) const
{
    return a + b;
}

void frmDocument::status(const QString &text)
{
    mdlSystem::ShowStatusText(text);
}

void frmDocument::markListStale(const QString &why, bool outage)
{
    const QString loaded = m_listLoadedAt.isValid() ? m_listLoadedAt.toString(QStringLiteral("HH:mm:ss")) : QString();
    const QString old = loaded.isEmpty() ? QStringLiteral("列表中的数据不是最新的。")
                                         : QStringLiteral("列表中显示的仍是 %1 载入的数据，不是最新的。").arg(loaded);
    // A lost connection is taken back from the status bar once the account set answers again; the title
    // keeps saying that the list is not refreshed.
    if (outage)
        mdlSystem::ShowOutageText(QStringLiteral("列表未刷新：") + why);
    else
        status(QStringLiteral("列表未刷新：") + why);
    if (!m_listStale) {
        m_titleBeforeStale = windowTitle();
        m_listStale = true;
    }
    setWindowTitle(m_titleBeforeStale + QStringLiteral("（未刷新%1）").arg(loaded.isEmpty() ? QString() : QStringLiteral("，") + loaded));
    lw::MsgBox(QStringLiteral("列表未能刷新：%1\n%2").arg(why, old), lw::vbExclamation);
}

void frmDocument::clearListStale()
{
    m_listLoadedAt = QDateTime::currentDateTime();
    if (!m_listStale)
        return;
    m_listStale = false;
    setWindowTitle(m_titleBeforeStale);
}

// ---- set-up ----------------------------------------------------------------------------------------------

void frmDocument::Form_Load()
{
    m.mbFormLoaded = false;
    mDbAdo = gDbAdo;
    // The staff ages and the lease states are brought up to date once a day, before the list shows them.
    mdlSystem::ProcAutoCalc(m.mstrTableName, false);
    InitDisp();
    if (!m.mbShowNav) {
        m.mstrNodeIndexs.clear();
        LoadRecordList(SqlCondition(), m.mstrSqlCont.isEmpty() ? 15 : 0);
    }
    m.mbFormLoaded = true;
    if (!m.missing.isEmpty())
        status(QStringLiteral("记录类型的定义不完整，缺少：") + m.missing.join(QStringLiteral("、")));
}

void frmDocument::InitDisp()
{
    const QString form = m.hostFormName;
    const QString grid = QString::number(m.mlngGridType);
    QString caption = m.mstrCaption;
    if (m.mlngAuthState > 0)
        caption = m.mstrCaption + QStringLiteral("[审批]");
    if (m.mlngBrowState >= 1)
        caption = m.mstrCaption + QStringLiteral("[查看]");
    setWindowTitle(caption.isEmpty() ? QStringLiteral("记录浏览") : caption);
    m.mstrFieldCrypt = mdlSystem::GetParmValue(QStringLiteral("fieldcrypt") + grid, QString());

    m.mlngShowSum = mdlReg::GetRegSetting(form + QStringLiteral("chkShowSum"), 0).toInt();
    m.mlngShowPropSum = mdlReg::GetRegSetting(form + QStringLiteral("chkShowPropSum"), 0).toInt();
    m.mlngSqlUnion = mdlReg::GetRegSetting(form + QStringLiteral("chkSqlUnion"), 0).toInt();
    // Only tables whose rows hang under each other by ParentID may show the outline.
    if (!mdlDoc::IsOutlineTable(m.mstrTableName))
        m.mlngShowTree = 0;
    chkShowSum->setChecked(m.mlngShowSum == 1);
    grdSum->setVisible(m.mlngShowSum == 1);
    chkSqlUnion->setChecked(m.mlngSqlUnion == 1);
    chkShowPropSum->setChecked(m.mlngShowPropSum == 1);
    grdPropSum->setVisible(m.mlngShowPropSum == 1);
    m.mlngShowSelGroup =
        mdlReg::GetRegSetting(form + QString::number(m.mlngSoftID) + QStringLiteral("chkShowSelGroup"), 0).toInt();
    m.mlngSelType = mdlReg::GetRegSetting(form + QStringLiteral("chkSelType"), 1).toInt();
    chkShowSelGroup->setChecked(m.mlngShowSelGroup == 1);
    chkSelType->setChecked(m.mlngSelType == 1);
    if (m.mlngMsgID == 0)
        m.mlngMsgID = 1133;

    if (m.mlngGridType != 0) {
        if (const auto layout = mdlGridEx::GridDispOf(m.mlngGridType); !layout || layout->Count() == 0)
            m.missing << QStringLiteral("GridDisp ") + QString::number(m.mlngGridType);
        mdlGridEx::InitGrid(grdPage, m.mlngGridType, true, m.mlngMsgID);
        mdlGridEx::GridShowPermGroupNames(grdPage, m.mstrTableName, mDbAdo ? mDbAdo.get() : gDbAdo.get());
        mdlGridEx::InitGrid(grdSum, m.mlngGridType, false, m.mlngMsgID);
        grdSum->setFixedRows(0);
        grdSum->setRows(1);
        grdPage->attachFooter(grdSum);
        // Lists of records that pass an approval flow carry the check columns of batch approval.
        const bool authCols = m.mlngAuthBatch == 1 || m.mlngNeedAuth == 1;
        if (authCols)
            mdlGridEx::GridAddAuthCols(grdPage, m.mlngAuthState);
        // An approval list decides its ticked rows with the batch command.
        if (m.mlngAuthBatch == 1)
            for (QAction *a : tbrTop->actions())
                if (a->property("Key").toString() == QLatin1String("BatchSubmit"))
                    a->setVisible(true);
        grdPage->setEditable(authCols ? 1 : 0); // only the approval cells are ever edited
        grdSum->setVisible(m.mlngShowSum == 1);
        if (m.mlngShowTree == 1) {
            const int codeCol = grdPage->colIndex(u"Code");
            if (codeCol >= 0)
                grdPage->setOutlineCol(codeCol);
        }
    }
    // The depreciation list books the month from its first tool-bar button ("资产计提", key ZCJT); asset
    // lists carry the asset records and the depreciation in a drop-down; then every tool bar its pictures.
    if (tbrTop->actions().isEmpty()
        || tbrTop->actions().first()->property("Key").toString() != QLatin1String("ZCJT"))
        mdlSystem::SetToolBarByMsgID(m.mlngGridType, tbrTop);
    addAssetBusinessButton();
    addWageMonthButton();
    for (QToolBar *bar : {tbrTop, tbrFind, tbrGroup, tbrPropEx, tbrProp, tbrTab})
        mdlSystem::InitToolBarImage(bar);
    // The photo box belongs to record types whose table keeps photos.
    m_hasPhotoTable = mDbAdo && lwrecords::HasPhotoTable(*mDbAdo, m.mstrTableName);
    framePhoto->setVisible(m_hasPhotoTable);
    loadSearchFields();
    dtpStart->setDate(QDate::currentDate().addDays(-365));
    dtpEnd->setDate(QDate::currentDate());
    m.mlngPropPicGridType = 1002;
    InitTabProp(0);
    if (m.mlngHideTreeGroup == 1) {
        m.mlngSqlUnion = 0;
        chkSqlUnion->setChecked(false);
    }

    if (m.mbShowNav) {
        treeGroup->setTreeTag(m.mstrTableGroup);
        if (m.mlngHideTreeGroup != 1 && !m.mstrTableGroup.isEmpty()) {
            bool failed = false;
            QString filter = groupPermCondition(QStringLiteral("ID"), 1, &failed);
            if (!failed) {
                bool showCode = false;
                mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, QString(), filter);
                mdlIndex::ExpandNode(treeGroup);
            }
            m.mCurGroupIndex =
                mdlReg::GetRegSetting(form + QStringLiteral("CurGroupIndex") + grid, 2).toInt();
        }
        const QString key = mdlIndex::GroupNodeKey(m.mCurGroupIndex);
        if (!m.mstrTableGroup.isEmpty() && mdlIndex::IsExistNode(key, treeGroup)) {
            QTreeWidgetItem *node = treeGroup->node(key);
            treeGroup->selectNode(node);
            m.mCurGroupIndex = -1;
            // A window opens with its rows: a remembered root lists what a click on it lists.
            if (mdlIndex::IsAllRecordsRoot(node) && m.mlngLoadAll == 1)
                LoadRecordList(SqlCondition(), 0);
            else
                treeGroup_NodeClick(node);
        } else {
            m.mCurGroupIndex = -1;
            // No remembered group to open on (none yet, or one since removed): the first root of the tree,
            // or the whole list where there is no tree, rather than an empty list until a click.
            QTreeWidgetItem *first = m.mstrTableGroup.isEmpty() ? nullptr : treeGroup->topLevelItem(0);
            if (first && m.mlngLoadAll != 1) {
                treeGroup->selectNode(first);
                treeGroup_NodeClick(first);
            } else {
                LoadRecordList(SqlCondition(), 0);
            }
        }
        LoadNavigate();
    }
    LoadDftRptList();
    // The pane sizes are applied once the window has its size (first show).
    // The top tool-bar band stays only when asked for and not hidden.
    tbrTop->setVisible(!(m.mlngShowToolBar != 1 && m.mlngHideToolBar == 1) && m.mlngHideToolBar != 1);
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("FindProjIO"))
            a->setVisible(m.mlngGridType == 6020); // the assets issued to a project: the issue list only
    }
    if (m.mlngBrowState == 1) {
        for (QAction *a : tbrTop->actions()) {
            const QString k = a->property("Key").toString();
            if (k == QLatin1String("Add") || k == QLatin1String("AddLike") || k == QLatin1String("Edit")
                || k == QLatin1String("DelNull") || k == QLatin1String("ReCode") || k == QLatin1String("Import")
                || k == QLatin1String("SearchOrder"))
                a->setVisible(false);
        }
    }
}

void frmDocument::LoadDftRptList()
{
    // The print templates of the record type; the print button and the list stay hidden (printing comes
    // with its own subsystem), the chosen template is kept for it.
    cmbFile->clear();
    cmbFile->setEditText(m.mstrRptFileName);
    if (gDbSys) {
        if (const auto rs = gDbSys->OpenRsParams(
                QStringLiteral("Select FileName From DBTblDftRpt Where ObjID=? Order By OrderNo, ID"), {m.mlngGridType})) {
            for (; !rs->IsEOF(); rs->MoveNext())
                cmbFile->addItem(rs->Fields(0).Text());
        }
    }
    const QString key = m.hostFormName + QStringLiteral("cmbFile")
                        + QString::number(m.mlngGridType);
    const QString remembered = mdlReg::GetRegSetting(key, QString()).toString();
    if (const int i = cmbFile->findText(remembered); i >= 0)
        cmbFile->setCurrentIndex(i);
    if (!cmbFile->currentText().isEmpty())
        m.mstrRptFileName = cmbFile->currentText();
    cmbFile->hide();
    for (QAction *a : tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("PrintPreview"))
            a->setVisible(false);
}

// ---- unload ----------------------------------------------------------------------------------------------

void frmDocument::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmDocument::Form_Unload()
{
    if (m_unloaded || !m.mbFormLoaded)
        return;
    m_unloaded = true;
    const QString form = m.hostFormName;
    const QString grid = QString::number(m.mlngGridType);
    try {
        if (m.mlngGridType != 0)
            mdlGridEx::SaveGridColWidth(grdPage, m.mlngGridType);
        if (QWidget *frame = placementFrame(); frame && m_panesApplied)
            mdlReg::SaveFormPosEx(frame, placementSuffix());
        if (m.mbShowNav)
            mdlControl::RegSaveElasticPos(form + grid + QStringLiteral("elcMain"), elcMain, 5, 0, 1);
        if (m.mbShowProp)
            mdlControl::RegSaveElasticPos(form + grid + QStringLiteral("elcRight"), elcRight, 4, 1,
                                          m.mlngElcState == 1 ? 0 : 1);
        mdlReg::SetRegSetting(QStringLiteral("CurTabPropEx") + QString::number(m.mlngSoftID), m.mcurPropPage);
        mdlReg::SetRegSetting(QStringLiteral("CurTabPropM") + QString::number(m.mlngSoftID),
                              std::max(TabPropM->currentIndex(), 0));
        mdlReg::SetRegSetting(QStringLiteral("cmbField") + grid, cmbField->currentIndex());
        mdlReg::SetRegSetting(form + QStringLiteral("CurGroupIndex") + grid, m.mCurGroupIndex);
        if (m.mlngNeedAuth < 1)
            mdlControl::RegSaveElasticPos(form + grid + QStringLiteral("elcLeft") + QString::number(m.mlngNeedAuth)
                                              + QStringLiteral("N") + QString::number(m.mlngAuthState) + QStringLiteral("S"),
                                          elcLeft, 4, 0, 1);
        mdlReg::SetRegSetting(form + QStringLiteral("chkShowSum"), chkShowSum->isChecked() ? 1 : 0);
        if (m.storesPropSum)
            mdlReg::SetRegSetting(form + QStringLiteral("chkShowPropSum"), m.mlngShowPropSum);
        mdlReg::SetRegSetting(form + QString::number(m.mlngSoftID) + QStringLiteral("chkShowSelGroup"),
                              chkShowSelGroup->isChecked() ? 1 : 0);
        mdlReg::SetRegSetting(form + QStringLiteral("chkSqlUnion"), chkSqlUnion->isChecked() ? 1 : 0);
        mdlReg::SetRegSetting(form + QStringLiteral("chkSelType"), chkSelType->isChecked() ? 1 : 0);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Unload"), QString(), QString::fromUtf8(e.what()));
    }
}
