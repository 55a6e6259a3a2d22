/*
 * Recognises which kind of filter a setup item represents and supplies its display name and help
 * text. Params::of reads the needed values from the item's sensor reference once, and TypeModel
 * compares them with a fixed table in which the first matching row wins. Names and tips are stored
 * untranslated and translated on each request. describe and helpText both start from find and have
 * a fallback for items that match no row.
 */
#include <channels/model/ChannelFilterTypeModel.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>

namespace ChannelFilter {

namespace {

// Params::of reads values through this reference and Type::matches reads the kind through it, so
// both must use the same number.
constexpr uint16_t kSensorReference = 65;

} // namespace

// The item is stored even when it is invalid, so users of Params have to check it again. Without a
// sensor, the values keep their defaults.
Params Params::of(const zarn::RCPtr<SetupItem>& item)
{
    Params params;
    params.item = item;
    if (!item || !item->isValid())
        return params;
    if (const zarn::RCPtr<SetupItem> sensor = item->getReference(kSensorReference)) {
        sensor->getValueTP<uint16_t>(VID_ROLLING_MODIFIER, &params.rollingModifier);
        sensor->getValueTP<uint16_t>(VID_MILLISECS, &params.timeoutMs);
        sensor->getValueTP<double>(VID_DOUBLE, &params.fallback);
    }
    return params;
}

// The kind must match, and a mode of 0 or more must also equal the rolling modifier; a negative
// mode accepts any. For TID_TIME_FILTER_SSR, modifier 2 gives "Rolling Average", while 5 matches
// no row.
bool Type::matches(const Params& params) const
{
    if (!params.item || !params.item->isValid())
        return false;
    if (params.item->referenceVidRef(kSensorReference) != kind)
        return false;
    return mode < 0 || params.rollingModifier == mode;
}

const TypeModel& TypeModel::instance()
{
    static const TypeModel model;
    return model;
}

// Each row holds a name, kind, mode, image path and tip. Rows that share a kind need different
// modes, and a row with mode -1 placed before them would hide them, because find stops at the
// first match.
TypeModel::TypeModel()
    : types_{
          {u"Minimum Since Reset", TID_MIN, -1, "filter/FilterType/Min",
           u"A filter that outputs the minimum channel value seen since the last memory reset."},
          {u"Maximum Since Reset", TID_MAX, -1, "filter/FilterType/Max",
           u"A filter that outputs the maximum channel value seen since the last memory reset."},
          {u"Average Since Reset", TID_AVERAGE, -1, "filter/FilterType/Avg",
           u"A filter that outputs the average channel value since the last memory reset."},
          {u"Value Reject", TID_LIMIT_FILTER, -1, "filter/FilterType/ValueReject",
           u"A filter that only accepts new data that is within a certain range. Data that falls outside of this "
           u"range is discarded. (Previously called \"Limit Filter\".)"},
          {u"Rate Reject", TID_RATE_FILTER, -1, "filter/FilterType/RateReject",
           u"A filter that limits the rate of change of the selected channel. Data that changes faster than the rate "
           u"limit is discarded. (Previously called \"Rate Filter\".)"},
          {u"Rolling Minimum", TID_TIME_FILTER_SSR, 1, "filter/FilterType/RollingMin",
           u"A filter that outputs the minimum channel value seen over a rolling timeframe."},
          {u"Rolling Maximum", TID_TIME_FILTER_SSR, 0, "filter/FilterType/RollingMax",
           u"A filter that outputs the maximum channel value seen over a rolling timeframe."},
          {u"Rolling Average", TID_TIME_FILTER_SSR, 2, "filter/FilterType/RollingAvg",
           u"A filter that outputs the average channel value seen over a rolling timeframe."},
          {u"Sample and Hold", TID_TIME_FILTER_SSR, 3, "filter/FilterType/SampleAndHold",
           u"A filter that takes a single channel value sample and outputs that value for a predetermined time, "
           u"before another sample is taken and output."},
          {u"Input Timeout Fallback", TID_TIMEOUT_SSR, -1, "filter/FilterType/Timeout",
           u"A filter that watches whether its input is still being updated and outputs a default value in its "
           u"place when it is not. Typically used to replace a CAN channel that stops arriving, instead of showing "
           u"the last value received."},
          {u"Error Text", TID_VALUE_OUT_OF_RANGE, -1, "filter/FilterType/ErrorText",
           u"A filter that checks if a value is out of range to produce error text in the out of range condition."},
      }
{
}

int TypeModel::find(const Params& params) const
{
    for (size_t row = 0; row < types_.size(); ++row)
        if (types_[row].matches(params))
            return static_cast<int>(row);
    return -1;
}

// Looks at the kind alone, so it can be true for an item whose mode matches no row.
bool TypeModel::containsKind(uint16_t tid) const
{
    return std::any_of(types_.begin(), types_.end(), [tid](const Type& type) { return type.kind == tid; });
}

zarn::String TypeModel::describe(const Params& params) const
{
    const int row = find(params);
    if (row < 0) {
        // An entry of no known kind is named after its channel, while it lives.
        if (params.item && params.item->isValid())
            if (const SetupChannel* channel = params.item->channel())
                return channel->name();
        return zarn::translate(u"Unknown").str();
    }
    const Type& type = types_[static_cast<size_t>(row)];
    // The timeout filter shows its settings instead of its name: 500 ms with a fallback of 0 reads
    // "Timeout: 500ms => 0".
    if (type.kind == TID_TIMEOUT_SSR)
        return zarn::translate(u"Timeout: %0ms => %1")
            .arg(params.timeoutMs)
            .arg(zarn::doubleArg(params.fallback, 'g', 6))
            .str();
    return zarn::translate(type.name).str();
}

// An unknown entry gets the same text as in describe, its channel's name or "Unknown", so its
// tooltip repeats the cell.
zarn::String TypeModel::helpText(const Params& params) const
{
    const int row = find(params);
    if (row < 0)
        return describe(params);
    const Type& type = types_[static_cast<size_t>(row)];
    return type.tip ? zarn::translate(type.tip).str() : zarn::String();
}

} // namespace ChannelFilter
