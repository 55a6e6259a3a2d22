#pragma once
// Brings message delegates to the GUI thread through wxWidgets' event loop: each
// posted delegate becomes a private event queued on one process-wide event
// handler, which runs it when the loop reaches it.

#include <memory>

#include "zarn/thread/MessageDelegateServer.h"

class wxEvtHandler;

namespace zarn::gui::wx {

// The application owns one, installed for its whole run.
class WxMessageDispatcher final : public MessageDispatcher {
public:
    WxMessageDispatcher();
    ~WxMessageDispatcher() override;
    WxMessageDispatcher(const WxMessageDispatcher&) = delete;
    WxMessageDispatcher& operator=(const WxMessageDispatcher&) = delete;

    // Makes this the server's dispatcher; delegates posted before move over.
    void install();
    // Back to the manual dispatcher. Events already queued still run.
    void uninstall();
    bool isInstalled() const;

    void schedule(MessageDelegate* delegate) override;
    void discardAll() override;

    ::wxEvtHandler& eventHandler() const noexcept { return *handler_; }

private:
    std::unique_ptr<::wxEvtHandler> handler_;
};

} // namespace zarn::gui::wx
