// Pop-up menus opened for real: the items GTK shows, their pictures, check
// marks and states, and no complaint of the toolkit as the menu opens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>

#include "PopupMenuWatch.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using test::PopupMenuEntry;

gw::Icon squareIcon(unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), r, g, b);
    image.InitAlpha();
    return gw::Icon(std::make_shared<gw::IconSourceFixed>(wxBitmap(image)));
}

// Four actions of a page: with an icon, with an icon and disabled, without an
// icon, and checkable with an icon and ticked.
struct Actions {
    explicit Actions(wxWindow* owner)
    {
        import.set(owner, u"&Import...", u"Imports a file", squareIcon(0, 0, 200));
        replace.set(owner, u"&Replace...", u"Replaces the signals", squareIcon(200, 0, 0));
        replace.setEnabled(false);
        plain.set(owner, u"&Plain", u"Has no picture");
        grid.set(owner, u"&Grid", u"Shows the grid", squareIcon(0, 150, 0));
        grid.setCheckable();
        grid.setChecked(true);
    }

    gw::Action import;
    gw::Action replace;
    gw::Action plain;
    gw::Action grid;
};

class PopupMenuTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "pop-up menus", wxDefaultPosition, wxSize(300, 200));
        frame_->Show();
        ASSERT_TRUE(test::activate(*frame_));
    }
    void TearDown() override
    {
        if (wxMenuBar* bar = frame_->GetMenuBar()) {
            frame_->SetMenuBar(nullptr);
            delete bar;
        }
        frame_->Destroy();
        test::processPendingEvents();
    }
    // The menu popped up over the frame as a window's right click does; the
    // entries GTK showed, and no critical on the way. With a name, its
    // picture is kept for review.
    std::vector<PopupMenuEntry> popUp(wxMenu& menu, const std::string& picture = {})
    {
        const test::GtkCriticalCounter criticals;
        test::PopupMenuWatch watch(picture.empty() ? test::PopupMenuWatch::Look() : test::keepPopupMenuPicture(picture));
        const std::size_t before = watch.count();
        frame_->PopupMenu(&menu);
        EXPECT_TRUE(watch.waitForClosed(before + 1)) << "the menu opened and closed";
        EXPECT_EQ(criticals.count(), 0u) << criticals.text();
        return watch.last();
    }
    static gw::ActionHandler& handler() { return gw::ActionHandler::instance(); }

    // Pop-ups take the display's pointer and keyboard while they are up.
    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
};

// As a page builds its menu of actions and pops it up at once.
TEST_F(PopupMenuTest, ActionItemsShowTheirPicturesMarksAndStates)
{
    Actions actions(frame_);
    auto& [import, replace, plain, grid] = actions;
    gw::Action copy;
    copy.set(frame_, u"&Copy Sensor", u"Copies the sensor", squareIcon(90, 90, 90));

    gw::MenuPopup menu;
    for (gw::Action* action : {&import, &replace, &plain, &grid})
        action->appendToMenu(&menu);
    // The item disabled for this opening only.
    copy.appendToMenu(&menu)->Enable(false);

    const std::vector<PopupMenuEntry> shown = popUp(menu, "PopupMenu-actions");
    ASSERT_EQ(test::popupMenuLabels(shown),
              (std::vector<std::string>{"Import...", "Replace...", "Plain", "Grid", "Copy Sensor"}));
    EXPECT_TRUE(shown[0].picture) << "an item with an icon shows it";
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_TRUE(shown[1].picture) << "also while disabled";
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_FALSE(shown[2].picture) << "an item without an icon shows none";
    EXPECT_TRUE(shown[3].checkable);
    EXPECT_TRUE(shown[3].checked);
    EXPECT_FALSE(shown[3].picture) << "GTK draws a check item's mark";
    EXPECT_TRUE(shown[4].picture);
    EXPECT_FALSE(shown[4].enabled);
}

// A menu bound to its actions, kept and opened again after they change.
TEST_F(PopupMenuTest, BoundItemsFollowTheirActions)
{
    Actions actions(frame_);
    auto& [import, replace, plain, grid] = actions;
    gw::MenuPopup menu;
    for (gw::Action* action : {&import, &replace, &plain, &grid})
        action->bindMenu(&menu);
    handler().refresh();
    int gridRuns = 0;
    grid.triggered().connect([&] { ++gridRuns; });

    std::vector<PopupMenuEntry> shown = popUp(menu);
    ASSERT_EQ(test::popupMenuLabels(shown), (std::vector<std::string>{"Import...", "Replace...", "Plain", "Grid"}));
    EXPECT_TRUE(shown[0].picture);
    EXPECT_TRUE(shown[1].picture);
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_FALSE(shown[2].picture);
    EXPECT_TRUE(shown[3].checked);

    import.setLabel(u"Import &Again...");
    replace.setEnabled(true);
    plain.setIcon(squareIcon(200, 200, 0));
    // A new label makes the item again; it stays ticked.
    grid.setLabel(u"&Grid Lines");
    handler().refresh();
    shown = popUp(menu);
    ASSERT_EQ(test::popupMenuLabels(shown),
              (std::vector<std::string>{"Import Again...", "Replace...", "Plain", "Grid Lines"}));
    EXPECT_TRUE(shown[0].picture);
    EXPECT_TRUE(shown[1].enabled);
    EXPECT_TRUE(shown[1].picture);
    EXPECT_TRUE(shown[2].picture) << "an icon given later shows";
    EXPECT_TRUE(shown[3].checked);
    EXPECT_FALSE(shown[3].picture);

    // And back: an icon taken away leaves no picture.
    plain.setIcon(gw::Icon());
    import.setEnabled(false);
    grid.setChecked(false);
    handler().refresh();
    shown = popUp(menu);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_TRUE(shown[0].picture);
    EXPECT_FALSE(shown[2].picture);
    EXPECT_FALSE(shown[3].checked);
    EXPECT_EQ(gridRuns, 1) << "only setChecked ran the action; the updates chose nothing";
    EXPECT_EQ(menu.lastCommandId, -1);
}

TEST_F(PopupMenuTest, AnItemGivenItsFirstPictureInTheMenuShowsItInItsPlace)
{
    gw::MenuPopup menu;
    menu.appendItem("First");
    gw::MenuItem* second = menu.appendItem("Second");
    menu.appendItem("Third");
    second->Enable(false);
    second->setIcon(squareIcon(0, 0, 200));

    std::vector<PopupMenuEntry> shown = popUp(menu);
    ASSERT_EQ(test::popupMenuLabels(shown), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_FALSE(shown[0].picture);
    EXPECT_TRUE(shown[1].picture);
    EXPECT_FALSE(shown[1].enabled) << "the item stays disabled";
    EXPECT_EQ(menu.FindItemByPosition(1), second);

    second->setIcon(gw::Icon());
    shown = popUp(menu);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FALSE(shown[1].picture);
}

TEST_F(PopupMenuTest, SubMenusAndHeadingsOpenWithoutAComplaint)
{
    gw::Action export_;
    export_.set(frame_, u"&Export", u"Exports", squareIcon(0, 120, 120));
    gw::MenuPopup menu;
    gw::MenuPopup* sub = menu.appendSubMenu("More", squareIcon(120, 0, 120));
    export_.appendToMenu(sub);
    menu.appendSeparator();
    menu.appendItem("Last", squareIcon(10, 10, 10));
    menu.setHeading("Heading");

    const std::vector<PopupMenuEntry> shown = popUp(menu);
    ASSERT_EQ(test::popupMenuLabels(shown), (std::vector<std::string>{"Heading", "-", "More", "-", "Last"}));
    EXPECT_TRUE(shown[2].picture);
    ASSERT_EQ(shown[2].subMenu.size(), 1u);
    EXPECT_EQ(shown[2].subMenu[0].label, "Export");
    EXPECT_TRUE(shown[2].subMenu[0].picture);
    EXPECT_TRUE(shown[4].picture);
}

// A menu bar's items are set up as they go in: an action's item there holds
// its picture too, and keeps it through a change of state.
TEST_F(PopupMenuTest, MenuBarItemsOfActionsHoldTheirPictures)
{
    const test::GtkCriticalCounter criticals;
    auto* menu = new gw::MenuPopup;
    auto* bar = new gw::MenuBar;
    bar->Append(menu, "&Edit");
    frame_->SetMenuBar(bar);
    gw::Action copy;
    copy.set(frame_, u"&Copy\tCtrl+C", u"Copies", squareIcon(0, 0, 200));
    gw::Action plain;
    plain.set(frame_, u"&Plain", u"Has no picture");
    copy.bindMenu(menu);
    plain.bindMenu(menu);
    std::vector<PopupMenuEntry> shown = test::popupMenuEntries(*menu);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].picture) << "the item holds its picture as it goes in";
    handler().refresh();
    shown = test::popupMenuEntries(*menu);
    ASSERT_EQ(test::popupMenuLabels(shown), (std::vector<std::string>{"Copy", "Plain"}));
    EXPECT_TRUE(shown[0].picture);
    EXPECT_FALSE(shown[1].picture);

    copy.setEnabled(false);
    handler().refresh();
    shown = test::popupMenuEntries(*menu);
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_TRUE(shown[0].picture);
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();
}

} // namespace
} // namespace zarn
