#pragma once
// zarn::gui::wx::ToolTipService: the process-wide tool-tip timing. How long
// the pointer must rest before a tip shows, and how long it stays; the times
// are read when a tip is next shown, and a show time of 0 or less shows none.

#include "zarn/base/GuardedObject.h"

namespace zarn::gui::wx {

class ToolTipService : public GuardedObject {
public:
    static constexpr double kDefaultDwellTime = 0.5;
    static constexpr double kDefaultShowTime = 5.0;

    // Made on first use and kept until the program ends.
    static ToolTipService& instance();

    // Seconds; stored as given, with no bound.
    double dwellTime() const noexcept { return dwellTime_; }
    void setDwellTime(double seconds) noexcept { dwellTime_ = seconds; }
    double showTime() const noexcept { return showTime_; }
    void setShowTime(double seconds) noexcept { showTime_ = seconds; }

    bool showsTips() const noexcept { return showTime_ > 0.0; }

private:
    double dwellTime_ = kDefaultDwellTime;
    double showTime_ = kDefaultShowTime;
};

} // namespace zarn::gui::wx
