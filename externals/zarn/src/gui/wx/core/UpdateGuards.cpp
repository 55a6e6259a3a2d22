#include "zarn/gui/wx/core/UpdateGuards.h"

namespace zarn::gui::wx {

namespace {

int updateLockCount = 0;
// Weak: a window destroyed while locked must not be thawed afterwards.
wxWeakRef<wxWindow> updateLockedWindow;

} // namespace

WindowUpdateLock::WindowUpdateLock(wxWindow* window)
{
    if (updateLockCount++ == 0 && window != nullptr) {
        window->Freeze();
        updateLockedWindow = window;
    }
}

WindowUpdateLock::~WindowUpdateLock()
{
    if (--updateLockCount == 0) {
        wxWindow* window = updateLockedWindow.get();
        updateLockedWindow = nullptr;
        if (window != nullptr && window->IsFrozen())
            window->Thaw();
    }
}

int WindowUpdateLock::count() noexcept
{
    return updateLockCount;
}

wxWindow* WindowUpdateLock::lockedWindow() noexcept
{
    return updateLockedWindow.get();
}

ThawGuard::ThawGuard(wxWindow* window) : window_(window)
{
    if (window_ != nullptr)
        window_->Freeze();
}

void ThawGuard::thaw()
{
    if (wxWindow* window = window_.get()) {
        window_ = nullptr;
        if (window->IsFrozen())
            window->Thaw();
    }
}

} // namespace zarn::gui::wx
