#pragma once
// The Logger page in the program: the channels demo (a type-8 display that
// logs and has u-blox GPS) opened in the main frame and Configure → Logger
// shown. Message boxes are suppressed, so that what the page tells the user
// is kept as the last message; pop-up menus go through a recorder that can
// choose an item as the user would.

#include "../channels/ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"

#include <channels/logger/LoggerChannel.h>
#include <channels/logger/LoggerChannelModel.h>

#include <setup/document/SetupModel.h>

#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "logger/LoggerTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace logger_test {

namespace gw = zarn::gui::wx;
using vantic::logger::LoggerTab;
using zarn::test::clickBox;
using zarn::test::press;

// One pop-up the page asked for.
struct ShownMenu {
    wxWindow* window = nullptr;
    wxPoint point;
    std::vector<std::string> labels;
};

class LoggerPageTest : public setuptab_test::MainFrameProgramTest {
protected:
    LoggerPageTest() { frameSize_ = wxSize(1200, 700); }

    void SetUp() override
    {
        MainFrameProgramTest::SetUp();
        ++gw::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        EXPECT_EQ(lastMessage(), "") << "the page told the user nothing unexpected";
        --gw::messageBoxSuppressCount();
        MainFrameProgramTest::TearDown();
    }

    // The case fails (fatally) when the page cannot be shown.
    void open()
    {
        path_ = channeltab_test::copyChannelsDemo(dir_);
        ASSERT_TRUE(mainFrame_->openSetupFile(path_));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logger"));
        tab_ = dynamic_cast<LoggerTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        tab_->setMenuRunner([this](wxWindow& window, gw::MenuPopup& menu, const wxPoint& point) {
            ShownMenu shown{&window, point, {}};
            wxMenuItem* chosen = nullptr;
            for (wxMenuItem* item : menu.GetMenuItems()) {
                shown.labels.push_back(item->GetItemLabelText().utf8_string());
                if (shown.labels.back() == choose_)
                    chosen = item;
            }
            menus_.push_back(shown);
            if (chosen != nullptr)
                gw::runItemHandler(chosen);
        });
        settle();
        ASSERT_GE(model().rowCount(), 3) << "the demo has loggable channels";
    }
    // Posted calls, then the page's idle-time work.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            zarn::test::drainEvents();
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            wxTheApp->ProcessIdle();
        }
        zarn::test::drainEvents();
    }

    SetupModel& setup() const { return *mainFrame_->setup(); }
    channels::LoggerChannelModel& model() const { return tab_->channelModel(); }
    gw::AbstractModelGrid& grid() const { return *tab_->grid(); }
    uint8_t rate(int row) const { return model().item(row).rate(); }
    std::vector<uint8_t> rates() const
    {
        std::vector<uint8_t> found;
        for (const channels::LoggerChannel& entry : model().rows())
            found.push_back(entry.rate());
        return found;
    }
    const zarn::CommandHistory& history() const { return zarn::CommandHistory::instance(); }
    std::string lastStep() const
    {
        return history().position() > 0
                   ? zarn::toUtf8(history().entryCommand(static_cast<size_t>(history().position()) - 1)->text())
                   : std::string();
    }
    static std::string lastMessage() { return zarn::toUtf8(gw::msgbox::automationLastError()); }
    void selectRows(std::initializer_list<int> rows)
    {
        zarn::ModelSelection selection;
        for (const int row : rows)
            selection.add(zarn::ModelIndex(row, static_cast<int>(zarn::ModelIndex::kNoColumn)));
        grid().setBaseSelection(selection);
        zarn::test::drainEvents();
    }
    // A left click in the grid window at the cell's middle, through the X
    // server, with Ctrl held when asked.
    void clickCell(int row, int column, bool control = false)
    {
        grid().ensureCellVisible(row, column);
        zarn::test::drainEvents();
        wxWindow& window = *grid().viewport();
        const wxRect cell = grid().cellRect(row, column);
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(cell.GetPosition() + cell.GetSize() / 2)));
        if (control)
            sim.KeyDown(WXK_CONTROL);
        zarn::test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        if (control)
            sim.KeyUp(WXK_CONTROL);
        settle();
    }
    // The model row of the index-th channel the display can log: the demo's
    // buttons and its own sources come first in the list and take no rate.
    int at(int index) const
    {
        for (int row = 0; row < model().rowCount(); ++row)
            if (model().item(row).canLog() && index-- == 0)
                return row;
        ADD_FAILURE() << "the demo has fewer channels the display logs";
        return 0;
    }
    int lastLoggable() const
    {
        for (int row = model().rowCount() - 1; row > 0; --row)
            if (model().item(row).canLog())
                return row;
        return 0;
    }
    // The row whose setup item has the TID; -1 when none has.
    int rowOfTid(uint16_t tid) const
    {
        for (int row = 0; row < model().rowCount(); ++row)
            if (const auto& item = model().item(row).item(); item && item->tid() == tid)
                return row;
        return -1;
    }

    channeltab_test::ChannelsSettings settings_;
    zarn::test::TempDir dir_{"logger-page"};
    zarn::String path_;
    LoggerTab* tab_ = nullptr;
    std::vector<ShownMenu> menus_;
    // The label the recorder chooses; none chooses nothing.
    std::string choose_;
};

} // namespace logger_test
