// The installation identity's registry side: its UUIDs, their Z85 text and
// the run counter.

#include <gtest/gtest.h>

#include "platform/registry/InstallIdentifier.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ScopedRegistryStore.h"
#include "platform/registry/Z85.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

using test::thrownText;

// Member order matters: the store exists before the scope installs it, and the key comes last.
// Destruction runs the other way, so the key goes while the memory store is still installed.
class InstallIdentifierTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the path is created in the memory store and
    // not in the user's real registry.
    InstallIdentifierTest() { key_.createPath(u"Software\\ZARN\\VanticStudio\\InstallIdentifier", KEY_READ | KEY_WRITE); }

    std::shared_ptr<MemoryRegistryStore> store_ = std::make_shared<MemoryRegistryStore>();
    ScopedRegistryStore scope_{HKEY_CURRENT_USER, store_};
    RegistryKey key_{HKEY_CURRENT_USER};
};

TEST(Z85Test, EncodesKnownBytes)
{
    // Eight bytes known to encode as "HelloWorld", written twice.
    const uint8_t hello[16] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    std::string text;
    encodeZ85(hello, text);
    EXPECT_EQ(text, "HelloWorldHelloWorld");
    // 0xFFFFFFFF is 82, 23, 54, 12, 0 in base 85, hence "%nSc0". One less borrows from the fourth
    // digit and ends in 11, 84, hence "b#". Small values keep their leading zeros.
    const uint8_t extremes[16] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE};
    encodeZ85(extremes, text);
    EXPECT_EQ(text, "00000%nSc000001%nSb#");
}

TEST_F(InstallIdentifierTest, MissingUuidIsCreatedAsText)
{
    IdentifierRecord record;
    readOrCreateUuid(key_, u"uuid", record);
    const RegistryValue stored = key_.queryValue(u"uuid");
    EXPECT_EQ(stored.type, REG_SZ);
    EXPECT_EQ(stored.data.size(), 2u * 37u); // 36 characters and the terminator
    EXPECT_EQ(stored.toString(), uuidToString(record.uuid));
    EXPECT_FALSE(uuidIsNil(record.uuid));
    std::string z85;
    // The text must come from the bytes as they lie in memory, not from the order in which the
    // UUID is printed.
    encodeZ85(record.uuid.bytes.data(), z85);
    EXPECT_EQ(record.text, z85);
    EXPECT_EQ(record.text.size(), 20u);
}

TEST_F(InstallIdentifierTest, StoredUuidIsKept)
{
    key_.setValue(u"uuid", RegistryValue::fromString(u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    // Counted after the set-up write, so that any further write can only come from the reading.
    const size_t writes = store_->writeCount();
    IdentifierRecord record;
    readOrCreateUuid(key_, u"uuid", record);
    // Upper-case digits are accepted and print in lower case, yet the stored text is not rewritten
    // to match.
    EXPECT_EQ(uuidToString(record.uuid), u"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    EXPECT_EQ(store_->writeCount(), writes);
    // Memory order of the GUID layout: the first three fields little-endian.
    EXPECT_EQ(record.uuid.bytes[0], 0x3C);
    std::string z85;
    encodeZ85(record.uuid.bytes.data(), z85);
    EXPECT_EQ(record.text, z85);
}

TEST_F(InstallIdentifierTest, UuidTextThatDoesNotParseIsReplaced)
{
    key_.setValue(u"uuid", RegistryValue::fromString(u"not a uuid"));
    IdentifierRecord record;
    // Text that does not parse counts as missing and is overwritten, while a value of another type
    // makes the call throw.
    readOrCreateUuid(key_, u"uuid", record);
    EXPECT_FALSE(uuidIsNil(record.uuid));
    EXPECT_EQ(key_.queryValue(u"uuid").toString(), uuidToString(record.uuid));
    // The next reading keeps the new one.
    IdentifierRecord again;
    readOrCreateUuid(key_, u"uuid", again);
    EXPECT_EQ(again.uuid, record.uuid);
}

TEST_F(InstallIdentifierTest, UuidOfAnotherTypeThrows)
{
    key_.setValue(u"uuid", RegistryValue::fromDword(7));
    IdentifierRecord record;
    EXPECT_TRUE(thrownText([&] { readOrCreateUuid(key_, u"uuid", record); }).starts_with("Incorrect type for conversion"));
    EXPECT_EQ(key_.queryValue(u"uuid"), RegistryValue::fromDword(7));
    // The throw comes before the record gets its text, and the stored DWORD survives.
    EXPECT_TRUE(record.text.empty());
}

TEST_F(InstallIdentifierTest, CountRunStartsFromTheCallersCounter)
{
    int32_t counter = 0;
    countRun(key_, counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(key_.queryValue(u"run"), RegistryValue::fromDword(1));

    // Reset to zero so that the 2 can only come from the stored 1 plus one.
    counter = 0;
    countRun(key_, counter);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(key_.queryValue(u"run"), RegistryValue::fromDword(2));

    // Without a stored count the caller's value is the start.
    RegistryKey other(HKEY_CURRENT_USER);
    other.createPath(u"Other", KEY_READ | KEY_WRITE);
    counter = 41;
    countRun(other, counter);
    EXPECT_EQ(counter, 42);
}

TEST_F(InstallIdentifierTest, CountRunWrapsAtThirtyTwoBits)
{
    // 0xFFFFFFFF plus one wraps to 0. Next, 0x7FFFFFFF plus one gives 0x80000000, which reads as
    // INT32_MIN in the signed counter.
    key_.setValue(u"run", RegistryValue::fromDword(0xFFFFFFFF));
    int32_t counter = 0;
    countRun(key_, counter);
    EXPECT_EQ(counter, 0);
    key_.setValue(u"run", RegistryValue::fromDword(0x7FFFFFFF));
    countRun(key_, counter);
    EXPECT_EQ(counter, INT32_MIN);
}

TEST_F(InstallIdentifierTest, CountRunOnTextThrowsAndWritesNothing)
{
    key_.setValue(u"run", RegistryValue::fromString(u"3"));
    const size_t writes = store_->writeCount();
    int32_t counter = 0;
    // The type is checked before anything is counted, so the caller's counter, the write count and
    // the stored text all stay as they were.
    EXPECT_TRUE(thrownText([&] { countRun(key_, counter); }).starts_with("Incorrect type for conversion"));
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(store_->writeCount(), writes);
    EXPECT_EQ(key_.queryValue(u"run").toString(), u"3");
}

} // namespace
} // namespace zarn
