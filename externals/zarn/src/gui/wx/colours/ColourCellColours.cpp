#include "zarn/gui/wx/colours/ColourCellColours.h"

#include "zarn/gui/wx/colours/ColourModelAutoComplete.h"
#include "zarn/gui/wx/colours/ColourModelGroupModel.h"
#include "zarn/gui/wx/colours/ColourSwatchModel.h"

namespace zarn::gui::wx {

namespace {

// Finds the base model of the cell as M and asks it for the colour; no grid
// model, or another kind of model, shows no swatch and keeps the colour.
template <typename M, typename ColourOf>
void colourCellFromBase(const GridCellRenderInfo& info, Rgba& colour, bool& show, ColourOf&& colourOf)
{
    Model* model = info.grid != nullptr ? info.grid->cellModel() : nullptr;
    if (model == nullptr) {
        show = false;
        return;
    }
    const ModelIndex index = info.grid->cellIndex(info.row, info.column);
    const auto* base = dynamic_cast<const M*>(model->baseModel(index));
    if (base == nullptr) {
        show = false;
        return;
    }
    const SmartColour found = colourOf(*base, model->mapToBase(index));
    colour = found.rgba();
    show = isColourSet(found);
}

} // namespace

void colourGroupCellColour(const GridCellRenderInfo& info, ColourRgba& colour, bool& show)
{
    colourCellFromBase<ColourModelGroupModel>(
        info, colour, show, [](const ColourModelGroupModel& m, const ModelIndex& i) { return m.colourAt(i); });
}

void colourSuggestionCellColour(const GridCellRenderInfo& info, ColourRgba& colour, bool& show)
{
    colourCellFromBase<ColourModelAutoComplete>(
        info, colour, show, [](const ColourModelAutoComplete& m, const ModelIndex& i) { return m.colourAt(i.row()); });
}

void colourSwatchCellColour(const GridCellRenderInfo& info, ColourRgba& colour, bool& show)
{
    colourCellFromBase<ColourSwatchModel>(
        info, colour, show, [](const ColourSwatchModel& m, const ModelIndex& i) { return m.colourAt(i); });
}

} // namespace zarn::gui::wx
