#pragma once
// Holds the one pop-up an object shows at a time and destroys it when it is
// replaced or when the owner goes; reads as empty once someone else destroyed
// it.

#include <wx/weakref.h>

#include "zarn/gui/wx/popup/TransientWindow.h"

namespace zarn::gui::wx {

class TransientWindowOwner {
public:
    TransientWindowOwner() = default;
    ~TransientWindowOwner();
    TransientWindowOwner(const TransientWindowOwner&) = delete;
    TransientWindowOwner& operator=(const TransientWindowOwner&) = delete;

    // The window held already stays; another one is destroyed first.
    void reset(TransientWindow* window = nullptr);
    TransientWindow* get() const { return window_.get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    wxWeakRef<TransientWindow> window_;
};

} // namespace zarn::gui::wx
