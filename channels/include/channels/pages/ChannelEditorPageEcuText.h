#pragma once
// The page of an ECU text channel (conversion type 22): text that arrives
// from an ECU over CAN, whose only setting is its length. Its primary input
// is chosen among the channels that carry CAN data; turning a channel of
// another type into an ECU text channel drops an input that does not, and
// writes the default length, in the same undo step.

#include <channels/pages/ChannelEditorPage.h>

#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

namespace zarn::gui::wx {
class UIntEdit;
}

namespace channels {

class ChannelEditorPageEcuText final : public ChannelEditorPage {
public:
    // The filter word of channels that carry CAN data.
    static constexpr uint32_t kCanDataFilterFlags = 0x10000;
    static constexpr uint16_t kDefaultLength = 8;

    explicit ChannelEditorPageEcuText(wxWindow* parent);

    uint32_t inputFilterFlags() override { return kCanDataFilterFlags; }
    // A channel of another conversion type becomes an ECU text channel first
    // (one step "Change sensor type on channel %0").
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // The stored length, the default when the sensor holds none.
    void update() override;

    zarn::gui::wx::UIntEdit* lengthEdit() const noexcept { return edit_; }

private:
    void onLengthChanged(uint64_t length);

    VidProperty<VID_COUNT, uint16_t> length_{kDefaultLength};
    zarn::gui::wx::UIntEdit* edit_ = nullptr;
};

} // namespace channels
