/*
 * Checks the colours, drop-down arrows and drawing of AuiToolbarArt, mostly without a tool bar.
 * Single items are painted into a memory bitmap and one pixel is read back, which ties the colour
 * chosen by stateColour() to what really gets drawn. The arrow bitmaps are made lazily and kept
 * per resolution, so the order of the drawing calls matters in that test. The last test puts the
 * art to work in a real bar and saves the picture.
 */
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/AuiToolbarArt.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using gw::SystemColour;

class AuiToolbarArtTest : public test::WxAppTest<> {};

TEST_F(AuiToolbarArtTest, ToolColoursFollowTheirState)
{
    const gw::AuiToolbarArt art;
    const wxColour highlight = gw::blendSystemColour(SystemColour::ButtonText, 0.2);
    const wxColour checked = gw::blendSystemColour(SystemColour::Highlight, 0.6);
    // Two blends in a row: highlight with checked at 0.7, then the result with the button face at
    // 0.2. The order and the weights have to match those of the art, as the colours are compared
    // exactly.
    const wxColour hoverChecked =
        gw::blendColour(gw::blendColour(highlight, checked, 0.7), gw::systemColour(SystemColour::ButtonFace), 0.2);
    EXPECT_EQ(art.highlightColour(), highlight);
    EXPECT_EQ(art.checkedColour(), checked);
    // Checked gives its own colour alone and a mixed one with hover. Once pressed or disabled is
    // added, the plain highlight comes back.
    const struct {
        int state;
        wxColour colour;
    } cases[] = {
        {0, highlight},
        {wxAUI_BUTTON_STATE_HOVER, highlight},
        {wxAUI_BUTTON_STATE_CHECKED, checked},
        {wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_HOVER, hoverChecked},
        {wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_PRESSED, highlight},
        {wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_DISABLED, highlight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(art.stateColour(c.state), c.colour) << c.state;
}

// Paints the item into a bitmap and returns the pixel at the point.
wxColour paintedAt(gw::AuiToolbarArt& art, wxWindow* window, wxAuiToolBarItem& item, const wxPoint& at, bool dropDown)
{
    // The bitmap has no alpha, and the plain background is painted first, so a pixel the button
    // leaves alone reads as the button face.
    wxBitmap bitmap(40, 24, 24);
    wxMemoryDC dc(bitmap);
    art.DrawPlainBackground(dc, window, wxRect(0, 0, 40, 24));
    if (dropDown)
        art.DrawDropDownButton(dc, window, item, wxRect(0, 0, 40, 24));
    else
        art.DrawButton(dc, window, item, wxRect(0, 0, 40, 24));
    wxColour colour;
    dc.GetPixel(at, &colour);
    // Rebuilt from the three channels, so that whatever alpha GetPixel() may report does not take
    // part in comparisons.
    return wxColour(colour.Red(), colour.Green(), colour.Blue());
}

TEST_F(AuiToolbarArtTest, CheckedToolsAreFilledUnlessDisabledAndTheHighlightIsPutBack)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "art");
    gw::AuiToolbarArt art;
    const wxColour highlight = art.highlightColour();
    wxAuiToolBarItem item;
    // A bare item is sticky; the tool bar's own tools are not.
    item.SetSticky(false);
    item.SetState(wxAUI_BUTTON_STATE_CHECKED);
    // The item has no bitmap, and (2, 2) lies near the corner inside the button, so the pixel
    // shows the fill.
    EXPECT_EQ(paintedAt(art, frame, item, wxPoint(2, 2), false).GetAsString(), art.checkedColour().GetAsString());
    // The highlight must read the same after a checked tool was drawn; otherwise the next hovered
    // tool would get the wrong colour.
    EXPECT_EQ(art.highlightColour(), highlight);
    item.SetState(wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_DISABLED);
    // A disabled tool gets no fill even when checked, so the background shows through.
    EXPECT_EQ(paintedAt(art, frame, item, wxPoint(2, 2), false).GetAsString(),
              gw::systemColour(SystemColour::ButtonFace).GetAsString());
    item.SetState(0);
    EXPECT_EQ(paintedAt(art, frame, item, wxPoint(2, 2), false).GetAsString(),
              gw::systemColour(SystemColour::ButtonFace).GetAsString());
    item.SetState(wxAUI_BUTTON_STATE_PRESSED);
    // This goes through DrawDropDownButton(), where a pressed tool is filled with the highlight.
    EXPECT_EQ(paintedAt(art, frame, item, wxPoint(2, 2), true).GetAsString(), highlight.GetAsString());
    // A sticky tool counts as hovered.
    item.SetSticky(true);
    item.SetState(wxAUI_BUTTON_STATE_CHECKED);
    EXPECT_EQ(paintedAt(art, frame, item, wxPoint(2, 2), false).GetAsString(),
              art.stateColour(wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_HOVER).GetAsString());
    frame->Destroy();
}

TEST_F(AuiToolbarArtTest, DropDownArrowsAreMadeOncePerResolution)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "art");
    gw::AuiToolbarArt art;
    // 0 means that no arrows have been made yet. Drawing a plain tool must leave it so, and the
    // first drop-down tool sets it to the window's percentage, here 100.
    EXPECT_EQ(art.dropDownDpiPercent(), 0);
    wxAuiToolBarItem item;
    paintedAt(art, frame, item, wxPoint(0, 0), false);
    EXPECT_EQ(art.dropDownDpiPercent(), 0) << "a plain tool makes no arrows";
    paintedAt(art, frame, item, wxPoint(0, 0), true);
    EXPECT_EQ(art.dropDownDpiPercent(), 100);
    EXPECT_EQ(art.dropDownBitmap().GetDefaultSize(), wxSize(16, 16));
    // Returns true when the arrows were remade and false when the ones at hand already fit.
    EXPECT_FALSE(art.updateDropDownArrows(100));
    // Moved to a display at 150 per cent: remade once.
    EXPECT_TRUE(art.updateDropDownArrows(150));
    EXPECT_FALSE(art.updateDropDownArrows(150));
    // Drawn at 24 pixels for 150 per cent.
    for (const wxBitmapBundle* bundle : {&art.dropDownBitmap(), &art.disabledDropDownBitmap()}) {
        // The default size stays 16 whatever the resolution, while the bundle can supply 16 x 150
        // / 100 = 24 pixels.
        EXPECT_EQ(bundle->GetDefaultSize(), wxSize(16, 16));
        EXPECT_EQ(bundle->GetBitmap(wxSize(24, 24)).GetWidth(), 24);
    }
    // Clone() hands over a new object, which the pointer here owns. It must keep the derived type,
    // or a copy would draw with the stock art.
    std::unique_ptr<wxAuiToolBarArt> clone(art.Clone());
    EXPECT_NE(dynamic_cast<gw::AuiToolbarArt*>(clone.get()), nullptr);
    frame->Destroy();
}

TEST_F(AuiToolbarArtTest, ToolBarDrawsWithTheArt)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tool bar");
    auto* bar = new gw::AuiToolBar(frame);
    // The bar installs this art by itself; the test sets none.
    EXPECT_NE(dynamic_cast<gw::AuiToolbarArt*>(bar->GetArtProvider()), nullptr);
    bar->AddTool(wxID_HIGHEST + 1, "New", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->AddTool(wxID_HIGHEST + 2, "Open", wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_TOOLBAR, wxSize(16, 16)),
                 wxString(), wxITEM_CHECK);
    bar->AddTool(wxID_HIGHEST + 3, "Save", wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_TOOLBAR, wxSize(16, 16)));
    // With this the three tools cover the cases drawn below: a plain one, a checked one and one
    // with a drop-down.
    bar->SetToolDropDown(wxID_HIGHEST + 3, true);
    bar->ToggleTool(wxID_HIGHEST + 2, true);
    bar->Realize();
    bar->SetSize(bar->GetBestSize());
    frame->SetClientSize(bar->GetBestSize());
    frame->Show();
    // Drawn as the bar's paint handler draws its tools, whether or not the
    // window is on screen yet.
    EXPECT_TRUE(test::saveControlPng(*bar, "aui-toolbar-art", [bar](wxDC& dc) {
        wxAuiToolBarArt* art = bar->GetArtProvider();
        art->DrawPlainBackground(dc, bar, wxRect(bar->GetClientSize()));
        for (int id = wxID_HIGHEST + 1; id <= wxID_HIGHEST + 3; ++id) {
            // FindTool() cannot return null here, since the loop runs over exactly the three ids
            // added above.
            const wxAuiToolBarItem& item = *bar->FindTool(id);
            if (item.HasDropDown())
                art->DrawDropDownButton(dc, bar, item, bar->GetToolRect(id));
            else
                art->DrawButton(dc, bar, item, bar->GetToolRect(id));
        }
    }));
    frame->Destroy();
}

} // namespace
} // namespace zarn
