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
    Bind(wxEVT_CHAR_HOOK, &ListViewComboPopup::onCharHook, this);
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

int ListViewComboPopup::gtkRowHeight() const
{
#if defined(__WXGTK__)
    GtkWidget* child = m_widget != nullptr && GTK_IS_SCROLLED_WINDOW(m_widget) ? gtk_bin_get_child(GTK_BIN(m_widget))
                                                                             : nullptr;
    if (child == nullptr || !GTK_IS_TREE_VIEW(child))
        return 0;
    GtkTreeView* tree = GTK_TREE_VIEW(child);
    GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0);
    GtkTreeModel* model = gtk_tree_view_get_model(tree);
    GtkTreeIter first;
    if (column == nullptr || model == nullptr || !gtk_tree_model_get_iter_first(model, &first))
        return 0;
    gtk_tree_view_column_cell_set_cell_data(column, model, &first, FALSE, FALSE);
    int cell = 0;
    gtk_tree_view_column_cell_get_size(column, nullptr, nullptr, nullptr, nullptr, &cell);
    int separator = 0;
    gtk_widget_style_get(child, "vertical-separator", &separator, nullptr);
    return cell > 0 ? cell + separator : 0;
#else
    return 0;
#endif
}

wxSize ListViewComboPopup::DoGetBestSize() const
{
    wxSize best = wxListBox::DoGetBestSize();
#if defined(__WXGTK__)
    // wx counts a row as a line of text; the theme's rows are taller, which
    // would cut the last items off, or show a bar that GTK refuses, with a
    // critical, shorter than its least length. The rows are counted as GTK
    // draws them, without realizing the list (which would allocate it, bar
    // and all, at the size it has before it opens). wx's own count gives at
    // least three rows, which leaves a short list blank room below its rows.
    if (const int row = gtkRowHeight(); row > 0) {
        GtkBorder frame{0, 0, 0, 0};
        GtkStyleContext* style = gtk_widget_get_style_context(m_widget);
        gtk_style_context_get_border(style, gtk_style_context_get_state(style), &frame);
        best.y = std::clamp(int(GetCount()), 1, shownRows_) * row + frame.top + frame.bottom;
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

void ListViewComboPopup::onCharHook(wxKeyEvent& event)
{
    // Escape closes the list before the frame's accelerators see it: wxGTK
    // asks them right after this hook, and one of them may be Escape's.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Dismiss();
        return;
    }
    event.Skip();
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
