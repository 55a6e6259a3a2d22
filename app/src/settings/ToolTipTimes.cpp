/*
 * Holds the two tool tip times in one shared object, whose setters normalise a value first and
 * emit `changed` only when it differs.
 */
#include "settings/ToolTipTimes.h"

#include <cmath>

namespace vantic::settings {

namespace {

double toolTipSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

} // namespace

ToolTipTimes& ToolTipTimes::instance()
{
    static ToolTipTimes times;
    return times;
}

void ToolTipTimes::setDwellTime(double seconds)
{
    const double value = toolTipSeconds(seconds);
    // Compared after normalising, so setting -3 while 0 is held emits nothing.
    if (value == dwell_)
        return;
    dwell_ = value;
    changed.emit();
}

void ToolTipTimes::setShowTime(double seconds)
{
    const double value = toolTipSeconds(seconds);
    if (value == show_)
        return;
    show_ = value;
    changed.emit();
}

} // namespace vantic::settings
