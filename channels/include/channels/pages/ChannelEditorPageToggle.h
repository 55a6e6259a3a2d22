#pragma once
// The page of a toggle channel (conversion type 21): a value that flips each
// time one of its user events fires. It edits the value after power-up, kept
// on the channel's own item, and places the trigger row whose events toggle
// the channel; the row writes the trigger itself.

#include <channels/events/TriggerSelectorUI.h>
#include <channels/pages/ChannelEditorPage.h>

#include "zarn/gui/wx/values/DataBoundComboBox.h"

#include <cstdint>
#include <vector>

namespace zarn::gui::wx {
class Label;
class LabelDivider;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageToggle final : public ChannelEditorPage {
public:
    // The effect of the events that toggle the channel.
    static constexpr uint8_t kToggleEffect = 17;

    explicit ChannelEditorPageToggle(wxWindow* parent);
    ~ChannelEditorPageToggle() override;

    // A live channel becomes a toggle channel first.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // The initial state (true when none is stored) and the trigger; unbound,
    // the page is disabled and its trigger row empty.
    void update() override;

    using StateList = zarn::gui::wx::DataBoundComboBox<bool>;
    StateList* initialState() const noexcept { return initialState_; }
    zarn::gui::wx::LabelDivider* triggersHeading() const noexcept { return triggersHeading_; }
    TriggerSelectorUI& triggerSelector() noexcept { return selector_; }

private:
    // One step "Change initial state on %0".
    void onInitialStateChanged(bool state);

    zarn::gui::wx::LabelDivider* heading_ = nullptr;
    zarn::gui::wx::Label* stateLabel_ = nullptr;
    StateList* initialState_ = nullptr;
    zarn::gui::wx::LabelDivider* triggersHeading_ = nullptr;
    zarn::gui::wx::Label* caption_ = nullptr;
    TriggerSelectorUI selector_;
    std::vector<TriggerSelectorUI*> selectors_;
};

} // namespace channels
