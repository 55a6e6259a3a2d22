#pragma once
// zarn::gui::wx::OwningWindowRef: a top-level window its holder owns. It
// empties when the window is destroyed elsewhere; replacing the window, or
// dropping the holder, destroys the one held (on a later turn of the event
// loop, as top-level windows go).

#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace zarn::gui::wx {

template <class W>
class OwningWindowRef {
public:
    OwningWindowRef() = default;
    explicit OwningWindowRef(W* window) { reset(window); }
    OwningWindowRef(const OwningWindowRef&) = delete;
    OwningWindowRef& operator=(const OwningWindowRef&) = delete;
    ~OwningWindowRef() { reset(nullptr); }

    // The window held again keeps it alive.
    void reset(W* window)
    {
        W* held = window_.get();
        if (window == held)
            return;
        if (held != nullptr)
            held->Destroy();
        window_ = window;
    }

    W* get() const noexcept { return window_.get(); }
    W* operator->() const noexcept { return window_.get(); }
    explicit operator bool() const noexcept { return window_.get() != nullptr; }

private:
    wxWeakRef<W> window_;
};

} // namespace zarn::gui::wx
