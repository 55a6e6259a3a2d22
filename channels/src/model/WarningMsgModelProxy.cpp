/*
 * Supplies the table columns and storage operations for a channel's notification messages. A
 * message's texts live on the message item itself, while its input references live on a separate
 * group in the channel's settings, found by matching the group's stored number with the message's
 * index. Cell editors come from installed hooks, and their callbacks lead to setText and setInput,
 * which open their own undo scopes. The slot functions instead require an undo macro that is
 * already open, and repairMessageSlots runs trimming and ordering before it fills gaps.
 * WarningMsgModelProxy hands row removal to a callback.
 */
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

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/command/UndoHandler.h"
#include "zarn/property/UndoPropertyPolicy.h"

#include <algorithm>
#include <string>
#include <vector>

namespace channels {

namespace {

// The item that carries a channel's settings: its setup channel's.
zarn::RCPtr<SetupItem> ownItem(Channel& channel)
{
    // Differs from targetItem below: settings are looked up through the primary channel,
    // references point at the part channel's item. Mixing them up would search or link the wrong
    // item.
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
    // Columns and help entries are appended in pairs, so the same position in both lists, and the
    // column's tag, mean the same column. Keep them in step when adding one.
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
    // The text function reads notification when it is called, so the column follows whichever
    // channel is set at that time.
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
    // Copied into the editor callback, where it becomes the title in the undo label, so the step
    // is named after the column header.
    const zarn::String title = column.headerText;
    column.editorFn = [vid, title](zarn::RCPtr<SetupItem>& message,
                                   const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const TextCellEditor& make = textCellEditor();
        if (!make || !message)
            return nullptr;
        TextEditorRequest request;
        request.parent = params.parent;
        request.current = textOf(message, vid);
        request.style = kBorderlessEditorStyle;
        // Holds its own reference to the message item and doesn't need the traits object. The item
        // may have become invalid by the time text is committed; setText checks for that.
        request.committed = [message, vid, title](const zarn::String& text) { setText(message, vid, text, title); };
        return make(request);
    };
    return column;
}

void NotificationMessageTraits::addInputEditorFactory(Column& column, uint16_t reference)
{
    column.editorFn = [this, reference](zarn::RCPtr<SetupItem>& message,
                                        const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        // Without an installed hook, a current channel or a message, the cell gets no editor. The
        // same goes for a setup whose channel model isn't a UnifiedChannelModel.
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
        // Captures the guarded pointer, not the raw owner, because the channel may be destroyed
        // while the picker is open. The guard is tested when the choice arrives.
        request.picked = [channel = notification, message, reference](const zarn::GuardedPtr<Channel>& chosen) {
            if (channel)
                setInput(channel.get(), message, reference, chosen);
        };
        return make(request);
    };
}

// Matches by number, not by position: the message at index 2 belongs to the group whose VID_IDNUM
// is 2, wherever that group sits. Null means that no such group exists or that an item on the way
// is missing or invalid.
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
    // A target implies that notification isn't null, since groupOf returns nothing for a null
    // channel. That makes the dereference valid without another test.
    SetupModel* setup = target ? notification->setup() : nullptr;
    if (!setup)
        return {};
    // The locked pointer is held in a local so the channel stays alive during the cast. An expired
    // entry or another channel type yields an empty result.
    const std::shared_ptr<setupparts::Channel> found = setup->channelForItem(target).lock();
    return zarn::GuardedPtr<Channel>(dynamic_cast<Channel*>(found.get()));
}

zarn::String NotificationMessageTraits::inputName(Channel* notification, const zarn::RCPtr<SetupItem>& message,
                                                  uint16_t reference)
{
    const zarn::GuardedPtr<Channel> channel = inputChannel(notification, message, reference);
    return channel ? channel->name() : zarn::String();
}

// Returns false and stores nothing if no channel was chosen or if the choice is the notification
// itself.
bool NotificationMessageTraits::setInput(Channel* notification, const zarn::RCPtr<SetupItem>& message,
                                         uint16_t reference, const zarn::GuardedPtr<Channel>& chosen)
{
    Channel* channel = chosen.get();
    if (!channel || channel == notification)
        return false;
    const zarn::RCPtr<SetupItem> group = groupOf(notification, message);
    const zarn::RCPtr<SetupItem> target = targetItem(*channel);
    // Comparing target items also catches a different Channel object whose reference would land on
    // the notification's own item.
    if (!group || !target || (notification && target == targetItem(*notification)))
        return false;
    // Opened only after all refusals, so a rejected choice opens no undo scope.
    SetupUndoScope scope(group, zarn::translate(u"Set condition input channel").str());
    return group->setReference(reference, VID_NAME, target);
}

// A missing value and an invalid item both read as empty text, so setText treats clearing a text
// that was never stored as no change.
zarn::String NotificationMessageTraits::textOf(const zarn::RCPtr<SetupItem>& message, uint16_t vid)
{
    std::u16string text;
    if (message && message->isValid())
        message->getUtf16(vid, text);
    return zarn::String(text);
}

bool NotificationMessageTraits::setText(const zarn::RCPtr<SetupItem>& message, uint16_t vid, const zarn::String& text,
                                        const zarn::String& title)
{
    // Equal text counts as no change, so committing an untouched cell opens no undo scope.
    if (!message || !message->isValid() || textOf(message, vid) == text)
        return false;
    SetupUndoScope scope(message, zarn::propertyUndoLabel(title, text));
    return message->setUtf16(vid, text.c_str());
}

// 0xFFFF marks a slot without a readable number. Being the largest uint16_t, it sorts such slots
// last in orderMessageSlots, and trimMessageSlots removes them.
uint16_t NotificationMessageTraits::slotNumber(const zarn::RCPtr<SetupItem>& slot)
{
    uint16_t number = 0;
    if (!slot || !slot->isValid() || !slot->getValueTP<uint16_t>(VID_IDNUM, &number))
        return 0xFFFF;
    return number;
}

// A node without a setup or an undo handler counts as open, so requireUndoScope throws only where
// a handler exists and has no macro open.
bool NotificationMessageTraits::undoScopeOpen(SetupNode& node)
{
    SetupModel* setup = node.setup();
    const zarn::UndoHandler* handler = setup ? setup->undoHandler() : nullptr;
    return !handler || handler->isUndoMacroOpen();
}

void NotificationMessageTraits::requireUndoScope(SetupNode& node)
{
    // Recording without an open macro would make each change a step of its own.
    if (!undoScopeOpen(node))
        throw zarn::InternalException(zarn::translate(u"Active undo scope expected.").str());
}

// Drops slots with no number or one outside the range: with count 3, the numbers 0, 3, 1 become 0,
// 1. Duplicates within the range stay for repairMessageSlots.
void NotificationMessageTraits::trimMessageSlots(SetupGroup& slots, int count)
{
    requireUndoScope(slots);
    // Runs from the end so that a removal doesn't shift the positions still to be visited.
    for (int position = slots.size() - 1; position >= 0; --position) {
        const uint16_t number = slotNumber(slots.item(position));
        if (number == 0xFFFF || number >= count)
            slots.removeAt(position);
    }
}

void NotificationMessageTraits::orderMessageSlots(SetupGroup& slots)
{
    requireUndoScope(slots);
    // Sorts a copy of the list, because the moves below change the group itself. The stable sort
    // keeps slots with equal numbers in their present order, so the first of two duplicates stays
    // first.
    std::vector<zarn::RCPtr<SetupItem>> sorted = slots.items();
    std::stable_sort(sorted.begin(), sorted.end(), [](const zarn::RCPtr<SetupItem>& a, const zarn::RCPtr<SetupItem>& b) {
        return slotNumber(a) < slotNumber(b);
    });
    // Positions before k already hold their slots, so moving slot k to k
    // shifts only those after it.
    for (int position = 0; position < static_cast<int>(sorted.size()); ++position) {
        const zarn::RCPtr<SetupItem>& slot = sorted[static_cast<size_t>(position)];
        // For stored numbers 2, 0, 1, moving slot 0 to the front gives 0, 2, 1, and moving slot 1
        // to position 1 gives 0, 1, 2. The last slot is then already in place and isn't moved.
        if (slot && slot->index() != position && !slot->moveTo(position))
            throw zarn::InternalException(zarn::String(u"NotificationMessageTraits::orderMessageSlots: the store refused the move"));
    }
}

// Leaves one slot for each number from 0 to count - 1, in order. With count 3, the numbers 2, 0,
// 0, 5 are trimmed to 2, 0, 0 and sorted to 0, 0, 2. At k = 1 the second 0 is removed and a new
// slot inserted before 2, which gives 0, 1, 2.
void NotificationMessageTraits::repairMessageSlots(SetupGroup& slots, int count)
{
    trimMessageSlots(slots, count);
    orderMessageSlots(slots);
    // A number above k means slot k is missing; one below k, a second slot
    // of an earlier message.
    for (int k = 0; k < count; ++k) {
        while (k < slots.size() && slotNumber(slots.item(k)) < k)
            slots.removeAt(k);
        zarn::RCPtr<SetupItem> slot = slots.item(k);
        if (!slot || slotNumber(slot) != k)
            slot = slots.insertItem(k);
        if (!slot)
            throw zarn::InternalException(
                zarn::String(u"NotificationMessageTraits::repairMessageSlots: the store refused the slot"));
        // Gives a new slot its number; for a slot that was kept, it writes the value already
        // there.
        slot->setValueT<uint16_t>(VID_IDNUM, static_cast<uint16_t>(k));
    }
    // Duplicates of the last number are still there after the loop: with count 2, the numbers 0,
    // 1, 1 lose the final slot here.
    while (slots.size() > count)
        slots.removeAt(slots.size() - 1);
}

// The selection isn't passed on, so the callback itself has to know what to remove. The result is
// true once the callback has run, whatever it removed.
bool WarningMsgModelProxy::removeRows(const zarn::ModelSelection&)
{
    if (!remove_)
        return false;
    remove_();
    return true;
}

} // namespace channels
