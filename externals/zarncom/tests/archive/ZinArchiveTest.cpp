/*
 * Checks ZinArchive on real files in temporary folders: the 64-byte header, the 32-byte block that
 * newer versions put after it, the messages for files it refuses, and what happens when storing
 * fails. Refused files are rows of a table run through one parameterized test, with refusal()
 * turning the exception into text to compare. Files come either from the archive's own writer or
 * from bytes laid out by hand, so that a faulty one can be made exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZinFixtures.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"

namespace zarncom {
namespace {

using zarn::test::TempDir;

// The message the read of the file's header, then the version check, fails with;
// "" when both pass.
std::string refusal(const zarn::String& path, uint32_t mode = ZinArchive::Read)
{
    // Just archive exceptions become text; another kind escapes and fails the test that called.
    try {
        ZinArchive archive(path, mode);
        archive.readHeader();
        archive.checkReadableVersion();
    } catch (const zarn::ArchiveException& e) {
        return zarn::toUtf8(e.message());
    }
    return "";
}

TEST(ZinArchiveTest, ReadsTheHeaderOfEveryReadableIndex)
{
    TempDir dir("zin");
    for (int32_t index = 0; index <= kZinV334; ++index) {
        // Not every index up to the newest is readable, so the gaps are passed over.
        if (!isReadableZinVersion(index))
            continue;
        SCOPED_TRACE(index);
        const zarn::String path = dir.at("v" + std::to_string(index) + ".zin");
        // Four different byte values, so that a wrong byte order or a shifted position shows up in
        // the comparison below.
        test::writeWithArchive(path, index, [](ZinArchive& a) {
            uint32_t value = 0x01020304;
            a.serialize32(&value);
        });
        ZinArchive archive(path, ZinArchive::Read);
        EXPECT_EQ(archive.version(), kZinV334); // until a header is read
        archive.readHeader();
        EXPECT_EQ(archive.version(), index);
        EXPECT_EQ(archive.position(), 64u);
        // Whether text goes through the code page follows from the version read: off at index 23
        // and below, on from 24.
        EXPECT_EQ(archive.textUsesCodePage(), index >= 24);
        EXPECT_NO_THROW(archive.checkReadableVersion());
        // The block lies between header and body. Without stepping over its 32 bytes the number
        // would be read out of the block.
        if (hasSignatureBlock(index))
            archive.serializeFiller(32);
        uint32_t value = 0;
        archive.serialize32(&value);
        EXPECT_EQ(value, 0x01020304u);
        // Nothing may follow the number: the writer adds no bytes after the body.
        EXPECT_EQ(archive.remaining(), 0u);
    }
}

TEST(ZinArchiveTest, WrittenHeaderIsTheTextAndFortyFiveSpaces)
{
    TempDir dir("zin");
    test::writeWithArchive(dir.at("a.zin"), kZinV306);
    // The text has 19 characters, and 19 + 45 makes the fixed 64 bytes.
    EXPECT_EQ(dir.get("a.zin"), "ZARN INI File V3.06" + std::string(45, ' '));
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct Refused {
    const char* name;
    std::string bytes;
    // "{file}" stands for the file's path.
    std::string message;
};

class ZinArchiveRefusals : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<Refused>& cases();
    static const Refused& row() { return cases()[GetParam()]; }
};

TEST_P(ZinArchiveRefusals, SaysWhy)
{
    TempDir dir("zin");
    const Refused& c = row();
    const zarn::String path = dir.put("f.zin", c.bytes);
    std::string expected = c.message;
    // The folder is made anew for each run, so the path can be filled in only here; 6 is the
    // length of the placeholder.
    if (const size_t at = expected.find("{file}"); at != std::string::npos)
        expected.replace(at, 6, zarn::toUtf8(path));
    EXPECT_EQ(refusal(path), expected);
}

const std::vector<Refused>& ZinArchiveRefusals::cases()
{
    // The messages show the header's text without the unprintable bytes and spaces around it.
    // Strings with zeros inside are given a length, since a plain literal would end at the first
    // one: 24 bytes and 40 tabs make up the 64. The short rows sit right at the limits: 63 bytes
    // is one less than a header, and 64 + 31 = 95 one less than header and block. The Opalite row
    // is longer than a header, so its refusal comes from its first bytes and not from its length.
    static const std::vector<Refused> cases{
        Refused{"V314", test::zinHeader("ZARN INI File V3.14") + "body",
            "ZIN file version not supported (ZARN INI File V3.14)"
            "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        Refused{"V400", test::zinHeader("ZARN INI File V4.00") + "body",
            "ZIN file version not supported (ZARN INI File V4.00)"
            "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        Refused{"Unknown", test::zinHeader("\x01\x02 Some other file\x7f\xff") + "body",
            "ZIN file version not supported (Some other file)"
            "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        Refused{"UnprintableTail", std::string("ZARN INI File V3.14\0\0\0\r\n", 24) + std::string(40, '\t'),
            "ZIN file version not supported (ZARN INI File V3.14)"
            "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        Refused{"Opalite", "OPALITE v5" + std::string(100, '\0'),
            "Opalite based *.ZARN definition files are no longer supported.  If you do not have a ZIN file, "
            "contact your supplier."},
        Refused{"Short", "ZARN INI File V3.06",
            "Unexpected end of file or read failure\n\"{file}\" holds 19 bytes: the 64-byte value at byte 0 goes past "
            "its end."},
        Refused{"Empty", "",
            "Unexpected end of file or read failure\n\"{file}\" holds 0 bytes: the 64-byte value at byte 0 goes past "
            "its end."},
        Refused{"SixtyThree", std::string(63, ' '),
            "Unexpected end of file or read failure\n\"{file}\" holds 63 bytes: the 64-byte value at byte 0 goes past "
            "its end."},
        Refused{"BlockOfZeros", test::zinHeader("ZARN INI File V3.31") + std::string(32, '\0') + "body",
            "ZIN verification failed"},
        Refused{"UnderNinetySix", test::zinHeader("ZARN INI File V3.34") + std::string(31, '\0'),
            "ZIN verification failed"}};
    return cases;
}

// The range takes its end from the table, so a new row is run without a change here, and a failure
// is reported under the row's name.
INSTANTIATE_TEST_SUITE_P(ZinArchiveTest, ZinArchiveRefusals,
                         ::testing::Range<std::size_t>(0, ZinArchiveRefusals::cases().size()),
                         [](const auto& info) { return std::string(ZinArchiveRefusals::cases()[info.param].name); });

TEST(ZinArchiveTest, RefusalsAreArchiveExceptions)
{
    const ZinArchiveSignatureException signature;
    const ZinArchiveOpaliteNotSupportedException opalite;
    const ZinArchiveVersionNotSupportedException version(u"x");
    // The cast starts from the base pointer, so the check is on what the object is at run time:
    // callers can catch each of these either as an archive exception or as a non-fatal one.
    for (const zarn::ArchiveException* e : {static_cast<const zarn::ArchiveException*>(&signature),
                                            static_cast<const zarn::ArchiveException*>(&opalite),
                                            static_cast<const zarn::ArchiveException*>(&version)})
        EXPECT_NE(dynamic_cast<const zarn::NonFatalException*>(e), nullptr);
    EXPECT_EQ(version.message(), u"ZIN file version not supported (x)");
}

TEST(ZinArchiveTest, IdentityOnlySkipsTheBlockCheck)
{
    // One file has a block that does not match and the other ends right after the header. Both are
    // refused in a plain read but pass when just the identity is wanted.
    TempDir dir("zin");
    const zarn::String zeros = dir.put("zeros.zin", test::zinHeader("ZARN INI File V3.31") + std::string(32, '\0') + "body");
    const zarn::String tiny = dir.put("tiny.zin", test::zinHeader("ZARN INI File V3.31"));
    for (const zarn::String& path : {zeros, tiny}) {
        EXPECT_EQ(refusal(path, ZinArchive::Read | ZinArchive::IdentityOnly), "");
        ZinArchive archive(path, ZinArchive::Read | ZinArchive::IdentityOnly);
        archive.readHeader();
        EXPECT_EQ(archive.version(), kZinV331);
        EXPECT_EQ(archive.position(), 64u);
    }
}

TEST(ZinArchiveTest, WrittenBlockReadsBackAndCoversHeaderAndBody)
{
    TempDir dir("zin");
    const zarn::String path = dir.at("signed.zin");
    for (int32_t version : {kZinV331, kZinV334}) {
        SCOPED_TRACE(version);
        test::writeWithArchive(path, version, [](ZinArchive& a) {
            zarn::String name(u"ECU1");
            a.serializeString(name);
        });
        const std::string bytes = dir.get("signed.zin");
        // 64 bytes of header and 32 of block make 96; the other 8 are the record of the one
        // string.
        ASSERT_EQ(bytes.size(), 96u + 8u);
        // A block still at zeros would mean that it was reserved but never filled in.
        EXPECT_NE(bytes.substr(64, 32), std::string(32, '\0'));
        EXPECT_EQ(refusal(path), "");
        ZinArchive archive(path, ZinArchive::Read);
        archive.readHeader();
        // readHeader stops at byte 64, in front of the block, so the body is reached by skipping
        // 32 bytes.
        archive.serializeFiller(32);
        zarn::String name;
        archive.serializeString(name);
        EXPECT_EQ(name, u"ECU1");
    }
    // One byte changed anywhere, the header's padding and the block itself
    // included, and the block no longer matches.
    const std::string good = dir.get("signed.zin");
    // The offsets are two in the header's padding, the first and last byte of the block, and the
    // first and last of the body. None touches the 19 characters of version text, so the version
    // is still recognized and the refusal has to come from the block check.
    for (size_t at : {size_t(40), size_t(63), size_t(64), size_t(95), size_t(96), good.size() - 1}) {
        SCOPED_TRACE(at);
        std::string bad = good;
        // Flipping the lowest bit gives a different byte whatever was there.
        bad[at] = char(bad[at] ^ 0x01);
        EXPECT_EQ(refusal(dir.put("bad.zin", bad)), "ZIN verification failed");
    }
    // An added byte is refused as well, so the check reaches to the end of the file and not to a
    // stored length.
    EXPECT_EQ(refusal(dir.put("longer.zin", good + "x")), "ZIN verification failed");
}

TEST(ZinArchiveTest, OlderVersionsGetNoBlock)
{
    TempDir dir("zin");
    // The 40 zeros must directly follow the header and end the file; a block would make the rest
    // 72 bytes long.
    test::writeWithArchive(dir.at("a.zin"), 31, [](ZinArchive& a) { a.serializeFiller(40); });
    EXPECT_EQ(dir.get("a.zin").substr(64), std::string(40, '\0'));
}

TEST(ZinArchiveTest, WritingAVersionWithoutHeaderTextIsRefused)
{
    TempDir dir("zin");
    ZinArchive archive(dir.at("a.zin"), ZinArchive::Write);
    // Setting such a version is accepted; the refusal comes when its header has to be written.
    archive.setVersion(15);
    EXPECT_THROW(archive.writeHeader(), ZinArchiveVersionNotSupportedException);
}

TEST(ZinArchiveTest, RawHeaderLeavesThePosition)
{
    TempDir dir("zin");
    const std::string bytes = test::zinHeader("ZARN INI File V3.06") + "rest";
    ZinArchive archive(dir.put("a.zin", bytes), ZinArchive::Read);
    // Position 66 is in the middle of "rest", so a rawHeader that left the position at 0 or 64
    // would be noticed.
    archive.setPosition(66);
    std::string header;
    archive.rawHeader(header);
    EXPECT_EQ(header, bytes.substr(0, 64));
    EXPECT_EQ(archive.position(), 66u);
    // A file shorter than a header gives the bytes it has, without an exception, and they replace
    // what the string held before.
    ZinArchive shortFile(dir.put("b.zin", "ZARN"), ZinArchive::Read);
    shortFile.rawHeader(header);
    EXPECT_EQ(header, "ZARN");
}

TEST(ZinArchiveTest, ConstructedAndOpenedState)
{
    TempDir dir("zin");
    ZinArchive archive(dir.put("a.zin", test::zinHeader("ZARN INI File V3.06")), ZinArchive::Read);
    EXPECT_EQ(archive.version(), kZinV334);
    EXPECT_TRUE(archive.textUsesCodePage());
    EXPECT_EQ(archive.codePage(), 65001u);
    EXPECT_EQ(archive.fileName(), dir.at("a.zin"));
    // Reading a 3.06 header turns the code page off, and setting version 24 turns it on again. The
    // code page number itself stays the same throughout.
    archive.readHeader();
    EXPECT_FALSE(archive.textUsesCodePage());
    archive.setVersion(24);
    EXPECT_TRUE(archive.textUsesCodePage());
    EXPECT_EQ(archive.codePage(), 65001u);
}

TEST(ZinArchiveTest, WarningsReachConnectedSlots)
{
    TempDir dir("zin");
    ZinArchive archive(dir.at("a.zin"), ZinArchive::Write);
    std::vector<zarn::String> seen;
    // The slot holds a reference to seen, which is therefore declared first. It has run by the
    // time warn returns.
    archive.warnings().connect([&](const zarn::String& text) { seen.push_back(text); });
    archive.warn(u"Categories cannot be saved in zin files before version 3.22");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], u"Categories cannot be saved in zin files before version 3.22");
}

TEST(ZinArchiveTest, DestructorLogsAFailedStore)
{
    TempDir dir("zin");
    // The logger has to be in place before the archive goes, as the message is written from its
    // destructor.
    zarn::test::ScopedMemoryLogger logger;
    {
        // finish() is left out on purpose, which leaves the store to the destructor at the end of
        // this block. An exception leaving a destructor would end the process, so the log is where
        // the failure can be seen.
        ZinArchive archive(dir.at("missing/a.zin"), ZinArchive::Write);
        archive.setVersion(kZinV306);
        archive.writeHeader();
    }
    bool logged = false;
    // The text is searched for inside each line, which leaves open what stands before it and which
    // reason follows.
    for (const std::string& line : logger.lines())
        logged = logged || line.find("<Error> :~ZinArchive: exception: ") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A folder gone since the name was chosen: the message names the file and
// gives the system's reason.
TEST(ZinArchiveTest, AStoreIntoAMissingFolderNamesTheFileAndWhy)
{
    TempDir dir("zin");
    const zarn::String path = dir.at("missing/a.zin");
    ZinArchive archive(path, ZinArchive::Write);
    archive.setVersion(kZinV306);
    // Neither opening nor writing the header fails, although the folder is missing; the error
    // appears when finish() stores the file.
    archive.writeHeader();
    try {
        archive.finish();
        // Reached only if finish() did not throw, which would otherwise let the test pass without
        // comparing anything.
        FAIL() << "stored";
    } catch (const zarn::Exception& e) {
        // The whole message is compared: the file asked for, then the folder in which no file
        // could be created, then the system's text for a missing path.
        EXPECT_EQ(zarn::toUtf8(e.message()), "Cannot write '" + zarn::toUtf8(path) + "': Cannot create a file in '" +
                                                 zarn::toUtf8(dir.at("missing")) + "': No such file or directory");
    }
}

} // namespace
} // namespace zarncom
