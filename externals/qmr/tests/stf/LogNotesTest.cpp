/*
 * Checks LogNotes, an XML document of log details whose values are reached by slash-separated
 * paths below notes/main. A default document starts with the full schema but no values, and
 * setValue accepts only keys that exist there; the typed accessors write to the same keys. Loading
 * text merges the schema into what was read, while a failed load leaves the document empty. The
 * last test follows the same notes through qmr::stf::File, which treats bad text differently.
 */
#include <gtest/gtest.h>

#include <string>

#include "qmr/stf/File.h"
#include "qmr/stf/LogNotes.h"
#include "zarn/text/DateTime.h"

namespace {

using qmr::LogNotes;

TEST(LogNotesTest, ANewDocumentHoldsTheSchemaWithoutValues)
{
    LogNotes notes;
    const zarn::String text = notes.toText();
    EXPECT_EQ(text.find(u"value="), zarn::String::npos);
    const char16_t* sections[] = {u"<dates", u"<details", u"<weather", u"<logger", u"<log ", u"<application", u"<user"};
    size_t at = 0;
    // Each search starts at the previous hit, so the sections must come in this order. The blank
    // in "<log " matters: without it, the search would hit the "<logger" tag it starts from.
    for (const char16_t* section : sections) {
        const size_t found = text.find(section, at);
        ASSERT_NE(found, zarn::String::npos) << zarn::toUtf8(zarn::String(section));
        at = found;
    }
    ASSERT_NE(notes.userSection(), nullptr);
    ASSERT_NE(notes.detailsSection(), nullptr);
    EXPECT_EQ(notes.mainElement()->findElement(u"weather/air_temp")->attribute(u"unit"), u"C");
    EXPECT_EQ(notes.mainElement()->findElement(u"weather/conditions")->attribute(u"enum"), u"WeatherConditions");
    EXPECT_EQ(notes.mainElement()->findElement(u"logger/odometer_km")->attribute(u"name"), u"Odometer [km]");
}

TEST(LogNotesTest, ValuesAreSetOnlyAtKeysOfTheSchema)
{
    LogNotes notes;
    EXPECT_TRUE(notes.setValue(u"notes/main/logger/serial", u"1234"));
    EXPECT_EQ(notes.value(u"notes/main/logger/serial"), u"1234");
    // The text is kept to show that a refused setValue changes nothing, not even by creating an
    // element on the way.
    const zarn::String before = notes.toText();
    // The refused paths are an unknown key, a section instead of a key, an unknown section, a path
    // without its root, one that goes beyond a key, and an empty one.
    for (const char16_t* path : {u"notes/main/logger/colour", u"notes/main/logger", u"notes/main/x/serial",
                                 u"main/logger/serial", u"notes/main/logger/serial/extra", u""})
        EXPECT_FALSE(notes.setValue(path, u"red")) << zarn::toUtf8(zarn::String(path));
    EXPECT_EQ(notes.toText(), before);
    // An unknown key reads as an empty string, just like a known key without a value, so value()
    // cannot tell the two apart.
    EXPECT_EQ(notes.value(u"notes/main/logger/colour"), u"");
}

TEST(LogNotesTest, TypedAccessorsWriteTheirKeys)
{
    LogNotes notes;
    notes.setTotalSamples(42);
    // The time is in nanoseconds: 3723.5 seconds are 3600 + 120 + 3.5, hence 1:02:03.500.
    notes.setRunTime(3723500000000);
    notes.setLoggerTypeCode(31);
    notes.setLoggerName(u"Car 7");
    notes.setLoggerVersion(u"2.1");
    EXPECT_EQ(notes.value(u"notes/main/log/total_samples"), u"42");
    EXPECT_EQ(notes.value(u"notes/main/log/run_time"), u"1:02:03.500");
    EXPECT_EQ(notes.value(u"notes/main/logger/type"), u"TRIQL3");
    EXPECT_EQ(notes.loggerName(), u"Car 7");
    EXPECT_EQ(notes.loggerVersion(), u"2.1");
    // Code 27 has no name, so setting it must clear the TRIQL3 written before instead of leaving
    // it.
    notes.setLoggerTypeCode(27);
    EXPECT_EQ(notes.value(u"notes/main/logger/type"), u"");
    notes.setModifiedNow();
    EXPECT_FALSE(notes.value(u"notes/main/dates/modified").empty());
}

TEST(LogNotesTest, LoggerTypeNamesFollowTheEquipmentTable)
{
    struct Case {
        uint16_t code;
        const char16_t* name;
    };
    // Names are not unique: 23 and 26 both give QD10, so a code cannot be recovered from the
    // stored name. Codes without a name give an empty string.
    const Case cases[] = {{0, u""},       {1, u"QL50 logger"}, {9, u"External"},   {23, u"QD10"},
                          {26, u"QD10"},  {27, u""},           {31, u"TRIQL3"},    {32, u"ECU logger"},
                          {33, u"ZRB logger"}, {34, u""},      {65535, u""}};
    for (const Case& c : cases)
        EXPECT_EQ(LogNotes::loggerTypeName(c.code), c.name) << c.code;
    // The change to newer loggers lies between 29 and 30. The pairs are 25 with 28 and 30 with 31,
    // the latter passed in falling order.
    EXPECT_TRUE(LogNotes::isNewerLogger(30));
    EXPECT_FALSE(LogNotes::isNewerLogger(29));
    EXPECT_TRUE(LogNotes::isSameLoggerPair(25, 28));
    EXPECT_TRUE(LogNotes::isSameLoggerPair(31, 30));
    EXPECT_FALSE(LogNotes::isSameLoggerPair(25, 30));
}

TEST(LogNotesTest, LoadingKeepsValuesAndAddsTheRestOfTheSchema)
{
    // Starting without the schema means that the names and units found later can only come from
    // loadText. It completes the loaded driver element with its name attribute and keeps the
    // unknown extra element.
    LogNotes notes{LogNotes::NoSchema{}};
    ASSERT_TRUE(notes.loadText(
        u"<notes><main><details><driver value=\"Ann\"/></details><extra name=\"Mine\" value=\"x\"/></main></notes>"));
    EXPECT_EQ(notes.value(u"notes/main/details/driver"), u"Ann");
    EXPECT_EQ(notes.mainElement()->findElement(u"details/driver")->attribute(u"name"), u"Driver");
    EXPECT_EQ(notes.mainElement()->findElement(u"extra")->attribute(u"value"), u"x");
    EXPECT_TRUE(notes.setValue(u"notes/main/weather/baro", u"101.3"));
    EXPECT_EQ(notes.mainElement()->findElement(u"weather/baro")->attribute(u"unit"), u"kPa");
}

TEST(LogNotesTest, BadTextGivesFalseAndAnEmptyDocument)
{
    const char16_t* texts[] = {u"", u"<notes>", u"<other><main/></other>", u"<notes><x/></notes>", u"garbage <<",
                               u"<notes><main></notes>", u"\xFFFE<notes/>"};
    for (const char16_t* text : texts) {
        // The document holds the schema before the load, so the empty text afterwards shows that a
        // failed load also discards earlier content. Later calls must cope with the null main
        // element, as setValue does by returning false.
        LogNotes notes;
        EXPECT_FALSE(notes.loadText(text)) << zarn::toUtf8(zarn::String(text));
        EXPECT_EQ(notes.toText(), u"");
        EXPECT_EQ(notes.mainElement(), nullptr);
        EXPECT_FALSE(notes.setValue(u"notes/main/logger/serial", u"1"));
    }
}

TEST(LogNotesTest, DatesReadInTheirThreeForms)
{
    struct Case {
        const char16_t* text;
        zarn::DateTime expected;
    };
    // The first two texts differ only in their separators, the third has no time of day, and the
    // fourth is the compact form. Unreadable and empty texts both give a default DateTime instead
    // of an error.
    const Case cases[] = {
        {u"15-Mar-2021 10:20", zarn::makeDateTime(2021, 3, 15, 10, 20)},
        {u"15 Mar 2021 10:20", zarn::makeDateTime(2021, 3, 15, 10, 20)},
        {u"March 15, 2021", zarn::makeDateTime(2021, 3, 15)},
        {u"20210315T102000", zarn::makeDateTime(2021, 3, 15, 10, 20)},
        {u"garbage", zarn::DateTime{}},
        {u"", zarn::DateTime{}},
    };
    for (const Case& c : cases) {
        LogNotes notes;
        notes.setValue(u"notes/main/dates/created", c.text);
        notes.setValue(u"notes/main/dates/logged", c.text);
        EXPECT_EQ(notes.createdDate(), c.expected) << zarn::toUtf8(zarn::String(c.text));
        EXPECT_EQ(notes.loggedDate(), c.expected) << zarn::toUtf8(zarn::String(c.text));
    }
}

TEST(LogNotesTest, SwapExchangesDocumentsAndPointers)
{
    LogNotes a;
    a.setLoggerSerial(u"A");
    LogNotes b{LogNotes::NoSchema{}};
    // The main element pointer has to move with its document: a takes over the null one from b,
    // and b finds the serial through the pointer it received.
    a.swap(b);
    EXPECT_EQ(a.mainElement(), nullptr);
    EXPECT_EQ(b.value(u"notes/main/logger/serial"), u"A");
    LogNotes copy(b);
    EXPECT_EQ(copy.value(u"notes/main/logger/serial"), u"A");
    // Resetting the source shows that the copy owns its elements; shared ones would lose the
    // serial here.
    b.reset();
    EXPECT_EQ(copy.value(u"notes/main/logger/serial"), u"A");
}

TEST(LogNotesTest, TheFileKeepsItsNotesAsThisDocument)
{
    qmr::stf::File file;
    file.setNotes(u"<notes><main><details><track value=\"Spa\"/></details></main></notes>");
    EXPECT_EQ(file.notes().value(u"notes/main/details/track"), u"Spa");
    // Bad text drops the old track value, yet the main element is not null afterwards, unlike
    // after a failed loadText on a plain LogNotes.
    file.setNotes(u"not xml");
    EXPECT_EQ(file.notesValue(u"notes/main/details/track"), u"");
    EXPECT_NE(file.notes().mainElement(), nullptr);
}

} // namespace
