/*
 * Repairs the event triggers of the screen pages during a setup check and adds an info message for
 * each kind of repair made on a page. run visits the valid pages; checkPage first puts the fixed
 * button events in place for one display type, then removes keypad events whose slot key no gauge
 * on the global page holds. Both repairs write inside unnamed undo scopes, and their return values
 * decide whether a message is added.
 */
#include <screens/pages/SetupCheckEvents.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>

#include <channels/events/UserEvents.h>

#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <optional>
#include <set>
#include <vector>

namespace screens {

namespace {

// The display whose pages carry fixed button events.
constexpr uint16_t kButtonEventsDisplayType = 8;
constexpr uint8_t kButtonEventKey = 5;
constexpr uint8_t kOpenScreenEvent = 6;
constexpr uint8_t kButtonSecondEvent = 29;

// number is written to VID_IDNUM and count to VID_COUNT. An event without a count leaves a stored
// VID_COUNT as it is.
struct ButtonEvent {
    uint8_t type;
    uint16_t number;
    std::optional<uint16_t> count;
};

// Writes only if the value is missing, has another size or differs, and returns whether it wrote.
// The size is tested first, so a number stored in one byte is written again for a two-byte T even
// if it is equal.
template <class T>
bool eventsWrite(SetupItem& item, uint16_t vid, T value)
{
    T current{};
    if (item.valueSize(vid) == sizeof(T) && item.getValueTP<T>(vid, &current) && current == value)
        return false;
    item.setValueT<T>(vid, value);
    return true;
}

std::vector<ButtonEvent> eventsFixedButtons(uint16_t page)
{
    // Pages 1 to 4 form a ring, with the target page in count: 1 opens 2, 2 opens 3, 3 opens 4 and
    // 4 opens 1. Pages 5 and 6 get two events, the second leading to page 1. Other pages get an
    // empty list, which the caller takes as nothing to fix.
    if (page >= 1 && page <= 3)
        return {{kOpenScreenEvent, 0, static_cast<uint16_t>(page + 1)}};
    if (page == 4)
        return {{kOpenScreenEvent, 0, 1}};
    if (page == 5 || page == 6)
        return {{kButtonSecondEvent, 0, std::nullopt}, {kOpenScreenEvent, 2, 1}};
    return {};
}

uint8_t eventsKeyOf(const SetupItem& item)
{
    // This stays the result when the item has no key or one of another size.
    uint8_t key = channels::UserEvents::kNoKey;
    if (item.valueSize(VID_KEY_ID) == sizeof key)
        item.getValueTP<uint8_t>(VID_KEY_ID, &key);
    return key;
}

} // namespace

SetupCheckEvents::SetupCheckEvents(SetupCheckModel& model) : model_(model) {}

void SetupCheckEvents::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckEvents>(SetupCheck::Events);
}

void SetupCheckEvents::run()
{
    SetupModel* setup = model_.setup();
    if (!setup || !setup->rootItem())
        return;
    auto* screen = dynamic_cast<Screen*>(&setup->screen());
    if (!screen)
        return;
    // Copied, because the checks below change the setup while the ids are being walked.
    const std::vector<uint16_t> ids = screen->pageIds();
    for (const uint16_t id : ids)
        if (const zarn::RCPtr<SetupItem> page = screen->pageItem(id); page && page->isValid())
            checkPage(id, page);
}

void SetupCheckEvents::checkPage(uint16_t pageId, const zarn::RCPtr<SetupItem>& page)
{
    SetupModel& setup = *model_.setup();
    if (setup.displayTypeInfo().type == kButtonEventsDisplayType) {
        bool fixed = false;
        {
            // The inner block ends the undo scope before the message is added.
            SetupUndoScope scope(setup, SetupUndoScope::Unnamed);
            fixed = fixPageButtonEvents(*page);
        }
        if (fixed)
            model_.addInfo(zarn::translate(u"Fixed button events on %0").arg(screenTitle(*page, pageId)).str(), page);
    }
    if (removeInvalidKeypadEvents(setup, *page))
        model_.addInfo(zarn::translate(u"Removed invalid event triggers on %0").arg(screenTitle(*page, pageId)).str(),
                       page);
}

bool SetupCheckEvents::fixPageButtonEvents(SetupItem& page)
{
    // The number comes from the page item, not from the page id. Events are matched by position:
    // the first wanted one overwrites the first keypad event, and so on. Missing events are
    // inserted, and surplus ones stay.
    uint16_t number = 0;
    if (!page.getValueTP<uint16_t>(VID_IDNUM, &number))
        return false;
    const std::vector<ButtonEvent> wanted = eventsFixedButtons(number);
    if (wanted.empty())
        return false;
    bool wrote = false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        zarn::RCPtr<SetupItem> event = page.item(TID_KEYPAD_EVENT, static_cast<int>(i));
        if (!event) {
            event = page.insertItem(TID_KEYPAD_EVENT, -1);
            if (!event)
                return wrote;
            wrote = true;
        }
        // The write stands left of the ||, so it runs even when wrote is already true. The other
        // way round, the first change would suppress all later writes.
        wrote = eventsWrite<uint8_t>(*event, VID_KEY_ID, kButtonEventKey) || wrote;
        wrote = eventsWrite<uint16_t>(*event, VID_PRIORITY, 0) || wrote;
        wrote = eventsWrite<uint8_t>(*event, VID_EVENT_TYPE, wanted[i].type) || wrote;
        wrote = eventsWrite<uint16_t>(*event, VID_IDNUM, wanted[i].number) || wrote;
        if (wanted[i].count)
            wrote = eventsWrite<uint16_t>(*event, VID_COUNT, *wanted[i].count) || wrote;
    }
    return wrote;
}

bool SetupCheckEvents::removeInvalidKeypadEvents(SetupModel& setup, SetupItem& page)
{
    const channels::UserEvents events(&setup);
    // The slot keys the global page's event gauges hold.
    std::set<uint8_t> held;
    // Without a global page the set stays empty, and each event with a slot key then counts as
    // invalid.
    if (const zarn::RCPtr<SetupItem> global = setupcheck::globalPageItem(setup)) {
        const int gauges = global->itemCount(TID_GAUGE);
        for (int i = 0; i < gauges; ++i)
            if (const zarn::RCPtr<SetupItem> gauge = global->item(TID_GAUGE, i))
                held.insert(eventsKeyOf(*gauge));
    }
    // Collected first, because removing an event inside the loop would shift the positions it
    // counts by.
    std::vector<zarn::RCPtr<SetupItem>> invalid;
    const int count = page.itemCount(TID_KEYPAD_EVENT);
    for (int i = 0; i < count; ++i) {
        const zarn::RCPtr<SetupItem> event = page.item(TID_KEYPAD_EVENT, i);
        if (!event)
            continue;
        const uint8_t key = eventsKeyOf(*event);
        if (events.isSlotKey(key) && !held.contains(key))
            invalid.push_back(event);
    }
    // Leaving here means no undo scope is opened when there is nothing to remove.
    if (invalid.empty())
        return false;
    SetupUndoScope scope(setup, SetupUndoScope::Unnamed);
    // Goes from last to first, so the positions of events still to be removed do not move. The
    // validity test covers items that an earlier removal took along.
    for (auto event = invalid.rbegin(); event != invalid.rend(); ++event)
        if ((*event)->isValid())
            (*event)->remove();
    return true;
}

} // namespace screens
