#pragma once
// What the multiplex field of a receive signal holds, shows and steps: one
// number, -2 the multiplexor ("Multiplexor"), -1 not multiplexed ("Off"), 0
// to 4294967295 the multiplex index a signal is carried at. Every value that
// reaches it is clamped into that range.

#include "zarn/base/String.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/value/Variant.h"

#include <cstdint>

namespace can {

class CanMultiplexSpinDelegate : public zarn::gui::wx::SpinBoxDelegate {
public:
    static constexpr int64_t kMultiplexor = -2;
    static constexpr int64_t kOff = -1;
    static constexpr int64_t kMaxIndex = 4294967295;

    // "Off" and "Multiplexor" translated, an index in decimal.
    zarn::String text() const override;
    // Empty or "Off" (either translated, any letter case) -1, "Multiplexor"
    // -2, else an integer in any base the tree reads (0x, $, b prefixes; a
    // trailing h), clamped. Other text is refused and the value kept. False
    // also when the value stays as it was.
    bool parse(const zarn::String& text) override;
    bool step(int direction) override;
    zarn::Variant value() const override { return zarn::Variant(static_cast<long long>(value_)); }
    // The variant's integer, clamped; false when that is the value already
    // or the variant holds no integer.
    bool setValue(const zarn::Variant& value) override;

    int64_t number() const noexcept { return value_; }
    bool setNumber(int64_t number);

private:
    int64_t value_ = kOff;
};

} // namespace can
