// The app panel base: its title with the docked window that hosts it, the
// rename prompt, screen commands forwarded up through nested panels, the
// context menu, best size, workspace persistence and its event table.
#include <gtest/gtest.h>

#include <stdexcept>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "frame/ActionStates.h"
#include "frame/ActionTable.h"
#include "panels/ActiveAppPanel.h"
#include "panels/AppPanel.h"
#include "panels/AppPanelActions.h"
#include "panels/docking/DockPanel.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace vantic::panels {
namespace {

namespace gw = zarn::gui::wx;

// A screens tab stand-in: implements the screen commands, counting them.
class ScreenCommandPanel : public AppPanel {
public:
    explicit ScreenCommandPanel(wxWindow* parent) : AppPanel(parent, 0, "ScreenCommandPanel") {}

    void screenClear() override
    {
        // The count goes up before the possible throw, so a call that fails is counted like one
        // that completes.
        ++clears;
        if (throwOnClear)
            throw std::runtime_error("clear failed");
        // Asks the inner panel while its own forwarded command is still running, which makes the
        // call re-enter the forwarding.
        if (nested != nullptr)
            nestedAnswer = nested->canScreenClear();
    }
    bool canScreenClear() override
    {
        ++clearQueries;
        if (nested != nullptr)
            nestedAnswer = nested->canScreenClear();
        // An inner panel can get true only from here, because a query with nothing above it
        // answers false.
        return true;
    }

    int clears = 0;
    int clearQueries = 0;
    bool throwOnClear = false;
    // Not owned. The nested test points it at a child of this panel; while it is null the panel
    // never calls back down.
    AppPanel* nested = nullptr;
    // Starts as true so that a false can only have been stored by a nested query.
    bool nestedAnswer = true;
};

// A panel with a context menu of one entry, remembering the call.
class MenuPanel : public AppPanel {
public:
    explicit MenuPanel(wxWindow* parent) : AppPanel(parent, 0, "MenuPanel") {}
    void fillContextMenu(gw::MenuPopup& menu, int flags, wxContextMenuEvent&) override
    {
        ++fills;
        lastFlags = flags;
        // Read before the entry is added, so it tells whether the menu arrived empty.
        itemsBefore = static_cast<int>(menu.GetMenuItemCount());
        menu.appendItem(wxS("Only entry"));
    }
    int fills = 0;
    // Both -1 values mark a fill that has not happened: a call with flags 0 on an empty menu
    // leaves 0 in each.
    int lastFlags = -1;
    int itemsBefore = -1;
};

// Answers the text prompts shown while it lives: types the text, then ends
// the prompt with the id.
class AppPanelPromptAnswer : public wxEventFilter {
public:
    // The filter is registered for exactly the life of the object, so it has to be constructed
    // before the prompt opens and must outlive it.
    AppPanelPromptAnswer(wxString text, int id) : text_(std::move(text)), id_(id) { wxEvtHandler::AddFilter(this); }
    ~AppPanelPromptAnswer() override { wxEvtHandler::RemoveFilter(this); }

    // Sees events ahead of their handlers. It looks only for the start of a CustomDialog and
    // returns Event_Skip for everything, so the normal handling goes on.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_INIT_DIALOG)
            if (auto* dialog = dynamic_cast<gw::CustomDialog*>(event.GetEventObject())) {
                // The queued call runs later, when the dialog may already be destroyed; the weak
                // reference then reads as null and the call returns.
                wxWeakRef<gw::CustomDialog> weak(dialog);
                // Ending the dialog inside its init event would come before its modal loop is
                // running. The queued call is run by that loop. It captures this, so the filter
                // must still exist then.
                wxTheApp->CallAfter([this, weak] {
                    if (!weak)
                        return;
                    if (auto* edit = dynamic_cast<gw::TextEdit*>(weak->FindWindow("promptText"))) {
                        // Read before the next line overwrites it, so the test can check what the
                        // prompt offered at first.
                        shownValue = edit->text();
                        edit->setText(text_);
                    }
                    // Outside the search for the edit field, so a prompt without that field still
                    // ends and the test does not hang in the modal loop.
                    weak->EndModal(id_);
                });
            }
        return Event_Skip;
    }

    zarn::String shownValue;

private:
    wxString text_;
    int id_;
};

class AppPanelTest : public zarn::test::WxAppTest<> {
protected:
    // A member rather than a local of SetUp, so the lock is held from before SetUp until after
    // TearDown.
    zarn::test::UiInputLock inputLock_;
    void SetUp() override
    {
        // The frame is laid out but not shown. Tests that need focus or painting call Show and
        // activate it themselves.
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("panels"), zarn::test::inputAreaFor(wxSize(640, 400)), wxSize(640, 400));
        dock_ = new MainDockPanelDocking(frame_);
        outer_ = new ScreenCommandPanel(frame_);
        // A child of outer_, which gives the chain inner_, outer_, frame. The commands climb it,
        // and the frame at its top is no AppPanel.
        inner_ = new AppPanel(outer_, 0, "Inner");
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(dock_, 1, wxEXPAND);
        sizer->Add(outer_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Layout();
    }
    void TearDown() override
    {
        // Cleared before the frame goes, because a lookup set by a test may hold a pointer to one
        // of the frame's controls.
        setCurrentTabPageLookup({});
        frame_->Destroy();
        // Destroy on a top-level window only queues the deletion, so the events are run here and
        // the windows are gone before the next test.
        zarn::test::drainEvents();
    }

    // A panel docked as a tool window titled "Docked title".
    AppPanel* dockedPanel(DockedWindow** docked = nullptr)
    {
        // Returns the panel and, on request, a plain pointer to its docked window. Neither is
        // owned by the caller.
        auto* panel = new AppPanel(dock_->contentWindow(), 0, "DockedPanel");
        const DockComponentPtr window(new DockedWindow(panel, u"Docked title", gw::Icon(), 0));
        if (docked != nullptr)
            *docked = window->asDockedWindow();
        // EXPECT instead of ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(dock_->dockComponent(window, DockPosition::Left));
        return panel;
    }

    wxFrame* frame_ = nullptr;
    MainDockPanelDocking* dock_ = nullptr;
    ScreenCommandPanel* outer_ = nullptr;
    AppPanel* inner_ = nullptr;
};

TEST_F(AppPanelTest, AnEmptyTitleIsTakenFromTheHostingDockedWindowAndKept)
{
    DockedWindow* docked = nullptr;
    AppPanel* panel = dockedPanel(&docked);
    EXPECT_EQ(findDockComponent(panel), docked);
    // This first read is what fills the panel's empty title; the later read depends on it having
    // happened.
    EXPECT_EQ(panel->title(), zarn::String(u"Docked title"));
    // Kept as the panel's own: the docked window's later title is not read.
    docked->tabs().active()->setTitle(u"Renamed elsewhere");
    EXPECT_EQ(panel->title(), zarn::String(u"Docked title"));
}

TEST_F(AppPanelTest, APanelWithoutHostKeepsItsEmptyTitle)
{
    EXPECT_EQ(findDockComponent(inner_), nullptr);
    EXPECT_TRUE(inner_->title().empty());
}

TEST_F(AppPanelTest, SettingATitleRetitlesTheDockedWindowAndTellsOncePerChange)
{
    DockedWindow* docked = nullptr;
    AppPanel* panel = dockedPanel(&docked);
    std::vector<zarn::String> told;
    // Connected before the first change. Three calls follow but only two differ from the title in
    // force, so two entries are expected.
    panel->titleChanged.connect([&](const zarn::String& text) { told.push_back(text); });
    panel->setTitle(u"Gauges");
    panel->setTitle(u"Gauges");
    panel->setTitle(u"Channels");
    EXPECT_EQ(told, (std::vector<zarn::String>{u"Gauges", u"Channels"}));
    EXPECT_EQ(docked->tabs().active()->title(), zarn::String(u"Channels"));
}

TEST_F(AppPanelTest, ADockedWindowAnnouncingThePanelTakesItsTitleAndPriorities)
{
    auto* panel = new AppPanel(dock_->contentWindow(), 0, "Announced");
    // Title and priorities have to be set before the DockedWindow is constructed, since the checks
    // read what it took over from the panel at that point.
    panel->setTitle(u"Own title");
    panel->setDockPriorities(3, 7);
    const DockComponentPtr docked(new DockedWindow(panel, u"Given title", gw::Icon(), 0));
    EXPECT_EQ(docked->title(), zarn::String(u"Own title"));
    // The first priority goes to the horizontal layout and the second to the vertical one: (3, 7)
    // gives horz 3 and vert 7.
    EXPECT_EQ(docked->dockLayout().horz.priority, 3);
    EXPECT_EQ(docked->dockLayout().vert.priority, 7);
    // A panel without a title leaves the docked window's.
    auto* untitled = new AppPanel(dock_->contentWindow(), 0, "Untitled");
    const DockComponentPtr other(new DockedWindow(untitled, u"Given title", gw::Icon(), 0));
    EXPECT_EQ(other->title(), zarn::String(u"Given title"));
}

TEST_F(AppPanelTest, ClosingADockedPanelClosesItsTabOnly)
{
    DockedWindow* docked = nullptr;
    AppPanel* panel = dockedPanel(&docked);
    EXPECT_FALSE(vantic::panels::closeDockedPanel(*inner_)) << "a panel in no docked window";
    // Closing deletes the panel, so it is watched through a weak reference; the plain pointer may
    // not be used after the close.
    const wxWeakRef<AppPanel> watched(panel);
    const size_t before = docked->tabs().tabs().size();
    ASSERT_EQ(before, 1u);
    EXPECT_TRUE(vantic::panels::closeDockedPanel(*panel));
    // Run before the check, so a deletion that was left to the event loop has taken place as well.
    zarn::test::drainEvents();
    EXPECT_FALSE(watched) << "the panel went with its tab";
}

// One answer to the rename prompt: the UTF-8 text typed, the id the prompt ends with and the title
// expected afterwards.
struct RenameCase {
    const char* typed;
    int answer;
    const char16_t* expected;
};

class AppPanelRenameTest : public AppPanelTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(AppPanelRenameTest, TheTypedTitleIsTrimmedOnOkAndIgnoredOtherwise)
{
    inner_->setTitle(u"Old");
    AppPanelPromptAnswer answer(wxString::FromUTF8(GetParam().typed), GetParam().answer);
    // Blocks in the prompt's modal loop until the filter made on the line above ends it.
    inner_->renameView();
    // Checked for each row, so the prompt has to open with the current title even when its answer
    // is then ignored.
    EXPECT_EQ(answer.shownValue, zarn::String(u"Old"));
    EXPECT_EQ(inner_->title(), zarn::String(GetParam().expected));
}

// The rows with 5100 take the typed text and the one with 5101 leaves "Old". Trimming removes tabs
// as well as spaces and keeps inner blanks. Three blanks become an empty title, which stays empty
// because inner_ has no docked window to take one from.
INSTANTIATE_TEST_SUITE_P(Answers, AppPanelRenameTest,
                         ::testing::Values(RenameCase{"  Gauges \t", 5100, u"Gauges"},
                                           RenameCase{"Two words", 5100, u"Two words"},
                                           RenameCase{"   ", 5100, u""},
                                           RenameCase{"Ignored", 5101, u"Old"}));

TEST_F(AppPanelTest, RenamingToBlanksFallsBackToTheDockedWindowsTitle)
{
    AppPanel* panel = dockedPanel();
    // Names the panel and the docked window alike, so "Docked title" is already gone when the
    // prompt is answered with blanks.
    panel->setTitle(u"Mine");
    {
        AppPanelPromptAnswer answer(wxS("  "), 5100);
        panel->renameView();
    }
    // The empty title went to the docked window too; the fallback reads it.
    EXPECT_TRUE(panel->title().empty());
}

TEST_F(AppPanelTest, ScreenCommandsReachTheEnclosingPanel)
{
    // inner_ is a plain AppPanel without a clear of its own, so the counts can only rise on
    // outer_.
    inner_->screenClear();
    EXPECT_EQ(outer_->clears, 1);
    EXPECT_TRUE(inner_->canScreenClear());
    EXPECT_EQ(outer_->clearQueries, 1);
    // Nothing above: a command does nothing, a query answers false.
    EXPECT_FALSE(outer_->canScreenDuplicate());
    // There is no result to check; the test passes if the call returns without throwing.
    outer_->screenDuplicate();
}

TEST_F(AppPanelTest, ANestedCallOfTheSameForwardingAnswersFalse)
{
    // Closes a loop: inner_ forwards to outer_, which asks inner_ again. Without a guard in the
    // forwarding this would recurse without end. With it the second call on inner_ answers false,
    // and outer_ still gives true to the first.
    outer_->nested = inner_;
    EXPECT_TRUE(inner_->canScreenClear());
    EXPECT_EQ(outer_->clearQueries, 1) << "the nested query went no further";
    EXPECT_FALSE(outer_->nestedAnswer);
    // Set back to true, otherwise the false of the first half would satisfy the last check.
    outer_->nestedAnswer = true;
    // Here the outer call is the command and the nested one the query. The query still answers
    // false, so a running clear holds back canScreenClear too.
    inner_->screenClear();
    EXPECT_EQ(outer_->clears, 1);
    EXPECT_FALSE(outer_->nestedAnswer);
}

TEST_F(AppPanelTest, TheForwardingGuardIsClearedWhenTheCallThrows)
{
    outer_->throwOnClear = true;
    // The exception comes from outer_ and passes through the forwarding in inner_ on its way here.
    EXPECT_THROW(inner_->screenClear(), std::runtime_error);
    outer_->throwOnClear = false;
    // Not left set: the next call goes up again.
    EXPECT_TRUE(inner_->canScreenClear());
    inner_->screenClear();
    // One call that threw and one that completed.
    EXPECT_EQ(outer_->clears, 2);
}

TEST_F(AppPanelTest, WithoutAnActivePanelEveryPanelActionIsOffAndDeleteNotHandled)
{
    // Neither this control nor the frame around it is an AppPanel, so having the focus here makes
    // no panel active.
    auto* plain = new wxTextCtrl(frame_, wxID_ANY);
    frame_->GetSizer()->Add(plain);
    frame_->Show();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    plain->SetFocus();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == plain; }));
    // The tab page lookup names the same control, so it offers no panel either.
    setCurrentTabPageLookup([plain] { return plain; });
    ASSERT_EQ(getActiveAppPanel(), nullptr);

    frame::ActionStateInput input;
    // With a setup open, an action that is off cannot be off merely for want of a setup.
    input.setupOpen = true;
    input.tab = activeAppPanelAbilities();
    for (const auto& [key, enabled] : frame::computeActionStates(input).actions) {
        const std::string_view name(key);
        // The setup's own commands follow the setup, not a panel.
        if (name.starts_with("actions/file") || name.starts_with("actions/export") || name == "actions/uploadToDisplay" ||
            name == "actions/audit")
            continue;
        EXPECT_FALSE(enabled) << key;
    }
    const frame::ActionTable::Handlers handlers = appPanelActionHandlers();
    // For these three commands false reports that nothing was handled. Looking them up with at()
    // also fails the test if a key is missing from the table.
    for (const char* key : {"actions/editDelete", "actions/context/renameView", "actions/context/screenShot"}) {
        gw::ActionEventArgs args(nullptr);
        EXPECT_FALSE(handlers.at(key)(false, args)) << key;
    }
    gw::ActionEventArgs args(nullptr);
    EXPECT_TRUE(handlers.at("actions/editCut")(false, args)) << "a command without a panel still ends there";
}

TEST_F(AppPanelTest, TheActivePanelAnswersTheQueriesAndTakesTheCommands)
{
    frame_->Show();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    inner_->SetFocus();
    // Focus arrives through the event loop, so the test waits for it before it asks for the
    // abilities.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return getActiveAppPanel() == inner_; }));
    const frame::TabAbilities abilities = activeAppPanelAbilities();
    EXPECT_TRUE(abilities.clearScreen) << "forwarded to the enclosing panel";
    EXPECT_FALSE(abilities.cut);
    const frame::ActionTable::Handlers handlers = appPanelActionHandlers();
    gw::ActionEventArgs args(nullptr);
    // The handler calls the active panel inner_, which forwards to outer_, where the call is
    // counted.
    EXPECT_TRUE(handlers.at("actions/screenClear")(false, args));
    EXPECT_EQ(outer_->clears, 1);
    EXPECT_FALSE(handlers.at("actions/editDelete")(false, args)) << "the base deletes nothing";
    // The base panel reports configureView as handled and copySensor as not handled; the pair pins
    // that difference.
    EXPECT_TRUE(handlers.at("actions/context/configureView")(false, args));
    EXPECT_FALSE(handlers.at("actions/context/copySensor")(false, args));
}

TEST_F(AppPanelTest, TheContextMenuIsFilledAfterTheFocusMoves)
{
    auto* panel = new MenuPanel(frame_);
    frame_->GetSizer()->Add(panel, 1, wxEXPAND);
    frame_->Layout();
    frame_->Show();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, panel->GetId());
    // Builds the menu without popping it up, as an open menu would block the test until it is
    // dismissed.
    const auto menu = panel->makeContextMenu(event);
    EXPECT_EQ(panel->fills, 1);
    EXPECT_EQ(panel->lastFlags, 0);
    EXPECT_EQ(panel->itemsBefore, 0);
    EXPECT_EQ(menu->GetMenuItemCount(), 1u);
    // The test never sets the focus itself, so it is makeContextMenu that moved it to the panel.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return getActiveAppPanel() == panel; }));
    // The base offers nothing, so nothing pops up and the event returns.
    wxContextMenuEvent plain(wxEVT_CONTEXT_MENU, inner_->GetId());
    plain.SetEventObject(inner_);
    inner_->GetEventHandler()->ProcessEvent(plain);
    // The focus moves even though there was no menu to show.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return getActiveAppPanel() == inner_; }));
}

TEST_F(AppPanelTest, BestSizeIsTheStoredOneUnlessItsWidthIsNegative)
{
    // A new panel stores 200 by 200 and reports it whatever its contents are.
    EXPECT_EQ(inner_->GetBestSize(), wxSize(200, 200));
    auto* sized = new AppPanel(frame_, 0, "Sized");
    auto* child = new wxPanel(sized, wxID_ANY, wxDefaultPosition, wxSize(37, 23));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // wxFIXED_MINSIZE makes the sizer use the child's initial size of 37 by 23 as its minimum,
    // which gives the expected number.
    sizer->Add(child, 0, wxFIXED_MINSIZE);
    sized->SetSizer(sizer);
    // The negative width turns the stored size off and the sizer's own result is reported: 37 by
    // 23, and not a mix with the stored height 0.
    sized->setBestSize(wxSize(-1, 0));
    EXPECT_EQ(sized->GetBestSize(), wxSize(37, 23));
    EXPECT_EQ(inner_->GetMinSize(), wxSize(10, 10));
}

TEST_F(AppPanelTest, SerializeKeepsTheTitleUnderProperties)
{
    inner_->setTitle(u"Saved title");
    // serialize works in both directions. The archive made with 0 is written to, the one made with
    // 1 is parsed and read from.
    zarn::ArchiveXmlDoc written(0);
    ASSERT_TRUE(written.beginElement(L"panel"));
    inner_->serialize(written);
    // The element has to be closed before the text is taken from the archive.
    written.endElement();
    std::string xml;
    written.toString(xml);
    EXPECT_NE(xml.find("<properties>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Saved title"), std::string::npos) << xml;

    // A fresh panel has no title, so the one it ends up with can only come from the archive.
    auto* restored = new AppPanel(frame_, 0, "Restored");
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    ASSERT_TRUE(reading.beginElement(L"panel"));
    restored->serialize(reading);
    EXPECT_EQ(restored->title(), zarn::String(u"Saved title"));
}

TEST_F(AppPanelTest, RestoringWithoutPropertiesKeepsTheTitle)
{
    inner_->setTitle(u"Kept");
    zarn::ArchiveXmlDoc reading(1);
    // The panel element has content but no properties in it, and reading that must not blank the
    // title.
    reading.parse(std::string_view("<panel><other/></panel>"));
    ASSERT_TRUE(reading.beginElement(L"panel"));
    inner_->serialize(reading);
    EXPECT_EQ(inner_->title(), zarn::String(u"Kept"));
    EXPECT_EQ(inner_->setup(), nullptr);
}

// The panel's table leaves out the Panel's paint and erase handling.
void appPanelTestPaint(void* count, wxDC&)
{
    // The first argument is the untyped pointer given to setPaintCallback; it has to point to an
    // int.
    ++*static_cast<int*>(count);
}

TEST_F(AppPanelTest, ThePanelsPaintCallbackIsNotTheAppPanels)
{
    // The control of the experiment: its paints show that painting happens at all, without which a
    // count of zero for the AppPanel would prove nothing.
    auto* plain = new gw::Panel(frame_, "PlainPanel");
    auto* panel = new AppPanel(frame_, 0, "Painted");
    frame_->GetSizer()->Add(plain, 1, wxEXPAND);
    frame_->GetSizer()->Add(panel, 1, wxEXPAND);
    frame_->Layout();
    int plainPaints = 0;
    int panelPaints = 0;
    plain->setPaintCallback(&plainPaints, appPanelTestPaint);
    panel->setPaintCallback(&panelPaints, appPanelTestPaint);
    frame_->Show();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    plain->Refresh();
    panel->Refresh();
    // Both panels are updated in every round, so the AppPanel has had the same chance to paint
    // when the plain one ends the wait.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        plain->Update();
        panel->Update();
        return plainPaints > 0;
    }));
    EXPECT_EQ(panelPaints, 0);
}

TEST_F(AppPanelTest, ChangedSettingsRepaintAndPassOn)
{
    gw::SettingsChangedEvent event;
    event.SetEventObject(inner_);
    inner_->GetEventHandler()->ProcessEvent(event);
    // The event has to be skipped by the panel, so that handlers after it get to see the change as
    // well.
    EXPECT_TRUE(event.GetSkipped());
}

TEST_F(AppPanelTest, TheDestroyedSignalCarriesThePanel)
{
    auto* panel = new AppPanel(frame_, 0, "Short");
    AppPanel* told = nullptr;
    panel->destroyed.connect([&](AppPanel* gone) { told = gone; });
    // Deleted directly instead of through Destroy, so the signal has been sent when the line is
    // done. Afterwards only the address is compared; the panel is not touched.
    delete panel;
    EXPECT_EQ(told, panel);
}

} // namespace
} // namespace vantic::panels
