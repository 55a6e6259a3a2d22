#pragma once
// The conditions of one LED rule: a list with the columns Condition (a one-line
// text of the condition) and State (the LEDs it sets), a property model per
// condition for the rule dialog, and the list's archive form inside the
// "led_rules" element.

#include <channels/model/TidModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/property/PropertyPolicyBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class SetupItem;
class SetupModel;

namespace zarn {
class ArchiveXmlDoc;
}

namespace leds {

enum class LEDPatternMode : uint8_t { None = 0, Interpolate = 1, BitPattern = 2 };

class LEDRuleConditionsModel;

// The "LEDs" property of a condition: its value is the condition itself,
// shown by the picker's pattern preview, edited in the LED pattern editor and
// archived as the pattern's "led" elements.
struct LEDStatesPropertyPolicy : zarn::PropertyPolicyBase {
    zarn::GuardedPtr<LEDRuleConditionsModel> model;

    zarn::String text(const zarn::RCPtr<SetupItem>&) const { return zarn::String(); }
    bool parse(const zarn::String&, zarn::RCPtr<SetupItem>&) const { return false; }
    bool serializeStates(zarn::ArchiveXmlDoc& archive, const zarn::RCPtr<SetupItem>& condition) const;
    template <class P>
    bool serializeValue(zarn::ArchiveXmlDoc& archive, P& property) const
    {
        return serializeStates(archive, property.value());
    }
    wxWindow* editorFor(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition) const;
    template <class P>
    wxWindow* createEditor(zarn::Model*, P*, wxWindow* parent, const zarn::RCPtr<SetupItem>& condition, long) const
    {
        return editorFor(parent, condition);
    }
};

// The archive form of rules' conditions, for one rule after another of one
// setup: what it needs is made once, and no model listens to the rules.
class LEDConditionsArchive {
public:
    explicit LEDConditionsArchive(SetupModel& setup);
    ~LEDConditionsArchive();
    LEDConditionsArchive(const LEDConditionsArchive&) = delete;
    LEDConditionsArchive& operator=(const LEDConditionsArchive&) = delete;

    // Inside the element that holds the list: one "condition" per condition
    // of the rule; reading appends new conditions. A value the setup cannot
    // take is left out with an archive warning.
    void serialize(zarn::ArchiveXmlDoc& archive, const zarn::RCPtr<SetupItem>& rule);

private:
    struct Form;
    std::unique_ptr<Form> form_;
};

class LEDRuleConditionsModel : public channels::TidModel, public zarn::ModelEditorFactory {
public:
    static constexpr int kConditionColumn = 0;
    static constexpr int kStateColumn = 1;

    // The window that edits a condition's LED states; the rule dialog sets it.
    using StatesEditor = std::function<wxWindow*(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition)>;
    // The view side's picker of the State cell; without one the cell has no editor.
    using StatesPickerMaker = std::function<wxWindow*(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition,
                                                      LEDRuleConditionsModel& model, long style)>;
    static void setStatesPickerMaker(StatesPickerMaker maker);

    // std::bad_weak_ptr when the rule's setup is gone.
    explicit LEDRuleConditionsModel(zarn::RCPtr<SetupItem> rule);
    ~LEDRuleConditionsModel() override;

    const zarn::RCPtr<SetupItem>& rule() const noexcept { return rule_; }
    StatesEditor statesEditor;

    // "Speed > 100 AND Gear = 2", "Interpolate Rpm [4000...7000] RTL",
    // "Always Active"; empty for no condition.
    zarn::String conditionText(const zarn::RCPtr<SetupItem>& condition) const;
    // Made on first use and kept for the model's life.
    zarn::PropertyModel& propertiesFor(const zarn::RCPtr<SetupItem>& condition);
    // Inside the element that holds the list: one "condition" per condition;
    // reading appends new conditions. A value the setup cannot take is left
    // out with an archive warning.
    void serializeConditions(zarn::ArchiveXmlDoc& archive);

    // Property makers, each bound to the condition and undoable.
    zarn::PropertyPtr createChannelProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t rid);
    zarn::PropertyPtr createComparatorProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid);
    zarn::PropertyPtr createValueProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid);
    zarn::PropertyPtr createLogicProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid);
    zarn::PropertyPtr createPatternModeProperty(const zarn::RCPtr<SetupItem>& condition);
    zarn::PropertyPtr createBoolProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid);
    // "LEDs": the condition's pattern.
    zarn::PropertyPtr createStatesProperty(const zarn::RCPtr<SetupItem>& condition);
    // The view side's picker of the pattern; null without one.
    static constexpr long kStatesPickerStyle = 0x200000;
    wxWindow* createStatesPicker(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition,
                                 long style = kStatesPickerStyle);

    // zarn::Model
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;

    // zarn::ModelEditorFactory: the State cell's picker.
    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

    // SetupNodeListener: every condition may have changed.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void defineProperties(zarn::PropertyModel& model, const zarn::RCPtr<SetupItem>& condition);
    zarn::PropertyPtr keep(zarn::PropertyPtr property);
    void refreshProperties();

    // Used when a condition lacks the value.
    uint8_t defaultComparatorA_ = 0;
    uint8_t defaultComparatorB_ = 0;
    uint8_t defaultLogic_ = 0;
    double defaultValueA_ = 0.0;
    double defaultValueB_ = 0.0;
    zarn::RCPtr<SetupItem> rule_;
    std::shared_ptr<SetupModel> setup_;
    std::map<const SetupItem*, std::pair<zarn::RCPtr<SetupItem>, std::unique_ptr<zarn::PropertyModel>>> properties_;
    std::vector<zarn::GuardedPtr<zarn::Property>> live_;
};

} // namespace leds
