#pragma once
// The screens' user events and the event gauges through which channels raise
// them. A user event sits under a screen page: when its key fires with its
// action, its effect applies to its target (reference 66). Keys below the
// first slot key are the display's buttons; the others are event slots, one
// per channel, held by an event gauge on page 0 (kind 16, reference 1 at the
// channel), so a slot means the same channel on every page.
//
// UserEvents keeps nothing but the document pointer: make one wherever it is
// needed. Every write goes straight to the document (and its undo history);
// callers that make several writes open one SetupUndoScope around them. A
// missing page reads as an empty one.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

class Setup;
class SetupItem;

namespace channels {

class UserEvents {
public:
    using Item = zarn::RCPtr<SetupItem>;

    static constexpr uint8_t kNoKey = 255;
    static constexpr uint8_t kLastSlotKey = 254;
    static constexpr uint16_t kNoAction = 0xFFFF;
    // The action of an event raised by a channel's event gauge.
    static constexpr uint16_t kOutputEventAction = 3;
    static constexpr uint16_t kEventGaugeKind = 16;
    static constexpr uint16_t kTargetReference = 66;
    static constexpr uint16_t kChannelReference = 1;

    explicit UserEvents(Setup* setup) noexcept : setup_(setup) {}

    Setup* setup() const noexcept { return setup_; }
    Item screenPage(uint16_t pageId) const;

    // 102 on the display without per-screen timer triggers (type 8), else 100.
    uint8_t firstSlotKey() const;
    bool isSlotKey(int key) const;
    static bool isButtonKey(int key) noexcept { return key < 100; }
    // Translated: "Reset Button", "Select Button", ... or "Button<n>".
    zarn::String buttonName(int key) const;

    // A page among 0 .. nScreens - 1 has a user event with the key.
    bool isKeyUsed(int key) const;

    // The page's user events with the effect whose target is `target`, in
    // group order; the variants keep slot keys, button keys (page 0) or one key.
    std::vector<Item> eventsOfTrigger(const Item& target, int effect, uint16_t pageId) const;
    std::vector<Item> slotEventsOfTrigger(const Item& target, int effect, uint16_t pageId) const;
    std::vector<Item> buttonEventsOfTrigger(const Item& target, int effect) const;
    std::vector<Item> keyEventsOfTrigger(const Item& target, int effect, uint16_t pageId, int key) const;

    // The page's first user event of that effect, key and action whose
    // target is `target` (a null target matches events without one).
    Item findEvent(const Item& page, int effect, int key, int action, const Item& target) const;
    // The found event, else a new last one with the page's highest priority
    // plus one; null when the page does not exist.
    Item ensureEvent(uint16_t pageId, uint8_t effect, uint8_t key, uint16_t action, const Item& target);
    // The page's first gauge holding the key, else a new event gauge named
    // `name` (when not empty); null when the page does not exist.
    Item ensureEventGauge(uint16_t pageId, uint8_t key, const zarn::String& name);
    // The page's gauge of the key, named after the channel and pointing at it.
    Item linkEventGauge(const Item& channel, uint16_t pageId, uint8_t key);
    // An output event without a target, its priority and count written.
    Item setOutputEvent(uint16_t pageId, uint8_t effect, uint8_t key, uint16_t priority, uint16_t count);
    // linkEventGauge, then setOutputEvent; the event.
    Item connectChannelEvent(const Item& channel, uint16_t pageId, uint8_t effect, uint8_t key, uint16_t priority,
                             uint16_t count);

    // Page 0's event gauges with a slot key that point at the channel.
    std::vector<Item> eventGaugesForChannel(const Item& channel) const;
    // The channel's slot, given one (and its gauge on page 0) when it has none.
    uint8_t eventSlotForChannel(const Item& channel);
    // The lowest slot no page-0 gauge holds. zarn::Exception "Invalid screen
    // ID" without page 0, "No more event slots available" past slot 254.
    uint8_t allocateEventSlot() const;
    // Page 0 has a gauge holding the key.
    bool isSlotInUse(int key) const;

    // Another channel's gauge on page 0 holding a fixed key `key` moves, with
    // the events that use it, to a free slot, so that `keeper` can take the
    // key without taking over that channel's events. True when one moved;
    // throws as allocateEventSlot when no slot is free.
    bool vacateSlot(uint8_t key, const Item& keeper);

    // The page's first user event of the key; true when one went.
    bool removeEventOfKey(const Item& page, int key);
    // The page's first gauge of the key, then its first user event of the key.
    void removeSlot(uint16_t pageId, uint8_t key);
    // The page's event gauges whose slot no user event uses; true when any went.
    bool removeOrphanEventGauges(uint16_t pageId);
    // The page's slot events whose slot has no gauge, as one undo step;
    // false, writing nothing, when there are none.
    bool removeInvalidEvents(uint16_t pageId);
    // For an item about to go: the event gauges pointing at it and the
    // events of their slots; true when a gauge went.
    bool removeEventGaugesReferencing(const Item& item);
    static zarn::String invalidEventsLabel(uint16_t pageId);

private:
    uint32_t screenCount() const;
    // The slot events of a page-0 gauge's key on the other pages that hold
    // no gauge of that key themselves.
    std::vector<Item> eventsOfSlotElsewhere(const Item& page, int key) const;

    Setup* setup_ = nullptr;
};

// Translated: "Click", "Long Click", "Hold", "Output Event", "Long Hold", or the number.
zarn::String actionName(int action);

} // namespace channels
