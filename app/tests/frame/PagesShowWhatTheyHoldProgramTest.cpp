// A page shows what the setup holds, or nothing it does not: a Case channel
// on a display whose type list offers no Case shows its type checked (and
// greyed, since it cannot be chosen anew), and the Timers page with no timer
// chosen shows no timer type. Pictures in both themes.

#include "DocumentProgramTest.h"

#include <wx/radiobut.h>

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <channels/pages/TimerEditor.h>

#include <setup/channels/Channel.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigureTab.h"
#include "timers/TimersTab.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

namespace document_test {
namespace {

using T = ChannelSensorType;

// The bool parameter picks the theme, true for dark and false for light. A test opens a setup
// first, then calls show() for the page, select() for a row of its list and picture() for the
// result; show() reads the main frame, so it has to come after the setup is open.
class PagesShowWhatTheyHoldTest : public DocumentProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() is already
    // valid here.
    PagesShowWhatTheyHoldTest() : theme_(GetParam()) {}

    // Keeps the pictures of the two runs apart: "PagesShowWhatTheyHold-case" becomes
    // "PagesShowWhatTheyHold-case-dark" when the parameter is true.
    std::string themed(const char* name) const { return std::string(name) + (GetParam() ? "-dark" : "-light"); }
    // The page of the key, shown through the configure tab's strip.
    template <typename Page>
    Page& show(const char16_t* key)
    {
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(key));
        zarn::test::drainEvents();
        auto* page = dynamic_cast<Page*>(mainFrame_->configureTab()->currentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Returns void because ASSERT_NE and FAIL compile only in a function without a result.
    static void select(channels::ChannelListPanel& list, const char16_t* name)
    {
        channels::ChannelFilterModel* rows = list.model();
        ASSERT_NE(rows, nullptr);
        // The invalid parent index asks for the top-level rows. The first row with the name wins,
        // and rows without a channel are passed over.
        for (int row = 0; row < rows->rowCount(zarn::ModelIndex::invalid()); ++row)
            if (const zarn::GuardedPtr<Channel> channel = rows->item(row); channel && channel->name() == zarn::String(name)) {
                list.selectChannels({channel});
                zarn::test::drainEvents();
                return;
            }
        FAIL() << "no row " << zarn::toUtf8(zarn::String(name));
    }
    void picture(wxWindow& window, const char* name)
    {
        ASSERT_TRUE(zarn::test::parkPointer());
        // wxWidgets leaves deferred work, such as UI updates, to idle time, so each poll runs the
        // idle handlers before it looks for text in the window.
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return zarn::test::showsText(window);
        }));
        EXPECT_TRUE(zarn::test::saveControlPng(window, themed(name)));
    }

    // A member rather than a local of the tests, so the theme holds from construction until the
    // fixture is destroyed.
    zarn::test::ScopedTheme theme_;
};

TEST_P(PagesShowWhatTheyHoldTest, ACaseChannelShowsItsTypeWhereTheDisplayOffersNoCase)
{
    openSetup(copyOfTestSetup("channels-demo.ovkvx7.zvs"));
    auto& tab = show<vantic::channeltab::ChannelsTab>(u"channels");
    channels::ChannelSensorTypeSelector& types = *tab.channelEditor()->typeSelector();
    wxRadioButton* caseButton = types.button(T::Case);
    ASSERT_NE(caseButton, nullptr);
    // The checks below mean something only while the display does not offer Case, so the test
    // stops here if the demo setup changes.
    ASSERT_FALSE(types.isTypeSupported(T::Case)) << "the demo's display offers Case now";

    select(*tab.channelList(), u"Map Select");
    EXPECT_TRUE(caseButton->IsShown());
    EXPECT_TRUE(caseButton->GetValue());
    EXPECT_FALSE(caseButton->IsEnabled());
    EXPECT_EQ(types.selectedType(), T::Case);
    picture(tab, "PagesShowWhatTheyHold-case");

    // Another channel: the type it holds, and Case goes again.
    select(*tab.channelList(), u"Channel 3");
    EXPECT_FALSE(caseButton->IsShown());
    EXPECT_EQ(types.selectedType(), T::Linear);
    ASSERT_NE(types.button(T::Linear), nullptr);
    // IsEnabled() takes the parent windows into account, so this also shows that the selector as a
    // whole is not greyed.
    EXPECT_TRUE(types.button(T::Linear)->IsEnabled());
}

TEST_P(PagesShowWhatTheyHoldTest, TheTimersPageShowsNoTimerTypeUntilATimerIsChosen)
{
    openSetup(copyOfTestSetup("channels-demo.ovkvx7.zvs"));
    auto& tab = show<vantic::timers::TimersTab>(u"timers");
    channels::TimerEditor& editor = *tab.editor();
    ASSERT_FALSE(tab.channelList()->getSelectedChannel());
    EXPECT_FALSE(editor.IsEnabled());
    // IsShown() reads a window's own flag and not its parents', so each button must itself be
    // hidden; hiding a panel around them would not pass.
    for (wxWindow* type : std::initializer_list<wxWindow*>{editor.performanceButton(), editor.stopwatchButton(),
                                                            editor.countDownButton()})
        EXPECT_FALSE(type->IsShown()) << type->GetLabel();
    picture(tab, "PagesShowWhatTheyHold-timers-none");

    select(*tab.channelList(), u"Timer 2");
    EXPECT_TRUE(editor.IsEnabled());
    for (wxWindow* type : std::initializer_list<wxWindow*>{editor.performanceButton(), editor.stopwatchButton(),
                                                            editor.countDownButton()})
        EXPECT_TRUE(type->IsShown()) << type->GetLabel();
    // Timer 2 is a performance timer.
    EXPECT_TRUE(editor.performanceButton()->GetValue());
    picture(tab, "PagesShowWhatTheyHold-timers-chosen");
}

// Bool() yields false and true, so each test runs twice, with names ending in /Light and /Dark.
INSTANTIATE_TEST_SUITE_P(Themes, PagesShowWhatTheyHoldTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace document_test
