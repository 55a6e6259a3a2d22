// A channel's sensor through the clipboard: the copy and what it answers when
// it cannot, the reading of clipboard texts, and the paste as one step that a
// refusal leaves out entirely.

#include "ChannelFileTest.h"
#include "zarn/testing/MemoryClipboard.h"

#include <setup/sensors/SensorClipboard.h>
#include <setup/sensors/SensorItems.h>

#include <opalite/ItemXmlWriter.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using zarn::test::MemoryClipboard;
using setuptest::FileBuilder;
using zarn::GuardedPtr;
using zarn::RCPtr;
using zarn::String;

namespace {

// Thirty-two hex digits and the terminating zero fill the 33 bytes exactly, and the whole array is
// stored with sizeof, so the terminator goes into the item with the digits.
constexpr char kUuid[33] = "00112233445566778899AABBCCDDEEFF";
const char* const kWrongKind = "Can't paste sensor of this type.";
const char* const kInvalid = "Clipboard does not appear to contain valid sensor data.";

// Labels and messages come back as UTF-16 while the expected ones are plain char literals, so they
// are compared as UTF-8, which also keeps a failure readable.
std::string utf8Of(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// The text a copy of the items that `build` puts under a fresh root would give.
String itemsText(const std::function<void(OP5_ITEM root)>& build)
{
    // Each call has a session of its own, so items of one text can't turn up in the next. The root
    // itself is written out, with what `build` appended in the order it appended it.
    Opalite5::Session session;
    build(session.root());
    String text;
    itemToXmlText(session.root(), text);
    return text;
}

// Returns the new item so that calls can be nested to put one item inside another. The name is
// what the tests later look for to tell which of several items a reading picked.
OP5_ITEM appendNamedItem(OP5_ITEM parent, uint16_t tid, const char* name)
{
    OP5_ITEM item = Opalite5::appendItem(parent, tid);
    EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    return item;
}

// The fixture opens one built setup for each test and works on its channels through live(). A
// paste test takes its text with copiedText(), puts it on a clipboard of its own, pastes, calls
// settle() and only then looks at the channel and the history. Tests of refusals compare a
// snapshot() from before with one from after.
class SensorClipboardTest : public setuptest::ChannelFileTest {
protected:
    SensorClipboardTest() : ChannelFileTest("sensor-clipboard") {}

    // Each channel stands for one case: Oil is a scalar at multiplier 1 and offset 0 with a known
    // UUID, Gain a scalar at 2.5 and 10, Water has a function, Msg a bit string, and C1 no sensor
    // at all. A change to these values changes what the tests below expect.
    void SetUp() override
    {
        openBuilt("clipboard.vx24.zvs", [](FileBuilder& f) {
            f.identityChannel("Oil", nullptr);
            EXPECT_EQ(OP5_setValue(f.items.at("Oil x1"), VID_UUID_STR, kUuid, sizeof kUuid), 0u);
            f.identityChannel("Gain", nullptr);
            f.set("Gain x1", VID_MULTIPLIER, 2.5);
            f.set("Gain x1", VID_OFFSET, 10.0);
            // The function has to be appended first, because the lines after it look it up by its
            // name.
            f.append(f.setupItem, TID_FUNCTION, "Water table");
            f.append(f.items.at("Water table"), TID_FT_IOPAIR, nullptr);
            f.append(f.items.at("Water table"), TID_FT_IOPAIR, nullptr);
            f.output("Water");
            f.link("Water", 65, "Water table");
            f.textChannel("Msg", nullptr);
            f.output("C1");
        });
    }

    // Asks ch() anew at every call, so a test that looks again after a paste or an undo does not
    // go on with a channel it fetched earlier.
    GuardedPtr<Channel> live(const char* name) { return GuardedPtr<Channel>(&ch(name)); }

    // What a paste must not change on a channel.
    struct Snapshot {
        // Only the address is compared, to tell whether the channel still has the same sensor
        // object. The pointer does not keep that object alive and is not to be followed.
        const SetupItem* sensor;
        uint16_t tid;
        double multiplier;
        int position;
        // Compares member by member, the multiplier exactly. That is right here, since a refused
        // paste must leave the very same value and not one close to it.
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot snapshot(const char* name)
    {
        // The local reference holds the sensor while its multiplier is read. A channel without a
        // sensor, such as C1, gives a null address and 0.0.
        const RCPtr<SetupItem> sensor = ch(name).sensor();
        return {sensor.get(), ch(name).getTid(), sensor ? multiplierOf(*sensor) : 0.0, history.position()};
    }
    String copiedText(const char* name)
    {
        // The copy goes to a scratch clipboard that lives for this call. The tests take their
        // texts before they make their own clipboard, so the two never exist together. A failed
        // copy is reported and yields an empty text.
        zarn::test::MemoryClipboard scratch;
        EXPECT_TRUE(copySensorToClipboard(live(name))) << name;
        return scratch.text().value_or(String());
    }
};

} // namespace

// --- copy ---

TEST_F(SensorClipboardTest, CopyPutsTheSensorsItemTextOnTheClipboard)
{
    zarn::test::MemoryClipboard clipboard;
    ASSERT_TRUE(copySensorToClipboard(live("Gain")));
    // An ASSERT, since the next check looks into the text and must not run without one.
    ASSERT_TRUE(clipboard.text());
    EXPECT_EQ(clipboard.text()->front(), u'<');
    // One busy span was opened, and a depth of 0 afterwards shows that it was closed again.
    EXPECT_EQ(clipboard.busySpans, 1);
    EXPECT_EQ(clipboard.depth, 0);

    // The text is checked by reading it back instead of comparing markup, so the test holds the
    // copy and the reading to each other and not to one spelling of the XML.
    SensorClipboard record;
    readSensorClipboard(record);
    ASSERT_NE(record.sensor, nullptr);
    EXPECT_EQ(OP5_getTid(record.sensor, nullptr), TID_SCALAR);
    double multiplier = 0.0;
    // A result of 0 would mean that the value is missing from the item, so this is checked before
    // the number itself.
    EXPECT_GT(OP5_getValue(record.sensor, VID_MULTIPLIER, &multiplier, sizeof multiplier), 0u);
    EXPECT_EQ(multiplier, 2.5);
    EXPECT_EQ(Opalite5::getUtf8Value(record.sensor, VID_NAME), "Gain x1");
    EXPECT_TRUE(record.error.empty());
    // The copy took nothing from the setup's history.
    EXPECT_EQ(history.position(), 0);
}

TEST_F(SensorClipboardTest, CopyAnswersFalseAndLeavesTheClipboardWhenItCannot)
{
    using Writes = zarn::test::MemoryClipboard::Writes;
    struct Case {
        const char* what;
        const char* channel;
        Writes writes;
        int busySpans;
    };
    // The first two cases end before the clipboard is touched and show no busy cursor, hence 0
    // spans. The other two reach the write and fail there, hence 1.
    const Case cases[] = {
        {"no channel", nullptr, Writes::Taken, 0},
        {"no sensor", "C1", Writes::Taken, 0},
        {"the clipboard refuses", "Gain", Writes::Refused, 1},
        // Used to be swallowed and answered as a copy.
        {"the clipboard fails", "Gain", Writes::Thrown, 1},
    };
    for (const Case& c : cases) {
        zarn::test::MemoryClipboard clipboard;
        // The old text is set before the write mode is switched, so the refusal or the exception
        // meets the copy alone. The same text must still be there afterwards.
        clipboard.setText(String(u"before"));
        clipboard.writes = c.writes;
        EXPECT_FALSE(copySensorToClipboard(c.channel ? live(c.channel) : GuardedPtr<Channel>())) << c.what;
        EXPECT_EQ(clipboard.text(), String(u"before")) << c.what;
        EXPECT_EQ(clipboard.busySpans, c.busySpans) << c.what;
        // Holds for the throwing clipboard too: the busy span has to end on the way out of a
        // failed write, or the cursor would stay busy.
        EXPECT_EQ(clipboard.depth, 0) << c.what;
    }
    // With no clipboard installed at all the copy also answers false.
    zarn::Clipboard::install(nullptr);
    EXPECT_FALSE(copySensorToClipboard(live("Gain")));
}

// --- read ---

TEST_F(SensorClipboardTest, ReadingTakesTheFirstPastableKindInTheRootsOrder)
{
    // This text and the next hold the same two items in opposite order. As the reading gives "f"
    // for one and "s" for the other, the order under the root decides and not a ranking of the
    // kinds.
    const String functionFirst = itemsText([](OP5_ITEM root) {
        appendNamedItem(root, TID_FUNCTION, "f");
        appendNamedItem(root, TID_SCALAR, "s");
    });
    const String scalarFirst = itemsText([](OP5_ITEM root) {
        appendNamedItem(root, TID_SCALAR, "s");
        appendNamedItem(root, TID_FUNCTION, "f");
    });
    const String outputThenBits = itemsText([](OP5_ITEM root) {
        appendNamedItem(root, TID_OUTPUT, "o");
        appendNamedItem(root, TID_BIT_STRING, "b");
    });
    const String noSensor = itemsText([](OP5_ITEM root) { appendNamedItem(root, TID_OUTPUT, "o"); });
    const String valid = itemsText([](OP5_ITEM root) { appendNamedItem(root, TID_SCALAR, "s"); });
    // A null name expects no sensor. Without an error this means the text was passed over
    // silently; with one, markup was found but could not be read.
    struct Case {
        const char* what;
        std::optional<String> text;
        const char* name;
        bool error;
    };
    // Text that does not begin with '<' is no sensor data and no error either, which is why valid
    // markup behind a single space is ignored. Text that does begin with it is parsed, and a
    // failure there is reported.
    const Case cases[] = {
        {"no text", std::nullopt, nullptr, false},
        {"empty text", String(), nullptr, false},
        {"plain text", String(u"scalar 2.5"), nullptr, false},
        {"markup after a space", String(u" ") + valid, nullptr, false},
        {"broken markup", String(u"<opalite><scalar"), nullptr, true},
        {"an unknown item type", String(u"<opalite><no_such_type/></opalite>"), nullptr, true},
        {"no sensor", noSensor, nullptr, false},
        {"function before scalar", functionFirst, "f", false},
        {"scalar before function", scalarFirst, "s", false},
        {"a bit string after another kind", outputThenBits, "b", false},
    };
    for (const Case& c : cases) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        SensorClipboard record;
        readSensorClipboard(record);
        // A missing sensor and a null name both become the empty string, so cases that expect
        // nothing go through the same comparison.
        EXPECT_EQ(record.sensor ? Opalite5::getUtf8Value(record.sensor, VID_NAME) : "", c.name ? c.name : "")
            << c.what;
        EXPECT_EQ(utf8Of(record.error), c.error ? kInvalid : "") << c.what;
        EXPECT_EQ(clipboard.busySpans, 1) << c.what;
        EXPECT_EQ(clipboard.depth, 0) << c.what;
    }
}

TEST_F(SensorClipboardTest, ReadingMakesOnlyTheKindsItPastes)
{
    // Text of another program that names gauges, pages and outputs beside a
    // scalar: only the scalar is made in the record's session.
    const String foreign = itemsText([](OP5_ITEM root) {
        appendNamedItem(root, TID_GAUGE, "g");
        appendNamedItem(root, TID_SCREEN_PAGES, "p");
        appendNamedItem(root, TID_OUTPUT, "o");
        // The inner call returns the scalar and the group is appended to it, so the group lies
        // inside the sensor and not under the root.
        appendNamedItem(appendNamedItem(root, TID_SCALAR, "s"), TID_GROUP, "inside");
    });
    // Gauge, pages and output all stand before the scalar, yet "s" must be the sensor found for
    // both sets of kinds.
    for (const SensorClipboardKinds kinds : {SensorClipboardKinds::Conversions, SensorClipboardKinds::ChannelTypes}) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(foreign);
        SensorClipboard record(SensorPasteRights{}, kinds);
        readSensorClipboard(record);
        ASSERT_NE(record.sensor, nullptr);
        EXPECT_EQ(Opalite5::getUtf8Value(record.sensor, VID_NAME), "s");
        OP5_ITEM root = record.session.root();
        EXPECT_EQ(OP5_getItemCount(root, TID_GAUGE), 0u);
        EXPECT_EQ(OP5_getItemCount(root, TID_SCREEN_PAGES), 0u);
        EXPECT_EQ(OP5_getItemCount(root, TID_SCALAR), 1u);
        // The choice by kind applies to the items directly under the root. What the chosen sensor
        // contains is kept whole, or a sensor would lose its parts on the way.
        EXPECT_EQ(OP5_getItemCount(record.sensor, TID_GROUP), 1u) << "the sensor keeps its own items";
        // For channel types nothing is asked about the output item in the session; it must only
        // not be taken as the sensor, which the name check above shows.
        if (kinds == SensorClipboardKinds::Conversions) {
            EXPECT_EQ(OP5_getItemCount(root, TID_OUTPUT), 0u);
        }
    }
}

TEST_F(SensorClipboardTest, ReadingForAnyChannelTypeReadsEveryTextAndTakesTheFirstKindThatNamesOne)
{
    // The one text serves both sets of kinds: for channel types the alarm "a" is the first match,
    // while for conversions it does not count and the scalar "s" behind it is taken.
    const String groupThenLogic = itemsText([](OP5_ITEM root) {
        appendNamedItem(root, TID_GROUP, "g");
        appendNamedItem(root, TID_ALARM, "a");
        appendNamedItem(root, TID_SCALAR, "s");
    });
    const String mathsFirst = itemsText([](OP5_ITEM root) {
        appendNamedItem(root, TID_MATHS, "m");
        appendNamedItem(root, TID_SCALAR, "s");
    });
    const String groupOnly = itemsText([](OP5_ITEM root) { appendNamedItem(root, TID_GROUP, "g"); });
    // textFound tells a clipboard without text, or with an empty one, from a text that held no
    // sensor. It is true for plain text even where that text is not reported as an error.
    struct Case {
        const char* what;
        std::optional<String> text;
        SensorClipboardKinds kinds;
        bool textFound;
        const char* name;
        bool error;
    };
    constexpr SensorClipboardKinds kAny = SensorClipboardKinds::ChannelTypes;
    constexpr SensorClipboardKinds kConversions = SensorClipboardKinds::Conversions;
    // The last text is '<' and 16 << 20 = 16777216 spaces, 16777217 characters in all, and is
    // answered with the same message as broken markup.
    const Case cases[] = {
        {"no text", std::nullopt, kAny, false, nullptr, false},
        {"empty text", String(), kAny, false, nullptr, false},
        // Read, unlike for the conversions, so the user hears why it did not paste.
        {"plain text", String(u"Speed\nRpm\n"), kAny, true, nullptr, true},
        {"plain text, conversions", String(u"Speed\nRpm\n"), kConversions, true, nullptr, false},
        {"broken markup", String(u"<opalite><alarm"), kAny, true, nullptr, true},
        {"no channel type", groupOnly, kAny, true, nullptr, false},
        {"a logic sensor after a group", groupThenLogic, kAny, true, "a", false},
        {"a logic sensor is no conversion", groupThenLogic, kConversions, true, "s", false},
        {"maths before a scalar", mathsFirst, kAny, true, "m", false},
        {"too long to be a sensor", String(u"<") + String((16u << 20), u' '), kAny, true, nullptr, true},
    };
    for (const Case& c : cases) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        SensorClipboard record(SensorPasteRights{}, c.kinds);
        readSensorClipboard(record);
        EXPECT_EQ(record.textFound, c.textFound) << c.what;
        EXPECT_EQ(record.sensor ? Opalite5::getUtf8Value(record.sensor, VID_NAME) : "", c.name ? c.name : "")
            << c.what;
        EXPECT_EQ(utf8Of(record.error), c.error ? kInvalid : "") << c.what;
        EXPECT_EQ(clipboard.depth, 0) << c.what;
    }
}

TEST_F(SensorClipboardTest, SensorTextOnTheClipboardBeginsWithMarkup)
{
    struct Case {
        std::optional<String> text;
        bool offered;
    };
    // Only the first character counts. A lone '<' is offered although it could never be read as a
    // sensor, because the question is meant to be cheap and the paste gives the real answer.
    const Case cases[] = {
        {std::nullopt, false}, {String(), false},        {String(u"2.5"), false},
        {String(u" <opalite/>"), false}, {String(u"<"), true}, {String(u"<opalite/>"), true},
    };
    for (const Case& c : cases) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        EXPECT_EQ(sensorTextOnClipboard(), c.offered) << utf8Of(c.text.value_or(String(u"(none)")));
        // One read for each question, also when there is no text to be had.
        EXPECT_EQ(clipboard.reads, 1);
        // Asked for a menu's state: no busy cursor.
        EXPECT_EQ(clipboard.busySpans, 0);
    }
    zarn::Clipboard::install(nullptr);
    EXPECT_FALSE(sensorTextOnClipboard());
}

// --- paste ---

TEST_F(SensorClipboardTest, PasteTakesTheSensorAsOneStepAndKeepsItsNameAndUuid)
{
    const String text = copiedText("Gain");
    zarn::test::MemoryClipboard clipboard;
    clipboard.setText(text);
    // The address from before the paste shows further down that the paste wrote into Oil's own
    // sensor and did not put another object in its place.
    const SetupItem* own = live("Oil")->sensor().get();
    EXPECT_TRUE(canPasteSensorFromClipboard(live("Oil"), {}));
    // An empty string means the paste was done; any other text is the reason for a refusal.
    EXPECT_EQ(pasteSensorFromClipboard(live("Oil"), {}), String());
    settle();
    // Multiplier and offset both change, from 1 to 2.5 and from 0 to 10, but the user gets a
    // single step to undo.
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(utf8Of(lastLabel()), "Paste sensor on channel Oil");
    const RCPtr<SetupItem> sensor = live("Oil")->sensor();
    EXPECT_EQ(sensor.get(), own);
    EXPECT_EQ(multiplierOf(*sensor), 2.5);
    EXPECT_EQ(offsetOf(*sensor), 10.0);
    // Name and UUID belong to the receiving sensor: Gain's values arrive without the name "Gain
    // x1".
    EXPECT_EQ(utf8Of(nameOf(*sensor)), "Oil x1");
    std::string uuid;
    sensor->getRawString(VID_UUID_STR, uuid);
    EXPECT_EQ(uuid, kUuid);

    // One undo has to bring back both values, which shows that no part of the paste was recorded
    // outside the step.
    history.undo();
    settle();
    EXPECT_EQ(multiplierOf(*live("Oil")->sensor()), 1.0);
    EXPECT_EQ(offsetOf(*live("Oil")->sensor()), 0.0);
}

TEST_F(SensorClipboardTest, ASensorOfAnotherKindReplacesTheKindWhenTheKindMayChange)
{
    const String text = copiedText("Msg");
    zarn::test::MemoryClipboard clipboard;
    clipboard.setText(text);
    // Default rights allow a change of kind, so the bit string may take the place of the scalar.
    EXPECT_EQ(pasteSensorFromClipboard(live("Oil"), {}), String());
    settle();
    // The channel's own type follows its sensor, and the change is still one step that a single
    // undo turns back to a scalar.
    EXPECT_EQ(live("Oil")->getTid(), TID_BIT_STRING);
    EXPECT_EQ(history.position(), 1);
    history.undo();
    settle();
    EXPECT_EQ(live("Oil")->getTid(), TID_SCALAR);
}

TEST_F(SensorClipboardTest, ARefusedPasteSaysWhyAndChangesNothing)
{
    const String bits = copiedText("Msg");
    const String function = copiedText("Water");
    const String scalar = copiedText("Gain");
    const String noSensor = itemsText([](OP5_ITEM root) { appendNamedItem(root, TID_OUTPUT, "o"); });
    // The first flag allows a change of the conversion at all, the second a change of its kind.
    // With {true, false} a scalar may still take another scalar's values; with {false, false}
    // nothing may be pasted.
    constexpr SensorPasteRights kFixedKind{true, false};
    constexpr SensorPasteRights kLocked{false, false};
    struct Case {
        const char* what;
        const char* channel;
        std::optional<String> text;
        SensorPasteRights rights;
        const char* message;
        // By the Paste command's test and the paste together.
        int reads;
    };
    // Two reads are one by the command's test and one by the paste. Locked rights are decided
    // before the clipboard is looked at, so they cost none, and without a channel the two calls
    // make one read between them.
    const Case cases[] = {
        {"a bit string onto a scalar of fixed kind", "Oil", bits, kFixedKind, kWrongKind, 2},
        {"a function onto a scalar of fixed kind", "Oil", function, kFixedKind, kWrongKind, 2},
        {"text that is no sensor data", "Oil", String(u"<opalite><scalar"), SensorPasteRights{}, kInvalid, 2},
        {"plain text", "Oil", String(u"2.5"), SensorPasteRights{}, kWrongKind, 2},
        {"no sensor in the data", "Oil", noSensor, SensorPasteRights{}, kWrongKind, 2},
        // Neither the Paste command's test nor the paste reads the clipboard.
        {"a conversion that may not change", "Oil", scalar, kLocked, kWrongKind, 0},
        {"a channel without a sensor", "C1", scalar, SensorPasteRights{}, kWrongKind, 2},
        {"no channel", nullptr, scalar, SensorPasteRights{}, kWrongKind, 1},
    };
    for (const Case& c : cases) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        const GuardedPtr<Channel> target = c.channel ? live(c.channel) : GuardedPtr<Channel>();
        // Without a target there is no channel to compare, so Oil is watched instead.
        const Snapshot before = snapshot(c.channel ? c.channel : "Oil");
        // The command's state and the paste must agree. The paste is called even so, because it
        // has to refuse by itself and give the reason.
        EXPECT_FALSE(canPasteSensorFromClipboard(target, c.rights)) << c.what;
        EXPECT_EQ(utf8Of(pasteSensorFromClipboard(target, c.rights)), c.message) << c.what;
        settle();
        EXPECT_TRUE(snapshot(c.channel ? c.channel : "Oil") == before) << c.what;
        EXPECT_EQ(clipboard.reads, c.reads) << c.what;
    }
    // The history is shared by all the cases, so a step left by one of them would show here.
    EXPECT_EQ(history.position(), 0);
}

// The frame asks the Paste command's state each time it refreshes its
// commands, at idle time: never with the busy cursor, which is set on every
// window, and a clipboard without text is not read at all.
TEST_F(SensorClipboardTest, ThePasteCommandsStateShowsNoBusyCursorAndReadsNoClipboardWithoutText)
{
    struct Case {
        const char* what;
        // Null for an empty clipboard.
        const char* format;
        String bytes;
        bool pastes;
        int reads;
    };
    // Whether there is text at all is learned from the format, without a read. Plain text costs
    // one read, since only its content shows that it is no sensor.
    const Case cases[] = {
        {"an empty clipboard", nullptr, String(), false, 0},
        {"another program's picture", "image/png", String(u"png"), false, 0},
        {"plain text", zarn::Clipboard::kTextFormat, String(u"2.5"), false, 1},
        {"a copied sensor", zarn::Clipboard::kTextFormat, copiedText("Gain"), true, 1},
    };
    for (const Case& c : cases) {
        // A clipboard on which nothing is held serves as the empty one.
        MemoryClipboard clipboard;
        if (c.format != nullptr)
            clipboard.hold(c.format, zarn::toUtf8(c.bytes));
        EXPECT_EQ(canPasteSensorFromClipboard(live("Oil"), {}), c.pastes) << c.what;
        EXPECT_EQ(clipboard.reads, c.reads) << c.what;
        EXPECT_EQ(clipboard.busySpans, 0) << c.what;
    }
}

TEST_F(SensorClipboardTest, ASensorOfTheSameKindPastesOntoAChannelOfFixedKind)
{
    const String text = copiedText("Gain");
    zarn::test::MemoryClipboard clipboard;
    clipboard.setText(text);
    // Gain and Oil are both scalars, so the missing right to change the kind does not matter.
    constexpr SensorPasteRights kFixedKind{true, false};
    EXPECT_TRUE(canPasteSensorFromClipboard(live("Oil"), kFixedKind));
    EXPECT_EQ(pasteSensorFromClipboard(live("Oil"), kFixedKind), String());
    settle();
    EXPECT_EQ(multiplierOf(*live("Oil")->sensor()), 2.5);
    EXPECT_EQ(history.position(), 1);
}

TEST_F(SensorClipboardTest, ARecordReadForAnyChannelTypePastesItsSensorOrSaysWhyNot)
{
    const String function = copiedText("Water");
    const String groupOnly = itemsText([](OP5_ITEM root) { appendNamedItem(root, TID_GROUP, "g"); });
    struct Case {
        const char* what;
        String text;
        const char* message;
    };
    // The same "2.5" that a direct paste answers with the wrong-kind message is invalid data here,
    // because a record for channel types reads every text and keeps the error for the paste to
    // return. The group reads well but gives no sensor, which leaves the wrong-kind message.
    const Case cases[] = {
        {"no channel type", groupOnly, kWrongKind},
        {"no store data", String(u"2.5"), kInvalid},
    };
    for (const Case& c : cases) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        // Reading and pasting are separate steps here: the record must be filled first, and
        // pasteReadSensor() then works from it.
        SensorClipboard record(SensorPasteRights{}, SensorClipboardKinds::ChannelTypes);
        readSensorClipboard(record);
        const Snapshot before = snapshot("Oil");
        EXPECT_EQ(utf8Of(pasteReadSensor(record, live("Oil"))), c.message) << c.what;
        settle();
        EXPECT_TRUE(snapshot("Oil") == before) << c.what;
    }
    // The accepted paste comes after the refusals, as it really changes Oil. The position of 1
    // below therefore also shows that the refused ones left no step.
    zarn::test::MemoryClipboard clipboard;
    clipboard.setText(function);
    SensorClipboard record(SensorPasteRights{}, SensorClipboardKinds::ChannelTypes);
    readSensorClipboard(record);
    EXPECT_EQ(pasteReadSensor(record, live("Oil")), String());
    settle();
    EXPECT_EQ(live("Oil")->getTid(), TID_FUNCTION);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(utf8Of(lastLabel()), "Paste sensor on channel Oil");
}
