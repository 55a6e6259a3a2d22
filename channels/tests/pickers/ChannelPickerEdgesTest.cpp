// The channel picker on a page of the dark theme as the program shows it
// (GTK's dark variant under the program's dark colours): its field and the
// list of suggestions that typing opens each stand out from the page at 3:1
// along their edges, as a control's edge must, not only while hovered.

#include "PickerTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <channels/pickers/ChannelPicker.h>

#include <wx/sizer.h>

#include <gtk/gtk.h>

#include "platform/desktop/DesktopAppearance.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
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

TEST_F(PickerWindowTest, TheFieldAndItsSuggestionsStandOutFromADarkPage)
{
    const std::shared_ptr<zarn::DesktopAppearance> desktop = zarn::makeGtkDesktopAppearance({"none", 500});
    const zarn::test::ScopedToolkitTheme theme(true, [desktop](bool dark) { return desktop->useDarkVariant(dark); });
    ASSERT_TRUE(theme.switched());
    // A page of the program: the dark theme's window colours.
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
    // The field's edge beside the "..." button is the button's own.
    std::vector<std::string> field = zarn::test::edgesThatMerge(picker->textEdit()->GetScreenRect());
    std::erase_if(field, [](const std::string& side) { return side.starts_with("right"); });
    EXPECT_TRUE(field.empty()) << "the field merges into the page along its " << joined(field);
    EXPECT_TRUE(zarn::test::saveControlPng(*page, "ChannelPicker-on-a-dark-page"));

    picker->suggestions().updateSuggestions(zarn::String(u"w"), picker->GetScreenRect());
    zarn::test::drainEvents();
    ASSERT_TRUE(picker->suggestions().isPopupShown());
    zarn::gui::wx::TransientWindow& list = *picker->suggestions().popupWindow();
    zarn::gui::wx::ModelGrid& grid = *picker->suggestions().grid();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return grid.viewport()->IsShownOnScreen() && zarn::test::showsText(*grid.viewport());
    }));
    // The list's one-pixel frame is drawn by wxGTK in the border colour of
    // the list's client widget: that colour against the page.
    GdkRGBA* border = nullptr;
    GtkStyleContext* style = gtk_widget_get_style_context(list.m_wxwindow);
    gtk_style_context_get(style, GTK_STATE_FLAG_NORMAL, "border-color", &border, nullptr);
    ASSERT_NE(border, nullptr);
    const wxColour line(static_cast<unsigned char>(border->red * 255 + 0.5),
                        static_cast<unsigned char>(border->green * 255 + 0.5),
                        static_cast<unsigned char>(border->blue * 255 + 0.5));
    gdk_rgba_free(border);
    const wxColour behind = page->GetBackgroundColour();
    EXPECT_GE(zarn::gui::wx::contrastRatio(line, behind), 3.0)
        << "the list's frame " << line.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() << " on the page's "
        << behind.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    EXPECT_TRUE(list.HasFlag(wxBORDER_SIMPLE));
    EXPECT_TRUE(zarn::test::saveControlPng(list, "ChannelPicker-suggestions-on-a-dark-page"));
    picker->suggestions().hidePopup();
}

} // namespace
