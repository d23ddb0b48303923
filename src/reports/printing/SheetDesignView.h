#pragma once
// The template designer's table: a model over a ReportSheet (texts editable, row numbers and column
// letters as headers) and a delegate that draws each cell with the shared report painter, so the
// designer shows fonts, colours, borders and merged cells as they print.
// Threading: UI thread. Errors: none; edits outside the sheet are ignored.
#include "platform/print/ReportSheet.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

namespace lwreports {

class SheetDesignModel : public QAbstractTableModel {
public:
    explicit SheetDesignModel(lwprint::ReportSheet *sheet, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    lwprint::ReportSheet *sheet() const { return m_sheet; }
    // Called after every edit through the model.
    std::function<void()> onEdited;
    void reload();

private:
    lwprint::ReportSheet *m_sheet;
};

class SheetDesignDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Applies the sheet's sizes and merged ranges to the view.
void applySheetLayout(QTableView *view, const lwprint::ReportSheet &sheet);

} // namespace lwreports
