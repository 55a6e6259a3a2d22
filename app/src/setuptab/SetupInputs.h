#pragma once
// What the channel pages of the Setup tab share: the setter that points an
// input of a setup item at a channel's item (the caller holds the undo
// scope), the channels their pickers offer, and the watched store nodes that
// mark a page dirty when they change.

#include <cstdint>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"

class Setup;
class SetupGroup;
class SetupItem;
class SetupModel;

namespace channels {
class ChannelFilterModel;
}

namespace vantic::setuptab {

// The page select channel is kept twice, as inputs 4 and 1.
inline constexpr uint16_t kPageSelectInput = 4;
inline constexpr uint16_t kPageSelectMirrorInput = 1;

// With a channel item, input `input` refers to it by name; an input that
// already does so is left alone, so re-picking writes nothing. Without one
// the input is cleared, and clearing input 4 clears input 1 as well when
// both referred to the same item.
void setSetupInput(SetupItem& item, uint16_t input, const zarn::RCPtr<SetupItem>& channel);

// Numeric outputs: what an input of these pages can be.
inline constexpr uint32_t kInputChannelMask = 1024;

// The setup's channels of the class mask, for a picker; none without a setup.
zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> inputChannels(SetupModel* setup,
                                                                       uint32_t mask = kInputChannelMask);

// The setup's event manager output, cached and watched by the listener.
class EventManagerWatch {
public:
    explicit EventManagerWatch(SetupNodeListener& listener) : listener_(listener) {}
    ~EventManagerWatch();
    EventManagerWatch(const EventManagerWatch&) = delete;
    EventManagerWatch& operator=(const EventManagerWatch&) = delete;

    // The cached output while it is valid, else looked up again (never
    // made); none without a setup.
    zarn::RCPtr<SetupItem> item(SetupModel* setup);
    void release();

private:
    SetupNodeListener& listener_;
    zarn::RCPtr<SetupItem> item_;
};

// The setup's outputs as one watched group: a change of any output,
// the event manager among them, reaches the listener.
class OutputGroupWatch {
public:
    explicit OutputGroupWatch(SetupNodeListener& listener) : listener_(listener) {}
    ~OutputGroupWatch();
    OutputGroupWatch(const OutputGroupWatch&) = delete;
    OutputGroupWatch& operator=(const OutputGroupWatch&) = delete;

    // The root item's output group of the setup (made when missing); none lets go.
    void follow(Setup* setup);
    void release();

private:
    SetupNodeListener& listener_;
    zarn::RCPtr<SetupGroup> group_;
};

} // namespace vantic::setuptab
