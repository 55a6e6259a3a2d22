#include "zarn/gui/wx/bars/IconLabel.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/icons/ImageWidget.h"

namespace zarn::gui::wx {

IconLabel::IconLabel(wxWindow* parent, const Icon& icon, const String& text)
    : Panel(parent, wxS("zarnpanel"))
{
    icon_ = new ImageWidget(this, icon);
    label_ = new Label(this, text, 0);
    sizer_ = new wxBoxSizer(wxHORIZONTAL);
    sizer_->Add(icon_, 0, 0);
    sizer_->AddSpacer(5);
    sizer_->Add(label_, 1, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer_);
    Fit();
    Layout();
    // Mouse events do not travel to the parent: each part reports its own.
    Bind(wxEVT_LEFT_DOWN, &IconLabel::onClick, this);
    icon_->Bind(wxEVT_LEFT_DOWN, &IconLabel::onClick, this);
    label_->Bind(wxEVT_LEFT_DOWN, &IconLabel::onClick, this);
}

void IconLabel::onClick(wxMouseEvent& event)
{
    event.Skip();
    clicked.emit();
}

bool IconLabel::SetBackgroundColour(const wxColour& colour)
{
    setBackgroundColour(SmartColour(colour));
    label_->SetBackgroundColour(colour);
    icon_->SetBackgroundColour(colour);
    return true;
}

bool IconLabel::SetForegroundColour(const wxColour& colour)
{
    setForegroundColour(SmartColour(colour));
    label_->SetForegroundColour(colour);
    icon_->SetForegroundColour(colour);
    return true;
}

bool IconLabel::SetFont(const wxFont& font)
{
    const bool done = Panel::SetFont(font);
    if (done)
        label_->SetFont(font);
    return done;
}

} // namespace zarn::gui::wx
