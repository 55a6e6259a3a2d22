#pragma once
// The colour callbacks of the colour grids: for a cell, the colour of the row
// behind it in the model at the bottom of the grid's proxy chain.

#include "zarn/gui/wx/colours/ColourRgba.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"

namespace zarn::gui::wx {

// For grids over a ColourModelGroupModel (a page of the picker dialog).
void colourGroupCellColour(const GridCellRenderInfo& info, ColourRgba& colour, bool& show);
// For the suggestion list over a ColourModelAutoComplete.
void colourSuggestionCellColour(const GridCellRenderInfo& info, ColourRgba& colour, bool& show);
// For the swatch grid over a ColourSwatchModel.
void colourSwatchCellColour(const GridCellRenderInfo& info, ColourRgba& colour, bool& show);

} // namespace zarn::gui::wx
