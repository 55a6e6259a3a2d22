#pragma once
// The messages of one notification channel: each message item's input, its
// label, the channel its label shows and that channel's number format. The
// two inputs live on the notification channel's item, in the TID_GROUP child
// whose VID_IDNUM is the message's number (its place in the list).

#include <channels/model/ColumnHelpEntries.h>
#include <channels/model/TidModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelProxyTraits.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>
#include <functional>

class Channel;
class SetupGroup;
class SetupItem;
class SetupNode;

namespace channels {

class NotificationMessageTraits : public zarn::ModelTraits<zarn::RCPtr<SetupItem>>, public ColumnHelpEntries {
public:
    // References of a message's group item.
    static constexpr uint16_t kInputReference = 68;
    static constexpr uint16_t kLabelInputReference = 1;
    // The filter word of the channels an input picker offers.
    static constexpr uint32_t kInputFilter = 1024;

    NotificationMessageTraits();

    // The channel whose messages are listed.
    zarn::GuardedPtr<Channel> notification;
    // A channel the input pickers leave out.
    zarn::GuardedPtr<Channel> leftOut;

    // The group item of the message's inputs; null when there is none.
    static zarn::RCPtr<SetupItem> groupOf(Channel* notification, const zarn::RCPtr<SetupItem>& message);
    // The name of the channel the group item refers to under the reference;
    // empty when anything on the way is missing.
    static zarn::String inputName(Channel* notification, const zarn::RCPtr<SetupItem>& message, uint16_t reference);
    // The channel the group item refers to under the reference, or none.
    static zarn::GuardedPtr<Channel> inputChannel(Channel* notification, const zarn::RCPtr<SetupItem>& message,
                                                  uint16_t reference);
    // Makes the message's group item refer to the chosen channel's item, as
    // the step "Set condition input channel". Nothing for no channel, the
    // notification channel itself or a message without a group item; true
    // when written. The store's refusal ("Could not create reference") is
    // thrown.
    static bool setInput(Channel* notification, const zarn::RCPtr<SetupItem>& message, uint16_t reference,
                         const zarn::GuardedPtr<Channel>& chosen);
    // Writes the message's label (VID_VARSTR) or label format (VID_FORMAT)
    // as one step named after the column's title; false when the message is
    // gone or the text is unchanged.
    static bool setText(const zarn::RCPtr<SetupItem>& message, uint16_t vid, const zarn::String& text,
                        const zarn::String& title);
    static zarn::String textOf(const zarn::RCPtr<SetupItem>& message, uint16_t vid);

    // The group operations on a notification channel's slots (its TID_GROUP
    // children, one per message, numbered by VID_IDNUM). Trim, order and
    // repair need the document's undo macro open: zarn::InternalException
    // "Active undo scope expected." otherwise, before anything changes.

    // The slot's number; 0xFFFF when it has none.
    static uint16_t slotNumber(const zarn::RCPtr<SetupItem>& slot);
    // Removes, from the last to the first, every slot numbered count or more
    // or without a number.
    static void trimMessageSlots(SetupGroup& slots, int count);
    // Moves the slots into the order of their numbers; equal numbers keep
    // their order.
    static void orderMessageSlots(SetupGroup& slots);
    // Leaves exactly count slots, slot k numbered k: trims and orders, then
    // adds a slot for each missing number and drops the second slot of a
    // number (the first keeps its inputs). Writes nothing when they match.
    static void repairMessageSlots(SetupGroup& slots, int count);
    // Whether the node's document may record now: no undo handler, or one
    // with its macro open.
    static bool undoScopeOpen(SetupNode& node);
    // The guard of the operations above.
    static void requireUndoScope(SetupNode& node);

private:
    Column inputColumn(int tag, const char16_t* header, uint16_t reference);
    Column textColumn(int tag, const char16_t* header, const char16_t* widthSample, uint16_t vid);
    // The input column's editor: a channel picker over the setup's channels.
    void addInputEditorFactory(Column& column, uint16_t reference);
};

class WarningMsgModelProxy : public zarn::ModelProxyTraits<TidModel, NotificationMessageTraits> {
public:
    void setNotification(const zarn::GuardedPtr<Channel>& channel) { traits_.notification = channel; }
    void setLeftOut(const zarn::GuardedPtr<Channel>& channel) { traits_.leftOut = channel; }
    // The removal the grid asks for (its Delete key) goes to the page.
    void setRemoveCallback(std::function<void()> callback) { remove_ = std::move(callback); }
    // Runs the remove callback; false when none is set.
    bool removeRows(const zarn::ModelSelection& selection) override;

private:
    std::function<void()> remove_;
};

} // namespace channels
