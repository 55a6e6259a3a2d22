// What the channel editor lets the user change, channel by channel, and
// which conversion types the type selector offers per display and mode.

#include "../model/ChannelDocument.h"

#include <channels/pages/ChannelEditorCapabilities.h>
#include <channels/pages/ChannelSensorTypeTable.h>

#include <opalite5/Identifiers.h>

#include <set>
#include <string>

namespace {

using channels::ChannelEditorCapabilities;
using channeltest::FileBuilder;
using T = ChannelSensorType;
using Caps = ChannelEditorCapabilities;

// These groups hold bits that mostly come and go together, so a case row below reads as a list of
// editor rows. Where a channel gets just part of a group, the row spells out the single bits, as
// Calc does with OutputUnitsEditable alone.
constexpr uint32_t kName = Caps::NameEditable;
constexpr uint32_t kUnits = Caps::UnitsShown | Caps::UnitsEnabled;
constexpr uint32_t kOutIn = Caps::OutputUnitsEditable | Caps::InputUnitsEditable;
constexpr uint32_t kConversion = Caps::ConversionShown | Caps::ConversionTypeEditable | Caps::ConversionEditable;
constexpr uint32_t kInput = Caps::PrimaryInputEditable | Caps::PrimaryInputShown;

// Channels of most kinds: an analogue and a CAN input; scalar, maths,
// toggle, on-change, text, ETA and bare outputs; predefined ones; two that
// share one scalar.
void capabilityChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_MOTEC_CAN_SOURCE, "ECU Gear");
    // The conversion item it makes can be reached as the channel's name plus " sensor"; the line
    // that sets VID_HIDDEN for FixedShown depends on that naming. A null source stands for a maths
    // conversion, which gets no input here.
    const auto withSensor = [&f](const char* name, uint16_t tid, const char* source) {
        channeltest::outputWithSensor(f, name, tid, source);
    };
    withSensor("Oil", TID_SCALAR, "AN1");
    withSensor("Calc", TID_MATHS, nullptr);
    withSensor("Flip", TID_TOGGLE_SSR, "AN1");
    withSensor("Change", TID_ON_CHANGE, "AN1");
    withSensor("Msg", TID_BIT_STRING, "AN1");
    // The text case depends on this value: with output type 2 the bit string is expected to
    // classify as Text and to lose its unit rows.
    f.set("Msg", VID_OUTPUT_TYPE, uint16_t{2});
    // Gear repeats Oil with a CAN source in place of the analogue one, so the extra CanSourceInput
    // bit can come from nothing but the kind of input.
    withSensor("Gear", TID_SCALAR, "ECU Gear");
    withSensor("Eta", TID_ETA_SSR, "AN1");
    f.output("Bare");
    withSensor("Fixed", TID_SCALAR, "AN1");
    // Predefined takes away the name, the unit choices and the edits of type and input. Fixed
    // keeps the units row and a read-only input row, and its conversion is not shown at all.
    f.set("Fixed", VID_PREDEFINED, uint8_t{1});
    withSensor("FixedCalc", TID_MATHS, nullptr);
    // A predefined maths channel still shows its conversion and lets it be edited, though its type
    // stays fixed. Compare Fixed, a scalar with the same flag, which shows none.
    f.set("FixedCalc", VID_PREDEFINED, uint8_t{1});
    withSensor("FixedShown", TID_SCALAR, "AN1");
    f.set("FixedShown", VID_PREDEFINED, uint8_t{1});
    // An explicit zero for VID_HIDDEN on the conversion item brings the conversion rows back. It
    // is the one difference between FixedShown and Fixed, so keep the two otherwise alike.
    f.set("FixedShown sensor", VID_HIDDEN, uint8_t{0});
    f.append(f.setupItem, TID_SCALAR, "twin scalar");
    for (const char* twin : {"Twin1", "Twin2"}) {
        f.output(twin);
        // Reference 65 leads from a channel to its conversion item. Both twins point at the same
        // scalar, which is what sets ConversionShared; Twin2 has no case of its own but must exist
        // for Twin1 to get the bit.
        f.link(twin, 65, "twin scalar");
    }
}

// The bits are compared as a whole, so a case fails on a bit too many as well as on one too few. A
// new capability bit therefore has to be added to each row that should have it.
struct CapabilityCase {
    const char* channel;
    ChannelSensorType type;
    uint32_t bits;
};

class ChannelEditorCapabilitiesTest : public channeltest::ChannelDocumentTest {};

TEST_F(ChannelEditorCapabilitiesTest, EachKindOfChannelGetsItsRows)
{
    open(capabilityChannels);
    // Read the rows as differences from Oil, which has all five groups. Flip and Change lose the
    // input group, Msg and Eta the units, and Bare the conversion rows along with the input edit.
    const CapabilityCase cases[] = {
        {"Oil", T::Linear, kName | kUnits | kOutIn | kConversion | kInput},
        // Maths reads its inputs from its script: the row is shown, not edited.
        {"Calc", T::Maths, kName | kUnits | Caps::OutputUnitsEditable | kConversion | Caps::PrimaryInputShown},
        {"Flip", T::Toggle, kName | kUnits | kOutIn | kConversion},
        {"Change", T::OnChange, kName | kUnits | kOutIn | kConversion},
        {"Msg", T::Text, kName | kConversion | kInput},
        {"Gear", T::Linear, kName | kUnits | kOutIn | kConversion | kInput | Caps::CanSourceInput},
        // Time-valued: no units.
        {"Eta", T::Eta, kName | kConversion | kInput},
        {"Bare", T::None, kName | kUnits | Caps::PrimaryInputShown},
        {"Fixed", T::Linear, kUnits | Caps::PrimaryInputShown},
        {"FixedCalc", T::Maths, kUnits | Caps::ConversionShown | Caps::ConversionEditable | Caps::PrimaryInputShown},
        {"FixedShown", T::Linear, kUnits | Caps::ConversionShown | Caps::ConversionEditable | Caps::PrimaryInputShown},
        {"Twin1", T::Linear, kName | kUnits | kOutIn | kConversion | kInput | Caps::ConversionShared},
    };
    for (const CapabilityCase& c : cases) {
        const Caps caps =
            Caps::fromChannel(zarn::GuardedPtr<Channel>(&unified(zarn::String(c.channel).c_str())));
        EXPECT_EQ(caps.conversionType, c.type) << c.channel;
        EXPECT_EQ(caps.bits, c.bits) << c.channel << std::hex << " got 0x" << caps.bits << " want 0x" << c.bits;
        // The flags are checked against the channel itself rather than a literal, so the table
        // need not change when the flags of a kind do.
        EXPECT_EQ(caps.channelFlags, unified(zarn::String(c.channel).c_str()).kindFlags()) << c.channel;
    }
}

TEST_F(ChannelEditorCapabilitiesTest, NoChannelShowsOnlyThePrimaryInputRow)
{
    open(capabilityChannels);
    // An empty pointer is valid input and means that no channel is selected. The result still has
    // the input row's bit, so it is not the same as zero.
    const Caps none = Caps::fromChannel({});
    EXPECT_EQ(none.bits, uint32_t{Caps::PrimaryInputShown});
    EXPECT_EQ(none.channelFlags, 0u);
    EXPECT_EQ(none.conversionType, T::None);
    // All three calls share 0x400, so the other bit decides: 0x800 or 0x400000 takes the units
    // away, while 0x2 leaves them.
    EXPECT_FALSE(Caps::hasUnits(0x400 | 0x800));
    EXPECT_FALSE(Caps::hasUnits(0x400 | 0x400000));
    EXPECT_TRUE(Caps::hasUnits(0x400 | 0x2));
}

// The library flag is passed straight to the query as its last argument. The two SensorLibrary
// rows for mode 0 differ in that flag alone and show that it decides whether the type is offered.
struct SupportCase {
    const char* file;
    int mode;
    ChannelSensorType type;
    bool library;
    bool offered;
};

TEST_F(ChannelEditorCapabilitiesTest, TheSelectorOffersWhatTheDisplayAndModeAllow)
{
    // vx24 offers all it supports; ovkvx7 a short list; twb700 no function tables.
    const SupportCase cases[] = {
        {"a.vx24.zvs", 0, T::None, true, true},
        {"a.vx24.zvs", 0, T::Maths, true, true},
        {"a.vx24.zvs", 0, T::Filter, true, true},
        {"a.vx24.zvs", 0, T::SensorLibrary, true, true},
        {"a.vx24.zvs", 0, T::SensorLibrary, false, false},
        {"a.vx24.zvs", 0, T::TimeOfDay, true, false},
        {"a.vx24.zvs", 0, T::HistoryString, true, false},
        {"a.vx24.zvs", 1, T::None, true, false},
        {"a.vx24.zvs", 1, T::Maths, true, false},
        {"a.vx24.zvs", 1, T::Linear, true, true},
        {"a.vx24.zvs", 1, T::EcuText, true, true},
        {"b.ovkvx7.zvs", 0, T::Maths, true, true},
        {"b.ovkvx7.zvs", 0, T::Bitmask, true, false},
        {"b.ovkvx7.zvs", 1, T::Function, true, true},
        {"b.ovkvx7.zvs", 1, T::EcuText, true, false},
        {"c.twb700.zvs", 1, T::Function, true, false},
        {"c.twb700.zvs", 1, T::Bitmask, true, true},
        {"c.twb700.zvs", 0, T::Maths, true, false},
    };
    for (const SupportCase& c : cases) {
        // Each case opens an empty document, because the answer must come from the display, the
        // mode and the library flag and not from any channel. The file name is the one thing that
        // tells the displays apart here.
        open([](FileBuilder&) {}, c.file);
        EXPECT_EQ(channels::isSensorTypeSupported(*model, c.mode, c.type, c.library), c.offered)
            << c.file << " mode " << c.mode << " " << zarn::toUtf8(channelSensorTypeName(c.type))
            << (c.library ? "" : " without library");
    }
}

TEST_F(ChannelEditorCapabilitiesTest, TheTypeTableMatchesTheStoreTypes)
{
    // Every offered type's TID maps back to the type; the order has each once.
    std::set<ChannelSensorType> seen;
    // The order is what the selector offers, so a type listed twice would appear twice. Inserting
    // into the set reports a repeat through its second member, which turns false.
    for (const ChannelSensorType type : channels::channelSensorTypeOrder()) {
        EXPECT_TRUE(seen.insert(type).second) << static_cast<int>(type);
        // An offered type needs a help key. TimeOfDay has none, as the last check shows, so adding
        // it to the order without giving it a key would fail here.
        EXPECT_NE(channels::channelSensorTypeHelpKey(type), nullptr);
        // Zero means that a type has no TID of its own, and then there is nothing to map back.
        // Filter is such a type, as checked below, so the round trip covers just the types with a
        // TID.
        if (const uint16_t tid = channels::channelSensorTypeTid(type)) {
            EXPECT_EQ(channelSensorTypeOfTid(tid), type) << tid;
        }
    }
    EXPECT_EQ(channels::channelSensorTypeOrder().front(), T::Function);
    EXPECT_EQ(channels::channelSensorTypeTid(T::Filter), 0u);
    EXPECT_EQ(channels::channelSensorTypeHelpKey(T::TimeOfDay), nullptr);
}

} // namespace
