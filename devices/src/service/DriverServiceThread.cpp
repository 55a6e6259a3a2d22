#include "devices/service/DriverServiceThread.h"

#include "devices/service/DriverService.h"
#include "zarn/base/String.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace Display {

DriverServiceThread::DriverServiceThread(DriverService& service)
    : service_(service), link_(std::make_shared<Link>())
{
    link_->owner = this;
    completionsReady.connect(this, &DriverServiceThread::deliver);
    // The notify function may still be running on another thread while this
    // object goes: it holds the link, never the object.
    service_.setNotify([link = link_] { notifyGui(link); });
}

DriverServiceThread::~DriverServiceThread()
{
    stop();
    service_.setNotify({});
    link_->owner = nullptr;
}

void DriverServiceThread::run()
{
    setThreadName(u"Display::DriverService");
    service_.runLoop();
}

void DriverServiceThread::requestStop() { service_.stop(); }

void DriverServiceThread::notifyGui(const std::shared_ptr<Link>& link)
{
    if (link->posted.exchange(true, std::memory_order_acq_rel))
        return;
    std::weak_ptr<Link> weak = link;
    if (!zarn::MessageDelegateServer::instance().postCall([weak] { onGuiThread(weak); }))
        link->posted.store(false, std::memory_order_release);
}

void DriverServiceThread::onGuiThread(const std::weak_ptr<Link>& weak)
{
    auto link = weak.lock();
    if (!link || link->owner == nullptr)
        return;
    // Cleared before delivering: completions queued from now on post again.
    link->posted.store(false, std::memory_order_release);
    link->owner->completionsReady.emit();
}

void DriverServiceThread::deliver() { service_.deliverCompletions(); }

} // namespace Display
