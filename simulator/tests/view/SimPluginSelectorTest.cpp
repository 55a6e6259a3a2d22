// The firmware choice in its window: the best plug-in for the display chosen
// (model first, then version as numbers), others' names left out, the
// user's choice kept while its file is there, and the placeholder when none fits.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "simulator/view/SimPluginSelector.h"
#include "zarn/os/Path.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using simulator::SimPluginScanner;
using simulator::SimPluginSelector;
using zarn::String;

// Puts plug-in files into a temporary folder, has a selector scan it for given display names and
// reads back the listed rows and the chosen file. Whatever a test needs on disk has to be there
// before refresh(), which reads the folder again and renews both the list and the choice. The
// selector exists only after make(), so the reading helpers must not be called earlier. It is a
// child of the fixture's frame, and tests that make several destroy each one themselves.
class SimPluginSelectorTest : public zarn::test::WxAppTest<zarn::test::TempDirTest> {
protected:
    SimPluginSelectorTest() : WxAppTest("simselector") {}
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        frame_ = new wxFrame(nullptr, wxID_ANY, "selector", zarn::test::inputAreaFor(wxSize(300, 80)), wxSize(300, 80));
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        // The frame's deletion waits for an idle event loop; draining the events carries it out,
        // and the selector goes with the frame.
        zarn::test::drainEvents();
    }
    SimPluginSelector* make()
    {
        // No test here creates the "none" folder, so every listed plug-in comes from "program".
        // The former selector is not destroyed here, merely no longer pointed to.
        selector_ = new SimPluginSelector(frame_, SimPluginScanner(at("program"), at("none")));
        return selector_;
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < selector_->count(); ++i)
            out.push_back(zarn::toUtf8(selector_->itemText(i)));
        return out;
    }
    // The bare file name, because the temporary folder in front of it is not known to the tests.
    // An empty string means that nothing is chosen.
    std::string chosen() const
    {
        const simulator::SimPluginEntry* entry = selector_->selectedEntry();
        return entry ? zarn::toUtf8(zarn::fileName(entry->path)) : std::string();
    }

    wxFrame* frame_ = nullptr;
    SimPluginSelector* selector_ = nullptr;
};

TEST_F(SimPluginSelectorTest, TheHighestModelWinsThenTheHigherVersion)
{
    struct Case {
        std::vector<std::string> files;
        std::string best;
    };
    // Model 32 beats 24 although its version 1-0 is below 1-2. Version 1-10 beats 1-9, which a
    // comparison as text would turn round. A file with a model part, even 4 with version 0-1,
    // beats files that have none.
    const Case cases[] = {
        {{"Alpha.1-0.VX32X.so", "Alpha.1-2.VX24X.so"}, "Alpha.1-0.VX32X.so"},
        {{"Alpha.1-9.so", "Alpha.1-10.so"}, "Alpha.1-10.so"},
        {{"Alpha.1-9.so", "Alpha.1-10.so", "Alpha.0-1.VX4X.so"}, "Alpha.0-1.VX4X.so"},
    };
    for (const Case& c : cases) {
        // The folder lasts for the whole test. Without this the VX32X file of the first case would
        // still win the second and spoil the counts.
        std::filesystem::remove_all(file("program"));
        for (const std::string& name : c.files)
            put("program/sim/" + name);
        make();
        selector_->refresh({u"Alpha"});
        EXPECT_EQ(chosen(), c.best);
        // Losing costs a plug-in the choice, not its place: all the files of the case stay listed.
        EXPECT_EQ(selector_->count(), int(c.files.size()));
        selector_->Destroy();
    }
}

TEST_F(SimPluginSelectorTest, OtherDisplaysPluginsAreLeftOutAndAnEmptyListTakesAll)
{
    put("program/sim/Alpha.1-0.so");
    put("program/sim/Beta.2-5.so");
    make();
    selector_->refresh({u"Alpha"});
    EXPECT_EQ(rows(), std::vector<std::string>{"Alpha 1-0"});
    selector_->refresh({});
    EXPECT_EQ(rows().size(), 2u);
    selector_->refresh({u"Gamma"});
    EXPECT_TRUE(rows().empty());
    // Alpha and Beta were listed a moment ago; a refresh that finds nothing must drop the earlier
    // choice along with the rows.
    EXPECT_EQ(selector_->selectedEntry(), nullptr);
    EXPECT_EQ(zarn::toUtf8(selector_->hint()), "No Firmware Selected");
}

TEST_F(SimPluginSelectorTest, TheUsersChoiceSurvivesARefreshWhileItsFileIsThere)
{
    put("program/sim/Alpha.1-0.so");
    put("program/sim/Alpha.2-0.so");
    make();
    selector_->refresh({u"Alpha"});
    EXPECT_EQ(chosen(), "Alpha.2-0.so");
    // Takes no order of the list for granted: of two rows, the older is row 0 or else row 1.
    const int older = rows()[0] == "Alpha 1-0" ? 0 : 1;
    selector_->setSelection(older);
    // Version 1-5 is newer than the chosen 1-0, and 2-0 is still the best. Picking afresh would
    // give 2-0, so 1-0 afterwards shows that the choice was kept.
    put("program/sim/Alpha.1-5.so");
    selector_->refresh({u"Alpha"});
    EXPECT_EQ(chosen(), "Alpha.1-0.so");
    EXPECT_EQ(rows().size(), 3u) << "a plug-in added meanwhile is listed";
    // With its file gone the choice cannot be kept, and the best of the remaining 1-5 and 2-0 is
    // taken.
    std::filesystem::remove(file("program/sim/Alpha.1-0.so"));
    selector_->refresh({u"Alpha"});
    EXPECT_EQ(chosen(), "Alpha.2-0.so");
}

TEST_F(SimPluginSelectorTest, AModelPartThatIsNoNumberSkipsOnlyThatFile)
{
    // "3a" between the X's is not a whole number. The file is passed over and the scan goes on to
    // the next one.
    put("program/sim/Alpha.1-0.VX3aX.so");
    put("program/sim/Alpha.1-1.so");
    make();
    selector_->refresh({u"Alpha"});
    EXPECT_EQ(rows(), std::vector<std::string>{"Alpha 1-1"});
}

// With no plug-in for the display the box says so in either theme, rather
// than standing empty.
TEST_F(SimPluginSelectorTest, AnEmptyListShowsNoFirmwareSelectedInBothThemes)
{
    // A plug-in for another display, so the list is empty because of the name and not because the
    // folder is.
    put("program/sim/Beta.2-5.so");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        make();
        selector_->SetSize(wxSize(260, selector_->GetBestSize().y));
        selector_->refresh({u"Gamma"});
        ASSERT_EQ(selector_->selectedEntry(), nullptr);
        // The field left of the drop-down button, inside the frame: text
        // drawn there brings more than its background's colour.
        const auto fieldColours = [this] {
            const wxImage image = zarn::test::controlBitmap(*selector_).ConvertToImage();
            // Each colour is packed into one number, red in the high byte: 255, 0, 16 becomes
            // 0xFF0010. If no picture could be taken, the loop does not run and the count is 0, so
            // the wait below tries again.
            std::set<unsigned> colours;
            for (int y = 8; image.IsOk() && y < image.GetHeight() - 8; ++y)
                for (int x = 8; x < image.GetWidth() / 2; ++x)
                    colours.insert(unsigned{image.GetRed(x, y)} << 16 | unsigned{image.GetGreen(x, y)} << 8 |
                                   image.GetBlue(x, y));
            return colours.size();
        };
        // The outcome of the wait is ignored on purpose: the count is taken once more below, so a
        // failure reports the number found.
        zarn::test::waitUntil([&] { return fieldColours() >= 3; }, std::chrono::seconds(2));
        const size_t colours = fieldColours();
        EXPECT_GE(colours, 3u) << "the box stands empty";
        EXPECT_TRUE(zarn::test::saveControlPng(*selector_, dark ? "sim-firmware-none-dark" : "sim-firmware-none-light"));
        // A plug-in for the display, once there, is chosen and shown.
        put("program/sim/Gamma.1-0.so");
        selector_->refresh({u"Gamma"});
        ASSERT_NE(selector_->selectedEntry(), nullptr);
        EXPECT_EQ(zarn::toUtf8(selector_->text()), "Gamma 1-0");
        // Must go before the next theme's round, which starts by expecting no plug-in for Gamma.
        std::filesystem::remove(file("program/sim/Gamma.1-0.so"));
        selector_->refresh({u"Gamma"});
        EXPECT_EQ(selector_->selectedEntry(), nullptr);
        selector_->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
