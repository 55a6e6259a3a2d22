#include "zarn/io/ZipReader.h"
#include "zarn/io/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

uint32_t le(const std::string& bytes, size_t at, size_t width)
{
    uint32_t value = 0;
    for (size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The fields of one entry as its local header and its central directory
// record give them.
struct HeaderFields {
    std::string name;
    uint32_t flag = 0;
    uint32_t time = 0;
    uint32_t date = 0;
};

// Walks the central directory of an archive without comment or zip64 records.
std::vector<std::pair<HeaderFields, HeaderFields>> readHeaders(const std::string& bytes)
{
    std::vector<std::pair<HeaderFields, HeaderFields>> entries;
    const size_t end = bytes.size() - 22;
    EXPECT_EQ(le(bytes, end, 4), 0x06054b50u);
    size_t at = le(bytes, end + 16, 4);
    for (uint32_t i = 0, count = le(bytes, end + 10, 2); i < count; ++i) {
        EXPECT_EQ(le(bytes, at, 4), 0x02014b50u);
        HeaderFields central{bytes.substr(at + 46, le(bytes, at + 28, 2)), le(bytes, at + 8, 2),
                             le(bytes, at + 12, 2), le(bytes, at + 14, 2)};
        const size_t local = le(bytes, at + 42, 4);
        EXPECT_EQ(le(bytes, local, 4), 0x04034b50u);
        HeaderFields inLocal{bytes.substr(local + 30, le(bytes, local + 26, 2)), le(bytes, local + 6, 2),
                             le(bytes, local + 10, 2), le(bytes, local + 12, 2)};
        entries.emplace_back(inLocal, central);
        at += 46 + le(bytes, at + 28, 2) + le(bytes, at + 30, 2) + le(bytes, at + 32, 2);
    }
    return entries;
}

// An MS-DOS date and time as a local time; -1 when they are no valid date.
std::time_t fromDos(uint32_t date, uint32_t time)
{
    std::tm local{};
    local.tm_year = static_cast<int>(date >> 9) + 80;
    local.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    local.tm_mday = static_cast<int>(date & 31);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 63);
    local.tm_sec = static_cast<int>(time & 31) * 2;
    local.tm_isdst = -1;
    std::tm check = local;
    const std::time_t result = std::mktime(&check);
    // mktime moves day 0 or month 13 elsewhere: a valid date comes back unchanged.
    if (result == -1 || check.tm_mday != local.tm_mday || check.tm_mon != local.tm_mon || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 59)
        return -1;
    return result;
}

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

TEST_F(ZipTest, EntriesCarryTheirTimeAndMarkUtf8Names)
{
    const fs::path path = dir() / "names.zip";
    const std::time_t before = std::time(nullptr);
    zarn::ZipWriter writer;
    ASSERT_TRUE(writer.open(str(path)));
    ASSERT_TRUE(writer.addEntry(u"plain/name.txt", "a", 1));
    ASSERT_TRUE(writer.addEntry(u"r\u00E9sum\u00E9/\u6E2C\u8A66.txt", "b", 1));
    ASSERT_TRUE(writer.close());
    const std::time_t after = std::time(nullptr);

    const auto entries = readHeaders(readFile(path));
    ASSERT_EQ(entries.size(), 2u);
    const std::string names[] = {"plain/name.txt", "r\xC3\xA9sum\xC3\xA9/\xE6\xB8\xAC\xE8\xA9\xA6.txt"};
    const bool utf8[] = {false, true};
    for (size_t i = 0; i < entries.size(); ++i) {
        for (const HeaderFields& fields : {entries[i].first, entries[i].second}) {
            SCOPED_TRACE(fields.name);
            EXPECT_EQ(fields.name, names[i]);
            EXPECT_EQ((fields.flag & 0x800) != 0, utf8[i]);
            const std::time_t stamp = fromDos(fields.date, fields.time);
            EXPECT_NE(stamp, -1) << "no valid date: " << std::hex << fields.date << " " << fields.time;
            // Two-second steps: the stamp may lie up to a second before the start.
            if (stamp != -1) {
                EXPECT_GE(stamp, before - 1);
                EXPECT_LE(stamp, after);
            }
        }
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

// Unzip tools take names as UTF-8 and attributes as Unix modes only from a
// Unix host; an MS-DOS host makes them read bit-11 names as code page 437.
TEST_F(ZipTest, EntriesAreMadeOnAUnixHost)
{
    const fs::path path = dir() / "h\xC3\xB4te.zip"; // a non-ASCII archive name opens too
    const std::string name = "r\xC3\xA9sum\xC3\xA9.txt";
    zarn::ZipWriter writer;
    ASSERT_TRUE(writer.open(zarn::fromUtf8(path.native())));
    ASSERT_TRUE(writer.addEntry(zarn::fromUtf8(name), "b", 1));
    ASSERT_TRUE(writer.addEntry(u"folder/", nullptr, 0));
    ASSERT_TRUE(writer.close());

    const std::string bytes = readFile(path);
    const size_t end = bytes.size() - 22;
    ASSERT_EQ(le(bytes, end, 4), 0x06054b50u);
    struct Expected {
        std::string name;
        uint32_t attributes;
    } expected[] = {{name, 0100644u << 16}, {"folder/", (040755u << 16) | 0x10u}};
    size_t at = le(bytes, end + 16, 4);
    for (const Expected& e : expected) {
        ASSERT_EQ(le(bytes, at, 4), 0x02014b50u);
        const size_t nameLength = le(bytes, at + 28, 2);
        EXPECT_EQ(bytes.substr(at + 46, nameLength), e.name);
        EXPECT_EQ(le(bytes, at + 4, 2) >> 8, 3u) << e.name << ": version made by";
        EXPECT_EQ(le(bytes, at + 38, 4), e.attributes) << e.name;
        at += 46 + nameLength + le(bytes, at + 30, 2) + le(bytes, at + 32, 2);
    }

    // The tools themselves (unzip is installed by scripts/install-deps.sh).
    const auto run = [](const std::string& command) {
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                out.append(buffer, n);
            EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << out;
        } else {
            ADD_FAILURE() << "cannot run " << command;
        }
        return out;
    };
    const std::string quoted = "'" + path.native() + "'";
    const std::string listed = run("LC_ALL=C.UTF-8 unzip -l " + quoted + " 2>&1");
    EXPECT_NE(listed.find(name), std::string::npos) << listed;
    const std::string python = run("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                   "[print(i.create_system, oct(i.external_attr >> 16), i.filename.encode().hex()) "
                                   "for i in z.infolist()]\" " +
                                   quoted + " 2>&1");
    std::string nameHex;
    for (unsigned char c : name) {
        static const char digits[] = "0123456789abcdef";
        nameHex += digits[c >> 4];
        nameHex += digits[c & 15];
    }
    EXPECT_EQ(python, "3 0o100644 " + nameHex + "\n3 0o40755 " + std::string("666f6c6465722f") + "\n");
}

} // namespace
