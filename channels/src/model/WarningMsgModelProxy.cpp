#include <channels/model/WarningMsgModelProxy.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <string>

namespace channels {

namespace {

// The item that carries a channel's settings: its setup channel's.
zarn::RCPtr<SetupItem> ownItem(Channel& channel)
{
    if (const zarn::GuardedPtr<SetupChannel> own = channel.primaryChannel())
        return own->item();
    return channel.item();
}

// The item a reference to the channel points at: the one the display reads.
zarn::RCPtr<SetupItem> targetItem(Channel& channel)
{
    if (const zarn::GuardedPtr<SetupChannel> part = channel.partChannel())
        return part->item();
    return channel.item();
}

} // namespace

NotificationMessageTraits::NotificationMessageTraits()
{
    columns.push_back(inputColumn(0, u"Input", kInputReference));
    helpEntries.emplace_back("NotificationMessageModel/Input");
    columns.push_back(textColumn(1, u"Label", u"A relatively long warning text", VID_VARSTR));
    helpEntries.emplace_back("NotificationMessageModel/Label");
    columns.push_back(inputColumn(2, u"Label Input", kLabelInputReference));
    helpEntries.emplace_back("NotificationMessageModel/LabelInput");
    columns.push_back(textColumn(3, u"Label Input Format", u"########.######", VID_FORMAT));
    helpEntries.emplace_back("NotificationMessageModel/LabelInputFormat");
}

NotificationMessageTraits::Column NotificationMessageTraits::inputColumn(int tag, const char16_t* header,
                                                                         uint16_t reference)
{
    Column column(zarn::translate(header).str());
    column.columnId = tag;
    column.widthSample = zarn::String(u"Long-ish Channel Name");
    column.textFn = [this, reference](const zarn::RCPtr<SetupItem>& message) {
        return inputName(notification.get(), message, reference);
    };
    addInputEditorFactory(column, reference);
    return column;
}

NotificationMessageTraits::Column NotificationMessageTraits::textColumn(int tag, const char16_t* header,
                                                                        const char16_t* widthSample, uint16_t vid)
{
    Column column(zarn::translate(header).str());
    column.columnId = tag;
    column.widthSample = zarn::String(widthSample);
    column.textFn = [vid](const zarn::RCPtr<SetupItem>& message) { return textOf(message, vid); };
    column.editorFn = [vid](zarn::RCPtr<SetupItem>& message, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const TextCellEditor& make = textCellEditor();
        if (!make || !message)
            return nullptr;
        TextEditorRequest request;
        request.parent = params.parent;
        request.current = textOf(message, vid);
        request.style = kBorderlessEditorStyle;
        request.committed = [message, vid](const zarn::String& text) { setText(message, vid, text); };
        return make(request);
    };
    return column;
}

void NotificationMessageTraits::addInputEditorFactory(Column& column, uint16_t reference)
{
    column.editorFn = [this, reference](zarn::RCPtr<SetupItem>& message,
                                        const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const ChannelPickerEditor& make = channelPickerEditor();
        Channel* owner = notification.get();
        if (!make || !owner || !message)
            return nullptr;
        SetupModel* setup = owner->setup();
        auto* unified = setup ? dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
        if (!unified)
            return nullptr;
        // The unified model keeps its filter models, so the pointer outlives the call.
        const zarn::RefCountedGuardedPtr<ChannelFilterModel> offered = unified->getFilterModel(kInputFilter);
        ChannelPickerRequest request;
        request.parent = params.parent;
        request.channels = offered.get();
        request.current = inputChannel(owner, message, reference);
        request.leftOut = leftOut;
        request.style = kBorderlessEditorStyle;
        request.picked = [channel = notification, message, reference](const zarn::GuardedPtr<Channel>& chosen) {
            if (channel)
                setInput(channel.get(), message, reference, chosen);
        };
        return make(request);
    };
}

zarn::RCPtr<SetupItem> NotificationMessageTraits::groupOf(Channel* notification, const zarn::RCPtr<SetupItem>& message)
{
    if (!notification || !message || !message->isValid() || message->index() < 0)
        return nullptr;
    const zarn::RCPtr<SetupItem> owner = ownItem(*notification);
    if (!owner || !owner->isValid())
        return nullptr;
    const zarn::RCPtr<SetupGroup> groups = owner->group(TID_GROUP, 0);
    if (!groups)
        return nullptr;
    const int number = message->index();
    for (const zarn::RCPtr<SetupItem>& group : groups->items()) {
        uint16_t id = 0;
        if (group && group->getValueTP<uint16_t>(VID_IDNUM, &id) && id == number)
            return group;
    }
    return nullptr;
}

zarn::GuardedPtr<Channel> NotificationMessageTraits::inputChannel(Channel* notification,
                                                                  const zarn::RCPtr<SetupItem>& message,
                                                                  uint16_t reference)
{
    const zarn::RCPtr<SetupItem> group = groupOf(notification, message);
    const zarn::RCPtr<SetupItem> target = group ? group->getReference(reference) : nullptr;
    SetupModel* setup = target ? notification->setup() : nullptr;
    if (!setup)
        return {};
    const std::shared_ptr<setupparts::Channel> found = setup->channelForItem(target).lock();
    return zarn::GuardedPtr<Channel>(dynamic_cast<Channel*>(found.get()));
}

zarn::String NotificationMessageTraits::inputName(Channel* notification, const zarn::RCPtr<SetupItem>& message,
                                                  uint16_t reference)
{
    const zarn::GuardedPtr<Channel> channel = inputChannel(notification, message, reference);
    return channel ? channel->name() : zarn::String();
}

bool NotificationMessageTraits::setInput(Channel* notification, const zarn::RCPtr<SetupItem>& message,
                                         uint16_t reference, const zarn::GuardedPtr<Channel>& chosen)
{
    Channel* channel = chosen.get();
    if (!channel || channel == notification)
        return false;
    const zarn::RCPtr<SetupItem> group = groupOf(notification, message);
    const zarn::RCPtr<SetupItem> target = targetItem(*channel);
    if (!group || !target || (notification && target == targetItem(*notification)))
        return false;
    SetupUndoScope scope(group, zarn::String(u"Set condition input channel"));
    return group->setReference(reference, VID_NAME, target);
}

zarn::String NotificationMessageTraits::textOf(const zarn::RCPtr<SetupItem>& message, uint16_t vid)
{
    std::u16string text;
    if (message && message->isValid())
        message->getUtf16(vid, text);
    return zarn::String(text);
}

bool NotificationMessageTraits::setText(const zarn::RCPtr<SetupItem>& message, uint16_t vid, const zarn::String& text)
{
    if (!message || !message->isValid() || textOf(message, vid) == text)
        return false;
    // The cell's property has no label of its own, so the step reads "Set  to ...".
    SetupUndoScope scope(message, zarn::translate(u"Set %0 to %1").arg(zarn::String()).arg(text).str());
    return message->setUtf16(vid, text.c_str());
}

} // namespace channels
