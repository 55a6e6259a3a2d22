#include "zarn/gui/wx/core/AnimTimer.h"

#include <wx/app.h>
#include <wx/timer.h>

namespace zarn::gui::wx {

namespace {

class TickTimer : public wxTimer {
public:
    explicit TickTimer(AnimTimer& owner) : owner_(owner) {}
    void Notify() override { owner_.fire(); }

private:
    AnimTimer& owner_;
};

std::unique_ptr<AnimTimer>& theInstance()
{
    static std::unique_ptr<AnimTimer> instance;
    return instance;
}

} // namespace

AnimTimer::AnimTimer()
{
    // Without an application there is no event loop to run the timer; ticks
    // then come only through fire().
    if (wxTheApp != nullptr) {
        timer_ = std::make_unique<TickTimer>(*this);
        timer_->Start(kIntervalMs);
    }
}

AnimTimer::~AnimTimer()
{
    // Once the toolkit has shut down (a static destroyed at exit) the timer's
    // native part is gone with it: leave the object to the end of the process.
    if (timer_ && wxTheApp == nullptr)
        static_cast<void>(timer_.release());
}

GuardedPtr<AnimTimer> AnimTimer::instance()
{
    auto& instance = theInstance();
    if (!instance)
        instance.reset(new AnimTimer);
    return GuardedPtr<AnimTimer>(instance.get());
}

void AnimTimer::destroyInstance()
{
    theInstance().reset();
}

bool AnimTimer::isRunning() const
{
    return timer_ && timer_->IsRunning();
}

} // namespace zarn::gui::wx
