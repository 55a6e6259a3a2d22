#pragma once
// zarncom::ComType: the typed ECU value, an EcuObject whose raw numbers have
// an engineering meaning: gain, offset and denominator, a reciprocal form, a
// function table, the axis source of an inverted lookup, a user scalar, an
// enumeration; with units, display mode and format, the texts of its values
// and their parsing, limits, steps, ranges over cells and its ZIN records.
//
// Conversions run through one of 118 converter routines per direction,
// chosen once for the object's attributes and cached until the definition's
// generation moves on or an attribute changes (ComTypeConverters.h). The
// general conversion takes the same stages, testing the attributes on each
// call; it serves foreign calibrations and a slot that holds no routine.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "zarn/base/RCPtr.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/objects/EcuObject.h"
#include "zarncom/values/FunctionTable.h"
#include "zarncom/values/ValueFormat.h"

namespace zarncom {

class UserScalar;

// The cell of a table or map being converted; none for whole-object conversions.
using CellIndex = IndexVector;
inline constexpr CellIndex kWholeObject{};

class ComType : public EcuObject {
public:
    // The conversion stages, in the order the selectors test them.
    enum class Stage : uint8_t {
        AxisSource,
        FunctionTable,
        ReciprocalDouble,
        ReciprocalValue,
        Identity,
        DenominatorOnly,
        LinearDouble,
        LinearValue,
        LinearDenominator,
    };
    static constexpr size_t kStageCount = 9;
    enum class RawKind : uint8_t { Unsigned, Signed, Floating };

    using Routine = ScalarValue& (*)(ComType& object, ScalarValue& out, const ScalarValue& in, const CellIndex& cell,
                                     ICalibration* context);
    // A cached converter: a routine, or none (marker -1).
    struct Converter {
        Routine routine = nullptr;
        uint64_t adjustment = 0;
        int32_t marker = -1;

        static constexpr Converter none() noexcept { return {}; }
        static constexpr Converter of(Routine r) noexcept { return {r, 0, r != nullptr ? 0 : -1}; }
        explicit operator bool() const noexcept { return routine != nullptr; }
        friend bool operator==(const Converter&, const Converter&) noexcept = default;
    };

    template <bool Masked, Stage S, bool WithUserScalar, bool Rounded>
    struct ToEngineeringConverter;
    template <bool WithUserScalar, Stage S, RawKind K>
    struct ToRawConverter;

    explicit ComType(Zin* definition = nullptr, const zarn::String& name = {}, const DataRef& dataRef = {});
    // Every member copied, the value format cloned, the function table shared;
    // both converters start empty.
    ComType(const ComType& other);
    ComType& operator=(const ComType&) = delete;
    ~ComType() override;

    void accept(zarn::Visitor& visitor) override;
    ComType* asComType() override { return this; }
    uint32_t axisCount(ICalibration*) override { return 0; }
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                              ICalibration* cal = nullptr) override
    {
        return rawToEngineering(raw, idx, cal);
    }
    // A zero gain in a linear conversion has no inverse: zarn::Exception, as
    // for a typed value, rather than the raw type's limit.
    ScalarValue toRaw(const ScalarValue& engineering, const IndexVector& idx = kNoIndexes,
                      ICalibration* cal = nullptr) override
    {
        refuseZeroGain(cal);
        return engineeringToRaw(engineering, idx, cal);
    }
    void formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                   int precision = -1, ICalibration* cal = nullptr) override;
    // A number for an object whose gain is 0 (in a linear conversion), or one
    // whose raw value lies past the raw type's ends, throws zarn::Exception:
    // no raw value gives it.
    ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                         ICalibration* cal = nullptr) override;
    // A number whose raw value lies past the raw type's ends throws
    // zarn::Exception with the range the object takes, rather than storing
    // the nearest end.
    bool writeEngineering(const ScalarValue& engineering, const IndexVector& idx, uint8_t mode = 0,
                          ICalibration* cal = nullptr) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes, bool useCache = false,
                ICalibration* cal = nullptr) override;
    // Index 0 the name option's object, 1 the user scalar, 2 the enumeration.
    uint32_t getDependencyCount() override { return 3; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void setUserScalar(UserScalar* scalar) override;
    UserScalar* assignedUserScalar() const override;
    const zarn::units::UnitID& units(ICalibration* cal = nullptr) override;
    const zarn::units::UnitID& ownUnits() override { return units_; }
    void formatValue(zarn::String& text, const ScalarValue& engineering, const IndexVector& idx = kNoIndexes,
                     int precision = -1, ICalibration* cal = nullptr) override;
    int32_t precision(ICalibration* cal = nullptr) override;
    void formatWidestLimit(zarn::String& text, int precision, ICalibration* cal = nullptr) override;
    zarn::String formatText(ICalibration* cal) override;
    bool isComCode(ICalibration* = nullptr) override { return isComCode_; }
    bool isNumeric(ICalibration* = nullptr) override { return enumerationIndex_ < 0; }
    bool usesInvertedLookup(ICalibration* cal = nullptr) override { return convertsThroughAxisSource(cal); }
    bool usesTypeLimits(ICalibration* cal = nullptr) override;
    bool isFractional(ICalibration* cal = nullptr) override { return hasFractionalValues(cal); }
    bool isReciprocal() const override { return isReciprocal_; }
    FunctionTable* functionTable(ICalibration* = nullptr) override { return functionTable_.get(); }
    UserScalar* userScalar(ICalibration* cal = nullptr) override;
    ScalarValue stepEngineering(const ScalarValue& engineering, int64_t steps, const IndexVector& idx = kNoIndexes,
                                ICalibration* cal = nullptr) override;
    RationalFunction displayScaling(ICalibration* cal = nullptr) override;
    RationalFunction scaling(ICalibration* cal = nullptr) override;
    ScalarValue resolution(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                           ICalibration* cal = nullptr) override;
    ScalarValue dataMaximum(ICalibration* cal = nullptr) override;
    ScalarValue dataMinimum(ICalibration* cal = nullptr) override;
    // The raw ends narrowed by the view limits, in engineering units, over
    // every cell when the conversion differs by cell; cached by those ends.
    void viewRange(ScalarValue* min, ScalarValue* max, ICalibration* cal = nullptr) override;
    int32_t displayMode() const override { return displayMode_; }
    const ScalarValue& gain() const override { return gain_; }
    const ScalarValue& offset() const override { return offset_; }
    void invalidate() override;
    // The record of the in-memory archive form and V4.00 bodies.
    void serialize(ZinArchive& archive) override;
    int32_t enumerationIndex() const override { return enumerationIndex_; }

    virtual void resolveAfterLoad() { resetConversionCache(); }
    virtual void formatRawNumber(zarn::String& text, const ScalarValue& raw, int precision, const IndexVector& idx,
                                 ICalibration* cal);
    virtual void formatNumber(zarn::String& text, const ScalarValue& engineering, int precision,
                              const IndexVector& idx, ICalibration* cal);
    // Forgets the linked user scalar; an index equal to from becomes to. The previous index.
    virtual int32_t renumberReference(int32_t from, int32_t to);
    virtual void renumberEnumeration(int32_t from, int32_t to);
    // An inverted-lookup table converts through the object that feeds its axis.
    virtual bool convertsThroughAxisSource(ICalibration*) { return false; }
    virtual ComType* axisSource(ICalibration*) { return nullptr; }

    // --- conversion entry points: the cached routine, else the general conversion ---
    ScalarValue rawToEngineering(const ScalarValue& raw, const CellIndex& cell = kWholeObject,
                                 ICalibration* cal = nullptr);
    ScalarValue engineeringToRaw(const ScalarValue& engineering, const CellIndex& cell = kWholeObject,
                                 ICalibration* cal = nullptr);
    // The general conversion, whatever the slots hold.
    ScalarValue convertToEngineering(const ScalarValue& raw, const CellIndex& cell, ICalibration* cal);
    ScalarValue convertToRaw(const ScalarValue& engineering, const CellIndex& cell, ICalibration* cal);
    // The general conversion up to its inverse stage: the raw value before it
    // is rounded and brought into the raw type.
    ScalarValue convertToUnboundedRaw(const ScalarValue& engineering, const CellIndex& cell, ICalibration* cal);
    void resetConversionCache() noexcept;

    // --- the selectors ---
    Stage conversionStage(ICalibration* cal);
    RawKind rawKind(ICalibration* cal);
    template <bool Masked>
    Converter selectToEngineeringConverter(ICalibration* cal);
    template <bool WithUserScalar>
    Converter selectToRawConverter(ICalibration* cal);
    template <bool Masked, Stage S>
    Converter selectToEngineeringForUserScalar(ICalibration* cal);
    template <bool WithUserScalar, Stage S>
    Converter selectToRawForRawKind(ICalibration* cal);
    const Converter& toEngineeringPipeline() const noexcept { return toEngineering_; }
    const Converter& toRawPipeline() const noexcept { return toRaw_; }
    // Every routine of each family, in the order of their parameters.
    static std::span<const Routine> toEngineeringRoutines() noexcept;
    static std::span<const Routine> toRawRoutines() noexcept;

    // The scale as stored without a denominator, else scale / denominator as a double.
    ScalarValue effectiveScale() const;
    bool hasFractionalValues(ICalibration* cal);
    bool sameConversionInEveryCell(ICalibration* cal);
    UserScalar* enabledUserScalar(ICalibration* cal);
    // The highest and lowest engineering value of one cell.
    ScalarValue highestAt(const CellIndex& cell, ICalibration* cal);
    ScalarValue lowestAt(const CellIndex& cell, ICalibration* cal);

    // --- ranges over every cell of the object's axes (at most three) ---
    void engineeringRange(const ScalarValue& rawLow, const ScalarValue& rawHigh, uint32_t axes, CellIndex& cell,
                          ICalibration* cal, ScalarValue& low, ScalarValue& high);
    ScalarValue highestOverCells(uint32_t axes, CellIndex& cell, ICalibration* cal);
    ScalarValue lowestOverCells(uint32_t axes, CellIndex& cell, ICalibration* cal);

    // --- attributes; each setter of a conversion attribute empties both converters ---
    void setGain(const ScalarValue& value);
    void setOffset(const ScalarValue& value);
    void setDenominator(const ScalarValue& value);
    const ScalarValue& denominator() const noexcept { return denominator_; }
    double gainAsDouble() const noexcept { return gainAsDouble_; }
    double offsetAsDouble() const noexcept { return offsetAsDouble_; }
    void setReciprocal(bool flag);
    void setFractional(bool flag);
    bool fractionalFlag() const noexcept { return isFractional_; }
    // A communication code is a raw type of its own.
    void setComCode(bool flag)
    {
        isComCode_ = flag;
        forgetRawType();
        resetConversionCache();
    }
    void setDisplayMode(int32_t mode) { displayMode_ = static_cast<int16_t>(mode); }
    void setFunctionTable(zarn::RCPtr<FunctionTable> table);
    const zarn::RCPtr<FunctionTable>& sharedFunctionTable() const noexcept { return functionTable_; }
    bool hasFunctionTable() const noexcept { return functionTable_.get() != nullptr; }

    // Pin roles: the resource kind the value's number selects, from the
    // attribute ("out_pin", "a2d_in", "pwm_sel", "swt_in") or else the
    // extension's option groups; cached until resetPinRoles.
    bool isOutPin(ICalibration* cal = nullptr) { return hasPinRole(PinRole::OutPin, cal); }
    bool isA2DInput(ICalibration* cal = nullptr) { return hasPinRole(PinRole::A2DInput, cal); }
    bool isPwmSelection(ICalibration* cal = nullptr) { return hasPinRole(PinRole::PwmSelection, cal); }
    bool isSwitchInput(ICalibration* cal = nullptr) { return hasPinRole(PinRole::SwitchInput, cal); }
    void resetPinRoles() noexcept { pinRoles_.fill(-1); }
    // The calibration's pin model of the value's role (switch input, PWM
    // selection, output pin, A2D input, tested in that order); none without
    // a role or a calibration.
    PinTexts* pinModel(ICalibration* cal = nullptr);
    void setUnits(const zarn::units::UnitID& units);
    void setUserScalarIndex(int32_t index);
    int32_t userScalarIndex() const noexcept { return userScalarIndex_; }
    bool hasUserScalar() const noexcept { return hasUserScalar_; }
    // A non-negative index removes the user scalar link: enumerated or user-scaled, never both.
    void setEnumerationIndex(int32_t index);
    void setFormatText(const zarn::String& text);
    const zarn::String& ownFormatText() const noexcept { return formatText_; }
    const ValueFormat* valueFormat() const noexcept { return format_.get(); }
    void setBitField(uint64_t mask);
    bool isBitField() const noexcept { return isBitField_ != 0; }
    void setMaximum(const ScalarValue& value, ICalibration* cal = nullptr);
    void setMinimum(const ScalarValue& value, ICalibration* cal = nullptr);
    const ScalarValue& cachedMaximum() const noexcept { return cachedMaximum_; }
    const ScalarValue& cachedMinimum() const noexcept { return cachedMinimum_; }
    void setLimitOverrides(const ScalarValue& min, const ScalarValue& max);
    // The fix-ups after a definition was read.
    void afterLoad();
    // The fields of a fixed-size record of the oldest ZIN files.
    struct LegacyFields {
        float gain = 1.0f;
        float offset = 0.0f;
        bool bitField = false;
        bool fractional = false;
        int16_t displayMode = 0;
        uint64_t bitMask = 0;
        double maximum = 1.0;
        double minimum = 0.0;
        int32_t userScalarIndex = -1;
        bool reciprocal = false;
        int32_t enumerationIndex = -1;
        bool comCode = false;
        DataRef dataRef;
        bool isSigned = false;
        bool readOnly = false;
        bool ignoreInConversion = false;
        zarn::String name;
        zarn::String units;
        zarn::String format;
    };
    void fromLegacyRecord(const LegacyFields& fields);
    // The communication code the value holds.
    EcuComCode readComCode(ICalibration* cal = nullptr);
    // The object the value's communication code names, cached.
    EcuObject* referencedObject(ICalibration* cal = nullptr);

    // Decimals that show x: 0 from 10 on, else from its "%.8f" text (C locale).
    static int32_t decimalsFor(double x);
    // Integers in base 10, floating values with decimalsFor(resolution) decimals.
    static zarn::String formatWithResolution(const ScalarValue& value, const ScalarValue& resolution);
    // Half away from zero by the type code, never a negative zero; integers unchanged.
    static ScalarValue roundByType(const ScalarValue& value) noexcept;
    static uint64_t widthMaskOf(uint32_t bytes) noexcept;

    // --- ZIN records ---
    // The ComType record of V3.09 to V4.00 bodies, by the archive's version.
    void serializeRecord(ZinArchive& archive);
    // The V3.06 record of parameters, tables, maps and options.
    void writeLegacyRecord(ZinArchive& archive);
    // The function table by the has-table flag of a record (reading creates it).
    void serializeFunctionTable(ZinArchive& archive, bool present);
    // The has-table flag the last record read held.
    bool recordHasFunctionTable() const noexcept { return recordHasFunctionTable_; }

protected:
    // One stage each way, and the raw-kind stage (ComTypeConverters.h).
    template <Stage S>
    ScalarValue forwardAt(const ScalarValue& value, ICalibration* cal);
    template <Stage S>
    ScalarValue inverseAt(const ScalarValue& value, ICalibration* cal);
    template <RawKind K>
    static ScalarValue rawKindAt(const ScalarValue& value) noexcept;
    // The stages, by the attributes; the routines and the general conversion share them.
    ScalarValue forwardStage(Stage stage, const ScalarValue& value, ICalibration* cal);
    ScalarValue inverseStage(Stage stage, const ScalarValue& value, ICalibration* cal);
    ScalarValue applyUserScalar(const ScalarValue& value, const CellIndex& cell, ICalibration* cal);
    ScalarValue invertUserScalar(const ScalarValue& value, const CellIndex& cell, ICalibration* cal);
    ScalarValue rawKindStage(RawKind kind, const ScalarValue& value) const noexcept;
    ScalarValue finishRaw(const ScalarValue& value, ICalibration* cal);
    // finishRaw for the raw type the routines were chosen for.
    ScalarValue finishChosenRaw(const ScalarValue& value, ICalibration* cal);
    ScalarValue masked(const ScalarValue& value) const noexcept
    {
        return ScalarValue(value.payload() & widthMask_, value.code());
    }

    bool isOwnContext(ICalibration* cal) const;
    void prepareConverters(ICalibration* cal);

private:
    bool increasing(ICalibration* cal);
    ScalarValue limitOf(bool maximum, ICalibration* cal);
    ScalarValue reciprocalLimit(bool maximum, ICalibration* cal);
    ScalarValue entryToRaw(const ScalarValue& entry, ICalibration* cal);
    void refuseZeroGain(ICalibration* cal);
    // typed: the value as the caller gave it, for the message.
    void refuseOutOfRange(const ScalarValue& engineering, const zarn::String& typed, const CellIndex& cell,
                          ICalibration* cal);
    void recomputeDoubles() noexcept;
    void walk(uint32_t axis, uint32_t axes, CellIndex& cell, uint32_t* indices, ICalibration* cal,
              const std::function<void(const CellIndex&)>& visit);

    std::unique_ptr<ValueFormat> format_;
    zarn::GuardedPtr<EcuObject> referencedObject_;
    zarn::GuardedPtr<UserScalar> assignedUserScalar_;
    zarn::GuardedPtr<UserScalar> linkedUserScalar_;
    Converter toEngineering_;
    Converter toRaw_;
    zarn::units::UnitID units_;
    ScalarValue gain_ = ScalarValue::fromDouble(1.0);
    ScalarValue offset_ = ScalarValue::fromDouble(0.0);
    ScalarValue denominator_;
    double gainAsDouble_ = 1.0;
    double offsetAsDouble_ = 0.0;
    uint8_t isBitField_ = 0;
    uint8_t isFractional_ = 0;
    int16_t displayMode_ = 0;
    zarn::RCPtr<FunctionTable> functionTable_;
    ScalarValue cachedMaximum_ = ScalarValue::fromDouble(1.0);
    ScalarValue cachedMinimum_ = ScalarValue::fromDouble(0.0);
    bool hasUserScalar_ = false;
    int16_t userScalarIndex_ = -1;
    uint8_t isReciprocal_ = 0;
    uint8_t isComCode_ = 0;
    int16_t enumerationIndex_ = -1;
    bool hasFormat_ = false;
    zarn::String formatText_;
    ScalarValue maximumOverride_;
    ScalarValue minimumOverride_;
    std::array<ScalarValue, 2> viewRangeKey_;
    std::array<ScalarValue, 2> viewRange_;
    uint64_t widthMask_ = ~uint64_t(0);
    int32_t preparedFor_ = -1;
    bool recordHasFunctionTable_ = false;
    // The raw type and its bounds when the routines were chosen; the
    // routines read them instead of asking again.
    uint32_t chosenRawType_ = 0;
    ScalarValue chosenLowest_;
    ScalarValue chosenHighest_;
    double chosenLowestD_ = 0;
    double chosenHighestD_ = 0;
    // By PinRole: -1 unknown, else 0 or 1.
    std::array<int32_t, 4> pinRoles_{-1, -1, -1, -1};

    bool hasPinRole(PinRole role, ICalibration* cal);
    ICalibration* pinCalibration(ICalibration* cal) const;
};

} // namespace zarncom
