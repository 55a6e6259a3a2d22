// The naming-table texts of font files: DejaVu as installed, and copies of it
// whose naming table, collection header or bytes the tests choose.

#include "platform/fonts/FontNameReader.h"

#include "platform/fonts/FreeTypeFace.h"
#include "SfntFiles.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::FontNameReader;
using zarn::String;
namespace sfnt = zarn::test::sfnt;

namespace {

// The paths below are built from this string, so it has to stay above them: globals of one source
// file are initialised in order.
const std::string kReaderDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kReaderMono = kReaderDejaVu + "DejaVuSansMono.ttf";
const std::string kReaderSerifBold = kReaderDejaVu + "DejaVuSerif-Bold.ttf";
const std::string kReaderSans = kReaderDejaVu + "DejaVuSans.ttf";

std::string u8(const String& text)
{
    return zarn::toUtf8(text);
}

// DejaVu Sans Mono with this naming table.
std::string monoWithNames(const std::vector<sfnt::NameRecord>& records)
{
    sfnt::Font font = sfnt::load(kReaderMono);
    // Only the naming table differs from the installed font, so a changed result can come only
    // from the records.
    font.put("name", sfnt::nameTable(records));
    return sfnt::write(font);
}

// Fixture with one reader per test and a read() helper that feeds the same bytes through both ways
// of opening. A failed ASSERT inside read() leaves only the helper, and the calling test goes on
// to its own checks.
class FontNameReaderTest : public zarn::test::TempDirTest {
protected:
    FontNameReaderTest() : TempDirTest("font-names") {}

    // Reads the bytes both from a file and from memory; both must agree.
    void read(const std::string& bytes, bool expectOpen = true)
    {
        const String path = put("font.ttf", bytes);
        ASSERT_EQ(reader.open(path), expectOpen);
        // The path is expected to be kept even when the file is refused.
        EXPECT_EQ(reader.path(), path);
        FontNameReader memory;
        ASSERT_EQ(memory.openMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), expectOpen);
        // Runs for refused input as well, where both readers must agree on every text and every
        // flag.
        for (unsigned id = 0; id < FontNameReader::kNameCount; ++id) {
            EXPECT_EQ(memory.text(id), reader.text(id)) << "name " << id;
            EXPECT_EQ(memory.has(id), reader.has(id)) << "name " << id;
        }
    }

    FontNameReader reader;
};

} // namespace

TEST_F(FontNameReaderTest, ReadsTheEightTextsOfAnInstalledFont)
{
    ASSERT_TRUE(reader.open(zarn::fromUtf8(kReaderSans)));
    EXPECT_NE(u8(reader.copyright()).find("Bitstream"), std::string::npos);
    EXPECT_EQ(u8(reader.family()), "DejaVu Sans");
    EXPECT_EQ(u8(reader.subfamily()), "Book");
    EXPECT_EQ(u8(reader.uniqueId()), "DejaVu Sans");
    EXPECT_EQ(u8(reader.fullName()), "DejaVu Sans");
    // rfind with position 0 is a prefix test, so whatever follows the version number is left open.
    EXPECT_EQ(u8(reader.version()).rfind("Version 2.37", 0), 0u);
    EXPECT_EQ(u8(reader.postscriptName()), "DejaVuSans");
    // Compares the accessor with the lookup by ID without fixing the text itself.
    EXPECT_EQ(u8(reader.text(FontNameReader::Trademark)), u8(reader.trademark()));
    // ID 8 lies just past the last text kept, so the lookup must give an empty text and no flag.
    EXPECT_TRUE(reader.text(8).empty());
    EXPECT_FALSE(reader.has(8));
}

// One naming table and what should be read from it. Only the names expected to have text are
// listed, so a case also fails when a text turns up under another ID.
struct NamesCase {
    const char* what;
    std::vector<sfnt::NameRecord> records;
    std::vector<std::pair<unsigned, std::u16string>> expected; // every other name is empty
    // Bit n stands for name n: 0x83 is binary 1000 0011, that is names 0, 1 and 7.
    uint8_t taken;                                              // bits of the names read
};

class FontNameRecordsTest : public FontNameReaderTest, public ::testing::WithParamInterface<NamesCase> {};

// Reads each table from file and memory through read(), then checks all IDs for both text and
// flag.
TEST_P(FontNameRecordsTest, FirstRecordOfANameInFileOrderWins)
{
    const NamesCase& c = GetParam();
    read(monoWithNames(c.records));
    for (unsigned id = 0; id < FontNameReader::kNameCount; ++id) {
        // Stays empty unless the case lists this ID, which is how stray names are caught.
        std::u16string expected;
        for (const auto& [n, text] : c.expected)
            if (n == id)
                expected = text;
        EXPECT_EQ(reader.text(id), String(expected)) << c.what << ": name " << id;
        EXPECT_EQ(reader.has(id), ((c.taken >> id) & 1) != 0) << c.what << ": name " << id;
    }
}

// In "German first" both records have ID 4 and differ in language, 0x407 and 0x409; the earlier
// one is expected, so language must play no part. "no trademark" fills bits 0 to 6, giving 0x7F
// with bit 7 clear. Where texts contain zero bytes their length is passed explicitly, as the
// literal would otherwise end at the first zero. The odd record has five bytes, 00 41 00 42 00,
// which make the two units "AB" and a leftover byte.
INSTANTIATE_TEST_SUITE_P(
    Records, FontNameRecordsTest,
    ::testing::Values(
        // Macintosh Roman bytes above 0x7F are Mac Roman, not Latin-1: 0x8E é, 0xA9 ©, 0xAA ™, 0xDB €.
        NamesCase{"Macintosh first",
                  {sfnt::macName(1, "Caf\x8E Sans"), sfnt::windowsName(1, u"Windows Sans"),
                   sfnt::macName(0, "\xA9 Maker \xDB"), sfnt::windowsName(0, u"(c) Maker"),
                   sfnt::macName(7, "Caf\x8E\xAA")},
                  {{0, u"\u00A9 Maker \u20AC"}, {1, u"Caf\u00E9 Sans"}, {7, u"Caf\u00E9\u2122"}},
                  0x83},
        NamesCase{"German first",
                  {sfnt::windowsName(4, u"Schrift f\u00FCr Anzeigen", 0x407),
                   sfnt::windowsName(4, u"Font for displays", 0x409)},
                  {{4, u"Schrift f\u00FCr Anzeigen"}},
                  0x10},
        NamesCase{"no trademark",
                  {sfnt::windowsName(0, u"Rights"), sfnt::windowsName(1, u"Family"),
                   sfnt::windowsName(2, u"Regular"), sfnt::windowsName(3, u"Id"), sfnt::windowsName(4, u"Full"),
                   sfnt::windowsName(5, u"Version 1"), sfnt::windowsName(6, u"PS-Name")},
                  {{0, u"Rights"}, {1, u"Family"}, {2, u"Regular"}, {3, u"Id"}, {4, u"Full"},
                   {5, u"Version 1"}, {6, u"PS-Name"}},
                  0x7F},
        NamesCase{"names above 7 skipped",
                  {sfnt::windowsName(8, u"Maker"), sfnt::windowsName(16, u"Typo"), sfnt::windowsName(2, u"Bold")},
                  {{2, u"Bold"}},
                  0x04},
        // FreeType keeps no record of length 0, so it cannot hide a later one.
        NamesCase{"an empty record is none",
                  {sfnt::windowsName(6, u""), sfnt::windowsName(6, u"Later")},
                  {{6, u"Later"}},
                  0x40},
        NamesCase{"text up to the first zero unit or byte",
                  {sfnt::windowsName(1, std::u16string(u"Ab\0cd", 5)), sfnt::macName(2, std::string("Bo\0ld", 5))},
                  {{1, u"Ab"}, {2, u"Bo"}},
                  0x06},
        NamesCase{"an odd last byte is dropped",
                  {sfnt::NameRecord{3, 1, 0x409, 1, std::string("\0A\0B\0", 5)}},
                  {{1, u"AB"}},
                  0x02},
        NamesCase{"Unicode platform as UTF-16",
                  {sfnt::NameRecord{0, 3, 0, 1, std::string("\0U\x20\xAC", 4)}},
                  {{1, u"U\u20AC"}},
                  0x02},
        NamesCase{"no records", {}, {}, 0x00}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Both records have ID 1. The unreadable first one must not claim the name, or the sound one after
// it would be ignored under the rule that the first record wins.
TEST_F(FontNameReaderTest, RecordsOutsideTheStringStorageAreNotRead)
{
    // The first record claims text far past the table; the second is sound.
    std::string table = sfnt::nameTable({sfnt::windowsName(1, u"Lost"), sfnt::windowsName(1, u"Kept")});
    // The table header takes 6 bytes and the string offset sits 10 bytes into a record. Numbers
    // are big-endian, so this sets the high byte and moves the offset to at least 65280.
    table[6 + 10] = char(0xFF); // string offset of record 0: 0xFF00 + its own
    sfnt::Font font = sfnt::load(kReaderMono);
    font.put("name", table);
    read(sfnt::write(font));
    EXPECT_EQ(u8(reader.family()), "Kept");
}

TEST_F(FontNameReaderTest, ACountPastTheTableGivesNoNamesButNoFault)
{
    std::string table = sfnt::nameTable({sfnt::windowsName(1, u"Family")});
    // Bytes 2 and 3 hold the record count, which becomes 0xFFF0, or 65520, for a table with a
    // single record.
    table[2] = char(0xFF); // 65 000 records claimed
    table[3] = char(0xF0);
    sfnt::Font font = sfnt::load(kReaderMono);
    font.put("name", table);
    const std::string bytes = sfnt::write(font);
    // Tries the font whole and with its last three bytes cut off, so that the file ends early as
    // well.
    for (const std::string& cut : {bytes, bytes.substr(0, bytes.size() - 3)}) {
        const String path = put("font.ttf", cut);
        // Either outcome is accepted. If the font opens, the family may be missing or correct, but
        // never made up of bytes from elsewhere.
        if (reader.open(path)) {
            EXPECT_TRUE(reader.family().empty() || u8(reader.family()) == "Family");
        }
    }
}

// Covers four kinds of refusal: text instead of a font, a missing file, a font without a naming
// table, and a null buffer of length 0.
TEST_F(FontNameReaderTest, FilesThatAreNoFontOrHaveNoNamesAreRefused)
{
    read("This is a text file with the extension ttf.\n", false);
    EXPECT_TRUE(reader.family().empty());
    EXPECT_FALSE(reader.open(at("missing.ttf")));
    sfnt::Font font = sfnt::load(kReaderMono);
    // The rest of the font stays intact, so the refusal must come from the missing table alone.
    std::erase_if(font.tables, [](const sfnt::Table& t) { return t.tag == "name"; });
    read(sfnt::write(font), false);
    EXPECT_FALSE(reader.openMemory(nullptr, 0));
}

TEST_F(FontNameReaderTest, ACollectionGivesTheNamesOfItsFirstFace)
{
    // The faces differ in family, style and PostScript name, so taking the second one would fail
    // all three checks.
    read(sfnt::writeCollection({sfnt::load(kReaderSerifBold), sfnt::load(kReaderMono)}));
    EXPECT_EQ(u8(reader.family()), "DejaVu Serif");
    EXPECT_EQ(u8(reader.subfamily()), "Bold");
    EXPECT_EQ(u8(reader.postscriptName()), "DejaVuSerif-Bold");
}

// The first font has names 1 and 7 and the second only name 2. Anything found under 1 or 7 after
// the second open must therefore be left over from the first.
TEST_F(FontNameReaderTest, ASecondOpenDiscardsTheNamesOfTheFirst)
{
    const String first = put("first.ttf", monoWithNames({sfnt::windowsName(7, u"Mark"), sfnt::windowsName(1, u"One")}));
    const String second = put("second.ttf", monoWithNames({sfnt::windowsName(2, u"Two")}));
    ASSERT_TRUE(reader.open(first));
    EXPECT_EQ(u8(reader.trademark()), "Mark");
    ASSERT_TRUE(reader.open(second));
    EXPECT_EQ(reader.path(), second);
    EXPECT_TRUE(reader.trademark().empty());
    EXPECT_TRUE(reader.family().empty());
    EXPECT_FALSE(reader.has(FontNameReader::Trademark));
    EXPECT_EQ(u8(reader.subfamily()), "Two");
    // A failed open leaves nothing of the one before either.
    ASSERT_TRUE(reader.open(first));
    EXPECT_FALSE(reader.open(put("text.ttf", "plain text")));
    EXPECT_TRUE(reader.trademark().empty());
    EXPECT_FALSE(reader.has(FontNameReader::Family));
    // A refused open still remembers its path, so only this call is expected to empty it.
    reader.close();
    EXPECT_TRUE(reader.path().empty());
}

// Follows the names through readFontNameTable(), which passes on just three of them. Both ID 3
// records are valid and differ only in the accent, so the result shows that the first was taken
// and its byte 0x8E decoded as Mac Roman. No record has ID 7, so the trademark must be empty.
TEST_F(FontNameReaderTest, TheEmbeddedFontNoticeReadsThroughTheReader)
{
    const String path = put("mac.ttf", monoWithNames({sfnt::macName(3, "Caf\x8E"), sfnt::windowsName(3, u"Cafe"),
                                                      sfnt::macName(0, "\xA9 2024")}));
    zarn::FontNameTable names;
    ASSERT_TRUE(zarn::readFontNameTable(path, names));
    EXPECT_EQ(u8(names.uniqueId), "Caf\u00E9");
    EXPECT_EQ(u8(names.copyright), "\u00A9 2024");
    EXPECT_TRUE(names.trademark.empty());
}

// The arguments are platform, encoding, bytes and length. The length is given separately because
// UTF-16 text contains zero bytes.
TEST(FontNameDecodeTest, EncodingsOfTheRecords)
{
    const auto bytes = [](const char* s) { return reinterpret_cast<const uint8_t*>(s); };
    // Mac Roman only for Macintosh Roman; other Macintosh encodings, and other
    // platforms, in the ANSI code page (UTF-8 here).
    EXPECT_EQ(u8(zarn::decodeFontName(1, 0, bytes("\x80\xF0\xFF"), 3)), "\u00C4\uF8FF\u02C7");
    // The same platform with encoding 1: the five bytes are read as UTF-8, where C3 A9 is a single
    // character, so four characters are expected.
    EXPECT_EQ(u8(zarn::decodeFontName(1, 1, bytes("caf\xC3\xA9"), 5)), "caf\u00E9");
    EXPECT_EQ(u8(zarn::decodeFontName(2, 0, bytes("plain"), 5)), "plain");
    // Two big-endian bytes, 00 41, make one UTF-16 unit.
    EXPECT_EQ(u8(zarn::decodeFontName(3, 10, bytes("\0A"), 2)), "A");
    // A null pointer must give an empty text even when the length claims four bytes.
    EXPECT_TRUE(zarn::decodeFontName(3, 1, nullptr, 4).empty());
    EXPECT_TRUE(zarn::decodeFontName(1, 0, bytes(""), 0).empty());
}
