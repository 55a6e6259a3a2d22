// File > Export Setup to XML... and File > Import Setup from XML... open the
// system's file chooser titled after the command, not after the main window.

#include "ExchangeProgramTest.h"
#include "FileDialogTestSupport.h"

#include <memory>
#include <string>

#include "export/SetupExchangeCommands.h"
#include "zarn/testing/TestSupport.h"

namespace exporttest {
namespace {

// Stands in for the exchange UI with an openLog that does nothing, so the commands can be
// triggered without a log being opened.
class ChooserOnlyUi : public vantic::exporting::SetupExchangeUi {
public:
    void openLog(const zarn::String&) override {}
};

class XmlChooserTitlesTest : public ExchangeProgramTest<ChooserOnlyUi> {};

TEST_F(XmlChooserTitlesTest, EachChooserIsTitledAfterItsCommand)
{
    const zarn::String path = zarn::fromUtf8((scratch_ / "race.vx34.zvs").string());
    ASSERT_TRUE(SetupModel::createNew(4)->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    // Read after the setup is opened, so the inequality below compares with the title the frame
    // has while the commands run.
    const std::string frameTitle = mainFrame_->GetTitle().utf8_string();
    struct Case {
        const char* action;
        const char* title;
    };
    for (const Case& c : {Case{"actions/exportXml", "Export Setup to XML"},
                          Case{"actions/importXml", "Import Setup from XML"}}) {
        SCOPED_TRACE(c.action);
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        // Queued before the command is triggered, because a modal chooser holds trigger until
        // something closes it. Cancel with an empty file list chooses nothing.
        filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{}, -1, wxID_CANCEL});
        EXPECT_TRUE(trigger(c.action));
        // An unanswered record has no message worth comparing, so the case stops here.
        ASSERT_TRUE(seen->answered) << "no chooser came";
        EXPECT_EQ(seen->message.utf8_string(), c.title);
        EXPECT_NE(seen->message.utf8_string(), frameTitle);
    }
}

} // namespace
} // namespace exporttest
