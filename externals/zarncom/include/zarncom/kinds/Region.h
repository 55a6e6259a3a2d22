#pragma once
// zarncom::Region: one contiguous block of ECU memory that a calibration holds
// as one byte image, with the checksum the ECU keeps at its end and the byte
// order of the block (its own, or the definition's).

#include <array>
#include <cstdint>
#include <memory>

#include "zarncom/objects/EcuRaw.h"
#include "zarncom/objects/MetaObject.h"

namespace zarncom {

class ZinArchive;

class Region : public ZinItem {
public:
    static constexpr int32_t kAdditiveChecksum = 0;
    static constexpr int32_t kCrc16Checksum = 1;
    // Summed into the checksum of the next region.
    static constexpr int32_t kDiscontinuous = 2;
    static constexpr int32_t kNoChecksum = 3;

    explicit Region(Zin* definition = nullptr);
    // A region over range (element size 1) whose last byte is a 1-byte checksum.
    Region(Zin* definition, const DataRef& range, int32_t kind = 0);

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Region>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Region* asRegion() override { return this; }
    int32_t kindCode() const override { return 23; }
    uint32_t rawType(ICalibration*) override { return 0; }
    // start, advanced by the first index times the element size of start.
    DataRef elementRef(const IndexVector& idx, ICalibration* cal = nullptr) override;
    // Works out the checksum's byte-order plan; a width of 0 keeps the old plan.
    void prepare(ICalibration* cal = nullptr) override;
    void setEnabled(bool flag) override { hasData = flag ? 1 : 0; }
    // A region keeps a mark of its own.
    void setMark(bool mark) override { mark_ = mark; }
    bool mark() const override { return mark_; }
    // The calibration the definition is attached to, handed on by the definition.
    void setCalibration(ICalibration* cal) noexcept { calibration_ = cal; }

    uint32_t effectiveEndianMode() const;
    // Whether address lies from start up to the end of the checksum.
    bool contains(uint32_t address) const noexcept;
    // Whether every byte of ref lies in the region, in its address space.
    bool contains(const DataRef& ref) const noexcept;
    // One past the last byte (the end of the checksum).
    uint64_t end() const noexcept { return checksumRef.end(); }
    // Whether a calibration holds the region's bytes (kinds 5 and 8 hold none).
    bool isSpecial() const noexcept { return kind == 5 || kind == 8; }

    // The checksum read from cal (null: the definition's calibration); empty
    // when the bytes are not held.
    ScalarValue readChecksumValue(ICalibration* cal = nullptr);
    // Writes the checksum, leaving the byte states as they are.
    bool writeChecksumValue(const ScalarValue& value, ICalibration* cal = nullptr);
    // The checksum's bytes by the plan; a width above 8 throws std::domain_error.
    ScalarValue decodeChecksum(const EcuRaw& raw) const;
    EcuRaw encodeChecksum(const ScalarValue& value) const;

    // The set-up of a region from the oldest fixed-record files.
    void initLegacy(uint32_t size, const DataRef& startRef, const DataRef& auxiliary, const zarn::String& name,
                    int32_t regionKind);

    // The region record of the archive's version; reading refuses a checksum
    // wider than 8 bytes as a corrupted file.
    void serializeRecord(ZinArchive& archive);
    // The record of V3.06 files.
    void writeV306(ZinArchive& archive);

    uint32_t imageSize = 0;
    DataRef start;
    DataRef checksumRef;
    DataRef auxiliaryRef;
    int32_t kind = 0;
    int32_t checksumKind = kAdditiveChecksum;
    uint32_t endianMode = 0;
    std::array<uint8_t, 8> decodeMap{0, 1, 2, 3, 4, 5, 6, 7};
    std::array<uint8_t, 8> encodeMap{0, 1, 2, 3, 4, 5, 6, 7};
    uint64_t valueMask = ~uint64_t(0);
    uint64_t signMask = 0;
    uint8_t leftShift = 0;
    uint8_t rightShift = 0;
    uint8_t hasData = 1;

private:
    void setChecksumAtLastByte();
    ICalibration* usedCalibration(ICalibration* cal) const;
    ICalibration* calibration_ = nullptr;
    bool mark_ = true;
};

} // namespace zarncom
