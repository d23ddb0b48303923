// The entry strip under the bill editor's lines: the bar-code frame (scanned goods bar codes, lists of codes
// with amounts, weighing-scale codes, batch numbers and storage positions, anti-counterfeit and package codes)
// and the manual frame (goods code, amount, price). Anti-counterfeit and package codes are kept as code rows
// in the code grid under the strip; they are saved and loaded with the bill.
#include "bills/editor/dlgOrder.h"
#include "bills/lines/AuthHistory.h"

#include "bills/clsOrder.h"
#include "bills/lines/BarCodes.h"
#include "bills/mdlJxcGuards.h"
#include "core/mdlSystemProgress.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "grid/mdlGridPopup.h"
#include "grid/mdlGridTotals.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCursor>
#include <QRadioButton>
#include <QSet>
#include <QSplitter>

#include <exception>

namespace {

// Same as the tool bar's log helper: the source is "dlgOrder" and the third field is left empty.
void entryLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QString::fromLatin1(procedure), QString(), what);
}

struct CodeColumn {
    const char *key;
    const char *caption;
    // Passed unchanged to the code grid's setColWidth.
    int width;
};

// The code grid: the bill, the goods the code belongs to, the code as scanned, the goods bar code, units.
constexpr CodeColumn kCodeColumns[] = {
    {"BillCode", "单号", 1500}, {"CLCode", "商品编码", 1400}, {"AntiCode", "防伪码/包装码", 1800},
    {"BarCode", "条码", 1800},  {"Amount", "数量", 900},
};

} // namespace

void dlgOrder::buildEntryStrip()
{
    // Builds the strip and the code grid. The radio ids 0 and 1 are also the indexes of
    // m_frameInput. Mode 0 is checked here, but optInputMode_Click is not called, so mlngInputMode
    // and the saved setting stay as they were. m_linesBox, m_grdSum and m_elcGrid must exist
    // first.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("frameInputBox"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    auto *modes = new QButtonGroup(strip);
    const char *const modeCaptions[] = {"条码扫描模式", "手工模式"};
    for (int i = 0; i < 2; ++i) {
        auto *opt = new QRadioButton(QString::fromUtf8(modeCaptions[i]), strip);
        opt->setObjectName(QStringLiteral("optInputMode%1").arg(i));
        modes->addButton(opt, i);
        row->addWidget(opt);
    }
    modes->button(0)->setChecked(true);
    connect(modes, &QButtonGroup::idClicked, this, [this](int i) { optInputMode_Click(i); });

    // Frame 0: the bar-code box.
    m_frameInput[0] = new QWidget(strip);
    m_frameInput[0]->setObjectName(QStringLiteral("frameInput0"));
    m_frameInput[0]->setToolTip(QStringLiteral("F3定位条码输入,F4定位数量"));
    auto *scan = new QHBoxLayout(m_frameInput[0]);
    scan->setContentsMargins(0, 0, 0, 0);
    auto *lblBarCode = new QLabel(QStringLiteral("条码"), m_frameInput[0]);
    lblBarCode->setObjectName(QStringLiteral("lblBarCode"));
    scan->addWidget(lblBarCode);
    m_txtBarCode = new QLineEdit(m_frameInput[0]);
    m_txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    m_txtBarCode->setPlaceholderText(QStringLiteral("F3定位条码输入,F4定位数量"));
    scan->addWidget(m_txtBarCode, 1);
    connect(m_txtBarCode, &QLineEdit::returnPressed, this, [this] {
        // The box is cleared only when InsertMtlByCode accepts the text, so a refused code stays
        // in the box to be corrected.
        if (InsertMtlByCode(m_txtBarCode->text()))
            m_txtBarCode->clear();
    });
    row->addWidget(m_frameInput[0], 1);

    // Frame 1: the manual line.
    m_frameInput[1] = new QWidget(strip);
    m_frameInput[1]->setObjectName(QStringLiteral("frameInput1"));
    m_frameInput[1]->setToolTip(QStringLiteral("条码输入 请将光标移动到条码框"));
    auto *manual = new QHBoxLayout(m_frameInput[1]);
    manual->setContentsMargins(0, 0, 0, 0);
    const auto box = [this, manual](const char *name, const char *caption, int width) {
        auto *label = new QLabel(QString::fromUtf8(caption), m_frameInput[1]);
        // mid(3) drops the three-letter "txt" prefix from the box name.
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3)); // txtCLCode: lblCLCode
        manual->addWidget(label);
        auto *edit = new QLineEdit(m_frameInput[1]);
        edit->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            edit->setMaximumWidth(width);
        // A positive width caps the box and gives it no stretch. A width of 0 lets the box take
        // the spare room.
        manual->addWidget(edit, width > 0 ? 0 : 1);
        return edit;
    };
    m_txtCLCode = box("txtCLCode", "商品编码", 140);
    auto *brow = new QPushButton(QStringLiteral("..."), m_frameInput[1]);
    brow->setObjectName(QStringLiteral("cmdBrow"));
    brow->setFixedWidth(brow->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 18);
    // Enter in the boxes belongs to the boxes: the button is never the dialog's default.
    brow->setAutoDefault(false);
    manual->addWidget(brow);
    m_txtCLName = box("txtCLName", "名称", 0);
    m_txtCLName->setReadOnly(true);
    auto *lblUnit = new QLabel(QStringLiteral("单位"), m_frameInput[1]);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    manual->addWidget(lblUnit);
    m_cmbUnit = new QComboBox(m_frameInput[1]);
    m_cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    m_cmbUnit->setEditable(true);
    m_cmbUnit->setMinimumWidth(60);
    manual->addWidget(m_cmbUnit);
    m_txtAmount = box("txtAmount", "数量", 80);
    m_txtPrice = box("txtPrice", "单价", 90);
    connect(m_txtCLCode, &QLineEdit::returnPressed, this, [this] { txtCLCode_Enter(); });
    connect(m_txtAmount, &QLineEdit::returnPressed, this, [this] { txtAmount_Enter(); });
    connect(m_txtPrice, &QLineEdit::returnPressed, this, [this] { txtPrice_Enter(); });
    connect(brow, &QPushButton::clicked, this, [this] {
        // The goods catalogue picks for the code box (InsertMtl and SetMtl see the mode).
        mlngBrowMode = 1;
        ProcFindMtl();
        // In the modal case the mode drops back to 0 at once. Otherwise it stays 1 while the
        // catalogue is open; InsertMtlByInput also sets it back to 0.
        if (mlngModal != 0)
            mlngBrowMode = 0;
    });
    row->addWidget(m_frameInput[1], 1);
    m_frameInput[1]->hide();

    // The code grid of anti-counterfeit and package codes, shown while codes are scanned with the lines.
    m_grdDetail = new lw::ui::FlexGrid(this);
    m_grdDetail->setObjectName(QStringLiteral("grdDetail"));
    // Row 0 holds the captions, and column 0 holds row numbers, which is why the columns of
    // kCodeColumns start at 1.
    m_grdDetail->setFixedRows(1);
    m_grdDetail->setFixedCols(1);
    m_grdDetail->setCols(1 + int(std::size(kCodeColumns)));
    m_grdDetail->setRows(1);
    for (int i = 0; i < int(std::size(kCodeColumns)); ++i) {
        m_grdDetail->setColKey(i + 1, QString::fromLatin1(kCodeColumns[i].key));
        m_grdDetail->setTextMatrix(0, i + 1, QString::fromUtf8(kCodeColumns[i].caption));
        m_grdDetail->setColWidth(i + 1, kCodeColumns[i].width);
    }
    m_grdDetail->setColWidth(0, 400);
    m_grdDetail->setEditable(0);
    m_grdDetail->setMinimumHeight(60);
    m_grdDetail->hide();
    connect(m_grdDetail, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        // A mouse button value of 2 opens the code grid's pop-up menu at the cursor.
        if (button == 2)
            ShowDetailPopupMenu(QCursor::pos());
    });
    // In the review layout a double click rewrites the user's own opinion of that row.
    connect(m_grdDetail, &lw::ui::FlexGrid::dblClick, this, [this] {
        if (DetailGridType() == mdlBillLines::kAuthHistoryGridType)
            ProcAuth(3, mdlBillLines::AuthOpinionAtRow(*m_grdDetail, m_grdDetail->row(), AuthOpinions()));
    });

    // The strip starts hidden. It goes just after the total row; when m_grdSum is not in the box,
    // index -1 adds the strip at the end.
    strip->setVisible(false);
    // The strip under the total row; the code grid in the pane under the lines.
    const int at = m_linesBox->indexOf(m_grdSum);
    m_linesBox->insertWidget(at < 0 ? -1 : at + 1, strip);
    m_elcGrid->addWidget(m_grdDetail);
}

void dlgOrder::optInputMode_Click(int index)
{
    // Only 0 and 1 are modes; any other index is ignored.
    if (index != 0 && index != 1)
        return;
    mlngInputMode = index;
    for (int i = 0; i < 2; ++i)
        if (m_frameInput[i])
            m_frameInput[i]->setVisible(i == index);
    // Keeps the radio button in step when the mode is set from code rather than by a click.
    if (auto *opt = findChild<QRadioButton *>(QStringLiteral("optInputMode%1").arg(index)); opt && !opt->isChecked())
        opt->setChecked(true);
    // The mode is saved only after initialisation, so restoring the saved mode at start-up does
    // not write it back.
    if (m_initialised)
        mdlReg::SetRegSetting(OptionSettingName(QStringLiteral("InputMode")), index);
}

// ---- the manual frame

bool dlgOrder::txtCLCode_Enter()
{
    const QString customer = mcOrder ? mcOrder->Customer : QString();
    try {
        // Up to 8 rounds of lookup. Goods with an empty Code count as not found: the name is shown
        // and the price is cleared. The pop-up list then offers a pick. The loop stops when the
        // pick is cancelled, empty or equal to the typed code, which would only repeat the same
        // lookup.
        for (int round = 0; round < 8; ++round) {
            const std::shared_ptr<clsMtl> goods =
                mdlMtl::GetMtlFromDBByCode(m_txtCLCode->text().trimmed(), 1, customer, QStringLiteral("Code"));
            m_cmbUnit->clear();
            m_cmbUnit->addItem(goods->Unit);
            m_txtCLName->setText(goods->name);
            // In-out type 1 shows the cost price, and every other type shows the sale price. Note
            // that this lookup passes business type 1, not the bill's type.
            const double price = m_type.InOutType == 1 ? goods->CostPrice : goods->SalePrice;
            m_txtPrice->setText(goods->Code.isEmpty() ? QString() : QString::number(price, 'g', 15));
            m_txtAmount->clear();
            if (!goods->Code.isEmpty()) {
                m_txtAmount->setFocus();
                return true;
            }
            QString picked = m_txtCLCode->text().trimmed();
            if (!mdlGridEx::ShowPopCodeListByTextBox(m_txtCLCode, picked, m_txtCLCode->text()) || picked.isEmpty()
                || picked == m_txtCLCode->text().trimmed())
                return false;
            m_txtCLCode->setText(picked);
        }
    } catch (const std::exception &e) {
        entryLog("txtCLCode_KeyPress", QString::fromUtf8(e.what()));
        lw::MsgBox(QStringLiteral("商品查找失败：") + QString::fromUtf8(e.what()), lw::vbExclamation);
    }
    return false;
}

void dlgOrder::txtAmount_Enter()
{
    // While gKeyEnter is non-zero, Enter in the amount box moves to a cleared price box. Otherwise
    // the line is added at once with whatever the price box holds.
    if (gKeyEnter != 0) {
        m_txtPrice->clear();
        m_txtPrice->setFocus();
        return;
    }
    txtPrice_Enter();
}

void dlgOrder::txtPrice_Enter()
{
    // The code box is cleared and focused whether the insert worked or not.
    InsertMtlByInput();
    m_txtCLCode->clear();
    m_txtCLCode->setFocus();
}

bool dlgOrder::InsertMtlByInput()
{
    // Only goods bills with a child grid, and only while the bill is not locked.
    if (m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0 || m_locked)
        return false;
    const QString customer = mcOrder ? mcOrder->Customer : QString();
    try {
        QString code = m_txtCLCode->text().trimmed();
        // An unknown code opens the pop-up list. An accepted, non-empty pick replaces the code in
        // the box; otherwise the typed code is looked up as it is.
        if (!code.isEmpty() && !mdlMtl::IsExistMtlCode(code)) {
            QString picked = code;
            if (mdlGridEx::ShowPopCodeListByTextBox(m_txtCLCode, picked, code) && !picked.isEmpty()) {
                code = picked;
                m_txtCLCode->setText(code);
            }
        }
        if (code.isEmpty())
            return false;
        std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByCode(code, m_type.BusinessType, customer, QStringLiteral("Code"));
        if (!line || line->Code.isEmpty())
            return false;
        // The boxes keep their leading-number reading ("12.5元" is 12.5); full-width digits are digits.
        const double price = lwconv::leadingNumber(lwconv::halfWidth(m_txtPrice->text()));
        // For example, "３箱" becomes "3箱" after halfWidth, which reads as 3. Text that does not
        // start with a number reads as 0.
        line->SetAmount(lwconv::leadingNumber(lwconv::halfWidth(m_txtAmount->text())));
        line->SetOriginPrice(price);
        // In-out types 0 and 1 take the typed price as the cost price, and the others take it as
        // the sale price.
        if (m_type.InOutType == 1 || m_type.InOutType == 0)
            line->CostPrice = price;
        else
            line->SalePrice = price;
        line->UpdatePrice(price);
        line->BarCode = m_txtBarCode ? m_txtBarCode->text().trimmed() : QString();
        // The typed price is the user's: the price start of a picked goods does not apply.
        const int savedPriceType = gDftPriceType;
        // The default price type is set to 0 only for this insert and restored right after
        // InsertMtl returns.
        gDftPriceType = 0;
        if (m_type.BusinessType == 2)
            line->SalePrice = price;
        // A catalogue left open for the code box must not take this line for a pick.
        mlngBrowMode = 0;
        const bool made = InsertMtl(*line, true);
        gDftPriceType = savedPriceType;
        if (made) {
            // InsertMtl starts the list price from the goods; the manual price stands on the line it made.
            // The new line is the current row, after the row that was current (not necessarily the last).
            const int row = m_grdPage->row();
            // The price is applied again only when the current row holds the very object that
            // InsertMtl left in mMtl.
            if (const auto l = m_grdPage->rowData(row).object<clsMtl>(); l && l == mMtl) {
                l->SetOriginPrice(price);
                l->UpdatePrice(price);
                mdlMtl::UpdateMtlToGrid(*m_grdPage, l, row, true);
                afterLinesChanged();
            }
        }
        return made;
    } catch (const std::exception &e) {
        entryLog("InsertMtlByInput", QString::fromUtf8(e.what()));
        lw::MsgBox(QStringLiteral("增加商品失败：") + QString::fromUtf8(e.what()), lw::vbExclamation);
        return false;
    }
}

// ---- batch numbers and storage positions

bool dlgOrder::InsertMtlByPiHao(const QString &text)
{
    const QString t = text.trimmed();
    try {
        // A batch number already on the bill returns false, so the box keeps the text. A position
        // scan sets mstrPosCode for the batch lines scanned after it. Ignored scans and batch
        // numbers with no stock still return true.
        switch (mdlBillLines::ClassifyBatchScan(t)) {
        case mdlBillLines::BatchScan::BatchNumber: {
            lw::ui::FlexGrid &g = *m_grdPage;
            const int c = g.colIndex(u"PiHao");
            for (int r = g.fixedRows(); r < g.rows(); ++r) {
                const auto line = g.rowData(r).object<clsMtl>();
                if ((c >= 0 && g.textMatrix(r, c) == t) || (line && line->PiHao == t))
                    return false;  // on the bill already: the box keeps the number
            }
            // The batch number is looked up in JXC_IOCKCJB by PiHao. The goods found get the last
            // scanned position, if one was scanned.
            std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByField(t, QStringLiteral("JXC_IOCKCJB"), QStringLiteral("PiHao"));
            if (line && !line->Code.isEmpty()) {
                if (!mstrPosCode.isEmpty())
                    line->PosCode = mstrPosCode;
                InsertMtl(*line, true);
            } else {
                // The box is emptied for the next scan; the user still learns why nothing came.
                mdlSystem::ShowStatusText(QStringLiteral("没有入库批号为[%1]的商品").arg(t));
            }
            break;
        }
        case mdlBillLines::BatchScan::Position:
            mstrPosCode = mdlBillLines::PositionOf(t);
            break;
        case mdlBillLines::BatchScan::Ignored:
            break;
        }
    } catch (const std::exception &e) {
        entryLog("InsertMtlByPiHao", QString::fromUtf8(e.what()));
        mdlSystem::ShowStatusText(QStringLiteral("批号读取失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// ---- anti-counterfeit and package codes

bool dlgOrder::codeRowHolds(const QString &code) const
{
    // An exact text match on the AntiCode column, checked row by row.
    const int c = m_grdDetail->colIndex(u"AntiCode");
    for (int r = m_grdDetail->fixedRows(); r < m_grdDetail->rows(); ++r)
        if (m_grdDetail->textMatrix(r, c) == code)
            return true;
    return false;
}

double dlgOrder::codeRowUnits(const QString &goodsCode) const
{
    const int c = m_grdDetail->colIndex(u"CLCode");
    const int a = m_grdDetail->colIndex(u"Amount");
    double sum = 0;
    for (int r = m_grdDetail->fixedRows(); r < m_grdDetail->rows(); ++r)
        if (m_grdDetail->textMatrix(r, c) == goodsCode)
            sum += lwconv::leadingNumber(m_grdDetail->textMatrix(r, a));
    return sum;
}

void dlgOrder::addCodeRow(const clsMtl &line, const QString &code, double units)
{
    lw::ui::FlexGrid &d = *m_grdDetail;
    const int r = d.rows();
    d.setRows(r + 1);
    d.setTextMatrix(r, 0, QString::number(r - d.fixedRows() + 1));
    d.setTextMatrix(r, d.colIndex(u"BillCode"), mcOrder ? mcOrder->Code : QString());
    d.setTextMatrix(r, d.colIndex(u"CLCode"), line.Code);
    d.setTextMatrix(r, d.colIndex(u"AntiCode"), code);
    d.setTextMatrix(r, d.colIndex(u"BarCode"), line.BarCode);
    d.setTextMatrix(r, d.colIndex(u"Amount"), QString::number(units, 'g', 15));
    d.show();
    mbChanged = true;
}

void dlgOrder::loadCodeRows()
{
    // The review layout holds the approval history, never code rows.
    if (!m_grdDetail || DetailGridType() == mdlBillLines::kAuthHistoryGridType)
        return;
    m_grdDetail->setRows(m_grdDetail->fixedRows());
    // The flag is cleared first, so a successful reload drops any earlier failure. Codes are read
    // only when the bill has a code, has goods lines and has a non-zero in-out type.
    m_codeRowsUnread = false;
    if (mcOrder && !mcOrder->Code.isEmpty() && m_type.PropType == mdlBillEditor::PropGoods && m_type.InOutType != 0
        && !mdlJxc::LoadDetail(*m_grdDetail, *mcOrder)) {
        // Saving an empty code list would delete the stored codes: they stay untouched instead.
        m_codeRowsUnread = true;
        m_grdDetail->setRows(m_grdDetail->fixedRows());
        mdlSystem::ShowStatusText(QStringLiteral("单据的扫描码没有读出，保存时将保留原有扫描码"));
    }
    // The rows are numbered again after the load, and CodeGridWanted decides whether the grid
    // shows.
    for (int r = m_grdDetail->fixedRows(); r < m_grdDetail->rows(); ++r)
        m_grdDetail->setTextMatrix(r, 0, QString::number(r - m_grdDetail->fixedRows() + 1));
    m_grdDetail->setVisible(CodeGridWanted());
}

void dlgOrder::dropOrphanCodeRows()
{
    // Nothing to do without code rows, or in the review layout.
    if (!m_grdDetail || m_grdDetail->rows() <= m_grdDetail->fixedRows() || DetailGridType() == mdlBillLines::kAuthHistoryGridType)
        return;
    QSet<QString> onLines;
    const lw::ui::FlexGrid &g = *m_grdPage;
    // Rows with no line object add no goods code.
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (const auto line = g.rowData(r).object<clsMtl>())
            onLines.insert(line->Code);
    lw::ui::FlexGrid &d = *m_grdDetail;
    const int c = d.colIndex(u"CLCode");
    // Walks from the bottom, so removing a row does not shift rows not yet checked. Every code row
    // whose goods code is on no line is removed, and the rest are then numbered again.
    for (int r = d.rows() - 1; r >= d.fixedRows(); --r)
        if (!onLines.contains(d.textMatrix(r, c)))
            d.removeItem(r);
    for (int r = d.fixedRows(); r < d.rows(); ++r)
        d.setTextMatrix(r, 0, QString::number(r - d.fixedRows() + 1));
}

void dlgOrder::countCodeOnCurrentLine(const QString &code, int units)
{
    // A code for the line under the cursor, which must be a goods with its bar code.
    lw::ui::FlexGrid &g = *m_grdPage;
    // Uses the current row, or the last row when the cursor is outside the body.
    const int cur = g.row() >= g.fixedRows() && g.row() < g.rows() ? g.row() : g.rows() - 1;
    const auto line = cur >= g.fixedRows() ? g.rowData(cur).object<clsMtl>() : nullptr;
    // A code already in the code grid is ignored, as is a line with no bar code.
    if (!line || line->BarCode.isEmpty() || codeRowHolds(code))
        return;
    addCodeRow(*line, code, units);
    // The scan adds its units to the line, so an amount of 2 and a 6-unit code give 8. The line
    // becomes mMtl, the line the next codes count on.
    line->SetAmount(line->Amount() + units);
    line->IsSaved = false;
    mdlMtl::UpdateMtlToGrid(g, line, cur, true);
    mMtl = line;
}

void dlgOrder::takeGoodsBarCode(const QString &code)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const int barCol = g.colIndex(u"BarCode");
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const auto line = g.rowData(r).object<clsMtl>();
        // The first line whose bar code cell or object matches becomes current and becomes mMtl.
        if (line && ((barCol >= 0 && g.textMatrix(r, barCol) == code) || line->BarCode == code)) {
            mMtl = line;
            g.setRow(r);
            return;
        }
    }
    std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByCode(code, m_type.BusinessType, QString(), QStringLiteral("BarCode"));
    if (line && !line->Code.isEmpty()) {
        // Amount 0, so the codes scanned after it set the count. A bar code with no goods adds
        // nothing.
        line->SetAmount(0);
        // The new line goes after the current row and becomes current: the next codes count on it.
        InsertMtl(*line, true);
    }
}

void dlgOrder::InsertMtlByAntiCode(const QString &code)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const int n = int(code.size());
    // AntiCodeUnits works from the length of the code; 0 means the code adds no units.
    const int units = mdlBillLines::AntiCodeUnits(n);
    try {
        // In-out type 1: a code with units counts on the current line, and a 13-character code
        // with no units selects the goods with that bar code. Other codes are ignored.
        if (m_type.InOutType == 1) {
            if (units > 0) {
                countCodeOnCurrentLine(code, units);
            } else if (n == 13) {
                takeGoodsBarCode(code);
            }
            return;
        }
        // For other types, codes without units and codes already scanned are ignored.
        if (units == 0 || codeRowHolds(code))
            return;
        QString barCode;
        std::shared_ptr<clsMtl> booked;
        QString goodsCode = mdlMtl::GetMtlCodeByAntiCode(code, barCode, booked);
        // A 10- or 11-character code that finds no goods is looked up again without its last two
        // characters; for example, a 10-character code is retried with its first 8.
        if (goodsCode.isEmpty() && (n == 10 || n == 11)) {
            booked.reset();
            goodsCode = mdlMtl::GetMtlCodeByAntiCode(code.left(n - 2), barCode, booked);
        }
        if (goodsCode.isEmpty())
            return;
        const int barCol = g.colIndex(u"BarCode");
        std::shared_ptr<clsMtl> line;
        for (int r = g.fixedRows(); r < g.rows() && !line; ++r) {
            const auto l = g.rowData(r).object<clsMtl>();
            // The first line carrying the goods' bar code takes the units. Lines are matched only
            // when a bar code was found.
            if (l && !barCode.isEmpty() && ((barCol >= 0 && g.textMatrix(r, barCol) == barCode) || l->BarCode == barCode)) {
                l->SetAmount(l->Amount() + units);
                l->IsSaved = false;
                mdlMtl::UpdateMtlToGrid(g, l, r, true);
                line = l;
            }
        }
        if (!line) {
            // With no matching line, a new line is read by goods code with the units as its
            // amount, and the three custom texts are copied from the booked record when there is
            // one.
            line = mdlMtl::GetMtlFromDBByCode(goodsCode, m_type.BusinessType, mcOrder ? mcOrder->Customer : QString(),
                                              QStringLiteral("Code"));
            line->SetAmount(units);
            if (booked) {
                line->CusText1 = booked->CusText1;
                line->CusText2 = booked->CusText2;
                line->CusText3 = booked->CusText3;
            }
            // When InsertMtl fails or leaves no mMtl, no code row is recorded.
            if (!InsertMtl(*line, true) || !mMtl)
                return;
            line = mMtl; // the line made, after the current row (not necessarily the last)
        }
        mMtl = line;
        addCodeRow(*line, code, units);
    } catch (const std::exception &e) {
        entryLog("InsertMtlByCode", QString::fromUtf8(e.what()));
    }
}

void dlgOrder::InsertMtlByAntiCodeEx(const QString &code)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    // PackageCodeUnits is told whether the bill is inbound (in-out type 1).
    const int units = mdlBillLines::PackageCodeUnits(code, m_type.InOutType == 1);
    try {
        // Inbound: a code with units counts on the current line, and any other code is treated as
        // a goods bar code.
        if (m_type.InOutType == 1) {
            if (units > 0) {
                countCodeOnCurrentLine(code, units);
                return;
            }
            // Any other length is a goods bar code: its line becomes the line the codes count for.
            takeGoodsBarCode(code);
            return;
        }
        if (units == 0)
            return;
        // For other types, a cursor outside the body is moved to the last row, and that row must
        // hold goods with a code.
        if (g.row() < g.fixedRows() || g.row() >= g.rows())
            g.setRow(g.rows() - 1);
        const auto line = g.row() >= g.fixedRows() ? g.rowData(g.row()).object<clsMtl>() : nullptr;
        if (!line || line->Code.isEmpty())
            return;
        QStringList scanned;
        const int a = m_grdDetail->colIndex(u"AntiCode");
        for (int r = m_grdDetail->fixedRows(); r < m_grdDetail->rows(); ++r)
            scanned << m_grdDetail->textMatrix(r, a);
        // PackageUnitsToCount sees every code already scanned. A result of 0 means this code adds
        // nothing.
        const int q = mdlBillLines::PackageUnitsToCount(code, scanned);
        if (q == 0)
            return;
        mMtl = line;
        addCodeRow(*line, code, q);
        // The amount is set to the total of this goods' code rows, not just increased by this
        // code. For example, rows for A already totalling 12 plus a new 6 give 18.
        line->SetAmount(codeRowUnits(line->Code));
        line->IsSaved = false;
        mdlMtl::UpdateMtlToGrid(g, line, g.row(), true);
    } catch (const std::exception &e) {
        entryLog("InsertMtlByCode", QString::fromUtf8(e.what()));
    }
}
