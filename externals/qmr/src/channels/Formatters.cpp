#include "qmr/channels/Formatters.h"

#include <cmath>

#include "qmr/time/TimeValue.h"
#include "zarn/base/Format.h"

namespace qmr {

UserFormatter::UserFormatter(const zarn::String& formatText)
{
    format_.parse(zarn::toUtf8(formatText));
}

UserFormatter::~UserFormatter() = default;

zarn::String UserFormatter::format(const zarncom::ScalarValue& value) const
{
    return zarn::fromUtf8(format_.formatValue(value));
}

LapFormatter::~LapFormatter() = default;

zarn::String LapFormatter::format(const zarncom::ScalarValue& value) const
{
    // NaN is no lap number; other values are cut to 32 bits as the laps count.
    if (value.isFloating() && std::isnan(value.toDouble()))
        return zarn::translate(u"Lap ?").str();
    zarncom::ScalarValue lap = value;
    lap.convertTo(zarncom::ScalarValue::kS32);
    const auto n = static_cast<int32_t>(static_cast<uint32_t>(lap.payload()));
    if (n < 0)
        return zarn::translate(u"Lap ?").str();
    if (n == 0)
        return zarn::translate(u"Out Lap").str();
    return zarn::translate(u"Lap %0").arg(n).str();
}

TimeFormatter::~TimeFormatter() = default;

zarn::String TimeFormatter::format(const zarncom::ScalarValue& value) const
{
    const double seconds = value.toDouble();
    const double nanoseconds = std::trunc(seconds * 1e9);
    // A time no 64-bit nanosecond count holds (NaN too) keeps its plain form.
    if (!(nanoseconds >= -9223372036854775808.0 && nanoseconds < 9223372036854775808.0))
        return zarn::fromUtf8(DisplayFormat::plainNumber(seconds));
    zarn::String out;
    formatDuration(static_cast<int64_t>(nanoseconds), out, 3);
    return out;
}

} // namespace qmr
