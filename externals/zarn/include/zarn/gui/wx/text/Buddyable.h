#pragma once
// zarn::gui::wx::Buddyable: a control whose number another control reads and
// writes, its "buddy" (a drag handle over an edit, a knob beside an edit).

#include <functional>

namespace zarn::gui::wx {

class Buddyable {
public:
    // step: the change of value per pixel of drag.
    struct Range {
        double minimum = 0.0;
        double maximum = 0.0;
        double step = 0.0;
    };

    virtual ~Buddyable() = default;

    virtual double buddyValue() = 0;
    virtual void setBuddyValue(double value) = 0;
    virtual Range buddyRange() = 0;

    // When set, drag handles ask it for the range instead of buddyRange.
    std::function<Range()> rangeProvider;
};

} // namespace zarn::gui::wx
