#pragma once
// How long the pointer rests before a tool tip shows and how long it stays,
// in seconds. The preferences edit them; the window side follows `changed`.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

namespace vantic::settings {

class ToolTipTimes : public zarn::GuardedObject {
public:
    static constexpr double kDefaultDwell = 0.5;
    static constexpr double kDefaultShow = 5.0;

    static ToolTipTimes& instance();

    double dwellTime() const noexcept { return dwell_; }
    // Negative and non-finite times are taken as 0.
    void setDwellTime(double seconds);
    double showTime() const noexcept { return show_; }
    // 0 turns tool tips off.
    void setShowTime(double seconds);

    // After every change of either time.
    zarn::Signal<> changed;

private:
    double dwell_ = kDefaultDwell;
    double show_ = kDefaultShow;
};

} // namespace vantic::settings
