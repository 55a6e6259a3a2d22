#include "zarn/gui/wx/core/Dialog.h"

#include <algorithm>
#include <climits>

#include <wx/dcclient.h>

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#endif

#include "zarn/gui/wx/core/Geometry.h"

#include "zarn/base/GuardedScopedFlag.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

Dialog::Dialog(wxWindow* parent, const String& title, long style, const wxString& name)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxDefaultSize, style, name)
{
    Centre(wxBOTH);
    Bind(wxEVT_CHAR_HOOK, &Dialog::onCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &Dialog::onCloseWindow, this);
    Bind(wxEVT_BUTTON, &Dialog::onButton, this);
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    // In either theme the dialog has the colours of the page it lies over;
    // without a window manager's frame nothing else would tell them apart.
    Bind(wxEVT_PAINT, &Dialog::onPaintEdge, this);
}

void Dialog::DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH)
{
    wxDialog::DoSetSizeHints(minW, minH, maxW, maxH, incW, incH);
    sizeIncrement_ = wxSize(incW, incH);
    // The hints just given leave the place out.
    keepPlaceAsGiven();
}

void Dialog::keepPlaceAsGiven()
{
#if defined(__WXGTK__)
    // A window manager may put a window anywhere when the program chose its
    // place (evilwm puts it under the pointer); a place the user chose, every
    // manager keeps. GTK takes its hints as one set: the size limits wxGTK
    // gives a resizable window go with it, reckoned as wxGTK reckons them.
    if (m_widget == nullptr)
        return;
    GdkGeometry hints{};
    int mask = GDK_HINT_USER_POS;
    const wxSize least = GetMinSize();
    const wxSize most = GetMaxSize();
    const bool stepped = sizeIncrement_.x > 0 || sizeIncrement_.y > 0;
    if (HasFlag(wxRESIZE_BORDER) && (least != wxDefaultSize || most != wxDefaultSize || stepped)) {
        mask |= GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
        const int decorX = m_decorSize.left + m_decorSize.right;
        const int decorY = m_decorSize.top + m_decorSize.bottom;
        hints.min_width = least.x > decorX ? least.x - decorX : 1;
        hints.min_height = least.y > decorY ? least.y - decorY : 1;
        hints.max_width = most.x > 0 ? std::max(most.x - decorX, hints.min_width) : INT_MAX / 16;
        hints.max_height = most.y > 0 ? std::max(most.y - decorY, hints.min_height) : INT_MAX / 16;
        if (stepped) {
            mask |= GDK_HINT_RESIZE_INC;
            hints.width_inc = std::max(sizeIncrement_.x, 1);
            hints.height_inc = std::max(sizeIncrement_.y, 1);
        }
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(m_widget), nullptr, &hints, static_cast<GdkWindowHints>(mask));
#endif
}

void Dialog::onPaintEdge(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetPen(wxPen(frameColourOn(GetBackgroundColour())));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

void Dialog::onAffirmative()
{
    endDialog(affirmativeId_);
}

void Dialog::onEscape()
{
    endDialog(escapeId_);
}

void Dialog::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && onEscapeKey())
        return;
    event.Skip();
}

bool Dialog::onEscapeKey()
{
    onEscape();
    return true;
}

void Dialog::onButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == affirmativeId_) {
        onAffirmative();
    } else if (id == wxID_APPLY) {
        if (Validate())
            TransferDataFromWindow();
    } else if (id == escapeId_ || (escapeId_ == -1 && id == wxID_CANCEL)) {
        onEscape();
    } else {
        event.Skip();
    }
}

void Dialog::emitEndSignal(int code)
{
    if (code == escapeId_)
        rejected_.emit();
    else if (code == affirmativeId_)
        accepted_.emit();
}

void Dialog::endDialog(int code)
{
    // The modal loop returns the last return code set, and it unwinds only
    // after the current burst of events: the first end of a show is the answer.
    if (ended_)
        return;
    ended_ = true;
    const GuardedPtr<Dialog> self(this);
    const GuardedScopedFlag endingScope(*this, ending_, true);
    endNotified_ = true;
    if (IsModal()) {
        wxDialog::EndModal(code);
        emitEndSignal(code);
        return;
    }
    SetReturnCode(code);
    emitEndSignal(code);
    // A slot may have destroyed the dialog.
    if (!self)
        return;
    EndDialog(code);
    if (self && destroyOnClose_)
        Destroy();
}

void Dialog::EndModal(int code)
{
    if (ended_)
        return;
    ended_ = true;
    wxDialog::EndModal(code);
}

bool Dialog::Show(bool show)
{
    if (show) {
        ended_ = false;
        endNotified_ = false;
        if (!IsShown()) {
            keepInsideWorkArea(this);
            keepPlaceAsGiven();
        }
        return wxDialog::Show(true);
    }
    const bool closeAfter = !IsModal() && destroyOnClose_ && IsShown();
    const GuardedPtr<Dialog> self(this);
    const bool result = wxDialog::Show(false);
    if (closeAfter && self)
        Close(false);
    return result;
}

void Dialog::onCloseWindow(wxCloseEvent& event)
{
    if (!ending_) {
        // The close box cancels.
        onEscape();
        return;
    }
    const GuardedPtr<Dialog> self(this);
    if (!endNotified_) {
        endNotified_ = true;
        rejected_.emit();
    }
    if (!self)
        return;
    closed_.emit();
    if (!self)
        return;
    if (destroyOnClose_ || !event.CanVeto())
        Destroy();
    else
        event.Skip();
}

} // namespace zarn::gui::wx
