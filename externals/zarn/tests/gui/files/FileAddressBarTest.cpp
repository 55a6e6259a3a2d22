/*
 * Drives a live FileAddressBar in a real frame and checks what it shows, which menus and lists it
 * opens and which paths it announces. The fixture builds a temporary home and folder tree and
 * records what arrives through pathSelected in one list, which the tests compare. Pointer tests
 * use simulated input, while most key handling is checked by passing hand-made events straight to
 * the completer or the drop window. Folder listings come from workers through
 * MessageDelegateServer, so suggestions and drop-down rows appear only after the manual dispatcher
 * is pumped. Crumbs get their positions as the bar paints, so show() has to succeed before a
 * crumb's position is used.
 */
#include "zarn/gui/wx/files/FileAddressBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/files/FileAddressBarPrivate.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/menu/ScrolledMenuPanel.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/os/ShellNode.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

namespace fs = std::filesystem;
using Part = FileAddressBarPart;

// The receiver that signals are connected to, for the bar's pathSelected and for the drop window's
// activated in one test. Paths are appended in order of arrival and repeats are kept, so the size
// of the list tells how often the bar announced something.
struct Selections : GuardedObject {
    std::vector<ShellPath> paths;
};

// A home whose Documents folder is "Docs", and a tree to walk:
//   top/{a, C, F, g}, top/F/{x, y}, top/F/x/deep, home/Docs/sub/deeper
class FileAddressBarTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Every test here moves the focus or the pointer of the display.
        inputLock_.emplace();
        // Both variables are set before the bar exists, so the Documents folder it finds lies in
        // the temporary tree and not in the home of whoever runs the test.
        homeEnv_.emplace("HOME", temp_.file("home").c_str());
        configEnv_.emplace("XDG_CONFIG_HOME", temp_.file("config").c_str());
        // The user-dirs file in the configuration folder names the Documents folder. With $HOME
        // pointing at home, ShellNode::documents() becomes home/Docs, which the root menu and the
        // commit cases expect.
        temp_.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        // create_directories makes the missing parents too, so top/F and home/Docs/sub exist
        // without being listed here.
        for (const char* folder : {"home/Docs/sub/deeper", "top/a", "top/C", "top/g", "top/F/x/deep", "top/F/y"})
            fs::create_directories(temp_.dir() / folder);
        // A plain file beside x and y. The listings of top/F are expected to hold two entries, so
        // a file taken for a folder would make them fail.
        temp_.put("top/F/file.txt");
        frame_ = new wxFrame(nullptr, wxID_ANY, "address bar", test::inputAreaFor(wxSize(560, 120)), wxSize(560, 120));
        bar_ = new FileAddressBar(frame_);
        // A second control that can take the focus, so that a test can move it out of the bar.
        other_ = new wxTextCtrl(frame_, wxID_ANY, "elsewhere");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar_, 0, wxEXPAND);
        sizer->Add(other_, 0, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Layout();
        // Connected before a test sets its first path, so an announcement that setPath() should
        // not make would be recorded as well.
        bar_->pathSelected.connect(&selections_, [this](ShellPath path) { selections_.paths.push_back(path); });
    }
    void TearDown() override
    {
        // Destroying a frame is deferred, so the events are drained to let it go. What the workers
        // posted is then pumped while the fixture still lives, and the asserts are counted last so
        // that those raised during the teardown are included.
        frame_->Destroy();
        test::drainEvents();
        MessageDelegateServer::instance().manualDispatcher().pump();
        EXPECT_EQ(asserts_.count(), 0);
    }

    String at(std::string_view name) const { return temp_.at(name); }
    ShellPath pathOf(std::string_view name) const { return ShellPath(at(name)); }
    // Runs what the workers posted until done holds.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        // Each poll pumps before it asks done, on the test's own thread, so the condition sees the
        // effect of whatever has been posted so far.
        return test::waitUntil([&] {
            MessageDelegateServer::instance().manualDispatcher().pump();
            return done();
        });
    }
    bool show()
    {
        // Gives false when the frame cannot be activated or the layout does not come in time, and
        // leaves the failure to the caller's ASSERT_TRUE.
        if (!test::activate(*frame_))
            return false;
        // A last crumb with a negative x has not been placed yet. A bar without any crumbs has
        // nothing to place and counts as shown.
        return test::waitUntil([&] {
            return bar_->IsShownOnScreen() && (bar_->layout().crumbs.empty() || bar_->layout().crumbs.back().x >= 0);
        });
    }
    // The screen point of a crumb's name or chevron.
    wxPoint crumbPoint(int index, bool chevron) const
    {
        const FileAddressBarCrumb& crumb = bar_->layout().crumbs.at(static_cast<size_t>(index));
        // The chevron follows the name. For a crumb at x 31 with a text 40 wide, the name is hit
        // at 35 and the chevron at 31 + 40 + 12 = 83. Both values are valid only once the crumb
        // has been measured.
        const int x = chevron ? crumb.x + crumb.textWidth + 12 : crumb.x + 4;
        return bar_->ClientToScreen(wxPoint(x, bar_->GetClientSize().y / 2));
    }
    // Takes an x in the bar's client coordinates and aims at half its height. It serves the parts
    // that are not crumbs: the root chevron, the empty stretch and the drop button.
    wxPoint barPoint(int x) const { return bar_->ClientToScreen(wxPoint(x, bar_->GetClientSize().y / 2)); }
    static std::vector<String> menuLabels(ScrolledMenu* menu)
    {
        // No menu gives an empty list, so a missing menu fails the comparison of labels instead of
        // crashing the test.
        std::vector<String> labels;
        if (menu != nullptr)
            for (const ScrolledMenuItem& item : menu->panel()->items())
                labels.push_back(item.label);
        return labels;
    }
    // The bar at "top" editing, the text typed and its suggestions listed.
    ::testing::AssertionResult typeWithSuggestions(const String& text, int rows)
    {
        // Returns an AssertionResult so that the failing step is named at the caller's
        // ASSERT_TRUE. The text goes in only after the field has the focus, as it would for a
        // user.
        bar_->setPath(pathOf("top"));
        if (!show())
            return ::testing::AssertionFailure() << "the bar did not show";
        bar_->beginEdit();
        if (!test::waitUntil([&] { return wxWindow::FindFocus() == bar_->edit(); }))
            return ::testing::AssertionFailure() << "the field took no focus";
        // SetValue sends the text event that typing would send, which ChangeValue does not. The
        // suggestions depend on the bar noticing the change.
        bar_->edit()->SetValue(toWx(text));
        bar_->edit()->SetInsertionPointEnd();
        FileAddressBarPrivate& d = bar_->privatePart();
        // Waits for the exact number of rows as well as for the popup, since either one alone
        // could hold while the listing is still on its way.
        if (!pumpUntil([&] { return d.suggestModel.rowCount() == rows && d.completer.isPopupShown(); }))
            return ::testing::AssertionFailure() << "no " << rows << " suggestions";
        return ::testing::AssertionSuccess();
    }
    static wxKeyEvent key(int code)
    {
        // Only the key code is filled in, so the event carries no modifiers. It is handed directly
        // to a handler and needs neither focus nor a real key press.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        return event;
    }

    // Declared first and so destroyed last, after the environment overrides that point into it.
    test::TempDir temp_{"addressbar-gui"};
    std::optional<test::UiInputLock> inputLock_;
    std::optional<test::ScopedEnv> homeEnv_, configEnv_;
    // Counts from the construction of the fixture on, so asserts raised while the frame is built
    // also fail the test in TearDown().
    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    // Owned by the frame like any child window. The test that destroys the bar early sets this to
    // null.
    FileAddressBar* bar_ = nullptr;
    wxTextCtrl* other_ = nullptr;
    Selections selections_;
};

TEST_F(FileAddressBarTest, SetPathShowsCrumbsOutermostFirstAndAnnouncesNothing)
{
    // setPath() only displays a folder. The crumbs have to match the path's own getBreadCrumbs()
    // one by one, from "/" down to F, and the list of selections has to stay empty.
    const ShellPath folder = pathOf("top/F");
    bar_->setPath(folder);
    EXPECT_EQ(bar_->path(), folder);
    EXPECT_TRUE(selections_.paths.empty());
    const std::vector<ShellPath> expected = folder.getBreadCrumbs();
    ASSERT_EQ(bar_->layout().crumbs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bar_->layout().crumbs[i].path, expected[i]);
        EXPECT_EQ(bar_->layout().crumbs[i].name, expected[i].nameInFolder());
    }
    EXPECT_EQ(bar_->layout().crumbs.front().name, ShellPath(String(u"/")).nameInFolder());
    EXPECT_EQ(bar_->layout().crumbs.back().name, u"F");

    // selectPath() moves the bar as setPath() does and announces the folder too, so exactly one
    // selection is added.
    bar_->selectPath(pathOf("top"));
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0], pathOf("top"));
    EXPECT_EQ(bar_->layout().crumbs.back().name, u"top");
}

TEST_F(FileAddressBarTest, ANarrowBarDropsTheOutermostCrumbsAndKeepsTheCurrentOne)
{
    bar_->setPath(pathOf("top/F/x/deep"));
    ASSERT_TRUE(show());
    // The minimum width is lowered first, so that the layout of the narrowed frame can really make
    // the bar this small.
    bar_->SetMinSize(wxSize(120, -1));
    frame_->SetSize(wxSize(120, 120));
    frame_->Layout();
    // The crumbs are measured as the bar paints: a loaded machine may still
    // show the layout of the wider bar once the bar is narrow.
    const auto measuredNarrow = [&] {
        const int width = bar_->GetClientSize().x;
        int right = 0;
        // Hidden crumbs are left out, as their positions say nothing about the room in use. The
        // right edge of the visible ones must leave the drop button free: in a bar 120 wide they
        // must end at or before 120 - kDropButtonWidth.
        for (const FileAddressBarCrumb& crumb : bar_->layout().crumbs)
            if (crumb.visible)
                right = std::max(right, crumb.x + crumb.width);
        return width <= 120 && right <= width - FileAddressBarLayout::kDropButtonWidth;
    };
    ASSERT_TRUE(test::waitUntil([&] {
        // The repaint is forced on each poll, because the new width reaches the crumbs only
        // through a paint.
        bar_->Refresh();
        bar_->Update();
        return measuredNarrow();
    }));
    const auto& crumbs = bar_->layout().crumbs;
    EXPECT_TRUE(crumbs.back().visible);
    // The remaining crumb moves up to where the crumbs begin, just right of the root chevron that
    // the menu test reaches at x 24.
    EXPECT_EQ(crumbs.back().x, 31);
    // Stops one short of the end, since the last crumb is the current folder and was just found
    // visible.
    for (size_t i = 0; i + 1 < crumbs.size(); ++i)
        EXPECT_FALSE(crumbs[i].visible) << i;
}

// A bar laid out narrower or lower than its edit's margins, as a dialog's
// first layout pass gives it, sizes the edit to nothing: GTK takes no
// negative size, and says so with a critical.
TEST_F(FileAddressBarTest, ABarNarrowerThanItsMarginsGivesItsEditNoNegativeSize)
{
    bar_->setPath(pathOf("top/F/x"));
    ASSERT_TRUE(show());
    // Counts from here on, so that only the resizing below is judged and not the showing of the
    // frame.
    test::GtkCriticalCounter criticals;
    // Too narrow, too small both ways, too low, and at last roomy again, so that coming back from
    // nothing is covered too.
    for (const wxSize& size : {wxSize(20, 30), wxSize(1, 1), wxSize(33, 2), wxSize(300, 30)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        // Lowers the minimum so that it cannot hold the bar above the size under test.
        bar_->SetMinSize(wxSize(1, 1));
        bar_->SetSize(size);
        test::drainEvents();
        const wxWindowList& children = bar_->GetChildren();
        for (const wxWindow* child : children) {
            EXPECT_GE(child->GetSize().x, 0);
            EXPECT_GE(child->GetSize().y, 0);
        }
    }
    // The first message is quoted only if there is one, because front() of an empty list is
    // undefined.
    EXPECT_EQ(criticals.count(), 0u) << (criticals.messages().empty() ? "" : criticals.messages().front());
}

TEST_F(FileAddressBarTest, ACrumbNameNavigatesOnReleaseEvenToTheCurrentFolder)
{
    bar_->setPath(pathOf("top/F"));
    ASSERT_TRUE(show());
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // The last crumb is F and the one before it its parent, top. The subtraction needs at least
    // two crumbs, which a path below the temporary folder always has.
    const size_t parent = bar_->layout().crumbs.size() - 2;
    ASSERT_TRUE(test::movePointer(sim, crumbPoint(static_cast<int>(parent), false)));
    sim.MouseDown();
    // Waiting until the press has been taken gives the next check its meaning: without it, an
    // empty list could just mean that the press had not arrived yet.
    ASSERT_TRUE(test::waitUntil([&] { return bar_->layout().pressed.part == Part::Crumb; }));
    EXPECT_TRUE(selections_.paths.empty()) << "a press does not navigate";
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0], pathOf("top"));
    EXPECT_EQ(bar_->path(), pathOf("top"));

    // The current folder's crumb announces it again.
    ASSERT_TRUE(test::waitUntil([&] {
        // The navigation replaced the crumbs, and the new ones need a paint before crumbPoint()
        // can aim at them.
        bar_->Update();
        return bar_->layout().crumbs.back().x >= 0;
    }));
    // The index is worked out anew, because the bar now ends at top and has one crumb fewer than
    // before.
    ASSERT_TRUE(test::movePointer(sim, crumbPoint(static_cast<int>(bar_->layout().crumbs.size() - 1), false)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_EQ(selections_.paths.size(), 2u);
    EXPECT_EQ(selections_.paths[1], pathOf("top"));
    test::parkPointer();
}

TEST_F(FileAddressBarTest, ChevronsOpenMenusOnThePressAndMovingOverAnotherCrumbSwitches)
{
    bar_->setPath(pathOf("top/F"));
    ASSERT_TRUE(show());
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    const int last = static_cast<int>(bar_->layout().crumbs.size()) - 1;

    // The chevron after top lists the sub-folders of top, among them F, which the next crumb
    // shows.
    ASSERT_TRUE(test::movePointer(sim, crumbPoint(last - 1, true)));
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return bar_->menu() != nullptr && bar_->menu()->IsShown(); }));
    EXPECT_EQ(bar_->layout().open, (FileAddressBarHit{Part::CrumbChevron, last - 1}));
    EXPECT_EQ(bar_->openCrumb(), last - 1);
    // The order ignores case: sorted by character code, C and F would come before a.
    EXPECT_EQ(menuLabels(bar_->menu()), (std::vector<String>{u"a", u"C", u"F", u"g"}));
    // The chevron counts as fully open at once, with no steps in between to wait for.
    EXPECT_EQ(bar_->layout().crumbs[static_cast<size_t>(last - 1)].openLevel, 1.0);
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_TRUE(selections_.paths.empty());

    // Over the next crumb's name: its menu instead.
    ScrolledMenu* first = bar_->menu();
    // Switching may delete the first menu. The guard is asked before the plain pointer is used, so
    // the wait below holds whether the menu was deleted or only hidden.
    const GuardedPtr<ScrolledMenu> firstAlive(first);
    // No button is pressed here. While a menu is open, moving over a crumb's name is enough, and
    // the open hit then says Crumb and not CrumbChevron.
    ASSERT_TRUE(test::movePointer(sim, crumbPoint(last, false)));
    ASSERT_TRUE(test::waitUntil([&] { return bar_->openCrumb() == last; }));
    EXPECT_EQ(menuLabels(bar_->menu()), (std::vector<String>{u"x", u"y"}));
    EXPECT_TRUE(test::waitUntil([&] { return !firstAlive.isValid() || !first->IsShown(); }));
    EXPECT_EQ(bar_->layout().open, (FileAddressBarHit{Part::Crumb, last}));

    // Over the root chevron, with a crumb's menu open: the root's menu.
    ASSERT_TRUE(test::movePointer(sim, barPoint(24)));
    ASSERT_TRUE(test::waitUntil([&] { return bar_->layout().open.part == Part::RootChevron; }));
    // The root chevron belongs to no crumb, hence -1 although a menu is open.
    EXPECT_EQ(bar_->openCrumb(), -1);
    EXPECT_EQ(menuLabels(bar_->menu()), (std::vector<String>{u"Docs", ShellPath(String(u"/")).nameInFolder()}));

    // A menu entry selects its folder.
    bar_->menu()->panel()->activate(0);
    // The selection is there as soon as activate() returns, whereas the menu goes away later and
    // has to be waited for.
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0], ShellPath(ShellNode::documents()));
    EXPECT_TRUE(test::waitUntil([&] { return bar_->menu() == nullptr; }));
    EXPECT_EQ(bar_->layout().open, FileAddressBarHit{});
    test::parkPointer();
}

TEST_F(FileAddressBarTest, AnEmptyMenuIsNotShownAndLeavesTheOpenHit)
{
    bar_->setPath(pathOf("top/F/y"));
    // The folder y has no sub-folders, so there is nothing to list: the call returns false, and
    // neither a menu nor an open hit is left behind.
    EXPECT_FALSE(bar_->openSubFolderMenu(pathOf("top/F/y").toPidl(), 40));
    test::drainEvents();
    EXPECT_EQ(bar_->menu(), nullptr);
    EXPECT_EQ(bar_->layout().open, FileAddressBarHit{});
    // The same call for a folder with sub-folders, to show that the refusal above came from the
    // empty list.
    EXPECT_TRUE(bar_->openSubFolderMenu(pathOf("top/F").toPidl(), 40));
    ScrolledMenu* menu = bar_->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuLabels(menu), (std::vector<String>{u"x", u"y"}));
    menu->dismiss();
    EXPECT_TRUE(test::waitUntil([&] { return bar_->menu() == nullptr; }));
}

TEST_F(FileAddressBarTest, AClickOnAnEmptyPartEditsThePathAndEnterCommitsIt)
{
    bar_->setPath(pathOf("top"));
    ASSERT_TRUE(show());
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Sixty pixels from the right edge lies left of the drop button, which the drop-down test hits
    // at seven, and has to lie beyond the last crumb. Longer crumbs or a narrower frame would put
    // a crumb under the pointer.
    ASSERT_TRUE(test::movePointer(sim, barPoint(bar_->GetClientSize().x - 60)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    // Editing and focus are both awaited, as the key press further down goes to whichever window
    // has the focus.
    ASSERT_TRUE(test::waitUntil([&] { return bar_->isEditing() && wxWindow::FindFocus() == bar_->edit(); }));
    EXPECT_EQ(fromWx(bar_->edit()->GetValue()), at("top"));
    long from = 0, to = 0;
    bar_->edit()->GetSelection(&from, &to);
    // The selection spans the whole text, so that typing replaces the old path.
    EXPECT_EQ(to - from, static_cast<long>(bar_->edit()->GetValue().size())) << "all selected";

    // ChangeValue sends no text event, so the path is swapped without passing for typing, and
    // Enter then commits what the field holds.
    bar_->edit()->ChangeValue(toWx(at("top/F/x")));
    bar_->edit()->SetInsertionPointEnd();
    // The field goes as Enter is pressed: its release goes nowhere countable.
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(test::waitUntil([&] { return !selections_.paths.empty(); }));
    EXPECT_EQ(selections_.paths[0], pathOf("top/F/x"));
    EXPECT_FALSE(bar_->isEditing());
    test::parkPointer();
}

TEST_F(FileAddressBarTest, CommittingKeepsTheShellItemsOfTheFoldersShown)
{
    const ShellPath documents(ShellNode::documents());
    // The cases rest on Documents being a shell item of its own. Without that, its pidl could not
    // be told from that of the typed path.
    ASSERT_TRUE(documents.isBound());
    struct Case {
        ShellPath current;
        String typed;
        // The folder selected, or empty for none.
        ShellPath selected;
    };
    // Built with child() from Documents, so these items hang below it and not below "/", although
    // they name the same folders as the typed texts.
    const ShellPath sub = documents.child(u"sub");
    const ShellPath deeper = sub.child(u"deeper");
    const std::vector<Case> cases = {
        // Inside the current folder: below Documents, not below "/".
        {documents, at("home/Docs/sub/deeper"), deeper},
        // An ancestor of the current folder: that very item.
        {deeper, at("home/Docs"), documents},
        {deeper, at("home/Docs/sub"), sub},
        // Elsewhere: the typed path as it is.
        {documents, at("top/F"), pathOf("top/F")},
        // The current folder, a file or nothing: no selection.
        {sub, at("home/Docs/sub"), ShellPath()},
        {sub, at("nowhere"), ShellPath()},
        {sub, u"", ShellPath()},
    };
    // For example, with deeper shown and the text of home/Docs typed, the bar has to announce the
    // documents item it already holds among its ancestors and not a new one made from the text.
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        bar_->setPath(c.current);
        bar_->beginEdit();
        // Cleared after setPath() and beginEdit(), so that only what the commit announces is
        // counted.
        selections_.paths.clear();
        bar_->commitTypedText(c.typed);
        EXPECT_FALSE(bar_->isEditing());
        // An empty path stands for a commit that selects nothing. Editing ends in that case too,
        // and the bar stays at its folder.
        if (c.selected.isEmpty()) {
            EXPECT_TRUE(selections_.paths.empty());
            EXPECT_EQ(bar_->path(), c.current);
        } else {
            ASSERT_EQ(selections_.paths.size(), 1u);
            // Compared by pidl, because the point is which shell item was chosen and not only
            // which folder it names.
            EXPECT_EQ(selections_.paths[0].toPidl(), c.selected.toPidl());
        }
    }
}

TEST_F(FileAddressBarTest, EditingEndsWhenTheFocusLeavesTheBar)
{
    bar_->setPath(pathOf("top"));
    ASSERT_TRUE(show());
    // Focus that arrives by keyboard goes on to the edit and starts editing without any click.
    bar_->SetFocusFromKbd();
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == bar_->edit(); }));
    EXPECT_TRUE(bar_->isEditing());
    // The bar itself keeps the edit open.
    bar_->SetFocusIgnoringChildren();
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == bar_; }));
    EXPECT_TRUE(bar_->isEditing());
    ASSERT_TRUE(test::focus(*other_));
    EXPECT_TRUE(test::waitUntil([&] { return !bar_->isEditing(); }));
    // Ending the edit must not pull the focus back to the bar.
    EXPECT_EQ(wxWindow::FindFocus(), other_) << "the focus stays where it went";
    // Leaving the field drops the edit: nothing is announced and the path stays as it was.
    EXPECT_TRUE(selections_.paths.empty());
    EXPECT_EQ(bar_->path(), pathOf("top"));
}

TEST_F(FileAddressBarTest, TypingListsSuggestionsAndChoosingOneGoesThere)
{
    // The trailing separator asks for what lies inside top/F: the folders x and y but not
    // file.txt, hence two rows.
    ASSERT_TRUE(typeWithSuggestions(at("top/F/"), 2));
    FileAddressBarPrivate& d = bar_->privatePart();
    std::vector<String> listed = {d.suggestModel.item(0).pathText(), d.suggestModel.item(1).pathText()};
    // Sorted first, so the test does not depend on the order in which the suggestions are listed.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<String>{at("top/F/x"), at("top/F/y")}));

    // Down highlights a suggestion and shows its path in the field.
    wxKeyEvent down = key(WXK_DOWN);
    d.completer.onKeyDown(down);
    const ModelIndex current = d.completer.currentIndex();
    // The index is invalid while nothing is highlighted, so it is checked before its row is used
    // to fetch an item.
    ASSERT_TRUE(d.suggestModel.isValidIndex(current));
    const String shown = d.suggestModel.item(current.row()).pathText();
    EXPECT_EQ(fromWx(bar_->edit()->GetValue()), shown);
    wxKeyEvent enter = key(WXK_RETURN);
    d.completer.onKeyDown(enter);
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0].fileSystemPath(), shown);
    EXPECT_FALSE(bar_->isEditing());
}

// The typed folder is where Enter goes while its sub-folders are suggested:
// a suggestion counts only once the user moved to it.
TEST_F(FileAddressBarTest, EnterGoesToTheTypedFolderNotItsFirstSuggestion)
{
    // Without a trailing separator the sub-folders are suggested just the same, so two rows are
    // awaited here as well.
    ASSERT_TRUE(typeWithSuggestions(at("top/F"), 2));
    FileAddressBarPrivate& d = bar_->privatePart();
    // The popup is open but no row is current. This is what makes Enter commit the text and not a
    // row.
    EXPECT_FALSE(d.suggestModel.isValidIndex(d.completer.currentIndex())) << "nothing chosen yet";
    EXPECT_EQ(fromWx(bar_->edit()->GetValue()), at("top/F"));

    wxKeyEvent enter = key(WXK_RETURN);
    d.completer.onKeyDown(enter);
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0].fileSystemPath(), at("top/F"));
    EXPECT_FALSE(bar_->isEditing());
}

TEST_F(FileAddressBarTest, TheDropButtonListsNearbyFoldersAndItsKeysChoose)
{
    bar_->setPath(pathOf("top/F"));
    ASSERT_TRUE(show());
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Seven pixels from the right edge falls on the drop button.
    ASSERT_TRUE(test::movePointer(sim, barPoint(bar_->GetClientSize().x - 7)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    FileAddressBarPrivate& d = bar_->privatePart();
    // The rows come from a worker and the window may not exist before they arrive, so the pointer
    // is checked for null on each poll.
    ASSERT_TRUE(pumpUntil([&] {
        return d.dropModel.rowCount() > 0 && bar_->dropWindow() != nullptr && bar_->dropWindow()->IsShown();
    }));
    FileAddressBarDropWindow* window = bar_->dropWindow();
    // The list opens with "/", Documents and the desktop. It ends with g because the siblings of F
    // are listed too and g is the last of them.
    EXPECT_EQ(d.dropModel.item(0).pathText(), u"/");
    EXPECT_EQ(d.dropModel.item(1).pathText(), at("home/Docs"));
    EXPECT_TRUE(d.dropModel.item(2).shellPath().isDesktop());
    EXPECT_EQ(d.dropModel.item(d.dropModel.rowCount() - 1).pathText(), at("top/g"));
    const int rows = d.dropModel.rowCount();
    // The window grows with its rows up to twelve, plus 4 pixels. With rows 20 high, five rows
    // give 104 and thirty give 12 * 20 + 4 = 244.
    EXPECT_EQ(window->GetSize().y, static_cast<int>(window->grid()->rowAxis().itemSize(0)) * std::min(rows, 12) + 4);
    // The pointer leaves the list, so that the current row is moved by the keys alone from here
    // on.
    test::parkPointer();

    // Enter before any arrow key chooses nothing.
    std::vector<bool> activations;
    window->activated.connect(&selections_, [&](const ModelIndex& index) { activations.push_back(index.isValid()); });
    wxKeyEvent enter = key(WXK_RETURN);
    // The filter returns 1 for a key it has used up and -1 for one that should go on to its usual
    // receiver, as Tab does below.
    EXPECT_EQ(window->filterKeyDown(enter), 1);
    // The signal is still sent, with an invalid index, so a receiver has to check the index before
    // it uses it.
    EXPECT_EQ(activations, std::vector<bool>{false});
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(selections_.paths.empty());

    // Down then Enter: the first row.
    bar_->openDropDown();
    // The same window is shown again, so the pointer taken earlier stays good across closing and
    // opening.
    ASSERT_TRUE(window->IsShown());
    // Starts without a current row, so that Down has to go to the first row and not to the one
    // after an earlier choice.
    window->grid()->clearSelection();
    wxKeyEvent down = key(WXK_DOWN);
    EXPECT_EQ(window->filterKeyDown(down), 1);
    EXPECT_EQ(window->current().row(), 0);
    wxKeyEvent up = key(WXK_UP);
    EXPECT_EQ(window->filterKeyDown(up), 1);
    EXPECT_EQ(window->current().row(), 0) << "clamped to the first row";
    wxKeyEvent pageDown = key(WXK_PAGEDOWN);
    window->filterKeyDown(pageDown);
    // A page is ten rows, clamped to the last: from row 0 it leads to row 10 in a list of thirty,
    // but to row 7 in a list of eight.
    EXPECT_EQ(window->current().row(), std::min(10, rows - 1));
    window->grid()->clearSelection();
    window->filterKeyDown(up);
    EXPECT_EQ(window->current().row(), rows - 1) << "up without a selection: the last row";
    window->filterKeyDown(pageDown);
    // Already at the end, a further page stays on the last row and does not wrap round.
    EXPECT_EQ(window->current().row(), rows - 1);
    wxKeyEvent pageUp = key(WXK_PAGEUP);
    window->filterKeyDown(pageUp);
    // Two pages have to reach the top from the last row. At ten rows a page, that covers a list of
    // up to 21 rows.
    window->filterKeyDown(pageUp);
    EXPECT_EQ(window->current().row(), 0);
    // The release is used up along with the press, so the field does not see half a key stroke.
    EXPECT_EQ(window->filterKeyUp(up), 1);
    EXPECT_EQ(window->filterKeyDown(enter), 1);
    EXPECT_FALSE(window->IsShown());
    // One selection in all: the earlier Enter without a row added none.
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0], ShellPath(String(u"/")));

    // Tab dismisses without choosing and goes on.
    bar_->openDropDown();
    ASSERT_TRUE(window->IsShown());
    wxKeyEvent tab = key(WXK_TAB);
    EXPECT_EQ(window->filterKeyDown(tab), -1);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(selections_.paths.size(), 1u);
}

TEST_F(FileAddressBarTest, TheDropWindowTakesThePointerInsideButLetsTheWheelScroll)
{
    bar_->setPath(pathOf("top/F"));
    ASSERT_TRUE(show());
    bar_->refreshDropDown();
    FileAddressBarPrivate& d = bar_->privatePart();
    ASSERT_TRUE(pumpUntil([&] { return bar_->dropWindow() != nullptr && bar_->dropWindow()->IsShown(); }));
    FileAddressBarDropWindow* window = bar_->dropWindow();
    // A window can count as shown before it has its final size, and the points below are worked
    // out from its rectangle.
    ASSERT_TRUE(test::waitUntil([&] { return window->IsShownOnScreen() && window->GetScreenRect().height > 8; }));
    const wxRect rect = window->GetScreenRect();
    auto mouse = [&](wxEventType type, const wxPoint& screen) {
        wxMouseEvent event(type);
        event.SetPosition(screen);  // no event object: screen coordinates
        return window->filterMouse(event);
    };
    // Skips the 2 pixels above the first row and goes half a row further: with rows 20 high, this
    // is 12 below the top of the window.
    const wxPoint inside(rect.x + 20, rect.y + 2 + static_cast<int>(window->grid()->rowAxis().itemSize(0)) / 2);
    EXPECT_EQ(mouse(wxEVT_MOTION, inside), 1);
    EXPECT_EQ(window->hoverRow(), 0);
    // The wheel is passed on even inside the window, so that the grid can scroll. Motion and
    // releases inside are kept.
    EXPECT_EQ(mouse(wxEVT_MOUSEWHEEL, inside), -1);
    EXPECT_EQ(mouse(wxEVT_MOTION, wxPoint(rect.GetRight() + 50, rect.y)), -1);
    // The release chooses the row under the pointer and closes the list, with no press needed
    // before it.
    EXPECT_EQ(mouse(wxEVT_LEFT_UP, inside), 1);
    EXPECT_FALSE(window->IsShown());
    ASSERT_EQ(selections_.paths.size(), 1u);
    EXPECT_EQ(selections_.paths[0].toPidl(), d.dropModel.item(0).pidl());

    // Results that arrive after the list was closed show it again.
    bar_->refreshDropDown();
    EXPECT_TRUE(pumpUntil([&] { return window->IsShown(); }));
}

TEST_F(FileAddressBarTest, DropDownRowsAreDrawnIndentedByTheirDepth)
{
    bar_->setPath(pathOf("top/F"));
    ASSERT_TRUE(show());
    bar_->refreshDropDown();
    FileAddressBarPrivate& d = bar_->privatePart();
    ASSERT_TRUE(pumpUntil([&] { return bar_->dropWindow() != nullptr && bar_->dropWindow()->IsShown(); }));
    // F and the folder three levels above it: both file-system folders.
    const int deepDepth = pathOf("top/F").getDepth();
    // The row three levels up must be a real folder below "/", so that its indent can be compared
    // with that of F.
    ASSERT_GE(deepDepth - 3, 2) << "the temporary folder lies at least one level below /";
    int shallow = -1;
    int deep = -1;
    // Starts after "/", Documents and the desktop, whose depths might match by chance and be taken
    // for the folder above F.
    for (int row = 3; row < d.dropModel.rowCount(); ++row) {
        if (d.dropModel.item(row).depth() == deepDepth - 3)
            shallow = row;
        if (d.dropModel.item(row).pidl() == pathOf("top/F").toPidl())
            deep = row;
    }
    ASSERT_GE(shallow, 0);
    ASSERT_GE(deep, 0);
    ModelGrid* grid = bar_->dropWindow()->grid();
    const GridCellRendererPtr renderer = d.dropModel.createRenderer();
    wxBitmap bitmap(300, 40);
    wxMemoryDC dc(bitmap);
    // Draws one row into the bitmap and reads back where its text begins: draw() moves info.rect
    // past the indent, so its x afterwards is the left edge of the text. Both rows start from the
    // same rectangle, which lets their difference show the indent alone.
    auto textLeft = [&](int row) {
        GridCellRenderInfo info(grid->viewport(), &dc);
        info.grid = grid;
        info.row = row;
        info.column = 0;
        info.cellRect = info.rect = wxRect(0, 0, 300, 20);
        renderer->draw(info);
        return info.rect.x;
    };
    // Three levels apart at 12 pixels a level gives 36.
    EXPECT_EQ(textLeft(deep) - textLeft(shallow), 36);
}

TEST_F(FileAddressBarTest, AListingThatEndsAfterTheBarIsGoneDoesNothing)
{
    bar_->setPath(pathOf("top/F"));
    MessageDelegateServer& server = MessageDelegateServer::instance();
    // Delivers what was left over first, so that the rise in the pending count comes from the
    // listing started here.
    server.manualDispatcher().pump();
    const size_t before = server.pendingCount();
    bar_->refreshDropDown();
    // Waits without pumping. The notice has to be still undelivered when the bar goes.
    ASSERT_TRUE(test::waitUntil([&] { return server.pendingCount() > before; }));
    // A child window is deleted at once by Destroy(), unlike a frame, so the notice below finds
    // the bar already gone.
    bar_->Destroy();
    bar_ = nullptr;
    // A count above zero proves that the notice was really delivered and did not simply vanish
    // with the bar.
    EXPECT_GT(server.manualDispatcher().pump(), 0u);
    test::drainEvents();
    EXPECT_TRUE(selections_.paths.empty());
}

TEST_F(FileAddressBarTest, PicturesInBothThemes)
{
    for (bool dark : {false, true}) {
        test::ScopedTheme theme(dark);
        // Each theme gets a bar of its own, created while that theme is in force. The fixture's
        // bar stays in the frame above it.
        auto* bar = new FileAddressBar(frame_);
        frame_->GetSizer()->Add(bar, 0, wxEXPAND);
        frame_->Layout();
        bar->setPath(pathOf("top/F"));
        // show() watches the fixture's bar, which has no crumbs here, so the new bar needs the
        // separate wait that follows.
        ASSERT_TRUE(show());
        ASSERT_TRUE(test::waitUntil([&] {
            bar->Refresh();
            bar->Update();
            return !bar->layout().crumbs.empty() && bar->layout().crumbs.back().x >= 0 &&
                   test::isPaintedOnScreen(*bar);
        }));
        EXPECT_TRUE(test::saveControlPng(*bar, dark ? wxS("FileAddressBar-dark") : wxS("FileAddressBar-light")));
        // The pointer over the parent's crumb lights its name and chevron.
        const FileAddressBarCrumb& parent = bar->layout().crumbs.at(bar->layout().crumbs.size() - 2);
        // Sent to the bar directly and not made with the pointer, so the position is in client
        // coordinates and the real pointer cannot disturb the picture.
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(parent.x + 4, bar->GetClientSize().y / 2));
        motion.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(motion);
        bar->Update();
        // The crumb is fetched again, since the reference taken before the paint might no longer
        // be valid.
        EXPECT_EQ(bar->layout().crumbs.at(bar->layout().crumbs.size() - 2).chevronHoverLevel, 1.0);
        EXPECT_TRUE(
            test::saveControlPng(*bar, dark ? wxS("FileAddressBar-hover-dark") : wxS("FileAddressBar-hover-light")));
        const wxImage chevron = fileAddressBarChevronImage(dark);
        // The chevron picture is light on the dark theme and black on the light one, read from the
        // red of its first pixel.
        EXPECT_EQ(chevron.GetRed(0, 0), dark ? 241 : 0);
        // The drop-down list of nearby folders.
        bar->refreshDropDown();
        FileAddressBarPrivate& d = bar->privatePart();
        ASSERT_TRUE(pumpUntil([&] {
            return d.dropModel.rowCount() > 0 && bar->dropWindow() != nullptr && bar->dropWindow()->IsShown();
        }));
        ASSERT_TRUE(test::waitUntil([&] {
            bar->dropWindow()->Refresh();
            bar->dropWindow()->Update();
            return test::isPaintedOnScreen(*bar->dropWindow()->grid());
        }));
        EXPECT_TRUE(test::saveControlPng(*bar->dropWindow(),
                                         dark ? wxS("FileAddressBar-dropdown-dark") : wxS("FileAddressBar-dropdown-light")));
        // The list is closed before its bar is destroyed, and the frame is laid out again so that
        // the next theme's bar takes the freed place.
        bar->dropWindow()->Hide();
        bar->Destroy();
        frame_->Layout();
    }
}

} // namespace
