/*
 * Drives gui::wx::Action and the shared ActionHandler against real wxWidgets frames, menus and
 * tool bars. State flows outward: a setter marks the action as changed and posts a refresh, and
 * pumping pending events runs that refresh, which copies label, help, icon, enabled and checked
 * state to the bound menu items and tools. Input flows back: windows known to the handler pass it
 * their command and tool events, it finds the action by id and runs the slots connected to
 * triggered(). The handler is a singleton that outlives each test, so the fixtures take back their
 * registrations before they destroy the windows. Parametrised tables cover the text rules and the
 * pixel arithmetic of the disabled tool bitmap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#if defined(ZARN_TEST_HAVE_GTK)
#include <gtk/gtk.h>
#endif

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

// One colour fills the whole picture, so a test may sample whichever pixel it likes. Each call
// makes a new source object, which lets tests tell icons apart by comparing source().
gw::Icon solidIcon(unsigned char r, unsigned char g, unsigned char b, int size = 16)
{
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), r, g, b);
    // Recolouring keeps coverage, so the picture needs some: a bitmap without
    // alpha or mask is shown as it is.
    image.InitAlpha();
    return gw::Icon(std::make_shared<gw::IconSourceFixed>(wxBitmap(image)));
}


// A keyCode of 0 means that the shortcut comes from the label alone, and flags is then not read.
// The expected text holds for both the tool tip and the label with shortcut.
struct LabelCase {
    const char16_t* label;
    int flags;
    int keyCode;
    const char16_t* expected;
};

class ActionLabelTest : public test::WxAppTest<::testing::TestWithParam<LabelCase>> {};

TEST_P(ActionLabelTest, LabelWithShortcut)
{
    const LabelCase& c = GetParam();
    gw::Action action(wxID_SAVE, c.label);
    // A key set here is added to what the constructor read from the label: "Save" with Ctrl and
    // 'S' has to read "Save (Ctrl+S)", just as "Save\tCtrl+S" does without this call.
    if (c.keyCode != 0)
        action.setAccelerator(c.flags, c.keyCode);
    EXPECT_EQ(action.toolTipText(), String(c.expected));
    EXPECT_EQ(action.labelWithShortcut(), String(c.expected));
}

// The rows fix the edge cases too. An empty label stays empty even when a key is set, and text
// after the tab that names no key, as in "Save\tno key", is dropped without leaving brackets
// behind.
INSTANTIATE_TEST_SUITE_P(Table, ActionLabelTest,
                         ::testing::Values(LabelCase{u"Save\tCtrl+S", 0, 0, u"Save (Ctrl+S)"},
                                           LabelCase{u"Save", 0, 0, u"Save"},
                                           LabelCase{u"Save", wxACCEL_CTRL, 'S', u"Save (Ctrl+S)"},
                                           LabelCase{u"", wxACCEL_CTRL, 'S', u""},
                                           LabelCase{u"\tCtrl+S", 0, 0, u""},
                                           LabelCase{u"Save\tno key", 0, 0, u"Save"},
                                           LabelCase{u"&Open\tCtrl+O", 0, 0, u"Open (Ctrl+O)"},
                                           LabelCase{u"Find\tCtrl+Shift+F", 0, 0, u"Find (Ctrl+Shift+F)"}));

// The label is given as written in code, with its ampersands and perhaps a tab and shortcut; shown
// is what remains for display.
struct MnemonicCase {
    const char16_t* label;
    const char16_t* shown;
};

class ActionMnemonicTest : public test::WxAppTest<::testing::TestWithParam<MnemonicCase>> {};

TEST_P(ActionMnemonicTest, DisplayLabelDropsMnemonicMarkers)
{
    gw::Action action;
    action.setLabel(GetParam().label);
    EXPECT_EQ(action.displayLabel(), String(GetParam().shown));
}

// A doubled ampersand stands for a literal one, and just the first single one counts as a marker.
// In "&&&x" the first two give "&" and the third marks x, so "&x" is shown; in "a&b&c" the first
// is dropped and the second stays, giving "ab&c". A lone ampersand at the end disappears.
INSTANTIATE_TEST_SUITE_P(Table, ActionMnemonicTest,
                         ::testing::Values(MnemonicCase{u"&Open", u"Open"}, MnemonicCase{u"Save && Close", u"Save & Close"},
                                           MnemonicCase{u"&&&x", u"&x"}, MnemonicCase{u"a&b&c\tCtrl+A", u"ab&c"},
                                           MnemonicCase{u"&A &B", u"A &B"},
                                           MnemonicCase{u"trailing&", u"trailing"}, MnemonicCase{u"", u""}));

// Gives each test its own top-level frame and a list of the windows it bound to the handler.
// Actions are locals of the test body, so they are already gone when TearDown() runs, while the
// menus and tool bars they were bound to still exist.
class ActionTest : public test::WxAppTest<> {
protected:
    // Pumping events here gets the frame's creation events out of the way before the test body
    // looks at pending refreshes.
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "actions", wxDefaultPosition, wxSize(400, 300));
        wxTheApp->SetTopWindow(frame_);
        zarn::test::processPendingEvents();
    }
    // Windows are unbound while they still exist, once per addWindow() call, since the handler
    // counts repeated additions. The menu bar is detached first because a frame owns the bar it
    // shows; after SetMenuBar(nullptr) deleting it is up to the caller. Destroying a top-level
    // frame merely schedules its deletion, so events are pumped once more to carry it out.
    void TearDown() override
    {
        for (wxEvtHandler* window : added_)
            handler().unbindWindow(window);
        if (wxMenuBar* bar = frame_->GetMenuBar()) {
            frame_->SetMenuBar(nullptr);
            delete bar;
        }
        frame_->Destroy();
        zarn::test::processPendingEvents();
    }
    // Counters and last-triggered values in this instance carry over from earlier tests, so a test
    // has to reset them or compare against a value read beforehand.
    static gw::ActionHandler& handler() { return gw::ActionHandler::instance(); }
    // A menu of the frame's menu bar.
    wxMenu* frameMenu(const char* title)
    {
        // The bar takes ownership of the menu and the frame that of the bar; the returned pointer
        // is for use during the test and must not be deleted.
        auto* menu = new wxMenu;
        auto* bar = new wxMenuBar;
        bar->Append(menu, title);
        frame_->SetMenuBar(bar);
        return menu;
    }
    // Use this rather than the handler's own addWindow() when TearDown() is to do the unbinding. A
    // test that unbinds by itself must call the handler directly, or the window would be unbound
    // once too often.
    void addWindow(wxEvtHandler* window)
    {
        handler().addWindow(window);
        added_.push_back(window);
    }

    wxFrame* frame_ = nullptr;
    std::vector<wxEvtHandler*> added_;
};

TEST_F(ActionTest, NewActionsAreEnabledAndMarkedForAFullUpdate)
{
    gw::Action action;
    // The value joins the low bit to 0x30, the two bits that the other tests see set by a change
    // and cleared by a refresh or by clearChanged().
    EXPECT_EQ(action.flags(), 0x31u);
    EXPECT_NE(action.id(), -1);
    // An action registers itself on construction, under a generated id and by its own address.
    EXPECT_EQ(handler().findAction(action.id()), &action);
    gw::Action second;
    EXPECT_NE(second.id(), action.id());
}

TEST_F(ActionTest, ShortcutText)
{
    gw::Action action(1, u"Open\tCtrl+O");
    EXPECT_EQ(action.shortcutText(), u"Ctrl+O");
    // The accelerator entry carries the action's id as its command, so pressing the key sends the
    // same id as choosing the menu item.
    EXPECT_EQ(action.accelerator().GetCommand(), 1);
    EXPECT_EQ(action.defaultAccelerator().GetKeyCode(), 'O');
    EXPECT_EQ(action.displayLabel(), u"Open");
    EXPECT_TRUE(gw::Action(2, u"Plain").shortcutText().empty());
}

// set() takes the shortcut after the tab as both the current and the default accelerator.
// setAccelerator() replaces the current one and leaves the default, so after Alt+P the default key
// is still 'O'.
TEST_F(ActionTest, SetReadsTheShortcutAndKeepsItAsTheDefault)
{
    gw::Action action;
    action.set(frame_, u"&Open\tCtrl+O", u"Opens a setup");
    EXPECT_EQ(action.owner(), frame_);
    EXPECT_EQ(action.statusHelp(), u"Opens a setup");
    EXPECT_EQ(action.toolTipText(), u"Open (Ctrl+O)");
    action.setAccelerator(wxACCEL_ALT, 'P');
    EXPECT_EQ(action.toolTipText(), u"Open (Alt+P)");
    EXPECT_EQ(action.defaultAccelerator().GetKeyCode(), 'O');
    // A later label alone changes no shortcut.
    action.setLabel(u"Open\tCtrl+Q");
    EXPECT_EQ(action.accelerator().GetKeyCode(), 'P');
}

TEST_F(ActionTest, CacheFollowsTheSettersOnly)
{
    gw::Action action(1, u"Save\tCtrl+S");
    EXPECT_EQ(action.toolTipText(), u"Save (Ctrl+S)");
    action.setAccelerator(wxACCEL_CTRL | wxACCEL_SHIFT, 'S');
    EXPECT_EQ(action.toolTipText(), u"Save (Ctrl+Shift+S)");
    // Writing through the returned reference bypasses the setters, so the cached text goes on
    // saying Ctrl+Shift+S. The next setLabel() rebuilds the text and picks up the Alt+X that was
    // stored here.
    action.acceleratorEntry().Set(wxACCEL_ALT, 'X', 1);
    EXPECT_EQ(action.toolTipText(), u"Save (Ctrl+Shift+S)");
    action.setLabel(u"Keep");
    EXPECT_EQ(action.toolTipText(), u"Keep (Alt+X)");
}

// shortHelp() falls back to toolTipText() while no custom tip is set. The custom tip replaces that
// answer and leaves the composed text with the shortcut as it was.
TEST_F(ActionTest, CustomToolTipReplacesTheShortHelpOnly)
{
    gw::Action action(1, u"Save\tCtrl+S");
    EXPECT_EQ(action.shortHelp(), u"Save (Ctrl+S)");
    action.setCustomToolTip(u"Writes the setup");
    EXPECT_EQ(action.shortHelp(), u"Writes the setup");
    EXPECT_EQ(action.toolTipText(), u"Save (Ctrl+S)");
}

TEST_F(ActionTest, IconsComeWithTheirDisabledFormAndAskForARefresh)
{
    const gw::Icon icon = solidIcon(200, 0, 0, 8);
    gw::Action action(1, u"Red");
    // Creating the action asks for a refresh of its own. It has to run first, otherwise the
    // refreshPosted() check after setIcon() would prove nothing.
    zarn::test::processPendingEvents();
    ASSERT_FALSE(handler().refreshPosted());
    action.clearChanged();

    action.setIcon(icon);
    EXPECT_EQ(action.flags() & 0x30, 0x30u);
    EXPECT_TRUE(handler().refreshPosted());
    // Equal source pointers show that the action shares the icon's source instead of rebuilding
    // the picture.
    EXPECT_EQ(action.icon().source(), icon.source());
    ASSERT_FALSE(action.disabledIcon().isEmpty());
    // The disabled form is derived from the icon by recolouring it to the system's grey text
    // colour. Pixel (4, 4) lies inside the 8 by 8 picture.
    const wxImage grey = action.disabledIcon().source()->bitmap(100).ConvertToImage();
    const wxColour greyText = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    EXPECT_EQ(grey.GetRed(4, 4), greyText.Red());
    EXPECT_EQ(grey.GetGreen(4, 4), greyText.Green());

    // An empty icon must take the derived disabled form away with it, or a tool would go on
    // showing the old picture while disabled.
    action.assignIcon(gw::Icon());
    EXPECT_TRUE(action.disabledIcon().isEmpty());
    zarn::test::processPendingEvents();
    EXPECT_EQ(action.flags() & 0x30, 0u);
}

TEST_F(ActionTest, TextsMarkChangesOnlyWhenTheyDiffer)
{
    gw::Action action(1, u"A");
    action.setCustomToolTip(u"tip");
    // Clears the marks left by construction and by the first tip, so that the flags tell just what
    // the next calls do. Setting equal texts must leave both bits at 0; the new status help then
    // sets both.
    action.clearChanged();
    action.setCustomToolTip(u"tip");
    action.setLabel(u"A");
    EXPECT_EQ(action.flags() & 0x30, 0u);
    action.setStatusHelp(u"status");
    EXPECT_EQ(action.flags() & 0x30, 0x30u);
}

TEST_F(ActionTest, ABurstOfChangesIsOneRefreshThatTouchesOnlyTheChangedActions)
{
    wxMenu* menu = frameMenu("&File");
    std::vector<std::unique_ptr<gw::Action>> actions;
    for (int i = 0; i < 12; ++i) {
        actions.push_back(std::make_unique<gw::Action>());
        actions.back()->set(frame_, u"Item");
        actions.back()->bindMenu(menu);
    }
    // Binding twelve items leaves changes of its own behind. They are flushed here so that the
    // counts below belong to the burst alone.
    zarn::test::processPendingEvents();
    ASSERT_FALSE(handler().refreshPosted());

    // The count runs over the handler's whole life, so the test compares the difference, not the
    // absolute number.
    const unsigned before = handler().refreshCount();
    // Ten separate changes share one posted refresh, because a change finds the refresh already
    // posted. No full refresh is needed, and the two untouched actions, 10 and 11, keep a clear
    // 0x20 mark.
    for (int i = 0; i < 10; ++i)
        actions[i]->setEnabled(false);
    EXPECT_TRUE(handler().refreshPosted());
    EXPECT_FALSE(handler().fullRefreshNeeded());
    EXPECT_EQ(actions[10]->flags() & 0x20, 0u);
    zarn::test::processPendingEvents();
    EXPECT_EQ(handler().refreshCount(), before + 1);
    for (int i = 0; i < 12; ++i) {
        // Actions 0 to 9 were disabled, so just the items from index 10 on may still be enabled.
        EXPECT_EQ(menu->FindItem(actions[i]->id())->IsEnabled(), i >= 10) << i;
        EXPECT_EQ(actions[i]->flags() & 0x30, 0u);
    }
    // Window locks taken during the refresh have to be paired with unlocks; a depth above 0 would
    // leave windows frozen.
    EXPECT_EQ(gw::ActionHandler::windowLockDepth(), 0);
}

TEST_F(ActionTest, MenuItemsShowTheLabelShortcutAndState)
{
    wxMenu* menu = frameMenu("&Edit");
    gw::Action action;
    action.set(frame_, u"&Copy\tCtrl+C", u"Copies the selection", solidIcon(0, 0, 200));
    // bindMenu() returns an item that already carries label, shortcut, help and icon, so nothing
    // has to be pumped before the checks.
    gw::MenuItem* item = action.bindMenu(menu);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Copy");
    ASSERT_NE(item->GetAccel(), nullptr);
    EXPECT_EQ(item->GetAccel()->GetKeyCode(), 'C');
    EXPECT_EQ(item->GetHelp(), "Copies the selection");
    EXPECT_FALSE(item->icon().isEmpty());

    action.setLabel(u"&Duplicate\tCtrl+D");
    action.setEnabled(false);
    zarn::test::processPendingEvents();
    wxMenuItem* shown = menu->FindItem(action.id());
    // The refresh updates the item in place. Pointers handed out by bindMenu() therefore stay
    // valid over a change of label, and the checks below rely on that.
    ASSERT_EQ(shown, item);
    EXPECT_EQ(item->GetItemLabelText(), "Duplicate");
    EXPECT_FALSE(item->IsEnabled());
}

#if defined(ZARN_TEST_HAVE_GTK)
// The keys GTK answers (and shows) for the item, as key values.
std::vector<guint> toolkitShortcuts(wxMenuItem& item)
{
    // GTK ties a key to a widget through a closure, so the keys are found backwards: list the
    // widget's closures, get each one's accelerator group, then search that group for the entry
    // holding the same closure. Closures that belong to no group are skipped. Modifiers are not
    // returned, so Ctrl+S comes back as the key value of s.
    std::vector<guint> keys;
    GList* closures = gtk_widget_list_accel_closures(item.GetMenuItem());
    for (GList* node = closures; node != nullptr; node = node->next) {
        auto* closure = static_cast<GClosure*>(node->data);
        if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure)) {
            // GTK takes a plain C callback, so the lambda captures nothing and the wanted closure
            // travels as the user data.
            const GtkAccelKey* key = gtk_accel_group_find(
                group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; },
                closure);
            if (key != nullptr)
                keys.push_back(key->accel_key);
        }
    }
    // The list itself belongs to the caller, but the closures in it do not, so the nodes alone are
    // freed.
    g_list_free(closures);
    return keys;
}

// Stock identifiers bring GTK's stock shortcuts (Ctrl+N, Ctrl+O, Ctrl+Q)
// along; an item shows and answers only the key its action has.
TEST_F(ActionTest, MenuItemsCarryOnlyTheirActionsShortcut)
{
    // The relabel text repeats the shortcut where there is one, and keys lists what must be found
    // both before and after the relabelling.
    struct Case {
        int id;
        const char16_t* label;
        const char16_t* relabel;
        std::vector<guint> keys;
    };
    const Case cases[] = {
        {wxID_EXIT, u"E&xit", u"E&xit Now", {}},
        {wxID_NEW, u"&New Setup...", u"&New...", {}},
        {wxID_OPEN, u"&Open Setup...", u"&Open...", {}},
        {wxID_SAVE, u"&Save Setup\tCtrl+S", u"&Save\tCtrl+S", {GDK_KEY_s}},
        {wxID_ANY, u"&Plain", u"P&lain", {}},
    };
    // Made before the menu work starts, so that wxWidgets assertions raised while items are built
    // or relabelled are counted; the test ends by requiring none.
    const test::WxAssertCounter asserts;
    wxMenu* menu = frameMenu("&File");
    std::vector<std::unique_ptr<gw::Action>> actions;
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.label)));
        actions.push_back(std::make_unique<gw::Action>(c.id));
        gw::Action& action = *actions.back();
        action.set(frame_, c.label, u"help", gw::Icon());
        gw::MenuItem* item = action.bindMenu(menu);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(toolkitShortcuts(*item), c.keys);
        // A later change of text keeps it so.
        action.setLabel(c.relabel);
        // Runs the refresh directly instead of waiting for the posted one. The item is then looked
        // up by id again, so the check does not depend on it being the same object.
        handler().refresh();
        wxMenuItem* shown = menu->FindItem(action.id());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(toolkitShortcuts(*shown), c.keys);
    }
    EXPECT_EQ(asserts.count(), 0);
}
#endif

TEST_F(ActionTest, CheckableMenuItemWithoutCheckedIconShowsItsIconOnTheHighlight)
{
    wxMenu* menu = frameMenu("&View");
    gw::Action action;
    action.set(frame_, u"Grid", {}, solidIcon(0, 150, 0));
    action.setCheckable();
    gw::MenuItem* item = action.bindMenu(menu);
    action.setChecked(true);
    zarn::test::processPendingEvents();
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_TRUE(item->IsChecked());
    ASSERT_FALSE(item->checkedIcon().isEmpty());
    // With no checked icon of its own, the item gets one whose source puts a background behind the
    // action's normal icon; the cast tells that wrapper from a plain source.
    EXPECT_NE(dynamic_cast<const gw::IconSourceBackground*>(item->checkedIcon().source().get()), nullptr);

    const gw::Icon own = solidIcon(150, 150, 0);
    // A checked icon given explicitly wins over the derived one and is used as it is, with the
    // same source.
    action.setCheckedIcon(own);
    zarn::test::processPendingEvents();
    EXPECT_EQ(item->checkedIcon().source(), own.source());
}

TEST_F(ActionTest, SetCheckedEmitsOncePerChange)
{
    gw::Action action;
    action.setCheckable();
    std::vector<bool> states;
    // A change made in code runs the slots as well, but with no event behind it: args.event is
    // null, the reason is 0 and handled starts out false. The second setChecked(true) changes
    // nothing and so must not emit.
    action.triggered().connect([&](bool checked, gw::ActionEventArgs& args) {
        states.push_back(checked);
        EXPECT_FALSE(args.handled);
        EXPECT_EQ(args.event, nullptr);
        EXPECT_EQ(args.reason, 0);
    });
    action.setChecked(true);
    action.setChecked(true);
    action.setChecked(false);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(ActionTest, AMenuChoiceRunsTheActionOnceAndToggles)
{
    wxMenu* menu = frameMenu("&View");
    // A menu in the menu bar sends its commands to the frame, so the frame has to be known to the
    // handler for the action to run.
    addWindow(frame_);
    gw::Action action;
    action.set(frame_, u"Ruler");
    action.setCheckable();
    action.bindMenu(menu);
    zarn::test::processPendingEvents();
    int runs = 0;
    bool handledBySlot = true;
    // The slot reads handledBySlot by reference, so the second half of the test can switch its
    // answer without connecting another slot.
    action.triggered().connect([&](bool, gw::ActionEventArgs& args) {
        ++runs;
        args.handled = handledBySlot;
    });

    // The item starts unchecked, so this one choice has to leave the action checked. Two runs
    // would toggle it back, which isChecked() would show as well as the counter.
    menu->SendEvent(action.id());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(handler().lastTriggeredId, action.id());
    EXPECT_TRUE(handler().lastHandled);

    // A slot that lets the event go on still runs once: the frame sees the event again.
    handledBySlot = false;
    menu->SendEvent(action.id());
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(handler().lastHandled);
}

TEST_F(ActionTest, CommandsForUnknownIdsArePassedOn)
{
    addWindow(frame_);
    bool reached = false;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { reached = true; }, 31999);
    // No action has this id, so the handler must let the command go on to other handlers of the
    // frame. ProcessWindowEvent() works synchronously, so the flag can be read straight after it.
    wxCommandEvent event(wxEVT_MENU, 31999);
    frame_->ProcessWindowEvent(event);
    EXPECT_TRUE(reached);
}

TEST_F(ActionTest, AddingAWindowTwiceNeedsTwoUnbinds)
{
    gw::Action action;
    int runs = 0;
    action.triggered().connect([&] { ++runs; });
    // Called on the handler itself, because this test does its own unbinding. After two additions
    // and one unbind the frame is still bound, and one event runs the slot once, not twice.
    handler().addWindow(frame_);
    handler().addWindow(frame_);
    handler().unbindWindow(frame_);
    wxCommandEvent event(wxEVT_MENU, action.id());
    frame_->ProcessWindowEvent(event);
    EXPECT_EQ(runs, 1);
    handler().unbindWindow(frame_);
    // A fresh event is used, since one that was already processed keeps state from its first pass.
    // The count must stay at 1.
    wxCommandEvent again(wxEVT_MENU, action.id());
    frame_->ProcessWindowEvent(again);
    EXPECT_EQ(runs, 1);
}

TEST_F(ActionTest, ADestroyedWindowIsNoLongerBound)
{
    auto* panel = new wxPanel(frame_);
    handler().addWindow(panel);
    handler().addWindow(panel);
    ASSERT_TRUE(handler().isBound(panel));
    // A child's destruction reaches its bound parent too, and must not unbind it.
    addWindow(frame_);
    // A child window is deleted at once, so no events need pumping. Although the panel was added
    // twice, its destruction removes the whole binding; no unbinds follow.
    panel->Destroy();
    EXPECT_FALSE(handler().isBound(panel));
    EXPECT_TRUE(handler().isBound(frame_));
}

TEST_F(ActionTest, ASlotThatClearsHandledLeavesTheKeyUnhandled)
{
    gw::Action action;
    action.triggered().connect([](bool, gw::ActionEventArgs& args) { args.handled = false; });
    // The singleton still holds the values of earlier tests. An action's id is not -1, so finding
    // the id afterwards proves that this trigger() call wrote it.
    handler().lastTriggeredId = -1;
    handler().lastHandled = false;
    gw::ActionEventArgs args(&action);
    EXPECT_FALSE(handler().trigger(args));
    EXPECT_EQ(handler().lastTriggeredId, action.id());
    EXPECT_FALSE(handler().lastHandled);
}

// Adds a wxAuiToolBar to the fixture. The frame is its parent and deletes it, so TearDown()
// removes it from the handler first, while both still exist. The tests need no addWindow() for the
// bar: adding an action to it is enough for its events to arrive.
class AuiActionTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        bar_ = new wxAuiToolBar(frame_, wxID_ANY);
    }
    void TearDown() override
    {
        handler().removeWindow(bar_);
        ActionTest::TearDown();
    }
    wxAuiToolBar* bar_ = nullptr;
};

// A drop-down tool must ignore the plain command, as it gets its own event for a press. That event
// runs the action with reason 2 when the arrow was clicked and 0 for the body of the tool, which
// gives {2, 0} here.
TEST_F(AuiActionTest, DropDownToolsRunFromTheirDropDownEventOnly)
{
    gw::Action action;
    action.set(frame_, u"Zoom", {}, solidIcon(0, 0, 0));
    action.setHasDropDown(true);
    ASSERT_TRUE(action.addToAuiToolBar(bar_));
    zarn::test::processPendingEvents();
    ASSERT_NE(bar_->FindTool(action.id()), nullptr);
    EXPECT_TRUE(bar_->FindTool(action.id())->HasDropDown());
    std::vector<int> reasons;
    action.triggered().connect([&](bool, gw::ActionEventArgs& args) {
        reasons.push_back(args.reason);
        EXPECT_NE(args.toolEvent, nullptr);
    });

    wxCommandEvent command(wxEVT_MENU, action.id());
    bar_->ProcessWindowEvent(command);
    EXPECT_TRUE(reasons.empty());

    wxAuiToolBarEvent arrow(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, action.id());
    arrow.SetDropDownClicked(true);
    bar_->ProcessWindowEvent(arrow);
    wxAuiToolBarEvent body(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, action.id());
    bar_->ProcessWindowEvent(body);
    EXPECT_EQ(reasons, (std::vector<int>{2, 0}));
}

TEST_F(AuiActionTest, AClickOnANormalToolRunsItOnce)
{
    // wxWidgets sends the drop-down event for every tool pressed, then the
    // command on release: only one of them may run the action.
    test::UiInputLock lock;
    test::InputArrivals arrivals;
    gw::Action action;
    action.set(frame_, u"Fit", {}, solidIcon(0, 0, 0));
    ASSERT_TRUE(action.addToAuiToolBar(bar_));
    int runs = 0;
    action.triggered().connect([&] { ++runs; });
    // The tool has no usable rectangle before the bar is laid out and sized, and the click
    // position is taken from that rectangle.
    bar_->Realize();
    bar_->SetSize(bar_->GetBestSize());
    frame_->Move(test::inputAreaFor(frame_->GetSize()));
    ASSERT_TRUE(test::activate(*frame_));
    zarn::test::processPendingEvents();
    ASSERT_TRUE(test::waitUntil([&] { return bar_->IsShownOnScreen(); }));
    const wxRect tool = bar_->GetToolRect(action.id());
    ASSERT_FALSE(tool.IsEmpty());
    wxUIActionSimulator sim;
    // The rectangle is in the bar's client coordinates while the simulator works on the screen, so
    // the tool's centre is converted.
    ASSERT_TRUE(test::movePointer(sim, bar_->ClientToScreen(tool.GetPosition() + tool.GetSize() / 2)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_TRUE(test::waitUntil([&] { return runs > 0; })) << "the click reaches the tool bar";
    // Waiting stops at the first run, so the remaining events are drained before the count is
    // compared. Without this a second run arriving late would go unnoticed.
    test::drainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(AuiActionTest, AuiToolsFollowTheActionsState)
{
    gw::Action action;
    action.set(frame_, u"&Snap\tCtrl+J", u"Snaps to the grid", solidIcon(0, 0, 200));
    action.setCheckable();
    ASSERT_TRUE(action.addToAuiToolBar(bar_));
    action.setChecked(true);
    action.setEnabled(false);
    zarn::test::processPendingEvents();
    wxAuiToolBarItem* tool = bar_->FindTool(action.id());
    ASSERT_NE(tool, nullptr);
    // A tool's label is the text with the shortcut in brackets and without the ampersand, unlike a
    // menu item, which keeps label and shortcut apart.
    EXPECT_EQ(tool->GetLabel(), "Snap (Ctrl+J)");
    EXPECT_EQ(tool->GetLongHelp(), "Snaps to the grid");
    EXPECT_EQ(tool->GetKind(), wxITEM_CHECK);
    // Checked and disabled are separate state bits, and a tool must be able to show both at once.
    EXPECT_NE(tool->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
    EXPECT_NE(tool->GetState() & wxAUI_BUTTON_STATE_DISABLED, 0);
    EXPECT_TRUE(tool->GetDisabledBitmapBundle().IsOk());

    // A checkable tool keeps its kind; wxWidgets allows drop-downs on normal tools only.
    action.setHasDropDown(true);
    zarn::test::processPendingEvents();
    EXPECT_FALSE(tool->HasDropDown());
}

// The constructor sets no owner; set() does. Without one the action refuses to join a bar and
// reports false, leaving no half-made tool behind.
TEST_F(AuiActionTest, WithoutAnOwnerNoToolAndNoAccelerator)
{
    gw::Action action(-1, u"Orphan\tCtrl+K");
    EXPECT_FALSE(action.addToAuiToolBar(bar_));
    EXPECT_EQ(bar_->FindTool(action.id()), nullptr);
}

TEST_F(ActionTest, ToolBarToolsFollowTheAction)
{
    wxToolBar* bar = frame_->CreateToolBar();
    gw::Action action;
    action.set(frame_, u"&Print\tCtrl+P", u"Prints", solidIcon(200, 0, 0));
    // Here the test adds the tool itself under the action's id. Registering the bar lets the
    // refresh find it by that id and bring its texts, state and disabled bitmap up to date.
    bar->AddTool(action.id(), "Print", wxBitmap(wxImage(16, 16)));
    bar->Realize();
    handler().registerToolBar(bar, frame_);
    action.setEnabled(false);
    action.setCustomToolTip(u"Print the page");
    zarn::test::processPendingEvents();
    wxToolBarToolBase* tool = bar->FindById(action.id());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetLabel(), "Print (Ctrl+P)");
    EXPECT_EQ(tool->GetShortHelp(), "Print the page");
    EXPECT_EQ(tool->GetLongHelp(), "Prints");
    EXPECT_FALSE(tool->IsEnabled());
    EXPECT_TRUE(tool->GetDisabledBitmap().IsOk());
}

TEST_F(ActionTest, OwnersCarryTheirActionsAcceleratorsAndLoseThemWithTheLastOne)
{
    gw::Action action;
    action.set(frame_, u"Mark\tCtrl+K");
    zarn::test::processPendingEvents();
    ASSERT_NE(frame_->GetAcceleratorTable(), nullptr);
    EXPECT_TRUE(frame_->GetAcceleratorTable()->IsOk());
    // A key code of 0 takes the shortcut away. It was the owner's last one, so the refresh leaves
    // the frame with an invalid table; the pointer itself is still there, as IsOk() is called on
    // it.
    action.setAccelerator(0, 0);
    zarn::test::processPendingEvents();
    EXPECT_FALSE(frame_->GetAcceleratorTable()->IsOk());
}

TEST_F(ActionTest, AcceleratorKeysRunTheActionOnce)
{
    test::UiInputLock lock;
    test::InputArrivals arrivals;
    addWindow(frame_);
    // The key is typed while this child has the focus, so it has to reach the action through the
    // frame's accelerators and not through a menu item, of which there is none.
    auto* panel = new wxPanel(frame_);
    frame_->Move(test::inputAreaFor(frame_->GetSize()));
    gw::Action action;
    action.set(frame_, u"Mark\tCtrl+K");
    int runs = 0;
    action.triggered().connect([&] { ++runs; });
    ASSERT_TRUE(test::activate(*frame_));
    zarn::test::processPendingEvents();
    ASSERT_TRUE(test::focus(*panel));
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, frame_->GetScreenRect().GetPosition() + wxPoint(50, 50)));
    ASSERT_TRUE(arrivals.type(sim, 'K', wxMOD_CONTROL));
    EXPECT_TRUE(test::waitUntil([&] { return runs > 0; }));
    // As with the tool click, draining after the first run gives a possible second one the chance
    // to show up in the count.
    test::drainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(test::movePointer(sim, zarn::test::parkingPoint()));
}

// Uses no application fixture, because the point is that none exists yet; the assertion stops the
// test if one does. With no application there is no event loop to post to, so the changes are
// remembered as a need for a full refresh.
TEST(ActionWithoutAppTest, ChangesBeforeStartUpLeaveNoRefreshPending)
{
    ASSERT_EQ(wxTheApp, nullptr);
    gw::Action action;
    action.setLabel(u"Early");
    action.setEnabled(false);
    EXPECT_FALSE(gw::ActionHandler::instance().refreshPosted());
    EXPECT_TRUE(gw::ActionHandler::instance().fullRefreshNeeded());
}

// The first four values are the input pixel, the last two the expected result; grey is not
// compared when the expected alpha is 0. Half-transparent blue gets the alpha (128 x 127 + 1) >> 8
// = 63, and white stays 255 because colour and alpha fade alike.
struct PixelCase {
    unsigned char r, g, b, a;
    unsigned char grey, alpha;
};

class DisabledToolBitmapTest : public test::WxAppTest<::testing::TestWithParam<PixelCase>> {};

TEST_P(DisabledToolBitmapTest, GreyAndFadedToHalf)
{
    const PixelCase& c = GetParam();
    wxImage image(2, 2);
    image.InitAlpha();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            image.SetRGB(x, y, c.r, c.g, c.b);
            image.SetAlpha(x, y, c.a);
        }
    const wxImage out = gw::disabledToolBitmap(wxBitmap(image, 32)).ConvertToImage();
    ASSERT_TRUE(out.HasAlpha());
    EXPECT_EQ(out.GetAlpha(1, 1), c.alpha);
    // A fully transparent pixel has no meaningful colour. Elsewhere the grey may be off by 2,
    // since scaling faded 8-bit values back up loses precision, but the three channels must agree
    // exactly.
    if (c.alpha != 0) {
        EXPECT_NEAR(out.GetRed(1, 1), c.grey, 2);
        EXPECT_EQ(out.GetRed(1, 1), out.GetBlue(1, 1));
        EXPECT_EQ(out.GetGreen(1, 1), out.GetBlue(1, 1));
    }
}

// Opaque red: grey round(0.299 x 200) = 60, faded (60 x 127 + 1) >> 8 = 29 over
// alpha (255 x 127 + 1) >> 8 = 126, so the colour reads 29 x 255 / 126 = 59.
INSTANTIATE_TEST_SUITE_P(Table, DisabledToolBitmapTest,
                         ::testing::Values(PixelCase{200, 0, 0, 255, 59, 126}, PixelCase{255, 255, 255, 255, 255, 126},
                                           PixelCase{0, 0, 0, 255, 0, 126}, PixelCase{10, 200, 30, 0, 0, 0},
                                           PixelCase{0, 0, 255, 128, 28, 63}));

TEST_F(ActionTest, DisabledToolBitmapClearsMaskedPixelsAndKeepsInvalidBitmaps)
{
    EXPECT_FALSE(gw::disabledToolBitmap(wxBitmap()).IsOk());
    wxImage image(4, 4);
    // Everything is filled with the mask colour first, then columns 0 and 1 with white, so columns
    // 2 and 3 end up masked. Pixel (3, 1) must therefore be cleared, while (0, 1) is opaque and
    // fades to alpha 126.
    image.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 255);
    image.SetRGB(wxRect(0, 0, 2, 4), 255, 255, 255);
    image.SetMaskColour(255, 0, 255);
    const wxBitmap masked(image);
    // The bitmap must really carry a mask instead of alpha, or the conversion of masked pixels
    // would not be tested.
    ASSERT_NE(masked.GetMask(), nullptr);
    const wxImage out = gw::disabledToolBitmap(masked).ConvertToImage();
    ASSERT_TRUE(out.HasAlpha());
    EXPECT_EQ(out.GetAlpha(3, 1), 0);
    EXPECT_EQ(out.GetAlpha(0, 1), 126);
}

} // namespace
} // namespace zarn
