/*
 * Checks how STF items become channels, maths scripts, sensor descriptions and notes, and how
 * edits to them survive a save. StfBuilder creates the items and links an output to its inputs by
 * numbered references and to its conversion by kConversionReference; loading a file resolves those
 * links into definitions that the tests inspect. Channels and descriptions added through the File
 * interface are saved and loaded again to show that their items carry everything needed. The notes
 * tests cover a schema that is merged with stored text and with keys the file fills in itself. For
 * ECU logs the object provider has to be in place before the file is opened.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "qmr/testing/StfBuilder.h"
#include "qmr/testing/StubEcuDefinition.h"

namespace {

using qmr::ChannelSettings;
using Opened = qmr::testing::OpenedStf;
using Reopened = qmr::testing::ReopenedStf;
using qmr::testing::StfBuilder;

// An output whose conversion is a maths item with the script and whose
// parameters name the channels, in reference order 1, 2, ...
OP5_ITEM mathsOutput(StfBuilder& builder, const zarn::String& script, const std::vector<zarn::String>& names)
{
    OP5_ITEM maths = builder.named(TID_MATHS, u"maths");
    StfBuilder::text(maths, VID_MATH_FUNCTION, script);
    OP5_ITEM output = builder.named(TID_OUTPUT, u"Calculated");
    StfBuilder::refer(output, qmr::stf::kConversionReference, maths);
    // References count from 1 while script markers count from 0, so $0 means names[0] at reference
    // 1 and $1 means names[1] at reference 2.
    for (size_t i = 0; i < names.size(); ++i) {
        OP5_ITEM parameter = builder.named(TID_SOURCE, names[i]);
        StfBuilder::refer(output, uint16_t(i + 1), parameter);
    }
    return output;
}

// A marker is a dollar sign followed directly by digits. It is replaced by the name of that
// parameter in single quotes, and a dollar sign without digits stays as it is. An index with no
// parameter behind it, be it $7 with one name or a number too long for an integer, becomes the
// empty name ''. In "$1$0" the first marker ends at the next dollar sign, so the two quoted names
// end up side by side.
TEST(StfConversionsTest, ParameterMarkersBecomeQuotedChannelNames)
{
    struct Case {
        const char16_t* script;
        std::vector<zarn::String> names;
        const char16_t* built;
    };
    const Case cases[] = {
        {u"$0 * 2 + $1", {u"rpm", u"gear"}, u"'rpm' * 2 + 'gear'"},
        {u"cost $ 5", {}, u"cost $ 5"},
        {u"$7", {u"rpm"}, u"''"},
        {u"$", {}, u"$"},
        {u"$1$0", {u"a", u"Engine Speed"}, u"'Engine Speed''a'"},
        {u"$99999999999999999999", {u"a"}, u"''"},
    };
    for (const Case& c : cases) {
        StfBuilder builder(EQUIP_QL1);
        mathsOutput(builder, c.script, c.names);
        Opened opened(builder);
        ASSERT_EQ(opened.file.outputCount(), 1u);
        const auto& d = *opened.file.outputDefinitionAt(0);
        EXPECT_EQ(d.script, c.built) << std::string(d.script.begin(), d.script.end());
        EXPECT_TRUE(d.hasFlag(ChannelSettings::kOwnData));
        EXPECT_EQ(d.rawLayout.storageType, 72);
        EXPECT_EQ(d.rawLayout.sampleBytes, 8);
        ASSERT_TRUE(d.sensorInfo());
        // Reference 1 of a maths output is its first parameter and not an input to be scaled, so
        // the definition reports no source.
        EXPECT_EQ(d.source(), nullptr);
    }
}

// A quote in a parameter's name would end the quoted name early and let the
// rest of the name be read as script.
TEST(StfConversionsTest, ANameTheScriptCannotQuoteLeavesTheOutputWithoutMaths)
{
    StfBuilder builder(EQUIP_QL1);
    // Put in unchecked, this name would turn "$0 + 1" into 'x' + 'y' + 1, which reads two other
    // channels.
    mathsOutput(builder, u"$0 + 1", {u"x' + 'y"});
    Opened opened(builder);
    ASSERT_EQ(opened.file.outputCount(), 1u);
    const auto& d = *opened.file.outputDefinitionAt(0);
    // The output itself is kept. It loses its script and the own-data flag, and auxText tells the
    // user why.
    EXPECT_TRUE(d.script.empty());
    EXPECT_FALSE(d.hasFlag(ChannelSettings::kOwnData));
    EXPECT_NE(d.auxText.find(u"cannot be written in a script"), zarn::String::npos);
}

// Limits stored the wrong way round are swapped, so 10 and 2 give the range 2 to 10. Equal limits,
// such as 5 and 5, span nothing and leave the automatic flag off.
TEST(StfConversionsTest, MathsOutputRangeIsOrderedAndAnEmptyOneIsNotAutomatic)
{
    struct Case {
        double min, max;
        double low, high;
        bool automatic;
    };
    const Case cases[] = {{10, 2, 2, 10, true}, {5, 5, 5, 5, false}, {-1, 4, -1, 4, true}};
    for (const Case& c : cases) {
        StfBuilder builder(EQUIP_QL1);
        OP5_ITEM output = mathsOutput(builder, u"$0", {u"rpm"});
        StfBuilder::set<double>(output, VID_MIN, c.min);
        StfBuilder::set<double>(output, VID_MAX, c.max);
        Opened opened(builder);
        const auto& d = *opened.file.outputDefinitionAt(0);
        EXPECT_EQ(d.minimum, c.low);
        EXPECT_EQ(d.maximum, c.high);
        EXPECT_EQ(d.hasFlag(ChannelSettings::kAutoRange), c.automatic) << c.min << " " << c.max;
    }
}

TEST(StfConversionsTest, AnOutputFindsItsSensorDescriptionAndItsRange)
{
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM scalar = builder.named(TID_SCALAR, u"Pressure sensor");
    // Stored with the higher limit first on purpose: the output takes its range from the
    // description and must show -5 to 100.
    StfBuilder::set<double>(scalar, VID_MIN, 100.0);
    StfBuilder::set<double>(scalar, VID_MAX, -5.0);
    builder.named(TID_RATIONAL, u"unused");
    OP5_ITEM source = builder.named(TID_SOURCE, u"raw");
    OP5_ITEM output = builder.named(TID_OUTPUT, u"Pressure");
    StfBuilder::refer(output, 1, source);
    StfBuilder::refer(output, qmr::stf::kConversionReference, scalar);
    OP5_ITEM missing = builder.named(TID_OUTPUT, u"No conversion");
    OP5_ITEM gone = builder.named(TID_SCALAR, u"gone");
    StfBuilder::refer(missing, qmr::stf::kConversionReference, gone);
    // Deleting the item after it was referred to leaves the output with a reference that leads
    // nowhere. Such an output must still load, only without a sensor description.
    OP5_deleteItem(gone);
    Opened opened(builder);
    // The scalar and the rational count, the latter even though no output uses it; the deleted
    // scalar does not.
    EXPECT_EQ(opened.file.sensorInfoCount(), 2u);
    ASSERT_EQ(opened.file.outputCount(), 2u);
    const auto& d = *opened.file.outputDefinitionAt(0);
    ASSERT_TRUE(d.sensorInfo());
    EXPECT_EQ(d.sensorInfo(), opened.file.sensorInfoAt(0));
    EXPECT_EQ(d.minimum, -5.0);
    EXPECT_EQ(d.maximum, 100.0);
    EXPECT_FALSE(opened.file.outputDefinitionAt(1)->sensorInfo());
}

TEST(StfConversionsTest, UserMathsChannelsReadAddAndRemove)
{
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM maths = builder.named(TID_MATHS, u"Power");
    // The text in VID_LONG_VARSTR is what makes a maths item a user channel. The second maths item
    // below has none and therefore does not count as a channel.
    StfBuilder::text(maths, VID_LONG_VARSTR, u"'rpm' * 'torque'");
    StfBuilder::text(maths, VID_UNITS, u"kW");
    // The limits are stored in reverse order here too, and the channel must come out with 0 to
    // 300.
    StfBuilder::set<double>(maths, VID_LOW, 300.0);
    StfBuilder::set<double>(maths, VID_HIGH, 0.0);
    StfBuilder::set<uint8_t>(maths, VID_AUTO, 0);
    builder.named(TID_MATHS, u"a conversion, no channel");
    Opened opened(builder);
    qmr::stf::File& file = opened.file;
    ASSERT_EQ(file.mathChannelCount(), 1u);
    const auto power = file.mathChannelAt(0);
    EXPECT_EQ(power->name, u"Power");
    EXPECT_EQ(power->script, u"'rpm' * 'torque'");
    EXPECT_EQ(power->sourceUnits.toString(), u"kW");
    EXPECT_EQ(power->minimum, 0.0);
    EXPECT_EQ(power->maximum, 300.0);
    EXPECT_FALSE(power->hasFlag(ChannelSettings::kAutoRange));
    EXPECT_TRUE(power->hasFlag(ChannelSettings::kOwnData));

    auto added = qmr::LogChannelInfo::create();
    added->name = u"Doubled";
    added->script = u"'rpm' * 2";
    file.addMathChannel(added);
    // Adding the same channel again must change nothing: two channels remain, and the file holds
    // three maths items, namely "Power", the plain conversion and "Doubled".
    file.addMathChannel(added);
    EXPECT_EQ(file.mathChannelCount(), 2u);
    EXPECT_EQ(OP5_getItemCount(file.mainItem(), TID_MATHS), 3u);
    // The returned channel is the file's own object and not a copy, so renaming it after loading
    // is enough for the new name to be saved.
    power->name = u"Power out";

    zarn::ByteBuffer image;
    ASSERT_TRUE(file.saveToBuffer(image));
    qmr::stf::File again;
    again.openFromMemory(image.data(), image.size());
    ASSERT_EQ(again.mathChannelCount(), 2u);
    EXPECT_EQ(again.mathChannelAt(0)->name, u"Power out");
    EXPECT_EQ(again.mathChannelAt(1)->name, u"Doubled");
    EXPECT_EQ(again.mathChannelAt(1)->script, u"'rpm' * 2");
    // The guid is unchanged after the save, so a renamed channel can still be recognised as the
    // same one.
    EXPECT_EQ(again.mathChannelAt(0)->guid, power->guid);

    again.removeMathChannel(again.mathChannelAt(0));
    EXPECT_EQ(again.mathChannelCount(), 1u);
    // A second round trip shows that the removal reached the stored items and not just the list in
    // memory.
    zarn::ByteBuffer removed;
    ASSERT_TRUE(again.saveToBuffer(removed));
    qmr::stf::File third;
    third.openFromMemory(removed.data(), removed.size());
    ASSERT_EQ(third.mathChannelCount(), 1u);
    EXPECT_EQ(third.mathChannelAt(0)->name, u"Doubled");
}

} // namespace

namespace {

TEST(StfConversionsTest, TheSymbolTableHoldsClonesOfOutputsThenMathsChannels)
{
    StfBuilder builder(EQUIP_QL1);
    builder.named(TID_OUTPUT, u"Speed");
    builder.named(TID_OUTPUT, u"RPM");
    StfBuilder::text(builder.named(TID_MATHS, u"Power"), VID_LONG_VARSTR, u"'RPM' * 2");
    Opened opened(builder);
    qmr::MathInfoRef table;
    opened.file.getMathInfo(table);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->channels.size(), 3u);
    const char16_t* names[] = {u"Speed", u"RPM", u"Power"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(table->channels[i]->name, names[i]) << i;
    // The table holds clones, so its channel must be a different object from the file's own
    // definition even though the names match.
    EXPECT_NE(table->channels[0], opened.file.outputDefinitionAt(0));
    EXPECT_EQ(table->constants.size(), 5u);
    EXPECT_TRUE(table->functions);

    qmr::MathInfoRef again;
    opened.file.getMathInfo(again);
    // Repeated calls return the same table until a channel is added. The next call then builds a
    // new one, here with four channels instead of three.
    EXPECT_EQ(again.get(), table.get());
    auto added = qmr::LogChannelInfo::create();
    added->name = u"Torque";
    opened.file.addMathChannel(added);
    opened.file.getMathInfo(again);
    EXPECT_NE(again.get(), table.get());
    EXPECT_EQ(again->channels.size(), 4u);
}

} // namespace

namespace {

TEST(StfNotesTest, ANewFileHasTheSchemaAndItsCreationTime)
{
    qmr::stf::File file;
    EXPECT_FALSE(file.notesValue(u"notes/main/dates/created").empty());
    const zarn::String text = file.notesText();
    EXPECT_EQ(text.find(u"<notes><main><dates name=\"Dates\">"), 0u) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(u"<air_temp name=\"Air Temperature\" quantity=\"temperature\" unit=\"C\""), zarn::String::npos);
    // A key that the schema does not know and a path under another root both give an empty string
    // and no error.
    EXPECT_TRUE(file.notesValue(u"notes/main/details/nothing").empty());
    EXPECT_TRUE(file.notesValue(u"elsewhere/main/details/driver").empty());
}

TEST(StfNotesTest, StoredNotesMergeIntoTheSchemaAndTheFileFillsItsOwnKeys)
{
    struct Case {
        const char* what;
        uint16_t type;
        bool ecuName;
        const char16_t* notes;
        const char16_t* loggerType;
        const char16_t* driver;
    };
    // The last entry breaks off inside a tag. Damaged notes must not stop the file from loading:
    // the driver stays empty, while the keys the file works out for itself are still filled in.
    const Case cases[] = {
        {"QL1", EQUIP_QL1, false,
         u"<notes><main><details><driver value=\"Ann\"/></details><user><tyres value=\"soft\"/></user></main></notes>",
         u"QL1", u"Ann"},
        {"display logger", EQUIP_VX24, true, u"<notes><main/></notes>", u"Display Logger", u""},
        {"damaged notes", EQUIP_QL2, false, u"<notes><main><details", u"QL2", u""},
    };
    for (const Case& c : cases) {
        StfBuilder builder(c.type, 2000);
        if (c.ecuName)
            builder.named(TID_ECU_NAME, u"ecu");
        // A display logger's inputs sit under its external items.
        builder.named(TID_SOURCE, u"RPM", c.ecuName ? StfBuilder::add(builder.root(), EQUIP_EXTERNAL) : nullptr);
        builder.recordEntry(u"RPM", 0, 3);
        builder.data(u"RPM", std::vector<uint8_t>(300, 0));
        OP5_ITEM notes = StfBuilder::add(builder.root(), TID_NOTES);
        // The text belongs to a notes item nested inside another notes item, hence the two add
        // calls.
        StfBuilder::text(StfBuilder::add(notes, TID_NOTES), VID_LONG_VARSTR, c.notes);
        Opened opened(builder);
        qmr::stf::File& file = opened.file;
        EXPECT_TRUE(opened.loaded) << c.what;
        EXPECT_EQ(file.notesValue(u"notes/main/logger/type"), c.loggerType) << c.what;
        EXPECT_EQ(file.notesValue(u"notes/main/details/driver"), c.driver) << c.what;
        // The 2000 given to the builder comes back multiplied by a million.
        EXPECT_EQ(file.notesValue(u"notes/main/log/run_time"), u"2000000000") << c.what;
        // The 300 data bytes make 150 samples, which is two bytes for each.
        EXPECT_EQ(file.notesValue(u"notes/main/log/total_samples"), u"150") << c.what;
        // Building a zarn::String makes this compare the text; two bare char16_t pointers would
        // compare addresses.
        if (c.driver == zarn::String(u"Ann")) {
            EXPECT_EQ(file.notesValue(u"notes/main/user/tyres"), u"soft");
        }
    }
}

TEST(StfNotesTest, SavingStampsTheNotesAndKeepsTheirValues)
{
    StfBuilder builder(EQUIP_QL1);
    Opened opened(builder);
    EXPECT_TRUE(opened.file.notesValue(u"notes/main/dates/modified").empty());
    opened.file.setLoggerSerial(u"QL1-0042");
    opened.file.setNotes(u"<notes><main><details><track value=\"Spa\"/></details></main></notes>");
    // Set after setNotes on purpose, so that the version lands in the new notes and is still there
    // after saving.
    opened.file.setLoggerVersion(u"2.1");
    Reopened again(opened.file);
    EXPECT_FALSE(again.file.notesValue(u"notes/main/dates/modified").empty());
    EXPECT_EQ(again.file.notesValue(u"notes/main/details/track"), u"Spa");
    // setNotes starts from a fresh schema: the serial set before it is gone.
    EXPECT_TRUE(again.file.notesValue(u"notes/main/logger/serial").empty());
    EXPECT_EQ(again.file.notesValue(u"notes/main/logger/version"), u"2.1");
}

} // namespace

namespace {

using qmr::testing::StubEcuDefinition;

TEST(StfConversionsTest, EcuParametersSplitIntoTheObjectsTheirMemoryOverlaps)
{
    // The parameter name Param_0x1234AB points at address 0x34AB and must reach 0x34AC as well.
    // "Boost target" covers 0x34AA to 0x34AB and so overlaps its first byte, and "Next byte" is
    // the one at 0x34AC. The others must stay out: one lies too far away, one is in another memory
    // space and one has no size.
    StubEcuDefinition ecu;
    ecu.add(u"Boost target", 0x34AA, 2);
    ecu.add(u"Far away", 0x4000, 4);
    ecu.add(u"Next byte", 0x34AC, 1);
    ecu.add(u"Other space", 0x34AB, 2, 1);
    ecu.add(u"Empty", 0x34AB, 0);
    struct Case {
        const char16_t* name;
        bool ecuLog;
        std::vector<zarn::String> generated;
    };
    // Apart from the first, each entry must leave the output alone. Among them are a digit that is
    // not hexadecimal, a name with only five digits, a valid name in a file that is not an ECU
    // log, and a name without the parameter prefix.
    const Case cases[] = {
        {u"Param_0x1234AB", true, {u"Boost target", u"Next byte"}},
        {u"Param_0x0200ABCD", true, {}},
        {u"Param_0x1834AB", true, {}}, // size code 0
        {u"Param_0x12G4AB", true, {}},
        {u"Param_0x1234A", true, {}},
        {u"Param_0x1234AB", false, {}},
        {u"Boost", true, {}},
    };
    for (const Case& c : cases) {
        StfBuilder builder(EQUIP_ECU_LOGGER);
        StfBuilder::set<uint8_t>(builder.main(), VID_IS_ECU_LOG, c.ecuLog ? 1 : 0);
        OP5_ITEM source = builder.named(TID_SOURCE, u"raw");
        OP5_ITEM scalar = builder.named(TID_SCALAR, u"scale");
        OP5_ITEM output = builder.named(TID_OUTPUT, c.name);
        StfBuilder::refer(output, 1, source);
        StfBuilder::refer(output, qmr::stf::kConversionReference, scalar);
        const zarn::ByteBuffer image = builder.image();
        qmr::stf::File file;
        // The split happens while the file is being opened, so the provider has to be set first.
        // That is why this test opens the image itself and does not use Opened.
        file.setEcuDefinitionProvider([&] { return ecu.objects; });
        file.openFromMemory(image.data(), image.size());
        ASSERT_EQ(file.outputCount(), 1 + c.generated.size()) << std::string(c.name, c.name + 14);
        const auto& parameter = *file.outputDefinitionAt(0);
        // A parameter that was split is hidden and loses its own description, because the
        // generated outputs take its place. One that was not split keeps both.
        EXPECT_EQ(parameter.hasFlag(ChannelSettings::kVisible), c.generated.empty());
        EXPECT_EQ(bool(parameter.sensorInfo()), c.generated.empty());
        for (size_t i = 0; i < c.generated.size(); ++i) {
            // Generated outputs follow the parameter, which stays at index 0. Each has the
            // parameter as its parent and definition source but reads its data from the same raw
            // source.
            const auto& made = file.outputAt(i + 1);
            EXPECT_EQ(made->definition()->name, c.generated[i]);
            EXPECT_EQ(made->parent(), file.outputAt(0));
            EXPECT_EQ(made->definition()->source(), file.outputDefinitionAt(0));
            EXPECT_EQ(made->dataSource(), file.sourceAt(0).get());
            ASSERT_TRUE(made->definition()->sensorInfo());
            EXPECT_EQ(made->definition()->sensorInfo()->name, c.generated[i] + u" Generated Scalar");
        }
    }
}

} // namespace

namespace {

TEST(StfConversionsTest, AnAddedDescriptionIsStoredAndNamedByItsOutput)
{
    qmr::stf::File file;
    zarn::RCPtr<qmr::LogSensorInfo> scale(new qmr::LogSensorInfo);
    // The flag decides the kind of item that is written, here a TID_SCALAR. The cast is needed
    // because the operands of | are promoted to int.
    scale->flags = uint16_t(scale->flags | qmr::LogSensorInfo::kScalar);
    scale->name = u"Oil scale";
    scale->rangeLow = 0.0;
    scale->rangeHigh = 10.0;
    file.addSensorInfo(scale);
    // The item exists as soon as the description is added, before any save.
    EXPECT_EQ(OP5_getItemCount(file.mainItem(), TID_SCALAR), 1u);
    auto oil = qmr::LogChannelInfo::create();
    oil->name = u"Oil";
    // The description is already in the file when the output is added, so the new output has a
    // stored item to refer to.
    oil->setSensorInfo(scale);
    file.addOutput(oil);
    Reopened again(file);
    ASSERT_EQ(again.file.sensorInfoCount(), 1u);
    EXPECT_EQ(again.file.sensorInfoAt(0)->name, u"Oil scale");
    ASSERT_EQ(again.file.outputCount(), 1u);
    ASSERT_TRUE(again.file.outputDefinitionAt(0)->sensorInfo());
    EXPECT_EQ(again.file.outputDefinitionAt(0)->sensorInfo(), again.file.sensorInfoAt(0));
    // No range was set on the output itself; the 10.0 comes from the description's rangeHigh.
    EXPECT_EQ(again.file.outputDefinitionAt(0)->maximum, 10.0);
}

} // namespace
