#pragma once
// Freezes the application's top window for a scope, unless it is going, so
// that the layouts on the way are not drawn.

#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace vantic::configure {

class TopWindowFreeze {
public:
    TopWindowFreeze()
    {
        wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        if (top != nullptr && !top->IsBeingDeleted()) {
            top_ = top;
            top_->Freeze();
        }
    }
    ~TopWindowFreeze()
    {
        if (wxWindow* top = top_.get())
            top->Thaw();
    }
    TopWindowFreeze(const TopWindowFreeze&) = delete;
    TopWindowFreeze& operator=(const TopWindowFreeze&) = delete;

private:
    wxWeakRef<wxWindow> top_;
};

} // namespace vantic::configure
