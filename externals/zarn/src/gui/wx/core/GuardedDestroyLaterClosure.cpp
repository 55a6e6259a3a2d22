/*
 * Destroys a window from a posted message instead of at once, and does nothing if the guard object
 * has died before the message is delivered.
 */
#include "zarn/gui/wx/core/GuardedDestroyLaterClosure.h"

#include <memory>

#include <wx/window.h>

#include "zarn/thread/MessageDelegate.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

GuardedDestroyLaterClosure::GuardedDestroyLaterClosure(const GuardedObject* guard, ::wxWindow* window)
    : guard_(guard), window_(window)
{
}

void GuardedDestroyLaterClosure::operator()() const
{
    if (guard_.get() != nullptr && window_ != nullptr)
        window_->Destroy();
}

} // namespace zarn::gui::wx

namespace zarn {

bool postGuardedCall(const gui::wx::GuardedDestroyLaterClosure& closure)
{
    MessageDelegateServer& server = MessageDelegateServer::instance();
    auto delegate = std::make_unique<MessageDelegate0<gui::wx::GuardedDestroyLaterClosure>>(closure);
    // The server takes ownership of the delegate, which carries the closure; its result goes back
    // to the caller.
    return server.post(std::move(delegate));
}

} // namespace zarn
