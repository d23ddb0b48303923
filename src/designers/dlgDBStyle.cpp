// The screen designer's window: the set-up members, opening and closing, the group combo, the type list and
// the change of the current type. The design grid is in dlgDBStyleFields.cpp, the property edits, derived
// types and templates in dlgDBStyleProps.cpp, the tool bars and menus in dlgDBStyleCommands.cpp.
#include "designers/dlgDBStyle.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlToolBarImage.h"
#include "designers/dlgDBStyleRules.h"
#include "fields/mdlControlPanes.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// The form name doubles as the prefix of this window's registry keys, below and in Form_Unload.
QString dbStyleFormName()
{
    return QString::fromLatin1(dlgDBStyle::kFormName);
}

// The registry key holding the index of the last tab shown in TabPropEx.
QString dbStyleTabSetting()
{
    return dbStyleFormName() + QStringLiteral("TabPropEx");
}

} // namespace

// The constructor only builds widgets and connections. Loading data waits for Form_Load, which
// ShowModal calls after Init, InitEx or SetGroupType have chosen the tables.
dlgDBStyle::dlgDBStyle(QWidget *parent) : QDialog(parent)
{
    setObjectName(dbStyleFormName());
    setWindowTitle(QStringLiteral("数据字段设置"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 680);

    // Buttons get their object name and "Key" from the first string; the click handler dispatches
    // on the object name.
    tbrToolBar = buildToolBar("tbrToolBar", {{"OK", QStringLiteral("确定")},
                                             {"PrintPreview", QStringLiteral("预览")},
                                             {"Help", QStringLiteral("帮助")},
                                             {"Close", QStringLiteral("关闭")}});
    if (QAction *a = toolButton(tbrToolBar, QStringLiteral("Close")))
        a->setToolTip(QStringLiteral("关闭窗口"));
    if (QAction *a = toolButton(tbrToolBar, QStringLiteral("PrintPreview")))
        a->setToolTip(QStringLiteral("预览窗体"));
    connect(tbrToolBar, &QToolBar::actionTriggered, this,
            [this](QAction *a) { tbrToolBar_ButtonClick(a->objectName()); });

    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setMinimumWidth(180);
    // activated fires only on a user's choice, not on setCurrentIndex, so LoadCmbType calls
    // cmbType_Click itself.
    connect(cmbType, &QComboBox::activated, this, &dlgDBStyle::cmbType_Click);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    Label1 = new QLabel(QStringLiteral("注意 对于分组ID( GroupID )在设计字段时注意，注意不要随便删除！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #b00000;"));

    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdField = new lw::ui::FlexGrid(this);
    grdField->setObjectName(QStringLiteral("grdField"));
    grdPropEx = new lw::ui::FlexGrid(this);
    grdPropEx->setObjectName(QStringLiteral("grdPropEx"));
    grdProp = new lw::ui::FlexGrid(this);
    grdProp->setObjectName(QStringLiteral("grdProp"));

    // The field grid starts with a single fixed header cell; its real rows and columns come from
    // loading a type's design.
    grdField->setFixedRows(1);
    grdField->setFixedCols(1);
    grdField->setRows(1);
    grdField->setCols(1);
    grdField->setEditable(1);
    grdField->setSelectionMode(0);
    grdField->setAllowBigSelection(true);

    // The property grid has one fixed column and a header row with two captions: property and
    // value.
    grdPropEx->setCols(3);
    grdPropEx->setFixedCols(1);
    grdPropEx->setRows(1);
    grdPropEx->setFixedRows(1);
    grdPropEx->setTextMatrix(0, 1, QStringLiteral("属性"));
    grdPropEx->setTextMatrix(0, 2, QStringLiteral("值"));
    grdPropEx->setColWidth(0, 200);
    grdPropEx->setColWidth(1, 1400);
    grdPropEx->setColWidth(2, 2400);
    grdPropEx->setEditable(1);

    tbrTop = buildToolBar("tbrTop", {{"Add", QStringLiteral("增加")},
                                     {"Delete", QStringLiteral("删除")},
                                     {"Export", QStringLiteral("导出")},
                                     {"Top", QStringLiteral("顶部")},
                                     {"Up", QStringLiteral("向上")},
                                     {"Down", QStringLiteral("向下")},
                                     {"Bottom", QStringLiteral("底部")}});
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (QAction *a = toolButton(tbrTop, QStringLiteral("Export")))
        a->setToolTip(QStringLiteral("导出到Excel"));
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->objectName()); });

    auto *templates = new QWidget(this);
    auto *templateBox = new QVBoxLayout(templates);
    templateBox->setContentsMargins(0, 0, 0, 0);
    templateBox->addWidget(tbrTop);
    templateBox->addWidget(grdProp, 1);

    TabPropEx = new QTabWidget(this);
    TabPropEx->setObjectName(QStringLiteral("TabPropEx"));
    TabPropEx->addTab(grdPropEx, QStringLiteral("字段信息"));
    TabPropEx->addTab(templates, QStringLiteral("缺省报表"));

    // The field grid takes the extra width, and the tab side never gets narrower than 300 pixels.
    elcProp = new QSplitter(Qt::Horizontal, this);
    elcProp->setObjectName(QStringLiteral("elcProp"));
    elcProp->addWidget(grdField);
    elcProp->addWidget(TabPropEx);
    elcProp->setStretchFactor(0, 1);
    TabPropEx->setMinimumWidth(300);
    elcProp->setSizes({740, 340});

    elcMain = new QSplitter(Qt::Vertical, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    elcMain->addWidget(grdPage);
    elcMain->addWidget(elcProp);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({220, 420});

    auto *top = new QHBoxLayout;
    top->addWidget(cmbType);
    top->addWidget(lblMsg, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(tbrToolBar);
    box->addLayout(top);
    box->addWidget(elcMain, 1);
    box->addWidget(Label1);

    connect(grdPage, &lw::ui::FlexGrid::afterRowColChange, this, &dlgDBStyle::grdPage_AfterRowColChange);
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, &dlgDBStyle::grdPage_BeforeEdit);
    connect(grdPage, &lw::ui::FlexGrid::validateEdit, this, &dlgDBStyle::grdPage_ValidateEdit);
    connect(grdPage, &lw::ui::FlexGrid::cellButtonClick, this, &dlgDBStyle::grdPage_CellButtonClick);
    // Mouse button code 2 opens popup menu 0 for the type list; the field grid below uses menu 1.
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopupMenu(0);
    });
    connect(grdField, &lw::ui::FlexGrid::beforeEdit, this, &dlgDBStyle::grdField_BeforeEdit);
    connect(grdField, &lw::ui::FlexGrid::validateEdit, this, &dlgDBStyle::grdField_ValidateEdit);
    connect(grdField, &lw::ui::FlexGrid::afterEdit, this, &dlgDBStyle::grdField_AfterEdit);
    connect(grdField, &lw::ui::FlexGrid::afterRowColChange, this, &dlgDBStyle::grdField_AfterRowColChange);
    connect(grdField, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopupMenu(1);
    });
    connect(grdPropEx, &lw::ui::FlexGrid::beforeEdit, this, &dlgDBStyle::grdPropEx_BeforeEdit);
    connect(grdPropEx, &lw::ui::FlexGrid::validateEdit, this, &dlgDBStyle::grdPropEx_ValidateEdit);
    connect(grdProp, &lw::ui::FlexGrid::beforeEdit, this, &dlgDBStyle::grdProp_BeforeEdit);
    connect(grdProp, &lw::ui::FlexGrid::cellButtonClick, this, &dlgDBStyle::grdProp_CellButtonClick);
    // A refused write gives the cell its stored text back once the editor has closed.
    for (lw::ui::FlexGrid *g : {grdPage, grdPropEx, grdField}) {
        connect(g, &lw::ui::FlexGrid::afterEdit, this, [this, g](int row, int col) {
            if (m_restore.grid == g && m_restore.row == row && m_restore.col == col) {
                g->setTextMatrix(row, col, m_restore.text);
                m_restore = {};
            }
        });
    }
}

// Form_Unload is also called from closeEvent and ShowModal; its m_loaded guard lets only the first
// call save.
dlgDBStyle::~dlgDBStyle()
{
    Form_Unload();
}

// Every button gets the same string as object name and "Key", so toolButton lookups and
// InitToolBarImage pictures agree.
QToolBar *dlgDBStyle::buildToolBar(const char *name, const QList<QPair<const char *, QString>> &buttons)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const auto &b : buttons) {
        QAction *a = bar->addAction(b.second);
        a->setObjectName(QString::fromLatin1(b.first));
        a->setProperty("Key", QString::fromLatin1(b.first));
    }
    return bar;
}

// Linear search by object name; returns nullptr when the bar has no such button, which callers
// check.
QAction *dlgDBStyle::toolButton(QToolBar *bar, const QString &key) const
{
    for (QAction *a : bar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Bill designer: the types come from OrderList and their fields from OrderField.
void dlgDBStyle::Init(int lngOrderType, int lngSoftID, const QString &strDftTblRptFile)
{
    mlngSoftID = lngSoftID;
    mlngObjID = lngOrderType;
    mlngPageGridType = dlgDBStyleRules::kBillPageGridType;
    mstrTblList = QStringLiteral("OrderList");
    mstrTblField = QStringLiteral("OrderField");
    mstrDftRptTable = strDftTblRptFile;
}

// Record designer: DBTblList and DBTblField; only this mode shows the preview button in Form_Load.
void dlgDBStyle::InitEx(int lngGridType, int lngSoftID, const QString &strDftTblRptFile)
{
    mlngSoftID = lngSoftID;
    mlngObjID = lngGridType;
    mlngPageGridType = dlgDBStyleRules::kRecordPageGridType;
    mstrTblList = QStringLiteral("DBTblList");
    mstrTblField = QStringLiteral("DBTblField");
    mstrDftRptTable = strDftTblRptFile;
}

// Group mode: a selected type above 0 becomes the object shown first. Mode 1 makes Form_Load build
// the outline and hide the combo, and makes LoadTableList query for the group's grid type.
void dlgDBStyle::SetGroupType(int lngGridType, int lngGridTypeSel, const QString &sGName)
{
    mlngGroupGridType = lngGridType;
    if (lngGridTypeSel > 0)
        mlngObjID = lngGridTypeSel;
    mlngGroupMode = 1;
    mstrGroupName = sGName;
}

// Both permission checks 1073 and 1249 must pass; either refusal makes the user no administrator.
bool dlgDBStyle::isAdmin() const
{
    return !mdlSystem::IsNotValidOper(1073, 1) && !mdlSystem::IsNotValidOper(1249, 1);
}

QString dlgDBStyle::rightsWarning() const
{
    return mdlSystem::RefusalText(QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！"),
                                  QStringLiteral("在【文件】-【用户设置】可以设置权限！"));
}

// Returns false only for a refused user or a missing configuration database or table names. Once
// m_loaded is set, errors in the set-up are logged and true is still returned.
bool dlgDBStyle::Form_Load()
{
    if (!isAdmin()) {
        lw::MsgBox(rightsWarning(), lw::vbExclamation);
        return false;
    }
    // The table names are formatted into SQL text (as in LoadCmbType), so only plain identifiers
    // are let through.
    if (!gDbSys || !dlgDBStyleRules::IsPlainIdentifier(mstrTblList) ||
        !dlgDBStyleRules::IsPlainIdentifier(mstrTblField)) {
        lw::MsgBox(QStringLiteral("没有打开配置数据库，或没有指定要设计的类型！"), lw::vbExclamation);
        return false;
    }
    m_loaded = true;
    mRet = 0;
    try {
        mdlSystem::InitToolBarImage(tbrToolBar);
        mdlSystem::InitToolBarImage(tbrTop);
        // The preview shows the designed screen in the record editor: record types only.
        if (QAction *a = toolButton(tbrToolBar, QStringLiteral("PrintPreview")))
            a->setVisible(mstrTblList == QLatin1String("DBTblList"));
        mdlGridEx::InitGrid(grdPage, mlngPageGridType, true, 0);
        const int formatCol = grdPage->colIndex(u"Format");
        if (formatCol >= 0)
            grdPage->setColComboList(formatCol, QStringLiteral("|yyyymmdd|yymmdd|yyyy0000|_yyyymmdd_|yyyymm0000|"
                                                               "yyyymm-0000|yyyymmdd-0000|00000|000000|00000000||000000000"));
        // Outside group mode the parent column is hidden. In group mode it drives the outline, so
        // the types appear as a tree.
        if (mlngGroupMode != 1) {
            const int parentCol = grdPage->colIndex(u"ParentID");
            if (parentCol >= 0)
                grdPage->setColHidden(parentCol, true);
        } else {
            grdPage->setOutlineBar(1);
            const int parentCol = grdPage->colIndex(u"ParentID");
            if (parentCol >= 0)
                grdPage->setOutlineCol(parentCol);
        }
        grdPage->setEditable(1);
        mdlGridEx::InitGrid(grdProp, dlgDBStyleRules::kTemplateGridType, true, 0);
        grdProp->setEditable(1);
        grdProp->setSelectionMode(1);
        LoadCmbType();
        // Position and tab are keyed by the page grid type, so the bill designer and the record
        // designer keep separate layouts.
        mdlReg::LoadFormPosEx(this, QString::number(mlngPageGridType));
        TabPropEx->setCurrentIndex(mdlReg::GetRegSetting(dbStyleTabSetting(), 0).toInt());
        if (mlngGroupMode == 1) {
            cmbType->hide();
            // In group mode the combo is hidden and the message names the group and the type
            // selected for it.
            lblMsg->setText(QStringLiteral("请为分组【") + mstrGroupName + QStringLiteral("】选择录入界面格式【") +
                            QString::number(mlngObjID) + QStringLiteral("】"));
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QString(), QString::fromUtf8(e.what()));
    }
    return true;
}

void dlgDBStyle::Form_Unload()
{
    // m_loaded is cleared before saving, so a second call, from closeEvent followed by the
    // destructor, does nothing.
    if (!m_loaded)
        return;
    m_loaded = false;
    try {
        mdlReg::SaveFormPosEx(this, QString::number(mlngPageGridType));
        mdlGridEx::SaveGridColWidth(grdPage, mlngPageGridType);
        mdlReg::SetRegSetting(dbStyleTabSetting(), TabPropEx->currentIndex());
        mdlControl::RegSaveElasticPos(dbStyleFormName() + QStringLiteral("elcProp"), elcProp, 5, 1, 1);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Unload"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

int dlgDBStyle::ShowModal()
{
    // A refused load returns mRet without resetting it, since Form_Load only sets it to 0 after
    // its checks pass.
    if (!Form_Load())
        return mRet;
    exec();
    // Saves at once after exec ends; later calls from closeEvent or the destructor are then
    // skipped by the guard.
    Form_Unload();
    return mRet;
}

void dlgDBStyle::LoadCmbType()
{
    cmbType->clear();
    // Bill types use a fixed list of groups with their ids. Record types list every SoftParm row,
    // and when there is none, the combo stays empty and no type list is loaded.
    if (mstrTblList == QLatin1String("OrderList")) {
        const QList<QPair<QString, int>> groups = {{QStringLiteral("所有单据"), 0},
                                                   {QStringLiteral("进货管理"), 1},
                                                   {QStringLiteral("销售管理"), 2},
                                                   {QStringLiteral("仓库管理"), 3},
                                                   {QStringLiteral("现金银行"), 5}};
        for (const auto &g : groups)
            cmbType->addItem(g.first, g.second);
    } else {
        const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From SoftParm Order By SoftID"), {});
        if (!rs || rs->IsEOF())
            return;
        for (; !rs->IsEOF(); rs->MoveNext())
            cmbType->addItem(rs->Fields(QStringLiteral("Name")).Text(),
                             int(lwconv::leadingNumber(rs->Fields(QStringLiteral("SoftID")).Text())));
    }
    // The SoftID of the type being designed replaces mlngSoftID, so the combo opens on the entry
    // that owns it.
    const auto type = gDbSys->OpenRsParams(QStringLiteral("Select SoftID From %1 Where ID=?").arg(mstrTblList), {mlngObjID});
    if (type && !type->IsEOF())
        mlngSoftID = int(lwconv::leadingNumber(type->Fields(0).Text()));
    const int index = cmbType->findData(mlngSoftID);
    // An id not found gives index -1: the combo shows no entry and the type list stays as it was.
    cmbType->setCurrentIndex(index);
    if (index >= 0)
        cmbType_Click(index);
}

void dlgDBStyle::cmbType_Click(int index)
{
    if (index < 0 || index >= cmbType->count())
        return;
    mlngSoftID = cmbType->itemData(index).toInt();
    LoadTableList(mlngSoftID);
}

// Keys of the data columns of the type list, skipping fixed columns and columns without a key.
QStringList dlgDBStyle::pageKeys() const
{
    QStringList keys;
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c)
        if (!grdPage->colKey(c).isEmpty())
            keys << grdPage->colKey(c);
    return keys;
}

// Finds a type's row by the id kept in row data, not by the ID column text; returns -1 when no row
// matches.
int dlgDBStyle::typeRowOf(int id) const
{
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
        if (qint64(grdPage->rowData(r).number()) == id)
            return r;
    return -1;
}

void dlgDBStyle::LoadTableList(int softId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // While the flag is set, grdPage_AfterRowColChange ignores the row changes caused by refilling
    // the grid.
    m_loadingList = true;
    try {
        grdPage->setRows(grdPage->fixedRows());
        const dlgDBStyleRules::Statement q =
            dlgDBStyleRules::TypeListQuery(mstrTblList, softId, mlngGroupMode == 1, mlngGroupGridType);
        const auto rs = gDbSys->OpenRsParams(q.sql, q.params);
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadTableList"), q.sql, gDbSys->GetLastError());
        } else if (!rs->IsEOF()) {
            // Rows are sized from RecordCount up front, then filled in one pass over the
            // recordset.
            grdPage->setRows(grdPage->fixedRows() + rs->RecordCount());
            const int idCol = grdPage->colIndex(u"ID");
            int current = -1;
            for (int i = grdPage->fixedRows(); !rs->IsEOF(); rs->MoveNext(), ++i) {
                const qint64 id = rs->Fields(QStringLiteral("ID")).Value().toLongLong();
                // The id goes into row data, where typeRowOf and grdPage_AfterRowColChange read
                // it; the ID column holds only a copy for display.
                grdPage->setRowData(i, lw::ui::FlexRowData::fromNumber(double(id)));
                if (idCol >= 0)
                    grdPage->setTextMatrix(i, idCol, QString::number(id));
                for (const QString &key : dlgDBStyleRules::TypeListColumns()) {
                    const int c = grdPage->colIndex(key);
                    if (c >= 0 && rs->HasField(key))
                        grdPage->setTextMatrix(i, c, rs->Fields(key).Text());
                }
                const QString parent = rs->HasField(QStringLiteral("ParentID")) ? rs->Fields(QStringLiteral("ParentID")).Text()
                                                                               : QString();
                // Each row is marked as subtotal and given an outline level derived from its
                // ParentID text, which builds the type tree.
                grdPage->setIsSubtotal(i, true);
                grdPage->setRowOutlineLevel(i, dlgDBStyleRules::OutlineLevel(parent));
                if (id == mlngObjID)
                    current = i;
            }
            // The flag is cleared before the current row is set, so that change loads the type's
            // fields and templates.
            m_loadingList = false;
            if (current >= 0) {
                // The current type: its row current and in view, its design and templates loaded.
                const int old = grdPage->row();
                grdPage->setRow(current);
                grdPage->showCell(current, grdPage->col() < grdPage->fixedCols() ? grdPage->fixedCols() : grdPage->col());
                // Setting the row that is already current fires no change, so the handler is
                // called directly with old row -1.
                if (old == current)
                    grdPage_AfterRowColChange(-1, -1, current, grdPage->col());
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadTableList"), QString(), QString::fromUtf8(e.what()));
    }
    // Reached on every path, including after a logged exception, so the flag and the wait cursor
    // never stay set.
    m_loadingList = false;
    QApplication::restoreOverrideCursor();
}

void dlgDBStyle::grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    Q_UNUSED(oldCol);
    Q_UNUSED(newCol);
    // Column moves within the same row and changes made during a list refill load nothing.
    if (newRow == oldRow || m_loadingList)
        return;
    try {
        // Outside the data rows, mlngObjID keeps its value and the fields of the previous type are
        // loaded again.
        if (newRow >= grdPage->fixedRows() && newRow < grdPage->rows()) {
            mlngObjID = int(grdPage->rowData(newRow).number());
            const int tblCol = grdPage->colIndex(u"tblName");
            mstrTblName = tblCol >= 0 ? grdPage->textMatrix(newRow, tblCol) : QString();
            const int gridCol = grdPage->colIndex(u"GridType");
            // Without a GridType column, the type's own id serves as its grid type for the field
            // combo lists.
            mlngGridType = gridCol >= 0 ? int(lwconv::leadingNumber(grdPage->textMatrix(newRow, gridCol))) : mlngObjID;
            InitFieldComboList(mlngGridType);
        }
        setMessage();
        LoadTableField(mlngObjID);
        LoadDftRptGrid(mlngObjID);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_AfterRowColChange"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::setMessage()
{
    // The message always names the group, even outside group mode, where mstrGroupName is left as
    // it is.
    lblMsg->setText(QStringLiteral("分组【") + mstrGroupName + QStringLiteral("】录入界面格式【") +
                    QString::number(mlngObjID) + QStringLiteral("】"));
}

void dlgDBStyle::restoreCell(lw::ui::FlexGrid *grid, int row, int col, const QString &text)
{
    // Only one restore can be pending: a later refusal replaces the earlier one before its editor
    // closes.
    m_restore = {grid, row, col, text};
}
