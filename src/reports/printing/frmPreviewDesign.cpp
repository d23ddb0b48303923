// The template designer of frmPreview: its three tool bars, the font and line-style combo boxes and the
// commands behind them, each reachable by its key through DesignCommand.
#include "reports/printing/frmPreview.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Recordset.h"
#include "core/mdlSettings.h"
#include "platform/print/SheetClipboard.h"
#include "platform/print/SheetFormula.h"
#include "platform/print/SheetFunctionForms.h"
#include "platform/print/SheetQuery.h"
#include "platform/ui/DialogHub.h"
#include "reports/printing/SheetDesignView.h"
#include "reports/printing/clsPrint.h"
#include "reports/printing/dlgCellFormat.h"
#include "reports/printing/dlgSheetFieldWizard.h"
#include "reports/printing/dlgSheetFunction.h"
#include "reports/printing/dlgSheetQuery.h"
#include "startup/mdlSystemEnv.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <cmath>

namespace {

// Eleven captions for the two border menus, so a picked item reaches DesignCommand as 0 to 10, the
// range it accepts there. The draw menu copies this list and replaces only the first caption.
const char *const kDesignBorderItems[] = {"所有表线", "外框线", "上表格线", "下表格线", "左表格线", "右表格线",
                                          "上下框线", "左右框线", "内框线", "横框线", "竖框线"};

// Ties a page-setup command key to the title and the explanatory prompt of the input box that asks
// for its number.
struct DesignPrompt {
    const char *key;
    const char *title;
    const char *prompt;
};

// The keys are matched by name in the loop near the end of DesignCommand, so the order of these
// entries does not matter.
const DesignPrompt kDesignPrompts[] = {
    {"SetOnePrintPageDetailZoneRows", "设置每页打印的行数",
     "说明：打印时每页显示的行数,不包括表头和表尾页脚、页前脚的行数(如果为0行,则表示没有设置每页打印的行数,系统按缺省进行分页)。 请输入每页打印的行数："},
    {"SetPageFooterRows", "设置打印页脚行数",
     "说明：页脚的行从报表最后一行向上算起。   如:报表共有20行,设置页脚行数是2行,则属于页脚的是第19,20行。                 请输入设置为打印页脚行数："},
    {"SetPagePreFooterRows", "设置打印页前脚行数",
     "说明：页前脚的行是从报表页脚前一行开始向上算起,如果没有页脚,则从最后一行开始。 如:报表共有20行,设置的页脚行数是0行,设置的页前脚是2行,则属于页前脚的是第19,20行，如:报表共有20行,设置的页脚行数是2行,设置的页前脚是2行,则属于页脚的是第19,20行,属于页前脚的是第17,18行。         请输入设置为打印页前脚行数："},
    {"SetMinRows", "每页最少打印记录数",
     "说明：设置了每页最少打印的记录数之后，如果表的记录数不足此记录数，则自动添加空行填充，如果为0则不自动填充空白行！"},
};

} // namespace

// Gives the 1-based bounding box of the selected indexes, so a scattered selection widens to a
// rectangle. For example, view cells (0,1) and (2,3) yield r1=1, c1=2, r2=3, c2=4. With nothing
// selected, it falls back to the current index as a one-cell range. It returns false only when
// there is neither a selection nor a valid current index.
bool frmPreview::SelectionRange(int &r1, int &c1, int &r2, int &c2) const
{
    const QModelIndexList sel = m_design->selectionModel() ? m_design->selectionModel()->selectedIndexes() : QModelIndexList();
    QModelIndex current = m_design->currentIndex();
    if (sel.isEmpty()) {
        if (!current.isValid())
            return false;
        r1 = r2 = current.row() + 1;
        c1 = c2 = current.column() + 1;
        return true;
    }
    // These seeds make the first index replace all four bounds. After that, the minimum and
    // maximum only move outward.
    r1 = c1 = INT_MAX;
    r2 = c2 = 0;
    for (const QModelIndex &i : sel) {
        r1 = std::min(r1, i.row() + 1);
        c1 = std::min(c1, i.column() + 1);
        r2 = std::max(r2, i.row() + 1);
        c2 = std::max(c2, i.column() + 1);
    }
    return true;
}

// Takes 1-based, inclusive bounds, as SelectionRange returns them. It moves the current index to
// the top-left cell, then replaces the whole selection with the rectangle.
void frmPreview::SelectRange(int r1, int c1, int r2, int c2)
{
    QItemSelectionModel *sm = m_design->selectionModel();
    const QModelIndex a = m_model->index(r1 - 1, c1 - 1), b = m_model->index(r2 - 1, c2 - 1);
    m_design->setCurrentIndex(a);
    sm->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
}

// Empties and refills the design, cell and extra tool bars. Every button and menu item ends in
// DesignCommand, keyed by the same string that names the action. m_keyActions is rebuilt at the
// same time, so SelectionChanged and the checkable loop find the newest actions.
void frmPreview::BuildDesignBars()
{
    // The key is captured as a pointer to a string literal, which lives for the whole program. The
    // action calls DesignCommand with the default item.
    auto add = [this](QToolBar *bar, const char *key, const char *tip) {
        QAction *a = bar->addAction(QString::fromUtf8(tip), this, [this, key] { DesignCommand(QString::fromLatin1(key)); });
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromUtf8(tip));
        m_keyActions.insert(QString::fromLatin1(key), a);
        return a;
    };
    // Each menu entry passes its position as the item argument. The commands behind these menus
    // therefore depend on the order of the caption list.
    auto addMenu = [this](QToolBar *bar, const char *key, const char *tip, const QStringList &items) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(key));
        button->setText(QString::fromUtf8(tip));
        button->setToolTip(QString::fromUtf8(tip));
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        for (int i = 0; i < items.size(); ++i)
            menu->addAction(items[i], this, [this, key, i] { DesignCommand(QString::fromLatin1(key), i); });
        button->setMenu(menu);
        bar->addWidget(button);
    };
    QToolBar *t = m_tbDesign;
    // Clearing the tool bar and the key map together keeps every key pointing at an action that is
    // still on a bar.
    t->clear();
    m_keyActions.clear();
    add(t, "Open", "打开");
    add(t, "Save", "保存");
    add(t, "SaveAs", "另存为");
    t->addSeparator();
    add(t, "PrintPreview", "打印预览");
    add(t, "Print", "打印");
    add(t, "PrintPaperSet", "页面设置");
    add(t, "PrintSet", "打印设置");
    add(t, "DBWizard", "数据库向导");
    t->addSeparator();
    add(t, "Bold", "粗体");
    add(t, "Italic", "斜体");
    add(t, "Underline", "下划线");
    t->addSeparator();
    add(t, "AutoWrap", "设置文字自动换行");
    add(t, "Horz Left", "居左");
    add(t, "Horz Center", "横向居中");
    add(t, "Horz Right", "居右");
    t->addSeparator();
    add(t, "Vert Top", "居上");
    add(t, "Vert Center", "纵向居中");
    add(t, "Vert Bottom", "居下");
    t->addSeparator();
    add(t, "SlashLine", "斜线设置");
    QStringList clearItems, drawItems;
    for (const char *item : kDesignBorderItems)
        clearItems << QString::fromUtf8(item);
    // The draw menu differs from the clear menu only in its first caption. Both keep the same
    // eleven positions.
    drawItems = clearItems;
    drawItems[0] = QStringLiteral("画所有线");
    addMenu(t, "ClearCellBorder", "清除画线", clearItems);
    addMenu(t, "DrawLine", "画边框线", drawItems);
    // Holds seven line styles with none chosen at first. DrawLine passes currentIndex, which is -1
    // until the user picks a style.
    m_cmbLineStyle = new QComboBox(t);
    m_cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    m_cmbLineStyle->addItems({QStringLiteral("细线"), QStringLiteral("中线"), QStringLiteral("粗线"), QStringLiteral("点线"),
                              QStringLiteral("虚线"), QStringLiteral("点划线"), QStringLiteral("点点划线")});
    m_cmbLineStyle->setCurrentIndex(-1);
    t->addWidget(m_cmbLineStyle);

    // The cell-editing tool bar: clipboard, merge, insert and delete, colours, and user values.
    QToolBar *x = m_tbRptEx;
    x->clear();
    // The clipboard keys work while the design table (or a child other than an open editor) has the focus.
    const std::pair<const char *, QKeySequence::StandardKey> clipKeys[] = {
        {"Copy", QKeySequence::Copy}, {"Cut", QKeySequence::Cut}, {"Paste", QKeySequence::Paste}};
    const char *const clipTips[] = {"复制", "剪切", "粘贴"};
    // Each clipboard action is also added to the design view. Without that, the
    // WidgetWithChildrenShortcut context would have no widget to watch and the keys would not
    // fire.
    for (int i = 0; i < 3; ++i) {
        QAction *a = add(x, clipKeys[i].first, clipTips[i]);
        a->setShortcut(QKeySequence(clipKeys[i].second));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_design->addAction(a);
    }
    x->addSeparator();
    add(x, "cell combination", "单元组合");
    add(x, "cell uncombination", "单元取消组合");
    x->addSeparator();
    add(x, "insert cell", "插入单元格");
    add(x, "insert row", "前插行");
    add(x, "insert col", "前插列");
    add(x, "ClearCell", "清除单元");
    add(x, "DeleteCell", "删除单元");
    add(x, "DeleteRow", "删除行");
    add(x, "DeleteCol", "删除列");
    x->addSeparator();
    add(x, "cell backcolor", "单元背景色");
    add(x, "text color", "字体颜色");
    x->addSeparator();
    add(x, "SumVert", "求和");
    add(x, "OnSetCellUserStringValue", "设置用户自定义字符串");
    add(x, "SetRowLabel", "设置固定行表头");
    // The buttons that show the current cell's format pressed or released.
    for (const char *key : {"Bold", "Italic", "Underline", "AutoWrap", "Horz Left", "Horz Center", "Horz Right", "Vert Top",
                            "Vert Center", "Vert Bottom", "SetRowLabel"})
        m_keyActions.value(QString::fromLatin1(key))->setCheckable(true);
    // An activated name changes only the family. Passing 0 points tells ApplyFont to leave the
    // sizes alone.
    m_cmbFontName = new QComboBox(x);
    m_cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    m_cmbFontName->setEditable(true);
    mdlSystem::InitFontNameCmb(m_cmbFontName);
    connect(m_cmbFontName, &QComboBox::textActivated, this, [this](const QString &name) { ApplyFont(name, 0); });
    x->addWidget(m_cmbFontName);
    m_cmbFontSize = new QComboBox(x);
    m_cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    m_cmbFontSize->setEditable(true);
    mdlSystem::InitFontSizeCmb(m_cmbFontSize);
    // An item's data holds four times the size in points, so data 42 gives 10.5. Typed text is
    // read as points directly. Text that does not parse gives 0, and ApplyFont then leaves the
    // sizes unchanged.
    connect(m_cmbFontSize, &QComboBox::activated, this, [this](int i) {
        const QVariant q = m_cmbFontSize->itemData(i);
        ApplyFont(QString(), q.isValid() ? q.toDouble() / 4.0 : m_cmbFontSize->currentText().toDouble());
    });
    x->addWidget(m_cmbFontSize);

    QToolBar *e = m_tbToolBarEx;
    e->clear();
    // The caption order must match the keys array for "Common" in DesignCommand, because the menu
    // sends only the position.
    addMenu(e, "Common", "常规操作",
            {QStringLiteral("页面设置"), QStringLiteral("打印设置"), QStringLiteral("设置每页打印行数"),
             QStringLiteral("设置每页打印最少记录数"), QStringLiteral("设置打印页脚行数"), QStringLiteral("设置打印页前脚行数"),
             QStringLiteral("插入图片到单元格"), QStringLiteral("设置财务表头"), QStringLiteral("设置财务表览"),
             QStringLiteral("删除财务类型")});
    // The caption order must match the keys array for "Func" in DesignCommand.
    addMenu(e, "Func", "函数公式",
            {QStringLiteral("纵向求和"), QStringLiteral("设置分页小计"), QStringLiteral("设置打印页码"), QStringLiteral("设置打印时间"),
             QStringLiteral("插入函数")});
}

// Runs one designer command by its key and returns true when the command was carried out or its
// dialog was opened. It returns false when no cell is selected, the user cancels, input is
// rejected or the key is unknown. The item argument matters only for the menu keys and the border
// menus.
bool frmPreview::DesignCommand(const QString &key, int item)
{
    // The menus of the third tool bar carry their commands by position.
    if (key == QLatin1String("Common")) {
        static const char *const keys[] = {"PrintPaperSet", "PrintSet", "SetOnePrintPageDetailZoneRows", "SetMinRows",
                                           "SetPageFooterRows", "SetPagePreFooterRows", "InsertImageFileCell",
                                           "SetCellFinanceHeadType", "SetCellFinanceType", "SetCellNormalType"};
        // An out-of-range position returns false before any recursion. A valid one re-enters with
        // the mapped key and the default item.
        return item >= 0 && item < int(std::size(keys)) && DesignCommand(QString::fromLatin1(keys[item]));
    }
    if (key == QLatin1String("Func")) {
        static const char *const keys[] = {"SumVert", "FieldPageCount", "PAGE", "Now", "InsertFunction"};
        return item >= 0 && item < int(std::size(keys)) && DesignCommand(QString::fromLatin1(keys[item]));
    }
    // The selection is read once, before dispatch. Every branch below uses these 1-based bounds,
    // and the dialog callbacks capture them by value.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    const bool hasSel = SelectionRange(r1, c1, r2, c2);
    // Returns false without a selection, which stops a following "&& changed()" from marking or
    // refreshing. Cells for which cellRef gives null are skipped.
    auto eachCell = [&](const std::function<void(lwprint::SheetCell &)> &f) {
        if (!hasSel)
            return false;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (lwprint::SheetCell *cell = m_rpt.cellRef(r, c))
                    f(*cell);
        return true;
    };
    // Returns true so a branch can end with "&& changed()" or "return changed()".
    auto changed = [this] {
        mbDesignChanged = true;
        RefreshDesign();
        return true;
    };

    // Both commands ask which way to shift the neighbouring cells and act only in the callback. A
    // failed insert or delete shows the sheet's last error and leaves the change flag untouched.
    if (key == QLatin1String("insert cell") || key == QLatin1String("DeleteCell")) {
        if (!hasSel)
            return false;
        const bool insert = key == QLatin1String("insert cell");
        // Window-modal: the selection cannot change while the question is up.
        auto *dlg = new lwreports::dlgCellShift(insert, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->onShift = [this, insert, r1, c1, r2, c2, changed](int shift) {
            const bool done = insert ? m_rpt.insertCells(r1, c1, r2, c2, shift) : m_rpt.deleteCells(r1, c1, r2, c2, shift);
            if (!done) {
                lw::MsgBox(m_rpt.lastError(), lw::vbExclamation);
                return;
            }
            changed();
        };
        dlg->open();
        return true;
    }
    if (key == QLatin1String("OnChooseFont") || key == QLatin1String("OnSetCellExcelFormat")
        || key == QLatin1String("OnSetCellShowStyle") || key == QLatin1String("OnSetCellBarCodeType")) {
        if (!hasSel)
            return false;
        // Maps the four keys onto the dialog's pages. Note that OnSetCellExcelFormat opens the
        // Time page and OnSetCellShowStyle opens the Number page.
        const lwreports::CellFormatPage page = key == QLatin1String("OnChooseFont") ? lwreports::CellFormatPage::Font
                                               : key == QLatin1String("OnSetCellExcelFormat") ? lwreports::CellFormatPage::Time
                                               : key == QLatin1String("OnSetCellShowStyle") ? lwreports::CellFormatPage::Number
                                                                                              : lwreports::CellFormatPage::BarCode;
        // The dialog starts from the top-left cell's current format. The choice is then applied to
        // the captured range.
        auto *dlg = new lwreports::dlgCellFormat(page, m_rpt.cell(r1, c1), this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->onFormat = [this, page, r1, c1, r2, c2, changed](const lwreports::CellFormatChoice &f) {
            lw::WaitCursor wait;
            switch (page) {
            case lwreports::CellFormatPage::Font:
                // ApplyCellFont reads the selection itself and sets the flag and refreshes on its
                // own. That is why this case returns instead of reaching changed().
                ApplyCellFont(f.font);
                return;
            case lwreports::CellFormatPage::Time:
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c)
                        if (lwprint::SheetCell *cell = m_rpt.cellRef(r, c))
                            cell->dateFormat = f.dateFormat;
                break;
            case lwreports::CellFormatPage::Number:
                m_rpt.setCellNumberFormat(r1, c1, r2, c2, f.numberKind, f.decimals);
                break;
            case lwreports::CellFormatPage::BarCode:
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c)
                        if (lwprint::SheetCell *cell = m_rpt.cellRef(r, c)) {
                            // Clearing the bar code leaves a finance or picture cell what it is.
                            if (f.barCode)
                                cell->cellType = lwprint::CellBarCode;
                            else if (cell->cellType == lwprint::CellBarCode)
                                cell->cellType = lwprint::CellNormal;
                        }
                break;
            }
            changed();
        };
        dlg->open();
        return true;
    }
    if (key == QLatin1String("OnSetCellUserValue") || key == QLatin1String("OnSetCellUserStringValue")) {
        if (!hasSel)
            return false;
        const bool number = key == QLatin1String("OnSetCellUserValue");
        const lwprint::SheetCell &current = m_rpt.cell(r1, c1);
        bool ok = false;
        // The number is offered with up to 15 significant digits, so a stored value like 0.1 comes
        // back in the box as "0.1".
        const QString answer = number ? lw::InputBox(QStringLiteral("请输入所选单元的用户自定义数值："), QStringLiteral("设置用户自定义数值"),
                                                     QString::number(current.userValue, 'g', 15), &ok)
                                      : lw::InputBox(QStringLiteral("请输入所选单元的用户自定义字符串："),
                                                     QStringLiteral("设置用户自定义字符串"), current.userString, &ok);
        if (!ok)
            return false;
        double value = 0;
        if (number) {
            bool isNumber = answer.trimmed().isEmpty();
            if (!isNumber)
                value = answer.trimmed().toDouble(&isNumber);
            if (!isNumber || !std::isfinite(value)) {
                lw::MsgBox(QStringLiteral("【%1】不是数值，请输入数值！").arg(answer), lw::vbExclamation);
                return false;
            }
        }
        return eachCell([&](lwprint::SheetCell &c) {
                   if (number)
                       c.userValue = value;
                   else
                       c.userString = answer;
               })
               && changed();
    }
    if (key == QLatin1String("OnStatWizard")) {
        if (!hasSel)
            return false;
        // The wizard lists the detail fields, then the main fields. Its builder is FieldCellText,
        // which turns a choice into cell text or an error.
        auto *dlg = new lwreports::dlgSheetFieldWizard(TemplateFields(false), TemplateFields(true), this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setBuilder([this](const lwreports::SheetFieldChoice &c, QString *error) { return FieldCellText(c, error); });
        // Only the top-left cell of the range receives the generated text.
        dlg->onText = [this, r1, c1, changed](const QString &text) {
            m_rpt.setCellText(r1, c1, text);
            changed();
        };
        dlg->open();
        return true;
    }
    if (key == QLatin1String("DBWizard"))
        return DatabaseWizard() != nullptr;
    if (key == QLatin1String("Open")) {
        const QString path = lw::GetOpenFileName(QStringLiteral("打开"),
                                                 QStringLiteral("报表模板|*.tab|Excel 97-2003工作簿|*.xls"), gDftPathRpt);
        if (path.isEmpty())
            return false;
        // OpenRptFile takes the view by reference.
        int view = 1;
        return OpenRptFile(path, view);
    }
    if (key == QLatin1String("Save")) {
        // A workbook opened as a template is never overwritten with a template: it is saved as a new file.
        if (mstrFileName.isEmpty() || !IsTemplateFile(mstrFileName))
            return DesignCommand(QStringLiteral("SaveAs"));
        if (!m_rpt.saveTemplateFile(mstrFileName)) {
            lw::MsgBox(m_rpt.lastError(), lw::vbExclamation);
            return false;
        }
        // After a successful write, the sheet is also saved into mvRptBuf and the change flag is
        // cleared, so both agree with the file on disk.
        m_rpt.saveToBuffer(mvRptBuf);
        mbDesignChanged = false;
        lw::MsgBox(QStringLiteral("保存文件【") + mstrFileName + QStringLiteral("】成功！"), lw::vbInformation);
        return true;
    }
    if (key == QLatin1String("SaveAs")) {
        // The proposed name is the current file's base name in gDftPathRpt. completeBaseName drops
        // only the last suffix, so "a.b.xls" proposes "a.b".
        const QString proposed = mdlFile::JoinPath(gDftPathRpt, QFileInfo(mstrFileName).completeBaseName());
        const QString path = lw::GetSaveFileName(QStringLiteral("另存为"), QStringLiteral("报表模板|*.tab"), proposed,
                                                 QStringLiteral("tab"));
        if (path.isEmpty())
            return false;
        // A copy of the sheet goes to the new file; the window goes on with its own template.
        lwprint::ReportSheet copy = m_rpt;
        if (!copy.saveTemplateFile(path)) {
            lw::MsgBox(copy.lastError(), lw::vbExclamation);
            return false;
        }
        lw::MsgBox(QStringLiteral("另存为文件【") + path + QStringLiteral("】成功！"), lw::vbInformation);
        return true;
    }
    if (key == QLatin1String("PrintPreview")) {
        PrintPreviewEx(true, 0);
        return true;
    }
    if (key == QLatin1String("Print"))
        return PrintWithDialog();
    if (key == QLatin1String("PrintPaperSet"))
        return PageSetup();
    if (key == QLatin1String("PrintSet")) {
        lw::PrintSettings s;
        s.printerName = clsPrint::Instance().CurrentPrinter();
        const auto chosen = lw::AskPrintSettings(QStringLiteral("打印设置"), s);
        // Returns false when the dialog is cancelled or the chosen printer cannot be made the
        // default.
        return chosen && clsPrint::Instance().SetPrinterAsDefault(chosen->printerName);
    }
    if (key == QLatin1String("Copy") || key == QLatin1String("Cut")) {
        if (!hasSel)
            return false;
        // Cut and copy both produce a standalone block sheet. A block with no rows means nothing
        // was taken, and the clipboard is left unchanged.
        const lwprint::ReportSheet block = key == QLatin1String("Cut") ? lwprint::cutSheetCells(m_rpt, r1, c1, r2, c2)
                                                                       : lwprint::copySheetCells(m_rpt, r1, c1, r2, c2);
        if (block.getRowCount() == 0)
            return false;
        // The block goes on the clipboard in two formats: JSON for pasting back into a sheet, and
        // plain text for other programs. The clipboard takes ownership of the mime data.
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(lwprint::kSheetCellsMimeType), block.toJson());
        mime->setText(lwprint::sheetCellsToText(block));
        QApplication::clipboard()->setMimeData(mime);
        return key == QLatin1String("Cut") ? changed() : true;
    }
    if (key == QLatin1String("Paste")) {
        if (!hasSel)
            return false;
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        if (!mime)
            return false;
        const QString ownType = QString::fromLatin1(lwprint::kSheetCellsMimeType);
        lwprint::ReportSheet block;
        int rows = 0, cols = 0;
        // The sheet's own format wins when its JSON parses. Otherwise the text is split into rows
        // and cells and pasted as text, starting at the top-left of the selection.
        if (mime->hasFormat(ownType) && block.fromJson(mime->data(ownType))) {
            if (!lwprint::pasteSheetCells(m_rpt, block, r1, c1))
                return false;
            rows = block.getRowCount();
            cols = block.getColCount();
        } else if (mime->hasText()) {
            const std::vector<QStringList> texts = lwprint::sheetTextRows(mime->text());
            if (!lwprint::pasteSheetTexts(m_rpt, texts, r1, c1))
                return false;
            rows = int(texts.size());
            for (const QStringList &row : texts)
                cols = std::max(cols, int(row.size()));
        } else {
            return false;
        }
        changed();
        // Reselects exactly the pasted area. For example, a 3-by-2 block pasted at (5,2) selects
        // (5,2) to (7,3).
        SelectRange(r1, c1, r1 + rows - 1, c1 + cols - 1);
        return true;
    }
    if (key == QLatin1String("Bold") || key == QLatin1String("Italic") || key == QLatin1String("Underline")) {
        if (!hasSel)
            return false;
        const lwprint::SheetFont &f = m_rpt.cell(r1, c1).font;
        // The new state is the opposite of the top-left cell's state, and it is written to every
        // cell. If the top-left cell is bold, the whole range becomes non-bold, even cells that
        // were not bold.
        const bool on = !(key == QLatin1String("Bold") ? f.bold : key == QLatin1String("Italic") ? f.italic : f.underline);
        eachCell([&](lwprint::SheetCell &c) {
            (key == QLatin1String("Bold") ? c.font.bold : key == QLatin1String("Italic") ? c.font.italic : c.font.underline) = on;
        });
        return changed();
    }
    if (key == QLatin1String("AutoWrap")) {
        // Toggles wrap from the top-left cell's state, like the font styles. Without a selection,
        // eachCell returns false and nothing is marked.
        const bool on = !m_rpt.cell(r1, c1).wrap;
        return eachCell([&](lwprint::SheetCell &c) { c.wrap = on; }) && changed();
    }
    // The flag picks horizontal (true) or vertical (false) alignment. The values 1 to 3 are the
    // same ones SelectionChanged compares when it sets the pressed buttons.
    static const QHash<QString, std::pair<bool, int>> aligns = {
        {QStringLiteral("Horz Left"), {true, 1}},   {QStringLiteral("Horz Center"), {true, 2}},
        {QStringLiteral("Horz Right"), {true, 3}},  {QStringLiteral("Vert Top"), {false, 1}},
        {QStringLiteral("Vert Center"), {false, 2}}, {QStringLiteral("Vert Bottom"), {false, 3}}};
    if (const auto it = aligns.constFind(key); it != aligns.constEnd())
        return eachCell([&](lwprint::SheetCell &c) { (it->first ? c.hAlign : c.vAlign) = it->second; }) && changed();
    if (key == QLatin1String("SlashLine")) {
        // Cycles the top-left cell's slash value 0, 1, 2, then back to 0, and gives every cell in
        // the range that same next value.
        const int next = (m_rpt.cell(r1, c1).slash + 1) % 3;
        return eachCell([&](lwprint::SheetCell &c) { c.slash = next; }) && changed();
    }
    if (key == QLatin1String("DrawLine") || key == QLatin1String("ClearCellBorder")) {
        if (!hasSel || item < 0 || item > 10)
            return false;
        if (key == QLatin1String("DrawLine")) {
            // Borders are drawn in the top-left cell's text colour, repacked with red in the low
            // byte. For example, red 0x12, green 0x34, blue 0x56 becomes 0x563412.
            const QRgb c = m_rpt.cell(r1, c1).textColor;
            const quint32 legacy = quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
            m_rpt.setRangeBorder(r1, c1, r2, c2, m_cmbLineStyle ? m_cmbLineStyle->currentIndex() : 0, legacy, item);
        } else {
            m_rpt.clearRangeBorder(r1, c1, r2, c2, item);
        }
        return changed();
    }
    if (key == QLatin1String("cell combination")) {
        if (!hasSel)
            return false;
        // mergeRange takes its bounds as rows first, then columns. unmergeRange below takes them
        // as row and column pairs.
        m_rpt.mergeRange(r1, r2, c1, c2);
        return changed();
    }
    if (key == QLatin1String("cell uncombination")) {
        if (!hasSel)
            return false;
        m_rpt.unmergeRange(r1, c1, r2, c2);
        return changed();
    }
    if (key == QLatin1String("insert row")) {
        // Inserts as many rows as the selection spans, starting at its top row. Without a
        // selection, one row is inserted at row 1. Columns follow the same rule below.
        m_rpt.insertRows(hasSel ? r1 : 1, hasSel ? r2 - r1 + 1 : 1);
        return changed();
    }
    if (key == QLatin1String("insert col")) {
        m_rpt.insertColumns(hasSel ? c1 : 1, hasSel ? c2 - c1 + 1 : 1);
        return changed();
    }
    if (key == QLatin1String("ClearCell")) {
        if (!hasSel)
            return false;
        m_rpt.clearRange(r1, c1, r2, c2);
        return changed();
    }
    if (key == QLatin1String("DeleteRow")) {
        if (!hasSel)
            return false;
        m_rpt.deleteRows(r1, r2);
        return changed();
    }
    if (key == QLatin1String("DeleteCol")) {
        if (!hasSel)
            return false;
        m_rpt.deleteColumns(c1, c2);
        return changed();
    }
    if (key == QLatin1String("cell backcolor") || key == QLatin1String("text color")) {
        if (!hasSel)
            return false;
        const bool back = key == QLatin1String("cell backcolor");
        const auto color = lw::GetColor(back ? QStringLiteral("单元背景色") : QStringLiteral("字体颜色"));
        if (!color)
            return false;
        const QRgb rgb = color->rgba();
        return eachCell([&](lwprint::SheetCell &c) { (back ? c.backColor : c.textColor) = rgb; }) && changed();
    }
    if (key == QLatin1String("SumVert")) {
        // Only columns 1 to 26 have a single-letter name, found by adding 64: column 3 gives 'C'.
        if (!hasSel || c1 > 26)
            return false;
        const QString letter = QString(QChar(char16_t(64 + c1)));
        // The formula goes in the row under the selection's top. For r1=5 and c1=3, row 6 receives
        // "=Sum(C5:C0)". The sheet gains a row first when row 6 does not exist.
        if (r1 + 1 > m_rpt.getRowCount())
            m_rpt.setRowCount(r1 + 1);
        m_rpt.setCellText(r1 + 1, c1, QStringLiteral("=Sum(") + letter + QString::number(r1) + QLatin1Char(':') + letter + QStringLiteral("0)"));
        return changed();
    }
    if (key == QLatin1String("FieldPageCount")) {
        if (!hasSel)
            return false;
        // Writes a page-subtotal formula over the field SumP, then tells the user to edit the
        // field name if another one is wanted.
        m_rpt.setCellText(r1, c1, QStringLiteral("=FieldPageCount(\"@SumP\"，0)"));
        changed();
        lw::MsgBox(QStringLiteral("已经成功设置缺省对SumP字段做分页小计，如果要对其他字段做分页小计，请修改SumP"), lw::vbExclamation);
        return true;
    }
    if (key == QLatin1String("InsertFunction")) {
        if (!hasSel)
            return false;
        // Window-modal: the selection cannot change while the dialog is up, so the cell is fixed here.
        auto *dlg = new lwreports::dlgSheetFunction(c1, r1, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->onFormula = [this, r1, c1, changed](const QString &formula) {
            m_rpt.setCellText(r1, c1, formula);
            changed();
        };
        dlg->open();
        return true;
    }
    if (key == QLatin1String("PAGE") || key == QLatin1String("Now")) {
        if (!hasSel)
            return false;
        m_rpt.setCellText(r1, c1, key == QLatin1String("PAGE") ? QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\"")
                                                               : QStringLiteral("=Now()"));
        return changed();
    }
    if (key == QLatin1String("SetCellFinanceHeadType") || key == QLatin1String("SetCellFinanceType")
        || key == QLatin1String("SetCellNormalType")) {
        // Sets every cell in the range to finance header, finance amount or normal type. Only the
        // type changes; text and formats are kept.
        const int type = key == QLatin1String("SetCellFinanceHeadType") ? lwprint::CellFinanceHead
                         : key == QLatin1String("SetCellFinanceType")   ? lwprint::CellFinanceAmount
                                                                        : lwprint::CellNormal;
        return eachCell([&](lwprint::SheetCell &c) { c.cellType = type; }) && changed();
    }
    if (key == QLatin1String("InsertImageFileCell")) {
        if (!hasSel)
            return false;
        const QString path = lw::GetOpenFileName(QStringLiteral("插入图片到单元格"), QStringLiteral("图片|*.png;*.jpg;*.bmp"));
        if (path.isEmpty())
            return false;
        // Any image Qt can read is re-encoded as PNG in memory. Only the top-left cell becomes a
        // picture cell holding those bytes.
        QImage img(path);
        if (img.isNull()) {
            lw::MsgBox(QStringLiteral("无法读取图片【%1】").arg(path), lw::vbExclamation);
            return false;
        }
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        img.save(&png, "PNG");
        lwprint::SheetCell *cell = m_rpt.cellRef(r1, c1);
        cell->cellType = lwprint::CellPicture;
        cell->picture = png.data();
        return changed();
    }
    for (const DesignPrompt &p : kDesignPrompts) {
        if (key != QLatin1String(p.key))
            continue;
        // The three page-setup counts are edited through a reference into the sheet's page setup.
        // SetMinRows stores its value in cell (1,2) instead, so the reference is bound but unused
        // in that case.
        lwprint::PageSetup &pg = m_rpt.pageSetup();
        const bool minRows = key == QLatin1String("SetMinRows");
        int &target = key == QLatin1String("SetOnePrintPageDetailZoneRows") ? pg.detailRowsPerPage
                      : key == QLatin1String("SetPageFooterRows")            ? pg.footerRows
                                                                              : pg.preFooterRows;
        const int current = minRows ? int(m_rpt.getCellValue(1, 2)) : target;
        bool ok = false;
        const QString answer = lw::InputBox(QString::fromUtf8(p.prompt), QString::fromUtf8(p.title), QString::number(current), &ok);
        // A cancelled dialog or an empty answer returns false with nothing changed.
        if (!ok || answer.isEmpty())
            return false;
        bool isNumber = false;
        const int n = answer.trimmed().toInt(&isNumber);
        // Negative or non-integer answers are refused, as are counts above 32767 for the three
        // page-setup fields. The refusal is written to the error log rather than shown to the
        // user.
        if (!isNumber || n < 0 || (!minRows && n > 32767)) {
            mdlFile::SaveErrorLog(QStringLiteral("tbToolBarEx"), QStringLiteral("tbToolBarEx_ButtonMenuClick"),
                                  QString::number(m_tabs->currentIndex()), QStringLiteral("类型不匹配：%1").arg(answer));
            return false;
        }
        if (minRows)
            m_rpt.setRangeValue(1, 2, 1, 2, n);
        else
            target = n;
        // These settings only mark the design as changed. No refresh is needed, because the cells
        // on screen are untouched.
        mbDesignChanged = true;
        return true;
    }
    if (key == QLatin1String("SetRowLabel")) {
        lwprint::PageSetup &pg = m_rpt.pageSetup();
        // Acts as a toggle: when fixed header rows are already set, the command clears them and
        // does nothing else.
        if (pg.headerRows > 0) {
            pg.headerRows = 0;
            mbDesignChanged = true;
            return true;
        }
        // The header ends at the current row, counted from 1. The count starts at row 3 when
        // templateOption is set and at row 1 otherwise.
        const int n = m_design->currentIndex().isValid() ? m_design->currentIndex().row() + 1 : 0;
        const int first = pg.templateOption ? 3 : 1;
        // The request is refused when the current row lies above that start, or when a merged
        // range spans both row n and row n+1.
        bool cuts = n < first;
        for (const lwprint::SheetRange &m : m_rpt.merges())
            cuts = cuts || (m.r1 <= n && m.r2 > n);
        if (cuts) {
            lw::MsgBox(QStringLiteral("设置固定表头失败，不能选择具有组合行的单元设置,请选择没有组合行的行设置！"), lw::vbCritical);
            return false;
        }
        // For example, with templateOption set and the current row at 5, headerRows becomes 3,
        // while the message reports row 5.
        pg.headerRows = n - first + 1;
        mbDesignChanged = true;
        lw::MsgBox(QStringLiteral("已经成功设置将前【%1】行固定行表头！").arg(n), lw::vbInformation);
        return true;
    }
    return false;
}

// An empty family keeps each cell's family, and zero or negative points keep each cell's size.
// Rows are grown only when a size was given.
void frmPreview::ApplyFont(const QString &family, double points)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!SelectionRange(r1, c1, r2, c2))
        return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (lwprint::SheetCell *cell = m_rpt.cellRef(r, c)) {
                if (!family.isEmpty())
                    cell->font.family = family;
                if (points > 0)
                    cell->font.size = points;
            }
    if (points > 0)
        GrowRowsForFont(r1, r2, points);
    mbDesignChanged = true;
    RefreshDesign();
}

// Rows only ever grow here, never shrink.
void frmPreview::GrowRowsForFont(int r1, int r2, double points)
{
    // A larger face gets the row height its line needs (at 96 design pixels per inch, with the usual line
    // spacing); rows that are already high enough keep their height.
    const int need = int(std::ceil(points * 96.0 / 72.0 * 1.4)) + 2;
    for (int r = r1; r <= r2; ++r)
        if (m_rpt.rowHeight(r) < need)
            m_rpt.setRowHeight(r, r, need);
}

// Replaces the whole font of every selected cell, then grows the rows to fit its size.
void frmPreview::ApplyCellFont(const lwprint::SheetFont &font)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!SelectionRange(r1, c1, r2, c2))
        return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (lwprint::SheetCell *cell = m_rpt.cellRef(r, c))
                cell->font = font;
    GrowRowsForFont(r1, r2, font.size);
    mbDesignChanged = true;
    RefreshDesign();
}

void frmPreview::BeginCustomMenu(const QString &name, int, int)
{
    // The numbers are the command ids the control reserved for the items; the keys stand in for them here.
    m_menuName = name;
    // Clears the items so a new menu starts empty. The name is only stored.
    m_popupItems.clear();
}

void frmPreview::AddPopupMenuItem(const QString &caption, const QString &script, int kind, bool checked)
{
    // The kind follows what BuildContextMenu expects: 3 adds a separator, 2 adds a checkable
    // entry, and any other kind adds a plain entry.
    m_popupItems.append(PopupItem{caption, script, kind, checked});
}

void frmPreview::RemovePopupMenuItem(const QString &caption)
{
    // Removes every entry with this caption, but never a separator.
    m_popupItems.removeIf([&](const PopupItem &i) { return i.kind != 3 && i.caption == caption; });
}

// Builds a fresh menu under the design view each time it is called. It starts with five fixed
// commands, followed by the custom entries in the order they were added. Each entry's data holds
// its command key.
QMenu *frmPreview::BuildContextMenu()
{
    auto *menu = new QMenu(m_design);
    menu->setObjectName(QStringLiteral("mnuSheet"));
    auto addKey = [this, menu](const QString &caption, const QString &key, bool checkable, bool checked) {
        QAction *a = menu->addAction(caption);
        a->setData(key);
        a->setCheckable(checkable);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, [this, key] {
            // The menu is gone by now: what the command asks comes up over the window.
            QTimer::singleShot(0, this, [this, key] { DesignCommand(key); });
        });
        return a;
    };
    // The sheet's own entries.
    addKey(QStringLiteral("剪切"), QStringLiteral("Cut"), false, false);
    addKey(QStringLiteral("复制"), QStringLiteral("Copy"), false, false);
    addKey(QStringLiteral("粘贴"), QStringLiteral("Paste"), false, false);
    menu->addSeparator();
    addKey(QStringLiteral("插入单元格"), QStringLiteral("insert cell"), false, false);
    addKey(QStringLiteral("删除单元格"), QStringLiteral("DeleteCell"), false, false);
    for (const PopupItem &i : m_popupItems) {
        if (i.kind == 3)
            menu->addSeparator();
        else
            addKey(i.caption, i.script, i.kind == 2, i.checked);
    }
    return menu;
}

void frmPreview::SelectionChanged()
{
    // Only the design tab, index 1, keeps the buttons in step with the current cell.
    if (m_tabs->currentIndex() != 1)
        return;
    const QModelIndex cur = m_design->currentIndex();
    // Without a valid current index, a default cell drives the buttons.
    const lwprint::SheetCell &cell = cur.isValid() ? m_rpt.cell(cur.row() + 1, cur.column() + 1) : lwprint::SheetCell();
    auto press = [this](const char *key, bool on) {
        if (QAction *a = m_keyActions.value(QString::fromLatin1(key)))
            a->setChecked(on);
    };
    press("Horz Left", cell.hAlign == 1);
    press("Horz Center", cell.hAlign == 2);
    press("Horz Right", cell.hAlign == 3);
    press("Vert Top", cell.vAlign == 1);
    press("Vert Center", cell.vAlign == 2);
    press("Vert Bottom", cell.vAlign == 3);
    press("Bold", cell.font.bold);
    press("Italic", cell.font.italic);
    press("Underline", cell.font.underline);
    press("AutoWrap", cell.wrap);
    press("SetRowLabel", m_rpt.page().headerRows > 0);
    if (m_cmbFontSize) {
        // The blocker keeps the combo boxes silent while their text is written.
        const QSignalBlocker block(m_cmbFontSize);
        // nearbyint uses the default rounding mode, which rounds halves to even: 10.5 shows as 10
        // and 11.5 as 12.
        m_cmbFontSize->setEditText(QString::number(qint64(std::nearbyint(cell.font.size))));   // halves to even
    }
    if (m_cmbFontName) {
        const QSignalBlocker block(m_cmbFontName);
        m_cmbFontName->setEditText(cell.font.family);
    }
    m_design->viewport()->update();
    // The wrap item's tick follows the current cell.
    RemovePopupMenuItem(QStringLiteral("设置文字自动换行"));
    AddPopupMenuItem(QStringLiteral("设置文字自动换行"), QStringLiteral("AutoWrap"), 2, cell.wrap);
}

// Lists field names for the main or the detail source without case-insensitive duplicates, keeping
// the first spelling. It takes the first available source: the bound table, then the recordset,
// then, for detail only, a one-row run of the template's query. It then adds every cell text
// starting with "@@" (main) or a single "@" (detail).
QStringList frmPreview::TemplateFields(bool main) const
{
    QStringList out;
    auto addField = [&out](const QString &name) {
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive))
            out.append(name);
    };
    std::shared_ptr<const lwprint::BoundTable> table = main ? m_tableMain : m_tableSub;
    const std::shared_ptr<Recordset> &rs = main ? mrsMain : mrsSub;
    if (table) {
        for (const QString &f : table->fields)
            addField(f);
    } else if (rs) {
        for (int i = 0; i < rs->FieldCount(); ++i)
            addField(rs->Fields(i).Name());
    } else if (!main && !m_rpt.dataQuery().isEmpty()) {
        // The template's own query names its fields; one row is enough to learn them.
        if (std::shared_ptr<Quarrydb11> db = QueryDatabase())
            if (const auto t = lwprint::runSheetQuery(*db, m_rpt.dataQuery(), nullptr, 1))
                for (const QString &f : t->fields)
                    addField(f);
    }
    for (int r = 1; r <= m_rpt.getRowCount(); ++r)
        for (int c = 1; c <= m_rpt.getColCount(); ++c) {
            const QString t = m_rpt.getCellText(r, c).trimmed();
            const bool isMain = t.startsWith(QLatin1String("@@"));
            if (t.startsWith(QLatin1Char('@')) && isMain == main)
                addField(t.mid(isMain ? 2 : 1).trimmed());
        }
    return out;
}

// Turns a wizard choice into cell text. On failure it returns an empty string and, when error is
// given, writes the reason there.
QString frmPreview::FieldCellText(const lwreports::SheetFieldChoice &choice, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    QString field = choice.field.trimmed();
    // All leading '@' characters are stripped, so "@@Qty" and "Qty" give the same field.
    while (field.startsWith(QLatin1Char('@')))
        field.remove(0, 1);
    if (field.isEmpty())
        return fail(QStringLiteral("请选择字段！"));
    // The page subtotal's form checks the name: a field a formula can name is one a cell can name.
    lwprint::FunctionFormArgs args;
    args.field = field;
    QString why;
    const QString subtotal = lwprint::buildFunctionFormula(lwprint::FormFieldPageCount, args, &why);
    if (subtotal.isEmpty())
        return fail(why);
    // Main fields can only be placed as plain values. Subtotals and totals apply only to detail
    // fields.
    if (choice.main && choice.form != lwreports::FieldFormValue)
        return fail(QStringLiteral("每页小计和合计只能对明细记录的字段设置！"));
    switch (choice.form) {
    case lwreports::FieldFormValue:
        return (choice.main ? QStringLiteral("@@") : QStringLiteral("@")) + field;
    case lwreports::FieldFormPageSubtotal:
        return subtotal;
    // Finds the first cell, scanning row by row, whose text equals "@field" ignoring case. It
    // builds a sum over that cell's column, starting at its row, with lastRow 0.
    case lwreports::FieldFormTotal: {
        const QString ref = QLatin1Char('@') + field;
        for (int r = 1; r <= m_rpt.getRowCount(); ++r)
            for (int c = 1; c <= m_rpt.getColCount(); ++c)
                if (m_rpt.getCellText(r, c).trimmed().compare(ref, Qt::CaseInsensitive) == 0) {
                    lwprint::FunctionFormArgs sum;
                    sum.column = lwprint::columnName(c);
                    sum.firstRow = r;
                    sum.lastRow = 0;
                    return lwprint::buildFunctionFormula(lwprint::FormSum, sum, error);
                }
        return fail(QStringLiteral("模板中没有字段【%1】的明细单元格，无法合计，请先把该字段放到明细行中！").arg(field));
    }
    default:
        return fail(QStringLiteral("请选择取数方式！"));
    }
}

// Opens the query dialog on the template's current query and returns it at once. The dialog
// deletes itself when closed.
lwreports::dlgSheetQuery *frmPreview::DatabaseWizard()
{
    auto *dlg = new lwreports::dlgSheetQuery(QueryDatabase(), m_rpt.dataQuery(), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->onQuery = [this](const QString &query) {
        // A returned query that differs from the stored one only by surrounding spaces leaves the
        // design unchanged. Otherwise the query is stored exactly as returned.
        if (query.trimmed() == m_rpt.dataQuery())
            return;
        m_rpt.setDataQuery(query);
        mbDesignChanged = true;
    };
    dlg->open();
    return dlg;
}
