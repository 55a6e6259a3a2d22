#pragma once
// The pages of the conversions computed from exactly two input channels: If
// (a value passed on while a condition allows it) and ETA (a distance and a
// speed). One design with two sets of texts: a heading and two labelled
// channel pickers bound to the channel's inputs 1 and 2. Choosing a channel
// points that input at it as one undo step.

#include <channels/pages/ChannelEditorPage.h>

#include <array>
#include <cstdint>

namespace channels {

class ChannelPicker;

class ChannelEditorPageTwoInputs : public ChannelEditorPage {
public:
    struct Input {
        const char16_t* label;
        const char* labelHelpId;
        const char* pickerHelpId;
        // "%0" the channel's name.
        const char16_t* undoLabel;
    };
    struct Texts {
        uint16_t sensorTid;
        const char16_t* heading;
        const char* headingHelpId;
        std::array<Input, 2> inputs;
    };

    // Converts a live channel to the page's sensor first; the pickers offer
    // the setup's numeric channels.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // Each picker shows the unified channel of its input.
    void update() override;

    // Input 1 or 2.
    ChannelPicker* picker(int input) const { return pickers_.at(static_cast<size_t>(input - 1)); }

protected:
    ChannelEditorPageTwoInputs(wxWindow* parent, const Texts& texts);

private:
    void onInput1Changed() { onInputChanged(1); }
    void onInput2Changed() { onInputChanged(2); }
    void onInputChanged(int input);

    const Texts& texts_;
    std::array<ChannelPicker*, 2> pickers_{};
};

// Conversion type 17: the channel follows its value input while its condition input allows it.
class ChannelEditorPageIf final : public ChannelEditorPageTwoInputs {
public:
    explicit ChannelEditorPageIf(wxWindow* parent);
};

// Conversion type 10: the estimated time of arrival from a distance and a speed.
class ChannelEditorPageETA final : public ChannelEditorPageTwoInputs {
public:
    explicit ChannelEditorPageETA(wxWindow* parent);
};

} // namespace channels
