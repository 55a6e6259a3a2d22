// Showing a page never writes to the document: File > New of every display
// kind, into a frame whose pages a session already made, and the demos, each
// walked through every page a user can pick (the configure tab's strip, the
// Setup tab's and CAN page's own pages, every row of the channel, logic,
// notification and timer lists). After each step the setup is unmodified,
// the title says so, and the undo history is as it was. The new setup, so
// looked at, is then saved as and opened again through the file dialogs: it
// reports the findings it reported before and opens unmodified (a save
// writes nothing the next open must repair).

#include "DocumentProgramTest.h"

#include <setup/document/SetupFileTypes.h>

#include "files/SetupFileCommands.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/menu/Action.h"

namespace document_test {
namespace {

class PagesShowProgramTest : public DocumentProgramTest {
protected:
    struct History {
        std::size_t entries = 0;
        int position = 0;
        friend bool operator==(const History&, const History&) = default;
    };
    static History history()
    {
        const zarn::CommandHistory& commands = zarn::CommandHistory::instance();
        return {commands.entryCount(), commands.position()};
    }
    // Unmodified, titled so, and the history where it was.
    void expectUntouched(const std::string& place, const History& before)
    {
        SCOPED_TRACE(place);
        EXPECT_FALSE(mainFrame_->setup()->isModified());
        mainFrame_->refreshTitle();
        EXPECT_EQ(mainFrame_->GetTitle().Find(wxS("[Modified]")), wxNOT_FOUND) << mainFrame_->GetTitle();
        const History now = history();
        EXPECT_EQ(now.entries, before.entries);
        EXPECT_EQ(now.position, before.position);
        EXPECT_EQ(action("actions/undo").isEnabled(), before.position > 0);
    }
    void walkExpectingNoChange()
    {
        const History before = history();
        expectUntouched("before the walk", before);
        showEveryPage([&](const std::string& place) { expectUntouched(place, before); });
    }
};

class NewSetupPagesTest : public PagesShowProgramTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NewSetupPagesTest, FileNewAndShowingEveryPageLeaveTheSetupUnmodifiedAndItSavesAndOpensAsItWas)
{
    // A session that worked on another setup made every page: File > New
    // hands the new setup to pages that exist.
    openSetup(copyOfTestSetup("design-demo.zvs"));
    showEveryPage([](const std::string&) {}, false);
    // Whatever that walk did is the demo test's to say.
    mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
    newSetup(GetParam());
    mainFrame_->fileCommands().setFileOptions(vantic::files::kDefaultFileOptions);
    expectNoIssues();
    const std::vector<std::string> messages = checkMessages();
    walkExpectingNoChange();

    // Looked at, saved under another name and opened again: the check says
    // what it said and nothing was repaired.
    const zarn::String path = dir_.at("saved." + zarn::toUtf8(setupExtensionFor(GetParam())));
    saveSetupAs(path);
    openSetup(path);
    EXPECT_EQ(checkMessages(), messages);
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    expectNoIssues();
}

INSTANTIATE_TEST_SUITE_P(EveryDisplay, NewSetupPagesTest, ::testing::ValuesIn(offeredTypes()), displayCaseName);

class DemoPagesTest : public PagesShowProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoPagesTest, ShowingEveryPageOfAnOpenedSetupLeavesItUnmodified)
{
    openSetup(copyOfTestSetup(GetParam()));
    walkExpectingNoChange();
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoPagesTest, ::testing::ValuesIn(kDemoSetups), demoCaseName);

} // namespace
} // namespace document_test
