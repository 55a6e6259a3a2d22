#pragma once
// The user-event setup with what a trigger needs: Fuel's reset trigger
// (effect 2), pages named "Screen <id>", and trigger channels: Hot (an alarm
// "Oil > 120"), Auto Pair (an automatic alarm of two conditions), Triple (an
// alarm of three, the last without its input), Plain (an on-change channel)
// and Words (an alarm with a text value); Flag and Hold have scalar sensors,
// Flipper is a toggle channel.

#include "EventsDocument.h"

#include <channels/events/Trigger.h>

#include <setup/sensors/SensorItems.h>

#include "zarn/base/Format.h"

#include <limits>
#include <string>
#include <vector>

namespace channeltest {

inline constexpr int kEffect = 2;

// Pages answer their display name, as the screens do.
class NamedPageScreen : public setuptest::FontPageScreen {
public:
    using FontPageScreen::FontPageScreen;
    zarn::String pageName(uint16_t id) const override
    {
        return pageItem(id) ? zarn::format(u"Screen %0").arg(int(id)).str() : zarn::String();
    }
};

class NamedPageFactory : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override
    {
        return std::make_unique<NamedPageScreen>(setup);
    }
};

inline void triggerChannels(FileBuilder& f)
{
    const auto condition = [&](OP5_ITEM rows, int comparator, double value, int logic) {
        OP5_ITEM row = f.append(rows, TID_GROUP, nullptr);
        if (comparator >= 0)
            f.set(row, VID_COMPARATOR, static_cast<uint8_t>(comparator));
        if (value == value)
            f.set(row, VID_DOUBLE, value);
        if (logic >= 0)
            f.set(row, VID_LOGIC, static_cast<uint8_t>(logic));
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    OP5_ITEM hot = f.append(f.setupItem, TID_ALARM, "hot rows");
    condition(hot, 2, 120.0, 0);
    f.output("Hot");
    f.link("Hot", 65, "hot rows");
    f.link("Hot", 1, "Oil");

    OP5_ITEM pair = f.append(f.setupItem, TID_ALARM, "pair rows");
    condition(pair, 2, 120.0, 1);
    condition(pair, 5, 95.5, 0);
    f.output("Auto Pair");
    f.set("Auto Pair", VID_AUTO, uint8_t{1});
    f.link("Auto Pair", 65, "pair rows");
    f.link("Auto Pair", 1, "Oil");
    f.link("Auto Pair", 2, "Water");

    OP5_ITEM triple = f.append(f.setupItem, TID_ALARM, "triple rows");
    condition(triple, 2, 1.0, 2);
    condition(triple, -1, none, -1);
    condition(triple, 1, 3.0, 0);
    f.output("Triple");
    f.link("Triple", 65, "triple rows");
    f.link("Triple", 1, "Oil");
    f.link("Triple", 2, "Water");

    f.append(f.setupItem, TID_ON_CHANGE, "plain change");
    f.output("Plain");
    f.link("Plain", 65, "plain change");

    // Channels with a sensor of their own, for the pages to convert, and the
    // display's one toggle and one freeze sensor that such channels share.
    f.append(f.setupItem, TID_TOGGLE_SSR, "TOGGLE");
    f.append(f.setupItem, TID_FREEZE, "FREEZE");
    f.output("Flipper");
    f.link("Flipper", 65, "TOGGLE");
    for (const char* name : {"Flag", "Hold"}) {
        const std::string scalar = std::string(name) + " scalar";
        f.append(f.setupItem, TID_SCALAR, scalar.c_str());
        f.output(name);
        f.link(name, 65, scalar.c_str());
    }

    f.append(f.setupItem, TID_ALARM, "word rows");
    f.output("Words");
    f.set("Words", VID_OUTPUT_TYPE, uint16_t{2});
    f.link("Words", 65, "word rows");
}

class TriggerDocumentTest : public EventsDocumentTest {
protected:
    using EventAction = channels::EventAction;

    void SetUp() override
    {
        EventsDocumentTest::SetUp();
        setupparts::SetupPartsFactory::install(&named);
    }

    void openTrigger(const char* type = "vx24", const std::function<void(FileBuilder&)>& extra = {})
    {
        openEvents(type, 4, {}, [&](FileBuilder& f) {
            triggerChannels(f);
            if (extra)
                extra(f);
        });
        if (model)
            channels = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
    }
    void closeTrigger()
    {
        model->setUndoHandler(nullptr);
        history.clear();
        model.reset();
    }

    Item target() const { return channelItem("Fuel"); }
    channels::Trigger trigger() const { return channels::Trigger{model.get(), target(), kEffect}; }
    Item button(uint16_t pageId, int key, int action, int priority = -1)
    {
        return addEvent(pageId, key, kEffect, action, target(), priority);
    }
    // The channel's slot event of the trigger on the page.
    Item alarmOnPage(uint16_t pageId, const char* name)
    {
        const uint8_t slot = events.eventSlotForChannel(channelItem(name));
        return addEvent(pageId, slot, kEffect, 3, target());
    }
    int slotOf(const char* name) const
    {
        const std::vector<Item> gauges = events.eventGaugesForChannel(channelItem(name));
        return gauges.empty() ? -1 : keyOf(gauges.front());
    }
    EventAction entry(uint8_t key, uint8_t action) const { return channels::triggerButtonEntry(*model, key, action); }

    // The trigger's events of the page as "key:action", in group order.
    std::string keysOnPage(uint16_t pageId) const
    {
        std::string text;
        for (const Item& event : events.eventsOfTrigger(target(), kEffect, pageId))
            text += (text.empty() ? "" : " ") + std::to_string(keyOf(event)) + ":" +
                    std::to_string(valueOf<uint16_t>(event, VID_IDNUM));
        return text;
    }
    std::string priorities(uint16_t pageId, int key) const
    {
        std::string text;
        for (const Item& event : events.keyEventsOfTrigger(target(), kEffect, pageId, key))
            text += (text.empty() ? "" : " ") + std::to_string(valueOf<uint16_t>(event, VID_PRIORITY));
        return text;
    }
    // Page 0's event gauges that hold a slot.
    int slotGauges() const
    {
        int n = 0;
        for (int i = 0; i < count(0, TID_GAUGE); ++i) {
            const Item gauge = page(0)->item(TID_GAUGE, i);
            n += valueOf<uint16_t>(gauge, VID_GAUGE) == 16 && keyOf(gauge) >= 100 ? 1 : 0;
        }
        return n;
    }
    static std::string describe(const channels::TriggerEntries& entries)
    {
        std::string text;
        for (const EventAction& e : entries) {
            text += text.empty() ? "" : "|";
            if (!e.isChannelAction())
                text += std::to_string(e.buttonCode) + ":" + std::to_string(e.pressKind) + " ";
            text += zarn::toUtf8(e.label);
        }
        return text;
    }

    NamedPageFactory named;
};

} // namespace channeltest
