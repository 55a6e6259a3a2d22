#pragma once
// What the document's setup channels ask of the channel layer's unified
// channel. The channel layer derives its unified channel from this class; the
// document never makes one.

#include <setup/channels/Channel.h>

class UnifiedChannel : public Channel {
public:
    ~UnifiedChannel() override;

    // Whether the setup channel is one of this channel's parts (or, for an
    // intermediate channel of a modifier chain, inside its second part's chains).
    virtual bool contains(const SetupChannel& channel) const = 0;
    // A part changed: the unified channel refreshes itself when it next updates.
    virtual void markUpdatePending() = 0;
    // The sensor kind of a part changed.
    virtual void sensorChanged() = 0;
    // The raw twin the channel keeps beside a text channel; empty when it has none.
    virtual zarn::GuardedPtr<SetupChannel> rawChannel() const { return {}; }
};
