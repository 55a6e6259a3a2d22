/*
 * Describes the filter kinds a channel input can have and turns a filter item into a name, a help
 * text or stored settings. Each kind is a Type, and one shared TypeModel lists those the current
 * display supports. Lookups first refresh that list from the item's setup, then ask each Type in
 * row order whether it matches the parameters. Applying a kind runs the other way: configure()
 * sets the sensor type, then the kind's write() stores its parameters.
 */
#include <channels/filters/ChannelFilterTypeModel.h>

#include <setup/channels/InputModifierChain.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>

namespace ChannelFilter {

namespace {

// Writes the cell to the sensor unless the sensor holds that value already.
template <typename Cell>
void writeCell(Cell& cell, SetupItem& sensor)
{
    cell.apply(sensor, typename Cell::value_type(cell.value));
}

// Text is compared after reading it back as UTF-16. A text that was never stored is written even
// when the cell is empty, because hasValue() is tested first.
void writeText(VidPropertyString<VID_VARSTR>& cell, SetupItem& sensor)
{
    std::u16string stored;
    if (sensor.hasValue(VID_VARSTR) && sensor.getUtf16(VID_VARSTR, stored) && zarn::String(stored) == cell.value)
        return;
    sensor.setUtf16(VID_VARSTR, cell.value.c_str());
}

// A null or no longer valid source is stored as a null reference, so the item does not keep
// pointing at a dead source.
void writeSource(SetupItem& item, uint16_t rid, const zarn::RCPtr<SetupItem>& source)
{
    item.setNamedReference(rid, source && source->isValid() ? source : zarn::RCPtr<SetupItem>());
}

} // namespace

// The name is translated once, here, while the tip stays untranslated and is translated each time
// it is shown. The owner is the key defineProperties() looks up parameter rows with; the kinds
// below pass literals for it.
Type::Type(zarn::String name, uint16_t kind, const char* help, const char16_t* tip, std::string_view owner)
    : name(zarn::translate(name).str()), kind(kind), help(help), tip(tip ? zarn::String(tip) : zarn::String()),
      owner_(owner)
{
}

void Type::defineProperties(zarn::Properties& properties, Params& params) const
{
    for (const ParameterRow* row : parameterRowsOf(owner_))
        row->bind(properties, params, parameterDescriptor(*row));
}

// Compares the kind alone, which is enough where one Type stands for one kind. The rolling types
// share a kind and narrow this further.
bool Type::matches(const Params& params) const
{
    if (!params.item || !params.item->isValid())
        return false;
    return params.item->referenceVidRef(kSensorReference) == kind;
}

// The base stores nothing; kinds with parameters override this.
void Type::write(Params&) const {}

// Does nothing without a valid item that belongs to a channel. The overrides of write() rely on
// that check, as some dereference params.item without testing it.
void Type::configure(Params& params) const
{
    if (!params.item || !params.item->isValid())
        return;
    SetupChannel* channel = params.item->channel();
    if (!channel)
        return;
    // Opened before the first change, so that the new sensor type and the parameters written after
    // it fall within one undo scope.
    SetupUndoScope scope(channel->item(),
                         zarn::translate(u"Configure \"%0\" filter on channel \"%1\"").arg(name).arg(channel->label()).str());
    // The type has to be set before write(), which puts the parameters into the sensor that
    // params.sensor() then returns.
    channel->setSensorType(kind);
    write(params);
}

// The reset source is a reference on the filter item, while the trigger is a value in its sensor.
// The source is therefore stored even when there is no sensor.
void ResetBase::write(Params& params) const
{
    writeSource(*params.item, kResetSourceReference, params.resetSource);
    if (const zarn::RCPtr<SetupItem> sensor = params.sensor())
        writeCell(params.resetTrigger, *sensor);
}

// Min, Max and Avg differ only in kind, texts and owner; ResetBase stores the parameters for all
// three.
Min::Min()
    : ResetBase(u"Minimum Since Reset", TID_MIN, "filter/FilterType/Min",
                u"A filter that outputs the minimum channel value seen since the last memory reset.",
                "ChannelFilter::Min")
{
}
Max::Max()
    : ResetBase(u"Maximum Since Reset", TID_MAX, "filter/FilterType/Max",
                u"A filter that outputs the maximum channel value seen since the last memory reset.",
                "ChannelFilter::Max")
{
}
Avg::Avg()
    : ResetBase(u"Average Since Reset", TID_AVERAGE, "filter/FilterType/Avg",
                u"A filter that outputs the average channel value since the last memory reset.", "ChannelFilter::Avg")
{
}

Limit::Limit()
    : Type(u"Value Reject", TID_LIMIT_FILTER, "filter/FilterType/ValueReject",
           u"A filter that only accepts new data that is within a certain range. Data that falls outside of this "
           u"range is discarded. (Previously called \"Limit Filter\".)",
           "ChannelFilter::Limit")
{
}
// Both bounds live in the sensor, so without one nothing is written. The two are stored as given,
// with no check of their order here.
void Limit::write(Params& params) const
{
    if (const zarn::RCPtr<SetupItem> sensor = params.sensor()) {
        writeCell(params.valueLimitMin, *sensor);
        writeCell(params.valueLimitMax, *sensor);
    }
}

RateReject::RateReject()
    : Type(u"Rate Reject", TID_RATE_FILTER, "filter/FilterType/RateReject",
           u"A filter that limits the rate of change of the selected channel. Data that changes faster than the rate "
           u"limit is discarded. (Previously called \"Rate Filter\".)",
           "ChannelFilter::RateReject")
{
}
void RateReject::write(Params& params) const
{
    if (const zarn::RCPtr<SetupItem> sensor = params.sensor())
        writeCell(params.rateLimitRate, *sensor);
}

Timeout::Timeout()
    : Type(u"Input Timeout Fallback", TID_TIMEOUT_SSR, "filter/FilterType/Timeout",
           u"A filter that watches whether its input is still being updated and outputs a default value in its "
           u"place when it is not. Typically used to replace a CAN channel that stops arriving, instead of showing "
           u"the last value received.",
           "ChannelFilter::Timeout")
{
}
void Timeout::write(Params& params) const
{
    if (const zarn::RCPtr<SetupItem> sensor = params.sensor()) {
        writeCell(params.timeoutValue, *sensor);
        writeCell(params.timeoutMillisec, *sensor);
    }
}

ErrorText::ErrorText()
    : Type(u"Error Text", TID_VALUE_OUT_OF_RANGE, "filter/FilterType/ErrorText",
           u"A filter that checks if a value is out of range to produce error text in the out of range condition.",
           "ChannelFilter::ErrorText")
{
}
// The compared value, the comparator and the text go to the sensor; the error source is a
// reference on the item and is written with or without a sensor.
void ErrorText::write(Params& params) const
{
    if (const zarn::RCPtr<SetupItem> sensor = params.sensor()) {
        writeCell(params.comparisonValue, *sensor);
        writeCell(params.comparator, *sensor);
        writeText(params.errorText, *sensor);
    }
    writeSource(*params.item, kErrorSourceReference, params.errorSource);
}

// All rolling types pass the same sensor kind to the base, so the mode is the only thing that
// tells them apart in a stored filter.
RollingBase::RollingBase(zarn::String name, uint16_t mode, const char* help, const char16_t* tip,
                         std::string_view owner)
    : Type(std::move(name), TID_TIME_FILTER_SSR, help, tip, owner), mode(mode)
{
}

// With a stored modifier of 2, for example, the kind test passes for all four rolling types, but
// only RollingAvg, whose mode is 2, matches.
bool RollingBase::matches(const Params& params) const
{
    return Type::matches(params) && params.rollingModifier.value == mode;
}

void RollingBase::write(Params& params) const
{
    // The clamp is optional; without one the mode is used as it is. The result goes back into the
    // cell first, because writeCell() stores the cell's value and matches() later compares that
    // same value with the mode.
    const uint16_t modifier = params.rollingModifier.clamp ? params.rollingModifier.clamp(mode) : mode;
    params.rollingModifier.value = modifier;
    if (const zarn::RCPtr<SetupItem> sensor = params.sensor()) {
        writeCell(params.updatePeriodMs, *sensor);
        // Sample and hold keeps the rolling period too, though it does not show it.
        writeCell(params.rollingPeriodMs, *sensor);
        writeCell(params.rollingModifier, *sensor);
    }
}

RollingMin::RollingMin()
    : RollingBase(u"Rolling Minimum", 1, "filter/FilterType/RollingMin",
                  u"A filter that outputs the minimum channel value seen over a rolling timeframe.",
                  "ChannelFilter::RollingMin")
{
}
// The modes are written to the sensor, so they are part of the stored data: maximum is 0 and
// minimum is 1. Renumbering them would make existing filters show up as another type.
RollingMax::RollingMax()
    : RollingBase(u"Rolling Maximum", 0, "filter/FilterType/RollingMax",
                  u"A filter that outputs the maximum channel value seen over a rolling timeframe.",
                  "ChannelFilter::RollingMax")
{
}
RollingAvg::RollingAvg()
    : RollingBase(u"Rolling Average", 2, "filter/FilterType/RollingAvg",
                  u"A filter that outputs the average channel value seen over a rolling timeframe.",
                  "ChannelFilter::RollingAvg")
{
}
SampleAndHold::SampleAndHold()
    : RollingBase(u"Sample and Hold", 3, "filter/FilterType/SampleAndHold",
                  u"A filter that takes a single channel value sample and outputs that value for a predetermined "
                  u"time, before another sample is taken and output.",
                  "ChannelFilter::SampleAndHold")
{
}

// Eight kinds cover the eleven registered types, since the four rolling ones share
// TID_TIME_FILTER_SSR. The answer does not depend on the display, unlike containsKind(), which
// looks only at the rows now listed.
bool isFilterKind(uint16_t tid) noexcept
{
    switch (tid) {
    case TID_MAX:
    case TID_MIN:
    case TID_AVERAGE:
    case TID_LIMIT_FILTER:
    case TID_RATE_FILTER:
    case TID_TIME_FILTER_SSR:
    case TID_TIMEOUT_SSR:
    case TID_VALUE_OUT_OF_RANGE:
        return true;
    default:
        return false;
    }
}

TypeModelTraits::TypeModelTraits()
{
    Column column(zarn::translate(u"Type").str());
    column.textFn = [](const std::unique_ptr<Type>& type) { return type ? type->name : zarn::String(); };
    column.toolTipFn = [](const std::unique_ptr<Type>& type) {
        return type ? zarn::translate(type->tip).str() : zarn::String();
    };
    columns.push_back(std::move(column));
}

// One model serves every setup, so its rows reflect whichever display was asked about last. Call
// updateForDisplay() or updateForItem() before relying on find() or a row number.
TypeModel& TypeModel::instance()
{
    static TypeModel model;
    return model;
}

template <typename T>
void TypeModel::registerType()
{
    // The object is built first because its kind is known only from its constructor; an
    // unsupported one is dropped again on return.
    auto type = std::make_unique<T>();
    if (!kinds_.contains(type->kind))
        return;
    // Appending tells the views of the new row, then resets the selection.
    append(std::move(type));
}

void TypeModel::updateForDisplay(const Setup& setup)
{
    // Comparing the sets keeps repeated calls cheap, which matters as names are looked up at each
    // repaint. When the sets differ the rows are rebuilt, so row numbers and Type pointers taken
    // earlier no longer hold.
    const std::set<uint16_t>& supported = setup.displayTypeInfo().supportedSensorTypes;
    if (supported == kinds_)
        return;
    // Must be set before the registrations below, as registerType() filters by it. The order of
    // those calls is the order of the rows.
    kinds_ = supported;
    clear();
    registerType<Min>();
    registerType<Max>();
    registerType<Avg>();
    registerType<Limit>();
    registerType<RateReject>();
    registerType<RollingMin>();
    registerType<RollingMax>();
    registerType<RollingAvg>();
    registerType<SampleAndHold>();
    registerType<Timeout>();
    registerType<ErrorText>();
}

// Without a valid item in a setup the list stays as it was.
void TypeModel::updateForItem(const Params& params)
{
    if (params.item && params.item->isValid())
        if (const SetupModel* setup = params.item->setup())
            updateForDisplay(*setup);
}

// Returns the first matching row, or -1. typeAt() turns -1 into null, so the two can be chained
// without a check between them.
int TypeModel::find(const Params& params) const
{
    for (size_t row = 0; row < rows().size(); ++row)
        if (rows()[row]->matches(params))
            return static_cast<int>(row);
    return -1;
}

const Type* TypeModel::typeAt(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < rows().size() ? rows()[static_cast<size_t>(row)].get() : nullptr;
}

bool TypeModel::containsKind(uint16_t tid) const
{
    return std::any_of(rows().begin(), rows().end(), [tid](const std::unique_ptr<Type>& type) { return type->kind == tid; });
}

zarn::String TypeModel::describe(const Params& params) const
{
    const Type* type = typeAt(find(params));
    if (!type) {
        // An entry of no known kind is named after its channel, while it lives.
        if (params.item && params.item->isValid())
            if (const SetupChannel* channel = params.item->channel())
                return channel->name();
        return zarn::translate(u"Unknown").str();
    }
    // The timeout is the one kind named with its values: 500 and 12.5 give "Timeout: 500ms =>
    // 12.5" before translation.
    if (type->kind == TID_TIMEOUT_SSR)
        return zarn::translate(u"Timeout: %0ms => %1")
            .arg(params.timeoutMillisec.value)
            .arg(zarn::doubleArg(params.timeoutValue.value, 'g', 6))
            .str();
    return type->name;
}

// Falls back to the description when no listed type matches, so the caller still gets the
// channel's name or "Unknown".
zarn::String TypeModel::helpText(const Params& params) const
{
    const Type* type = typeAt(find(params));
    if (!type)
        return describe(params);
    return zarn::translate(type->tip).str();
}

zarn::String describeFilter(const zarn::RCPtr<SetupItem>& filter)
{
    TypeModel& types = TypeModel::instance();
    // Only the rolling kinds (told apart by their mode) and the timeout (named
    // with its values) need their parameters: the rest are named by kind, as
    // every row of a list is read at each repaint.
    if (filter && filter->isValid())
        if (const SetupModel* setup = filter->setup()) {
            const uint16_t kind = filter->referenceVidRef(kSensorReference);
            if (kind != TID_TIME_FILTER_SSR && kind != TID_TIMEOUT_SSR) {
                types.updateForDisplay(*setup);
                // Matching by kind alone is enough here, since the only kind shared by several
                // types was ruled out above. A kind the display does not support has no row and
                // falls through to the channel's name.
                for (const std::unique_ptr<Type>& type : types.rows())
                    if (type->kind == kind)
                        return type->name;
                if (const SetupChannel* channel = filter->channel())
                    return channel->name();
                return zarn::translate(u"Unknown").str();
            }
        }
    // The rolling kinds, the timeout and filters without a setup take this longer path through the
    // full parameters.
    const Params params = Params::of(filter);
    types.updateForItem(params);
    return types.describe(params);
}

// Gives the plain type name, so a timeout comes without its values. describe() is reached only
// when no type matched, and then yields the channel's name or "Unknown".
zarn::String filterTypeName(const zarn::RCPtr<SetupItem>& filter)
{
    const Params params = Params::of(filter);
    TypeModel& types = TypeModel::instance();
    types.updateForItem(params);
    const Type* type = types.typeAt(types.find(params));
    return type ? type->name : types.describe(params);
}

void installFilterNames()
{
    // The chain gets its names through this callback: with details a timeout shows its values,
    // without them only its type.
    InputModifierChain::setFilterNamer([](const zarn::RCPtr<SetupItem>& filter, bool details) {
        return details ? describeFilter(filter) : filterTypeName(filter);
    });
}

zarn::String filterHelpText(const zarn::RCPtr<SetupItem>& filter)
{
    const Params params = Params::of(filter);
    TypeModel& types = TypeModel::instance();
    types.updateForItem(params);
    return types.helpText(params);
}

} // namespace ChannelFilter
