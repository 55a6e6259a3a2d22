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

class Channel;
class SetupItem;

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
    // as one step; false when the message is gone or the text is unchanged.
    static bool setText(const zarn::RCPtr<SetupItem>& message, uint16_t vid, const zarn::String& text);
    static zarn::String textOf(const zarn::RCPtr<SetupItem>& message, uint16_t vid);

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
};

} // namespace channels
