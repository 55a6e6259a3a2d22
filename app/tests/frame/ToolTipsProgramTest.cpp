// The program shows its own tool tips and switches the toolkit's off: as it
// starts (the settings follow the tool-tip times, then the service starts)
// and after the user changes a time in the preferences, the toolkit's tips
// stay off, so that one control never shows two tips at once.

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "settings/ToolTipTimes.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsLoader.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;
using vantic::settings::ToolTipTimes;

bool toolkitTipsOn()
{
    gboolean on = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-enable-tooltips", &on, nullptr);
    return on != FALSE;
}

class ToolTipsProgramTest : public zarn::test::WxAppTest<> {
protected:
    void TearDown() override
    {
        gw::ToolTipService::instance().stop();
        ToolTipTimes::instance().setShowTime(ToolTipTimes::kDefaultShow);
        ToolTipTimes::instance().setDwellTime(ToolTipTimes::kDefaultDwell);
    }
};

TEST_F(ToolTipsProgramTest, ChangedTimesLeaveTheToolkitsTipsOffWhileTheProgramShowsItsOwn)
{
    const std::unique_ptr<vantic::settings::UserSettings> settings = vantic::settings::createUserSettings();
    gw::ToolTipService::instance().start();
    ASSERT_FALSE(toolkitTipsOn()) << "the service switched them off";

    // The preferences' "Tooltip Show Time" and "Tooltip Dwell Time" edited.
    ToolTipTimes::instance().setShowTime(3.0);
    ToolTipTimes::instance().setDwellTime(0.8);
    EXPECT_FALSE(toolkitTipsOn()) << "the toolkit's tips would show beside the program's";
    EXPECT_EQ(gw::ToolTipService::instance().showTime(), 3.0);
    EXPECT_EQ(gw::ToolTipService::instance().dwellTime(), 0.8);
}

} // namespace
