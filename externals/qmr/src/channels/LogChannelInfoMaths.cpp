// The maths side of a channel definition: the defaults of a maths channel
// and the script that an adjustment stands for.

#include <string>

#include "qmr/channels/LogChannelInfo.h"

namespace qmr {
namespace {

using zarncom::ScalarValue;

// The type code picks the text form: 0x40 marks a floating value, formatted from its double
// because its payload holds the bit pattern; 0x80 marks a signed integer.
zarn::String scriptNumber(const ScalarValue& value)
{
    const uint32_t code = value.code();
    if ((code & 0x40) != 0) {
        zarn::String out;
        zarn::String::formatDouble(value.toDouble(), 'f', -1, out);
        return out;
    }
    if ((code & 0x80) != 0)
        return zarn::String::number(static_cast<long long>(value.payload()));
    // An unsigned payload with its top bit set would print as negative through long long, so it
    // goes through std::to_string.
    return zarn::fromUtf8(std::to_string(value.payload()));
}

zarn::String scriptReal(double value)
{
    return zarn::String::number(value, 'g', 6);
}

} // namespace

void LogChannelInfo::makeMathDefaults()
{
    setFlag(kOwnData, true);
    // The channel writes typed reals: no raw storage to decode.
    setFlag(kRawBitOps, false);
    rawLayout.storageType = int32_t(ScalarValue::kDouble);
    rawLayout.sampleBytes = 8;
    ensureSensorInfo();
    rate = SampleRate(SampleRate::Undefined, Rational{1, 1});
}

void LogChannelInfo::buildFilterScript()
{
    if (!hasFlag(kIsAdjustment))
        return;
    if (base.empty()) {
        // An adjustment without a base has no source to filter, so an older script must not
        // remain.
        script.clear();
        return;
    }
    // Built from the inside out: each stage wraps the text made so far, so the offset comes before
    // declick and declick before the filter. Base Speed with integer offset 2, no declick,
    // filterKind 2, filterHz1 5 and no taps gives filter_lp('Speed' + 2,5).
    zarn::String expr = u"'" + base + u"'";
    if (offset.code() != 0)
        expr += u" + " + scriptNumber(offset);
    if (declickKind == 1)
        expr = u"declick(" + expr + u"," + scriptNumber(declickThreshold) + u"," +
               zarn::String::number(static_cast<long long>(declickMaxWidth)) + u")";
    // A count of 0 drops the argument together with its comma.
    const zarn::String taps =
        filterTaps != 0 ? u"," + zarn::String::number(static_cast<long long>(filterTaps)) : zarn::String();
    switch (filterKind) {
    case 1:
        expr = u"filter_avg(" + expr + taps + u")";
        break;
    case 2:
        expr = u"filter_lp(" + expr + u"," + scriptReal(filterHz1) + taps + u")";
        break;
    case 3:
        expr = u"filter_hp(" + expr + u"," + scriptReal(filterHz1) + taps + u")";
        break;
    case 4:
        expr = u"filter_bp(" + expr + u"," + scriptReal(filterHz1) + u"," + scriptReal(filterHz2) + taps + u")";
        break;
    case 5:
        expr = u"filter_bs(" + expr + u"," + scriptReal(filterHz1) + u"," + scriptReal(filterHz2) + taps + u")";
        break;
    case 6:
        expr = u"filter_gaussian(" + expr + taps + u")";
        break;
    default:
        break;
    }
    script = expr;
}

} // namespace qmr
