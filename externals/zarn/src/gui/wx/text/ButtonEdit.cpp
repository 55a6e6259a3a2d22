/*
 * Joins a text edit that takes the spare width and a button of fixed size in one row, and passes
 * fonts and tool tips on to them.
 */
#include "zarn/gui/wx/text/ButtonEdit.h"

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

ButtonEdit::ButtonEdit(wxWindow* parent, const String& text, const String& buttonLabel, long style)
    : Panel(parent, 0L)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    edit_ = new TextEdit(this, text, style);
    sizer->Add(edit_, 1, wxEXPAND);
    edit_->setInsets(2, 2, 0, 0);
    edit_->Refresh();

    button_ = new Button(this, buttonLabel);
    sizer->Add(button_, 0, wxEXPAND);

    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int h = dc.GetCharHeight();
    const int w = dc.GetTextExtent(toWx(buttonLabel)).x;
    // The larger of text width and height keeps a short label's button square: height 16 and width
    // 10 give 24 by 24.
    button_->SetMinSize(wxSize(std::max(h, w) + 8, h + 8));
    // As narrow as the field can be drawn: a row gives the text what the
    // button leaves, and never less than GTK draws its frame in.
    edit_->SetMinSize(wxSize(edit_->leastWidth(), h + 8));

    // Cached best sizes predate the minimum sizes set above, so they are dropped before the button
    // and the sizer hints are computed from them.
    edit_->InvalidateBestSize();
    button_->InvalidateBestSize();
    button_->SetSize(button_->GetBestSize());
    InvalidateBestSize();
    sizer->SetSizeHints(this);
    SetSizer(sizer);
}

ButtonEdit::~ButtonEdit() = default;

bool ButtonEdit::SetFont(const wxFont& font)
{
    if (!Panel::SetFont(font))
        return false;
    if (edit_ != nullptr)
        edit_->SetFont(font);
    if (button_ != nullptr)
        button_->SetFont(font);
    return true;
}

void ButtonEdit::DoSetToolTip(wxToolTip* tip)
{
    // The text is copied because a window owns the tip it is given; the edit gets a tip of its
    // own, never the same pointer.
    const wxString text = tip != nullptr ? tip->GetTip() : wxString();
    Panel::DoSetToolTip(tip);
    if (edit_ != nullptr) {
        if (text.empty())
            edit_->UnsetToolTip();
        else
            edit_->SetToolTip(text);
    }
}

} // namespace zarn::gui::wx
