/*
 * Builds the body of a call tip from two nested panels: the outer one's colour shows as a thin
 * frame around the inner one, which holds the wrapped text. Colours are chosen once, at
 * construction, from the theme then in force.
 */
#include "zarn/gui/wx/code/CallTipPanel.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"

namespace zarn::gui::wx {

namespace {
constexpr int kWrapWidth = 400;
constexpr int kTextBorder = 10;
constexpr int kFrameBorder = 1;
} // namespace

CallTipPanel::CallTipPanel(wxWindow* parent, const String& text) : Panel(parent)
{
    const bool dark = isDarkTheme();
    SetBackgroundColour(dark ? wxColour(77, 77, 80) : wxColour(100, 100, 100));
    auto* inner = new Panel(this);
    inner->SetBackgroundColour(dark ? wxColour(66, 66, 69) : wxColour(255, 255, 225));
    label_ = new Label(inner, text);
    label_->SetBackgroundColour(inner->GetBackgroundColour());
    label_->SetForegroundColour(dark ? wxColour(241, 241, 241) : *wxBLACK);
    // Wrapping comes before the sizers measure the label, so the tip's height allows for the
    // broken lines.
    label_->Wrap(FromDIP(kWrapWidth));

    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    innerSizer->Add(label_, 1, wxEXPAND | wxALL, FromDIP(kTextBorder));
    inner->SetSizer(innerSizer);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(inner, 1, wxEXPAND | wxALL, FromDIP(kFrameBorder));
    SetSizer(sizer);
}

} // namespace zarn::gui::wx
