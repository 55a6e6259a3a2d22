/*
 * Follows a gauge's format text from typing to display: a text is set, parsed as a number, time,
 * special or placeholder format, and then used to turn values into shown text. The fixture takes
 * the first channel item of a test setup, which the tests load from, store to and check. Typed
 * text that does not parse is refused with an exception and the old text stays, while stored text
 * that does not parse is kept, shows values plainly and is reported by the check.
 */
#include "SetupTestDocument.h"

// The fixture names the test document's helpers unqualified.
using namespace setuptest;

#include "SetupPropertyTestFixture.h"

#include <screens/format/ChannelNumberFormatter.h>
#include <screens/format/GaugeFormatText.h>
#include <screens/format/PackedTime.h>

#include <opalite5/Identifiers.h>
#include <setup/checks/SetupCheckModel.h>

#include "zarn/property/PropertyError.h"
#include "zarn/units/UnitQuantity.h"
#include "zarn/units/UnitsModel.h"

#include <gtest/gtest.h>

using zarn::RCPtr;
using zarn::String;

namespace {

std::string u8text(const String& text)
{
    return zarn::toUtf8(text);
}

class GaugeFormatTextTest : public SetupPropertyTestFixture {
protected:
    GaugeFormatTextTest() : SetupPropertyTestFixture("gauge-format-text") {}

    void SetUp() override
    {
        // The base must run first, because the next line already reads the model.
        SetupPropertyTestFixture::SetUp();
        item = model->rootItem()->item(kChannelTid, 0);
    }

    RCPtr<SetupItem> item;
};

} // namespace

TEST_F(GaugeFormatTextTest, SetTextParsesOnceAndRefusesWhatDoesNotParse)
{
    GaugeFormatText format(model.get());
    EXPECT_TRUE(format.setText(u"99.9"));
    // setText returns true for a new text and false for an equal one, so the address is taken
    // between the two calls.
    GaugeNumberFormat* parsed = &format.parsed();
    EXPECT_FALSE(format.setText(u"99.9"));
    EXPECT_EQ(&format.parsed(), parsed);  // the same text keeps its parsed format
    // One place after the point rounds 3.14159 to 3.1, and two places before it pad that to 03.1.
    EXPECT_EQ(u8text(format.formatValue(3.14159)), "03.1");
    EXPECT_EQ(u8text(format.sampleText()), "00.0");

    try {
        format.setText(u"9.0");
        // FAIL leaves the test at once, so the checks after the catch run only when the text was
        // refused.
        FAIL() << "a format that does not parse was taken";
    } catch (const zarn::PropertyError& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid Format String\n\nError at column 3: '0': floating point already specified earlier in "
                     "the format text.");
    }
    EXPECT_EQ(format.text(), u"99.9");
    EXPECT_TRUE(format.isValid());
}

// A time written with separators ("m:ss.ff") is refused, the reason first,
// then how a time is written; a refused number gets no such word.
TEST_F(GaugeFormatTextTest, ARefusedTimeSaysHowATimeIsWritten)
{
    struct Case {
        const char16_t* typed;
        const char* reason;
        bool timeWord;
    };
    // The three texts with a colon fail at the same column, but 9:9 holds no time letter and so
    // gets the reason alone.
    for (const Case& c : {Case{u"m:ss.ff", "Error at column 2: Unexpected character ':'.", true},
                          Case{u"H:mm", "Error at column 2: Unexpected character ':'.", true},
                          Case{u"9:9", "Error at column 2: Unexpected character ':'.", false},
                          Case{u"9.0", "Error at column 3: '0'", false}}) {
        SCOPED_TRACE(u8text(c.typed));
        GaugeFormatText format(model.get(), u"msff");
        try {
            format.setText(c.typed);
            // Unlike FAIL, ADD_FAILURE goes on, so the kept text and the remaining cases are still
            // checked.
            ADD_FAILURE() << "taken";
        } catch (const zarn::PropertyError& e) {
            const std::string told = e.what();
            // With position 0, rfind can match only at the very start, so this is a "begins with"
            // test that allows the time hint to follow.
            EXPECT_EQ(told.rfind(std::string("Invalid Format String\n\n") + c.reason, 0), 0u) << told;
            EXPECT_EQ(told.find("\"msff\" shows a lap of 62.34 seconds as 1:02.34.") != std::string::npos, c.timeWord)
                << told;
        }
        EXPECT_EQ(format.text(), u"msff");
    }
}

TEST_F(GaugeFormatTextTest, PlaceholdersAreNeverParsedAndAlwaysValid)
{
    GaugeFormatText format(model.get(), u"9");
    EXPECT_TRUE(format.setText(u"@units"));
    EXPECT_TRUE(format.isPlaceholder());
    EXPECT_TRUE(format.isValid());

    SetupCheckModel report(model.get());
    // The check runs between beginUpdate and endUpdate for the same algorithm, and the rows are
    // read after the update has ended.
    report.beginUpdate(report.algorithm<SetupCheckAlgorithmAdhoc>());
    format.check(report, item);
    report.endUpdate(report.algorithm<SetupCheckAlgorithmAdhoc>());
    EXPECT_TRUE(report.rows().empty());
}

TEST_F(GaugeFormatTextTest, AStoredTextThatDoesNotParseIsReportedByTheCheck)
{
    // Written straight to the item, since setText would refuse this text; load must take it
    // without throwing.
    ASSERT_TRUE(item->setUtf16(VID_FORMAT, u"9.0"));
    GaugeFormatText format(model.get());
    format.load(*item);
    EXPECT_EQ(format.text(), u"9.0");
    EXPECT_FALSE(format.isValid());
    EXPECT_EQ(u8text(format.formatValue(2.5)), "2.5");

    SetupCheckModel report(model.get());
    report.beginUpdate(report.algorithm<SetupCheckAlgorithmAdhoc>());
    format.check(report, item);
    report.endUpdate(report.algorithm<SetupCheckAlgorithmAdhoc>());
    ASSERT_EQ(report.rows().size(), 1u);
    // The check puts its own "Format Text:" before the reason, where the exception has the
    // "Invalid Format String" heading.
    EXPECT_EQ(u8text(report.rows()[0]->text()),
              "Format Text: Error at column 3: '0': floating point already specified earlier in the format text.");
    EXPECT_EQ(report.rows()[0]->location().node(), item.get());

    // Stored back as it was.
    format.setText(u"Hms");
    format.store(*item);
    std::u16string stored;
    item->getUtf16(VID_FORMAT, stored);
    EXPECT_EQ(stored, u"Hms");
}

TEST_F(GaugeFormatTextTest, TimeFormatsTakeSeconds)
{
    GaugeFormatText format(model.get(), u"Hmsff");
    EXPECT_TRUE(format.isTime());
    // 90061.5 seconds are one day, 1 h, 1 min and 1.5 s; the format has no place for the day, so
    // it is dropped.
    EXPECT_EQ(u8text(format.formatValue(90061.5)), "01:01:01.50");
    EXPECT_EQ(u8text(format.formatValue(-3725.5)), "-01:02:05.50");
    EXPECT_EQ(u8text(format.formatValue(59.996)), "00:00:59.99");  // hundredths are cut, not rounded
    EXPECT_EQ(u8text(format.formatValue(59.9996)), "00:01:00.00");
    // Packing turns NaN into an all-zero time, so formatValue has to tell it apart or it would
    // show as midnight.
    EXPECT_EQ(u8text(format.formatValue(std::numeric_limits<double>::quiet_NaN())), "nan");
    EXPECT_EQ(u8text(format.formatPacked(packedtime::pack(3725))), "01:02:05.00");

    GaugeFormatText number(model.get(), u"99");
    // A packed time means nothing to a number format, which answers with ERR instead of printing
    // the bytes as a number.
    EXPECT_EQ(u8text(number.formatPacked(packedtime::pack(3725))), "ERR");
}

TEST_F(GaugeFormatTextTest, SpecialFormatsShowTheSetupsNameAndVersion)
{
    GaugeFormatText name(model.get(), u"vz");
    EXPECT_EQ(name.sampleText(), zarn::fromUtf8(model->setupName().c_str()));
    GaugeFormatText version(model.get(), u"vx");
    // The value passed in plays no part; the text comes from the model.
    EXPECT_EQ(version.formatValue(1), zarn::fromUtf8(model->versionText().c_str()));
}

TEST_F(GaugeFormatTextTest, PlaceholdersOfAnItem)
{
    zarn::units::UnitsModel units;
    // The identifier kph is what items store, and the table turns it into the symbol km/h for
    // display.
    units.addQuantity(u"speed", u"Speed").addUnit(zarn::units::Unit(u"kilometres per hour", u"km/h", u"kph", 1, 0));

    RCPtr<SetupItem> conversion = model->rootItem()->item(kChannelTid, 1);
    ASSERT_TRUE(item->setUtf16(VID_NAME, u"Speed"));
    ASSERT_TRUE(conversion->setUtf16(VID_NAME, u"Speed conversion"));
    ASSERT_TRUE(conversion->setUtf16(VID_INPUT_UNITS, u"kph"));

    EXPECT_EQ(placeholderTextForItem(u"@name", *item, units), u"Speed");
    // No units and no conversion: the empty identifier's own text.
    EXPECT_EQ(placeholderTextForItem(u"@units", *item, units), u"");
    // Once the channel refers to the conversion, the conversion's input units stand in for the
    // units the channel lacks.
    ASSERT_TRUE(item->setReference(65, VID_NAME, conversion));
    EXPECT_EQ(placeholderTextForItem(u"@units", *item, units), u"km/h");
    // Units of its own win; one the table lacks shows as it is.
    ASSERT_TRUE(item->setUtf16(VID_UNITS, u"furlong"));
    EXPECT_EQ(placeholderTextForItem(u"@units", *item, units), u"furlong");
    EXPECT_EQ(placeholderTextForItem(u"@other", *item, units), u"!FORMAT");
}

TEST_F(GaugeFormatTextTest, TextChannelEntriesUseTheNumberFormat)
{
    EXPECT_EQ(u8text(formatChannelEntryValue(3.14159, "99.9", *model)), "03.1");
    EXPECT_EQ(u8text(formatChannelEntryValue(255, "x", *model)), "0xff");
    // A channel entry whose format does not parse shows the plain value and does not throw.
    EXPECT_EQ(u8text(formatChannelEntryValue(2.5, "9.0", *model)), "2.5");
}
