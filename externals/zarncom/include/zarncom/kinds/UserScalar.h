#pragma once
// zarncom::UserScalar: a named conversion a definition offers on top of a
// typed value's own: gain and offset (fixed, or driven by options) or a
// function table, chained onto a base user scalar. A reference that would
// close a cycle is refused.

#include <cstdint>
#include <memory>

#include "zarn/base/RCPtr.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/objects/MetaObject.h"
#include "zarncom/values/FunctionTable.h"

namespace zarncom {

class Option;
class ValueFormat;
class ZinArchive;

class RecursiveUserScalarException : public zarn::NonFatalException {
public:
    RecursiveUserScalarException();
};

class UserScalar : public ZinItem {
public:
    // The longest base chain a reference may make.
    static constexpr int kMaxChain = 256;

    explicit UserScalar(Zin* definition = nullptr, const zarn::String& name = {});
    UserScalar(const UserScalar& other);
    ~UserScalar() override;

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<UserScalar>(*this); }
    void accept(zarn::Visitor& visitor) override;
    UserScalar* asUserScalar() override { return this; }
    int32_t kindCode() const override { return 13; }
    uint32_t rawType(ICalibration*) override { return ScalarValue::kDouble; }
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                              ICalibration* cal = nullptr) override;
    ScalarValue toRaw(const ScalarValue& value, const IndexVector& idx = kNoIndexes,
                      ICalibration* cal = nullptr) override;
    uint32_t getDependencyCount() override { return 5; }
    // Index 5 and above throw std::out_of_range.
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    bool isFractional(ICalibration* cal = nullptr) override;
    bool isHidden() const override { return hidden; }
    // Also raises the definition's user-scalar revision.
    void setEnabled(bool flag) override;

    // The conversion the typed values run through; unchanged while disabled.
    virtual ScalarValue apply(const ScalarValue& value, const IndexVector& cell, ICalibration* cal);
    virtual ScalarValue invert(const ScalarValue& value, const IndexVector& cell, ICalibration* cal);
    virtual bool sameConversionInEveryCell(ICalibration*) { return true; }
    // Whether engineering values rise with the values given to it.
    virtual bool isIncreasing(ICalibration* cal);

    // displayUnit once a conversion to it is known; else sourceUnit, the
    // base scalar's units, the scalar's own.
    const zarn::units::UnitID& units(ICalibration* cal = nullptr) override;
    // Text to raw: a floating number through the base scalar, when disabled
    // or fractional; else a signed 32-bit integer, converted while enabled.
    ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                         ICalibration* cal = nullptr) override;
    // Gain and offset, then the base scalar's scaling, then the unit conversion.
    RationalFunction displayScaling(ICalibration* cal = nullptr) override;

    // The unit values are shown in, and the unit that replaces the scalar's
    // (or its base's) as the source of that conversion. Each setter clears
    // the coefficients and raises the definition's user-scalar revision.
    const zarn::units::UnitID& displayUnit() const noexcept { return displayUnit_; }
    const zarn::units::UnitID& sourceUnit() const noexcept { return sourceUnit_; }
    void setDisplayUnit(const zarn::units::UnitID& unit);
    void setSourceUnit(const zarn::units::UnitID& unit);
    // Whether a conversion to displayUnit applies, and its factor and addend.
    bool hasUnitConversion(ICalibration* cal = nullptr);
    double unitGain(ICalibration* cal = nullptr);
    double unitOffset(ICalibration* cal = nullptr);

    ScalarValue toEngineeringValue(const ScalarValue& value, ICalibration* cal = nullptr);
    ScalarValue toRawValue(const ScalarValue& value, ICalibration* cal = nullptr);
    // The whole conversion as one linear map.
    void linearCoefficients(ScalarValue& gain, ScalarValue& offset, ICalibration* cal = nullptr);
    // Empties the coefficient cache.
    void invalidate() noexcept override;

    // The base scalar at reference; none when negative or missing.
    UserScalar* baseScalar(ICalibration* cal = nullptr);
    int32_t reference() const noexcept { return reference_; }
    // Refuses a reference that closes a cycle or makes a chain of 256 with
    // RecursiveUserScalarException; the old reference stays.
    void setReference(int32_t index);

    // Each setter clears the coefficient cache and raises the definition's
    // user-scalar revision.
    void setGain(const ScalarValue& value);
    void setOffset(const ScalarValue& value);
    void setFractional(bool flag);
    void setGainOption(int32_t index);
    void setOffsetOption(int32_t index);
    void setGainOptionScaling(const ScalarValue& factor, const ScalarValue& addend, bool multiplies);
    void setOffsetOptionScaling(const ScalarValue& factor, const ScalarValue& addend, bool multiplies);
    void setFunctionTable(const zarn::RCPtr<FunctionTable>& table);
    void setFormatText(const zarn::String& text);

    const ScalarValue& gain() const noexcept override { return gain_; }
    const ScalarValue& offset() const noexcept override { return offset_; }
    bool enabled() const noexcept { return enabled_; }
    bool hasFunctionTable() const noexcept { return hasFunctionTable_; }
    FunctionTable* functionTable(ICalibration* = nullptr) override { return hasFunctionTable_ ? functionTable_.get() : nullptr; }
    zarn::String formatText(ICalibration*) override { return formatText_; }
    bool usesTypeLimits(ICalibration* = nullptr) override { return usesLimitsOfType; }
    int32_t gainOption() const noexcept { return gainOption_; }
    int32_t offsetOption() const noexcept { return offsetOption_; }
    const zarn::String& formatTextValue() const noexcept { return formatText_; }
    const ValueFormat* valueFormat() const noexcept { return format_.get(); }

    // The record of the archive's version (V3.09 to V3.29, from V3.30), with
    // the warnings of older versions.
    void serializeRecord(ZinArchive& archive);
    // The V3.06 record: name and first unit text in fixed fields, gain and
    // offset as floats, the flags, the function table when there is one.
    void writeRecordV306(ZinArchive& archive);
    void readRecordV305(ZinArchive& archive);
    void serializeRecordV305(ZinArchive& archive);

    zarn::units::UnitID ownUnitId;
    ScalarValue gainWithoutCalibration = ScalarValue::fromSigned(1, ScalarValue::kS32);
    ScalarValue offsetWithoutCalibration = ScalarValue::fromSigned(0, ScalarValue::kS32);
    bool usesLimitsOfType = true;
    bool hidden = false;
    int32_t unitsOption = -1;

private:
    void changed() noexcept;
    void ensureCoefficients(ICalibration* cal);
    ScalarValue optionValue(int32_t index, const ScalarValue& withoutCalibration, double missing,
                            ICalibration* cal) const;

    ScalarValue gain_ = ScalarValue::fromSigned(1, ScalarValue::kS32);
    ScalarValue offset_ = ScalarValue::fromSigned(0, ScalarValue::kS32);
    bool enabled_ = false;
    bool fractional_ = false;
    bool hasFunctionTable_ = false;
    zarn::RCPtr<FunctionTable> functionTable_;
    int32_t gainOption_ = -1;
    int32_t offsetOption_ = -1;
    ScalarValue gainOptionFactor_ = ScalarValue::fromSigned(1, ScalarValue::kS32);
    ScalarValue gainOptionAddend_ = ScalarValue::fromSigned(0, ScalarValue::kS32);
    ScalarValue offsetOptionFactor_ = ScalarValue::fromSigned(1, ScalarValue::kS32);
    ScalarValue offsetOptionAddend_ = ScalarValue::fromSigned(0, ScalarValue::kS32);
    bool gainOptionMultiplies_ = true;
    bool offsetOptionMultiplies_ = true;
    zarn::String formatText_;
    std::unique_ptr<ValueFormat> format_;
    int32_t reference_ = -1;
    // The coefficient cache: empty until first use.
    // The source units the conversion starts from.
    const zarn::units::UnitID& sourceUnits(ICalibration* cal);
    bool appliesUnitConversion(ICalibration* cal);

    ScalarValue cachedGain_;
    ScalarValue cachedOffset_;
    double unitGain_ = 1.0;
    double unitOffset_ = 0.0;
    bool hasUnitConversion_ = false;
    zarn::units::UnitID displayUnit_;
    zarn::units::UnitID sourceUnit_;
};

} // namespace zarncom
