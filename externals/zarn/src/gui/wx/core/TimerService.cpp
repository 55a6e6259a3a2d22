#include "zarn/gui/wx/core/TimerService.h"

#include <algorithm>
#include <climits>

#include "zarn/base/Exception.h"

namespace zarn {

TimerServiceImpl::TimerServiceImpl(std::function<void()> callback)
    : callback_(std::move(callback))
{
    // Refused here: an empty callback would throw out of the event loop at the first tick.
    if (!callback_)
        throw InternalException(u"TimerServiceImpl::TimerServiceImpl: no callback");
    timer_ = std::make_unique<wxTimer>(this, wxID_ANY);
    Bind(wxEVT_TIMER, &TimerServiceImpl::onTimerEvent, this);
}

TimerServiceImpl::~TimerServiceImpl()
{
    callback_ = nullptr;
    timer_.reset();
}

void TimerServiceImpl::onTimerEvent(wxTimerEvent&)
{
    callback_();
}

TimerService& TimerService::instance()
{
    static TimerService service;
    return service;
}

TimerService::TimerService(const TimerClock& clock)
    : clock_(clock), impl_(std::make_unique<TimerServiceImpl>([this] { onTimer(); }))
{
}

TimerService::~TimerService() = default;

uint64_t TimerService::now()
{
    const uint32_t ticks = clock_.milliseconds();
    now_ += static_cast<uint32_t>(ticks - static_cast<uint32_t>(now_));
    return now_;
}

void TimerService::arm(uint64_t dueTime, uint64_t clock)
{
    nextDue_ = dueTime;
    // wxTimer takes an int: a shot due beyond that is re-armed when the timer fires early.
    const uint64_t wait = dueTime > clock ? dueTime - clock : 0;
    impl_->timer().StartOnce(static_cast<int>(std::min<uint64_t>(wait, INT_MAX)));
}

RefCountedGuardedPtr<TimerSingleShot> TimerService::singleShot(uint64_t dueTime)
{
    const uint64_t clock = now();
    if (!impl_->timer().IsRunning() || dueTime < nextDue_)
        arm(dueTime, clock);
    RefCountedGuardedPtr<TimerSingleShot> shot(new TimerSingleShot(dueTime));
    pending_.push_back(shot);
    return shot;
}

RefCountedGuardedPtr<TimerSingleShot> TimerService::singleShotIn100ms()
{
    return singleShot(now() + 100);
}

void TimerService::onTimer()
{
    const uint64_t clock = now();
    std::vector<RefCountedGuardedPtr<TimerSingleShot>> fired;
    for (auto& shot : pending_) {
        if (shot && shot->dueTime() <= clock) {
            fired.push_back(std::move(shot));
            shot.reset();
        }
    }
    std::erase_if(pending_, [](const RefCountedGuardedPtr<TimerSingleShot>& shot) { return !shot; });

    // Slots may request new shots; they are appended to the pending list.
    for (const auto& shot : fired)
        shot->signal().emit();

    if (!pending_.empty()) {
        uint64_t earliest = UINT64_MAX;
        for (const auto& shot : pending_)
            if (shot)
                earliest = std::min(earliest, shot->dueTime());
        if (earliest != UINT64_MAX)
            arm(earliest, clock);
    }
}

bool TimerService::isTimerRunning() const
{
    return impl_->timer().IsRunning();
}

int TimerService::timerInterval() const
{
    return impl_->timer().GetInterval();
}

} // namespace zarn
