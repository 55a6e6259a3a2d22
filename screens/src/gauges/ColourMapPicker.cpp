/*
 * Shows a colour map as a gradient, or a text when there is none or several differ, and lets the
 * user edit it in a dialog. It also serves as the editor for colour map properties. The property's
 * changes arrive through setValue(), which emits nothing, while a map chosen in edit() is emitted
 * and written back, so the two directions do not feed each other.
 */
#include <screens/gauges/ColourMapPicker.h>

#include <screens/colours/ColourMapPickerDialog.h>
#include <screens/colours/ColourMapPolicy.h>

#include <setup/document/SetupModel.h>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"

ColourMapPicker::ColourMapPicker(wxWindow* parent, std::shared_ptr<SetupModel> setup, const ColourMap& initial,
                                 long style)
    : Panel(parent, style), setup_(std::move(setup))
{
    // edit() runs the dialog through this callable, so it must be set before the button can be
    // pressed.
    showDialog = [](ColourMapPickerDialog& dialog) { return dialog.ShowModal(); };

    label_ = new wxStaticText(this, wxID_ANY, wxS(" "), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    gradient_ = new ColourMapPreviewPanel(this, wxBORDER_NONE);
    button_ = new wxButton(this, wxID_ANY, wxS("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const int h = GetCharHeight();
    gradient_->SetMinSize(wxSize(h + 2, h + 2));
    button_->SetMinSize(wxSize(h + 2, h + 2));
    gradient_->SetCanFocus(false);
    zarn::gui::wx::setHelpId("ColourMapPicker/label", label_);
    zarn::gui::wx::setHelpId("ColourMapPicker/gradient", gradient_);
    zarn::gui::wx::setHelpId("ColourMapPicker/button", button_);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(gradient_, 1, wxEXPAND | wxTOP | wxBOTTOM, 1);
    sizer->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    sizer->Add(button_, 0, wxEXPAND);
    SetSizer(sizer);
    SetMinSize(wxSize(5 * (h + 6), h + 6));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { edit(); });
    setValue(initial);
}

void ColourMapPicker::showText(const zarn::String& text)
{
    label_->SetLabel(zarn::gui::wx::toWx(text));
    label_->Show();
    gradient_->Hide();
    // Label and gradient share the row's space; without a new layout the one just shown would keep
    // its old place.
    Layout();
}

void ColourMapPicker::showMultiple()
{
    // value_ is left alone, so the dialog still opens with the map last set.
    showText(zarn::translate(u"{Multiple}"));
}

void ColourMapPicker::setValue(const ColourMap& map)
{
    value_ = map;
    gradient_->setColourMap(map);
    if (map.style != colourmapstyle::None) {
        label_->Hide();
        gradient_->Show();
        Layout();
    } else {
        showText(zarn::translate(u"{None}"));
    }
}

void ColourMapPicker::edit()
{
    ColourMapPickerDialog dialog(this, setup_);
    ColourMap start = value_;
    // With no map chosen yet, the dialog starts from the first built-in one. Only the copy
    // changes, so cancelling leaves the picker at none.
    if (start.style == colourmapstyle::None) {
        start.style = colourmapstyle::FirstBuiltIn;
        start.applyStyle();
    }
    dialog.setValue(start);
    if (showDialog(dialog) != wxID_OK || dialog.value() == value_)
        return;
    const ColourMap chosen = dialog.value();
    setValue(chosen);
    changed.emit(chosen);
}

namespace {

// The picker shows the property's value, "{Multiple}" where the gauges differ.
template <typename P>
void showMapValue(P& property, ColourMapPicker& picker)
{
    if (property.hasSingleValue())
        picker.setValue(property.value());
    else
        picker.showMultiple();
}

std::shared_ptr<SetupModel> sharedSetup(SetupModel* setup)
{
    if (!setup)
        return {};
    // The policy holds a plain pointer while the picker wants shared ownership. The result is
    // empty when no shared pointer owns the setup.
    return std::static_pointer_cast<SetupModel>(setup->weak_from_this().lock());
}

} // namespace

// Found through ADL: the policy lives in the global namespace.
template <typename P>
wxWindow* createPolicyEditor(const ColourMapPropertyPolicy& policy, zarn::Model* model, P* property,
                             wxWindow* parent, const ColourMap&, long)
{
    auto* picker = new ColourMapPicker(parent, sharedSetup(policy.setup));
    showMapValue(*property, *picker);
    // The handlers below may run after the property, the picker or the model is gone, so each is
    // held guarded instead of by plain pointer.
    zarn::GuardedPtr<P> handle(property);
    zarn::GuardedPtr<ColourMapPicker> control(picker);
    property->valueChanged.connect(picker, [handle, control](const ColourMap&) {
        P* p = handle.get();
        ColourMapPicker* c = control.get();
        if (p && c && !p->isExpired())
            showMapValue(*p, *c);
    });
    zarn::GuardedPtr<zarn::Model> owner(model);
    picker->changed.connect([handle, owner](const ColourMap& map) {
        // The value is written first, so that whoever answers the selection reset already reads
        // the new map.
        zarn::gui::wx::writeEditedValue(handle, map);
        if (zarn::Model* m = owner.get())
            m->notifySelectionReset();
    });
    return picker;
}

void registerColourMapPropertyEditor()
{
    zarn::gui::wx::registerPolicyEditor<ColourMap, ColourMapPropertyPolicy>();
}
