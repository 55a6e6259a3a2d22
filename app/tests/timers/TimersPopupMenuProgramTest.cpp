// The Timers page's Quick Setup menu in the program, in both themes: a click
// on the performance timer's button opens its two timers with no complaint
// of the toolkit.

#include "MainFrameProgramTest.h"
#include "PopupMenusInThemes.h"

#include <string>
#include <vector>

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/TimerEditor.h>
#include <opalite5/Identifiers.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "timers/TimersTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/TestSupport.h"

namespace timers_test {
namespace {

using vantic::timers::TimersTab;

// The theme parameter that TEST_P needs comes from PopupMenusInThemes, since SettingsProgramTest
// also serves plain TEST_F fixtures.
class TimersPopupMenuProgramTest : public setuptab_test::SettingsProgramTest, public zarn::test::PopupMenusInThemes {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the size is already in place
    // there.
    TimersPopupMenuProgramTest() { frameSize_ = wxSize(1100, 800); }

    zarn::test::TempDir dir_{"timers-popup-menu"};
};

TEST_P(TimersPopupMenuProgramTest, QuickSetupOffersTheDistanceAndSpeedRangeTimers)
{
    uint16_t display = 0;
    // Stops at the first type from 1 to 63 that passes both checks: if 5 is the first, display
    // becomes 5 and the loop condition ends the search. Zero is never tried, so it can mean that
    // none was found.
    for (uint16_t type = 1; type < 64 && display == 0; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.supportsTimers() && info.supportsChannelType(TID_PERFORMANCE_TIMER))
            display = type;
    }
    ASSERT_NE(display, 0) << "no display type with performance timers";
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
    // The frame opens a setup by path, so the new one is first written to disk under its display's
    // own extension.
    const zarn::String path = dir_.at("timers." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"timers"));
    auto* tab = dynamic_cast<TimersTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::press(*tab->channelList()->addButton());
    // The new timer decides whether the button is shown, so layout and pending events must finish
    // before it is checked and clicked.
    mainFrame_->Layout();
    zarn::test::drainEvents();
    ASSERT_TRUE(tab->editor()->quickSetupButton()->IsShown()) << "the new timer is a performance timer";

    const std::vector<zarn::test::PopupMenuEntry> shown =
        clickMenu("TimersPopupMenu-quickSetup", *tab->editor()->quickSetupButton());
    // Whole lists are compared, so an extra entry or a changed order fails too.
    EXPECT_EQ(zarn::test::popupMenuLabels(shown),
              (std::vector<std::string>{"Distance Timer...", "Speed Range Timer..."}));
}

// Bool() yields false and true, one run for each theme.
INSTANTIATE_TEST_SUITE_P(Themes, TimersPopupMenuProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace timers_test
