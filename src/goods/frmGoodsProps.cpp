// frmGoods: the property tabs of the current goods item (stock per warehouse or per batch, price list, bill
// of materials), their cell saves, the BOM commands and save, and printing.
#include "goods/frmGoods.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "exchange/mdlIO.h"
#include "goods/GoodsStore.h"
#include "goods/clsMtl.h"
#include "goods/mdlDrawPictures.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridPopup.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/mdlRpt.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>

using lw::ui::FlexGrid;

// Does nothing without an item or a database. The picture list is reloaded for the item's ID
// whichever tab is loaded.
void frmGoods::LoadProp(int tab, const std::shared_ptr<clsMtl> &goods)
{
    if (!goods || !mDbAdo)
        return;
    loadPropTab(tab, goods);
    LoadPictures(goods->ID);
}

void frmGoods::LoadPictures(qint64 id)
{
    if (!lstProp)
        return;
    // With no database or an unsaved item (ID 0 or less), the list is cleared so the previous
    // item's pictures do not stay on screen.
    if (!mDbAdo || id <= 0) {
        lstProp->clear();
        return;
    }
    const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select ID, ObjID, FileName, FilePath From Pub_CJImg Where ObjID=? Order By ID"), {id});
    if (!rs) {
        lstProp->clear();
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), QStringLiteral("Pub_CJImg"), mDbAdo->GetLastError());
        status(QStringLiteral("图片信息未能读取：") + mDbAdo->GetLastError());
        return;
    }
    mdlDraw::LoadListViewPic(lstProp, rs.get());
}

// Keys are compared in lower case, so "Add" and "add" act alike, and unknown keys do nothing.
// Added pictures attach to mlngPropObjID, the item last loaded by loadPropTab.
void frmGoods::tbrPropEx_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (!mDbAdo)
        return;
    const QString table = QStringLiteral("Pub_CJImg");
    if (k == QLatin1String("add")) {
        mdlDraw::ListViewAddPic(lstProp, *mDbAdo, table, QStringLiteral("ContB"), QStringLiteral("ObjID"), mlngPropObjID,
                                QString(), 0);
    } else if (k == QLatin1String("rename")) {
        mdlDraw::ListViewRenamePic(lstProp, *mDbAdo, table);
    } else if (k == QLatin1String("delete")) {
        mdlDraw::ListViewDelPic(lstProp, *mDbAdo, table);
    } else if (k == QLatin1String("edit") || k == QLatin1String("find")) {
        lstProp_DblClick();
    }
}

void frmGoods::lstProp_DblClick()
{
    if (mDbAdo)
        mdlDraw::ListViewOpenPic(lstProp, *mDbAdo, QStringLiteral("Pub_CJImg"));
}

// Records the item in mcPropMtl and mlngPropObjID before loading, so picture commands and printing
// act on it. Tab 0 has two layouts: with mbShowPiHao equal to 1 it shows batch rows (grid type
// 93), otherwise stock per warehouse (grid type 21).
void frmGoods::loadPropTab(int tab, const std::shared_ptr<clsMtl> &goods)
{
    mcPropMtl = goods;
    mlngPropObjID = goods->ID;
    const QString code = goods->Code;
    if (tab == 0 && mbShowPiHao == 1) {
        mlngPropGridType = 93;
        mstrRptName = QStringLiteral("批号信息");
        mdlGridEx::InitGrid(grdProp[0], 93, true, 0);
        // The grid is cut back to its fixed rows first, so a failed query leaves it empty instead
        // of showing the previous item's batches.
        grdProp[0]->setRows(grdProp[0]->fixedRows());
        const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select * From JXC_CKCJBPH Where CLCode=? Order By PiHao, ID"), {code});
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), code, mDbAdo->GetLastError());
            return;
        }
        mdlGridEx::LoadGridByRs(grdProp[0], rs, true, 0, false);
    } else if (tab == 0) {
        mlngPropGridType = 21;
        FlexGrid *g = grdProp[0];
        mdlGridEx::InitGrid(g, 21, true, 0);
        g->setRows(g->fixedRows());
        QString filter;
        try {
            // The filter limits the warehouses to those the user's group may see. If building it
            // throws, the error is logged and the tab stays empty.
            filter = mdlSystem::GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"), 0, 0, 0);
        } catch (const std::exception &e) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), QStringLiteral("JXC_CK"), QString::fromUtf8(e.what()));
            return;
        }
        std::vector<lwgoods::StockTabRow> rows;
        QString why;
        if (!lwgoods::ReadStockTab(*mDbAdo, code, filter, rows, &why)) {
            status(QStringLiteral("库存信息未能读取：") + why);
            return;
        }
        const lw::ui::FlexRedrawGuard guard(*g);
        // colIndex gives a negative value when the layout lacks a column, and that column is
        // skipped. Column 0 gets a 1-based number, so three warehouses are numbered 1, 2, 3 from
        // the first data row.
        const int ck = g->colIndex(u"CKName");
        const int amount = g->colIndex(u"Amount");
        const int up = g->colIndex(u"UpAmount");
        const int down = g->colIndex(u"DownAmount");
        g->setRows(g->fixedRows() + int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            const int r = g->fixedRows() + i;
            g->setTextMatrix(r, 0, QString::number(i + 1));
            if (ck >= 0)
                g->setTextMatrix(r, ck, rows[size_t(i)].ckName);
            if (amount >= 0)
                g->setCellValue(r, amount, rows[size_t(i)].amount);
            if (up >= 0)
                g->setCellValue(r, up, rows[size_t(i)].upAmount);
            if (down >= 0)
                g->setCellValue(r, down, rows[size_t(i)].downAmount);
        }
    } else if (tab == 1) {
        mlngPropGridType = 22;
        const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_CJPrice Where Code=? Order By OrderNo, ID"), {code});
        if (rs)
            mdlGridEx::LoadGridByRs(grdProp[1], rs, true, 0, false);
        else
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), code, mDbAdo->GetLastError());
    } else if (tab == 2) {
        mstrRptName = QStringLiteral("物料结构清单");
        mlngPropGridType = 154;
        FlexGrid *g = grdProp[2];
        const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select * From SC_BOM Where ParentCode=? Order By OrderNo, ID"), {code});
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), code, mDbAdo->GetLastError());
            return;
        }
        mdlGridEx::LoadGridByRs(g, rs, true, 0, false);
        // Grid rows and records are paired in order until either runs out. Each row gets a clsMtl
        // read from its record, which the edit handlers and SaveBOM then use.
        rs->MoveFirst();
        for (int r = g->fixedRows(); r < g->rows() && !rs->IsEOF(); ++r, rs->MoveNext()) {
            auto line = std::make_shared<clsMtl>();
            line->Serial(true, *rs);
            g->setRowData(r, lw::ui::FlexRowData::fromObject(line));
        }
        // A fresh load is clean, and -1 means no import is being tracked.
        m_bomDirty = false;
        m_bomRowsAtImport = -1;
        showBomState();
    }
}

// The BOM counts as changed after any edit, or when an import was started and the row count
// differs from the count at that moment. For example, an import started at 5 rows with 8 rows now
// is dirty; with 5 rows still, this test alone is not.
bool frmGoods::BomDirty() const
{
    return m_bomDirty || (m_bomRowsAtImport >= 0 && grdProp[2]->rows() != m_bomRowsAtImport);
}

void frmGoods::showBomState()
{
    if (!mcMtl)
        return;
    // Any non-zero CheckFlag counts as audited: the BOM grid is disabled and the Audit action
    // offers the reverse step.
    const bool audited = mcMtl->CheckFlag != 0;
    grdProp[2]->setEnabled(!audited);
    for (QAction *a : tbrProp->actions())
        if (a->property("Key").toString() == QLatin1String("Audit"))
            a->setText(audited ? QStringLiteral("反审") : QStringLiteral("审核"));
    lblFlag->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    txtBillMan->setText(mcMtl->BillMan);
    txtBillDate->setText(mcMtl->BillDate);
    txtAuthMan->setText(mcMtl->AuthMan);
    txtAuthDate->setText(mcMtl->AuthDate);
}

// Returns true when the caller may go on. Yes gives the result of SaveBOM. No drops the change
// flags, while the grid keeps its rows until the next load. Cancel, or any other answer, returns
// false.
bool frmGoods::ConfirmDropBom()
{
    if (!BomDirty())
        return true;
    const int answer = lw::MsgBox(QStringLiteral("物料清单已修改但还未保存，是否保存？"), lw::vbQuestion | lw::vbYesNoCancel);
    if (answer == lw::vbYes)
        return SaveBOM();
    if (answer == lw::vbNo) {
        m_bomDirty = false;
        m_bomRowsAtImport = -1;
        return true;
    }
    return false;
}

void frmGoods::TabProp_Switch(int newTab)
{
    // m_switchingTab stops the restoring setCurrentIndex below from running this handler a second
    // time.
    if (m_switchingTab || newTab == mlngCurTab)
        return;
    if (mlngCurTab == 2 && !ConfirmDropBom()) {
        m_switchingTab = true;
        TabProp->setCurrentIndex(mlngCurTab);
        m_switchingTab = false;
        return;
    }
    mlngCurTab = newTab;
    propPages->setCurrentIndex(newTab);
    // Loads only when a goods row is current, preferring mcMtl over the row's own object.
    if (currentGoodsRow() > 0)
        LoadProp(newTab, mcMtl ? mcMtl : RowMtl(currentGoodsRow()));
}

// Returning true accepts the edit text and false rejects it. Any grid index outside 0 to 2, or no
// goods row, is rejected.
bool frmGoods::grdProp_ValidateEdit(int index, int row, int col, const QString &editText)
{
    if (currentGoodsRow() <= 0 || index < 0 || index > 2)
        return false;
    FlexGrid *g = grdProp[index];
    const QString key = g->colKey(col);
    if (index == 0) {
        const QString k = key.toLower();
        // Stock limits are saved for every goods code selected in the main grid, or for the
        // current item when none is selected, in this row's warehouse. The stored value then
        // replaces the edit text, so the cell shows what the database holds.
        if (k == QLatin1String("upamount") || k == QLatin1String("downamount")) {
            QStringList codes = selectedCodes();
            if (codes.isEmpty() && mcMtl)
                codes << mcMtl->Code;
            double stored = 0;
            const lwgoods::GoodsResult r =
                lwgoods::SaveStockLimit(*mDbAdo, codes, g->textMatrix(row, g->colIndex(u"CKName")), key, editText, &stored);
            if (!r.ok) {
                lw::MsgBox(r.message, lw::vbExclamation);
                return false;
            }
            g->setEditText(SqlQuote::number(stored));
            return true;
        }
        if (k == QLatin1String("begindate") || k == QLatin1String("builddate") || k == QLatin1String("enddate")) {
            const std::optional<QDateTime> d = lwconv::dateFromText(editText);
            if (!d) {
                lw::MsgBox(QStringLiteral("请输入日期：") + editText, lw::vbExclamation);
                return false;
            }
            // The batch row is found by the number read from its ID column; the date must parse
            // first.
            const qint64 id = qint64(lwconv::leadingNumber(g->textMatrix(row, g->colIndex(u"ID"))));
            const lwgoods::GoodsResult r = lwgoods::SaveBatchDate(*mDbAdo, id, key, *d);
            if (!r.ok)
                lw::MsgBox(r.message, lw::vbExclamation);
            return r.ok;
        }
        // Every other column of tab 0 is rejected, so those cells cannot be edited.
        return false;
    }
    if (index == 1) {
        // Unchanged text is accepted without a database write.
        if (editText == g->textMatrix(row, col))
            return true;
        const qint64 id = qint64(lwconv::leadingNumber(g->textMatrix(row, g->colIndex(u"ID"))));
        QString shown;
        // The column's data type goes to the save, and the text it returns replaces the edit.
        const lwgoods::GoodsResult r = lwgoods::SavePriceCell(*mDbAdo, id, key, g->colDataType(col), editText, &shown);
        if (!r.ok) {
            lw::MsgBox(r.message, lw::vbExclamation);
            return false; // the cell keeps its stored value
        }
        g->setEditText(shown);
        return true;
    }
    // The bill of materials: only the grid and its line objects change until it is saved.
    std::shared_ptr<clsMtl> line = g->rowData(row).object<clsMtl>();
    // A row without a line object gets one built from its cells, so the field assignments below
    // have an object to change.
    if (!line) {
        line = std::make_shared<clsMtl>();
        mdlMtl::UpdateGridRowToMtl(*g, row, *line);
        g->setRowData(row, lw::ui::FlexRowData::fromObject(line));
    }
    const QString k = key.toLower();
    // A code already in another row is refused, with letter case ignored. A code equal to the
    // parent item's code is refused, compared exactly. A code not found in the catalogue leaves a
    // blank line of amount 1 with the typed code as the cell text.
    if (k == QLatin1String("code")) {
        const QString code = editText.trimmed();
        const int codeCol = g->colIndex(u"Code");
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            if (r != row && g->textMatrix(r, codeCol).compare(code, Qt::CaseInsensitive) == 0) {
                lw::MsgBox(QStringLiteral("编码【") + code + QStringLiteral("】 已经存在！请重新输入!"), lw::vbExclamation);
                return false;
            }
        }
        if (mcMtl && code == mcMtl->Code) {
            lw::MsgBox(QStringLiteral("编码【") + code + QStringLiteral("】 跟主编码相同，请重新选择!"), lw::vbExclamation);
            return false;
        }
        std::shared_ptr<clsMtl> found = mdlMtl::GetMtlFromDBByCode(code, 0, QString(), QStringLiteral("Code"));
        if (!found)
            found = std::make_shared<clsMtl>();
        found->SetAmount(1);
        mdlMtl::UpdateMtlToGrid(*g, found, row, true);
        g->setEditText(found->Code.isEmpty() ? code : found->Code);
        if (found->Code.isEmpty())
            found->Code = code;
    } else if (k == QLatin1String("amount")) {
        // Amount takes the number lwconv::leadingNumber reads from the text.
        line->SetAmount(lwconv::leadingNumber(editText));
    } else if (k == QLatin1String("barcode")) {
        line->BarCode = editText;
    } else if (k == QLatin1String("codeex")) {
        line->CodeEx = editText;
    } else if (k == QLatin1String("custext1")) {
        line->CusText1 = editText;
    } else if (k == QLatin1String("custext2")) {
        line->CusText2 = editText;
    } else if (k == QLatin1String("custext3")) {
        line->CusText3 = editText;
    } else if (k == QLatin1String("remark")) {
        line->Remark = editText;
    }
    // Every accepted BOM edit marks the bill changed, even one that leaves a value as it was.
    m_bomDirty = true;
    return true;
}

// Only selected rows inside the data range with a non-empty Code count. There are none when the
// grid has no Code column.
QStringList frmGoods::selectedCodes() const
{
    QStringList codes;
    const int c = grdPage->colIndex(u"Code");
    for (int i = 0; i < grdPage->selectedRows() && c >= 0; ++i) {
        const int r = grdPage->selectedRow(i);
        if (r >= grdPage->fixedRows() && r < grdPage->rows() && !grdPage->textMatrix(r, c).isEmpty())
            codes << grdPage->textMatrix(r, c);
    }
    return codes;
}

// Writes only the maker name and date of the item with this ID. Returns false without a database.
bool frmGoods::UpdateMtl(const clsMtl &goods)
{
    return mDbAdo && lwgoods::SetGoodsMaker(*mDbAdo, goods.ID, goods.BillMan, goods.BillDate).ok;
}

// Needs a data row and a current item; a CheckFlag of 1 refuses the change. A row without a line
// object gets one first, so the grid row always carries one.
void frmGoods::BomPickComponent(int row)
{
    FlexGrid *g = grdProp[2];
    if (row < g->fixedRows() || row >= g->rows() || !mcMtl)
        return;
    if (mcMtl->CheckFlag == 1) {
        lw::MsgBox(QStringLiteral("已经审核不能再修改"), lw::vbExclamation);
        return;
    }
    if (!g->rowData(row).object<clsMtl>()) {
        auto line = std::make_shared<clsMtl>();
        mdlMtl::UpdateGridRowToMtl(*g, row, *line);
        g->setRowData(row, lw::ui::FlexRowData::fromObject(line));
    }
    g->setRow(row);
    QString value;
    if (!mdlGridEx::ShowPopEditor(g, QStringLiteral("Code"), QStringLiteral("请选择商品"), value, 2))
        return;
    // An empty pick clears the row to a blank object. The value "Find" opens the goods picker
    // instead of setting a code.
    if (value.isEmpty()) {
        mdlMtl::UpdateMtlToGrid(*g, std::make_shared<clsMtl>(), row, true);
        m_bomDirty = true;
        return;
    }
    if (value == QLatin1String("Find")) {
        ShowGoodsPicker(g);
        return;
    }
    const int codeCol = g->colIndex(u"Code");
    // Every row is searched, this row included, so picking the code this row already holds is
    // refused too.
    for (int r = g->fixedRows(); r < g->rows() && codeCol >= 0; ++r) {
        if (g->textMatrix(r, codeCol).compare(value, Qt::CaseInsensitive) == 0) {
            lw::MsgBox(QStringLiteral("编码【") + value + QStringLiteral("】 已经存在！请重新选择!"), lw::vbExclamation);
            return;
        }
    }
    if (value == mcMtl->Code) {
        lw::MsgBox(QStringLiteral("编码【") + value + QStringLiteral("】 跟主编码相同，请重新选择!"), lw::vbExclamation);
        return;
    }
    // The code is looked up in the window's goods table. With no database or no record, the user
    // is told and the row stays as it was.
    const auto rs = mDbAdo ? mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where Code=?"), {value})
                           : nullptr;
    if (!rs || rs->IsEOF()) {
        lw::MsgBox(QStringLiteral("没有找到编码为【") + value + QStringLiteral("】的商品！"), lw::vbExclamation);
        return;
    }
    auto line = std::make_shared<clsMtl>();
    line->Serial(true, *rs);
    line->SetAmount(1);
    // The bill is marked changed only when the row was written.
    if (mdlMtl::UpdateMtlToGrid(*g, line, row, true)) {
        g->setIsSelected(row, true);
        m_bomDirty = true;
    }
}

// Checks run in this order: duplicate code, parent's own code, audited bill. The goods are cloned,
// so the caller's object is never the grid's row data, and the new line starts with amount 1.
bool frmGoods::InsertMtlBom(clsMtl &goods)
{
    FlexGrid *g = grdProp[2];
    const int codeCol = g->colIndex(u"Code");
    for (int r = g->fixedRows(); r < g->rows() && codeCol >= 0; ++r) {
        if (g->textMatrix(r, codeCol).compare(goods.Code, Qt::CaseInsensitive) == 0) {
            lw::MsgBox(QStringLiteral("编码【") + goods.Code + QStringLiteral("】 已经存在！请重新选择!"), lw::vbExclamation);
            return false;
        }
    }
    if (mcMtl && goods.Code == mcMtl->Code) {
        lw::MsgBox(QStringLiteral("编码【") + goods.Code + QStringLiteral("】 跟主编码相同，请重新选择!"), lw::vbExclamation);
        return false;
    }
    if (mcMtl && mcMtl->CheckFlag == 1) {
        lw::MsgBox(QStringLiteral("已经审核不能再增加"));
        return false;
    }
    auto line = goods.Clone();
    line->SetAmount(1);
    const int row = mdlGridEx::GridAddRow(g, true);
    if (row <= 0 || !mdlMtl::UpdateMtlToGrid(*g, line, row, true))
        return false;
    mdlGridEx::RefreshGridRowNo(g);
    m_bomDirty = true;
    return true;
}

// Kind 2 appends a blank line of amount 1 and kind 4 deletes the selected rows. Any kind,
// including others, renumbers the rows afterwards.
void frmGoods::ProcAddDelMtl(int kind)
{
    FlexGrid *g = grdProp[2];
    if (kind == 2) {
        const int row = mdlGridEx::GridAddRow(g, true);
        if (row > 0) {
            auto line = std::make_shared<clsMtl>();
            line->SetAmount(1);
            g->setRowData(row, lw::ui::FlexRowData::fromObject(line));
            if (const int c = g->colIndex(u"Amount"); c >= 0)
                g->setCellValue(row, c, 1.0);
            m_bomDirty = true;
        }
    } else if (kind == 4) {
        if (mdlGridEx::GridDelSelRows(g, QString(), g->colIndex(u"Code")))
            m_bomDirty = true;
    }
    mdlGridEx::RefreshGridRowNo(g);
}

// Needs a current goods row and item, and a bill that passes IsValidBOM; its message is preferred,
// otherwise the error is shown with a prefix. Every grid row is saved in grid order, and rows
// without objects are built from their cells.
bool frmGoods::SaveBOM()
{
    const int row = currentGoodsRow();
    if (row <= 0 || !mcMtl) {
        lw::MsgBox(QStringLiteral("表格上方还未选择货品！"), lw::vbExclamation);
        return false;
    }
    FlexGrid *g = grdProp[2];
    const mdlMtl::MtlBomCheck check = mdlMtl::IsValidBOM(*g, mcMtl->Code);
    if (!check.ok) {
        lw::MsgBox(check.message.isEmpty() ? QStringLiteral("物料清单未能检查：") + check.error : check.message, lw::vbExclamation);
        return false;
    }
    std::vector<std::shared_ptr<clsMtl>> lines;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        std::shared_ptr<clsMtl> line = g->rowData(r).object<clsMtl>();
        if (!line) {
            line = std::make_shared<clsMtl>();
            mdlMtl::UpdateGridRowToMtl(*g, r, *line);
        }
        lines.push_back(line);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const lwgoods::GoodsResult r = lwgoods::SaveBom(*mDbAdo, mcMtl->Code, lines);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        lw::MsgBox(r.message, lw::vbExclamation);
        return false;
    }
    m_bomDirty = false;
    // The first successful save of an item with no maker stamps the current user and time on it.
    if (mcMtl->BillMan.isEmpty()) {
        mcMtl->BillMan = gCurUserName;
        mcMtl->BillDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        UpdateMtl(*mcMtl);
    }
    // Reloading rebinds the row objects to the stored lines and resets both change flags.
    LoadProp(2, mcMtl);
    return true;
}

void frmGoods::tbrProp_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    // The grid follows the current tab, and an out-of-range tab falls back to grid 0.
    FlexGrid *g = grdProp[mlngCurTab >= 0 && mlngCurTab < 3 ? mlngCurTab : 0];
    if (k == QLatin1String("add") || k == QLatin1String("delete")) {
        // On the price tab, add and delete go through commands 1124 and 1126. On the stock tab
        // they do nothing.
        if (mlngCurTab == 1 && k == QLatin1String("add")) {
            ProcCommand(1124);
            return;
        }
        if (mlngCurTab == 1) {
            ProcCommand(1126);
            return;
        }
        if (mlngCurTab != 2)
            return;
        if (mcMtl && mcMtl->CheckFlag == 1) {
            lw::MsgBox(k == QLatin1String("add") ? QStringLiteral("已经审核不能再增加") : QStringLiteral("已经审核不能再删除"));
            return;
        }
        ProcAddDelMtl(k == QLatin1String("add") ? 2 : 4);
    } else if (k == QLatin1String("top") || k == QLatin1String("first")) {
        mdlGridEx::GridGotoPosEx(g, QStringLiteral("first"));
        // Moving a row marks the bill changed only on the BOM tab, since its lines are saved in
        // grid order.
        m_bomDirty = m_bomDirty || mlngCurTab == 2;
    } else if (k == QLatin1String("up")) {
        mdlGridEx::GridGotoPosEx(g, QStringLiteral("pre"));
        m_bomDirty = m_bomDirty || mlngCurTab == 2;
    } else if (k == QLatin1String("down")) {
        mdlGridEx::GridGotoPosEx(g, QStringLiteral("next"));
        m_bomDirty = m_bomDirty || mlngCurTab == 2;
    } else if (k == QLatin1String("bottom") || k == QLatin1String("last")) {
        mdlGridEx::GridGotoPosEx(g, QStringLiteral("bottom"));
        m_bomDirty = m_bomDirty || mlngCurTab == 2;
    } else if (k == QLatin1String("export") || k == QLatin1String("excel")) {
        mdlIO::ProcExport(this, g, TabProp->tabText(mlngCurTab));
    } else if (k == QLatin1String("import")) {
        // Goods lines from a file into the BOM grid, through the shared import dialog; an audited BOM takes
        // no new lines, as its Add refuses them.
        if (!mcMtl || currentGoodsRow() <= 0) {
            lw::MsgBox(QStringLiteral("表格上方还未选择货品！"), lw::vbExclamation);
            return;
        }
        if (mcMtl->CheckFlag == 1) {
            lw::MsgBox(QStringLiteral("已经审核不能再增加"));
            return;
        }
        // The row count is remembered so BomDirty notices rows the import adds, which never pass
        // through the edit handlers.
        m_bomRowsAtImport = grdProp[2]->rows();
        mdlIO::GridImportMtl(this, grdProp[2], 154, QString(), -1);
    } else if (k == QLatin1String("audit")) {
        if (mcMtl)
            ProcAudit(mcMtl->CheckFlag == 1 ? 0 : 1);
    } else if (k == QLatin1String("save")) {
        if (currentGoodsRow() <= 0) {
            lw::MsgBox(QStringLiteral("表格上方还未选择货品！"), lw::vbExclamation);
            return;
        }
        // Only the BOM tab is saved here; the other tabs save each cell as it is edited.
        if (mlngCurTab == 2 && SaveBOM())
            lw::MsgBox(QStringLiteral("已经成功保存！"), lw::vbExclamation);
    } else if (k == QLatin1String("printpreview")) {
        ProcPrintPreview(0, 0);
    }
}

void frmGoods::ProcPrintPreview(int viewType, int direct)
{
    // The permission check runs only when mlngMsgID is non-zero.
    if (mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 7))
        return;
    mstrRptGroup = QStringLiteral("仓库管理");
    const QString base = QFileInfo(mstrRptName).completeBaseName();
    // The template is gDftPathRpt/仓库管理/<base name of mstrRptName>.tab, for example 物料结构清单.tab for
    // the BOM. Only the batch and BOM loads set mstrRptName, so other tabs keep the last name set.
    const QString path = QDir(gDftPathRpt).filePath(mstrRptGroup + QLatin1Char('/') + base + QStringLiteral(".tab"));
    if (!QFileInfo::exists(path)) {
        lw::MsgBox(QStringLiteral("报表文件[") + QDir::toNativeSeparators(path) + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
                   lw::vbExclamation);
        return;
    }
    // With a goods row current, the main recordset is reread by that row's ID. Without one, mAdoRs
    // keeps whatever it held before.
    const int row = currentGoodsRow();
    if (row > 0) {
        mcPropMtl = RowMtl(row);
        const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(row, grdPage->colIndex(u"ID"))));
        mAdoRs = mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"), {id});
    }
    mdlRpt::PrintJob job;
    job.view = viewType;
    job.templatePath = path;
    // Direct printing applies only to view 0.
    job.directToPrint = viewType == 0 ? direct : 0;
    job.modal = true;
    job.parms = std::make_shared<mdlRpt::Parms>(mdlRpt::SysInfoParms(*gDbAdo));
    if (mlngPropGridType > 0)
        job.main = mAdoRs;
    // The BOM tab prints its lines and the batch layout prints its batches. Any other case uses
    // the main record as detail.
    if (mlngCurTab == 2 && mcPropMtl)
        job.detail = mDbAdo->OpenRsParams(QStringLiteral("Select * From SC_BOM Where ParentCode=? Order By OrderNo"), {mcPropMtl->Code});
    else if (mlngPropGridType == 93 && mcPropMtl)
        job.detail = mDbAdo->OpenRsParams(QStringLiteral("Select * From JXC_CKCJBPH Where CLCode=? Order By PiHao, ID"), {mcPropMtl->Code});
    if (!job.detail)
        job.detail = job.main;
    mdlRpt::ShowPrintJob(job);
}
