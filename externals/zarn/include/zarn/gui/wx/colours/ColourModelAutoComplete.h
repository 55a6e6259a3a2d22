#pragma once
// Every colour a name can be typed for, as one flat list: the recent colours,
// then the colours of System, Named, Preferences and the extra groups.

#include <vector>

#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

class ColourModelAutoComplete : public Model {
public:
    ColourModelAutoComplete();
    ~ColourModelAutoComplete() override;

    String text(const ModelIndex& index, int role) const override;
    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    ModelFlags flags(const ModelIndex& index) const override;

    // Unset past the end.
    SmartColour colourAt(int row) const;
    // The group of a row and the row within it; null past the end.
    ColourModelGroup* groupOfRow(int row, int* inner = nullptr) const;

private:
    std::vector<ColourModelGroupPtr> groups_;
};

} // namespace zarn::gui::wx
