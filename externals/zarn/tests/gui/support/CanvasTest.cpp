#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <memory>

#include "zarn/gui/wx/support/Canvas.h"

#include "zarn/testing/UiWait.h"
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

namespace {

// A canvas on a 60 x 40 panel whose background painter fills red and whose
// foreground painter draws a blue square at (10, 10).
class CanvasLayersTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(30, 30), wxSize(200, 200));
        host_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(60, 40));
        canvas_ = std::make_unique<Canvas>();
    }
    void TearDown() override
    {
        canvas_.reset();
        frame_->Destroy();
        zarn::test::drainEvents();
    }
    void attach(bool withForeground = true)
    {
        Canvas::Painter background = [this](wxDC& dc) {
            ++backgroundRuns_;
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
        };
        Canvas::Painter foreground;
        if (withForeground)
            foreground = [this](wxDC& dc) {
                ++foregroundRuns_;
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(*wxBLUE_BRUSH);
                dc.DrawRectangle(10, 10, 5, 5);
            };
        canvas_->attach(host_, std::move(background), std::move(foreground));
    }
    wxBitmap paintNow()
    {
        wxBitmap target = filled(60, 40, *wxBLACK);
        {
            wxMemoryDC dc(target);
            canvas_->paint(dc);
        }
        return target;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* host_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    int backgroundRuns_ = 0;
    int foregroundRuns_ = 0;
};

} // namespace

TEST_F(CanvasLayersTest, ForegroundChangesRepaintWithoutTheBackgroundPainter)
{
    attach();
    EXPECT_EQ(host_->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    wxBitmap shown = paintNow();
    EXPECT_EQ(at(shown, 2, 2), *wxRED);
    EXPECT_EQ(at(shown, 11, 11), *wxBLUE);
    EXPECT_EQ(backgroundRuns_, 1);
    EXPECT_EQ(foregroundRuns_, 1);

    canvas_->invalidate();
    shown = paintNow();
    EXPECT_EQ(backgroundRuns_, 1) << "the background layer is reused";
    EXPECT_EQ(foregroundRuns_, 2);
    EXPECT_EQ(at(shown, 2, 2), *wxRED);

    paintNow();
    EXPECT_EQ(foregroundRuns_, 2) << "nothing dirty: the layers are only shown";
    canvas_->invalidateAll();
    paintNow();
    EXPECT_EQ(backgroundRuns_, 2);
    EXPECT_EQ(foregroundRuns_, 3);
}

TEST_F(CanvasLayersTest, ResizingRedrawsBothLayersAndEraseIsConsumed)
{
    attach();
    paintNow();
    host_->SetSize(80, 50);
    EXPECT_TRUE(canvas_->backgroundDirty());
    EXPECT_TRUE(canvas_->foregroundDirty());
    paintNow();
    EXPECT_EQ(backgroundRuns_, 2);
    EXPECT_EQ(canvas_->sceneBuffer().GetSize(), wxSize(80, 50));
    wxEraseEvent erase(host_->GetId());
    erase.SetEventObject(host_);
    EXPECT_TRUE(host_->GetEventHandler()->ProcessEvent(erase));
}

TEST_F(CanvasLayersTest, WithoutForegroundTheBackgroundIsShown)
{
    attach(false);
    const wxBitmap shown = paintNow();
    EXPECT_EQ(at(shown, 11, 11), *wxRED);
    EXPECT_EQ(foregroundRuns_, 0);
    host_->SetSize(0, 0);
    paintNow();
    EXPECT_EQ(backgroundRuns_, 1) << "an empty client area paints nothing";
}

TEST_F(CanvasLayersTest, PaintEventsOfTheHostGoThroughTheCanvasUntilItGoes)
{
    attach();
    frame_->Show();
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        host_->Refresh();
        host_->Update();
        return foregroundRuns_ > 0;
    }));
    const int before = backgroundRuns_;
    canvas_->invalidate();
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        host_->Update();
        return !canvas_->foregroundDirty();
    }));
    EXPECT_EQ(backgroundRuns_, before);
    canvas_.reset();
    wxEraseEvent erase(host_->GetId());
    erase.SetEventObject(host_);
    EXPECT_FALSE(host_->GetEventHandler()->ProcessEvent(erase)) << "the canvas let go of the host";
}
