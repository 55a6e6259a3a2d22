// The Simulator page's hidden menu in the program, in both themes: with the
// Home key held, a right click on the page opens its port and start-up
// entries with no complaint of the toolkit.

#include "MainFrameProgramTest.h"
#include "PopupMenusInThemes.h"

#include <string>
#include <vector>

#include <wx/uiaction.h>

#include <setup/document/SetupModel.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "simulator/SimulatorTab.h"
#include "zarn/testing/TestSupport.h"

namespace {

// Opens a saved setup in the main frame, goes to its simulator page and right-clicks a bare spot
// of it while Home is down, then compares the labels of the menu that came up. The frame comes
// from SettingsProgramTest and the menu handling from PopupMenusInThemes; the test runs once for
// each theme parameter.
class SimulatorPopupMenuProgramTest : public setuptab_test::SettingsProgramTest,
                                      public zarn::test::PopupMenusInThemes {
protected:
    zarn::test::TempDir dir_{"simulator-popup-menu"};
};

TEST_P(SimulatorPopupMenuProgramTest, HomeHeldARightClickOpensTheHiddenMenu)
{
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(setuptab_test::kPlainDisplay);
    const zarn::String path = dir_.at("simulator." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"simulator"));
    vantic::simtab::SimulatorTab* tab = mainFrame_->configureTab()->simulatorTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();

    wxUIActionSimulator sim;
    sim.KeyDown(WXK_HOME);
    // The simulated key takes effect some time after KeyDown returns. A click sent before the key
    // reads as down could find the menu without its entries.
    ASSERT_TRUE(zarn::test::waitUntil([] { return wxGetKeyState(WXK_HOME); }));
    const std::vector<zarn::test::PopupMenuEntry> shown =
        rightClickMenu("SimulatorPopupMenu-hidden", zarn::test::bareSpotOf(*tab));
    sim.KeyUp(WXK_HOME);
    // The key has to read as up again, or the next theme would start with Home still held.
    EXPECT_TRUE(zarn::test::waitUntil([] { return !wxGetKeyState(WXK_HOME); }));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown),
              (std::vector<std::string>{"Bind CAN1", "Bind CAN2", "Send ASC on CAN Port", "Startup delay..."}));
}

INSTANTIATE_TEST_SUITE_P(Themes, SimulatorPopupMenuProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
