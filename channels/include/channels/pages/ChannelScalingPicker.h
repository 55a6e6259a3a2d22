#pragma once
// The cell editor of a CAN receive signal's "Conversion" column: the
// conversion type of the signal's channel, read-only, with a "..." button
// that opens the channel in a ChannelScalingPickerDialog. A second click
// brings the open dialog back rather than opening another.

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/text/ButtonEdit.h"

class Channel;

namespace channels {

class ChannelScalingPickerDialog;

class ChannelScalingPicker : public zarn::gui::wx::ButtonEdit {
public:
    // The restricted conversion-type mode the dialog's editor runs in.
    static constexpr int kMode = 1;

    // `signalChannel` is the channel of the signal edited; `title` the dialog's.
    ChannelScalingPicker(wxWindow* parent, const zarn::GuardedPtr<Channel>& signalChannel, const zarn::String& title);

    // The name of the channel's conversion type; "None" for a dead channel.
    static zarn::String conversionText(const zarn::GuardedPtr<Channel>& signalChannel);

    // Opens the dialog on the signal's unified channel, or shows the open one;
    // nothing for a dead channel or one without a unified channel.
    void onButton();

    ChannelScalingPickerDialog* dialog() const { return dialog_.get(); }
    const zarn::String& title() const noexcept { return title_; }

private:
    int mode_ = kMode;
    zarn::String title_;
    zarn::GuardedPtr<Channel> signal_;
    zarn::GuardedPtr<ChannelScalingPickerDialog> dialog_;
};

} // namespace channels
