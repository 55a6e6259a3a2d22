// The Logic Channels and Notifications pages' pop-up menus in the program,
// in both themes: the editor's Copy Sensor and Paste Sensor, actions with
// their pictures, opened by a right click on the editor as a person does,
// with no complaint of the toolkit.

#include "LogicTestSupport.h"
#include "MainFrameProgramTest.h"
#include "PopupMenusInThemes.h"

#include <filesystem>
#include <string>
#include <vector>

#include <channels/lists/ChannelListPanel.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "logic/LogicEditor.h"
#include "logic/LogicListTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/drag/SystemClipboard.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/ControlEvents.h"

namespace logictab_test {
namespace {

using zarn::test::PopupMenuEntry;

class LogicPopupMenusProgramTest : public setuptab_test::SettingsProgramTest, public zarn::test::PopupMenusInThemes {
protected:
    void SetUp() override
    {
        SettingsProgramTest::SetUp();
        zarn::gui::wx::installSystemClipboard();
    }
    // The demo with the page of the key shown, a channel of its own edited.
    vantic::logictab::LogicListTab* open(const char16_t* key)
    {
        const zarn::String path = dir_.at("channels-demo.ovkvx7.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "channels-demo.ovkvx7.zvs",
                                   zarn::toUtf8(path));
        EXPECT_TRUE(mainFrame_->openSetupFile(path));
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(key));
        auto* page = dynamic_cast<vantic::logictab::LogicListTab*>(mainFrame_->configureTab()->currentPage());
        if (page == nullptr)
            return nullptr;
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::press(*page->channelList()->addButton());
        zarn::test::drainEvents();
        mainFrame_->Layout();
        zarn::test::drainEvents();
        return page;
    }
    // The editor's menu: Copy Sensor, which copies the edited channel's
    // sensor, and Paste Sensor.
    void expectSensorMenu(const char* name, vantic::logictab::LogicListTab& page)
    {
        ASSERT_TRUE(page.logicEditor()->channel()) << "the page edits its new channel";
        const std::vector<PopupMenuEntry> shown = rightClickMenu(name, zarn::test::bareSpotOf(*page.logicEditor()));
        ASSERT_EQ(zarn::test::popupMenuLabels(shown),
                  (std::vector<std::string>{zarn::toUtf8(action("actions/context/copySensor").displayLabel()),
                                            zarn::toUtf8(action("actions/context/pasteSensor").displayLabel())}));
        EXPECT_TRUE(shown[0].enabled) << "a channel is edited";
        EXPECT_TRUE(shown[0].picture);
        EXPECT_TRUE(shown[1].picture);
    }

    zarn::test::TempDir dir_{"logic-popup-menus"};
};

TEST_P(LogicPopupMenusProgramTest, TheLogicChannelsEditorOffersTheSensorCommands)
{
    vantic::logictab::LogicListTab* page = open(u"logic");
    ASSERT_NE(page, nullptr);
    expectSensorMenu("LogicPopupMenus-logic", *page);
}

TEST_P(LogicPopupMenusProgramTest, TheNotificationsEditorOffersTheSensorCommands)
{
    vantic::logictab::LogicListTab* page = open(u"notifications");
    ASSERT_NE(page, nullptr);
    expectSensorMenu("LogicPopupMenus-notifications", *page);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogicPopupMenusProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace logictab_test
