/*
 * Checks a 16-bit CRC against a known check value, against Boost and against its own algebra. The
 * one-shot function and the update function are tested together: the result of the first is fed to
 * the second as its starting value, which works because no final transformation is applied to the
 * result.
 */
#include "zarn/io/Crc16.h"

#include <gtest/gtest.h>

#include <boost/crc.hpp>

#include <cstring>
#include <vector>

namespace {

TEST(Crc16Test, CheckValueAndEmptyInput)
{
    const char* check = "123456789";
    EXPECT_EQ(zarn::crc16Ccitt(check, 9), 0x29B1);
    // With no bytes the one-shot form gives its start value and the update form hands back the
    // value passed in; a null pointer is accepted with length 0.
    EXPECT_EQ(zarn::crc16Ccitt(nullptr, 0), 0xFFFF);
    EXPECT_EQ(zarn::crc16CcittUpdate(nullptr, 0, 0x1234), 0x1234);
}

TEST(Crc16Test, UpdateOverTwoHalvesEqualsTheWhole)
{
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    const uint16_t whole = zarn::crc16Ccitt(bytes.data(), 1000);
    // Splits 0 and 1000 leave one side empty, so an empty piece must not disturb the running
    // value.
    for (uint32_t split : {0u, 1u, 333u, 999u, 1000u}) {
        const uint16_t first = zarn::crc16Ccitt(bytes.data(), split);
        EXPECT_EQ(zarn::crc16CcittUpdate(bytes.data() + split, 1000 - split, first), whole) << split;
    }
}

// Boost's CRC-16/CCITT-FALSE parameter set, computed bit by bit, as the independent reference.
TEST(Crc16Test, AgreesWithBoostCrc)
{
    std::vector<uint8_t> bytes(517);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    for (size_t length : {size_t{1}, size_t{2}, size_t{64}, size_t{517}}) {
        // The arguments are polynomial, start value, final XOR and the two reflection flags; with
        // a final XOR of 0 and no reflection the checksum is the plain remainder.
        boost::crc_basic<16> reference(0x1021, 0xFFFF, 0, false, false);
        reference.process_bytes(bytes.data(), length);
        EXPECT_EQ(zarn::crc16Ccitt(bytes.data(), static_cast<uint32_t>(length)), reference.checksum()) << length;
    }
}

// The ECU protocols append the CRC big-endian; the CRC over the whole frame is then 0.
TEST(Crc16Test, FrameWithItsCrcAppendedChecksToZero)
{
    uint8_t frame[6] = {0x10, 0x02, 0xA5, 0x5A, 0, 0};
    const uint16_t crc = zarn::crc16Ccitt(frame, 4);
    frame[4] = static_cast<uint8_t>(crc >> 8);
    frame[5] = static_cast<uint8_t>(crc);
    EXPECT_EQ(zarn::crc16Ccitt(frame, 6), 0);
}

} // namespace
