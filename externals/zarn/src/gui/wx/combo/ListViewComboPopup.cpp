#include "zarn/gui/wx/combo/ListViewComboPopup.h"

#include <algorithm>

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#endif

namespace zarn::gui::wx {

ListViewComboPopup::ListViewComboPopup() = default;

ListViewComboPopup::~ListViewComboPopup() = default;

void ListViewComboPopup::Init()
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    value_ = -1;
    hover_ = -1;
}

bool ListViewComboPopup::Create(wxWindow* parent)
{
    if (!wxListBox::Create(parent, kListId, wxPoint(0, 0), wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                           wxDefaultValidator, wxS("listBox")))
        return false;
    Bind(wxEVT_MOTION, &ListViewComboPopup::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &ListViewComboPopup::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ListViewComboPopup::onLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &ListViewComboPopup::onKeyDown, this);
    // GTK's list view keeps Enter for itself and reports it as activation.
    Bind(wxEVT_LISTBOX_DCLICK, &ListViewComboPopup::onActivated, this);
    return true;
}

void ListViewComboPopup::SetStringValue(const wxString& text)
{
    const int item = FindString(text, true);
    SetSelection(item);
    value_ = GetSelection();
}

wxString ListViewComboPopup::GetStringValue() const
{
    return value_ >= 0 && value_ < int(GetCount()) ? GetString(unsigned(value_)) : wxString();
}

wxSize ListViewComboPopup::GetAdjustedSize(int minWidth, int, int maxHeight)
{
    // The items may have changed since the size was last asked for.
    InvalidateBestSize();
    const wxSize best = GetBestSize();
    return wxSize(std::max(minWidth, best.x), std::min(best.y, maxHeight));
}

wxSize ListViewComboPopup::DoGetBestSize() const
{
    wxSize best = wxListBox::DoGetBestSize();
#if defined(__WXGTK__)
    // The theme's rows are taller than wxWidgets reckons from the font, which
    // would cut the last items off: the list's own height for all its rows.
    // GTK measures rows of a realized list only (not shown for that).
    GtkWidget* scrolled = m_widget;
    if (GetCount() > 0 && scrolled != nullptr && GTK_IS_SCROLLED_WINDOW(scrolled) && m_treeview != nullptr) {
        gtk_widget_realize(GTK_WIDGET(m_treeview));
        gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
        int minimum = 0;
        int natural = 0;
        gtk_widget_get_preferred_width(scrolled, &minimum, &natural);
        gtk_widget_get_preferred_height(scrolled, &minimum, &natural);
        best.y = std::max(best.y, natural);
    }
#endif
    return best;
}

void ListViewComboPopup::setValue(int item)
{
    if (item >= 0 && item < int(GetCount()))
        SetSelection(item);
    else
        SetSelection(wxNOT_FOUND);
    value_ = GetSelection();
}

void ListViewComboPopup::onMotion(wxMouseEvent& event)
{
    const int item = HitTest(event.GetPosition());
    if (item != wxNOT_FOUND) {
        SetSelection(item);
        hover_ = item;
    }
    event.Skip();
}

void ListViewComboPopup::onLeftDown(wxMouseEvent&)
{
    setValue(hover_);
}

void ListViewComboPopup::onLeftUp(wxMouseEvent&)
{
    Dismiss();
    chosen_.emit();
}

void ListViewComboPopup::choose()
{
    setValue(hover_);
    Dismiss();
    chosen_.emit();
}

void ListViewComboPopup::onActivated(wxCommandEvent&)
{
    if (GetSelection() != wxNOT_FOUND)
        hover_ = GetSelection();
    choose();
}

void ListViewComboPopup::onKeyDown(wxKeyEvent& event)
{
    if (event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        choose();
        return;
    case WXK_UP:
    case WXK_DOWN: {
        const int count = int(GetCount());
        if (count == 0)
            return;
        const int step = event.GetKeyCode() == WXK_UP ? -1 : 1;
        const int item = std::clamp(GetSelection() + step, 0, count - 1);
        SetSelection(item);
        hover_ = item;
        return;
    }
    default:
        event.Skip();
    }
}

} // namespace zarn::gui::wx
