/*
 * Pins down the bytes of texts, lists, numbers and fixed fields, both written and read. written()
 * sends a body through a writing archive and returns what follows the 64-byte header, while
 * reading() puts a hand-made body behind such a header and leaves the archive at its first byte.
 * Refusals go through failure(), which turns the exception into text to compare with named().
 * Positions in those messages count from the start of the file, so a body begins at byte 64.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ZinFixtures.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom {
namespace {

using zarn::test::TempDir;

// An archive over a file of the header of version, then body.
class ZinTextTest : public ::testing::Test {
protected:
    // The returned reference points into archive_ and dies at the next call, which builds a new
    // archive there. The file is rewritten while the previous archive still exists; that works
    // because a reading archive holds its whole file in memory. The version must have a name,
    // since the optional is dereferenced unchecked.
    ZinArchive& reading(int32_t version, const std::string& body)
    {
        const std::string header = test::zinHeader(*zinVersionName(version));
        archive_.emplace(dir_.put("read.zin", header + body), ZinArchive::Read);
        archive_->readHeader();
        return *archive_;
    }
    // The body bytes that writing through a version's archive gives.
    std::string written(int32_t version, test::ArchiveBody body)
    {
        // From V3.31 on the result would begin with the 32 zeros of the block; the versions used
        // here are older, so it is the body alone.
        test::writeWithArchive(dir_.at("write.zin"), version, body);
        return dir_.get("write.zin").substr(64);
    }
    // Gives an empty text when nothing is thrown, which cannot equal a text from named().
    // Exceptions of other types pass through and fail the test.
    std::string failure(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const zarn::ArchiveException& e) {
            return zarn::toUtf8(e.message());
        }
        return "";
    }

    // A refusal's text: the fixed first line, then the detail after the
    // file's quoted name.
    std::string named(const std::string& first, const std::string& detail) const
    {
        // The path is that of read.zin, so this fits failures of archives made by reading() only.
        return first + "\n\"" + zarn::toUtf8(dir_.at("read.zin")) + "\"" + detail;
    }

    // Declared before archive_, so the archive is destroyed first and the folder object outlives
    // it.
    TempDir dir_{"zin"};
    std::optional<ZinArchive> archive_;
};

const std::string kShort = "Unexpected end of file or read failure";

// The text form changes between these two neighbouring versions, so the pair covers both forms.
constexpr int32_t kLegacy = 23;  // V3.22
constexpr int32_t kUtf8 = 24;    // V3.23

TEST_F(ZinTextTest, Utf8FormFromV323)
{
    // The count is in bytes, not characters: these 8 characters take 11 bytes, two for the u
    // umlaut and three for the euro sign.
    EXPECT_EQ(written(kUtf8, [](ZinArchive& a) { a.writeString(u"M\u00fcller \u20ac"); }),
              test::utf8Text("M\xC3\xBCller \xE2\x82\xAC"));
    EXPECT_EQ(written(kUtf8, [](ZinArchive& a) { a.writeString(u""); }), test::le32(0));
    zarn::String text;
    reading(kUtf8, test::utf8Text("M\xC3\xBCller") + test::utf8Text("")).readString(text);
    EXPECT_EQ(text, u"M\u00fcller");
    // text still holds the first value, so this also shows that an empty text clears its target.
    archive_->readString(text);
    EXPECT_EQ(text, u"");
}

TEST_F(ZinTextTest, LegacyFormIsWindows1252WithFlagZero)
{
    // Four characters give count 4, flag 0 and the bytes 80 35 20 E9. The expected literal is
    // split after \x80 because the 5 would otherwise be taken as a further hex digit.
    EXPECT_EQ(written(kLegacy, [](ZinArchive& a) { a.writeString(u"\u20ac5 \u00e9"); }),
              test::legacyText(4, 0, "\x80" "5 \xE9"));
    EXPECT_EQ(written(kLegacy, [](ZinArchive& a) { a.writeString(u""); }), test::legacyText(0, 0, ""));
    zarn::String text;
    reading(kLegacy, test::legacyText(2, 0, "\x80\xE9")).readString(text);
    EXPECT_EQ(text, u"\u20ac\u00e9");
}

TEST_F(ZinTextTest, LegacyTextsKeepTrailingZeros)
{
    // The explicit length keeps the two zeros, which would otherwise end the text. They are part
    // of the count of 4 and must survive reading and writing back.
    const std::string stored = test::legacyText(4, 0, std::string("ab\0\0", 4));
    zarn::String text;
    reading(kLegacy, stored).readString(text);
    EXPECT_EQ(text, zarn::String(u"ab\0\0", 4));
    EXPECT_EQ(written(kLegacy, [&](ZinArchive& a) { a.writeString(text); }), stored);
}

TEST_F(ZinTextTest, LegacyFlagOneReadsUtf16)
{
    zarn::String text;
    // With flag 1 the count is in UTF-16 units, so 3 means 6 bytes: 41 00, AC 20, 7A 00. The four
    // bytes of "tail" left over prove that no more was taken.
    reading(kLegacy, test::legacyText(3, 1, std::string("A\0\xAC\x20z\0", 6)) + "tail").readString(text);
    EXPECT_EQ(text, u"A\u20acz");
    EXPECT_EQ(archive_->remaining(), 4u);
}

TEST_F(ZinTextTest, Utf8CountAtTheLimitPassesTheCheck)
{
    // At the limit the count is taken, and only the missing bytes fail;
    // one more is refused as it stands.
    zarn::String text;
    EXPECT_EQ(failure([&] { reading(kUtf8, test::le32(ZinArchive::kMaxTextBytes) + "abc").readString(text); }),
              named(kShort, ": the text at byte 64 is 134217728 bytes long, more than the 3 bytes left in the file."));
    const std::string corrupted = "Archive appears to be corrupted";
    EXPECT_EQ(failure([&] { reading(kUtf8, test::le32(ZinArchive::kMaxTextBytes + 1) + "abc").readString(text); }),
              named(corrupted, ": the text at byte 64 claims 134217729 bytes, more than a text may hold (134217728)."));
    // The largest count is reported as 4294967295, so it is taken as unsigned and not as -1.
    EXPECT_EQ(failure([&] { reading(kUtf8, test::le32(0xFFFFFFFF)).readString(text); }),
              named(corrupted, ": the text at byte 64 claims 4294967295 bytes, more than a text may hold (134217728)."));
}

TEST_F(ZinTextTest, CountsPastTheFileFailWithoutReading)
{
    zarn::String text;
    struct Case {
        int32_t version;
        std::string body;
        std::string detail;
    };
    const std::string longer = " bytes long, more than the ";
    // Flag 1 doubles the count before the comparison: 2 becomes 4 bytes, and 0xFFFFFFFF becomes
    // 8589934590, which needs more than 32 bits. The huge legacy counts get the short-file
    // message, not the one about the text limit that the UTF-8 form gives. The last two bodies end
    // before a text can begin: one lacks the flag at byte 68, the other half of its count.
    for (const Case& c :
         {Case{kUtf8, test::le32(4) + "abc", ": the text at byte 64 is 4" + longer + "3 bytes left in the file."},
          Case{kLegacy, test::legacyText(4, 0, "abc"), ": the text at byte 64 is 4" + longer + "3 bytes left in the file."},
          Case{kLegacy, test::legacyText(2, 1, "abc"), ": the text at byte 64 is 4" + longer + "3 bytes left in the file."},
          Case{kLegacy, test::legacyText(0xFFFFFFFF, 1, "abc"),
               ": the text at byte 64 is 8589934590" + longer + "3 bytes left in the file."},
          Case{kLegacy, test::legacyText(0x80000000, 0, ""),
               ": the text at byte 64 is 2147483648" + longer + "0 bytes left in the file."},
          Case{kLegacy, test::le32(1), " holds 68 bytes: the 1-byte value at byte 68 goes past its end."},
          Case{kUtf8, "ab", " holds 66 bytes: the 4-byte value at byte 64 goes past its end."}}) {
        SCOPED_TRACE(c.body.size());
        EXPECT_EQ(failure([&] { reading(c.version, c.body).readString(text); }), named(kShort, c.detail));
    }
}

TEST_F(ZinTextTest, ListCountsPastTheFileFailBeforeMakingRoom)
{
    // Claims 4294967295 entries with 8 bytes behind the count. Reserving room before the check
    // would ask for gigabytes, so each of the five readers must compare the count with the rest of
    // the file first.
    const std::string huge = test::le32(0xFFFFFFFF) + "abcdefgh";
    std::vector<zarn::String> texts;
    std::vector<std::vector<zarn::String>> lists;
    std::vector<int32_t> numbers;
    std::map<zarn::String, zarn::String> map;
    std::vector<uint8_t> bytes;
    const std::vector<std::function<void(ZinArchive&)>> reads = {
        [&](ZinArchive& a) { a.serializeStringList(texts); }, [&](ZinArchive& a) { a.serializeStringLists(lists); },
        [&](ZinArchive& a) { a.serializeIntList(numbers); }, [&](ZinArchive& a) { a.serializeStringMap(map); },
        [&](ZinArchive& a) { a.serializeByteList(bytes); }};
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(i);
        // Every round opens a fresh archive, so each reader meets the count at byte 64.
        EXPECT_EQ(failure([&] { reads[i](reading(kUtf8, huge)); }),
                  named(kShort, ": the count 4294967295 at byte 64 asks for more than the 8 bytes left in the file."));
    }
}

TEST_F(ZinTextTest, ListsReadBackAsWrittenAndReplaceTheOldContent)
{
    for (int32_t version : {kLegacy, kUtf8}) {
        SCOPED_TRACE(version);
        std::vector<zarn::String> texts{u"a", u"", u"\u00e9t\u00e9"};
        std::vector<std::vector<zarn::String>> lists{{u"x"}, {}, {u"y", u"z"}};
        std::vector<int32_t> numbers{-1, 0, 70000};
        std::map<zarn::String, zarn::String> map{{u"k1", u"v1"}, {u"k0", u""}};
        std::vector<uint8_t> bytes{0, 0xFF, 7};
        // The serialize calls go either way by the archive's mode: here they write, and on the
        // archive from reading() they fill their argument.
        const std::string body = written(version, [&](ZinArchive& a) {
            a.serializeStringList(texts);
            a.serializeStringLists(lists);
            a.serializeIntList(numbers);
            a.serializeStringMap(map);
            a.serializeByteList(bytes);
        });
        // The targets start with other content, partly longer than what is read, so a reader that
        // appended or left old entries would fail the comparison.
        std::vector<zarn::String> texts2{u"old"};
        std::vector<std::vector<zarn::String>> lists2{{u"old"}};
        std::vector<int32_t> numbers2{5, 6, 7, 8};
        std::map<zarn::String, zarn::String> map2{{u"old", u"old"}};
        std::vector<uint8_t> bytes2{9};
        // The body has no tags between the values, so they must be read in the order they were
        // written. Zero bytes remaining at the end shows that both sides agree on every length.
        ZinArchive& a = reading(version, body);
        a.serializeStringList(texts2);
        a.serializeStringLists(lists2);
        a.serializeIntList(numbers2);
        a.serializeStringMap(map2);
        a.serializeByteList(bytes2);
        EXPECT_EQ(texts2, texts);
        EXPECT_EQ(lists2, lists);
        EXPECT_EQ(numbers2, numbers);
        EXPECT_EQ(map2, map);
        EXPECT_EQ(bytes2, bytes);
        EXPECT_EQ(a.remaining(), 0u);
    }
}

TEST_F(ZinTextTest, ValuesAreLittleEndianAndBytesUnchanged)
{
    const std::string body = written(kUtf8, [](ZinArchive& a) {
        uint8_t b = 0x7F;
        uint16_t s = 0x0102;
        uint32_t l = 0x03040506;
        uint64_t q = 0x0708090A0B0C0D0Eull;
        uint64_t wide[2] = {0x1111111111111111ull, 0x2222222222222222ull};
        a.serialize8(&b);
        a.serialize16(&s);
        a.serialize32(&l);
        a.serialize64(&q);
        // The two halves go out in array order, wide[0] first, each as 8 bytes.
        a.serialize128(wide);
    });
    // The lowest byte comes first: 0x0102 is stored as 02 01. The 15 bytes are 1 + 2 + 4 + 8, with
    // no padding between the values.
    EXPECT_EQ(body, std::string("\x7F\x02\x01\x06\x05\x04\x03\x0E\x0D\x0C\x0B\x0A\x09\x08\x07", 15) +
                        std::string(8, '\x11') + std::string(8, '\x22'));
    ZinArchive& a = reading(kUtf8, std::string("\x05", 1));
    uint8_t b = 0;
    a.serialize8(&b);
    EXPECT_EQ(b, 5);
    uint8_t more = 0;
    EXPECT_THROW(a.serialize8(&more), zarn::ArchiveReadFailException);
}

TEST_F(ZinTextTest, FixedTexts)
{
    // A fixed text has no count: "ABCDEF" is cut to ABCD, "AB" is padded with two zeros, and width
    // 0 writes nothing. With the filler of 3 that makes 4 + 4 + 0 + 3 = 11 bytes.
    EXPECT_EQ(written(kLegacy, [](ZinArchive& a) {
                  std::string name = "ABCDEF";
                  a.serializeFixedText(name, 4);
                  std::string shorter = "AB";
                  a.serializeFixedText(shorter, 4);
                  a.serializeFixedText(name, 0);
                  a.serializeFiller(3);
              }),
              std::string("ABCDAB\0\0\0\0\0", 11));
    ZinArchive& a = reading(kLegacy, std::string("AB\0CDxyz\x81\0", 10));
    std::string text;
    // The text ends at the NUL, but the whole field of 5 is consumed, CD included. Otherwise the
    // filler would not skip exactly xyz and the next field would not begin at 0x81.
    a.serializeFixedText(text, 5);
    EXPECT_EQ(text, "AB");
    a.serializeFiller(3);
    // A zarn::String target is decoded from the OEM code page, unlike counted legacy texts, which
    // use Windows-1252.
    zarn::String oem;
    a.serializeFixedText(oem, 2);
    EXPECT_EQ(oem, u"\u00fc"); // 0x81 in the OEM code page
}

TEST_F(ZinTextTest, Utf8NarrowTexts)
{
    EXPECT_EQ(written(kUtf8, [](ZinArchive& a) { a.writeUtf8String("\xC3\xA9"); }), test::utf8Text("\xC3\xA9"));
    std::string text;
    // The single stored byte E9 is converted on reading, so the narrow text holds the two UTF-8
    // bytes C3 A9.
    reading(kLegacy, test::legacyText(1, 0, "\xE9")).readUtf8String(text);
    EXPECT_EQ(text, "\xC3\xA9");
}

} // namespace
} // namespace zarncom

namespace zarncom {
namespace {

// The small value records, byte for byte.
TEST_F(ZinTextTest, ValueRecordsByteForByte)
{
    struct Case {
        const char* what;
        std::function<void(ZinArchive&)> write;
        std::string bytes;
    };
    const Case cases[] = {
        {"a fixed text of 20 holding ABC",
         [](ZinArchive& a) {
             // The wide text is stored as one byte per character here, and the other 17 bytes of
             // the field are zeros.
             zarn::String name = u"ABC";
             a.serializeFixedText(name, 20);
         },
         "ABC" + std::string(17, '\0')},
        {"a name of 25 cut to 20",
         [](ZinArchive& a) {
             // A text that fills its field gets no terminating NUL.
             std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXY";
             a.serializeFixedText(name, 20);
         },
         "ABCDEFGHIJKLMNOPQRST"},
        {"an empty list",
         [](ZinArchive& a) {
             // An empty list is its 4-byte count alone.
             std::vector<int32_t> none;
             a.serializeIntList(none);
         },
         std::string(4, '\0')},
        {"a map of two in key order",
         [](ZinArchive& a) {
             // std::map sorts its keys, so "a" is written first although "b" is given first.
             std::map<zarn::String, zarn::String> map{{u"b", u"2"}, {u"a", u"1"}};
             a.serializeStringMap(map);
         },
         test::le32(2) + test::utf8Text("a") + test::utf8Text("1") + test::utf8Text("b") + test::utf8Text("2")},
        {"a filler of 0", [](ZinArchive& a) { a.serializeFiller(0); }, ""},
        {"a filler of 3", [](ZinArchive& a) { a.serializeFiller(3); }, std::string(3, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(kUtf8, c.write), c.bytes) << c.what;
}

TEST_F(ZinTextTest, FixedTextsAndFillersRead)
{
    // The body has 25 bytes: a full field of 20, three for the filler and two that are too few for
    // a count.
    ZinArchive& a = reading(kUtf8, "ABCDEFGHIJKLMNOPQRST" "ABC" + std::string("\0\0", 2));
    std::string full;
    // No NUL in the field: all of it.
    a.serializeFixedText(full, 20);
    EXPECT_EQ(full, "ABCDEFGHIJKLMNOPQRST");
    const uint32_t before = a.position();
    // Reading a filler skips its bytes whatever they hold, here ABC.
    a.serializeFiller(3);
    EXPECT_EQ(a.position(), before + 3);
    a.serializeFiller(0);
    EXPECT_EQ(a.position(), before + 3);
    std::vector<int32_t> numbers{1};
    // Two bytes are left where the list needs four for its count, so the read fails before any
    // entry.
    EXPECT_THROW(a.serializeIntList(numbers), zarn::ArchiveReadFailException);
}

} // namespace
} // namespace zarncom
