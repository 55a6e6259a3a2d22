#include "zarncom/calibration/RegionChecksum.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Crc16.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/Region.h"

namespace zarncom {

namespace {

bool hasChecksum(const Region& region)
{
    return region.checksumKind != Region::kDiscontinuous && region.checksumKind != Region::kNoChecksum &&
           region.checksumRef.size != 0 && region.checksumRef.address != DataRef::kNoAddress;
}

} // namespace

RegionChecksumSequence::RegionChecksumSequence(const Zin& definition, int32_t index) : definition_(definition)
{
    if (index < 0 || size_t(index) >= definition.regions.size())
        throw zarn::Exception(zarn::translate(u"RegionChecksumSequence: Invalid region index"));
    const Region& region = *definition.regionAt(index);
    if (!hasChecksum(region))
        throw zarn::Exception(zarn::translate(u"RegionChecksumSequence: Region does not have a checksum"));
    kind_ = region.checksumKind;
    width_ = region.checksumRef.size;
    endian_ = region.effectiveEndianMode();
    if (kind_ == Region::kAdditiveChecksum)
        value_ = 0;
    else if (kind_ == Region::kCrc16Checksum)
        value_ = 0xFFFF;
    else
        throw zarn::Exception(zarn::translate(u"RegionChecksumSequence: Checksum type not handled"));
    first_ = index;
    while (first_ > 0 && definition.regionAt(first_ - 1)->checksumKind == Region::kDiscontinuous)
        --first_;
    current_ = first_ - 1;
    last_ = index;
}

bool RegionChecksumSequence::advance()
{
    if (current_ >= last_)
        return false;
    ++current_;
    return current_ <= last_;
}

Region* RegionChecksumSequence::region() const
{
    if (current_ < 0 || size_t(current_) >= definition_.regions.size())
        return nullptr;
    return definition_.regionAt(current_);
}

bool RegionChecksumSequence::update(const uint8_t* bytes, size_t count)
{
    if (kind_ == Region::kCrc16Checksum) {
        if (width_ != 2)
            return false;
        value_ = zarn::crc16CcittUpdate(bytes, static_cast<uint32_t>(count), static_cast<uint16_t>(value_));
        return true;
    }
    uint64_t sum = uint64_t(value_);
    if (width_ <= 1) {
        for (size_t i = 0; i < count; ++i)
            sum += bytes[i];
    } else if (width_ == 2 || width_ == 4) {
        // Both widths add 16-bit words; a trailing odd byte is left out.
        for (size_t i = 0; i + 1 < count; i += 2)
            sum += endian_ == 2 ? (uint32_t(bytes[i]) << 8) | bytes[i + 1] : (uint32_t(bytes[i + 1]) << 8) | bytes[i];
    }
    const unsigned bits = width_ == 0 ? 8 : unsigned(8 * width_);
    if (bits < 64)
        sum &= (uint64_t(1) << bits) - 1;
    value_ = int64_t(sum);
    return true;
}

bool Calibration::computeChecksum(int32_t regionIndex, int64_t& value) const
{
    value = -1;
    const Zin* zin = definition_.get();
    if (zin == nullptr)
        return false;
    try {
        RegionChecksumSequence sequence(*zin, regionIndex);
        while (sequence.advance()) {
            Region* region = sequence.region();
            const size_t index = size_t(sequence.current());
            const size_t own = region->checksumRef.size;
            const size_t count = region->imageSize > own ? region->imageSize - own : 0;
            if (index >= images_.size() || images_[index].size() < count)
                return false;
            if (!sequence.update(images_[index].data(), count))
                return false;
        }
        value = sequence.value();
        return true;
    } catch (const zarn::Exception&) {
        return false;
    }
}

bool Calibration::checksumsValid()
{
    Zin* zin = definition_.get();
    if (zin == nullptr)
        return true;
    for (size_t i = 0; i < zin->regions.size(); ++i) {
        Region& region = *zin->regionAt(int64_t(i));
        if (!hasChecksum(region))
            continue;
        int64_t computed = -1;
        computeChecksum(int32_t(i), computed);
        const ScalarValue stored = region.readChecksumValue(this);
        const int64_t storedValue = stored.isFloating() ? int64_t(stored.toDouble()) : int64_t(stored.payload());
        if (computed != storedValue)
            return false;
    }
    return true;
}

void Calibration::updateChecksums()
{
    Zin* zin = definition_.get();
    if (zin == nullptr)
        return;
    for (size_t i = 0; i < zin->regions.size(); ++i) {
        Region& region = *zin->regionAt(int64_t(i));
        if (!hasChecksum(region))
            continue;
        int64_t computed = -1;
        if (!computeChecksum(int32_t(i), computed))
            continue;
        const ScalarValue stored = region.readChecksumValue(this);
        const int64_t storedValue = stored.isFloating() ? int64_t(stored.toDouble()) : int64_t(stored.payload());
        if (computed != storedValue)
            region.writeChecksumValue(ScalarValue(uint64_t(computed), ScalarValue::kU32), this);
    }
}

} // namespace zarncom
