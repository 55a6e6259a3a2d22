// The buffered paint context: the buffer's size rules (at least 16 pixels,
// grows with the window, never shrinks), its content scale, and drawing that
// lands in the buffer during a real paint event.
#include "zarn/gui/wx/core/BufferedPaintDC.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/window.h>

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using zarn::gui::wx::BufferedPaintDC;

namespace {

// Paints itself red through its own buffer.
class PaintedWindow : public wxWindow {
public:
    explicit PaintedWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY)
    {
        // Tells the toolkit that the paint handler fills the whole background, so nothing is
        // erased before it.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            BufferedPaintDC dc(buffer, this);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            ++paints;
        });
    }
    // Kept outside the paint handler so that it outlives each paint context and the test can read
    // its pixels afterwards.
    wxBitmap buffer;
    int paints = 0;
};

class BufferedPaintDCTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "buffered", wxDefaultPosition, wxSize(500, 400));
        window_ = new wxWindow(frame_, wxID_ANY);
    }
    void TearDown() override
    {
        frame_->Destroy();
        // A frame's Destroy only queues it for deletion. The idle pass deletes it now, so it does
        // not linger into the next test.
        wxTheApp->ProcessIdle();
    }
    // The client size the window reports; sizes are set on it directly.
    void resize(int width, int height) { window_->SetClientSize(width, height); }

    wxFrame* frame_ = nullptr;
    wxWindow* window_ = nullptr;
};

} // namespace

TEST_F(BufferedPaintDCTest, ASmallWindowGetsTheMinimumBuffer)
{
    resize(10, 5);
    wxBitmap buffer;
    BufferedPaintDC::prepare(buffer, window_);
    ASSERT_TRUE(buffer.IsOk());
    // Both sides, 10 and 5, lie below the minimum and are raised to 16.
    EXPECT_EQ(buffer.GetDIPSize(), wxSize(16, 16));
    EXPECT_EQ(buffer.GetDepth(), 32);
}

TEST_F(BufferedPaintDCTest, TheBufferGrowsAndNeverShrinks)
{
    resize(200, 100);
    wxBitmap buffer;
    BufferedPaintDC::prepare(buffer, window_);
    EXPECT_EQ(buffer.GetDIPSize(), wxSize(200, 100));
    resize(300, 80);
    BufferedPaintDC::prepare(buffer, window_);
    // Each side grows by itself: the width follows the window to 300, while the height keeps the
    // 100 of the first call although the window is now 80 high.
    EXPECT_EQ(buffer.GetDIPSize(), wxSize(300, 100));
    // A copied bitmap shares its data with the source, so IsSameAs holds below only if prepare
    // left the buffer alone.
    const wxBitmap grown = buffer;
    resize(200, 100);
    BufferedPaintDC::prepare(buffer, window_);
    EXPECT_EQ(buffer.GetDIPSize(), wxSize(300, 100));
    EXPECT_TRUE(buffer.IsSameAs(grown)) << "a fitting buffer is reused";
}

TEST_F(BufferedPaintDCTest, AnotherScaleMakesTheBufferAgainAtTheSameSize)
{
    resize(40, 30);
    wxBitmap buffer;
    // The size already fits and only the scale is wrong, so a check of the size alone would keep
    // this buffer.
    buffer.CreateWithDIPSize(wxSize(40, 30), window_->GetContentScaleFactor() * 2, 32);
    const wxBitmap before = buffer;
    BufferedPaintDC::prepare(buffer, window_);
    EXPECT_FALSE(buffer.IsSameAs(before));
    EXPECT_EQ(buffer.GetScaleFactor(), window_->GetContentScaleFactor());
    EXPECT_EQ(buffer.GetDIPSize(), wxSize(40, 30));
}

TEST_F(BufferedPaintDCTest, APaintDrawsIntoTheWindowsBuffer)
{
    auto* painted = new PaintedWindow(frame_);
    painted->SetSize(0, 0, 60, 40);
    frame_->Show();
    // A window that is not yet on screen may get no paint event, so the request is repeated until
    // one has arrived.
    zarn::test::waitUntil([&] {
        painted->Refresh();
        painted->Update();
        return painted->paints > 0;
    });
    ASSERT_GT(painted->paints, 0) << "the X server delivered no paint event";
    ASSERT_TRUE(painted->buffer.IsOk());
    EXPECT_EQ(painted->buffer.GetDIPSize(), wxSize(60, 40));
    const wxImage image = painted->buffer.ConvertToImage();
    EXPECT_EQ(image.GetRed(30, 20), 255);
    // White would pass the check for red as well; a green of 0 tells the two apart.
    EXPECT_EQ(image.GetGreen(30, 20), 0);
}
