/*
 * Helpers for the combo controls: type-ahead search, wheel and step arithmetic, Enter and Tab
 * handling, and focus, paint state and dark colours. They keep no state of their own; the caller
 * passes in what must last between calls, such as the wheel remainder or the current index.
 */
#include "zarn/gui/wx/combo/ComboBoxSupport.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/combo.h>
#include <wx/event.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include <wx/textctrl.h>

namespace zarn::gui::wx {

// Searches from the item after the current one to the end, then from the start up to and including
// the current one, so pressing a key again cycles through the matches. With "Ann", "Bob", "Amy"
// and item 0 current, 'A' finds 2, and the next 'A' wraps round to 0. The comparison is by exact
// case; only when both passes fail does closestItem decide.
int findItemByFirstCharacter(const std::vector<String>& items, int current, wxChar32 c)
{
    const int n = int(items.size());
    const auto startsWith = [&](int i) { return !items[size_t(i)].empty() && items[size_t(i)][0] == c; };
    // No selection (-1) gives 0, so the first pass covers the whole list.
    const int after = std::max(current, -1) + 1;
    for (int i = after; i < n; ++i)
        if (startsWith(i))
            return i;
    // The bound by n keeps a current index beyond the end from reading past the items.
    for (int i = 0; i < std::min(after, n); ++i)
        if (startsWith(i))
            return i;
    // Characters beyond one UTF-16 unit never start an item here.
    return c <= 0xFFFF ? closestItem(String(1, char16_t(c)), items) : closestItem(String(), items);
}

bool isTypeAheadKey(const wxKeyEvent& event)
{
    if (event.RawControlDown() || event.AltDown())
        return false;
    const int code = event.GetKeyCode();
    // Accepts 0x20 to 0x7E and 0xA0 to 0xFF. This leaves out control codes and Delete, and also
    // arrows and function keys, whose wx codes lie above 0xFF.
    return code >= 0x20 && code <= 0xFF && code != 0x7F && (code < 0x80 || code >= 0xA0);
}

// Returns whole notches and leaves the rest in remainder for the next call. With a delta of 120,
// three turns of 50 add up to 150: the third returns 1 and keeps 30. Division truncates towards
// zero, so -150 gives -1 and keeps -30.
int accumulateWheel(int& remainder, int rotation, int delta)
{
    if (delta <= 0)
        return 0;
    remainder += rotation;
    if (std::abs(remainder) < delta)
        return 0;
    const int notches = remainder / delta;
    remainder -= notches * delta;
    return notches;
}

int steppedSelection(int current, int step, int count)
{
    if (count <= 0)
        return -1;
    // With five items, a step of 1 from item 4 stays at 4; from no selection (-1) it gives 0.
    return std::max(std::min(current + step, count - 1), 0);
}

wxArrayString toWxArray(const std::vector<String>& texts)
{
    wxArrayString out;
    out.reserve(texts.size());
    for (const String& text : texts)
        out.push_back(toWx(text));
    return out;
}

void activateOrMoveOn(const Signal0& activated, wxWindow& window)
{
    // With nobody listening, Enter acts like Tab and moves to the next control.
    if (activated.impl()->liveSlotCount() > 0)
        activated.emit();
    else
        navigateFrom(window, true);
}

void navigateFrom(wxWindow& window, bool forward)
{
    // GTK's own focus chain stops on the inner parts of a combo (its drop
    // button). The next sibling that takes the keyboard, in the direction of
    // travel, is where Tab goes within the parent.
    if (wxWindow* parent = window.GetParent()) {
        const std::vector<wxWindow*> siblings(parent->GetChildren().begin(), parent->GetChildren().end());
        const auto self = std::find(siblings.begin(), siblings.end(), &window);
        if (self != siblings.end()) {
            const long at = long(self - siblings.begin());
            for (long i = at + (forward ? 1 : -1); i >= 0 && i < long(siblings.size()); i += forward ? 1 : -1) {
                wxWindow* candidate = siblings[size_t(i)];
                if (!candidate->IsTopLevel() && candidate->IsShown() && candidate->IsEnabled() &&
                    candidate->CanAcceptFocusFromKeyboard()) {
                    candidate->SetFocusFromKbd();
                    return;
                }
            }
        }
    }
    // The last one of its parent: step on until the focus has left the
    // window, as Tab from its last part does. A few steps do; a window alone
    // in its frame keeps it.
    const auto inside = [&window] {
        // The focus may sit on an inner part of the window, so the parents are searched as well.
        for (const wxWindow* at = wxWindow::FindFocus(); at != nullptr; at = at->GetParent())
            if (at == &window)
                return true;
        return false;
    };
    // The loop below runs only while the focus is inside, so without this it would not take a
    // single step.
    if (!inside())
        window.SetFocus();
    const int flags = forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward;
    constexpr int kSteps = 4;
    for (int step = 0; step < kSteps && inside(); ++step)
        if (!window.Navigate(flags))
            return;
}

// The flags are independent and can combine: an open combo under the mouse that holds the focus
// gets all three. Hovering is read from the mouse position at the time of the call, so a repaint
// is needed to show a change.
unsigned comboStateFlags(const wxWindow& combo, bool popupShown)
{
    unsigned flags = 0;
    if (combo.GetScreenRect().Contains(wxGetMousePosition()))
        flags |= wxCONTROL_CURRENT;
    if (popupShown)
        flags |= wxCONTROL_PRESSED;
    for (const wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent()) {
        if (w == &combo) {
            flags |= wxCONTROL_FOCUSED;
            break;
        }
    }
    return flags;
}

void dropSelectionOnFocusLoss(wxComboCtrl& combo)
{
    wxTextCtrl* entry = combo.GetTextCtrl();
    if (entry == nullptr)
        return;
    entry->Bind(wxEVT_KILL_FOCUS, [entry, &combo](wxFocusEvent& event) {
        // Skipped first, so the text field still does its own focus handling.
        event.Skip();
        long from = 0;
        long to = 0;
        entry->GetSelection(&from, &to);
        // Collapses the selection to the caret, which stays where it is.
        if (from != to)
            entry->SetSelection(entry->GetInsertionPoint(), entry->GetInsertionPoint());
        combo.Refresh();
    });
}

// The result tells the caller whether the dark theme applies; ComboBox binds its own paint handler
// only on true.
bool applyDarkComboColours(wxComboCtrl& combo)
{
    if (!isDarkTheme())
        return false;
    // Windows' system colour numbers, as the themes store them.
    combo.SetForegroundColour(systemColour(SystemColour::WindowText));
    if (wxTextCtrl* entry = combo.GetTextCtrl()) {
        entry->SetBackgroundColour(systemColour(SystemColour::Window));
        entry->SetForegroundColour(systemColour(SystemColour::WindowText));
    }
    return true;
}

} // namespace zarn::gui::wx
