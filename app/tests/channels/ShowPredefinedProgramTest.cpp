// "Show Predefined" on the Channels page keeps what the user left: unticked
// with a click, it is still unticked, and the predefined channels still
// hidden, when the program starts again with the settings it wrote.

#include "ChannelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/BitStringColumnEditors.h>
#include <channels/pages/ConversionPages.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/view/ChannelNameEditor.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigureTab.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/UiWait.h"

namespace channeltab_test {
namespace {

// A "start" here is a newly loaded UserSettings plus a new main frame, so a choice can pass from
// one start to the next only through the settings file on disk.
class ShowPredefinedProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    ShowPredefinedProgramTest() { frameSize_ = wxSize(1100, 700); }
    void SetUp() override
    {
        channels::installChannelViews();
        channels::installChannelColumnEditors();
        channels::installNumberColumnEditor();
        channels::installBitStringColumnEditors();
        channels::registerConversionPages();
        // The settings source is installed before the base SetUp runs, the same order restart()
        // keeps before it makes its frame. A window that reads its settings while it is built then
        // finds the right ones.
        startWithSettings();
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameProgramTest::TearDown();
        // The installed source captures this, so it has to be taken out before the fixture goes.
        // It comes after the base TearDown so that windows still closing can reach their settings.
        zarn::setAppUserSettingsSource(nullptr);
    }
    // The user's settings as the program reads them from their file at a start.
    void startWithSettings()
    {
        // On the first call no test code has written the file yet, so the test begins with the
        // defaults. On later calls this replaces the old object, and whatever was not saved is
        // lost with it.
        settings_ = std::make_unique<vantic::settings::UserSettings>();
        settings_->setFilePath(zarn::fromUtf8(settingsFile_.string()));
        settings_->load();
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return settings_.get(); });
    }
    // The program ends, writing its settings, and starts again.
    void restart()
    {
        settings_->save();
        mainFrame_->Destroy();
        // Destroy() only queues a top-level window for deletion at idle time, so idle processing
        // is driven by hand until the old frame is gone. A failed ASSERT leaves only this
        // function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        startWithSettings();
        mainFrame_ = new AppMainFrame;
        mainFrame_->SetSize(frameSize_);
        mainFrame_->Show();
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The result is
    // null when the current page is not a ChannelsTab, so callers assert on it before use.
    channels::ChannelListPanel* openChannelsPage()
    {
        EXPECT_TRUE(mainFrame_->openSetupFile(demo_));
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"channels"));
        auto* tab = dynamic_cast<vantic::channeltab::ChannelsTab*>(mainFrame_->configureTab()->currentPage());
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        return tab != nullptr ? tab->channelList() : nullptr;
    }

    // Declared before the two paths below, whose initialisers use it.
    zarn::test::TempDir dir_{"show-predefined"};
    const std::filesystem::path settingsFile_ = std::filesystem::path(zarn::toUtf8(dir_.at("user_settings.xml")));
    const zarn::String demo_ = copyChannelsDemo(dir_);
    std::unique_ptr<vantic::settings::UserSettings> settings_;
};

TEST_F(ShowPredefinedProgramTest, AnUntickedBoxStaysUntickedAtTheNextStart)
{
    channels::ChannelListPanel* list = openChannelsPage();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->showPredefinedBox()->GetValue()) << "ticked at the first start";
    const int everyRow = list->model()->rowCount();
    zarn::test::clickWindow(*list->showPredefinedBox());
    ASSERT_FALSE(list->showPredefinedBox()->GetValue());
    const int ownRows = list->model()->rowCount();
    ASSERT_LT(ownRows, everyRow) << "the demo has predefined channels to hide";

    ASSERT_NO_FATAL_FAILURE(restart());
    std::ifstream file(settingsFile_);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Proves only that the key was written; its value is judged by the box after the restart.
    EXPECT_NE(written.find("showPredefined"), std::string::npos) << "the settings file keeps the box";
    // The earlier pointer died with the old frame, so the list is fetched again after each
    // restart.
    list = openChannelsPage();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->showPredefinedBox()->GetValue()) << "ticked again at the next start";
    EXPECT_EQ(list->model()->rowCount(), ownRows) << "the predefined channels are listed again";

    // Ticked again, it stays so too.
    zarn::test::clickWindow(*list->showPredefinedBox());
    ASSERT_TRUE(list->showPredefinedBox()->GetValue());
    // The second round catches a setting that can be stored as unticked but never changed back.
    ASSERT_NO_FATAL_FAILURE(restart());
    list = openChannelsPage();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->showPredefinedBox()->GetValue());
    EXPECT_EQ(list->model()->rowCount(), everyRow);
}

} // namespace
} // namespace channeltab_test
