#include "zarncom/kinds/Region.h"

#include <stdexcept>

#include "zarn/base/Format.h"
#include "zarn/domain/EcuByteOrder.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/EcuObject.h"
#include "zarncom/values/ByteOrderMap.h"

namespace zarncom {

Region::Region(Zin* definition) : ZinItem(definition) {}

Region::Region(Zin* definition, const DataRef& range, int32_t regionKind) : ZinItem(definition), kind(regionKind)
{
    imageSize = range.size;
    start = DataRef(range.address, 1, range.addressExtension);
    setChecksumAtLastByte();
}

void Region::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Region>(visitor, *this))
        ZinItem::accept(visitor);
}

void Region::setChecksumAtLastByte()
{
    checksumRef = DataRef(start.address + imageSize - 1, 1, start.addressExtension);
}

DataRef Region::elementRef(const IndexVector& idx, ICalibration*)
{
    DataRef ref = start;
    if (idx.count > 0 && idx.data != nullptr)
        ref.address += idx.data[0] * start.size;
    return ref;
}

uint32_t Region::effectiveEndianMode() const
{
    if (endianMode != 0)
        return endianMode;
    const Zin* root = definition();
    return root != nullptr ? root->byteOrder : 0;
}

bool Region::contains(uint32_t address) const noexcept
{
    return imageSize != 0 && start.address <= address && address < end();
}

bool Region::contains(const DataRef& ref) const noexcept
{
    return imageSize != 0 && ref.hasAddress() && start.hasAddress() &&
           ref.addressExtension == start.addressExtension && ref.address >= start.address && ref.end() <= end();
}

void Region::prepare(ICalibration*)
{
    const uint32_t width = checksumRef.size;
    if (width == 0)
        return;
    const std::array<uint8_t, 8> map = byteOrderMap(effectiveEndianMode(), width);
    uint64_t packed = 0;
    for (unsigned i = 0; i < 8; ++i)
        packed |= uint64_t(map[i]) << (8 * i);
    zarn::EcuValueLayout layout;
    layout.size = static_cast<uint8_t>(std::min<uint32_t>(width, 8));
    layout.byteMap = packed;
    layout.numericKind = 1;
    const zarn::EcuByteOrder plan = zarn::EcuByteOrder::forItem(layout);
    decodeMap = plan.byteMap;
    encodeMap = plan.byteMapCopy;
    valueMask = plan.valueMask;
    signMask = plan.signBit;
    leftShift = plan.leftShift;
    rightShift = plan.rightShift;
}

ScalarValue Region::decodeChecksum(const EcuRaw& raw) const
{
    uint64_t value = bytesInOrder(raw.bits, decodeMap);
    value = leftShift < 64 ? value << leftShift : 0;
    value = rightShift < 64 ? value >> rightShift : 0;
    value &= valueMask;
    return ScalarValue(signExtend(value, signMask), checksumRef.size);
}

EcuRaw Region::encodeChecksum(const ScalarValue& value) const
{
    uint64_t bits = value.payload() & valueMask;
    bits = rightShift < 64 ? bits << rightShift : 0;
    bits = leftShift < 64 ? bits >> leftShift : 0;
    return EcuRaw(bytesInOrder(bits, encodeMap), checksumRef.size);
}

ICalibration* Region::usedCalibration(ICalibration* cal) const
{
    if (cal != nullptr)
        return cal;
    if (calibration_ != nullptr)
        return calibration_;
    return definition() != nullptr ? definition()->calibration() : nullptr;
}

ScalarValue Region::readChecksumValue(ICalibration* cal)
{
    ICalibration* used = usedCalibration(cal);
    EcuRaw raw;
    if (used == nullptr || !used->readRaw(checksumRef, raw, false))
        return {};
    return decodeChecksum(raw);
}

bool Region::writeChecksumValue(const ScalarValue& value, ICalibration* cal)
{
    ICalibration* used = usedCalibration(cal);
    if (used == nullptr)
        return false;
    // State code 31 keeps the byte states.
    return used->writeMasked(checksumRef, encodeChecksum(value), EcuRaw(), 31);
}

void Region::initLegacy(uint32_t size, const DataRef& startRef, const DataRef& auxiliary, const zarn::String& name,
                        int32_t regionKind)
{
    imageSize = size;
    setName(name);
    start = startRef;
    auxiliaryRef = auxiliary;
    kind = regionKind;
    checksumKind = kAdditiveChecksum;
    setChecksumAtLastByte();
}

void Region::serializeRecord(ZinArchive& archive)
{
    const int32_t version = archive.version();
    const bool reading = archive.isReading();
    if (version >= kZinV319) {
        zarn::String text = name_;
        archive.serializeString(text);
        if (reading)
            setName(text);
        serializeDataRefRecord(archive, start);
        serializeDataRefRecord(archive, checksumRef);
        serializeDataRefRecord(archive, auxiliaryRef);
        archive.serialize32(&kind);
        archive.serialize32(&checksumKind);
        if (version >= kZinV332) {
            archive.serialize32(&endianMode);
        } else if (reading) {
            endianMode = 0;
        } else {
            if (endianMode != 0)
                archive.warn(zarn::translate(u"Per-region endian mode is not supported in pre v3.32 ZIN files"));
        }
        if (!reading && version < kZinV325 && checksumKind == kDiscontinuous)
            archive.warn(zarn::translate(u"Can't have discontinuous regions in pre v3.25 ZIN files"));
        if (reading) {
            // A wider checksum would only fail when first encoded.
            if (checksumRef.size > 8)
                throw zarn::ArchiveCorruptedException(
                    zarn::translate(u"Region '%0': a checksum of %1 bytes is wider than 8 bytes")
                        .arg(name_)
                        .arg(zarn::String::number(static_cast<long long>(checksumRef.size))));
            imageSize = static_cast<uint32_t>(checksumRef.end() - start.address);
            prepare();
        }
        return;
    }
    uint16_t size = static_cast<uint16_t>(imageSize);
    archive.serialize16(&size);
    zarn::String text = name_;
    archive.serializeFixedText(text, 20);
    if (reading)
        setName(text);
    serializeDataRefRecord(archive, start);
    serializeDataRefRecord(archive, auxiliaryRef);
    uint8_t kindByte = static_cast<uint8_t>(kind);
    archive.serialize8(&kindByte);
    if (reading) {
        imageSize = size;
        kind = kindByte;
        checksumKind = kAdditiveChecksum;
        setChecksumAtLastByte();
        prepare();
    }
}

void Region::writeV306(ZinArchive& archive)
{
    uint16_t size = static_cast<uint16_t>(imageSize);
    archive.serialize16(&size);
    zarn::String text = name_.substr(0, std::min<size_t>(name_.size(), 19));
    archive.serializeFixedText(text, 20);
    serializeDataRefRecord(archive, start);
    serializeDataRefRecord(archive, auxiliaryRef);
    uint8_t kindByte = static_cast<uint8_t>(kind);
    archive.serialize8(&kindByte);
}

} // namespace zarncom
