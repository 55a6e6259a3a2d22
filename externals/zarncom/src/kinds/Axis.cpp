#include "zarncom/kinds/Axis.h"

#include <algorithm>
#include <cmath>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/values/ExactArithmetic.h"
#include "zarncom/values/ValueFormat.h"

namespace zarncom {

namespace {

// start + i x step: a signed step from an unsigned start may go below zero.
ScalarValue stepped(const ScalarValue& start, const ScalarValue& step, uint32_t i) noexcept
{
    const ScalarValue span =
        detail::exact(step, detail::Arith::Mul, ScalarValue::fromSigned(int64_t(i), ScalarValue::kS32), step.code());
    return detail::exact(start, detail::Arith::Add, span, start.code());
}

} // namespace

FormaterMixin::FormaterMixin() = default;
FormaterMixin::FormaterMixin(const FormaterMixin& other)
    : format_(other.format_ ? std::make_unique<ValueFormat>(*other.format_) : nullptr)
{
}
FormaterMixin& FormaterMixin::operator=(const FormaterMixin& other)
{
    if (this != &other)
        format_ = other.format_ ? std::make_unique<ValueFormat>(*other.format_) : nullptr;
    return *this;
}
FormaterMixin::~FormaterMixin() = default;

Axis::Axis(const Axis& other)
    : MetaObject(other), FormaterMixin(other), inputIndex(other.inputIndex), userScalarIndex(other.userScalarIndex),
      channelOption(other.channelOption), tableOption(other.tableOption), extra(other.extra),
      ownUnitId(other.ownUnitId), breakpoints(other.breakpoints), definitionRoot_(other.definitionRoot_),
      count_(other.count_), storedCount_(other.storedCount_), kindFlags_(other.kindFlags_), start_(other.start_),
      offset_(other.offset_), formatText_(other.formatText_)
{
}

void Axis::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Axis>(visitor, *this))
        MetaObject::accept(visitor);
}

// --- where the quantities come from ---

bool Axis::countFromOption() const noexcept { return (kindFlags_ & kFlagBits) != 0 && (kindFlags_ & kCountFromOption) != 0; }

bool Axis::startFromOption() const noexcept
{
    return (kindFlags_ & kFlagBits) != 0 ? (kindFlags_ & kStartFromOption) != 0 : kindFlags_ == kLegacyOptions;
}

bool Axis::offsetFromOption() const noexcept
{
    return (kindFlags_ & kFlagBits) != 0 ? (kindFlags_ & kOffsetFromOption) != 0 : kindFlags_ == kLegacyOptions;
}

bool Axis::isTableDriven() const noexcept
{
    return (kindFlags_ & kFlagBits) != 0 ? (kindFlags_ & kFromTable) != 0 : kindFlags_ == kLegacyTable;
}

namespace {

// An option index held in a double field; none for what no index can be.
int32_t indexOf(double value)
{
    return std::isfinite(value) && value >= 0 && value < 2147483648.0 ? static_cast<int32_t>(value) : -1;
}

} // namespace

Option* Axis::optionAt(int32_t index) const
{
    return definitionRoot_ != nullptr ? definitionRoot_->optionAt(index) : nullptr;
}

Option* Axis::countOption() const { return countFromOption() ? optionAt(static_cast<int32_t>(count_)) : nullptr; }
Option* Axis::startOption() const { return startFromOption() ? optionAt(indexOf(start_)) : nullptr; }
Option* Axis::offsetOption() const { return offsetFromOption() ? optionAt(indexOf(offset_)) : nullptr; }

namespace {

// The enumeration text of the option's current value; false when the option
// is not enumerated or the value has no text.
bool enumerationText(Option& option, ICalibration* cal, zarn::String& text)
{
    Enumeration* enumeration = option.enumeration(cal);
    if (enumeration == nullptr)
        return false;
    const int32_t entry = enumeration->indexOf(option.readValue(kNoIndexes, nullptr, cal));
    if (entry < 0)
        return false;
    text = enumeration->textAt(entry);
    return true;
}

} // namespace

Table* Axis::breakpointTable(ICalibration* cal) const
{
    if (definitionRoot_ == nullptr)
        return nullptr;
    if (Option* option = optionAt(tableOption)) {
        zarn::String name;
        return enumerationText(*option, cal, name) ? definitionRoot_->tableByName(name) : nullptr;
    }
    if (!isTableDriven())
        return nullptr;
    return definitionRoot_->tableAt(inputIndex);
}

MetaObject* Axis::input(ICalibration* cal) const
{
    if (Table* table = breakpointTable(cal)) {
        MetaObject* own = table->axisAt(0, cal);
        return own != nullptr && own != table ? own->axisInput(0, cal) : nullptr;
    }
    if (definitionRoot_ == nullptr)
        return nullptr;
    if (Option* option = optionAt(channelOption)) {
        zarn::String name;
        if (enumerationText(*option, cal, name))
            return definitionRoot_->parameterByName(name);
        if (option->enumeration(cal) != nullptr)
            return nullptr;
        return option->referencedObject(cal);
    }
    return definitionRoot_->parameterAt(inputIndex);
}

UserScalar* Axis::userScalar(ICalibration*)
{
    return definitionRoot_ != nullptr ? definitionRoot_->userScalarAt(userScalarIndex) : nullptr;
}

ScalarValue Axis::throughScalar(const ScalarValue& value, ICalibration* cal)
{
    UserScalar* scalar = userScalar(cal);
    return scalar != nullptr && scalar->isEnabled() ? scalar->apply(value, kNoIndexes, cal) : value;
}

ScalarValue Axis::backThroughScalar(const ScalarValue& value, ICalibration* cal)
{
    UserScalar* scalar = userScalar(cal);
    return scalar != nullptr && scalar->isEnabled() ? scalar->invert(value, kNoIndexes, cal) : value;
}

// --- breakpoints ---

ScalarValue Axis::startValue(ICalibration* cal)
{
    if (startFromOption()) {
        Option* option = startOption();
        return option != nullptr ? option->toEngineering(option->readValue(kNoIndexes, nullptr, cal), kNoIndexes, cal)
                                 : ScalarValue::fromDouble(0);
    }
    return throughScalar(ScalarValue::fromDouble(start_), cal);
}

ScalarValue Axis::offsetValue(ICalibration* cal)
{
    if (offsetFromOption()) {
        Option* option = offsetOption();
        return option != nullptr ? option->toEngineering(option->readValue(kNoIndexes, nullptr, cal), kNoIndexes, cal)
                                 : ScalarValue::fromDouble(1.0);
    }
    const ScalarValue offset = ScalarValue::fromDouble(offset_ == 0 ? 1.0 : offset_);
    UserScalar* scalar = userScalar(cal);
    if (scalar == nullptr || !scalar->isEnabled())
        return offset;
    return scalar->apply(offset, kNoIndexes, cal) - scalar->apply(ScalarValue::fromDouble(0), kNoIndexes, cal);
}

ScalarValue Axis::breakpoint(uint32_t i, ICalibration* cal)
{
    const ScalarValue start = startValue(cal);
    if (i == 0)
        return start;
    return stepped(start, offsetValue(cal), i);
}

void Axis::setStart(double value)
{
    if (startFromOption())
        throw zarn::Exception(zarn::translate(u"Cannot set fixed start on Axis that uses a start option"));
    start_ = value;
}

void Axis::setOffset(double value)
{
    if (offsetFromOption())
        throw zarn::Exception(zarn::translate(u"Cannot set fixed offset on Axis that uses a offset option"));
    offset_ = value;
}

void Axis::setFormatText(const zarn::String& text)
{
    formatText_ = text;
    if (text.empty()) {
        format_.reset();
        return;
    }
    format_ = std::make_unique<ValueFormat>();
    format_->parse(text);
}

// --- the object operations ---

zarn::String Axis::text(int column, ICalibration* cal)
{
    switch (column) {
    case 0:
        return displayName(cal);
    case 4:
        return label_;
    case 6:
        if (MetaObject* in = input(cal))
            return in->displayName(cal);
        if (Table* table = breakpointTable(cal))
            return table->displayName(cal);
        return displayName(cal);
    default:
        return {};
    }
}

uint32_t Axis::elementCount(ICalibration* cal)
{
    if (countFromOption()) {
        Option* option = countOption();
        if (option == nullptr)
            return 0;
        const double n = option->toEngineering(option->readValue(kNoIndexes, nullptr, cal), kNoIndexes, cal).toDouble();
        return std::isfinite(n) && n > 0 ? static_cast<uint32_t>(std::min(n, double(UINT32_MAX))) : 0;
    }
    if (Table* table = breakpointTable(cal))
        return std::min(table->elementCount(cal), count_);
    return count_;
}

bool Axis::hasDynamicSize(ICalibration* cal)
{
    if (countFromOption())
        return true;
    Table* table = breakpointTable(cal);
    return table != nullptr && table->hasDynamicSize(cal);
}

bool Axis::isWritable(ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->isWritable(cal);
    if (Option* option = startOption(); option != nullptr && option->isWritable(cal))
        return true;
    Option* option = offsetOption();
    return option != nullptr && option->isWritable(cal);
}

ScalarValue Axis::readValue(const IndexVector& idx, uint8_t* state, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->readValue(idx, state, cal);
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    if (!breakpoints.empty())
        return i < breakpoints.size() ? breakpoints[i] : ScalarValue();
    if (Option* option = i == 0 ? startOption() : offsetOption())
        return option->readValue(kNoIndexes, state, cal);
    return toRaw(breakpoint(i, cal), idx, cal);
}

ScalarValue Axis::readValueQuietly(const IndexVector& idx, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->readValueQuietly(idx, cal);
    return {};
}

bool Axis::writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->writeValue(raw, idx, mode, cal);
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    Option* option = i == 0 ? startOption() : offsetOption();
    return option != nullptr && option->writeValue(raw, kNoIndexes, mode, cal);
}

ScalarValue Axis::stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->stepRaw(raw, steps, idx, cal);
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    if (Option* option = i == 0 ? startOption() : offsetOption())
        return option->stepRaw(raw, steps, kNoIndexes, cal);
    return raw.step(steps);
}

ScalarValue Axis::toEngineering(const ScalarValue& raw, const IndexVector& idx, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->toEngineering(raw, idx, cal);
    if (!breakpoints.empty())
        return throughScalar(raw, cal);
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    if (i != 0) {
        Option* offset = offsetOption();
        if (offset == nullptr)
            return breakpoint(i, cal);
        Option* start = startOption();
        const ScalarValue base = start != nullptr
                                     ? start->toEngineering(start->readValue(kNoIndexes, nullptr, cal), kNoIndexes, cal)
                                     : ScalarValue::fromDouble(0);
        return throughScalar(stepped(base, offset->toEngineering(raw, kNoIndexes, cal), i), cal);
    }
    if (Option* start = startOption())
        return throughScalar(start->toEngineering(raw, kNoIndexes, cal), cal);
    return breakpoint(0, cal);
}

ScalarValue Axis::toRaw(const ScalarValue& value, const IndexVector& idx, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->toRaw(value, idx, cal);
    const ScalarValue e = backThroughScalar(value, cal);
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    const uint32_t type = rawType(cal);
    if (i != 0) {
        if (Option* offset = offsetOption()) {
            Option* start = startOption();
            const ScalarValue base =
                start != nullptr ? start->toEngineering(start->readValue(kNoIndexes, nullptr, cal), kNoIndexes, cal)
                                 : ScalarValue::fromDouble(0);
            const double span = detail::exact(e, detail::Arith::Sub, base, e.code()).toDouble();
            return offset->toRaw(ScalarValue::fromDouble(span / double(i)), kNoIndexes, cal);
        }
        ScalarValue index = ScalarValue::fromSigned(int64_t(i), ScalarValue::kS32);
        index.convertTo(type);
        return index;
    }
    if (Option* start = startOption())
        return start->toRaw(e, kNoIndexes, cal);
    ScalarValue zero = ScalarValue::fromSigned(0, ScalarValue::kS32);
    zero.convertTo(type);
    return zero;
}

void Axis::formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx, int precision,
                     ICalibration* cal)
{
    if (Table* table = breakpointTable(cal)) {
        table->formatRaw(text, raw, idx, precision, cal);
        return;
    }
    formatValue(text, toEngineering(raw, idx, cal), idx, precision, cal);
}

namespace {

// The smallest integer kind that holds both limits.
uint32_t narrowestKind(const ScalarValue& min, const ScalarValue& max)
{
    const double low = min.toDouble();
    const double high = max.toDouble();
    if (low < 0 || high < 0) {
        const double magnitude = std::max(std::fabs(low), std::fabs(high));
        if (magnitude > 0x7FFF)
            return magnitude >= 2147483648.0 ? ScalarValue::kS64 : ScalarValue::kS32;
        return magnitude > 127 ? ScalarValue::kS16 : ScalarValue::kS8;
    }
    const double magnitude = std::max(low, high);
    if (magnitude > 0xFFFF)
        return magnitude >= 4294967296.0 ? ScalarValue::kU64 : ScalarValue::kU32;
    return magnitude >= 256 ? ScalarValue::kU16 : ScalarValue::kU8;
}

} // namespace

void Axis::formatValue(zarn::String& text, const ScalarValue& engineering, const IndexVector& idx, int precision,
                       ICalibration* cal)
{
    if (Table* table = breakpointTable(cal)) {
        table->formatValue(text, engineering, idx, precision, cal);
        return;
    }
    if (UserScalar* scalar = userScalar(cal); scalar != nullptr && scalar->valueFormat() != nullptr) {
        text = scalar->valueFormat()->format(engineering);
        return;
    }
    const bool fractional = isFractional(cal);
    if (format_) {
        ScalarValue value = engineering;
        if (!fractional && format_->base != 0) {
            ScalarValue min;
            ScalarValue max;
            limits(&min, &max, idx, false, cal);
            if (min.code() != ScalarValue::kEmpty && max.code() != ScalarValue::kEmpty)
                value.convertTo(narrowestKind(min, max));
        }
        text = format_->format(value);
        return;
    }
    if (fractional) {
        text = engineering.toDisplayString('f', precision);
        return;
    }
    ScalarValue value = engineering;
    if (value.isFloating())
        value.convertTo(ScalarValue::kS64);
    text = value.toString(10);
}

ScalarValue Axis::parseRaw(const zarn::String& text, const IndexVector& idx, bool* ok, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->parseRaw(text, idx, ok, cal);
    const ScalarValue value = ScalarValue::parse(text, engineeringType(cal));
    if (ok != nullptr)
        *ok = value.code() != ScalarValue::kEmpty;
    return toRaw(value, idx, cal);
}

void Axis::rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal)) {
        table->rawLimits(min, max, idx, cal);
        return;
    }
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    if (i == 0) {
        if (Option* start = startOption())
            start->rawLimits(min, max, kNoIndexes, cal);
        return;
    }
    if (Option* offset = offsetOption()) {
        offset->rawLimits(min, max, kNoIndexes, cal);
        return;
    }
    ScalarValue low;
    ScalarValue high;
    limits(&low, &high, idx, false, cal);
    if (min != nullptr)
        *min = toRaw(low, idx, cal);
    if (max != nullptr)
        *max = toRaw(high, idx, cal);
}

void Axis::limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool useCache, ICalibration* cal)
{
    if (Table* table = breakpointTable(cal)) {
        table->limits(min, max, idx, useCache, cal);
        return;
    }
    const uint32_t i = idx.count > 0 && idx.data != nullptr ? idx.data[0] : 0;
    if (Option* start = startOption(); i == 0 && start != nullptr) {
        start->limits(min, max, kNoIndexes, useCache, cal);
        return;
    }
    if (Option* offset = offsetOption()) {
        offset->limits(min, max, kNoIndexes, useCache, cal);
        return;
    }
    const ScalarValue start = startValue(cal);
    if (min != nullptr)
        *min = start;
    if (max != nullptr)
        *max = start + ScalarValue::fromDouble(double(elementCount(cal)) * (offset_ == 0 ? 1.0 : offset_));
}

MetaObject* Axis::getDependency(uint32_t i, ICalibration* cal)
{
    switch (i) {
    case 0:
        if (isTableDriven())
            return breakpointTable(cal);
        return input(cal);
    case 1:
        return userScalar(cal);
    case 2:
        return countOption();
    case 3:
        return startOption();
    case 4:
        return offsetOption();
    case 5:
        return channelOption >= 0 ? optionAt(channelOption) : nullptr;
    case 6:
        return tableOption >= 0 ? optionAt(tableOption) : nullptr;
    default:
        return nullptr;
    }
}

MetaObject* Axis::axisInput(uint32_t i, ICalibration* cal) { return i == 0 ? input(cal) : nullptr; }

uint32_t Axis::rawType(ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->rawType(cal);
    if (Option* start = startOption())
        return start->rawType(cal);
    if (Option* offset = offsetOption())
        return offset->rawType(cal);
    if (!breakpoints.empty())
        return breakpoints.front().code();
    return ScalarValue::kS32;
}

uint32_t Axis::engineeringType(ICalibration* cal)
{
    if (Table* table = breakpointTable(cal))
        return table->engineeringType(cal);
    if (Option* start = startOption())
        return start->engineeringType(cal);
    if (Option* offset = offsetOption())
        return offset->engineeringType(cal);
    return ScalarValue::kDouble;
}

bool Axis::isFractional(ICalibration* cal)
{
    if (UserScalar* scalar = userScalar(cal); scalar != nullptr && scalar->isEnabled())
        return scalar->isFractional(cal);
    if (Table* table = breakpointTable(cal))
        return table->isFractional(cal);
    const auto fractional = [&](Option* option, double fixed) {
        return option != nullptr ? option->isFractional(cal) : fixed != std::floor(fixed);
    };
    return fractional(offsetOption(), offset_) || fractional(startOption(), start_);
}

const zarn::String& Axis::displayName(ICalibration* cal)
{
    MetaObject* in = input(cal);
    if (Table* table = breakpointTable(cal)) {
        label_ = table->name();
        if (in != nullptr && in->name() != table->name())
            label_ += u": " + in->name();
    } else if (in != nullptr) {
        label_ = in->name();
    } else {
        label_.clear();
    }
    return label_;
}

// --- records ---

void Axis::warnLosses(ZinArchive& archive, const zarn::String& ownerName) const
{
    if (archive.isReading())
        return;
    const int32_t version = archive.version();
    if (version < kZinV327 && channelOption != -1)
        archive.warn(
            zarn::translate(u"%0: Indirect axis channel options cannot be stored in Zin file versions < 3.27").arg(ownerName));
    if (version < kZinV327 && tableOption != -1)
        archive.warn(
            zarn::translate(u"%0: Indirect axis table options cannot be stored in Zin file versions < 3.27").arg(ownerName));
    if (version < kZinV329 && !formatText_.empty())
        archive.warn(
            zarn::translate(u"%0: Axis formatter strings cannot be stored in Zin file versions < 3.29").arg(ownerName));
}

void Axis::serializeFileRecord(ZinArchive& archive, bool wide, const zarn::String& ownerName)
{
    const bool reading = archive.isReading();
    const int32_t version = archive.version();
    if (wide) {
        archive.serialize32(&count_);
        archive.serialize32(&kindFlags_);
    } else {
        uint16_t count = static_cast<uint16_t>(count_);
        uint16_t flags = static_cast<uint16_t>(kindFlags_);
        archive.serialize16(&count);
        archive.serialize16(&flags);
        count_ = count;
        kindFlags_ = flags;
    }
    float start = static_cast<float>(start_);
    float offset = static_cast<float>(offset_);
    archive.serialize32(&start);
    archive.serialize32(&offset);
    if (reading) {
        start_ = start;
        offset_ = offset;
    }
    uint16_t input = static_cast<uint16_t>(inputIndex);
    archive.serialize16(&input);
    if (reading)
        inputIndex = input == 0xFFFF ? -1 : input;
    if (version >= kZinV327) {
        int16_t channel = static_cast<int16_t>(channelOption);
        int16_t table = static_cast<int16_t>(tableOption);
        archive.serialize16(&channel);
        archive.serialize16(&table);
        channelOption = channel;
        tableOption = table;
    } else if (reading) {
        channelOption = tableOption = -1;
    }
    if (version >= kZinV329) {
        zarn::String text = formatText_;
        archive.serializeString(text);
        if (reading)
            setFormatText(text);
    }
    if (version >= kZinV332)
        archive.serialize32(&extra);
    warnLosses(archive, ownerName);
}

void Axis::serializeTableRecord(ZinArchive& archive, const zarn::String& ownerName)
{
    serializeFileRecord(archive, false, ownerName);
}

void Axis::serializeMapRecord(ZinArchive& archive, const zarn::String& ownerName)
{
    serializeFileRecord(archive, true, ownerName);
}

void Axis::serialize(ZinArchive& archive)
{
    const bool reading = archive.isReading();
    const int32_t version = archive.version();
    archive.serialize32(&kindFlags_);
    archive.serialize32(&count_);
    for (auto [value, fromOption] : {std::pair{&start_, startFromOption()}, std::pair{&offset_, offsetFromOption()}}) {
        if (fromOption) {
            int32_t index = indexOf(*value);
            archive.serialize32(&index);
            *value = index;
        } else {
            archive.serialize64(value);
        }
    }
    archive.serialize32(&inputIndex);
    archive.serialize32(&userScalarIndex);
    if (version >= kZinV323)
        ZinItem::serializeUnits(ownUnitId, archive);
    if (version >= kZinV327) {
        archive.serialize32(&channelOption);
        archive.serialize32(&tableOption);
    } else if (reading) {
        channelOption = tableOption = -1;
    }
    if (version >= kZinV329) {
        zarn::String text = formatText_;
        archive.serializeString(text);
        if (reading)
            setFormatText(text);
    }
    if (version >= kZinV332)
        archive.serialize32(&extra);
    warnLosses(archive, displayName(nullptr));
}

void Axis::renumberOption(int32_t from, int32_t to) noexcept
{
    if (countFromOption() && int32_t(count_) == from)
        count_ = static_cast<uint32_t>(to);
    if (startFromOption() && start_ == double(from))
        start_ = to;
    if (offsetFromOption() && offset_ == double(from))
        offset_ = to;
    for (int32_t* index : {&channelOption, &tableOption})
        if (*index == from)
            *index = to;
}

} // namespace zarncom
