#include "zarn/gui/wx/support/EventDelegate.h"

namespace zarn::gui::wx {

namespace {

// The one sink every delegate connection calls: the delegate comes as the
// connection's user data.
class EventDelegateDispatcher : public wxEvtHandler {
public:
    void dispatch(wxEvent& event)
    {
        if (auto* delegate = dynamic_cast<EventDelegate*>(event.GetEventUserData()))
            delegate->call(event);
        else
            event.Skip();
    }
};

EventDelegateDispatcher& dispatcher()
{
    // Never destroyed: connections may outlive static destruction order.
    static auto* instance = new EventDelegateDispatcher;
    return *instance;
}

wxObjectEventFunction dispatchFunction()
{
    return wxEventHandler(EventDelegateDispatcher::dispatch);
}

} // namespace

EventDelegateBinding bindEventDelegate(wxEvtHandler& handler, wxEventType eventType, EventDelegate* delegate)
{
    EventDelegateBinding binding;
    binding.handler = &handler;
    binding.eventType = eventType;
    binding.delegate = delegate;
    handler.Connect(binding.firstId, binding.lastId, eventType, dispatchFunction(), delegate, &dispatcher());
    return binding;
}

void unbindEventDelegate(const EventDelegateBinding& binding)
{
    if (binding.handler == nullptr)
        return;
    binding.handler->Disconnect(binding.firstId, binding.lastId, binding.eventType, dispatchFunction(),
                                binding.delegate, &dispatcher());
}

} // namespace zarn::gui::wx
