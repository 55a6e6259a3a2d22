#pragma once
// A window event bound to a member call without arguments. The delegate
// object rides on the connection as its user data, so wxWidgets owns it and
// deletes it when the connection goes.

#include <functional>

#include <wx/event.h>

namespace zarn::gui::wx {

class EventDelegate : public wxObject {
public:
    virtual void call(wxEvent& event) = 0;
};

// Runs the delegate and eats the event.
class EventDelegateImpl0eat : public EventDelegate {
public:
    template <typename T>
    EventDelegateImpl0eat(T* object, void (T::*member)()) : delegate_([object, member] { (object->*member)(); })
    {
    }
    explicit EventDelegateImpl0eat(std::function<void()> delegate) : delegate_(std::move(delegate)) {}

    void call(wxEvent&) override
    {
        if (delegate_)
            delegate_();
    }

private:
    std::function<void()> delegate_;
};

// One connection as bindEventDelegate made it; empty without a handler.
struct EventDelegateBinding {
    wxEvtHandler* handler = nullptr;
    wxEventType eventType = wxEVT_NULL;
    EventDelegate* delegate = nullptr;
    int firstId = wxID_ANY;
    int lastId = wxID_ANY;

    explicit operator bool() const noexcept { return handler != nullptr; }
};

// Connects delegate (taking it) for eventType from any id of handler.
EventDelegateBinding bindEventDelegate(wxEvtHandler& handler, wxEventType eventType,
                                       EventDelegate* delegate);
template <typename T>
EventDelegateBinding bindEventDelegate(wxEvtHandler& handler, wxEventType eventType, T* object,
                                       void (T::*member)())
{
    return bindEventDelegate(handler, eventType, new EventDelegateImpl0eat(object, member));
}
// Disconnects exactly that connection; wxWidgets deletes its delegate.
void unbindEventDelegate(const EventDelegateBinding& binding);

// Unbinds when replaced or destroyed. The handler must outlive it.
class ScopedEventDelegateBinding {
public:
    ScopedEventDelegateBinding() noexcept = default;
    explicit ScopedEventDelegateBinding(const EventDelegateBinding& binding) noexcept : binding_(binding) {}
    ~ScopedEventDelegateBinding() { reset(); }
    ScopedEventDelegateBinding(const ScopedEventDelegateBinding&) = delete;
    ScopedEventDelegateBinding& operator=(const ScopedEventDelegateBinding&) = delete;

    void reset(const EventDelegateBinding& binding = {})
    {
        unbindEventDelegate(binding_);
        binding_ = binding;
    }
    // Forgets the connection without undoing it (its handler is going).
    void release() noexcept { binding_ = {}; }
    const EventDelegateBinding& binding() const noexcept { return binding_; }

private:
    EventDelegateBinding binding_;
};

} // namespace zarn::gui::wx
