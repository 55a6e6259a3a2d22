// The Logic Channels and Notifications pages in a frame: the list drives the
// editor, the add button makes a channel of the page's kind, the LED columns
// follow the display, the edit commands reach the editor and the sashes are
// kept from one run to the next.

#include "LogicTestSupport.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/LEDSetup.h>
#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pages/LogicEditorPageNotification.h>

#include "logic/LogicChannelsTab.h"
#include "logic/LogicEditor.h"
#include "logic/NotificationsTab.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/splitter/SplitterSash.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

namespace logictab_test {
namespace {

using vantic::logictab::LogicChannelsTab;
using vantic::logictab::LogicListTab;
using vantic::logictab::NotificationsTab;

// One row per page: what differs between the two, so that the test bodies can be shared. The name
// serves several ends: it is the window name the page must report, the prefix of its settings
// keys, the picture's file name and the suffix of the test's name.
struct TabKind {
    const char* name;
    std::function<LogicListTab*(wxWindow*)> make;
    int addKind;
    // The name the add button must give in a setup with no channel of that kind yet. The add test
    // finds the new channel by it.
    const char16_t* firstAdded;
    const char* emptyText;
    uint32_t filterFlags;
};

// Both suites below are instantiated from this table, so a row added here runs through the sash
// test as well. The names must differ and hold only letters, digits or underscores, since
// GoogleTest builds test names from them.
const TabKind kTabKinds[] = {
    {"LogicChannelsTab", [](wxWindow* parent) -> LogicListTab* { return new LogicChannelsTab(parent); }, kLogicKind,
     u"Logic 1", "No Logic Channels", ChannelKind::Alarm},
    {"NotificationsTab", [](wxWindow* parent) -> LogicListTab* { return new NotificationsTab(parent); },
     kNotificationKind, u"Notification 1", "No Notification Channels", ChannelKind::ErrorString},
};

class LogicListTabTest : public LogicWindowTest, public ::testing::WithParamInterface<TabKind> {
protected:
    // The page goes before the base class tears down its part. The check for null lets a test
    // destroy the page itself, as the dark theme test does.
    void TearDown() override
    {
        if (tab_ != nullptr)
            destroyTab();
        LogicWindowTest::TearDown();
    }
    // Needs open() first, because setup_ is handed to the page here. May be called again after
    // destroyTab(), which is how the sash test plays a restart.
    void makeTab()
    {
        tab_ = place(GetParam().make(frame_));
        tab_->setSetup(setup_);
        // Inside the virtual screen, so that the whole page is in the picture.
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(1100, 560)), wxSize(1100, 560)));
        // A failed ASSERT returns from this helper alone: the layout below is skipped, but the
        // calling test carries on.
        ASSERT_TRUE(zarn::test::activate(*frame_));
        frame_->Layout();
        zarn::test::drainEvents();
    }
    // The setup is taken away while the page still exists, and the pointer is cleared so that
    // TearDown does not destroy the page twice. The sash test reads the saved splitter states
    // right after this call, so they must be in the settings by then.
    void destroyTab()
    {
        tab_->setSetup(nullptr);
        tab_->Destroy();
        tab_ = nullptr;
        zarn::test::drainEvents();
    }
    // Both callers select a single channel first, so the name entry has a text to wait for. The
    // result tells whether the picture was saved; an entry that never shows its text is reported
    // as a failure of its own.
    bool picture(const std::string& name)
    {
        tab_->Refresh();
        tab_->Update();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*editor().nameEdit()); }));
        // GTK fades an entry into its enabled look.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        // The condition looks at the clock alone, so this waits out the fade and not a state of
        // the page. Its result is not needed.
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= settled; });
        return zarn::test::saveControlPng(*tab_, wxString::FromUTF8(name));
    }
    // Valid only between makeTab() and destroyTab(). The panel is asked for at every call, so a
    // page made anew is picked up.
    channels::ChannelListPanel& list() const { return *tab_->channelList(); }
    vantic::logictab::LogicEditor& editor() const { return *tab_->logicEditor(); }
    std::vector<std::string> headers() const
    {
        std::vector<std::string> shown;
        const zarn::Model& rows = list().sortProxy();
        for (int column = 0; column < rows.columnCount(zarn::ModelIndex::invalid()); ++column)
            shown.push_back(zarn::toUtf8(rows.columnHeaderText(column, zarn::ModelIndex::invalid())));
        return shown;
    }
    // Counted behind the list's filter: with two channels of the page's kind and a linear one in
    // the setup, this gives 2.
    int rows() const { return list().sortProxy().rowCount(zarn::ModelIndex::invalid()); }
    // Puts the channel into the setup without the list's add button. It leaves no undo step, which
    // the tests that compare steps() with 0 or 1 rely on.
    zarn::GuardedPtr<Channel> addOfKind(const char16_t* name) { return add(GetParam().addKind, name); }
    // 250 wide, or wider where the LED columns' headers need it.
    void expectFirstStartListWidth() const
    {
        // Sizes are compared in pixels, hence FromDIP: where one DIP is 1.5 pixels, the
        // notifications list must be 375 wide and the logic list wider than that.
        if (std::string(GetParam().name) == "LogicChannelsTab")
            EXPECT_GT(tab_->mainSplitter()->firstSize(), tab_->FromDIP(250));
        else
            EXPECT_EQ(tab_->mainSplitter()->firstSize(), tab_->FromDIP(250));
    }

    // Not owned by the fixture, since wxWidgets deletes a window through Destroy() or with its
    // parent. Null means that there is no page.
    LogicListTab* tab_ = nullptr;
};

TEST_P(LogicListTabTest, TheTabIsMadeForItsKindOfChannel)
{
    open(kAlarmLedDisplay);
    makeTab();
    EXPECT_EQ(tab_->GetName(), GetParam().name);
    EXPECT_EQ(list().filterFlags(), GetParam().filterFlags);
    EXPECT_EQ(list().newChannelKind(), GetParam().addKind) << "not the display's own kind";
    EXPECT_TRUE(list().emptyLabel()->IsShown());
    EXPECT_EQ(list().emptyLabel()->label()->GetLabel(), GetParam().emptyText);
    EXPECT_TRUE(editor().noChannelLabel()->IsShown());
    // List, editor, then the spare room, side by side.
    EXPECT_LT(list().GetScreenPosition().x, editor().GetScreenPosition().x);
    expectFirstStartListWidth();
    EXPECT_EQ(tab_->rightSplitter()->firstSize(), tab_->FromDIP(600));
    EXPECT_EQ(list().GetSize().x, tab_->mainSplitter()->firstSize());
}

TEST_P(LogicListTabTest, OneSelectedRowIsEditedTwoAreNot)
{
    open(kAlarmLedDisplay);
    const zarn::GuardedPtr<Channel> first = addOfKind(u"Brake Warning");
    const zarn::GuardedPtr<Channel> second = addOfKind(u"Oil Warning");
    // Channels of other kinds stay off the list.
    add(kLinearKind, u"Oil Pressure");
    makeTab();
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(list().emptyLabel()->IsShown());

    list().selectChannels({first});
    // Lets everything the selection has queued run before the editor is looked at.
    zarn::test::drainEvents();
    EXPECT_EQ(editor().channel().get(), first.get());
    EXPECT_EQ(editor().nameEdit()->GetValue(), "Brake Warning");
    EXPECT_TRUE(editor().nameEdit()->IsEnabled());
    EXPECT_NE(editor().currentPage(), nullptr);
    EXPECT_TRUE(picture(GetParam().name));

    list().selectChannels({first, second});
    zarn::test::drainEvents();
    // The editor takes one channel at a time, so a selection of two leaves it with none, just as
    // an empty selection does.
    EXPECT_EQ(editor().channel().get(), nullptr);
    EXPECT_TRUE(editor().noChannelLabel()->IsShown());
    EXPECT_EQ(steps(), 0) << "viewing records nothing";

    // Closing the setup lets everything go.
    tab_->setSetup(nullptr);
    zarn::test::drainEvents();
    // TearDown will pass null once more, so setSetup must accept null twice in a row.
    EXPECT_EQ(list().model(), nullptr);
    EXPECT_EQ(editor().channel().get(), nullptr);
    EXPECT_EQ(tab_->ledSetup(), nullptr);
}

TEST_P(LogicListTabTest, PictureInTheDarkTheme)
{
    // Set before the page is made, so that its controls are created under the dark theme.
    const zarn::test::ScopedTheme dark(true);
    open(kAlarmLedDisplay);
    const zarn::GuardedPtr<Channel> made = addOfKind(u"Brake Warning");
    makeTab();
    list().selectChannels({made});
    zarn::test::drainEvents();
    EXPECT_EQ(editor().channel().get(), made.get());
    EXPECT_TRUE(picture(std::string(GetParam().name) + "-dark"));
    // Destroyed here and not in TearDown, because the scoped theme ends with this function and the
    // page should not outlive it.
    destroyTab();
}

TEST_P(LogicListTabTest, AddMakesTheFirstChannelOfTheKindAndTheListShowsIt)
{
    open(kAlarmLedDisplay);
    makeTab();
    list().addChannel();
    zarn::test::drainEvents();
    const zarn::GuardedPtr<Channel> made = channel(GetParam().firstAdded);
    ASSERT_TRUE(made);
    // The flags are a mask: one shared bit is enough for the list to take the channel.
    EXPECT_TRUE(made->kindFlags() & GetParam().filterFlags);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(zarn::toUtf8(list().sortProxy().text(zarn::ModelIndex(0, 0), zarn::kDisplayRole)),
              zarn::toUtf8(zarn::String(GetParam().firstAdded)));
    // A logic channel's first condition, a notification channel's first message.
    EXPECT_EQ(conditions(made), 1);
    // The new row is selected and edited.
    EXPECT_EQ(list().getSelectedChannel().get(), made.get());
    EXPECT_EQ(editor().channel().get(), made.get());

    // So is the next one, though another row was selected.
    list().addChannel();
    zarn::test::drainEvents();
    EXPECT_EQ(rows(), 2);
    // Without this check an empty selection would pass the next line, because null also differs
    // from the first channel.
    ASSERT_TRUE(list().getSelectedChannel());
    EXPECT_NE(list().getSelectedChannel().get(), made.get());
    EXPECT_EQ(editor().channel().get(), list().getSelectedChannel().get());
}

TEST_P(LogicListTabTest, CopyAndPasteWithoutASelectionDoNothingButAreHandled)
{
    open(kAlarmLedDisplay);
    addOfKind(u"Brake Warning");
    makeTab();
    // Plain text is no sensor, so pasting must be refused. It also serves as a marker: if copy()
    // wrote anything without a selection, the text would no longer be there at the end.
    putClipboardText(zarn::String(u"kept"));
    zarn::gui::wx::Action action;
    zarn::gui::wx::ActionEventArgs args(&action);
    const SuppressedMessages messages;
    EXPECT_FALSE(tab_->canCopy());
    EXPECT_FALSE(tab_->canPaste());
    tab_->copy();
    tab_->paste();
    // The handlers report the command as handled even though nothing was copied or pasted.
    EXPECT_TRUE(tab_->onCopySensor(false, args));
    EXPECT_TRUE(tab_->onPasteSensor(false, args));
    EXPECT_EQ(clipboardText(), zarn::String(u"kept"));
    EXPECT_EQ(messages.last(), "");
    EXPECT_EQ(steps(), 0);
}

TEST_P(LogicListTabTest, TheEditCommandsCopyAndPasteTheSelectedChannelsSensor)
{
    open(kAlarmLedDisplay);
    const zarn::GuardedPtr<Channel> from = addOfKind(u"Brake Warning");
    const zarn::GuardedPtr<Channel> to = addOfKind(u"Oil Warning");
    makeTab();
    list().selectChannels({from});
    zarn::test::drainEvents();
    EXPECT_TRUE(tab_->canCopy());
    tab_->copy();
    // Looks at the first character only, enough to tell the copied markup from other text. On an
    // empty clipboard substr gives an empty string, so the check fails and does not throw.
    EXPECT_EQ(clipboardText().substr(0, 1), zarn::String(u"<"));
    list().selectChannels({to});
    zarn::test::drainEvents();
    EXPECT_TRUE(tab_->canPaste());
    zarn::gui::wx::Action action;
    zarn::gui::wx::ActionEventArgs args(&action);
    EXPECT_TRUE(tab_->onPasteSensor(false, args));
    // An ASSERT, because the next line reads the first entry of the history. That entry must name
    // the channel pasted into, not the one copied from.
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(zarn::toUtf8(entryText(0)), "Paste sensor on channel Oil Warning");
}

TEST_P(LogicListTabTest, NavigatingFindsTheListsChannelsOnly)
{
    open(kAlarmLedDisplay);
    const zarn::GuardedPtr<Channel> made = addOfKind(u"Brake Warning");
    // This channel is in the setup but filtered out of the list, so its item is a real one that
    // the page must still refuse.
    const zarn::GuardedPtr<Channel> other = add(kLinearKind, u"Oil Pressure");
    makeTab();
    EXPECT_FALSE(tab_->navigateTo(nullptr));
    EXPECT_FALSE(tab_->navigateTo(setup_->rootItem()));
    EXPECT_FALSE(tab_->navigateTo(other->primaryChannel()->item()));
    EXPECT_TRUE(tab_->navigateTo(made->primaryChannel()->item()));
    zarn::test::drainEvents();
    EXPECT_EQ(list().getSelectedChannel().get(), made.get());
    EXPECT_EQ(editor().channel().get(), made.get());
}

TEST_P(LogicListTabTest, TheSetupsLedPartReachesTheEditor)
{
    open(kAlarmLedDisplay);
    makeTab();
    ASSERT_NE(tab_->ledSetup(), nullptr);
    // Addresses are compared: the page must hand on the setup's own LED part, not a copy of it.
    EXPECT_EQ(tab_->ledSetup(), &setup_->ledSetup());
    // The logic page's LED boxes write to it.
    const auto pageLeds = [this] { return static_cast<setupparts::LEDSetup*>(editor().logicPage()->ledSetup()); };
    EXPECT_EQ(pageLeds(), &setup_->ledSetup());
    tab_->setSetup(nullptr);
    EXPECT_EQ(tab_->ledSetup(), nullptr);
    EXPECT_EQ(pageLeds(), nullptr);
}

// The program's parts, but a setup made under them has no LED setup.
class NoLedParts : public ProgramDocumentParts {
public:
    // The other parts come from the base class unchanged, so the setup lacks nothing but this one.
    std::unique_ptr<setupparts::LEDSetup> makeLedSetup(SetupModel&) override { return nullptr; }
};

TEST_P(LogicListTabTest, ASetupWithoutLedSetupIsRefusedByTheLogicListOnly)
{
    open(kAlarmLedDisplay);
    addOfKind(u"Brake Warning");
    makeTab();
    // The list must have a row beforehand, or finding it without a model later would prove little.
    ASSERT_EQ(rows(), 1);
    NoLedParts noLeds;
    // Fetched before the swap, as instance() would give the replacement afterwards. The
    // replacement is in place just while the setup is made and is a local object, so the program's
    // factory must be back before this function ends.
    setupparts::SetupPartsFactory& program = setupparts::SetupPartsFactory::instance();
    setupparts::SetupPartsFactory::install(&noLeds);
    std::shared_ptr<SetupModel> bare = newSetup(kAlarmLedDisplay);
    setupparts::SetupPartsFactory::install(&program);
    // Asking such a setup for its LED part throws; it does not give null. The logic list runs into
    // this, while the notifications list must get by without it.
    ASSERT_THROW(bare->ledSetup(), zarn::InternalException);
    if (GetParam().addKind == kLogicKind) {
        try {
            tab_->setSetup(bare);
            ADD_FAILURE() << "accepted";
        } catch (const zarn::InternalException&) {
            EXPECT_EQ(zarn::toUtf8(zarn::exceptionText(std::current_exception())), "LED setup not created yet.");
        }
        // Nothing of the previous setup stays shown.
        EXPECT_EQ(tab_->setup(), nullptr);
        // The refusal must leave the page empty, not half switched: the old channel's row and
        // editor are gone although the new setup was not taken.
        EXPECT_EQ(list().model(), nullptr);
        EXPECT_EQ(editor().setup(), nullptr);
    } else {
        EXPECT_NO_THROW(tab_->setSetup(bare));
        EXPECT_EQ(tab_->setup(), bare);
        EXPECT_NE(list().model(), nullptr);
    }
    EXPECT_EQ(tab_->ledSetup(), nullptr);
    tab_->setSetup(nullptr);
}

// A fixture of its own, so that the lock is held just for tests that move the real pointer. As a
// member it lasts from before SetUp until after TearDown.
class LogicListTabSashTest : public LogicListTabTest {
protected:
    zarn::test::UiInputLock inputLock_;
};

TEST_P(LogicListTabSashTest, AMovedSashSurvivesARestart)
{
    open(kAlarmLedDisplay);
    makeTab();
    // The main sash dragged 60 pixels to the right with the mouse.
    zarn::gui::wx::SplitterSash* sash = tab_->mainSplitter()->sash();
    ASSERT_NE(sash, nullptr);
    const int before = tab_->mainSplitter()->firstSize();
    // The middle of the sash in screen coordinates: a sash of 6 by 500 at (250, 0) is grabbed at
    // (253, 250).
    const wxPoint grab = sash->GetScreenRect().GetPosition() + sash->GetSize() / 2;
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, grab));
    sim.MouseDown();
    // Both moves are measured from the grab point and do not add up: from x = 253 the pointer goes
    // to 283, then to 313, which is 60 in all.
    ASSERT_TRUE(zarn::test::movePointer(sim, grab + wxSize(30, 0)));
    ASSERT_TRUE(zarn::test::movePointer(sim, grab + wxSize(60, 0)));
    sim.MouseUp();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tab_->mainSplitter()->firstSize() != before; }));
    const int moved = tab_->mainSplitter()->firstSize();
    EXPECT_EQ(moved, before + 60);
    ASSERT_TRUE(zarn::test::parkPointer());
    tab_->rightSplitter()->setState(u"640,-1");
    // Read while the splitter still exists, to be compared with what the page has saved once it is
    // gone.
    const zarn::String mainState = tab_->mainSplitter()->state();

    destroyTab();
    const zarn::String prefix = zarn::fromUtf8(GetParam().name);
    EXPECT_EQ(settings_.valueForKey(prefix + u"/splitter/main", {}).toString(), mainState);
    EXPECT_EQ(settings_.valueForKey(prefix + u"/splitter/right", {}).toString(), zarn::String(u"640,-1"));
    // The same settings_ object feeds the new page, which stands for the next run of the program.
    makeTab();
    EXPECT_EQ(tab_->mainSplitter()->firstSize(), moved);
    EXPECT_EQ(tab_->rightSplitter()->firstSize(), 640);
    EXPECT_EQ(list().GetSize().x, moved);
}

TEST_P(LogicListTabTest, AnEmptySavedStateLeavesTheFirstStartSizes)
{
    const zarn::String prefix = zarn::fromUtf8(GetParam().name);
    // Written before the page is made, since it takes its saved sizes up while being built. One
    // value is empty and the other no state at all; neither may disturb the list's first width.
    settings_.setValueForKey(prefix + u"/splitter/main", zarn::Variant(zarn::String()));
    settings_.setValueForKey(prefix + u"/splitter/right", zarn::Variant(zarn::String(u"garbage")));
    open(kAlarmLedDisplay);
    makeTab();
    expectFirstStartListWidth();
}

INSTANTIATE_TEST_SUITE_P(BothTabs, LogicListTabTest, ::testing::ValuesIn(kTabKinds),
                         [](const ::testing::TestParamInfo<TabKind>& info) { return std::string(info.param.name); });
// A derived fixture inherits the parameter but not the instantiation, so without this line its
// test would not run. The tests of the base fixture are not repeated here.
INSTANTIATE_TEST_SUITE_P(BothTabs, LogicListTabSashTest, ::testing::ValuesIn(kTabKinds),
                         [](const ::testing::TestParamInfo<TabKind>& info) { return std::string(info.param.name); });

// The logic list's LED columns come with the display's alarm LEDs.
class LogicChannelsTabTest : public LogicWindowTest {
protected:
    void TearDown() override
    {
        if (tab_ != nullptr) {
            tab_->setSetup(nullptr);
            tab_->Destroy();
            zarn::test::drainEvents();
        }
        LogicWindowTest::TearDown();
    }
    // Read from the sort proxy, so columns that come and go with the setup are seen as the grid
    // gets them.
    std::vector<std::string> headers() const
    {
        std::vector<std::string> shown;
        const zarn::Model& rows = tab_->channelList()->sortProxy();
        for (int column = 0; column < rows.columnCount(zarn::ModelIndex::invalid()); ++column)
            shown.push_back(zarn::toUtf8(rows.columnHeaderText(column, zarn::ModelIndex::invalid())));
        return shown;
    }

    LogicChannelsTab* tab_ = nullptr;
};

TEST_F(LogicChannelsTabTest, TheLedColumnsFollowTheDisplay)
{
    struct Case {
        uint16_t display;
        std::vector<std::string> headers;
    };
    const Case cases[] = {
        {kNoAlarmLedDisplay, {"Logic Channels"}},
        {kAlarmLedDisplay, {"Logic Channels", "Left: Yellow", "Right: Red"}},
    };
    // One page takes both setups in turn, with no null between them, so the number of columns must
    // go 1, 1, 3 and back to 1.
    tab_ = place(new LogicChannelsTab(frame_));
    EXPECT_EQ(headers(), std::vector<std::string>{"Logic Channels"}) << "without a setup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        open(c.display);
        add(kLogicKind, u"Brake Warning");
        tab_->setSetup(setup_);
        zarn::test::drainEvents();
        EXPECT_EQ(headers(), c.headers);
        // Holds for the display without alarm LEDs too: the LED setup is there in both cases, so
        // it is the display that decides on the columns.
        EXPECT_EQ(tab_->modelProxy().ledSetup(), &setup_->ledSetup());
    }
    tab_->setSetup(nullptr);
    EXPECT_EQ(headers(), std::vector<std::string>{"Logic Channels"});
    EXPECT_EQ(tab_->modelProxy().ledSetup(), nullptr);
}

TEST_F(LogicChannelsTabTest, TheLedHeadersShowWholeAtTheFirstStart)
{
    open(kAlarmLedDisplay);
    add(kLogicKind, u"Brake Warning");
    tab_ = place(new LogicChannelsTab(frame_));
    tab_->setSetup(setup_);
    zarn::test::drainEvents();
    zarn::gui::wx::ModelGridAuto& grid = *tab_->channelList()->grid();
    const zarn::Model& rows = tab_->channelList()->sortProxy();
    ASSERT_EQ(rows.columnCount(zarn::ModelIndex::invalid()), 3);
    // Column 0 holds the names; the LED columns are 1 and 2.
    for (int column = 1; column < 3; ++column) {
        const wxString header = zarn::gui::wx::toWx(rows.columnHeaderText(column, zarn::ModelIndex::invalid()));
        SCOPED_TRACE(header.ToStdString());
        // Strictly wider than the bare text, which is why the logic list starts wider than the 250
        // of the notifications list.
        EXPECT_GT(grid.columnAxis().itemSize(column), static_cast<float>(grid.GetTextExtent(header).x));
    }
}

TEST_F(LogicChannelsTabTest, TickingAnLedCellIsOneStepAndTheListFollowsUndo)
{
    open(kAlarmLedDisplay);
    const zarn::GuardedPtr<Channel> made = add(kLogicKind, u"Brake Warning");
    tab_ = place(new LogicChannelsTab(frame_));
    tab_->setSetup(setup_);
    zarn::Model& rows = tab_->channelList()->sortProxy();
    // The alarm channel the tick makes is a logic channel too, and sorts first.
    const auto leftOf = [&] {
        const zarn::ModelIndex row = rows.findRow(zarn::String(u"Brake Warning"), zarn::kDisplayRole, true);
        return zarn::ModelIndex(row.row(), 1);
    };
    ASSERT_TRUE(rows.setValue(leftOf(), zarn::kCheckStateRole, zarn::Variant(true)));
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(zarn::toUtf8(entryText(0)), "Edit LED Triggers");
    EXPECT_TRUE(rows.value(leftOf(), zarn::kCheckStateRole).toBool());
    // The cell could show a tick of its own, so the setup's LED part is asked as well.
    EXPECT_TRUE(setup_->ledSetup().isOvkLedTrigger(setupparts::LEDSetup::OvkLedLeft, *made));
    history_.undo();
    // A single undo must clear the tick, although ticking also made a channel. The row is looked
    // up again, as it may have moved back.
    EXPECT_FALSE(rows.value(leftOf(), zarn::kCheckStateRole).toBool());
}

} // namespace
} // namespace logictab_test
