/*
 * Shows the re-coding options dialog and runs a re-code of the records listed in a grid. The
 * constructor builds the widgets and ends in Form_Load, which restores the last choices from
 * settings. cmdOK_Click checks and saves the choices and sets mRet to 1, while Cancel leaves it at
 * 2. mdlIO::ObjectReCode runs the dialog modally, turns the grid rows into re-code rows, and has
 * mdlDoc plan and apply the new codes. It then writes the new codes into the grid and can export a
 * table of old and new codes.
 */
#include "exchange/dlgReCode.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "exchange/mdlIO.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Every setting of the dialog is stored under "dlgReCode" followed by the name, e.g.
// "dlgReCodeCodeLen".
QString rcKey(const char *name)
{
    return QStringLiteral("dlgReCode") + QString::fromLatin1(name);
}

// Reads the setting as text and keeps its leading number, truncated to an int; def is passed to
// GetRegSetting as its default.
int rcInt(const char *name, int def)
{
    return int(lwconv::leadingNumber(mdlReg::GetRegSetting(rcKey(name), def).toString()));
}

} // namespace

// The button groups give each radio button its array index as id, so the index of the checked
// button is the stored option value.
dlgReCode::dlgReCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgReCode"));
    setWindowTitle(QStringLiteral("重新编码"));
    auto *root = new QVBoxLayout(this);

    auto *range = new QGroupBox(QStringLiteral("编码范围"), this);
    range->setObjectName(QStringLiteral("frameRange"));
    auto *rangeLay = new QHBoxLayout(range);
    auto *rangeGroup = new QButtonGroup(this);
    const char16_t *rangeCaptions[] = {u"全部", u"选定行"};
    for (int i = 0; i < 2; ++i) {
        optRange[i] = new QRadioButton(QString::fromUtf16(rangeCaptions[i]), range);
        rangeGroup->addButton(optRange[i], i);
        rangeLay->addWidget(optRange[i]);
        // The range takes effect on click; cmdOK_Click reads the checked button again in any case.
        connect(optRange[i], &QRadioButton::clicked, this, [this, i] { mlngRange = i; });
    }
    auto *field = new QGroupBox(QStringLiteral("重编编码 字段"), this);
    field->setObjectName(QStringLiteral("frameField"));
    auto *fieldLay = new QHBoxLayout(field);
    auto *fieldGroup = new QButtonGroup(this);
    const char16_t *fieldCaptions[] = {u"编码Code", u"条码BarCode"};
    for (int i = 0; i < 2; ++i) {
        optType[i] = new QRadioButton(QString::fromUtf16(fieldCaptions[i]), field);
        fieldGroup->addButton(optType[i], i);
        fieldLay->addWidget(optType[i]);
    }
    auto *top = new QHBoxLayout;
    top->addWidget(range);
    top->addWidget(field);
    root->addLayout(top);

    auto *rules = new QGroupBox(QStringLiteral("编码规则"), this);
    rules->setObjectName(QStringLiteral("frameRule"));
    auto *rulesLay = new QGridLayout(rules);
    auto *ruleGroup = new QButtonGroup(this);
    optReCodeType[0] = new QRadioButton(QStringLiteral("&1.按前最加前缀"), rules);
    txtPreCode = new QLineEdit(rules);
    txtPreCode->setMaximumWidth(80);
    txtCodeLen = new QLineEdit(rules);
    txtCodeLen->setMaximumWidth(60);
    rulesLay->addWidget(optReCodeType[0], 0, 0);
    rulesLay->addWidget(txtPreCode, 0, 1);
    auto *lblCodeLen = new QLabel(QStringLiteral("编码长度为"), rules);
    lblCodeLen->setObjectName(QStringLiteral("lblCodeLen"));
    rulesLay->addWidget(lblCodeLen, 0, 2);
    rulesLay->addWidget(txtCodeLen, 0, 3);
    optReCodeType[1] = new QRadioButton(QStringLiteral("&2.改变Code字段，Code=CodeEx"), rules);
    chkAddTpye[0] = new QCheckBox(QStringLiteral("+"), rules);
    chkAddTpye[0]->setObjectName(QStringLiteral("chkAddTpye"));
    rulesLay->addWidget(optReCodeType[1], 1, 0);
    rulesLay->addWidget(chkAddTpye[0], 1, 1);
    auto *lblAddID0 = new QLabel(QStringLiteral("ID,针对商品资料编码"), rules);
    lblAddID0->setObjectName(QStringLiteral("lblAddID"));
    rulesLay->addWidget(lblAddID0, 1, 2, 1, 2);
    optReCodeType[2] = new QRadioButton(QStringLiteral("&3.改变CodeEx字段，CodeEx=Code"), rules);
    chkAddTpye[1] = new QCheckBox(QStringLiteral("+"), rules);
    chkAddTpye[1]->setObjectName(QStringLiteral("chkAddTpye"));
    rulesLay->addWidget(optReCodeType[2], 2, 0);
    rulesLay->addWidget(chkAddTpye[1], 2, 1);
    auto *lblAddID1 = new QLabel(QStringLiteral("ID,针对商品资料编码"), rules);
    lblAddID1->setObjectName(QStringLiteral("lblAddID"));
    rulesLay->addWidget(lblAddID1, 2, 2, 1, 2);
    // One group for the three rules, so exactly one rule can be checked at a time.
    for (int i = 0; i < 3; ++i)
        ruleGroup->addButton(optReCodeType[i], i);
    root->addWidget(rules);

    chkReCodeNull = new QCheckBox(QStringLiteral("只对空编码重新编码"), this);
    chkReCodeNull->setObjectName(QStringLiteral("chkReCodeNull"));
    connect(chkReCodeNull, &QCheckBox::clicked, this, [this](bool on) { mlngReCodeNull = on ? 1 : 0; });
    chkStartNo = new QCheckBox(QStringLiteral("应用起始编号"), this);
    chkStartNo->setObjectName(QStringLiteral("chkStartNo"));
    txtStartNo = new QLineEdit(this);
    txtStartNo->setMaximumWidth(100);
    chkRecodeAutoExport = new QCheckBox(QStringLiteral("重新编码完毕后，自动导出编码对照表到Excel"), this);
    chkRecodeAutoExport->setObjectName(QStringLiteral("chkRecodeAutoExport"));
    chkReCodeGroup = new QCheckBox(QStringLiteral("重新编码自动加上所在分组编码作为前缀"), this);
    chkReCodeGroup->setObjectName(QStringLiteral("chkReCodeGroup"));
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(chkReCodeNull);
    startRow->addStretch(1);
    startRow->addWidget(chkStartNo);
    startRow->addWidget(txtStartNo);
    root->addLayout(startRow);
    root->addWidget(chkRecodeAutoExport);
    root->addWidget(chkReCodeGroup);
    auto *note1 = new QLabel(QStringLiteral("注意：对于商品资料编码，Code必须唯一，可以采用规则2或者3快速生成编码规则"), this);
    auto *note2 = new QLabel(QStringLiteral("重新编码后，编码将变得比较规范方便查找，强烈建议用户从其他数据源（Excel，Access等）导入数据后做一次重新编码工作"), this);
    note1->setObjectName(QStringLiteral("lblNote1"));
    note2->setObjectName(QStringLiteral("lblNote2"));
    note1->setWordWrap(true);
    note2->setWordWrap(true);
    root->addWidget(note1);
    root->addWidget(note2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &dlgReCode::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &dlgReCode::cmdCancel_Click);
    // Must run last: Form_Load sets the state of every widget created above.
    Form_Load();
}

// The position is saved when the dialog is destroyed; ObjectReCode's dialog lives on the stack, so
// this happens as that function returns.
dlgReCode::~dlgReCode()
{
    mdlReg::SaveFormPos(this);
}

void dlgReCode::Form_Load()
{
    // 2 means "not confirmed" until cmdOK_Click sets 1.
    mRet = 2;
    mlngType = rcInt("optType", 0);
    mlngReCodeNull = rcInt("chkReCodeNull", 0);
    mlngRange = rcInt("optRange", 0);
    // A stored value outside 0..1 leaves no button checked; cmdOK_Click then keeps the stored
    // value, since no checked button overrides it.
    for (int i = 0; i < 2; ++i) {
        if (i == mlngType)
            optType[i]->setChecked(true);
        if (i == mlngRange)
            optRange[i]->setChecked(true);
    }
    mlngReCodeType = rcInt("optReCodeType", 0);
    for (int i = 0; i < 3; ++i)
        if (i == mlngReCodeType)
            optReCodeType[i]->setChecked(true);
    chkAddTpye[0]->setChecked(rcInt("AddType0", 0) != 0);
    // Unlike the other options, "+ID" for rule 3 starts checked when nothing is stored.
    chkAddTpye[1]->setChecked(rcInt("AddType1", 1) != 0);
    chkReCodeNull->setChecked(mlngReCodeNull != 0);
    txtPreCode->setText(mdlReg::GetRegSetting(rcKey("PreCode"), QStringLiteral("A")).toString());
    txtCodeLen->setText(mdlReg::GetRegSetting(rcKey("CodeLen"), 6).toString());
    chkReCodeGroup->setChecked(rcInt("ReCodeGroup", 0) != 0);
    chkRecodeAutoExport->setChecked(rcInt("RecodeAutoExport", 0) != 0);
    chkStartNo->setChecked(rcInt("chkStartNo", 0) != 0);
    // The member's current value is the fallback when no start number is stored.
    mlngStartNo = lwconv::leadingNumber(mdlReg::GetRegSetting(rcKey("mlngStartNo"), mlngStartNo).toString());
    txtStartNo->setText(QString::number(mlngStartNo));
    mdlReg::LoadFormPos(this);
}

// Copies the checked buttons into the members, validates the code length, stores every choice in
// settings, and only then accepts.
void dlgReCode::cmdOK_Click()
{
    for (int i = 0; i < 2; ++i) {
        if (optType[i]->isChecked())
            mlngType = i;
        if (optRange[i]->isChecked())
            mlngRange = i;
    }
    for (int i = 0; i < 3; ++i)
        if (optReCodeType[i]->isChecked())
            mlngReCodeType = i;
    const double len = lwconv::leadingNumber(txtCodeLen->text());
    // The length only matters for rule 1 (prefix). For example, "0", "31" or "abc" give a length
    // outside 1..30, so the message shows, focus goes to the field and the dialog stays open.
    if (mlngReCodeType == 0 && (len < 1 || len > 30)) {
        lw::MsgBox(QStringLiteral("编码长度必须是1到30之间的数字！"), lw::vbExclamation);
        txtCodeLen->setFocus();
        return;
    }
    // Only whole numbers are kept, e.g. "12.7" becomes 12.
    mlngStartNo = std::floor(lwconv::leadingNumber(txtStartNo->text()));
    mlchkStartNo = chkStartNo->isChecked() ? 1 : 0;
    mlngReCodeNull = chkReCodeNull->isChecked() ? 1 : 0;
    mlngAddType0 = chkAddTpye[0]->isChecked() ? 1 : 0;
    mlngAddTYpe1 = chkAddTpye[1]->isChecked() ? 1 : 0;
    mdlReg::SetRegSetting(rcKey("optType"), mlngType);
    mdlReg::SetRegSetting(rcKey("chkReCodeNull"), mlngReCodeNull);
    mdlReg::SetRegSetting(rcKey("optRange"), mlngRange);
    mdlReg::SetRegSetting(rcKey("optReCodeType"), mlngReCodeType);
    mdlReg::SetRegSetting(rcKey("AddType0"), mlngAddType0);
    mdlReg::SetRegSetting(rcKey("AddType1"), mlngAddTYpe1);
    mdlReg::SetRegSetting(rcKey("PreCode"), txtPreCode->text());
    // Stored as an integer: "6.5" is saved as "6".
    mdlReg::SetRegSetting(rcKey("CodeLen"), QString::number(int(len)));
    mdlReg::SetRegSetting(rcKey("ReCodeGroup"), chkReCodeGroup->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rcKey("RecodeAutoExport"), chkRecodeAutoExport->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rcKey("chkStartNo"), mlchkStartNo);
    mdlReg::SetRegSetting(rcKey("mlngStartNo"), QString::number(mlngStartNo));
    mRet = 1;
    // hide() comes before done(): the dialog is gone from the screen before exec() returns.
    hide();
    done(QDialog::Accepted);
}

void dlgReCode::cmdCancel_Click()
{
    // Leaves the settings untouched; ObjectReCode sees mRet 2 and does nothing.
    mRet = 2;
    done(QDialog::Rejected);
}

// Packs the confirmed choices for mdlDoc. The prefix and length are read again from the text
// fields, so they match what cmdOK_Click validated only if called right after it.
mdlDoc::ReCodeOptions dlgReCode::Options() const
{
    mdlDoc::ReCodeOptions o;
    o.reCodeType = mlngReCodeType;
    o.preCode = txtPreCode->text();
    o.codeLen = int(lwconv::leadingNumber(txtCodeLen->text()));
    o.addIdToRule2 = chkAddTpye[0]->isChecked();
    o.addIdToRule3 = chkAddTpye[1]->isChecked();
    o.type = mlngType;
    // Without the start-number box checked, numbering starts at 1 whatever number is typed.
    o.startNo = mlchkStartNo != 0 ? int(mlngStartNo) : 1;
    o.onlyEmpty = mlngReCodeNull != 0;
    return o;
}

namespace mdlIO {

// Returns -1 when nothing could be done: no grid or table, cancel, no ID column, unreadable codes
// or a failed write. It returns 0 when no row qualifies, otherwise the number of changed codes.
int ObjectReCode(QWidget *window, lw::ui::FlexGrid *grid, const QString &table)
{
    if (!grid || table.isEmpty())
        return -1;
    // The dialog's parent is the top-level window of the given widget, not the widget itself.
    dlgReCode dlg(window ? window->window() : nullptr);
    dlg.exec();
    if (dlg.mRet != 1)
        return -1;
    const mdlDoc::ReCodeOptions options = dlg.Options();
    // Read before the dialog goes out of scope; the export happens after the grid update.
    const bool autoExport = dlg.chkRecodeAutoExport->isChecked();
    const int colId = grid->colIndex(u"ID");
    if (colId < 0) {
        lw::MsgBox(QStringLiteral("列表中没有ID列，无法重新编码！"), lw::vbExclamation);
        return -1;
    }
    const int colCode = grid->colIndex(u"Code");
    const int colCodeEx = grid->colIndex(u"CodeEx");
    const int colBar = grid->colIndex(u"BarCode");
    const int colName = grid->colIndex(u"Name");
    QList<int> gridRows;
    if (dlg.mlngRange == 1) {
        // Selected header rows (below fixedRows) are skipped, so only data rows are re-coded.
        for (int i = 0; i < grid->selectedRows(); ++i)
            if (grid->selectedRow(i) >= grid->fixedRows())
                gridRows.append(grid->selectedRow(i));
    } else {
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            gridRows.append(r);
    }
    QList<mdlDoc::ReCodeRow> rows;
    QHash<int, int> rowOfId;
    for (int r : gridRows) {
        mdlDoc::ReCodeRow row;
        // Rows whose ID is not a positive number are skipped, as are blank rows. If two grid rows
        // share an ID, rowOfId keeps the later one.
        row.id = int(lwconv::leadingNumber(grid->textMatrix(r, colId)));
        if (row.id <= 0)
            continue;
        // A missing column gives an empty string rather than an error.
        row.code = colCode >= 0 ? grid->textMatrix(r, colCode) : QString();
        row.codeEx = colCodeEx >= 0 ? grid->textMatrix(r, colCodeEx) : QString();
        row.barCode = colBar >= 0 ? grid->textMatrix(r, colBar) : QString();
        rows.append(row);
        rowOfId.insert(row.id, r);
    }
    if (rows.isEmpty()) {
        lw::MsgBox(QStringLiteral("没有要重新编码的记录！"), lw::vbInformation);
        return 0;
    }
    // Rule 1 checks clashes in the column chosen by the Code/BarCode option.
    const QString ruleColumn = options.type == 1 ? QStringLiteral("BarCode") : QStringLiteral("Code");
    QSet<QString> taken;
    // Only the prefix rule needs the codes already in the table, so it can avoid giving a new code
    // that another record has.
    if (options.reCodeType == 0) {
        QString why;
        const auto stored = mdlDoc::StoredCodes(table, ruleColumn, &why);
        if (!stored) {
            lw::MsgBox(QStringLiteral("无法读取现有编码：") + why, lw::vbExclamation);
            return -1;
        }
        taken = *stored;
        // The codes of the rows being re-coded are given up by them.
        for (const mdlDoc::ReCodeRow &row : rows) {
            const QString old = options.type == 1 ? row.barCode : row.code;
            // With "only empty codes" on, rows that have a code keep it, so their codes stay
            // taken.
            if (!options.onlyEmpty || old.isEmpty())
                taken.remove(old);
        }
    }
    const QList<mdlDoc::ReCodeChange> changes = mdlDoc::PlanReCode(options, rows, taken);
    // On failure no grid cell has been changed yet, since the grid is updated only after
    // ApplyReCode succeeds.
    if (!mdlDoc::ApplyReCode(table, changes)) {
        lw::MsgBox(QStringLiteral("重新编码失败，没有修改任何编码，原因已记入错误日志。"), lw::vbExclamation);
        return -1;
    }
    // The list shows the new codes; the table of old and new codes is built on the way.
    auto *map = new lw::ui::FlexGrid(nullptr);
    // A parentless grid used only as the export source: one header row, five columns, no fixed
    // columns; it is deleted at the end.
    map->setCols(5);
    map->setFixedRows(1);
    map->setFixedCols(0);
    map->setRows(1);
    const char16_t *heads[] = {u"ID", u"名称", u"字段", u"原编码", u"新编码"};
    for (int c = 0; c < 5; ++c)
        map->setTextMatrix(0, c, QString::fromUtf16(heads[c]));
    for (const mdlDoc::ReCodeChange &ch : changes) {
        // A change whose ID has no grid row, or whose column the grid lacks, leaves the grid
        // alone. It still gets a map row, with empty name and old code.
        const int r = rowOfId.value(ch.id, -1);
        const int c = grid->colIndex(ch.column);
        QString old;
        if (r >= 0 && c >= 0) {
            // The old value is read before it is overwritten, so the map shows both.
            old = grid->textMatrix(r, c);
            grid->setTextMatrix(r, c, ch.value);
        }
        // The map grows by one row per change, after the header row.
        const int m = map->rows();
        map->setRows(m + 1);
        map->setTextMatrix(m, 0, QString::number(ch.id));
        map->setTextMatrix(m, 1, r >= 0 && colName >= 0 ? grid->textMatrix(r, colName) : QString());
        map->setTextMatrix(m, 2, ch.column);
        map->setTextMatrix(m, 3, old);
        map->setTextMatrix(m, 4, ch.value);
    }
    lw::MsgBox(QStringLiteral("重新编码完成，共修改%1条记录的编码！").arg(changes.size()), lw::vbInformation);
    // The export is skipped when nothing changed, even if the box is checked.
    if (autoExport && !changes.isEmpty())
        ProcExportExcel(window, map);
    delete map;
    return int(changes.size());
}

} // namespace mdlIO
