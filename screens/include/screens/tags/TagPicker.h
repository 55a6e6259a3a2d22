#pragma once
// The "Add Tag..." field of a tags editor: typing suggests the defined tags,
// Return or a suggestion adds one, and the button opens "Edit Tag
// Definitions", whose chosen rows are added together.

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/combo/AbstractCustomModelGridPicker.h"

#include <functional>
#include <memory>
#include <vector>

class SetupModel;

class TagPicker : public zarn::gui::wx::AbstractModelGridPicker {
public:
    TagPicker(wxWindow* parent, SetupModel& setup);
    ~TagPicker() override;

    // The button: the definitions dialog, modal.
    void showPopup() override;
    void popup();
    void clearText();

    // The names of the definitions chosen in the dialog, in selection order.
    zarn::Signal<const std::vector<zarn::String>&> tagsChosen;

private:
    SetupModel& setup_;
};
