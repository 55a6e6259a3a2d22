#pragma once
// The "LEDs" page: the display's LED bar as a whole. The brightness (a
// channel, or fixed Min and Max levels), the switch between the plain and the
// rule-based LED setup, and for the plain one the LED grid with the selected
// LEDs' form, the flash rate and the shift lights. The rule-based setup is
// the second page. The panel keeps no LED data: everything is read from and
// written to the setup through the LED model and the LED setup.

#include "setuptab/SetupPanel.h"

#include <cstdint>
#include <memory>

#include "zarn/settings/SettingsProperty.h"

class Channel;
struct DisplayTypeInfo;
class wxFlexGridSizer;
class wxSizer;

namespace zarn {
class PropertyModel;
template <typename T>
class GuardedPtr;
} // namespace zarn

namespace zarn::gui::wx {
class Button;
class CheckBox;
class DoubleEdit;
class Label;
class LabelDivider;
class ModelGridAuto;
class PageContainerSizer;
class PropertyForm;
class SpinBox;
class SplitterLayout;
class UIntEdit;
} // namespace zarn::gui::wx

namespace channels {
class ChannelPicker;
class LEDSetup;
} // namespace channels

namespace leds {
class LEDModel;
}

namespace vantic::setuptab {

class LEDRulesSetup;

class LEDSetupPanel : public SetupPanel {
public:
    explicit LEDSetupPanel(wxWindow* parent);
    ~LEDSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    // The editing commands go to the rules page while the focus is in it;
    // elsewhere they do nothing and answer false.
    void selectAll() override;
    void selectNone() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool deleteSelection() override;
    bool canCut() override;
    bool canCopy() override;
    bool canPaste() override;
    bool canDelete() override;
    bool canSelectAll() override;
    bool canSelectNone() override;

    // The rule-based levels when the switch is on and the rules gauge exists,
    // else the LED gauge's.
    void refreshBrightness();
    // Shows the form of the selected LEDs: one LED's own, or one over several.
    void updatePropertyForm();
    zarn::SettingsPropertyList settings();

    leds::LEDModel* ledModel() const noexcept { return model_.get(); }
    zarn::PropertyModel* mergedProperties() const noexcept { return merged_.get(); }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::PropertyForm* form() const noexcept { return form_; }
    zarn::gui::wx::CheckBox* ruleBasedCheckBox() const noexcept { return ruleBased_; }
    channels::ChannelPicker* brightnessPicker() const noexcept { return brightnessChannel_; }
    zarn::gui::wx::SpinBox* minimumSpinBox() const noexcept { return minimum_; }
    zarn::gui::wx::SpinBox* maximumSpinBox() const noexcept { return maximum_; }
    zarn::gui::wx::UIntEdit* flashRateEdit() const noexcept { return flashRate_; }
    channels::ChannelPicker* shiftLightPicker() const noexcept { return shiftChannel_; }
    zarn::gui::wx::DoubleEdit* startEdit() const noexcept { return start_; }
    zarn::gui::wx::DoubleEdit* incrementEdit() const noexcept { return increment_; }
    zarn::gui::wx::Button* calculateButton() const noexcept { return calculate_; }
    wxWindow* listPage() const noexcept { return listPage_; }
    LEDRulesSetup* rulesPage() const noexcept { return rulesPage_; }
    // The page on show: the LED list page or the rules page.
    wxWindow* currentPage() const;
    wxWindow* brightnessDivider() const;
    wxWindow* brightnessChannelLabel() const;
    wxWindow* minimumLabel() const;
    wxWindow* maximumLabel() const;
    wxWindow* flashDivider() const;
    wxWindow* shiftLightsDivider() const;

private:
    void makeControls();
    void releaseModel();
    void layoutControls();
    void connectHandlers();
    void showBrightness(const DisplayTypeInfo& info);
    void refreshSetupType(const DisplayTypeInfo& info);
    void showRulesPage(bool rules);
    void setGridMinimumSize(int rows);
    channels::LEDSetup* ledSetup() const;
    zarn::RCPtr<SetupItem> rulesGauge() const;
    bool forwardsToRules() const;
    // The rules page while the focus is in it; null elsewhere.
    SetupPanel* commandTarget() const;

    void onRuleBasedChanged(bool ticked);
    void onBrightnessChannel(const zarn::GuardedPtr<Channel>& channel);
    void onBrightnessLevel(zarn::gui::wx::SpinBox* box, bool maximum);
    void onFlashRate(uint64_t value);
    void onShiftLightChannel(const zarn::GuardedPtr<Channel>& channel);
    void onCalculate();

    std::unique_ptr<leds::LEDModel> model_;
    std::unique_ptr<zarn::PropertyModel> merged_;
    zarn::gui::wx::PageContainerSizer* pages_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitter_ = nullptr;
    wxWindow* listPage_ = nullptr;

    zarn::gui::wx::LabelDivider* brightnessDiv_ = nullptr;
    zarn::gui::wx::Label* brightnessChannelLabel_ = nullptr;
    channels::ChannelPicker* brightnessChannel_ = nullptr;
    zarn::gui::wx::Label* minimumLabel_ = nullptr;
    zarn::gui::wx::SpinBox* minimum_ = nullptr;
    zarn::gui::wx::Label* maximumLabel_ = nullptr;
    zarn::gui::wx::SpinBox* maximum_ = nullptr;
    zarn::gui::wx::LabelDivider* ledsDiv_ = nullptr;
    zarn::gui::wx::CheckBox* ruleBased_ = nullptr;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::PropertyForm* form_ = nullptr;
    zarn::gui::wx::LabelDivider* flashDiv_ = nullptr;
    zarn::gui::wx::Label* flashLabel_ = nullptr;
    zarn::gui::wx::UIntEdit* flashRate_ = nullptr;
    zarn::gui::wx::LabelDivider* shiftLightsDiv_ = nullptr;
    zarn::gui::wx::Label* shiftChannelLabel_ = nullptr;
    channels::ChannelPicker* shiftChannel_ = nullptr;
    zarn::gui::wx::Label* startLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* start_ = nullptr;
    zarn::gui::wx::Label* incrementLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* increment_ = nullptr;
    zarn::gui::wx::Button* calculate_ = nullptr;
    LEDRulesSetup* rulesPage_ = nullptr;
    zarn::RCPtr<SetupItem> watchedRoot_;
};

} // namespace vantic::setuptab
