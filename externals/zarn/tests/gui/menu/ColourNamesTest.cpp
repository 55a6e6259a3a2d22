/*
 * Checks how a SmartColour takes its value from a text or a system colour name, and how a main
 * status text reaches its handler. The colour tests run in a fixture with a wx application, while
 * the status text test is a plain TEST. In each test the calls share one object or one installed
 * handler, so an expectation depends on what the calls before it left behind.
 */
#include <gtest/gtest.h>

#include <wx/settings.h>

#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/MainStatusText.h"
#include "zarn/gui/wx/support/ColourNames.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using gw::SystemColour;

class ColourNamesTest : public test::WxAppTest<> {};

TEST_F(ColourNamesTest, HexTextsAreFixedAndNamesAreFollowed)
{
    gw::SmartColour colour;
    EXPECT_TRUE(gw::setColourFromText(colour, u"#102030"));
    EXPECT_EQ(colour.rgba(), (Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(colour.defaultValue(), colour.rgba());

    // A hex text that does not parse is opaque black.
    EXPECT_FALSE(gw::setColourFromText(colour, u"#xyz"));
    EXPECT_EQ(colour.rgba(), (Rgba{0, 0, 0, 255}));

    EXPECT_TRUE(gw::setColourFromText(colour, u"AliceBlue"));
    EXPECT_EQ(colour.rgba(), (Rgba{0xF0, 0xF8, 0xFF, 255}));
    // Comparing sources tells a link from a copied value: the name ties the colour to the entry of
    // the named group, and the default follows the same entry.
    EXPECT_EQ(colour.source(), gw::findByName(gw::ColourGroupStatic::named(), u"AliceBlue"));
    EXPECT_EQ(colour.defaultSource(), colour.source());

    // An unknown name leaves the colour as it was.
    EXPECT_FALSE(gw::setColourFromText(colour, u"NoSuchColour"));
    EXPECT_EQ(colour.rgba(), (Rgba{0xF0, 0xF8, 0xFF, 255}));
}

TEST_F(ColourNamesTest, SystemNamesFollowTheSystemColour)
{
    gw::SmartColour colour;
    EXPECT_TRUE(gw::setColourFromSystemName(colour, u"Highlight"));
    EXPECT_EQ(colour.source(), gw::ColourGroupSystem::instance().at(wxSYS_COLOUR_HIGHLIGHT));
    EXPECT_EQ(colour.colour(), gw::systemColour(SystemColour::Highlight));
    EXPECT_FALSE(gw::setColourFromSystemName(colour, u"NoSuchColour"));
    EXPECT_EQ(colour.source(), gw::ColourGroupSystem::instance().at(wxSYS_COLOUR_HIGHLIGHT));
}

TEST(MainStatusTextTest, GoesToTheInstalledHandlerOnly)
{
    gw::setMainStatusText(u"nowhere");
    std::vector<String> shown;
    gw::setMainStatusTextHandler([&](const String& text) {
        shown.push_back(text);
        // The handler may go while it runs (the frame closing).
        gw::setMainStatusTextHandler({});
    });
    gw::setMainStatusText(u"X = 1, Y = 2");
    // The handler took itself out during the call before, so this text is dropped. It captures the
    // local vector by reference, and must not outlive the test.
    gw::setMainStatusText(u"after");
    EXPECT_EQ(shown, std::vector<String>{u"X = 1, Y = 2"});
}

} // namespace
} // namespace zarn
