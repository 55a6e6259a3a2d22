#pragma once
// A setup of screen pages for the user-event tests: pages 0 .. pageCount - 1
// and any extra ids straight under the setup item (found as the LED tests find
// them), channels Oil, Water and Fuel, opened as a display of the named type
// ("vx24" has 16 screens and slots from 100; "ovkvx7" is type 8: 6 screens,
// slots from 102).

#include "../model/LedDocument.h"

#include <channels/events/UserEvents.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace channeltest {

class EventsDocumentTest : public ChannelDocumentTest {
protected:
    using Item = zarn::RCPtr<SetupItem>;

    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        setupparts::SetupPartsFactory::install(&paged);
    }

    // `extra` adds to the file before it is opened.
    void openEvents(const char* type = "vx24", int pageCount = 4, const std::vector<uint16_t>& extraPages = {},
                    const std::function<void(FileBuilder&)>& extra = {})
    {
        open(
            [&](FileBuilder& f) {
                std::vector<uint16_t> ids;
                for (int id = 0; id < pageCount; ++id)
                    ids.push_back(static_cast<uint16_t>(id));
                ids.insert(ids.end(), extraPages.begin(), extraPages.end());
                for (uint16_t id : ids) {
                    OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
                    f.set(page, VID_IDNUM, id);
                }
                f.output("Oil");
                f.output("Water");
                f.output("Fuel");
                if (extra)
                    extra(f);
            },
            std::string("events.") + type + ".zvs");
        ASSERT_TRUE(model);
        events = channels::UserEvents(model.get());
    }

    void closeEvents()
    {
        model->setUndoHandler(nullptr);
        model.reset();
    }
    Item page(uint16_t id) const { return model->pageItem(id); }
    Item channelItem(const char* name) const
    {
        return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name);
    }
    // A raw user event on the page; a negative value is left out.
    Item addEvent(uint16_t pageId, int key, int effect, int action, const Item& target = nullptr, int priority = -1)
    {
        const Item event = page(pageId)->insertItem(TID_KEYPAD_EVENT, -1);
        if (key >= 0)
            event->insertValueT<uint8_t>(VID_KEY_ID, static_cast<uint8_t>(key));
        if (effect >= 0)
            event->insertValueT<uint8_t>(VID_EVENT_TYPE, static_cast<uint8_t>(effect));
        if (action >= 0)
            event->insertValueT<uint16_t>(VID_IDNUM, static_cast<uint16_t>(action));
        if (priority >= 0)
            event->insertValueT<uint16_t>(VID_PRIORITY, static_cast<uint16_t>(priority));
        if (target)
            event->setReference(66, VID_NAME, target);
        return event;
    }
    // A raw gauge on the page: kind 16 with the key unless told otherwise.
    Item addGauge(uint16_t pageId, int key, const Item& channel = nullptr, uint16_t kind = 16)
    {
        const Item gauge = page(pageId)->insertItem(TID_GAUGE, -1);
        gauge->insertValueT<uint16_t>(VID_GAUGE, kind);
        if (key >= 0)
            gauge->insertValueT<uint8_t>(VID_KEY_ID, static_cast<uint8_t>(key));
        if (channel)
            gauge->setReference(1, VID_NAME, channel);
        return gauge;
    }
    int count(uint16_t pageId, uint16_t tid) const { return page(pageId)->itemCount(tid); }
    template <class T>
    static int valueOf(const Item& item, uint16_t vid)
    {
        T value{};
        return item && item->getValueTP(vid, &value) ? static_cast<int>(value) : -1;
    }
    static int keyOf(const Item& item) { return valueOf<uint8_t>(item, VID_KEY_ID); }

    PagedFactory paged;
    channels::UserEvents events{nullptr};
};

} // namespace channeltest
