// A save writes nothing that the next open must repair: a new setup of every
// display kind and the demos, looked at page by page as a user does, then
// File > Save As and File > Open through their dialogs, report in the status
// bar's check field what they reported before, and open unmodified.

#include "DocumentProgramTest.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupFileTypes.h>

namespace document_test {
namespace {

std::vector<std::string> checkMessages(const SetupModel& setup)
{
    std::vector<std::string> texts;
    for (const auto& row : setup.setupCheckModel().rows())
        texts.push_back(zarn::toUtf8(row->text()));
    return texts;
}

class SaveReopenProgramTest : public DocumentProgramTest {
protected:
    // Looked at, saved under another name and opened again: the check says
    // what it said and nothing was repaired.
    void lookSaveAndReopen(const zarn::String& path)
    {
        const zarn::String reported = setupCheckText();
        const std::vector<std::string> messages = checkMessages(*mainFrame_->setup());
        showEveryPage([](const std::string&) {});
        saveSetupAs(path);
        openSetup(path);
        EXPECT_EQ(checkMessages(*mainFrame_->setup()), messages);
        EXPECT_EQ(setupCheckText(), reported);
        EXPECT_FALSE(mainFrame_->setup()->isModified());
    }
};

class NewSetupSaveReopenTest : public SaveReopenProgramTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NewSetupSaveReopenTest, ANewSetupSavedAsAndOpenedReportsNoIssues)
{
    newSetup(GetParam());
    EXPECT_EQ(setupCheckText(), u"No Issues");
    lookSaveAndReopen(dir_.at("saved." + zarn::toUtf8(setupExtensionFor(GetParam()))));
    EXPECT_EQ(setupCheckText(), u"No Issues");
}

INSTANTIATE_TEST_SUITE_P(EveryDisplay, NewSetupSaveReopenTest, ::testing::ValuesIn(offeredTypes()), displayCaseName);

class DemoSaveReopenTest : public SaveReopenProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoSaveReopenTest, TheDemoSavedAsAndOpenedReportsWhatItDidBefore)
{
    openSetup(copyOfTestSetup(GetParam()));
    lookSaveAndReopen(dir_.at(std::string("saved-") + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoSaveReopenTest, ::testing::ValuesIn(kDemoSetups), demoCaseName);

// The demo opens with no issues, and still does after a save as.
TEST_F(SaveReopenProgramTest, TheDesignDemoOpensWithNoIssuesBeforeAndAfterASaveAs)
{
    openSetup(copyOfTestSetup("design-demo.zvs"));
    EXPECT_EQ(setupCheckText(), u"No Issues");
    lookSaveAndReopen(dir_.at("again.zvs"));
    EXPECT_EQ(setupCheckText(), u"No Issues");
}

} // namespace
} // namespace document_test
