/*
 * Calls the handler after a delay, from the toolkit through Notify or by hand through elapse.
 * start records the same state under either clock but arms the wxTimer only when the manual flag
 * is off.
 */
#include "panels/docking/DockTimer.h"

#include <utility>

namespace vantic::panels {

namespace {

bool& manualFlag() noexcept
{
    static bool manual = false;
    return manual;
}

} // namespace

DockTimer::DockTimer(std::function<void()> handler) : handler_(std::move(handler)) {}

DockTimer::~DockTimer()
{
    wxTimer::Stop();
}

void DockTimer::useManualClock(bool manual) noexcept
{
    manualFlag() = manual;
}

bool DockTimer::manualClock() noexcept
{
    return manualFlag();
}

void DockTimer::start(int milliseconds, bool oneShot)
{
    interval_ = milliseconds;
    oneShot_ = oneShot;
    running_ = true;
    wxTimer::Stop();
    if (!manualFlag())
        wxTimer::Start(milliseconds, oneShot ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
}

void DockTimer::stop()
{
    running_ = false;
    wxTimer::Stop();
}

void DockTimer::elapse()
{
    if (!running_)
        return;
    // Stopped before the handler runs, so that a handler may start the timer again.
    if (oneShot_)
        stop();
    if (handler_)
        handler_();
}

void DockTimer::Notify()
{
    // The toolkit's one-shot timer has already stopped, so only the flag is left to clear.
    if (oneShot_)
        running_ = false;
    if (handler_)
        handler_();
}

} // namespace vantic::panels
