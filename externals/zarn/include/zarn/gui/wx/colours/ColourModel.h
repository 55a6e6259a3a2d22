#pragma once
// zarn::gui::wx::ColourModel: every way to choose a colour as a tree. The top
// level holds the actions "Custom..." and "Default", the recent colours and
// one row per colour group; under each group row its colours, whose indexes
// carry the group as node.

#include <vector>

#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

class ColourModel : public Model {
public:
    ColourModel();
    ~ColourModel() override;

    String text(const ModelIndex& index, int role) const override;
    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;
    bool hasChildren(const ModelIndex& index) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    ModelFlags flags(const ModelIndex& index) const override;

    // The group of a top-level index; null for a colour index or the root.
    ColourModelGroup* groupAtRow(const ModelIndex& index) const;
    // The group a colour index belongs to; null for the others.
    ColourModelGroup* groupOfColourIndex(const ModelIndex& index) const;
    // The top-level index of a group; invalid when it is not one of ours.
    ModelIndex indexOfGroup(const ColourModelGroup* group) const;
    // The colour of a colour index; unset for the others.
    SmartColour colourAt(const ModelIndex& index) const;

    // Records the colour among the recent ones; the index of the newest.
    ModelIndex addRecent(const SmartColour& colour);

    int groupCount() const noexcept { return static_cast<int>(groups_.size()); }
    ColourModelGroupPicker* pickerGroup() const noexcept { return picker_; }
    ColourModelGroupDefault* defaultGroup() const noexcept { return default_; }
    ColourModelGroupRecent* recentGroup() const noexcept { return recent_; }

private:
    std::vector<ColourModelGroupPtr> groups_;
    ColourModelGroupPicker* picker_ = nullptr;
    ColourModelGroupDefault* default_ = nullptr;
    ColourModelGroupRecent* recent_ = nullptr;
};

} // namespace zarn::gui::wx
