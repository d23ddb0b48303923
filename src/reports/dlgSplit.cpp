/*
 * Splits one asset into pieces through a grid dialog. Init must run first: it stores the asset's
 * ID in m_assetId, fills the description and prefills the count box. On a new dialog m_assetId is
 * 0 until then, and Build and OK both act on it. Build passes the count to mdlRpt::SplitEquip and
 * reloads the grid from the asset's Equip_CF rows. Grid edits recompute each row through
 * onAfterEdit. OK gathers every non-fixed row as text and leaves all checks to mdlRpt::SaveSplit.
 */
#include "reports/dlgSplit.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlJxc.h"
#include "core/mdlRegPos.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/mdlRptSplit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// One grid type serves the constructor's InitGrid, the column-settings dialog and its refresh, so
// all three read and write the same stored layout.
constexpr int kSplitGridType = 5123;
}

dlgSplit::dlgSplit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSplit"));
    setWindowTitle(QStringLiteral("资产拆分"));
    auto *tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char *key, *caption, *tip;
    } buttons[] = {
        {"OK", "确定", "确定操作"}, {"Build", "预生成", ""}, {"Set", "列设置", ""}, {"Cancel", "取消", "取消操作"}};
    for (const auto &b : buttons) {
        QAction *a = tbrTop->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        // Build and Set have empty tips, so their tooltips repeat the caption.
        a->setToolTip(QString::fromUtf8(*b.tip ? b.tip : b.caption));
        const QString key = QString::fromLatin1(b.key);
        // The key is captured by value, so each action reaches the handler with its own key.
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }
    auto *frame = new QGroupBox(QStringLiteral("资产信息"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    lblMsg = new QLabel(frame);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMsg->setWordWrap(true);
    auto *lblAmount = new QLabel(QStringLiteral("请输入预生成数量"), frame);
    lblAmount->setObjectName(QStringLiteral("lblAmount"));
    txtAmount = new QLineEdit(frame);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    txtAmount->setMaximumWidth(120);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(lblAmount);
    amountRow->addWidget(txtAmount);
    amountRow->addStretch();
    // A card has many columns: its description scrolls instead of pushing the pieces off the dialog.
    auto *msgArea = new QScrollArea(frame);
    msgArea->setWidget(lblMsg);
    msgArea->setWidgetResizable(true);
    msgArea->setFrameShape(QFrame::NoFrame);
    msgArea->setMaximumHeight(150);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(msgArea);
    frameLayout->addLayout(amountRow);
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    auto *main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("elcMain"));
    main->setMenuBar(tbrTop);
    main->addWidget(frame);
    main->addWidget(grdPage, 1);
    // Column keys are compared in lower case, so ID and ObjID refuse editing whatever their case,
    // and every other column opens an editor.
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        const QString key = grdPage->colKey(c).toLower();
        if (key == QLatin1String("id") || key == QLatin1String("objid"))
            *cancel = true;
    });
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, &dlgSplit::onAfterEdit);
    // The default size is set before LoadFormPos so that a stored placement, applied after it, can
    // replace it.
    resize(760, 520);
    mdlReg::LoadFormPos(this, true);
    mdlGridEx::InitGrid(grdPage, kSplitGridType, true, 0);
    grdPage->setEditable(2);
}

dlgSplit::~dlgSplit() = default;

void dlgSplit::Init(const std::shared_ptr<Recordset> &asset, int gridType)
{
    // A null record set or one past its last row leaves the dialog untouched, with m_assetId as it
    // was.
    if (!asset || asset->IsEOF())
        return;
    m_assetId = int(lwconv::leadingLongOrZero(asset->Text(QStringLiteral("ID"))));
    // Turning each \r\n into \n before trimming leaves one line break per line in the word-wrapped
    // label.
    lblMsg->setText(mdlJxc::GetTextFromRs(gridType, asset, 0)
                        .toString()
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        .trimmed());
    // The count box starts with the numeric start of the asset's Amount column.
    txtAmount->setText(lwconv::fieldText(lwconv::leadingNumber(asset->Text(QStringLiteral("Amount")))));
}

QString dlgSplit::SplitEquip(int assetId, int pieces)
{
    QString why;
    // On refusal the reason is shown and returned, and the grid keeps whatever proposal it showed
    // before.
    if (!mdlRpt::SplitEquip(assetId, pieces, &why)) {
        lw::MsgBox(why, lw::vbExclamation, QStringLiteral("资产拆分"));
        return why;
    }
    // assetId is an int, so the %1 substitution puts only digits into the query. Rows come back in
    // ID order.
    mdlGridEx::LoadGridBySQL(grdPage, gDbAdo,
                             QStringLiteral("Select * From Equip_CF Where ObjID=%1 Order By ID").arg(assetId), true, 0,
                             true);
    const QString msg = QStringLiteral("拆分成功");
    lw::MsgBox(msg, lw::vbInformation, QStringLiteral("资产拆分"));
    return msg;
}

void dlgSplit::onAfterEdit(int row, int col)
{
    // A changed quantity, price or residual rate gives the piece its value and residual value again.
    const QString key = grdPage->colKey(col).toLower();
    // Only the three inputs of a piece trigger a recomputation; edits to any other column return
    // here.
    if (key != QLatin1String("amount") && key != QLatin1String("price") && key != QLatin1String("jrate"))
        return;
    // A column the grid lacks, or text that is not a strict decimal, counts as 0 in the
    // recomputation.
    const auto cell = [&](const char *k) {
        const int c = grdPage->colIndex(QString::fromLatin1(k));
        return c < 0 ? 0.0 : lwconv::strictDecimal(grdPage->textMatrix(row, c)).value_or(0);
    };
    mdlRpt::SplitPiece p;
    p.amount = cell("Amount");
    p.price = cell("Price");
    p.jRate = cell("JRate");
    mdlRpt::RecomputePiece(p);
    // Results go only to the SumP and EndValue columns the grid actually has; a missing one is
    // skipped.
    for (const auto &[k, v] : {std::pair{"SumP", p.sumP}, std::pair{"EndValue", p.endValue}}) {
        const int c = grdPage->colIndex(QString::fromLatin1(k));
        if (c >= 0)
            grdPage->setTextMatrix(row, c, lwconv::fieldText(v));
    }
}

bool dlgSplit::SaveProp()
{
    QList<mdlRpt::SplitPieceText> rows;
    const auto text = [this](int r, const char *key) {
        const int c = grdPage->colIndex(QString::fromLatin1(key));
        return c < 0 ? QString() : grdPage->textMatrix(r, c);
    };
    // Every row below the fixed header rows is sent, and a column the grid lacks contributes empty
    // text, so the rules in SaveSplit judge each piece.
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
        rows << mdlRpt::SplitPieceText{text(r, "Code"), text(r, "Amount"), text(r, "Price"),
                                       text(r, "SumP"), text(r, "JRate"),  text(r, "EndValue")};
    QString why;
    // On failure the dialog stays open with the user's rows intact and mRet unchanged.
    if (!mdlRpt::SaveSplit(m_assetId, rows, &why)) {
        lw::MsgBox(why, lw::vbExclamation, QStringLiteral("资产拆分"));
        return false;
    }
    lw::MsgBox(QStringLiteral("保存成功，已重新生成新的资产明细！"), lw::vbInformation, QStringLiteral("资产拆分"));
    // mRet is set before close() so the caller sees 1 once the dialog has gone.
    mRet = 1;
    close();
    return true;
}

void dlgSplit::tbrTop_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Build")) {
        // The count is the leading number of the box's text, rounded to an integer.
        SplitEquip(m_assetId, lwconv::roundHalfEven(lwconv::leadingNumber(txtAmount->text())));
    } else if (key == QLatin1String("OK")) {
        SaveProp();
    } else if (key == QLatin1String("Set")) {
        dlgGridSet set(this);
        set.Init(grdPage, kSplitGridType, 0, nullptr);
        set.exec();
        // The grid is redrawn only when the settings dialog reports ModalResult 1; otherwise the
        // current layout stays.
        if (set.ModalResult == 1)
            mdlGridEx::RefreshGridDisp(grdPage, kSplitGridType, 0);
    } else if (key == QLatin1String("Cancel")) {
        close();
    }
}

void dlgSplit::closeEvent(QCloseEvent *event)
{
    // The position is saved on every close, whether it comes from a save, from Cancel or from the
    // window's own close button.
    mdlReg::SaveFormPos(this);
    QDialog::closeEvent(event);
}
