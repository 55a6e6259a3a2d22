/*
 * Checks the text and icon button: its size, its colours in each state and theme, its place as a
 * dialog's default, and how clicks, keys and mnemonics reach it. Looks are tested by having the
 * button draw into a memory bitmap with chosen state flags and reading the pixels back. Behaviour
 * is tested with simulated pointer and keyboard input, where a test moves or focuses first, acts,
 * waits for the effect and drains the event queue before it concludes that nothing more happened.
 * Theme, keyboard cues and the standard button icons are shared by the whole program, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/support/ToolkitAssertion.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

wxBitmap solidBitmap(int w, int h, const wxColour& colour)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// Goes through a plain bitmap of one colour, so that boxOf can find the icon in a painted button
// again.
Icon solidIcon(int side, const wxColour& colour)
{
    return Icon(std::make_shared<IconSourceScaled>(solidBitmap(side, side, colour)));
}

// A button whose pushed state the test decides, as a toggle button's value does.
class HeldButton : public Button {
public:
    using Button::Button;
    // Drawing asks this function for the pushed state, so a test can paint a pressed button
    // without holding the mouse.
    bool isPushed() const override { return pushed; }
    bool pushed = false;
};

class ButtonTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // These settings outlive a window, so they are reset here as well as in TearDown, whatever
        // an earlier test left behind.
        App::instance()->setDarkTheme(0);
        hideKeyboardCues = false;
        showKeyboardCues = false;
        frame_ = new wxFrame(nullptr, wxID_ANY, "buttons", zarn::test::inputAreaFor(wxSize(420, 300)), wxSize(420, 300));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        App::instance()->setDarkTheme(0);
        hideKeyboardCues = false;
        showKeyboardCues = false;
        // The icon and bitmap would otherwise appear on the OK button of a later test that expects
        // text only.
        setOkButtonIcon(Icon());
        setOkButtonBitmap(wxBitmap());
        // Carries out the deletion that Destroy has only scheduled for the frame.
        wxTheApp->ProcessIdle();
    }

    void setDark(bool on) { App::instance()->setDarkTheme(on ? 1 : 0); }

    // Shows the frame with the button at a known place and the pointer away from it.
    void show(wxWindow* button, const wxSize& size = wxSize(120, 36))
    {
        button->SetSize(wxRect(wxPoint(20, 20), size));
        // A fatal assertion leaves only the function it stands in, so after a failure here the
        // calling test still runs on.
        ASSERT_TRUE(test::activate(*frame_));
        movePointerAway();
    }
    void movePointerAway()
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(test::movePointer(sim, zarn::test::parkingPoint()));
    }
    void movePointerOnto(wxWindow* window)
    {
        wxUIActionSimulator sim;
        // Three pixels in from the corner is already on the button, whatever its size.
        ASSERT_TRUE(test::movePointer(sim, window->GetScreenRect().GetPosition() + wxPoint(3, 3)));
    }

    // Draws the button off screen with the given state flags, so the result does not depend on
    // what the window last painted. The pointer position, pushed state and default role are not in
    // the flags; drawing takes them from the button and its window.
    static wxImage paint(ButtonBase& button, unsigned flags)
    {
        const wxSize size = button.GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the DC, and with it the selection of the bitmap, before the
            // bitmap is converted.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            button.drawButton(dc, wxRect(wxPoint(0, 0), size), flags);
        }
        return bitmap.ConvertToImage();
    }
    static wxColour at(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Looks for the exact colour. Blended pixels at the edges of smooth letters do not count, so a
    // text needs strokes thick enough to hold some pure pixels.
    static bool containsColour(const wxImage& image, const wxColour& colour)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (at(image, x, y) == colour)
                    return true;
        return false;
    }
    // The bounding box of the pixels of one colour.
    static wxRect boxOf(const wxImage& image, const wxColour& colour)
    {
        // Stays empty when no pixel has the colour, which a caller should check before comparing
        // two boxes.
        wxRect box;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (at(image, x, y) == colour)
                    box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
        return box;
    }
    // Colours compare as "#RRGGBB" texts, so that failures read well.
    static std::string hex(const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); }
    static std::string px(const wxImage& image, int x, int y) { return hex(at(image, x, y)); }

    // A dialog with a text field that takes the focus away from its buttons.
    std::pair<wxDialog*, wxTextCtrl*> makeDialog()
    {
        // The offset of 20 and the size of 360 by 240 together fill the reserved area of 380 by
        // 260 exactly.
        auto* dialog = new wxDialog(frame_, wxID_ANY, "dialog", zarn::test::inputAreaFor(wxSize(380, 260)) + wxPoint(20, 20), wxSize(360, 240));
        return {dialog, new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(10, 10), wxSize(200, 30))};
    }
    static void showWithTextFocused(wxDialog* dialog, wxTextCtrl* text)
    {
        ASSERT_TRUE(test::activate(*dialog));
        // Focus is asked for after activation, since a window that is not active does not receive
        // the keyboard.
        ASSERT_TRUE(test::focus(*text));
    }
    // Keeps a reference to the counter, so the counter has to outlive every click of the button.
    // Connecting a slot also stops the click from going on to the parent.
    static void countClicks(Button* button, int& count)
    {
        button->clicked().connect([&count] { ++count; });
    }
    // The two slots lie side by side below the text field, which ends at y 40. The left one covers
    // columns 10 to 109 and the right one starts at 120, so no button hides another.
    static inline const wxRect kLeftSlot{10, 60, 100, 34};
    static inline const wxRect kRightSlot{120, 60, 100, 34};

    // Pointer and keyboard belong to this test while it runs.
    test::UiInputLock inputLock_;
    test::InputArrivals arrivals_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

} // namespace

TEST_F(ButtonTest, IconOnlyButtonHasNoTextAndIsTheIconPlusTheFrame)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        auto* button = new Button(panel_, wxID_ANY, String(), solidIcon(16, *wxRED));
        EXPECT_TRUE(button->HasFlag(wxBU_NOTEXT));
        EXPECT_FALSE(button->showsLabel());
        EXPECT_EQ(button->GetBitmapMargins(), wxSize(0, 0)) << "no label, no margins";
        // A 16-pixel icon plus 8 in each direction gives 24, in both themes alike.
        EXPECT_EQ(button->GetBestSize(), wxSize(24, 24)) << "dark " << dark;
        button->Destroy();
    }
}

TEST_F(ButtonTest, LabelSizeFollowsTheTextAndTheStandardSize)
{
    auto* exact = new Button(panel_, u"A rather long label", wxBU_EXACTFIT);
    auto* normal = new Button(panel_, u"&x");
    wxMemoryDC dc;
    dc.SetFont(exact->GetFont());
    const wxSize text = dc.GetMultiLineTextExtent(wxS("A rather long label"));
    // The height works in whole numbers: a text 16 pixels high gives (176 + 88) / 10, which is 26.
    EXPECT_EQ(exact->GetBestSize(), wxSize(text.x + 3 * exact->GetCharWidth(), (text.y * 11 + 88) / 10));

    const wxSize small = normal->GetBestSize();
    wxScreenDC screen;
    screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The standard button is 50 by 14 dialog units, where a unit is a quarter of the character
    // width and an eighth of its height. With characters 7 wide and 16 high, the least size is 100
    // by 28.
    EXPECT_GE(small.x, 50 * (screen.GetCharWidth() + 1) / 4) << "raised to the standard button size";
    EXPECT_GE(small.y, (14 * screen.GetCharHeight() + 2) / 8);

    // GetBestSize is cached by the toolkit, so a label change that did not invalidate it would
    // return the old width.
    normal->SetLabel("A much longer label than before");
    EXPECT_GT(normal->GetBestSize().x, small.x) << "a new label invalidates the cached size";
}

TEST_F(ButtonTest, IconAndLabelPullTheMarginsInAndAddTheBitmap)
{
    // Both buttons use exact fit; otherwise the standard size could swallow the difference being
    // measured.
    auto* plain = new Button(panel_, u"Apply", wxBU_EXACTFIT);
    auto* withIcon = new Button(panel_, wxID_ANY, u"Apply", solidIcon(16, *wxRED), wxBU_EXACTFIT);
    EXPECT_EQ(withIcon->GetBitmapMargins(), wxSize(-3, -3));
    const wxSize a = plain->GetBestSize();
    const wxSize b = withIcon->GetBestSize();
    // The icon adds 16, the two margins of -3 take 6 away and 8 is added, so the button grows by
    // 18 in width.
    EXPECT_EQ(b.x, a.x + 16 - 6 + 8);
    // An icon no taller than the plain button adds nothing itself, so a height of 26 becomes 28.
    EXPECT_EQ(b.y, std::max(a.y, 16) - 6 + 8);
}

TEST_F(ButtonTest, PlacementIsLeftToTheSizer)
{
    // The position and size given here are not used: the button starts at the origin with a size
    // of its own.
    auto* button = new ButtonBase(panel_, wxID_ANY, u"Go", wxPoint(77, 66), wxSize(300, 200));
    EXPECT_EQ(button->GetPosition(), wxPoint(0, 0));
    EXPECT_NE(button->GetSize(), wxSize(300, 200));
    EXPECT_EQ(button->GetName(), "button");
}

TEST_F(ButtonTest, EmptyLabelWithAStockIdTakesTheStockLabel)
{
    EXPECT_EQ((new Button(panel_, String(), 0, wxID_OK))->GetLabel(), "OK");
    EXPECT_EQ((new Button(panel_, String(), 0, wxID_SAVE))->GetLabel(), "&Save");
}

TEST_F(ButtonTest, StandardButtonsUseTheProgramsIconsWhenSet)
{
    Button* ok = createOkButton(panel_);
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(ok->GetLabel(), "&Ok");
    // Relies on TearDown of earlier tests having cleared the shared icon and bitmap.
    EXPECT_FALSE(ok->hasImageData()) << "no icon set: text only";
    EXPECT_EQ(createCancelButton(panel_)->GetId(), wxID_CANCEL);

    setOkButtonBitmap(solidBitmap(12, 12, *wxGREEN));
    EXPECT_TRUE(createOkButton(panel_)->hasImageData()) << "the bitmap serves when no icon is set";
    // The bitmap of 12 pixels is still set, so the size of 20 shows which of the two was taken.
    setOkButtonIcon(solidIcon(20, *wxBLUE));
    EXPECT_EQ(createOkButton(panel_)->GetBitmap().GetSize(), wxSize(20, 20)) << "the icon comes first";
}

TEST_F(ButtonTest, MarginsAndPositionBeforeABitmapAreAssertionsThatDoNothing)
{
    auto* button = new Button(panel_, u"Go");
    // The count runs on through the whole program, so only the difference from here means
    // anything.
    const size_t before = toolkitAssertionCount();
    button->SetBitmapMargins(4, 4);
    button->SetBitmapPosition(wxTOP);
    // One assertion for each call; neither call may create image data on the way.
    EXPECT_EQ(toolkitAssertionCount(), before + 2);
    EXPECT_FALSE(button->hasImageData());

    // On a button without image data any first bitmap becomes the normal one, even through the
    // setter for the disabled state. The disabled bitmap itself stays unset.
    button->SetBitmapDisabled(solidBitmap(10, 10, *wxRED));
    ASSERT_TRUE(button->hasImageData());
    EXPECT_EQ(button->GetBitmapLabel().GetSize(), wxSize(10, 10)) << "the first bitmap is the normal one";
    EXPECT_FALSE(button->GetBitmapDisabled().IsOk());
    button->SetBitmapLabel(wxNullBitmap);
    EXPECT_FALSE(button->hasImageData()) << "an invalid bitmap drops the image";
}

TEST_F(ButtonTest, NormalColoursBecomeTheWindowColoursOthersLeaveThemAlone)
{
    auto* button = new Button(panel_, u"Go");
    const wxColour background = button->GetBackgroundColour();
    // Only the normal colours are written through to the window; the hover colour is merely kept
    // for drawing.
    button->setHoverBackground(SmartColour(Rgba{10, 20, 30, 255}));
    EXPECT_EQ(button->GetBackgroundColour(), background) << "an unset normal colour keeps the window's";
    EXPECT_TRUE(ButtonBase::isColourSet(button->hoverBackground()));
    EXPECT_FALSE(ButtonBase::isColourSet(button->pressedBackground()));

    button->setNormalBackground(SmartColour(Rgba{200, 100, 50, 255}));
    button->setNormalForeground(SmartColour(Rgba{1, 2, 3, 255}));
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(200, 100, 50));
    EXPECT_EQ(button->GetForegroundColour(), wxColour(1, 2, 3));
}

TEST_F(ButtonTest, DarkFrameShowsPressedDefaultAndNormal)
{
    setDark(true);
    auto* button = new HeldButton(panel_, u"Go");
    auto* other = new Button(panel_, u"Other");
    auto* text = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(200, 100));
    show(button);
    // The text field holds the focus because a focused button becomes the temporary default, which
    // would upset the cases that expect the default to be elsewhere.
    ASSERT_TRUE(test::focus(*text));
    other->SetDefault();

    struct Case {
        bool pushed;
        bool makeDefault;
        SystemColour frameColour;
    };
    // The four cases fix the order of precedence: a pushed button gets the highlight frame whether
    // it is the default or not, the default alone gets the button highlight, and an ordinary one
    // gets the shadow colour.
    for (const Case& c :
         {Case{false, false, SystemColour::ButtonShadow}, Case{false, true, SystemColour::ButtonHighlight},
          Case{true, true, SystemColour::Highlight}, Case{true, false, SystemColour::Highlight}}) {
        button->pushed = c.pushed;
        if (c.makeDefault)
            button->SetDefault();
        else
            other->SetDefault();
        // Painted without flags, so the frame colour follows from isPushed and the window's
        // default item alone.
        const wxImage image = paint(*button, 0);
        EXPECT_EQ(px(image, 0, 0), hex(wxColour(systemColour(c.frameColour)))) << c.pushed << c.makeDefault;
        EXPECT_EQ(px(image, image.GetWidth() - 1, image.GetHeight() - 1), hex(wxColour(systemColour(c.frameColour))));
        EXPECT_EQ(px(image, 1, 1), hex(wxColour(button->GetBackgroundColour()))) << "one-pixel frame";
    }
    EXPECT_EQ(wxColour(button->GetBackgroundColour()), wxColour(systemColour(SystemColour::ButtonFace)));
    EXPECT_EQ(wxColour(button->GetForegroundColour()), wxColour(systemColour(SystemColour::ButtonText)));
}

TEST_F(ButtonTest, StateColoursInBothThemes)
{
    // Four colours that differ from each other and from the background, so one pixel tells which
    // state was painted.
    const wxColour hover(0, 120, 0);
    const wxColour pressed(0, 0, 160);
    const wxColour hoverPressed(150, 0, 150);
    const wxColour disabled(90, 90, 0);
    for (const bool dark : {false, true}) {
        setDark(dark);
        auto* button = new HeldButton(panel_, u"Go");
        button->SetBackgroundColour(wxColour(250, 250, 250));
        show(button);
        // The light look paints state backgrounds only where the window colour was set.
        const wxPoint inside(button->GetClientSize().x / 2, 6);

        // Dark: a hovered button without hover colours is on the button-shadow colour.
        movePointerOnto(button);
        // The pointer must count as over the button before painting, as drawing asks for it at
        // that moment.
        ASSERT_TRUE(test::waitUntil([&] { return button->isPointerOver(); }));
        if (dark) {
            EXPECT_EQ(px(paint(*button, 0), 6, 6), hex(wxColour(systemColour(SystemColour::ButtonShadow))));
        }
        button->setHoverBackground(SmartColour(hover));
        button->setHoverPressedBackground(SmartColour(hoverPressed));
        button->setPressedBackground(SmartColour(pressed));
        button->setDisabledBackground(SmartColour(disabled));
        EXPECT_EQ(px(paint(*button, 0), inside.x, inside.y), hex(hover)) << "dark " << dark;
        button->pushed = true;
        // Pushed and hovered together have a colour of their own, which wins over both the hover
        // and the pressed one.
        EXPECT_EQ(px(paint(*button, ButtonBase::kSelected), inside.x, inside.y), hex(hoverPressed));

        movePointerAway();
        ASSERT_TRUE(test::waitUntil([&] { return !button->isPointerOver(); }));
        // No flag is passed, yet the pressed colour appears: isPushed alone is enough once the
        // pointer has left.
        EXPECT_EQ(px(paint(*button, 0), inside.x, inside.y), hex(pressed));
        button->pushed = false;
        EXPECT_EQ(px(paint(*button, 0), inside.x, inside.y), hex(wxColour(250, 250, 250)));
        // The button is still enabled here; the flag given to the drawing is what selects the
        // disabled colour.
        EXPECT_EQ(px(paint(*button, ButtonBase::kDisabled), inside.x, inside.y), hex(disabled));
        // The next pass puts its button in the same place, so this one must not remain there to
        // cover it.
        button->Destroy();
    }
}

// The pointer counts as over the button on its visible area alone: every
// pixel of it, none next to it, not where a window covers it, not while the
// button is hidden.
TEST_F(ButtonTest, PointerIsOverTheButtonOnlyOnItsVisibleArea)
{
    auto* button = new Button(panel_, u"Go");
    show(button);
    const wxRect area = button->GetScreenRect();
    struct Place {
        const char* what;
        wxPoint at;
        bool over;
    };
    // The bottom right point of a wxRect is the last pixel inside it, so one step further is the
    // first pixel outside. The rows test both sides of each edge.
    const Place places[] = {
        {"top left pixel", area.GetTopLeft(), true},
        {"bottom right pixel", area.GetBottomRight(), true},
        {"middle", area.GetTopLeft() + wxPoint(area.width / 2, area.height / 2), true},
        {"left of it", area.GetTopLeft() + wxPoint(-1, 5), false},
        {"right of it", area.GetTopRight() + wxPoint(1, 5), false},
        {"above it", area.GetTopLeft() + wxPoint(5, -1), false},
        {"below it", area.GetBottomLeft() + wxPoint(5, 1), false},
        {"far away", zarn::test::parkingPoint(), false},
    };
    wxUIActionSimulator sim;
    for (const Place& place : places) {
        ASSERT_TRUE(test::movePointer(sim, place.at)) << place.what;
        EXPECT_EQ(button->isPointerOver(), place.over) << place.what;
    }

    // A sibling made after the button lies above it.
    auto* cover = new wxPanel(panel_, wxID_ANY, wxPoint(20, 20), wxSize(40, 36));
    test::drainEvents();
    ASSERT_TRUE(test::movePointer(sim, cover->GetScreenRect().GetTopLeft() + wxPoint(5, 5)));
    EXPECT_FALSE(button->isPointerOver()) << "where the sibling covers it";
    ASSERT_TRUE(test::movePointer(sim, area.GetTopRight() + wxPoint(-5, 5)));
    EXPECT_TRUE(button->isPointerOver()) << "beside the sibling";

    button->Hide();
    test::drainEvents();
    EXPECT_FALSE(button->isPointerOver()) << "hidden";
    movePointerAway();
}

TEST_F(ButtonTest, DisabledLabelIsGreyTextUnlessADisabledColourIsSet)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        auto* button = new Button(panel_, u"MMMM");
        // Large bold letters have strokes thick enough to hold pixels of the pure text colour,
        // which containsColour needs.
        button->SetFont(wxFontInfo(28).Bold());
        button->setNormalForeground(SmartColour(Rgba{200, 0, 0, 255}));
        show(button, wxSize(220, 60));
        const wxImage disabled = paint(*button, ButtonBase::kDisabled);
        EXPECT_TRUE(containsColour(disabled, wxColour(systemColour(SystemColour::GreyText)))) << "dark " << dark;
        // The normal text colour must not shine through, even though it was set explicitly.
        EXPECT_FALSE(containsColour(disabled, wxColour(200, 0, 0)));
        EXPECT_TRUE(containsColour(paint(*button, 0), wxColour(200, 0, 0)));
        button->setDisabledForeground(SmartColour(Rgba{0, 0, 200, 255}));
        EXPECT_TRUE(containsColour(paint(*button, ButtonBase::kDisabled), wxColour(0, 0, 200)));
        button->Destroy();
    }
}

TEST_F(ButtonTest, IconAndLabelFormOneCentredGroup)
{
    setDark(true);
    const wxColour red(255, 0, 0);
    auto* button = new Button(panel_, wxID_ANY, u"Label", solidIcon(16, red));
    show(button, wxSize(200, 40));
    wxMemoryDC dc;
    dc.SetFont(button->GetFont());
    const int tw = dc.GetTextExtent("Label").x;
    const int gap = 2 * button->GetCharWidth() / 3;
    // The button of 200 by 40 less 4 on each side. Everything below is placed within this
    // rectangle.
    const wxRect content(4, 4, 192, 32);
    // Icon, gap and text are centred as one. With a gap of 4 and a text of 30 the group is 50 wide
    // and starts at 4 + 71 = 75; an icon on the right then starts at 75 + 50 - 16 = 109.
    const int g = 16 + gap + tw;
    const int gx = content.x + (content.width - g) / 2;
    // Beside the text the icon is centred in height: 4 + (32 - 16) / 2 is 12.
    const int centredY = content.y + (content.height - 16) / 2;

    struct Case {
        wxDirection position;
        wxPoint icon;
    };
    // Above or below the text the icon is centred in width and reaches 3 pixels into the margin,
    // which puts its top at 4 - 3 = 1 or at 4 + 32 - 1 - 16 + 3 = 22.
    for (const Case& c : {Case{wxLEFT, wxPoint(gx, centredY)}, Case{wxRIGHT, wxPoint(gx + g - 16, centredY)},
                          Case{wxTOP, wxPoint(content.x + (content.width - 16) / 2, content.y - 3)},
                          Case{wxBOTTOM, wxPoint(content.x + (content.width - 16) / 2,
                                                 content.y + content.height - 1 - 16 + 3)}}) {
        button->SetBitmapPosition(c.position);
        EXPECT_EQ(boxOf(paint(*button, 0), red), wxRect(c.icon, wxSize(16, 16))) << int(c.position);
    }

    button->SetLabel(wxString());
    EXPECT_EQ(boxOf(paint(*button, 0), red), wxRect(wxPoint(4 + (192 - 16) / 2, 4 + (32 - 16) / 2), wxSize(16, 16)))
        << "without a label the icon is centred";
}

TEST_F(ButtonTest, FocusRectangleFollowsTheKeyboardCues)
{
    setDark(true);
    auto* button = new Button(panel_, u"Go");
    show(button);
    // The same button without the focus flag is the yardstick for both comparisons below.
    const wxImage plain = paint(*button, 0);
    const wxImage focused = paint(*button, ButtonBase::kFocus);
    EXPECT_NE(plain.GetData()[0], 0) << "sanity";
    // The image data holds three bytes for each pixel, so the comparison runs over width times
    // height times 3.
    EXPECT_FALSE(std::equal(plain.GetData(), plain.GetData() + plain.GetWidth() * plain.GetHeight() * 3,
                            focused.GetData()))
        << "a focused button shows its focus rectangle";
    hideKeyboardCues = true;
    // The focus flag is still passed; only the shared switch keeps the rectangle away, so the
    // picture must equal the plain one byte for byte.
    const wxImage hidden = paint(*button, ButtonBase::kFocus);
    EXPECT_TRUE(std::equal(plain.GetData(), plain.GetData() + plain.GetWidth() * plain.GetHeight() * 3,
                           hidden.GetData()))
        << "hidden keyboard cues hide the focus rectangle";
}

TEST_F(ButtonTest, BorderlessButtonOnlyFillsItsBackground)
{
    setDark(true);
    auto* button = new Button(panel_, String(), wxBORDER_NONE);
    button->SetBackgroundColour(wxColour(10, 200, 10));
    show(button);
    // Passes the focus flag too. The box reaches the whole client area only if the background gets
    // to all four edges, where a frame would otherwise lie.
    const wxImage image = paint(*button, ButtonBase::kFocus);
    EXPECT_EQ(boxOf(image, wxColour(10, 200, 10)), wxRect(wxPoint(0, 0), button->GetClientSize()));
}

TEST_F(ButtonTest, ClickReachesTheSignalOrTheParentNeverBoth)
{
    auto* button = new Button(panel_, u"Go");
    show(button);
    int parentSaw = 0;
    // Does not skip the event, so a click counted here has ended its way at the panel.
    panel_->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++parentSaw; });

    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, button->GetScreenRect().GetPosition() + wxPoint(10, 10)));
    ASSERT_TRUE(test::waitUntil([&] { return button->isPointerOver(); }));
    sim.MouseDown();
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_TRUE(test::waitUntil([&] { return parentSaw == 1; })) << "no slot: the parent handles the click";

    int slotSaw = 0;
    // Connected only now, so the same button is tested first without and then with a slot.
    countClicks(button, slotSaw);
    sim.MouseDown();
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_TRUE(test::waitUntil([&] { return slotSaw == 1; }));
    // A stray event for the parent would arrive during this call and show in the counts below.
    test::drainEvents();
    EXPECT_EQ(slotSaw, 1);
    EXPECT_EQ(parentSaw, 1) << "a connected slot takes the click";
}

TEST_F(ButtonTest, ReleasingOutsideTheButtonDoesNotClick)
{
    auto* button = new Button(panel_, u"Go");
    show(button);
    int clicks = 0;
    countClicks(button, clicks);
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, button->GetScreenRect().GetPosition() + wxPoint(10, 10)));
    ASSERT_TRUE(test::waitUntil([&] { return button->isPointerOver(); }));
    sim.MouseDown();
    EXPECT_TRUE(test::waitUntil([&] { return button->isPushed(); }));
    // The button of the mouse is still held while the pointer leaves, so the pushed look has to
    // end without a release.
    ASSERT_TRUE(test::movePointer(sim, button->GetScreenRect().GetBottomRight() + wxPoint(40, 40)));
    EXPECT_TRUE(test::waitUntil([&] { return !button->isPushed(); }))
        << "the press shows only while the pointer is on the button";
    ASSERT_TRUE(arrivals_.release(sim));
    test::drainEvents();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, SpaceAndEnterPressTheFocusedButton)
{
    auto* first = new Button(panel_, u"First");
    auto* second = new Button(panel_, u"Second");
    // The first button ends at 20 + 36 = 56, so 80 keeps the two apart.
    second->SetPosition(wxPoint(20, 80));
    show(first);
    int firstClicks = 0;
    int secondClicks = 0;
    countClicks(first, firstClicks);
    countClicks(second, secondClicks);

    ASSERT_TRUE(test::focus(*second));
    wxUIActionSimulator sim;
    // Space is waited for before Enter is typed, so each key accounts for exactly one click.
    ASSERT_TRUE(arrivals_.type(sim, ' '));
    EXPECT_TRUE(test::waitUntil([&] { return secondClicks == 1; }));
    ASSERT_TRUE(arrivals_.type(sim, WXK_RETURN));
    EXPECT_TRUE(test::waitUntil([&] { return secondClicks == 2; }));
    test::drainEvents();
    EXPECT_EQ(secondClicks, 2);
    EXPECT_EQ(firstClicks, 0);
}

TEST_F(ButtonTest, EnterPressesTheDefaultAndFocusMakesATemporaryDefault)
{
    auto [dialog, text] = makeDialog();
    auto* ok = new Button(dialog, wxID_OK, u"OK", Icon());
    auto* other = new Button(dialog, wxID_ANY, u"Other", Icon());
    ok->SetSize(kLeftSlot);
    other->SetSize(kRightSlot);
    int okClicks = 0;
    int otherClicks = 0;
    countClicks(ok, okClicks);
    countClicks(other, otherClicks);
    // SetDefault returns the previous default, and the new dialog has none yet.
    EXPECT_EQ(ok->SetDefault(), nullptr);
    showWithTextFocused(dialog, text);

    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, WXK_RETURN));
    EXPECT_TRUE(test::waitUntil([&] { return okClicks == 1; })) << "Enter in the dialog presses the default button";

    ASSERT_TRUE(test::focus(*other));
    // GetDefaultItem prefers the temporary default, so it names the focused button while the
    // permanent default stays recorded behind it.
    EXPECT_TRUE(test::waitUntil([&] { return dialog->GetDefaultItem() == other; }))
        << "the focused button is the temporary default";
    EXPECT_TRUE(other->isCurrentDefault());
    EXPECT_FALSE(ok->isCurrentDefault());
    ASSERT_TRUE(arrivals_.type(sim, WXK_RETURN));
    EXPECT_TRUE(test::waitUntil([&] { return otherClicks == 1; }));
    test::drainEvents();
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(okClicks, 1);

    ASSERT_TRUE(test::focus(*text));
    // Waits for the temporary role to be dropped first; GetDefaultItem can fall back on the
    // permanent default only after that.
    EXPECT_TRUE(test::waitUntil([&] { return dialog->GetTmpDefaultItem() == nullptr; }));
    EXPECT_EQ(dialog->GetDefaultItem(), ok) << "leaving the button gives the role back";

    ASSERT_TRUE(test::focus(*other));
    ASSERT_TRUE(test::waitUntil([&] { return dialog->GetTmpDefaultItem() == other; }));
    // Deleted at once while it holds the role, so its destruction must clear the dialog's pointer,
    // or the dialog would keep one to a dead window.
    delete other;
    EXPECT_EQ(dialog->GetTmpDefaultItem(), nullptr) << "a destroyed temporary default gives the role back";
    EXPECT_EQ(dialog->GetDefaultItem(), ok);
    dialog->Destroy();
}

TEST_F(ButtonTest, SetDefaultWithoutATopLevelWindowIsAnAssertion)
{
    Button detached;
    const size_t before = toolkitAssertionCount();
    // The qualified name calls the base version directly and bypasses any override. Without a
    // parent there is no top-level window to tell, so it returns null.
    EXPECT_EQ(detached.ButtonBaseBase::SetDefault(), nullptr);
    EXPECT_EQ(toolkitAssertionCount(), before + 1);
}

TEST_F(ButtonTest, SavesPicturesOfTheButtonsInBothThemes)
{
    // The program sets the dark system colours at start-up; the pictures use a like set.
    const std::pair<SystemColour, Rgba> darkColours[] = {
        {SystemColour::Highlight, Rgba{51, 153, 255, 255}},   {SystemColour::ButtonFace, Rgba{45, 45, 48, 255}},
        {SystemColour::ButtonShadow, Rgba{70, 70, 76, 255}},  {SystemColour::GreyText, Rgba{120, 120, 120, 255}},
        {SystemColour::ButtonText, Rgba{241, 241, 241, 255}}, {SystemColour::ButtonHighlight, Rgba{0, 122, 204, 255}}};
    for (const bool dark : {false, true}) {
        setDark(dark);
        for (const auto& [index, value] : darkColours)
            setSystemColourOverride(index, dark ? value : Rgba{0, 0, 0, 0});
        // Made after the theme and the colour overrides are in place, so the buttons pick up the
        // colours of the pass.
        auto* panel = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(420, 300));
        panel->SetBackgroundColour(dark ? wxColour(45, 45, 48) : systemColour(SystemColour::ButtonFace));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* plain = new Button(panel, u"&Apply");
        auto* withIcon = new Button(panel, wxID_ANY, u"With icon", solidIcon(16, wxColour(0, 150, 80)));
        auto* disabled = new Button(panel, u"Disabled");
        auto* defaulted = new Button(panel, u"Default");
        auto* iconOnly = new Button(panel, wxID_ANY, String(), solidIcon(16, wxColour(200, 60, 0)));
        disabled->Disable();
        for (wxWindow* w : std::initializer_list<wxWindow*>{plain, withIcon, disabled, defaulted, iconOnly})
            sizer->Add(w, 0, wxALL, 4);
        panel->SetSizer(sizer);
        frame_->Show();
        // The buttons get their positions and sizes from the sizer, so the layout must be done
        // before they are painted into pictures.
        panel->Layout();
        defaulted->SetDefault();
        // A pointer resting on a button would put the hover look into its picture.
        movePointerAway();
        const wxString theme = dark ? "dark" : "light";
        const std::pair<Button*, const char*> shots[] = {
            {plain, "plain"}, {withIcon, "icon"}, {disabled, "disabled"}, {defaulted, "default"}, {iconOnly, "icononly"}};
        for (const auto& [button, name] : shots) {
            // A structured binding cannot be captured by a lambda in C++17, so the pointer is
            // copied into a plain variable first.
            Button* b = button;
            EXPECT_TRUE(test::saveControlPng(*b, "button-" + theme + "-" + name, [b](wxDC& dc) { b->paintTo(dc); }));
        }
        // Confirms the folder and the naming scheme for one picture of each theme, beyond the
        // success that saveControlPng reports.
        EXPECT_TRUE(wxFileExists(test::controlPngFolder() + "/button-" + theme + "-icon.png"));
        panel->Destroy();
    }
    // TearDown does not touch the colour overrides, so the test has to write the zero values back
    // itself after the dark pass.
    for (const auto& [index, value] : darkColours)
        setSystemColourOverride(index, Rgba{0, 0, 0, 0});
}

TEST_F(ButtonTest, TabbingOntoAButtonMakesItTheTemporaryDefault)
{
    auto [dialog, text] = makeDialog();
    // Tab order follows the order of creation: text field, Next, OK. Tab from the field must
    // therefore land on Next and not on the default button.
    auto* next = new Button(dialog, u"Next");
    auto* ok = new Button(dialog, wxID_OK, u"OK", Icon());
    next->SetSize(kLeftSlot);
    ok->SetSize(kRightSlot);
    ok->SetDefault();
    showWithTextFocused(dialog, text);

    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, WXK_TAB));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == next; }))
        << "the button takes the keyboard focus";
    EXPECT_TRUE(test::waitUntil([&] { return dialog->GetDefaultItem() == next; }));
    // Going back to the text field takes the focus off the buttons, and the permanent default gets
    // its role back.
    ASSERT_TRUE(arrivals_.type(sim, WXK_TAB, wxMOD_SHIFT));
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == text; }));
    EXPECT_TRUE(test::waitUntil([&] { return dialog->GetDefaultItem() == ok; }));
    dialog->Destroy();
}

TEST_F(ButtonTest, MovedButtonAnswersEnterInItsNewWindow)
{
    auto [dialog, text] = makeDialog();
    auto* button = new Button(panel_, u"Moved");
    int clicks = 0;
    countClicks(button, clicks);
    // The move comes before SetDefault, since the role is given in the top-level window the button
    // belongs to at that time.
    button->Reparent(dialog);
    button->SetSize(kLeftSlot);
    button->SetDefault();
    showWithTextFocused(dialog, text);
    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, WXK_RETURN));
    EXPECT_TRUE(test::waitUntil([&] { return clicks == 1; }));
    test::drainEvents();
    EXPECT_EQ(clicks, 1);
    dialog->Destroy();
}

TEST_F(ButtonTest, TwoStepCreationAndClassNames)
{
    // The default constructor makes no window; the label and name exist only after Create.
    auto* button = new Button;
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, u"Later"));
    EXPECT_EQ(button->GetLabel(), "Later");
    EXPECT_EQ(button->GetName(), "button");
    EXPECT_TRUE(button->IsKindOf(wxClassInfo::FindClass("ButtonBase")));
    // The class information is that of Button itself, not inherited from its base, so looking the
    // class up by name finds the right one.
    EXPECT_EQ(button->GetClassInfo(), wxClassInfo::FindClass("Button"));
}

TEST_F(ButtonTest, TextSitsOnePixelBelowCentreAndTwoLinesCentreAsABlock)
{
    setDark(true);
    const wxColour ink(200, 0, 0);
    for (const wxString& label : {wxString("Single"), wxString("Two\nlines here")}) {
        auto* button = new Button(panel_, fromWx(label));
        button->setNormalForeground(SmartColour(ink));
        show(button, wxSize(200, 70));
        const wxImage painted = paint(*button, 0);

        // The same text drawn plainly where the button should place it.
        const wxRect content(4, 4, 192, 62);
        wxBitmap bitmap(200, 70, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(button->GetFont());
            dc.SetTextForeground(ink);
            // Both sit in a label rectangle one pixel below the content's top;
            // two lines are centred in it as one block.
            const wxSize text = dc.GetMultiLineTextExtent(label);
            const int gx = content.x + (content.width - text.x) / 2;
            if (label.Contains("\n")) {
                // For a block 34 high this gives 4 + 1 + (31 - 17) = 19 as the top. Height and
                // text are halved separately, so odd sizes round as two whole-number divisions.
                const wxRect block(gx, content.y + 1 + (content.height / 2 - text.y / 2), text.x, text.y);
                dc.DrawLabel(label, block, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
            } else {
                // The rectangle keeps the full content height but starts one pixel lower, so
                // centring in it moves the line down by one.
                dc.DrawLabel(label, wxRect(gx, content.y + 1, text.x, content.height), wxALIGN_CENTER);
            }
        }
        const wxRect expected = boxOf(bitmap.ConvertToImage(), ink);
        // Two empty boxes would be equal, so the reference must contain ink before the comparison
        // means anything.
        ASSERT_FALSE(expected.IsEmpty());
        EXPECT_EQ(boxOf(painted, ink), expected) << label;
        button->Destroy();
    }
}

TEST_F(ButtonTest, AltAndTheMnemonicPressTheButton)
{
    auto [dialog, text] = makeDialog();
    auto* apply = new Button(dialog, u"&Apply");
    auto* plain = new Button(dialog, u"Close");
    apply->SetSize(kLeftSlot);
    plain->SetSize(kRightSlot);
    int applied = 0;
    int closed = 0;
    countClicks(apply, applied);
    countClicks(plain, closed);
    showWithTextFocused(dialog, text);
    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, 'a', wxMOD_ALT));
    EXPECT_TRUE(test::waitUntil([&] { return applied == 1; }));
    ASSERT_TRUE(arrivals_.type(sim, 'c', wxMOD_ALT));
    // Nothing is expected to happen, so there is no condition to wait for; the queue is emptied
    // before the count is read.
    test::drainEvents();
    EXPECT_EQ(closed, 0) << "a label without a mnemonic has none";
    EXPECT_EQ(applied, 1);
    apply->Disable();
    // The same key worked before the button was disabled, so the unchanged count is due to the
    // disabling.
    ASSERT_TRUE(arrivals_.type(sim, 'a', wxMOD_ALT));
    test::drainEvents();
    EXPECT_EQ(applied, 1) << "a disabled button ignores its mnemonic";
    dialog->Destroy();
}

// The window's one key hook asks its buttons the latest first, lets go the
// keys none takes, follows buttons that come, go and move, and outlives
// nothing: a button whose window went first goes quietly, or answers in the
// window it is moved to.
TEST_F(ButtonTest, TheWindowsKeyHookServesItsButtonsAsTheyComeGoAndMove)
{
    auto [dialog, text] = makeDialog();
    int leftToTheWindow = 0;
    // Bound before the buttons exist. The toolkit tries a handler bound later first, so this one
    // counts the keys that such a hook has let go.
    dialog->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        ++leftToTheWindow;
        // Skipping keeps the key unhandled, which altKey reports as false.
        event.Skip();
    });
    auto* apply = new Button(dialog, u"&Apply");
    auto* again = new Button(dialog, u"&Again");
    apply->SetSize(kLeftSlot);
    again->SetSize(kRightSlot);
    int applied = 0;
    int repeated = 0;
    countClicks(apply, applied);
    countClicks(again, repeated);
    showWithTextFocused(dialog, text);
    // Hands the key to the window directly, without the keyboard, so the counts can be read as
    // soon as it returns. The result is true when a handler took the key, which shows in the event
    // not being skipped.
    const auto altKey = [](wxWindow* window, int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetAltDown(true);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        return !event.GetSkipped();
    };

    EXPECT_TRUE(altKey(dialog, 'A'));
    EXPECT_EQ(repeated, 1) << "the latest button with the mnemonic takes it";
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(leftToTheWindow, 0);
    EXPECT_FALSE(altKey(dialog, 'X'));
    EXPECT_EQ(leftToTheWindow, 1) << "a key no button takes goes on to the window";

    // Deleting the latest button must take it out of the hook, so the next Alt+A falls to the
    // older one with the same mnemonic.
    delete again;
    EXPECT_TRUE(altKey(dialog, 'A'));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(repeated, 1);
    delete apply;
    // With both buttons gone nobody takes the key, and it reaches the window's own handler for the
    // second time.
    EXPECT_FALSE(altKey(dialog, 'A'));
    EXPECT_EQ(leftToTheWindow, 2);
    auto* later = new Button(dialog, u"&Later");
    later->SetSize(kLeftSlot);
    int delayed = 0;
    countClicks(later, delayed);
    EXPECT_TRUE(altKey(dialog, 'L'));
    EXPECT_EQ(delayed, 1) << "a button made after the others went is served";

    // A panel moved to another window takes its button along without the
    // button's own Reparent; the first window then goes before the button.
    auto* first = new wxDialog(frame_, wxID_ANY, "first", zarn::test::inputAreaFor(wxSize(380, 260)) + wxPoint(20, 20), wxSize(360, 240));
    auto* panel = new wxPanel(first, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    auto* moved = new Button(panel, u"&Moved");
    moved->SetSize(kLeftSlot);
    int movedClicks = 0;
    countClicks(moved, movedClicks);
    // The button changes its top-level window here without being told, so it still has to do with
    // the first one when that is deleted.
    panel->Reparent(dialog);
    delete first;
    // Its own Reparent comes after the first window has gone; the button must cope with that and
    // join the hook of the new window.
    moved->Reparent(dialog);
    EXPECT_TRUE(altKey(dialog, 'M'));
    EXPECT_EQ(movedClicks, 1) << "the moved button answers in its new window";
    // The button that was there before still answers, so the newcomer joined the hook without
    // pushing others out.
    EXPECT_TRUE(altKey(dialog, 'L'));
    EXPECT_EQ(delayed, 2);
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(ButtonTest, EnterStaysWithAFieldThatTakesIt)
{
    auto [dialog, text] = makeDialog();
    // Starts at y 110, below the slot of the OK button, which ends before 94.
    auto* multiLine = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(10, 110), wxSize(200, 60), wxTE_MULTILINE);
    auto* ok = new Button(dialog, wxID_OK, u"OK", Icon());
    ok->SetSize(kLeftSlot);
    ok->SetDefault();
    int clicks = 0;
    countClicks(ok, clicks);
    showWithTextFocused(dialog, text);
    ASSERT_TRUE(test::focus(*multiLine));
    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, WXK_RETURN));
    // A second line shows that the Enter arrived in the field; an unchanged click count alone
    // could also mean that the key was lost.
    EXPECT_TRUE(test::waitUntil([&] { return multiLine->GetNumberOfLines() == 2; }));
    test::drainEvents();
    EXPECT_EQ(clicks, 0) << "a multi-line field keeps its Enter";
    dialog->Destroy();
}

namespace {

// Changes the click's handling by overriding, with no handler of its own.
class CountingButton : public Button {
public:
    using Button::Button;
    void onButton(wxCommandEvent& event) override
    {
        ++clicks;
        // Skip(false) ends the click here, and Skip(true) lets it go on to the parent. The base
        // handler is not called, so the signal is not raised.
        event.Skip(letThrough);
    }
    int clicks = 0;
    bool letThrough = false;
};

} // namespace

TEST_F(ButtonTest, AnOverriddenClickHandlerTakesEveryIdInsteadOfTheSignal)
{
    int parentSaw = 0;
    panel_->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++parentSaw; });
    // A generated id, a stock id and an ordinary one, as the override must work without regard to
    // the id. The casts give the list a single element type.
    for (const wxWindowID id : {static_cast<int>(wxID_ANY), static_cast<int>(wxID_OK), 4321}) {
        auto* button = new CountingButton(panel_, u"Go", 0, id);
        int slotSaw = 0;
        countClicks(button, slotSaw);
        // Asks the button for its id, because wxID_ANY has been replaced by a generated one.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(click));
        button->letThrough = true;
        // True again, but this time because the panel's handler takes the event that the override
        // skipped.
        EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(click));
        EXPECT_EQ(button->clicks, 2) << "id " << id;
        EXPECT_EQ(slotSaw, 0) << "id " << id;
        button->Destroy();
    }
    // Of the two clicks for each id only the second is let through, which makes 3 for the three
    // ids.
    EXPECT_EQ(parentSaw, 3) << "what the override lets through goes on to the parent";
}
