// The channel kinds' settings through the XML exchange, on a real setup
// document: key order, round trips, equal values that write nothing, clamps,
// names, masks, CAN texts, lists, and bad input refused before any change.
#include <setup/channels/CanIdPair.h>
#include <setup/channels/CanItemId.h>
#include <setup/channels/ChannelTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorArchive.h>
#include <setup/sensors/SensorProperties.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/ScopedLanguage.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using zarn::RCPtr;

namespace {

// Settings are put on items of a real document, saved to XML, checked as text and loaded into a
// second item, through either the sensor or the channel half of a SensorProperties object, which
// Level selects. The fixture's save and load wrap that exchange in a "channel" root, and changes()
// shows whether a call touched the store at all. plainKinds drives the kinds whose settings are
// simple values; the later tests take the kinds with rules of their own for names, identifiers,
// references and lists.
enum class Level { Sensor, Channel };

// Turns wide text into UTF-8 so that it can be compared with plain literals and printed readably
// when a check fails.
std::string sensorU8(const std::u16string& text)
{
    return zarn::toUtf8(zarn::String(text));
}

// The identifier a pair holds, none when neither value is there.
std::optional<uint32_t> pairOf(const SetupItem& item, uint16_t standardVid, uint16_t extendedVid)
{
    // An empty optional keeps "no identifier stored" apart from a stored identifier 0, which a
    // bare number could not do.
    const CanIdRead read = readCanIdPair(item, standardVid, extendedVid);
    return read.found ? std::optional<uint32_t>(read.id) : std::nullopt;
}

void writePair(SetupItem& item, uint32_t id, uint16_t standardVid, uint16_t extendedVid)
{
    // The write has to report success even when the pair already holds the identifier and nothing
    // is stored, as the pair test does when it writes the same extended identifier twice.
    EXPECT_TRUE(writeCanIdPair(item, id, standardVid, extendedVid));
}

class SensorPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        // With the history attached, a test can compare entryCount() as well as the change count
        // and so notice an undo entry that a load should not have made.
        model->setUndoHandler(&history);
    }
    // The model was given the address of a plain member of the fixture, so it lets go of the
    // history while both still exist.
    void TearDown() override { model->setUndoHandler(nullptr); }

    RCPtr<SetupItem> newItem(uint16_t tid, const char* name = nullptr)
    {
        // Position -1 puts the item behind those already there; the lookup table test inserts its
        // points the same way and expects them back in that order.
        RCPtr<SetupItem> item = model->rootItem()->insertItem(tid, -1);
        EXPECT_TRUE(item);
        if (name)
            item->setUtf8(VID_NAME, name);
        return item;
    }
    // An output named `name` whose sensor (reference 65) is a new item of the TID.
    RCPtr<SetupItem> channelWithSensor(const char* name, uint16_t sensorTid)
    {
        // The joined string is a temporary that lives until the end of this full statement, long
        // enough for newItem to store the name. "Alerts" gives a sensor called "Alerts sensor", so
        // channel and sensor have different names.
        RCPtr<SetupItem> sensor = newItem(sensorTid, (std::string(name) + " sensor").c_str());
        RCPtr<SetupItem> channel = newItem(TID_OUTPUT, name);
        EXPECT_TRUE(channel->setReference(65, VID_NAME, sensor));
        return channel;
    }

    static std::string save(SensorProperties& properties, Level level, SetupItem& item)
    {
        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        // Without pretty printing, neighbouring elements stand directly next to each other, and
        // tests can search for runs such as "<comparator>Less</comparator><logic>None</logic>".
        writer.setPrettyPrint(false);
        {
            // The root element has to be closed before the text is taken, hence the inner block:
            // the scope ends at its brace, ahead of toString.
            zarn::ArchiveElementScope root(writer, L"channel");
            if (level == Level::Sensor)
                properties.serializeSensor(writer, item);
            else
                properties.serializeChannel(writer, item);
        }
        std::string text;
        writer.toString(text);
        return text;
    }
    static void load(SensorProperties& properties, Level level, SetupItem& item, const std::string& xml)
    {
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(xml);
        zarn::ArchiveElementScope root(reader, L"channel");
        // A failed assertion here leaves load only; the calling test carries on. Exceptions from
        // the exchange are not caught, which is what the refusal tests wait for.
        ASSERT_TRUE(root.entered()) << xml;
        if (level == Level::Sensor)
            properties.serializeSensor(reader, item);
        else
            properties.serializeChannel(reader, item);
    }
    // The change count moves with every store change the document makes.
    uint64_t changes() const { return model->changeCount(); }

    template <class T>
    static T get(const SetupItem& item, uint16_t vid)
    {
        // Starts from zero, so a missing value records a failure and returns 0 instead of an
        // indeterminate number.
        T value{};
        EXPECT_TRUE(item.getValueTP(vid, &value)) << vid;
        return value;
    }
    static std::string text(const SetupItem& item, uint16_t vid)
    {
        std::u16string value;
        item.getUtf16(vid, value);
        return sensorU8(value);
    }
    // Looks for each key as an opening tag behind the previous hit, so a key listed twice needs
    // two elements. Elements that are not listed may stand in between without failing; a test that
    // wants something absent has to search for it separately.
    static void expectOrder(const std::string& xml, const std::vector<std::string>& keys)
    {
        size_t at = 0;
        for (const std::string& key : keys) {
            // The search may stop at a longer name: "<in" is also found in "<in_type>". The
            // character after the name, at found + key.size() + 1 because of the bracket, must
            // then be '>', '/' or a blank; here it is '_', so the loop goes on to the next hit.
            size_t found = xml.find("<" + key, at);
            // The whole name: followed by the end of the tag or an attribute.
            while (found != std::string::npos && std::string_view(">/ ").find(xml[found + key.size() + 1]) ==
                                                      std::string_view::npos)
                found = xml.find("<" + key, found + 1);
            ASSERT_NE(found, std::string::npos) << key << " in " << xml;
            // One step past the bracket is enough to keep the same element from serving two keys,
            // while elements nested inside it can still be found.
            at = found + 1;
        }
    }

    // Declared ahead of the model, and therefore destroyed after it.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

// --- the plain kinds: every value through a save and a load ---

struct Field {
    uint16_t vid;
    const char* key;
    double value;  // written with the VID's width; a text field uses `text`
    // When set, put() stores this text and ignores `value`, which is why the text rows of the
    // table carry a 0 there.
    const char* text = nullptr;
};

// One row of the round trip table. `properties` points to a shared instance() that the row does
// not own, and `tid` is the kind of item the values are put on: rows at channel level use an
// output, rows at sensor level the sensor's own kind.
struct PlainKind {
    const char* name;
    SensorProperties* properties;
    Level level;
    uint16_t tid;
    std::vector<Field> fields;  // in writing order
};

void put(SetupItem& item, const Field& field)
{
    if (field.text != nullptr) {
        item.setUtf8(field.vid, field.text);
        return;
    }
    // The VID's own size picks the stored type, so a row can give every number as a double. Sizes
    // other than 1, 2 and 4 are stored as a double, which covers a minimum of -3. Converting a
    // negative double to an unsigned type is undefined in C++, so a negative entry belongs with a
    // four-byte or double VID.
    switch (OP5_vidSize(field.vid, 0)) {
    case 1:
        item.insertValueT<uint8_t>(field.vid, static_cast<uint8_t>(field.value));
        break;
    case 2:
        item.insertValueT<uint16_t>(field.vid, static_cast<uint16_t>(field.value));
        break;
    case 4:
        item.insertValueT<int32_t>(field.vid, static_cast<int32_t>(field.value));
        break;
    default:
        item.insertValueT<double>(field.vid, field.value);
    }
}

// Field order matters here, because the test turns each row's keys into the expected element
// order. The error text spells its degree sign as two UTF-8 bytes, since put() stores texts with
// setUtf8. A new plain kind is covered by adding a row.
std::vector<PlainKind> plainKinds()
{
    return {
        {"Scalar", &ScalarSensorProperties::instance(), Level::Sensor, TID_SCALAR,
         {{VID_MULTIPLIER, "factor", 2.5}, {VID_OFFSET, "offset", -1.25}, {VID_RECIPROCAL, "reciprocal", 1},
          {VID_SIGNED, "signed", 1}}},
        {"ComString", &EcuTextSensorProperties::instance(), Level::Sensor, TID_COMSTR, {{VID_COUNT, "length", 12}}},
        {"Fuel", &FuelSensorProperties::instance(), Level::Sensor, TID_FUEL,
         {{VID_SIGNED, "decreasing", 0}, {VID_RESET_VALUE, "reset_value", 55.5}}},
        {"Limit", &LimitFilterSensorProperties::instance(), Level::Sensor, TID_LIMIT_FILTER,
         {{VID_MIN, "minimum", -3}, {VID_MAX, "maximum", 250}}},
        {"Timeout", &TimeoutFilterSensorProperties::instance(), Level::Sensor, TID_TIMEOUT_SSR,
         {{VID_DOUBLE, "default_value", 7.5}, {VID_MILLISECS, "timeout_ms", 1500}}},
        {"ErrorText", &ErrorTextSensorProperties::instance(), Level::Sensor, TID_VALUE_OUT_OF_RANGE,
         {{VID_DOUBLE, "value", 99}, {VID_COMPARATOR, "comparator", 5}, {VID_VARSTR, "error_text", 0, "Too hot \xC2\xB0"}}},
        {"TimeFilter", &RollingFilterSensorProperties::instance(), Level::Sensor, TID_TIME_FILTER_SSR,
         {{VID_ROLLING_MODIFIER, "filter_type", 2}, {VID_UPDATE_PERIOD, "update_period_ms", 20},
          {VID_ROLLING_PERIOD, "rolling_period_ms", 400}}},
        {"RateFilter", &RateRejectFilterSensorProperties::instance(), Level::Sensor, TID_RATE_FILTER,
         {{VID_FILTER_RATE, "rate", 125}}},
        {"OnChange", &OnChangeSensorProperties::instance(), Level::Sensor, TID_ON_CHANGE,
         {{VID_MILLISECS, "revert_timeout_ms", 4000}, {VID_TIME_DELAY_MS, "initial_delay_ms", 100},
          {VID_DIRECTION, "direction", 2}}},
        {"Differentiator", &DifferentialSensorProperties::instance(), Level::Sensor, TID_DIFFERENTIATOR,
         {{VID_RATE, "window_sec", 0.5}}},
        {"Maths", &MathSensorProperties::instance(), Level::Sensor, TID_MATHS,
         {{VID_MATH_FUNCTION_SRC, "script", 0, "$1 + $2 * 2"}}},
        {"LapTime", &LapTimeSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_TRACK_WIDTH_M, "track_width_m", -4}, {VID_LAP_PREDICT_MODE, "lap_predict_mode", 1}}},
        {"PerformanceTimer", &PerformanceTimerSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_COMPARATOR, "start_comparator", 2}, {VID_COMPARATOR2, "stop_comparator", 4},
          {VID_LOW, "start_limit", 10}, {VID_HIGH, "stop_limit", 100}, {VID_OPERATOR, "operator", 1}}},
        {"CDTimer", &CDTimerSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_HOURS, "hours", 1}, {VID_MINUTES, "minutes", 2}, {VID_SECONDS, "seconds", 3},
          {VID_MILLISECS, "milliseconds", 400}, {VID_WORD, "adjust_delta", 500}}},
        {"Minimum", &MinFilterSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_RESET_TYPE, "reset_type", 4}}},
        {"Maximum", &MaxFilterSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_RESET_TYPE, "reset_type", 1}}},
        {"Average", &AverageFilterSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_RESET_TYPE, "reset_type", 2}}},
        {"Toggle", &ToggleSensorProperties::instance(), Level::Channel, TID_OUTPUT, {{VID_BOOL, "initial_state", 1}}},
        {"Distance", &DistanceTripSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_RESOLUTION, "resolution", 0.01}, {VID_RESET_VALUE, "reset_value", 3}}},
        {"DistanceCountdown", &DistanceCountdownSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_DOUBLE, "initial_value", 42}, {VID_RESOLUTION, "resolution", 0.5}, {VID_RESET_VALUE, "reset_value", 8}}},
        {"CalibrationFactor", &CalibrationFactorSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_DOUBLE, "initial_value", 5}, {VID_RESOLUTION, "resolution", 0.25}, {VID_MIN, "min_value", -2},
          {VID_MAX, "max_value", 20}, {VID_BOOL, "apply_minmax", 1}, {VID_WRAP_AROUND, "wraparound", 1},
          {VID_ALWAYS_USE_DEFAULT, "always_default", 1}}},
        {"AudioControl", &AudioControlSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_TYPE, "type", 3}, {VID_MILLISECS, "repeat_rate", 250}}},
        {"EventManager", &EventManagerSensorProperties::instance(), Level::Channel, TID_OUTPUT,
         {{VID_SCREEN_BRIGHT_DAY, "screen_bright_normal", 90}, {VID_SCREEN_BRIGHT_NIGHT, "screen_bright_night", 30},
          {VID_SHIFTLIGHT_BRIGHT_DAY, "lights_bright_normal", 80}, {VID_SHIFTLIGHT_BRIGHT_NIGHT, "lights_bright_night", 20},
          {VID_USE_AIM_BEACON, "use_aim_beacon", 1}}},
        {"Notification", &NotificationSensorProperties::instance(), Level::Sensor, TID_ERROR_STRING,
         {{VID_ON_TIME, "on_time", 1.5}, {VID_OFF_TIME, "off_time", 0.5}, {VID_MIN, "min_on_time", 2}}},
    };
}

TEST_F(SensorPropertiesTest, EveryPlainKindRoundTripsInItsKeyOrderAndAnEqualLoadWritesNothing)
{
    for (const PlainKind& kind : plainKinds()) {
        SCOPED_TRACE(kind.name);
        // Source and copy are separate new items of the same kind, so a value found on the copy
        // can only have come through the XML.
        const RCPtr<SetupItem> source = newItem(kind.tid);
        for (const Field& field : kind.fields)
            put(*source, field);
        const std::string xml = save(*kind.properties, kind.level, *source);
        std::vector<std::string> keys;
        for (const Field& field : kind.fields)
            keys.push_back(field.key);
        expectOrder(xml, keys);

        const RCPtr<SetupItem> copy = newItem(kind.tid);
        load(*kind.properties, kind.level, *copy, xml);
        for (const Field& field : kind.fields) {
            SCOPED_TRACE(field.key);
            // Presence is asserted before equality, so a value missing from the copy is reported
            // as missing and not as different.
            ASSERT_TRUE(copy->hasValue(field.vid));
            EXPECT_TRUE(copy->isValueEqual(field.vid, *source));
        }
        // The other level has nothing of these.
        const std::string other =
            save(*kind.properties, kind.level == Level::Sensor ? Level::Channel : Level::Sensor, *source);
        // The search includes the closing bracket, so a longer name that merely starts with the
        // key does not count as a hit.
        for (const Field& field : kind.fields)
            EXPECT_EQ(other.find(std::string("<") + field.key + ">"), std::string::npos) << other;

        // Taken after the first load, which does write. The second load brings the same values, so
        // neither the change count nor the number of undo entries may move.
        const uint64_t before = changes();
        const size_t entries = history.entryCount();
        load(*kind.properties, kind.level, *copy, xml);
        EXPECT_EQ(changes(), before);
        EXPECT_EQ(history.entryCount(), entries);
    }
}

TEST_F(SensorPropertiesTest, MissingValuesAreNotWrittenAndMissingElementsChangeNothing)
{
    const RCPtr<SetupItem> limit = newItem(TID_LIMIT_FILTER);
    limit->insertValueT<double>(VID_MIN, 4.0);
    const std::string xml = save(LimitFilterSensorProperties::instance(), Level::Sensor, *limit);
    EXPECT_NE(xml.find("<minimum>4.0</minimum>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("maximum"), std::string::npos) << xml;

    const RCPtr<SetupItem> copy = newItem(TID_LIMIT_FILTER);
    // The copy starts with a maximum that the XML does not mention. A load that filled in defaults
    // for missing elements would overwrite the 80.
    copy->insertValueT<double>(VID_MAX, 80.0);
    load(LimitFilterSensorProperties::instance(), Level::Sensor, *copy, xml);
    EXPECT_EQ(get<double>(*copy, VID_MIN), 4.0);
    EXPECT_EQ(get<double>(*copy, VID_MAX), 80.0);
}

TEST_F(SensorPropertiesTest, PeriodsAreClampedAndAClampedEqualValueWritesNothing)
{
    const RCPtr<SetupItem> rolling = newItem(TID_TIME_FILTER_SSR);
    const RCPtr<SetupItem> timeout = newItem(TID_TIMEOUT_SSR);
    // 6000 is above the limit and becomes 5000, while 4999 is just below it and stays. The timeout
    // has a higher limit of its own: 65000 becomes 60000.
    load(RollingFilterSensorProperties::instance(), Level::Sensor, *rolling,
         "<channel><filter_type>min</filter_type><update_period_ms>6000</update_period_ms>"
         "<rolling_period_ms>4999</rolling_period_ms></channel>");
    load(TimeoutFilterSensorProperties::instance(), Level::Sensor, *timeout,
         "<channel><timeout_ms>65000</timeout_ms></channel>");
    EXPECT_EQ(get<uint16_t>(*rolling, VID_UPDATE_PERIOD), 5000);
    EXPECT_EQ(get<uint16_t>(*rolling, VID_ROLLING_PERIOD), 4999);
    EXPECT_EQ(get<uint16_t>(*rolling, VID_ROLLING_MODIFIER), 1);
    EXPECT_EQ(get<uint16_t>(*timeout, VID_MILLISECS), 60000);

    // The same text still says 65000 while the store holds 60000. The load must therefore clamp
    // first and compare afterwards; comparing the raw number would write on every load.
    const uint64_t before = changes();
    load(TimeoutFilterSensorProperties::instance(), Level::Sensor, *timeout,
         "<channel><timeout_ms>65000</timeout_ms></channel>");
    EXPECT_EQ(changes(), before);
}

TEST_F(SensorPropertiesTest, TheSharedSettingsObjectsKeepNoValueOfACall)
{
    // instance() hands out one object for all callers, so a value left in it by a save or load
    // would turn up in the next item's exchange. The defaults 10 and 100 have to be there still
    // after a save that met 30 and a load that met 6000.
    auto& rolling = RollingFilterSensorProperties::instance();
    const RCPtr<SetupItem> first = newItem(TID_TIME_FILTER_SSR);
    const RCPtr<SetupItem> second = newItem(TID_TIME_FILTER_SSR);
    first->insertValueT<uint16_t>(VID_UPDATE_PERIOD, 30);
    const std::string xml = save(rolling, Level::Sensor, *first);
    load(rolling, Level::Sensor, *second, "<channel><update_period_ms>6000</update_period_ms></channel>");
    // Neither call left its value in the shared object, so neither can leak into another.
    EXPECT_EQ(rolling.updatePeriodMs.value, 10);
    EXPECT_EQ(rolling.rollingPeriodMs.value, 100);
    EXPECT_NE(xml.find("<update_period_ms>30</update_period_ms>"), std::string::npos) << xml;

    // The same rule one level down: exchange takes a const cell and returns a working copy. 7000
    // is clamped to 5000 in the copy, while the cell keeps its 10.
    const VidProperty<VID_UPDATE_PERIOD, uint16_t> cell(10, VidClamp<5000, uint16_t>);
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse("<update_period_ms>7000</update_period_ms>");
    const auto work = SensorArchive(reader, *second).exchange(L"update_period_ms", cell);
    EXPECT_EQ(work.value, 5000);
    EXPECT_EQ(cell.value, 10);
}

TEST_F(SensorPropertiesTest, RollingFilterKindNames)
{
    // Names match whatever their case but must be complete, so "holds" is not taken for "hold". An
    // unknown, empty or missing name gives 0, which is "max"; unlike the plain values, a missing
    // element does not leave the old one in place.
    const struct {
        const char* element;  // null: no element
        uint16_t expected;
    } cases[] = {{"HOLD", 3}, {"hold", 3}, {"holds", 0}, {"Avg", 2}, {"min", 1}, {"max", 0},
                 {"unknown", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element ? c.element : "(missing)");
        const RCPtr<SetupItem> item = newItem(TID_TIME_FILTER_SSR);
        // Seeded with 1 so that an expected 0 proves the load wrote the default, and was not
        // simply there before.
        item->insertValueT<uint16_t>(VID_ROLLING_MODIFIER, 1);
        std::string xml = "<channel>";
        if (c.element)
            xml += std::string("<filter_type>") + c.element + "</filter_type>";
        xml += "</channel>";
        load(RollingFilterSensorProperties::instance(), Level::Sensor, *item, xml);
        EXPECT_EQ(get<uint16_t>(*item, VID_ROLLING_MODIFIER), c.expected);
    }
    // Always written: an item without the value writes the default, "max"; 9 writes "unknown".
    const RCPtr<SetupItem> item = newItem(TID_TIME_FILTER_SSR);
    EXPECT_NE(save(RollingFilterSensorProperties::instance(), Level::Sensor, *item).find("<filter_type>max</filter_type>"),
              std::string::npos);
    item->insertValueT<uint16_t>(VID_ROLLING_MODIFIER, 9);
    EXPECT_NE(save(RollingFilterSensorProperties::instance(), Level::Sensor, *item).find("<filter_type>unknown<"),
              std::string::npos);
}

TEST_F(SensorPropertiesTest, ResetTriggerNames)
{
    // Reset names follow the same pattern as the filter names: any case is accepted, and an
    // unknown or missing name stores 0 over the 1 that was put there first.
    const struct {
        const char* element;
        uint16_t expected;
    } cases[] = {{"Level: OFF", 3}, {"level: on", 2}, {"Any Edge", 4}, {"Falling Edge", 1}, {"Sideways", 0},
                 {nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element ? c.element : "(missing)");
        const RCPtr<SetupItem> item = newItem(TID_OUTPUT);
        item->insertValueT<uint16_t>(VID_RESET_TYPE, 1);
        std::string xml = "<channel>";
        if (c.element)
            xml += std::string("<reset_type>") + c.element + "</reset_type>";
        xml += "</channel>";
        load(MinFilterSensorProperties::instance(), Level::Channel, *item, xml);
        EXPECT_EQ(get<uint16_t>(*item, VID_RESET_TYPE), c.expected);
    }
    const RCPtr<SetupItem> item = newItem(TID_OUTPUT);
    // An item without the value is written as "Rising Edge", the name for 0.
    EXPECT_NE(save(MaxFilterSensorProperties::instance(), Level::Channel, *item).find("<reset_type>Rising Edge<"),
              std::string::npos);
    // There is no name for 7, so the element is written empty instead of as "unknown". Both
    // spellings of an empty element are accepted, as the test is not about the writer's choice
    // between them.
    item->insertValueT<uint16_t>(VID_RESET_TYPE, 7);
    const std::string xml = save(AverageFilterSensorProperties::instance(), Level::Channel, *item);
    EXPECT_TRUE(xml.find("<reset_type/>") != std::string::npos || xml.find("<reset_type></reset_type>") != std::string::npos)
        << xml;
}

// Reset names are written as they are whatever the interface language, so a
// file reads back under any other; a file that holds the names as some
// language showed them reads back under that language.
TEST_F(SensorPropertiesTest, ResetTriggerNamesUnderOtherLanguages)
{
    // Held in an optional so that the language can be ended in the middle of the test. Everything
    // that needs German runs before the reset and is kept in `written` and `read`; the checks come
    // afterwards.
    std::optional<zarn::test::ScopedLanguage> german(zarn::test::ScopedLanguage::Texts{
        {u"Rising Edge", u"Steigende Flanke"}, {u"Level: ON", u"Pegel: EIN"}, {u"Any Edge", u"Jede Flanke"}});
    const RCPtr<SetupItem> item = newItem(TID_OUTPUT);
    item->insertValueT<uint16_t>(VID_RESET_TYPE, 2);
    const std::string written = save(MinFilterSensorProperties::instance(), Level::Channel, *item);
    const struct {
        const char* element;
        // Covers a translated name, a translated name in another case, and the untranslated name,
        // which has to be understood under a translation too.
        uint16_t expected;
    } cases[] = {{"Pegel: EIN", 2}, {"jede flanke", 4}, {"Level: ON", 2}};
    std::vector<uint16_t> read;
    for (const auto& c : cases) {
        const RCPtr<SetupItem> loaded = newItem(TID_OUTPUT);
        load(MinFilterSensorProperties::instance(), Level::Channel, *loaded,
             std::string("<channel><reset_type>") + c.element + "</reset_type></channel>");
        read.push_back(get<uint16_t>(*loaded, VID_RESET_TYPE));
    }
    german.reset();
    EXPECT_NE(written.find("<reset_type>Level: ON<"), std::string::npos) << written;
    EXPECT_EQ(read, (std::vector<uint16_t>{2, 4, 2}));

    // Under no translation the file written above still reads back.
    const RCPtr<SetupItem> loaded = newItem(TID_OUTPUT);
    load(MinFilterSensorProperties::instance(), Level::Channel, *loaded,
         "<channel><reset_type>Level: ON</reset_type></channel>");
    EXPECT_EQ(get<uint16_t>(*loaded, VID_RESET_TYPE), 2);
}

TEST_F(SensorPropertiesTest, BitmaskKeepsOnlyTheWideFormAfterALoad)
{
    auto& bitmask = BitmaskSensorProperties::instance();
    const RCPtr<SetupItem> narrow = newItem(TID_BITMASK);
    narrow->insertValueT<uint16_t>(VID_BITMASK, 0x00F0);
    // The mask is written as a decimal number, so 0x00F0 appears as 240 whichever width it was
    // stored in.
    const std::string xml = save(bitmask, Level::Sensor, *narrow);
    EXPECT_NE(xml.find("<mask>240</mask>"), std::string::npos) << xml;

    // Loading an item's own mask back is still a change of form: the number goes into the long
    // value and the short one is deleted, so the two cannot disagree later.
    load(bitmask, Level::Sensor, *narrow, xml);
    EXPECT_EQ(get<uint32_t>(*narrow, VID_LONG_BITMASK), 0xF0u);
    EXPECT_FALSE(narrow->hasValue(VID_BITMASK));

    // No element: mask 0.
    const RCPtr<SetupItem> other = newItem(TID_BITMASK);
    other->insertValueT<uint16_t>(VID_BITMASK, 3);
    // The stored 3 does not survive a document without the element; a bitmask load replaces the
    // mask in every case, here with 0.
    load(bitmask, Level::Sensor, *other, "<channel/>");
    EXPECT_EQ(get<uint32_t>(*other, VID_LONG_BITMASK), 0u);
    EXPECT_FALSE(other->hasValue(VID_BITMASK));
    // An empty item still writes its mask.
    EXPECT_NE(save(bitmask, Level::Sensor, *newItem(TID_BITMASK)).find("<mask>0</mask>"), std::string::npos);
}

TEST_F(SensorPropertiesTest, MathsScriptFallsBackToTheLongTextAndAnEqualScriptWritesNothing)
{
    auto& maths = MathSensorProperties::instance();
    const RCPtr<SetupItem> item = newItem(TID_MATHS);
    // Only the long text is set, so the save has to fall back to it. The load below stores its
    // script in VID_MATH_FUNCTION_SRC, the value the save prefers.
    item->setUtf16(VID_LONG_VARSTR, u"x * 2");
    EXPECT_NE(save(maths, Level::Sensor, *item).find("<script>x * 2</script>"), std::string::npos);
    EXPECT_NE(save(maths, Level::Sensor, *newItem(TID_MATHS)).find("<script"), std::string::npos);

    load(maths, Level::Sensor, *item, "<channel><script>$1 - 1</script></channel>");
    EXPECT_EQ(text(*item, VID_MATH_FUNCTION_SRC), "$1 - 1");
    // Two loads are measured together: one with the script already stored, one without the
    // element. Neither may write, and the second must not clear the script.
    const uint64_t before = changes();
    load(maths, Level::Sensor, *item, "<channel><script>$1 - 1</script></channel>");
    load(maths, Level::Sensor, *item, "<channel/>");
    EXPECT_EQ(changes(), before);
}

TEST_F(SensorPropertiesTest, CaseListRoundTripsWithNumberedReferences)
{
    auto& cases = CaseSensorProperties::instance();
    const RCPtr<SetupItem> oil = newItem(TID_OUTPUT, "Oil");
    const RCPtr<SetupItem> gear = newItem(TID_A2D, "Gear");
    const RCPtr<SetupItem> source = newItem(TID_OUTPUT, "Selector");
    // Asked with 1, group() gives a usable group on an item that had none. The loaded side asks
    // with 0 and checks for null, so it does not create what it is looking for.
    const RCPtr<SetupGroup> group = source->group(TID_GROUP, 1);
    for (double out : {10.0, 20.0}) {
        const RCPtr<SetupItem> entry = group->append();
        entry->insertValueT<double>(VID_DOUBLE, out);
    }
    group->append();  // no output: written as its position
    // Inputs belong to cases by number: the case at position i uses reference i + 1. Position 0
    // gets the output "Oil" and position 1 the analogue "Gear"; the third case has no input.
    ASSERT_TRUE(source->setReference(1, VID_NAME, oil));
    ASSERT_TRUE(source->setReference(2, VID_NAME, gear));
    const std::string xml = save(cases, Level::Channel, *source);
    expectOrder(xml, {"case", "in", "out", "case", "in", "in_type", "out", "case", "in", "in_type", "out"});
    EXPECT_EQ(xml.find("<in_type>107<"), std::string::npos) << xml;
    // The third case has no output of its own and stands at position 2, so 2.0 is written. After
    // the load that number is a stored value like the other two.
    EXPECT_NE(xml.find("<out>2.0</out>"), std::string::npos) << xml;

    const RCPtr<SetupItem> copy = newItem(TID_OUTPUT, "Copy");
    load(cases, Level::Channel, *copy, xml);
    const RCPtr<SetupGroup> loaded = copy->group(TID_GROUP, 0);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 3);
    EXPECT_EQ(get<double>(*loaded->item(0), VID_DOUBLE), 10.0);
    EXPECT_EQ(get<double>(*loaded->item(2), VID_DOUBLE), 2.0);
    // Record 3 exists as well, although its case names no input: a load makes a numbered record
    // for each case.
    for (uint16_t rid : {1, 2, 3}) {
        const RCPtr<SetupItem> record = copy->findReference(rid);
        ASSERT_TRUE(record) << rid;
    }
    EXPECT_EQ(copy->getReference(1), oil);
    EXPECT_EQ(copy->getReference(2), gear);
    // The record keeps the kind of item it points to, here the analogue input's TID, next to the
    // reference itself.
    EXPECT_EQ(get<uint16_t>(*copy->findReference(2), VID_REF), TID_A2D);
    // Loading again rewrites the numbered records instead of adding more.
    load(cases, Level::Channel, *copy, xml);
    EXPECT_EQ(copy->itemCount(TID_REFERENCE), 3);
}

TEST_F(SensorPropertiesTest, TooManyCasesAreRefusedBeforeAnythingChanges)
{
    const RCPtr<SetupItem> item = newItem(TID_OUTPUT, "Selector");
    // An entry that must outlive the refused load. Had the load cleared the list before counting,
    // both the change count and the group count below would show it.
    item->group(TID_GROUP, 1)->append()->insertValueT<double>(VID_DOUBLE, 5.0);
    std::string xml = "<channel>";
    for (int i = 0; i < 65; ++i)
        xml += "<case><in>x</in><out>" + std::to_string(i) + "</out></case>";
    xml += "</channel>";
    const uint64_t before = changes();
    EXPECT_THROW(load(CaseSensorProperties::instance(), Level::Channel, *item, xml), zarn::Exception);
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(item->itemCount(TID_GROUP), 1);
}

// --- CAN texts ---

TEST(SensorTextTest, CanIdentifierTexts)
{
    // Bit 0x20000000 marks an extended identifier and lies above the 29 bits such an identifier
    // can use. It decides the number of digits: 0x12 is written with three as a standard
    // identifier and with eight as an extended one.
    EXPECT_EQ(sensorU8(sensortext::canIdText(0x12)), "#012");
    EXPECT_EQ(sensorU8(sensortext::canIdText(0x12 | 0x20000000)), "#00000012");
    EXPECT_EQ(sensorU8(sensortext::canIdText(0x7FF)), "#7FF");
    EXPECT_EQ(sensorU8(sensortext::canIdText(0x1FFFFFFF | 0x20000000)), "#1FFFFFFF");
    // When reading, the digit count decides in turn: "#012" is standard, while "#0012" is the same
    // number as an extended identifier. "#FFF" has three digits but exceeds 0x7FF, the largest
    // standard identifier, and gives nothing. Blanks around the text and lower case digits are
    // accepted.
    const struct {
        const char16_t* text;
        std::optional<uint32_t> id;
    } cases[] = {
        {u"#0012", 0x12 | 0x20000000}, {u"#012", 0x12},        {u" #7ff \t", 0x7FF},
        {u"#1FFFFFFF", 0x1FFFFFFF | 0x20000000},
        // Refused rather than cut to a different identifier.
        {u"#FFF", std::nullopt},       {u"#FFFFFFFFFFFF", std::nullopt}, {u"#12G", std::nullopt},
        {u"12", std::nullopt},         {u"#", std::nullopt},  {u"#xyz", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sensortext::parseCanIdText(c.text), c.id) << sensorU8(c.text);
}

TEST(SensorTextTest, ByteListsAndNames)
{
    // The lowest byte comes first, so 0x00AB01 with three bytes reads 01 AB 00. The count also
    // decides that the zero byte at the end is written.
    EXPECT_EQ(sensortext::byteListText(0x00AB01, 3), "01 AB 00");
    EXPECT_EQ(sensortext::byteListText(0x1122334455667788ull, 8), "88 77 66 55 44 33 22 11");
    EXPECT_EQ(sensortext::byteListText(0x1, 0), "");
    // A single digit and repeated blanks are fine, and a blank text is an empty list. "100" does
    // not fit a byte and nine bytes do not fit the 64-bit value, and both throw instead of being
    // cut.
    EXPECT_EQ(sensortext::parseByteList("01  ab 0"), (std::vector<uint8_t>{0x01, 0xAB, 0x00}));
    EXPECT_EQ(sensortext::parseByteList(" "), std::vector<uint8_t>{});
    EXPECT_THROW(sensortext::parseByteList("01 100"), zarn::Exception);
    EXPECT_THROW(sensortext::parseByteList("1 2 3 4 5 6 7 8 9"), zarn::Exception);

    // A comparator without a name is written as "unknown", but "unknown" reads back as 1. Such a
    // number therefore does not survive a round trip, which the logic test shows with a stored 7.
    EXPECT_EQ(sensorU8(sensortext::comparatorName(7)), "unknown");
    EXPECT_EQ(sensorU8(sensortext::comparatorName(5)), "LessEqual");
    EXPECT_EQ(sensortext::comparatorFromName(u"lessequal"), 5);
    EXPECT_EQ(sensortext::comparatorFromName(u"  GREATEREQUAL "), 6);
    EXPECT_EQ(sensortext::comparatorFromName(u"unknown"), 1);
    EXPECT_EQ(sensorU8(sensortext::logicOperatorName(4)), "Xor");
    EXPECT_EQ(sensorU8(sensortext::logicOperatorName(6)), "unknown");
    EXPECT_EQ(sensortext::logicOperatorFromName(u"nor"), 3);
    // A name the list does not have reads as 0 for logic operators, where comparators fall back to
    // 1.
    EXPECT_EQ(sensortext::logicOperatorFromName(u"Nand"), 0);
}

TEST_F(SensorPropertiesTest, CanIdentifierPairsAndItemIdentifiersEncodeAsStored)
{
    const RCPtr<SetupItem> item = newItem(TID_EVENT_MGR);
    // A standard identifier is stored high byte first: 0x123 becomes 01 23.
    writePair(*item, 0x123, VID_CANCODE, VID_EXT_CAN_CODE);
    uint8_t standard[2] = {};
    ASSERT_TRUE(item->getValue(VID_CANCODE, standard, 2));
    EXPECT_EQ(standard[0], 0x01);
    EXPECT_EQ(standard[1], 0x23);
    EXPECT_EQ(pairOf(*item, VID_CANCODE, VID_EXT_CAN_CODE), 0x123u);

    // The extended form is stored as two 16-bit halves, the low one first and each with its high
    // byte first: 0x1ABCDEF0 becomes DE F0 1A BC. Writing it deletes the standard value, so a pair
    // holds one identifier at a time.
    writePair(*item, 0x1ABCDEF0 | 0x20000000, VID_CANCODE, VID_EXT_CAN_CODE);
    EXPECT_FALSE(item->hasValue(VID_CANCODE));
    uint8_t extended[4] = {};
    ASSERT_TRUE(item->getValue(VID_EXT_CAN_CODE, extended, 4));
    EXPECT_EQ(extended[0], 0xDE);
    EXPECT_EQ(extended[1], 0xF0);
    EXPECT_EQ(extended[2], 0x1A);
    EXPECT_EQ(extended[3], 0xBC);
    EXPECT_EQ(pairOf(*item, VID_CANCODE, VID_EXT_CAN_CODE), 0x1ABCDEF0u | 0x20000000u);
    const uint64_t before = changes();
    writePair(*item, 0x1ABCDEF0 | 0x20000000, VID_CANCODE, VID_EXT_CAN_CODE);
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(pairOf(*newItem(TID_EVENT_MGR), VID_CANCODE, VID_EXT_CAN_CODE), std::nullopt);

    const RCPtr<SetupItem> channel = newItem(TID_OUTPUT);
    writeItemCanId(*channel, 0x100);
    // The channel's own identifier is stored differently, shifted to the top of its value: 11 bits
    // move up by 5 in a 16-bit value, so 0x100 becomes 0x2000.
    EXPECT_EQ(get<uint16_t>(*channel, VID_CAN_OUTPUT), 0x100 << 5);
    writeItemCanId(*channel, 0x12345 | 0x20000000);
    EXPECT_FALSE(channel->hasValue(VID_CAN_OUTPUT));
    // 29 bits move up by 3 in a 32-bit value, so 0x12345 becomes 0x91A28. The extended mark is not
    // part of the stored number; reading puts it back because the value was found under the
    // extended VID.
    EXPECT_EQ(get<uint32_t>(*channel, VID_EXT_CAN_OUTPUT), 0x12345u << 3);
    EXPECT_EQ(readItemCanId(*channel), 0x12345u | 0x20000000u);
}

TEST_F(SensorPropertiesTest, EventManagerIdentifiersAreWrittenOnlyWhenPresent)
{
    auto& events = EventManagerSensorProperties::instance();
    const RCPtr<SetupItem> sensor = newItem(TID_EVENT_MGR);
    EXPECT_EQ(save(events, Level::Sensor, *sensor).find("_id>"), std::string::npos);
    // Both pairs get the number 0x12, one standard and one extended. The texts #012 and #00000012
    // are then all that tells them apart in the file.
    writePair(*sensor, 0x12, VID_CANCODE, VID_EXT_CAN_CODE);
    writePair(*sensor, 0x12 | 0x20000000, VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS);
    const std::string xml = save(events, Level::Sensor, *sensor);
    EXPECT_NE(xml.find("<legacy_page_select_id>#012</legacy_page_select_id><external_buttons_id>#00000012<"),
              std::string::npos)
        << xml;
    const RCPtr<SetupItem> copy = newItem(TID_EVENT_MGR);
    load(events, Level::Sensor, *copy, xml);
    EXPECT_EQ(pairOf(*copy, VID_CANCODE, VID_EXT_CAN_CODE), 0x12u);
    EXPECT_EQ(pairOf(*copy, VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS), 0x12u | 0x20000000u);
    const uint64_t before = changes();
    load(events, Level::Sensor, *copy, xml);
    // "12" lacks the '#' and is not an identifier. The load passes over it quietly: it neither
    // throws nor clears the identifier already stored.
    load(events, Level::Sensor, *copy, "<channel><legacy_page_select_id>12</legacy_page_select_id></channel>");
    EXPECT_EQ(changes(), before);
}

// --- CAN request and output ---

TEST_F(SensorPropertiesTest, CanRequestRoundTripsItsIdentifiersAndBytes)
{
    auto& request = CanRequestSensorProperties::instance();
    const RCPtr<SetupItem> item = newItem(TID_OUTPUT, "CAN Request P1-1");
    item->insertValueT<uint16_t>(VID_MILLISECS, 20);
    item->insertValueT<uint8_t>(VID_CAN_DLC, 3);
    // Five bytes are stored, lowest first 01 AB 00 00 FF, but the length is 3. The save writes the
    // first three, and the FF does not reach the copy.
    item->insertValueT<uint64_t>(VID_RAW_VALUE_64, 0xFF0000AB01ull);
    writeItemCanId(*item, 0x7E0);
    // The response identifier in its exchanged form: 0x7E8 is stored as 0x00FD.
    item->insertValueT<uint16_t>(VID_RESPOND_TO_CAN_CODE, 0x00FD);
    const std::string xml = save(request, Level::Channel, *item);
    // An item without a port writes no port element, so loading its file cannot overwrite the port
    // another item has.
    EXPECT_EQ(xml.find("can_port"), std::string::npos) << xml;
    expectOrder(xml, {"rate", "dlc", "can_id", "rsp_can_id", "bytes"});
    EXPECT_NE(xml.find("<can_id>#7E0</can_id><rsp_can_id>#7E8</rsp_can_id><bytes>01 AB 00</bytes>"),
              std::string::npos)
        << xml;

    const RCPtr<SetupItem> copy = newItem(TID_OUTPUT, "Copy");
    copy->insertValueT<uint8_t>(VID_CAN_PORT, 2);
    load(request, Level::Channel, *copy, xml);
    EXPECT_EQ(get<uint8_t>(*copy, VID_CAN_PORT), 2);  // no element: kept
    EXPECT_EQ(get<uint16_t>(*copy, VID_MILLISECS), 20);
    EXPECT_EQ(get<uint8_t>(*copy, VID_CAN_DLC), 3);
    EXPECT_EQ(readItemCanId(*copy), 0x7E0u);
    // 0x7E8 shifted up by 5 is 0xFD00, and with its two bytes exchanged 0x00FD. The load has to go
    // through the same steps from the text #7E8.
    EXPECT_EQ(get<uint16_t>(*copy, VID_RESPOND_TO_CAN_CODE), 0x00FD);
    EXPECT_EQ(get<uint64_t>(*copy, VID_RAW_VALUE_64), 0x00AB01ull);
    const uint64_t before = changes();
    load(request, Level::Channel, *copy, xml);
    EXPECT_EQ(changes(), before);

    // Lower case, single digits and repeated blanks; the other bytes stay.
    copy->insertValueT<uint64_t>(VID_RAW_VALUE_64, 0x7700000000000000ull);
    load(request, Level::Channel, *copy,
         "<channel><rsp_can_id>#00010001</rsp_can_id><bytes>01  ab 0</bytes></channel>");
    // Three bytes were given, so the lowest three are replaced and the 0x77 in the top byte stays.
    // The document has no dlc element, and the list is merged into the stored value, not stored in
    // its place.
    EXPECT_EQ(get<uint64_t>(*copy, VID_RAW_VALUE_64), 0x770000000000AB01ull);
    // The new response identifier is extended, so the standard value from the first load has to
    // go.
    EXPECT_FALSE(copy->hasValue(VID_RESPOND_TO_CAN_CODE));
    uint8_t respond[4] = {};
    ASSERT_TRUE(copy->getValue(VID_RESPOND_TO_EXT_CAN_CODE, respond, 4));
    // 0x00010001 shifted up by 3 is 0x00080008. Both 16-bit halves are 0x0008, so the bytes are 00
    // 08 twice.
    EXPECT_EQ(std::vector<uint8_t>(respond, respond + 4), (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x08}));
    EXPECT_NE(save(request, Level::Channel, *copy).find("<rsp_can_id>#00010001<"), std::string::npos);
}

TEST_F(SensorPropertiesTest, BadCanRequestBytesAreRefusedBeforeAnythingIsWritten)
{
    auto& request = CanRequestSensorProperties::instance();
    const RCPtr<SetupItem> item = newItem(TID_OUTPUT, "Request");
    item->insertValueT<uint16_t>(VID_MILLISECS, 20);
    item->insertValueT<uint64_t>(VID_RAW_VALUE_64, 0x0102030405060708ull);
    const uint64_t before = changes();
    // The bad byte stands in the last element, behind a valid rate and identifier. The load has to
    // read and check everything before its first write, or the rate would already be 50 when the
    // exception comes.
    EXPECT_THROW(load(request, Level::Channel, *item,
                      "<channel><rate>50</rate><can_id>#123</can_id><bytes>01 02 1FF</bytes></channel>"),
                 zarn::Exception);
    EXPECT_THROW(load(request, Level::Channel, *item,
                      "<channel><rate>50</rate><bytes>1 2 3 4 5 6 7 8 9</bytes></channel>"),
                 zarn::Exception);
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(get<uint16_t>(*item, VID_MILLISECS), 20);
    EXPECT_EQ(get<uint64_t>(*item, VID_RAW_VALUE_64), 0x0102030405060708ull);
}

TEST_F(SensorPropertiesTest, CanOutputRoundTripsItsSignals)
{
    auto& output = CanOutputSensorProperties::instance();
    const RCPtr<SetupItem> speed = newItem(TID_OUTPUT, "Speed");
    const RCPtr<SetupItem> analogue = newItem(TID_A2D, "AN1");
    const RCPtr<SetupItem> item = newItem(TID_OUTPUT, "CAN Tx1-1");
    writeItemCanId(*item, 0x18FF00 | 0x20000000);
    item->insertValueT<uint8_t>(VID_ABS_RATE, 3);
    // A stored 0 has to travel as well; if it were treated like a missing value, the copy would
    // lose the fact that the output is disabled.
    item->insertValueT<uint8_t>(VID_ENABLED, 0);
    const RCPtr<SetupGroup> signals = item->group(TID_GROUP, 1);
    const RCPtr<SetupItem> first = signals->append();
    first->insertValueT<uint16_t>(VID_DATA_SPEC, 4);
    first->insertValueT<uint16_t>(VID_POS, 2);
    first->insertValueT<double>(VID_MULTIPLIER, 0.1);
    first->insertValueT<double>(VID_OFFSET, -40.0);
    first->setUtf8(VID_UNITS, "km/h");
    ASSERT_TRUE(first->setReference(1, VID_NAME, speed));
    // The second signal has a position and an input and nothing else, so its optional elements
    // must be left out of the XML.
    const RCPtr<SetupItem> second = signals->append();
    second->insertValueT<uint16_t>(VID_POS, 6);
    ASSERT_TRUE(second->setReference(1, VID_NAME, analogue));

    const std::string xml = save(output, Level::Channel, *item);
    // The last "type" belongs to the analogue input and is nested in its "input" element. An input
    // that is an output, like "Speed", is written by name alone, as the check for its whole
    // element shows.
    expectOrder(xml, {"can_id", "rate", "enabled", "signals", "signal", "data_type", "byte_pos", "multiplier",
                      "offset", "units", "input", "signal", "byte_pos", "input", "type"});
    EXPECT_NE(xml.find("<can_id>#0018FF00</can_id>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<input>Speed</input>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<input>AN1<type>"), std::string::npos) << xml;

    const RCPtr<SetupItem> copy = newItem(TID_OUTPUT, "Copy");
    load(output, Level::Channel, *copy, xml);
    EXPECT_EQ(readItemCanId(*copy), 0x18FF00u | 0x20000000u);
    EXPECT_EQ(get<uint8_t>(*copy, VID_ABS_RATE), 3);
    EXPECT_EQ(get<uint8_t>(*copy, VID_ENABLED), 0);
    const RCPtr<SetupGroup> loaded = copy->group(TID_GROUP, 0);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 2);
    const RCPtr<SetupItem> a = loaded->item(0);
    const RCPtr<SetupItem> b = loaded->item(1);
    EXPECT_EQ(get<uint16_t>(*a, VID_DATA_SPEC), 4);
    EXPECT_EQ(get<uint16_t>(*a, VID_POS), 2);
    EXPECT_EQ(get<double>(*a, VID_MULTIPLIER), 0.1);
    EXPECT_EQ(get<double>(*a, VID_OFFSET), -40.0);
    EXPECT_EQ(text(*a, VID_UNITS), "km/h");
    EXPECT_EQ(a->getReference(1), speed);
    EXPECT_EQ(get<uint16_t>(*b, VID_POS), 6);
    EXPECT_EQ(b->getReference(1), analogue);
    // Saving the copy again must give the same text, which also catches a value or an order that
    // the single checks above do not look at.
    EXPECT_EQ(save(output, Level::Channel, *copy), xml);

    // The name is read whether it stands before or after "type".
    const size_t at = xml.find("<input>AN1<type>");
    const size_t typeStart = at + std::strlen("<input>AN1");
    const size_t typeEnd = xml.find("</type>", typeStart) + std::strlen("</type>");
    std::string typeFirst = xml;
    // Moves the name behind the whole type element: "<input>AN1<type>…</type>" becomes
    // "<input><type>…</type>AN1". The assertion after it makes sure the edit took place.
    typeFirst.replace(at, typeEnd - at, "<input>" + xml.substr(typeStart, typeEnd - typeStart) + "AN1");
    ASSERT_NE(typeFirst.find("<input><type>"), std::string::npos) << typeFirst;
    const RCPtr<SetupItem> handEdited = newItem(TID_OUTPUT, "Edited");
    load(output, Level::Channel, *handEdited, typeFirst);
    const RCPtr<SetupGroup> editedSignals = handEdited->group(TID_GROUP, 0);
    ASSERT_TRUE(editedSignals);
    ASSERT_EQ(editedSignals->size(), 2);
    EXPECT_EQ(editedSignals->item(1)->getReference(1), analogue);
    // The hand-edited order is accepted but not kept; a save puts the name first again.
    EXPECT_EQ(save(output, Level::Channel, *handEdited), xml);
}

// --- notification, bitmap selector, logic ---

TEST_F(SensorPropertiesTest, NotificationItemsPairMessagesWithTheirInputs)
{
    auto& notification = NotificationSensorProperties::instance();
    const RCPtr<SetupItem> oil = newItem(TID_OUTPUT, "Oil");
    const RCPtr<SetupItem> label = newItem(TID_OUTPUT, "Label");
    const RCPtr<SetupItem> channel = channelWithSensor("Alerts", TID_ERROR_STRING);
    // A notification is split over two items: the messages and formats hang below the sensor, the
    // inputs below the channel. The channel level save brings both together as one "item" per
    // message.
    const RCPtr<SetupItem> sensor = channel->getReference(65);
    const RCPtr<SetupGroup> messages = sensor->group(TID_GROUP, 1);
    messages->append()->setUtf8(VID_VARSTR, "Oil low");
    const RCPtr<SetupItem> second = messages->append();
    second->setUtf8(VID_VARSTR, "Check");
    second->setUtf8(VID_FORMAT, "%.1f");
    // Only the second message has its channel entry.
    const RCPtr<SetupItem> input = channel->group(TID_GROUP, 1)->append();
    // The number is the message's position counted from 0, so this entry belongs to "Check".
    // Reference 68 is written as the input and reference 1 as the label input.
    input->insertValueT<uint16_t>(VID_IDNUM, 1);
    ASSERT_TRUE(input->setReference(68, VID_NAME, oil));
    ASSERT_TRUE(input->setReference(1, VID_NAME, label));

    const std::string xml = save(notification, Level::Channel, *channel);
    expectOrder(xml, {"items", "item", "message", "item", "message", "format", "input", "label_input"});
    EXPECT_NE(xml.find("<item><message>Oil low</message></item>"), std::string::npos) << xml;

    const RCPtr<SetupItem> copy = channelWithSensor("Copy", TID_ERROR_STRING);
    load(notification, Level::Channel, *copy, xml);
    const RCPtr<SetupGroup> loadedMessages = copy->getReference(65)->group(TID_GROUP, 0);
    const RCPtr<SetupGroup> loadedInputs = copy->group(TID_GROUP, 0);
    ASSERT_EQ(loadedMessages->size(), 2);
    // The source had one channel entry, the copy has two: the load makes one for each message and
    // numbers them 0 and 1. The first has no input, since its item named none.
    ASSERT_EQ(loadedInputs->size(), 2);
    EXPECT_EQ(get<uint16_t>(*loadedInputs->item(0), VID_IDNUM), 0);
    EXPECT_EQ(get<uint16_t>(*loadedInputs->item(1), VID_IDNUM), 1);
    EXPECT_EQ(text(*loadedMessages->item(1), VID_FORMAT), "%.1f");
    EXPECT_EQ(loadedInputs->item(1)->getReference(68), oil);
    EXPECT_EQ(loadedInputs->item(1)->getReference(1), label);
    EXPECT_FALSE(loadedInputs->item(0)->getReference(68));

    // Without a sensor nothing is written or read.
    const RCPtr<SetupItem> bare = newItem(TID_OUTPUT, "Bare");
    EXPECT_EQ(save(notification, Level::Channel, *bare).find("items"), std::string::npos);
    // `bare` has no reference 65, so there is no place for the messages; the load must then leave
    // the channel alone too and not store half of each item.
    const uint64_t before = changes();
    load(notification, Level::Channel, *bare, xml);
    EXPECT_EQ(changes(), before);
}

TEST_F(SensorPropertiesTest, BitmapSelectorPicturesFollowTheEntryNumbers)
{
    auto& selector = BitmapSelectorSensorProperties::instance();
    // The bitmaps have to be in the document before the channel can refer to them by file name.
    for (const char* file : {"zero.png", "two.png"}) {
        const RCPtr<SetupItem> bitmap = newItem(TID_BITMAP);
        bitmap->setUtf8(VID_FILE_NAME, file);
    }
    const RCPtr<SetupItem> channel = channelWithSensor("Gear icon", TID_BITMAP_SEL);
    const RCPtr<SetupGroup> entries = channel->getReference(65)->group(TID_GROUP, 1);
    for (double value : {0.0, 1.0, 2.0})
        entries->append()->insertValueT<double>(VID_DOUBLE, value);
    // The self test settings sit on the first entry of the list, although the XML writes them
    // once, ahead of "items". The load has to put them back on entry 0.
    entries->item(0)->insertValueT<double>(VID_SELF_TEST_DELAY, 1.5);
    entries->item(0)->insertValueT<uint32_t>(VID_SELF_TEST_ICON_INDEX, 2);
    channel->setFileReference(69, "zero.png");
    // Entry 0 has its picture under reference 69, and a later entry i under 999 + i. Entry 2
    // therefore uses 1001, and entry 1, which would use 1000, is left without a picture.
    channel->setFileReference(1001, "two.png");

    const std::string xml = save(selector, Level::Channel, *channel);
    expectOrder(xml, {"self_test_delay", "self_test_icon_index", "items", "item", "value", "graphic", "item",
                      "graphic", "item", "graphic"});
    EXPECT_NE(xml.find("<graphic>zero.png</graphic>"), std::string::npos) << xml;
    // An entry without a picture still writes its element, only empty. On loading that makes no
    // reference, so 1000 stays absent and the number of entry 2 does not move.
    EXPECT_TRUE(xml.find("<graphic/>") != std::string::npos || xml.find("<graphic></graphic>") != std::string::npos)
        << xml;

    const RCPtr<SetupItem> copy = channelWithSensor("Copy", TID_BITMAP_SEL);
    load(selector, Level::Channel, *copy, xml);
    const RCPtr<SetupGroup> loaded = copy->getReference(65)->group(TID_GROUP, 0);
    ASSERT_EQ(loaded->size(), 3);
    EXPECT_EQ(get<double>(*loaded->item(2), VID_DOUBLE), 2.0);
    EXPECT_EQ(get<double>(*loaded->item(0), VID_SELF_TEST_DELAY), 1.5);
    EXPECT_EQ(get<uint32_t>(*loaded->item(0), VID_SELF_TEST_ICON_INDEX), 2u);
    EXPECT_TRUE(copy->findReference(69));
    EXPECT_FALSE(copy->findReference(1000));
    EXPECT_EQ(text(*copy->findReference(1001), VID_FILE_NAME), "two.png");
    EXPECT_EQ(save(selector, Level::Channel, *copy), xml);
}

TEST_F(SensorPropertiesTest, SelfTestIconIndexIsStoredThroughTheConversion)
{
    const RCPtr<SetupItem> sensor = newItem(TID_BITMAP_SEL, "Gear icon sensor");
    const RCPtr<SetupItem> entry = sensor->group(TID_GROUP, 1)->append();
    // The conversion adds 100 to make its effect visible: 4 has to be stored as 104, and the
    // property must hold the converted number too.
    BitmapSelectorSensorProperties::SelfTestIconIndex converted(0, [](const uint32_t& value) { return value + 100; });
    BitmapSelectorSensorProperties::insertSelfTestIconIndex(converted, *entry, 4);
    EXPECT_EQ(get<uint32_t>(*entry, VID_SELF_TEST_ICON_INDEX), 104u);
    EXPECT_EQ(converted.value, 104u);

    // Without a conversion the number is stored as given, over the 104 from before.
    BitmapSelectorSensorProperties::SelfTestIconIndex plain(0);
    BitmapSelectorSensorProperties::insertSelfTestIconIndex(plain, *entry, 4);
    EXPECT_EQ(get<uint32_t>(*entry, VID_SELF_TEST_ICON_INDEX), 4u);
    EXPECT_EQ(plain.value, 4u);
}

TEST_F(SensorPropertiesTest, ListsTooLongForTheirNumbersAreRefusedBeforeTheOldEntriesGo)
{
    // A notification's inputs name their message by a 16-bit index; a
    // selector's pictures are references 999 + i.
    const struct {
        // For the notification, 65537 items would number their messages 0 to 65536, and the last
        // is one more than 16 bits can hold.
        SensorProperties* properties;
        uint16_t sensorTid;
        size_t items;
    } cases[] = {{&NotificationSensorProperties::instance(), TID_ERROR_STRING, 65537},
                 {&BitmapSelectorSensorProperties::instance(), TID_BITMAP_SEL, 64537}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        const RCPtr<SetupItem> channel = channelWithSensor("List", c.sensorTid);
        // One old entry per list, so that the count at the end can tell whether it was removed
        // before the refusal.
        channel->getReference(65)->group(TID_GROUP, 1)->append()->insertValueT<double>(VID_DOUBLE, 3.0);
        std::string xml = "<channel><items>";
        for (size_t i = 0; i < c.items; ++i)
            xml += "<item/>";
        xml += "</items></channel>";
        const uint64_t before = changes();
        EXPECT_THROW(load(*c.properties, Level::Channel, *channel, xml), zarn::Exception);
        EXPECT_EQ(changes(), before);
        EXPECT_EQ(channel->getReference(65)->itemCount(TID_GROUP), 1);
    }
}

TEST_F(SensorPropertiesTest, LogicConditionsTravelByName)
{
    auto& logic = LogicSensorProperties::instance();
    const RCPtr<SetupItem> sensor = newItem(TID_ALARM);
    const RCPtr<SetupGroup> conditions = sensor->group(TID_GROUP, 1);
    const RCPtr<SetupItem> first = conditions->append();
    // 7 is a comparator without a name. It is written as "unknown" and comes back as 1, the one
    // value of this condition that changes on the way.
    first->insertValueT<uint8_t>(VID_COMPARATOR, 7);
    first->insertValueT<double>(VID_DOUBLE, 12.5);
    first->insertValueT<uint8_t>(VID_LOGIC, 2);
    first->insertValueT<uint16_t>(VID_TIME_DELAY_MS, 300);
    first->insertValueT<int32_t>(VID_LONG, 5000);
    // An empty condition writes "Less" and "None" in place of the values it lacks, but no limit:
    // the names have defaults, the number has not.
    conditions->append();

    const std::string xml = save(logic, Level::Sensor, *sensor);
    // The delay and retrigger time are written once, ahead of the conditions, yet they are stored
    // on the first condition, where the load puts them back.
    expectOrder(xml, {"pre_delay", "retrigger_time", "conditions", "condition", "comparator", "limit", "logic",
                      "condition", "comparator", "logic"});
    EXPECT_NE(xml.find("<comparator>unknown</comparator>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<comparator>Less</comparator><logic>None</logic>"), std::string::npos) << xml;

    const RCPtr<SetupItem> copy = newItem(TID_ALARM);
    load(logic, Level::Sensor, *copy, xml);
    const RCPtr<SetupGroup> loaded = copy->group(TID_GROUP, 0);
    ASSERT_EQ(loaded->size(), 2);
    EXPECT_EQ(get<uint8_t>(*loaded->item(0), VID_COMPARATOR), 1);
    EXPECT_EQ(get<uint8_t>(*loaded->item(0), VID_LOGIC), 2);
    EXPECT_EQ(get<double>(*loaded->item(0), VID_DOUBLE), 12.5);
    EXPECT_EQ(get<uint16_t>(*loaded->item(0), VID_TIME_DELAY_MS), 300);
    EXPECT_EQ(get<int32_t>(*loaded->item(0), VID_LONG), 5000);

    load(logic, Level::Sensor, *copy,
         "<channel><conditions><condition><comparator> lessequal </comparator><logic>XOR</logic></condition>"
         "</conditions></channel>");
    // The new list replaces the old one: two conditions become one. `loaded` was fetched before
    // this load and still shows the current entries.
    ASSERT_EQ(loaded->size(), 1);
    // Comparator names are read with blanks around them and in any case, and logic names in any
    // case, so " lessequal " gives 5 and "XOR" gives 4.
    EXPECT_EQ(get<uint8_t>(*loaded->item(0), VID_COMPARATOR), 5);
    EXPECT_EQ(get<uint8_t>(*loaded->item(0), VID_LOGIC), 4);
}

// --- bit strings ---

// A function table's points, and a palette's, travel in "table"; a
// document without it leaves the sensor's own points.
TEST_F(SensorPropertiesTest, LookupTablesCarryTheirPoints)
{
    const std::vector<std::pair<double, double>> points{{0.4, 130.0}, {0.9, 105.0}, {4.6, 0.0}};
    for (const uint16_t kind : {TID_FUNCTION, TID_INDEXED_COLOUR_LUT}) {
        SCOPED_TRACE(kind);
        // The settings object is taken from the kind's row in the channel table, so the test also
        // depends on that row naming the right serialiser.
        SensorProperties& properties = *ChannelTypeInfo::fromTid(kind).properties;
        const RCPtr<SetupItem> sensor = newItem(kind);
        // Switched off explicitly, so that the 0 checked on the copy is a value that travelled and
        // not one that is absent.
        sensor->setValueT<uint8_t>(VID_INTERPOLATE, 0);
        for (const auto& [raw, real] : points) {
            const RCPtr<SetupItem> pair = sensor->insertItem(TID_FT_IOPAIR, -1);
            pair->setValueT<double>(VID_FTI_DOUBLE, raw);
            pair->setValueT<double>(VID_FTO_DOUBLE, real);
        }
        const std::string xml = save(properties, Level::Sensor, *sensor);
        expectOrder(xml, {"table", "map", "map", "map"});
        const RCPtr<SetupItem> copy = newItem(kind);
        load(properties, Level::Sensor, *copy, xml);
        ASSERT_EQ(copy->itemCount(TID_FT_IOPAIR), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(get<double>(*copy->item(TID_FT_IOPAIR, i), VID_FTI_DOUBLE), points[size_t(i)].first);
            EXPECT_EQ(get<double>(*copy->item(TID_FT_IOPAIR, i), VID_FTO_DOUBLE), points[size_t(i)].second);
        }
        EXPECT_EQ(get<uint8_t>(*copy, VID_INTERPOLATE), 0);

        const uint64_t before = changes();
        load(properties, Level::Sensor, *copy, "<channel/>");
        EXPECT_EQ(changes(), before);
        EXPECT_EQ(copy->itemCount(TID_FT_IOPAIR), 3);
    }
}

TEST_F(SensorPropertiesTest, BitStringsRoundTripAndTheirMasksFollowTheStoreRules)
{
    auto& bits = BitStringSensorProperties::instance();
    BitStringSet set;
    set.matchOnValue = true;
    set.mask = 0x1'0000'00FFull;
    // Priorities 5, 1, 5 are out of order on purpose of the sorted view checked below, and the
    // last item has neither mask nor text and has to survive the trip all the same.
    set.items = {{5, 0x3, zarn::String(u"Low")}, {1, 0x1'0000'0000ull, zarn::String(u"High \u00B0")}, {5, 0, {}}};
    const RCPtr<SetupItem> sensor = newItem(TID_BIT_STRING);
    BitStringSensorProperties::saveToStore(set, *sensor);
    // The mask is kept in three widths at once. The narrower values hold its low bits, so
    // 0x1000000FF is 0x00FF in both, and only the 64-bit value has it whole.
    EXPECT_EQ(get<uint16_t>(*sensor, VID_BITMASK), 0x00FF);
    EXPECT_EQ(get<uint32_t>(*sensor, VID_LONG_BITMASK), 0x00FFu);
    EXPECT_EQ(get<uint64_t>(*sensor, VID_BITMASK_64), 0x1'0000'00FFull);

    const std::string xml = save(bits, Level::Sensor, *sensor);
    expectOrder(xml, {"bitstrings", "match_on_value", "mask", "items", "item", "priority", "mask", "string"});
    const RCPtr<SetupItem> copy = newItem(TID_BIT_STRING);
    load(bits, Level::Sensor, *copy, xml);
    BitStringSet loaded;
    BitStringSensorProperties::loadFromStore(loaded, *copy);
    EXPECT_TRUE(loaded.sameSettings(set));
    ASSERT_EQ(loaded.byPriority.size(), 3u);
    // Priority 1 comes first. Two items share priority 5, and "Low" precedes the empty one as it
    // does in the list.
    EXPECT_EQ(loaded.byPriority[0].text, u"High \u00B0");
    EXPECT_EQ(loaded.byPriority[1].text, u"Low");

    const uint64_t before = changes();
    load(bits, Level::Sensor, *copy, xml);
    EXPECT_EQ(changes(), before);

    // Mask 0 deletes the set's three mask values.
    set.mask = 0;
    BitStringSensorProperties::saveToStore(set, *copy);
    for (uint16_t vid : {VID_BITMASK, VID_LONG_BITMASK, VID_BITMASK_64})
        EXPECT_FALSE(copy->hasValue(vid)) << vid;
}

TEST_F(SensorPropertiesTest, BitStringMasksAreReadWidestAtSetLevelAndFirstNonZeroPerItem)
{
    const RCPtr<SetupItem> sensor = newItem(TID_BIT_STRING);
    // Set and item hold the same two values, a wide 0 and a narrow 0x00FF, and read them
    // differently. The set takes the widest value present, even though it is 0; the item skips the
    // 0 and takes the narrow mask.
    sensor->insertValueT<uint64_t>(VID_BITMASK_64, 0);
    sensor->insertValueT<uint16_t>(VID_BITMASK, 0x00FF);
    const RCPtr<SetupItem> entry = sensor->group(TID_GROUP, 1)->append();
    entry->insertValueT<uint64_t>(VID_BITMASK_64, 0);
    entry->insertValueT<uint16_t>(VID_BITMASK, 0x00FF);
    BitStringSet set;
    BitStringSensorProperties::loadFromStore(set, *sensor);
    EXPECT_EQ(set.mask, 0u);
    ASSERT_EQ(set.items.size(), 1u);
    EXPECT_EQ(set.items[0].mask, 0x00FFu);
    // No stored mode: one item is in value order.
    EXPECT_TRUE(set.matchOnValue);
}

TEST_F(SensorPropertiesTest, TooManyBitStringItemsAreRefusedBeforeTheOldOnesGo)
{
    const RCPtr<SetupItem> sensor = newItem(TID_BIT_STRING);
    BitStringSet old;
    old.mask = 0xF;
    old.items = {{1, 1, zarn::String(u"one")}};
    BitStringSensorProperties::saveToStore(old, *sensor);

    BitStringSet huge;
    // 65536 is one more than the largest 16-bit number.
    huge.items.resize(65536);
    const uint64_t before = changes();
    EXPECT_THROW(BitStringSensorProperties::saveToStore(huge, *sensor), zarn::Exception);
    EXPECT_EQ(changes(), before);
    BitStringSet kept;
    BitStringSensorProperties::loadFromStore(kept, *sensor);
    // The old set is read back from the store in full, which shows that the refusal came before
    // its items or mask were touched.
    EXPECT_TRUE(kept.sameSettings(old));
}

TEST(SensorPropertiesTableTest, EveryKindOfTheTableHasItsSerialiser)
{
    // Kinds whose records come with their own serialisers write nothing yet;
    // every other kind is exercised above.
    for (const ChannelTypeInfo& row : channelTypes()) {
        // Rows with TID 0 are left out of the check; a row with any other TID must name a
        // serialiser, or a lookup by kind would give a null pointer.
        if (row.tid != 0) {
            EXPECT_NE(row.properties, nullptr) << zarn::toUtf8(row.name);
        }
    }
    EXPECT_EQ(ChannelTypeInfo::fromTid(TID_MIN).properties, &MinFilterSensorProperties::instance());
    // The cast gives null for a missing serialiser as well as for one of an unrelated class, so
    // this one check covers both.
    EXPECT_NE(dynamic_cast<FilterWithResetSensorProperties*>(ChannelTypeInfo::fromTid(TID_AVERAGE).properties),
              nullptr);
}

} // namespace
