#include "zarn/io/ZipReader.h"
#include "zarn/io/ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "zarn/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// track.kmz was made with "zip -X -9 track.kmz doc.kml readme.txt"; doc.kml
// (2851 bytes, deflated) is kept beside it as track-doc.kml. empty.zip is a
// bare end-of-central-directory record; empty-after-stub.zip has 20 bytes before it.
// bzip2.zip, deflate-flipped.zip and truncated.zip hold doc.kml as "doc.kml",
// made with Python's zipfile: bzip2-compressed; deflated at level 9 with bit 0
// of compressed byte 74 flipped (the stream then ends after 31 bytes without
// an inflate error); stored, with its data cut to the first 1000 bytes and the
// headers giving that size.
const fs::path kData = fs::path(VANTIC_TEST_DATA_DIR) / "zip";

zarn::String str(const fs::path& p) { return zarn::String(p.string()); }

using zarn::test::readFile;

class ZipTest : public zarn::test::TempDirTest {
protected:
    ZipTest() : TempDirTest("zarn-zip") {}
};

TEST_F(ZipTest, ExtractsTheFirstEntryOfAKmz)
{
    zarn::ZipReader reader;
    ASSERT_TRUE(reader.open(str(kData / "track.kmz")));
    EXPECT_EQ(reader.entryCount(), 2u);

    std::ostringstream out;
    EXPECT_TRUE(reader.extractFirst(out));
    const std::string expected = readFile(kData / "track-doc.kml");
    ASSERT_GT(expected.size(), 2048u); // more than one read
    EXPECT_EQ(out.str(), expected);

    EXPECT_TRUE(reader.first());
    EXPECT_TRUE(reader.next());
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.entryCount(), 0u);
}

TEST_F(ZipTest, ArchivesThatCannotBeRead)
{
    zarn::ZipReader reader;
    EXPECT_TRUE(reader.close()); // nothing open
    EXPECT_FALSE(reader.open(zarn::String()));
    EXPECT_FALSE(reader.open(str(kData / "not-a-zip.zip")));
    EXPECT_FALSE(reader.open(str(kData / "missing.zip")));
    EXPECT_FALSE(reader.selectFirst());
    EXPECT_FALSE(reader.first());
    std::ostringstream out;
    EXPECT_FALSE(reader.extractFirst(out));

    // Archives with no entries have nothing to extract. minizip does not find
    // an end record at offset 0, so the plain empty archive does not even open;
    // behind a self-extractor stub it opens with no entries.
    EXPECT_FALSE(reader.open(str(kData / "empty.zip")));
    EXPECT_FALSE(reader.extractFirst(out));
    ASSERT_TRUE(reader.open(str(kData / "empty-after-stub.zip")));
    EXPECT_EQ(reader.entryCount(), 0u);
    EXPECT_FALSE(reader.selectFirst());
    EXPECT_FALSE(reader.extractFirst(out));
    EXPECT_TRUE(out.str().empty());
}

TEST_F(ZipTest, DamagedEntryOrFailingStreamFails)
{
    // One byte in the middle of doc.kml's compressed data changed.
    std::string bytes = readFile(kData / "track.kmz");
    const size_t dataStart = 30 + 7; // local header and the name "doc.kml"
    bytes[dataStart + 200] = static_cast<char>(bytes[dataStart + 200] ^ 0x55);
    const fs::path damaged = dir() / "damaged.kmz";
    zarn::test::writeFile(damaged, bytes);

    zarn::ZipReader reader;
    ASSERT_TRUE(reader.open(str(damaged)));
    std::ostringstream out;
    EXPECT_FALSE(reader.extractFirst(out));

    ASSERT_TRUE(reader.open(str(kData / "track.kmz")));
    std::ostringstream failing;
    failing.setstate(std::ios::badbit);
    EXPECT_FALSE(reader.extractFirst(failing));
    // The entry was closed: the archive still reads.
    std::ostringstream good;
    EXPECT_TRUE(reader.extractFirst(good));
}

TEST_F(ZipTest, EntriesThatCannotBeReadWholeFail)
{
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"bzip2.zip", "The zip entry \"doc.kml\" uses compression method 12 (bzip2), which cannot be read."},
        {"deflate-flipped.zip", "The zip entry \"doc.kml\" is damaged: 31 of 2851 bytes could be read."},
        {"truncated.zip", "The zip entry \"doc.kml\" is damaged: 1000 of 2851 bytes could be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zarn::ZipReader reader;
        ASSERT_TRUE(reader.open(str(kData / c.file)));
        std::ostringstream out;
        EXPECT_FALSE(reader.extractFirst(out));
        EXPECT_EQ(zarn::toUtf8(reader.lastError()), c.error);
    }
}

TEST_F(ZipTest, WrittenArchiveReadsBack)
{
    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('A' + (i * 7919) % 26);
    const fs::path path = dir() / "written.zip";

    zarn::ZipWriter writer;
    EXPECT_TRUE(writer.close()); // nothing open
    EXPECT_FALSE(writer.addEntry(u"x", "x", 1));
    ASSERT_TRUE(writer.open(str(path)));
    EXPECT_TRUE(writer.addEntry(u"folder/big.bin", big.data(), big.size()));
    EXPECT_TRUE(writer.addEntry(u"empty.txt", nullptr, 0));
    EXPECT_TRUE(writer.close());
    EXPECT_FALSE(writer.isOpen());

    zarn::ZipReader reader;
    ASSERT_TRUE(reader.open(str(path)));
    EXPECT_EQ(reader.entryCount(), 2u);
    std::ostringstream out;
    EXPECT_TRUE(reader.extractFirst(out));
    EXPECT_EQ(out.str(), big);
}

} // namespace
