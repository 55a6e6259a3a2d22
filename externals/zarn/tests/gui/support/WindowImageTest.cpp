// Pictures of windows: what the window shows, and the same on the clipboard.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "zarn/gui/wx/support/WindowImage.h"

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;

// Gives each test a shown frame whose panel has one known plain colour, so that a pixel of the
// picture can be compared with it.
class WindowImageTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("picture"), wxDefaultPosition, wxSize(200, 150));
        panel_ = new wxPanel(frame_, wxID_ANY);
        panel_->SetBackgroundColour(wxColour(20, 120, 200));
        frame_->Show();
        // The picture is of what the window shows, so the panel must be on screen and grown from
        // its small first size. If the wait fails, the test body is skipped but TearDown still
        // runs.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return panel_->IsShownOnScreen() && panel_->GetClientSize().x > 50; }));
    }
    void TearDown() override
    {
        frame_->Destroy();
        // A frame's Destroy is put off until the event loop is idle, so events are run here to let
        // it go before the next test.
        zarn::test::drainEvents();
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(WindowImageTest, TheBitmapIsTheWindowAsShown)
{
    panel_->Refresh();
    zarn::test::drainEvents();
    const wxBitmap bitmap = gw::renderWindowToBitmap(*panel_);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), panel_->GetClientSize());
    const wxImage image = bitmap.ConvertToImage();
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), wxColour(20, 120, 200));
}

TEST_F(WindowImageTest, AWindowWithoutAreaGivesNoPicture)
{
    auto* empty = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(0, 0));
    empty->SetSize(0, 0);
    EXPECT_FALSE(gw::renderWindowToBitmap(*empty).IsOk());
    EXPECT_FALSE(gw::copyWindowImageToClipboard(*empty));
}

TEST_F(WindowImageTest, ThePictureGoesOnTheClipboard)
{
    ASSERT_TRUE(gw::copyWindowImageToClipboard(*panel_));
    // The locker keeps the clipboard open until the end of the test, as IsSupported has to look at
    // its contents.
    wxClipboardLocker lock;
    // wxClipboardLocker offers operator! but no conversion to bool, hence the double negation.
    ASSERT_TRUE(!!lock);
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
}

} // namespace
