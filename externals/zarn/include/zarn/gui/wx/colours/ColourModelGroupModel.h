#pragma once
// The colours of one group as a flat list: one page of the colour picker
// dialog.

#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

class ColourModelGroupModel : public Model {
public:
    explicit ColourModelGroupModel(ColourModelGroupPtr group);
    ~ColourModelGroupModel() override;

    String text(const ModelIndex& index, int role) const override;
    using Model::rowCount;
    int rowCount(const ModelIndex& parent) const override;

    ColourModelGroup& group() const noexcept { return *group_; }
    // Unset outside the rows.
    SmartColour colourAt(const ModelIndex& index) const;
    // The first row holding an equal colour; invalid when none does.
    ModelIndex indexOfColour(const SmartColour& colour) const;

private:
    ColourModelGroupPtr group_;
};

using ColourModelGroupModelPtr = RefCountedGuardedPtr<ColourModelGroupModel>;

// The pages of the picker dialog, in order: the recent colours, then System,
// Named, Preferences and the extra colour groups.
void buildColourGroupPages(std::vector<ColourModelGroupModelPtr>& pages);

} // namespace zarn::gui::wx
