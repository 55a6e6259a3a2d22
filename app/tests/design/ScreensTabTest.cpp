// The Screens page over real setups: what its commands and context menu
// offer for the selected tile, what an activated tile asks for, and how it
// keeps its tiles current while hidden; and in the program, the page shown
// with the demo setup and a screen file dropped on it.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/mstream.h>
#include <wx/uiaction.h>

#include <export/locked/LockedSetup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceNull.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/pages/ScreenNames.h>
#include <setup/document/SetupUndoScope.h>

#include "configure/ConfigureTab.h"
#include "design/ExportScreen.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "frame/ActionTable.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using vantic::design::ScreensTab;

// Drives the Screens page over setups built in memory or written to disk, and checks the page
// through its queries, its menu entries, the signal for opening a page and the undo history. Tests
// in the bare window keep their setup in setup_ and put the page up with makeTab(). They reach a
// tile by its page number, which the panel's source turns into a row. The program tests copy a
// demo file into a temporary directory, open it in the real main frame and drive it with dropped
// files or a simulated pointer. A setup is detached from its page before the test lets go of it.
class ScreensTabTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        // Built after the base SetUp(). The assertion below makes sure that the global table is
        // this one, because actionId() reads its ids from actions_ and the tests compare them with
        // the ids found in the menu.
        actions_.build(nullptr, gw::HelpIdRegistry::instance(), {});
        ASSERT_EQ(vantic::frame::ActionTable::instance(), &actions_);
    }
    void TearDown() override
    {
        // The page lets go of its setup while both still exist. Tests that never made a page leave
        // tab_ null, and a test whose page belongs to another window sets it back to null itself.
        if (tab_ != nullptr)
            tab_->setSetup(nullptr);
        setup_.reset();
        DesignWindowTest::TearDown();
    }

    // A setup of the display type with pages 1 to 6, page 3 holding a shape.
    std::shared_ptr<SetupModel> setupWithPages(uint16_t displayType)
    {
        std::shared_ptr<SetupModel> setup = newSetup(displayType);
        Screen& screen = screenOf(*setup);
        // Only the numbers still free are filled, so pages that a new setup already brings stay as
        // they are.
        for (uint16_t id = 1; id <= 6; ++id)
            if (screen.page(id) == nullptr)
                screen.createPage(id);
        screen.page(3)->createGauge(ShapeGauge::kTypeCode, {10, 10, 40, 30});
        // The steps that built the setup are dropped, so entry counts taken later hold only what
        // the test itself does.
        history_.clear();
        return setup;
    }
    ScreensTab* makeTab(std::shared_ptr<::Setup> setup)
    {
        // The setup is handed over before the frame is shown, and null is a valid setup here: it
        // gives the page without a document.
        tab_ = place(new ScreensTab(frame_));
        tab_->setSetup(std::move(setup));
        showFrame();
        return tab_;
    }
    ScreenLibraryPanel& panel() const { return *tab_->libraryPanel(); }
    std::shared_ptr<ScreenLibraryItem> tileOf(uint16_t pageId) const
    {
        const std::shared_ptr<ScreenLibrarySource>& source = panel().source();
        // Gives null without a source. Callers assert the tile before they use it, as the page may
        // not be in the list.
        return source ? source->getItem(source->rowFromPageId(pageId)) : nullptr;
    }
    void selectTile(uint16_t pageId)
    {
        // A void helper, as the ASSERT macros need. The last check reads the selection back as a
        // page number, so a selection that did not take fails here and not in some later check.
        std::shared_ptr<ScreenLibraryItem> tile = tileOf(pageId);
        ASSERT_TRUE(tile) << pageId;
        panel().selectItem(tile);
        ASSERT_EQ(panel().firstSelectedPageNumber(), int(pageId));
    }
    // Activates the tile as a double click on its cell does.
    void activateTile(uint16_t pageId)
    {
        ASSERT_TRUE(panel().source());
        const int row = panel().source()->rowFromPageId(pageId);
        ASSERT_GE(row, 0) << pageId;
        // The source counts tiles as rows of a flat list, while the grid shows them reflowed into
        // columns. The signal carries the grid's index, so the flat row is mapped through the
        // reflow first.
        panel().grid().activated().emit(panel().reflow().mapFrom(&panel().model(), zarn::ModelIndex(row, 0)));
    }
    std::vector<uint16_t> requestsOf(const std::function<void()>& act)
    {
        std::vector<uint16_t> requests;
        // The slot writes into the local vector by reference, so the link is cut before the
        // function returns. Only requests made while act() runs are counted, and repeats are kept:
        // two requests for page 3 would give {3, 3}.
        zarn::SignalConnection link =
            tab_->pageOpenRequested.connect([&](uint16_t id) { requests.push_back(id); });
        act();
        link.disconnect();
        return requests;
    }
    // The context menu's entries as their item ids and labels.
    struct MenuEntries {
        std::vector<int> ids;
        std::vector<wxString> labels;
    };
    MenuEntries contextMenu()
    {
        // The menu lives only in this function, so ids and labels are copied out before it goes.
        // Both lists keep the menu's order, and entry i of one belongs to entry i of the other.
        gw::MenuPopup menu;
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU);
        tab_->fillContextMenu(menu, 0, event);
        MenuEntries entries;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            entries.ids.push_back(item->GetId());
            // The label comes without mnemonic and shortcut text, so it can be compared with the
            // plain translated title.
            entries.labels.push_back(item->GetItemLabelText());
        }
        return entries;
    }
    int actionId(const char* key) const
    {
        gw::Action* action = actions_.find(key);
        // An EXPECT, because a function that returns a value cannot use ASSERT. A missing key is
        // reported by name and gives -1.
        EXPECT_NE(action, nullptr) << key;
        return action != nullptr ? action->id() : -1;
    }
    std::vector<int> pageCommandIds() const
    {
        // The order is part of the check: tests compare this vector with the menu's ids element by
        // element, so the menu must list clear, duplicate, import and export in just this order.
        return {actionId("actions/screenClear"), actionId("actions/screenDuplicate"),
                actionId("actions/screenImport"), actionId("actions/screenExport")};
    }
    bool anyQuery() const
    {
        // True as soon as one command is on, so EXPECT_FALSE on it proves all five are off at
        // once.
        return tab_->canScreenClear() || tab_->canScreenDuplicate() || tab_->canScreenImport() ||
               tab_->canScreenExport() || tab_->canScreenEnable();
    }
    static size_t openDialogs()
    {
        size_t count = 0;
        // Dialogs are told from frames by their type. Only the difference between two counts
        // matters, so dialogs left from elsewhere do no harm.
        for (wxWindow* window : wxTopLevelWindows)
            count += dynamic_cast<wxDialog*>(window) != nullptr ? 1 : 0;
        return count;
    }
    // A change of the document as an edit makes it: one batch of changes.
    static void rename(ScreenPage& page, const zarn::String& name)
    {
        SetupUndoScope scope(page.setup(), u"Rename");
        page.setName(name);
        scope.close();
    }

    vantic::frame::ActionTable actions_;
    // Owned by its parent window, not by the fixture. It stays null until makeTab() or the test
    // sets it.
    ScreensTab* tab_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(ScreensTabTest, WithoutASetupNothingIsOfferedButThePageCommandsInTheMenu)
{
    makeTab(nullptr);
    EXPECT_EQ(tab_->GetName(), "ScreensTab");
    EXPECT_NE(dynamic_cast<ScreenLibrarySourceNull*>(panel().source().get()), nullptr);
    EXPECT_EQ(tab_->currentPage(), nullptr);
    EXPECT_FALSE(anyQuery());
    // Counted before the commands run, so the check below shows that none of them opened a dialog.
    const size_t dialogs = openDialogs();
    tab_->screenClear();
    tab_->screenDuplicate();
    tab_->screenImport();
    tab_->screenExport();
    tab_->screenEnable();
    // Lets queued events run first, so a dialog opened with a delay would be counted too.
    zarn::test::drainEvents();
    EXPECT_EQ(openDialogs(), dialogs);
    // The menu lists the four page commands even though each query above says no. Only the enable
    // entry depends on there being a page to switch.
    EXPECT_EQ(contextMenu().ids, pageCommandIds()) << "no enable entry";
}

TEST_F(ScreensTabTest, ALockedSetupShowsItsPagesAndOffersNothing)
{
    zarn::test::TempDir dir("screens-tab-locked");
    const zarn::String path = dir.at("locked.zvsp");
    {
        // Both thumbnails share one small picture, encoded in memory as JPEG. The block ends
        // before the file is read, so the setup below is made from what was saved and not from the
        // objects that wrote it.
        wxImage picture(32, 24);
        picture.SetRGB(wxRect(0, 0, 32, 24), 0, 120, 200);
        wxMemoryOutputStream jpeg;
        ASSERT_TRUE(picture.SaveFile(jpeg, wxBITMAP_TYPE_JPEG));
        std::vector<uint8_t> bytes(jpeg.GetSize());
        jpeg.CopyTo(bytes.data(), bytes.size());
        LockedSetup locked = LockedSetup::create();
        locked.setDisplayType(7);
        locked.setSetupBinary(std::vector<uint8_t>(100, 3));
        locked.setSetupName("Race");
        // The thumbnails name pages 1 and 3, and page 3 is the tile looked up below.
        locked.setThumbnails({{1, bytes, {}, {}}, {3, bytes, {}, {}}});
        // A result of 0 means the file was saved.
        ASSERT_EQ(locked.save(path), 0u);
    }
    setup_ = SetupModel::create(path);
    // Kind 2 is how a setup read from a locked file reports itself. Were it another kind, the
    // checks below would pass or fail for the wrong reason.
    ASSERT_EQ(setup_->setupKind(), 2);
    makeTab(setup_);
    ASSERT_TRUE(tileOf(3));
    selectTile(3);
    EXPECT_TRUE(contextMenu().ids.empty());
    // Activating the tile emits no request at all, while the same act on an ordinary setup or a
    // screen package emits one.
    EXPECT_TRUE(requestsOf([&] { activateTile(3); }).empty());
    // The page is there to show, not to change: the frame's screen commands stay off.
    ASSERT_NE(tab_->currentPage(), nullptr);
    // A page is current here, so it is the kind of the setup that turns these five off, not a
    // missing selection.
    EXPECT_FALSE(tab_->canScreenClear());
    EXPECT_FALSE(tab_->canScreenDuplicate());
    EXPECT_FALSE(tab_->canScreenImport());
    EXPECT_FALSE(tab_->canScreenExport());
    EXPECT_FALSE(tab_->canScreenEnable());
}

struct ActivationCase {
    const char* name;
    // Serves twice: 1 makes the test reduce the setup to a package, and the same value is what
    // setupKind() must then report.
    int kind;
};

class ScreensTabActivationTest : public ScreensTabTest, public testing::WithParamInterface<ActivationCase> {};

TEST_P(ScreensTabActivationTest, TheTileOfPageThreeAsksForPageThree)
{
    setup_ = setupWithPages(7);
    // The package is cut down to page 3, which keeps its number: the tile is still found under 3
    // and still asks for 3.
    if (GetParam().kind == 1)
        setup_->reduceToScreenPackage(3);
    ASSERT_EQ(setup_->setupKind(), GetParam().kind);
    makeTab(setup_);
    // Comparing the whole vector also checks that one activation asks exactly once.
    EXPECT_EQ(requestsOf([&] { activateTile(3); }), std::vector<uint16_t>{3});
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, ScreensTabActivationTest,
                         testing::Values(ActivationCase{"OrdinarySetup", 0}, ActivationCase{"ScreenPackage", 1}),
                         [](const testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

TEST_F(ScreensTabTest, CommandsActOnThePageOfTheFirstSelectedTile)
{
    setup_ = setupWithPages(7);
    makeTab(setup_);
    Screen& screen = screenOf(*setup_);
    // Page 3 already holds a shape. With one on page 5 too, clearing either page can be seen, and
    // so can the other being left alone.
    screen.page(5)->createGauge(ShapeGauge::kTypeCode, {10, 10, 40, 30});
    const int from = panel().source()->rowFromPageId(3);
    const int to = panel().source()->rowFromPageId(5);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    // The range covers all rows between the two pages, so page 4 may be selected as well. Hence
    // the check below asks for at least two tiles, not exactly two.
    panel().grid().setSelectionFrom(
        zarn::ModelSelection(zarn::ModelIndex(from, 0), zarn::ModelIndex(to, 0), &panel().model()), &panel().model());
    ASSERT_GE(panel().selectedItems().size(), 2u);
    // The test does not fix which end of the range comes first. It takes either page as the first
    // and expects the other to stay untouched.
    const uint16_t first = panel().selectedItems().front()->pageNumber();
    ASSERT_TRUE(first == 3 || first == 5) << first;
    const uint16_t other = first == 3 ? 5 : 3;
    EXPECT_EQ(tab_->currentPage(), screen.page(first));
    EXPECT_TRUE(tab_->canScreenClear());
    EXPECT_TRUE(tab_->canScreenExport());

    // The count is also the index of the next entry: with n entries before the clear, the new one
    // is read as entryText(n) below.
    const size_t entries = history_.entryCount();
    tab_->screenClear();
    EXPECT_TRUE(screen.page(first)->isEmpty());
    EXPECT_FALSE(screen.page(other)->isEmpty());
    ASSERT_EQ(history_.entryCount(), entries + 1);
    EXPECT_EQ(entryText(entries), zarn::translate(u"Clear Screen %0").arg(screenNumberText(*setup_, first)).str());

    // The command flips the state: the page was enabled, so it ends disabled. The selection has
    // outlived the clear, so it still acts on the same page.
    tab_->screenEnable();
    EXPECT_FALSE(screen.page(first)->isEnabled());
    EXPECT_TRUE(screen.page(other)->isEnabled());

    // A selected tile whose page went selects nothing to act on.
    panel().grid().clearSelection();
    // Without a selection there is no current page, and the queries that were on a moment ago are
    // off.
    EXPECT_EQ(tab_->currentPage(), nullptr);
    EXPECT_FALSE(anyQuery());
}

struct EnableEntryCase {
    const char* name;
    uint16_t displayType;
    // The pages whose state can be changed on this display type. Each case needs at least two,
    // because the test disables the second one and reads it by index for every switchable page.
    std::vector<uint16_t> switchable;
};

class ScreensTabEnableEntryTest : public ScreensTabTest, public testing::WithParamInterface<EnableEntryCase> {};

TEST_P(ScreensTabEnableEntryTest, PagesThatCanBeSwitchedGetTheEntryLabelledByTheirState)
{
    const EnableEntryCase& param = GetParam();
    setup_ = setupWithPages(param.displayType);
    makeTab(setup_);
    Screen& screen = screenOf(*setup_);
    // The second switchable page starts disabled.
    if (param.switchable.size() > 1)
        screen.page(param.switchable[1])->setEnabled(false);
    // With display type 8 and {3, 4}, pages 1, 2, 5 and 6 must show four entries, page 3 a fifth
    // reading "Disable" and page 4, disabled beforehand, a fifth reading "Enable".
    for (uint16_t id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(tileOf(id));
        selectTile(id);
        const MenuEntries entries = contextMenu();
        const bool switchable = std::find(param.switchable.begin(), param.switchable.end(), id) !=
                                param.switchable.end();
        // The query and the menu must agree, so both are checked against the same list.
        EXPECT_EQ(tab_->canScreenEnable(), switchable);
        std::vector<int> expected = pageCommandIds();
        // Appended last, which fixes the entry's place after the four page commands. The label
        // check below relies on that when it reads the last label.
        if (switchable)
            expected.push_back(actionId("actions/screenEnable"));
        EXPECT_EQ(entries.ids, expected);
        if (!switchable)
            continue;
        ScreenPage& page = *screen.page(id);
        const zarn::String title = screenTitle(*page.item(), id);
        // The entry names what a click would do, so an enabled page gets the text for disabling.
        const char16_t* text = page.isEnabled() ? u"Disable %0" : u"Enable %0";
        EXPECT_EQ(gw::fromWx(entries.labels.back()), zarn::translate(text).arg(title).str());
        // Filling the menu must not switch the page: all are still enabled except the second one,
        // which was disabled at the start.
        EXPECT_EQ(page.isEnabled(), id != param.switchable[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DisplayTypes, ScreensTabEnableEntryTest,
    testing::Values(EnableEntryCase{"DisplayTypeEight", 8, {3, 4}},
                    EnableEntryCase{"DisplayTypeSeven", 7, {1, 2, 3, 4, 5, 6}},
                    EnableEntryCase{"DisplayTypeTwelve", setuptab_test::kPlainDisplay, {1, 2, 3, 4, 5, 6}}),
    [](const testing::TestParamInfo<EnableEntryCase>& info) { return info.param.name; });

// A reload leaves nothing pending; the source rebuilds its list in place.
TEST_F(ScreensTabTest, AChangeWhileHiddenReloadsOnceWhenShown)
{
    setup_ = setupWithPages(7);
    makeTab(setup_);
    Screen& screen = screenOf(*setup_);

    // A batch that changes nothing reloads nothing, shown or hidden.
    setup_->beginInsert();
    // An empty batch still begins and ends, so a listener that reacted to every end without asking
    // for changes would be caught here.
    setup_->endInsert();
    EXPECT_FALSE(tab_->isReloadPending());
    tab_->Hide();
    setup_->beginInsert();
    setup_->endInsert();
    // The handler is also called directly with false, which must not mark the page for a reload
    // even while it is hidden.
    tab_->updateFinished(false);
    EXPECT_FALSE(tab_->isReloadPending());
    tab_->Show(true);

    // Shown, a change reloads at once.
    rename(*screen.page(2), u"Shown name");
    // Nothing pending after a change means the reload has already run, as the page is visible.
    EXPECT_FALSE(tab_->isReloadPending());

    // Hidden, any number of changes wait for one reload on the next showing.
    tab_->Hide();
    rename(*screen.page(2), u"Hidden name");
    EXPECT_TRUE(tab_->isReloadPending());
    rename(*screen.page(4), u"Another");
    // A new gauge counts as a change as much as a renamed page does, and the mark stays set
    // however many follow.
    screen.page(3)->createGauge(ShapeGauge::kTypeCode, {60, 10, 40, 30});
    EXPECT_TRUE(tab_->isReloadPending());
    tab_->Show(false);
    EXPECT_TRUE(tab_->isReloadPending()) << "hiding reloads nothing";
    // Showing the page again is what runs the reload and clears the mark.
    tab_->Show(true);
    EXPECT_FALSE(tab_->isReloadPending());
    // The cleared flag alone would not prove a reload, so the tile must also carry the title page
    // 2 has now.
    EXPECT_EQ(tileOf(2)->name(), screenTitleOfId(*setup_, 2));
}

TEST_F(ScreensTabTest, AnEmptyDocumentGivesTheEmptySourceAndTheOldOneIsNoLongerHeard)
{
    setup_ = setupWithPages(7);
    makeTab(setup_);
    // A plain pointer into the panel's current source. It is not used after the next setSetup(),
    // which replaces that source.
    const auto* first = dynamic_cast<ScreenLibrarySourceSetup*>(panel().source().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->document(), setup_);
    EXPECT_TRUE(tileOf(3));

    tab_->setSetup(nullptr);
    EXPECT_NE(dynamic_cast<ScreenLibrarySourceNull*>(panel().source().get()), nullptr);
    EXPECT_EQ(panel().model().rowCount(), 0);
    // Hidden on purpose: a change heard by a visible page reloads at once and leaves no mark, so
    // only a hidden page shows whether the old document is still listened to.
    tab_->Hide();
    rename(*screenOf(*setup_).page(2), u"After");
    EXPECT_FALSE(tab_->isReloadPending()) << "the old document's listener was removed";

    // Each new document gets a fresh source over it.
    std::shared_ptr<SetupModel> next = setupWithPages(8);
    tab_->setSetup(next);
    const auto* second = dynamic_cast<ScreenLibrarySourceSetup*>(panel().source().get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->document(), next);
    // The page is still hidden, so the same kind of change now leaves the mark, which proves that
    // the new document is heard.
    rename(*screenOf(*next).page(2), u"Heard");
    EXPECT_TRUE(tab_->isReloadPending());
    // Detached while the local pointer still holds the document, as TearDown() does for setup_.
    tab_->setSetup(nullptr);
}

TEST_F(ScreensTabTest, TabTextsComeFromTheDesignPageAndTheWindowsToolTip)
{
    setup_ = setupWithPages(7);
    makeTab(setup_);
    // A local action that the Design page is given by pointer, so the page is destroyed at the end
    // of the test, before the action goes.
    gw::Action lock;
    lock.setCheckable();
    auto* design = new vantic::design::ScreensTabPanel(frame_, &lock);
    design->setSetup(setup_);
    design->showPage(4);
    // The second argument is only a fallback. The Design page answers with the title of the page
    // it shows, while other windows and null give the fallback back unchanged.
    EXPECT_EQ(tab_->label(design, u"Design"), screenTitleOfId(*setup_, 4));
    EXPECT_EQ(tab_->label(design, u"Design"), design->screenPanel()->pageTitle());
    EXPECT_EQ(tab_->label(tab_, u"Screens"), u"Screens");
    EXPECT_EQ(tab_->label(nullptr, u"Screens"), u"Screens");
    design->setSetup(nullptr);
    EXPECT_EQ(tab_->label(design, u"Design"), design->screenPanel()->pageTitle()) << "the placeholder title";

    auto* tipped = new wxWindow(frame_, wxID_ANY);
    tipped->SetToolTip("The pages of the setup");
    // Unlike label(), tooltip() ignores the given text: it returns the window's own tip, or an
    // empty text for a window without one and for null.
    EXPECT_EQ(tab_->tooltip(tipped, u"other"), u"The pages of the setup");
    EXPECT_EQ(tab_->tooltip(tab_, u"other"), u"");
    EXPECT_EQ(tab_->tooltip(nullptr, u"other"), u"");
    design->Destroy();
    tipped->Destroy();
}

// The page shown in the active window: the keyboard goes to the Design page's canvas.
TEST_F(ScreensTabTest, ActivatingATileFocusesTheCanvasOfTheDesignPage)
{
    setup_ = setupWithPages(7);
    auto* tab = place(new vantic::configure::ConfigureTab(frame_, nullptr));
    tab->setSetup(setup_);
    showFrame();
    EXPECT_EQ(tab->currentPageKey(), u"screens");
    tab_ = tab->screensTab();
    ASSERT_NE(tab_, nullptr);
    // The main window hands the document to the pages made at once.
    tab_->setSetup(setup_);
    activateTile(4);
    // The focus moves through window events, so these are handled before the page and the focus
    // are read.
    zarn::test::drainEvents();
    auto* design = dynamic_cast<vantic::design::ScreensTabPanel*>(tab->currentPage());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->screenPanel()->pageId(), 4);
    EXPECT_EQ(wxWindow::FindFocus(), design->screenPanel());
    // Cleared so that TearDown() leaves this page alone. It belongs to the Configure tab, which is
    // given the null setup here instead.
    tab_ = nullptr;
    tab->setSetup(nullptr);
}

// A copy of a setup of app/tests/data opened in the frame, shown on the
// Screens page, the frame active.
ScreensTab* openOnScreensPage(AppMainFrame& frame, const zarn::test::TempDir& dir, const char* name)
{
    const zarn::String path = dir.at(name);
    // Works on a copy, so that nothing the program saves can reach the test data.
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / name, zarn::toUtf8(path));
    // These are EXPECTs because the function returns a pointer. Callers that need the page check
    // it for null.
    EXPECT_TRUE(frame.openSetupFile(path));
    EXPECT_TRUE(frame.configureTab()->showPageByKey(u"screens"));
    EXPECT_TRUE(zarn::test::activate(frame));
    zarn::test::drainEvents();
    return frame.configureTab()->screensTab();
}

// In the program: the demo setup on the Screens page, and a screen file dropped
// while it is shown.
class ScreensTabProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    // Set in the constructor, which runs before SetUp(), so the size is known by the time the base
    // class sets up.
    ScreensTabProgramTest() { frameSize_ = wxSize(1280, 800); }

    ScreensTab* openDemo() { return openOnScreensPage(*mainFrame_, dir_, "design-demo.zvs"); }
    Screen& screenOfSetup() { return dynamic_cast<Screen&>(mainFrame_->setup()->screen()); }
    zarn::String drop(const zarn::String& file)
    {
        // Cleared first, so an empty result means this drop gave no message and not that an older
        // one was left over.
        gw::msgbox::clearAutomationLastError();
        mainFrame_->onDropFiles(0, 0, {file});
        // Delivers queued messages by hand, so that work the drop has posted is done before the
        // error is read.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        return gw::msgbox::automationLastError();
    }

    zarn::test::TempDir dir_{"screens-tab-program"};
};

TEST_F(ScreensTabProgramTest, TheDemoShowsItsPagesAsTiles)
{
    ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(mainFrame_->configureTab()->currentPage(), tab);
    const std::shared_ptr<ScreenLibrarySource>& source = tab->libraryPanel()->source();
    ASSERT_NE(dynamic_cast<ScreenLibrarySourceSetup*>(source.get()), nullptr);
    EXPECT_EQ(source->count(), screenOfSetup().pageIds().size());
    // Keeps events running for at least 200 ms (20 rounds of 10 ms), so the tiles can be painted
    // before the picture is taken.
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_->configureTab(), "ScreensTab-design-demo"));
}

TEST_F(ScreensTabProgramTest, AScreenFileDroppedOnTheScreensPageGoesToTheSelectedTile)
{
    ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    Screen& screen = screenOfSetup();
    const uint16_t demoPage = screen.pageIds().front();
    const size_t demoGauges = screen.page(demoPage)->gaugeModel().size();
    const zarn::String file = dir_.at("demo page.zvsscreen");
    // The page is exported to a real screen file, so the drop below reads what the program itself
    // writes.
    ASSERT_TRUE(vantic::design::ExportScreen(*screen.page(demoPage), [&](const std::shared_ptr<SetupModel>& package) {
        return package->saveCopy(file);
    }));
    // Finds the lowest free number: with pages 1, 2 and 4 present it stops at 3.
    uint16_t target = 1;
    while (screen.page(target) != nullptr)
        ++target;
    screen.createPage(target);
    // Cleared in case a new page does not start empty, because the test tells an import by the
    // gauges that appear.
    screen.page(target)->clear();
    ASSERT_TRUE(screen.page(target)->isEmpty());

    // The messages go to the automation's last error instead of a box.
    struct Suppressed {
        // Counted up and down rather than set, so it nests with other users. The destructor also
        // runs when a failed ASSERT leaves the test early.
        Suppressed() { ++gw::messageBoxSuppressCount(); }
        ~Suppressed() { --gw::messageBoxSuppressCount(); }
    } suppressed;
    // The Screens page is shown but no tile is selected, so the file is refused with a reason and
    // the empty page stays empty.
    EXPECT_EQ(drop(file), u"\"demo page.zvsscreen\" was not imported: no screen is selected on the Screens page.");
    EXPECT_TRUE(screen.page(target)->isEmpty());

    const std::shared_ptr<ScreenLibrarySource>& source = tab->libraryPanel()->source();
    tab->libraryPanel()->selectItem(source->getItem(source->rowFromPageId(target)));
    ASSERT_EQ(tab->currentPage(), screen.page(target));
    EXPECT_EQ(drop(file), u"");
    // The target started empty, so the same number of gauges as on the demo page means that its
    // content arrived there.
    EXPECT_EQ(screen.page(target)->gaugeModel().size(), demoGauges);
    EXPECT_EQ(mainFrame_->configureTab()->currentPage(), tab) << "the Screens page stays";
}

} // namespace
} // namespace designtest

namespace designtest {
namespace {

// The tiles' tips through the program's tip service: the tip names the tile
// under the pointer after the tiles flow into other columns and after a
// dialog was up, and room without a tile shows none.
class ScreensTipsProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    ScreensTipsProgramTest() { frameSize_ = wxSize(1280, 800); }
    void SetUp() override
    {
        MainFrameProgramTest::SetUp();
        gw::ToolTipService& tips = gw::ToolTipService::instance();
        // A short delay keeps the waits brief, and the long duration keeps a tip from running out
        // while a test still compares it.
        tips.setDelay(0.1);
        tips.setDuration(30.0);
        tips.start();
    }
    void TearDown() override
    {
        // The pointer leaves the tiles before the service stops. The service is shared by the
        // whole program, so its default times are put back for the tests that follow.
        zarn::test::parkPointer();
        gw::ToolTipService& tips = gw::ToolTipService::instance();
        tips.stop();
        tips.setDelay(gw::ToolTipService::kDefaultDwellTime);
        tips.setDuration(gw::ToolTipService::kDefaultShowTime);
        MainFrameProgramTest::TearDown();
    }
    zarn::gui::wx::ModelGrid& openTiles()
    {
        return openOnScreensPage(*mainFrame_, dir_, "channels-demo.ovkvx7.zvs")->libraryPanel()->grid();
    }
    // The text of the tip on the screen; empty while none shows.
    static std::string shownTip()
    {
        const gw::ToolTip* tip = gw::ToolTipService::instance().toolTip();
        // A tip object can exist without being on screen, so both are asked. Without a visible tip
        // the text is empty, which lets tests compare it directly.
        return tip != nullptr && tip->isTipShown() ? zarn::toUtf8(tip->text()) : std::string();
    }
    // The pointer to the point and on by a pixel, as a resting hand moves.
    static void pointAt(const wxPoint& at)
    {
        wxUIActionSimulator sim;
        // Two separate moves, so the window under the pointer gets a motion event even if the
        // pointer already stood at the first point.
        ASSERT_TRUE(zarn::test::movePointer(sim, at));
        ASSERT_TRUE(zarn::test::movePointer(sim, at + wxPoint(1, 0)));
    }
    static std::string tipOfCell(const zarn::gui::wx::ModelGrid& grid, int row, int column)
    {
        return zarn::toUtf8(grid.tooltipText(row, column));
    }

    zarn::test::TempDir dir_{"screens-tips-program"};
};

TEST_F(ScreensTipsProgramTest, TheTipNamesTheTileUnderThePointerAfterTheTilesFlowAnew)
{
    zarn::gui::wx::ModelGrid& grid = openTiles();
    const int columns = grid.columnAxis().count();
    ASSERT_GE(columns, 2) << "the page is too narrow for two columns of tiles";
    // The first tile of the second row, then the second of the first.
    const std::string first = tipOfCell(grid, 1, 0);
    // An empty text would equal shownTip() while no tip is up, and the wait below would pass
    // without showing anything.
    ASSERT_FALSE(first.empty());
    pointAt(zarn::test::cellOnScreen(grid, 1, 0));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shownTip() == first; })) << shownTip();
    pointAt(zarn::test::cellOnScreen(grid, 0, 1));
    const std::string second = tipOfCell(grid, 0, 1);
    EXPECT_TRUE(zarn::test::waitUntil([&] { return shownTip() == second; })) << shownTip();

    // Narrower, the tiles flow into fewer columns: the cell under the
    // pointer holds another tile now.
    pointAt(zarn::test::cellOnScreen(grid, 1, 0));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shownTip() == first; })) << shownTip();
    mainFrame_->SetSize(wxSize(560, 800));
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        // The new layout may wait for idle time, so idle work is run on each try until the column
        // count has dropped.
        wxTheApp->ProcessIdle();
        return grid.columnAxis().count() < columns;
    }));
    const std::string now = tipOfCell(grid, 1, 0);
    // Filled row by row, the second row starts with the fifth tile at four columns but with the
    // third at two. If the text were the same, an outdated tip could not be told from a fresh one.
    ASSERT_NE(now, first);
    // The cell is looked up on screen again, as the resize may have moved it.
    pointAt(zarn::test::cellOnScreen(grid, 1, 0));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return shownTip() == now; })) << shownTip() << " over " << now;
}

TEST_F(ScreensTipsProgramTest, RoomWithoutATileShowsNoTipAfterADialogWasUp)
{
    zarn::gui::wx::ModelGrid& grid = openTiles();
    const int rows = grid.rowAxis().count();
    ASSERT_GT(rows, 0);
    const wxRect last = grid.cellRect(rows - 1, 0);
    const wxWindow& viewport = *grid.viewport();
    // The point used later lies 20 pixels under the last row, so it must still fall inside the
    // viewport, or the pointer would rest on some other window.
    ASSERT_LT(last.GetBottom() + 20, viewport.GetClientSize().y) << "no room below the tiles";
    pointAt(zarn::test::cellOnScreen(grid, rows - 1, 0));
    const std::string tile = tipOfCell(grid, rows - 1, 0);
    // A tip has to be up before the dialog comes, otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shownTip() == tile; })) << shownTip();

    // A dialog comes up; the hand moves below the tiles meanwhile; the dialog goes.
    const wxPoint below = viewport.ClientToScreen(wxPoint(last.x + last.width / 2, last.GetBottom() + 20));
    wxDialog dialog(mainFrame_, wxID_ANY, "Dialog", wxDefaultPosition, wxSize(300, 200));
    dialog.Bind(wxEVT_INIT_DIALOG, [&](wxInitDialogEvent& event) {
        event.Skip();
        // The event arrives before the modal loop runs, so the work is queued: the pointer moves
        // and EndModal() is called only once the dialog is really modal. The captured locals stay
        // valid because ShowModal() returns after that.
        dialog.CallAfter([&] {
            wxUIActionSimulator sim;
            zarn::test::movePointer(sim, below);
            dialog.EndModal(wxID_OK);
        });
    });
    dialog.ShowModal();
    zarn::test::drainEvents();
    // The earlier move happened while the dialog was up, so the pointer is moved once more for the
    // grid to see it.
    pointAt(below);
    // The grid had the move: its window tells no tile's text any more, and the
    // service's next look at the window under the pointer shows no tip.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return viewport.GetToolTipText().empty(); }))
        << "over no tile the window's tip is " << viewport.GetToolTipText();
    // Asks the service to look now instead of waiting for its own timing. This comes after the
    // window's text is empty, or the old tile's text could be shown again.
    gw::ToolTipService::instance().update();
    EXPECT_EQ(shownTip(), "");
}

} // namespace
} // namespace designtest
