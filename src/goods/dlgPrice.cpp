/*
 * Backs the unit-price dialog for one goods line. PriceEdit turns the line it shares into the text
 * of each box, and applies a typed price back to that line. dlgPrice lays out the boxes and sends
 * focus-out and OK through ValidateBox, which applies the text and then refills every box from the
 * line. Init must run before any box is filled or validated: it clones the caller's line into
 * mcMtl and builds the PriceEdit on that copy, so the caller's line is only replaced if the caller
 * takes mcMtl after OK. A refused edit puts the line back as it was and the note label says why.
 */
#include "goods/dlgPrice.h"

#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlJxc.h"
#include "core/mdlRegPos.h"
#include "goods/clsMtl.h"
#include "platform/ui/flexgrid/FlexText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mdlMtl {

namespace {

QString priceNum(double v)
{
    return lw::ui::flextext::numberText(v);
}

// Rounds half to even before formatting: a tie at the last kept digit goes to the even digit, so
// 0.125 at 2 digits becomes 0.12, not 0.13.
QString priceRounded(double v, int digits)
{
    return priceNum(lwconv::roundHalfEvenTo(v, digits));
}

// A typed number: the whole text with thousands separators when it is one, else its leading number (so a
// box left empty or holding letters applies 0).
double priceRead(const QString &text)
{
    if (const auto v = lwconv::typedDecimal(text))
        return *v;
    // The overflow check only runs after typedDecimal has failed. Text that overflows a double is
    // passed back as infinity so apply can refuse it. Any other unreadable text falls through to
    // its leading number.
    bool ok = false;
    if (const double big = text.trimmed().toDouble(&ok); !ok && std::isinf(big))
        return big; // a number beyond the range of a real: refused by the caller, never taken for 0
    return mdlJxc::LeadingNumber(lwconv::halfWidth(text));
}

} // namespace

// Every value is read from the line at call time, so after an apply or a rollback the texts match
// the line's current state. The four rounded money boxes use 4 places and the tax rate uses
// gMoneyLen. Amount, discount and the price with tax are shown unrounded.
QString PriceEdit::text(Box box) const
{
    clsMtl &m = *m_line;
    switch (box) {
    case Name:
        return m.name;
    case Unit:
        return m.Unit;
    case Amount:
        return priceNum(m.Amount());
    case OriginPrice:
        return priceRounded(m.OriginPrice(), 4);
    case Agio:
        return priceNum(m.Agio());
    case CJPrice:
        return priceRounded(m.CJPrice(), 4);
    case Cess:
        // The clamp keeps the digit count in 0..15 whatever gMoneyLen holds, so a value of -2
        // rounds to whole numbers and 20 rounds to 15 places.
        return priceRounded(m.Cess, std::clamp(gMoneyLen, 0, 15));
    case Price:
        return priceNum(m.Price());
    case HK:
        // The goods amount is worked out here rather than read from the line: deal price times
        // quantity, rounded after the product, e.g. 2.5 × 4 gives 10.
        return priceRounded(m.CJPrice() * m.Amount(), 4);
    case SumCess:
        return priceRounded(m.SumCess(), 4);
    case SumP:
        return priceRounded(m.SumP(), 4);
    }
    // Reached only for a Box value outside the named cases.
    return QString();
}

bool PriceEdit::editable(Box box)
{
    // Only the four prices can be typed into. The constructor makes every other box read-only and
    // installs the focus filter only on these four.
    return box == OriginPrice || box == Agio || box == CJPrice || box == Price;
}

QString PriceEdit::apply(Box box, const QString &text)
{
    if (!editable(box))
        return QString();
    const double v = priceRead(text);
    // Only the overflow case of priceRead gets here, so an infinite value never reaches the line's
    // setters.
    if (!std::isfinite(v))
        return QStringLiteral("数值太大，无法计算");
    // A full copy taken before any setter runs is what both refusals restore, so a half-applied
    // change never stays on the line.
    clsMtl before = *m_line;
    clsMtl &m = *m_line;
    switch (box) {
    case OriginPrice:
        m.SetOriginPrice(v);
        break;
    case Agio:
        m.SetAgio(v);
        break;
    case CJPrice:
        m.SetCJPrice(v);
        break;
    case Price:
        // A rate of -100% leaves no way back from the price with tax to the deal price. The
        // snapshot is restored so the line is exactly as before, whatever UpdatePrice changed.
        if (m.UpdatePrice(v) != MtlCalcError::None) {
            m = before;
            return QStringLiteral("税率为-100%，无法由含税单价计算成交单价");
        }
        break;
    default:
        break;
    }
    // A finite input can still overflow once it is recomputed, for example a huge price times the
    // quantity in SumP. So the derived values are checked as well, and the whole edit is rolled
    // back.
    if (!std::isfinite(m.CJPrice()) || !std::isfinite(m.OriginPrice()) || !std::isfinite(m.Agio()) ||
        !std::isfinite(m.SumP())) {
        m = before;
        return QStringLiteral("数值太大，无法计算");
    }
    return QString();
}

dlgPrice::dlgPrice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPrice"));
    setWindowTitle(QStringLiteral("材料单价"));
    struct BoxDef {
        PriceEdit::Box box;
        const char *caption;
        const char *name;
    };
    // The left and right arrays pair up by index. Row i+1 holds left[i] in columns 0–1 and
    // right[i] in columns 2–3, under the name row, whose box spans three columns.
    const BoxDef left[] = {{PriceEdit::Unit, "单位：", "txtUnit"},
                           {PriceEdit::Amount, "数量：", "txtAmount"},
                           {PriceEdit::OriginPrice, "原始单价：", "txtOriginPrice"},
                           {PriceEdit::Agio, "折扣比例：", "txtAgio"},
                           {PriceEdit::CJPrice, "成交单价：", "txtCJPrice"}};
    const BoxDef right[] = {{PriceEdit::Cess, "税率：", "txtCess"},
                            {PriceEdit::Price, "含税单价：", "txtPrice"},
                            {PriceEdit::HK, "货款：", "txtHK"},
                            {PriceEdit::SumCess, "税款：", "txtSumCess"},
                            {PriceEdit::SumP, "价税合计：", "txtSumP"}};
    auto *grid = new QGridLayout;
    const auto make = [&](const BoxDef &d, int row, int col, int span) {
        auto *caption = new QLabel(QString::fromUtf8(d.caption), this);
        caption->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(d.name).mid(3)); // txtUnit: lblUnit
        grid->addWidget(caption, row, col);
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(d.name));
        e->setReadOnly(!PriceEdit::editable(d.box));
        e->setAlignment(d.box == PriceEdit::Name || d.box == PriceEdit::Unit ? Qt::AlignLeft : Qt::AlignRight);
        grid->addWidget(e, row, col + 1, 1, span);
        // m_boxes is indexed by Box for fill and ValidateBox. m_boxOf maps a widget back to its
        // Box for the focus filter and the OK handler.
        m_boxes[d.box] = e;
        m_boxOf.insert(e, d.box);
        // Only editable boxes get the filter, so leaving a read-only box never triggers
        // validation.
        if (PriceEdit::editable(d.box))
            e->installEventFilter(this);
    };
    make({PriceEdit::Name, "商品名称：", "txtName"}, 0, 0, 3);
    for (int i = 0; i < 5; ++i) {
        make(left[i], i + 1, 0, 1);
        make(right[i], i + 1, 2, 1);
    }
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setStyleSheet(QStringLiteral("color: #b00000"));
    m_ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_note, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Enter on a box presses OK: the box's edit counts first.
        for (const auto &[widget, b] : m_boxOf.asKeyValueRange())
            if (widget == focusWidget() && !ValidateBox(b))
                return;
        // 1 tells the caller to take mcMtl. Init sets mRet back to 2 for each new line.
        mRet = 1;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(QSize(560, sizeHint().height()));
    mdlReg::LoadFormPos(this);
}

void dlgPrice::Init(const clsMtl &line)
{
    mRet = 2;
    // A new clone and a new PriceEdit on each call, so a second Init edits the new line. The note
    // from an earlier refusal is cleared.
    mcMtl = line.Clone();
    m_edit = std::make_unique<PriceEdit>(mcMtl);
    m_note->clear();
    fill();
}

void dlgPrice::fill()
{
    // Before Init there is no line, so the boxes keep whatever text they have.
    if (!m_edit)
        return;
    // The order the boxes are filled in: name, unit, tax, quantity, then the prices and sums.
    for (const PriceEdit::Box b : {PriceEdit::Name, PriceEdit::Unit, PriceEdit::Cess, PriceEdit::Amount,
                                   PriceEdit::Price, PriceEdit::OriginPrice, PriceEdit::CJPrice, PriceEdit::SumCess,
                                   PriceEdit::SumP, PriceEdit::HK, PriceEdit::Agio}) {
        m_boxes[b]->setText(m_edit->text(b));
        // Cursor at 0, so a number longer than its box shows its start.
        m_boxes[b]->setCursorPosition(0);
    }
}

bool dlgPrice::ValidateBox(PriceEdit::Box b)
{
    if (!m_edit || !PriceEdit::editable(b))
        return true;
    const QString why = m_edit->apply(b, m_boxes[b]->text());
    m_note->setText(why);
    fill(); // a refused edit shows the line as it was, the box's previous text included
    return why.isEmpty();
}

bool dlgPrice::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving an editable box applies it. The event is then passed on, so the box still loses
    // focus normally.
    if (event->type() == QEvent::FocusOut)
        if (const auto it = m_boxOf.constFind(watched); it != m_boxOf.constEnd())
            ValidateBox(*it);
    return QDialog::eventFilter(watched, event);
}

void dlgPrice::done(int result)
{
    // OK, Cancel and closing the window all end in done, so the position is saved on every way
    // out.
    mdlReg::SaveFormPos(this);
    QDialog::done(result);
}

} // namespace mdlMtl
