/*
 * Checks one property of the device binary at a time: header, record order, reference numbers,
 * value encodings, and the handling of errors and files. A test builds a setup in memory, turns it
 * into bytes with buildBytes or writes it to a folder of its own, and then reads the result in two
 * ways. readFrame splits the bytes into counts and records, and find looks for the exact bytes of
 * a field. Fields start with a 16-bit id, low byte first, which the hand-made search patterns
 * spell out. Tests on frame records assert frame.ok before they look inside.
 */
#include <export/texts/TextConversion.h>
#include <export/writer/SetupFileWriter.h>

#include "SetupBinaryFixture.h"

#include <screens/fonts/CustomCodePage.h>
#include <screens/fonts/CustomCodePageBuilder.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace SetupBinaryFixture;

namespace {

// Fails the test without stopping it when the writer has nothing to write, and then returns an
// empty vector. The options hold a plain pointer to the text conversion, so that object must live
// until this returns.
std::vector<uint8_t> buildBytes(const TestSetup& setup, SetupBinaryOptions options = {})
{
    SetupFileWriter writer(setup.session.handle(), std::move(options));
    std::optional<std::vector<uint8_t>> bytes = writer.build();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<uint8_t>{});
}

// A folder of its own per test, removed afterwards.
struct WriterTestFolder {
    // The object owns this folder and deletes it with all its contents, so it must not be copied:
    // the first copy destroyed would take the folder from the others.
    std::filesystem::path path;
    WriterTestFolder()
    {
        // mkdtemp replaces the six X in place and creates the folder, so the pattern must be a
        // writable string that ends in XXXXXX.
        std::string pattern = (std::filesystem::temp_directory_path() / "export-writer-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~WriterTestFolder() { std::filesystem::remove_all(path); }
    zarn::String file(const char* name) const { return zarn::fromUtf8((path / name).string()); }
    size_t entries() const
    {
        // Counts direct children only, including any temporary file a writer left beside its
        // target. The empty braces are the end iterator.
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
    }
};

} // namespace

// A session without content and a display without pages are not errors: both calls return false,
// throw nothing and create no file.
TEST(SetupFileWriterTest, NothingToWriteMakesNoFile)
{
    WriterTestFolder folder;
    Opalite5::Session empty;
    EXPECT_FALSE(writeSetupBinary(folder.file("none.bin"), empty));

    TestSetup noPages(0);
    EXPECT_FALSE(writeLegacySetupBinary(folder.file("none.bin"), noPages.session));
    EXPECT_EQ(folder.entries(), 0u);
}

TEST(SetupFileWriterTest, NoConnectionWritesOneDefaultKind)
{
    TestSetup setup;
    const std::vector<uint8_t> bytes = buildBytes(setup);
    // The next checks read the first 16 bytes directly, 15 characters of text and the 0x1A after
    // them, so a shorter result must stop the test here.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), "VX99 v3.00 file");
    EXPECT_EQ(bytes[15], 0x1A);
    const Frame frame = readFrame(bytes);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.connections, 1);
    ASSERT_EQ(frame.connectionRecords.size(), 1u);
    // The first two bytes are the field id 0x0443, low byte first. The setup has no connection
    // item, yet the count is 1 and this record is written.
    EXPECT_EQ(frame.connectionRecords[0], (std::vector<uint8_t>{0x43, 0x04, 3, 0, 0}));
    // With no font tables in the setup, nothing follows the body.
    EXPECT_EQ(frame.bodyEnd, bytes.size());
}

// The text is v3.00 unless the caller asks otherwise; the option changes its last digit and keeps
// its length.
TEST(SetupFileWriterTest, RetagIsACallerOption)
{
    TestSetup setup;
    SetupBinaryOptions options;
    options.retagV301 = true;
    const std::vector<uint8_t> bytes = buildBytes(setup, options);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), "VX99 v3.01 file");
}

// The top input byte ends in the low five bits and the lowest byte in the high five. For 0xFF8000,
// 0xFF >> 3 gives 0x1F, and 0x80 >> 2 gives 0x20, which shifted left by five is 0x0400; together
// they make 0x041F.
TEST(SetupFileWriterTest, ColoursAreRgb565)
{
    struct Case {
        uint32_t rgb;
        uint16_t expected;
    };
    for (const Case& c : {Case{0xFF8000, 0x041F}, Case{0xFFFFFF, 0xFFFF}, Case{0x0000FF, 0xF800},
                          Case{0x00FF00, 0x07E0}, Case{0, 0}})
        EXPECT_EQ(SetupFileWriter::rgb565(c.rgb), c.expected) << std::hex << c.rgb;

    // Colours are stored as 32-bit values but written as 16-bit ones under another field id:
    // VID_TEXT_RGB becomes VID_TEXT_COLOUR, and 10006 becomes 1061.
    TestSetup setup;
    set<uint32_t>(setup.pages[0], VID_TEXT_RGB, 0xFF8000);
    OP5_ITEM gauge = setup.gauge();
    set<uint32_t>(gauge, 10006, 0x0000FF);
    const std::vector<uint8_t> bytes = buildBytes(setup);
    EXPECT_NE(find(bytes, field16(VID_TEXT_COLOUR, 0x041F)), std::string::npos);
    EXPECT_NE(find(bytes, field16(1061, 0xF800)), std::string::npos);
}

// Maps item type ids to the codes in the file. The codes do not follow the order of the ids, as
// 130 gives 18 and 131 gives 9, so they cannot be computed. The last two pairs show ids that are
// returned unchanged.
TEST(SetupFileWriterTest, KindCodes)
{
    const std::pair<uint16_t, uint16_t> cases[] = {
        {100, 3}, {101, 1}, {102, 2}, {114, 4}, {118, 8}, {120, 10}, {126, 16}, {130, 18}, {131, 9},
        {136, 17}, {153, 20}, {154, 22}, {157, 25}, {158, 21}, {159, 26}, {160, 27}, {161, 28}, {164, 29},
        {166, 31}, {180, 32}, {182, 33}, {185, 34}, {186, 35}, {188, 36}, {190, 38}, {192, 39}, {195, 40},
        {197, 42}, {202, 44}, {205, 47}, {207, 49}, {210, 50}, {211, 52}, {213, 54}, {107, 107}, {242, 242},
    };
    for (const auto& [tid, code] : cases)
        EXPECT_EQ(SetupFileWriter::kindCode(tid), code) << tid;
}

TEST(SetupFileWriterTest, OutputSharedByTwoGaugesIsListedOnce)
{
    TestSetup setup;
    OP5_ITEM speed = setup.output("Speed");
    refer(setup.gauge(0, "A"), 1, speed);
    refer(setup.gauge(0, "B"), 1, speed);
    const std::vector<uint8_t> bytes = buildBytes(setup);
    const Frame frame = readFrame(bytes);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.entries, 1);
    // Both gauges must hold index 0. The second search starts one byte after the first hit, so it
    // can succeed only on another occurrence.
    const auto first = find(frame.pageRecords[0], field16(VID_REF_INDEX, 0));
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(find(frame.pageRecords[0], field16(VID_REF_INDEX, 0), first + 1), std::string::npos);
}

// The gauge names only Derived, but Base is listed too, and first, because Derived uses it. The
// shared scalar gets no entry of its own, so the count is 2.
TEST(SetupFileWriterTest, OutputFollowsTheOutputItUses)
{
    TestSetup setup;
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Scale");
    OP5_ITEM base = setup.output("Base", scalar);
    OP5_ITEM derived = setup.output("Derived", scalar);
    refer(derived, 2, base);
    refer(setup.gauge(), 1, derived);
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    ASSERT_EQ(frame.entries, 2);
    // The gauge names the second entry; the first is the input.
    EXPECT_NE(find(frame.pageRecords[0], field16(VID_REF_INDEX, 1)), std::string::npos);
    EXPECT_NE(find(frame.entryRecords[0], {'B', 'a', 's', 'e', 0}), std::string::npos);
    // The user's record points back at its input.
    EXPECT_NE(find(frame.entryRecords[1], field16(VID_REF_INDEX, 0)), std::string::npos);
}

// Outputs that use each other in a cycle are each listed once, and the walk ends.
TEST(SetupFileWriterTest, OutputsInACycleAreListedOnce)
{
    // The walk goes from the gauge to A, on to B and then to C, whose reference leads back to A. C
    // is therefore entered first as 0, then B as 1 and A as 2, and the gauge refers to 2.
    TestSetup setup;
    OP5_ITEM a = setup.output("A");
    OP5_ITEM b = setup.output("B");
    OP5_ITEM c = setup.output("C");
    refer(a, 2, b);
    refer(b, 2, c);
    refer(c, 2, a);
    refer(setup.gauge(), 1, a);
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    ASSERT_EQ(frame.entries, 3);
    // Each after what it uses, up to the output that closes the cycle: C, B, A.
    EXPECT_NE(find(frame.entryRecords[0], {'C', 0}), std::string::npos);
    EXPECT_NE(find(frame.entryRecords[1], {'B', 0}), std::string::npos);
    EXPECT_NE(find(frame.entryRecords[2], {'A', 0}), std::string::npos);
    EXPECT_NE(find(frame.pageRecords[0], field16(VID_REF_INDEX, 2)), std::string::npos);
}

TEST(SetupFileWriterTest, UnresolvedReferenceIsPatchedTo7fff)
{
    TestSetup setup;
    OP5_ITEM gone = setup.output("Gone");
    refer(setup.gauge(), 1, gone);
    // The output is deleted after the gauge refers to it, which leaves a reference with no target.
    // The field is still written, with 0x7fff in place of an index.
    OP5_deleteItem(gone);
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.entries, 0);
    EXPECT_NE(find(frame.pageRecords[0], field16(VID_REF_INDEX, 0x7fff)), std::string::npos);
}

// The header's counts are those of the records that follow, even where an
// item in the middle of a list has been detached.
TEST(SetupFileWriterTest, CountsAreOfWhatIsWritten)
{
    // Of three pages the middle one is detached, leaving 2, and of three gauges on the first page
    // the middle one is, leaving 2 as well. The last page's gauge refers to a detached output,
    // which must not become an entry.
    TestSetup setup(3);
    for (int i = 0; i < 3; ++i)
        setup.gauge(0);
    OP5_detachItem(OP5_getItem(setup.pages[0], TID_GAUGE, 1));
    OP5_detachItem(setup.pages[1]);
    OP5_ITEM detachedOutput = setup.output("Detached");
    refer(setup.gauge(2), 1, detachedOutput);
    OP5_detachItem(detachedOutput);
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.pages, 2);
    EXPECT_EQ(frame.entries, 0);
    // The page record opens with a two-byte field id, so its value, here the number of gauges, is
    // at offset 2.
    EXPECT_EQ(read16(frame.pageRecords[0], 2), 2);
}

// Three bytes of data cannot end on a multiple of four if they start on one, so the second table
// lands on an aligned offset only if the writer pads after the first.
TEST(SetupFileWriterTest, FontAddressesNameAlignedTables)
{
    TestSetup setup;
    OP5_ITEM first = add(setup.display, TID_FONT_TABLE);
    Opalite5::insertData(first, 3, "abc");
    OP5_ITEM second = add(setup.display, TID_FONT_TABLE);
    Opalite5::insertData(second, 5, "12345");
    OP5_ITEM gauge = setup.gauge();
    // The index is zero-based, so 1 means the second table, whose file offset replaces it. The 7
    // below has no table and must come out as 7.
    set<uint32_t>(gauge, VID_FONT_ADDR, 1);
    OP5_ITEM other = setup.gauge();
    set<uint32_t>(other, VID_FONT_ADDR, 7);
    const std::vector<uint8_t> bytes = buildBytes(setup);
    const Frame frame = readFrame(bytes);
    ASSERT_TRUE(frame.ok);
    // The search starts at the end of the body because font tables are stored behind it.
    const size_t secondAt = find(bytes, {'1', '2', '3', '4', '5'}, frame.bodyEnd);
    ASSERT_NE(secondAt, std::string::npos);
    EXPECT_EQ(secondAt % 4, 0u);
    // The address is 32 bits, low byte first. The two upper bytes are fixed at zero, which holds
    // as long as this small file stays under 65536 bytes.
    const std::vector<uint8_t> address{uint8_t(VID_FONT_ADDR & 0xff), uint8_t(VID_FONT_ADDR >> 8), uint8_t(secondAt),
                                       uint8_t(secondAt >> 8), 0, 0};
    EXPECT_NE(find(bytes, address), std::string::npos);
    // An index naming no table stays.
    EXPECT_NE(find(bytes, {uint8_t(VID_FONT_ADDR & 0xff), uint8_t(VID_FONT_ADDR >> 8), 7, 0, 0, 0}), std::string::npos);
}

// The code 0x1234 must appear as 0x12, 0x34, although field ids and the other 16-bit values
// checked here are stored low byte first.
TEST(SetupFileWriterTest, CanSourceCodeIsBigEndian)
{
    TestSetup setup;
    OP5_ITEM connection = add(setup.display, TID_CONNECTION);
    set<uint8_t>(connection, VID_CONNECTION, 1);
    OP5_ITEM source = add(connection, TID_SOURCE);
    setText(source, VID_NAME, "Rpm");
    set<uint16_t>(source, VID_CAN_OUTPUT, 0x1234);
    // A source enters the table when an output uses it beside its own source.
    OP5_ITEM output = setup.output("Engine");
    refer(output, 1, source);
    refer(setup.gauge(), 1, output);
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    // The source becomes entry 0 and the output that uses it entry 1, so the output's record
    // refers to 0.
    ASSERT_EQ(frame.entries, 2);
    EXPECT_NE(find(frame.entryRecords[1], field16(VID_REF_INDEX, 0)), std::string::npos);
    const auto& record = frame.entryRecords[0];
    EXPECT_EQ(read16(record, 0), VID_OUTPUT_TYPE);
    EXPECT_EQ(read16(record, 2), 19);
    EXPECT_NE(find(record, {uint8_t(VID_CANCODE & 0xff), uint8_t(VID_CANCODE >> 8), 0x12, 0x34}), std::string::npos);
    EXPECT_NE(find(record, {uint8_t(VID_CAN_PORT & 0xff), uint8_t(VID_CAN_PORT >> 8), 1}), std::string::npos);
}

// The pairs are added as 3.0, -1.5, 2.0 and must be written as -1.5, 2.0, 3.0. The negative input
// is there to show that the order is numeric and not one of raw bytes.
TEST(SetupFileWriterTest, FunctionTableIsSortedByInput)
{
    TestSetup setup;
    OP5_ITEM function = add(setup.display, TID_FUNCTION);
    setText(function, VID_NAME, "Curve");
    for (const auto& [in, out] : {std::pair{3.0, 30.0}, std::pair{-1.5, -15.0}, std::pair{2.0, 20.0}}) {
        OP5_ITEM pair = add(function, TID_FT_IOPAIR);
        set<double>(pair, VID_FTI_DOUBLE, in);
        set<double>(pair, VID_FTO_DOUBLE, out);
    }
    OP5_ITEM output = setup.output("Scaled", function);
    refer(setup.gauge(), 1, output);
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    const auto& record = frame.entryRecords.back();
    // Finds where an input value is stored by searching for its field id followed by the eight
    // bytes of the double in the host's byte order.
    auto at = [&](double v) {
        std::vector<uint8_t> needle{uint8_t(VID_FTI_DOUBLE & 0xff), uint8_t(VID_FTI_DOUBLE >> 8)};
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        needle.insert(needle.end(), p, p + 8);
        return find(record, needle);
    };
    ASSERT_NE(at(-1.5), std::string::npos);
    EXPECT_LT(at(-1.5), at(2.0));
    EXPECT_LT(at(2.0), at(3.0));
}

// Long texts carry a 16-bit count; data blocks carry none.
TEST(SetupFileWriterTest, ValueEncodings)
{
    TestSetup setup;
    OP5_ITEM gauge = setup.gauge();
    // With its NUL the text takes 300 bytes, which is 0x012C and appears below as the count 0x2C,
    // 0x01.
    const std::string longText(299, 'x');
    OP5_setUtf8(setup.pages[0], VID_LONG_VARSTR, longText.c_str());
    Opalite5::insertData(gauge, 3, "\x01\x02\x03");
    const std::vector<uint8_t> bytes = buildBytes(setup);
    std::vector<uint8_t> expected{uint8_t(VID_LONG_VARSTR & 0xff), uint8_t(VID_LONG_VARSTR >> 8), 0x2C, 0x01, 'x'};
    EXPECT_NE(find(bytes, expected), std::string::npos);
    // The data bytes follow the field id directly, with no length before them.
    EXPECT_NE(find(bytes, {uint8_t(VID_DATA & 0xff), uint8_t(VID_DATA >> 8), 1, 2, 3}), std::string::npos);
}

// A short text that does not fit its 8-bit count is cut, with a warning,
// instead of a count that wraps and a record the display misreads.
TEST(SetupFileWriterTest, TooLongShortTextIsCutWithWarning)
{
    // The count includes the closing NUL, so 254 characters give 255 and just fit. With 255
    // characters the count would be 256, so the text is cut to 254 characters plus the NUL and one
    // warning is given; 600 characters end the same way.
    struct Case {
        size_t length;
        uint8_t count;
        bool warned;
    };
    for (const Case& c : {Case{254, 255, false}, Case{255, 255, true}, Case{600, 255, true}, Case{3, 4, false}}) {
        TestSetup setup;
        OP5_ITEM gauge = setup.gauge();
        setText(gauge, VID_FORMAT, std::string(c.length, 'y').c_str());
        std::vector<zarn::String> warnings;
        SetupBinaryOptions options;
        // The lambda refers to the local vector, which is fine because the options are used only
        // during the buildBytes call below.
        options.warn = [&](const zarn::String& text) { warnings.push_back(text); };
        const std::vector<uint8_t> bytes = buildBytes(setup, options);
        const Frame frame = readFrame(bytes);
        ASSERT_TRUE(frame.ok) << c.length;
        const size_t at = find(bytes, {uint8_t(VID_FORMAT & 0xff), uint8_t(VID_FORMAT >> 8)});
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(bytes[at + 2], c.count) << c.length;
        // The count is at offset 2 after the field id and the text starts behind it, so its last
        // byte, which must be the NUL even after a cut, lies at 2 plus the count.
        EXPECT_EQ(bytes[at + 2 + c.count], 0) << c.length;
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.length;
    }
}

// More gauges than a 16-bit count holds: a clear error, no wrapped count.
TEST(SetupFileWriterTest, CountOverflowFailsWithMessage)
{
    // One gauge above the limit of 65535. Cut to 16 bits, 65536 would be written as 0 with all the
    // records still following.
    TestSetup setup;
    OP5_appendItems(setup.pages[0], TID_GAUGE, 65536);
    SetupFileWriter writer(setup.session.handle());
    // Caught by hand so that the message can be checked for the limit. An exception of another
    // type is not caught here and fails the test.
    try {
        writer.build();
        FAIL() << "no error";
    } catch (const zarn::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("65535"), std::string::npos) << error.what();
    }
}

// A failing write leaves neither the target nor a temporary file behind.
TEST(SetupFileWriterTest, FailureLeavesNoPartialFile)
{
    WriterTestFolder folder;
    TestSetup setup;
    // The oversized gauge list makes the build itself fail, which gives a repeatable error without
    // touching the disk's permissions.
    OP5_appendItems(setup.pages[0], TID_GAUGE, 65536);
    EXPECT_ANY_THROW(writeSetupBinary(folder.file("setup.bin"), setup.session));
    EXPECT_EQ(folder.entries(), 0u);

    // An existing target stays as it was.
    const std::string before = "old contents";
    // The second attempt has a file to lose: both its contents and the number of entries must stay
    // the same, so a leftover temporary file is noticed too.
    ASSERT_TRUE(zarn::writeFileBytes(folder.file("setup.bin"), before.data(), before.size()));
    EXPECT_ANY_THROW(writeSetupBinary(folder.file("setup.bin"), setup.session));
    EXPECT_EQ(zarn::readFileText(folder.file("setup.bin")), before);
    EXPECT_EQ(folder.entries(), 1u);

    // A target that cannot be written is an error, never a success.
    TestSetup small;
    // The setup is valid this time and only the parent folder is absent, so the error has to come
    // from writing the file.
    EXPECT_ANY_THROW(writeSetupBinary(folder.file("missing/setup.bin"), small.session));
    EXPECT_EQ(folder.entries(), 1u);
}

// The file must hold exactly what the writer builds in memory with default options, which also
// means that two builds of one setup agree.
TEST(SetupFileWriterTest, WritesTheFile)
{
    WriterTestFolder folder;
    TestSetup setup;
    ASSERT_TRUE(writeSetupBinary(folder.file("setup.bin"), setup.session));
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(folder.file("setup.bin"), bytes);
    EXPECT_EQ(bytes, buildBytes(setup));
}

// Lower priorities come first and equal ones keep their order. Priorities 5, 1, 5, 0 on the ids
// 100 to 103 give 103, 101, 100, 102.
TEST(SetupFileWriterTest, KeypadEventsByPriorityStable)
{
    TestSetup setup;
    const uint16_t priorities[] = {5, 1, 5, 0};
    for (int i = 0; i < 4; ++i) {
        OP5_ITEM event = add(setup.pages[0], TID_KEYPAD_EVENT);
        set<uint16_t>(event, VID_PRIORITY, priorities[i]);
        set<uint16_t>(event, VID_IDNUM, static_cast<uint16_t>(100 + i));
    }
    const Frame frame = readFrame(buildBytes(setup));
    ASSERT_TRUE(frame.ok);
    // Holds positions, not ranks: order[i] is the offset in the page record at which the id 100 +
    // i was found.
    std::vector<uint16_t> order;
    for (uint16_t id = 100; id < 104; ++id)
        order.push_back(static_cast<uint16_t>(find(frame.pageRecords[0], field16(VID_IDNUM, id))));
    EXPECT_LT(order[3], order[1]);
    EXPECT_LT(order[1], order[0]);
    EXPECT_LT(order[0], order[2]);
}

// A setup with a device code page writes every text in it; a text the
// export's conversion already rewrote is written as it is, not again.
TEST(SetupFileWriterTest, TextsGoThroughTheCodePageOnce)
{
    TestSetup setup;
    // A code page that gives the degree sign a byte of its own.
    CustomCodePage loaded;
    buildTextCodePage(loaded, "\xC2\xB0\xE2\x82\xAC\xC5\x81");
    // byteFor takes a Unicode code point and returns the device byte. The assertions below require
    // both bytes to lie outside ASCII, so they cannot be mistaken for ordinary letters in the
    // searches.
    const uint8_t degree = loaded.byteFor(0xB0);
    const uint8_t stroke = loaded.byteFor(0x141);
    ASSERT_GE(degree, 0x80);
    ASSERT_GE(stroke, 0x80);
    const std::vector<uint8_t> table = loaded.serialise();
    OP5_ITEM definition = add(setup.display, TID_CODEPAGE_DEF);
    Opalite5::insertData(definition, static_cast<uint32_t>(table.size()), table.data());

    OP5_ITEM gauge = setup.gauge();
    setText(gauge, VID_FORMAT, "90\xC5\x81");          // UTF-8 text: converted by the writer
    setBytes(gauge, 2001, std::string("4\xB0\0", 3)); // ANSI text: through UTF-8 first
    OP5_setUtf16(setup.pages[0], 4002, u"\u00B0C");           // long text, from UTF-16
    setBytes(setup.pages[0], 4000, std::string("\xB0\x01", 2)); // written raw
    const std::vector<uint8_t> bytes = buildBytes(setup);
    EXPECT_NE(find(bytes, {uint8_t(VID_FORMAT & 0xff), uint8_t(VID_FORMAT >> 8), 4, '9', '0', stroke, 0}), std::string::npos);
    // The id 0x07D1 is 2001, the field set from ANSI above. The count 3 covers the digit, the
    // degree byte and the NUL.
    EXPECT_NE(find(bytes, {0xD1, 0x07, 3, '4', degree, 0}), std::string::npos);
    // The id 0x0FA2 is 4002, a long text, so its count takes two bytes: 3, 0.
    EXPECT_NE(find(bytes, {0xA2, 0x0F, 3, 0, degree, 'C', 0}), std::string::npos);
    // The id 0x0FA0 is 4000. It has no count, and 0xB0 stays as stored where the texts above have
    // the degree sign's device byte.
    EXPECT_NE(find(bytes, {0xA0, 0x0F, 0xB0, 0x01}), std::string::npos);

    // After the export's conversion the same gauge's text is device bytes.
    set<uint16_t>(setup.pages[0], VID_IDNUM, 1);
    setText(gauge, VID_FONT, "Small");
    TextConversion conversion(setup.display, loaded);
    conversion.run();
    // Without this the next check would prove little: a text the conversion had skipped would be
    // converted by the writer and give the same bytes.
    ASSERT_TRUE(conversion.wasConverted(gauge, VID_FORMAT));
    SetupBinaryOptions options;
    options.convertedTexts = &conversion;
    const std::vector<uint8_t> once = buildBytes(setup, options);
    EXPECT_NE(find(once, {uint8_t(VID_FORMAT & 0xff), uint8_t(VID_FORMAT >> 8), 4, '9', '0', stroke, 0}), std::string::npos);
    // Read again as ANSI, the device byte would have become another character.
    const std::vector<uint8_t> twice = buildBytes(setup);
    EXPECT_EQ(find(twice, {uint8_t(VID_FORMAT & 0xff), uint8_t(VID_FORMAT >> 8), 4, '9', '0', stroke, 0}), std::string::npos);
}

// Adding an item again returns the number it already has and does not grow the table; an item that
// was not added gives -1.
TEST(SetupFileWriterTest, ItemTableNumbersInOrder)
{
    SetupFileWriter::ItemTable table;
    TestSetup setup(3);
    OP5_ITEM a = setup.pages[0], b = setup.pages[1], c = setup.pages[2];
    EXPECT_EQ(table.indexOf(a), -1);
    EXPECT_EQ(table.add(a), 0);
    EXPECT_EQ(table.add(b), 1);
    EXPECT_EQ(table.add(c), 2);
    EXPECT_EQ(table.add(b), 1);
    EXPECT_EQ(table.size(), 3u);
}

// Without a device code page texts go out in the ANSI code page.
TEST(SetupFileWriterTest, TextsWithoutCodePageAreAnsi)
{
    struct Case {
        std::string stored;
        std::vector<uint8_t> written;
    };
    // The expected bytes start with the count, which includes the NUL. Whatever is stored after
    // the first NUL, such as the 0x03 here, is not written: six stored bytes become 0xB0 after the
    // two digits, a NUL and the count 4.
    const Case cases[] = {
        {std::string("90\xC2\xB0\0\x03", 6), {4, '9', '0', 0xB0, 0}},  // UTF-8 to ANSI
        {std::string("\xC5\x81\0\x03", 4), {2, '?', 0}},                 // no ANSI character
        {std::string("4\xB0\0", 3), {3, '4', 0xB0, 0}},                  // ANSI as stored
        {std::string("ab", 2), {3, 'a', 'b', 0}},                        // a NUL is added
    };
    for (const Case& c : cases) {
        TestSetup setup;
        // setBytes is used so that embedded NULs, a missing NUL and invalid UTF-8 reach the store
        // exactly as listed.
        setBytes(setup.gauge(), VID_FORMAT, c.stored);
        std::vector<uint8_t> needle{uint8_t(VID_FORMAT & 0xff), uint8_t(VID_FORMAT >> 8)};
        needle.insert(needle.end(), c.written.begin(), c.written.end());
        EXPECT_NE(find(buildBytes(setup), needle), std::string::npos) << c.stored;
    }
}
