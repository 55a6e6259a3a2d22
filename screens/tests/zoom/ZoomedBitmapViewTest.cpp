// The zoomed bitmap view: its content size, its painting at several zooms,
// on a checkerboard and in a frame, and the zoom controls driving it.
#include <screens/zoom/ZoomControls.h>
#include <screens/zoom/ZoomedBitmapView.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/testing/SaveControlPng.h"

#include "ZoomTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

using screens::zoom::ZoomControls;
using screens::zoom::ZoomedBitmapView;

// Readable failures: colours as their components.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << int(colour.Red()) << "," << int(colour.Green()) << "," << int(colour.Blue());
}

namespace {

// The components differ by 20, more than isFrameGrey allows, so background can never pass for the
// frame.
const wxColour kBackground(40, 60, 80);

// Four quarters of different colours, so that scale and offset both show.
wxBitmap quartersBitmap()
{
    wxImage image(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // Red tells left from right and green top from bottom, while blue is 200 on one
            // diagonal and 30 on the other. The top left is (10, 20, 200) and the top right (250,
            // 20, 30), so a mirrored or shifted picture gives a wrong colour.
            const bool right = x >= 4;
            const bool bottom = y >= 3;
            image.SetRGB(x, y, right ? 250 : 10, bottom ? 240 : 20, right == bottom ? 200 : 30);
        }
    return wxBitmap(image, 24);
}

// The frame's grey: the stock grey pen, which the toolkit may blend a little
// with what lies under it.
bool isFrameGrey(const wxColour& colour)
{
    const int r = colour.Red(), g = colour.Green(), b = colour.Blue();
    // Near-equal components of middle brightness count as grey. The checkerboard's 191 lies above
    // the range and is not mistaken for the frame.
    return std::abs(r - g) <= 8 && std::abs(g - b) <= 8 && r >= 100 && r <= 160;
}

// Must keep the same formula as quartersBitmap, since the painted pixels are compared with it
// exactly.
wxColour quarterColour(bool right, bool bottom)
{
    return wxColour(right ? 250 : 10, bottom ? 240 : 20, right == bottom ? 200 : 30);
}

class ZoomedBitmapViewTest : public ZoomAppTest {
protected:
    void SetUp() override
    {
        ZoomAppTest::SetUp();
        if (HasFatalFailure())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "zoomed bitmap", wxDefaultPosition, wxSize(240, 180));
        view = new ZoomedBitmapView(frame);
        view->SetBackgroundColour(kBackground);
        view->SetSize(frame->GetClientSize());
        // The canvas is sized by hand because painted() takes its bitmap size from it, and the
        // frame is never shown here.
        view->canvas()->SetSize(view->GetClientSize());
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
    }

    wxImage painted()
    {
        const wxSize size = view->canvas()->GetClientSize();
        wxBitmap bitmap(size, 24);
        {
            // The inner block ends the memory DC, and with it the selection of the bitmap, before
            // the bitmap is converted to an image.
            wxMemoryDC dc(bitmap);
            view->paint(dc);
        }
        return bitmap.ConvertToImage();
    }

    static wxColour pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxFrame* frame = nullptr;
    ZoomedBitmapView* view = nullptr;
};

TEST_F(ZoomedBitmapViewTest, ContentSizeIsTheBitmapsOrNothing)
{
    EXPECT_EQ(view->contentSize(), wxSize(0, 0));
    view->setBitmap(quartersBitmap());
    EXPECT_EQ(view->contentSize(), wxSize(8, 6));
    // An invalid bitmap is the way to clear the view; the size must fall back to zero and not keep
    // the last one.
    view->setBitmap(wxBitmap());
    EXPECT_EQ(view->contentSize(), wxSize(0, 0));
    EXPECT_EQ(view->canvas()->GetName(), "panel");
}

TEST_F(ZoomedBitmapViewTest, EmptyBitmapPaintsOnlyTheBackgroundAndTheFrame)
{
    const wxImage plain = painted();
    ASSERT_TRUE(plain.IsOk());
    // Sampling each seventh pixel both ways keeps the test quick, and ASSERT stops at the first
    // wrong pixel instead of reporting hundreds.
    for (int y = 0; y < plain.GetHeight(); y += 7)
        for (int x = 0; x < plain.GetWidth(); x += 7)
            ASSERT_EQ(pixel(plain, x, y), kBackground) << x << "," << y;

    view->showBorder = true;
    const wxImage framed = painted();
    // current() gives the canvas position of the content's top left corner, cut to whole pixels
    // here. With no bitmap it is still the point the frame is drawn round.
    const int x = int(view->current().x);
    const int y = int(view->current().y);
    // The frame round an empty rectangle: a small square of grey.
    EXPECT_PRED1(isFrameGrey, pixel(framed, x - 1, y - 1));
    // Eight pixels further in must be background again, so the grey is neither a filled area nor a
    // larger frame.
    EXPECT_EQ(pixel(framed, x + 8, y + 8), kBackground);
}

class ZoomedBitmapViewZoomTest : public ZoomedBitmapViewTest, public ::testing::WithParamInterface<double> {};

TEST_P(ZoomedBitmapViewZoomTest, PaintsTheBitmapScaledAtItsOffset)
{
    const double scale = GetParam();
    view->setBitmap(quartersBitmap());
    view->setZoom(scale);
    // The geometry below is worked out from scale, so a zoom that was clamped or replaced by
    // fitting has to stop the test here.
    ASSERT_DOUBLE_EQ(view->zoom(), scale);
    ASSERT_FALSE(view->fitToWindow());
    view->showBorder = true;
    const wxImage image = painted();
    const int left = int(view->current().x);
    const int top = int(view->current().y);
    // At 1.5 the 8 by 6 bitmap covers 12 by 9 pixels, at 10 it covers 80 by 60.
    const int width = int(8 * scale);
    const int height = int(6 * scale);
    // The painted bitmap must end inside the canvas, otherwise the pixel reads below would leave
    // the image.
    ASSERT_LT(left + width, image.GetWidth());
    ASSERT_LT(top + height, image.GetHeight());
    // The middle of each quarter, clear of smoothed edges.
    for (const bool right : {false, true})
        for (const bool bottom : {false, true}) {
            SCOPED_TRACE(std::to_string(right) + std::to_string(bottom));
            // The quarters' centres lie at columns 2 and 6 and rows 1.5 and 4.5 of the bitmap. At
            // zoom 4 the bottom right one is read at left + 24, top + 18.
            const int x = left + int((right ? 6 : 2) * scale);
            const int y = top + int((bottom ? 4.5 : 1.5) * scale);
            EXPECT_EQ(pixel(image, x, y), quarterColour(right, bottom));
        }
    EXPECT_PRED1(isFrameGrey, pixel(image, left - 1, top - 1));
    // The frame lies just outside the bitmap: at zoom 2 the bitmap fills left to left + 15, and
    // the frame is at left + 16.
    EXPECT_PRED1(isFrameGrey, pixel(image, left + width, top + height));
    // Two pixels beyond the frame on either side the background must be untouched, which bounds
    // the frame's thickness.
    EXPECT_EQ(pixel(image, left - 3, top - 3), kBackground);
    EXPECT_EQ(pixel(image, left + width + 2, top + height + 2), kBackground);
    // The percentage goes into the picture's name, so each zoom of the suite saves its own file,
    // 1.5 as 150.
    const int percent = int(scale * 100);
    EXPECT_TRUE(zarn::test::saveBitmapPng(wxBitmap(image), wxString::Format("zoomed-bitmap-view-%d", percent)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedBitmapViewZoomTest, ::testing::Values(1.0, 2.0, 4.0, 10.0, 1.5));

TEST_F(ZoomedBitmapViewTest, CheckerboardShowsThroughATransparentBitmap)
{
    wxImage clear(40, 40);
    clear.InitAlpha();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            clear.SetAlpha(x, y, 0);
    // Depth 32 keeps the alpha channel. With all pixels fully transparent, whatever appears in the
    // bitmap's area comes from the checkerboard.
    view->setBitmap(wxBitmap(clear, 32));
    view->setZoom(1.0);
    view->showCheckerboard = true;
    const wxImage image = painted();
    const int left = int(view->current().x);
    const int top = int(view->current().y);
    wxBitmap probe(1, 1, 24);
    wxMemoryDC probeDc(probe);
    // One repeat of the pattern is 16 pixels at 100% display scale and holds two squares each way.
    // At 150% side is 24 and a square 12 pixels, so the second square is probed at left + 13.
    const int side = zarn::gui::wx::dcScalePercent(probeDc) * 16 / 100;
    // With a smaller repeat the probes would no longer fall clearly into different squares.
    ASSERT_GT(side, 2);
    const wxColour grey(191, 191, 191);
    EXPECT_EQ(pixel(image, left + 1, top + 1), *wxWHITE);
    EXPECT_EQ(pixel(image, left + side / 2 + 1, top + 1), grey);
    EXPECT_EQ(pixel(image, left + 1, top + side / 2 + 1), grey);
    // White again on the diagonal: this tells a checkerboard from plain stripes, which the probes
    // along one axis could not.
    EXPECT_EQ(pixel(image, left + side / 2 + 1, top + side / 2 + 1), *wxWHITE);
    // The pattern must stop at the bitmap's edge and not fill the canvas.
    EXPECT_EQ(pixel(image, left - 2, top - 2), kBackground);
    EXPECT_TRUE(zarn::test::saveBitmapPng(wxBitmap(image), "zoomed-bitmap-view-checkerboard"));
}

TEST_F(ZoomedBitmapViewTest, ControlsSwitchTheViewsFitModeOnAndOff)
{
    // Owned by the frame, like the view, and deleted with it.
    auto* controls = new ZoomControls(frame);
    view->setBitmap(quartersBitmap());
    view->setZoom(2.0);
    // The view itself is the target, so the strip takes over its 200% at once, without a sync.
    controls->setTarget(view);
    EXPECT_EQ(controls->zoomPercent(), 200);

    auto click = [&] {
        wxCommandEvent event(wxEVT_BUTTON, controls->fitButton()->GetId());
        event.SetEventObject(controls->fitButton());
        controls->fitButton()->ProcessWindowEvent(event);
    };
    click();
    EXPECT_TRUE(view->fitToWindow());
    // The owner's sync must leave the button down, because the view reports fit mode.
    controls->syncFromTarget();
    EXPECT_EQ(controls->fitButton()->getValue(), 1);
    // Off again: the view must stop fitting under an off button.
    click();
    EXPECT_FALSE(view->fitToWindow());
    EXPECT_EQ(controls->fitButton()->getValue(), 0);

    // Fit mode is off by now, so the percentage set here reaches the view as the factor 3.0 and is
    // read back as 300.
    controls->setZoomPercent(300);
    EXPECT_DOUBLE_EQ(view->zoom(), 3.0);
    EXPECT_EQ(controls->zoomPercent(), 300);
}

} // namespace
