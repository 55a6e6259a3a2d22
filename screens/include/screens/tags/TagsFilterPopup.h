#pragma once
// The tag filter's pop-up: "Enabled", "All Tags" (ticked, unticked or mixed)
// with the choice of Any or All, and the rows of "Untagged", "Favourites"
// and every tag with its count, each with a tick.

#include <screens/tags/TagFilterModel.h>

#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/values/EnumToggleButtonStrip.h"

class wxCheckBox;

namespace zarn::gui::wx {
class ModelGrid;
} // namespace zarn::gui::wx

class TagsFilterPopup : public zarn::gui::wx::TransientWindow {
public:
    // Rows of the pop-up for a model of `rows` rows: 19 past 16, rows + 3
    // from 1, 4 for none; each row the default GUI font's height plus 8.
    static int heightFor(int rows);

    TagsFilterPopup(wxWindow* owner, TagFilterModel& model);
    ~TagsFilterPopup() override;

    // Shows the model's flags and summary again.
    void refresh();

    wxCheckBox* enabledBox() const noexcept { return enabled_; }
    wxCheckBox* allTagsBox() const noexcept { return allTags_; }
    zarn::gui::wx::EnumToggleButtonStrip<TagFilterMode>* modeStrip() const noexcept { return mode_; }
    zarn::gui::wx::ModelGrid* grid() const noexcept { return grid_; }

private:
    TagFilterModel& model_;
    wxCheckBox* enabled_ = nullptr;
    wxCheckBox* allTags_ = nullptr;
    zarn::gui::wx::EnumToggleButtonStrip<TagFilterMode>* mode_ = nullptr;
    zarn::gui::wx::ModelGrid* grid_ = nullptr;
    bool refreshing_ = false;
};
