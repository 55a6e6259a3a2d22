// The events check over its fixtures, opened with the screens layer: on the
// display whose pages have fixed button events those are repaired, on every
// display the keypad events on slot keys that no event gauge holds go.

#include "CheckFixtureTest.h"

#include <screens/pages/ScreenPartsFactory.h>
#include <screens/pages/SetupCheckEvents.h>

#include <setup/checks/SetupCheckSupport.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct = checktest;

namespace {

class SetupCheckEventsTest : public ct::CheckFixtureTest {
protected:
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        use<screens::SetupCheckEvents>(SetupCheck::Events);
    }
    void TearDown() override
    {
        CheckFixtureTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    // The keys of the page's keypad events, in group order.
    std::vector<int> keysOf(uint16_t page) const
    {
        std::vector<int> keys;
        const zarn::RCPtr<SetupItem> item = model->pageItem(page);
        for (int i = 0; item && i < item->itemCount(TID_KEYPAD_EVENT); ++i) {
            uint8_t key = 255;
            item->item(TID_KEYPAD_EVENT, i)->getValueTP<uint8_t>(VID_KEY_ID, &key);
            keys.push_back(key);
        }
        return keys;
    }
    void expectQuietRerun()
    {
        const uint64_t before = revision();
        const size_t rows = model->setupCheckModel().rows().size();
        model->setupCheckModel().runStandardChecks();
        EXPECT_EQ(revision(), before);
        EXPECT_EQ(model->setupCheckModel().rows().size(), rows);
    }

    screens::ScreenPartsFactory factory;
};

} // namespace

TEST_F(SetupCheckEventsTest, KeysNoEventGaugeHoldsAreRemoved)
{
    open("events.vx24.zvs");
    EXPECT_EQ(findings<screens::SetupCheckEvents>(),
              (std::vector<ct::Finding>{ct::info("Removed invalid event triggers on Screen 1")}));
    EXPECT_EQ(keysOf(1), (std::vector<int>{5, 102, 40}));
    expectQuietRerun();
}

TEST_F(SetupCheckEventsTest, TheFixedButtonEventsOfTheDisplayAreRepaired)
{
    open("events.ovkvx7.zvs");
    // Page 1 had its first event right, page 2 lacked its count; pages 5 and
    // 6 the display's own pages bring with their events.
    EXPECT_EQ(findings<screens::SetupCheckEvents>(),
              (std::vector<ct::Finding>{ct::info("Removed invalid event triggers on Screen 1"),
                                        ct::info("Fixed button events on Screen 2")}));
    for (const uint16_t page : {2, 5}) {
        const zarn::RCPtr<SetupItem> item = model->pageItem(page);
        ASSERT_TRUE(item);
        const zarn::RCPtr<SetupItem> first = item->item(TID_KEYPAD_EVENT, 0);
        ASSERT_TRUE(first) << page;
        uint8_t key = 0;
        EXPECT_TRUE(first->getValueTP<uint8_t>(VID_KEY_ID, &key));
        EXPECT_EQ(key, 5);
    }
    uint16_t count = 0;
    EXPECT_TRUE(model->pageItem(2)->item(TID_KEYPAD_EVENT, 0)->getValueTP<uint16_t>(VID_COUNT, &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(model->pageItem(5)->itemCount(TID_KEYPAD_EVENT), 2);
    expectQuietRerun();
}
