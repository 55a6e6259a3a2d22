#pragma once
// zarn::gui::wx::SettingsPropertyCheckBox: keeps a check box's state under a
// settings key: a bool, or the integer 2 for the undetermined state.

#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarn/settings/SettingsProperty.h"

namespace zarn::gui::wx {

class CheckBox;

class SettingsPropertyCheckBox : public SettingsProperty {
public:
    SettingsPropertyCheckBox(CheckBox* checkBox, const String& key);
    ~SettingsPropertyCheckBox() override;

    static std::shared_ptr<SettingsProperty> create(CheckBox* checkBox, const String& key);

    // Nothing when the check box is gone or the value is empty; a bool ticks
    // or clears it; 0, 1 and 2 set the three states (2 only on a three-state
    // box); other values change nothing.
    void apply(const Variant& value) override;
    // The integer 2 when undetermined, else a bool. Once the check box is
    // gone, the value last loaded or read, so that saving keeps the setting.
    Variant currentValue() override;

private:
    GuardedPtr<CheckBox> checkBox_;
    Variant last_;
};

} // namespace zarn::gui::wx
