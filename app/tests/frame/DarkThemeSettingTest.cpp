/*
 * Applies the dark setting and reads it back through a fresh store on theme.xml, which lies beside
 * the user settings file that the fixture places in a temporary folder.
 */
#include <gtest/gtest.h>

#include "frame/DarkThemeSetting.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace vantic::frame {
namespace {

class DarkThemeSettingTest : public testing::Test {
protected:
    void SetUp() override { zarn::Settings::setDefaultPath(folder_.at("user_settings.xml")); }
    void TearDown() override
    {
        // The server is a shared instance, so messages left pending would outlast this test.
        zarn::MessageDelegateServer::instance().clearPending();
        zarn::Settings::setDefaultPath({});
    }

    zarn::test::TempDir folder_{"vantic-theme"};
};

TEST_F(DarkThemeSettingTest, TheChoiceIsSavedInTheThemeStore)
{
    // Starting with false requires even that value to be written; the last false must replace a
    // stored true.
    for (const bool dark : {false, true, false}) {
        applyDarkThemeSetting(dark);
        // Read from the file: the store was saved, not only changed.
        const zarn::Settings stored(zarn::themeSettingsPath());
        ASSERT_TRUE(stored.contains(zarn::kThemeDarkKey));
        // The fallback is the opposite value: for dark = true an unreadable entry gives false and
        // fails.
        EXPECT_EQ(stored.valueForKey(zarn::kThemeDarkKey, zarn::Variant(!dark)).toBool(), dark);
    }
    EXPECT_EQ(zarn::themeSettingsPath(), folder_.at("theme.xml"));
}

} // namespace
} // namespace vantic::frame
