/*
 * Checks the bitmap buttons: which icon serves which state, where a click goes, and how a toggle
 * button steps through its items. Icons of one plain colour let a test tell from a single pixel
 * which bitmap the button holds. Some tests send events straight to the button, which is handled
 * before the call returns; others move and press the real pointer and have to wait until the
 * effect arrives. The fixture holds an input lock for its whole life, so that SetUp and TearDown
 * are covered too.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/MomentaryBitmapButton.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// One colour throughout, so the centre pixel identifies the icon whatever its size.
Icon solidImageIcon(int side, const wxColour& colour)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), colour.Red(), colour.Green(), colour.Blue());
    return Icon(std::make_shared<IconSourceScaled>(wxBitmap(image)));
}

// A 16-pixel square, transparent but for a 4-pixel square of the colour in its middle.
Icon dotIcon(const wxColour& colour)
{
    wxImage image(16, 16);
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            // Columns and rows 6 to 9 are opaque, so pixel (8, 8) hits the dot, while (3, 3) shows
            // whatever lies under the icon.
            image.SetAlpha(x, y, (x >= 6 && x < 10 && y >= 6 && y < 10) ? 255 : 0);
        }
    // The depth of 32 keeps the alpha channel that makes the surroundings transparent.
    return Icon(std::make_shared<IconSourceScaled>(wxBitmap(image, 32)));
}

wxColour pixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// For a side of 16 this reads pixel (8, 8), which also lies inside the dot of dotIcon.
wxColour centre(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class BitmapButtonTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "bitmap buttons", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy only schedules a top-level window for deletion; idle processing carries it out,
        // so the frame is gone before the next test starts.
        wxTheApp->ProcessIdle();
    }
    // Delivers the command event directly, without pointer or focus. It is a command event, so it
    // climbs to the parent panel when the button does not take it.
    static void click(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // Pointer and keyboard belong to this test while it runs.
    test::UiInputLock inputLock_;
    test::InputArrivals arrivals_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

} // namespace

TEST_F(BitmapButtonTest, BorderlessWithStateIconsInTheButtonColours)
{
    const Icon normal = solidImageIcon(16, *wxRED);
    const Icon pressed = solidImageIcon(16, *wxBLUE);
    auto* button = new BitmapButton(panel_, wxID_ANY, normal, pressed);
    EXPECT_EQ(button->GetName(), "button");
    EXPECT_TRUE(button->HasFlag(wxBORDER_NONE));
    EXPECT_EQ(button->GetBackgroundColour(), systemColour(SystemColour::ButtonFace));
    EXPECT_EQ(button->GetForegroundColour(), systemColour(SystemColour::ButtonText));
    EXPECT_EQ(centre(button->GetBitmapLabel()), *wxRED);
    EXPECT_EQ(centre(button->GetBitmapPressed()), *wxBLUE);
    // Compares the icon sources and not their pixels: the button must keep the icon it was given.
    EXPECT_EQ(button->normalIcon().source(), normal.source());
    EXPECT_EQ(button->pressedIcon().source(), pressed.source());
}

TEST_F(BitmapButtonTest, ClickGoesToTheSignalOrOnToTheParent)
{
    auto* button = new BitmapButton(panel_, wxID_ANY, solidImageIcon(16, *wxRED));
    int parentSaw = 0;
    panel_->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++parentSaw; });
    click(button);
    EXPECT_EQ(parentSaw, 1);
    int slotSaw = 0;
    button->clicked().connect([&] { ++slotSaw; });
    click(button);
    EXPECT_EQ(slotSaw, 1);
    // Still 1 after the second click: once a slot is connected, the event stops at the button.
    EXPECT_EQ(parentSaw, 1);
}

TEST_F(BitmapButtonTest, MomentaryButtonReportsChangesOnlyAndStillClicks)
{
    auto* button = new MomentaryBitmapButton(panel_, wxID_ANY, solidImageIcon(24, *wxRED));
    std::vector<int> seen;
    button->stateChanged().connect([&](int state) { seen.push_back(state); });
    // Sends each event twice. Down, down, up, up must give 1 and then 0, since only a change of
    // state is reported.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0})) << "two downs in a row report one press";

    // The toolkit's own button still delivers press, release and click.
    seen.clear();
    int clicks = 0;
    button->clicked().connect([&] { ++clicks; });
    button->SetSize(wxRect(20, 20, 40, 40));
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    // The button is 40 pixels square, so an offset of (20, 20) puts the pointer in its middle.
    ASSERT_TRUE(test::movePointer(sim, button->GetScreenRect().GetPosition() + wxPoint(20, 20)));
    sim.MouseDown();
    // The press must have been seen before the release is sent, or the two state changes could not
    // be told apart.
    EXPECT_TRUE(test::waitUntil([&] { return button->isPressed(); }));
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_TRUE(test::waitUntil([&] { return clicks == 1; }));
    // Lets events still under way arrive, so a second click or an extra state change would show in
    // the counts below.
    test::drainEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(BitmapButtonTest, ToggleCyclesThroughItsItems)
{
    auto* button = new BitmapToggleButton(panel_);
    std::vector<int> values;
    button->valueChanged().connect([&](int v) { values.push_back(v); });
    int parentSaw = 0;
    panel_->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++parentSaw; });

    click(button);
    EXPECT_TRUE(values.empty()) << "without items only the click goes on";
    EXPECT_EQ(parentSaw, 1);

    button->addItem(10, solidImageIcon(16, *wxRED));
    EXPECT_EQ(centre(button->GetBitmapLabel()), *wxRED) << "the first item shows at once";
    click(button);
    click(button);
    EXPECT_EQ(values, (std::vector<int>{10, 10})) << "one item: stays and still reports";

    // The third icon is for hover and is left empty; the fourth is the pressed one, which the
    // green check below confirms.
    button->addItem(20, solidImageIcon(16, *wxBLUE), Icon(), solidImageIcon(16, *wxGREEN));
    button->addItem(30, solidImageIcon(16, *wxCYAN));
    values.clear();
    for (int i = 0; i < 4; ++i)
        click(button);
    // Adding items leaves the current one at 10, so four clicks give 20, 30, back round to 10, and
    // 20 again.
    EXPECT_EQ(values, (std::vector<int>{20, 30, 10, 20}));
    EXPECT_EQ(button->getValue(), 20);
    EXPECT_EQ(centre(button->GetBitmapLabel()), *wxBLUE);
    EXPECT_EQ(centre(button->GetBitmapPressed()), *wxGREEN);
    EXPECT_EQ(centre(button->GetBitmapCurrent()), *wxBLUE) << "the default hover keeps the picture";
    // One click without items, two with one item and four with three make 7: a toggle button
    // reports its value and still lets the click go on.
    EXPECT_EQ(parentSaw, 7);
}

TEST_F(BitmapButtonTest, ItemsOutliveTheButtonWhileHeld)
{
    auto* button = new BitmapToggleButton(panel_);
    RCPtr<BitmapToggleButton::Item> item = button->addItem(5, solidImageIcon(16, *wxRED));
    // One reference is the button's and one is the test's; when the button goes, only the test's
    // remains.
    EXPECT_EQ(item->referenceCount(), 2);
    button->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(item->referenceCount(), 1);
    EXPECT_EQ(item->value(), 5);
    // No hover icon was given, so the item made one itself, and it stays usable without the
    // button.
    EXPECT_FALSE(item->hoverIcon().isEmpty()) << "a highlighted hover icon is made";
}

TEST_F(BitmapButtonTest, SavesPicturesTakenFromTheScreen)
{
    auto* button = new BitmapButton(panel_, wxID_ANY, solidImageIcon(24, wxColour(200, 30, 30)));
    auto* toggle = new BitmapToggleButton(panel_);
    toggle->addItem(1, solidImageIcon(24, wxColour(30, 30, 200)));
    button->SetSize(wxRect(20, 20, 40, 40));
    // Starts at 80 while the first button ends before 60, so neither covers the other in a copy
    // from the screen.
    toggle->SetSize(wxRect(80, 20, 40, 40));
    ASSERT_TRUE(test::activate(*frame_));
    // The copy is right once the window has been painted, which load delays.
    wxImage shot;
    // Takes a fresh copy at each call and keeps it in shot. A failed copy gives an invalid colour,
    // which matches nothing, so the wait goes on.
    const auto centreOfShot = [&] {
        shot = test::controlBitmap(*button).ConvertToImage();
        return shot.IsOk() ? wxColour(shot.GetRed(20, 20), shot.GetGreen(20, 20), shot.GetBlue(20, 20)) : wxColour();
    };
    // The result is not checked here, because the assertions that follow report a timeout with the
    // colour really found.
    test::waitUntil([&] { return centreOfShot() == wxColour(200, 30, 30); });
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(centreOfShot(), wxColour(200, 30, 30)) << "the window as shown is copied";
    EXPECT_TRUE(test::saveControlPng(*button, "bitmapbutton"));
    EXPECT_TRUE(test::saveControlPng(*toggle, "bitmaptogglebutton"));
}

TEST_F(BitmapButtonTest, ThreeClicksOnItemsOneTwoThreeReportTwoThreeOne)
{
    auto* button = new BitmapToggleButton(panel_);
    EXPECT_EQ(button->getValue(), -1) << "no items, no value";
    for (int value : {1, 2, 3})
        button->addItem(value, solidImageIcon(24, wxColour(40 * value, 30, 30)));
    EXPECT_EQ(button->getValue(), 1);
    std::vector<int> values;
    button->valueChanged().connect([&](int v) { values.push_back(v); });
    button->SetSize(wxRect(20, 20, 40, 40));
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, button->GetScreenRect().GetPosition() + wxPoint(20, 20)));
    for (int click = 1; click <= 3; ++click) {
        sim.MouseDown();
        ASSERT_TRUE(arrivals_.release(sim));
        // Waits for the report of each click before the next is sent; the list grows by one per
        // click, so its size equals the click number.
        ASSERT_TRUE(test::waitUntil([&] { return values.size() == size_t(click); })) << "click " << click;
    }
    test::drainEvents();
    EXPECT_EQ(values, (std::vector<int>{2, 3, 1}));
    // The value starts at 1, so the third click wraps round to the first item.
    EXPECT_EQ(button->getValue(), 1);
}

TEST_F(BitmapButtonTest, SetValueIsSilentAndIgnoresValuesNoItemHas)
{
    auto* button = new BitmapToggleButton(panel_);
    button->addItem(4, solidImageIcon(16, *wxRED));
    button->addItem(8, solidImageIcon(16, *wxBLUE));
    int reported = 0;
    button->valueChanged().connect([&](int) { ++reported; });
    button->setValue(8);
    EXPECT_EQ(button->getValue(), 8);
    EXPECT_EQ(centre(button->GetBitmapLabel()), *wxBLUE);
    // Lies between the two known values, so picking the nearest item would be noticed.
    button->setValue(5);
    EXPECT_EQ(button->getValue(), 8) << "a value no item has changes nothing";
    // Setting the current value again must be as silent as the change before it.
    button->setValue(8);
    EXPECT_EQ(reported, 0);
}

TEST_F(BitmapButtonTest, AnItemWithoutHoverIconIsHighlightedOnTheLightFieldInTheDarkBorder)
{
    auto* button = new BitmapToggleButton(panel_);
    // The transparent surroundings of the dot let the highlight's border and field show through.
    button->addItem(0, dotIcon(*wxRED));
    const wxBitmap hover = button->GetBitmapCurrent();
    ASSERT_TRUE(hover.IsOk());
    EXPECT_EQ(pixelAt(hover, 0, 0), wxColour("#335EA8")) << "the border";
    EXPECT_EQ(pixelAt(hover, 15, 8), wxColour("#335EA8"));
    // Inside the border but outside the dot, which begins at 6.
    EXPECT_EQ(pixelAt(hover, 3, 3), wxColour("#E2E5EE")) << "the field";
    EXPECT_EQ(pixelAt(hover, 8, 8), *wxRED) << "the picture over it";
    EXPECT_EQ(centre(button->GetBitmapLabel()), *wxRED);

    // Shown as the user sees it with the pointer over the button.
    button->SetSize(wxRect(20, 20, 40, 40));
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, button->GetScreenRect().GetPosition() + wxPoint(20, 20)));
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(*button, "bitmaptogglebutton-hover"));
}

TEST_F(BitmapButtonTest, RefreshGivesEachStateItsOwnIcon)
{
    auto* button = new BitmapButton(panel_, wxID_ANY, solidImageIcon(16, *wxRED));
    button->setPressedIcon(solidImageIcon(16, *wxGREEN));
    button->setHoverIcon(solidImageIcon(16, *wxBLUE));
    EXPECT_EQ(centre(button->GetBitmapPressed()), *wxGREEN) << "set at once";
    EXPECT_EQ(centre(button->GetBitmapCurrent()), *wxBLUE);
    // Clears the toolkit's bitmaps without the button's own setters. The stored icons are
    // untouched, so green and blue can only come back through refreshBitmaps.
    button->SetBitmapPressed(wxBitmap());
    button->SetBitmapCurrent(wxBitmap());
    button->refreshBitmaps();
    EXPECT_EQ(centre(button->GetBitmapLabel()), *wxRED);
    EXPECT_EQ(centre(button->GetBitmapPressed()), *wxGREEN);
    EXPECT_EQ(centre(button->GetBitmapCurrent()), *wxBLUE);
}
