#pragma once
// Destroys a window on a later pass of the GUI thread's event loop, unless the
// window is gone by then. The closure watches the window through its guarded
// part, so a window destroyed meanwhile is never touched.

#include <type_traits>

#include "zarn/base/GuardedObject.h"

class wxWindow;

namespace zarn::gui::wx {

class GuardedDestroyLaterClosure {
public:
    // guard and window are two parts of one object.
    GuardedDestroyLaterClosure(const GuardedObject* guard, ::wxWindow* window);
    // A window that is also a guarded object.
    template <typename W>
        requires std::is_base_of_v<GuardedObject, W> && std::is_base_of_v<::wxWindow, W>
    explicit GuardedDestroyLaterClosure(W* window)
        : GuardedDestroyLaterClosure(static_cast<const GuardedObject*>(window), static_cast<::wxWindow*>(window))
    {
    }

    // Destroys the window when it is still alive.
    void operator()() const;

    const GuardedPtr<const GuardedObject>& guard() const noexcept { return guard_; }
    ::wxWindow* window() const noexcept { return window_; }

private:
    GuardedPtr<const GuardedObject> guard_;
    ::wxWindow* window_ = nullptr;
};

} // namespace zarn::gui::wx

namespace zarn {

// Posts a copy of the closure to the GUI thread (MessageDelegateServer); true
// once posted. Copying counts a handle on the window: a saturated count throws
// EBadGuardedPtr and nothing is posted.
bool postGuardedCall(const gui::wx::GuardedDestroyLaterClosure& closure);

} // namespace zarn
