/*
 * Provides a dialog that edits one grid type's column definitions (GridDisp rows) and its GridList
 * settings: minimum row height, header rows and word wrap. ShowModeless runs Init, then LoadForm,
 * which restores position and the hidden-rows option and calls InitSetting; that call fills the
 * combo and loads the grid type's rows into grdCols through LoadSelectedGridType. Tool-bar keys
 * reach RunCommand, which moves, adds or deletes rows or saves. Edits pass BeforeEdit and
 * ValidateEdit, which sets IsChangeGrid. SaveSetting checks first and then writes everything in
 * one transaction. ApplySetting then refreshes the calling grid and the cached definition, and
 * closing stores the placement.
 */
#include "grid/dlgGridSet.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemSql.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "lists/mdlIndex.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>

#include <algorithm>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One column of the layout grid: its key, its header caption, its width in twips, and whether it
// is a Boolean (data type 11) column.
struct GridSetColumn {
    const char *key;
    const char *caption;
    int width;
    bool boolean;
};

// The columns of the layout grid, column 0 being the fixed order-number column.
const GridSetColumn kGridSetColumns[] = {
    {"ID", "", 552, false},          {"IsShow", "显示", 552, true},      {"Key", "编码", 1248, false},
    {"Name", "名称", 1260, false},    {"Caption", "显示标题", 1680, false}, {"SqlNo", "排序次序", 900, false},
    {"SortMode", "升降序", 864, false}, {"Width", "宽度", 852, false},    {"DataType", "数据类型", 948, false},
    {"Format", "格式", 828, false},   {"EditType", "编辑方式", 1380, false}, {"Alignment", "对齐方式", 852, false},
    {"SQLFlag", "查询标志", 828, true},
};

// Each "#n;text" entry shows the text and gives the cell the value n. SaveSetting reads DataType
// and Alignment with valueMatrix, so the number is what gets stored.
const QString kGridSetDataTypes = QStringLiteral("#0;自动型|#8;字符串|#5;数字型|#11;布尔型|#7;日期型");
const QString kGridSetAlignments = QStringLiteral("#1;左对齐|#4;居中|#7;右对齐");
const QString kGridSetSortModes = QStringLiteral("Asc|Desc");
const QString kGridSetEditTypes = QStringLiteral("tpEdit|tpButtonEdit|tpDropDown|tpRead|tpDate|tpCheck");

// Keys that are computed by the grids themselves and never need a field of the record table.
const QStringList kGridSetComputedKeys = {
    QStringLiteral("groupname"), QStringLiteral("sumcost"), QStringLiteral("sumhk"),    QStringLiteral("fzunit"),
    QStringLiteral("uamount1"),  QStringLiteral("uamount2"), QStringLiteral("ubamount"), QStringLiteral("uprice1"),
    QStringLiteral("uprice2"),   QStringLiteral("pihao"),   QStringLiteral("sumlr"),    QStringLiteral("sumlrrate"),
    QStringLiteral("pwdex"),     QStringLiteral("age"),     QStringLiteral("objcode"),  QStringLiteral("objname"),
    QStringLiteral("perjs"),
};

// Rows with these keys (compared in lower case) cannot be deleted; DeleteRows refuses the whole
// deletion if any selected row holds one.
const QStringList kGridSetSystemKeys = {QStringLiteral("id"),   QStringLiteral("groupid"), QStringLiteral("orderno"),
                                        QStringLiteral("code"), QStringLiteral("name"),    QStringLiteral("seqno")};

// Bill header and line tables: their columns belong to the program, never to user fields.
const QStringList kGridSetBillTables = {QStringLiteral("jxc_iock"),   QStringLiteral("jxc_order"),
                                        QStringLiteral("jxc_ordercjb"), QStringLiteral("jxc_iockcjb"),
                                        QStringLiteral("jxc_sfb"),    QStringLiteral("jxc_sfdetail"),
                                        QStringLiteral("hotel_bkkd"), QStringLiteral("hotel_order")};

// Only names that pass this check are pasted into SQL text (the Select on the record table, alter
// table). For example "Goods_1" passes, but "1abc", "a b" or a 64-character name fail.
bool gridSetIsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// Reads the leading number and rounds it. For example " 12.6x" gives 13, "-3" gives -3, and "abc"
// or an empty text gives 0.
int gridSetNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d*)?"));
    const auto m = re.match(text);
    return m.hasMatch() ? qRound(m.captured(0).trimmed().toDouble()) : 0;
}

// A Boolean cell: "True"/-1/1 ticked; anything else (an empty cell included) cleared.
bool gridSetTicked(const QString &text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1")
        || t == QLatin1String("1");
}

const QString kGridSetSource = QStringLiteral("dlgGridSet");

} // namespace

// The buttons' keys (Top to Cancel) are the names RunCommand switches on.
dlgGridSet::dlgGridSet(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("表格设置"));
    auto *root = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    const std::pair<const char *, const char *> buttons[] = {
        {"Top", "顶部"}, {"Up", "向上"},   {"Down", "向下"}, {"Bottom", "底部"}, {"Add", "增加"},
        {"Delete", "删除"}, {"OK", "确定"}, {"Apply", "应用"}, {"Cancel", "取消"}};
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b.first);
        QAction *a = tools->addAction(QString::fromUtf8(b.second));
        a->setObjectName(key);
        a->setProperty("Key", key); // the image key of the shared tool-bar pictures
        a->setIcon(lwcore::IconForKey(key));
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    }
    root->addWidget(tools);

    auto *top = new QHBoxLayout;
    auto *lblGrid = new QLabel(QStringLiteral("当前表格："), this);
    lblGrid->setObjectName(QStringLiteral("lblGrid"));
    top->addWidget(lblGrid);
    cmbGrid = new QComboBox(this);
    top->addWidget(cmbGrid, 1);
    root->addLayout(top);

    grdCols = new lw::ui::FlexGrid(this);
    root->addWidget(grdCols, 1);

    auto *opts = new QGridLayout;
    auto *lblRowHeight = new QLabel(QStringLiteral("行高"), this);
    lblRowHeight->setObjectName(QStringLiteral("lblRowHeight"));
    opts->addWidget(lblRowHeight, 0, 0);
    txtRowHeigh = new QLineEdit(QStringLiteral("300"), this);
    opts->addWidget(txtRowHeigh, 0, 1);
    auto *lblHeadRows = new QLabel(QStringLiteral("列表头行数"), this);
    lblHeadRows->setObjectName(QStringLiteral("lblHeadRows"));
    opts->addWidget(lblHeadRows, 0, 2);
    txtFixRows = new QLineEdit(QStringLiteral("1"), this);
    opts->addWidget(txtFixRows, 0, 3);
    chkWordWrap = new QCheckBox(QStringLiteral("表格宽度不够时文字自动换行"), this);
    chkWordWrap->setObjectName(QStringLiteral("chkWordWrap"));
    opts->addWidget(chkWordWrap, 1, 0, 1, 2);
    chkShow = new QCheckBox(QStringLiteral("隐藏不显示的列"), this);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    opts->addWidget(chkShow, 1, 2, 1, 2);
    root->addLayout(opts);

    prepareColumns();
    connect(cmbGrid, qOverload<int>(&QComboBox::activated), this, [this](int) { LoadSelectedGridType(); });
    connect(chkShow, &QCheckBox::clicked, this, [this](bool on) { ShowHiddenRows(on); });
    // A refused BeforeEdit or ValidateEdit cancels the grid's edit through the cancel flag.
    connect(grdCols, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        if (!BeforeEdit(c))
            *cancel = true;
    });
    connect(grdCols, &lw::ui::FlexGrid::validateEdit, this, [this](int, int c, bool *cancel) {
        if (!ValidateEdit(c))
            *cancel = true;
    });
    // A first opening shows every tool-bar button (确定, 应用 and 取消 last among them) and a useful part of
    // the column list; a placement the user stored replaces this size when the form loads.
    const QMargins m = root->contentsMargins();
    // The width is at least 640 pixels.
    resize(std::max(tools->sizeHint().width() + m.left() + m.right(), 640), 480);
}

dlgGridSet::~dlgGridSet() = default;

dlgGridSet *dlgGridSet::ShowModeless(lw::ui::FlexGrid *grid, int gridType, int sortView, lw::ui::FlexGrid *secondGrid)
{
    // The dialog is parented to the grid's window and deletes itself when it closes.
    auto *d = new dlgGridSet(grid ? grid->window() : nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowFlag(Qt::Tool);
    d->Init(grid, gridType, sortView, secondGrid);
    d->LoadForm();
    d->show();
    return d;
}

void dlgGridSet::Init(lw::ui::FlexGrid *grid, int gridType, int sortView, lw::ui::FlexGrid *secondGrid)
{
    m_grid = grid;
    m_gridType = gridType;
    // m_gridType follows the combo, but apply always refreshes the grid type the dialog was opened
    // for.
    m_initialGridType = gridType;
    m_sortView = sortView;
    m_second = secondGrid;
}

// Rebuilds the layout grid down to its header row, so any rows loaded earlier are dropped. In the
// sort view (m_sortView not 0), SqlNo and SortMode show and Width, DataType, Alignment and Format
// are hidden; otherwise it is the other way round. ID, Name and EditType are always hidden.
void dlgGridSet::prepareColumns()
{
    lw::ui::FlexGrid &g = *grdCols;
    g.setCols(1 + int(std::size(kGridSetColumns)));
    g.setFixedCols(1);
    g.setRows(1);
    g.setFixedRows(1);
    g.setEditable(2);
    g.setSelectionMode(1);
    g.setWordWrap(true);
    g.setOutlineCol(1);
    g.setOutlineBar(5);
    g.setColWidth(0, 600);
    g.setColDataType(0, 3);
    for (int i = 0; i < int(std::size(kGridSetColumns)); ++i) {
        const GridSetColumn &c = kGridSetColumns[i];
        g.setColKey(i + 1, QString::fromLatin1(c.key));
        g.setTextMatrix(0, i + 1, QString::fromUtf8(c.caption));
        g.setColWidth(i + 1, c.width);
        if (c.boolean)
            g.setColDataType(i + 1, 11);
    }
    g.setColComboList(g.colIndex(u"DataType"), kGridSetDataTypes);
    g.setColComboList(g.colIndex(u"Alignment"), kGridSetAlignments);
    g.setColComboList(g.colIndex(u"SortMode"), kGridSetSortModes);
    g.setColComboList(g.colIndex(u"EditType"), kGridSetEditTypes);
    const bool sortView = m_sortView != 0;
    for (const char *k : {"Width", "DataType", "Alignment", "Format"})
        g.setColHidden(g.colIndex(QString::fromLatin1(k)), sortView);
    for (const char *k : {"SqlNo", "SortMode"})
        g.setColHidden(g.colIndex(QString::fromLatin1(k)), !sortView);
    for (const char *k : {"ID", "Name", "EditType"})
        g.setColHidden(g.colIndex(QString::fromLatin1(k)), true);
}

void dlgGridSet::LoadForm()
{
    // The grid-type combo can only be changed when no grid type was given.
    cmbGrid->setEnabled(m_gridType <= 0);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The hidden-rows option is stored per grid type under "chkShow" followed by the type number.
    chkShow->setChecked(mdlReg::GetRegSetting(QStringLiteral("chkShow") + QString::number(m_gridType), 0).toInt() != 0);
    mdlReg::LoadFormPosEx(this, QString::number(m_gridType));
    InitSetting();
}

void dlgGridSet::InitSetting()
{
    cmbGrid->clear();
    if (!gDbSys)
        return;
    // Only the GridList rows of the given grid type go into the combo. The window title is set on
    // each row, so the last row's name is the one shown.
    const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From GridList Where GridType=?"), {m_gridType});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InitSetting"), QStringLiteral("ndParent"), gDbSys->GetLastError());
        return;
    }
    try {
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            const QString name = rs->Text(QStringLiteral("ChineseName"));
            const int type = gridSetNumber(rs->Text(QStringLiteral("GridType")));
            // The user reads the grid's name; its number and table stay behind the entry.
            setWindowTitle(QStringLiteral("列设置[%1]").arg(name));
            cmbGrid->addItem(name, type);
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InitSetting"), QStringLiteral("ndParent"), e.text());
        return;
    }
    // When no entry carries the grid type, nothing is selected and the column grid stays empty.
    const int index = cmbGrid->findData(m_gridType);
    if (index >= 0) {
        cmbGrid->setCurrentIndex(index);
        LoadSelectedGridType();
    }
}

void dlgGridSet::LoadSelectedGridType()
{
    if (cmbGrid->currentIndex() < 0)
        return;
    m_gridType = cmbGrid->currentData().toInt();
    // The text boxes are filled from the cached definition only; a grid type not in the cache
    // leaves them as they were.
    if (const auto disp = mdlGridEx::gGridDisps.find(m_gridType)) {
        txtRowHeigh->setText(QString::number(disp->StoredRowHeightMin()));
        chkWordWrap->setChecked(disp->GetWordWrap() != 0);
        txtFixRows->setText(QString::number(disp->GetFixRows()));
    }
    m_table.clear();
    m_fields.reset();
    const QString where = QStringLiteral(" Where GridType=?");
    if (const auto list = gDbSys->OpenRsParams(QStringLiteral("Select * From GridList") + where, {m_gridType});
        list && !list->IsEOF())
        m_table = list->Text(QStringLiteral("TblName")).trimmed();
    if (!m_table.isEmpty() && gDbAdo && gridSetIsPlainIdentifier(m_table))
        m_fields = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where 1=-1").arg(m_table), {});

    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From GridDisp") + where + QStringLiteral(" Order By OrderNo"),
                                   {m_gridType});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("cmbGrid_Click"), QStringLiteral("ndParent"), gDbSys->GetLastError());
        return;
    }
    // A GridDisp table without the SortMode column gets it added; a failure is only logged, and
    // loading goes on.
    if (!mdlIndex::IsExistRsField(rs, QStringLiteral("SortMode"))
        && !gDbSys->ExecSql(QStringLiteral("Alter Table GridDisp Add SortMode varchar(50)"), 600))
        mdlFile::SaveErrorLog(this, QStringLiteral("cmbGrid_Click"), QStringLiteral("ndParent"), gDbSys->GetLastError());

    prepareColumns();
    lw::ui::FlexGrid &g = *grdCols;
    // Fields the configuration database lacks are skipped. Numeric fields pass through
    // gridSetNumber, so "1.0" shows as "1".
    const auto put = [&](int r, const char *key, const QString &field, bool number) {
        if (!rs->HasField(field))
            return;
        const QString text = rs->Text(field);
        g.setTextMatrix(r, g.colIndex(QString::fromLatin1(key)), number ? QString::number(gridSetNumber(text)) : text);
    };
    try {
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            const int r = g.rows();
            g.setRows(r + 1);
            g.setTextMatrix(r, 0, rs->Text(QStringLiteral("OrderNo")));
            put(r, "ID", QStringLiteral("ID"), true);
            put(r, "SqlNo", QStringLiteral("SqlNo"), true);
            for (const char *k : {"Key", "Caption", "Width", "Format", "SortMode", "EditType"})
                put(r, k, QString::fromLatin1(k), false);
            // Name is read only from configuration databases of version 2 or later.
            if (gDBSysVer >= 2)
                put(r, "Name", QStringLiteral("Name"), false);
            put(r, "DataType", QStringLiteral("DataType"), true);
            put(r, "Alignment", QStringLiteral("Alignment"), true);
            const QString hiddenText = rs->Text(QStringLiteral("IsHidden"));
            // IsHidden is shown inverted as IsShow. "True", "-1", "1" or any non-zero number such
            // as "2" count as hidden.
            const bool hidden = gridSetTicked(hiddenText) || gridSetNumber(hiddenText) != 0;
            g.setTextMatrix(r, g.colIndex(u"IsShow"), hidden ? QStringLiteral("False") : QStringLiteral("True"));
            const QString flagText = rs->HasField(QStringLiteral("SQLFlag")) ? rs->Text(QStringLiteral("SQLFlag")) : QString();
            const bool flag = gridSetTicked(flagText) || gridSetNumber(flagText) != 0;
            g.setTextMatrix(r, g.colIndex(u"SQLFlag"), flag ? QStringLiteral("True") : QStringLiteral("False"));
            // The row data carries the GridDisp ID, which the move and delete helpers are given
            // the grid for.
            g.setRowData(r, lw::ui::FlexRowData::fromNumber(gridSetNumber(rs->Text(QStringLiteral("ID")))));
            g.setRowOutlineLevel(r, 0);
            g.setIsSubtotal(r, true);
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("cmbGrid_Click"), QStringLiteral("ndParent"), e.text());
    }
}

bool dlgGridSet::BeforeEdit(int col)
{
    static const QStringList editable = {
        QStringLiteral("key"),      QStringLiteral("isshow"),   QStringLiteral("caption"),   QStringLiteral("format"),
        QStringLiteral("width"),    QStringLiteral("sqlno"),    QStringLiteral("sortmode"),  QStringLiteral("datatype"),
        QStringLiteral("alignment"), QStringLiteral("edittype"), QStringLiteral("sqlflag")};
    // Keys are compared in lower case. ID, Name and the order-number column are never editable.
    return editable.contains(grdCols->colKey(col).toLower());
}

bool dlgGridSet::ValidateEdit(int col)
{
    // The flag is set before the permission check, so even a refused edit makes the save rewrite
    // every GridDisp row.
    IsChangeGrid = true;
    // The query flag can be set only when neither operation check (1073, 1249) refuses.
    if (grdCols->colKey(col).compare(QLatin1String("SQLFlag"), Qt::CaseInsensitive) == 0
        && (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1))) {
        lw::MsgBox(QStringLiteral("只有管理员权限才能设置查询标志！"), lw::vbExclamation);
        return false;
    }
    return true;
}

void dlgGridSet::ShowHiddenRows(bool hide)
{
    lw::ui::FlexGrid &g = *grdCols;
    const int c = g.colIndex(u"IsShow");
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        // An empty IsShow cell is set to "False" first, so it counts as not shown.
        if (g.textMatrix(r, c).trimmed().isEmpty())
            g.setTextMatrix(r, c, QStringLiteral("False"));
        // Only rows not ticked as shown are affected: they are hidden when the option is on and
        // shown again when it is off.
        if (!gridSetTicked(g.textMatrix(r, c)))
            g.setRowHidden(r, hide);
    }
}

void dlgGridSet::RunCommand(const QString &key)
{
    const QString k = key.toLower();
    // Top, Up, Down and Bottom map to the move codes given to ProcGridMove; 0 means the key is not
    // a move.
    const int move = k == QLatin1String("top") ? 4 : k == QLatin1String("up") ? 2 : k == QLatin1String("down") ? 3
                   : k == QLatin1String("bottom") ? 5 : 0;
    if (move) {
        mdlGridEx::ProcGridMove(grdCols, move, true, gDbSys, QStringLiteral("GridDisp"));
    } else if (k == QLatin1String("add")) {
        AddGridDispRow();
    } else if (k == QLatin1String("delete")) {
        DeleteRows();
    } else if (k == QLatin1String("ok")) {
        if (ApplySetting())
            close();
    } else if (k == QLatin1String("apply")) {
        ApplySetting();
    } else if (k == QLatin1String("cancel")) {
        // ModalResult is 2 for Cancel; ApplySetting sets 1.
        ModalResult = 2;
        close();
    }
}

// The new definition stays in the dialog (no ID yet) until the save writes it; Cancel drops it.
void dlgGridSet::AddGridDispRow()
{
    lw::ui::FlexGrid &g = *grdCols;
    int r;
    const int p = g.row();
    // With no data rows, or with the current row in the header, the new row goes first. Otherwise
    // it goes after the current row and after any rows below it with a deeper outline level.
    if (g.rows() == g.fixedRows() || p < g.fixedRows()) {
        g.addItem(QString(), g.fixedRows());
        r = g.fixedRows();
    } else {
        r = p + 1;
        while (r < g.rows() && g.rowOutlineLevel(r) > g.rowOutlineLevel(p))
            ++r;
        g.addItem(QString(), r);
    }
    g.setIsSubtotal(r, true);
    g.setRowOutlineLevel(r, 0);
    // Boolean cells start as "False", so a new definition starts hidden with no query flag.
    for (int c = 0; c < g.cols(); ++c)
        if (g.colDataType(c) == 11)
            g.setTextMatrix(r, c, QStringLiteral("False"));
    g.setTextMatrix(r, g.colIndex(u"Width"), QStringLiteral("1000"));
    g.setTextMatrix(r, g.colIndex(u"Alignment"), QStringLiteral("1"));
    g.setTextMatrix(r, g.colIndex(u"DataType"), QStringLiteral("0"));
    // The ID cell stays empty, so SaveSetting sees an ID of 0 or less and inserts the row.
    g.setTextMatrix(r, 0, QString::number(r));
    IsChangeGrid = true;
}

void dlgGridSet::DeleteRows()
{
    lw::ui::FlexGrid &g = *grdCols;
    const int keyCol = g.colIndex(u"Key");
    QList<int> rows;
    for (int i = 0; i < g.selectedRows(); ++i)
        rows << g.selectedRow(i);
    // Without a selection, the current data row is the one deleted.
    if (rows.isEmpty() && g.row() >= g.fixedRows())
        rows << g.row();
    if (rows.isEmpty())
        return;
    for (int r : rows) {
        if (kGridSetSystemKeys.contains(g.textMatrix(r, keyCol).trimmed().toLower())) {
            lw::MsgBox(QStringLiteral(" ID GroupID OrderN Code Name等字段为系统字段，不允许删除，如果不想显示这些字段可以"
                                      "隐藏，因为删除可能会导致意外的错误！"),
                       lw::vbExclamation);
            return;
        }
    }
    const int idCol = g.colIndex(u"ID");
    bool allNew = true;
    for (int r : rows)
        allNew = allNew && gridSetNumber(g.textMatrix(r, idCol)) <= 0;
    // When every row to delete has no ID yet, the rows leave only the grid; otherwise
    // GridDelFromDB also deletes the GridDisp rows. For example, rows with IDs 0 and 12 take the
    // database path.
    if (allNew)
        mdlGridEx::GridDelSelRows(grdCols, QString(), keyCol);
    else
        mdlGridEx::GridDelFromDB(grdCols, gDbSys, QStringLiteral("GridDisp"), true, false, 0);
}

bool dlgGridSet::SaveSetting()
{
    lw::ui::FlexGrid &g = *grdCols;
    // A header-row count below 1, or a non-numeric one, is corrected to 1 in the box before it is
    // read.
    if (gridSetNumber(txtFixRows->text()) < 1)
        txtFixRows->setText(QStringLiteral("1"));
    const int rowHeight = gridSetNumber(txtRowHeigh->text());
    const int fixRows = gridSetNumber(txtFixRows->text());
    const int wordWrap = chkWordWrap->isChecked() ? 1 : 0;
    const int keyCol = g.colIndex(u"Key");

    // Checks first: a refused save writes nothing.
    QStringList missing;
    // Keys are checked only when the columns were changed. An empty key, or a duplicate such as
    // "Code" beside "CODE", refuses the save before any statement runs.
    if (IsChangeGrid) {
        QHash<QString, QString> seen;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const QString key = g.textMatrix(r, keyCol);
            if (key.trimmed().isEmpty()) {
                lw::MsgBox(QStringLiteral("第 %1 行的编码为空，请填写编码后再保存。").arg(r), lw::vbExclamation);
                return false;
            }
            const QString lower = key.toLower();
            if (seen.contains(lower)) {
                lw::MsgBox(QStringLiteral("编码【%1】与【%2】重复（不区分大小写）！重复编码将不能保存，请更改重复的编码使其唯一")
                               .arg(key, seen.value(lower)),
                           lw::vbExclamation);
                return false;
            }
            seen.insert(lower, key);
        }
    }

    DbTransaction tx(*gDbSys);
    if (!tx.ok()) {
        lw::MsgBox(QStringLiteral("表格设置保存失败：") + gDbSys->GetLastError(), lw::vbExclamation);
        return false;
    }
    QString failure;
    // After the first failure the later statements are skipped and commit is not attempted;
    // failure keeps the first error text.
    const auto exec = [&](const QString &sql, const QVariantList &params) {
        if (failure.isEmpty() && !gDbSys->ExecParams(sql, params))
            failure = gDbSys->GetLastError();
    };
    exec(QStringLiteral("Update GridList Set RowHeight=?, FixRows=?, WordWrap=? Where GridType=?"),
         {rowHeight, fixRows, wordWrap, m_gridType});
    QList<QPair<int, int>> newIds; // row, id
    if (IsChangeGrid) {
        const int idCol = g.colIndex(u"ID");
        // GetNextID is called once per save, and later new rows count on from it. For example, if
        // it returns 40, two new rows get 40 and 41.
        int nextId = 0;
        for (int r = g.fixedRows(); r < g.rows() && failure.isEmpty(); ++r) {
            const QString key = g.textMatrix(r, keyCol);
            int id = gridSetNumber(g.textMatrix(r, idCol));
            if (id <= 0) {
                if (nextId == 0)
                    nextId = mdlIndex::GetNextID(gDbSys, QStringLiteral("GridDisp"));
                id = nextId++;
                // A new row is first inserted with placeholder values; the Update below fills in
                // all its fields.
                exec(QStringLiteral("Insert Into GridDisp (ID, GridType, OrderNo, Width, Alignment) Values (?, ?, ?, 1000, 1)"),
                     {id, m_gridType, r});
                newIds.append({r, id});
            }
            const bool exists = IsExistField(key, m_fields);
            // A key not found in the record table is marked DBNotExist=1. It is reported
            // afterwards unless the grid type has no table or the key is one the grids compute.
            if (!exists) {
                exec(QStringLiteral("Update GridDisp Set DBNotExist=1 Where ID=?"), {id});
                if (!m_table.isEmpty() && !kGridSetComputedKeys.contains(key.toLower()))
                    missing << key;
            }
            // OrderNo is the grid row, so the stored order follows the rows as they now stand.
            // IsHidden is the inverse of IsShow.
            const QVariantList values = {
                key,
                gridSetTicked(g.textMatrix(r, g.colIndex(u"IsShow"))) ? 0 : 1,
                g.textMatrix(r, g.colIndex(u"Caption")),
                g.textMatrix(r, g.colIndex(u"Format")),
                r,
                gridSetNumber(g.textMatrix(r, g.colIndex(u"Width"))),
                qRound(g.valueMatrix(r, g.colIndex(u"Alignment"))),
                qRound(g.valueMatrix(r, g.colIndex(u"DataType"))),
                gridSetNumber(g.textMatrix(r, g.colIndex(u"SqlNo"))),
                gridSetTicked(g.textMatrix(r, g.colIndex(u"SQLFlag"))) ? 1 : 0,
                g.textMatrix(r, g.colIndex(u"SortMode")),
                g.textMatrix(r, g.colIndex(u"EditType")),
                id};
            exec(QStringLiteral("Update GridDisp Set [Key]=?, IsHidden=?, Caption=?, Format=?, OrderNo=?, Width=?, "
                                "Alignment=?, DataType=?, SqlNo=?, SQLFlag=?, SortMode=?, EditType=? Where ID=?"),
                 values);
        }
    }
    if (failure.isEmpty() && !tx.commit())
        failure = gDbSys->GetLastError();
    if (!failure.isEmpty()) {
        lw::MsgBox(QStringLiteral("表格设置保存失败，未作任何修改：") + failure, lw::vbExclamation);
        return false;
    }
    // New IDs reach the grid only after a successful commit, so after a failed save the rows still
    // have no ID and the next save inserts them again.
    for (const auto &n : newIds) {
        g.setTextMatrix(n.first, g.colIndex(u"ID"), QString::number(n.second));
        g.setRowData(n.first, lw::ui::FlexRowData::fromNumber(n.second));
    }
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r));

    if (m_grid) {
        // As in GetRowHeightMin, a height below 270 is given to the calling grid as 300.
        m_grid->setRowHeightMin(rowHeight < 270 ? 300 : rowHeight);
        m_grid->setWordWrap(wordWrap != 0);
        if (fixRows > m_grid->rows())
            m_grid->setRows(m_grid->rows() + 1);
        m_grid->setFixedRows(fixRows);
    }
    // The note about missing fields comes only after a successful save and does not change its
    // result.
    if (!missing.isEmpty())
        lw::MsgBox(QStringLiteral("[%1]等字段在数据库中不存在,可能无法起作用，该提示对系统正常使用毫无影响！")
                       .arg(missing.join(QLatin1Char(','))),
                   lw::vbInformation);
    return true;
}

bool dlgGridSet::ApplySetting()
{
    if (!SaveSetting())
        return false;
    // The refresh uses the grid type the dialog was opened for, not the one now in the combo.
    if (m_grid)
        mdlGridEx::RefreshGridDisp(m_grid, m_initialGridType, m_commandId);
    else if (m_initialGridType > 0) {
        // The calling window closed meanwhile: only the cached definition is refreshed.
        mdlGridEx::gGridDisps.remove(m_initialGridType);
        // Removing the cached definition and then reading it again reloads it from GridDisp.
        mdlGridEx::GridDispOf(m_initialGridType);
    }
    // A second grid is laid out again from the same grid type.
    if (m_second)
        mdlGridEx::InitGrid(m_second, m_initialGridType, false, 0);
    ModalResult = 1;
    return true;
}

bool dlgGridSet::IsExistField(const QString &name, const std::shared_ptr<Recordset> &rs) const
{
    // Without a field list (no table, a name that failed the check, or a failed query), every key
    // counts as existing. "groupname" always exists, and the comparison ignores case.
    if (!m_fields || !rs)
        return true;
    if (name.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0)
        return true;
    for (int i = 0; i < rs->FieldCount(); ++i)
        if (rs->Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool dlgGridSet::RsFieldAdd(const QString &field, int fieldType, const QString &table)
{
    // Neither the dialog's own table nor the target table may be a bill table, and the field
    // cannot be "groupname".
    if (m_table.isEmpty() || kGridSetBillTables.contains(m_table.toLower())
        || field.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0)
        return false;
    if (!gDbAdo || !gridSetIsPlainIdentifier(field) || !gridSetIsPlainIdentifier(table)
        || kGridSetBillTables.contains(table.toLower()) || !gDbAdo->IsExistTable(table))
        return false;
    QString type;
    // Field types 3, 7/133/134, 14 and 200 map to int, datetime, float and varchar(100) columns;
    // any other type adds nothing.
    switch (fieldType) {
    case 3: type = QStringLiteral(" int Default(0)"); break;
    case 7:
    case 133:
    case 134: type = QStringLiteral(" datetime DEFAULT (date())"); break;
    case 14: type = QStringLiteral(" float Default(0)"); break;
    case 200: type = QStringLiteral(" varchar(100)"); break;
    default: return false;
    }
    QString sql = QStringLiteral("alter table ") + table + QStringLiteral(" add ") + field + type;
    // For a database of type 1, the statement is rewritten by SqlToServer before it runs.
    if (gDbAdo->GetDbType() == 1)
        mdlSystem::SqlToServer(sql);
    if (!gDbAdo->ExecSql(sql, 600))
        mdlFile::SaveErrorLog(this, QStringLiteral("RsFieldAdd"), table + QLatin1Char('.') + field, gDbAdo->GetLastError());
    return false;
}

bool dlgGridSet::RsFeildDelete(const QString &field, const QString &table)
{
    if (m_table.isEmpty() || !gDbAdo || !gridSetIsPlainIdentifier(field) || !gridSetIsPlainIdentifier(table)
        || kGridSetBillTables.contains(table.toLower()) || !gDbAdo->IsExistTable(table))
        return false;
    // The same checks as for adding apply; a failed drop is logged with table.field.
    if (!gDbAdo->ExecSql(QStringLiteral("alter table ") + table + QStringLiteral(" drop column ") + field, 600))
        mdlFile::SaveErrorLog(this, QStringLiteral("RsFeildDelete"), table + QLatin1Char('.') + field,
                              gDbAdo->GetLastError());
    return false;
}

void dlgGridSet::storeSettings()
{
    // This runs only once, so a close that follows an earlier store does not write the settings
    // twice.
    if (m_settingsStored)
        return;
    m_settingsStored = true;
    // Placement and the hidden-rows option are stored under the grid type now selected.
    mdlReg::SaveFormPosEx(this, QString::number(m_gridType));
    mdlReg::SetRegSetting(QStringLiteral("chkShow") + QString::number(m_gridType), chkShow->isChecked() ? 1 : 0);
}

void dlgGridSet::closeEvent(QCloseEvent *event)
{
    storeSettings();
    QDialog::closeEvent(event);
}
