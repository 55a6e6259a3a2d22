#pragma once
// Finds the texts a grid draws cut: a cell whose text and icon need more than
// the cell's width, or a column title shortened to its header item. The
// window check (LayoutCheck.h) cannot see these: the grid itself fits its
// parent, only what it draws inside is cut.

#include <algorithm>
#include <string>
#include <vector>

#include <wx/window.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/ZarnWxHeaderCtrl.h"
#include "zarn/testing/LayoutCheck.h"

namespace zarn::test {

// A grid of many rows is measured on its first ones: their texts stand for the rest.
inline constexpr int kGridRowsMeasured = 200;

inline std::string gridName(const wxWindow& grid)
{
    return describeWindow(grid) + " \"" + grid.GetName().utf8_string() + "\"";
}

// skip leaves a window and everything under it out.
template <class Skip>
void collectCutGridTexts(const wxWindow& window, std::vector<std::string>& cut, const Skip& skip)
{
    if (!window.IsShownOnScreen() || skip(window))
        return;
    if (const auto* grid = dynamic_cast<const gui::wx::AbstractGrid*>(&window)) {
        const int rows = std::min(grid->rowAxis().count(), kGridRowsMeasured);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < grid->columnAxis().count(); ++column) {
                const wxRect cell = grid->cellRectangle(row, column);
                if (cell.width <= 0 || grid->columnSpan(row, column) <= 0)
                    continue;
                const int needs = grid->cellContentWidth(row, column);
                if (needs > cell.width)
                    cut.push_back(gridName(window) + " row " + std::to_string(row) + " column " +
                                  std::to_string(column) + " \"" + toUtf8(grid->cellText(row, column)) +
                                  "\": needs " + std::to_string(needs) + " of " + std::to_string(cell.width));
            }
    }
    if (const auto* header = dynamic_cast<const ZarnWxHeaderCtrl*>(&window))
        for (int item = 0; item < header->GetItemCount(); ++item) {
            if (header->GetItemWidth(item) <= 0 || !header->IsItemTextShortened(item))
                continue;
            ZarnWxHeaderItem read;
            read.mask = ZARNWX_HEADER_MASK_TEXT;
            header->GetItem(item, read);
            cut.push_back(gridName(*header->GetParent()) + " title " + std::to_string(item) + " \"" +
                          wxString(read.text).utf8_string() + "\" shortened to " +
                          std::to_string(header->GetItemWidth(item)));
        }
    for (const wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            collectCutGridTexts(*child, cut, skip);
}

// Each cut text of the shown grids and headers under window.
template <class Skip>
std::vector<std::string> cutGridTexts(const wxWindow& window, const Skip& skip)
{
    std::vector<std::string> cut;
    collectCutGridTexts(window, cut, skip);
    return cut;
}
inline std::vector<std::string> cutGridTexts(const wxWindow& window)
{
    return cutGridTexts(window, [](const wxWindow&) { return false; });
}

} // namespace zarn::test
