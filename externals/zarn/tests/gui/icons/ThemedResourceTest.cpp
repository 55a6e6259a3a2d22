/*
 * Checks how a picture name becomes an icon in the light and the dark theme. SetUp fills the
 * resources for each test: the program's own pictures plus two SVG texts stored under .png names.
 * A look-up then goes from the name, by way of the theme set in the app object, to the stored
 * picture, its "dark-" variant, or a wrapper that adapts or inverts the plain one. A name that is
 * not found gives an empty reference, and the themed look-ups and FindPng also log it and raise
 * the report count.
 */
#include <gtest/gtest.h>

#include <wx/image.h>

#include "vantic/resources/iconResources.h"
#include "zarn/resource/AppObject.h"
#include "zarn/resource/ResourceLookup.h"
#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"
#include "zarn/gui/wx/icons/IconSourceInverted.h"
#include "zarn/gui/wx/icons/IconSourcePngResource.h"
#include "zarn/gui/wx/icons/IconSourceResource.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/core/StringWx.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

#include "IconTestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A grey-ink picture drawn only for the light theme, and one kept as "__".
const char kPlainSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
                         R"(<rect x="0" y="0" width="16" height="16" fill="#202020"/></svg>)";

class ThemedResourceTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // The count is not part of the fixture, so it is set back for tests that compare it with
        // fixed numbers.
        detail::setResourceReportCount(0);
        // The start-up filling as the program does it: raw resources, then the table.
        std::vector<ResourceTableRow> rows;
        for (const auto& r : vantic::resources::iconResources()) {
            registerRawResource(fromUtf8(r.resourceName), r.data, r.size);
            // The row refers to the data by the same resource name it was registered under just
            // above.
            rows.push_back(ResourceTableRow{r.type, r.name, r.scale, r.resourceName});
        }
        // The result is the number of rows taken in, so the test stops if one is left out.
        ASSERT_EQ(addResourceTable(app_.resourceProvider(), rows.data(), rows.size()), rows.size());
        // Neither name gets a "dark-" partner, which is what the tests without a variant rely on.
        // The entries point into the static array, and the size leaves out its terminating zero.
        for (const char* name : {"plain.png", "__internal.png"})
            app_.resourceProvider().add(
                ResourceEntry{"png", name, 100, reinterpret_cast<const uint8_t*>(kPlainSvg), sizeof kPlainSvg - 1});
    }

    // Gives the plain names only; the caller puts "dark-" in front itself, so a picture lacking
    // its dark partner shows up as a failed look-up.
    std::vector<std::string> iconNames() const
    {
        std::vector<std::string> names;
        for (const auto& r : vantic::resources::iconResources())
            if (!std::string_view(r.name).starts_with("dark-"))
                names.push_back(r.name);
        return names;
    }

    AppObject app_;
    // Keeps the log lines of the test, so that it can check both which reports came and that none
    // did.
    test::ScopedMemoryLogger log_;
};

// Counts pixels that are more than half opaque, so faint edges do not pass for a picture. Without
// an alpha channel every pixel counts.
int opaquePixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += (!image.HasAlpha() || image.GetAlpha(x, y) > 128) ? 1 : 0;
    return count;
}

// The source a look-up gives: a named program resource over the PNG
// resource of the name that was found.
::testing::AssertionResult namedPngResource(const IconSourcePtr& source, const std::string& name)
{
    // Each step has its own failure text, so a failed check says which layer was missing or which
    // names were found.
    const auto* named = dynamic_cast<const IconSourceResource*>(source.get());
    if (named == nullptr)
        return ::testing::AssertionFailure() << "no IconSourceResource";
    const auto* png = dynamic_cast<const IconSourcePngResource*>(named->inner().get());
    if (png == nullptr)
        return ::testing::AssertionFailure() << "no IconSourcePngResource inside";
    // Both layers must carry the name that was found, such as dark-tick.png, not the one that was
    // asked for.
    if (named->name() != fromUtf8(name) || png->name() != fromUtf8(name))
        return ::testing::AssertionFailure() << toUtf8(named->name()) << " over " << toUtf8(png->name());
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(ThemedResourceTest, EveryDrawnIconHasADarkVariantAndRendersAtEveryScale)
{
    const auto names = iconNames();
    // An empty or shortened list would let the loops below pass without checking much.
    ASSERT_GE(names.size(), 12u);
    for (const auto& name : names) {
        for (const std::string& variant : {name, "dark-" + name}) {
            const IconSourceRef icon = findPngSource(fromUtf8(variant), fromUtf8(name));
            ASSERT_FALSE(icon.isEmpty()) << variant;
            for (int scale : kDisplayScales) {
                const wxBitmap bitmap = icon.source()->bitmap(scale);
                ASSERT_TRUE(bitmap.IsOk()) << variant << " at " << scale;
                // Only the width is compared: 150 pixels at scale 100, and 225 at 150.
                if (name.find("_logo_") != std::string::npos) {
                    // The logo keeps its own proportions; it grows with the scale.
                    EXPECT_EQ(bitmap.GetWidth(), (150 * scale + 50) / 100) << variant << " at " << scale;
                    continue;
                }
                // Message-box pictures (".48x48." or "big_") are drawn at 48 pixels, the
                // dock sites' buttons at 32, the rest at 16.
                const bool dockSite = name.rfind("dock_", 0) == 0 && name.find("autohide") == std::string::npos &&
                                      name.find("close") == std::string::npos &&
                                      name.find("pinned") == std::string::npos;
                // The order of the tests counts: a name with ".48x48." is 48 pixels even if it
                // also starts with "dock_".
                const int base = name.find(".48x48.") != std::string::npos || name.rfind("big_", 0) == 0 ? 48
                                 : dockSite                                                              ? 32
                                                                                                         : 16;
                // Adding 50 rounds to the nearest pixel: 16 at a scale of 130 is 20.8, and (2080 +
                // 50) / 100 gives 21, not 20.
                const int side = (base * scale + 50) / 100;
                EXPECT_EQ(bitmap.GetSize(), wxSize(side, side)) << variant << " at " << scale;
                // More opaque pixels than one full row holds, so a blank picture or a thin line
                // fails.
                EXPECT_GT(opaquePixels(bitmap), side) << variant << " draws something at " << scale;
            }
        }
    }
    EXPECT_EQ(resourceReportCount(), 0u);
}

TEST_F(ThemedResourceTest, LightAndDarkThemesPickTheirPictures)
{
    const IconSourceRef light = findThemedResource(u"tick.png");
    ASSERT_FALSE(light.isEmpty());
    EXPECT_EQ(light.name(), u"tick.png");
    // A reference and its source each have a name. They agree here and differ in the dark theme
    // below, where only the source is named after the variant.
    EXPECT_EQ(light.source()->name(), u"tick.png");
    EXPECT_TRUE(namedPngResource(light.source(), "tick.png"));
    EXPECT_TRUE(namedPngResource(FindPng(u"tick.png").source(), "tick.png"));

    app_.setDarkTheme(1);
    const IconSourceRef dark = findThemedResource(u"tick.png");
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_EQ(dark.name(), u"tick.png") << "the display name stays the asked one";
    EXPECT_EQ(dark.source()->name(), u"dark-tick.png");
    EXPECT_TRUE(namedPngResource(dark.source(), "dark-tick.png"));
    // The two sources must count as different, although both references show the same name.
    EXPECT_FALSE(dark.source()->equals(*light.source()));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ThemedResourceTest, DarkThemeAdaptsPicturesWithoutVariantExceptInternalOnes)
{
    app_.setDarkTheme(1);
    const IconSourceRef adapted = findThemedResource(u"plain.png");
    ASSERT_FALSE(adapted.isEmpty());
    // The wrapper shows that no dark picture was found and the plain one is adapted instead.
    ASSERT_NE(dynamic_cast<IconSourceAutoTheme*>(adapted.source().get()), nullptr);
    // Near-black ink is drawn near-white in the dark theme, as it is in the light one.
    EXPECT_GT(test::pixelAt(adapted.source()->bitmap(100), 8, 8).Red(), 200);
    // The reference found in the dark theme is used again: the source looks at the theme when a
    // bitmap is asked for, so the ink goes back to 0x20 = 32, below the limit of 60.
    app_.setDarkTheme(0);
    EXPECT_LT(test::pixelAt(adapted.source()->bitmap(100), 8, 8).Red(), 60);
    // Back to dark, or the next look-up would not show that internal pictures are left alone
    // there.
    app_.setDarkTheme(1);

    // Only "__internal.png" is stored, so the look-up has to try the name with the prefix as well.
    const IconSourceRef internal = findThemedResource(u"internal.png");
    ASSERT_FALSE(internal.isEmpty());
    EXPECT_EQ(internal.source()->name(), u"__internal.png");
    EXPECT_TRUE(namedPngResource(internal.source(), "__internal.png")) << "never wrapped by the theme";
    EXPECT_TRUE(log_.lines().empty()) << "a \"__\" picture is found without a report";
}

TEST_F(ThemedResourceTest, ThemedImagesAreInvertedWithoutVariant)
{
    app_.setDarkTheme(1);
    const IconSourceRef image = findThemedImage(u"plain.png");
    ASSERT_FALSE(image.isEmpty());
    const auto* inverted = dynamic_cast<IconSourceInverted*>(image.source().get());
    ASSERT_NE(inverted, nullptr);
    // No picture of this name is stored; the wrapper makes it up from the plain name.
    EXPECT_EQ(inverted->name(), u"dark-plain.png");
    EXPECT_EQ(image.name(), u"plain.png");
    const wxColour colour = test::pixelAt(image.source()->bitmap(100), 8, 8);
    // Each colour channel is subtracted from 255: 255 - 32 = 223.
    EXPECT_EQ(colour.Red(), 255 - 0x20);

    // Where a dark picture is stored it is used, and nothing is inverted.
    const IconSourceRef drawn = findThemedImage(u"warning.png");
    EXPECT_EQ(drawn.source()->name(), u"dark-warning.png");

    app_.setDarkTheme(0);
    EXPECT_EQ(findThemedImage(u"plain.png").source()->name(), u"plain.png");
}

// Pictures that windows of the program ask for by name: each is drawn in
// both themes, so no button or message shows an empty space.
TEST_F(ThemedResourceTest, PicturesTheWindowsAskForAreDrawn)
{
    // The side is the expected width and height in pixels at scale 100.
    struct Case {
        const char16_t* name;
        int side;
    };
    const Case cases[] = {
        {u"drop-down.png", 16},
        {u"units.48x48.png", 48},
    };
    for (const Case& c : cases) {
        for (int dark : {0, 1}) {
            SCOPED_TRACE(toUtf8(String(c.name)) + (dark != 0 ? " dark" : " light"));
            app_.setDarkTheme(dark);
            const IconSourceRef icon = findThemedResource(c.name);
            ASSERT_FALSE(icon.isEmpty());
            // The source's name proves that each theme has a picture of its own rather than an
            // adapted one.
            EXPECT_EQ(icon.source()->name(), String(dark != 0 ? u"dark-" : u"") + String(c.name));
            const wxBitmap bitmap = icon.source()->bitmap(100);
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_EQ(bitmap.GetSize(), wxSize(c.side, c.side));
            EXPECT_GT(opaquePixels(bitmap), c.side);
            // Cuts only the last extension, so the dark units picture is saved as
            // icon-dark-units.48x48.
            test::saveBitmapPng(bitmap, wxString("icon-") + (dark != 0 ? "dark-" : "") + toWx(String(c.name)).BeforeLast('.'));
        }
    }
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ThemedResourceTest, MissingNamesGiveEmptyReferencesAndOneWarningEach)
{
    for (int dark : {0, 1}) {
        app_.setDarkTheme(dark);
        // The log is not emptied between the two rounds, so each one counts from where it began.
        const auto before = log_.lines().size();
        EXPECT_TRUE(findThemedResource(u"no-such.png").isEmpty());
        EXPECT_TRUE(findThemedImage(u"no-such.png").isEmpty());
        EXPECT_TRUE(FindPng(u"no-such.png").isEmpty());
        const auto lines = log_.lines();
        ASSERT_EQ(lines.size(), before + 3) << "dark " << dark;
        // FindPng was called last, so the last line must be its own.
        EXPECT_NE(lines.back().find("FindPng: Resource not found: no-such.png"), std::string::npos) << lines.back();
    }
    EXPECT_TRUE(findPngSource(u"no-such.png", u"x").isEmpty()) << "findPngSource itself reports nothing";
    // Three look-ups in each of two themes make 6, counted from the zero set in SetUp; the
    // findPngSource call adds none.
    EXPECT_EQ(resourceReportCount(), 6u);
}

TEST_F(ThemedResourceTest, IconReferencesTravelInVariants)
{
    const IconSourceRef icon = findThemedResource(u"plus.png");
    const Variant value = toVariant(icon);
    EXPECT_EQ(value.type(), Variant::TypeIconRef);
    const IconSourceRef back = toIconSourceRef(value);
    // Compares pointers: the variant hands back the very same source, not an equal one.
    EXPECT_EQ(back.source(), icon.source());
    EXPECT_EQ(back.name(), u"plus.png");
    EXPECT_FALSE(value == Variant(value)) << "icon references never compare equal";
    // Starts with a source in it, so the failed read can be seen to leave it alone.
    IconSourceRef untouched = icon;
    EXPECT_FALSE(getIconSourceRef(Variant(1), untouched));
    EXPECT_EQ(untouched.source(), icon.source());
    // A variant of another type gives an empty reference here and does not throw.
    EXPECT_TRUE(toIconSourceRef(Variant(u"x")).isEmpty());
}
