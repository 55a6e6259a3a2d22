// The Setup tab: the rows a display offers, in the table's order, selection
// by key and by panel, the page kept or moved when the setup changes, the
// Edit menu forwarded to the page on show, and a failing page that leaves
// the others working.

#include "SetupTabTestSupport.h"

#include <iterator>
#include <vector>

#include <setup/displays/DisplayTypeInfo.h>

#include "setuptab/BrightnessSetupPanel.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/LapTimingSetupPanel.h"
#include "setuptab/LowSideDriverSetupPanel.h"
#include "setuptab/MonitorSetupPanel.h"
#include "setuptab/NightModeSetupPanel.h"
#include "setuptab/OdometerSetupPanel.h"
#include "setuptab/PageSelectSetupPanel.h"
#include "setuptab/SetupNameSetupPanel.h"
#include "setuptab/SetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::SetupPanel;
using vantic::setuptab::SetupTab;

// Checks which pages a display type is offered and how the tab, its row list and its pages move
// together. The first test puts hand-made type records to the static isPageAvailable. The
// fixture's tests place a real tab in a frame, pass it setups through setSetup and read back the
// visible rows, the current key and the current panel. Two test pages, one that answers Edit
// commands and one that throws while attaching, come in through a subclass of SetupTab. A test
// that gives a setup to a tab of its own detaches it before ending, because TearDown looks after
// tab_ alone.
TEST(SetupTabAvailabilityTest, EachPageAsksItsCapability)
{
    struct Case {
        const char16_t* key;
        std::function<void(DisplayTypeInfo&)> offer;
    };
    // Each row switches on the one property its page depends on. The two brightness pages differ
    // here: "brightness" goes by the type number, "brightness_input" by a flag.
    const Case cases[] = {
        {u"setup_name", [](DisplayTypeInfo& info) { info.setupNameLength = 8; }},
        {u"leds", [](DisplayTypeInfo& info) { info.leds = std::make_shared<LEDLayout>(); }},
        {u"odometer", [](DisplayTypeInfo& info) { info.hasOdometer = true; }},
        {u"lap_timing", [](DisplayTypeInfo& info) { info.hasLapTime = true; }},
        {u"brightness", [](DisplayTypeInfo& info) { info.type = 8; }},
        {u"brightness_input", [](DisplayTypeInfo& info) { info.hasBrightnessInput = true; }},
        {u"night_mode", [](DisplayTypeInfo& info) { info.hasNightMode = true; }},
        {u"low_side_drivers", [](DisplayTypeInfo& info) { info.lowSideDrivers.resize(1); }},
    };
    for (const Case& c : cases) {
        DisplayTypeInfo without;
        // The name page goes by this length, so it is set to zero to make the first row start out
        // unavailable.
        without.setupNameLength = 0;
        EXPECT_FALSE(SetupTab::isPageAvailable(without, c.key)) << zarn::toUtf8(zarn::String(c.key));
        // A copy that differs from the refused record by one change, so the page's appearance can
        // be put down to that change.
        DisplayTypeInfo with = without;
        c.offer(with);
        EXPECT_TRUE(SetupTab::isPageAvailable(with, c.key)) << zarn::toUtf8(zarn::String(c.key));
    }
    // A monochrome LED bar is edited elsewhere; page select is always offered.
    DisplayTypeInfo monochrome;
    auto leds = std::make_shared<LEDLayout>();
    leds->monochrome = true;
    monochrome.leds = leds;
    // The "leds" row above was accepted with a default LEDLayout, so the monochrome flag is what
    // turns the page away.
    EXPECT_FALSE(SetupTab::isPageAvailable(monochrome, u"leds"));
    EXPECT_TRUE(SetupTab::isPageAvailable(DisplayTypeInfo{}, u"page_select"));
    // Every model keeps a list of monitored channels; the flag alone decides.
    DisplayTypeInfo unmonitored;
    EXPECT_TRUE(SetupTab::isPageAvailable(unmonitored, u"monitored_channels"));
    unmonitored.hasMonitoredChannels = false;
    EXPECT_FALSE(SetupTab::isPageAvailable(unmonitored, u"monitored_channels"));
    for (const uint16_t type : {uint16_t(1), uint16_t(8), uint16_t(12), uint16_t(21)}) {
        DisplayTypeInfo model;
        // setType must leave the flag on for these types; the record starts with it on, as the
        // check on the default record showed.
        model.setType(type);
        EXPECT_TRUE(model.hasMonitoredChannels) << type;
    }
}

class SetupTabTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        tab_ = place(new SetupTab(frame_));
    }
    void TearDown() override
    {
        // The tab lets go of its setup before the base class takes its own part down.
        tab_->setSetup(nullptr);
        SetupTabWindowTest::TearDown();
    }

    // The keys of the rows the list shows, top to bottom.
    std::vector<std::string> shownKeys() const
    {
        std::vector<std::string> keys;
        zarn::gui::wx::ModelGridAuto* grid = tab_->pageList();
        const int rows = grid->model()->rowCount(zarn::ModelIndex::invalid());
        // The grid leaves out rows the display lacks, so its row numbers differ from those of the
        // page model and baseIndex translates them. With kPlainDisplay the third row shown,
        // "page_select", is grid row 2 but model row 4.
        for (int row = 0; row < rows; ++row)
            keys.push_back(zarn::toUtf8(tab_->pageModel().item(grid->baseIndex(row, 0).row()).key));
        return keys;
    }

    SetupTab* tab_ = nullptr;
};

TEST_F(SetupTabTest, RowsInTheTablesOrderWithTheirLabelsAndName)
{
    EXPECT_EQ(tab_->GetName(), "SetupTab");
    const auto& model = tab_->pageModel();
    // Two rows share the label "Brightness", so the key and the panel are what tell them apart.
    struct Row {
        const char16_t* key;
        const char16_t* label;
        vantic::setuptab::SetupPanel* panel;
    };
    const Row rows[] = {
        {u"setup_name", u"Setup Name", tab_->setupNamePanel()},
        {u"leds", u"LEDs", tab_->ledPanel()},
        {u"odometer", u"Speed / Odometer", tab_->odometerPanel()},
        {u"lap_timing", u"Lap Timing / GPS", tab_->lapTimingPanel()},
        {u"page_select", u"Page Select", tab_->pageSelectPanel()},
        {u"brightness", u"Brightness", tab_->brightnessPanel()},
        {u"brightness_input", u"Brightness", tab_->brightnessInputPanel()},
        {u"night_mode", u"Night Mode", tab_->nightModePanel()},
        {u"monitored_channels", u"Monitored Channels", tab_->monitorPanel()},
        {u"low_side_drivers", u"Low Side Drivers", tab_->lowSideDriverPanel()},
    };
    // The page model holds its full set of rows even without a setup; hiding is left to the grid.
    // The count is asserted because the loop below indexes the model by it.
    ASSERT_EQ(model.rowCount(zarn::ModelIndex::invalid()), static_cast<int>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const auto& item = model.item(static_cast<int>(i));
        EXPECT_EQ(item.key, zarn::String(rows[i].key));
        EXPECT_EQ(item.label, zarn::String(rows[i].label));
        EXPECT_EQ(item.panel, rows[i].panel);
        EXPECT_NE(item.panel, nullptr);
    }
    EXPECT_FALSE(model.item(0).icon.isEmpty());
    // Before any row is selected the first page is on show.
    EXPECT_EQ(tab_->currentPanel(), tab_->setupNamePanel());
    // The key follows the selected row, not the visible panel, so it is empty although a page can
    // be seen.
    EXPECT_EQ(tab_->currentPageKey(), zarn::String());
    EXPECT_GE(tab_->pageList()->GetMinSize().x, tab_->GetTextExtent("AAAAAAAAAAAAAAAAAAAAAA").x);
}

TEST_F(SetupTabTest, WithoutASetupNoRowShowsAndNoKeySelects)
{
    EXPECT_TRUE(shownKeys().empty());
    // The page model does contain this key, but a row hidden from the list cannot be selected, and
    // the call says so by returning false.
    EXPECT_FALSE(tab_->showPageByKey(u"night_mode"));
    EXPECT_FALSE(tab_->showPageByKey(u"leds"));
    EXPECT_EQ(tab_->currentPageKey(), zarn::String());
}

TEST_F(SetupTabTest, RowsFollowTheDisplayType)
{
    struct Case {
        uint16_t displayType;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {kNightModeDisplay,
         {"setup_name", "odometer", "lap_timing", "page_select", "brightness", "night_mode", "monitored_channels"}},
        {kPlainDisplay, {"setup_name", "leds", "page_select", "brightness_input", "monitored_channels"}},
        {21,
         {"setup_name", "leds", "odometer", "lap_timing", "page_select", "brightness_input", "monitored_channels",
          "low_side_drivers"}},
    };
    for (const Case& c : cases) {
        // One tab takes the setups in turn, so rows must be able to leave and return: "odometer"
        // is there for the first display, gone for the second and back for the third.
        tab_->setSetup(newSetup(c.displayType));
        EXPECT_EQ(shownKeys(), c.keys) << c.displayType;
    }
}

TEST_F(SetupTabTest, APageTheDisplayLacksIsNotSelected)
{
    tab_->setSetup(newSetup(kPlainDisplay));
    ASSERT_TRUE(tab_->showPageByKey(u"setup_name"));
    // A known page the display lacks and a key that no page has are refused alike, and a refusal
    // leaves the earlier selection as it was.
    EXPECT_FALSE(tab_->showPageByKey(u"night_mode"));
    EXPECT_FALSE(tab_->showPageByKey(u"no_such_page"));
    EXPECT_EQ(tab_->currentPageKey(), zarn::String(u"setup_name"));
    EXPECT_EQ(tab_->currentPanel(), tab_->setupNamePanel());
}

TEST_F(SetupTabTest, SelectByKeyShowsThePage)
{
    tab_->setSetup(newSetup(kNightModeDisplay));
    EXPECT_TRUE(tab_->showPageByKey(u"night_mode"));
    EXPECT_EQ(tab_->currentPageKey(), zarn::String(u"night_mode"));
    EXPECT_EQ(tab_->currentPanel(), tab_->nightModePanel());
    EXPECT_TRUE(tab_->nightModePanel()->IsShown());
    EXPECT_FALSE(tab_->setupNamePanel()->IsShown());
    // The user's click on a row does the same.
    tab_->pageList()->select(zarn::ModelSelection(tab_->pageList()->index(0, 0)));
    // The selection above used the list's own index, whose row 0 is "setup_name" for this display.
    EXPECT_EQ(tab_->currentPanel(), tab_->setupNamePanel());
    EXPECT_EQ(tab_->currentPageKey(), zarn::String(u"setup_name"));
}

TEST_F(SetupTabTest, ThePageOnShowIsKeptOrMovedWithTheSetup)
{
    tab_->setSetup(newSetup(kNightModeDisplay));
    ASSERT_TRUE(tab_->showPageByKey(u"night_mode"));
    // A different setup of the same display type: the page is kept by its key, not because the
    // setup is unchanged.
    tab_->setSetup(newSetup(kNightModeDisplay));
    EXPECT_EQ(tab_->currentPageKey(), zarn::String(u"night_mode"));
    // A display without the page moves the selection to its first page.
    tab_->setSetup(newSetup(kPlainDisplay));
    EXPECT_EQ(tab_->currentPageKey(), zarn::String(u"setup_name"));
    EXPECT_EQ(tab_->currentPanel(), tab_->setupNamePanel());
}

TEST_F(SetupTabTest, EditCommandsGoToThePageOnShow)
{
    tab_->setSetup(newSetup(kNightModeDisplay));
    // The pages here have no Edit commands of their own.
    for (const char16_t* key : {u"setup_name", u"night_mode"}) {
        ASSERT_TRUE(tab_->showPageByKey(key));
        EXPECT_FALSE(tab_->deleteSelection());
        EXPECT_FALSE(tab_->canCut());
        EXPECT_FALSE(tab_->canCopy());
        EXPECT_FALSE(tab_->canPaste());
        EXPECT_FALSE(tab_->canDelete());
        EXPECT_FALSE(tab_->canSelectAll());
        EXPECT_FALSE(tab_->canSelectNone());
    }
    // No page owns this item, so navigation reports false. The temporary setup lives until the end
    // of the statement, which keeps it alive during the call.
    EXPECT_FALSE(tab_->navigateTo(newSetup(kNightModeDisplay)->rootItem()));
}

// A page that answers every Edit query and counts the commands it gets.
class SetupTabEditingPanel : public SetupPanel {
public:
    explicit SetupTabEditingPanel(wxWindow* parent) : SetupPanel(parent, "EditingSetupPanel") {}
    void selectAll() override { commands.push_back("selectAll"); }
    void selectNone() override { commands.push_back("selectNone"); }
    void cut() override { commands.push_back("cut"); }
    void copy() override { commands.push_back("copy"); }
    void paste() override { commands.push_back("paste"); }
    bool deleteSelection() override
    {
        commands.push_back("delete");
        // True tells the caller that the page handled the deletion; the tab has to pass this
        // answer on.
        return true;
    }
    bool canCut() override { return true; }
    bool canCopy() override { return true; }
    bool canPaste() override { return true; }
    bool canDelete() override { return true; }
    bool canSelectAll() override { return true; }
    bool canSelectNone() override { return true; }
    // A null item is refused first. Otherwise it would equal owned while that is still unset, and
    // the page would claim it.
    bool ownsItem(const zarn::RCPtr<SetupItem>& item) override { return item && item == owned; }

    std::vector<std::string> commands;
    zarn::RCPtr<SetupItem> owned;
};

// A page whose attaching throws, registered in front of the real ones.
class SetupTabFailingPanel : public SetupPanel {
public:
    explicit SetupTabFailingPanel(wxWindow* parent) : SetupPanel(parent, "FailingSetupPanel") {}
    void setSetup(std::shared_ptr<Setup> setup) override
    {
        // The base class takes the setup before the throw, so the page already holds it when the
        // attach fails. The test can then see that it is taken away again. A null setup does not
        // throw, so detaching works.
        SetupPanel::setSetup(setup);
        if (setup)
            throw zarn::InternalException(zarn::String(u"Expected Speed Input channel to already exist"));
    }
};

class SetupTabWithTestPages : public SetupTab {
public:
    explicit SetupTabWithTestPages(wxWindow* parent) : SetupTab(parent)
    {
        // The pages are children of the container window, which destroys them; the members only
        // point to them. Index 0 puts the failing page ahead of the pages that must still receive
        // the setup.
        failing = new SetupTabFailingPanel(pageContainer());
        insertPage(failing, 0, u"failing", u"Failing", u"cog.png");
        editing = new SetupTabEditingPanel(pageContainer());
        insertPage(editing, -1, u"editing", u"Editing", u"cog.png");
    }
    SetupTabFailingPanel* failing = nullptr;
    SetupTabEditingPanel* editing = nullptr;
};

TEST_F(SetupTabTest, EditCommandsAndItemsReachAPageThatHasThem)
{
    auto* tab = place(new SetupTabWithTestPages(frame_));
    const auto setup = newSetup(kNightModeDisplay);
    tab->setSetup(setup);
    ASSERT_TRUE(tab->showPageByKey(u"editing"));
    tab->selectAll();
    tab->selectNone();
    tab->cut();
    tab->copy();
    tab->paste();
    EXPECT_TRUE(tab->deleteSelection());
    // Comparing the whole list checks the order too, and that no command arrived twice or as
    // another one.
    EXPECT_EQ(tab->editing->commands,
              (std::vector<std::string>{"selectAll", "selectNone", "cut", "copy", "paste", "delete"}));
    EXPECT_TRUE(tab->canCut() && tab->canCopy() && tab->canPaste() && tab->canDelete() && tab->canSelectAll() &&
                tab->canSelectNone());

    // Leaves the editing page first, so that navigateTo has to change the page to reach the item's
    // owner.
    ASSERT_TRUE(tab->showPageByKey(u"setup_name"));
    tab->editing->owned = setup->rootItem();
    EXPECT_TRUE(tab->navigateTo(setup->rootItem()));
    EXPECT_EQ(tab->currentPageKey(), zarn::String(u"editing"));
    tab->setSetup(nullptr);
}

TEST_F(SetupTabTest, APageThatFailsIsShownEmptyAndTheOthersTakeTheSetup)
{
    auto* tab = place(new SetupTabWithTestPages(frame_));
    const auto setup = newSetup(kNightModeDisplay);
    // Must return normally although one page throws; an exception escaping from here would end the
    // test.
    tab->setSetup(setup);
    EXPECT_TRUE(tab->failing->failed());
    // The page had taken the setup before it threw, so null here means that the tab's handling
    // detached it.
    EXPECT_EQ(tab->failing->setup(), nullptr);
    EXPECT_EQ(tab->setupNamePanel()->setup(), setup);
    EXPECT_EQ(tab->nightModePanel()->setup(), setup);
    EXPECT_EQ(tab->editing->setup(), setup);
    // The tab goes on working.
    EXPECT_TRUE(tab->showPageByKey(u"night_mode"));
    tab->setSetup(nullptr);
}

TEST_F(SetupTabTest, RowIconsAreTheThemesVariants)
{
    // Every page has its own picture in both themes; the two brightness pages share one.
    const char16_t* const icons[] = {u"label.png",      u"shift-lights.png", u"odometer.png",  u"lap-timing.png",
                                     u"page.png",       u"brightness.png",   u"brightness.png", u"night.png",
                                     u"channels.png",   u"lowside-driver.png"};
    const auto expectIcons = [&icons](SetupTab& tab, const char16_t* prefix) {
        // A failed assertion in the lambda leaves the lambda alone, not the test. It still guards
        // the loop, which reads a model row for each icon name.
        ASSERT_EQ(tab.pageModel().rowCount(zarn::ModelIndex::invalid()), static_cast<int>(std::size(icons)));
        for (std::size_t row = 0; row < std::size(icons); ++row) {
            SCOPED_TRACE(row);
            const auto& item = tab.pageModel().item(static_cast<int>(row));
            ASSERT_NE(item.icon.source(), nullptr);
            // The prefix goes in front of the file name: row 0 is "label.png" in the light theme
            // and "dark-label.png" in the dark one.
            EXPECT_EQ(item.icon.source()->name(), zarn::String(prefix) + zarn::String(icons[row]));
        }
    };
    expectIcons(*tab_, u"");
    // Stays in force to the end of the test. A second tab is built after it, since tab_ was made
    // in SetUp before the switch.
    const zarn::test::ScopedTheme dark(true);
    auto* darkTab = place(new SetupTab(frame_));
    expectIcons(*darkTab, u"dark-");
    darkTab->setSetup(newSetup(kNightModeDisplay));
    ASSERT_TRUE(darkTab->showPageByKey(u"night_mode"));
    // Both tabs share the frame's sizer, so the light one is hidden to leave the dark one the room
    // for its picture.
    frame_->GetSizer()->Hide(tab_);
    frame_->SetSize(wxSize(640, 360));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    frame_->Layout();
    // Handles waiting events, such as those from resizing, before the picture is taken.
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*darkTab, "SetupTab-dark"));
    darkTab->setSetup(nullptr);
}

TEST_F(SetupTabTest, PicturesOfThePages)
{
    frame_->SetSize(wxSize(640, 360));
    tab_->setSetup(newSetup(kNightModeDisplay));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    for (const char16_t* key : {u"setup_name", u"night_mode"}) {
        ASSERT_TRUE(tab_->showPageByKey(key));
        tab_->Layout();
        zarn::test::drainEvents();
        // The key becomes part of the name, as in "SetupTab-night_mode", so the second picture
        // does not replace the first.
        EXPECT_TRUE(zarn::test::saveControlPng(*tab_, wxString("SetupTab-") + zarn::gui::wx::toWx(zarn::String(key))));
    }
}

} // namespace
