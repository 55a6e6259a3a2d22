#pragma once
// The kinds of definition objects beyond the bases: typed values (ComType and
// its parameters, options, tables, maps, data stream), the fixed ECU objects
// (registers, log buffer, strings, security characters) and the definition
// items (user scalars, parameter tables, profiles, categories, log maps and
// their targets, regions) with axes. Each has its kind code, kind name, clone
// and visitor chain; their conversions and records come with their own work.

#include <array>
#include <memory>

#include "zarn/base/RCPtr.h"
#include "zarn/io/Archive.h"
#include "zarncom/comtype/ComType.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/kinds/Axis.h"
#include "zarncom/kinds/Region.h"
#include "zarncom/kinds/TableMap.h"
#include "zarncom/kinds/UserScalar.h"
#include "zarncom/objects/EcuObject.h"
#include "zarncom/values/FunctionTable.h"

namespace zarncom {

// Clone and visitor dispatch of a concrete kind whose visitor chain goes on in Base.
#define ZARNCOM_OBJECT_KIND(Kind, Base)                                                                    \
    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Kind>(*this); }         \
    void accept(zarn::Visitor& visitor) override                                                          \
    {                                                                                                     \
        if (!zarn::visitAs<Kind>(visitor, *this))                                                        \
            Base::accept(visitor);                                                                        \
    }

class Option : public ComType {
public:
    using ComType::ComType;
    ZARNCOM_OBJECT_KIND(Option, ComType)
    Option* asOption() override { return this; }
    int32_t kindCode() const override { return 7; }
    // The ComType record and its tail, nothing added.
    void serializeRecord(ZinArchive& archive);
    // The V3.06 record: the legacy ComType record, 3 zero bytes, the 32-bit user scalar.
    void writeRecordV306(ZinArchive& archive);

    // Set after reading when an item takes its displayed name from this option.
    bool drivesDynamicNames = false;
};

// A table or map held as a stand-in with its axes; element layout only.
class DataStream : public ComType {
public:
    explicit DataStream(Zin* definition, const zarn::String& name = {}, const DataRef& ref = {})
        : ComType(definition, name, ref), axis_(definition)
    {
    }
    DataStream(const DataStream&) = default;
    ZARNCOM_OBJECT_KIND(DataStream, ComType)
    int32_t kindCode() const override { return 23; }
    uint32_t axisCount(ICalibration*) override { return 1; }
    Axis* axisObject(uint32_t i) override { return i == 0 ? &axis_ : nullptr; }
    void setDefinition(Zin* definition) override
    {
        ComType::setDefinition(definition);
        axis_.setDefinition(definition);
    }
    Axis& axis() noexcept { return axis_; }
    bool isComCode(ICalibration* = nullptr) override { return true; }
    // The ComType record, the 16-bit stream length (the axis count), the tail.
    void serializeRecord(ZinArchive& archive);
    // The 80-byte record of V3.03 to V3.08 files.
    void writeRecordV306(ZinArchive& archive);
    // The ComType archive form, then the 16-bit stream length.
    void serialize(ZinArchive& archive) override;

private:
    void transferLength(ZinArchive& archive);
    Axis axis_;
};

// The fixed ECU objects of every definition.
class EcuRegister : public EcuObject {
public:
    using EcuObject::EcuObject;
    ZARNCOM_OBJECT_KIND(EcuRegister, EcuObject)
    int32_t kindCode() const override { return 0; }
    uint32_t getDependencyCount() override { return 0; }
    MetaObject* getDependency(uint32_t, ICalibration*) override { return nullptr; }
};

class EcuLogBuffer : public EcuObject {
public:
    using EcuObject::EcuObject;
    ZARNCOM_OBJECT_KIND(EcuLogBuffer, EcuObject)
    EcuLogBuffer* asEcuLogBuffer() override { return this; }
    int32_t kindCode() const override { return 1; }
    uint32_t getDependencyCount() override { return 0; }
    MetaObject* getDependency(uint32_t, ICalibration*) override { return nullptr; }
    // The archive form, then the 16-bit logBufferSize.
    void serialize(ZinArchive& archive) override;
    int16_t logBufferSize = 0;
};

class EcuString : public EcuObject {
public:
    using EcuObject::EcuObject;
    ZARNCOM_OBJECT_KIND(EcuString, EcuObject)
    EcuString* asEcuString() override { return this; }
    int32_t kindCode() const override { return 11; }
    uint32_t getDependencyCount() override { return 0; }
    MetaObject* getDependency(uint32_t, ICalibration*) override { return nullptr; }
    // The text at the object's address: one byte a character (UTF-8) or two
    // (UTF-16, high byte first in endian mode 2), up to the first zero. Without
    // a calibration, an address or a length the text stays as it was.
    void readText(zarn::String& text, const IndexVector& idx, uint8_t* state = nullptr,
                  ICalibration* cal = nullptr) override;
    // Cut or padded with spaces to length characters; false when not written.
    bool writeText(const zarn::String& text, const IndexVector& idx, uint8_t mode = 0,
                   ICalibration* cal = nullptr) override;
    // The archive form, then the 16-bit length.
    void serialize(ZinArchive& archive) override;
    int16_t length = 0;
};

class SecurityChar : public EcuObject {
public:
    using EcuObject::EcuObject;
    ZARNCOM_OBJECT_KIND(SecurityChar, EcuObject)
    int32_t kindCode() const override { return 23; }
    uint32_t getDependencyCount() override { return 0; }
    MetaObject* getDependency(uint32_t, ICalibration*) override { return nullptr; }
};

// The register block's archive form: a 32-bit count (6 when writing), then
// each register's data reference; a count above six is a corrupted file.
void serializeRegisterBlock(ZinArchive& archive, std::array<EcuRegister, 6>& registers);
// The security block's archive form: present, then each character's data reference.
void serializeSecurityBlock(ZinArchive& archive, bool& present, std::array<SecurityChar, 6>& chars);

// Definition items without memory of their own.
#define ZARNCOM_ITEM_KIND(Kind, code, query)                                                                \
    class Kind : public ZinItem {                                                                          \
    public:                                                                                                \
        using ZinItem::ZinItem;                                                                            \
        ZARNCOM_OBJECT_KIND(Kind, ZinItem)                                                                 \
        Kind* query() override { return this; }                                                            \
        int32_t kindCode() const override { return code; }                                                 \
        uint32_t rawType(ICalibration*) override { return ScalarValue::kDouble; }                          \
    };

#undef ZARNCOM_ITEM_KIND

// The target values of a log map, shown along the log map's axes; values
// convert through the log map's log parameter.
class LogMapTarget : public ZinItem {
public:
    explicit LogMapTarget(Zin* definition = nullptr, const zarn::String& name = {}, LogMap* owner = nullptr)
        : ZinItem(definition, name), logMap(owner)
    {
    }
    LogMapTarget(const LogMapTarget&) = default;
    ZARNCOM_OBJECT_KIND(LogMapTarget, ZinItem)
    LogMapTarget* asLogMapTarget() override { return this; }
    LogMap* owningLogMap() override { return logMap; }
    int32_t kindCode() const override { return 19; }
    uint32_t axisCount(ICalibration* cal = nullptr) override;
    uint32_t elementCount(ICalibration* cal = nullptr) override;
    MetaObject* axisAt(uint32_t i, ICalibration* cal = nullptr) override;
    bool isWritable(ICalibration*) override { return true; }
    ScalarValue readValue(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr) override;
    ScalarValue readValueQuietly(const IndexVector& idx, ICalibration* cal = nullptr) override
    {
        return readValue(idx, nullptr, cal);
    }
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
    ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                         ICalibration* cal = nullptr) override;
    // The log parameter's, else 0 and 255 as unsigned bytes (both).
    void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes,
                   ICalibration* cal = nullptr) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes, bool useCache = false,
                ICalibration* cal = nullptr) override;
    uint32_t getDependencyCount() override { return 2; }
    // 0 the item's, 1 the log map, others none.
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    uint32_t rawType(ICalibration* cal = nullptr) override;

    // The owning log map, not owned.
    LogMap* logMap = nullptr;
};

// Listed parameters shown as one table: element i is the value of the i-th.
class ParameterTable : public ZinItem {
public:
    explicit ParameterTable(Zin* definition = nullptr, const zarn::String& name = {})
        : ZinItem(definition, name), tableAxis(definition)
    {
    }
    ParameterTable(const ParameterTable&) = default;
    ZARNCOM_OBJECT_KIND(ParameterTable, ZinItem)
    ParameterTable* asParameterTable() override { return this; }
    int32_t kindCode() const override { return 15; }
    uint32_t rawType(ICalibration* cal) override;
    uint32_t axisCount(ICalibration*) override { return 1; }
    uint32_t elementCount(ICalibration* cal = nullptr) override { return tableAxis.elementCount(cal); }
    MetaObject* axisAt(uint32_t i, ICalibration*) override { return i == 0 ? &tableAxis : nullptr; }
    ScalarValue readValue(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr) override;
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                              ICalibration* cal = nullptr) override;
    ScalarValue toRaw(const ScalarValue& value, const IndexVector& idx = kNoIndexes,
                      ICalibration* cal = nullptr) override;
    void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes,
                   ICalibration* cal = nullptr) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes, bool useCache = false,
                ICalibration* cal = nullptr) override;
    uint32_t getDependencyCount() override { return static_cast<uint32_t>(parameterIndices.size()) + 2; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void setDefinition(Zin* definition) override;

    // Looks every index up again; the axis count follows the list. Returns the entry count.
    size_t resolve();
    void setParameters(size_t count, const int16_t* indices);
    // None for a negative position or one past the end.
    Parameter* parameterAt(int16_t position) const;
    // The parameter of the element: its first index, else the first listed.
    Parameter* selected(const IndexVector& idx) const;
    // The record: name (64 bytes before V3.23), axis, count, the 16-bit indices.
    void serializeRecord(ZinArchive& archive);

    // Index moves of the definition's lists: the axis input follows the
    // parameters, or the tables when the axis is table-driven; options move
    // the name option and every option of the axis; user scalars the axis's.
    void renumberParameter(int32_t from, int32_t to) noexcept;
    void renumberTable(int32_t from, int32_t to) noexcept;
    void renumberOption(int32_t from, int32_t to);
    void renumberUserScalar(int32_t from, int32_t to) noexcept;

    std::vector<Parameter*> parameters;
    std::vector<int16_t> parameterIndices;
    Axis tableAxis;
};

class Profile : public ZinItem {
public:
    using ZinItem::ZinItem;
    ZARNCOM_OBJECT_KIND(Profile, ZinItem)
    Profile* asProfile() override { return this; }
    int32_t kindCode() const override { return 16; }
    uint32_t rawType(ICalibration*) override { return 0; }
};

// A named group items belong to; categories nest through their parent.
class Category : public ZinItem {
public:
    using ZinItem::ZinItem;
    ZARNCOM_OBJECT_KIND(Category, ZinItem)
    Category* asCategory() override { return this; }
    int32_t kindCode() const override { return 18; }
    uint32_t rawType(ICalibration*) override { return 4; }
    uint32_t getDependencyCount() override { return 2; }
    // 0 the item's, 1 the parent; beyond throws std::out_of_range.
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    // The category at parentCategory in the definition, or none.
    Category* parent() const;
    // The item record, the name, categoryText and parentCategory.
    void serializeRecord(ZinArchive& archive);

    zarn::String categoryText;
    int32_t parentCategory = -1;
};

class LogMap : public ZinItem {
public:
    static constexpr int32_t kProportional = 0;
    static constexpr int32_t kBellShaped = 1;

    // A new log map takes a new identifier.
    explicit LogMap(Zin* definition = nullptr, const zarn::String& name = {});
    // The target is not copied.
    LogMap(const LogMap& other);
    ZARNCOM_OBJECT_KIND(LogMap, ZinItem)
    LogMap* asLogMap() override { return this; }
    LogMap* owningLogMap() override { return this; }
    int32_t kindCode() const override { return 17; }
    zarn::String text(int column, ICalibration* cal = nullptr) override;
    // Along the base map's axes; none without a base map.
    uint32_t axisCount(ICalibration* cal = nullptr) override;
    uint32_t elementCount(ICalibration* cal = nullptr) override;
    MetaObject* axisAt(uint32_t i, ICalibration* cal = nullptr) override;
    bool isWritable(ICalibration*) override { return true; }
    // A collected cell (column: the first index, row: the second) as a
    // 32-bit float; empty until it has weight (y above 0), without a log
    // parameter or without a calibration.
    ScalarValue readValue(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr) override;
    ScalarValue readValueQuietly(const IndexVector& idx, ICalibration* cal = nullptr) override
    {
        return readValue(idx, nullptr, cal);
    }
    // Stores the value as the cell's x with no weight and mode as its state.
    bool writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode = 0,
                    ICalibration* cal = nullptr) override;
    // Through the log parameter, the value first in its raw type; passed through without one.
    ScalarValue stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx = kNoIndexes,
                        ICalibration* cal = nullptr) override;
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                              ICalibration* cal = nullptr) override;
    ScalarValue toRaw(const ScalarValue& value, const IndexVector& idx = kNoIndexes,
                      ICalibration* cal = nullptr) override;
    void formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                   int precision = -1, ICalibration* cal = nullptr) override;
    ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                         ICalibration* cal = nullptr) override;
    // The log parameter's; else 0 and 255 as unsigned bytes, and 0.0 and 1.0.
    void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes,
                   ICalibration* cal = nullptr) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes, bool useCache = false,
                ICalibration* cal = nullptr) override;
    uint32_t rawType(ICalibration* cal = nullptr) override;
    int32_t precision(ICalibration* cal = nullptr) override;
    uint32_t getDependencyCount() override { return 5; }
    // Beyond 4 throws std::out_of_range.
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void setDefinition(Zin* definition) override
    {
        ZinItem::setDefinition(definition);
        if (target_)
            target_->setDefinition(definition);
    }
    // The target the log map writes to; none until set.
    LogMapTarget* target() const noexcept { return target_.get(); }
    void setTarget(std::unique_ptr<LogMapTarget> target) { target_ = std::move(target); }
    // The target, made on first use with the log map's name.
    LogMapTarget& ensureTarget();
    // Forgets what it derived from its target.
    void resetCachedState() {}

    // The base map and the parameters the indexes name, or none.
    Map* baseMapObject() const;
    Parameter* logParameterObject() const;
    Parameter* secondaryParameterObject() const;
    Parameter* tertiaryParameterObject() const;

    // Setters with their clamps.
    void setRemoveTimeMs(int32_t ms) noexcept { removeTimeMs_ = ms < 0 ? 0 : ms; }
    void setWeightTimeMs(int32_t ms) noexcept { weightTimeMs_ = ms < 0 ? 0 : ms; }
    void setSiteAccuracyPercent(uint16_t p) noexcept { siteAccuracyPercent_ = p > 100 ? 100 : p; }
    void setWeight100Percent(uint16_t p) noexcept { weight100Percent_ = p > 100 ? 100 : p; }
    void setFilterType(int32_t type) noexcept { filterType_ = type >= 2 ? kBellShaped : type; }
    void setFilterLimit(uint16_t limit) noexcept { filterLimit_ = limit > 100 ? 100 : limit; }
    // Sets hasSecondary: true for an index other than -1.
    void setSecondaryParameter(int32_t index) noexcept
    {
        secondaryParameter_ = index;
        hasSecondary_ = index != -1;
    }
    int32_t removeTimeMs() const noexcept { return removeTimeMs_; }
    int32_t weightTimeMs() const noexcept { return weightTimeMs_; }
    uint16_t siteAccuracyPercent() const noexcept { return siteAccuracyPercent_; }
    uint16_t weight100Percent() const noexcept { return weight100Percent_; }
    int32_t filterType() const noexcept { return filterType_; }
    uint16_t filterLimit() const noexcept { return filterLimit_; }
    bool hasSecondary() const noexcept { return hasSecondary_; }
    int32_t secondaryParameter() const noexcept { return secondaryParameter_; }
    bool hasTertiary() const noexcept { return hasTertiary_; }
    int32_t tertiaryParameter() const noexcept { return tertiaryParameter_; }
    const zarn::String& uuid() const noexcept { return uuid_; }

    // The settings (not the name or identifier); doubles exactly, NaN never equal.
    bool settingsEqual(const LogMap& other) const noexcept;
    void renumberParameter(int32_t from, int32_t to) noexcept;
    void renumberMap(int32_t from, int32_t to) noexcept;

    // The XML form: settings by element, the map and parameters by their
    // displayed names, looked up again after reading when there is a definition.
    void serializeXml(zarn::Archive& archive);
    // The first parameter whose displayed name or an old name is name; -1 for none.
    int32_t findParameterByName(const zarn::String& name) const;

    // The record of V3.09 and later (227 bytes up to V3.15).
    void serializeRecord(ZinArchive& archive);
    // The wider record with the tertiary parameter.
    void serializeRecordWithTertiary(ZinArchive& archive);

    int32_t baseMap = 0;
    int32_t logParameter = -1;
    double secondaryMin = 0.0;
    double secondaryMax = 0.0;
    double tertiaryMin = 0.0;
    double tertiaryMax = 0.0;
    bool useModMap = false;
    double maxAbsoluteChange = 10.0;
    double maxPercentChange = 50.0;
    double maxAbsoluteChangeNeg = 10.0;
    double maxPercentChangeNeg = 50.0;

private:
    void serializeCommon(ZinArchive& archive, bool withTertiary);

    int32_t removeTimeMs_ = 200;
    int32_t weightTimeMs_ = 400;
    bool hasSecondary_ = false;
    int32_t secondaryParameter_ = -1;
    bool hasTertiary_ = false;
    int32_t tertiaryParameter_ = -1;
    uint16_t siteAccuracyPercent_ = 75;
    uint16_t weight100Percent_ = 25;
    int32_t filterType_ = kProportional;
    uint16_t filterLimit_ = 10;
    std::unique_ptr<LogMapTarget> target_;
    zarn::String uuid_;
};

} // namespace zarncom
