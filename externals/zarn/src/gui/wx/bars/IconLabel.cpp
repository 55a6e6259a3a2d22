/*
 * A clickable row made of an image and a text, where the label takes the spare width. Clicks on
 * the row or on either child end in the one clicked signal, and colours and fonts set on the row
 * are passed to its parts.
 */
#include "zarn/gui/wx/bars/IconLabel.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/icons/ImageWidget.h"

namespace zarn::gui::wx {

namespace {

constexpr int kIconGap = 5;

} // namespace

IconLabel::IconLabel(wxWindow* parent, const Icon& icon, const String& text)
    : Panel(parent, wxS("zarnpanel"))
{
    // The window owns its children and its sizer, so these pointers are never deleted here.
    icon_ = new ImageWidget(this, icon);
    label_ = new Label(this, text, 0);
    sizer_ = new wxBoxSizer(wxHORIZONTAL);
    sizer_->Add(icon_, 0, 0);
    sizer_->AddSpacer(kIconGap);
    sizer_->Add(label_, 1, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer_);
    Fit();
    Layout();
    // Mouse events do not travel to the parent: each part reports its own.
    Bind(wxEVT_LEFT_DOWN, &IconLabel::onClick, this);
    icon_->Bind(wxEVT_LEFT_DOWN, &IconLabel::onClick, this);
    label_->Bind(wxEVT_LEFT_DOWN, &IconLabel::onClick, this);
}

bool IconLabel::InformFirstDirection(int direction, int size, int availableOtherDir)
{
    // The row's own sizer passes on no width along its direction.
    if (direction != wxHORIZONTAL || !label_->wraps())
        return Panel::InformFirstDirection(direction, size, availableOtherDir);
    // The label gets what the icon and gap leave over: a width of 200 with a 16 pixel icon gives
    // it 179. A row narrower than that offers 0, not a negative width.
    const int beside = icon_->GetEffectiveMinSize().x + kIconGap;
    label_->InformFirstDirection(direction, size > beside ? size - beside : 0, availableOtherDir);
    // A label wrapped to a new width may change height, so the cached size no longer holds.
    InvalidateBestSize();
    return true;
}

void IconLabel::onClick(wxMouseEvent& event)
{
    // Skipping lets the default mouse handling go on as well.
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
