// The members of the legacy maths expression that fill a channel definition.

#include <algorithm>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/legacy/LegacyMath.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

void LegacyMathExpression::applyTo(LogChannelInfo& definition) const
{
    // Translated first: a token list that does not parse leaves the definition as it was.
    zarn::String script;
    translateLegacyMathScript(*this, script);

    constexpr auto kDouble = static_cast<int32_t>(zarncom::ScalarValue::kDouble);
    definition.name = name;
    definition.setFlag(ChannelSettings::kOwnData, true);
    definition.setFlag(ChannelSettings::kRaw, false);
    definition.setFlag(ChannelSettings::kAutoRange, autoRange);
    definition.rawLayout.storageType = kDouble;
    definition.rawLayout.sampleBytes = 8;
    definition.script = std::move(script);
    definition.minimum = std::min(minimum, maximum);
    definition.maximum = std::max(minimum, maximum);

    definition.ensureSensorInfo();
    LogSensorInfo& sensor = *definition.sensorInfo();
    sensor.dataType = kDouble;
    sensor.sampleBytes = 8;
    sensor.rangeLow = minimum;
    sensor.rangeHigh = maximum;
}

void importLegacyMathChannel(OP5_ITEM mathsItem, LogChannelInfo& definition)
{
    LegacyMathExpression expression;
    expression.read(mathsItem);
    expression.applyTo(definition);
}

} // namespace qmr
