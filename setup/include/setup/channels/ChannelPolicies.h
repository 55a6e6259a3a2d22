#pragma once
// Value policies of properties that name a channel: the input a gauge or an
// output reads, chosen by name, and the channel an event belongs to, which is
// only shown. Both hold guarded pointers, so a removed channel reads as none
// and a renamed one shows its new name.

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/value/Variant.h"

#include <cstdint>

class SetupModel;

// The input is looked up by name among the document's channels of
// `channelType` (SetupModel::findChannelAs). An empty text clears the input;
// a name that no such channel has is refused with a PropertyError.
struct InputChannelPolicy : zarn::PropertyPolicyBase {
    SetupModel* setup = nullptr;  // not owned; where names are looked up
    uint32_t channelType = 0;     // the kind filter of lookups and of the picker
    // The picker's channel filter; the picker decides what it designates.
    zarn::GuardedPtr<zarn::GuardedObject> channelFilter;

    zarn::String text(const zarn::GuardedPtr<SetupChannel>& value) const;
    bool parse(const zarn::String& text, zarn::GuardedPtr<SetupChannel>& value) const;
    zarn::Variant toVariant(const zarn::GuardedPtr<SetupChannel>& value) const { return zarn::Variant(text(value)); }
    bool fromVariant(const zarn::Variant& value, zarn::GuardedPtr<SetupChannel>& out) const;
    // What a document holds: the name, read back under the policy's kind or
    // else as the output of that name.
    zarn::String archiveText(const zarn::GuardedPtr<SetupChannel>& value) const { return text(value); }
    bool parseArchiveText(const zarn::String& text, zarn::GuardedPtr<SetupChannel>& value) const;
    // A numeric input and a text input are different rows over several
    // gauges: one edit must not give a text gauge a numeric channel.
    bool combinesWith(const InputChannelPolicy& other) const { return channelType == other.channelType; }
};

// Shows the channel's name; text and variants are taken and dropped, since
// the event's channel is chosen in its own editor.
struct ChannelEventPolicy : zarn::PropertyPolicyBase {
    uint32_t eventWord = 0;  // handed to the event editor

    zarn::String text(const zarn::GuardedPtr<Channel>& value) const;
    bool parse(const zarn::String&, zarn::GuardedPtr<Channel>&) const { return false; }
    zarn::Variant toVariant(const zarn::GuardedPtr<Channel>& value) const { return zarn::Variant(text(value)); }
    bool fromVariant(const zarn::Variant&, zarn::GuardedPtr<Channel>&) const { return false; }
};
