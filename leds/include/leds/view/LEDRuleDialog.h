#pragma once
// The editor of one LED rule: its name, priority, LED mask and conditions,
// each condition with its properties and LED pattern. Every change is its own
// undo step written at once; there is no cancel. It follows the store, so
// undo and edits made elsewhere show at once.

#include <leds/rules/LEDRuleConditionsModel.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/settings/SettingsProperty.h"

#include <memory>

class SetupItem;

namespace zarn::gui::wx {
class Button;
class GenericModelEditor;
class IconLabel;
class ItemSelectorStrip;
class Label;
class PropertyForm;
class SpinBox;
class SplitterLayout;
class TextEdit;
} // namespace zarn::gui::wx

namespace leds {

class ButtonsModelEditor;

class LEDRuleDialog : public zarn::gui::wx::Dialog, public SetupNodeListener {
public:
    // std::bad_weak_ptr when the rule's setup is gone.
    LEDRuleDialog(wxWindow* parent, const zarn::String& title, zarn::RCPtr<SetupItem> rule);
    ~LEDRuleDialog() override;

    const zarn::RCPtr<SetupItem>& rule() const noexcept { return rule_; }
    LEDRuleConditionsModel& conditions() noexcept { return *conditions_; }

    // Fills name, priority, mask and warning from the store.
    void refresh();
    // A name another rule has is refused with a message; nothing is written.
    void setName();
    void setPriority();
    // zarn::InternalException when the stored mask is not 8 bytes wide.
    void setMask();
    void addCondition();
    // A copy of the first selected condition, LED states included, at the end.
    void duplicateCondition();
    void removeConditions();
    // One selected condition shows its own form; several a merged one.
    void onConditionSelection();

    zarn::gui::wx::TextEdit* nameEdit() const noexcept { return nameEdit_; }
    zarn::gui::wx::SpinBox* priorityBox() const noexcept { return priority_; }
    zarn::gui::wx::ItemSelectorStrip* maskStrip() const noexcept { return mask_; }
    zarn::gui::wx::IconLabel* maskWarning() const noexcept { return warning_; }
    zarn::gui::wx::GenericModelEditor& conditionsEditor() const noexcept;
    zarn::gui::wx::PropertyForm* propertyForm() const noexcept { return form_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    // The form shown for several conditions; null otherwise.
    zarn::PropertyModel* mergedProperties() const noexcept { return merged_.get(); }

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void build();
    void bindHelpIds();

    zarn::RCPtr<SetupItem> rule_;
    std::unique_ptr<LEDRuleConditionsModel> conditions_;
    std::unique_ptr<ButtonsModelEditor> editor_;
    std::unique_ptr<zarn::PropertyModel> merged_;
    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::TextEdit* nameEdit_ = nullptr;
    zarn::gui::wx::Label* priorityLabel_ = nullptr;
    zarn::gui::wx::SpinBox* priority_ = nullptr;
    wxWindow* maskDivider_ = nullptr;
    zarn::gui::wx::ItemSelectorStrip* mask_ = nullptr;
    zarn::gui::wx::IconLabel* warning_ = nullptr;
    wxWindow* conditionsDivider_ = nullptr;
    zarn::gui::wx::PropertyForm* form_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitter_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::SettingsPropertyList settings_;
    bool refreshing_ = false;
};

} // namespace leds
