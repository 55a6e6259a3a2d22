/*
 * Follows bytes from a ZinArchive's memory buffer to the disk. A test writes into the buffer, ends
 * the archive through finish(), its destructor or a second open(), and then reads the file back
 * from its own temporary folder. The old file has to stay whole until a store succeeds, so the
 * failure cases begin with "old content" and expect it afterwards. Reading takes the opposite
 * path: the whole file is loaded at opening and nothing goes back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "ZinFixtures.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom {
namespace {

namespace fs = std::filesystem;
using zarn::test::TempDir;

// Counts the entries directly in the folder, without descending. A result of 1 after a store or a
// failed one shows that no side file was left next to the target.
size_t filesIn(const TempDir& dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.dir()), fs::directory_iterator()));
}

TEST(ZinFileTest, BufferGrowsToWhatIsWritten)
{
    TempDir dir("zin");
    ZinArchive archive(dir.at("a.zin"), ZinArchive::Write);
    const uint8_t one = 1;
    archive.write(&one, 1);
    const std::vector<uint8_t> block(10000, 2);
    archive.write(block.data(), block.size());
    EXPECT_EQ(archive.data().size(), 10001u);
    EXPECT_GE(archive.capacity(), 10001u);
    EXPECT_EQ(archive.position(), 10001u);
    // Small writes double the capacity rather than adding to it.
    const size_t before = archive.capacity();
    // One byte more than the free room, so this write must grow the buffer. With 10001 bytes held
    // and a capacity of, say, 16384 it is 6384 bytes, and the length ends at before + 1.
    std::vector<uint8_t> rest(before - archive.data().size() + 1, 3);
    archive.write(rest.data(), rest.size());
    EXPECT_GE(archive.capacity(), 2 * before);
    // A write at an earlier position overwrites; the length stays.
    archive.setPosition(1);
    archive.write(&one, 1);
    EXPECT_EQ(archive.data()[1], 1);
    EXPECT_EQ(archive.data().size(), before + 1);
}

TEST(ZinFileTest, WritesPastThe32BitPositionAreRefused)
{
    TempDir dir("zin");
    ZinArchive archive(dir.at("a.zin"), ZinArchive::Write);
    // Only 16 bytes lie between this position and 2^32, so a write of 32 would end at 0x100000010.
    // The refusal has to come before the buffer grows, which is why the length is still 0 below.
    archive.setPosition(0xFFFFFFF0u);
    const std::vector<uint8_t> bytes(32, 0);
    EXPECT_THROW(archive.write(bytes.data(), bytes.size()), zarn::ArchiveException);
    EXPECT_EQ(archive.data().size(), 0u);
}

TEST(ZinFileTest, FilesPastThe32BitSizeAreRefusedBeforeLoading)
{
    TempDir dir("zin");
    const zarn::String path = dir.put("big.zin", "");
    // Sets the length to 4294967296, one more than 32 bits can hold, without the test writing 4
    // GiB itself.
    fs::resize_file(dir.file("big.zin"), 0x100000000ull);
    try {
        ZinArchive archive(path, ZinArchive::Read);
        // Without this the test would pass when the constructor throws nothing.
        FAIL() << "opened";
    } catch (const zarn::ArchiveException& e) {
        EXPECT_EQ(e.message(), u"ZIN file too large: \"" + path +
                                   u"\" is 4294967296 bytes, where a ZIN file holds at most 4294967295");
    }
}

TEST(ZinFileTest, OpeningForWritingLeavesTheOldFileUntilFinish)
{
    TempDir dir("zin");
    const zarn::String path = dir.put("a.zin", "old content");
    ZinArchive archive(path, ZinArchive::Write);
    archive.setVersion(kZinV306);
    archive.writeHeader();
    // The header is still only in the buffer here.
    EXPECT_EQ(dir.get("a.zin"), "old content");
    archive.finish();
    EXPECT_EQ(dir.get("a.zin"), test::zinHeader("ZARN INI File V3.06"));
    EXPECT_EQ(filesIn(dir), 1u);
}

TEST(ZinFileTest, DestructorStoresAWrittenFile)
{
    TempDir dir("zin");
    {
        // The inner scope ends the archive before the file is read, with no call to finish().
        ZinArchive archive(dir.at("a.zin"), ZinArchive::Write);
        archive.setVersion(kZinV306);
        archive.writeHeader();
    }
    EXPECT_EQ(dir.get("a.zin"), test::zinHeader("ZARN INI File V3.06"));
}

TEST(ZinFileTest, AWriteThatThrowsKeepsTheOldFile)
{
    TempDir dir("zin");
    const zarn::String path = dir.put("a.zin", "old content");
    try {
        ZinArchive archive(path, ZinArchive::Write);
        archive.setVersion(kZinV334);
        archive.writeHeader();
        // Unwinding runs the archive's destructor too, but here it must store nothing, unlike at
        // the normal end of a scope in DestructorStoresAWrittenFile.
        throw std::runtime_error("the body writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dir.get("a.zin"), "old content");
    EXPECT_EQ(filesIn(dir), 1u);
}

TEST(ZinFileTest, AFailedStoreKeepsTheOldFile)
{
    TempDir dir("zin");
    const zarn::String path = dir.put("a.zin", "old content");
    // Takes write permission off the existing file, which is what makes finish() fail below.
    fs::permissions(dir.file("a.zin"), fs::perms::owner_read | fs::perms::group_read);
    ZinArchive archive(path, ZinArchive::Write);
    archive.setVersion(kZinV334);
    archive.writeHeader();
    // V3.34 has a 32-byte block after the header. With it in place the refusal comes from the
    // store, not from the length check that AFileTooShortForItsBlockIsNotStored covers.
    archive.serializeFiller(32);
    EXPECT_THROW(archive.finish(), zarn::Exception);
    EXPECT_EQ(dir.get("a.zin"), "old content");
    EXPECT_EQ(filesIn(dir), 1u);
    // The archive is empty afterwards: the destructor stores nothing more.
    EXPECT_EQ(archive.data().size(), 0u);
}

TEST(ZinFileTest, AFileTooShortForItsBlockIsNotStored)
{
    TempDir dir("zin");
    const zarn::String path = dir.put("a.zin", "old content");
    ZinArchive archive(path, ZinArchive::Write);
    // The first version with a block, and only the 64 header bytes follow, so finish() throws
    // before the old file is touched.
    archive.setVersion(kZinV331);
    archive.writeHeader();
    EXPECT_THROW(archive.finish(), zarn::ArchiveException);
    EXPECT_EQ(dir.get("a.zin"), "old content");
    EXPECT_EQ(filesIn(dir), 1u);
}

TEST(ZinFileTest, ReadingLoadsTheWholeFileAndWritesNothing)
{
    TempDir dir("zin");
    const std::string bytes = test::zinHeader("ZARN INI File V3.06") + "body";
    const zarn::String path = dir.put("a.zin", bytes);
    {
        ZinArchive archive(path, ZinArchive::Read);
        EXPECT_EQ(std::string(archive.data().begin(), archive.data().end()), bytes);
        // On a reading archive finish() only drops the loaded bytes.
        archive.finish();
        EXPECT_EQ(archive.data().size(), 0u);
    }
    EXPECT_EQ(dir.get("a.zin"), bytes);
    EXPECT_THROW(ZinArchive(dir.at("missing.zin"), ZinArchive::Read), zarn::Exception);
}

TEST(ZinFileTest, OpeningAgainFinishesThePreviousFile)
{
    TempDir dir("zin");
    ZinArchive archive(dir.at("a.zin"), ZinArchive::Write);
    archive.setVersion(kZinV306);
    archive.writeHeader();
    // Reads the very path being written, so readHeader() can find the version only if open()
    // stored the pending file first.
    archive.open(dir.at("a.zin"), ZinArchive::Read);
    archive.readHeader();
    EXPECT_EQ(archive.version(), kZinV306);
}

TEST(ZinFileTest, AWriteThroughALinkReplacesTheFileItNames)
{
    TempDir dir("zin");
    dir.put("real.zin", "old");
    fs::create_symlink(dir.file("real.zin"), dir.file("link.zin"));
    // The new content must land in real.zin; replacing the link itself would leave the old bytes
    // there.
    test::writeWithArchive(dir.at("link.zin"), kZinV306);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.zin")));
    EXPECT_EQ(dir.get("real.zin"), test::zinHeader("ZARN INI File V3.06"));
}

} // namespace
} // namespace zarncom
