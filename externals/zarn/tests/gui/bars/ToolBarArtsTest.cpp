/*
 * Checks how the tool bar arts and the colour mixing beneath them choose and paint their colours.
 * Most tests let an art draw into a 24-bit memory bitmap over a known ground, then read pixels
 * back through wxImage and compare them with colours worked out from the current system colours. A
 * bitmap is deselected from its memory DC before it is read. The two picture tests build a real
 * bar in the fixture's frame and replay its painting through the art into a PNG.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "zarn/gui/wx/bars/CustomToolBarArt.h"
#include "zarn/gui/wx/bars/FileBrowserToolBarArt.h"
#include "zarn/gui/wx/bars/MixColour.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using gw::SystemColour;

class ToolBarArtsTest : public test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "arts"); }
    // The bars the tests create are children of this frame and are destroyed with it, so a test
    // need not delete its bar.
    void TearDown() override { frame_->Destroy(); }
    wxFrame* frame_ = nullptr;
};

// Rebuilds the colour from its three channels, which leaves the alpha at the opaque default.
// Pixels read back from a 24-bit bitmap are opaque too, so a system colour with another alpha
// would otherwise compare unequal.
wxColour opaque(const wxColour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue());
}

// Converts the whole bitmap for one pixel, which suits a few probes; the scanning loops below
// convert once instead. The point must lie inside the bitmap.
wxColour toolBarPixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Paints the art's button for the item on a grey ground.
wxBitmap paintedButton(wxAuiToolBarArt& art, wxWindow* window, const wxAuiToolBarItem& item)
{
    wxBitmap bitmap(40, 24, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREY_BRUSH);
    dc.Clear();
    art.DrawButton(dc, window, item, wxRect(0, 0, 40, 24));
    // Deselecting releases the bitmap from the DC, so that the caller reads the finished drawing.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

TEST(MixColourTest, MixesEachChannelTruncatedAndOpaque)
{
    // The first two rows pass alphas of 40 and 0 and still expect 255, so the result is opaque
    // whatever goes in. The others pin the rounding: halfway from 0 to 255 is 127.5 and gives 127,
    // and a quarter of the way from 10 to 0 is 7.5 and gives 7.
    const struct {
        wxColour from, to;
        double t;
        wxColour expected;
    } cases[] = {
        {wxColour(10, 20, 30, 40), wxColour(200, 100, 0, 0), 0.0, wxColour(10, 20, 30, 255)},
        {wxColour(10, 20, 30, 40), wxColour(200, 100, 0, 0), 1.0, wxColour(200, 100, 0, 255)},
        {wxColour(0, 0, 0), wxColour(255, 255, 255), 0.5, wxColour(127, 127, 127)},
        // Downwards the fraction is cut towards the first colour.
        {wxColour(10, 240, 240), wxColour(0, 0, 0), 0.25, wxColour(7, 180, 180)},
        {wxColour(240, 240, 240), wxColour(0, 0, 0), 0.05, wxColour(228, 228, 228)},
    };
    for (const auto& c : cases) {
        const wxColour mixed = gw::mixColour(c.from, c.to, c.t);
        // GetRGBA carries the alpha along with the channels, so a mix that kept the input's
        // transparency would fail here.
        EXPECT_EQ(mixed.GetRGBA(), c.expected.GetRGBA()) << c.t << " " << mixed.GetAsString().ToStdString();
    }
}

TEST_F(ToolBarArtsTest, CustomArtFacesFollowCheckAndHover)
{
    gw::CustomToolBarArt art;
    const wxColour face = gw::systemColour(SystemColour::ButtonFace);
    // The hover face lies five percent of the way from the button face to the button text, so it
    // darkens or lightens with the theme.
    const wxColour highlight = gw::mixColour(face, gw::systemColour(SystemColour::ButtonText), 0.05);
    EXPECT_EQ(art.highlightColour(), highlight);
    EXPECT_EQ(art.checkedColour(), gw::systemColour(SystemColour::Highlight));
    // A checked tool under the pointer gets the hover face moved a fifth towards white; the
    // checked colour plays no part in it.
    const wxColour hovered = gw::mixColour(highlight, *wxWHITE, 0.2);

    // Sticky acts like hover on a checked tool, so rows two and three share a fill. Pressed wins
    // over checked: the last row gets the plain highlight although its checked bit is set.
    const struct {
        int state;
        bool sticky;
        wxColour fill;
    } cases[] = {
        {wxAUI_BUTTON_STATE_CHECKED, false, art.checkedColour()},
        {wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_HOVER, false, hovered},
        {wxAUI_BUTTON_STATE_CHECKED, true, hovered},
        {wxAUI_BUTTON_STATE_HOVER, false, highlight},
        {wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_CHECKED, false, highlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << (c.sticky ? " sticky" : ""));
        EXPECT_EQ(art.buttonHighlight(c.state, c.sticky), c.fill);
        wxAuiToolBarItem item;
        // Set for each case, so that the outcome does not rest on the default stickiness of a new
        // item.
        item.SetSticky(c.sticky);
        item.SetState(c.state);
        const wxBitmap bitmap = paintedButton(art, frame_, item);
        // The item has neither picture nor label, so the middle of the 40 by 24 rectangle shows
        // the bare face.
        EXPECT_EQ(toolBarPixelAt(bitmap, 20, 12).GetAsString(), opaque(c.fill).GetAsString());
        // One art serves the whole loop; a highlight colour left changed by one state would spoil
        // the faces of the next.
        EXPECT_EQ(art.highlightColour(), highlight) << "put back after drawing";
    }
    // Disabled and plain tools get no face.
    for (const int state : {0, wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_DISABLED}) {
        wxAuiToolBarItem item;
        item.SetSticky(false);
        item.SetState(state);
        // The grey that paintedButton lays down must still be there, which shows that no face was
        // filled in.
        EXPECT_EQ(toolBarPixelAt(paintedButton(art, frame_, item), 20, 12), opaque(wxGREY_BRUSH->GetColour())) << state;
    }
}

TEST_F(ToolBarArtsTest, CustomArtCloneKeepsItsColours)
{
    gw::CustomToolBarArt art;
    // A colour given from outside, so a clone that only ran the constructor again would not match.
    art.setCheckedColour(wxColour(1, 2, 3));
    art.SetFlags(wxAUI_TB_TEXT);
    // Clone hands over a new object that the caller has to delete.
    std::unique_ptr<wxAuiToolBarArt> clone(art.Clone());
    auto* copy = dynamic_cast<gw::CustomToolBarArt*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->checkedColour(), wxColour(1, 2, 3));
    EXPECT_EQ(copy->highlightColour(), art.highlightColour());
    EXPECT_EQ(copy->GetFlags(), art.GetFlags());
}

TEST_F(ToolBarArtsTest, CustomArtToolBarPicture)
{
    auto* bar = new gw::AuiToolBar(frame_);
    bar->SetArtProvider(new gw::CustomToolBarArt);
    bar->AddTool(wxID_HIGHEST + 1, "New", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->AddTool(wxID_HIGHEST + 2, "Open", wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_TOOLBAR, wxSize(16, 16)),
                 wxString(), wxITEM_CHECK);
    bar->AddTool(wxID_HIGHEST + 3, "Save", wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_TOOLBAR, wxSize(16, 16)),
                 wxString(), wxITEM_CHECK);
    bar->ToggleTool(wxID_HIGHEST + 2, true);
    bar->ToggleTool(wxID_HIGHEST + 3, true);
    // Realize lays the tools out, so the best size is asked for after it and then given to both
    // the bar and the frame.
    bar->Realize();
    bar->SetSize(bar->GetBestSize());
    frame_->SetClientSize(bar->GetBestSize());
    // The second checked tool is hovered.
    bar->FindTool(wxID_HIGHEST + 3)->SetState(wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_HOVER);
    // The callback repeats the bar's painting by hand: the background first, then each tool in
    // index order in its own rectangle, so the faces are not covered.
    EXPECT_TRUE(test::saveControlPng(*bar, "custom-toolbar-art", [bar](wxDC& dc) {
        wxAuiToolBarArt* art = bar->GetArtProvider();
        art->DrawPlainBackground(dc, bar, bar->GetClientRect());
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(i));
            art->DrawButton(dc, bar, *item, bar->GetToolRect(item->GetId()));
        }
    }));
}

TEST_F(ToolBarArtsTest, FileBrowserArtPaintsInTheThemeOfTheMoment)
{
    test::ScopedTheme light(false);
    // Must be made after the light theme is set, because the base colour is taken once, at
    // construction. The check after the switch to dark relies on that.
    gw::FileBrowserToolBarArt art;
    const wxColour lightFace = gw::systemColour(SystemColour::ButtonFace);
    EXPECT_EQ(art.baseColour(), lightFace);
    EXPECT_EQ(art.highlightColour(), gw::systemColour(SystemColour::Highlight));

    // Fills a magenta ground and lets the art paint only the rectangle from (2, 2) that is 10
    // pixels square. It refers to the one art outside, so calling it again after a theme change
    // repaints with the same object.
    const auto background = [&] {
        wxBitmap bitmap(20, 20, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        art.DrawPlainBackground(dc, frame_, wxRect(2, 2, 10, 10));
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    };
    wxBitmap bitmap = background();
    EXPECT_EQ(toolBarPixelAt(bitmap, 2, 2), opaque(lightFace));
    // Ten pixels from 2 end at 11, so 11 is the last painted row and column, and 12 must still be
    // magenta.
    EXPECT_EQ(toolBarPixelAt(bitmap, 11, 11), opaque(lightFace));
    // Exactly the rectangle: no widening.
    EXPECT_EQ(toolBarPixelAt(bitmap, 1, 1), wxColour(255, 0, 255));
    EXPECT_EQ(toolBarPixelAt(bitmap, 12, 12), wxColour(255, 0, 255));

    test::ScopedTheme dark(true);
    const wxColour darkFace = gw::systemColour(SystemColour::ButtonFace);
    // If both themes had the same face colour, the repaint check below would prove nothing.
    ASSERT_NE(darkFace, lightFace);
    EXPECT_EQ(toolBarPixelAt(background(), 5, 5), opaque(darkFace)) << "the same art, repainted";
    EXPECT_EQ(art.baseColour(), lightFace) << "taken at construction";
}

// Draws the item's control label into a rectangle of the width; true when
// anything was drawn.
bool controlLabelDrawn(gw::FileBrowserToolBarArt& art, wxWindow* window, const wxString& label, int width)
{
    wxAuiToolBarItem item;
    item.SetLabel(label);
    wxBitmap bitmap(200, 40, 24);
    wxMemoryDC dc(bitmap);
    // The ground is the face colour, so any pixel that differs from it counts as ink.
    const wxColour ground = gw::systemColour(SystemColour::ButtonFace);
    dc.SetBackground(wxBrush(ground));
    dc.Clear();
    // The rectangle is as tall as the bitmap, so the width alone decides whether the label fits.
    art.DrawControlLabel(dc, window, item, wxRect(0, 0, width, 40));
    dc.SelectObject(wxNullBitmap);
    // The scan covers the full 200 pixels and not just the rectangle, so ink spilling out of a
    // narrow place is found as well.
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != opaque(ground))
                return true;
    return false;
}

TEST_F(ToolBarArtsTest, FileBrowserControlLabelsFitOrAreLeftOut)
{
    gw::FileBrowserToolBarArt art;
    art.SetFlags(wxAUI_TB_TEXT);
    art.SetTextOrientation(wxAUI_TBTOOL_TEXT_BOTTOM);
    wxBitmap measureBitmap(10, 10, 24);
    wxMemoryDC measure(measureBitmap);
    // Measured in the art's own font, since the test turns on a single pixel: a text 30 wide is
    // drawn in a place of 30 and left out in one of 29.
    measure.SetFont(art.GetFont());
    const int width = measure.GetTextExtent("Filter").x;

    EXPECT_TRUE(controlLabelDrawn(art, frame_, "Filter", width)) << "exactly as wide";
    EXPECT_FALSE(controlLabelDrawn(art, frame_, "Filter", width - 1)) << "wider than its place";
    EXPECT_FALSE(controlLabelDrawn(art, frame_, "", 100));
    art.SetTextOrientation(wxAUI_TBTOOL_TEXT_RIGHT);
    EXPECT_FALSE(controlLabelDrawn(art, frame_, "Filter", 100)) << "text beside the tool";
    // Put back so that the cleared text flag alone explains the last result.
    art.SetTextOrientation(wxAUI_TBTOOL_TEXT_BOTTOM);
    art.SetFlags(0);
    EXPECT_FALSE(controlLabelDrawn(art, frame_, "Filter", 100)) << "no texts on the bar";
}

// A label is drawn in the button text colour and clipped one pixel short of
// its rectangle's right edge.
TEST_F(ToolBarArtsTest, FileBrowserLabelIsClippedToItsPlace)
{
    gw::FileBrowserToolBarArt art;
    wxAuiToolBarItem item;
    // Ten wide letters at 12 points need far more than the 20 pixels given, so the clipping has
    // something to cut.
    item.SetLabel("WWWWWWWWWW");
    wxBitmap bitmap(60, 30, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(12)));
    art.DrawLabel(dc, frame_, item, wxRect(0, 0, 20, 30));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    int inked = 0;
    int beyond = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255)
                continue;
            // The rectangle covers columns 0 to 19. Clipping one pixel short leaves 0 to 18, so
            // ink in column 19 already counts as beyond.
            ++(x < 19 ? inked : beyond);
        }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(beyond, 0);
}

TEST_F(ToolBarArtsTest, FileBrowserArtClonesAsThePlainArt)
{
    gw::FileBrowserToolBarArt art;
    std::unique_ptr<wxAuiToolBarArt> clone(art.Clone());
    // The copy is the generic art and not this class, so the file browser look cannot be passed on
    // by cloning.
    EXPECT_EQ(dynamic_cast<gw::FileBrowserToolBarArt*>(clone.get()), nullptr);
    EXPECT_NE(dynamic_cast<wxAuiGenericToolBarArt*>(clone.get()), nullptr);
}

TEST_F(ToolBarArtsTest, FileBrowserToolBarPicture)
{
    for (const bool dark : {false, true}) {
        // Lives for one pass of the loop, and the art is made after it, so each picture gets the
        // base colour of its own theme.
        test::ScopedTheme theme(dark);
        auto* bar = new wxAuiToolBar(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_TEXT);
        // The tool bar takes ownership of the art and deletes it.
        bar->SetArtProvider(new gw::FileBrowserToolBarArt);
        bar->AddTool(wxID_HIGHEST + 1, "Up", wxArtProvider::GetBitmap(wxART_GO_UP, wxART_TOOLBAR, wxSize(16, 16)));
        bar->AddLabel(wxID_HIGHEST + 2, "Folder:");
        bar->AddTool(wxID_HIGHEST + 3, "Home", wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_TOOLBAR, wxSize(16, 16)));
        bar->Realize();
        bar->SetSize(bar->GetBestSize());
        const wxString name = dark ? "file-browser-toolbar-art-dark" : "file-browser-toolbar-art-light";
        EXPECT_TRUE(test::saveControlPng(*bar, name, [bar](wxDC& dc) {
            wxAuiToolBarArt* art = bar->GetArtProvider();
            dc.SetFont(bar->GetFont());
            art->DrawPlainBackground(dc, bar, bar->GetClientRect());
            for (size_t i = 0; i < bar->GetToolCount(); ++i) {
                wxAuiToolBarItem* item = bar->FindToolByIndex(static_cast<int>(i));
                const wxRect rect = bar->GetToolRect(item->GetId());
                // The text item is known by its id and goes to DrawLabel; the two tools go to
                // DrawButton.
                if (item->GetId() == wxID_HIGHEST + 2)
                    art->DrawLabel(dc, bar, *item, rect);
                else
                    art->DrawButton(dc, bar, *item, rect);
            }
        })) << name;
        // Each pass builds its own bar, so the light one must be gone before the dark one is made
        // in the same frame.
        bar->Destroy();
    }
}

} // namespace
} // namespace zarn
