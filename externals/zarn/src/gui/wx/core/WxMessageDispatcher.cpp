#include "zarn/gui/wx/core/WxMessageDispatcher.h"

#include <wx/app.h>
#include <wx/event.h>

#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/model/ModelEditorFactory.h"

namespace zarn::gui::wx {

namespace {

class MsgDelegateEvent : public wxEvent {
public:
    MsgDelegateEvent(wxEventType type, MessageDelegate* delegate) : wxEvent(0, type), delegate_(delegate) {}

    // The delegate itself is not copied: the server owns it.
    wxEvent* Clone() const override { return new MsgDelegateEvent(*this); }
    MessageDelegate* delegate() const noexcept { return delegate_; }

private:
    MessageDelegate* delegate_;
};

wxDEFINE_EVENT(EVT_MSG_DELEGATE, MsgDelegateEvent);

class DelegateEventHandler : public wxEvtHandler {
public:
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() != EVT_MSG_DELEGATE)
            return wxEvtHandler::ProcessEvent(event);
        MessageDelegateServer::dispatchPosted(static_cast<MsgDelegateEvent&>(event).delegate());
        return true;
    }
};

} // namespace

WxMessageDispatcher::WxMessageDispatcher() : handler_(std::make_unique<DelegateEventHandler>()) {}

WxMessageDispatcher::~WxMessageDispatcher()
{
    uninstall();
}

void WxMessageDispatcher::install()
{
    MessageDelegateServer::instance().setDispatcher(this);
    // The core's deferred window destruction needs this dispatcher's loop.
    setWindowDisposer(&destroyLater);
}

void WxMessageDispatcher::uninstall()
{
    if (isInstalled()) {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        if (windowDisposer() == &destroyLater)
            setWindowDisposer(nullptr);
    }
}

bool WxMessageDispatcher::isInstalled() const
{
    return MessageDelegateServer::instance().dispatcher() == this;
}

void WxMessageDispatcher::schedule(MessageDelegate* delegate)
{
    // Thread-safe; wakes the GUI thread's event loop.
    handler_->QueueEvent(new MsgDelegateEvent(EVT_MSG_DELEGATE, delegate));
}

void WxMessageDispatcher::discardAll()
{
    // As the handler's destructor does: the application must forget the
    // handler too, or its next pass finds a handler without events.
    if (wxTheApp != nullptr)
        wxTheApp->RemovePendingEventHandler(handler_.get());
    handler_->DeletePendingEvents();
}

} // namespace zarn::gui::wx
