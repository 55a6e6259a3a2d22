/*
 * Checks that a locked setup gives back the binary, source, texts and pictures put into it, and
 * that its readers answer damaged content with the agreed message. A test creates a LockedSetup,
 * fills it through the setters and reads it back directly, through a saved image or through a
 * file. The failure tables edit the stored values with OP5 calls, beneath LockedSetup. Files live
 * in a scratch folder which the fixture makes before a test and removes after it.
 */
#include <export/locked/LockedSetup.h>
#include <export/locked/LockedSetupFormat.h>

#include <devices/base/FirmwareChecksum.h>
#include <opalite5/Identifiers.h>

#include "zarn/crypto/Uuid.h"
#include "zarn/io/Lzma.h"
#include "zarn/os/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace vantic::exporting;
namespace fs = std::filesystem;

namespace {

class LockedSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test processes that run side by side out of each
        // other's folder, as in locked_4711_HashesOnlyRecord.
        folder = fs::temp_directory_path() / ("locked_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    zarn::String path(const std::string& name) const { return zarn::String((folder / name).u16string()); }

    zarn::String writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is returned. An empty vector still creates a file of length
        // zero.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path(name);
    }

    std::vector<uint8_t> readFile(const std::string& name) const
    {
        std::vector<uint8_t> bytes;
        zarn::readFileBytes(path(name), bytes);
        return bytes;
    }

    // The seed fixes the bytes, so a test can call this again for the expected value instead of
    // keeping the first result.
    static std::vector<uint8_t> someBytes(size_t count, unsigned seed = 7)
    {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(count);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random() % 7); // compressible, like a setup
        return bytes;
    }

    // Passes the setup through its saved image, so that the caller reads stored values. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    static LockedSetup reopen(LockedSetup& locked)
    {
        zarn::ByteBuffer image;
        EXPECT_EQ(locked.session().saveToBuffer(image), 0u);
        Opalite5::Session session;
        EXPECT_EQ(session.openFromMemory(image.data(), image.size()), 0u);
        return LockedSetup(session);
    }

    // The source record holds its salt, size, hashes and data under the same value ids as the
    // setup item does for the binary, which is why the tests can loop over both items.
    static OP5_ITEM sourceOf(const LockedSetup& locked) { return OP5_getItem(locked.setupItem(), TID_EXPORT_TEMPLATE, 0); }

    static std::string textOf(OP5_ITEM item, uint16_t vid)
    {
        char buffer[256] = {};
        OP5_getUtf8(item, vid, buffer, sizeof buffer);
        return buffer;
    }

    static void setSize(OP5_ITEM item, uint64_t size) { OP5_setValue(item, VID_SIZE_64, &size, sizeof size); }

    static std::string messageOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const zarn::Exception& e) {
            return zarn::toUtf8(e.message());
        } catch (const std::exception& e) {
            // The prefix keeps a standard exception, such as a failed allocation for a huge size,
            // from matching an expected message.
            return std::string("other: ") + e.what();
        }
        return "no error";
    }

    fs::path folder;
};

TEST_F(LockedSetupTest, CompleteLockedSetupSurvivesAFile)
{
    const std::vector<uint8_t> binary = someBytes(5000);
    const std::vector<uint8_t> source = someBytes(20000, 3);
    const zarn::String sourcePath = writeFile("source.zvs", source);

    {
        // This object is gone at the end of the block, so the checks after it rest on the file
        // alone.
        LockedSetup locked = LockedSetup::create();
        locked.setDisplayType(0x0123);
        locked.setSetupBinary(binary);
        // A hex escape takes in as many hex digits as follow it, so the character after \xA9 must
        // not be one; s and the space are fine.
        locked.setSetupName("R\xC3\xA9sum\xC3\xA9 setup");
        locked.embedSource(sourcePath, "s\xC3\xA9same");
        locked.setSourceFileName(u"C:\\setups\\source.zvs");
        locked.setNotes(u"notes \u00b0");
        ASSERT_EQ(locked.save(path("locked.zvsp")), 0u);
    }

    Opalite5::Session session;
    // The parameters carry the address of this text as a plain integer, so the variable has to
    // live until open has run.
    const std::u16string wide = path("locked.zvsp");
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    ASSERT_EQ(session.open(&params), 0u);
    LockedSetup locked(session);

    EXPECT_EQ(locked.displayType(), 0x0123);
    EXPECT_EQ(locked.setupName(), "R\xC3\xA9sum\xC3\xA9 setup");
    EXPECT_EQ(locked.binaryChecksum(), zarn::toUtf8(setupBinaryChecksum(binary)));
    EXPECT_EQ(locked.binarySha().size(), 40u);
    EXPECT_EQ(locked.sourceMd5().size(), 32u);
    EXPECT_EQ(locked.sourceFileName(), zarn::String(u"C:\\setups\\source.zvs"));
    EXPECT_EQ(locked.notes(), zarn::String(u"notes \u00b0"));
    EXPECT_TRUE(locked.hasEmbeddedSource());

    std::vector<uint8_t> readBack;
    verifyLockedSetupIntegrity(locked, readBack);
    EXPECT_EQ(readBack, binary);

    locked.extractSource(path("extracted.zvs"), "s\xC3\xA9same");
    EXPECT_EQ(readFile("extracted.zvs"), source);
}

// Zero-length, one byte, whole blocks and one past a block; the compressed
// length is what is padded, so the sizes of the plain data vary widely.
TEST_F(LockedSetupTest, BlockSizesRoundTrip)
{
    for (size_t size : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(4096), size_t(100000)}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = someBytes(size, unsigned(size));
        LockedSetup locked = LockedSetup::create();
        locked.setSetupBinary(bytes);
        locked.embedSource(writeFile("s.bin", bytes), "pw");
        LockedSetup back = reopen(locked);

        for (OP5_ITEM item : {back.setupItem(), sourceOf(back)}) {
            uint64_t stored = 0;
            OP5_getValue(item, VID_SIZE_64, &stored, sizeof stored);
            const uint32_t cipher = OP5_getValueSize(item, VID_DATA);
            EXPECT_EQ(cipher % 16, 0u);
            // Rounds up to whole blocks of 16: a stored length of 17 gives 32 / 16 * 16 = 32,
            // while 16 gives 31 / 16 * 16 = 16, so a full last block gets no extra one.
            EXPECT_EQ(cipher, (stored + 15) / 16 * 16);
        }
        std::vector<uint8_t> readBack;
        verifyLockedSetupIntegrity(back, readBack);
        EXPECT_EQ(readBack, bytes);
        EXPECT_EQ(back.decryptSource("pw"), bytes);
    }
}

TEST_F(LockedSetupTest, EveryWriteMakesANewSalt)
{
    const zarn::String sourcePath = writeFile("s.bin", someBytes(300));
    LockedSetup first = LockedSetup::create();
    LockedSetup second = LockedSetup::create();
    first.embedSource(sourcePath, "same");
    second.embedSource(sourcePath, "same");
    const std::string saltA = textOf(sourceOf(first), VID_UUID_STR);
    const std::string saltB = textOf(sourceOf(second), VID_UUID_STR);
    EXPECT_EQ(saltA.size(), 32u);
    EXPECT_EQ(saltA.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(saltA, saltB);
    const uint32_t size = OP5_getValueSize(sourceOf(first), VID_DATA);
    // Both buffers take their length from the first record, so unequal lengths have to end the
    // test before the reads.
    ASSERT_EQ(size, OP5_getValueSize(sourceOf(second), VID_DATA));
    std::vector<uint8_t> a(size), b(size);
    OP5_getValue(sourceOf(first), VID_DATA, a.data(), size);
    OP5_getValue(sourceOf(second), VID_DATA, b.data(), size);
    EXPECT_NE(a, b);
    EXPECT_EQ(first.decryptSource("same"), second.decryptSource("same"));
}

TEST_F(LockedSetupTest, EmptySourceAndEmptyPassword)
{
    LockedSetup locked = LockedSetup::create();
    locked.embedSource(writeFile("empty.zvs", {}), "");
    EXPECT_GT(OP5_getValueSize(sourceOf(locked), VID_DATA), 0u); // the xz headers
    locked.extractSource(path("out.zvs"), "");
    EXPECT_TRUE(readFile("out.zvs").empty());
}

TEST_F(LockedSetupTest, HyphenatedSaltIsAccepted)
{
    LockedSetup locked = LockedSetup::create();
    locked.embedSource(writeFile("s.bin", someBytes(100)), "pw");
    OP5_ITEM record = sourceOf(locked);
    zarn::Uuid uuid;
    zarn::packedToBytes(textOf(record, VID_UUID_STR), uuid.bytes.data());
    // The salt keeps its 16 bytes and changes just its spelling. The data was encrypted before
    // this, so it can be read only if both spellings lead to the same key.
    OP5_setUtf8(record, VID_UUID_STR, zarn::uuidToStdString(uuid).c_str());
    EXPECT_EQ(locked.decryptSource("pw"), someBytes(100));
}

TEST_F(LockedSetupTest, LowerCaseHashesAreAccepted)
{
    LockedSetup locked = LockedSetup::create();
    locked.setSetupBinary(someBytes(100));
    locked.embedSource(writeFile("s.bin", someBytes(100)), "pw");
    for (OP5_ITEM item : {locked.setupItem(), sourceOf(locked)}) {
        std::string sha = textOf(item, VID_SHA_DIGEST);
        for (char& c : sha)
            c = char(std::tolower(c));
        OP5_setUtf8(item, VID_SHA_DIGEST, sha.c_str());
    }
    std::vector<uint8_t> binary;
    verifyLockedSetupIntegrity(locked, binary);
    EXPECT_EQ(binary, someBytes(100));
    EXPECT_EQ(locked.decryptSource("pw"), someBytes(100));
}

TEST_F(LockedSetupTest, HashesOnlyRecord)
{
    LockedSetup locked = LockedSetup::create();
    locked.embedSourceHashes(writeFile("s.bin", {'a', 'b', 'c'}));
    // Known digests of the three letters abc, which shows that the source hashes are taken over
    // the file's bytes alone, with no salt or block in front.
    EXPECT_EQ(locked.sourceMd5(), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(locked.sourceSha(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_FALSE(locked.hasEmbeddedSource());
    // The record exists, so the reader gets past the check for a missing record and stops at the
    // salt, which a hashes-only record lacks.
    EXPECT_EQ(messageOf([&] { locked.decryptSource("pw"); }), "Could not read setup salt parameter.");
}

// One way to make reading a source fail that was embedded with the password pw: damage edits its
// record, password is what the reader is given, and message is the exact text expected.
struct SourceFailureCase {
    const char* name;
    std::function<void(OP5_ITEM record)> damage;
    const char* password;
    const char* message;
};

TEST_F(LockedSetupTest, SourceReaderFailures)
{
    // The recorded length may not exceed the ciphertext: one more is the smallest wrong value, and
    // the largest 64 bit value would wrap to 0 if rounded up as (size + 15) / 16 * 16. The salt
    // cases spoil form, digits and length in turn and share the message of a missing salt.
    const SourceFailureCase cases[] = {
        {"wrong password", [](OP5_ITEM) {}, "other", "Invalid password."},
        {"case of the password", [](OP5_ITEM) {}, "PW", "Invalid password."},
        {"no salt", [](OP5_ITEM r) { OP5_deleteValue(r, VID_UUID_STR); }, "pw", "Could not read setup salt parameter."},
        {"salt not a UUID",
         [](OP5_ITEM r) { OP5_setUtf8(r, VID_UUID_STR, "not-a-uuid-at-all-but-long-enough-text"); }, "pw",
         "Could not read setup salt parameter."},
        {"salt digits damaged", [](OP5_ITEM r) { OP5_setUtf8(r, VID_UUID_STR, "ZZ000000000000000000000000000000"); },
         "pw", "Could not read setup salt parameter."},
        {"salt too short", [](OP5_ITEM r) { OP5_setUtf8(r, VID_UUID_STR, "0123"); }, "pw",
         "Could not read setup salt parameter."},
        {"size past the ciphertext", [](OP5_ITEM r) { setSize(r, OP5_getValueSize(r, VID_DATA) + 1); }, "pw",
         "File appears to be corrupted (verificaton failure)."},
        {"huge size", [](OP5_ITEM r) { setSize(r, ~uint64_t{0}); }, "pw",
         "File appears to be corrupted (verificaton failure)."},
        {"size past the ciphertext, no packed hash",
         [](OP5_ITEM r) {
             // Without the packed hash no mismatch there can stop the reader, so the length itself
             // has to be refused. For 32 bytes of ciphertext the recorded length becomes 72.
             OP5_deleteValue(r, VID_VARSTR);
             setSize(r, OP5_getValueSize(r, VID_DATA) + 40);
         },
         "pw", "File appears to be corrupted (verificaton failure)."},
        {"truncated block",
         [](OP5_ITEM r) {
             std::vector<uint8_t> data(OP5_getValueSize(r, VID_DATA));
             OP5_getValue(r, VID_DATA, data.data(), uint32_t(data.size()));
             // Leaves a partial last block: 1600 bytes would become 1595, which is 99 blocks and
             // 11 bytes.
             data.resize(data.size() - 5);
             OP5_setValue(r, VID_DATA, data.data(), uint32_t(data.size()));
         },
         "pw", "File appears to be corrupted (verificaton failure)."},
        {"no data block", [](OP5_ITEM r) { OP5_deleteValue(r, VID_DATA); }, "pw",
         "File appears to be corrupted (verificaton failure)."},
        {"source hash changed", [](OP5_ITEM r) { OP5_setUtf8(r, VID_SHA_DIGEST, "0000"); }, "pw",
         "File appears to be corrupted (verificaton failure)."},
        {"record removed", [](OP5_ITEM r) { OP5_deleteItem(r); }, "pw",
         "Locked setup does not contain an embedded source setup."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LockedSetup locked = LockedSetup::create();
        locked.embedSource(writeFile("s.bin", someBytes(3000)), "pw");
        c.damage(sourceOf(locked));
        // The target exists beforehand with known content; a failed extraction has to leave it
        // alone, so the reader must finish its checks before it writes.
        writeFile("out.bin", {'x'});
        EXPECT_EQ(messageOf([&] { locked.extractSource(path("out.bin"), c.password); }), c.message);
        EXPECT_EQ(readFile("out.bin"), std::vector<uint8_t>{'x'});
    }
    LockedSetup bare = LockedSetup::create();
    EXPECT_EQ(messageOf([&] { bare.decryptSource("pw"); }), "Locked setup does not contain an embedded source setup.");
}

// Needs no password, as the binary is stored without one; damage is given the setup item itself.
struct BinaryFailureCase {
    const char* name;
    std::function<void(OP5_ITEM setup)> damage;
    const char* message; // empty: no binary and no error
};

// A missing or malformed salt counts as a setup without a binary and passes silently. Later damage
// throws: (1) for a wrong length or packed hash, (2) when the data unpacks but its own hash
// differs.
TEST_F(LockedSetupTest, BinaryReaderFailures)
{
    const BinaryFailureCase cases[] = {
        {"no salt", [](OP5_ITEM s) { OP5_deleteValue(s, VID_UUID_STR); }, ""},
        {"salt digits damaged", [](OP5_ITEM s) { OP5_setUtf8(s, VID_UUID_STR, "0123456789ABCDEF0123456789ABCDEG"); },
         ""},
        {"size past the ciphertext", [](OP5_ITEM s) { setSize(s, OP5_getValueSize(s, VID_DATA) + 16); },
         "Could not verify setup data integrity (1)."},
        {"size past the ciphertext, no packed hash",
         [](OP5_ITEM s) {
             OP5_deleteValue(s, VID_VARSTR);
             setSize(s, OP5_getValueSize(s, VID_DATA) + 100);
         },
         "Could not verify setup data integrity (1)."},
        {"truncated block",
         [](OP5_ITEM s) {
             std::vector<uint8_t> data(OP5_getValueSize(s, VID_DATA));
             OP5_getValue(s, VID_DATA, data.data(), uint32_t(data.size()));
             OP5_setValue(s, VID_DATA, data.data(), uint32_t(data.size() - 1));
         },
         "Could not verify setup data integrity (1)."},
        {"packed hash changed", [](OP5_ITEM s) { OP5_setUtf8(s, VID_VARSTR, "00"); },
         "Could not verify setup data integrity (1)."},
        {"binary hash changed", [](OP5_ITEM s) { OP5_setUtf8(s, VID_SHA_DIGEST, "00"); },
         "Could not verify setup data integrity (2)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LockedSetup locked = LockedSetup::create();
        locked.setSetupBinary(someBytes(3000));
        c.damage(locked.setupItem());
        // Starts filled, so that an empty vector afterwards shows that the call cleared it, also
        // when it threw.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(messageOf([&] { verifyLockedSetupIntegrity(locked, out); }), *c.message ? c.message : "no error");
        EXPECT_TRUE(out.empty());
    }

    Opalite5::Session empty;
    std::vector<uint8_t> out{1};
    verifyLockedSetupIntegrity(LockedSetup(empty), out);
    EXPECT_TRUE(out.empty());
}

TEST_F(LockedSetupTest, ThumbnailsAreReplacedInOrder)
{
    LockedSetup locked = LockedSetup::create();
    locked.setThumbnails({{1, {0xff, 0xd8}, u"a", u"Main"}});
    // The second call has to remove the first picture and not append to it. Page 3 is given before
    // page 2, so the check also catches a sort by page id.
    locked.setThumbnails({{3, {1, 2, 3}, u"", u""}, {2, {4}, u"race", u"Pit"}});
    LockedSetup back = reopen(locked);
    const auto thumbnails = back.thumbnails();
    ASSERT_EQ(thumbnails.size(), 2u);
    EXPECT_EQ(thumbnails[0].pageId, 3);
    EXPECT_EQ(thumbnails[0].jpeg, (std::vector<uint8_t>{1, 2, 3}));
    // An empty name is left out of the record, while empty tags are stored.
    EXPECT_FALSE(OP5_hasValue(OP5_getItem(back.setupItem(), TID_SCREEN_PAGES, 0), VID_NAME));
    EXPECT_TRUE(OP5_hasValue(OP5_getItem(back.setupItem(), TID_SCREEN_PAGES, 0), VID_TAGS));
    EXPECT_EQ(thumbnails[1].pageId, 2);
    EXPECT_EQ(thumbnails[1].tags, zarn::String(u"race"));
    EXPECT_EQ(thumbnails[1].name, zarn::String(u"Pit"));
}

TEST_F(LockedSetupTest, ChecksumIsNotThePlainDigest)
{
    const zarn::String checksum = setupBinaryChecksum(nullptr, 0);
    EXPECT_EQ(checksum.size(), 32u);
    // This is the MD5 of no input. The checksum hashes a block in front of the data, so an empty
    // binary gives another value.
    EXPECT_NE(zarn::toUtf8(checksum), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(checksum, setupBinaryChecksum(std::vector<uint8_t>{}));
    // The device tasks' checksum: the same block in front of the same bytes.
    const std::vector<uint8_t> binary(300, 0x5a);
    EXPECT_EQ(zarn::toUtf8(setupBinaryChecksum(binary)), Display::firmwareFiaChecksum(binary));
}

} // namespace
