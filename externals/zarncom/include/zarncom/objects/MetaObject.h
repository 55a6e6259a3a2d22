#pragma once
// zarncom::MetaObject, the one interface through which every object of an
// ECU definition is read, converted, formatted and written without knowing
// its kind, and zarncom::ZinItem, the MetaObject that lives in a definition
// (name, owner, list position, aliases, categories, name option, identifiers,
// attributes). Most operations have neutral defaults; each kind overrides
// what it has. A calibration argument of null means the calibration attached
// to the owning definition.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/base/Visitor.h"
#include "zarn/units/UnitID.h"
#include "zarncom/objects/EcuAddressRange.h"
#include "zarncom/objects/EcuRaw.h"
#include "zarncom/values/IndexVector.h"
#include "zarncom/values/RationalFunction.h"
#include "zarncom/values/ScalarValue.h"

namespace zarncom {

class Axis;
class Category;
class ComType;
class EcuLogBuffer;
class EcuObject;
class EcuString;
class Enumeration;
class FunctionTable;
class ICalibration;
class LogMap;
class LogMapTarget;
class Map;
class Option;
class Parameter;
class ParameterTable;
class Profile;
class Region;
class Table;
class UserScalar;
class Zin;
class ZinArchive;
class ZinItem;

// The shared index vector of no indexes: the object as a whole or its first element.
inline constexpr IndexVector kNoIndexes{};

// Byte states a read reports; 7 says there was no calibration to read from.
inline constexpr uint8_t kReadStateNoCalibration = 7;

class MetaObject : public zarn::GuardedObject {
public:
    MetaObject() = default;
    MetaObject(const MetaObject&) = default;
    MetaObject& operator=(const MetaObject&) = delete;
    ~MetaObject() override = default;

    // Calls the visitor's target of the most derived class it handles, walking
    // up the class chain; std::bad_cast when it handles none.
    virtual void accept(zarn::Visitor& visitor);
    virtual std::unique_ptr<MetaObject> clone() const = 0;

    virtual Axis* asAxis() { return nullptr; }
    virtual Category* asCategory() { return nullptr; }
    virtual ComType* asComType() { return nullptr; }
    virtual EcuLogBuffer* asEcuLogBuffer() { return nullptr; }
    virtual EcuObject* asEcuObject() { return nullptr; }
    virtual EcuString* asEcuString() { return nullptr; }
    virtual ZinItem* asZinItem() { return nullptr; }
    virtual LogMap* asLogMap() { return nullptr; }
    virtual LogMapTarget* asLogMapTarget() { return nullptr; }
    virtual Map* asMap() { return nullptr; }
    virtual Option* asOption() { return nullptr; }
    virtual Enumeration* asEnumeration() { return nullptr; }
    virtual Parameter* asParameter() { return nullptr; }
    virtual ParameterTable* asParameterTable() { return nullptr; }
    virtual Profile* asProfile() { return nullptr; }
    virtual Region* asRegion() { return nullptr; }
    virtual Table* asTable() { return nullptr; }
    virtual UserScalar* asUserScalar() { return nullptr; }
    virtual LogMap* owningLogMap() { return nullptr; }

    virtual zarn::String text(int column, ICalibration* cal = nullptr) = 0;
    virtual uint32_t axisCount(ICalibration* cal = nullptr) = 0;
    virtual uint32_t elementCount(ICalibration* cal = nullptr) = 0;
    virtual bool isWritable(ICalibration* cal = nullptr) = 0;
    virtual MetaObject* axisAt(uint32_t i, ICalibration* cal = nullptr) = 0;

    // Raw values of one element.
    virtual ScalarValue readValue(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr) = 0;
    virtual ScalarValue readValueQuietly(const IndexVector& idx, ICalibration* cal = nullptr) = 0;
    virtual bool writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode = 0,
                            ICalibration* cal = nullptr) = 0;
    virtual ScalarValue stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx = kNoIndexes,
                                ICalibration* cal = nullptr) = 0;
    virtual ScalarValue toEngineering(const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                                      ICalibration* cal = nullptr) = 0;
    virtual ScalarValue toRaw(const ScalarValue& engineering, const IndexVector& idx = kNoIndexes,
                              ICalibration* cal = nullptr) = 0;
    virtual void formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx = kNoIndexes,
                           int precision = -1, ICalibration* cal = nullptr) = 0;
    virtual ScalarValue parseRaw(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                                 ICalibration* cal = nullptr) = 0;
    virtual void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes,
                           ICalibration* cal = nullptr) = 0;
    virtual void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx = kNoIndexes,
                        bool useCache = false, ICalibration* cal = nullptr) = 0;
    virtual uint32_t getDependencyCount() = 0;
    virtual MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) = 0;
    // The memory of one element; the empty reference for objects without memory.
    virtual DataRef elementRef(const IndexVector& idx, ICalibration* cal = nullptr);
    virtual void setName(const zarn::String& name);
    virtual const zarn::units::UnitID& units(ICalibration* cal = nullptr);
    virtual const zarn::units::UnitID& ownUnits();
    virtual uint32_t rawType(ICalibration* cal = nullptr) = 0;
    virtual uint32_t engineeringType(ICalibration*) { return ScalarValue::kDouble; }
    virtual const zarn::String& unitsText(ICalibration* cal = nullptr);

    // The engineering and text pipelines over the raw one.
    virtual ScalarValue parseValue(const zarn::String& text, const IndexVector& idx = kNoIndexes, bool* ok = nullptr,
                                   ICalibration* cal = nullptr);
    virtual void formatValue(zarn::String& text, const ScalarValue& engineering, const IndexVector& idx = kNoIndexes,
                             int precision = -1, ICalibration* cal = nullptr);
    virtual bool writeEngineering(const ScalarValue& engineering, const IndexVector& idx, uint8_t mode = 0,
                                  ICalibration* cal = nullptr);
    virtual bool writeText(const zarn::String& text, const IndexVector& idx, uint8_t mode = 0,
                           ICalibration* cal = nullptr);
    virtual ScalarValue readEngineering(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr);
    virtual void readText(zarn::String& text, const IndexVector& idx, uint8_t* state = nullptr,
                          ICalibration* cal = nullptr);

    virtual bool belongsToCategory(const MetaObject&) const { return false; }
    // Automatic number of decimals, cached per calibration change count.
    virtual int32_t precision(ICalibration* cal = nullptr);
    virtual void formatWidestLimit(zarn::String& text, int precision, ICalibration* cal = nullptr);
    virtual Zin* definition() const { return nullptr; }
    virtual uint32_t categoryCount() const { return 0; }
    virtual MetaObject* categoryAt(uint32_t) const { return nullptr; }
    virtual int32_t listIndex() const { return -1; }
    virtual uint32_t aliasCount() const { return 0; }
    virtual const zarn::String& aliasAt(uint32_t i) const;
    virtual zarn::String formatText(ICalibration*) { return {}; }
    virtual bool isFlag(ICalibration* = nullptr) { return false; }
    virtual bool isComCode(ICalibration* = nullptr) { return false; }
    virtual bool isNumeric(ICalibration* = nullptr) { return false; }
    virtual bool isReadOnly(ICalibration* = nullptr) { return false; }
    virtual bool isSigned(ICalibration* = nullptr) { return false; }
    virtual bool isIgnoredInConversion() const { return false; }
    virtual bool usesTypeLimits(ICalibration* = nullptr) { return true; }
    virtual bool isFractional(ICalibration* = nullptr) { return false; }
    virtual bool isReciprocal() const { return false; }
    virtual Enumeration* enumeration(ICalibration* = nullptr) { return nullptr; }
    virtual FunctionTable* functionTable(ICalibration* = nullptr) { return nullptr; }
    virtual UserScalar* userScalar(ICalibration* = nullptr) { return nullptr; }
    virtual Region* region(ICalibration* = nullptr) { return nullptr; }
    virtual ScalarValue stepEngineering(const ScalarValue& engineering, int64_t steps,
                                        const IndexVector& = kNoIndexes, ICalibration* = nullptr)
    {
        return engineering.step(steps);
    }
    virtual RationalFunction displayScaling(ICalibration* = nullptr) { return RationalFunction::identity(); }
    virtual RationalFunction scaling(ICalibration* = nullptr) { return RationalFunction::identity(); }
    virtual ScalarValue dataMaximum(ICalibration* = nullptr) { return {}; }
    virtual ScalarValue dataMinimum(ICalibration* = nullptr) { return {}; }
    virtual bool hasAttribute(const zarn::String&) const { return false; }
    virtual const zarn::String& attribute(const zarn::String& key) const;
    virtual const zarn::String& displayName(ICalibration* cal = nullptr) = 0;
    virtual const zarn::String& name() { return displayName(nullptr); }
    virtual void prepare(ICalibration* = nullptr) {}
    // The raw bits as payload, typed as the unsigned integer of their byte count.
    virtual ScalarValue decodeRaw(const EcuRaw& raw);
    // The payload as bits with the byte count of the type code; std::domain_error
    // "Invalid size for zarncom::EcuRaw" above 8 bytes.
    virtual EcuRaw encodeRaw(const ScalarValue& raw);
    // The indexes of the element that holds address; none below the object.
    virtual void addressToIndexes(uint32_t address, std::vector<uint32_t>& out, ICalibration* cal = nullptr);
    // The element number split over the axes, the last varying fastest; an
    // axis without elements gives no indexes at all.
    virtual void elementToIndexes(uint32_t element, uint32_t* out, uint32_t count, ICalibration* cal = nullptr);
    virtual uint16_t elementPadding() const { return 0; }
    virtual bool isStaticLayout() const { return false; }
    virtual uint64_t byteSize(ICalibration* cal = nullptr);
    virtual bool isHidden() const { return false; }
    virtual ICalibration* activeCalibration() const { return nullptr; }
    virtual void viewRange(ScalarValue* min, ScalarValue* max, ICalibration* cal = nullptr);
    virtual void setEnabled(bool flag) { enabled_ = flag; }
    virtual void setUserScalar(UserScalar*) {}
    virtual UserScalar* assignedUserScalar() const { return nullptr; }
    // The input of axis i, none without that axis.
    virtual MetaObject* axisInput(uint32_t i, ICalibration* cal = nullptr);
    virtual bool usesInvertedLookup(ICalibration* = nullptr) { return false; }
    virtual bool isInvertedLookup() const { return false; }
    virtual ScalarValue resolution(const ScalarValue&, const IndexVector& = kNoIndexes, ICalibration* = nullptr)
    {
        return ScalarValue(1, ScalarValue::kU32);
    }
    virtual bool notify(MetaObject*) { return true; }
    // Whether the object's address lies in a region, or in an unsecure page, of its definition.
    virtual bool isInRegion(ICalibration* cal = nullptr);
    virtual bool isInUnsecurePage(ICalibration* cal = nullptr);
    virtual int32_t displayMode() const { return 0; }
    virtual const ScalarValue& gain() const;
    virtual const ScalarValue& offset() const;
    // Whether any axis changes its size.
    virtual bool hasDynamicSize(ICalibration* cal = nullptr);
    // Set on every object at first; the loader sets it on user scalars, the
    // region check on the regions it copied, a transfer planner clears it.
    virtual void setMark(bool mark) { mark_ = mark; }
    virtual bool mark() const { return mark_; }

    bool isEnabled() const noexcept { return enabled_; }
    uint64_t bitMask() const noexcept { return bitMask_; }
    void setBitMask(uint64_t mask) noexcept
    {
        bitMask_ = mask;
        effectiveMask_ = mask == 0 ? ~uint64_t(0) : mask;
    }
    uint64_t effectiveMask() const noexcept { return effectiveMask_; }

protected:
    // The calibration change count that keys the precision cache.
    virtual int32_t calibrationKey(ICalibration* cal) const;
    // The axis element count used to split an element number.
    virtual uint32_t layoutCount(MetaObject& axis, ICalibration* cal);

private:
    int32_t computePrecision(ICalibration* cal);

    uint64_t bitMask_ = 0;
    uint64_t effectiveMask_ = ~uint64_t(0);
    int32_t precisionCache_ = -1;
    int32_t precisionKey_ = -1;
    bool enabled_ = true;
    bool mark_ = true;
};

// Decimals that show a step of the given size.
int32_t decimalsForStep(double step);
// The decimal exponent of a step, after cutting it to three significant digits.
int32_t stepExponent(double step);

class ZinItem : public MetaObject {
public:
    explicit ZinItem(Zin* definition = nullptr, const zarn::String& name = {});
    ZinItem(const ZinItem& other);
    ~ZinItem() override;

    void accept(zarn::Visitor& visitor) override;
    ZinItem* asZinItem() override { return this; }

    zarn::String text(int column, ICalibration* cal = nullptr) override;
    uint32_t axisCount(ICalibration*) override { return 0; }
    uint32_t elementCount(ICalibration*) override { return 0; }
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
    ScalarValue toRaw(const ScalarValue&, const IndexVector&, ICalibration*) override { return {}; }
    void formatRaw(zarn::String& text, const ScalarValue&, const IndexVector&, int, ICalibration*) override
    {
        text.clear();
    }
    ScalarValue parseRaw(const zarn::String&, const IndexVector&, bool* ok, ICalibration*) override;
    void rawLimits(ScalarValue*, ScalarValue*, const IndexVector&, ICalibration*) override {}
    void limits(ScalarValue*, ScalarValue*, const IndexVector&, bool, ICalibration*) override {}
    uint32_t getDependencyCount() override { return 1; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void setName(const zarn::String& name) override;
    const zarn::String& unitsText(ICalibration* cal = nullptr) override;
    bool belongsToCategory(const MetaObject& category) const override;
    Zin* definition() const override { return definition_; }
    uint32_t categoryCount() const override { return static_cast<uint32_t>(categories_.size()); }
    MetaObject* categoryAt(uint32_t i) const override;
    int32_t listIndex() const override { return index_; }
    uint32_t aliasCount() const override { return static_cast<uint32_t>(aliases_.size()); }
    const zarn::String& aliasAt(uint32_t i) const override;
    bool hasAttribute(const zarn::String& key) const override;
    const zarn::String& attribute(const zarn::String& key) const override;
    // The name the item's name option chooses, else the stored name.
    const zarn::String& displayName(ICalibration* cal = nullptr) override;
    const zarn::String& name() override { return name_; }
    ICalibration* activeCalibration() const override;

    // The number of the definition list (and walk group) the item belongs to.
    virtual int32_t kindCode() const = 0;
    virtual void setDefinition(Zin* definition) { definition_ = definition; }
    // True for an empty list or one holding -1 or -2.
    virtual bool matchesProfiles(const std::vector<int32_t>& ids) const;
    // Clears the kind's caches.
    virtual void invalidate() {}

    // The kind's display name, or the run-time type name of a kind not listed.
    zarn::String kindName() const;
    const zarn::String& storedName() const noexcept { return name_; }
    const zarn::String& valueAttribute() const { return attribute(u"_v"); }
    Option* nameOptionObject() const;
    int32_t nameOption() const noexcept { return nameOption_; }
    void setNameOption(int32_t index);
    void renumberOption(int32_t from, int32_t to);
    void renumberCategory(int32_t from, int32_t to);
    void setAttribute(const zarn::String& key, const zarn::String& value) { attributes_[key] = value; }
    const std::map<zarn::String, zarn::String>& attributes() const noexcept { return attributes_; }
    // Calls invalidate when the calibration, its change count or the
    // definition's user-scalar revision moved since the last call.
    void refreshCalibrationState(ICalibration* cal);
    void setListIndex(int32_t index) noexcept { index_ = index; }

    std::vector<zarn::String>& aliases() noexcept { return aliases_; }
    const std::vector<zarn::String>& aliases() const noexcept { return aliases_; }
    std::vector<int32_t>& categories() noexcept { return categories_; }
    const zarn::String& description() const noexcept { return description_; }
    void setDescription(const zarn::String& text) { description_ = text; }
    zarn::String identifier;
    zarn::String longIdentifier;
    zarn::String displayIdentifier;

    // The part of the ZIN record every item shares, by the archive's version.
    void serializeItemRecord(ZinArchive& archive);
    // The units of a ZIN record: a 6-byte main text before V3.23, one counted
    // text in V3.23, main text and prefix from V3.24.
    static void serializeUnits(zarn::units::UnitID& units, ZinArchive& archive);

protected:
    zarn::String name_;

private:
    Zin* definition_ = nullptr;
    int32_t index_ = -1;
    std::vector<zarn::String> aliases_;
    std::vector<int32_t> categories_;
    zarn::String description_;
    int32_t nameOption_ = -1;
    zarn::String optionNameCache_;
    ScalarValue optionNameKey_;
    std::map<zarn::String, zarn::String> attributes_;
    const ICalibration* stateCalibration_ = nullptr;
    int32_t stateCounter_ = 0;
    int32_t stateRevision_ = 0;
    zarn::units::UnitID unitsCacheKey_;
    zarn::String unitsText_;
};

} // namespace zarncom
