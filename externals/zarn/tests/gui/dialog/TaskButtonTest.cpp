/*
 * Pins down how a task button sizes itself, reports clicks and paints. Each test builds real
 * buttons as children of a frame that the fixture makes anew, so the buttons go when the frame
 * goes. Expected widths are computed from text measured at run time, because pixel widths depend
 * on the installed fonts. The last test draws a button in both themes and four states, saves each
 * picture and measures the contrast of the plain one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <wx/dcscreen.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/icons/Icon.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class TaskButtonTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "task", wxPoint(30, 30), wxSize(500, 300));
    }
    void TearDown() override
    {
        // The theme belongs to the application, not to the frame, so it would carry over into the
        // next test.
        App::instance()->setDarkTheme(0);
        // A frame's Destroy only queues the deletion; draining the events afterwards lets it
        // happen before the next test starts.
        frame_->Destroy();
        zarn::test::drainEvents();
    }
    static int textWidth(const wxFont& font, const wxString& text)
    {
        wxScreenDC dc;
        dc.SetFont(font);
        return dc.GetTextExtent(text).x;
    }

    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(TaskButtonTest, WithoutNoteOrIconTheWidthIsTheLabelsAndItsMargins)
{
    auto* button = new TaskButton(frame_, 123, {Icon(), u"Save the setup", u"", u""});
    const int label = textWidth(button->labelFont(), "Save the setup");
    // A label of 100 pixels gives 10 + 100 + 42 = 152. Without an icon, neither its width nor the
    // 5 that goes with it is counted.
    EXPECT_EQ(button->GetSize().x, 10 + label + 42);
    EXPECT_EQ(button->GetMinSize(), button->GetSize());
    EXPECT_EQ(button->labelFont().GetPointSize(), 12);
    EXPECT_EQ(button->noteFont().GetPointSize(), 9);
    EXPECT_EQ(button->labelColour(), wxColour(0, 51, 153));
    EXPECT_TRUE(button->noteLines().empty());
}

TEST_F(TaskButtonTest, ANoteAndAnIconWidenAndDeepenIt)
{
    const TaskButtonParameters parameters{svgIcon("M 2,2 14,2 14,14 2,14 Z", Rgba{200, 0, 0, 255}), u"Go",
                                          u"A first line that is rather long\nand a second", u""};
    auto* button = new TaskButton(frame_, wxID_ANY, parameters);
    ASSERT_EQ(button->noteLines().size(), 2u);
    const int note = textWidth(button->noteFont(), "A first line that is rather long");
    const int icon = parameters.icon.bitmapSize(frame_).x;
    // Label and note share the column right of the icon, and the wider one with its own allowance
    // wins: with an icon of 16, a label of 20 and a note of 200, that is 10 + 16 + 5 + max(62,
    // 224) = 255.
    EXPECT_EQ(button->GetSize().x, 10 + icon + 5 + std::max(textWidth(button->labelFont(), "Go") + 42, note + 24));
    auto* plain = new TaskButton(frame_, wxID_ANY, {Icon(), u"Go", u"", u""});
    EXPECT_GT(button->GetSize().y, plain->GetSize().y + 2 * 9);
}

TEST_F(TaskButtonTest, AClickSendsTheButtonEventWithItsIdentifier)
{
    auto* button = new TaskButton(frame_, 4321, {Icon(), u"Connect", u"", u""});
    int seen = 0;
    // Button events are command events and travel up to the parent, so the frame can listen for
    // its child.
    frame_->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { seen = event.GetId(); });
    EXPECT_TRUE(button->sendClick());
    EXPECT_EQ(seen, 4321);
}

TEST_F(TaskButtonTest, ThePointerAndTheFocusRepaintItThroughItsCanvas)
{
    auto* button = new TaskButton(frame_, wxID_ANY, {Icon(), u"Connect", u"to the display", u""});
    frame_->Show();
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(button->hovered());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(button->hovered());
    button->setHovered(true);
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        button->Update();
        wxClientDC dc(button);
        // A colour that was never filled in also differs from white, so IsOk keeps a failed read
        // from counting as painted.
        wxColour corner;
        dc.GetPixel(0, button->GetSize().y / 2, &corner);
        return corner != *wxWHITE && corner.IsOk();
    })) << "the frame reached the window";
    EXPECT_FALSE(button->canvas().backgroundDirty()) << "painted through the canvas";
}

TEST_F(TaskButtonTest, PicturesInBothThemes)
{
    // The three weights add up to 1, so the result runs from 0 for black to 255 for white.
    const auto brightness = [](const wxImage& image, int x, int y) {
        return 0.299 * image.GetRed(x, y) + 0.587 * image.GetGreen(x, y) + 0.114 * image.GetBlue(x, y);
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        zarn::test::ScopedTheme theme(dark);
        const TaskButtonParameters parameters{svgIcon("M 2,8 8,2 14,8 8,14 Z", Rgba{40, 140, 60, 255}),
                                              u"Connect to the display", u"Sends the setup over the network\nand restarts it", u"Third line"};
        // The state is two bits: 1 is hovered, 2 is focused, and 3 sets both.
        for (const int state : {0, 1, 2, 3}) {
            auto* button = new TaskButton(frame_, wxID_ANY, parameters);
            button->setHovered((state & 1) != 0);
            button->setFocused((state & 2) != 0);
            const wxString name = wxString::Format("TaskButton-%s-%s", dark ? "dark" : "light",
                                                   state == 0 ? "normal" : state == 1 ? "hovered" : state == 2 ? "focused" : "hovered-focused");
            const auto paint = [button](wxDC& dc) { button->draw(dc); };
            EXPECT_TRUE(zarn::test::saveControlPng(*button, name, paint)) << name;
            if (state == 0) {
                // The theme's page colour, and body text that reads on it.
                const wxImage image = zarn::test::controlBitmap(*button, paint).ConvertToImage();
                ASSERT_TRUE(image.IsOk());
                const double page = brightness(image, 1, 1);
                if (dark)
                    EXPECT_LT(page, 80.0);
                else
                    EXPECT_GT(page, 200.0);
                // Only the lower half is scanned, where the note and the third line are. On a page
                // of 255, text of brightness 100 gives 155 and passes.
                double contrast = 0;
                for (int y = image.GetHeight() / 2; y < image.GetHeight(); ++y)
                    for (int x = 0; x < image.GetWidth(); ++x)
                        contrast = std::max(contrast, std::abs(brightness(image, x, y) - page));
                EXPECT_GT(contrast, 120.0) << "the note and third line stand out";
            }
            button->Destroy();
        }
    }
}
