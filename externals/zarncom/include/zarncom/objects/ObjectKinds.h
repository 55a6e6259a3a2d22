#pragma once
// The kinds of definition objects beyond the bases: typed values (ComType and
// its parameters, options, tables, maps, data stream), the fixed ECU objects
// (registers, log buffer, strings, security characters) and the definition
// items (user scalars, parameter tables, profiles, categories, log maps and
// their targets, regions) with axes. Each has its kind code, kind name, clone
// and visitor chain; their conversions and records come with their own work.

#include <memory>

#include "zarn/base/RCPtr.h"
#include "zarncom/comtype/ComType.h"
#include "zarncom/comtype/Parameter.h"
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
};

class Table : public ComType {
public:
    using ComType::ComType;
    ZARNCOM_OBJECT_KIND(Table, ComType)
    Table* asTable() override { return this; }
    int32_t kindCode() const override { return 9; }
};

class Map : public ComType {
public:
    using ComType::ComType;
    ZARNCOM_OBJECT_KIND(Map, ComType)
    Map* asMap() override { return this; }
    int32_t kindCode() const override { return 10; }
};

// An axis of a table, map or data stream: a MetaObject that is not an item.
class Axis : public MetaObject {
public:
    explicit Axis(Zin* definition = nullptr, uint32_t elements = 0) : definition_(definition), elements_(elements) {}
    // Derived data is not copied: a copied axis works it out again.
    Axis(const Axis& other) : MetaObject(other), definition_(other.definition_), elements_(other.elements_),
                              storedCount_(other.storedCount_)
    {
    }

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Axis>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Axis* asAxis() override { return this; }
    zarn::String text(int, ICalibration*) override { return {}; }
    uint32_t axisCount(ICalibration*) override { return 0; }
    uint32_t elementCount(ICalibration*) override { return elements_; }
    bool isWritable(ICalibration*) override { return false; }
    MetaObject* axisAt(uint32_t, ICalibration*) override { return nullptr; }
    ScalarValue readValue(const IndexVector&, uint8_t*, ICalibration*) override { return {}; }
    ScalarValue readValueQuietly(const IndexVector&, ICalibration*) override { return {}; }
    bool writeValue(const ScalarValue&, const IndexVector&, uint8_t, ICalibration*) override { return false; }
    ScalarValue stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector&, ICalibration*) override
    {
        return raw.step(steps);
    }
    ScalarValue toEngineering(const ScalarValue& raw, const IndexVector&, ICalibration*) override { return raw; }
    ScalarValue toRaw(const ScalarValue& value, const IndexVector&, ICalibration*) override { return value; }
    void formatRaw(zarn::String& text, const ScalarValue&, const IndexVector&, int, ICalibration*) override
    {
        text.clear();
    }
    ScalarValue parseRaw(const zarn::String&, const IndexVector&, bool* ok, ICalibration*) override
    {
        if (ok)
            *ok = false;
        return {};
    }
    void rawLimits(ScalarValue*, ScalarValue*, const IndexVector&, ICalibration*) override {}
    void limits(ScalarValue*, ScalarValue*, const IndexVector&, bool, ICalibration*) override {}
    uint32_t getDependencyCount() override { return 0; }
    MetaObject* getDependency(uint32_t, ICalibration*) override { return nullptr; }
    uint32_t rawType(ICalibration*) override { return ScalarValue::kDouble; }
    const zarn::String& displayName(ICalibration*) override { return label_; }
    Zin* definition() const override { return definition_; }

    void setDefinition(Zin* definition) noexcept { definition_ = definition; }
    void setElementCount(uint32_t count) noexcept { elements_ = count; }
    // The breakpoint count stored in the file; 0 when none is stored.
    uint32_t storedCount() const noexcept { return storedCount_; }
    void setStoredCount(uint32_t count) noexcept { storedCount_ = count; }
    // Derived text, worked out on demand.
    zarn::String& label() noexcept { return label_; }

private:
    Zin* definition_ = nullptr;
    uint32_t elements_ = 0;
    uint32_t storedCount_ = 0;
    zarn::String label_;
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

private:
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

// A conversion a definition applies on top of a typed value's own. The
// conversion itself comes with the user scalar's work; until then values pass
// through unchanged, and do so whenever the user scalar is disabled.
class UserScalar : public ZinItem {
public:
    using ZinItem::ZinItem;
    ZARNCOM_OBJECT_KIND(UserScalar, ZinItem)
    UserScalar* asUserScalar() override { return this; }
    int32_t kindCode() const override { return 13; }
    uint32_t rawType(ICalibration*) override { return ScalarValue::kDouble; }

    virtual ScalarValue apply(const ScalarValue& value, const IndexVector&, ICalibration*) { return value; }
    virtual ScalarValue invert(const ScalarValue& value, const IndexVector&, ICalibration*) { return value; }
    bool isFractional(ICalibration* = nullptr) override { return true; }
    virtual bool sameConversionInEveryCell(ICalibration*) { return true; }
    // Whether engineering values rise with the values given to it.
    virtual bool isIncreasing(ICalibration*) { return true; }
};

ZARNCOM_ITEM_KIND(ParameterTable, 15, asParameterTable)
ZARNCOM_ITEM_KIND(Profile, 16, asProfile)
ZARNCOM_ITEM_KIND(Category, 18, asCategory)
ZARNCOM_ITEM_KIND(LogMapTarget, 19, asLogMapTarget)

#undef ZARNCOM_ITEM_KIND

class LogMap : public ZinItem {
public:
    using ZinItem::ZinItem;
    LogMap(const LogMap& other) : ZinItem(other), target_(other.target_ ? std::make_unique<LogMapTarget>(*other.target_) : nullptr) {}
    ZARNCOM_OBJECT_KIND(LogMap, ZinItem)
    LogMap* asLogMap() override { return this; }
    LogMap* owningLogMap() override { return this; }
    int32_t kindCode() const override { return 17; }
    uint32_t rawType(ICalibration*) override { return ScalarValue::kDouble; }
    void setDefinition(Zin* definition) override
    {
        ZinItem::setDefinition(definition);
        if (target_)
            target_->setDefinition(definition);
    }
    // The target the log map writes to; none until set.
    LogMapTarget* target() const noexcept { return target_.get(); }
    void setTarget(std::unique_ptr<LogMapTarget> target) { target_ = std::move(target); }
    // Forgets what it derived from its target.
    void resetCachedState() {}

private:
    std::unique_ptr<LogMapTarget> target_;
};

// A block of ECU memory with its kind.
class Region : public ZinItem {
public:
    explicit Region(Zin* definition, const DataRef& range = {}, int32_t kind = 0)
        : ZinItem(definition), range(range), regionKind(kind)
    {
    }
    ZARNCOM_OBJECT_KIND(Region, ZinItem)
    Region* asRegion() override { return this; }
    int32_t kindCode() const override { return 23; }
    uint32_t rawType(ICalibration*) override { return ScalarValue::kDouble; }
    // Whether the region holds every byte of ref.
    bool contains(const DataRef& ref) const noexcept
    {
        return ref.hasAddress() && range.hasAddress() && ref.addressExtension == range.addressExtension &&
               ref.address >= range.address && ref.end() <= range.end();
    }
    void setCalibration(ICalibration* cal) noexcept { calibration_ = cal; }
    // A region keeps a mark of its own.
    void setMark(bool mark) override { mark_ = mark; }
    bool mark() const override { return mark_; }

    DataRef range;
    int32_t regionKind = 0;
    uint32_t endianMode = 0;

private:
    ICalibration* calibration_ = nullptr;
    bool mark_ = true;
};

} // namespace zarncom
