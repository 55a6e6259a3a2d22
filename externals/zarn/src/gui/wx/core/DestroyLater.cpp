#include "zarn/gui/wx/core/DestroyLater.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

class DestroyLaterBody final : public ::wxWindow, public GuardedObject {
public:
    explicit DestroyLaterBody(::wxWindow* parent)
        : ::wxWindow(parent, kDestroyLaterBodyId, wxDefaultPosition, wxSize(0, 0), wxTRANSPARENT_WINDOW, "panel")
    {
        Hide();
    }
};

struct DestroyLaterClosure {
    wxWeakRef<::wxWindow> target;
    GuardedPtr<DestroyLaterBody> body;

    void operator()() const
    {
        if (body.isValid() && target.get() != nullptr)
            target->Destroy();
    }
};

// Native controls (scroll bars, buttons, text fields) have no client area on
// GTK, and adding a child to one asserts.
bool canHoldBody(const ::wxWindow& window)
{
#ifdef __WXGTK__
    return window.m_wxwindow != nullptr;
#else
    return true;
#endif
}

// Without a body the weak reference alone tells whether the window died.
GuardedPtr<DestroyLaterBody> plantBody(::wxWindow& window)
{
    if (!canHoldBody(window))
        return GuardedPtr<DestroyLaterBody>::alwaysValid();
    return GuardedPtr<DestroyLaterBody>(new DestroyLaterBody(&window));
}

} // namespace

void destroyLater(::wxWindow* window)
{
    if (window == nullptr)
        return;
    DestroyLaterClosure closure{window, plantBody(*window)};
    MessageDelegateServer::instance().postCall(std::move(closure));
}

} // namespace zarn::gui::wx
