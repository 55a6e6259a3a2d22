// A save writes nothing that the next open must repair: a new setup of every
// display kind and the demos, looked at page by page as a user does, then
// File > Save As and File > Open through their dialogs, report the findings
// they reported before (the repairs of the first open were saved with it and
// are not made again), and open unmodified.

#include "DocumentProgramTest.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>

#include <algorithm>
#include <string>
#include <vector>
#include <setup/document/SetupFileTypes.h>

namespace document_test {
namespace {

constexpr int kInfoLevel = 3;

// The errors and warnings; the Info rows tell of repairs.
std::vector<std::string> checkMessages(const SetupModel& setup)
{
    std::vector<std::string> texts;
    for (const auto& row : setup.setupCheckModel().rows())
        if (row->level() != kInfoLevel)
            texts.push_back(zarn::toUtf8(row->text()));
    return texts;
}

// A new setup of a display with an odometer but no speed source: the units
// check tells of the speed input without input, new as well as reopened.
const std::string kSpeedInputWithoutInput = "Odometer input 'Speed Input' does not have an input";

class SaveReopenProgramTest : public DocumentProgramTest {
protected:
    // Looked at, saved under another name and opened again: the check says
    // what it said and nothing was repaired.
    void lookSaveAndReopen(const zarn::String& path)
    {
        const std::vector<std::string> messages = checkMessages(*mainFrame_->setup());
        showEveryPage([](const std::string&) {});
        saveSetupAs(path);
        openSetup(path);
        EXPECT_EQ(checkMessages(*mainFrame_->setup()), messages);
        EXPECT_FALSE(mainFrame_->setup()->isModified());
    }
    // Neither errors nor warnings, the one above aside.
    void expectNoIssues()
    {
        std::vector<std::string> messages = checkMessages(*mainFrame_->setup());
        std::erase(messages, kSpeedInputWithoutInput);
        EXPECT_EQ(messages, std::vector<std::string>{});
    }
};

class NewSetupSaveReopenTest : public SaveReopenProgramTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NewSetupSaveReopenTest, ANewSetupSavedAsAndOpenedReportsNoIssues)
{
    newSetup(GetParam());
    expectNoIssues();
    lookSaveAndReopen(dir_.at("saved." + zarn::toUtf8(setupExtensionFor(GetParam()))));
    expectNoIssues();
}

INSTANTIATE_TEST_SUITE_P(EveryDisplay, NewSetupSaveReopenTest, ::testing::ValuesIn(offeredTypes()), displayCaseName);

class DemoSaveReopenTest : public SaveReopenProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoSaveReopenTest, TheDemoSavedAsAndOpenedReportsWhatItDidBefore)
{
    openSetup(copyOfTestSetup(GetParam()));
    lookSaveAndReopen(dir_.at(std::string("saved-") + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoSaveReopenTest, ::testing::ValuesIn(kDemoSetups), demoCaseName);

// The demo opens unchanged, with what its gauges lack (inputs, graphics, kinds
// the display cannot show) listed, and says the same after a save as.
TEST_F(SaveReopenProgramTest, TheDesignDemoOpensUnchangedAndSaysTheSameAfterASaveAs)
{
    openSetup(copyOfTestSetup("design-demo.zvs"));
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    const std::vector<std::string> messages = checkMessages(*mainFrame_->setup());
    EXPECT_NE(std::find(messages.begin(), messages.end(), "1: Demo: Needle: Missing input"), messages.end());
    const zarn::String reported = setupCheckText();
    lookSaveAndReopen(dir_.at("again.zvs"));
    EXPECT_EQ(setupCheckText(), reported);
}

} // namespace
} // namespace document_test
