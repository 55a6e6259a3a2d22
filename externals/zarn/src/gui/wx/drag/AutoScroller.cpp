/*
 * Scrolls a target while the pointer rests in a band along its edges. update() turns the pointer
 * position into a direction and an interval per axis and, on the first call, joins the shared
 * animation timer. step() then fires on an axis whenever its interval has passed, until stop()
 * leaves the timer. A delegate, if set, receives the steps of both axes; otherwise the grid itself
 * is scrolled, vertically only.
 */
#include "zarn/gui/wx/drag/AutoScroller.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "zarn/gui/wx/core/AnimTimer.h"

namespace zarn::gui::wx {

// With start 0, length 100 and margin 10 the bands end at 10 and 89: position 95 gives {1, 6}, 50
// gives {0, 0} and 4 gives {-1, 6}. Positions beyond the area count too, with a growing distance.
AutoScrollAxis autoScrollAxis(int start, int length, int margin, int position)
{
    int upper = 0;
    int lower = 0;
    if (length < 2 * margin) {
        // Too short for two bands: the middle line splits it.
        upper = lower = start + int((length - 1) * 0.5);
    } else {
        upper = start + margin;
        lower = start + length - margin - 1;
    }
    if (position > upper) {
        if (position >= lower)
            return {1, position - lower};
        return {0, 0};
    }
    return {-1, upper - position};
}

double autoScrollInterval(int distance)
{
    // In seconds: 0.5 at the band's inner edge, about 0.053 at a distance of 10, and never below
    // 0.05.
    return 0.05 + 0.45 * std::exp(-std::abs(distance) / 2.0);
}

namespace {
int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

AutoScroller::AutoScroller(Clock clock) : clock_(clock ? std::move(clock) : Clock(&steadyMilliseconds)) {}

AutoScroller::~AutoScroller()
{
    stop();
}

bool AutoScroller::isRunning() const noexcept
{
    return timer_.get() != nullptr;
}

void AutoScroller::update(IAutoScrollTarget& grid, const wxPoint& screenPosition)
{
    // Only a pointer is kept, so the grid must stay alive until stop().
    grid_ = &grid;
    position_ = screenPosition;
    const wxRect area = grid.autoScrollScreenRect();
    const AutoScrollAxis vertical = autoScrollAxis(area.y, area.height, margin_, screenPosition.y);
    const AutoScrollAxis horizontal = autoScrollAxis(area.x, area.width, margin_, screenPosition.x);
    dy_ = vertical.direction;
    dx_ = horizontal.direction;
    verticalInterval_ = autoScrollInterval(vertical.distance);
    horizontalInterval_ = autoScrollInterval(horizontal.distance);
    // Later calls renew direction and pace but not the start times, so a moving pointer does not
    // put off the next step.
    if (isRunning())
        return;

    timer_ = AnimTimer::instance();
    timer_->tick().connect(this, &AutoScroller::step);
    verticalStart_ = horizontalStart_ = clock_();
    // The first step comes at once; the intervals pace the rest.
    if (delegate_) {
        if (dy_ != 0)
            delegate_(position_, kVertical, dy_);
        if (dx_ != 0)
            delegate_(position_, kHorizontal, dx_);
    }
}

void AutoScroller::stop()
{
    grid_ = nullptr;
    dx_ = 0;
    dy_ = 0;
    // Disconnected before the reference is dropped, so that the shared timer cannot call a
    // scroller that has stopped.
    if (AnimTimer* timer = timer_.get())
        timer->tick().disconnectReceiver(this);
    timer_ = RefCountedGuardedPtr<AnimTimer>();
}

void AutoScroller::step()
{
    if (grid_ == nullptr)
        return;
    const int64_t now = clock_();
    if (double(now - verticalStart_) / 1000.0 > verticalInterval_) {
        verticalStart_ = now;
        if (delegate_) {
            if (dy_ != 0)
                delegate_(position_, kVertical, dy_);
        } else if (dy_ != 0) {
            grid_->autoScrollLines(dy_);
        }
    }
    if (delegate_ && double(now - horizontalStart_) / 1000.0 > horizontalInterval_) {
        horizontalStart_ = now;
        if (dx_ != 0)
            delegate_(position_, kHorizontal, dx_);
    }
}

} // namespace zarn::gui::wx
