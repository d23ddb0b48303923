// The record in a grid row: the row's cells by column key and the row's object. Apart from clsHotel.cpp so
// that the record's plain part needs no widgets.
#include "hospitality/clsHotel.h"

#include "hospitality/HotelModeLoad.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <stdexcept>

void clsHotel::SerialGridRow(bool bLoad, lw::ui::FlexGrid &grid, int row)
{
    for (int c = grid.fixedCols(); c < grid.cols(); ++c) {
        const QString key = grid.colKey(c);
        if (key.isEmpty())
            continue;
        if (bLoad) {
            if (const auto text = mdlHotel::HotelGridText(key, *this))
                grid.setTextMatrix(row, c, *text);
        } else if (!mdlHotel::HotelGridRead(key, *this, grid.textMatrix(row, c))) {
            throw std::invalid_argument(QStringLiteral("第%1行【%2】不是数字：%3").arg(row).arg(key, grid.textMatrix(row, c)).toStdString());
        }
    }
    if (!bLoad)
        return;
    std::shared_ptr<clsHotel> self = weak_from_this().lock();
    if (!self)
        self = std::make_shared<clsHotel>(*this);
    grid.setRowData(row, lw::ui::FlexRowData::fromObject(self));
}
