#pragma once
// A control whose number another control reads and writes: the drag
// handles, spin buttons and knobs change the value of their "buddy" through
// this interface, as a double.

#include <functional>

namespace zarn::gui::wx {

class Buddyable {
public:
    struct Range {
        double minimum = 0.0;
        double maximum = 0.0;
        // The change of value per step (or per pixel of a drag).
        double step = 1.0;
    };

    virtual ~Buddyable() = default;

    virtual double buddyValue() const = 0;
    // Sets the value from the paired control, shows it at once and reports it.
    virtual void setBuddyValue(double value) = 0;
    virtual Range buddyRange() const = 0;

    // When set, a paired control takes the range from here instead of buddyRange.
    std::function<Range()> rangeProvider;
};

} // namespace zarn::gui::wx
