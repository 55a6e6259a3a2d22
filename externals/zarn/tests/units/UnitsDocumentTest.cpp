// The units document: what is written, how it reads back, the names accepted
// from older documents and the errors; the attribute-map element.

#include <gtest/gtest.h>

#include <sstream>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Exception.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsDocument.h"
#include "zarn/units/UnitsModel.h"

using namespace zarn;
using namespace zarn::units;

namespace {

// The body goes in as it stands, without escaping, so a test can pass broken or unusual markup. It
// lands directly inside the units root, which is where quantity elements are expected.
String document(const char* body)
{
    return String(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><units>") + body +
                  "</units>");
}

// Reads into an empty model, so row n of the result is the nth quantity that was accepted. An
// exception leaves this function and the partly filled model is lost. Tests that look at what
// remains after a failure call readUnitsDocument on a model of their own.
UnitsModel read(const char* body)
{
    UnitsModel model;
    readUnitsDocument(model, document(body));
    return model;
}

String written(const UnitsModel& model)
{
    String text;
    writeUnitsDocument(model, text);
    return text;
}

// The match is literal, so attribute order, spacing and number format in a piece are part of what
// a test checks.
bool contains(const String& text, const char* piece)
{
    return toUtf8(text).find(piece) != std::string::npos;
}

// Factors are compared exactly, without a tolerance, because the text has to give back the same
// double. relM and relC count only where rel is set: the writer leaves them out otherwise, so they
// would come back as 0. userDefined is not compared, since reading sets it on units that did not
// have it before.
void expectSameUnit(const Unit& a, const Unit& b)
{
    EXPECT_EQ(a.id, b.id) << toUtf8(a.id.toString()) << " / " << toUtf8(b.id.toString());
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.unit, b.unit);
    EXPECT_EQ(a.m, b.m);
    EXPECT_EQ(a.c, b.c);
    EXPECT_EQ(a.rel, b.rel);
    if (!a.rel.empty()) {
        EXPECT_EQ(a.relM, b.relM);
        EXPECT_EQ(a.relC, b.relC);
    }
    EXPECT_EQ(a.aliases, b.aliases);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.description, b.description);
}

// Compares row by row and unit by unit, so order matters as well as content. The size checks are
// ASSERTs because the indexing after them needs equal sizes. They leave only this function, and
// the calling test goes on. The override flag is not part of the comparison.
void expectSameTable(const UnitsModel& a, const UnitsModel& b)
{
    ASSERT_EQ(a.rowCount(), b.rowCount());
    for (int row = 0; row < a.rowCount(); ++row) {
        const UnitQuantity& x = a.quantityAt(row);
        const UnitQuantity& y = b.quantityAt(row);
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.attributes, y.attributes);
        EXPECT_EQ(x.description, y.description);
        ASSERT_EQ(x.units.size(), y.units.size()) << toUtf8(x.id);
        for (std::size_t i = 0; i < x.units.size(); ++i)
            expectSameUnit(x.units[i], y.units[i]);
    }
}

// A user table using every optional item.
UnitsModel richTable()
{
    UnitsModel model;
    UnitQuantity& distance = model.addQuantity(u"distance", u"Distance");
    // Angle brackets and quotes have to be escaped in the XML, so a round trip of this text covers
    // both escaping and unescaping.
    distance.description = u"How far <and> \"why\"";
    // Given as b before a on purpose: the layout test expects them in the document in key order.
    distance.attributes = {{u"b", u"2"}, {u"a", u"1"}};
    // Without a separate key the unit text serves as the id, and addUnit puts the quantity in
    // front: this one is written as distance:fur.
    Unit furlong(u"Furlong", u"fur", 0.00497096954, 0);
    furlong.aliases = {u"furlongs", u"f\u00fcrlong"};
    furlong.description = u"An eighth of a mile";
    furlong.attributes = {{u"origin", u"plough"}};
    furlong.userDefined = true;
    distance.addUnit(furlong);
    // Both direct factors are 0 and the unit is described only relative to mm. The plain model
    // does not work out the direct factors, so they are written as 0.0.
    Unit step(u"Step", u"step", 0, 0);
    step.rel = u"mm";
    step.relM = 0.00125;
    step.relC = 0.5;
    distance.addUnit(step);
    UnitQuantity& beans = model.addQuantity(u"beans", u"");
    // This form takes a key of its own, so the id is beans:bean while the unit text holds a
    // non-ASCII character.
    beans.addUnit(Unit(u"Bean", u"b\u00b5", u"bean", 1, 0));
    beans.addUnit(Unit(u"Heat", u"heat", 1.8, 32));
    return model;
}

} // namespace

TEST(UnitsDocumentTest, WritesTheDocumentLayout)
{
    const String text = written(richTable());
    EXPECT_TRUE(contains(text, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
    EXPECT_TRUE(contains(text, "<quantity id=\"distance\" name=\"Distance\">"));
    EXPECT_TRUE(contains(text, "<quantity id=\"beans\" name=\"\">"));
    EXPECT_TRUE(contains(text, "id=\"distance:fur\" name=\"Furlong\" unit=\"fur\" m=\"0.00497096954\" c=\"0.0\""));
    // rel and its factors only where rel is set.
    EXPECT_TRUE(contains(text, "id=\"distance:step\" name=\"Step\" unit=\"step\" m=\"0.0\" c=\"0.0\" "
                               "rel_m=\"0.00125\" rel_c=\"0.5\" rel=\"mm\""));
    // Looks for the first "rel" after the furlong's id. It has to be the start of the step's
    // rel_m, which is written ahead of rel. Had the furlong carried a rel attribute of its own,
    // the first hit would come earlier and the positions would differ.
    EXPECT_EQ(toUtf8(text).find("rel", toUtf8(text).find("distance:fur")), toUtf8(text).find("rel_m"));
    // A false override is left out, and the furlong's userDefined flag leaves no trace in the text
    // either. That flag comes from reading, not from the document.
    EXPECT_FALSE(contains(text, "override"));
    EXPECT_FALSE(contains(text, "user"));
    // Attribute maps in key order.
    const std::string utf8 = toUtf8(text);
    EXPECT_LT(utf8.find("<key>a</key>"), utf8.find("<key>b</key>"));
    EXPECT_TRUE(contains(text, "<aliases>"));
    // Empty optional elements are left out.
    const String plain = written(read("<quantity id=\"q\" name=\"Q\"><unit id=\"q:x\" m=\"1\"/></quantity>"));
    EXPECT_FALSE(contains(plain, "description"));
    EXPECT_FALSE(contains(plain, "attributes"));
    EXPECT_FALSE(contains(plain, "aliases"));
}

TEST(UnitsDocumentTest, RoundTripKeepsEveryFieldAndMarksUserUnits)
{
    // Only the furlong is marked userDefined here. The loop below expects the mark on every unit
    // of the copy, so reading must set it by itself.
    const UnitsModel original = richTable();
    UnitsModel copy;
    readUnitsDocument(copy, written(original));
    expectSameTable(original, copy);
    for (const auto& q : copy.quantities())
        for (const Unit& unit : q->units)
            EXPECT_TRUE(unit.userDefined);
    // Written again, the text is the same.
    EXPECT_EQ(written(copy), written(original));
    // The helper names do the same.
    String text;
    unitsToText(original, text);
    UnitsModel again;
    unitsFromText(again, text);
    expectSameTable(original, again);
}

TEST(UnitsDocumentTest, BuiltInTableRoundTrip)
{
    UnitsModel copy;
    readUnitsDocument(copy, written(UnitsModel::builtIn()));
    // The exact comparison inside also demands that the writer gives enough digits for each
    // built-in factor. A tolerance would hide the loss of a very small one.
    expectSameTable(UnitsModel::builtIn(), copy);
    // The smallest factor survives exactly.
    EXPECT_EQ(copy.findUnit(UnitID(String(u"distance:ly")))->m, 1.05702341e-16);
}

TEST(UnitsDocumentTest, ReadsAUnitWithMissingItems)
{
    // Only id and m are given. The id is split at the colon, the missing factors become 0, and the
    // missing name and unit text leave the unit incomplete although it has a usable factor.
    const UnitsModel model = read("<quantity id=\"distance\"><unit id=\"distance:half\" m=\"0.5\"/></quantity>");
    ASSERT_EQ(model.rowCount(), 1);
    const Unit& half = model.quantityAt(0).units.at(0);
    EXPECT_EQ(half.id.prefix, u"distance");
    EXPECT_EQ(half.id.mainPart, u"half");
    EXPECT_EQ(half.m, 0.5);
    EXPECT_EQ(half.c, 0.0);
    EXPECT_EQ(half.relM, 0.0);
    EXPECT_EQ(half.relC, 0.0);
    EXPECT_TRUE(half.rel.empty());
    EXPECT_TRUE(half.userDefined);
    EXPECT_FALSE(half.isComplete());
    EXPECT_FALSE(model.quantityAt(0).override);
}

TEST(UnitsDocumentTest, OlderNamesAndWhichOneWins)
{
    // long_name, display_unit and user_src are accepted as other spellings of name, unit and rel.
    // The first unit has only these, the second has both sets, the third has neither name nor unit
    // text.
    const UnitsModel model = read(
        "<quantity id=\"distance\">"
        "<unit id=\"distance:a\" long_name=\"Old\" display_unit=\"o\" m=\"1\" user_src=\"km\"/>"
        "<unit id=\"distance:b\" long_name=\"Old\" name=\"New\" display_unit=\"o\" unit=\"n\" m=\"2\" rel=\"m\" "
        "user_src=\"km\"/>"
        "<unit id=\"c\" m=\"3\" rel=\"mm\"/>"
        "</quantity>");
    const auto& units = model.quantityAt(0).units;
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].name, u"Old");
    EXPECT_EQ(units[0].unit, u"o");
    EXPECT_EQ(units[0].rel, u"km");
    // For name and unit the current spelling wins over the older one, but for rel it is the other
    // way round: user_src="km" beats rel="m". A change that treats the three pairs alike breaks
    // one of these checks.
    EXPECT_EQ(units[1].name, u"New");
    EXPECT_EQ(units[1].unit, u"n");
    EXPECT_EQ(units[1].rel, u"km");
    // A hand-written id without a quantity still lands in it.
    EXPECT_EQ(units[2].id.toString(), u"distance:c");
    EXPECT_EQ(units[2].rel, u"mm");
}

TEST(UnitsDocumentTest, RelativeUnitOfAnotherQuantityStopsTheReading)
{
    struct Case {
        // The second case has no quantity in its id. Since it must fail too, the reader cannot
        // wait for addUnit to fill in the prefix before it compares.
        const char* unitId;
        const char* rel;
    };
    const Case cases[] = {
        {"distance:x", "pressure:kPa"},
        // The check runs before the unit gets its quantity.
        {"x", "speed:mph"},
    };
    for (const Case& c : cases) {
        UnitsModel model;
        // Three quantities show where reading stops: "first" is complete, "distance" keeps its
        // good unit and loses the bad one, and "never" is not reached. That gives 2 rows, with 1
        // unit in the second.
        const std::string body = std::string("<quantity id=\"first\"><unit id=\"first:one\" m=\"1\"/></quantity>"
                                             "<quantity id=\"distance\"><unit id=\"distance:m\" m=\"1\"/>"
                                             "<unit id=\"") +
                                 c.unitId + "\" m=\"2\" rel=\"" + c.rel +
                                 "\"/></quantity><quantity id=\"never\"/>";
        // A try block instead of EXPECT_THROW, because the message is compared as well.
        // ADD_FAILURE reports the case in which nothing was thrown.
        try {
            readUnitsDocument(model, document(body.c_str()));
            ADD_FAILURE() << "no exception for " << c.rel;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"relative unit quanitity does not match unit ID");
        }
        // What was read before stays.
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.quantityAt(1).units.size(), 1u);
    }
    // A prefix that names the unit's own quantity is accepted and then dropped: distance:km is
    // stored as plain km.
    const UnitsModel same = read("<quantity id=\"distance\"><unit id=\"distance:x\" rel=\"distance:km\"/></quantity>");
    EXPECT_EQ(same.quantityAt(0).units[0].rel, u"km");
}

TEST(UnitsDocumentTest, QuantitiesWithoutIdAreSkippedWithAWarning)
{
    // The archive is built by hand so that a listener can be connected to its warningSignal.
    // Connecting after parse is early enough, because the warnings arise when the parsed tree is
    // read into the model.
    ArchiveXmlDoc archive(archiveflags::kRead);
    archive.parse(toUtf8(document("<quantity name=\"Lost\"><unit id=\"lost:x\" m=\"1\"/></quantity>"
                                  "<quantity id=\"kept\"/><quantity id=\"\"/>")));
    std::vector<String> warnings;
    archive.warningSignal.connect([&](const String& text) { warnings.push_back(text); });
    UnitsModel model;
    ASSERT_TRUE(serializeElement(archive, L"units", model));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.quantityAt(0).id, u"kept");
    // A missing id and an empty id give the same warning, hence two equal texts. The unit inside
    // the skipped quantity disappears with it and causes no warning of its own.
    EXPECT_EQ(warnings, (std::vector<String>(2, u"Loading units: Ignored 'quantity' with empty 'id' attribute")));

    // readUnitsDocument has no listener of its own: the log hears it.
    test::ScopedMemoryLogger logger;
    UnitsModel logged;
    readUnitsDocument(logged, document("<quantity/>"));
    // The logger has to be in place before the reading, since it collects lines only while it
    // exists.
    const auto lines = logger.lines();
    ASSERT_EQ(lines.size(), 1u);
    // Searches within the line because the log may put more around the message.
    EXPECT_NE(lines[0].find("Loading units: Ignored 'quantity' with empty 'id' attribute"), std::string::npos);
}

TEST(UnitsDocumentTest, ReadingAppendsAndKeepsDuplicates)
{
    UnitsModel model;
    model.addQuantity(u"speed", u"Speed");
    // Reading neither merges nor replaces: with the quantity added above, the id speed now occurs
    // three times.
    readUnitsDocument(model, document("<quantity id=\"speed\" name=\"A\"/><quantity id=\"speed\" name=\"B\"/>"));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.quantityAt(1).name, u"A");
    EXPECT_EQ(model.quantityAt(2).name, u"B");
    // Compares addresses, since the id alone could not tell the duplicates apart. A lookup by id
    // returns the first row that has it.
    EXPECT_EQ(model.findQuantity(u"speed"), &model.quantityAt(0));
    // A document without "units" adds nothing.
    readUnitsDocument(model, u"<?xml version=\"1.0\"?><other><quantity id=\"x\"/></other>");
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(UnitsDocumentTest, OverrideFlagIsWrittenWhereSetAndReadsBack)
{
    // The flag is read from words and from digits, here "true" and "0". Writing uses one form:
    // override="1" when it is set and no attribute when it is not.
    const UnitsModel model = read("<quantity id=\"speed\" override=\"true\"><unit id=\"speed:kt\" m=\"1\"/></quantity>"
                                  "<quantity id=\"distance\" override=\"0\"/>");
    EXPECT_TRUE(model.quantityAt(0).override);
    EXPECT_FALSE(model.quantityAt(1).override);
    const String text = written(model);
    EXPECT_TRUE(contains(text, "<quantity id=\"speed\" name=\"\" override=\"1\">"));
    EXPECT_TRUE(contains(text, "<quantity id=\"distance\" name=\"\"/>"));
    UnitsModel again;
    readUnitsDocument(again, text);
    EXPECT_TRUE(again.quantityAt(0).override);
    EXPECT_FALSE(again.quantityAt(1).override);
}

TEST(UnitsDocumentTest, FactorsThatAreNoNumbersFail)
{
    // As the archive reads numbers: what a number starts with must be one.
    for (const char* factor : {"m=\"abc\"", "c=\"x1\"", "rel_m=\"--1\"", "rel_c=\",5\""}) {
        // Names the factor in each failure message; without it a failing pass of the loop could
        // not be told from the others.
        SCOPED_TRACE(factor);
        UnitsModel model;
        // The good unit comes first, so the count afterwards shows that the failing unit was not
        // added half read. The unit has no rel, and yet a bad rel_m or rel_c must fail: the
        // factors are parsed regardless.
        const std::string body = std::string("<quantity id=\"q\"><unit id=\"q:r\" m=\"1\"/><unit id=\"q:x\" ") +
                                 factor + "/></quantity>";
        EXPECT_THROW(readUnitsDocument(model, document(body.c_str())), BadStringConversion);
        // The units before the bad one stay.
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.quantityAt(0).units.size(), 1u);
    }
    // Empty and absent factors are 0; exponents and surrounding blanks read.
    const UnitsModel model = read("<quantity id=\"q\"><unit id=\"q:x\" m=\" 2.5e-20 \" c=\"\" rel_m=\"-1E3\"/></quantity>");
    // The unit has no rel, but rel_m="-1E3" is still kept as -1000. Writing this model would drop
    // that value, because the relative factors go out only with rel.
    const Unit& x = model.quantityAt(0).units.at(0);
    EXPECT_EQ(x.m, 2.5e-20);
    EXPECT_EQ(x.c, 0.0);
    EXPECT_EQ(x.relM, -1000.0);
    EXPECT_EQ(x.relC, 0.0);
}

TEST(UnitsDocumentTest, Errors)
{
    // One model serves the whole test, so the row counts further down also prove that the earlier
    // failures added nothing.
    UnitsModel model;
    // The quantity element is never closed, which is reported as a corrupted archive. The text in
    // the next check ends inside a tag, and there the base exception type is enough.
    EXPECT_THROW(readUnitsDocument(model, u"<units><quantity id=\"x\"></units>"), ArchiveCorruptedException);
    EXPECT_THROW(readUnitsDocument(model, u"<units"), ArchiveException);
    // An empty text is a document without units.
    readUnitsDocument(model, u"");
    EXPECT_EQ(model.rowCount(), 0);
    try {
        readUnitsDocument(model, document("<quantity id=\"x\" override=\"maybe\"/>"));
        ADD_FAILURE() << "a bad flag was accepted";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Invalid boolean value");
    }
    // A bad flag keeps the whole quantity out of the table. A bad factor in a unit differs: there
    // the quantity stays with the units read before it.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(UnitsDocumentTest, UserUnitsFromADocumentConvertInAUnitSystem)
{
    UnitsModel user;
    // A relative factor says how many of the new unit make one of the other. With rel_m =
    // 0.333333333333, one mile is a third of a league, so one league is 3 miles; with 0.01 sacks
    // to the bean, one sack is 100 beans.
    readUnitsDocument(user, document("<quantity id=\"distance\"><unit id=\"distance:league\" name=\"League\" "
                                     "rel=\"mi\" rel_m=\"0.333333333333\"/></quantity>"
                                     "<quantity id=\"beans\" name=\"Beans\"><unit id=\"beans:bean\" m=\"1\"/>"
                                     "<unit id=\"beans:sack\" rel=\"bean\" rel_m=\"0.01\"/></quantity>"));
    auto system = UnitSystem::create();
    // The table is moved into the system, so user must not be used after this; the test looks at
    // system->user() instead.
    system->setUserUnits(std::move(user));
    LinearConversion conversion;
    // The document does not define mi. It is found because the active table joins the user's
    // distance units with the predefined ones.
    ASSERT_TRUE(system->active().conversion(u"distance", UnitID(String(u"league")), UnitID(String(u"mi")), conversion));
    // 1 / 0.333333333333 is 3.000000000003, so an exact comparison would fail.
    EXPECT_NEAR(conversion.apply(1), 3, 1e-9);
    ASSERT_TRUE(system->active().conversion(u"beans", UnitID(String(u"sack")), UnitID(String(u"bean")), conversion));
    EXPECT_NEAR(conversion.apply(1), 100, 1e-9);
    // The system worked out this value from the relative one: 0.01 times the bean's factor of 1.
    EXPECT_NEAR(system->user().findQuantity(u"beans")->units[1].m, 0.01, 1e-15);
    // The document gives the bean no relative factor, which reads as 0. The system has set it to 1
    // for a unit without rel.
    EXPECT_EQ(system->user().findQuantity(u"beans")->units[0].relM, 1.0);
}

// Every unit of a system with user units converts the same after its user
// units went through the text and into another system.
TEST(UnitsDocumentTest, UserUnitsSurviveTheTextInAUnitSystem)
{
    UnitsModel user;
    UnitQuantity& distance = user.addQuantity(u"distance", u"Distance");
    Unit league(u"League", u"league", 0, 0);
    league.rel = u"mi";
    // A third has no finite decimal or binary form, so only a text with enough digits returns the
    // same double.
    league.relM = 1.0 / 3;
    distance.addUnit(league);
    distance.addUnit(Unit(u"Nano light year", u"nly", 1.05702341e-7, 0));
    distance.addUnit(Unit(u"Tiny", u"tiny", 3.0e-300, 0));
    UnitQuantity& speed = user.addQuantity(u"speed", u"Speed");
    // Replaces the predefined speeds instead of adding to them. The flag has to survive the text,
    // or the second system would have more speed units than the first.
    speed.override = true;
    speed.addUnit(Unit(u"Metres / Second", u"m/s", 1, 0));
    speed.addUnit(Unit(u"Furlongs / Fortnight", u"fur/ftn", 6012.88475, 0));
    UnitQuantity& beans = user.addQuantity(u"beans", u"Beans");
    beans.addUnit(Unit(u"Bean", u"bean", 1, 0));
    Unit sack(u"Sack", u"sack", 0, 0);
    sack.rel = u"bean";
    sack.relM = 0.01;
    sack.relC = 0.125;
    beans.addUnit(sack);
    // The cart is relative to the sack, which is itself relative to the bean and has an offset.
    // Resolving it takes two steps, and the sack's offset must be carried along.
    Unit cart(u"Cart", u"cart", 0, 0);
    cart.rel = u"sack";
    cart.relM = 1.0 / 7;
    beans.addUnit(cart);

    auto first = UnitSystem::create();
    first->setUserUnits(std::move(user));
    String text;
    // Writes the units as the first system holds them, after it has resolved the relative ones, so
    // the text contains derived factors too.
    unitsToText(first->user(), text);
    UnitsModel back;
    unitsFromText(back, text);
    auto second = UnitSystem::create();
    second->setUserUnits(std::move(back));

    // The override replaced the predefined speeds in both.
    EXPECT_EQ(second->active().findUnit(UnitID(String(u"speed:km/h"))), nullptr);
    // The ASSERTs on rows, ids and unit counts keep the loops from pairing unrelated units or
    // reading past the end of the second table.
    ASSERT_EQ(first->active().rowCount(), second->active().rowCount());
    for (int row = 0; row < first->active().rowCount(); ++row) {
        const UnitQuantity& a = first->active().quantityAt(row);
        const UnitQuantity& b = second->active().quantityAt(row);
        ASSERT_EQ(a.id, b.id);
        ASSERT_EQ(a.units.size(), b.units.size()) << toUtf8(a.id);
        for (std::size_t i = 0; i < a.units.size(); ++i) {
            EXPECT_EQ(a.units[i].m, b.units[i].m) << toUtf8(a.units[i].id.toString());
            EXPECT_EQ(a.units[i].c, b.units[i].c) << toUtf8(a.units[i].id.toString());
            LinearConversion x;
            LinearConversion y;
            // Each unit is converted to the first unit of its quantity in both systems. Equality
            // is exact, so a single lost digit in the text would show.
            ASSERT_TRUE(a.conversion(a.units[i], a.units.front(), x));
            ASSERT_TRUE(b.conversion(b.units[i], b.units.front(), y));
            EXPECT_EQ(x, y) << toUtf8(a.units[i].id.toString());
        }
    }
    LinearConversion conversion;
    ASSERT_TRUE(second->active().conversion(u"distance", UnitID(String(u"tiny")), UnitID(String(u"m")), conversion));
    // 1 / 3.0e-300 is about 3.3e299, still within the range of a double, so the extreme factor
    // must not overflow or turn into zero.
    EXPECT_DOUBLE_EQ(conversion.m, 1 / 3.0e-300);
    ASSERT_TRUE(second->active().conversion(u"beans", UnitID(String(u"cart")), UnitID(String(u"bean")), conversion));
    // One cart is 7 sacks, as 1/7 cart makes a sack. Sacks are beans * 0.01 + 0.125, so 7 sacks
    // are (7 - 0.125) / 0.01 = 687.5 beans.
    EXPECT_NEAR(conversion.apply(1), (7 - 0.125) / 0.01, 1e-9);
}

// --- the attribute-map element ---

TEST(UnitAttributesTest, XmlElementOrderDuplicatesAndAbsence)
{
    ArchiveXmlDoc writer(0);
    UnitAttributes map{{u"b", u"2"}, {u"a", u"1"}, {u"c", u"3"}};
    {
        // The scope object keeps root open. The block ends it before toString, so the text is
        // taken from a finished element.
        ArchiveElementScope root(writer, L"root");
        EXPECT_TRUE(serializeAttributes(writer, L"attributes", map));
    }
    std::string text;
    writer.toString(text);
    EXPECT_LT(text.find("<key>a</key>"), text.find("<key>b</key>"));
    EXPECT_LT(text.find("<key>b</key>"), text.find("<key>c</key>"));

    ArchiveXmlDoc reader(archiveflags::kRead);
    // The same key occurs twice; the later value replaces the earlier one, leaving a single entry.
    reader.parse(std::string("<root><attributes><item><key>k</key><value>first</value></item>"
                             "<item><key>k</key><value>second</value></item></attributes>"
                             "<empty/><other/></root>"));
    ArchiveElementScope root(reader, L"root");
    // Filled beforehand to show that reading replaces the map instead of adding to it.
    UnitAttributes read{{u"old", u"x"}};
    EXPECT_TRUE(serializeAttributes(reader, L"attributes", read));
    EXPECT_EQ(read, (UnitAttributes{{u"k", u"second"}}));
    // A missing element and an empty one are different results. Missing returns false and leaves
    // the map as it was, so a default set by the caller survives. Empty returns true and clears
    // it.
    UnitAttributes untouched{{u"old", u"x"}};
    EXPECT_FALSE(serializeAttributes(reader, L"missing", untouched));
    EXPECT_EQ(untouched, (UnitAttributes{{u"old", u"x"}}));
    EXPECT_TRUE(serializeAttributes(reader, L"empty", untouched));
    EXPECT_TRUE(untouched.empty());
}

TEST(UnitAttributesTest, FlatArchiveKeepsCountAndPairs)
{
    std::stringstream bytes;
    UnitAttributes map{{u"b", u"2"}, {u"a", u"1"}};
    {
        // The writer lives in a block of its own, so it is gone before the stream is read.
        Archive writer(static_cast<std::ostream*>(&bytes), 0);
        EXPECT_TRUE(serializeAttributes(writer, L"attributes", map));
    }
    uint32_t count = 0;
    // Takes the first four bytes straight from the stream. The number of pairs must stand there
    // with no element name ahead of it, in the byte order of the machine.
    bytes.read(reinterpret_cast<char*>(&count), 4);
    EXPECT_EQ(count, 2u);
    // Goes back to the start, because the reader needs the count that was just consumed.
    bytes.seekg(0);
    Archive reader(static_cast<std::istream*>(&bytes), archiveflags::kRead);
    UnitAttributes read{{u"old", u"x"}};
    EXPECT_TRUE(serializeAttributes(reader, L"attributes", read));
    EXPECT_EQ(read, map);
}
