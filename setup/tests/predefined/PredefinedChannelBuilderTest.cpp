// The built-in items of a setup: made for a new setup from the display's
// description, repaired and upgraded on open, and left alone the second time.

#include "opalite5/testing/StoreWriteCounter.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <setup/channels/CanIdPair.h>
#include <setup/predefined/PredefinedChannelBuilder.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs PredefinedChannelBuilder on in-memory stores and checks the items, values and links it
// leaves behind. Most tests describe a display with bareType or fullType, run createAndEnsure,
// change the store by hand as a user or an older setup would, then run ensurePredefinedItems and
// look at the result through the fixture's lookups. Many end with expectSecondPassWritesNothing,
// because a repair that writes again on a finished setup would change a document just by opening
// it. The later tests go through SetupModel with an installed parts factory, saving and opening
// real files, and the last ones check the page key events and the channel records alone.
constexpr uint16_t kDisplayTid = EQUIP_VX24;

// A model with nothing but two screens and one CAN port.
DisplayTypeInfo bareType(uint16_t type = 1)
{
    // nCAN is not set, so the single port comes from the default of DisplayTypeInfo. The tests
    // that expect one connection after a bare build rest on that default, as do those that expect
    // no analogues, speeds or logging.
    DisplayTypeInfo info;
    info.type = type;
    info.nScreens = 2;
    return info;
}

// Every gate of the capability channels open.
DisplayTypeInfo fullType(uint16_t type = 1)
{
    // Starts from bareType, so the screen count stays 2 and the type number still decides the
    // rules that differ by model. Type 1, 3 and 0xFFFF give different channels from the same open
    // gates.
    DisplayTypeInfo info = bareType(type);
    info.name = "M1";
    info.nSpeeds = 2;
    info.nCAN = 2;
    info.hasLogging = info.hasLapTime = info.hasCoDriver = info.hasEthernetStatusFlag = true;
    info.hasTextMessage = info.hasPageSelectA2D = info.hasUbloxGPS = info.hasUsbState = true;
    info.hasSDCardState = info.hasAudioControl = info.hasMenuControl = info.hasNoCANScreen = true;
    // One-digit and two-digit inputs stand together to show the padding: 3 becomes "A03 Raw" while
    // 12 stays "A12 Raw". Inputs 1, 2 and 3 are also named by the supply, board temperature and
    // thermocouple settings below, whose channels link to these raw channels, so taking one out
    // breaks those links.
    info.analogues = {1, 2, 3, 12, 17};
    // One record for each kind of sensor the builder can make: the linear one becomes a scalar,
    // the table a function with one pair per x value, the bit a bit mask.
    info.scaledAnalogues = {ScaledAnalogue::linear(1, "Oil Pressure", 0.5, 1.0, "pressure:bar"),
                            ScaledAnalogue::table(2, "Fuel Level", {0, 100, 200}, {0, 50, 100}, "ratio:%"),
                            ScaledAnalogue::bit("Door Open", 3)};
    info.buttons = {{7, "Button 1", "Button 1 State"}};
    info.lowSideDrivers = {{1, "LSD 1", 26}};
    info.thermocoupleAnalogue = 3;
    info.internalTempAnalogue = 2;
    info.batteryAnalogue = 1;
    info.deviceStatusTypes = {0, 1, 2, 5};
    for (const uint16_t tid :
         {TID_INTEGRATOR, TID_IF_SENSOR, TID_CASE, TID_HISTORY_STRING, TID_TOGGLE_SSR, TID_VALUE_OUT_OF_RANGE,
          TID_COLOUR_GRADIENT, TID_ETA_SSR, TID_TIMEOUT_SSR, TID_CD_TIMER_SSR, TID_TIME_OF_DAY, TID_FREEZE,
          TID_VX99_DISTANCE, TID_DIST_COUNTDOWN, TID_USER_MODIFIER, TID_STOPWATCH, TID_FUEL, TID_TXT_MSG_SSR,
          TID_AUDIO_CONTROL, TID_MENU_SSR, TID_PDU_CONTROL, TID_BIT_STRING})
        info.supportedSensorTypes.insert(tid);
    return info;
}

// The three LEDs cover three colour rules. L0 takes the default colour 3, L1 has the fixed colour
// 7, and L2 has flags 2 and gets 0 until a user chooses one. Passing 0 as allKind describes a
// layout without the second gauge.
std::shared_ptr<LEDLayout> ledLayout(uint16_t ledKind, uint16_t allKind)
{
    auto leds = std::make_shared<LEDLayout>();
    leds->layoutName = "LED GAUGE";
    leds->ledGaugeType = ledKind;
    leds->rulesGaugeType = allKind;
    leds->hasBrightness = true;
    leds->minBrightness = 2.0;
    leds->maxBrightness = 9.0;
    leds->defaultColourIndex = 3;
    for (uint16_t i = 0; i < 3; ++i) {
        DisplayLED item;
        item.index = i;
        item.label = zarn::fromUtf8("L" + std::to_string(i));
        leds->leds.push_back(item);
    }
    leds->leds[1].fixedColour = true;
    leds->leds[1].fixedColourIndex = 7;
    leds->leds[2].flags = 2;
    return leds;
}

// A null item gives an empty name. A lookup or link that finds nothing then fails as a plain
// string mismatch, and the test goes on instead of reading from a null handle.
std::string nameOf(OP5_ITEM item)
{
    return item ? Opalite5::getUtf8Value(item, VID_NAME) : std::string();
}

// Sizes its buffer by the stored value, so one call serves one, two and four byte fields. The
// bytes are joined without sign extension and as an integer, so doubles are read with getValueOr
// instead. A size of 0 gives 0, which looks like a stored zero; where that difference matters the
// tests ask OP5_hasValue.
int64_t intOf(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> bytes(OP5_getValueSize(item, vid));
    OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    int64_t value = 0;
    // Goes from the last byte to the first, since the lowest byte is stored first: bytes 01 18
    // give 0x18, then 0x1801. The test before the decrement lets the index reach 0 without
    // wrapping and skips an empty buffer.
    for (size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// Every item below the root, counted.
size_t itemCount(OP5_ITEM item)
{
    // Walks the tree with its own stack instead of recursion. Children are counted as they are
    // pushed, so the starting item itself is not in the result: a root holding one display with
    // one page gives 2.
    size_t count = 0;
    std::vector<OP5_ITEM> pending{item};
    while (!pending.empty()) {
        OP5_ITEM current = pending.back();
        pending.pop_back();
        for (const uint16_t tid : Opalite5::typeList(current))
            for (uint32_t i = 0; i < OP5_getItemCount(current, tid); ++i, ++count)
                pending.push_back(OP5_getItem(current, tid, static_cast<int32_t>(i)));
    }
    return count;
}

// GoogleTest makes a new fixture object for each test, so no store is carried over from one test
// to the next. The lookups start from the session on each call and keep no handles, which lets a
// test replace the session halfway and go on using them.
class PredefinedChannelBuilderTest : public ::testing::Test {
protected:
    Opalite5::Session session;

    // Makes a new builder on each call. A second pass therefore can't lean on anything the first
    // one remembered and must learn from the store what is already done.
    PredefinedChannelBuilder builder(const DisplayTypeInfo& info, uint16_t tid = kDisplayTid)
    {
        return PredefinedChannelBuilder(session.handle(), tid, info);
    }
    // Looks for kDisplayTid, whatever type the builder was given. The test that builds a
    // TID_SCREEN_PAGES display has to fetch its item from the root itself.
    OP5_ITEM display() const { return OP5_getItem(session.root(), kDisplayTid, 0); }
    // Searches the direct children of the display. Gauges sit below the pages and CAN sources
    // below EQUIP_EXTERNAL, so those are searched for from their own parents.
    OP5_ITEM named(uint16_t tid, const char* name) const
    {
        return OP5_findShallowUtf8(display(), tid, VID_NAME, name);
    }
    OP5_ITEM output(const char* name) const { return named(TID_OUTPUT, name); }
    // The id is compared through its address, so the parameter has to keep the 16-bit width in
    // which VID_IDNUM is stored. A wider type would hand over a key of another size.
    OP5_ITEM page(uint16_t id) const { return OP5_findShallow(display(), TID_SCREEN_PAGES, VID_IDNUM, &id); }
    std::string target(OP5_ITEM item, uint16_t rid) const { return nameOf(OP5_getReference(item, rid)); }

    // The repair pass again: nothing may be written.
    void expectSecondPassWritesNothing(const DisplayTypeInfo& info, uint16_t tid = kDisplayTid)
    {
        // The count is taken and the counter set up before the pass, so both cover all of it.
        // Comparing the calls with an empty list rather than checking a size makes a failure print
        // which writes happened. The tid must be the one of the first build, or the pass would
        // work on another kind of display.
        const size_t before = itemCount(session.root());
        op5test::StoreWriteCounter writes(session.handle());
        builder(info, tid).ensurePredefinedItems();
        EXPECT_EQ(writes.calls, std::vector<std::string>{});
        EXPECT_EQ(itemCount(session.root()), before);
    }
};

TEST_F(PredefinedChannelBuilderTest, NewSetupGetsPagesAndTheEventManager)
{
    // Two screens give pages 1 and 2. Page 0, which holds the hidden gauges, and page 253, which
    // holds the splash label, come on top, so the count is 4. Page 252 is absent because
    // hasNoCANScreen is off.
    const DisplayTypeInfo info = bareType();
    builder(info).createAndEnsure();

    EXPECT_EQ(intOf(display(), VID_DISPLAY_TYPE), 1);
    EXPECT_EQ(OP5_getItemCount(display(), TID_SCREEN_PAGES), 4u); // 0, 1, 2, 253
    for (const uint16_t id : {0, 1, 2, 253})
        EXPECT_NE(page(id), nullptr) << id;

    OP5_ITEM events = output("EVENT MGR");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(intOf(events, VID_IDNUM), 1);
    // The id is spread over two values, so both views are checked: the joined id with its extended
    // flag, and the raw second value. A codec change that still read its own output correctly
    // would pass the first check but alter what files hold, and the second would catch it.
    EXPECT_EQ(readCanIdPair(events, VID_CANCODE, VID_EXT_CAN_CODE).id, 0x118u | canid::kExtendedFlag);
    EXPECT_EQ(intOf(events, VID_EXT_CAN_CODE), 0x1801); // as setups always held it
    EXPECT_EQ(target(events, 65), "EVENT MGR");

    // One hidden gauge for it, renamed after its reference.
    OP5_ITEM zero = page(0);
    ASSERT_EQ(OP5_getItemCount(zero, TID_GAUGE), 1u);
    OP5_ITEM gauge = OP5_getItem(zero, TID_GAUGE, 0);
    EXPECT_EQ(nameOf(gauge), "EVENT MGR");
    EXPECT_EQ(intOf(gauge, VID_GAUGE), 10);
    EXPECT_EQ(OP5_getReference(gauge, 1), events);
    EXPECT_EQ(OP5_getItemCount(display(), TID_CONNECTION), 1u);
    EXPECT_EQ(OP5_getItemCount(session.root(), EQUIP_EXTERNAL), 1u);
    EXPECT_NE(output("CAN 1 status"), nullptr);
    EXPECT_EQ(output("CAN 2 status"), nullptr);

    expectSecondPassWritesNothing(info);
}

// A repair may fill in what is missing but must not put its defaults over codes already chosen.
// The number 9 and the id 0x321 both differ from the built-in values, so an overwrite would show.
TEST_F(PredefinedChannelBuilderTest, EventManagerKeepsCodesSetBefore)
{
    const DisplayTypeInfo info = bareType();
    builder(info).createAndEnsure();
    OP5_ITEM events = output("EVENT MGR");
    const uint16_t idnum = 9;
    OP5_setValue(events, VID_IDNUM, &idnum, 2);
    // 0x321 has no extended flag, and writing it leaves the event manager without
    // VID_EXT_CAN_CODE. The repair must take that as a complete id, not as a missing half, or it
    // would put 0x1801 back and change the id.
    ASSERT_TRUE(writeCanIdPair(events, 0x321, VID_CANCODE, VID_EXT_CAN_CODE));
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(intOf(events, VID_IDNUM), 9);
    EXPECT_EQ(readCanIdPair(events, VID_CANCODE, VID_EXT_CAN_CODE).id, 0x321u);
    EXPECT_FALSE(OP5_hasValue(events, VID_EXT_CAN_CODE));
}

TEST_F(PredefinedChannelBuilderTest, PagesGetColoursFontsAndLabels)
{
    DisplayTypeInfo info = bareType();
    // The size matters for the label, which is placed from the right and bottom edges: x is 480 -
    // 22 = 458 and y is 272 - 15 = 257.
    info.width = 480;
    info.height = 272;
    info.hasNoCANScreen = true;
    // Kept in a variable because the same builder is asked for one more page at the end of the
    // test.
    PredefinedChannelBuilder made = builder(info);
    made.createAndEnsure();

    EXPECT_FALSE(OP5_hasValue(page(0), VID_BK_RGB));
    OP5_ITEM one = page(1);
    // The first colour part lies in the lowest byte: 22, 29 and 31 make 0x1F1D16. Swapping the
    // order of the parts would still give a valid number but another colour.
    EXPECT_EQ(intOf(one, VID_BK_RGB), 22 | 29 << 8 | 31 << 16);
    EXPECT_EQ(intOf(one, VID_FILL_RGB), 253 | 184 << 8 | 19 << 16);
    EXPECT_EQ(intOf(one, VID_FONT_POINT_SIZE), 18);
    ASSERT_EQ(OP5_getItemCount(one, TID_GAUGE), 1u);
    OP5_ITEM label = OP5_getItem(one, TID_GAUGE, 0);
    EXPECT_EQ(nameOf(label), "1.");
    EXPECT_EQ(Opalite5::getUtf8Value(label, VID_VARSTR), "1.");
    EXPECT_EQ(intOf(label, VID_POSX), 480 - 22);
    EXPECT_EQ(intOf(label, VID_POSY), 272 - 15);
    EXPECT_EQ(intOf(label, VID_FONT_POINT_SIZE), 14);
    EXPECT_EQ(nameOf(OP5_getItem(page(253), TID_GAUGE, 0)), "Splash");
    // Page 252 is there because hasNoCANScreen was set above; a bare display has no such page.
    OP5_ITEM noCan = OP5_getItem(page(252), TID_GAUGE, 0);
    EXPECT_EQ(Opalite5::getUtf8Value(noCan, VID_VARSTR), "NO CAN DATA RECEIVED");
    EXPECT_EQ(intOf(noCan, VID_FONT_POINT_SIZE), 36);

    // Beyond the screens: colours and the font, no label.
    OP5_ITEM extra = made.createInitialisedScreenPage(40);
    EXPECT_TRUE(OP5_hasValue(extra, VID_SCREEN_RGB));
    EXPECT_EQ(OP5_getItemCount(extra, TID_GAUGE), 0u);
}

// Imported pages get the same treatment of colours as new ones but keep their gauge lists empty,
// since a label would be added to a page whose content comes from elsewhere.
TEST_F(PredefinedChannelBuilderTest, ImportedSetupPagesGetNoLabels)
{
    const DisplayTypeInfo info = bareType();
    builder(info).createAndEnsureImported();
    for (const uint16_t id : {1, 2, 253}) {
        EXPECT_TRUE(OP5_hasValue(page(id), VID_TEXT_RGB)) << id;
        EXPECT_EQ(OP5_getItemCount(page(id), TID_GAUGE), 0u) << id;
    }
}

// All gates of fullType are open here, yet the display's own type decides: nothing but a nested
// page 0 is made. The total of 2 is the display item and that page, and the type list shows that
// no outputs or sensors came along.
TEST_F(PredefinedChannelBuilderTest, ScreenPagesDisplayGetsPageZeroOnly)
{
    const DisplayTypeInfo info = fullType();
    builder(info, TID_SCREEN_PAGES).createAndEnsure();
    OP5_ITEM item = OP5_getItem(session.root(), TID_SCREEN_PAGES, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Opalite5::typeList(item), std::vector<uint16_t>{TID_SCREEN_PAGES});
    EXPECT_EQ(OP5_getItemCount(item, TID_SCREEN_PAGES), 1u);
    EXPECT_EQ(itemCount(session.root()), 2u);
    expectSecondPassWritesNothing(info, TID_SCREEN_PAGES);
}

TEST_F(PredefinedChannelBuilderTest, EveryCapabilityGateMakesItsChannels)
{
    const DisplayTypeInfo info = fullType();
    builder(info).createAndEnsure();

    // Analogues: a leading zero below 10 on a new setup.
    for (const char* name : {"A01 Raw", "A02 Raw", "A03 Raw", "A12 Raw"})
        EXPECT_NE(output(name), nullptr) << name;
    EXPECT_NE(named(TID_A2D, "A03 A/D"), nullptr);
    EXPECT_NE(named(TID_A2D, "A12 A/D"), nullptr);
    // The links of a raw channel show the pattern that the later checks use: reference 1 leads to
    // the input the channel reads, and reference 65 to the scalar, function, mask or other sensor
    // that turns it into a value.
    EXPECT_EQ(target(output("A03 Raw"), 1), "A03 A/D");
    EXPECT_EQ(target(output("A03 Raw"), 65), "x1 scalar");

    // Scaled analogues: scalar, function table, bit mask.
    OP5_ITEM oil = output("Oil Pressure");
    // Scaled channels are chained onto the raw ones. "Oil Pressure" reads "A01 Raw" and does not
    // go to the A/D item itself, so the raw channels have to exist before the scaled ones can be
    // linked.
    EXPECT_EQ(target(oil, 1), "A01 Raw");
    EXPECT_EQ(Opalite5::getUtf8Value(oil, VID_UNITS), "pressure:bar");
    EXPECT_EQ(OP5_getTid(OP5_getReference(oil, 65), nullptr), TID_SCALAR);
    OP5_ITEM fuel = named(TID_FUNCTION, "Fuel Level");
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(OP5_getItemCount(fuel, TID_FT_IOPAIR), 3u);
    EXPECT_EQ(OP5_getTid(OP5_getReference(output("Door Open"), 65), nullptr), TID_BITMASK);

    // Speeds, lap timing (no split laps), trip computer.
    EXPECT_EQ(intOf(named(TID_SPEED_SSR, "Speed Input 2"), VID_IDNUM), 2);
    EXPECT_EQ(target(output("Speed 2 Raw"), 1), "Speed Input 2");
    EXPECT_EQ(intOf(output("Fastest Lap Num"), VID_LT_TYPE), 1);
    // Type 1 has no split laps although hasLapTime is set; the same description with type 3 does
    // get them.
    EXPECT_EQ(output("Split Lap Time"), nullptr);
    // The distance is worked out from two inputs, the raw trip on reference 1 and the calibration
    // channel on reference 2. Both links are checked because swapped or missing inputs would leave
    // an item that looks complete by name.
    OP5_ITEM totalTrip = output("TotalTrip");
    EXPECT_EQ(target(totalTrip, 65), "DistCvtSSR");
    EXPECT_EQ(target(totalTrip, 1), "TotalTripRaw");
    EXPECT_EQ(target(totalTrip, 2), "CalibFactor");
    EXPECT_EQ(OP5_getItemCount(named(TID_MATHS, "DistCvtSSR"), TID_GROUP), 3u);

    // Buttons, thermocouple, board temperature, supply.
    EXPECT_EQ(target(output("Button 1 State"), 1), "Button 1");
    OP5_ITEM raw = output("Thermocouple Raw (M1)");
    // The order of the two inputs matters: the board temperature, input 2, is on reference 1 and
    // the thermocouple, input 3, on reference 2. They come from internalTempAnalogue and
    // thermocoupleAnalogue in fullType.
    EXPECT_EQ(target(raw, 1), "A02 Raw");
    EXPECT_EQ(target(raw, 2), "A03 Raw");
    EXPECT_EQ(OP5_getItemCount(named(TID_MATHS, "Thermocouple CJC (M1)"), TID_GROUP), 11u);
    EXPECT_EQ(OP5_getItemCount(named(TID_FUNCTION, "Thermocouple (M1)"), TID_FT_IOPAIR), 13u);
    EXPECT_EQ(target(output("Internal Temp. (M1)"), 65), "Internal T (M1)");
    EXPECT_EQ(target(output("Battery Volts (M1)"), 1), "A01 Raw");

    // Log memory, CAN, text message, status flags, screen selector.
    EXPECT_EQ(target(output("Log Mem Free (kB)"), 1), "Log Mem Free_SRC");
    EXPECT_EQ(OP5_getItemCount(display(), TID_CONNECTION), 2u);
    EXPECT_EQ(intOf(named(TID_FLAGS, "SD Card Status"), VID_STATUS_FLAGS), 6);
    EXPECT_EQ(intOf(output("CAN 2 status"), VID_OUTPUT_TYPE), 2);
    EXPECT_EQ(target(output("NEW SMS ALERT"), 65), "TXTMSGSSR");
    EXPECT_EQ(OP5_getItemCount(named(TID_FUNCTION, "ScreenSel ssr"), TID_FT_IOPAIR), 34u);
    EXPECT_EQ(target(output("EVENT MGR"), 1), "Screen selector");

    // Device information, GPS, audio, drivers, menu.
    EXPECT_EQ(Opalite5::getUtf8Value(output("Usage Time (hours)"), VID_UNITS), "time:h");
    EXPECT_EQ(target(output("Internal Storage Free M"), 65), "d1024 scalar");
    EXPECT_EQ(OP5_getItemCount(named(TID_BIT_STRING, "GPSi_Status"), TID_GROUP), 10u);
    // Names are unique per item type and not across types. The output "GPSi_Latitude" uses a
    // scalar called "GPSi_LongLat", while "GPSi_Status" exists both as an output and as a bit
    // string, so lookups must give the type as well.
    EXPECT_EQ(target(output("GPSi_Latitude"), 65), "GPSi_LongLat");
    EXPECT_EQ(intOf(named(TID_UBLOX_GPS_SOURCE, "GPSi_SatellitesInUse_Raw"), VID_IDNUM), 19);
    EXPECT_EQ(intOf(output("GPSi_Status"), VID_OUTPUT_TYPE), 2);
    EXPECT_EQ(OP5_getItemCount(named(TID_BIT_STRING, "Audio Volume Text"), TID_GROUP), 17u);
    EXPECT_EQ(target(output("Audio Volume Text"), 1), "Audio Volume Control");
    EXPECT_EQ(target(output("MENU CONTROL"), 65), "MENUSSR");
    EXPECT_NE(OP5_findShallowUtf8(page(0), TID_GAUGE, VID_NAME, "LSD 1"), nullptr);
    EXPECT_NE(OP5_findShallowUtf8(page(0), TID_GAUGE, VID_NAME, "LOGGER"), nullptr);
    EXPECT_NE(named(TID_ETA_SSR, "ETA_SSR"), nullptr);
    EXPECT_NE(named(TID_TIMEOUT_SSR, "Timeout Sensor"), nullptr);

    // One shared pass-through scalar.
    int x1 = 0;
    for (uint32_t i = 0; i < OP5_getItemCount(display(), TID_SCALAR); ++i)
        x1 += nameOf(OP5_getItem(display(), TID_SCALAR, static_cast<int32_t>(i))) == "x1 scalar";
    EXPECT_EQ(x1, 1);

    expectSecondPassWritesNothing(info);
}

// Three changes with three outcomes: an edited number in a built-in scalar is kept, a user's
// channel is left alone and not marked as built in, and a removed link is made again. Function
// tables follow another rule and are rewritten when they differ.
TEST_F(PredefinedChannelBuilderTest, SecondPassKeepsUserEdits)
{
    const DisplayTypeInfo info = fullType();
    builder(info).createAndEnsure();
    OP5_ITEM scalar = named(TID_SCALAR, "GPSi_LongLat");
    const double edited = 2.5;
    OP5_setValue(scalar, VID_MULTIPLIER, &edited, sizeof edited);
    OP5_ITEM user = Opalite5::appendItem(display(), TID_OUTPUT);
    OP5_setUtf8(user, VID_NAME, "My Channel");
    OP5_removeReference(output("Last Lap Time"), 65);

    builder(info).ensurePredefinedItems();
    EXPECT_EQ(Opalite5::getValueOr<double>(scalar, VID_MULTIPLIER, 0), 2.5);
    EXPECT_EQ(nameOf(user), "My Channel");
    // The mark has to stay off user channels, because the alias upgrade replaces a marked channel
    // and keeps an unmarked one. Marking this one by mistake would put it at risk on a later open.
    EXPECT_FALSE(OP5_hasValue(user, VID_PREDEFINED));
    // A missing link is made again.
    EXPECT_EQ(target(output("Last Lap Time"), 65), "LAPTIME_SSR");
    expectSecondPassWritesNothing(info);
}

// Type 3 differs from type 1 in several places at once: the second speed input has number 4
// instead of 2, the selector table has 24 pairs instead of 34, and split lap channels are made.
TEST_F(PredefinedChannelBuilderTest, DisplayType3NumbersSpeedsAndSplitsLaps)
{
    const DisplayTypeInfo info = fullType(3);
    builder(info).createAndEnsure();
    EXPECT_EQ(intOf(named(TID_SPEED_SSR, "Speed Input 1"), VID_IDNUM), 1);
    EXPECT_EQ(intOf(named(TID_SPEED_SSR, "Speed Input 2"), VID_IDNUM), 4);
    EXPECT_EQ(OP5_getItemCount(named(TID_FUNCTION, "ScreenSel ssr"), TID_FT_IOPAIR), 24u);
    EXPECT_EQ(intOf(output("Split Lap Num"), VID_LT_TYPE), 3);
    EXPECT_EQ(intOf(output("Split Lap Time"), VID_BOOL), 1);
    expectSecondPassWritesNothing(info);
}

// With type 0xFFFF the open gates are ignored: there are no speed or CAN status channels, even
// though the description asks for them. The connections still follow nCAN, here 3, and the event
// manager is still made.
TEST_F(PredefinedChannelBuilderTest, TestDisplayGetsOnlyCanConnections)
{
    DisplayTypeInfo info = fullType(0xFFFF);
    info.nCAN = 3;
    builder(info).createAndEnsure();
    EXPECT_EQ(OP5_getItemCount(display(), TID_CONNECTION), 3u);
    EXPECT_EQ(output("Speed 1 Raw"), nullptr);
    EXPECT_EQ(output("CAN 1 status"), nullptr);
    EXPECT_NE(output("EVENT MGR"), nullptr);
    expectSecondPassWritesNothing(info);
}

TEST_F(PredefinedChannelBuilderTest, OldDocumentsAreUpgradedOnce)
{
    DisplayTypeInfo info = fullType();
    info.analogues = {3};
    info.scaledAnalogues = {ScaledAnalogue::linear(3, "Oil", 1.0, 0.0, "")};
    info.scaledAnalogues[0].aliases = {"Old Oil", "User Oil"};
    // Builds with the bare description first, so none of the channels that info asks for exist
    // yet. The old items can then be added by hand without meeting their modern twins, and the
    // later pass with info has to do the upgrade.
    builder(bareType()).createAndEnsure();

    // As an old version left it.
    OP5_ITEM root = display();
    // Adds an item with nothing but a name, straight through the store. It carries no
    // VID_PREDEFINED, so a test that wants an item to count as built in must set the mark itself.
    const auto add = [&](uint16_t tid, const char* name) {
        OP5_ITEM item = Opalite5::appendItem(root, tid);
        OP5_setUtf8(item, VID_NAME, name);
        return item;
    };
    OP5_ITEM a3 = add(TID_OUTPUT, "A3 Raw");
    OP5_ITEM upper = add(TID_SCALAR, "x1 Scalar");
    const double half = 0.5;
    // Gives the wrongly spelled scalar a multiplier unlike the others. With the two scalars below
    // there are three candidates for one name, and the pass must bring them down to one while the
    // link of "A3 Raw" still leads to it.
    OP5_setValue(upper, VID_MULTIPLIER, &half, sizeof half);
    add(TID_SCALAR, "x1 scalar");
    add(TID_SCALAR, "x1 scalar");
    OP5_createReference(a3, 65, VID_NAME, upper);
    OP5_ITEM oldOil = add(TID_OUTPUT, "Old Oil");
    const uint8_t one = 1;
    // This mark is the one difference in kind between "Old Oil" and "User Oil", both listed as
    // aliases of "Oil". The marked one gives way to the new channel and its user is linked again;
    // the unmarked one stays with its link.
    OP5_setValue(oldOil, VID_PREDEFINED, &one, 1);
    OP5_ITEM userOil = add(TID_OUTPUT, "User Oil");
    OP5_ITEM maths = add(TID_OUTPUT, "Maths");
    OP5_createReference(maths, 1, VID_NAME, oldOil);
    OP5_createReference(maths, 2, VID_NAME, userOil);
    add(TID_ETA_SSR, "ETA SSR");
    // The two spaces in the name are intended: this is the old spelling that the pass has to turn
    // into "Timeout Sensor". The link from "Maths" shows whether references follow the change.
    OP5_ITEM timeout = add(TID_TIMEOUT_SSR, "Timeout  Sensor");
    OP5_createReference(maths, 3, VID_NAME, timeout);
    OP5_ITEM lsd = Opalite5::appendItem(page(0), TID_GAUGE);
    // Number 1 and kind 26 match the low side driver of fullType. The gauge is recognised by these
    // two values and not by its name, which is why the stale name becomes "LSD 1" and no second
    // gauge is needed.
    const uint16_t lsdId = 1, lsdKind = 26;
    OP5_setValue(lsd, VID_IDNUM, &lsdId, 2);
    OP5_setValue(lsd, VID_GAUGE, &lsdKind, 2);
    OP5_setUtf8(lsd, VID_NAME, "old driver name");

    builder(info).ensurePredefinedItems();

    // "A3 Raw" stays and gets no twin.
    EXPECT_EQ(output("A03 Raw"), nullptr);
    EXPECT_NE(output("A3 Raw"), nullptr);
    // One "x1 scalar" is left, and references follow the new name.
    int x1 = 0;
    for (uint32_t i = 0; i < OP5_getItemCount(root, TID_SCALAR); ++i) {
        const std::string name = nameOf(OP5_getItem(root, TID_SCALAR, static_cast<int32_t>(i)));
        x1 += name == "x1 scalar";
        EXPECT_NE(name, "x1 Scalar");
    }
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(target(a3, 65), "x1 scalar");
    // The built-in alias moved to the new channel; the user's one stays.
    EXPECT_EQ(output("Old Oil"), nullptr);
    EXPECT_EQ(target(maths, 1), "Oil");
    EXPECT_EQ(OP5_getReference(maths, 2), userOil);
    // Renamed singletons and their references.
    EXPECT_EQ(named(TID_ETA_SSR, "ETA SSR"), nullptr);
    EXPECT_NE(named(TID_ETA_SSR, "ETA_SSR"), nullptr);
    EXPECT_EQ(target(maths, 3), "Timeout Sensor");
    EXPECT_EQ(OP5_getItemCount(root, TID_TIMEOUT_SSR), 1u);
    EXPECT_EQ(nameOf(lsd), "LSD 1");

    expectSecondPassWritesNothing(info);
}

// When just the old spelling exists the item can be renamed, but here both are present. The old
// one must go and its reference must move to the kept item first in effect, so the check compares
// the handle itself and not the name, which both could share.
TEST_F(PredefinedChannelBuilderTest, BothNamesOfASingletonLeaveOne)
{
    DisplayTypeInfo info = bareType();
    info.supportedSensorTypes = {TID_ETA_SSR};
    builder(info).createAndEnsure();
    OP5_ITEM kept = named(TID_ETA_SSR, "ETA_SSR");
    ASSERT_NE(kept, nullptr);
    OP5_ITEM old = Opalite5::appendItem(display(), TID_ETA_SSR);
    OP5_setUtf8(old, VID_NAME, "ETA SSR");
    OP5_ITEM user = Opalite5::appendItem(display(), TID_OUTPUT);
    OP5_setUtf8(user, VID_NAME, "Uses ETA");
    OP5_createReference(user, 65, VID_NAME, old);
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(OP5_getItemCount(display(), TID_ETA_SSR), 1u);
    EXPECT_EQ(OP5_getReference(user, 65), kept);
}

// An output with the earlier name, without "(kB)", blocks its whole row: neither the new output
// nor its source "Log Mem Total_SRC" is made. The other rows are still made, and "Percent Free"
// has number 3 even though a row was left out.
TEST_F(PredefinedChannelBuilderTest, LogMemoryRowIsNotMadeBesideItsEarlierName)
{
    DisplayTypeInfo info = bareType();
    info.hasLogging = true;
    builder(bareType()).createAndEnsure();
    OP5_ITEM earlier = Opalite5::appendItem(display(), TID_OUTPUT);
    OP5_setUtf8(earlier, VID_NAME, "Log Mem Total");
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(output("Log Mem Total (kB)"), nullptr);
    EXPECT_NE(output("Log Mem Free (kB)"), nullptr);
    EXPECT_EQ(named(TID_QD10_LOG_INFO, "Log Mem Total_SRC"), nullptr);
    EXPECT_EQ(intOf(named(TID_QD10_LOG_INFO, "Log Mem Percent Free_SRC"), VID_IDNUM), 3);
    EXPECT_FALSE(OP5_hasValue(output("Log Status Raw"), VID_PREDEFINED));
}

// Each case changes the kind of the second connection and runs the repair. Kind 3 becomes 2 on
// type 1 but 4 on type 8, which also gets the load value; kind 6 is accepted as it is; a missing
// kind becomes 2.
TEST_F(PredefinedChannelBuilderTest, SecondCanConnectionIsRepaired)
{
    struct Case {
        uint16_t type;
        uint8_t kind;
        uint8_t expected;
        bool loadEnabled;
    };
    for (const Case c : {Case{1, 3, 2, false}, Case{8, 3, 4, true}, Case{1, 6, 6, false}, Case{1, 0, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << int(c.kind));
        // Each case needs an untouched store. Replacing the session drops the earlier items, so
        // handles from the previous round must not be used after this line.
        session = Opalite5::Session();
        DisplayTypeInfo info = bareType(c.type);
        info.nCAN = 2;
        builder(info).createAndEnsure();
        OP5_ITEM second = OP5_getItem(display(), TID_CONNECTION, 1);
        // In this table 0 does not mean a stored zero but that the value is deleted.
        if (c.kind == 0)
            OP5_deleteValue(second, VID_CONNECTION);
        else
            OP5_setValue(second, VID_CONNECTION, &c.kind, 1);
        builder(info).ensurePredefinedItems();
        ASSERT_EQ(OP5_getItemCount(display(), TID_CONNECTION), 2u);
        ASSERT_EQ(OP5_getItemCount(session.root(), EQUIP_EXTERNAL), 2u);
        // Fetched again so that the checks read what is now second in the list, whether the repair
        // changed the item or put another in its place.
        second = OP5_getItem(display(), TID_CONNECTION, 1);
        EXPECT_EQ(intOf(second, VID_CONNECTION), c.expected);
        EXPECT_EQ(OP5_hasValue(second, VID_CAN_LOAD_ENABLED), c.loadEnabled);
        expectSecondPassWritesNothing(info);
    }
}

// The store keeps values in the order they were written, and a gauge's kind is expected before the
// rest. "moved" has its kind last and is rearranged with the other values in their old order.
// "kept" also has its kind last but holds VID_REL_RATE, and such a gauge must stay as it is.
TEST_F(PredefinedChannelBuilderTest, GaugeValuesAreReorderedSoTheKindComesFirst)
{
    const DisplayTypeInfo info = bareType();
    builder(info).createAndEnsure();
    const uint16_t kind = 5, x = 17, rate = 1;
    OP5_ITEM moved = Opalite5::appendItem(page(1), TID_GAUGE);
    OP5_setValue(moved, VID_POSX, &x, 2);
    OP5_setUtf8(moved, VID_NAME, "moved");
    OP5_setValue(moved, VID_GAUGE, &kind, 2);
    OP5_ITEM kept = Opalite5::appendItem(page(1), TID_GAUGE);
    OP5_setUtf8(kept, VID_NAME, "kept");
    OP5_setValue(kept, VID_REL_RATE, &rate, 1);
    OP5_setValue(kept, VID_GAUGE, &kind, 2);

    builder(info).ensurePredefinedItems();
    EXPECT_EQ(Opalite5::valueList(moved), (std::vector<uint16_t>{VID_GAUGE, VID_POSX, VID_NAME}));
    EXPECT_EQ(intOf(moved, VID_POSX), 17);
    EXPECT_EQ(Opalite5::valueList(kept), (std::vector<uint16_t>{VID_NAME, VID_REL_RATE, VID_GAUGE}));
    expectSecondPassWritesNothing(info);
}

// Both gauges are new here, so the one for all LEDs is enabled and the single-LED one is not. When
// the LED gauge was there before, the outcome is the other way round.
TEST_F(PredefinedChannelBuilderTest, LedGaugesMadeTogetherEnableTheNewOne)
{
    DisplayTypeInfo info = bareType();
    info.leds = ledLayout(32, 41);
    builder(info).createAndEnsure();
    const uint16_t ledKind = 32, allKind = 41;
    OP5_ITEM led = OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &ledKind);
    OP5_ITEM all = OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &allKind);
    ASSERT_NE(led, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(nameOf(led), "LED GAUGE");
    EXPECT_EQ(nameOf(all), "LEDs");
    EXPECT_EQ(intOf(led, VID_ENABLED), 0);
    EXPECT_EQ(intOf(all, VID_ENABLED), 1);
    EXPECT_EQ(Opalite5::getValueOr<double>(all, VID_MAX, 0), 9.0);
    ASSERT_EQ(OP5_getItemCount(led, TID_GROUP), 3u);
    EXPECT_EQ(intOf(OP5_getItem(led, TID_GROUP, 0), VID_FILL_COLOUR), 3); // the default
    EXPECT_EQ(intOf(OP5_getItem(led, TID_GROUP, 1), VID_FILL_COLOUR), 7); // fixed
    EXPECT_EQ(intOf(OP5_getItem(led, TID_GROUP, 2), VID_FILL_COLOUR), 0); // its own
    OP5_ITEM group = OP5_getItem(display(), TID_LED_GROUP, 0);
    EXPECT_EQ(nameOf(group), "All Screens");
    EXPECT_EQ(Opalite5::getUtf8Value(group, VID_CONNECTOR_JSON), "{pages:[0]}");

    // A colour the user gave the LED of bit 1 stays.
    const uint16_t chosen = 5;
    // The colour 0 of this LED is just a starting value. The pass must not treat 5 as a deviation
    // and reset it, unlike the colours that come from the layout.
    OP5_setValue(OP5_getItem(led, TID_GROUP, 2), VID_FILL_COLOUR, &chosen, 2);
    expectSecondPassWritesNothing(info);
    EXPECT_EQ(intOf(OP5_getItem(led, TID_GROUP, 2), VID_FILL_COLOUR), 5);
}

// The first build has no second gauge kind, so the LED gauge is made alone and enabled. When the
// layout later gains the second kind, the new gauge arrives disabled and the one already in use
// keeps working.
TEST_F(PredefinedChannelBuilderTest, LedGaugeThatExistedStaysEnabled)
{
    DisplayTypeInfo info = bareType();
    info.leds = ledLayout(32, 0);
    builder(info).createAndEnsure();
    info.leds = ledLayout(32, 41);
    builder(info).ensurePredefinedItems();
    const uint16_t ledKind = 32, allKind = 41;
    OP5_ITEM led = OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &ledKind);
    OP5_ITEM all = OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &allKind);
    EXPECT_EQ(intOf(led, VID_ENABLED), 1);
    EXPECT_EQ(intOf(all, VID_ENABLED), 0);
    expectSecondPassWritesNothing(info);
}

// Moving the colour to another value does not free the groups from VID_FILL_COLOUR: the default 3
// goes to VID_BK_RGB, and the fill colour must still be present in all three groups.
TEST_F(PredefinedChannelBuilderTest, GroupedLedGaugeGivesEveryGroupAFillColour)
{
    DisplayTypeInfo info = bareType();
    auto leds = ledLayout(32, 0);
    leds->colourVid = VID_BK_RGB; // the colour lives elsewhere
    info.leds = leds;
    builder(info).createAndEnsure();
    const uint16_t kind = 32;
    OP5_ITEM led = OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &kind);
    ASSERT_EQ(OP5_getItemCount(led, TID_GROUP), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(OP5_hasValue(OP5_getItem(led, TID_GROUP, i), VID_FILL_COLOUR)) << i;
    EXPECT_EQ(intOf(OP5_getItem(led, TID_GROUP, 0), VID_BK_RGB), 3);
    expectSecondPassWritesNothing(info);
}

TEST_F(PredefinedChannelBuilderTest, EventGaugesTakeTheNamesOfTheirChannels)
{
    const DisplayTypeInfo info = bareType();
    builder(info).createAndEnsure();
    OP5_ITEM channel = Opalite5::appendItem(display(), TID_OUTPUT);
    OP5_setUtf8(channel, VID_NAME, "Oil");
    // The reference number is a parameter because the kinds differ: a gauge of kind 10 finds its
    // channel on reference 66, one of kind 16 on reference 1.
    const auto gauge = [&](uint16_t kind, uint16_t rid, const char* name) {
        OP5_ITEM made = Opalite5::appendItem(page(0), TID_GAUGE);
        OP5_setUtf8(made, VID_NAME, name);
        OP5_setValue(made, VID_GAUGE, &kind, 2);
        OP5_createReference(made, rid, VID_NAME, channel);
        return made;
    };
    OP5_ITEM hidden = gauge(10, 66, "stale");
    OP5_ITEM event = gauge(16, 1, "stale");
    // Already carries the right name, which shows that the prefix is not added twice. The variable
    // hides the fixture's named() until the end of the test.
    OP5_ITEM named = gauge(16, 1, "Event: Oil");
    // Kind 7 is not an event gauge, so it keeps its name although it links to the same channel.
    OP5_ITEM other = gauge(7, 1, "stale");
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(nameOf(hidden), "Oil");
    EXPECT_EQ(nameOf(event), "Event: Oil");
    EXPECT_EQ(nameOf(named), "Event: Oil");
    EXPECT_EQ(nameOf(other), "stale");
    expectSecondPassWritesNothing(info);
}

TEST_F(PredefinedChannelBuilderTest, ScaledAnalogueSensorFollowsItsDescription)
{
    DisplayTypeInfo info = bareType();
    info.analogues = {4};
    // Has both a complete table and a bit mask. The mask wins, and the sensor becomes a
    // TID_BITMASK with value 8.
    ScaledAnalogue masked = ScaledAnalogue::table(4, "Masked", {0, 1}, {0, 1}, "");
    masked.bitMask = 8;
    // Has x values but no y values, so no table can be made from it. The record is then treated as
    // linear with its factor m, here 3.0, and gets a scalar.
    ScaledAnalogue halfTable = ScaledAnalogue::table(4, "Half", {0, 1}, {}, "");
    halfTable.m = 3.0;
    info.scaledAnalogues = {masked, halfTable, ScaledAnalogue::linear(9, "No Input", 1, 0, "speed:kph")};
    builder(info).createAndEnsure();
    EXPECT_EQ(OP5_getTid(OP5_getReference(output("Masked"), 65), nullptr), TID_BITMASK);
    EXPECT_EQ(intOf(named(TID_BITMASK, "Masked"), VID_LONG_BITMASK), 8);
    OP5_ITEM half = OP5_getReference(output("Half"), 65);
    EXPECT_EQ(OP5_getTid(half, nullptr), TID_SCALAR);
    EXPECT_EQ(Opalite5::getValueOr<double>(half, VID_MULTIPLIER, 0), 3.0);
    // Made, but left without units or sensor until its raw analogue exists.
    OP5_ITEM lonely = output("No Input");
    ASSERT_NE(lonely, nullptr);
    EXPECT_FALSE(OP5_hasValue(lonely, VID_UNITS));
    EXPECT_EQ(OP5_getReference(lonely, 65), nullptr);
    expectSecondPassWritesNothing(info);
}

// Built-in tables belong to the description, not to the user. An edited output in row 4 goes back
// to 100, and a fourth pair added to "Fuel Level" is taken away again, leaving the three pairs
// that end at x = 200.
TEST_F(PredefinedChannelBuilderTest, FunctionTablesAreRewrittenWhenTheyDiffer)
{
    DisplayTypeInfo info = fullType();
    builder(info).createAndEnsure();
    OP5_ITEM table = named(TID_FUNCTION, "Thermocouple (M1)");
    OP5_ITEM row = OP5_getItem(table, TID_FT_IOPAIR, 4);
    const double edited = 1.0;
    OP5_setValue(row, VID_FTO_DOUBLE, &edited, sizeof edited);
    OP5_ITEM fuel = named(TID_FUNCTION, "Fuel Level");
    Opalite5::appendItem(fuel, TID_FT_IOPAIR);
    builder(info).ensurePredefinedItems();
    // Reads through the handle taken before the pass, so it also shows that the row was corrected
    // in place and not replaced.
    EXPECT_EQ(Opalite5::getValueOr<double>(row, VID_FTO_DOUBLE, 0), 100.0);
    ASSERT_EQ(OP5_getItemCount(fuel, TID_FT_IOPAIR), 3u);
    EXPECT_EQ(Opalite5::getValueOr<double>(OP5_getItem(fuel, TID_FT_IOPAIR, 2), VID_FTI_DOUBLE, 0), 200.0);
    EXPECT_EQ(intOf(fuel, VID_PREDEFINED), 1);
    expectSecondPassWritesNothing(info);
}

TEST_F(PredefinedChannelBuilderTest, TripOutputsGetHiddenGauges)
{
    const DisplayTypeInfo info = fullType();
    builder(info).createAndEnsure();
    for (const char* name : {"TimeLap", "TotalTrip", "CountdownLap", "CDTimer"}) {
        OP5_ITEM gauge = OP5_findShallowUtf8(page(0), TID_GAUGE, VID_NAME, name);
        ASSERT_NE(gauge, nullptr) << name;
        EXPECT_EQ(intOf(gauge, VID_GAUGE), 10);
        EXPECT_EQ(intOf(gauge, VID_REL_RATE), 1);
        EXPECT_EQ(OP5_getReference(gauge, 66), output(name));
    }
    // fullType does support TID_STOPWATCH, so the absence of a gauge is a rule for this output and
    // not a closed gate.
    EXPECT_EQ(OP5_findShallowUtf8(page(0), TID_GAUGE, VID_NAME, "Stopwatch"), nullptr);
    EXPECT_EQ(Opalite5::getValueOr<double>(output("CalibFactor"), VID_MULTIPLIER, 0), 1.0);
}

TEST_F(PredefinedChannelBuilderTest, CanDrivenLedsGetSourcesAndChannels)
{
    DisplayTypeInfo info = bareType();
    auto leds = ledLayout(33, 0);
    leds->hasCanDrive = true;
    // Drive and flash signals share one gauge, so their links need separate numbers. LED 0 has its
    // drive source on reference 1 and its flash source on 100, the base given here.
    leds->flashReferenceBase = 100;
    leds->driveSignals[0] = {0x600, 8, 1};
    leds->flashSignals[0] = {0x601 | canid::kExtendedFlag, 16, 1};
    leds->hasCanBrightness = true;
    leds->brightnessSignal = {0x602, 0, 8};
    leds->removedGaugeTypes = {21};
    info.leds = leds;
    info.hasLogging = true; // its logger gauge kind is removed
    // Names the reference on which the event manager output holds the brightness source; the check
    // below reads "EVENT MGR" at 7.
    info.variableLEDBrightnessRID = 7;
    builder(info).createAndEnsure();

    OP5_ITEM ext = OP5_getItem(session.root(), EQUIP_EXTERNAL, 0);
    OP5_ITEM drive = OP5_findShallowUtf8(ext, TID_SOURCE, VID_NAME, "LED_drive_L0");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(readItemCanId(drive), 0x600u);
    EXPECT_EQ(intOf(drive, VID_CAN_DBC_START_BIT), 8);
    OP5_ITEM flash = OP5_findShallowUtf8(ext, TID_SOURCE, VID_NAME, "LED_flash_L0");
    EXPECT_EQ(readItemCanId(flash), 0x601u | canid::kExtendedFlag);
    const uint16_t kind = 33;
    OP5_ITEM led = OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &kind);
    EXPECT_EQ(target(led, 1), "LED_drive_L0");
    EXPECT_EQ(target(led, 100), "LED_flash_L0");
    // The CAN source and the output that reads it have the same name but live under different
    // parents, one below EQUIP_EXTERNAL and one below the display.
    EXPECT_EQ(target(output("LED_drive_L0"), 1), "LED_drive_L0");
    EXPECT_EQ(target(output("EVENT MGR"), 7), "LED_brightness");
    const uint16_t logger = 21;
    EXPECT_EQ(OP5_findShallow(page(0), TID_GAUGE, VID_GAUGE, &logger), nullptr);
    // The logger gauge is made and removed again on every pass, so only the
    // count is stable there; every other step writes nothing.
    const size_t before = itemCount(session.root());
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(itemCount(session.root()), before);
}

TEST_F(PredefinedChannelBuilderTest, DisplayType8ItemsAndKeyEvents)
{
    DisplayTypeInfo info = bareType(8);
    // Key events depend on the page number, and six screens are needed to reach page 5, which gets
    // two events where page 1 gets one.
    info.nScreens = 6;
    info.hasLapTime = true;
    info.supportedSensorTypes = {TID_PDU_CONTROL, TID_BIT_STRING, TID_TIMEOUT_SSR};
    builder(info).createAndEnsure();

    EXPECT_EQ(target(output("Time"), 65), "TimeSSR");
    EXPECT_NE(named(TID_TIMEOUT_SSR, "Timeout Operation"), nullptr);
    EXPECT_EQ(intOf(page(1), VID_IDNUM), 1);
    OP5_ITEM first = OP5_getItem(page(1), TID_KEYPAD_EVENT, 0);
    EXPECT_EQ(intOf(first, VID_EVENT_TYPE), 6);
    EXPECT_EQ(intOf(first, VID_COUNT), 2);
    EXPECT_EQ(OP5_getItemCount(page(5), TID_KEYPAD_EVENT), 2u);
    EXPECT_FALSE(OP5_hasValue(OP5_getItem(page(5), TID_KEYPAD_EVENT, 0), VID_COUNT));
    // Page 0: the twelve timer events, made before the page's own rules ran.
    ASSERT_EQ(OP5_getItemCount(page(0), TID_KEYPAD_EVENT), 12u);
    EXPECT_EQ(target(OP5_getItem(page(0), TID_KEYPAD_EVENT, 0), 66), "Count Up Timer");
    OP5_ITEM timerEvent = OP5_getItem(page(0), TID_KEYPAD_EVENT, 11);
    EXPECT_EQ(target(timerEvent, 66), "Count Down Timer");
    EXPECT_EQ(intOf(timerEvent, VID_PRIORITY), 5);
    EXPECT_EQ(intOf(timerEvent, VID_IDNUM), 2);
    EXPECT_NE(OP5_findShallowUtf8(page(0), TID_GAUGE, VID_NAME, "Count Up Timer"), nullptr);
    EXPECT_EQ(target(output("Battery Volts (Internal)"), 65), "Battery Volts (Internal)");
    EXPECT_EQ(OP5_getItemCount(named(TID_BIT_STRING, "PDUErrorStatusText"), TID_GROUP), 4u);
    EXPECT_EQ(intOf(named(TID_PDU_CONTROL, "PDUControl"), VID_PREDEFINED), 1);
    EXPECT_EQ(intOf(named(TID_TIME_FILTER_SSR, "Button Hold Filter"), VID_ROLLING_PERIOD), 1500);
    // No "Reset Button Status" when it was made: no links.
    EXPECT_EQ(OP5_getReference(output("Reset Button Hold"), 65), nullptr);

    expectSecondPassWritesNothing(info);
}

// Calls ensurePageKeyEvents directly. A full pass would first fill the empty page 0 with the
// twelve timer events, and the rule for an empty page would not come into play. hasLapTime is
// needed so that there is a "Fastest Lap Time" to link to.
TEST_F(PredefinedChannelBuilderTest, EmptyPageZeroGetsTheFastestLapEvent)
{
    DisplayTypeInfo info = bareType(8);
    info.nScreens = 6;
    info.hasLapTime = true;
    builder(info).createAndEnsure();
    OP5_deleteItems(page(0), TID_KEYPAD_EVENT);
    builder(info).ensurePageKeyEvents();
    ASSERT_EQ(OP5_getItemCount(page(0), TID_KEYPAD_EVENT), 1u);
    OP5_ITEM event = OP5_getItem(page(0), TID_KEYPAD_EVENT, 0);
    EXPECT_EQ(target(event, 66), "Fastest Lap Time");
    EXPECT_EQ(intOf(event, VID_KEY_ID), 1);
    EXPECT_EQ(intOf(event, VID_EVENT_TYPE), 2);
}

// Page 0 starts with five user events. The pass keeps the first three in their places and adds the
// twelve timer events after them, 3 + 12 = 15. On the next pass the timers are already there, so
// the fifteen events must not be cut back again.
TEST_F(PredefinedChannelBuilderTest, DisplayType8TrimsPageZeroKeyEventsOnce)
{
    DisplayTypeInfo info = bareType(8);
    info.nScreens = 6;
    builder(bareType(8)).createAndEnsure();
    // Start again from five user events on page 0.
    OP5_deleteItems(page(0), TID_KEYPAD_EVENT);
    std::vector<OP5_ITEM> user;
    for (uint8_t key = 10; key < 15; ++key) {
        OP5_ITEM event = Opalite5::appendItem(page(0), TID_KEYPAD_EVENT);
        OP5_setValue(event, VID_KEY_ID, &key, 1);
        user.push_back(event);
    }
    builder(info).ensurePredefinedItems();
    ASSERT_EQ(OP5_getItemCount(page(0), TID_KEYPAD_EVENT), 15u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OP5_getItem(page(0), TID_KEYPAD_EVENT, i), user[static_cast<size_t>(i)]);
    // The handle of the removed event is used just to ask whether it has left the tree.
    EXPECT_TRUE(OP5_isItemDetached(user[3]));
    EXPECT_EQ(target(OP5_getItem(page(0), TID_KEYPAD_EVENT, 3), 66), "Count Up Timer");
    expectSecondPassWritesNothing(info);
    EXPECT_EQ(OP5_getItemCount(page(0), TID_KEYPAD_EVENT), 15u);
}

TEST_F(PredefinedChannelBuilderTest, DisplayType8WithManyKeyEventsGetsNoTimers)
{
    const DisplayTypeInfo info = bareType(8);
    // Built as type 1 so that no timer items exist, and then given type 8 by hand. Building as
    // type 8 at once would already have made the timers that must not appear.
    builder(bareType(1)).createAndEnsure();
    const uint16_t type = 8;
    OP5_setValue(display(), VID_DISPLAY_TYPE, &type, 2);
    // Eighteen events are too many for the timers to be added, while five were trimmed to make
    // room in the test above. These tests hold both sides of the rule but not the exact limit.
    // Neither the events nor the timer channels may be made.
    for (uint8_t key = 0; key < 18; ++key) {
        OP5_ITEM event = Opalite5::appendItem(page(0), TID_KEYPAD_EVENT);
        OP5_setValue(event, VID_KEY_ID, &key, 1);
    }
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(OP5_getItemCount(page(0), TID_KEYPAD_EVENT), 18u);
    EXPECT_EQ(output("Count Up Timer"), nullptr);
    EXPECT_EQ(output("Count Down Timer"), nullptr);
}

// The status channel has to exist before "Reset Button Hold" is made, because the links are set
// when that output is made. Building as type 1 first leaves room to add it; a direct type 8 build
// leaves the output without links.
TEST_F(PredefinedChannelBuilderTest, ResetButtonHoldLinksToAnExistingStatus)
{
    const DisplayTypeInfo info = bareType(8);
    builder(bareType(1)).createAndEnsure();
    OP5_ITEM status = Opalite5::appendItem(display(), TID_OUTPUT);
    OP5_setUtf8(status, VID_NAME, "Reset Button Status");
    builder(info).ensurePredefinedItems();
    EXPECT_EQ(OP5_getReference(output("Reset Button Hold"), 1), status);
    EXPECT_EQ(target(output("Reset Button Hold"), 65), "Button Hold Filter");
}

TEST_F(PredefinedChannelBuilderTest, AnalogueNumbersAboveAByteAreRefused)
{
    DisplayTypeInfo info = bareType();
    builder(info).createAndEnsure();
    // 300 does not fit in a byte and would wrap to 44, linking the supply to a wrong input without
    // notice. The pass has to throw instead. The first build comes before the bad number so that
    // the exception is known to come from the repair.
    info.batteryAnalogue = 300;
    EXPECT_THROW(builder(info).ensurePredefinedItems(), zarn::narrow_cast_error);
}

TEST_F(PredefinedChannelBuilderTest, PredefinedNamesOfTheDisplayAreMarked)
{
    DisplayTypeInfo info;
    // setType fills in the description of the real model instead of a hand-made one. The loop then
    // holds the builder's marks against the model's own list of names; it says nothing about
    // marked outputs that are not on that list.
    info.setType(8);
    builder(info).createAndEnsure();
    for (uint32_t i = 0; i < OP5_getItemCount(display(), TID_OUTPUT); ++i) {
        OP5_ITEM out = OP5_getItem(display(), TID_OUTPUT, static_cast<int32_t>(i));
        if (info.isPredefinedChannel(nameOf(out))) {
            EXPECT_EQ(intOf(out, VID_PREDEFINED), 1) << nameOf(out);
        }
    }
}

// Every model the program supports: a second pass changes nothing.
class PredefinedForEveryModelTest : public PredefinedChannelBuilderTest,
                                    public ::testing::WithParamInterface<uint16_t> {};

// Uses the descriptions from setType, so combinations of gates that the hand-made types don't have
// are covered too. The event manager is asserted first, because a build that made nothing would
// also pass as one that writes nothing.
TEST_P(PredefinedForEveryModelTest, SecondPassWritesNothing)
{
    DisplayTypeInfo info;
    info.setType(GetParam());
    builder(info).createAndEnsure();
    ASSERT_NE(output("EVENT MGR"), nullptr);
    expectSecondPassWritesNothing(info);
}

// The numbers are written out, with 10, 11 and 14 left out, so a newly supported model gets this
// check when it is added here. 0xFFFF is the display that gets little more than CAN connections.
std::vector<uint16_t> predefinedForEveryModelTestModelsCases()
{
    return {
        1,
        2,
        3,
        4,
        5,
        6,
        7,
        8,
        9,
        12,
        13,
        15,
        16,
        17,
        18,
        19,
        20,
        21,
        22,
        23,
        24,
        25,
        0xFFFF};
}

INSTANTIATE_TEST_SUITE_P(Models, PredefinedForEveryModelTest,
                         ::testing::ValuesIn(predefinedForEveryModelTestModelsCases()));

} // namespace

// --- through the document ---

#include <setup/document/SetupModel.h>
#include <setup/predefined/PageKeyEvents.h>
#include <setup/predefined/PredefinedStructureBuilder.h>

#include "zarn/testing/TestSupport.h"

namespace {

// Supplies the structure builder that SetupModel needs to add built-in items. Each call hands a
// new object to the caller, who owns it.
class PredefinedParts : public setupparts::SetupPartsFactory {
public:
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override
    {
        return std::make_unique<PredefinedStructureBuilder>();
    }
};

// install is given the address of a member, so the factory has to be taken out in TearDown, before
// the fixture and parts are destroyed. A derived fixture that overrides either method must call
// this one too.
class PredefinedDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&parts); }
    void TearDown() override { setupparts::SetupPartsFactory::install(nullptr); }

    PredefinedParts parts;
};

TEST_F(PredefinedDocumentTest, NewSetupsGetTheirItemsAndOpeningAgainChangesNothing)
{
    zarn::test::TempDir dir("predefined-document");
    auto made = SetupModel::createNew(8);
    OP5_ITEM display = OP5_getItem(made->storeRoot(), EQUIP_VX24, 0);
    ASSERT_NE(display, nullptr);
    EXPECT_NE(OP5_findShallowUtf8(display, TID_OUTPUT, VID_NAME, "EVENT MGR"), nullptr);
    EXPECT_NE(OP5_findShallowUtf8(display, TID_OUTPUT, VID_NAME, "Count Up Timer"), nullptr);
    // Adding the built-in items to a new setup must not count as a user's change, or an untouched
    // document would ask to be saved.
    EXPECT_FALSE(made->isModified());
    const zarn::String path = dir.at("new.ovkvx7.zvs");
    ASSERT_TRUE(made->saveAs(path));
    const size_t saved = itemCount(made->storeRoot());

    // Opening runs over a file that is already complete, so the same count, an unmodified document
    // and an equal tree together show that nothing was added, marked or reordered.
    auto opened = SetupModel::create(path);
    EXPECT_EQ(itemCount(opened->storeRoot()), saved);
    EXPECT_FALSE(opened->isModified());
    EXPECT_TRUE(opened->storeRootItem()->isEqual(*made->storeRootItem()));
}

// The file is written by a bare session and not by SetupModel, so it holds a display with its type
// and compatibility number and no built-in items. Whatever is found after opening must have been
// added by the open.
TEST_F(PredefinedDocumentTest, OpeningABareSetupAddsTheBuiltInItems)
{
    zarn::test::TempDir dir("predefined-open");
    Opalite5::Session bare;
    OP5_ITEM setup = Opalite5::appendItem(bare.root(), EQUIP_VX24);
    const uint16_t type = 1;
    const uint32_t compatibility = 1;
    OP5_setValue(setup, VID_DISPLAY_TYPE, &type, sizeof type);
    OP5_setValue(setup, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility);
    const zarn::String path = dir.at("bare.vx24.zvs");
    ASSERT_EQ(bare.saveToFile(path), OP5_OK);

    auto opened = SetupModel::create(path);
    OP5_ITEM display = OP5_getItem(opened->storeRoot(), EQUIP_VX24, 0);
    EXPECT_NE(OP5_findShallowUtf8(display, TID_OUTPUT, VID_NAME, "EVENT MGR"), nullptr);
    EXPECT_GT(OP5_getItemCount(display, TID_SCREEN_PAGES), 1u);
}

// One row of the page table. changed is also the expected return value; where it is false,
// firstType is not looked at and stands at 0.
struct PageKeyCase {
    uint16_t page;
    int events;         // events the page holds before
    int expectedCount;  // events it holds after
    bool changed;
    uint8_t firstType;  // VID_EVENT_TYPE of the first event after
};

// Derives from the document fixture because createNew needs the installed factory.
class PageKeyEventsTest : public PredefinedDocumentTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<PageKeyCase>& cases();
    static const PageKeyCase& row() { return cases()[GetParam()]; }
};

// Starts at 0xFF, a value that no row of the table expects, so a read that delivers nothing can't
// pass for a stored 0.
uint8_t byteValue(const SetupItem& item, uint16_t vid)
{
    uint8_t value = 0xFF;
    item.getValue(vid, &value, sizeof value);
    return value;
}

TEST_P(PageKeyEventsTest, APageGetsTheEventsOfItsNumberOnceAndOthersAreLeftAlone)
{
    const PageKeyCase& c = row();
    auto made = SetupModel::createNew(8);
    zarn::RCPtr<SetupItem> page = made->rootItem()->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, c.page);
    // A new setup has no page for some of the numbers in the table; such a page is added with its
    // number so that the rule can be tried on it.
    if (!page) {
        page = made->rootItem()->appendChild(TID_SCREEN_PAGES);
        page->setValue(VID_IDNUM, &c.page, sizeof c.page);
    }
    ASSERT_TRUE(page);
    // createNew has already put key events on the pages. They are removed so that the row alone
    // decides how many are there before the call.
    page->clearChildGroup(TID_KEYPAD_EVENT);
    for (int i = 0; i < c.events; ++i)
        page->appendChild(TID_KEYPAD_EVENT);

    EXPECT_EQ(ensureDefaultPageKeyEvents(*page, c.page), c.changed);
    ASSERT_EQ(page->itemCount(TID_KEYPAD_EVENT), c.expectedCount);
    if (c.changed) {
        const zarn::RCPtr<SetupItem> first = page->item(TID_KEYPAD_EVENT, 0);
        EXPECT_EQ(byteValue(*first, VID_EVENT_TYPE), c.firstType);
        EXPECT_EQ(byteValue(*first, VID_KEY_ID), 5);
    }
    // The second time there is nothing left to do.
    EXPECT_FALSE(ensureDefaultPageKeyEvents(*page, c.page));
}

const std::vector<PageKeyCase>& PageKeyEventsTest::cases()
{
    // Built on the first call, so it is ready when the instantiation below asks for its size
    // during static initialisation. Page 4 swaps three events for one and page 6 swaps one for
    // two, while page 7 keeps its three. Page 0 gets nothing from this function; its fastest lap
    // event comes from the builder's ensurePageKeyEvents.
    static const std::vector<PageKeyCase> cases{
        PageKeyCase{1, 0, 1, true, 6},
        PageKeyCase{4, 3, 1, true, 6},
        PageKeyCase{5, 0, 2, true, 29},
        PageKeyCase{6, 1, 2, true, 29},
        PageKeyCase{7, 3, 3, false, 0},
        PageKeyCase{0, 0, 0, false, 0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageKeyEventsTest, ::testing::Range<std::size_t>(0, PageKeyEventsTest::cases().size()));

} // namespace

#include <setup/channels/ScaledAnalogue.h>

namespace {

TEST(PredefinedStatusChannelTest, RecordsOfEachKind)
{
    struct BitCase {
        unsigned bit;
        uint32_t mask;
    };
    // The bit number counts modulo 32.
    for (const BitCase c : {BitCase{0, 1u}, BitCase{31, 0x80000000u}, BitCase{32, 1u}, BitCase{33, 2u}}) {
        const PredefinedStatusChannel bit = PredefinedStatusChannel::bit("LED 1", c.bit);
        EXPECT_EQ(bit.analogueChannel, 17u);
        EXPECT_EQ(bit.bitMask, c.mask) << c.bit;
        EXPECT_EQ(bit.m, 1.0);
        EXPECT_EQ(bit.units, "");
    }
    PredefinedStatusChannel scaled = PredefinedStatusChannel::linear(0, "Internal 1V8", 0.001221, 0, "voltage:V");
    // A mask of 0 marks a record as not being a bit. A linear record that carried a mask would be
    // given a bit mask sensor instead of its scalar.
    EXPECT_EQ(scaled.bitMask, 0u);
    PredefinedStatusChannel table = PredefinedStatusChannel::table(3, "Temp", {0, 1}, {10, 20}, "temperature:C");
    // A move takes the strings and lists; the source gives nothing back twice.
    PredefinedStatusChannel moved = std::move(table);
    EXPECT_EQ(moved.name, "Temp");
    EXPECT_EQ(moved.functionReals.size(), 2u);
    EXPECT_EQ(scaled.units, "voltage:V");
}

} // namespace
