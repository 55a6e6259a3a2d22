/*
 * Checks how the application makes its windows dark or light through the desktop it runs on. A
 * fake desktop records the questions, variant requests and backgrounds it receives, and its
 * settings decide which requests succeed. The theme is set first and then applied. A failed
 * attempt falls back to the light theme, and a second call has to change nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop/FakeDesktopAppearance.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Each test starts its own App: the dark windows are made once per App.
class AppDarkWindowsTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // The one before goes first: each App hands back the one it replaced.
        app_.reset();
        app_ = std::make_unique<zarn::test::WxTestApp>();
        desktop_ = std::make_shared<FakeDesktopAppearance>();
        // The fake has to be in place before the window classes are applied, since that happens
        // once per App.
        app_->setDesktopAppearance(desktop_);
    }
    void TearDown() override { app_.reset(); }

    static Rgba buttonFace()
    {
        // The expected background is the theme's own button face, made fully opaque. It is read
        // after applying, when the theme in force is settled.
        const wxColour face = systemColour(SystemColour::ButtonFace);
        return Rgba{face.Red(), face.Green(), face.Blue(), 255};
    }

    std::unique_ptr<zarn::test::WxTestApp> app_;
    std::shared_ptr<FakeDesktopAppearance> desktop_;
};

// A desktop may force its dark theme on every program: the light theme asks
// for the light variant, once, and leaves the windows' background alone.
TEST_F(AppDarkWindowsTest, LightThemeAsksForTheLightVariantOnce)
{
    app_->setDarkTheme(0);
    app_->applyDarkWindowClasses();
    app_->applyDarkWindowClasses();
    // The light theme does not depend on what the desktop prefers, so the desktop is not asked.
    EXPECT_EQ(desktop_->questions, 0);
    // Comparing the whole list checks both the value and that there was only one request.
    EXPECT_EQ(desktop_->variants, std::vector<bool>{false});
    EXPECT_TRUE(desktop_->backgrounds.empty());
}

TEST_F(AppDarkWindowsTest, LightDesktopIsSwitchedToItsDarkVariantOnce)
{
    // A desktop that states no preference is treated like a light one.
    for (const std::optional<bool> preference : {std::optional<bool>(false), std::optional<bool>()}) {
        // Applying works once per App, so each pass needs a new App and a new fake.
        SetUp();
        desktop_->darkPreference = preference;
        app_->setDarkTheme(1);
        app_->applyDarkWindowClasses();
        app_->applyDarkWindowClasses();
        EXPECT_EQ(desktop_->variants, std::vector<bool>{true});
        EXPECT_EQ(desktop_->backgrounds, std::vector<Rgba>{buttonFace()});
        EXPECT_EQ(desktop_->questions, 1);
    }
}

TEST_F(AppDarkWindowsTest, DarkDesktopKeepsItsThemeAndGetsTheBackground)
{
    desktop_->darkPreference = true;
    app_->setDarkTheme(1);
    app_->applyDarkWindowClasses();
    // The desktop is dark already, so no variant is requested and only the background is set.
    EXPECT_TRUE(desktop_->variants.empty());
    EXPECT_EQ(desktop_->backgrounds, std::vector<Rgba>{buttonFace()});
}

TEST_F(AppDarkWindowsTest, DarkThemeFollowsWhatWasApplied)
{
    struct Case {
        const char* name;
        std::optional<bool> preference;
        bool answers;
        bool paints;
        bool dark;
        std::vector<bool> variants;
    };
    // The last column lists the variant requests in order. In the third row the dark variant is
    // accepted but the background fails, so {true, false} shows the change being undone. In the
    // fourth the desktop was dark by itself, so there is nothing to undo.
    const Case cases[] = {
        {"applied", false, true, true, true, {true}},
        {"no toolkit", false, false, true, false, {}},
        {"no background: the variant goes back", false, true, false, false, {true, false}},
        {"dark desktop without background keeps its theme", true, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        zarn::test::ScopedMemoryLogger log(4);
        desktop_->darkPreference = c.preference;
        desktop_->answers = c.answers;
        desktop_->paints = c.paints;
        app_->setDarkTheme(1);
        app_->applyDarkWindowClasses();
        EXPECT_EQ(isDarkTheme(), c.dark);
        // After a failure the App itself reports the light theme, so colours and windows agree.
        EXPECT_EQ(app_->darkTheme(), c.dark ? 1 : 0);
        EXPECT_EQ(desktop_->variants, c.variants);
        // Success is silent, while a failure writes exactly one line.
        ASSERT_EQ(log.lines().size(), c.dark ? 0u : 1u);
        if (!c.dark) {
            EXPECT_NE(log.lines()[0].find("App::applyDarkWindowClasses: the toolkit cannot draw dark windows"),
                      std::string::npos);
        }
        // Nothing is tried again: the windows already made stay as they are.
        app_->applyDarkWindowClasses();
        EXPECT_EQ(desktop_->variants, c.variants);
        EXPECT_EQ(desktop_->questions, 1);
    }
}

} // namespace
