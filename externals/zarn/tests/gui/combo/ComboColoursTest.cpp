#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/renderer.h>

#include "zarn/gui/wx/combo/ComboColours.h"
#include "zarn/gui/wx/core/SmartColour.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr int kHighlight = 13;
constexpr int kHighlightText = 14;
constexpr int kButtonShadow = 16;
constexpr int kGreyText = 17;

class ComboColoursTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "colours");
        window_ = new wxPanel(frame_);
        window_->SetBackgroundColour(wxColour(10, 20, 30));
        window_->SetForegroundColour(wxColour(200, 210, 220));
    }
    void TearDown() override { frame_->Destroy(); }

    wxFrame* frame_ = nullptr;
    wxPanel* window_ = nullptr;
};

struct StateCase {
    const char* name;
    unsigned flags;
    // Each entry: a system colour index, or -1 for the window background.
    int face, edge, mark, markFace;
};

TEST_F(ComboColoursTest, EachStateTakesItsColours)
{
    const wxColour background(10, 20, 30);
    const auto expected = [&](int index) { return index < 0 ? background : systemColour(index); };
    const StateCase cases[] = {
        {"plain", 0, -1, kButtonShadow, kButtonShadow, -1},
        {"focused", wxCONTROL_FOCUSED, -1, kHighlight, kHighlight, -1},
        {"current", wxCONTROL_CURRENT, kButtonShadow, kButtonShadow, kHighlight, -1},
        {"pressed", wxCONTROL_PRESSED, kButtonShadow, kButtonShadow, kHighlightText, kHighlight},
        {"pressed wins over current", wxCONTROL_PRESSED | wxCONTROL_CURRENT, kButtonShadow, kButtonShadow,
         kHighlightText, kHighlight},
        {"focused and pressed: face is the highlight edge", wxCONTROL_FOCUSED | wxCONTROL_PRESSED, kHighlight,
         kHighlight, kHighlightText, kHighlight},
        {"focused and current", wxCONTROL_FOCUSED | wxCONTROL_CURRENT, kHighlight, kHighlight, kHighlight, -1},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComboColours colours(*window_, c.flags);
        EXPECT_EQ(colours.face, expected(c.face));
        EXPECT_EQ(colours.text, wxColour(200, 210, 220));
        EXPECT_EQ(colours.edge, expected(c.edge));
        EXPECT_EQ(colours.mark, expected(c.mark));
        EXPECT_EQ(colours.markFace, expected(c.markFace));
    }
}

TEST_F(ComboColoursTest, DisabledWindowDrawsGreyTextWhateverItsForeground)
{
    window_->Disable();
    EXPECT_EQ(ComboColours(*window_, 0).text, systemColour(kGreyText));
    EXPECT_EQ(ComboColours(*window_, wxCONTROL_PRESSED).text, systemColour(kGreyText));
}

} // namespace
