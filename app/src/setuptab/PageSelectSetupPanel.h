#pragma once
// The "Page Select" page: what switches the display's screen pages (its
// analogue input, a channel's value, or a CAN identifier), where its buttons
// come from (the digital inputs or a CAN identifier) and the CAN port both
// use. Everything lives on the event manager output; the sources are not
// stored as such but follow from which values are there.

#include "setuptab/SetupInputs.h"
#include "setuptab/SetupPanel.h"

#include <cstdint>

class Channel;

namespace zarn {
template <typename T>
class GuardedPtr;
}

namespace zarn::gui::wx {
class CanIdEdit;
class Label;
class LabelDivider;
class RadioButton;
} // namespace zarn::gui::wx

namespace channels {
class ChannelPicker;
}

namespace vantic::setuptab {

class PageSelectSetupPanel : public SetupPanel {
public:
    explicit PageSelectSetupPanel(wxWindow* parent);
    ~PageSelectSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;
    // Writes what the controls show as one step; nothing while updating.
    void applyChanges();
    // Shows the controls the display type has.
    void applyCapabilities();
    // The event manager output, looked up again once the cached one went.
    zarn::RCPtr<SetupItem> eventManagerItem();

    channels::ChannelPicker* channelPicker() const noexcept { return picker_; }
    zarn::gui::wx::RadioButton* analogueRadio() const noexcept { return analogue_; }
    zarn::gui::wx::RadioButton* channelRadio() const noexcept { return useChannel_; }
    zarn::gui::wx::RadioButton* canIdRadio() const noexcept { return useCanId_; }
    zarn::gui::wx::CanIdEdit* canIdEdit() const noexcept { return canId_; }
    zarn::gui::wx::LabelDivider* buttonSourceDivider() const noexcept { return buttonDivider_; }
    zarn::gui::wx::RadioButton* digitalInputRadio() const noexcept { return digitalInput_; }
    zarn::gui::wx::RadioButton* buttonCanIdRadio() const noexcept { return buttonUseCanId_; }
    zarn::gui::wx::CanIdEdit* buttonCanIdEdit() const noexcept { return buttonCanId_; }
    zarn::gui::wx::LabelDivider* canPortDivider() const noexcept { return portDivider_; }
    zarn::gui::wx::RadioButton* can1Radio() const noexcept { return can1_; }
    zarn::gui::wx::RadioButton* can2Radio() const noexcept { return can2_; }

private:
    void createControls();
    void layoutControls();
    void setHelpIds();
    void detachItem();
    void selectPageSource(zarn::gui::wx::RadioButton* source);
    void selectButtonSource(zarn::gui::wx::RadioButton* source);

    void onChannelChanged(const zarn::GuardedPtr<Channel>& channel);
    void onCanIdChanged();
    void onButtonCanIdChanged();
    void onRadioButton(zarn::gui::wx::RadioButton* clicked);

    zarn::gui::wx::LabelDivider* sourceDivider_ = nullptr;
    zarn::gui::wx::Label* info_ = nullptr;
    zarn::gui::wx::RadioButton* analogue_ = nullptr;
    zarn::gui::wx::RadioButton* useChannel_ = nullptr;
    channels::ChannelPicker* picker_ = nullptr;
    zarn::gui::wx::RadioButton* useCanId_ = nullptr;
    zarn::gui::wx::CanIdEdit* canId_ = nullptr;
    zarn::gui::wx::LabelDivider* buttonDivider_ = nullptr;
    zarn::gui::wx::RadioButton* digitalInput_ = nullptr;
    zarn::gui::wx::RadioButton* buttonUseCanId_ = nullptr;
    zarn::gui::wx::CanIdEdit* buttonCanId_ = nullptr;
    zarn::gui::wx::LabelDivider* portDivider_ = nullptr;
    zarn::gui::wx::RadioButton* can1_ = nullptr;
    zarn::gui::wx::RadioButton* can2_ = nullptr;

    EventManagerWatch eventManager_{*this};
};

} // namespace vantic::setuptab
