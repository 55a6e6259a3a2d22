// The Logger page on the type-8 channels demo: the rate menu from the rate
// cell, the context menu and Enter, setting every selected row in one step;
// a click in the channel column opening nothing; Escape; trigger modes that
// exclude each other; Save refusing an empty selection; Save, Load, Merge and
// Clear through the buttons; a bad file shown and changing nothing; the run
// time following the rates; a locked setup leaving the page empty; the
// warning line; and pictures of the page in both themes.

#include "LoggerPageTest.h"

#include <channels/logger/LogSetupFile.h>
#include <channels/logger/LoggerSetup.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <export/locked/LockedSetup.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include <filesystem>
#include <fstream>

#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "FileDialogTestSupport.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"

namespace logger_test {
namespace {

constexpr uint8_t k1kHz = 0;
constexpr uint8_t k50Hz = 4;
constexpr uint8_t k10Hz = 6;
constexpr uint8_t k5Hz = 7;
constexpr uint8_t kOff = 255;
const std::vector<std::string> kMenuTexts = {"1kHz", "500Hz", "200Hz", "100Hz", "50Hz", "20Hz",
                                             "10Hz", "5Hz",   "2Hz",   "1Hz",   "-"};

class LoggerTabTest : public LoggerPageTest {
protected:
    // Every rate off, outside the steps a case counts.
    void clearAll()
    {
        press(*tab_->clearButton());
        settle();
        for (const uint8_t code : rates())
            ASSERT_EQ(code, kOff);
    }
    void setRows(std::initializer_list<int> rows, uint8_t code)
    {
        selectRows(rows);
        tab_->setRates(code);
        settle();
    }
    // The first row whose channel reads, through its first inputs, a source
    // that passes the test; -1 when none does.
    template <class Test>
    int rowFedBy(Test&& test) const
    {
        for (int row = 0; row < model().rowCount(); ++row) {
            zarn::RCPtr<SetupItem> item = model().item(row).item();
            for (int hop = 0; hop < 4 && item; ++hop, item = item->getReference(1))
                if (test(*item))
                    return row;
        }
        return -1;
    }
    std::string runTimeText() const { return tab_->runTimeLabel()->GetLabel().utf8_string(); }
    // Answers the next file dialog with the path, keeping what it was asked.
    void answerFile(const zarn::String& path)
    {
        tab_->setFileChooser([this, path](gw::FileDialogOptions& options) {
            asked_.push_back(options);
            if (path.empty())
                return false;
            options.path = path;
            return true;
        });
    }

    std::vector<gw::FileDialogOptions> asked_;
};

TEST_F(LoggerTabTest, TheRateCellOfASelectedRowSetsEverySelectedRowInOneStep)
{
    ASSERT_NO_FATAL_FAILURE(open());
    clearAll();
    // A click on a rate cell selects its row and opens the menu under the cell.
    clickCell(at(0), 1);
    ASSERT_EQ(menus_.size(), 1u);
    EXPECT_EQ(menus_[0].labels, kMenuTexts);
    EXPECT_EQ(menus_[0].window, grid().viewport());
    const wxRect first = grid().cellRect(at(0), 1);
    EXPECT_EQ(menus_[0].point, wxPoint(first.GetLeft(), first.GetBottom()));
    EXPECT_EQ(rates()[at(0)], kOff) << "nothing chosen, nothing set";

    const int steps = history().position();
    choose_ = "5Hz";
    clickCell(at(2), 1, true);
    ASSERT_EQ(menus_.size(), 2u);
    const wxRect third = grid().cellRect(at(2), 1);
    EXPECT_EQ(menus_[1].point, wxPoint(third.GetLeft(), third.GetBottom()));
    EXPECT_EQ(rate(at(0)), k5Hz);
    EXPECT_EQ(rate(at(1)), kOff);
    EXPECT_EQ(rate(at(2)), k5Hz);
    EXPECT_EQ(history().position(), steps + 1) << "both rows in one step";
    EXPECT_EQ(lastStep(), "Set channel log rates");
    EXPECT_EQ(zarn::toUtf8(model().text(zarn::ModelIndex(at(2), 1), zarn::kDisplayRole)), "5Hz");

    // A plain click on one of several selected rows keeps them all.
    selectRows({at(1), at(3), at(4)});
    choose_ = "10Hz";
    clickCell(at(3), 1);
    ASSERT_EQ(menus_.size(), 3u);
    EXPECT_EQ(rate(at(1)), k10Hz);
    EXPECT_EQ(rate(at(3)), k10Hz);
    EXPECT_EQ(rate(at(4)), k10Hz);
    EXPECT_EQ(rate(at(0)), k5Hz);
    EXPECT_EQ(history().position(), steps + 2);

    // The channel column opens nothing.
    clickCell(at(1), 0);
    EXPECT_EQ(menus_.size(), 3u);
    EXPECT_EQ(grid().selection().uniqueRows(), std::vector<int>{at(1)});

    // Each step undoes whole.
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/undo"));
    settle();
    EXPECT_EQ(rate(at(1)), kOff);
    EXPECT_EQ(rate(at(3)), kOff);
    EXPECT_EQ(rate(at(4)), kOff);
    EXPECT_EQ(rate(at(0)), k5Hz);
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/undo"));
    settle();
    EXPECT_EQ(rate(at(0)), kOff);
    EXPECT_EQ(rate(at(2)), kOff);
}

TEST_F(LoggerTabTest, EnterAndTheContextMenuOpenTheMenuAndEscapeKeepsTheFirstRow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    clearAll();
    clickCell(at(1), 0);
    ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
    setRows({at(1)}, k50Hz);
    choose_ = "10Hz";
    {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    }
    settle();
    ASSERT_EQ(menus_.size(), 1u);
    const wxRect cell = grid().cellRect(at(1), 1);
    EXPECT_EQ(menus_[0].point, wxPoint(cell.GetLeft(), cell.GetBottom()));
    EXPECT_EQ(rate(at(1)), k10Hz);
    EXPECT_EQ(lastStep(), "Set channel log rates");

    // A selected row scrolled out of view: the menu stays inside the grid,
    // under the rate column's left edge.
    const int last = lastLoggable();
    selectRows({last});
    grid().ensureCellVisible(0, 0);
    zarn::test::drainEvents();
    if (!grid().isCellVisible(last, 1)) {
        ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
        choose_.clear();
        {
            wxUIActionSimulator sim;
            zarn::test::InputArrivals arrivals;
            ASSERT_TRUE(arrivals.type(sim, WXK_NUMPAD_ENTER));
        }
        settle();
        ASSERT_EQ(menus_.size(), 2u);
        EXPECT_TRUE(wxRect(grid().viewport()->GetClientSize()).Contains(menus_[1].point)) << menus_[1].point.y;
        EXPECT_EQ(menus_[1].point.x, grid().cellRect(last, 1).GetLeft());
        menus_.pop_back();
    }
    selectRows({at(1)});
    ASSERT_TRUE(zarn::test::focus(*grid().viewport()));

    // A right click asks for the menu at the pointer.
    choose_ = "1kHz";
    {
        grid().ensureCellVisible(at(1), 0);
        const wxRect name = grid().cellRect(at(1), 0);
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(
            sim, grid().viewport()->ClientToScreen(name.GetPosition() + name.GetSize() / 2)));
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            settle();
            return menus_.size() == 2;
        }));
    }
    EXPECT_EQ(menus_[1].point, wxDefaultPosition);
    EXPECT_EQ(rate(at(1)), k1kHz);

    // Escape narrows several rows to the first.
    selectRows({at(0), at(2)});
    ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
    {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    }
    settle();
    EXPECT_EQ(grid().selection().uniqueRows(), std::vector<int>{at(0)});
}

TEST_F(LoggerTabTest, LogAlwaysAndTheTriggersExcludeEachOther)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const auto offered = tab_->startPicker()->channelModel();
    ASSERT_TRUE(offered);
    ASSERT_GE(offered->rowCount(), 2);
    const zarn::GuardedPtr<Channel> first = offered->item(0);
    const zarn::GuardedPtr<Channel> second = offered->item(1);

    tab_->startPicker()->setChannel(first);
    settle();
    EXPECT_EQ(lastStep(), "Set start log trigger channel");
    EXPECT_TRUE(tab_->loggerSetup().trigger(channels::LoggerSetup::kStartTrigger));
    tab_->stopPicker()->setChannel(second);
    settle();
    EXPECT_EQ(lastStep(), "Set stop log trigger channel");

    clickBox(*tab_->logAlwaysBox());
    settle();
    EXPECT_EQ(lastStep(), "Set Log Always");
    EXPECT_TRUE(tab_->loggerSetup().isLogAlways());
    EXPECT_FALSE(tab_->startPicker()->getChannel()) << "the start picker clears at the refresh";
    EXPECT_FALSE(tab_->stopPicker()->getChannel());
    EXPECT_FALSE(tab_->loggerSetup().trigger(channels::LoggerSetup::kStartTrigger));

    tab_->singlePicker()->setChannel(first);
    settle();
    EXPECT_EQ(lastStep(), "Set single log trigger channel");
    EXPECT_FALSE(tab_->logAlwaysBox()->GetValue());
    EXPECT_FALSE(tab_->loggerSetup().isLogAlways());
    EXPECT_TRUE(tab_->singlePicker()->getChannel());

    tab_->startPicker()->setChannel(second);
    settle();
    EXPECT_FALSE(tab_->singlePicker()->getChannel()) << "a start trigger ends the on/off trigger";
    EXPECT_TRUE(tab_->startPicker()->getChannel());

    clickBox(*tab_->loopLoggingBox());
    settle();
    EXPECT_EQ(lastStep(), "Set Loop Logging");
    EXPECT_TRUE(tab_->loggerSetup().isLoopLogging());
    EXPECT_TRUE(tab_->loopLoggingBox()->GetValue());
}

TEST_F(LoggerTabTest, SaveLoadMergeAndClearThroughTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(open());
    clearAll();
    const zarn::String file = dir_.at("race.vanticlogsetup");

    // Nothing logged: Save says so and asks for no file.
    answerFile(file);
    press(*tab_->saveButton());
    EXPECT_EQ(lastMessage(), "Current log setup does not log any outputs.");
    gw::msgbox::clearAutomationLastError();
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(file)));

    setRows({at(0)}, k50Hz);
    setRows({at(1)}, k5Hz);
    press(*tab_->saveButton());
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(asked_[0].message), "Save Log Setup");
    EXPECT_EQ(zarn::toUtf8(asked_[0].wildcard), "Log Setups (*.vanticlogsetup)|*.vanticlogsetup");
    EXPECT_EQ(asked_[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    ASSERT_TRUE(std::filesystem::exists(zarn::toUtf8(file)));

    // Load clears what the file does not name.
    setRows({at(0)}, k1kHz);
    setRows({at(2)}, k10Hz);
    const int beforeLoad = history().position();
    press(*tab_->loadButton());
    settle();
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(zarn::toUtf8(asked_[1].message), "Load Log Setup");
    EXPECT_EQ(zarn::toUtf8(asked_[1].wildcard),
              "Log Setups (*.vanticlogsetup)|*.vanticlogsetup|All Files (*.*)|*.*");
    EXPECT_EQ(asked_[1].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(rate(at(0)), k50Hz);
    EXPECT_EQ(rate(at(1)), k5Hz);
    EXPECT_EQ(rate(at(2)), kOff);
    EXPECT_EQ(history().position(), beforeLoad + 1);
    EXPECT_EQ(lastStep(), "Load log setup");

    // Merge keeps what the file does not name.
    setRows({at(0)}, k10Hz);
    setRows({at(2)}, k10Hz);
    press(*tab_->mergeButton());
    settle();
    EXPECT_EQ(zarn::toUtf8(asked_.back().message), "Merge Log Setup");
    EXPECT_EQ(rate(at(0)), k50Hz);
    EXPECT_EQ(rate(at(1)), k5Hz);
    EXPECT_EQ(rate(at(2)), k10Hz);
    EXPECT_EQ(lastStep(), "Merge log setup");

    // Cancel does nothing.
    answerFile({});
    const std::vector<uint8_t> kept = rates();
    const int beforeCancel = history().position();
    press(*tab_->loadButton());
    press(*tab_->mergeButton());
    press(*tab_->saveButton());
    settle();
    EXPECT_EQ(rates(), kept);
    EXPECT_EQ(history().position(), beforeCancel);

    press(*tab_->clearButton());
    settle();
    EXPECT_EQ(lastStep(), "Clear log setup");
    for (const uint8_t code : rates())
        EXPECT_EQ(code, kOff);
}

// Save with "race" typed where race.vanticlogsetup exists: the real file
// dialog and the real question. No keeps the file (the dialog comes again and
// is cancelled), Yes replaces it.
TEST_F(LoggerTabTest, SavingOverAFileTypedWithoutItsExtensionAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(open());
    clearAll();
    setRows({at(0)}, k50Hz);
    const std::string file = zarn::toUtf8(dir_.at("race.vanticlogsetup"));
    const wxString typed = wxString::FromUTF8(zarn::toUtf8(dir_.at("race")));
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer);
        std::ofstream(file, std::ios::trunc) << "earlier";
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        auto again = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerSaveDialog(seen, typed, answer == wxID_NO ? again : nullptr);
        {
            // The question is a box the user sees.
            --gw::messageBoxSuppressCount();
            zarn::test::MessageBoxAnswers boxes({answer});
            press(*tab_->saveButton());
            ++gw::messageBoxSuppressCount();
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"race.vanticlogsetup\" already exists.  Overwrite?"});
        }
        ASSERT_TRUE(seen->answered);
        EXPECT_EQ(seen->message, "Save Log Setup");
        EXPECT_EQ(again->answered, answer == wxID_NO);
        std::ifstream in(file);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (answer == wxID_NO) {
            EXPECT_EQ(content, "earlier");
        } else {
            EXPECT_NE(content, "earlier");
            EXPECT_NO_THROW(channels::openLogSetupFile(dir_.at("race.vanticlogsetup")));
        }
        EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(dir_.at("race"))));
    }
}

TEST_F(LoggerTabTest, ABadFileShowsItsTextAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    clearAll();
    setRows({0}, k50Hz);
    const std::vector<uint8_t> kept = rates();
    const int steps = history().position();

    const zarn::String garbage = dir_.at("garbage.vanticlogsetup");
    std::ofstream(zarn::toUtf8(garbage)) << "not a store";
    const zarn::String missing = dir_.at("missing.vanticlogsetup");
    // A store file that is not a log setup: the setup file itself.
    for (const zarn::String& bad : {garbage, missing, path_}) {
        answerFile(bad);
        for (gw::Button* button : {tab_->loadButton(), tab_->mergeButton()}) {
            press(*button);
            settle();
            EXPECT_NE(lastMessage(), "") << zarn::toUtf8(bad);
            gw::msgbox::clearAutomationLastError();
            EXPECT_EQ(rates(), kept) << zarn::toUtf8(bad);
            EXPECT_EQ(history().position(), steps) << zarn::toUtf8(bad);
        }
    }
    answerFile(path_);
    press(*tab_->loadButton());
    EXPECT_EQ(lastMessage(), "File does not contain a logger setup.");
    gw::msgbox::clearAutomationLastError();
}

TEST_F(LoggerTabTest, TheRunTimeFollowsTheRates)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_NE(runTimeText(), "Run Time") << "the first estimate replaced the placeholder";
    clearAll();
    EXPECT_EQ(runTimeText(), "Run time: 0d:0h:0m:0s  -  Log Rate: 0.00kBytes/s");

    // An analogue input numbered inside the analogue records' range.
    const int analogue = rowFedBy([](const SetupItem& source) {
        uint16_t number = 0;
        return source.tid() == TID_A2D && source.getValue(VID_IDNUM, &number, sizeof number) && number < 256;
    });
    ASSERT_GE(analogue, 0) << "the demo logs an analogue input";
    setRows({analogue}, k1kHz);
    EXPECT_EQ(runTimeText(), "Run time: 1d:5h:7m:37s  -  Log Rate: 1.95kBytes/s");

    // A 4-byte u-blox GPS value at 10Hz is 40 bytes a second.
    const int gps = rowFedBy([](const SetupItem& source) {
        uint8_t width = 0;
        return source.tid() == TID_UBLOX_GPS_SOURCE && source.getValue(VID_BYTE_LENGTH, &width, sizeof width) &&
               width == 4;
    });
    ASSERT_GE(gps, 0) << "the demo logs a 4-byte GPS value";
    setRows({analogue}, kOff);
    setRows({gps}, k10Hz);
    EXPECT_EQ(runTimeText(), "Run time: 60d:16h:21m:20s  -  Log Rate: 0.04kBytes/s");
}

TEST_F(LoggerTabTest, ALockedSetupLeavesThePageEmpty)
{
    ASSERT_NO_FATAL_FAILURE(open());
    setRows({0}, k50Hz);
    const zarn::String locked = dir_.at("race.zvsp");
    {
        LockedSetup file = LockedSetup::create();
        file.setDisplayType(8);
        file.setSetupBinary(std::vector<uint8_t>(100, 3));
        file.setSetupName("Race");
        ASSERT_EQ(file.save(locked), 0u);
    }
    // Saved first, so that opening another setup asks nothing.
    ASSERT_TRUE(setup().saveAs(path_));
    ASSERT_TRUE(mainFrame_->openSetupFile(locked));
    ASSERT_EQ(setup().setupKind(), 2);
    settle();
    EXPECT_FALSE(tab_->setup());
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(runTimeText(), "Run Time");
    EXPECT_FALSE(tab_->logAlwaysBox()->GetValue());
    for (channels::ChannelPicker* picker : {tab_->singlePicker(), tab_->startPicker(), tab_->stopPicker()}) {
        EXPECT_FALSE(picker->channelModel());
        EXPECT_FALSE(picker->getChannel());
    }
    // The buttons have nothing to work on.
    answerFile(dir_.at("never.vanticlogsetup"));
    for (gw::Button* button : {tab_->saveButton(), tab_->loadButton(), tab_->mergeButton(), tab_->clearButton()})
        press(*button);
    tab_->setRates(k1kHz);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(lastMessage(), "");
}

TEST_F(LoggerTabTest, TheConfigureTabsLoggerStateShowsTheWarningLine)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(tab_->loggingSupported());
    EXPECT_FALSE(tab_->warningLine()->IsShown());
    const int rows = model().rowCount();
    mainFrame_->configureTab()->setLoggerFlag(false);
    settle();
    EXPECT_FALSE(tab_->loggingSupported());
    EXPECT_TRUE(tab_->warningLine()->IsShown());
    EXPECT_EQ(tab_->warningLine()->label()->GetLabel(), "The attached display does not support logging");
    EXPECT_EQ(model().rowCount(), rows) << "the warning disables nothing";
    mainFrame_->configureTab()->setLoggerFlag(true);
    settle();
    EXPECT_FALSE(tab_->warningLine()->IsShown());
}

// The page with rates set, one row selected, in both themes; and with the
// warning line of a display that does not log.
class LoggerTabPictureTest : public LoggerTabTest, public testing::WithParamInterface<bool> {
protected:
    LoggerTabPictureTest() : dark_(GetParam()) {}
    zarn::test::ScopedTheme dark_;
};

TEST_P(LoggerTabPictureTest, RatesAndTheWarningLine)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string theme = GetParam() ? "-dark" : "";
    clearAll();
    setRows({0}, k1kHz);
    setRows({1}, k50Hz);
    setRows({2}, k5Hz);
    // One logged input that the record table counts, for the run time.
    const int gps = rowFedBy([](const SetupItem& source) { return source.tid() == TID_UBLOX_GPS_SOURCE; });
    ASSERT_GE(gps, 0);
    setRows({gps}, k10Hz);
    if (const auto offered = tab_->singlePicker()->channelModel(); offered && offered->rowCount() > 0)
        tab_->singlePicker()->setChannel(offered->item(0));
    selectRows({1});
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "LoggerTab" + theme));
    mainFrame_->configureTab()->setLoggerFlag(false);
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_, "LoggerTab-warning" + theme));
    mainFrame_->configureTab()->setLoggerFlag(true);
}

INSTANTIATE_TEST_SUITE_P(Themes, LoggerTabPictureTest, testing::Values(false, true));

} // namespace
} // namespace logger_test
