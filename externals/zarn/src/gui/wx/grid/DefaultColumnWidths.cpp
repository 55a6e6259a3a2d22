#include "zarn/gui/wx/grid/DefaultColumnWidths.h"

#include <span>

#include <wx/dcclient.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

ColumnWidthMeasure::ColumnWidthMeasure(AbstractGrid& grid) : grid_(grid) {}

ColumnWidthMeasure::~ColumnWidthMeasure() = default;

int ColumnWidthMeasure::width(const String& sample, int defaultWidth)
{
    if (!sample.empty()) {
        if (!dc_) {
            dc_ = std::make_unique<wxClientDC>(&grid_);
            dc_->SetFont(grid_.GetFont());
            ++contextsMade_;
        }
        // The spaces leave room for the cell's margins and a sort mark.
        return dc_->GetTextExtent(toWx(sample + String(u"    "))).GetWidth();
    }
    if (defaultWidth < 0)
        throw InternalException(String(u"Default col width not specified"));
    return defaultWidth;
}

void applyColumnWidths(AbstractGrid& grid, const std::vector<int>& widths)
{
    grid.columnAxis().setItemSizes(std::span<const int>(widths.data(), widths.size()));
}

} // namespace zarn::gui::wx
