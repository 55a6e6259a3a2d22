#include <gtest/gtest.h>

#include <vector>

#include "CalibrationFixtures.h"
#include "zarn/base/Exception.h"
#include "zarncom/calibration/RegionChecksum.h"

namespace zarncom {
namespace {

struct ChecksumCase {
    const char* what;
    int32_t kind;
    uint32_t width;
    uint32_t endian;
    std::vector<uint8_t> bytes;
    bool computes;
    int64_t value;
};

const ChecksumCase kCases[] = {
    {"1-byte sum wraps", 0, 1, 1, {0x01, 0xFF}, true, 0x00},
    {"2-byte big-endian sum, odd byte left out", 0, 2, 2, {0x12, 0x34, 0x56}, true, 0x1234},
    {"2-byte little-endian sum", 0, 2, 1, {0x12, 0x34, 0x56}, true, 0x3412},
    {"4-byte sum of 16-bit words", 0, 4, 1, {0xFF, 0xFF, 0xFF, 0xFF}, true, 0x1FFFE},
    {"width 3 adds nothing", 0, 3, 1, {0x01, 0x02}, true, 0},
    {"CRC of 123456789", 1, 2, 1, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, true, 0x29B1},
    {"CRC width 4 refused", 1, 4, 1, {0x01}, false, -1},
};

class RegionChecksum : public ::testing::TestWithParam<ChecksumCase> {};

// The checksum sits after the summed bytes, at the end of the region.
TEST_P(RegionChecksum, OverTheImage)
{
    const ChecksumCase& c = GetParam();
    const uint32_t size = uint32_t(c.bytes.size()) + c.width;
    auto zin = test::definitionWith({{0x1000, size, 0, c.kind}});
    Region& region = *zin->regionAt(0);
    region.checksumRef = DataRef(0x1000 + uint32_t(c.bytes.size()), c.width);
    region.endianMode = c.endian;
    region.prepare();
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    cal->writeBytes(DataRef(0x1000, uint32_t(c.bytes.size())), c.bytes.data(), 31);
    int64_t value = 0;
    EXPECT_EQ(cal->computeChecksum(0, value), c.computes) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
    if (!c.computes) {
        const int64_t revision = cal->revision();
        EXPECT_FALSE(cal->checksumsValid());
        cal->updateChecksums();
        EXPECT_EQ(cal->revision(), revision) << "nothing written";
        return;
    }
    cal->updateChecksums();
    EXPECT_TRUE(cal->checksumsValid()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, RegionChecksum, ::testing::ValuesIn(kCases));

TEST(RegionChecksumChain, CoversTheRegionsBeforeInOrder)
{
    auto zin = test::definitionWith({{0x1000, 2, 0, Region::kDiscontinuous},
                                     {0x2000, 2, 0, Region::kDiscontinuous},
                                     {0x3000, 3, 0, Region::kAdditiveChecksum}});
    // The chain's first regions carry no checksum bytes of their own.
    zin->regionAt(0)->checksumRef = DataRef(0x1002, 0);
    zin->regionAt(1)->checksumRef = DataRef(0x2002, 0);
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    const uint8_t a[] = {1, 2}, b[] = {3, 4}, c[] = {5, 6};
    cal->writeBytes(DataRef(0x1000, 2), a, 31);
    cal->writeBytes(DataRef(0x2000, 2), b, 31);
    cal->writeBytes(DataRef(0x3000, 2), c, 31);
    RegionChecksumSequence sequence(*zin, 2);
    EXPECT_EQ(sequence.first(), 0);
    EXPECT_EQ(sequence.last(), 2);
    int64_t value = 0;
    ASSERT_TRUE(cal->computeChecksum(2, value));
    EXPECT_EQ(value, 21);
    cal->updateChecksums();
    EXPECT_EQ(cal->images()[2][2], 21);
    EXPECT_TRUE(cal->checksumsValid());
}

TEST(RegionChecksumChain, RefusesWhatItCannotSum)
{
    auto zin = test::definitionWith({{0x1000, 4, 0, Region::kNoChecksum}, {0x2000, 4, 0, 7}});
    EXPECT_THROW(RegionChecksumSequence(*zin, 2), zarn::Exception);
    EXPECT_THROW(RegionChecksumSequence(*zin, -1), zarn::Exception);
    EXPECT_THROW(RegionChecksumSequence(*zin, 0), zarn::Exception);
    EXPECT_THROW(RegionChecksumSequence(*zin, 1), zarn::Exception);
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    int64_t value = 0;
    EXPECT_FALSE(cal->computeChecksum(1, value));
    EXPECT_EQ(value, -1);
}

} // namespace
} // namespace zarncom
