/*
 * Gives a list one column that shows and changes the channel an entry refers to. To show it,
 * text() follows the entry's stored reference through channelOf(). To change it, the picker's
 * callback runs setChannel(), which turns the pick into a setup channel's item, and
 * writeChannelItem() stores that item's name and reference in one undo step.
 */
#include <channels/model/MonitorChannelModel.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <string>

namespace channels {

MonitorChannelModelTraits::MonitorChannelModelTraits()
{
    Column channel(zarn::translate(u"Channel").str());
    channel.textFn = [this](const zarn::RCPtr<SetupItem>& entry) { return text(entry); };
    channel.editorFn = [this](zarn::RCPtr<SetupItem>& entry, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const ChannelPickerEditor& make = channelPickerEditor();
        if (!make || !entry)
            return nullptr;
        ChannelPickerRequest request;
        request.parent = params.parent;
        request.channels = channels.get();
        if (entry->isValid())
            request.current = channelOf(entry);
        request.style = kThemedBorderEditorStyle;
        // The callback holds its own reference to the entry, so a pick can come after editorFn has
        // returned.
        request.picked = [entry](const zarn::GuardedPtr<Channel>& picked) { setChannel(entry, picked); };
        return make(request);
    };
    columns.push_back(std::move(channel));
}

Channel* MonitorChannelModelTraits::channelOf(const zarn::RCPtr<SetupItem>& entry) const
{
    // The lookup model, when set, goes ahead of the list offered in the picker.
    ChannelFilterModel* among = lookup ? lookup.get() : channels.get();
    if (!entry || !entry->isValid() || !among)
        return nullptr;
    const zarn::RCPtr<SetupItem> target = entry->getReference(kChannelReference);
    return target ? among->findByItem(target) : nullptr;
}

zarn::String MonitorChannelModelTraits::text(const zarn::RCPtr<SetupItem>& entry) const
{
    if (Channel* channel = channelOf(entry))
        return channel->name();
    // With no channel found, the stored name appears in braces: "Oil" gives "{Oil}", and an entry
    // without a name gives "{}".
    std::u16string stored;
    if (entry && entry->isValid())
        entry->getUtf16(VID_NAME, stored);
    return zarn::format(zarn::String(u"{%0}")).arg(zarn::String(stored)).str();
}

bool MonitorChannelModelTraits::setChannel(const zarn::RCPtr<SetupItem>& entry, const zarn::GuardedPtr<Channel>& picked)
{
    Channel* channel = picked.get();
    if (!channel)
        return false;
    // The entry names the setup-side channel, which the display knows.
    const zarn::GuardedPtr<SetupChannel> own = channel->partChannel();
    if (!own)
        return false;
    return writeChannelItem(entry, own->item());
}

bool MonitorChannelModelTraits::writeChannelItem(const zarn::RCPtr<SetupItem>& entry, const zarn::RCPtr<SetupItem>& item)
{
    if (!entry || !entry->isValid())
        return false;
    SetupUndoScope scope(entry, zarn::String(u"Set monitor channel"));
    // Clearing takes away the reference but leaves VID_NAME, so text() then shows the last name in
    // braces.
    if (!item || !item->isValid()) {
        entry->removeReference(kChannelReference);
        return true;
    }
    std::string name;
    item->getUtf8(VID_NAME, name);
    entry->setUtf8(VID_NAME, name.c_str());
    entry->setReference(kChannelReference, VID_NAME, item);
    return true;
}

} // namespace channels
