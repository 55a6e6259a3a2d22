// The display's code page: which Windows code page fills the free bytes, how
// the setup's other characters take bytes, the warning when they do not fit,
// encoding, and the stored table, damaged ones included.
#include "GaugeTestSetup.h"

#include <screens/fonts/CustomCodePageBuilder.h>
#include <screens/gauges/ItemValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Spells test characters as code points, so the expected bytes do not depend on this source file's
// encoding.
std::string utf8Of(std::initializer_list<uint32_t> codePoints)
{
    std::string text;
    for (const uint32_t c : codePoints)
        utf8Append(c, text);
    return text;
}

std::string joined(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text.append(part);
    return text;
}

// Builds a page from one text, without a setup. The builder's choice and the byte assignment both
// run, as they do for a real setup.
CustomCodePage pageOf(const std::string& text)
{
    CustomCodePage page;
    buildTextCodePage(page, text);
    return page;
}

// Collects the process log's lines while it lives.
class CodePageLogLines {
public:
    CodePageLogLines()
    {
        auto sink = std::make_unique<Sink>();
        // The logger takes ownership of the sink, so a plain pointer is kept to read the lines
        // later. It stays valid until the destructor destroys the logger, hence lines() must not
        // be used after that.
        sink_ = sink.get();
        zarn::logging::setLogger(std::make_unique<zarn::logging::Logger>(std::move(sink)));
    }
    ~CodePageLogLines() { zarn::logging::destroyLogger(); }

    const std::vector<std::string>& lines() const { return sink_->lines; }

private:
    struct Sink : zarn::logging::LoggerPolicy {
        void write(const std::string& line) override { lines.push_back(line); }
        void flush() override {}
        std::vector<std::string> lines;
    };
    Sink* sink_ = nullptr;
};

// Turns the outcome of a read into text, so that a table which is wrongly accepted shows up as "no
// failure" in the comparison.
std::string readFailure(const std::vector<uint8_t>& table)
{
    CustomCodePage page;
    try {
        page.read(table.data(), table.size());
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no failure";
}

} // namespace

TEST(CustomCodePage, ChoosesTheFirstCodePageThatHoldsEveryCharacter)
{
    const struct {
        std::string text;
        int32_t codePage;
    } cases[] = {
        {"plain ASCII", 28591},
        {utf8Of({0xE9, 0xFC, 0xA0}), 28591},
        {utf8Of({0x20AC, 0xE9}), 1252},          // the euro sign is not Latin-1
        {utf8Of({0x0141, 0x0107}), 1250},        // Polish letters
        {utf8Of({0x0416, 0x0436}), 1251},        // Cyrillic
        {utf8Of({0xE9, 0x0416}), 0},             // 1251 lacks the e acute
        {utf8Of({0x4E2D}), 0},
    };
    // The cases also fix the order of the search. Plain ASCII fits every candidate and gets 28591,
    // so Latin-1 is tried first; the euro with an e acute fits both 1252 and 1250 and gets 1252.
    // When no code page holds all the characters the result is 0.
    for (const auto& c : cases) {
        CustomCodePageBuilder builder;
        builder.addText(c.text);
        EXPECT_EQ(builder.chooseCodePage(), c.codePage) << c.text;
        // The finished page must report the same choice as the builder on its own.
        EXPECT_EQ(pageOf(c.text).codePage(), c.codePage) << c.text;
    }
}

TEST(CustomCodePage, LatinOneSetupMapsEveryUpperByteToItself)
{
    const CustomCodePage page = pageOf(utf8Of({0xE9, 0xFC}));
    ASSERT_EQ(page.codePage(), 28591);
    // Entry k stands for byte 0x80 + k. The codePoints and bytes arrays pair a character with its
    // byte, while byteCodePoints is looked up by byte; in Latin-1 all three agree.
    for (int k = 0; k < CustomCodePage::kEntries; ++k) {
        EXPECT_EQ(page.codePoints()[k], uint32_t(0x80 + k));
        EXPECT_EQ(page.bytes()[k], 0x80 + k);
        EXPECT_EQ(page.byteCodePoints()[k], uint32_t(0x80 + k));
    }
}

TEST(CustomCodePage, ExtrasTakeTheFreeBytesInOrder)
{
    // é and a Cyrillic letter: no code page holds both, so the ANSI code page
    // fills the bytes, é keeps its byte and the letter takes the first free one.
    const CustomCodePage mixed = pageOf(utf8Of({0x0416, 0xE9}));
    // Zero means that no single code page was enough, not that the page is empty: the bytes still
    // start out from the ANSI set, here 1252.
    EXPECT_EQ(mixed.codePage(), 0);
    EXPECT_EQ(mixed.byteFor(0xE9), 0xE9);
    EXPECT_EQ(mixed.byteFor(0x0416), 0x80);
    EXPECT_EQ(mixed.codePointForByte(0x80), 0x0416u);
    EXPECT_EQ(mixed.codePointForByte(0x82), 0x201Au);  // 1252's own character
    EXPECT_EQ(mixed.codePointForByte(0x81), 0x81u);    // undefined in 1252, as Windows reads it
    // The text does not use this character, yet its byte keeps it, because the one extra letter
    // was placed at 0x80 and needed no more room.
    EXPECT_EQ(mixed.codePointForByte(0xEA), 0xEAu);
    EXPECT_EQ(mixed.codePointTextForByte(0x80), zarn::String(u"\u0416"));
    EXPECT_EQ(mixed.codePointForByte('A'), uint32_t('A'));

    // A 1252 page: the euro keeps 0x80, the Greek letters take 0x81, 0x8D.
    const CustomCodePage greek = pageOf(utf8Of({0x20AC, 0x03B1, 0x03B2, 0xE9}));
    EXPECT_EQ(greek.codePage(), 0);
    EXPECT_EQ(greek.byteFor(0x20AC), 0x80);
    EXPECT_EQ(greek.byteFor(0xE9), 0xE9);
    EXPECT_EQ(greek.byteFor(0x03B1), 0x81);
    // Byte 0x82 has a character of its own in 1252, but the text does not use it, so it counts as
    // free. The extras go to 0x81 and then 0x82; 0x80 is skipped because the euro is in use there.
    EXPECT_EQ(greek.byteFor(0x03B2), 0x82);
    // No extra got as far as 0x83, so 1252's own character stays.
    EXPECT_EQ(greek.codePointForByte(0x83), 0x0192u);

    // Every byte of the table belongs to exactly one character.
    std::vector<int> seen(256, 0);
    // Counts how often a byte is given out. A doubled byte would mean that some other byte is
    // missing, and two characters would print alike.
    for (const uint8_t byte : greek.bytes())
        ++seen[byte];
    for (int byte = 0x80; byte < 0x100; ++byte)
        EXPECT_EQ(seen[byte], 1) << byte;
}

TEST(CustomCodePage, CharactersBeyondTheFreeBytesAreLoggedAndPrintAsSpaces)
{
    std::string many;
    for (uint32_t c = 0x4E00; c < 0x4E00 + 200; ++c)
        utf8Append(c, many);
    // The collector has to be in place before the page is built, as the warning is written during
    // the build.
    CodePageLogLines log;
    const CustomCodePage page = pageOf(many);
    // The 72 characters that find no room, 200 less the 128 upper bytes, give one warning together
    // and not one each.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Can't fit all glyphs into custom font code page"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Warning"), std::string::npos);
    EXPECT_EQ(page.byteFor(0x4E00), 0x80);
    // The last upper byte: 0x80 + 127 is 0xFF. The next character, number 128 counted from 0,
    // already falls back to a space.
    EXPECT_EQ(page.byteFor(0x4E00 + 127), 0xFF);
    EXPECT_EQ(page.byteFor(0x4E00 + 128), ' ');
    EXPECT_EQ(page.byteFor(0x4E00 + 199), ' ');

    const CustomCodePage fits = pageOf(utf8Of({0x4E00, 0xE9}));
    // Still the one line from before: a page whose characters fit adds no warning.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(fits.byteFor(0x4E01), ' ');  // not in the table at all

    // Latin-1's 96 upper characters keep their bytes; 40 Cyrillic letters
    // find 32 free ones.
    std::string crowded;
    for (uint32_t c = 0xA0; c <= 0xFF; ++c)
        utf8Append(c, crowded);
    for (uint32_t c = 0x0410; c < 0x0410 + 40; ++c)
        utf8Append(c, crowded);
    const CustomCodePage full = pageOf(crowded);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(full.byteFor(0xE9), 0xE9);
    EXPECT_EQ(full.byteFor(0x0410), 0x80);
    // The free bytes run from 0x80 to 0x9F, so the letter at offset 31 gets the last one and the
    // letter at offset 32 prints as a space.
    EXPECT_EQ(full.byteFor(0x0410 + 31), 0x9F);
    EXPECT_EQ(full.byteFor(0x0410 + 32), ' ');
}

TEST(CustomCodePage, ConversionsOfSingleCharacters)
{
    EXPECT_EQ(CustomCodePageBuilder::encodeChar(1252, 0xE9), 0xE9);
    // Code page 0 converts like the ANSI page, so the euro lands on 0x80 as in 1252. A result of 0
    // in the lines below means that the code page has no byte for the character.
    EXPECT_EQ(CustomCodePageBuilder::encodeChar(0, 0x20AC), 0x80);
    EXPECT_EQ(CustomCodePageBuilder::encodeChar(1251, 0x0416), 0xC6);
    EXPECT_EQ(CustomCodePageBuilder::encodeChar(1251, 0xE9), 0);
    EXPECT_EQ(CustomCodePageBuilder::encodeChar(28591, 0x20AC), 0);
    EXPECT_EQ(CustomCodePageBuilder::encodeChar(1252, 0x1F600), 0);
    EXPECT_EQ(CustomCodePageBuilder::decodeByte(1251, 0xC0), 0x0410u);
    EXPECT_EQ(CustomCodePageBuilder::decodeByte(28591, 0x80), 0x80u);
    // Bytes iconv leaves undefined read as Windows reads them, both ways.
    for (const int32_t codePage : {1250, 1251, 1252}) {
        // Byte 0x98 is undefined in 1250 and 1251 but is a character in 1252. The loop asks for
        // the same in both situations: a nonzero character that encodes back to the same byte.
        const uint32_t c = CustomCodePageBuilder::decodeByte(codePage, 0x98);
        EXPECT_NE(c, 0u) << codePage;
        EXPECT_EQ(CustomCodePageBuilder::encodeChar(codePage, c), 0x98) << codePage;
    }
    EXPECT_EQ(CustomCodePageBuilder::decodeByte(1250, 0x81), 0x81u);
    EXPECT_EQ(CustomCodePageBuilder::decodeByte(1251, 0x98), 0x98u);
}

TEST(CustomCodePage, EncodeStopsAtNulOrMalformedText)
{
    // On this page the Cyrillic letter sits at 0x80 and the e acute at 0xE9, which gives the bytes
    // expected in the first case.
    const CustomCodePage page = pageOf(utf8Of({0x0416, 0xE9}));
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {joined({"A", utf8Of({0xE9, 0x0416}), "z"}), std::string("A\xE9\x80z")},
        {joined({"A", utf8Of({0x4E2D}), "B"}), "A B"},
        {std::string("ab\0cd", 5), "ab"},
        {std::string("ab\xC3", 3), "ab"},          // cut inside a character
        {std::string("ab\xC3x", 4), "ab"},         // continuation byte missing
        {std::string("ab\x80z", 4), "ab"},         // cannot start a character
        {"", ""},
    };
    // A valid character that the page lacks becomes a space and encoding goes on, while a NUL or
    // broken UTF-8 ends the result at what came before. The explicit lengths in the cases keep the
    // embedded NUL and the bytes after it in the text.
    for (const auto& c : cases)
        EXPECT_EQ(page.encode(c.text), c.bytes) << c.text;
}

TEST(CustomCodePage, Utf8ReadingAndWriting)
{
    const struct {
        std::string text;
        uint32_t codePoint;
        std::ptrdiff_t advance;
    } cases[] = {
        {"A", 'A', 1},
        {utf8Of({0xE9}), 0xE9, 2},
        {utf8Of({0x20AC}), 0x20AC, 3},
        {utf8Of({0x1F600}), 0x1F600, 4},
        {"\xC3", 0, 1},
        {"\xE2\x82z", 0, 2},
        {"\xBF", 0, 0},
        {"\xF8\x80", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text.data();
        // A failed decode returns 0 and leaves the cursor after the bytes that still fitted: E2 82
        // followed by z moves it by 2, a lone BF by 0. As the cursor may not move at all, a
        // caller's loop has to stop on 0 and cannot count on progress.
        EXPECT_EQ(utf8DecodeNext(cursor, c.text.data() + c.text.size()), c.codePoint) << c.text;
        EXPECT_EQ(cursor - c.text.data(), c.advance) << c.text;
    }
    std::string text;
    // One past the last Unicode code point: nothing is appended, not even a replacement character.
    utf8Append(0x110000, text);
    EXPECT_TRUE(text.empty());
    utf8Append(0x10FFFF, text);
    EXPECT_EQ(text, "\xF4\x8F\xBF\xBF");
}

TEST(CustomCodePage, StoredTableRoundTrips)
{
    const CustomCodePage page = pageOf(utf8Of({0x0416, 0xE9, 0x4E2D}));
    const std::vector<uint8_t> table = page.serialise();
    ASSERT_EQ(table.size(), CustomCodePage::kTableSize);
    // The size adds up as 8 bytes of header, 128 code points of 4 bytes and 128 single bytes: 8 +
    // 512 + 128 = 648.
    EXPECT_EQ(table.size(), 648u);
    // The header is two little-endian 32-bit numbers: the format marker 128 and then the code
    // page, which is 0 for this mixed text.
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 8), (std::vector<uint8_t>{128, 0, 0, 0, 0, 0, 0, 0}));

    CustomCodePage read;
    read.read(table.data(), table.size());
    EXPECT_EQ(read.codePage(), page.codePage());
    EXPECT_EQ(read.codePoints(), page.codePoints());
    EXPECT_EQ(read.bytes(), page.bytes());
    // The byte table is the caller's to fill.
    EXPECT_EQ(read.codePointForByte(0x80), 0u);
    EXPECT_TRUE(read.codePointTextForByte(0x80).empty());
    // Reading restores the stored arrays but not the lookup by byte, so this call has to come
    // before codePointForByte and codePointTextForByte can answer.
    read.fillByteTable();
    EXPECT_EQ(read.byteCodePoints(), page.byteCodePoints());
    EXPECT_EQ(read.encode(utf8Of({0x4E2D, 0x0416})), page.encode(utf8Of({0x4E2D, 0x0416})));
}

TEST(CustomCodePage, DamagedTablesAreRefused)
{
    const std::vector<uint8_t> good = pageOf(utf8Of({0x0416})).serialise();
    std::vector<uint8_t> foreign = good;
    // Just the marker's first byte changes and the length stays right, so the refusal can come
    // from the marker alone and gets a message of its own.
    foreign[0] = 129;
    const struct {
        const char* what;
        std::vector<uint8_t> table;
        const char* message;
    } cases[] = {
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "read error"},
        {"marker only", std::vector<uint8_t>(good.begin(), good.begin() + 4), "read error"},
        {"short marker", std::vector<uint8_t>(good.begin(), good.begin() + 3), "read error"},
        {"empty", {}, "read error"},
        {"another format", foreign, "Unsupported codepage table format"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFailure(c.table), c.message) << c.what;
    CustomCodePage page;
    // The length is the right one here, so the null pointer has to be noticed by itself.
    EXPECT_THROW(page.read(nullptr, 648), std::runtime_error);
}

TEST(CustomCodePage, FailedReadLeavesThePageAsItWas)
{
    CustomCodePage page = pageOf(utf8Of({0x0416}));
    const CustomCodePage before = page;
    // A table of another page, cut inside its code points.
    std::vector<uint8_t> cut = pageOf(utf8Of({0x0141})).serialise();
    // The first 300 bytes hold the whole header and 73 of the 128 code points. The marker and code
    // page are therefore good when the read fails, so a reader that filled the page as it went
    // along would already have changed it.
    cut.resize(300);
    EXPECT_THROW(page.read(cut.data(), cut.size()), std::runtime_error);
    EXPECT_EQ(page.codePage(), before.codePage());
    EXPECT_EQ(page.codePoints(), before.codePoints());
    EXPECT_EQ(page.bytes(), before.bytes());
    // The page still encodes as 1251, where this letter is 0xC6; the cut table came from a 1250
    // page.
    EXPECT_EQ(page.byteFor(0x0416), 0xC6);
}

class CustomCodePageSetupTest : public gaugetest::GaugeSetupTest {};

TEST_F(CustomCodePageSetupTest, SetupTextsChooseTheCodePage)
{
    const zarn::RCPtr<SetupItem> gauge = pageItem(1)->item(TID_GAUGE, 0);
    ASSERT_TRUE(setString(gauge.get(), VID_NAME, zarn::String(u"\u0416\u0438\u0437\u043d\u044c")));
    CustomCodePage page;
    buildSetupCodePage(page, setup->session());
    EXPECT_EQ(page.codePage(), 1251);
    EXPECT_EQ(page.byteFor(0x0416), 0xC6);

    // A text deeper down that 1251 lacks.
    ASSERT_TRUE(setString(pageItem(1)->item(TID_GAUGE, 5)->item(TID_GROUP, 0).get(), VID_NAME,
                          zarn::String(u"caf\u00e9")));
    // The same page object is built a second time, so the old result has to be replaced as a
    // whole: the Cyrillic letter moves from 0xC6 to 0x80 once 1251 no longer fits.
    buildSetupCodePage(page, setup->session());
    EXPECT_EQ(page.codePage(), 0);
    EXPECT_EQ(page.byteFor(0xE9), 0xE9);
    EXPECT_EQ(page.byteFor(0x0416), 0x80);
}

TEST_F(CustomCodePageSetupTest, DataBlocksAreNotText)
{
    const zarn::RCPtr<SetupItem> gauge = pageItem(1)->item(TID_GAUGE, 0);
    const std::string cyrillic = utf8Of({0x0416});
    // The bytes stored are valid UTF-8 for a Cyrillic letter. If data blocks were searched for
    // text, the result would be 1251 and not Latin-1.
    ASSERT_TRUE(gauge->insertData(static_cast<uint32_t>(cyrillic.size()), cyrillic.data()));
    CustomCodePage page;
    buildSetupCodePage(page, setup->session());
    EXPECT_EQ(page.codePage(), 28591);
}

TEST_F(CustomCodePageSetupTest, StoreKeepsOneTableUnderTheDisplayItem)
{
    const zarn::RCPtr<SetupItem> display = setup->displayItem();
    CustomCodePage page = pageOf(utf8Of({0x0416}));
    page.store(*display);
    // The second page uses 1250 where the first used 1251, so the two tables differ and the
    // comparison at the end shows which one was kept.
    page = pageOf(utf8Of({0x0141}));
    page.store(*display);
    ASSERT_EQ(display->itemCount(TID_CODEPAGE_DEF), 1);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(getData(display->item(TID_CODEPAGE_DEF, 0).get(), stored));
    EXPECT_EQ(stored, page.serialise());
}
