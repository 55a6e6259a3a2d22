/*
 * Checks the menu classes from pure helpers up to a menu bar in a frame. Mnemonic positions and
 * the greying of pixel buffers are tested on plain data without a wx application. The other tests
 * use a fixture that owns a frame, and send commands by id instead of opening a menu. A command
 * first goes to the item's own handler; only one without a handler travels on to the frame. Items,
 * icons and actions are then checked for the state they share, such as the checked flag and the
 * last command id.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

// Builds a wxBitmap, so call it only while the wx application is up, as in the MenuTest fixture.
gw::Icon solidIcon(unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), r, g, b);
    return gw::Icon(std::make_shared<gw::IconSourceFixed>(wxBitmap(image)));
}


// --- the mnemonic position and the grey steps need no toolkit ---

struct MnemonicCase {
    const char* caption;
    int position;
};

class MnemonicPositionTest : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(MnemonicPositionTest, CountsInTheTextWithoutMarks)
{
    EXPECT_EQ(gw::mnemonicPosition(GetParam().caption), GetParam().position);
}

// The position counts characters of the shown text, where "&&" is one ampersand. "A&&B&C" shows as
// "A&BC", so the marked C is at 3; "&&&x" shows as "&x" with x at 1. A mark with nothing after it,
// as in "Trailing&", gives -1, the same as no mark.
INSTANTIATE_TEST_SUITE_P(Table, MnemonicPositionTest,
                         ::testing::Values(MnemonicCase{"&File", 0}, MnemonicCase{"Ed&it", 2},
                                           MnemonicCase{"&&File", -1}, MnemonicCase{"A&&B&C", 3},
                                           MnemonicCase{"Plain", -1}, MnemonicCase{"Trailing&", -1},
                                           MnemonicCase{"", -1}, MnemonicCase{"&&&x", 1}));

struct GreyCase {
    // The bytes are in the order blue, green, red, alpha, with the colours premultiplied. The
    // halved values are expected after greying and halving in turn, not after halving alone.
    std::array<uint8_t, 4> bgra;
    uint8_t grey;
    uint8_t halvedGrey;
    uint8_t halvedAlpha;
};

class GreyscaleTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyscaleTest, GreyKeepsAlphaThenHalvingFadesAllChannels)
{
    const GreyCase& c = GetParam();
    // Two rows with a padded stride: the padding is never touched.
    std::vector<uint8_t> buffer(2 * 12, 0xAB);
    // A row takes 12 bytes: two pixels of 4 bytes and 4 bytes of padding. The rows start at 0 and
    // 12, so the padding lies at 8 to 11 and 20 to 23.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x)
            std::copy(c.bgra.begin(), c.bgra.end(), buffer.begin() + row * 12 + x * 4);
    gw::greyscaleBgra(buffer.data(), 2, 2, 12);
    for (int row = 0; row < 2; ++row) {
        // Looks at the second pixel of each row, which a loop ending too early or ignoring the
        // stride would miss.
        const uint8_t* p = buffer.data() + row * 12 + 4;
        EXPECT_EQ(p[0], c.grey);
        EXPECT_EQ(p[1], c.grey);
        EXPECT_EQ(p[2], c.grey);
        EXPECT_EQ(p[3], c.bgra[3]);
        EXPECT_EQ(buffer[row * 12 + 8], 0xAB);
    }
    // Halving runs on the greyed buffer and scales alpha like the colours, so the result stays
    // premultiplied. For white each channel becomes (255 x 127 + 1) / 256 = 126, rounded down.
    gw::halveBgra(buffer.data(), 2, 2, 12);
    const uint8_t* p = buffer.data() + 12;
    EXPECT_EQ(p[0], c.halvedGrey);
    EXPECT_EQ(p[2], c.halvedGrey);
    EXPECT_EQ(p[3], c.halvedAlpha);
    EXPECT_EQ(buffer[20], 0xAB);
}

// Premultiplied input: opaque red 200 greys to round(0.299 x 200) = 60,
// halved to (60 x 127 + 1) / 256 = 29; a half-transparent blue 128 (255
// straight) greys to round(0.114 x 255 x 128 / 255) = 15.
INSTANTIATE_TEST_SUITE_P(Table, GreyscaleTest,
                         ::testing::Values(GreyCase{{0, 0, 200, 255}, 60, 29, 126},
                                           GreyCase{{255, 255, 255, 255}, 255, 126, 126},
                                           GreyCase{{128, 0, 0, 128}, 15, 7, 63},
                                           GreyCase{{0, 0, 0, 0}, 0, 0, 0},
                                           GreyCase{{0, 0, 0, 255}, 0, 0, 126}));

TEST(GreyscaleBoundsTest, EmptyOrShortBuffersAreLeftAlone)
{
    // Eight different bytes, two pixels in one row, so that a single write would show. Each call
    // has one unusable argument: a stride of 4 where two pixels need 8, a width of zero, and a
    // null buffer.
    std::array<uint8_t, 8> buffer{1, 2, 3, 4, 5, 6, 7, 8};
    gw::greyscaleBgra(buffer.data(), 2, 1, 4); // stride shorter than a row
    gw::halveBgra(buffer.data(), 0, 1, 8);
    gw::greyscaleBgra(nullptr, 2, 1, 8);
    EXPECT_EQ(buffer, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// --- menus ---

class MenuTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "menus", wxDefaultPosition, wxSize(300, 200));
        zarn::test::processPendingEvents();
    }
    void TearDown() override
    {
        // Destroying a top-level window only schedules its deletion, so pending events are run to
        // let it finish before the next test.
        frame_->Destroy();
        zarn::test::processPendingEvents();
    }
    // The pop-up as the only menu of the frame's bar, so that commands it
    // lets go on reach the frame.
    gw::MenuPopup* attachedPopup()
    {
        // Nothing here is deleted by hand: the bar takes over the pop-up and the frame takes over
        // the bar. The returned pointer is valid as long as the frame keeps that bar.
        auto* popup = new gw::MenuPopup;
        auto* bar = new gw::MenuBar;
        bar->Append(popup, "&Edit");
        frame_->SetMenuBar(bar);
        return popup;
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(MenuTest, PopupRunsHandlersOnceAndPassesOtherCommandsOn)
{
    gw::MenuPopup* popup = attachedPopup();
    int handled = 0;
    std::vector<int> reachedFrame;
    // The lambda does not call Skip, but it sees only commands that no menu handler has taken
    // before.
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { reachedFrame.push_back(event.GetId()); });
    gw::MenuItem* withHandler = popup->appendItem("Cut", [&] { ++handled; });
    gw::MenuItem* without = popup->appendItem(4711, "Copy", "Copies", {});
    EXPECT_EQ(popup->lastCommandId, -1);
    EXPECT_EQ(without->GetId(), 4711);
    EXPECT_EQ(without->GetHelp(), "Copies");
    EXPECT_FALSE(popup->building());

    // The pop-up notes the id and runs the handler, which ends the command there, so the frame's
    // list stays empty.
    popup->SendEvent(withHandler->GetId());
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(popup->lastCommandId, withHandler->GetId());
    EXPECT_TRUE(reachedFrame.empty());

    // Without a handler the id is still noted, but the command goes on through the bar to the
    // frame.
    popup->SendEvent(4711);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(popup->lastCommandId, 4711);
    EXPECT_EQ(reachedFrame, std::vector<int>{4711});
}

TEST_F(MenuTest, AppendFormsSubMenusAndSeparators)
{
    const gw::MenuPopup titled("Context");
    EXPECT_EQ(titled.GetTitle(), "Context");
    gw::MenuPopup popup;
    const gw::Icon icon = solidIcon(200, 0, 0);
    gw::MenuItem* withIcon = popup.appendItem("Paint", "Paints", icon);
    gw::MenuItem* shortForm = popup.appendItem("Fill", icon);
    gw::MenuItem* noIcon = popup.appendItem("Plain", gw::Icon());
    gw::MenuItem* subItem = nullptr;
    // The parent menu owns the sub-menu. The item that holds it comes back through the last
    // argument.
    gw::MenuPopup* sub = popup.appendSubMenu("More", icon, &subItem);
    gw::MenuItem* separator = popup.appendSeparator();
    ASSERT_EQ(popup.GetMenuItemCount(), 5u);
    EXPECT_EQ(withIcon->GetHelp(), "Paints");
    // No disabled icon was given; the item derives it from the icon it got.
    EXPECT_FALSE(withIcon->disabledIcon().isEmpty());
    EXPECT_TRUE(withIcon->GetBitmap().IsOk());
    EXPECT_FALSE(shortForm->icon().isEmpty());
    // An empty icon leaves the item without an icon and without a disabled one.
    EXPECT_TRUE(noIcon->icon().isEmpty());
    EXPECT_TRUE(noIcon->disabledIcon().isEmpty());
    EXPECT_FALSE(noIcon->GetBitmap().IsOk());
    ASSERT_NE(subItem, nullptr);
    EXPECT_EQ(subItem->GetSubMenu(), sub);
    EXPECT_TRUE(sub->GetTitle().empty());
    EXPECT_TRUE(separator->IsSeparator());
    EXPECT_EQ(separator->GetId(), wxID_SEPARATOR);
    // Items of the sub-menu run their handlers there.
    int runs = 0;
    gw::MenuItem* inner = sub->appendItem("Inner", [&] { ++runs; });
    // The sub-menu handles and notes the command itself, just as a top-level pop-up does.
    sub->SendEvent(inner->GetId());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sub->lastCommandId, inner->GetId());
}

TEST_F(MenuTest, HeadingIsADisabledFirstItemAboveASeparator)
{
    gw::MenuPopup popup;
    popup.setHeading("");
    EXPECT_EQ(popup.GetMenuItemCount(), 0u);
    EXPECT_EQ(popup.headingItem(), nullptr);

    popup.setHeading("Only");
    // A heading brings its own separator, so an empty menu goes to two entries. Clearing the
    // heading takes both away again.
    ASSERT_EQ(popup.GetMenuItemCount(), 2u);
    EXPECT_EQ(popup.FindItemByPosition(0), popup.headingItem());
    EXPECT_TRUE(popup.FindItemByPosition(1)->IsSeparator());
    popup.setHeading("");
    EXPECT_EQ(popup.GetMenuItemCount(), 0u);

    popup.appendItem("First");
    popup.appendItem("Second");
    popup.setHeading("Track 3");
    // Two items plus the heading and its separator make four, with the first item now at position
    // 2.
    ASSERT_EQ(popup.GetMenuItemCount(), 4u);
    gw::MenuItem* heading = popup.headingItem();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(popup.FindItemByPosition(0), heading);
    EXPECT_EQ(heading->GetItemLabelText(), "Track 3");
    EXPECT_EQ(heading->GetHelp(), "Track 3");
    EXPECT_FALSE(heading->IsEnabled());
    EXPECT_TRUE(popup.FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(popup.FindItemByPosition(2)->GetItemLabelText(), "First");

    // A second text only relabels.
    popup.setHeading("Track 4");
    EXPECT_EQ(popup.GetMenuItemCount(), 4u);
    EXPECT_EQ(popup.headingItem(), heading);
    EXPECT_EQ(heading->GetItemLabelText(), "Track 4");

    popup.setHeading("");
    ASSERT_EQ(popup.GetMenuItemCount(), 2u);
    EXPECT_EQ(popup.headingItem(), nullptr);
    EXPECT_EQ(popup.FindItemByPosition(0)->GetItemLabelText(), "First");

    // A heading destroyed behind the menu's back is not touched again.
    popup.setHeading("Gone");
    popup.Destroy(popup.headingItem());
    popup.setHeading("");
    // Destroying the heading from outside leaves its separator, so three entries remain: the
    // separator, First and Second. The menu must see that its heading is gone, or it would use a
    // deleted item.
    EXPECT_EQ(popup.GetMenuItemCount(), 3u);
    EXPECT_EQ(popup.headingItem(), nullptr);
}

TEST_F(MenuTest, IconFollowsCheckedAndEnabledState)
{
    gw::MenuPopup popup;
    auto* item = new gw::MenuItem(&popup, wxID_ANY, "Grid", {}, wxITEM_CHECK);
    popup.Append(item);
    const gw::Icon plain = solidIcon(0, 0, 200);
    item->setIcon(plain);
    // Comparing addresses shows which of the item's stored icons is chosen. The checked and
    // enabled flags together select one of four, and stateIcon returns a reference to it, not a
    // copy.
    EXPECT_EQ(&item->stateIcon(), &item->icon());
    // Checked without a checked icon: no icon, even though the plain one is set.
    item->Check(true);
    EXPECT_TRUE(item->stateIcon().isEmpty());
    const gw::Icon checked = solidIcon(0, 200, 0);
    item->setCheckedIcon(checked);
    EXPECT_EQ(&item->stateIcon(), &item->checkedIcon());
    item->Enable(false);
    // Setting the checked icon also produced its disabled form, which is chosen once the item is
    // both checked and disabled.
    EXPECT_EQ(&item->stateIcon(), &item->disabledCheckedIcon());
    EXPECT_FALSE(item->disabledCheckedIcon().isEmpty());
    item->Check(false);
    EXPECT_EQ(&item->stateIcon(), &item->disabledIcon());
    item->Enable(true);
    EXPECT_EQ(&item->stateIcon(), &item->icon());
}

TEST_F(MenuTest, ActionsAppendedToAPopupRunOnce)
{
    gw::MenuPopup* popup = attachedPopup();
    gw::Action action;
    action.set(frame_, u"&Loop\tCtrl+L", u"Loops", solidIcon(10, 10, 10));
    action.setCheckable();
    int runs = 0;
    bool reachedFrame = false;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { reachedFrame = true; });
    action.triggered().connect([&] { ++runs; });
    // Binding creates the menu item and gives it a handler that leads back to the action. That
    // handler ends the command, which is why the frame does not see it.
    gw::MenuItem* item = action.bindMenu(popup);
    zarn::test::processPendingEvents();
    ASSERT_EQ(popup->FindItem(action.id()), item);
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_EQ(item->GetHelp(), "Loops");
    EXPECT_TRUE(static_cast<bool>(item->handler()));

    // One command toggles the checkable action and emits its signal once. The id is noted twice,
    // by the pop-up and by the shared ActionHandler.
    popup->SendEvent(action.id());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(popup->lastCommandId, action.id());
    EXPECT_EQ(gw::ActionHandler::instance().lastTriggeredId, action.id());
    EXPECT_FALSE(reachedFrame);
}

TEST_F(MenuTest, BlockedTriggeredSignalCallsNoSlotButTheStateChanges)
{
    gw::Action action;
    action.setCheckable();
    int runs = 0;
    action.triggered().connect([&] { ++runs; });
    // Blocking silences the slots but not the state. The flag goes from unchecked to checked by
    // trigger, back by setChecked, and to checked again, while the counter stays 0.
    action.triggered().block();
    gw::ActionEventArgs args(&action);
    action.trigger(args);
    action.setChecked(false);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(action.isChecked());
    action.trigger(args);
    EXPECT_TRUE(action.isChecked());
    action.triggered().unblock();
    // setChecked emits the signal too when it changes the state. The count is 1 and not 4, so
    // emissions made while blocked are not delivered later.
    action.setChecked(false);
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuTest, MenuBarRunsItemHandlersAndFindsTopMenus)
{
    auto* bar = new gw::MenuBar;
    // Plain wxMenus do not run item handlers themselves, so here the bar has to do it.
    auto* file = new wxMenu;
    auto* view = new wxMenu;
    auto* chosen = new gw::MenuItem(view, wxID_ANY, "Zoom");
    int runs = 0;
    chosen->setHandler([&] { ++runs; });
    view->Append(chosen);
    auto* bare = new gw::MenuItem(view, 5100, "Bare");
    view->Append(bare);
    auto* sub = new wxMenu;
    sub->Append(5200, "Deep");
    view->AppendSubMenu(sub, "More");
    file->Append(5000, "Quit");
    EXPECT_TRUE(bar->Append(file, "&File"));
    EXPECT_TRUE(bar->Append(view, "&View"));
    EXPECT_TRUE(bar->backgroundBrush().IsOk());
    frame_->SetMenuBar(bar);
    EXPECT_EQ(bar->findTopIndex(5000), 0);
    EXPECT_EQ(bar->findTopIndex(chosen->GetId()), 1);
    // The id sits in a sub-menu of View, and the search goes down into it but answers with the top
    // menu's index. An unknown id gives -1.
    EXPECT_EQ(bar->findTopIndex(5200), 1);
    EXPECT_EQ(bar->findTopIndex(999), -1);

    std::vector<int> passedOn;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { passedOn.push_back(event.GetId()); });
    // The order of the two Bind calls matters: wx asks the handler bound last first. The bar thus
    // gets each command before the recording lambda, which does not skip and would otherwise take
    // all three.
    frame_->Bind(wxEVT_MENU, &gw::MenuBar::onCommand, bar);
    for (int id : {chosen->GetId(), 5100, 5000}) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
    }
    EXPECT_EQ(runs, 1);
    // The bar keeps the command it has a handler for and skips the rest: a MenuItem without a
    // handler and a plain wx item both reach the recorder, in the order sent.
    EXPECT_EQ(passedOn, (std::vector<int>{5100, 5000}));
}

} // namespace
} // namespace zarn
