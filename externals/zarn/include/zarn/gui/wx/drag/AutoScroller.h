#pragma once
// zarn::gui::wx::AutoScroller: scrolls a grid while a drag holds the pointer
// near or beyond its edges, faster the further out the pointer is. The grid
// feeds it pointer positions (update) and ends it (stop); the steps come
// from the process's animation clock.

#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"

namespace zarn::gui::wx {

class AnimTimer;

// What a grid shows the auto scroller.
class IAutoScrollTarget {
public:
    virtual ~IAutoScrollTarget() = default;
    // The client rectangle of the window that shows the cells, in screen
    // coordinates.
    virtual wxRect autoScrollScreenRect() const = 0;
    // Scrolls by whole lines; negative towards the start.
    virtual void autoScrollLines(int lines) = 0;
};

// One axis of the band test: direction -1, 0 or +1 and the pointer's
// distance beyond the band edge it passed.
struct AutoScrollAxis {
    int direction = 0;
    int distance = 0;
};
AutoScrollAxis autoScrollAxis(int start, int length, int margin, int position);
// Seconds between steps at a distance beyond the band edge: 0.5 at the edge,
// falling towards 0.05.
double autoScrollInterval(int distance);

class AutoScroller : public GuardedObject {
public:
    static constexpr int kDefaultMargin = 20;
    // Orientations the scroll delegate receives (wxVERTICAL, wxHORIZONTAL).
    static constexpr int kVertical = 8;
    static constexpr int kHorizontal = 4;

    // Milliseconds from any fixed start.
    using Clock = std::function<int64_t()>;
    // (pointer in screen coordinates, orientation, direction).
    using ScrollDelegate = std::function<void(const wxPoint&, int, int)>;

    // Without a clock the steady clock counts.
    explicit AutoScroller(Clock clock = {});
    ~AutoScroller() override;
    AutoScroller(const AutoScroller&) = delete;
    AutoScroller& operator=(const AutoScroller&) = delete;

    void update(IAutoScrollTarget& grid, const wxPoint& screenPosition);
    void stop();
    bool isRunning() const noexcept;
    // With a delegate, it scrolls both ways; without one the grid scrolls
    // vertically by lines.
    void setScrollDelegate(ScrollDelegate delegate) { delegate_ = std::move(delegate); }
    void setMargin(int pixels) noexcept { margin_ = pixels; }
    int margin() const noexcept { return margin_; }

    // One animation tick.
    void step();

    int dx() const noexcept { return dx_; }
    int dy() const noexcept { return dy_; }
    double verticalInterval() const noexcept { return verticalInterval_; }
    double horizontalInterval() const noexcept { return horizontalInterval_; }

private:
    Clock clock_;
    IAutoScrollTarget* grid_ = nullptr;
    wxPoint position_;
    int margin_ = kDefaultMargin;
    int dx_ = 0;
    int dy_ = 0;
    double verticalInterval_ = 0.5;
    double horizontalInterval_ = 0.5;
    int64_t verticalStart_ = 0;
    int64_t horizontalStart_ = 0;
    RefCountedGuardedPtr<AnimTimer> timer_;
    ScrollDelegate delegate_;
};

} // namespace zarn::gui::wx
