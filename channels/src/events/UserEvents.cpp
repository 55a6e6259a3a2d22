#include <channels/events/UserEvents.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <set>

namespace channels {

namespace {

using Item = UserEvents::Item;

// A value stored in another width than its VID's is damaged: it reads as
// absent rather than as part of its bytes.
template <class T>
T valueOr(const SetupItem& item, uint16_t vid, T fallback)
{
    T value{};
    return item.valueSize(vid) == sizeof(T) && item.getValueTP(vid, &value) ? value : fallback;
}

int keyOf(const SetupItem& item) { return valueOr<uint8_t>(item, VID_KEY_ID, UserEvents::kNoKey); }
int actionOf(const SetupItem& event) { return valueOr<uint16_t>(event, VID_IDNUM, UserEvents::kNoAction); }
// -1 for an event without an effect, which matches none.
int effectOf(const SetupItem& event)
{
    uint8_t effect = 0;
    return event.valueSize(VID_EVENT_TYPE) == sizeof effect && event.getValueTP(VID_EVENT_TYPE, &effect) ? effect : -1;
}
bool isEventGauge(const SetupItem& gauge)
{
    return valueOr<uint16_t>(gauge, VID_GAUGE, 0) == UserEvents::kEventGaugeKind;
}
bool hasKey(const SetupItem& item) { return item.valueSize(VID_KEY_ID) == sizeof(uint8_t); }
bool holdsKey(const SetupItem& item, int key) { return hasKey(item) && keyOf(item) == key; }

std::vector<Item> childrenOf(const Item& page, uint16_t tid)
{
    if (!page)
        return {};
    const zarn::RCPtr<SetupGroup> group = page->group(tid, 1);
    return group ? group->items() : std::vector<Item>{};
}

Item firstWithKey(const Item& page, uint16_t tid, int key)
{
    for (const Item& item : childrenOf(page, tid))
        if (item && keyOf(*item) == key)
            return item;
    return nullptr;
}

bool sameItem(const Item& a, const Item& b) { return a.get() == b.get(); }

} // namespace

Item UserEvents::screenPage(uint16_t pageId) const
{
    return setup_ ? setup_->screenPageItem(pageId) : nullptr;
}

uint32_t UserEvents::screenCount() const
{
    return setup_ ? setup_->displayTypeInfo().nScreens : 0;
}

uint8_t UserEvents::firstSlotKey() const
{
    return setup_ && !setup_->displayTypeInfo().hasPerScreenTimerTriggers ? 102 : 100;
}

bool UserEvents::isSlotKey(int key) const
{
    return key >= firstSlotKey() && key != kNoKey;
}

zarn::String UserEvents::buttonName(int key) const
{
    switch (key) {
    case 1:
        return zarn::translate(u"Reset Button").str();
    case 2:
        return zarn::translate(u"Select Button").str();
    case 4:
        return zarn::translate(u"Down Button").str();
    case 5:
        if (setup_ && setup_->displayTypeInfo().type == 8)
            return zarn::translate(u"Page Button").str();
        return zarn::translate(u"Up Button").str();
    default:
        return zarn::translate(u"Button%0").arg(key).str();
    }
}

zarn::String actionName(int action)
{
    switch (action) {
    case 0:
        return zarn::translate(u"Click").str();
    case 1:
        return zarn::translate(u"Long Click").str();
    case 2:
        return zarn::translate(u"Hold").str();
    case 3:
        return zarn::translate(u"Output Event").str();
    case 4:
        return zarn::translate(u"Long Hold").str();
    default:
        return zarn::translate(u"%0").arg(action).str();
    }
}

bool UserEvents::isKeyUsed(int key) const
{
    const uint32_t pages = std::min<uint32_t>(screenCount(), 0x10000);
    for (uint32_t id = 0; id < pages; ++id)
        if (firstWithKey(screenPage(static_cast<uint16_t>(id)), TID_KEYPAD_EVENT, key))
            return true;
    return false;
}

std::vector<Item> UserEvents::eventsOfTrigger(const Item& target, int effect, uint16_t pageId) const
{
    std::vector<Item> found;
    for (const Item& event : childrenOf(screenPage(pageId), TID_KEYPAD_EVENT))
        if (event && effectOf(*event) == effect && sameItem(event->getReference(kTargetReference), target))
            found.push_back(event);
    return found;
}

std::vector<Item> UserEvents::slotEventsOfTrigger(const Item& target, int effect, uint16_t pageId) const
{
    std::vector<Item> found = eventsOfTrigger(target, effect, pageId);
    std::erase_if(found, [this](const Item& event) { return !isSlotKey(keyOf(*event)); });
    return found;
}

std::vector<Item> UserEvents::buttonEventsOfTrigger(const Item& target, int effect) const
{
    std::vector<Item> found = eventsOfTrigger(target, effect, 0);
    std::erase_if(found, [this](const Item& event) { return isSlotKey(keyOf(*event)) || keyOf(*event) == kNoKey; });
    return found;
}

std::vector<Item> UserEvents::keyEventsOfTrigger(const Item& target, int effect, uint16_t pageId, int key) const
{
    std::vector<Item> found = eventsOfTrigger(target, effect, pageId);
    std::erase_if(found, [key](const Item& event) { return keyOf(*event) != key; });
    return found;
}

Item UserEvents::findEvent(const Item& page, int effect, int key, int action, const Item& target) const
{
    for (const Item& event : childrenOf(page, TID_KEYPAD_EVENT))
        if (event && keyOf(*event) == key && effectOf(*event) == effect && actionOf(*event) == action &&
            sameItem(event->getReference(kTargetReference), target))
            return event;
    return nullptr;
}

Item UserEvents::ensureEvent(uint16_t pageId, uint8_t effect, uint8_t key, uint16_t action, const Item& target)
{
    const Item page = screenPage(pageId);
    if (!page)
        return nullptr;
    if (Item found = findEvent(page, effect, key, action, target))
        return found;
    uint16_t highest = 0;
    for (const Item& event : childrenOf(page, TID_KEYPAD_EVENT))
        if (event)
            highest = std::max(highest, valueOr<uint16_t>(*event, VID_PRIORITY, 0));
    const Item event = page->group(TID_KEYPAD_EVENT, 1)->insertItem(-1);
    event->insertValueT<uint8_t>(VID_KEY_ID, key);
    event->insertValueT<uint8_t>(VID_EVENT_TYPE, effect);
    event->insertValueT<uint16_t>(VID_IDNUM, action);
    // At the top the new event stays last rather than wrapping to first.
    event->insertValueT<uint16_t>(VID_PRIORITY, highest == 0xFFFF ? highest : static_cast<uint16_t>(highest + 1));
    if (target)
        event->setReference(kTargetReference, VID_NAME, target);
    return event;
}

Item UserEvents::ensureEventGauge(uint16_t pageId, uint8_t key, const zarn::String& name)
{
    const Item page = screenPage(pageId);
    if (!page)
        return nullptr;
    for (const Item& gauge : childrenOf(page, TID_GAUGE))
        if (gauge && holdsKey(*gauge, key))
            return gauge;
    const Item gauge = page->group(TID_GAUGE, 1)->insertItem(-1);
    if (!name.empty())
        gauge->setUtf16(VID_NAME, name.c_str());
    gauge->insertValueT<uint16_t>(VID_GAUGE, kEventGaugeKind);
    gauge->insertValueT<uint8_t>(VID_REL_RATE, 1);
    gauge->insertValueT<uint8_t>(VID_KEY_ID, key);
    return gauge;
}

Item UserEvents::linkEventGauge(const Item& channel, uint16_t pageId, uint8_t key)
{
    if (!channel)
        return nullptr;
    std::u16string name;
    channel->getUtf16(VID_NAME, name);
    const Item gauge = ensureEventGauge(pageId, key, zarn::String(u"Event: ") + zarn::String(name));
    if (gauge && !sameItem(gauge->getReference(kChannelReference), channel))
        gauge->setReference(kChannelReference, VID_NAME, channel);
    return gauge;
}

Item UserEvents::setOutputEvent(uint16_t pageId, uint8_t effect, uint8_t key, uint16_t priority, uint16_t count)
{
    const Item event = ensureEvent(pageId, effect, key, kOutputEventAction, nullptr);
    if (event) {
        event->setValueT<uint16_t>(VID_PRIORITY, priority);
        event->setValueT<uint16_t>(VID_COUNT, count);
    }
    return event;
}

Item UserEvents::connectChannelEvent(const Item& channel, uint16_t pageId, uint8_t effect, uint8_t key,
                                     uint16_t priority, uint16_t count)
{
    linkEventGauge(channel, pageId, key);
    return setOutputEvent(pageId, effect, key, priority, count);
}

std::vector<Item> UserEvents::eventGaugesForChannel(const Item& channel) const
{
    std::vector<Item> found;
    if (!channel)
        return found;
    for (const Item& gauge : childrenOf(screenPage(0), TID_GAUGE))
        if (gauge && isEventGauge(*gauge) && isSlotKey(keyOf(*gauge)) &&
            sameItem(gauge->getReference(kChannelReference), channel))
            found.push_back(gauge);
    return found;
}

uint8_t UserEvents::eventSlotForChannel(const Item& channel)
{
    const std::vector<Item> gauges = eventGaugesForChannel(channel);
    if (!gauges.empty())
        return static_cast<uint8_t>(keyOf(*gauges.front()));
    const uint8_t slot = allocateEventSlot();
    linkEventGauge(channel, 0, slot);
    return slot;
}

uint8_t UserEvents::allocateEventSlot() const
{
    const Item page = screenPage(0);
    if (!page)
        throw zarn::Exception(zarn::translate(u"Invalid screen ID"));
    const std::vector<Item> gauges = childrenOf(page, TID_GAUGE);
    // n gauges hold at most n slots, so one of the first n + 1 is free.
    std::vector<bool> taken(gauges.size(), false);
    const int first = firstSlotKey();
    for (const Item& gauge : gauges) {
        const int index = (gauge ? keyOf(*gauge) : kNoKey) - first;
        if (index >= 0 && static_cast<size_t>(index) < taken.size())
            taken[static_cast<size_t>(index)] = true;
    }
    const auto free = std::find(taken.begin(), taken.end(), false);
    const int slot = first + static_cast<int>(free - taken.begin());
    if (slot > kLastSlotKey)
        throw zarn::Exception(zarn::translate(u"No more event slots available"));
    return static_cast<uint8_t>(slot);
}

bool UserEvents::isSlotInUse(int key) const
{
    for (const Item& gauge : childrenOf(screenPage(0), TID_GAUGE))
        if (gauge && holdsKey(*gauge, key))
            return true;
    return false;
}

std::vector<Item> UserEvents::eventsOfSlotElsewhere(const Item& page, int key) const
{
    std::vector<Item> found;
    if (!page || !sameItem(page, screenPage(0)))
        return found;
    const uint32_t pages = std::min<uint32_t>(screenCount(), 0x10000);
    for (uint32_t id = 1; id < pages; ++id) {
        const Item other = screenPage(static_cast<uint16_t>(id));
        if (!other || sameItem(other, page) || firstWithKey(other, TID_GAUGE, key))
            continue;
        for (const Item& event : childrenOf(other, TID_KEYPAD_EVENT))
            if (event && keyOf(*event) == key)
                found.push_back(event);
    }
    return found;
}

bool UserEvents::vacateSlot(uint8_t key, const Item& keeper)
{
    const Item page = screenPage(0);
    const Item holder = firstWithKey(page, TID_GAUGE, key);
    if (!holder || !hasKey(*holder))
        return false;
    const Item held = holder->getReference(kChannelReference);
    if (!held || sameItem(held, keeper))
        return false;
    // Taken before the gauge moves, so that its events are still found by key.
    std::vector<Item> events = eventsOfSlotElsewhere(page, key);
    for (const Item& event : childrenOf(page, TID_KEYPAD_EVENT))
        if (event && keyOf(*event) == key)
            events.push_back(event);
    const uint8_t slot = allocateEventSlot();
    holder->insertValueT<uint8_t>(VID_KEY_ID, slot);
    for (const Item& event : events)
        event->insertValueT<uint8_t>(VID_KEY_ID, slot);
    return true;
}

bool UserEvents::removeEventOfKey(const Item& page, int key)
{
    const Item event = firstWithKey(page, TID_KEYPAD_EVENT, key);
    if (!event)
        return false;
    event->remove();
    return true;
}

void UserEvents::removeSlot(uint16_t pageId, uint8_t key)
{
    const Item page = screenPage(pageId);
    if (!page)
        return;
    if (const Item gauge = firstWithKey(page, TID_GAUGE, key))
        gauge->remove();
    removeEventOfKey(page, key);
}

bool UserEvents::removeOrphanEventGauges(uint16_t pageId)
{
    const Item page = screenPage(pageId);
    if (!page)
        return false;
    std::set<int> used;
    for (const Item& event : childrenOf(page, TID_KEYPAD_EVENT))
        if (event && isSlotKey(keyOf(*event)))
            used.insert(keyOf(*event));
    std::vector<Item> orphans;
    for (const Item& gauge : childrenOf(page, TID_GAUGE)) {
        if (!gauge || !isEventGauge(*gauge))
            continue;
        const int key = keyOf(*gauge);
        if (isSlotKey(key) && !used.contains(key) && !isKeyUsed(key))
            orphans.push_back(gauge);
    }
    for (const Item& gauge : orphans)
        gauge->remove();
    return !orphans.empty();
}

bool UserEvents::removeInvalidEvents(uint16_t pageId)
{
    std::vector<Item> invalid;
    for (const Item& event : childrenOf(screenPage(pageId), TID_KEYPAD_EVENT))
        if (event && isSlotKey(keyOf(*event)) && !isSlotInUse(keyOf(*event)))
            invalid.push_back(event);
    if (invalid.empty())
        return false;
    SetupUndoScope scope(*setup_, invalidEventsLabel(pageId));
    for (const Item& event : invalid)
        event->remove();
    scope.close();
    return true;
}

bool UserEvents::removeEventGaugesReferencing(const Item& item)
{
    if (!item || !item->isValid())
        return false;
    bool removed = false;
    for (const Item& record : item->getReferrers()) {
        const Item gauge = record && record->isValid() ? record->parentItem() : nullptr;
        if (!gauge || !gauge->isValid() || gauge->tid() != TID_GAUGE || !isEventGauge(*gauge))
            continue;
        const Item page = gauge->parentItem();
        // Every event of the slot goes, on every page that shares it: one left
        // behind would fire for the next channel given the freed slot. A gauge
        // without a slot key takes no button's events with it.
        const int key = keyOf(*gauge);
        if (hasKey(*gauge) && !isButtonKey(key) && key != kNoKey) {
            std::vector<Item> events = eventsOfSlotElsewhere(page, key);
            for (const Item& event : childrenOf(page, TID_KEYPAD_EVENT))
                if (event && keyOf(*event) == key)
                    events.push_back(event);
            for (const Item& event : events)
                event->remove();
        }
        gauge->remove();
        removed = true;
    }
    return removed;
}

zarn::String UserEvents::invalidEventsLabel(uint16_t pageId)
{
    return zarn::translate(u"Remove invalid user events on screen %0").arg(pageId).str();
}

} // namespace channels
