/*
 * Gives a data set a default red suited to the theme and finds its x and y columns by the
 * orientation of their axes.
 */
#include "zarn/gui/wx/chart/ChartDataSet.h"

#include "zarn/gui/wx/core/App.h"

namespace zarn::gui::wx {

ChartDataSet::ChartDataSet()
    : colour(isDarkTheme() ? Rgba{0xee, 0x33, 0x33, 0xff} : Rgba{0xff, 0x00, 0x00, 0xff})
{
}

// The first match wins, columns without an axis are passed over, and the pointer refers into
// columns.
const ChartDataColumn* ChartDataSet::xColumn() const
{
    for (const ChartDataColumn& column : columns)
        if (column.axis && column.axis->horizontal)
            return &column;
    return nullptr;
}

const ChartDataColumn* ChartDataSet::yColumn() const
{
    for (const ChartDataColumn& column : columns)
        if (column.axis && !column.axis->horizontal)
            return &column;
    return nullptr;
}

} // namespace zarn::gui::wx
