#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "zarn/gui/wx/widgets/Canvas.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;

namespace {

class CanvasTest : public zarn::test::WxAppTest<> {};

wxBitmap filled(int w, int h, const wxColour& colour)
{
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

wxColour at(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST_F(CanvasTest, CopiesRectanglesBetweenBuffersToTheSamePlace)
{
    const wxBitmap scene = filled(20, 20, *wxRED);
    wxBitmap overlay = filled(20, 20, *wxBLUE);
    Canvas::copyBetweenBuffers(scene, overlay, wxRect(5, 6, 4, 3));
    EXPECT_EQ(at(overlay, 5, 6), *wxRED);
    EXPECT_EQ(at(overlay, 8, 8), *wxRED);
    EXPECT_EQ(at(overlay, 9, 8), *wxBLUE);
    EXPECT_EQ(at(overlay, 5, 9), *wxBLUE);
    EXPECT_EQ(at(overlay, 4, 6), *wxBLUE);
    EXPECT_EQ(at(scene, 0, 0), *wxRED) << "the source is left alone";

    wxBitmap untouched = filled(20, 20, *wxBLUE);
    Canvas::copyBetweenBuffers(scene, untouched, wxRect(5, 5, 0, 4));
    EXPECT_EQ(at(untouched, 5, 5), *wxBLUE);
}

TEST_F(CanvasTest, CopiesToATargetDcAndNothingForAnEmptyRectangle)
{
    const wxBitmap buffer = filled(10, 10, *wxGREEN);
    wxBitmap window = filled(10, 10, *wxBLACK);
    {
        wxMemoryDC target(window);
        Canvas::copyToWindow(buffer, target, wxRect(2, 2, 3, 3));
        Canvas::copyToWindow(buffer, target, wxRect(7, 7, 0, 0));
    }
    EXPECT_EQ(at(window, 2, 2), *wxGREEN);
    EXPECT_EQ(at(window, 4, 4), *wxGREEN);
    EXPECT_EQ(at(window, 5, 5), *wxBLACK);
    EXPECT_EQ(at(window, 7, 7), *wxBLACK);
}

TEST_F(CanvasTest, BuffersFollowTheHostSize)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "canvas");
    frame->SetClientSize(64, 32);
    {
        Canvas canvas(frame);
        canvas.resizeBuffers();
        EXPECT_EQ(canvas.sceneBuffer().GetSize(), frame->GetClientSize());
        EXPECT_EQ(canvas.overlayBuffer().GetSize(), frame->GetClientSize());
        const wxBitmap before = canvas.sceneBuffer();
        canvas.resizeBuffers();
        EXPECT_TRUE(canvas.sceneBuffer().IsSameAs(before)) << "same size, same buffer";
    }
    frame->Destroy();
}
