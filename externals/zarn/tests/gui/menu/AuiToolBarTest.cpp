/*
 * Checks how AuiToolBar sizes itself and which parts it paints. A recording art provider takes the
 * place of the bar's own, notes each drawing call in a log held by the test and passes it on to
 * AuiToolbarArt, so the picture stays real. The log has to outlive the bar, because the bar owns
 * the art and may draw until it is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/AuiToolbarArt.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

class AuiToolBarTest : public test::WxAppTest<> {};

// Notes what the bar asks it to draw.
struct RecordingArt : gui::wx::AuiToolbarArt {
    // Kept outside the art object, since the bar owns that object while the test needs to read and
    // reset the counts.
    struct Log {
        int backgrounds = 0;
        int plainBackgrounds = 0;
        int overflows = 0;
        std::vector<int> tools;
    };
    explicit RecordingArt(Log& log) : log(log) {}
    // A clone writes to the same log, so drawing done through a copy is not lost.
    wxAuiToolBarArt* Clone() override { return new RecordingArt(log); }
    void DrawBackground(wxDC& dc, wxWindow* w, const wxRect& r) override
    {
        ++log.backgrounds;
        AuiToolbarArt::DrawBackground(dc, w, r);
    }
    void DrawPlainBackground(wxDC& dc, wxWindow* w, const wxRect& r) override
    {
        ++log.plainBackgrounds;
        AuiToolbarArt::DrawPlainBackground(dc, w, r);
    }
    void DrawButton(wxDC& dc, wxWindow* w, const wxAuiToolBarItem& item, const wxRect& r) override
    {
        log.tools.push_back(item.GetId());
        AuiToolbarArt::DrawButton(dc, w, item, r);
    }
    void DrawOverflowButton(wxDC& dc, wxWindow* w, const wxRect& r, int state) override
    {
        ++log.overflows;
        AuiToolbarArt::DrawOverflowButton(dc, w, r, state);
    }
    Log& log;
};

TEST_F(AuiToolBarTest, KeepsItsSizeAndDrawsAPlainBackground)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tool bar");
    auto* bar = new gui::wx::AuiToolBar(frame);
    EXPECT_EQ(bar->GetWindowStyleFlag() & 0x104, 0x104);
    // Five tools of 16 pixels need at least 80, so a bar that resized itself in Realize() would
    // not stay 30 wide.
    bar->SetSize(30, 20);
    for (int i = 0; i < 5; ++i)
        bar->AddTool(wxID_HIGHEST + i, "tool", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->Realize();
    EXPECT_EQ(bar->GetSize(), wxSize(30, 20));
    frame->Destroy();
}

TEST_F(AuiToolBarTest, ToolsReachingIntoTheOverflowAreaAreNotDrawnNorAnyAfterThem)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tool bar", wxPoint(40, 40), wxSize(400, 120));
    // A panel under the bar: a frame would stretch its only child.
    auto* panel = new wxPanel(frame);
    for (const bool plain : {true, false}) {
        RecordingArt::Log log;
        auto* bar = new gui::wx::AuiToolBar(panel, plain ? gui::wx::AuiToolBar::kStyle
                                                         : wxAUI_TB_NO_AUTORESIZE | wxAUI_TB_OVERFLOW);
        // The bar takes ownership of the art provider and deletes it.
        bar->SetArtProvider(new RecordingArt(log));
        for (int i = 0; i < 8; ++i)
            bar->AddTool(wxID_HIGHEST + i, "tool", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
        bar->Realize();
        bar->SetOverflowVisible(true);
        // Eight 16-pixel tools need at least 128 pixels, more than the 120 given, so some have to
        // stay undrawn. The second Realize() lays the tools out for this size.
        bar->SetSize(0, 0, 120, 30);
        bar->Realize();
        frame->Show();
        // The first paint depends on when the window appears on screen, so the bar is repainted
        // until a tool has been drawn.
        ASSERT_TRUE(test::waitUntil([&] {
            bar->Refresh();
            bar->Update();
            return !log.tools.empty();
        }));
        // Drops what the waiting loop recorded; the order check below would fail on tools noted
        // from several paints.
        log = {};
        bar->Refresh();
        bar->Update();
        test::drainEvents();
        ASSERT_FALSE(log.tools.empty());
        const int overflow = bar->GetArtProvider()->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE);
        const int lastExtent = bar->GetClientSize().x - overflow;
        // Drawn: the tools in order up to the first that reaches the overflow area.
        for (size_t k = 0; k < log.tools.size(); ++k) {
            EXPECT_EQ(log.tools[k], wxID_HIGHEST + int(k)) << "in order, none skipped";
            const wxRect rect = bar->GetToolRect(log.tools[k]);
            // GetRight() is the last pixel inside the rectangle, so 1 is added to get the edge.
            // With a client width of 120 and an overflow size of 16, say, the limit is 104 and a
            // tool ending at pixel 103 already counts as reaching it.
            EXPECT_LT(rect.GetRight() + 1, lastExtent) << k;
        }
        EXPECT_LT(log.tools.size(), 8u) << "the bar is too short for all of them";
        if (plain) {
            EXPECT_GT(log.plainBackgrounds, 0);
            EXPECT_EQ(log.backgrounds, 0) << "never the gradient background";
            EXPECT_TRUE(test::saveControlPng(*bar, "aui-tool-bar"));
        } else {
            EXPECT_GT(log.backgrounds, 0);
        }
        // Destroyed inside the loop, while the log that its art refers to still exists.
        bar->Destroy();
        test::drainEvents();
    }
    frame->Destroy();
}

} // namespace
} // namespace zarn
