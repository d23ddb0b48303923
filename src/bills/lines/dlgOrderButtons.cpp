// The detail tool bar above the bill editor's lines (增加, 删除, 查找, 导入 with 导入单价 / 导入卡号, 导出 with
// 导出单价), the cell buttons of the goods lines (goods code: the goods pop-up; prices: the price dialog) and
// the operations on several lines at once: the goods catalogue as a picker, automatic unique codes and the
// batch discount.
#include "bills/editor/dlgOrder.h"

#include "bills/clsOrder.h"
#include "bills/lines/BarCodes.h"
#include "bills/mdlJxcFZDic.h"
#include "fields/dialogs/dlgInput.h"
#include "lists/mdlSystemLists.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "exchange/mdlIO.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "goods/dlgPrice.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "grid/mdlGridPopup.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/dialog/mdlDocPickers.h"
#include "bills/mdlJxcLines.h"
#include "core/mdlSettings.h"
#include "users/mdlSystemPerm.h"
#include "grid/mdlGridLoad.h"

#include <algorithm>
#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace {

// Writes one entry to the error log under the source "dlgOrder" with the procedure name and the
// message; the third field is left empty. Every catch in this file logs through here, except
// ProcSeeImg, which calls SaveErrorLog itself with the same values.
void buttonsLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QString::fromLatin1(procedure), QString(), what);
}

// One runner for the whole process, kept in a function-local static. While it is empty,
// grdPage_CellButtonClick opens the price dialog. Once SetPriceRunnerForTests has set it, the
// runner edits a clone of the line instead, and every editor uses it.
dlgOrder::PriceRunner &priceRunner()
{
    static dlgOrder::PriceRunner runner;
    return runner;
}

// One tool bar button. The key is the action's object-name suffix, its data and the word
// tbrProp_ButtonClick dispatches on. Caption and tip are UTF-8.
struct PropButton {
    const char *key;
    const char *caption;
    const char *tip;
};

// The order of the entries is the order of the buttons on the bar. The keys are compared
// lower-cased when a button is clicked.
constexpr PropButton kPropButtons[] = {
    {"Add", "增加", "增加一行"},
    {"Delete", "删除", "删除选中的行"},
    {"Find", "查找", "从商品目录选择商品"},
    {"Import", "导入", "导入单价或卡号"},
    {"Excel", "导出", "导出到Excel"},
};

} // namespace

void dlgOrder::SetPriceRunnerForTests(PriceRunner runner)
{
    // Replaces the shared runner for every editor. Passing an empty runner brings back the price
    // dialog.
    priceRunner() = std::move(runner);
}

void dlgOrder::buildPropToolBar()
{
    // Each entry of kPropButtons becomes one action. Import and Excel also get a drop menu:
    // clicking the button itself goes to tbrProp_ButtonClick, and picking a menu entry goes to
    // tbrProp_ButtonMenuClick. m_linesBox and m_grdPage must exist before this runs.
    m_tbrProp = new QToolBar(this);
    m_tbrProp->setObjectName(QStringLiteral("tbrProp"));
    m_tbrProp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tbrProp->setIconSize(QSize(16, 16));
    for (const PropButton &b : kPropButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = m_tbrProp->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QStringLiteral("tbrProp_") + key);
        a->setToolTip(QString::fromUtf8(b.tip));
        // showPropToolBar reads this data to find the Import and Excel buttons. The menu entries
        // carry no data.
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, key] { tbrProp_ButtonClick(key); });
        if (key == QLatin1String("Import") || key == QLatin1String("Excel")) {
            auto *menu = new QMenu(this);
            const auto entry = [this, menu](const char *caption, const char *menuKey) {
                QAction *m = menu->addAction(QString::fromUtf8(caption));
                const QString k = QString::fromLatin1(menuKey);
                m->setObjectName(QStringLiteral("tbrProp_") + k);
                connect(m, &QAction::triggered, this, [this, k] { tbrProp_ButtonMenuClick(k); });
            };
            if (key == QLatin1String("Import")) {
                entry("导入单价", "ImpPrice");
                entry("导入卡号", "ImpBarCode");
            } else {
                entry("导出单价", "ExpPrice");
            }
            a->setMenu(menu);
            // MenuButtonPopup lets the main part fire the action and the arrow open the menu. The
            // cast is checked because the bar may not hand back a QToolButton.
            if (auto *tb = qobject_cast<QToolButton *>(m_tbrProp->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // The bar stays hidden until showPropToolBar decides. It is inserted just before m_grdPage.
    // When the grid is not in m_linesBox, indexOf gives -1 and the max puts the bar at the top of
    // the box.
    m_tbrProp->hide();
    // Right above the lines.
    m_linesBox->insertWidget(std::max(0, m_linesBox->indexOf(m_grdPage)), m_tbrProp);
}

void dlgOrder::showPropToolBar()
{
    // Does nothing before buildPropToolBar has run.
    if (!m_tbrProp)
        return;
    const bool goods = m_type.PropType == mdlBillEditor::PropGoods;
    // The bar shows only when the type has a child grid and its lines are goods or fees. Import
    // and export appear only for goods.
    const bool lines = m_type.ChildGridType != 0 && (goods || m_type.PropType == mdlBillEditor::PropFee);
    m_tbrProp->setVisible(lines);
    for (QAction *a : m_tbrProp->actions()) {
        const QString key = a->data().toString();
        if (key == QLatin1String("Import") || key == QLatin1String("Excel"))
            a->setVisible(goods);
    }
    // The cell buttons of goods lines: goods code, prices and the colour of the goods' colour group (kept
    // where a layout gives a list of its own).
    if (goods && m_type.ChildGridType != 0) {
        // A "..." combo list marks these columns as cell-button columns. A column is skipped when
        // it is missing or already has a list of its own.
        for (const char *key : {"CLCode", "Price", "CJPrice", "Color"}) {
            const int c = m_grdPage->colIndex(QString::fromLatin1(key));
            if (c >= 0 && m_grdPage->colComboList(c).isEmpty())
                m_grdPage->setColComboList(c, QStringLiteral("..."));
        }
    }
}

bool dlgOrder::goodsToolKind() const
{
    // Order types below 60 or above 2000 use the goods procedures, and all others use the fee
    // procedures. For example, type 56 gives goods, type 100 gives fees and type 2001 gives goods.
    return m_type.OrderType < 60 || m_type.OrderType > 2000;
}

void dlgOrder::tbrProp_ButtonClick(const QString &key)
{
    // The key is lower-cased, so "Add" and "add" both match, and both "excel" and "export" export.
    // Exceptions are only logged; the user gets no message.
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("add")) {
            goodsToolKind() ? ProcAddDelMtl(2) : ProcAddDelFee(2);
        } else if (k == QLatin1String("delete")) {
            goodsToolKind() ? ProcAddDelMtl(4) : ProcAddDelFee(4);
        } else if (k == QLatin1String("find")) {
            // For the fee kind, Find adds a fee line just as Add does. The void() cast gives both
            // branches of the conditional the same type.
            goodsToolKind() ? ProcFindMtl() : void(ProcAddDelFee(2));
        } else if (k == QLatin1String("excel") || k == QLatin1String("export")) {
            mdlIO::ProcExport(this, m_grdPage, windowTitle());
        } else if (k == QLatin1String("import")) {
            // Lines from a workbook, a database file or a CSV file, through the import dialog.
            if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 2))
                return;
            mdlIO::GridImportMtl(this, m_grdPage, mdlGridEx::GridTypeOf(m_grdPage), QString(), -1);
        }
    } catch (const std::exception &e) {
        buttonsLog("tbrProp_ButtonClick", QString::fromUtf8(e.what()));
    }
}

void dlgOrder::tbrProp_ButtonMenuClick(const QString &key)
{
    // Export passes -1 and import passes 1 to ProcImpExpPrice. Only import calls
    // afterLinesChanged, because only import changes the lines.
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("expprice")) {
            mdlMtl::ProcImpExpPrice(*m_grdPage, -1);
        } else if (k == QLatin1String("impprice")) {
            mdlMtl::ProcImpExpPrice(*m_grdPage, 1);
            afterLinesChanged();
        } else if (k == QLatin1String("impbarcode")) {
            ProcImpBarCodeList();
        }
    } catch (const std::exception &e) {
        buttonsLog("tbrProp_ButtonMenuClick", QString::fromUtf8(e.what()));
    }
}

// ---- the goods catalogue as a picker

void dlgOrder::ProcFindMtl()
{
    try {
        // A registered goods picker gets the first chance, and returning true means it handled the
        // pick. With no picker, or when it returns false, the built-in selection opens; its second
        // argument is 1 while mlngModal is non-zero.
        if (const auto &goods = mdlControl::Pickers().goods) {
            if (goods(this))
                return;
        }
        mdlDoc::ShowGoodsSel(this, mlngModal != 0 ? 1 : 0);
    } catch (const std::exception &e) {
        buttonsLog("ProcFindMtl", QString::fromUtf8(e.what()));
    }
}

// ---- cell buttons

void dlgOrder::grdPage_CellButtonClick(int row, int col)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    // Cell buttons work only on goods lines in a body row inside the grid, with a valid column,
    // and only while the bill is not locked.
    if (m_type.PropType != mdlBillEditor::PropGoods || row < g.fixedRows() || row >= g.rows() || col < 0 || m_locked)
        return;
    const QString key = g.colKey(col);
    try {
        // When there is no bill object yet, the goods code button first calls ProcOrder(2, true).
        if (key == QLatin1String("CLCode") && !mcOrder)
            ProcOrder(2, true);
        auto line = g.rowData(row).object<clsMtl>();
        // A row with no object gets one built from its cells and given a temporary line id. The id
        // lets later steps find the line, and the object gives them something to edit.
        if (!line) {
            line = std::make_shared<clsMtl>();
            mdlMtl::UpdateGridRowToMtl(g, row, *line);
            line->ID = NextTempLineId();
            g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
        }
        // Lines already marked as saved ignore every cell button.
        if (line->IsSaved)
            return;
        if (key == QLatin1String("Color")) {
            // A colour needs a goods code. ProcSelColor writes Color and ColorID onto the line, or
            // refuses and leaves the line as it was.
            if (line->Code.isEmpty() || !ProcSelColor(*line))
                return;
            g.setTextMatrix(row, col, line->Color);
            line->IsSaved = false;
            mdlMtl::UpdateTailGridByRow(g, row);
            mbChanged = true;
            return;
        }
        if (key == QLatin1String("Price") || key == QLatin1String("CJPrice")) {
            std::shared_ptr<clsMtl> edited;
            // A test runner edits a clone, so a refused edit leaves the row's object untouched.
            // The dialog path takes dlg.mcMtl only when mRet is 1. Either way, the edited object
            // replaces the row's object and keeps the old line id.
            if (priceRunner()) {
                edited = line->Clone();
                if (!priceRunner()(*edited))
                    edited.reset();
            } else {
                mdlMtl::dlgPrice dlg(this);
                dlg.Init(*line);
                dlg.exec();
                if (dlg.mRet == 1)
                    edited = dlg.mcMtl;
            }
            if (edited) {
                edited->ID = line->ID;
                g.setRowData(row, lw::ui::FlexRowData::fromObject(edited));
                mdlMtl::UpdateMtlToGrid(g, edited, row, true);
                mdlMtl::UpdateTailGridByRow(g, row);
                afterLinesChanged();
            }
            return;
        }
        // From here on only the goods code button acts, for the goods kind, and not for order
        // types 2001 to 2100.
        if (key != QLatin1String("CLCode") || !goodsToolKind() || (m_type.OrderType > 2000 && m_type.OrderType <= 2100))
            return;
        g.setRow(row);
        QString value = g.textMatrix(row, col);
        // ShowPopEditor edits value in place, and false means cancelled. The value "Find" opens
        // the goods catalogue instead of setting a code.
        if (!mdlGridEx::ShowPopEditor(m_grdPage, QStringLiteral("CLCode"), QStringLiteral("请选择商品"), value, 2))
            return;
        if (value == QLatin1String("Find")) {
            ProcFindMtl();
            return;
        }
        std::shared_ptr<clsMtl> fresh;
        // An empty pick turns the line into a blank goods line that keeps its id. Otherwise the
        // goods are read by code with amount 1 and the bill's discount; the discount is 1.0 when
        // there is no bill or its discount is 0.
        if (value.isEmpty()) {
            fresh = std::make_shared<clsMtl>();
        } else {
            fresh = mdlMtl::GetMtlFromDBByCode(value, m_type.BusinessType, mcOrder ? mcOrder->Customer : QString(),
                                               QStringLiteral("Code"));
            fresh->SetAgio(mcOrder && mcOrder->Agio != 0 ? mcOrder->Agio : 1.0);
            fresh->SetAmount(1);
        }
        fresh->ID = line->ID;
        fresh->IsSaved = false;
        g.setRowData(row, lw::ui::FlexRowData::fromObject(fresh));
        mdlMtl::UpdateMtlToGrid(g, fresh, row, true);
        g.setIsSelected(row, true);
        // For order type 56, the stock columns are also filled from the text of the InCK control
        // and from the bill code box.
        if (m_type.OrderType == 56) {
            QString ck;
            if (mCtrlItems)
                if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("InCK")))
                    ck = c->Text();
            mdlMtl::UpdateCKKC(g, ck, *fresh, row, m_txtCode ? m_txtCode->text() : QString());
        }
        mdlMtl::UpdatePHByMtl(g, fresh->CKName, *fresh, row, m_type.OrderType);
        mdlMtl::UpdateTailGridByRow(g, row);
        afterLinesChanged();
    } catch (const std::exception &e) {
        buttonsLog("grdPage_BeforeMouseDown", QString::fromUtf8(e.what()));
    }
}

// ---- automatic unique codes

bool dlgOrder::ProcAutoPiHao()
{
    lw::ui::FlexGrid &g = *m_grdPage;
    // Needs the bill database, goods lines and an unlocked bill; otherwise nothing is numbered and
    // the result is false.
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || m_type.PropType != mdlBillEditor::PropGoods || m_locked)
        return false;
    try {
        // The largest numeric code of the type's other bills: a code that is no number does not count, and
        // none at all starts from 0. Another user may store codes before this bill is saved, so these are
        // shown only; the save numbers the lines again inside its unit of work.
        const std::optional<qint64> largest = mdlJxc::LargestUniqueCode(*db, m_type.OrderType, mcOrder ? mcOrder->Code : QString());
        // An empty result means the read failed. The failure is logged and shown to the user, and
        // no line gets a code.
        if (!largest) {
            buttonsLog("ProcAutoPiHao", db->GetLastError());
            lw::MsgBox(QStringLiteral("读取已有唯一码失败：") + db->LastError().userText(), lw::vbExclamation);
            return false;
        }
        // Codes follow on from the largest one found. With a largest code of 41 and three goods
        // rows, the rows get 42, 43 and 44, each written out by UniqueCodeText.
        qint64 last = *largest;
        const int c = g.colIndex(u"PiHao");
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const auto line = g.rowData(r).object<clsMtl>();
            if (!line)
                continue; // a row without goods (the empty row for the next line) gets no code
            if (line->ID == 0)
                line->ID = NextTempLineId(); // the save finds the line again by its id
            line->PiHao = mdlBillLines::UniqueCodeText(++last);
            line->IsSaved = false;
            // The shown code is recorded under the line id. Running this again overwrites the
            // entry for the same id.
            m_provisionalCodes.insert(line->ID, line->PiHao);
            // Without a PiHao column the codes still go onto the line objects; only the cells are
            // left unwritten.
            if (c >= 0)
                g.setTextMatrix(r, c, line->PiHao);
        }
        mbChanged = true;
        return true;
    } catch (const std::exception &e) {
        buttonsLog("ProcAutoPiHao", QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- batch discount

bool dlgOrder::ProcBacthEdit(const QString &field)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    // Only selected body rows count. The "choose rows" message comes before the field and lock
    // checks, so it shows for any field.
    QList<int> rows;
    for (int i = 0; i < g.selectedRows(); ++i)
        if (g.selectedRow(i) >= g.fixedRows())
            rows << g.selectedRow(i);
    if (rows.isEmpty()) {
        lw::MsgBox(QStringLiteral("请选择要打折的数据行！"), lw::vbExclamation);
        g.setFocus();
        return false;
    }
    // "Agio" is the only field this batch edit supports.
    if (field != QLatin1String("Agio") || m_locked)
        return false;
    bool ok = false;
    const QString answer = lw::InputBox(QStringLiteral("请输入打折比例！"), QStringLiteral("打折比例"), QStringLiteral("1"), &ok);
    if (!ok)
        return false;
    // A strict parse: "0.8" passes, while "0.8折" or an empty answer is reported in the status bar
    // and changes nothing.
    const std::optional<double> rate = lwconv::strictNumber(answer.trimmed());
    if (!rate) {
        buttonsLog("ProcBacthEdit", QStringLiteral("打折比例不是数字：") + answer);
        mdlSystem::ShowStatusText(QStringLiteral("打折比例[%1]不是数字，没有打折").arg(answer));
        return false;
    }
    // A rate of 0 returns without a message and without changing any line.
    if (*rate == 0)
        return false;
    try {
        for (const int r : rows) {
            // Selected rows that have no line object are skipped.
            const auto line = g.rowData(r).object<clsMtl>();
            if (!line)
                continue;
            line->SetAgio(*rate);
            line->IsSaved = false;
            mdlMtl::UpdateMtlToGrid(g, line, r, false);
            mdlMtl::UpdateTailGridByRow(g, r);
        }
    } catch (const std::exception &e) {
        // The rows done so far keep their discount; the user is told the rest were not changed.
        buttonsLog("ProcBacthEdit", QString::fromUtf8(e.what()));
        afterLinesChanged();
        lw::MsgBox(QStringLiteral("打折未全部完成：") + QString::fromUtf8(e.what()), lw::vbExclamation);
        return false;
    }
    afterLinesChanged();
    return true;
}

// ---- goods pictures and the colour of a line

QString dlgOrder::ProcSeeImg(int kind)
{
    // Kind 1 takes every body row; any other kind takes only the current row, and gives an empty
    // result when the cursor is outside the body. The result joins, with commas, the Pub_CJB ids
    // of the non-empty goods codes; codes whose id is not positive are skipped. An exception keeps
    // the ids found so far.
    QStringList ids;
    try {
        const lw::ui::FlexGrid &g = *m_grdPage;
        const int c = g.colIndex(u"CLCode");
        if (c < 0)
            return QString();
        int first = g.fixedRows();
        int last = g.rows() - 1;
        if (kind != 1) {
            if (g.row() < g.fixedRows() || g.row() >= g.rows())
                return QString();
            first = last = g.row();
        }
        for (int r = first; r <= last; ++r) {
            const QString code = g.textMatrix(r, c).trimmed();
            if (code.isEmpty())
                continue;
            if (const int id = mdlSystem::GetIDByCode(code, QStringLiteral("Pub_CJB")); id > 0)
                ids << QString::number(id);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcSeeImg"), QString(), QString::fromUtf8(e.what()));
    }
    // For example, codes A (id 7), an empty cell and B (id 0) give "7". A code that appears twice
    // adds its id twice.
    const QString list = ids.join(QLatin1Char(','));
    mdlSystem::ShowStatusText(list.isEmpty() ? QStringLiteral("所选明细没有可查看图片的商品")
                                             : QStringLiteral("商品：") + list);
    return list;
}

namespace {
dlgOrder::ColorRunner &colorRunner()
{
    // Same pattern as priceRunner: while it is empty, ProcSelColor opens the list dialog.
    static dlgOrder::ColorRunner runner;
    return runner;
}
} // namespace

void dlgOrder::SetColorRunnerForTests(ColorRunner runner)
{
    // Applies to every editor. An empty runner brings back the dialog.
    colorRunner() = std::move(runner);
}

QList<QPair<QString, int>> dlgOrder::ColorChoices(int colorGroupId, int colorId, int *preselect)
{
    // The group's members are stored under the group ID followed by "K", so group 12 is looked up
    // as "12K". A missing group gives an empty list and a preselect of 0.
    QList<QPair<QString, int>> out;
    if (preselect)
        *preselect = 0;
    const CalcParmDic *members = gDicColor.Item(QString::number(colorGroupId) + QLatin1Char('K'));
    if (!members)
        return out;
    for (const clsCalcParm &m : members->Items()) {
        // Members are keyed by their ID followed by "K".
        const int id = int(lwconv::leadingLongOrZero(m.Key));
        if (id <= 0)
            continue;
        if (id == colorId && preselect)
            *preselect = int(out.size());
        out.append({m.name, id});
    }
    return out;
}

bool dlgOrder::ProcSelColor(clsMtl &line)
{
    int pre = 0;
    const QList<QPair<QString, int>> choices = ColorChoices(line.ColorGroupID, line.ColorID, &pre);
    // An empty choice list means the goods have no colour group. The user is told, and the line is
    // left as it was.
    if (choices.isEmpty()) {
        lw::MsgBox(QStringLiteral("商品[") + line.Code + QLatin1Char(' ') + line.name + QStringLiteral("]没有设置颜色组，不能选择颜色！"),
                   lw::vbExclamation);
        return false;
    }
    int chosen = -1;
    // The runner returns an index into choices. The dialog gives its current row only when mRet is
    // 1.
    if (colorRunner()) {
        chosen = colorRunner()(choices, pre);
    } else {
        lwfields::dlgInput dlg(this);
        dlg.Init(7, QStringLiteral("请为商品[") + line.Code + QLatin1Char(' ') + line.name + QStringLiteral("] 选定颜色"), QString());
        for (const auto &c : choices) {
            // Each item carries the colour id in UserRole, but only the row index is read back.
            auto *item = new QListWidgetItem(c.first, dlg.lstBox);
            item->setData(Qt::UserRole, c.second);
        }
        dlg.lstBox->setCurrentRow(pre);
        dlg.exec();
        if (dlg.mRet == 1)
            chosen = dlg.lstBox->currentRow();
    }
    // Any index outside the list counts as cancelled. Color and ColorID are written only on a
    // valid choice.
    if (chosen < 0 || chosen >= choices.size())
        return false;
    line.Color = choices.at(chosen).first;
    line.ColorID = choices.at(chosen).second;
    return true;
}
