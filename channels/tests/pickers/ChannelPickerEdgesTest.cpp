// The channel picker on a page of either theme as the program shows it
// (GTK's variant of the theme under the program's colours): its field and
// the list of suggestions that typing opens each stand out from the page at
// 3:1 along their edges on the screen, as a control's edge must, not only
// while hovered.

#include "PickerTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <channels/pickers/ChannelPicker.h>

#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "platform/desktop/DesktopAppearance.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"

namespace {

using pickertest::PickerWindowTest;

std::string joined(const std::vector<std::string>& sides)
{
    std::string text;
    for (const std::string& side : sides)
        text += (text.empty() ? "" : ", ") + side;
    return text;
}

// The sides of the image whose outermost line of pixels reads against the
// colour at less than 3:1 (fewer than nine in ten of its pixels at 3:1).
std::vector<std::string> sidesMergingInto(const wxImage& image, const wxColour& colour)
{
    std::vector<std::string> merging;
    if (!image.IsOk())
        return {"top", "bottom", "left", "right"};
    const int w = image.GetWidth(), h = image.GetHeight();
    struct Side {
        const char* name;
        int x0, y0, dx, dy, count;
    };
    for (const Side& side : {Side{"top", 0, 0, 1, 0, w}, Side{"bottom", 0, h - 1, 1, 0, w},
                             Side{"left", 0, 0, 0, 1, h}, Side{"right", w - 1, 0, 0, 1, h}}) {
        int standing = 0;
        for (int i = 0; i < side.count; ++i) {
            const int x = side.x0 + i * side.dx, y = side.y0 + i * side.dy;
            const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (zarn::gui::wx::contrastRatio(pixel, colour) >= 3.0)
                ++standing;
        }
        if (standing * 10 < side.count * 9)
            merging.push_back(std::string(side.name) + " (" + std::to_string(100 * standing / side.count) +
                              "% stand out)");
    }
    return merging;
}

class PickerEdgesTest : public PickerWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickerEdgesTest, TheFieldAndItsSuggestionsStandOutFromThePage)
{
    const bool dark = GetParam();
    const std::shared_ptr<zarn::DesktopAppearance> desktop = zarn::makeGtkDesktopAppearance({"none", 500});
    const zarn::test::ScopedToolkitTheme theme(dark, [desktop](bool on) { return desktop->useDarkVariant(on); });
    ASSERT_TRUE(theme.switched());
    // A page of the program: the theme's window colours.
    auto* page = new zarn::gui::wx::Panel(frame_);
    page->SetBackgroundColour(zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::ButtonFace));
    auto* picker = new channels::ChannelPicker(page, 0);
    picker->setChannelModel(channels->getFilterModel(0x400));
    picker->setChannel(channel(u"Oil"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(picker, 0, wxEXPAND | wxALL, 20);
    page->SetSizer(column);
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(page, 1, wxEXPAND);
    frame_->SetSizer(fill);
    frame_->Layout();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return zarn::test::isPaintedOnScreen(*picker) && zarn::test::showsText(*picker->textEdit());
    }));
    const std::string name = dark ? "dark" : "light";
    // The field's edge beside the "..." button is the button's own.
    std::vector<std::string> field = zarn::test::edgesThatMerge(picker->textEdit()->GetScreenRect());
    std::erase_if(field, [](const std::string& side) { return side.starts_with("right"); });
    EXPECT_TRUE(field.empty()) << "the field merges into the " << name << " page along its " << joined(field);
    EXPECT_TRUE(zarn::test::saveControlPng(*page, wxString::FromUTF8("ChannelPicker-on-a-" + name + "-page")));

    // Typed as a person types: the list opens on the screen.
    ASSERT_TRUE(zarn::test::activate(*frame_));
    zarn::test::clickWindow(*picker->textEdit());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    sim.Char('a', wxMOD_CONTROL);
    sim.Char('w');
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        return picker->textEdit()->GetValue() == wxS("w") && picker->suggestions().isPopupShown();
    }))
        << arrivals.keyUps() << " \"" << picker->textEdit()->GetValue().utf8_string() << "\"";
    zarn::gui::wx::TransientWindow& list = *picker->suggestions().popupWindow();
    zarn::gui::wx::ModelGrid& grid = *picker->suggestions().grid();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return grid.viewport()->IsShownOnScreen() && zarn::test::showsText(*grid.viewport());
    }));
    // The list as it draws itself: along each side its outermost line stands
    // out from the page it lies over.
    const wxColour behind = page->GetBackgroundColour();
    std::vector<std::string> edges;
    zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        edges = sidesMergingInto(zarn::test::controlBitmap(list).ConvertToImage(), behind);
        return edges.empty();
    });
    EXPECT_TRUE(edges.empty()) << "the list merges into the " << name << " page along its " << joined(edges);
    EXPECT_TRUE(zarn::test::saveControlPng(list, wxString::FromUTF8("ChannelPicker-suggestions-on-a-" + name + "-page")));
    picker->suggestions().hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Themes, PickerEdgesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
