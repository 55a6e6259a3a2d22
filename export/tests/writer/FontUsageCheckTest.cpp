#include <export/texts/FontUsageCheck.h>

#include "SetupBinaryFixture.h"

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

using namespace SetupBinaryFixture;

namespace {

struct FontCheckSetup : TestSetup {
    OP5_ITEM fontPage;
    OP5_ITEM sans;
    OP5_ITEM serif;

    FontCheckSetup() : TestSetup(2)
    {
        fontPage = add(display, TID_SCREEN_PAGES);
        set<uint16_t>(fontPage, VID_IDNUM, kEmbeddedFontPageId);
        sans = embedded("Sans");
        serif = embedded("Serif");
    }

    OP5_ITEM embedded(const char* font)
    {
        OP5_ITEM gauge = add(fontPage, TID_GAUGE);
        setText(gauge, VID_FONT, font);
        set<uint8_t>(gauge, VID_ITEM_IN_USE, 1);
        set<uint8_t>(gauge, VID_ANTI_ALIASED_FONT, 1);
        return gauge;
    }

    OP5_ITEM uses(const char* font, int page = 0)
    {
        OP5_ITEM item = gauge(page, "Speed");
        setText(item, VID_FONT, font);
        set<uint8_t>(item, VID_ANTI_ALIASED_FONT, 1);
        return item;
    }
};

std::string checkError(OP5_ITEM display)
{
    try {
        checkFontUsage(display);
    } catch (const zarn::Exception& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(FontUsageCheckTest, MarksTheFontsInUse)
{
    FontCheckSetup setup;
    setup.uses("Serif", 1);
    std::vector<zarn::String> infos;
    checkFontUsage(setup.display, [&](const zarn::String& text) { infos.push_back(text); });
    EXPECT_EQ(infos, std::vector<zarn::String>{zarn::String(u"Checking font usage...")});
    EXPECT_FALSE(OP5_hasValue(setup.sans, VID_ITEM_IN_USE));
    uint8_t inUse = 0;
    OP5_getValue(setup.serif, VID_ITEM_IN_USE, &inUse, 1);
    EXPECT_EQ(inUse, 1);
}

TEST(FontUsageCheckTest, UnknownFontNamesGaugeAndScreen)
{
    struct Case {
        const char* pageName;
        bool onGroup;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Main", false, "Invalid embedded font reference 'Mono' on gauge 'Speed' on Screen: Main"},
          Case{"", false, "Invalid embedded font reference 'Mono' on gauge 'Speed' on Screen: 1"},
          Case{"Main", true, "Invalid embedded font reference 'Mono' on gauge 'Speed' on Screen: Main"}}) {
        FontCheckSetup setup;
        if (*c.pageName)
            setText(setup.pages[0], VID_NAME, c.pageName);
        if (c.onGroup) {
            OP5_ITEM gauge = setup.gauge(0, "Speed");
            OP5_ITEM group = add(gauge, TID_GROUP);
            setText(group, VID_FONT, "Mono");
            set<uint8_t>(group, VID_ANTI_ALIASED_FONT, 1);
        } else {
            setup.uses("Mono");
        }
        EXPECT_EQ(checkError(setup.display), c.expected);
    }
}

TEST(FontUsageCheckTest, BitmapFontsAndScreenZeroAreNotChecked)
{
    FontCheckSetup setup;
    OP5_ITEM bitmap = setup.gauge(0);
    setText(bitmap, VID_FONT, "Mono");
    set<uint16_t>(setup.pages[1], VID_IDNUM, 0);
    setup.uses("Mono", 1);
    EXPECT_EQ(checkError(setup.display), "");
}
