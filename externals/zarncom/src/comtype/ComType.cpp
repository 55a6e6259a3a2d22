#include "zarncom/comtype/ComType.h"

#include <cmath>
#include <stdexcept>

#include "zarncom/comtype/ComTypeConverters.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {

ComType::ComType(Zin* definition, const zarn::String& name, const DataRef& dataRef)
    : EcuObject(definition, name, dataRef)
{
}

ComType::ComType(const ComType& other)
    : EcuObject(other), format_(other.format_ ? std::make_unique<ValueFormat>(*other.format_) : nullptr),
      referencedObject_(other.referencedObject_), assignedUserScalar_(other.assignedUserScalar_),
      linkedUserScalar_(other.linkedUserScalar_), units_(other.units_), gain_(other.gain_), offset_(other.offset_),
      denominator_(other.denominator_), gainAsDouble_(other.gainAsDouble_), offsetAsDouble_(other.offsetAsDouble_),
      isBitField_(other.isBitField_), isFractional_(other.isFractional_), displayMode_(other.displayMode_),
      functionTable_(other.functionTable_), cachedMaximum_(other.cachedMaximum_),
      cachedMinimum_(other.cachedMinimum_), hasUserScalar_(other.hasUserScalar_),
      userScalarIndex_(other.userScalarIndex_), isReciprocal_(other.isReciprocal_), isComCode_(other.isComCode_),
      enumerationIndex_(other.enumerationIndex_), hasFormat_(other.hasFormat_), formatText_(other.formatText_),
      maximumOverride_(other.maximumOverride_), minimumOverride_(other.minimumOverride_),
      viewRangeKey_(other.viewRangeKey_), viewRange_(other.viewRange_), widthMask_(other.widthMask_)
{
}

ComType::~ComType() = default;

void ComType::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<ComType>(visitor, *this))
        EcuObject::accept(visitor);
}

// --- conversion entry points ---

bool ComType::isOwnContext(ICalibration* cal) const
{
    if (cal == nullptr)
        return true;
    Zin* root = definition();
    return root != nullptr && root->calibration() == cal;
}

ScalarValue ComType::rawToEngineering(const ScalarValue& raw, const CellIndex& cell, ICalibration* cal)
{
    ScalarValue value = raw;
    const uint32_t type = rawType(cal);
    if (type != 0)
        value.convertTo(type);
    const int32_t generation = definition() != nullptr ? definition()->generation : 0;
    // A new size or signedness (set on the object part) is a new raw type.
    if (generation != preparedFor_ || (toEngineering_ && type != chosenRawType_)) {
        resetConversionCache();
        preparedFor_ = generation;
    }
    if (!isOwnContext(cal))
        return convertToEngineering(value, cell, cal);
    if (!toEngineering_)
        prepareConverters(cal);
    if (!toEngineering_)
        return convertToEngineering(value, cell, cal);
    ScalarValue out;
    toEngineering_.routine(*this, out, value, cell, cal);
    return out;
}

ScalarValue ComType::engineeringToRaw(const ScalarValue& engineering, const CellIndex& cell, ICalibration* cal)
{
    const int32_t generation = definition() != nullptr ? definition()->generation : 0;
    if (generation != preparedFor_ || (toRaw_ && rawType(cal) != chosenRawType_)) {
        resetConversionCache();
        preparedFor_ = generation;
    }
    if (!isOwnContext(cal))
        return convertToRaw(engineering, cell, cal);
    if (!toRaw_)
        prepareConverters(cal);
    if (!toRaw_)
        return convertToRaw(engineering, cell, cal);
    ScalarValue out;
    toRaw_.routine(*this, out, engineering, cell, cal);
    return out;
}

ScalarValue ComType::convertToEngineering(const ScalarValue& raw, const CellIndex& cell, ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    if (type != 0)
        prepare(cal);
    ScalarValue value = raw;
    if (hasEnumeration(cal) && !isSigned(cal))
        value = ScalarValue(value.payload() & widthMaskOf(type & ScalarValue::kSizeBits), value.code());
    value = forwardStage(conversionStage(cal), value, cal);
    if (enabledUserScalar(cal) != nullptr)
        value = applyUserScalar(value, cell, cal);
    if (!hasFractionalValues(cal))
        value = roundByType(value);
    return value;
}

ScalarValue ComType::convertToRaw(const ScalarValue& engineering, const CellIndex& cell, ICalibration* cal)
{
    ScalarValue value = convertToUnboundedRaw(engineering, cell, cal);
    const Stage stage = conversionStage(cal);
    if (stage != Stage::AxisSource && stage != Stage::FunctionTable)
        value = rawKindStage(rawKind(cal), value);
    return finishRaw(value, cal);
}

ScalarValue ComType::convertToUnboundedRaw(const ScalarValue& engineering, const CellIndex& cell,
                                           ICalibration* cal)
{
    if (rawType(cal) != 0)
        prepare(cal);
    ScalarValue value = engineering;
    if (enabledUserScalar(cal) != nullptr)
        value = invertUserScalar(value, cell, cal);
    return inverseStage(conversionStage(cal), value, cal);
}

void ComType::resetConversionCache() noexcept
{
    toEngineering_ = Converter::none();
    toRaw_ = Converter::none();
}

ScalarValue ComType::finishRaw(const ScalarValue& value, ICalibration* cal)
{
    const ScalarValue saturated = toRawType(value, cal);
    if (saturated.code() == ScalarValue::kEmpty)
        return saturated;
    return maskValue(saturated);
}

ScalarValue ComType::applyUserScalar(const ScalarValue& value, const CellIndex& cell, ICalibration* cal)
{
    if (!linkedUserScalar_)
        userScalar(cal);
    UserScalar* scalar = linkedUserScalar_.get();
    return scalar != nullptr ? scalar->apply(value, cell, cal) : value;
}

ScalarValue ComType::invertUserScalar(const ScalarValue& value, const CellIndex& cell, ICalibration* cal)
{
    if (!linkedUserScalar_)
        userScalar(cal);
    UserScalar* scalar = linkedUserScalar_.get();
    return scalar != nullptr ? scalar->invert(value, cell, cal) : value;
}

uint64_t ComType::widthMaskOf(uint32_t bytes) noexcept
{
    if (bytes == 0 || bytes > 8)
        return ~uint64_t(0);
    const uint64_t m = uint64_t(1) << (8 * bytes - 1);
    return m | (m - 1);
}

ScalarValue ComType::effectiveScale() const
{
    if (denominator_.payload() == 0)
        return gain_;
    return ScalarValue::fromDouble(gain_.toDouble() / denominator_.toDouble());
}

// --- user scalar ---

UserScalar* ComType::userScalar(ICalibration*)
{
    if (!assignedUserScalar_ && !hasUserScalar_)
        return nullptr;
    if (UserScalar* assigned = assignedUserScalar_.get()) {
        linkedUserScalar_ = assigned;
        return assigned;
    }
    if (!linkedUserScalar_) {
        Zin* root = definition();
        if (root != nullptr && userScalarIndex_ >= 0)
            linkedUserScalar_ = root->userScalarAt(userScalarIndex_);
    }
    return linkedUserScalar_.get();
}

UserScalar* ComType::enabledUserScalar(ICalibration* cal)
{
    UserScalar* scalar = userScalar(cal);
    return scalar != nullptr && scalar->isEnabled() ? scalar : nullptr;
}

void ComType::setUserScalar(UserScalar* scalar)
{
    assignedUserScalar_ = scalar;
    linkedUserScalar_ = scalar;
    invalidate();
}

UserScalar* ComType::assignedUserScalar() const { return assignedUserScalar_.get(); }

bool ComType::hasFractionalValues(ICalibration* cal)
{
    if (enumerationIndex_ >= 0 || isFlag(cal))
        return false;
    if (UserScalar* scalar = enabledUserScalar(cal))
        return scalar->isFractional(cal);
    return isFractional_ != 0;
}

bool ComType::sameConversionInEveryCell(ICalibration* cal)
{
    UserScalar* scalar = enabledUserScalar(cal);
    return scalar == nullptr || scalar->sameConversionInEveryCell(cal);
}

bool ComType::usesTypeLimits(ICalibration* cal)
{
    UserScalar* scalar = enabledUserScalar(cal);
    return scalar == nullptr || scalar->usesTypeLimits(cal);
}

const zarn::units::UnitID& ComType::units(ICalibration* cal)
{
    if (UserScalar* scalar = enabledUserScalar(cal))
        return scalar->units(cal);
    return units_;
}

zarn::String ComType::formatText(ICalibration* cal)
{
    if (UserScalar* scalar = enabledUserScalar(cal)) {
        zarn::String own = scalar->formatText(cal);
        if (!own.empty())
            return own;
    }
    return formatText_;
}

RationalFunction ComType::displayScaling(ICalibration* cal)
{
    if (UserScalar* scalar = enabledUserScalar(cal))
        return scalar->scaling(cal);
    return RationalFunction::identity();
}

RationalFunction ComType::scaling(ICalibration*)
{
    const ScalarValue zero = ScalarValue::fromDouble(0.0);
    const ScalarValue one = ScalarValue::fromDouble(1.0);
    if (isReciprocal_ != 0)
        return RationalFunction(zero, effectiveScale(), one, offset_);
    return RationalFunction(effectiveScale(), offset_, zero, one);
}

// --- dependencies ---

MetaObject* ComType::getDependency(uint32_t i, ICalibration* cal)
{
    if (static_cast<int32_t>(i) < 0)
        return nullptr;
    switch (i) {
    case 0:
        return nameOptionObject();
    case 1:
        return userScalar(cal);
    case 2:
        return enumeration(cal);
    default:
        throw std::out_of_range("ComType::getDependency");
    }
}

int32_t ComType::renumberReference(int32_t from, int32_t to)
{
    linkedUserScalar_ = nullptr;
    const int32_t previous = userScalarIndex_;
    if (userScalarIndex_ == from)
        userScalarIndex_ = static_cast<int16_t>(to);
    return previous;
}

void ComType::renumberEnumeration(int32_t from, int32_t to)
{
    if (enumerationIndex_ == from)
        enumerationIndex_ = static_cast<int16_t>(to);
}

// --- attributes ---

void ComType::recomputeDoubles() noexcept
{
    gainAsDouble_ = gain_.toDouble();
    offsetAsDouble_ = offset_.toDouble();
}

void ComType::setGain(const ScalarValue& value)
{
    gain_ = value;
    recomputeDoubles();
    resetConversionCache();
}

void ComType::setOffset(const ScalarValue& value)
{
    offset_ = value;
    recomputeDoubles();
    resetConversionCache();
}

void ComType::setDenominator(const ScalarValue& value)
{
    denominator_ = value;
    resetConversionCache();
}

void ComType::setReciprocal(bool flag)
{
    isReciprocal_ = flag;
    resetConversionCache();
}

void ComType::setFractional(bool flag)
{
    isFractional_ = flag;
    resetConversionCache();
}

void ComType::setFunctionTable(zarn::RCPtr<FunctionTable> table)
{
    functionTable_ = std::move(table);
    resetConversionCache();
}

void ComType::setUnits(const zarn::units::UnitID& units)
{
    resetConversionCache();
    units_ = units;
}

void ComType::setUserScalarIndex(int32_t index)
{
    resetConversionCache();
    hasUserScalar_ = index >= 0;
    userScalarIndex_ = static_cast<int16_t>(index >= 0 ? index : -1);
    linkedUserScalar_ = nullptr;
}

void ComType::setEnumerationIndex(int32_t index)
{
    resetConversionCache();
    if (index >= 0) {
        enumerationIndex_ = static_cast<int16_t>(index);
        setUserScalarIndex(-1);
    } else {
        enumerationIndex_ = -1;
    }
}

void ComType::setFormatText(const zarn::String& text)
{
    formatText_ = text;
    hasFormat_ = !text.empty();
    format_ = hasFormat_ ? std::make_unique<ValueFormat>(text) : nullptr;
}

void ComType::setBitField(uint64_t mask)
{
    setBitMask(mask);
    isBitField_ = mask != 0;
    resetConversionCache();
}

void ComType::setLimitOverrides(const ScalarValue& min, const ScalarValue& max)
{
    minimumOverride_ = min;
    maximumOverride_ = max;
}

void ComType::setMaximum(const ScalarValue& value, ICalibration* cal)
{
    resetConversionCache();
    const ScalarValue top = dataMaximum(cal);
    if (value.greaterThan(top)) {
        cachedMaximum_ = top;
        return;
    }
    if (value.lessThan(dataMinimum(cal)))
        return;
    cachedMaximum_ = value;
    if (cachedMinimum_.greaterThan(value))
        cachedMinimum_ = value;
}

void ComType::setMinimum(const ScalarValue& value, ICalibration* cal)
{
    resetConversionCache();
    const ScalarValue bottom = dataMinimum(cal);
    if (value.lessThan(bottom)) {
        cachedMinimum_ = bottom;
        return;
    }
    if (value.greaterThan(dataMaximum(cal)))
        return;
    cachedMinimum_ = value;
    if (cachedMaximum_.lessThan(value))
        cachedMaximum_ = value;
}

void ComType::invalidate()
{
    maximumOverride_ = {};
    minimumOverride_ = {};
    viewRangeKey_ = {};
    viewRange_ = {};
    resetConversionCache();
}

void ComType::afterLoad()
{
    if (displayMode_ < 0 || displayMode_ > 3)
        displayMode_ = 0;
    recomputeDoubles();
    setUserScalarIndex(userScalarIndex_);
    setEnumerationIndex(enumerationIndex_);
    setMaximum(dataMaximum(nullptr));
    setMinimum(dataMinimum(nullptr));
    setFormatText(formatText_);
    invalidate();
    resetConversionCache();
}

void ComType::fromLegacyRecord(const LegacyFields& f)
{
    gain_ = ScalarValue::fromDouble(f.gain == 0.0f ? 1.0 : double(f.gain));
    offset_ = ScalarValue::fromDouble(f.offset);
    denominator_ = {};
    recomputeDoubles();
    isBitField_ = f.bitField;
    isFractional_ = f.fractional;
    displayMode_ = f.displayMode;
    setBitMask(f.bitField ? f.bitMask : 0);
    functionTable_ = {};
    cachedMaximum_ = ScalarValue::fromDouble(f.maximum);
    cachedMinimum_ = ScalarValue::fromDouble(f.minimum);
    setUserScalarIndex(f.userScalarIndex);
    isReciprocal_ = f.reciprocal;
    setEnumerationIndex(f.enumerationIndex);
    isComCode_ = f.comCode;
    hidden = false;
    floatingPoint = false;
    endianMode = 0;
    setDataRef(f.dataRef);
    setSigned(f.isSigned);
    readOnly = f.readOnly;
    ignoreInConversion = f.ignoreInConversion;
    profiles.clear();
    name_ = f.name.substr(0, std::min<size_t>(f.name.size(), 20));
    units_ = zarn::units::UnitID();
    units_.mainPart = f.units.substr(0, std::min<size_t>(f.units.size(), 5));
    setFormatText(f.format.substr(0, std::min<size_t>(f.format.size(), 12)));
    resetConversionCache();
    setMaximum(dataMaximum(nullptr));
    setMinimum(dataMinimum(nullptr));
}

EcuComCode ComType::readComCode(ICalibration* cal) { return readValue(kNoIndexes, nullptr, cal).toComCode(); }

// --- limits ---

bool ComType::increasing(ICalibration* cal)
{
    bool rising = (gain_.toDouble() >= 0) != (denominator_.payload() != 0 && denominator_.toDouble() < 0);
    if (UserScalar* scalar = enabledUserScalar(cal); scalar != nullptr && !scalar->isIncreasing(cal))
        rising = !rising;
    return rising;
}

ScalarValue ComType::entryToRaw(const ScalarValue& entry, ICalibration* cal)
{
    Zin* root = definition();
    if (root != nullptr && root->fromA2l) {
        ScalarValue raw = entry;
        if (raw.isFloating() && !hasFractionalValues(cal))
            raw = roundByType(raw);
        return toRawType(raw, cal);
    }
    ScalarValue value = entry;
    if (!isSigned(cal))
        value = ScalarValue(value.payload() & widthMaskOf(rawType(cal) & ScalarValue::kSizeBits), value.code());
    return engineeringToRaw(value, kWholeObject, cal);
}

ScalarValue ComType::reciprocalLimit(bool maximum, ICalibration* cal)
{
    const double pole = -offset_.toDouble();
    const bool whole = std::floor(pole) == pole;
    const double g = effectiveScale().toDouble();
    const ScalarValue low = rawMinimum(cal);
    const ScalarValue high = rawMaximum(cal);
    const auto inside = [&](double r) { return r >= low.toDouble() && r <= high.toDouble(); };
    const auto raw = [&](double r) {
        ScalarValue v = ScalarValue::fromDouble(r);
        v.convertTo(rawType(cal));
        return v;
    };
    double r = 0;
    ScalarValue outside;
    if (maximum) {
        r = whole ? std::ceil(pole) + (g > 0 ? 1 : -1) : std::ceil(pole);
        outside = g > 0 ? raw(1) : high;
    } else if (g < 0) {
        r = whole ? std::ceil(pole) + 1 : std::ceil(pole);
        outside = isSigned(cal) ? raw(-1) : high;
    } else {
        r = whole ? std::floor(pole) - 1 : std::floor(pole);
        outside = high;
    }
    return rawToEngineering(inside(r) ? raw(r) : outside, kWholeObject, cal);
}

ScalarValue ComType::limitOf(bool maximum, ICalibration* cal)
{
    refreshCalibrationState(cal);
    const ScalarValue& override = maximum ? maximumOverride_ : minimumOverride_;
    if (override.code() != ScalarValue::kEmpty)
        return override;
    const uint32_t axes = axisCount(cal);
    if (!usesTypeLimits(cal) && axes >= 1) {
        uint32_t indices[3] = {0, 0, 0};
        CellIndex cell{std::min<uint32_t>(axes, 3), indices};
        return maximum ? highestOverCells(cell.count, cell, cal) : lowestOverCells(cell.count, cell, cal);
    }
    if (Enumeration* e = enumeration(cal); e != nullptr && e->entryCount() != 0) {
        ScalarValue best = e->valueAt(0);
        for (uint32_t i = 1; i < e->entryCount(); ++i) {
            const ScalarValue v = e->valueAt(i);
            if (maximum ? v.greaterThan(best) : v.lessThan(best))
                best = v;
        }
        return rawToEngineering(entryToRaw(best, cal), kWholeObject, cal);
    }
    if (FunctionTable* table = functionTable_.get()) {
        ScalarValue v = maximum ? table->realMaximum() : table->realMinimum();
        if (enabledUserScalar(cal) != nullptr)
            v = applyUserScalar(v, kWholeObject, cal);
        return v;
    }
    const uint32_t type = rawType(cal);
    if (isBitField_ != 0) {
        ScalarValue raw;
        if (isSigned(cal) && maximum) {
            raw = rawMaximum(cal);
        } else if (isSigned(cal)) {
            prepareMasks(cal);
            raw = maskValue(ScalarValue::lowest(type));
        } else
            raw = maximum ? ScalarValue(effectiveMask(), ScalarValue::kU64) : ScalarValue(0, ScalarValue::kU64);
        return rawToEngineering(raw, kWholeObject, cal);
    }
    if (isReciprocal_ == 0) {
        if (type == ScalarValue::kDouble)
            return ScalarValue::fromDouble(maximum ? 1e10 : -1e10);
        if (type == ScalarValue::kFloat)
            return ScalarValue::fromFloat(maximum ? 1e10f : -1e10f);
        const bool useHighest = increasing(cal) == maximum;
        const ScalarValue raw = useHighest ? ScalarValue::highest(type) : ScalarValue::lowest(type);
        return rawToEngineering(raw, kWholeObject, cal);
    }
    return reciprocalLimit(maximum, cal);
}

ScalarValue ComType::dataMaximum(ICalibration* cal) { return limitOf(true, cal); }
ScalarValue ComType::dataMinimum(ICalibration* cal) { return limitOf(false, cal); }

void ComType::limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool useCache, ICalibration* cal)
{
    if (idx.count != 0) {
        if (min != nullptr)
            *min = lowestAt(idx, cal);
        if (max != nullptr)
            *max = highestAt(idx, cal);
        return;
    }
    if (!useCache) {
        cachedMinimum_ = dataMinimum(cal);
        cachedMaximum_ = dataMaximum(cal);
    }
    if (min != nullptr)
        *min = cachedMinimum_;
    if (max != nullptr)
        *max = cachedMaximum_;
}

void ComType::viewRange(ScalarValue* min, ScalarValue* max, ICalibration* cal)
{
    ScalarValue low = rawMinimum(cal);
    ScalarValue high = rawMaximum(cal);
    if (viewMinimum.code() != ScalarValue::kEmpty && viewMinimum.greaterThan(low))
        low = viewMinimum;
    if (viewMaximum.code() != ScalarValue::kEmpty && viewMaximum.lessThan(high))
        high = viewMaximum;
    if (!(viewRangeKey_[0] == low && viewRangeKey_[1] == high && viewRange_[0].code() != ScalarValue::kEmpty)) {
        const uint32_t axes = axisCount(cal);
        if (usesTypeLimits(cal) || axes == 0) {
            viewRange_[0] = rawToEngineering(low, kWholeObject, cal);
            viewRange_[1] = rawToEngineering(high, kWholeObject, cal);
            if (viewRange_[0].greaterThan(viewRange_[1]))
                std::swap(viewRange_[0], viewRange_[1]);
        } else {
            uint32_t indices[3] = {0, 0, 0};
            CellIndex cell{std::min<uint32_t>(axes, 3), indices};
            engineeringRange(low, high, cell.count, cell, cal, viewRange_[0], viewRange_[1]);
        }
        viewRangeKey_ = {low, high};
    }
    if (min != nullptr)
        *min = viewRange_[0];
    if (max != nullptr)
        *max = viewRange_[1];
}

// --- one cell, and every cell ---

ScalarValue ComType::highestAt(const CellIndex& cell, ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    if (type == ScalarValue::kDouble)
        return ScalarValue::fromDouble(1e10);
    if (type == ScalarValue::kFloat)
        return ScalarValue::fromFloat(1e10f);
    if (FunctionTable* table = functionTable_.get(); table != nullptr && enabledUserScalar(cal) == nullptr)
        return table->realMaximum();
    const ScalarValue a = rawToEngineering(rawMinimum(cal), cell, cal);
    const ScalarValue b = rawToEngineering(rawMaximum(cal), cell, cal);
    return a.greaterThan(b) ? a : b;
}

ScalarValue ComType::lowestAt(const CellIndex& cell, ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    if (type == ScalarValue::kDouble)
        return ScalarValue::fromDouble(-1e10);
    if (type == ScalarValue::kFloat)
        return ScalarValue::fromFloat(-1e10f);
    if (FunctionTable* table = functionTable_.get(); table != nullptr && enabledUserScalar(cal) == nullptr)
        return table->realMinimum();
    const ScalarValue a = rawToEngineering(rawMinimum(cal), cell, cal);
    const ScalarValue b = rawToEngineering(rawMaximum(cal), cell, cal);
    return a.lessThan(b) ? a : b;
}

void ComType::walk(uint32_t axis, uint32_t axes, CellIndex& cell, uint32_t* indices, ICalibration* cal,
                   const std::function<void(const CellIndex&)>& visit)
{
    MetaObject* a = axisAt(axis, cal);
    const uint32_t n = std::max<uint32_t>(a != nullptr ? a->elementCount(cal) : 0, 1);
    for (uint32_t i = 0; i < n; ++i) {
        indices[axis] = i;
        if (axis + 1 < axes)
            walk(axis + 1, axes, cell, indices, cal, visit);
        else
            visit(cell);
    }
    indices[axis] = 0;
}

namespace {

// The record's indices, held where the walk can write them.
struct CellIndices {
    uint32_t values[3] = {0, 0, 0};
    CellIndex cell;
    explicit CellIndices(uint32_t axes) : cell{std::min<uint32_t>(axes, 3), values} {}
};

} // namespace

ScalarValue ComType::highestOverCells(uint32_t axes, CellIndex&, ICalibration* cal)
{
    CellIndices own(axes);
    bool first = true;
    ScalarValue result;
    walk(0, own.cell.count, own.cell, own.values, cal, [&](const CellIndex& cell) {
        const ScalarValue v = highestAt(cell, cal);
        if (first || !result.greaterThan(v))
            result = v;
        first = false;
    });
    return result;
}

ScalarValue ComType::lowestOverCells(uint32_t axes, CellIndex&, ICalibration* cal)
{
    CellIndices own(axes);
    bool first = true;
    ScalarValue result;
    walk(0, own.cell.count, own.cell, own.values, cal, [&](const CellIndex& cell) {
        const ScalarValue v = lowestAt(cell, cal);
        if (first || !result.lessThan(v))
            result = v;
        first = false;
    });
    return result;
}

void ComType::engineeringRange(const ScalarValue& rawLow, const ScalarValue& rawHigh, uint32_t axes, CellIndex&,
                               ICalibration* cal, ScalarValue& low, ScalarValue& high)
{
    CellIndices own(axes);
    bool first = true;
    const auto visit = [&](const CellIndex& cell) {
        const ScalarValue a = rawToEngineering(rawLow, cell, cal);
        const ScalarValue b = rawToEngineering(rawHigh, cell, cal);
        if (first) {
            low = a;
            high = b;
            if (low.greaterThan(high))
                std::swap(low, high);
            first = false;
            return;
        }
        for (const ScalarValue& v : {a, b}) {
            if (!high.greaterThan(v))
                high = v;
            if (!low.lessThan(v))
                low = v;
        }
    };
    if (own.cell.count == 0)
        visit(kWholeObject);
    else
        walk(0, own.cell.count, own.cell, own.values, cal, visit);
}

// --- steps ---

ScalarValue ComType::stepEngineering(const ScalarValue& engineering, int64_t steps, const IndexVector& idx,
                                     ICalibration* cal)
{
    if (Enumeration* e = enumeration(cal); e != nullptr && e->entryCount() != 0) {
        int64_t at = e->indexOf(engineering);
        at = std::clamp<int64_t>(at + steps, 0, int64_t(e->entryCount()) - 1);
        return e->valueAt(at);
    }
    if (isFlag(cal))
        return ScalarValue(engineering.toDouble() == 0.0 ? 1 : 0, ScalarValue::kU8);
    if (isFractional_ != 0 || isBitField_ != 0) {
        const ScalarValue raw = engineeringToRaw(engineering, idx, cal);
        return rawToEngineering(stepRaw(raw, steps, idx, cal), idx, cal);
    }
    ScalarValue raw = engineeringToRaw(engineering, idx, cal);
    const ScalarValue low = rawMinimum(cal);
    const ScalarValue high = rawMaximum(cal);
    ScalarValue current = rawToEngineering(raw, idx, cal);
    const int64_t unit = steps < 0 ? -1 : 1;
    int64_t left = steps < 0 ? -steps : steps;
    for (int rawSteps = 0; left > 0; ++rawSteps) {
        if (rawSteps >= 65535)
            return engineering;
        if (unit > 0 ? !raw.lessThan(high) : !raw.greaterThan(low))
            return rawToEngineering(unit > 0 ? high : low, idx, cal);
        raw = raw.step(unit);
        const ScalarValue next = rawToEngineering(raw, idx, cal);
        if (!next.equals(current))
            --left;
        current = next;
    }
    return current;
}

ScalarValue ComType::resolution(const ScalarValue& raw, const IndexVector& idx, ICalibration* cal)
{
    const ScalarValue at = rawToEngineering(raw, idx, cal);
    const ScalarValue down = rawToEngineering(raw.step(-1), idx, cal);
    const ScalarValue up = rawToEngineering(raw.step(1), idx, cal);
    // A falling conversion of an unsigned raw gives differences below zero.
    const ScalarValue dDown = detail::exact(at, detail::Arith::Sub, down, ScalarValue::kEmpty).absolute();
    const ScalarValue dUp = detail::exact(up, detail::Arith::Sub, at, ScalarValue::kEmpty).absolute();
    if (down.equals(at))
        return dUp;
    if (up.equals(at))
        return dDown;
    return dDown.lessThan(dUp) ? dDown : dUp;
}

} // namespace zarncom
