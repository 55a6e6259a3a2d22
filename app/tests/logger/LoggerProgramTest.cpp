// The program's way through the Logger page: from the configure strip to
// the page, rates set through the rate menu, the log setup saved to its own
// file, cleared, loaded back, the load undone through the frame's action, and
// the rates kept in the setup file across closing and reopening it.

#include "LoggerPageTest.h"

#include <filesystem>

#include "FileDialogTestSupport.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"

namespace logger_test {
namespace {

class LoggerProgramTest : public LoggerPageTest {};

TEST_F(LoggerProgramTest, ALogSetupSavedAndLoaded)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(mainFrame_->configureTab()->isItemVisible(vantic::configure::kLoggerItem));
    const zarn::String file = dir_.at("race");

    press(*tab_->clearButton());
    settle();
    choose_ = "20Hz";
    clickCell(0, 1);
    choose_ = "2Hz";
    clickCell(1, 1);
    const std::vector<uint8_t> chosen = rates();
    ASSERT_EQ(chosen[0], 5);
    ASSERT_EQ(chosen[1], 8);

    // "race" typed into the real save dialog.
    auto seen = std::make_shared<filedialogtest::SeenDialog>();
    filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{gw::toWx(file)}});
    press(*tab_->saveButton());
    ASSERT_TRUE(seen->answered);
    const zarn::String saved = file + u".vanticlogsetup";
    ASSERT_TRUE(std::filesystem::exists(zarn::toUtf8(saved))) << "the file takes the log-setup extension";

    press(*tab_->clearButton());
    settle();
    EXPECT_EQ(rate(0), 255);
    tab_->setFileChooser([&saved](gw::FileDialogOptions& options) {
        options.path = saved;
        return true;
    });
    const int steps = history().position();
    press(*tab_->loadButton());
    settle();
    EXPECT_EQ(rates(), chosen);
    EXPECT_EQ(history().position(), steps + 1);
    EXPECT_EQ(lastStep(), "Load log setup");

    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/undo"));
    settle();
    EXPECT_EQ(rate(0), 255) << "undo takes the load back whole";
    EXPECT_EQ(rate(1), 255);
    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/redo"));
    settle();
    EXPECT_EQ(rates(), chosen);

    // The rates live in the setup: saved and opened again, they stay.
    ASSERT_TRUE(setup().saveAs(path_));
    ASSERT_TRUE(mainFrame_->openSetupFile(path_));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"logger"));
    settle();
    EXPECT_EQ(rates(), chosen);
}

} // namespace
} // namespace logger_test
