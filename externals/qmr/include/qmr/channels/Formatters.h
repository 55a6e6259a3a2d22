#pragma once
// The formatter kinds: a user's display-format text, lap numbers and times.

#include "qmr/channels/DisplayFormat.h"
#include "qmr/channels/Formatter.h"

namespace qmr {

// Follows a display-format text; a bad text still formats, as plain numbers,
// and keeps its error in displayFormat().error.
class UserFormatter : public Formatter {
public:
    explicit UserFormatter(const zarn::String& formatText);
    ~UserFormatter() override;

    zarn::String format(const zarncom::ScalarValue& value) const override;
    const DisplayFormat& displayFormat() const noexcept { return format_; }

private:
    DisplayFormat format_;
};

// "Lap ?" below 0, "Out Lap" for 0, "Lap n" otherwise.
class LapFormatter : public Formatter {
public:
    ~LapFormatter() override;
    zarn::String format(const zarncom::ScalarValue& value) const override;
};

// The value as seconds, in the duration form with three decimals ("1:02:03.500").
class TimeFormatter : public Formatter {
public:
    ~TimeFormatter() override;
    zarn::String format(const zarncom::ScalarValue& value) const override;
};

} // namespace qmr
