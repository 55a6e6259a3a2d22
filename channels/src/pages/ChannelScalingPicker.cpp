/*
 * Shows the name of a channel's conversion type in a read-only field, with a button that opens a
 * dialog to edit it. The dialog is not modal, and a guarded pointer keeps track of it, so a second
 * press brings back the open one instead of making another.
 */
#include <channels/pages/ChannelScalingPicker.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/pages/ChannelConversionType.h>
#include <channels/pages/ChannelScalingPickerDialog.h>

#include <setup/channels/Channel.h>

#include <wx/app.h>

#include "zarn/base/Format.h"

namespace channels {

ChannelScalingPicker::ChannelScalingPicker(wxWindow* parent, const zarn::GuardedPtr<Channel>& signalChannel,
                                           const zarn::String& title)
    : ButtonEdit(parent, conversionText(signalChannel), zarn::String(u"..."), wxTE_READONLY),
      title_(title),
      signal_(signalChannel)
{
    SetEditable(false);
    button().clicked().connect(this, &ChannelScalingPicker::onButton);
}

zarn::String ChannelScalingPicker::conversionText(const zarn::GuardedPtr<Channel>& signalChannel)
{
    if (const Channel* channel = signalChannel.get())
        return channelSensorTypeName(channelConversionType(*channel));
    return zarn::translate(u"None").str();
}

void ChannelScalingPicker::onButton()
{
    // A closed dialog lives on until the next idle time: it counts as gone.
    if (!dialog_ || wxPendingDelete.Member(dialog_.get())) {
        Channel* channel = signal_.get();
        if (channel == nullptr)
            return;
        // The dialog edits the unified channel, so without one the button does nothing.
        const zarn::GuardedPtr<Channel> unified(channel->unifiedChannel().get());
        if (!unified)
            return;
        dialog_ = zarn::GuardedPtr<ChannelScalingPickerDialog>(
            new ChannelScalingPickerDialog(GetParent(), unified, mode_, title_));
    }
    // Reached for a new dialog as well as for one already open. The second test keeps Show() from
    // being called on a window that is gone or waiting to be deleted.
    if (ChannelScalingPickerDialog* open = dialog_.get(); open != nullptr && !wxPendingDelete.Member(open))
        open->Show(true);
}

} // namespace channels
