#pragma once
// A setup with a notification channel "Warn" whose slots can be given in any
// state, and a description of a channel item's slots, for the tests of the
// message slots and of the notification page.

#include "SetupFileBuilder.h"

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace channeltest {

inline const char* const kNotificationInputs[] = {"Speed", "Oil", "Gear", "Fuel"};

// Speed, Oil, Gear and Fuel; Warn, a notification channel with `messages`
// messages "M0", "M1" ... (on time 1.5 s, min on time 0.25 s, no off time)
// and one slot for each number of `slots`, in that order, the slot numbered
// k reading the (k mod 4)-th of the four under reference 68.
inline void notificationDocument(setuptest::FileBuilder& f, int messages, const std::vector<int>& slots)
{
    for (const char* name : kNotificationInputs)
        f.output(name);
    OP5_ITEM sensor = f.append(f.setupItem, TID_ERROR_STRING, "warn messages");
    f.set(sensor, VID_ON_TIME, 1500.0);
    f.set(sensor, VID_MIN, 250.0);
    for (int n = 0; n < messages; ++n) {
        OP5_ITEM message = f.append(sensor, TID_GROUP, nullptr);
        EXPECT_EQ(OP5_setUtf8(message, VID_VARSTR, ("M" + std::to_string(n)).c_str()), 0u);
        EXPECT_EQ(OP5_setUtf8(message, VID_FORMAT, ""), 0u);
    }
    OP5_ITEM warn = f.output("Warn");
    f.link("Warn", 65, "warn messages");
    for (const int number : slots) {
        OP5_ITEM slot = f.append(warn, TID_GROUP, nullptr);
        f.set(slot, VID_IDNUM, static_cast<uint16_t>(number));
        f.link(slot, 68, kNotificationInputs[number % 4]);
    }
    // A channel without a sensor.
    f.output("Bare");
}

inline std::vector<int> numberedSlots(int n)
{
    std::vector<int> slots;
    for (int k = 0; k < n; ++k)
        slots.push_back(k);
    return slots;
}

// The slots of a channel item in group order, "number=input" ("-" for none).
inline std::vector<std::string> slotsOf(const zarn::RCPtr<SetupItem>& channelItem)
{
    std::vector<std::string> out;
    for (int k = 0; k < channelItem->itemCount(TID_GROUP); ++k) {
        const zarn::RCPtr<SetupItem> slot = channelItem->item(TID_GROUP, k);
        uint16_t number = 0xFFFF;
        slot->getValueTP<uint16_t>(VID_IDNUM, &number);
        std::string input = "-";
        if (const zarn::RCPtr<SetupItem> target = slot->getReference(68))
            target->getUtf8(VID_NAME, input);
        out.push_back(std::to_string(number) + "=" + input);
    }
    return out;
}

} // namespace channeltest
