// The program's way to a PDU: the configure tab lists "PDU" on a type-8
// setup only; a unit set to Monitor there is one step that the frame's undo
// and redo take back and bring again, the page following each.

#include "MainFrameProgramTest.h"
#include "../design/DesignTestSupport.h"

#include <can/records/PduConfig.h>

#include "configure/ConfigPageSidebar.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "pdu/PduTab.h"
#include "pdu/PduTabPage.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"
#include "zarn/gui/wx/values/RadioButton.h"

namespace {

using namespace setuptab_test;
using vantic::configure::kPduItem;
using vantic::pdu::PduTab;

class PduProgramTest : public SettingsProgramTest {
protected:
    // Opens a new setup of the display through the frame.
    void openSetup(uint16_t display)
    {
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
        const zarn::String path = dir_.at("pdu." + zarn::toUtf8(created->displayExtension()));
        ASSERT_TRUE(created->saveAs(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }
    bool listed() const
    {
        vantic::configure::ConfigureTab* configure = mainFrame_->configureTab();
        zarn::ModelProxyHide& proxy = configure->sidebar()->proxy();
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const zarn::ModelIndex source = proxy.mapToSource(proxy.index(row, 0, zarn::ModelIndex::invalid()));
            if (configure->pageModel().item(source.row()).id == kPduItem)
                return true;
        }
        return false;
    }
    bool inMonitor() const { return can::PduConfig(*mainFrame_->setup(), 0).hasCanSources(); }
    // A user's click on the mark of a radio button.
    static void clickMark(wxWindow& window)
    {
        designtest::clickAt(window, wxPoint(window.FromDIP(8), window.GetClientSize().y / 2));
    }

    // Posted calls run from the event loop, as in the program.
    struct InstalledDispatcher {
        InstalledDispatcher() { dispatcher.install(); }
        ~InstalledDispatcher() { dispatcher.uninstall(); }
        zarn::gui::wx::WxMessageDispatcher dispatcher;
    };

    InstalledDispatcher dispatcher_;
    zarn::test::TempDir dir_{"pdu-program"};
};

TEST_F(PduProgramTest, APduSetToMonitorIsOneStepThatUndoAndRedoShow)
{
    openSetup(kPlainDisplay);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(listed()) << "no PDU items on this display";
    EXPECT_FALSE(mainFrame_->configureTab()->showPageByKey(u"pdu"));

    openSetup(kNightModeDisplay);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(mainFrame_->setup()->displayTypeInfo().type, 8);
    EXPECT_TRUE(listed());
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"pdu"));
    auto* tab = dynamic_cast<PduTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    zarn::test::drainEvents();
    vantic::pdu::PduTabPage& page = *tab->page();
    ASSERT_TRUE(page.modeButton(PduTabMode::NotUsed)->GetValue());

    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const std::size_t before = history.entryCount();
    clickMark(*page.modeButton(PduTabMode::MonitorOnly));
    ASSERT_EQ(history.entryCount(), before + 1);
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(before)->text()), "Changed PDU1 mode");
    EXPECT_TRUE(inMonitor());
    EXPECT_TRUE(tab->showsInUse(0));

    const auto pageShows = [&](PduTabMode mode) {
        return zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return page.shownMode() == mode && !page.refreshPending();
        });
    };
    mainFrame_->refreshActionStates();
    ASSERT_TRUE(action("actions/undo").isEnabled());
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_FALSE(inMonitor());
    EXPECT_TRUE(pageShows(PduTabMode::NotUsed));
    EXPECT_FALSE(tab->showsInUse(0));
    mainFrame_->refreshActionStates();
    ASSERT_TRUE(action("actions/redo").isEnabled());
    EXPECT_TRUE(trigger("actions/redo"));
    EXPECT_TRUE(inMonitor());
    EXPECT_TRUE(pageShows(PduTabMode::MonitorOnly));
    EXPECT_TRUE(tab->showsInUse(0));
    EXPECT_EQ(history.entryCount(), before + 1);
}

} // namespace
