/*
 * Builds the small setups behind the golden files and checks written bytes against such a file. A
 * builder fills a fresh TestSetup with items, values and references; kGoldenCases pairs it with a
 * file stem and the preparation it needs. The table only names that preparation: the caller runs
 * it after the builder and before the writer, then hands the bytes to matchGoldenFile. The
 * comparison is byte for byte, so a changed value, text or order of calls in a builder can make
 * its golden file differ.
 */
#pragma once
// The small setups of the device-binary goldens, built through the store's
// calls; the writer's goldens and the whole export's share them.

#include "SetupBinaryFixture.h"

#include <screens/fonts/CustomCodePageBuilder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace SetupBinaryGoldenSetups {

using namespace SetupBinaryFixture;

// The connection values go in as 1, then 0, so the golden also pins the order in which the writer
// puts connections that were not added in rising order.
inline void goldenConnectionsAndBackups(TestSetup& setup)
{
    OP5_ITEM can = add(setup.display, TID_CONNECTION);
    set<uint8_t>(can, VID_CONNECTION, 1);
    setText(can, VID_NAME, "CAN 1");
    OP5_ITEM serial = add(setup.display, TID_CONNECTION);
    set<uint8_t>(serial, VID_CONNECTION, 0);
    setText(serial, VID_NAME, "Serial");
    OP5_ITEM named = add(setup.display, TID_BACKUP);
    setText(named, VID_NAME, "Lap backup");
    // This backup has no name on purpose: it stands beside the named one so that the golden holds
    // both forms.
    add(setup.display, TID_BACKUP);
}

// Speed and Rpm share one scalar and are used from several places: Speed by the dial and both its
// groups, Rpm by the dial and the bar. The golden thus pins how repeated references are numbered.
inline void goldenPagesGaugesGroups(TestSetup& setup)
{
    OP5_ITEM page = setup.pages[0];
    setText(page, VID_NAME, "Main");
    set<uint32_t>(page, VID_SCREEN_RGB, 0x202020);
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Raw speed");
    OP5_ITEM speed = setup.output("Speed", scalar);
    OP5_ITEM rpm = setup.output("Rpm", scalar);

    OP5_ITEM dial = setup.gauge(0, "Dial");
    set<uint16_t>(dial, VID_GAUGE, 7);
    set<uint8_t>(dial, VID_REL_RATE, 3);
    set<uint32_t>(dial, VID_TEXT_RGB, 0xFFFFFF);
    // Until the writer runs, this is a zero-based index into the display's font tables, not an
    // address. The dial's 1 picks "large!" and the bar's 0 picks "small"; the tables may be added
    // later because the index is resolved on writing.
    set<uint32_t>(dial, VID_FONT_ADDR, 1);
    refer(dial, 1, speed);
    refer(dial, 2, rpm);
    for (const char* label : {"Low", "High"}) {
        OP5_ITEM group = add(dial, TID_GROUP);
        setText(group, VID_NAME, label);
        setText(group, VID_FORMAT, label);
        set<uint32_t>(group, VID_TEXT_RGB, 0x00FF00);
        refer(group, 1, speed);
    }
    OP5_ITEM bar = setup.gauge(0, "Bar");
    set<uint32_t>(bar, VID_FONT_ADDR, 0);
    refer(bar, 1, rpm);

    // The lengths 5 and 6 leave out the literals' closing NUL. Neither is a multiple of four, so
    // the golden also covers the padding that aligns the tables.
    OP5_ITEM small = add(setup.display, TID_FONT_TABLE);
    Opalite5::insertData(small, 5, "small");
    OP5_ITEM large = add(setup.display, TID_FONT_TABLE);
    Opalite5::insertData(large, 6, "large!");
}

// Events are written by rising priority, and equal priorities keep the order they were added in.
// Priorities 4, 1, 4 on the ids 10, 11, 12 therefore come out as 11, 10, 12.
inline void goldenKeypadEvents(TestSetup& setup)
{
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Button");
    OP5_ITEM pressed = setup.output("Pressed", scalar);
    const uint16_t priorities[] = {4, 1, 4};
    for (int i = 0; i < 3; ++i) {
        OP5_ITEM event = add(setup.pages[0], TID_KEYPAD_EVENT);
        set<uint16_t>(event, VID_PRIORITY, priorities[i]);
        set<uint16_t>(event, VID_IDNUM, static_cast<uint16_t>(10 + i));
        // No gauge uses Pressed, so this reference from an event is the only path to that output.
        if (i == 0)
            refer(event, 66, pressed);
    }
    // An event with neither priority nor id, to pin what the writer makes of missing values.
    add(setup.pages[0], TID_KEYPAD_EVENT);
}

// Gives outputs many kinds of source and gathers them on one gauge, since an item that nothing
// refers to would not show how its record is written.
inline void goldenSensorKinds(TestSetup& setup)
{
    OP5_ITEM can = add(setup.display, TID_CONNECTION);
    set<uint8_t>(can, VID_CONNECTION, 2);
    OP5_ITEM serial = add(setup.display, TID_CONNECTION);
    set<uint8_t>(serial, VID_CONNECTION, 3);

    OP5_ITEM rpmSource = add(can, TID_SOURCE);
    setText(rpmSource, VID_NAME, "Rpm source");
    set<uint16_t>(rpmSource, VID_CAN_OUTPUT, 0x1234);
    OP5_ITEM extSource = add(can, TID_SOURCE);
    setText(extSource, VID_NAME, "Extended");
    set<uint32_t>(extSource, VID_EXT_CAN_OUTPUT, 0x11223344);
    OP5_ITEM serialSource = add(serial, TID_SOURCE);
    setText(serialSource, VID_NAME, "Serial source");
    set<uint16_t>(serialSource, VID_IDNUM, 42);
    set<uint16_t>(serialSource, VID_COMCODE, 0xABCD);

    OP5_ITEM function = add(setup.display, TID_FUNCTION);
    setText(function, VID_NAME, "Curve");
    // The larger input is added first. The writer sorts the table by input, so -1.0 with -10.0
    // must come before 2.0 with 20.0.
    for (const auto& [in, out] : {std::pair{2.0, 20.0}, std::pair{-1.0, -10.0}}) {
        OP5_ITEM pair = add(function, TID_FT_IOPAIR);
        set<double>(pair, VID_FTI_DOUBLE, in);
        set<double>(pair, VID_FTO_DOUBLE, out);
    }
    OP5_ITEM bits = add(setup.display, TID_BIT_STRING);
    setText(bits, VID_NAME, "Gear text");
    // Added in falling priority, so the golden shows which order the writer gives the groups. The
    // mask reuses the number, which gives the two texts the separate bits 2 and 1.
    for (const auto& [priority, text] : {std::pair{uint16_t(2), "N"}, std::pair{uint16_t(1), "R"}}) {
        OP5_ITEM group = add(bits, TID_GROUP);
        set<uint16_t>(group, VID_PRIORITY, priority);
        setText(group, VID_VARSTR, text);
        set<uint16_t>(group, VID_BITMASK, priority);
    }
    OP5_ITEM maths = add(setup.display, TID_MATHS);
    setText(maths, VID_NAME, "Sum");
    setText(add(maths, TID_GROUP), VID_FORMAT, "a+b");
    OP5_ITEM errors = add(setup.display, TID_ERROR_STRING);
    setText(errors, VID_NAME, "Faults");
    setText(errors, VID_VARSTR, "All fine");
    setText(add(errors, TID_GROUP), VID_VARSTR, "Oil");
    OP5_ITEM comText = add(setup.display, TID_COMSTR);
    setText(comText, VID_NAME, "Ecu text");
    OP5_ITEM flags = add(setup.display, TID_FLAGS);
    setText(flags, VID_NAME, "Status");
    set<uint16_t>(flags, VID_STATUS_FLAGS, 0x0F0F);
    OP5_ITEM format = add(setup.display, TID_FORMAT);
    setText(format, VID_NAME, "Two places");
    setText(format, VID_FILE_NAME, "two.fmt");
    OP5_ITEM bitmap = add(setup.display, TID_BITMAP);
    setText(bitmap, VID_NAME, "Logo");
    setText(bitmap, VID_FILE_NAME, "logo.bmp");
    Opalite5::insertData(bitmap, 4, "\x01\x02\x03\x04");

    // The first reference repeats the output's own source, while the second names a different one,
    // so both situations meet in one record.
    OP5_ITEM rpm = setup.output("Rpm", rpmSource);
    refer(rpm, 1, rpmSource);
    refer(rpm, 2, extSource);
    refer(rpm, 3, flags);
    refer(rpm, 4, format);
    // Scaled takes another output as its input, so Rpm has to stand before it in the entry table.
    OP5_ITEM scaled = setup.output("Scaled", function);
    refer(scaled, 1, rpm);
    OP5_ITEM gear = setup.output("Gear", bits);
    // This output carries CAN codes itself, in both widths. Their bytes all differ, so a swapped
    // byte order would show in the golden.
    set<uint16_t>(gear, VID_CAN_OUTPUT, 0x0102);
    set<uint32_t>(gear, VID_EXT_CAN_OUTPUT, 0x0A0B0C0D);
    OP5_ITEM sum = setup.output("Sum", maths);
    OP5_ITEM fault = setup.output("Fault", errors);
    // The serial source is reached here through a child group of the output, and by Ecu through a
    // direct reference.
    OP5_ITEM faultGroup = add(fault, TID_GROUP);
    set<uint16_t>(faultGroup, VID_IDNUM, 0);
    refer(faultGroup, 1, serialSource);
    OP5_ITEM ecu = setup.output("Ecu", comText);
    refer(ecu, 1, serialSource);

    OP5_ITEM gauge = setup.gauge(0, "All");
    // The list order sets the slots: rpm takes 1 and ecu takes 6. Moving an output in the list
    // changes the references written for this gauge.
    uint16_t slot = 1;
    for (OP5_ITEM output : {rpm, scaled, gear, sum, fault, ecu})
        refer(gauge, slot++, output);
    refer(setup.gauge(0, "Picture"), 1, bitmap);
}

// Stores texts as UTF-8, UTF-16 and ANSI next to a code page built from the degree sign and
// U+0141. The texts stay unconverted here, so without a preparation step the writer converts them.
inline void goldenCodePageTexts(TestSetup& setup)
{
    CustomCodePage page;
    buildTextCodePage(page, "\xC2\xB0\xC5\x81");
    const std::vector<uint8_t> table = page.serialise();
    Opalite5::insertData(add(setup.display, TID_CODEPAGE_DEF), static_cast<uint32_t>(table.size()), table.data());
    // The letter a is written as \x61 because a plain a is a hex digit and would be read as part
    // of the escape before it.
    setText(setup.pages[0], VID_NAME, "\xC5\x81\x61p");
    OP5_setUtf16(setup.pages[0], 4002, u"90\u00B0 \u2192");
    OP5_ITEM gauge = setup.gauge(0, "Temp");
    setText(gauge, VID_FONT, "Small");
    // The literal is split before the C for the same reason: C is a hex digit and would extend
    // \xB0.
    setText(gauge, VID_FORMAT, "\xC5\x81 ##\xC2\xB0" "C");
    // The length 3 counts the NUL. A lone 0xB0 is not valid UTF-8, which makes this the ANSI case.
    OP5_setValue(gauge, 2001, "\xB0" "F", 3);
}

// The conversion of the export runs first; the writer leaves its texts.
inline void goldenConvertedTexts(TestSetup& setup)
{
    // The items equal those of code_page_texts; the cases differ only in their GoldenPrepare
    // value.
    goldenCodePageTexts(setup);
}

// Bitmap-font gauges whose tables the export builds first: the gauges get
// font addresses and tables, their texts the tables' code page. The tables
// depend on FreeType and the DejaVu faces as the font table goldens do.
inline void goldenBitmapFonts(TestSetup& setup)
{
    // Temp and Speed ask for the same face and size but with different characters, while Gear has
    // a face and size of its own. Anti-aliasing is set to 0 for all three.
    auto fontGauge = [&](const char* name, const char16_t* face, uint16_t size, const char* format) {
        OP5_ITEM gauge = setup.gauge(0, name);
        OP5_setUtf16(gauge, VID_FONT, face);
        set<uint16_t>(gauge, VID_FONT_POINT_SIZE, size);
        set<uint8_t>(gauge, VID_ANTI_ALIASED_FONT, 0);
        setText(gauge, VID_FORMAT, format);
        return gauge;
    };
    fontGauge("Temp", u"DejaVu Sans", 12, "##\xC2\xB0" "C");
    fontGauge("Gear", u"DejaVu Sans Mono", 10, "\xC5\x81");
    fontGauge("Speed", u"DejaVu Sans", 12, "km/h");
}

// A logged CAN channel: the logging record table adds its "LOG" gauge and
// the schedule on screen 0 before the binary is written.
inline void goldenLoggedCan(TestSetup& setup)
{
    // This screen must exist before the record table is built, as the schedule goes onto it.
    OP5_ITEM screen0 = add(setup.display, TID_SCREEN_PAGES);
    set<uint16_t>(screen0, VID_IDNUM, 0);
    OP5_ITEM logger = add(screen0, TID_GAUGE);
    setText(logger, VID_NAME, "LOGGER");
    set<uint16_t>(logger, VID_MILLISECS, 50);
    set<uint8_t>(add(setup.display, TID_CONNECTION), VID_CONNECTION, 1);

    OP5_ITEM external = add(setup.session.root(), EQUIP_EXTERNAL);
    OP5_ITEM source = add(external, TID_SOURCE);
    setText(source, VID_NAME, "Oil pressure");
    // A standard CAN identifier has 11 bits, and the shift moves them to the top of the 16-bit
    // value: 0x123 becomes 0x2460, with the low five bits zero.
    set<uint16_t>(source, VID_CAN_OUTPUT, uint16_t(0x123 << 5));
    set<uint8_t>(source, VID_CAN_DBC_START_BIT, 8);
    set<uint8_t>(source, VID_CAN_DBC_LENGTH, 8);
    set<uint8_t>(source, VID_BOOL, 1);
    set<uint8_t>(source, VID_ABS_RATE, 3);
    OP5_ITEM output = setup.output("Oil");
    set<uint16_t>(output, VID_OUTPUT_TYPE, 1);
    set<uint8_t>(output, VID_ENABLED, 1);
    refer(output, 1, source);
    refer(setup.gauge(0, "Oil gauge"), 1, output);
}

// The step the caller runs between building and writing. A new value needs its own branch in
// goldenBytes; without one the setup is written as if it were None.
enum class GoldenPrepare { None, ConvertTexts, FontTables, RecordTable };

// The name serves both as the stem of the .bin file and as the suffix of the test name, so it must
// be unique and hold only letters, digits and underscores.
struct GoldenCase {
    const char* name;
    // A plain function pointer, so a lambda used here must not capture anything.
    void (*build)(TestSetup&);
    GoldenPrepare prepare;
};

inline const GoldenCase kGoldenCases[] = {
    {"minimal", [](TestSetup&) {}, GoldenPrepare::None},
    {"connections_backups", goldenConnectionsAndBackups, GoldenPrepare::None},
    {"pages_gauges_groups", goldenPagesGaugesGroups, GoldenPrepare::None},
    {"keypad_events", goldenKeypadEvents, GoldenPrepare::None},
    {"sensor_kinds", goldenSensorKinds, GoldenPrepare::None},
    {"code_page_texts", goldenCodePageTexts, GoldenPrepare::None},
    {"converted_texts", goldenConvertedTexts, GoldenPrepare::ConvertTexts},
    {"bitmap_fonts", goldenBitmapFonts, GoldenPrepare::FontTables},
    {"logged_can", goldenLoggedCan, GoldenPrepare::RecordTable},
};

// With VANTIC_REWRITE_GOLDENS=1 writes the bytes to the file; otherwise
// compares them with it byte for byte. Call through ASSERT_NO_FATAL_FAILURE.
inline void matchGoldenFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Only the exact value "1" rewrites. With the variable unset, or set to "0" or "true", the
    // file is compared and left alone.
    const char* rewrite = std::getenv("VANTIC_REWRITE_GOLDENS");
    if (rewrite && std::string(rewrite) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing " << path << " (VANTIC_REWRITE_GOLDENS=1 writes it)";
    // The braces keep this from being parsed as a function declaration; the two iterators read the
    // stream to its end without skipping whitespace.
    const std::vector<uint8_t> expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Equal sizes are settled first, so the loop can index both vectors. A failed ASSERT leaves
    // only this function, which is why the caller has to check for fatal failures itself.
    ASSERT_EQ(bytes.size(), expected.size()) << path;
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << path << " differs at offset " << i;
}

} // namespace SetupBinaryGoldenSetups
