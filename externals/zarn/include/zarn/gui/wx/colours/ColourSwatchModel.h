#pragma once
// The named colours as a table of swatches, sixteen to a row, in swatch
// order (greys first, then by saturation, brightness and hue).

#include <vector>

#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

// The swatch order of two sources by their current values.
bool colourSwatchLess(const IColourSource* a, const IColourSource* b);

class ColourSwatchModel : public Model {
public:
    static constexpr int kColumns = 16;

    // Takes the Named group's sources as they are now, sorted once.
    ColourSwatchModel();
    ~ColourSwatchModel() override;

    String text(const ModelIndex& index, int role) const override;
    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    int columnCount(const ModelIndex& parent) const override;
    // The cell's four bytes packed as 0xAABBGGRR, whatever the role.
    bool roleData(const ModelIndex& index, int role, Variant* out) const override;

    // Follows the cell's source; unset past the end of the list.
    SmartColour colourAt(int row, int column) const;
    SmartColour colourAt(const ModelIndex& index) const { return colourAt(index.row(), index.column()); }
    // The cell of the first swatch following the colour's source; invalid when none.
    ModelIndex indexOfColour(const SmartColour& colour) const;
    int swatchCount() const noexcept { return static_cast<int>(sources_.size()); }

private:
    std::vector<IColourSource*> sources_;
};

} // namespace zarn::gui::wx
