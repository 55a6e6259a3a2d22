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
        if (body.get() != nullptr && target.get() != nullptr)
            target->Destroy();
    }
};

} // namespace

void destroyLater(::wxWindow* window)
{
    if (window == nullptr)
        return;
    DestroyLaterClosure closure{window, GuardedPtr<DestroyLaterBody>(new DestroyLaterBody(window))};
    MessageDelegateServer::instance().postCall(std::move(closure));
}

} // namespace zarn::gui::wx
