#include "zarncom/kinds/UserScalar.h"

#include <stdexcept>

#include "zarn/base/Format.h"
#include "zarn/units/UnitsModel.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/values/ExactArithmetic.h"
#include "zarncom/values/ValueFormat.h"

namespace zarncom {

namespace {

// gain x value + offset, in the value's own signedness.
ScalarValue linearOf(const ScalarValue& value, const ScalarValue& gain, const ScalarValue& offset) noexcept
{
    const ScalarValue product = detail::exact(value, detail::Arith::Mul, gain, value.code());
    return detail::exact(product, detail::Arith::Add, offset, product.code());
}

} // namespace

RecursiveUserScalarException::RecursiveUserScalarException()
    : zarn::NonFatalException(zarn::translate(u"Cannot set a circular user scalar reference"))
{
}

UserScalar::UserScalar(Zin* definition, const zarn::String& name) : ZinItem(definition, name)
{
    MetaObject::setEnabled(false);
}

UserScalar::UserScalar(const UserScalar& other)
    : ZinItem(other), ownUnitId(other.ownUnitId), gainWithoutCalibration(other.gainWithoutCalibration),
      offsetWithoutCalibration(other.offsetWithoutCalibration), usesLimitsOfType(other.usesLimitsOfType),
      hidden(other.hidden), unitsOption(other.unitsOption), gain_(other.gain_), offset_(other.offset_),
      enabled_(other.enabled_), fractional_(other.fractional_), hasFunctionTable_(other.hasFunctionTable_),
      functionTable_(other.hasFunctionTable_ ? other.functionTable_ : zarn::RCPtr<FunctionTable>()),
      gainOption_(other.gainOption_), offsetOption_(other.offsetOption_), gainOptionFactor_(other.gainOptionFactor_),
      gainOptionAddend_(other.gainOptionAddend_), offsetOptionFactor_(other.offsetOptionFactor_),
      offsetOptionAddend_(other.offsetOptionAddend_), gainOptionMultiplies_(other.gainOptionMultiplies_),
      offsetOptionMultiplies_(other.offsetOptionMultiplies_), formatText_(other.formatText_),
      format_(other.format_ ? std::make_unique<ValueFormat>(*other.format_) : nullptr)
{
    displayUnit_ = other.displayUnit_;
    sourceUnit_ = other.sourceUnit_;
    // The copy checks its reference again.
    setReference(other.reference_);
}

UserScalar::~UserScalar() = default;

void UserScalar::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<UserScalar>(visitor, *this))
        ZinItem::accept(visitor);
}

void UserScalar::changed() noexcept
{
    invalidate();
    if (Zin* root = definition())
        ++root->userScalarRevision;
}

void UserScalar::invalidate() noexcept
{
    cachedGain_ = {};
    cachedOffset_ = {};
}

void UserScalar::setEnabled(bool flag)
{
    enabled_ = flag;
    MetaObject::setEnabled(flag);
    changed();
}

void UserScalar::setGain(const ScalarValue& value)
{
    gain_ = value;
    changed();
}

void UserScalar::setOffset(const ScalarValue& value)
{
    offset_ = value;
    changed();
}

void UserScalar::setFractional(bool flag)
{
    fractional_ = flag;
    changed();
}

void UserScalar::setGainOption(int32_t index)
{
    gainOption_ = index;
    changed();
}

void UserScalar::setOffsetOption(int32_t index)
{
    offsetOption_ = index;
    changed();
}

void UserScalar::setGainOptionScaling(const ScalarValue& factor, const ScalarValue& addend, bool multiplies)
{
    gainOptionFactor_ = factor;
    gainOptionAddend_ = addend;
    gainOptionMultiplies_ = multiplies;
    changed();
}

void UserScalar::setOffsetOptionScaling(const ScalarValue& factor, const ScalarValue& addend, bool multiplies)
{
    offsetOptionFactor_ = factor;
    offsetOptionAddend_ = addend;
    offsetOptionMultiplies_ = multiplies;
    changed();
}

void UserScalar::setFunctionTable(const zarn::RCPtr<FunctionTable>& table)
{
    functionTable_ = table;
    hasFunctionTable_ = table.get() != nullptr;
    changed();
}

void UserScalar::setFormatText(const zarn::String& text)
{
    formatText_ = text;
    if (text.empty()) {
        format_.reset();
        return;
    }
    format_ = std::make_unique<ValueFormat>();
    format_->parse(text);
}

UserScalar* UserScalar::baseScalar(ICalibration*)
{
    Zin* root = definition();
    return root != nullptr && reference_ >= 0 ? root->userScalarAt(reference_) : nullptr;
}

void UserScalar::setReference(int32_t index)
{
    const int32_t old = reference_;
    reference_ = index;
    if (index >= 0 && definition() != nullptr) {
        UserScalar* scalar = definition()->userScalarAt(index);
        for (int step = 1; scalar != nullptr; ++step) {
            if (scalar == this || step >= kMaxChain) {
                reference_ = old;
                throw RecursiveUserScalarException();
            }
            scalar = scalar->baseScalar(nullptr);
        }
    }
    changed();
}

MetaObject* UserScalar::getDependency(uint32_t i, ICalibration* cal)
{
    Zin* root = definition();
    switch (i) {
    case 0:
        return ZinItem::getDependency(0, cal);
    case 1:
        return baseScalar(cal);
    case 2:
        return root != nullptr ? root->optionAt(gainOption_) : nullptr;
    case 3:
        return root != nullptr ? root->optionAt(offsetOption_) : nullptr;
    case 4:
        return root != nullptr ? root->optionAt(unitsOption) : nullptr;
    default:
        throw std::out_of_range("UserScalar::getDependency");
    }
}

bool UserScalar::isFractional(ICalibration* cal)
{
    if (UserScalar* base = baseScalar(cal))
        return base->isFractional(cal);
    return fractional_;
}

ScalarValue UserScalar::optionValue(int32_t index, const ScalarValue& withoutCalibration, double missing,
                                    ICalibration* cal) const
{
    Zin* root = definition();
    Option* option = root != nullptr ? root->optionAt(index) : nullptr;
    if (option == nullptr)
        return ScalarValue::fromDouble(missing);
    ICalibration* used = cal != nullptr ? cal : root->calibration();
    if (used == nullptr)
        return withoutCalibration;
    return option->toEngineering(option->readValue(kNoIndexes, nullptr, used), kNoIndexes, used);
}

void UserScalar::ensureCoefficients(ICalibration* cal)
{
    if (cachedGain_.code() != ScalarValue::kEmpty && cachedOffset_.code() != ScalarValue::kEmpty)
        return;
    const auto effective = [&](int32_t index, const ScalarValue& fixed, const ScalarValue& withoutCalibration,
                               double missing, const ScalarValue& factor, const ScalarValue& addend, bool multiplies) {
        if (index < 0)
            return fixed;
        const ScalarValue value = optionValue(index, withoutCalibration, missing, cal);
        if (multiplies)
            return linearOf(value, factor, addend);
        if (value.toDouble() == 0)
            return detail::exact(factor, detail::Arith::Add, addend, ScalarValue::kEmpty);
        const ScalarValue quotient = detail::exact(factor, detail::Arith::Div, value, ScalarValue::kEmpty);
        return detail::exact(quotient, detail::Arith::Add, addend, quotient.code());
    };
    cachedGain_ = effective(gainOption_, gain_, gainWithoutCalibration, 1.0, gainOptionFactor_, gainOptionAddend_,
                            gainOptionMultiplies_);
    cachedOffset_ = effective(offsetOption_, offset_, offsetWithoutCalibration, 0.0, offsetOptionFactor_,
                              offsetOptionAddend_, offsetOptionMultiplies_);
    if (cachedGain_.toDouble() == 0)
        cachedGain_ = ScalarValue::fromSigned(1, ScalarValue::kS32);
    hasUnitConversion_ = false;
    unitGain_ = 1.0;
    unitOffset_ = 0.0;
    if (displayUnit_.empty())
        return;
    const zarn::units::UnitID& source = sourceUnits(cal);
    if (source.empty())
        return;
    const Zin* root = definition();
    const zarn::units::UnitsModel& table = root != nullptr && root->unitsModel() != nullptr
                                               ? *root->unitsModel()
                                               : zarn::units::UnitsModel::builtIn();
    zarn::units::LinearConversion conversion;
    if (!table.isCompatible(source, displayUnit_, conversion) &&
        !table.isCompatible(table.normalised(source), displayUnit_, conversion))
        return;
    unitGain_ = conversion.m;
    unitOffset_ = conversion.c;
    hasUnitConversion_ = true;
}

const zarn::units::UnitID& UserScalar::sourceUnits(ICalibration* cal)
{
    if (!sourceUnit_.empty())
        return sourceUnit_;
    if (UserScalar* base = baseScalar(cal))
        return base->units(cal);
    return ownUnitId;
}

const zarn::units::UnitID& UserScalar::units(ICalibration* cal)
{
    if (!displayUnit_.empty() && hasUnitConversion(cal))
        return displayUnit_;
    return sourceUnits(cal);
}

bool UserScalar::hasUnitConversion(ICalibration* cal)
{
    ensureCoefficients(cal);
    return hasUnitConversion_;
}

double UserScalar::unitGain(ICalibration* cal)
{
    ensureCoefficients(cal);
    return unitGain_;
}

double UserScalar::unitOffset(ICalibration* cal)
{
    ensureCoefficients(cal);
    return unitOffset_;
}

bool UserScalar::appliesUnitConversion(ICalibration* cal)
{
    ensureCoefficients(cal);
    return hasUnitConversion_ && !(unitGain_ == 1.0 && unitOffset_ == 0.0);
}

void UserScalar::setDisplayUnit(const zarn::units::UnitID& unit)
{
    displayUnit_ = unit;
    changed();
}

void UserScalar::setSourceUnit(const zarn::units::UnitID& unit)
{
    sourceUnit_ = unit;
    changed();
}

ScalarValue UserScalar::parseRaw(const zarn::String& text, const IndexVector&, bool* ok, ICalibration* cal)
{
    bool parsed = false;
    ScalarValue value;
    if (baseScalar(cal) != nullptr || !enabled_ || fractional_) {
        const double number = text.toDouble(&parsed);
        value = ScalarValue::fromDouble(number);
    } else {
        const long long number = text.toInt64(&parsed);
        parsed = parsed && number >= INT32_MIN && number <= INT32_MAX;
        value = ScalarValue::fromSigned(static_cast<int32_t>(parsed ? number : 0), ScalarValue::kS32);
    }
    if (ok != nullptr)
        *ok = parsed;
    if (!parsed)
        return {};
    return enabled_ ? toRawValue(value, cal) : value;
}

RationalFunction UserScalar::displayScaling(ICalibration* cal)
{
    ensureCoefficients(cal);
    RationalFunction f = RationalFunction::makeLinear(cachedGain_, cachedOffset_);
    if (UserScalar* base = baseScalar(cal))
        f = base->displayScaling(cal).compose(f);
    if (appliesUnitConversion(cal))
        f = RationalFunction::makeLinear(ScalarValue::fromDouble(unitGain_), ScalarValue::fromDouble(unitOffset_))
                .compose(f);
    return f;
}

ScalarValue UserScalar::toEngineeringValue(const ScalarValue& value, ICalibration* cal)
{
    if (!enabled_)
        return value;
    ensureCoefficients(cal);
    ScalarValue v = hasFunctionTable_ && functionTable_.get() != nullptr ? functionTable_->lookup(value)
                                                                         : linearOf(value, cachedGain_, cachedOffset_);
    if (UserScalar* base = baseScalar(cal))
        v = base->toEngineeringValue(v, cal);
    if (appliesUnitConversion(cal))
        v = v * ScalarValue::fromDouble(unitGain_) + ScalarValue::fromDouble(unitOffset_);
    return v;
}

ScalarValue UserScalar::toRawValue(const ScalarValue& value, ICalibration* cal)
{
    if (!enabled_)
        return value;
    ScalarValue v = value;
    if (appliesUnitConversion(cal)) {
        v = v - ScalarValue::fromDouble(unitOffset_);
        if (unitGain_ != 0.0)
            v = v / ScalarValue::fromDouble(unitGain_);
    }
    // The exact inverse of the forward order: the base scalar first.
    if (UserScalar* base = baseScalar(cal))
        v = base->toRawValue(v, cal);
    if (hasFunctionTable_ && functionTable_.get() != nullptr)
        return functionTable_->map(v);
    ensureCoefficients(cal);
    // The cache never holds a gain of 0.
    const ScalarValue shifted = detail::exact(v, detail::Arith::Sub, cachedOffset_, v.code());
    return detail::exact(shifted, detail::Arith::Div, cachedGain_, shifted.code());
}

void UserScalar::linearCoefficients(ScalarValue& gain, ScalarValue& offset, ICalibration* cal)
{
    ensureCoefficients(cal);
    gain = cachedGain_;
    offset = cachedOffset_;
    if (UserScalar* base = baseScalar(cal)) {
        ScalarValue g;
        ScalarValue o;
        base->linearCoefficients(g, o, cal);
        offset = linearOf(offset, g, o);
        gain = detail::exact(gain, detail::Arith::Mul, g, ScalarValue::kEmpty);
    }
    if (appliesUnitConversion(cal)) {
        const ScalarValue u = ScalarValue::fromDouble(unitGain_);
        offset = u * offset + ScalarValue::fromDouble(unitOffset_);
        gain = u * gain;
    }
}

bool UserScalar::isIncreasing(ICalibration* cal)
{
    ScalarValue g;
    ScalarValue o;
    linearCoefficients(g, o, cal);
    return g.toDouble() >= 0;
}

ScalarValue UserScalar::apply(const ScalarValue& value, const IndexVector&, ICalibration* cal)
{
    return toEngineeringValue(value, cal);
}

ScalarValue UserScalar::invert(const ScalarValue& value, const IndexVector&, ICalibration* cal)
{
    return toRawValue(value, cal);
}

ScalarValue UserScalar::toEngineering(const ScalarValue& raw, const IndexVector&, ICalibration* cal)
{
    return toEngineeringValue(raw, cal);
}

ScalarValue UserScalar::toRaw(const ScalarValue& value, const IndexVector&, ICalibration* cal)
{
    return toRawValue(value, cal);
}

// --- records ---

namespace {

void transferFlag(ZinArchive& archive, bool& flag)
{
    uint8_t byte = flag ? 1 : 0;
    archive.serialize8(&byte);
    flag = byte != 0;
}

void transferFloat(ZinArchive& archive, ScalarValue& value)
{
    float f = static_cast<float>(value.toDouble());
    archive.serialize32(&f);
    if (archive.isReading())
        value = ScalarValue::fromDouble(f);
}

void transferDouble(ZinArchive& archive, ScalarValue& value)
{
    double d = value.toDouble();
    archive.serialize64(&d);
    if (archive.isReading())
        value = ScalarValue::fromDouble(d);
}

} // namespace

void UserScalar::writeRecordV306(ZinArchive& archive) { serializeRecordV305(archive); }

void UserScalar::readRecordV305(ZinArchive& archive) { serializeRecordV305(archive); }

// 37 bytes: name, first unit text, gain and offset as floats, a byte the
// reader does not take, the fractional and function-table flags.
void UserScalar::serializeRecordV305(ZinArchive& archive)
{
    const bool reading = archive.isReading();
    zarn::String text = name_.substr(0, std::min<size_t>(name_.size(), 19));
    archive.serializeFixedText(text, 20);
    zarn::String unit = ownUnitId.mainPart.substr(0, std::min<size_t>(ownUnitId.mainPart.size(), 5));
    archive.serializeFixedText(unit, 6);
    ScalarValue gain = gain_;
    ScalarValue offset = offset_;
    transferFloat(archive, gain);
    transferFloat(archive, offset);
    bool enabled = enabled_;
    bool fractional = fractional_;
    bool hasTable = hasFunctionTable_ && functionTable_.get() != nullptr;
    transferFlag(archive, enabled);
    transferFlag(archive, fractional);
    transferFlag(archive, hasTable);
    if (reading) {
        setName(text.substr(0, std::min<size_t>(text.size(), 19)));
        ownUnitId.mainPart = unit.substr(0, std::min<size_t>(unit.size(), 5));
        setGain(gain);
        setOffset(offset);
        setFractional(fractional);
        if (hasTable) {
            zarn::RCPtr<FunctionTable> table(new FunctionTable());
            table->serialize(archive);
            setFunctionTable(table);
        }
        return;
    }
    if (hasTable)
        functionTable_->serialize(archive);
}

void UserScalar::serializeRecord(ZinArchive& archive)
{
    const int32_t version = archive.version();
    const bool reading = archive.isReading();
    const zarn::String itemName = name_;
    const uint32_t start = archive.position();
    zarn::String text = name_;
    if (version < kZinV323)
        archive.serializeFixedText(text, 20);
    else
        archive.serializeString(text);
    if (reading)
        setName(text);
    serializeUnits(ownUnitId, archive);
    const bool typed = version >= kZinV330;
    if (typed) {
        gain_.serializeTyped(archive);
        offset_.serializeTyped(archive);
        transferFlag(archive, enabled_);
        transferFlag(archive, fractional_);
    } else {
        transferFloat(archive, gain_);
        transferFloat(archive, offset_);
        transferFlag(archive, enabled_);
        transferFlag(archive, fractional_);
        transferFlag(archive, hasFunctionTable_);
    }
    const auto optionPart = [&](ScalarValue& factor, ScalarValue& addend, bool& multiplies, int32_t& index) {
        if (typed) {
            factor.serializeTyped(archive);
            addend.serializeTyped(archive);
        } else {
            transferDouble(archive, factor);
            transferDouble(archive, addend);
        }
        transferFlag(archive, multiplies);
        archive.serialize32(&index);
    };
    optionPart(gainOptionFactor_, gainOptionAddend_, gainOptionMultiplies_, gainOption_);
    optionPart(offsetOptionFactor_, offsetOptionAddend_, offsetOptionMultiplies_, offsetOption_);
    int32_t reference = reference_;
    archive.serialize32(&reference);
    if (typed)
        transferFlag(archive, hasFunctionTable_);
    if (version <= kZinV315) {
        const uint32_t used = archive.position() - start;
        if (used < 207)
            archive.serializeFiller(static_cast<int>(207 - used));
    }
    const auto transferTable = [&] {
        if (!hasFunctionTable_)
            return;
        if (reading)
            functionTable_ = zarn::RCPtr<FunctionTable>(new FunctionTable);
        functionTable_->serialize(archive);
    };
    if (typed)
        transferTable();
    if (version >= kZinV327)
        archive.serialize32(&unitsOption);
    else if (reading)
        unitsOption = -1;
    if (version >= kZinV329) {
        zarn::String format = formatText_;
        archive.serializeString(format);
        if (reading)
            setFormatText(format);
    }
    if (!typed)
        transferTable();
    if (version >= kZinV333) {
        transferFlag(archive, hidden);
        serializeItemRecord(archive);
    }
    if (!reading) {
        if (version < kZinV327 && unitsOption >= 0)
            archive.warn(zarn::translate(u"Dynamic user scalar units cannot be stored in Zin file versions < 3.27"));
        if (version < kZinV329 && !formatText_.empty())
            archive.warn(zarn::translate(u"%0: Format strings cannot be stored for User Scalars in Zin file versions < 3.29")
                             .arg(itemName));
        if (version < kZinV333) {
            if (hidden)
                archive.warn(zarn::translate(u"User Scalar Hidden flag not supported in Zin file versions < 3.33"));
            if (!attributes().empty())
                archive.warn(zarn::translate(u"User Scalar Attributes not supported in Zin file versions < 3.33"));
            if (!identifier.empty())
                archive.warn(zarn::translate(u"User Scalar: 'Identifier' field not supported in ZIN versions prior to 3.33"));
            if (!longIdentifier.empty())
                archive.warn(
                    zarn::translate(u"User Scalar: 'LongIdentifier' field not supported in ZIN versions prior to 3.33"));
            if (!displayIdentifier.empty())
                archive.warn(
                    zarn::translate(u"User Scalar: 'DisplayIdentifier' field not supported in ZIN versions prior to 3.33"));
        }
        return;
    }
    if (!hasFunctionTable_)
        functionTable_ = {};
    // The reference is checked once the whole list is read.
    reference_ = reference;
    invalidate();
}

} // namespace zarncom
