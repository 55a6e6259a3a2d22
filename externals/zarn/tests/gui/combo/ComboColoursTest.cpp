/*
 * Builds ComboColours from a window and a set of wxCONTROL_ flags and checks the colours that come
 * out. The fixture supplies a panel with its own background and foreground, so a colour taken from
 * the window can be told from a system colour. One test runs a table of flag combinations over
 * that panel, and the other disables the panel to see the text colour give way to grey.
 */
#include <gtest/gtest.h>

#include <optional>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/renderer.h>

#include "zarn/gui/wx/combo/ComboColours.h"
#include "zarn/gui/wx/core/SmartColour.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ComboColoursTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "colours");
        window_ = new wxPanel(frame_);
        window_->SetBackgroundColour(wxColour(10, 20, 30));
        window_->SetForegroundColour(wxColour(200, 210, 220));
    }
    // The panel is a child of the frame and goes with it, so the frame alone is destroyed.
    void TearDown() override { frame_->Destroy(); }

    wxFrame* frame_ = nullptr;
    wxPanel* window_ = nullptr;
};

struct StateCase {
    const char* name;
    unsigned flags;
    // Each entry: a system colour, or none for the window background.
    std::optional<SystemColour> face, edge, mark, markFace;
};

TEST_F(ComboColoursTest, EachStateTakesItsColours)
{
    const wxColour background(10, 20, 30);
    // An empty optional stands for the background set in SetUp: the plain case thus expects a face
    // of (10, 20, 30) and no system colour.
    const auto expected = [&](std::optional<SystemColour> colour) {
        return colour ? systemColour(*colour) : background;
    };
    // Focus decides the edge, and pressed decides the mark. With both flags set, the edge and face
    // are Highlight while the mark is HighlightText on a Highlight mark face.
    const StateCase cases[] = {
        {"plain", 0, std::nullopt, SystemColour::ButtonShadow, SystemColour::ButtonShadow, std::nullopt},
        {"focused", wxCONTROL_FOCUSED, std::nullopt, SystemColour::Highlight, SystemColour::Highlight, std::nullopt},
        {"current", wxCONTROL_CURRENT, SystemColour::ButtonShadow, SystemColour::ButtonShadow, SystemColour::Highlight,
         std::nullopt},
        {"pressed", wxCONTROL_PRESSED, SystemColour::ButtonShadow, SystemColour::ButtonShadow,
         SystemColour::HighlightText, SystemColour::Highlight},
        {"pressed wins over current", wxCONTROL_PRESSED | wxCONTROL_CURRENT, SystemColour::ButtonShadow,
         SystemColour::ButtonShadow, SystemColour::HighlightText, SystemColour::Highlight},
        {"focused and pressed: face is the highlight edge", wxCONTROL_FOCUSED | wxCONTROL_PRESSED,
         SystemColour::Highlight, SystemColour::Highlight, SystemColour::HighlightText, SystemColour::Highlight},
        {"focused and current", wxCONTROL_FOCUSED | wxCONTROL_CURRENT, SystemColour::Highlight, SystemColour::Highlight,
         SystemColour::Highlight, std::nullopt},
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
    // The foreground (200, 210, 220) stays set, so grey text can come only from the disabled
    // state.
    window_->Disable();
    EXPECT_EQ(ComboColours(*window_, 0).text, systemColour(SystemColour::GreyText));
    EXPECT_EQ(ComboColours(*window_, wxCONTROL_PRESSED).text, systemColour(SystemColour::GreyText));
}

} // namespace
