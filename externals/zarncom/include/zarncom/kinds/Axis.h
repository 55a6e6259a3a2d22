#pragma once
// zarncom::Axis: the breakpoints of a table, map or parameter table. An axis
// has no memory of its own: its breakpoints come from a start and an offset
// (fixed numbers or the values of options), from another table, or from a
// stored list.

#include <cstdint>
#include <memory>
#include <vector>

#include "zarncom/objects/MetaObject.h"

namespace zarncom {

class Option;
class Table;
class ValueFormat;
class ZinArchive;

// Owns the value format an axis's format text gives.
class FormaterMixin {
public:
    FormaterMixin();
    FormaterMixin(const FormaterMixin& other);
    FormaterMixin& operator=(const FormaterMixin& other);
    virtual ~FormaterMixin();

    const ValueFormat* valueFormat() const noexcept { return format_.get(); }

protected:
    std::unique_ptr<ValueFormat> format_;
};

class Axis : public MetaObject, public FormaterMixin {
public:
    // kindFlags: with kFlagBits set the other bits say where each quantity
    // comes from; without it the value is a legacy kind.
    static constexpr uint32_t kCountFromOption = 0x100;
    static constexpr uint32_t kStartFromOption = 0x200;
    static constexpr uint32_t kOffsetFromOption = 0x400;
    static constexpr uint32_t kFromTable = 0x800;
    static constexpr uint32_t kFlagBits = 0x1000;
    static constexpr uint32_t kLegacyFixed = 0;
    static constexpr uint32_t kLegacyOptions = 1;
    static constexpr uint32_t kLegacyTable = 2;

    explicit Axis(Zin* definition = nullptr, uint32_t count = 0) : definitionRoot_(definition), count_(count) {}
    // Derived data is not copied: a copied axis works it out again.
    Axis(const Axis& other);

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Axis>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Axis* asAxis() override { return this; }
    zarn::String text(int column, ICalibration* cal = nullptr) override;
    uint32_t axisCount(ICalibration*) override { return 1; }
    uint32_t elementCount(ICalibration* cal = nullptr) override;
    bool isWritable(ICalibration* cal = nullptr) override;
    MetaObject* axisAt(uint32_t, ICalibration*) override { return this; }
    ScalarValue readValue(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr) override;
    ScalarValue readValueQuietly(const IndexVector& idx, ICalibration* cal = nullptr) override;
    bool writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode = 0,
                    ICalibration* cal = nullptr) override;
    ScalarValue stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx = kNoIndexes,
                        ICalibration* cal = nullptr) override;
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                              ICalibration* cal = nullptr) override;
    ScalarValue toRaw(const ScalarValue& value, const IndexVector& idx = kNoIndexes,
                      ICalibration* cal = nullptr) override;
    void formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                   int precision = -1, ICalibration* cal = nullptr) override;
    // The breakpoint table's; else the user scalar's format, the axis's own
    // (hexadecimal and binary over the smallest integer kind that holds the
    // limits) or, without one, decimals by the precision or a decimal integer.
    void formatValue(zarn::String& text, const ScalarValue& engineering, const IndexVector& idx = kNoIndexes,
                     int precision = -1, ICalibration* cal = nullptr) override;
    ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx, bool* ok = nullptr,
                         ICalibration* cal = nullptr) override;
    void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes,
                   ICalibration* cal = nullptr) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes, bool engineering = true,
                ICalibration* cal = nullptr) override;
    uint32_t getDependencyCount() override { return 7; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    MetaObject* axisInput(uint32_t i, ICalibration* cal = nullptr) override;
    uint32_t rawType(ICalibration* cal = nullptr) override;
    uint32_t engineeringType(ICalibration* cal) override;
    bool isFractional(ICalibration* cal = nullptr) override;
    UserScalar* userScalar(ICalibration* cal = nullptr) override;
    const zarn::String& displayName(ICalibration* cal = nullptr) override;
    bool hasDynamicSize(ICalibration* cal = nullptr) override;
    Zin* definition() const override { return definitionRoot_; }

    void setDefinition(Zin* definition) noexcept { definitionRoot_ = definition; }

    // Where the quantities come from.
    bool countFromOption() const noexcept;
    bool startFromOption() const noexcept;
    bool offsetFromOption() const noexcept;
    bool isTableDriven() const noexcept;

    // The options the flags use, else none.
    Option* countOption() const;
    Option* startOption() const;
    Option* offsetOption() const;
    // The breakpoint table of a table-driven axis; none otherwise or when
    // missing. A table option names it by its value's enumeration text.
    Table* breakpointTable(ICalibration* cal = nullptr) const;
    // The object that feeds the axis. A channel option chooses it: an
    // enumerated option by the parameter its value's text names, another by
    // the object its value's communication code names.
    MetaObject* input(ICalibration* cal = nullptr) const;

    // The start, the distance between breakpoints and breakpoint i in
    // engineering units, through the enabled user scalar.
    ScalarValue startValue(ICalibration* cal = nullptr);
    ScalarValue offsetValue(ICalibration* cal = nullptr);
    ScalarValue breakpoint(uint32_t i, ICalibration* cal = nullptr);

    // Throw zarn::Exception when that quantity comes from an option.
    void setStart(double value);
    void setOffset(double value);
    double fixedStart() const noexcept { return start_; }
    double fixedOffset() const noexcept { return offset_; }

    uint32_t count() const noexcept { return count_; }
    void setElementCount(uint32_t count) noexcept { count_ = count; }
    // The breakpoint count the static layout keeps; 0 when none is stored.
    uint32_t storedCount() const noexcept { return storedCount_; }
    void setStoredCount(uint32_t count) noexcept { storedCount_ = count; }
    uint32_t kindFlags() const noexcept { return kindFlags_; }
    void setKindFlags(uint32_t flags) noexcept { kindFlags_ = flags; }
    // The option index a flagged quantity uses.
    void setCountOption(int32_t index) noexcept { count_ = static_cast<uint32_t>(index); }
    void setStartOption(int32_t index) noexcept { start_ = index; }
    void setOffsetOption(int32_t index) noexcept { offset_ = index; }
    // Every option index of the axis equal to from becomes to: the count,
    // start and offset where they come from an option, the channel and table options.
    void renumberOption(int32_t from, int32_t to) noexcept;

    int32_t inputIndex = -1;
    int32_t userScalarIndex = -1;
    int32_t channelOption = -1;
    int32_t tableOption = -1;
    uint32_t extra = 0;
    zarn::units::UnitID ownUnitId;
    std::vector<ScalarValue> breakpoints;

    const zarn::String& formatText() const noexcept { return formatText_; }
    zarn::String formatText(ICalibration*) override { return formatText_; }
    // Builds the value format from a text that is not empty.
    void setFormatText(const zarn::String& text);

    // The records: the table form (16-bit count and flags), the map form
    // (32-bit) and the archive form, with the warnings of older versions.
    void serializeTableRecord(ZinArchive& archive, const zarn::String& ownerName);
    void serializeMapRecord(ZinArchive& archive, const zarn::String& ownerName);
    void serialize(ZinArchive& archive);

    // Derived text, worked out on demand.
    zarn::String& label() noexcept { return label_; }

private:
    void serializeFileRecord(ZinArchive& archive, bool wide, const zarn::String& ownerName);
    void warnLosses(ZinArchive& archive, const zarn::String& ownerName) const;
    ScalarValue throughScalar(const ScalarValue& value, ICalibration* cal);
    ScalarValue backThroughScalar(const ScalarValue& value, ICalibration* cal);
    Option* optionAt(int32_t index) const;

    zarn::String label_;
    Zin* definitionRoot_ = nullptr;
    uint32_t count_ = 0;
    uint32_t storedCount_ = 0;
    uint32_t kindFlags_ = kLegacyFixed;
    double start_ = 0;
    double offset_ = 1.0;
    zarn::String formatText_;
};

} // namespace zarncom
