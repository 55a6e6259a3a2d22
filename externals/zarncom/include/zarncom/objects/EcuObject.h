#pragma once
// zarncom::EcuObject: a definition item that occupies ECU memory. It knows
// where its bytes are, how its elements lie along its axes, the byte order and
// bit field of its raw value, its raw type and limits, and reads, steps and
// writes raw values through a calibration. It does no engineering conversion;
// ComType adds that.

#include <array>
#include <optional>

#include "zarncom/objects/MetaObject.h"
#include "zarncom/values/Dimensions.h"

namespace zarncom {

// The data-reference record of the archive's version: the old 10-byte
// communication-code form up to V3.15 (a reference wider than 2 bytes cannot
// be written), address and size from V3.16, the extension from V3.32.
void serializeDataRefRecord(ZinArchive& archive, DataRef& ref);

class EcuObject : public ZinItem {
public:
    explicit EcuObject(Zin* definition = nullptr, const zarn::String& name = {}, const DataRef& dataRef = {});
    EcuObject(const EcuObject&) = default;
    ~EcuObject() override = default;

    void accept(zarn::Visitor& visitor) override;
    EcuObject* asEcuObject() override { return this; }

    uint32_t axisCount(ICalibration*) override { return 0; }
    uint32_t elementCount(ICalibration* cal = nullptr) override;
    bool isWritable(ICalibration*) override { return !readOnly; }
    MetaObject* axisAt(uint32_t i, ICalibration*) override;
    ScalarValue readValue(const IndexVector& idx, uint8_t* state = nullptr, ICalibration* cal = nullptr) override;
    ScalarValue readValueQuietly(const IndexVector& idx, ICalibration* cal = nullptr) override;
    bool writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode = 0,
                    ICalibration* cal = nullptr) override;
    ScalarValue stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx = kNoIndexes,
                        ICalibration* cal = nullptr) override;
    ScalarValue toEngineering(const ScalarValue&, const IndexVector&, ICalibration*) override { return {}; }
    ScalarValue toRaw(const ScalarValue&, const IndexVector&, ICalibration*) override { return {}; }
    void formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector&, int, ICalibration*) override;
    ScalarValue parseRaw(const zarn::String& text, const IndexVector&, bool* ok, ICalibration* cal) override;
    void rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector&, ICalibration* cal) override;
    void limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool, ICalibration* cal) override;
    DataRef elementRef(const IndexVector& idx, ICalibration* cal = nullptr) override;
    uint32_t rawType(ICalibration* cal = nullptr) override;
    bool isFlag(ICalibration* cal = nullptr) override;
    bool isReadOnly(ICalibration*) override { return readOnly; }
    bool isSigned(ICalibration*) override { return signed_; }
    bool isIgnoredInConversion() const override { return ignoreInConversion; }
    Enumeration* enumeration(ICalibration* cal = nullptr) override;
    void prepare(ICalibration* cal = nullptr) override;
    ScalarValue decodeRaw(const EcuRaw& raw) override;
    EcuRaw encodeRaw(const ScalarValue& raw) override;
    void addressToIndexes(uint32_t address, std::vector<uint32_t>& out, ICalibration* cal = nullptr) override;
    void elementToIndexes(uint32_t element, uint32_t* out, uint32_t count, ICalibration* cal = nullptr) override;
    uint16_t elementPadding() const override { return elementPadding_; }
    bool isStaticLayout() const override { return staticLayout; }
    uint64_t byteSize(ICalibration* cal = nullptr) override;
    bool isHidden() const override { return hidden; }
    void viewRange(ScalarValue* min, ScalarValue* max, ICalibration* cal = nullptr) override;
    // -3 is skipped, -2 matches, -1 matches an object without profiles, any
    // other id one of the object's profiles.
    bool matchesProfiles(const std::vector<int32_t>& ids) const override;

    // Whether the two objects share a bit of memory (masks considered).
    virtual bool overlapsBits(EcuObject& other);
    // Whether the two objects share a byte of memory.
    virtual bool overlapsMemory(EcuObject& other);
    // The object's record in a ZIN file, by the archive's version.
    virtual void serialize(ZinArchive& archive);
    // The data reference of a ZIN record: address and size from V3.16, the
    // extension from V3.32; before V3.16 the old ten-byte com-code form.
    virtual void serializeDataRef(ZinArchive& archive);
    virtual int32_t enumerationIndex() const { return -1; }
    virtual Axis* axisObject(uint32_t) { return nullptr; }

    const DataRef& dataRef() const noexcept { return dataRef_; }
    void setDataRef(const DataRef& ref) noexcept
    {
        dataRef_ = ref;
        rawTypeCache_ = 0;
    }
    // The object's whole memory: the first element's address, byteSize bytes.
    DataRef wholeDataRef();
    bool setSigned(bool flag) noexcept
    {
        signed_ = flag;
        rawTypeCache_ = 0;
        return flag;
    }
    void setElementPadding(uint16_t padding) noexcept { elementPadding_ = padding; }
    // The raw type is found again on its next use: what decides it changed.
    void forgetRawType() noexcept { rawTypeCache_ = 0; }
    void renumberProfile(int32_t from, int32_t to);
    bool hasViewRange() const noexcept;
    ScalarValue rawMinimum(ICalibration* cal = nullptr);
    ScalarValue rawMaximum(ICalibration* cal = nullptr);
    ScalarValue maskValue(const ScalarValue& raw) const noexcept;
    // Brings the value mask and sign bit in line with the raw type.
    void prepareMasks(ICalibration* cal);
    // The raw-decoding record's value mask and sign bit (after prepare).
    uint64_t valueMask() const noexcept { return valueMask_; }
    uint64_t signMask() const noexcept { return signMask_; }
    ScalarValue toRawType(const ScalarValue& value, ICalibration* cal = nullptr);
    uint32_t comCodeType() const noexcept;
    uint32_t endianModeInEffect() const;
    bool hasEnumeration(ICalibration* = nullptr) const { return enumerationIndex() >= 0; }
    const EcuRaw& writeMask() const noexcept { return writeMask_; }
    Region* region(ICalibration* = nullptr) override;
    // The other objects of the definition whose data overlap this one's; worked out once.
    const std::vector<EcuObject*>& sharingObjects();

    bool readOnly = false;
    bool ignoreInConversion = false;
    bool hidden = false;
    bool floatingPoint = false;
    bool discrete = false;
    bool staticLayout = false;
    bool regionFlag = false;
    uint32_t endianMode = 0;
    int16_t bitShift = 0;
    std::vector<int32_t> profiles;
    std::vector<uint8_t> defaultValues;
    ScalarValue validMinimum;
    ScalarValue validMaximum;
    ScalarValue viewMinimum;
    ScalarValue viewMaximum;
    int32_t indexMode = Dimensions::kLastAxisFastest;

protected:
    uint32_t layoutCount(MetaObject& axis, ICalibration* cal) override;
    // The axes' sizes as the element layout sees them (at most three).
    Dimensions liveDimensions(ICalibration* cal);
    // The product of the axes' stored breakpoint counts (0 when any is 0).
    uint64_t storedElementCount();
    // cal, else the definition's calibration.
    ICalibration* calibrationFor(ICalibration* cal) const;

private:
    uint32_t rawTypeOf();
    // The element offset of idx; -1 for an index beyond its axis.
    int64_t elementOffset(const IndexVector& idx, ICalibration* cal);

    DataRef dataRef_;
    uint16_t elementPadding_ = 0;
    bool signed_ = false;
    uint32_t rawTypeCache_ = 0;
    std::array<uint8_t, 8> readOrder_{0, 1, 2, 3, 4, 5, 6, 7};
    std::array<uint8_t, 8> writeOrder_{0, 1, 2, 3, 4, 5, 6, 7};
    uint64_t valueMask_ = ~uint64_t(0);
    uint64_t signMask_ = 0;
    uint8_t shiftLeft_ = 0;
    uint8_t shiftRight_ = 0;
    EcuRaw writeMask_;
    // Objects of this definition: a copy works them out again for its own.
    struct SharingCache {
        std::optional<std::vector<EcuObject*>> objects;
        SharingCache() = default;
        SharingCache(const SharingCache&) noexcept {}
        SharingCache& operator=(const SharingCache&) noexcept
        {
            objects.reset();
            return *this;
        }
    } sharing_;
};

} // namespace zarncom
