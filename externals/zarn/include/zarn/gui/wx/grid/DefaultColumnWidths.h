#pragma once
// A grid's first column widths from the column declarations of a traits
// table: a width sample's text extent (with four spaces added) or the
// column's fixed default width. ModelTraits::setDefaultColumnWidths reaches
// applyDefaultColumnWidths here, where this header is included.

#include <memory>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/model/ModelTraits.h"

class wxClientDC;

namespace zarn::gui::wx {

// Widths of declared columns for one grid; the drawing context that measures
// samples is made on the first sample and released with the object.
class ColumnWidthMeasure {
public:
    explicit ColumnWidthMeasure(AbstractGrid& grid);
    ~ColumnWidthMeasure();
    ColumnWidthMeasure(const ColumnWidthMeasure&) = delete;
    ColumnWidthMeasure& operator=(const ColumnWidthMeasure&) = delete;

    // The sample's width when it is not empty, else defaultWidth; a negative
    // defaultWidth without a sample throws InternalException.
    int width(const String& sample, int defaultWidth);
    // How many drawing contexts were made (0 or 1).
    int contextsMade() const noexcept { return contextsMade_; }

private:
    AbstractGrid& grid_;
    std::unique_ptr<wxClientDC> dc_;
    int contextsMade_ = 0;
};

// Hands the widths, one per declared column, to the grid's column axis in one call.
void applyColumnWidths(AbstractGrid& grid, const std::vector<int>& widths);

template <typename T>
void applyDefaultColumnWidths(AbstractGrid& grid, const ModelTraits<T>& traits)
{
    grid.columnAxis();
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(std::max(0, grid.columnAxis().count())));
    {
        // Measured first, so that a bad declaration applies nothing.
        ColumnWidthMeasure measure(grid);
        for (const FieldTraitsColumn<T>& column : traits.columns)
            widths.push_back(measure.width(column.widthSample, column.defaultWidth));
    }
    applyColumnWidths(grid, widths);
}

} // namespace zarn::gui::wx
