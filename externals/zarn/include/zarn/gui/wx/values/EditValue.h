#pragma once
// zarn::gui::wx::EditValue: the value behind a composite number editor. It
// maps between the editor's text, a control's position in [0, 1] and the
// value itself, and does its own rounding and clamping, so that the editor
// never has to know the value's range or format.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/text/Buddyable.h"

namespace zarn::gui::wx {

class EditValue : public thread::RCObjectBase {
public:
    using Range = Buddyable::Range;

    // Text that is no value leaves the value as it was.
    virtual void setText(const String& text) = 0;
    virtual void setPosition(double position) = 0;
    virtual void setValue(double value) = 0;
    virtual String text() const = 0;
    virtual double position() const = 0;
    virtual double value() const = 0;
    virtual void step(int steps) = 0;
    virtual Range range() const = 0;
};

} // namespace zarn::gui::wx
