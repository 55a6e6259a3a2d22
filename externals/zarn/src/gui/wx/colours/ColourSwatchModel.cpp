/*
 * Lays the named colours out as a grid of swatches, row by row. The constructor collects their
 * sources and sorts them once by HSV with colourSwatchLess. After that a cell is just a position
 * in that list, and the lookups in both directions count with the same kColumns.
 */
#include "zarn/gui/wx/colours/ColourSwatchModel.h"

#include <algorithm>

#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/text/ColourHsv.h"

namespace zarn::gui::wx {

bool colourSwatchLess(const IColourSource* a, const IColourSource* b)
{
    Rgba first;
    Rgba second;
    a->value(first);
    b->value(second);
    return hsvLess(first, second);
}

ColourSwatchModel::ColourSwatchModel()
{
    const ColourGroupStatic& named = ColourGroupStatic::named();
    sources_.reserve(static_cast<std::size_t>(named.size()));
    for (int i = 0; i < named.size(); ++i)
        sources_.push_back(named.at(i));
    std::sort(sources_.begin(), sources_.end(), colourSwatchLess);
}

ColourSwatchModel::~ColourSwatchModel() = default;

String ColourSwatchModel::text(const ModelIndex& index, int role) const
{
    String text;
    if (role != kToolTipRole)
        return text;
    const SmartColour colour = colourAt(index);
    if (isColourSet(colour))
        colour.name(text);
    return text;
}

int ColourSwatchModel::rowCount(const ModelIndex& parent) const
{
    // Swatches have no children, so only the root has rows. If kColumns were 8, 20 swatches would
    // need (20 + 7) / 8 = 3 rows.
    if (!parent.isRoot())
        return 0;
    // The last row may be partly filled: every named colour gets a cell.
    return (swatchCount() + kColumns - 1) / kColumns;
}

int ColourSwatchModel::columnCount(const ModelIndex&) const
{
    return kColumns;
}

bool ColourSwatchModel::roleData(const ModelIndex& index, int, Variant* out) const
{
    // Red goes in the lowest byte and alpha in the highest: red 1, green 2, blue 3, alpha 255
    // gives 0xFF030201. The role plays no part.
    const Rgba value = colourAt(index).rgba();
    if (out != nullptr)
        *out = Variant(static_cast<unsigned int>(value.red) | static_cast<unsigned int>(value.green) << 8 |
                       static_cast<unsigned int>(value.blue) << 16 | static_cast<unsigned int>(value.alpha) << 24);
    return true;
}

SmartColour ColourSwatchModel::colourAt(int row, int column) const
{
    if (row < 0 || column < 0 || column >= kColumns)
        return SmartColour();
    const long position = static_cast<long>(row) * kColumns + column;
    if (position >= swatchCount())
        return SmartColour();
    return SmartColour(sources_[static_cast<std::size_t>(position)]);
}

ModelIndex ColourSwatchModel::indexOfColour(const SmartColour& colour) const
{
    // Looks for the same source object, not for an equal colour value, so a colour without a
    // source has no cell. If kColumns were 8, position 10 would be row 1, column 2.
    const auto found = std::find(sources_.begin(), sources_.end(), colour.source());
    if (colour.source() == nullptr || found == sources_.end())
        return ModelIndex::invalid();
    const int position = static_cast<int>(found - sources_.begin());
    return ModelIndex(position / kColumns, position % kColumns);
}

} // namespace zarn::gui::wx
