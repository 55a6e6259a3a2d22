#include "zarn/gui/wx/support/EventDelegate.h"

#include "zarn/gui/wx/support/EventProxy.h"

namespace zarn::gui::wx {

namespace {

wxObjectEventFunction eventProxyDispatchFunction()
{
    return wxEventHandler(EventProxy::dispatch);
}

} // namespace

EventProxy& EventProxy::instance()
{
    // Never destroyed: connections may outlive static destruction order.
    static auto* proxy = new EventProxy;
    return *proxy;
}

void EventProxy::dispatch(wxEvent& event)
{
    if (auto* delegate = dynamic_cast<EventDelegate*>(event.GetEventUserData()))
        delegate->call(event);
    else
        event.Skip();
}

EventDelegateBinding bindEventDelegate(wxEvtHandler& handler, wxEventType eventType, EventDelegate* delegate)
{
    EventDelegateBinding binding;
    binding.handler = &handler;
    binding.eventType = eventType;
    binding.delegate = delegate;
    handler.Connect(binding.firstId, binding.lastId, eventType, eventProxyDispatchFunction(), delegate, &EventProxy::instance());
    return binding;
}

void unbindEventDelegate(const EventDelegateBinding& binding)
{
    if (binding.handler == nullptr)
        return;
    binding.handler->Disconnect(binding.firstId, binding.lastId, binding.eventType, eventProxyDispatchFunction(),
                                binding.delegate, &EventProxy::instance());
}

} // namespace zarn::gui::wx
