/*
 * Shows a ReportSheet in a QTableView for editing. SheetDesignModel maps the view's 0-based rows
 * and columns onto the sheet's 1-based cells. SheetDesignDelegate paints each cell through
 * lwprint's sheet painter, and applySheetLayout copies the sheet's widths, heights and merges onto
 * the view. The model holds only a pointer to the sheet, so changes made to the sheet outside the
 * model reach the view only through reload() and another applySheetLayout call.
 */
#include "reports/printing/SheetDesignView.h"

#include "platform/print/ReportPainter.h"
#include "platform/print/SheetFormula.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace lwreports {

SheetDesignModel::SheetDesignModel(lwprint::ReportSheet *sheet, QObject *parent)
    : QAbstractTableModel(parent), m_sheet(sheet)
{
}

int SheetDesignModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for the children of an item; returning 0 there keeps the model a flat
    // table.
    return parent.isValid() ? 0 : m_sheet->getRowCount();
}

int SheetDesignModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sheet->getColCount();
}

QVariant SheetDesignModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_sheet->getCellText(index.row() + 1, index.column() + 1);
    return {};
}

bool SheetDesignModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_sheet->setCellText(index.row() + 1, index.column() + 1, value.toString());
    // Only the edited index is signalled, and onEdited runs once the sheet already holds the new
    // text.
    emit dataChanged(index, index);
    if (onEdited)
        onEdited();
    return true;
}

Qt::ItemFlags SheetDesignModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant SheetDesignModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Section 0 gives columnName(1) across the top and the number 1 down the side.
    return orientation == Qt::Horizontal ? QVariant(lwprint::columnName(section + 1)) : QVariant(section + 1);
}

void SheetDesignModel::reload()
{
    // Nothing changes between the two calls: the reset makes attached views ask again for the
    // counts and data the sheet now has.
    beginResetModel();
    endResetModel();
}

void SheetDesignDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Under any other model the default painting is used.
    const auto *model = dynamic_cast<const SheetDesignModel *>(index.model());
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const lwprint::SheetCell &cell = model->sheet()->cell(index.row() + 1, index.column() + 1);
    painter->save();
    painter->fillRect(option.rect, Qt::white);
    // The designer shows the cell's own text (formulas and field references as written).
    lwprint::SheetCell shown = cell;
    // Texts starting with '=' or '@' are drawn as written, in dark blue; every other text goes
    // through formatCellValue so it looks as it prints.
    const bool code = cell.text.startsWith(QLatin1Char('=')) || cell.text.startsWith(QLatin1Char('@'));
    if (code)
        shown.textColor = qRgb(0, 0, 160);
    lwprint::paintSheetCell(*painter, shown, QRectF(option.rect).adjusted(0, 0, -1, -1),
                            code ? cell.text : lwprint::formatCellValue(cell.text, cell),
                            1.0);
    const lwprint::SheetRange m = model->sheet()->mergedRange(index.row() + 1, index.column() + 1);
    // Borders take this cell and the bottom-right cell of the range that mergedRange gives for it,
    // in the same rect shrunk by one pixel on the right and bottom as the content.
    lwprint::paintCellBorders(*painter, cell, model->sheet()->cell(m.r2, m.c2), QRectF(option.rect).adjusted(0, 0, -1, -1),
                              1.0);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, QColor(51, 153, 255, 60));
    painter->restore();
}

void applySheetLayout(QTableView *view, const lwprint::ReportSheet &sheet)
{
    // Old spans are cleared first so merges removed from the sheet do not linger.
    view->clearSpans();
    for (int c = 1; c <= sheet.getColCount(); ++c)
        view->setColumnWidth(c - 1, sheet.colWidth(c));
    for (int r = 1; r <= sheet.getRowCount(); ++r)
        view->setRowHeight(r - 1, std::max(4, sheet.rowHeight(r)));
    for (const lwprint::SheetRange &m : sheet.merges())
        view->setSpan(m.r1 - 1, m.c1 - 1, m.r2 - m.r1 + 1, m.c2 - m.c1 + 1);
}

} // namespace lwreports
