#pragma once
// Scope guards over window updates. Locks nest process-wide: the first lock
// freezes its window and the last unlock thaws it, so nested redraw-heavy
// work paints once at the end.

#include <wx/weakref.h>
#include <wx/window.h>

namespace zarn::gui::wx {

class WindowUpdateLock {
public:
    explicit WindowUpdateLock(wxWindow* window);
    WindowUpdateLock(const WindowUpdateLock&) = delete;
    WindowUpdateLock& operator=(const WindowUpdateLock&) = delete;
    ~WindowUpdateLock();

    // Locks held now, across the process (GUI thread only).
    static int count() noexcept;
    // The window frozen by the outermost lock, null when none is held.
    static wxWindow* lockedWindow() noexcept;
};

// Freezes a window and thaws it once, at scope end or on thaw().
class ThawGuard {
public:
    explicit ThawGuard(wxWindow* window);
    ThawGuard(const ThawGuard&) = delete;
    ThawGuard& operator=(const ThawGuard&) = delete;
    ~ThawGuard() { thaw(); }

    void thaw();

private:
    // Weak: a window destroyed inside the scope is not thawed.
    wxWeakRef<wxWindow> window_;
};

} // namespace zarn::gui::wx
