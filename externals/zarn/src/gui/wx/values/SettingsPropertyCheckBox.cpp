/*
 * Links a check box to a stored setting: apply writes a Variant into the box and currentValue
 * reads it back. The last value is remembered, so it can still be reported once the box is gone.
 */
#include "zarn/gui/wx/values/SettingsPropertyCheckBox.h"

#include "zarn/gui/wx/values/CheckBox.h"

namespace zarn::gui::wx {

SettingsPropertyCheckBox::SettingsPropertyCheckBox(CheckBox* checkBox, const String& key)
    : SettingsProperty(key), checkBox_(checkBox)
{
}

SettingsPropertyCheckBox::~SettingsPropertyCheckBox() = default;

std::shared_ptr<SettingsProperty> SettingsPropertyCheckBox::create(CheckBox* checkBox, const String& key)
{
    return std::make_shared<SettingsPropertyCheckBox>(checkBox, key);
}

void SettingsPropertyCheckBox::apply(const Variant& value)
{
    CheckBox* box = checkBox_.get();
    if (box == nullptr || value.isEmpty())
        return;
    if (value.type() == Variant::TypeBool) {
        box->SetValue(value.toBool());
        last_ = value;
        return;
    }
    // Numbers 0, 1 and 2 stand for unchecked, checked and undetermined; others are ignored and
    // leave box and last_ as they were.
    bool ok = false;
    const uint32_t state = value.toUInt(&ok);
    if (!ok || state > 2)
        return;
    // The toolkit refuses the third state on a two-state box.
    if (state == 2 && !box->Is3State())
        return;
    box->Set3StateValue(static_cast<wxCheckBoxState>(state));
    last_ = value;
}

Variant SettingsPropertyCheckBox::currentValue()
{
    CheckBox* box = checkBox_.get();
    if (box == nullptr)
        return last_;
    const wxCheckBoxState state = box->Get3StateValue();
    // The two plain states are stored as bool, so an applied 1 reads back as true.
    last_ = state == wxCHK_UNDETERMINED ? Variant(2) : Variant(state == wxCHK_CHECKED);
    return last_;
}

} // namespace zarn::gui::wx
