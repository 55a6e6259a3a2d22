/*
 * Tests the Configure tab as a whole: which rows are listed for a document, when pages are made,
 * how one is shown, and how a setup item finds the page that can display it. Most tests use
 * counting or navigating pages, which record their creation and the calls they get; the later ones
 * use the program's real pages. The page model holds a row for each item, at row id - 1, and a
 * proxy hides what the open display does not offer. Pages are made on first use, apart from
 * Screens and Logger, so a test that checks creation must look before it asks for the page.
 */
#include "ConfigureTestSupport.h"

#include <algorithm>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <stdexcept>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "can/CanTab.h"
#include "configure/ConfigPageSidebar.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "opalite5/Identifiers.h"
#include "screens/library/ScreenLibraryPanel.h"
#include "screens/pages/Screen.h"
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/document/SetupModel.h"
#include "setuptab/SetupTab.h"
#include "simulator/SimulatorTab.h"
#include "can/view/CanPortPanel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/tabs/PageContainer.h"

namespace configuretest {
namespace {

using zarn::String;

// Display models: 20 has a logger and events, 22 neither, 8 a logger alone.
constexpr uint16_t kLoggerAndEvents = 20;
constexpr uint16_t kNeitherLoggerNorEvents = 22;

class ConfigureTabTest : public ConfigureTestBase {
protected:
    // Returns the ids the user sees, in the order shown, by walking the proxy and not the page
    // model.
    std::vector<int> listedIds(ConfigureTab& tab)
    {
        std::vector<int> ids;
        zarn::ModelProxyHide& proxy = tab.sidebar()->proxy();
        for (int row = 0; row < proxy.rowCount(); ++row) {
            // Proxy rows and source rows drift apart once something is hidden. With just id 9
            // hidden, proxy row 8 is source row 9, which holds id 10.
            const zarn::ModelIndex source = proxy.mapToSource(proxy.index(row, 0, zarn::ModelIndex::invalid()));
            ids.push_back(tab.pageModel().item(source.row()).id);
        }
        return ids;
    }
};

// A document kind and its capabilities go in; the ids expected in the list come out.
struct ListingCase {
    int kind;
    ConfigureCapabilities capabilities;
    std::vector<int> listed;
};

TEST(ConfigureListingRule, FollowsDocumentKindAndCapabilities)
{
    // By default the logger, events, timers and image selectors are on and the PDU items are off,
    // which is why id 15 is missing from the first lists.
    const ConfigureCapabilities all;
    // The flags stand in the order logger, events, timers, image selectors, PDU; turning them off
    // removes 9, 13, 7 and 11 in turn, and the fifth adds 15. Kinds -1, 0 and 1 list alike. Kind 2
    // lists 1 and 14 whatever the flags say.
    const ListingCase cases[] = {
        {-1, all, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {0, all, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {1, all, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {2, all, {1, 14}},
        {2, {false, false, false, false}, {1, 14}},
        {0, {false, true, true, true}, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}},
        {0, {true, false, true, true}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, {true, true, false, true}, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}},
        {0, {true, true, true, false}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}},
        {0, {true, true, true, true, true}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}},
        {2, {true, true, true, true, true}, {1, 14}},
    };
    for (const ListingCase& c : cases) {
        std::vector<int> listed;
        for (int id = 1; id <= kConfigureItemCount; ++id)
            if (isConfigureItemListed(id, c.kind, c.capabilities))
                listed.push_back(id);
        EXPECT_EQ(listed, c.listed) << "kind " << c.kind;
    }
    // Valid ids run from 1 to 15, so the values just outside are refused and not looked up.
    EXPECT_FALSE(isConfigureItemListed(0, 0, all));
    EXPECT_FALSE(isConfigureItemListed(16, 0, all));
    EXPECT_FALSE(isConfigureItemListed(kPduItem, 0, all)) << "the PDU page wants the PDU items";
}

TEST(ConfigureListingRule, CapabilitiesComeFromTheDisplayModel)
{
    DisplayTypeInfo display;
    display.hasLogging = true;
    display.hasConfigurableEvents = false;
    // A stopwatch among the supported sensor types is enough for the Timers page, and nothing here
    // stands for image selectors.
    display.supportedSensorTypes = {TID_STOPWATCH};
    ConfigureCapabilities capabilities = ConfigureCapabilities::of(display);
    EXPECT_TRUE(capabilities.logger);
    EXPECT_FALSE(capabilities.events);
    EXPECT_TRUE(capabilities.timers);
    EXPECT_FALSE(capabilities.imageSelectors);

    display.hasLogging = false;
    display.hasConfigurableEvents = true;
    // The opposite of the first display, so that no flag can pass by being constant.
    display.supportedSensorTypes = {TID_BITMAP_SEL};
    capabilities = ConfigureCapabilities::of(display);
    EXPECT_FALSE(capabilities.logger);
    EXPECT_TRUE(capabilities.events);
    EXPECT_FALSE(capabilities.timers);
    EXPECT_TRUE(capabilities.imageSelectors);

    // Checked before the type is set to 8, as the PDU flag depends on the type and not on the
    // sensor list.
    EXPECT_FALSE(capabilities.pdu);
    display.type = 8;
    EXPECT_TRUE(ConfigureCapabilities::of(display).pdu) << "type 8 has the PDU items";

    // Each of these types alone turns the Timers page on, just as the stopwatch did.
    for (uint16_t timer : {TID_CD_TIMER_SSR, TID_PERFORMANCE_TIMER}) {
        display.supportedSensorTypes = {timer};
        EXPECT_TRUE(ConfigureCapabilities::of(display).timers) << timer;
    }
}

TEST_F(ConfigureTabTest, RowsCarryIdsOneToFifteenWithTheirKeys)
{
    ConfigureTab* tab = makeTab(countingPages());
    const std::vector<String> keys = {u"screens", u"design",  u"simulator", u"channels",        u"logic",
                                      u"notifications", u"timers", u"can", u"logger", u"images",
                                      u"image_selectors", u"setup", u"events", u"file_info", u"pdu"};
    // Has to hold before the loop, which uses the row as an index into keys.
    ASSERT_EQ(tab->pageModel().rowCount(), kConfigureItemCount);
    for (int row = 0; row < kConfigureItemCount; ++row) {
        const ConfigureItem& item = tab->pageModel().item(row);
        // Row = id - 1 is the rule other tests build on when they reach a row through its id.
        EXPECT_EQ(item.id, row + 1);
        EXPECT_EQ(item.key, keys[static_cast<size_t>(row)]);
        EXPECT_FALSE(item.label.empty());
        EXPECT_FALSE(item.icon.isEmpty()) << zarn::toUtf8(item.key);
        EXPECT_FALSE(item.warning);
    }
}

TEST_F(ConfigureTabTest, OnlyScreensAndLoggerAreMadeAtStartOthersOnceOnFirstUse)
{
    ConfigureTab* tab = makeTab(countingPages());
    // The condition covers both ids: 1 is expected for Screens and Logger, 0 for the rest.
    for (int id = 1; id <= kConfigureItemCount; ++id)
        EXPECT_EQ(made(id), id == kScreensItem || id == kLoggerItem ? 1 : 0) << id;
    EXPECT_EQ(tab->createdPanels().size(), 2u);

    tab->showPage(kTimersItem);
    EXPECT_EQ(made(kTimersItem), 1);
    wxWindow* timers = tab->currentPage();
    ASSERT_NE(timers, nullptr);
    // Asking for an item whose page exists returns the same window and makes nothing.
    EXPECT_EQ(timers, tab->ensureItem(kTimersItem)->page);
    // Leaving the page and coming back must show the kept window, so the count stays at 1 and the
    // panels at 3.
    tab->showPage(kScreensItem);
    tab->showPage(kTimersItem);
    EXPECT_EQ(made(kTimersItem), 1);
    EXPECT_EQ(tab->currentPage(), timers);
    EXPECT_EQ(tab->createdPanels().size(), 3u);
    // An id without a row gives null and not an empty item.
    EXPECT_EQ(tab->ensureItem(99), nullptr);
}

TEST_F(ConfigureTabTest, PageMadeWhileASetupIsOpenGetsIt)
{
    ConfigureTab* tab = makeTab(countingPages());
    std::shared_ptr<::Setup> setup = SetupModel::createNew(kLoggerAndEvents);
    // The setup is opened before the page exists, so the page can get it only while it is being
    // made.
    tab->setSetup(setup);
    ConfigureItem* channels = tab->ensureItem(kChannelsItem);
    ASSERT_NE(channels->panel, nullptr);
    EXPECT_EQ(channels->panel->setup(), setup);
    // Exactly one call: the page must not be handed the same setup twice on creation.
    EXPECT_EQ(static_cast<CountingPage*>(channels->panel)->setupCalls, 1);
}

TEST_F(ConfigureTabTest, SidebarListsWhatTheDisplayOffers)
{
    ConfigureTab* tab = makeTab(countingPages());
    // With no setup open the list is the one for a display with the default capabilities.
    EXPECT_EQ(listedIds(*tab), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // The braces need a single type, hence the cast of 8 next to the two uint16_t constants.
    for (uint16_t type : {kLoggerAndEvents, kNeitherLoggerNorEvents, uint16_t(8)}) {
        std::shared_ptr<::Setup> setup = SetupModel::createNew(type);
        tab->setSetup(setup);
        const ConfigureCapabilities expected = ConfigureCapabilities::of(setup->displayTypeInfo());
        std::vector<int> ids;
        for (int id = 1; id <= kConfigureItemCount; ++id)
            if (isConfigureItemListed(id, 0, expected))
                ids.push_back(id);
        EXPECT_EQ(listedIds(*tab), ids) << type;
    }
    tab->setSetup(SetupModel::createNew(kNeitherLoggerNorEvents));
    const std::vector<int> none = listedIds(*tab);
    EXPECT_EQ(std::count(none.begin(), none.end(), int(kLoggerItem)), 0);
    EXPECT_EQ(std::count(none.begin(), none.end(), int(kEventsItem)), 0);
    // File Info belongs to document kind 2, so an ordinary setup never lists it.
    EXPECT_EQ(std::count(none.begin(), none.end(), int(kFileInfoItem)), 0);
    EXPECT_EQ(std::count(none.begin(), none.end(), int(kPduItem)), 0);
    tab->setSetup(SetupModel::createNew(8));
    const std::vector<int> type8 = listedIds(*tab);
    EXPECT_EQ(type8.back(), int(kPduItem)) << "the PDU page last, after File Info's place";
}

TEST_F(ConfigureTabTest, PagesThatHaveNotLandedAreNeverListed)
{
    ConfigurePages pages;
    // The array index is id - 1. The entries left empty stand for pages that cannot be made.
    pages[kSetupItem - 1] = [](wxWindow* parent) { return new CountingPage(parent); };
    ConfigureTab* tab = makeTab(pages);
    EXPECT_EQ(listedIds(*tab), std::vector<int>{kSetupItem});
    // A row without a creator is not listed, so its key is refused.
    EXPECT_FALSE(tab->showPageByKey(u"screens"));
    // The row itself still exists; what is null is its page, so a caller has to check page before
    // using it.
    EXPECT_EQ(tab->ensureItem(kScreensItem)->page, nullptr);
    // The first listed page stands in for the screens.
    tab->showScreens();
    EXPECT_EQ(tab->currentPageKey(), u"setup");
    EXPECT_NE(tab->currentPage(), nullptr);
}

TEST_F(ConfigureTabTest, CurrentPageStaysWhileListedElseScreensAreShown)
{
    ConfigureTab* tab = makeTab(countingPages());
    tab->setSetup(SetupModel::createNew(kLoggerAndEvents));
    ASSERT_TRUE(tab->showPageByKey(u"logger"));
    EXPECT_EQ(tab->currentPageKey(), u"logger");

    // The new display has no logger, so the page being shown loses its row and the tab goes back
    // to Screens.
    tab->setSetup(SetupModel::createNew(kNeitherLoggerNorEvents));
    EXPECT_EQ(tab->currentPageKey(), u"screens");
    EXPECT_EQ(tab->currentPage(), tab->ensureItem(kScreensItem)->page);

    ASSERT_TRUE(tab->showPageByKey(u"channels"));
    wxWindow* channels = tab->currentPage();
    // Channels is listed for both displays, so the same window stays in place through the change
    // of setup.
    tab->setSetup(SetupModel::createNew(kLoggerAndEvents));
    EXPECT_EQ(tab->currentPageKey(), u"channels");
    EXPECT_EQ(tab->currentPage(), channels);
}

TEST_F(ConfigureTabTest, ShowPageByKeyShowsListedPagesOnly)
{
    ConfigureTab* tab = makeTab(countingPages());
    tab->setSetup(SetupModel::createNew(kNeitherLoggerNorEvents));
    EXPECT_TRUE(tab->showPageByKey(u"channels"));
    EXPECT_EQ(tab->currentPageKey(), u"channels");
    // Refused are rows this display hides, unknown keys and a key in the wrong case; after each
    // one the shown page must be unchanged.
    for (const char16_t* key : {u"logger", u"file_info", u"pdu", u"nonsense", u"", u"Channels"}) {
        EXPECT_FALSE(tab->showPageByKey(key)) << zarn::toUtf8(String(key));
        EXPECT_EQ(tab->currentPageKey(), u"channels");
    }
    // A refused key must not create the page either.
    EXPECT_EQ(made(kFileInfoItem), 0);
}

TEST_F(ConfigureTabTest, ShowPageContainingFindsThePageAboveAWindow)
{
    ConfigureTab* tab = makeTab(countingPages());
    ConfigureItem* can = tab->ensureItem(kCanItem);
    // The button sits two levels below the page, so finding its item means climbing through the
    // parents.
    auto* inner = new wxPanel(can->page);
    auto* button = new wxButton(inner, wxID_ANY, "x");
    EXPECT_EQ(tab->findItemForWindow(button), can);
    EXPECT_TRUE(tab->showPageContaining(button));
    EXPECT_EQ(tab->currentPage(), can->page);
    EXPECT_EQ(tab->currentPageKey(), u"can");
    // The frame lies above the pages and not inside one, so the climb ends without an item.
    EXPECT_FALSE(tab->showPageContaining(frame_));
    EXPECT_EQ(tab->findItemForWindow(nullptr), nullptr);
}

TEST_F(ConfigureTabTest, ProcessPointerFollowsTheTab)
{
    ConfigureTab* tab = makeTab(countingPages());
    EXPECT_EQ(ConfigureTab::instance(), tab);
    // Destroying the tab has to clear the pointer at once, or instance() would hand out a deleted
    // window.
    tab->Destroy();
    EXPECT_EQ(ConfigureTab::instance(), nullptr);
}

TEST_F(ConfigureTabTest, LoggerStateMarksTheLoggerRow)
{
    ConfigureTab* tab = makeTab(countingPages());
    // The flag and the warning are opposites: false for the logger's state marks the row, true
    // clears the mark.
    tab->setLoggerFlag(false);
    EXPECT_FALSE(tab->loggerState());
    EXPECT_TRUE(tab->ensureItem(kLoggerItem)->warning);
    // The same warning must be readable through the model, since the sidebar draws the check state
    // and not the field.
    EXPECT_TRUE(tab->pageModel().value(tab->pageModel().index(kLoggerItem - 1, 0, zarn::ModelIndex::invalid()),
                                       zarn::kCheckStateRole)
                    .toBool());
    tab->setLoggerFlag(true);
    EXPECT_FALSE(tab->ensureItem(kLoggerItem)->warning);
}

// A page that shows the items its test names, and records being asked.
class NavigatingPage : public CountingPage {
public:
    // asked refers to the fixture's vector, so the pages write into one common list and the order
    // between them can be checked. The vector must outlive the pages.
    NavigatingPage(wxWindow* parent, int id, std::vector<int>& asked, std::function<bool(int)> accepts)
        : CountingPage(parent), id_(id), asked_(asked), accepts_(std::move(accepts))
    {
    }
    // The item is ignored; the answer depends on the page's id alone, which lets a test choose the
    // page that accepts.
    bool navigateTo(const zarn::RCPtr<SetupItem>&) override
    {
        asked_.push_back(id_);
        return accepts_(id_);
    }

private:
    int id_;
    std::vector<int>& asked_;
    std::function<bool(int)> accepts_;
};

// The first item of the type under the store root, breadth first.
zarn::RCPtr<SetupItem> findItemOfType(::Setup& setup, uint16_t tid)
{
    // The vector serves as a queue that never shrinks: next marks the item to read while new ones
    // are added at the end.
    std::vector<zarn::RCPtr<SetupItem>> queue{setup.storeRootItem()};
    // The size is read again on each pass because the loop adds to the queue. The limit ends the
    // search should the items not run out.
    for (size_t next = 0; next < queue.size() && next < 100000; ++next) {
        // A copy of the pointer, since push_back() below may move the vector's contents and would
        // leave a reference dangling.
        const zarn::RCPtr<SetupItem> item = queue[next];
        // A group may hold empty places; they are queued like the others and skipped here.
        if (!item)
            continue;
        if (item->tid() == tid)
            return item;
        for (int g = 0; g < item->groupCount(); ++g)
            if (const zarn::RCPtr<SetupGroup> group = item->groupAt(g))
                for (int i = 0; i < group->size(); ++i)
                    queue.push_back(group->item(i));
    }
    return {};
}

class ConfigureTabNavigationTest : public ConfigureTabTest {
protected:
    // Makes a creator for each id. The predicate is copied into each one because the pages are
    // made later, long after this call has returned.
    ConfigurePages navigatingPages(std::function<bool(int)> accepts)
    {
        ConfigurePages pages;
        for (int id = 1; id <= kConfigureItemCount; ++id)
            pages[static_cast<size_t>(id - 1)] = [this, id, accepts](wxWindow* parent) {
                // Counted in the base's array, so made() works for these pages too.
                ++made_[static_cast<size_t>(id - 1)];
                return new NavigatingPage(parent, id, asked_, accepts);
            };
        return pages;
    }
    std::vector<int> asked_;
};

TEST_F(ConfigureTabNavigationTest, PagesAreAskedInOrderUntilOneShowsTheItem)
{
    ConfigureTab* tab = makeTab(navigatingPages([](int id) { return id == kTimersItem; }));
    std::shared_ptr<::Setup> setup = SetupModel::createNew(kLoggerAndEvents);
    tab->setSetup(setup);
    // Forgets what opening the setup may have recorded, so that the list holds this navigation
    // alone.
    asked_.clear();
    EXPECT_TRUE(tab->navigateTo(setup->rootItem()));
    // The pages are asked by rising id, and the search stops at 7, the first that accepts.
    EXPECT_EQ(asked_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(tab->currentPageKey(), u"timers");
    // Made up to the one that took it, no further.
    EXPECT_EQ(made(kCanItem), 0);
}

TEST_F(ConfigureTabNavigationTest, ItemNoPageShowsMakesEveryPageAndFails)
{
    ConfigureTab* tab = makeTab(navigatingPages([](int) { return false; }));
    std::shared_ptr<::Setup> setup = SetupModel::createNew(kLoggerAndEvents);
    tab->setSetup(setup);
    // Remembered so that a failed search can be shown to leave the tab where it was.
    const String before = tab->currentPageKey();
    asked_.clear();
    EXPECT_FALSE(tab->navigateTo(setup->rootItem()));
    // Pages hidden for this display are asked as well: 15 calls, although File Info and PDU are
    // not listed.
    EXPECT_EQ(asked_.size(), size_t(kConfigureItemCount));
    for (int id = 1; id <= kConfigureItemCount; ++id)
        EXPECT_EQ(made(id), 1) << id;
    EXPECT_EQ(tab->currentPageKey(), before);
}

TEST_F(ConfigureTabNavigationTest, ScreensAndGaugesGoToTheDesignPageFirst)
{
    ConfigureTab* tab = makeTab(navigatingPages([](int id) { return id == kDesignItem; }));
    std::shared_ptr<::Setup> setup = SetupModel::createNew(kLoggerAndEvents);
    tab->setSetup(setup);
    // A screen pages item is handled apart from the general order, so the test needs a real one
    // from the setup.
    const zarn::RCPtr<SetupItem> pages = findItemOfType(*setup, TID_SCREEN_PAGES);
    ASSERT_TRUE(pages);
    asked_.clear();
    EXPECT_TRUE(tab->navigateTo(pages));
    // In the general order Screens, id 1, would have been asked before Design; here Design is the
    // first and the last.
    EXPECT_EQ(asked_, std::vector<int>{kDesignItem});
    EXPECT_EQ(tab->currentPageKey(), u"design");
}

// "Show in Channels tab" and "Show in CAN tab": the page made, asked, made
// current; no object, or one gone, answers true and moves nothing.
TEST_F(ConfigureTabNavigationTest, ShowInChannelsAndCanAskOnlyTheirPage)
{
    // can picks the CAN page over Channels, accepts is the page's answer, and object says whether
    // an item is passed. The other three are what is expected: the result, the pages asked and the
    // page shown afterwards.
    struct Case {
        bool can;
        bool accepts;
        bool object;
        bool answer;
        std::vector<int> asked;
        const char16_t* current;
    };
    // A page that refuses gives false and leaves Screens in place. Without an object the answer is
    // true, yet no page is asked and none is switched to, so true does not mean that the page was
    // shown.
    const Case cases[] = {
        {false, true, true, true, {kChannelsItem}, u"channels"},
        {false, false, true, false, {kChannelsItem}, u"screens"},
        {false, true, false, true, {}, u"screens"},
        {true, true, true, true, {kCanItem}, u"can"},
        {true, false, true, false, {kCanItem}, u"screens"},
        {true, true, false, true, {}, u"screens"},
    };
    for (const Case& c : cases) {
        bool accepts = c.accepts;
        // The lambda refers to the local accepts, which is fine because the tab that uses it is
        // destroyed before the pass ends.
        ConfigureTab* tab = makeTab(navigatingPages([&accepts](int) { return accepts; }));
        std::shared_ptr<::Setup> setup = SetupModel::createNew(kLoggerAndEvents);
        tab->setSetup(setup);
        // Each pass starts from Screens, so "screens" in the table means that nothing moved.
        tab->showPageByKey(u"screens");
        asked_.clear();
        const zarn::RCPtr<SetupItem> item = c.object ? setup->rootItem() : zarn::RCPtr<SetupItem>();
        EXPECT_EQ(c.can ? tab->showInCanTab(item) : tab->showInChannelsTab(item), c.answer) << c.can << c.accepts;
        EXPECT_EQ(asked_, c.asked);
        EXPECT_EQ(tab->currentPageKey(), String(c.current));
        EXPECT_NE(tab->ensureItem(c.can ? kCanItem : kChannelsItem)->page, nullptr) << "the page is made";
        // The setup is taken away and the tab destroyed, so the next pass begins with a new tab
        // and new pages.
        tab->setSetup(nullptr);
        tab->Destroy();
    }
}

TEST_F(ConfigureTabTest, TheEventsPageShowsWhereTheDisplayOffersIt)
{
    ConfigureTab* tab = makeTab(countingPages());
    tab->setSetup(SetupModel::createNew(kNeitherLoggerNorEvents));
    const String before = tab->currentPageKey();
    // The display has no events, so the call is silently without effect: no error, and the shown
    // page stays.
    tab->showEventsPage();
    EXPECT_EQ(tab->currentPageKey(), before);
    tab->setSetup(SetupModel::createNew(kLoggerAndEvents));
    tab->showEventsPage();
    EXPECT_EQ(tab->currentPageKey(), u"events");
    tab->setSetup(nullptr);
}

TEST_F(ConfigureTabTest, TheSimulatorPageIsListedAndItsTabMadeOnFirstUse)
{
    ConfigureTab* tab = makeTab(defaultConfigurePages());
    tab->setSetup(SetupModel::createNew(kLoggerAndEvents));
    const std::vector<int> ids = listedIds(*tab);
    EXPECT_NE(std::find(ids.begin(), ids.end(), int(kSimulatorItem)), ids.end());
    // Being listed does not create the page; the pointer stays null until it is first shown.
    EXPECT_EQ(tab->simulatorTab(), nullptr);
    ASSERT_TRUE(tab->showPageByKey(u"simulator"));
    ASSERT_NE(tab->simulatorTab(), nullptr);
    EXPECT_EQ(tab->currentPage(), static_cast<wxWindow*>(tab->simulatorTab()));
    // The setup was opened before the tab existed, so it has to be handed over on creation.
    EXPECT_EQ(tab->simulatorTab()->setup(), tab->setup());
    tab->setSetup(nullptr);
}

TEST_F(ConfigureTabTest, CanRowsPortPanelChangesBitRateAndTerminationOneStepEach)
{
    ConfigureTab* tab = makeTab(defaultConfigurePages());
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(21);
    setup->setUndoHandler(&history);
    zarn::RCPtr<SetupItem> root = setup->rootItem();
    // Replaces whatever ports the new setup has with a single one holding code 4, which the
    // selector shows as 500 kbit/s.
    root->clearChildGroup(TID_CONNECTION);
    root->appendChild(TID_CONNECTION)->insertValueT<uint8_t>(VID_CONNECTION, 4);
    // The preparation above may have been recorded too; with an empty history the two user actions
    // are steps 0 and 1.
    history.clear();
    tab->setSetup(setup);
    ASSERT_TRUE(tab->showPageByKey(u"can"));
    auto* page = dynamic_cast<vantic::cantab::CanTab*>(tab->currentPage());
    ASSERT_NE(page, nullptr);
    can::CanPortPanel& panel = *page->portPanel();
    EXPECT_EQ(panel.bitRateSelector()->GetValue(), "500 kbit/s");

    // Setting a control's value from code sends no event in wxWidgets, so the handler is called by
    // hand, here and for the check box.
    panel.bitRateSelector()->SetStringSelection("1 Mbit/s");
    panel.onBitRatePicked();
    panel.terminationBox()->SetValue(true);
    panel.onTerminationClicked();
    ASSERT_EQ(history.position(), 2);
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(0)->text()), "Set baud rate to 1 Mbit/s on Port 1");
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(1)->text()), "Set termination resistor = true on Port 1");
    uint8_t code = 0;
    uint8_t on = 0;
    root->item(TID_CONNECTION, 0)->getValue(VID_CONNECTION, &code, 1);
    root->item(TID_CONNECTION, 0)->getValue(VID_CAN_LOAD_ENABLED, &on, 1);
    // Code 2 is what the port stores for 1 Mbit/s.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(on, 1);
    // Undone in reverse: first the termination, then the bit rate.
    history.undo();
    history.undo();
    root->item(TID_CONNECTION, 0)->getValue(VID_CONNECTION, &code, 1);
    EXPECT_EQ(code, 4);
    // The value did not exist before the click, so undo must remove it and not just set it to 0.
    EXPECT_FALSE(root->item(TID_CONNECTION, 0)->hasValue(VID_CAN_LOAD_ENABLED));
    // The tab lets go of the setup first, then the setup of the history, which is a local and ends
    // with this test.
    tab->setSetup(nullptr);
    setup->setUndoHandler(nullptr);
}

TEST_F(ConfigureTabTest, SetupPageIsTheProgramsSetupTab)
{
    ConfigureTab* tab = makeTab(defaultConfigurePages());
    EXPECT_EQ(listedIds(*tab),
              (std::vector<int>{kScreensItem, kDesignItem, kSimulatorItem, kChannelsItem, kLogicItem, kNotificationsItem, kTimersItem,
                                kCanItem, kLoggerItem, kImagesItem, kImageSelectorsItem, kSetupItem, kEventsItem}));
    // The Setup tab waits for its first use, and showing Screens below must not create it.
    EXPECT_EQ(tab->setupTab(), nullptr);
    ASSERT_NE(tab->screensTab(), nullptr) << "made at once";
    tab->showScreens();
    EXPECT_EQ(tab->currentPageKey(), u"screens");
    EXPECT_EQ(tab->currentPage(), static_cast<wxWindow*>(tab->screensTab()));
    EXPECT_EQ(tab->setupTab(), nullptr);
    ASSERT_TRUE(tab->showPageByKey(u"setup"));
    ASSERT_NE(tab->setupTab(), nullptr);
    EXPECT_EQ(tab->currentPage(), static_cast<wxWindow*>(tab->setupTab()));
    EXPECT_EQ(tab->currentPageKey(), u"setup");
    // The id of the page inside the Setup tab is passed on through the Configure tab.
    EXPECT_EQ(tab->currentSubTabId(), tab->setupTab()->currentPageKey());
}

TEST_F(ConfigureTabTest, AnActivatedScreenTileOpensItsPageOnTheDesignPage)
{
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(kLoggerAndEvents);
    Screen& screen = dynamic_cast<Screen&>(setup->screen());
    // Adds what is missing of pages 1 to 4, so that page 3, opened below, surely exists.
    for (uint16_t id = 1; id <= 4; ++id)
        if (screen.page(id) == nullptr)
            screen.createPage(id);
    ConfigureTab* tab = makeTab(defaultConfigurePages());
    vantic::design::ScreensTab* screens = tab->screensTab();
    ASSERT_NE(screens, nullptr);
    tab->setSetup(setup);
    // The main window hands the document to the pages made at once.
    screens->setSetup(setup);
    EXPECT_EQ(tab->currentPageKey(), u"screens");
    ScreenLibraryPanel& tiles = *screens->libraryPanel();
    // Page ids and tile rows are different numbers, so the row is looked up and must be found
    // before it is used.
    const int row = tiles.source()->rowFromPageId(3);
    ASSERT_GE(row, 0);
    // The grid shows the reflowed model, so the source index is mapped into it first; activated()
    // is then emitted as a double click on the tile would do.
    tiles.grid().activated().emit(tiles.reflow().mapFrom(&tiles.model(), zarn::ModelIndex(row, 0)));
    EXPECT_EQ(tab->currentPageKey(), u"design");
    auto* design = dynamic_cast<vantic::design::ScreensTabPanel*>(tab->currentPage());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->setup(), setup);
    // Switching to Design is not enough: the editor there has to be on the page whose tile was
    // activated.
    EXPECT_EQ(design->screenPanel()->pageId(), 3);
    screens->setSetup(nullptr);
    tab->setSetup(nullptr);
}

TEST_F(ConfigureTabTest, ThrowingCreatorLeavesTheRowWithoutAPage)
{
    ConfigurePages pages = countingPages();
    // The return type is spelled out because a lambda that only throws would otherwise return
    // void.
    pages[kCanItem - 1] = [](wxWindow*) -> wxWindow* { throw std::runtime_error("no CAN page"); };
    ConfigureTab* tab = makeTab(pages);
    // The exception reaches the caller and the row stays without a page, so no half-made window is
    // kept.
    EXPECT_THROW(tab->ensureItem(kCanItem), std::runtime_error);
    EXPECT_EQ(tab->pageModel().item(kCanItem - 1).page, nullptr);
    // A freeze taken while the page is made has to be undone when the creator throws, or the
    // window would stop repainting.
    EXPECT_FALSE(frame_->IsFrozen());
}

// A layout names the tab by its class: there is one tab, made the first time
// in the parent given and moved into the next parent after that.
TEST_F(ConfigureTabTest, TheLayoutsFactoryMakesOneTabAndMovesIt)
{
    registerConfigureTabClass();
    EXPECT_EQ(gw::WindowClassRegistry::dockComponents().className(std::type_index(typeid(ConfigureTab))),
              String(u"ConfigureTab"));
    const gw::WindowFactory factory = gw::windowClassFactory(u"ConfigureTab");
    ASSERT_TRUE(factory);
    // The factory must start with no tab, as it would otherwise move the one that exists.
    ASSERT_EQ(ConfigureTab::instance(), nullptr);
    auto* first = dynamic_cast<ConfigureTab*>(factory(frame_));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), frame_);
    EXPECT_EQ(ConfigureTab::instance(), first);
    // Places the tab in a sizer, so that the move below has something to detach it from.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(first, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    auto* other = new wxPanel(frame_);
    EXPECT_EQ(factory(other), first) << "never a second tab";
    EXPECT_EQ(first->GetParent(), other);
    // Without the detach the frame's sizer would go on laying out a window that now belongs to
    // another parent.
    EXPECT_EQ(first->GetContainingSizer(), nullptr);
    // Asking again with the same parent changes nothing.
    EXPECT_EQ(factory(other), first);
    EXPECT_EQ(first->GetParent(), other);
}

} // namespace
} // namespace configuretest
