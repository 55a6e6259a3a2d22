#include <export/locked/LockedSetup.h>
#include <export/locked/LockedSetupFormat.h>
#include <export/locked/LockedSetupKey.h>

#include <opalite5/Identifiers.h>

#include "zarn/crypto/Aes.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/io/Lzma.h"
#include "zarn/io/Stream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vantic::exporting;

namespace {

// The key that locked setups carried before it became a setting.
constexpr LockedBinaryKey kEarlierBuiltInKey = {
    0x5d, 0x21, 0x8a, 0x4f, 0xc3, 0x07, 0x96, 0xe2, 0x38, 0xbb, 0x1a, 0x64, 0xf0, 0x4d, 0x7e, 0x92,
    0x0b, 0xa6, 0x53, 0xc8, 0x2f, 0x71, 0xe9, 0x3d, 0x84, 0x16, 0xdb, 0x5a, 0x60, 0xae, 0x39, 0xc7,
};

class LockedSetupKeyTest : public ::testing::Test {
protected:
    void TearDown() override { setLockedBinaryKey(builtInLockedBinaryKey()); }

    static std::vector<uint8_t> binary() { return std::vector<uint8_t>(300, 0x42); }

    static std::vector<uint8_t> readBack(LockedSetup& locked)
    {
        zarn::ByteBuffer image;
        EXPECT_EQ(locked.session().saveToBuffer(image), 0u);
        Opalite5::Session session;
        EXPECT_EQ(session.openFromMemory(image.data(), image.size()), 0u);
        std::vector<uint8_t> out;
        verifyLockedSetupIntegrity(LockedSetup(session), out);
        return out;
    }

    // The binary block decrypted by hand with the key, then decompressed.
    static std::vector<uint8_t> decryptByHand(const LockedSetup& locked, const LockedBinaryKey& key)
    {
        OP5_ITEM setup = locked.setupItem();
        char saltText[40] = {};
        OP5_getValue(setup, VID_UUID_STR, saltText, 32);
        uint8_t salt[16];
        zarn::packedToBytes(std::string_view(saltText, 32), salt);
        uint64_t size = 0;
        OP5_getValue(setup, VID_SIZE_64, &size, sizeof size);
        std::vector<uint8_t> data(OP5_getValueSize(setup, VID_DATA));
        OP5_getValue(setup, VID_DATA, data.data(), static_cast<uint32_t>(data.size()));
        zarn::Aes aes;
        aes.setKey(key.data(), salt, zarn::Aes::kModeAes256);
        aes.prepareDecryptKeys();
        aes.decryptCbc(data.data(), data.data(), data.size());
        data.resize(size);
        zarn::TConstMemRefStream input(data.data(), data.size());
        zarn::TDynamicMemStream output;
        zarn::lzmaDecompress(input, output);
        return {output.data(), output.data() + output.size()};
    }
};

TEST_F(LockedSetupKeyTest, DefaultIsTheEarlierBuiltInKey)
{
    EXPECT_EQ(kDefaultLockedBinaryKey, kEarlierBuiltInKey);
    // This tree is built without a key of its own.
    EXPECT_EQ(builtInLockedBinaryKey(), kDefaultLockedBinaryKey);
    EXPECT_EQ(lockedBinaryKey(), kDefaultLockedBinaryKey);

    // Files made with the default open with the earlier key and the reverse.
    LockedSetup locked = LockedSetup::create();
    locked.setSetupBinary(binary());
    EXPECT_EQ(decryptByHand(locked, kEarlierBuiltInKey), binary());
    EXPECT_EQ(readBack(locked), binary());
}

TEST_F(LockedSetupKeyTest, ChangedKeyChangesTheBinaryBlock)
{
    LockedBinaryKey other = kDefaultLockedBinaryKey;
    other[0] ^= 0xff;
    setLockedBinaryKey(other);
    EXPECT_EQ(lockedBinaryKey(), other);

    LockedSetup locked = LockedSetup::create();
    locked.setSetupBinary(binary());
    EXPECT_EQ(decryptByHand(locked, other), binary());
    EXPECT_ANY_THROW(decryptByHand(locked, kDefaultLockedBinaryKey));
    EXPECT_EQ(readBack(locked), binary());

    // A reader under another key refuses the block rather than yield garbage.
    setLockedBinaryKey(kDefaultLockedBinaryKey);
    EXPECT_ANY_THROW(readBack(locked));

    LockedSetup earlier = LockedSetup::create();
    earlier.setSetupBinary(binary());
    EXPECT_EQ(readBack(earlier), binary());
}

TEST_F(LockedSetupKeyTest, KeyText)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"5d218a4fc30796e238bb1a64f04d7e920ba653c82f71e93d8416db5a60ae39c7", true},
        {"5D218A4FC30796E238BB1A64F04D7E920BA653C82F71E93D8416DB5A60AE39C7", true},
        {"5d218a4fc30796e238bb1a64f04d7e920ba653c82f71e93d8416db5a60ae39c", false},
        {"5d218a4fc30796e238bb1a64f04d7e920ba653c82f71e93d8416db5a60ae39c70", false},
        {"5d218a4fc30796e238bb1a64f04d7e920ba653c82f71e93d8416db5a60ae39cg", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto key = parseLockedBinaryKey(c.text);
        ASSERT_EQ(key.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*key, kDefaultLockedBinaryKey);
        }
    }
}

} // namespace
