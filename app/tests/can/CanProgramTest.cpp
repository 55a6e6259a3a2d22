// The program's way to a CAN port's settings: the channels demo (a display
// with two CAN buses) opened in the main frame, Configure → CAN, the second
// port picked, its bit rate and termination changed through the controls'
// own events, each one step the frame's undo and redo take back and replay,
// and the change kept through a save and a fresh open.

#include "CanPageProgramTest.h"

#include <can/records/CanPortSettings.h>
#include <can/view/CanPortPanel.h>
#include <setup/document/SetupModel.h>

#include "files/SetupFileCommands.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/DarkTheme.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>

namespace cantab_program_test {
namespace {

class CanProgramTest : public CanPageProgramTest {
protected:
    void open()
    {
        openCanPage();
        ASSERT_FALSE(HasFatalFailure());
        panel_ = tab_->portPanel();
        ASSERT_NE(panel_, nullptr);
    }
    can::CanPortSettings port(int index) const { return can::CanPortSettings(*mainFrame_->setup(), index); }
    static std::string lastStep()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    can::CanPortPanel* panel_ = nullptr;
};

TEST_F(CanProgramTest, BitRateAndTerminationAreStepsThatUndoRedoAndSave)
{
    open();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    ASSERT_EQ(history.entryCount(), 0u) << "showing the page wrote nothing";
    ASSERT_TRUE(panel_->portSelector()->IsShown()) << "two ports offer a choice";
    ASSERT_TRUE(panel_->terminationBox()->IsShown());
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanProgram-port"));

    pick(*panel_->portSelector(), "Port 2");
    ASSERT_EQ(panel_->portIndex(), 1);
    EXPECT_EQ(history.entryCount(), 0u);
    const uint8_t rateBefore = port(1).rateCode();
    const bool terminationBefore = port(1).termination();
    const uint8_t firstPortRate = port(0).rateCode();

    pick(*panel_->bitRateSelector(), rateBefore == can::kCanRate250k ? "125 kbit/s" : "250 kbit/s");
    const uint8_t rateAfter = port(1).rateCode();
    EXPECT_NE(rateAfter, rateBefore);
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Set baud rate to " + std::string(panel_->bitRateSelector()->GetValue().utf8_str()) +
                              " on Port 2");
    clickBox(*panel_->terminationBox());
    EXPECT_EQ(port(1).termination(), !terminationBefore);
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_EQ(lastStep(), std::string("Set termination resistor = ") + (terminationBefore ? "false" : "true") +
                              " on Port 2");
    EXPECT_EQ(port(0).rateCode(), firstPortRate) << "the first port is left alone";

    // The frame's undo takes each step back and the panel follows; redo replays.
    ASSERT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(port(1).termination(), terminationBefore);
    EXPECT_EQ(panel_->terminationBox()->GetValue(), terminationBefore);
    ASSERT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(port(1).rateCode(), rateBefore);
    ASSERT_TRUE(trigger("actions/redo"));
    ASSERT_TRUE(trigger("actions/redo"));
    zarn::test::drainEvents();
    EXPECT_EQ(port(1).rateCode(), rateAfter);
    EXPECT_EQ(port(1).termination(), !terminationBefore);
    EXPECT_EQ(panel_->terminationBox()->GetValue(), !terminationBefore);

    // Kept in the file.
    ASSERT_TRUE(mainFrame_->fileCommands().saveSetup());
    const std::shared_ptr<SetupModel> reopened = SetupModel::create(path_);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(can::CanPortSettings(*reopened, 1).rateCode(), rateAfter);
    EXPECT_EQ(can::CanPortSettings(*reopened, 1).termination(), !terminationBefore);
    EXPECT_EQ(can::CanPortSettings(*reopened, 0).rateCode(), firstPortRate);
}

// The theme is set before the frame is made, as at a start in the dark theme.
class CanProgramDarkTest : public CanProgramTest {
protected:
    zarn::test::ScopedTheme dark_{true};
};

TEST_F(CanProgramDarkTest, PictureInTheDarkTheme)
{
    open();
    pick(*panel_->portSelector(), "Port 2");
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanProgram-dark"));
}

} // namespace
} // namespace cantab_program_test
