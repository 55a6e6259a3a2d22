/*
 * Creates and removes the items a setup needs to receive one of two M800 data sets on a CAN port.
 * The constructor lays out each set as a list of rows, whose order is stored in the setup as an
 * index. Applying a set first checks for refusals, then removes the port's old items, then makes a
 * raw source and a scaled channel for each row. Words that pack several values are split
 * afterwards into bit channels and, for set 1, single duty channels. Scalers and bitmasks are
 * found by name and shared between ports, while sources and channels carry a port suffix.
 */
#include <can/import/MotecM800.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace can {

namespace {

// A row of a data set's table: its name and the scaler's letter (u unit,
// t tenth, h hundredth, m thousandth, p per-256 percent, d double).
struct RowSpec {
    // The name is also a key: the bit and duty steps look up rows by exact text, and a row that is
    // not found is skipped without an error.
    const char* name;
    char scaler;
};

// Order matters in these tables, because setDataSet stores a row's position as VID_IDNUM. These 24
// rows take positions 0 to 23, so "Ground Speed Left" is 24 in set 1 and "Digital Input 1 Speed"
// is 24 in set 3. An inserted row would shift all those behind it.
constexpr RowSpec kCommonHead[] = {
    {"RPM", 'u'}, {"Throttle Position", 't'}, {"Manifold Pressure", 't'}, {"Air Temperature", 't'},
    {"Engine Temperature", 't'}, {"Lambda 1", 'm'}, {"Lambda 2", 'm'}, {"Exhaust Manifold Pressure", 't'},
    {"Mass Air Flow", 't'}, {"Fuel Temperature", 't'}, {"Fuel Pressure", 't'}, {"Oil Temperature", 't'},
    {"Oil Pressure", 't'}, {"Gear Voltage", 'h'}, {"Knock Voltage", 'h'}, {"Gear Shift Force", 't'},
    {"Exhaust Temperature 1", 'u'}, {"Exhaust Temperature 2", 'u'}, {"User Channel 1", 't'},
    {"User Channel 2", 't'}, {"User Channel 3", 't'}, {"User Channel 4", 't'}, {"Battery Voltage", 'h'},
    {"ECU Temperature", 't'},
};
// Both sets put four speeds before these 16 rows, so they take positions 28 to 43 in each, and
// "Fuel Used" follows at 44.
constexpr RowSpec kCommonMiddle[] = {
    {"Drive Speed", 't'}, {"Ground Speed", 't'}, {"Slip", 't'}, {"Aim Slip", 't'}, {"Launch RPM", 'u'},
    {"Lambda 1 Short Term Trim", 't'}, {"Lambda 2 Short Term Trim", 't'}, {"Lambda 1 Long Term Trim", 't'},
    {"Lambda 2 Long Term Trim", 't'}, {"Aim Lambda 1", 'm'}, {"Aim Lambda 2", 'm'}, {"Fuel Cut Level", 'p'},
    {"Ignition Cut Level", 'p'}, {"Ignition Advance", 't'}, {"Load Point", 't'}, {"Efficiency Point", 't'},
};
constexpr RowSpec kSet1Speeds[] = {
    {"Ground Speed Left", 't'}, {"Ground Speed Right", 't'}, {"Drive Speed Left", 't'}, {"Drive Speed Right", 't'},
};
// Set 1 packs two duty cycles or two flag groups into one row, as the paired numbers in the names
// show. addAuxDutyOutputs and addBitOutputs rebuild these names from numbers, so the spelling has
// to match on both sides.
constexpr RowSpec kSet1Tail[] = {
    {"Fuel Used", 'h'}, {"Auxiliary O/P 1-2 Duty Cycle", 'u'}, {"Auxiliary O/P 3-4 Duty Cycle", 'u'},
    {"Auxiliary O/P 5-6 Duty Cycle", 'u'}, {"Auxiliary O/P 7-8 Duty Cycle", 'u'}, {"Fuel Actual Pulse Width", 'd'},
    {"Fuel Effective Pulse Width", 'd'}, {"Fuel Injector Duty Cycle", 't'}, {"Gear", 'u'}, {"Sync Position", 't'},
    {"Fuel Comp 1", 't'}, {"Fuel Comp 2", 't'}, {"Diagnostic Error Group 1-2", 'u'},
    {"Diagnostic Error Group 3-4", 'u'}, {"Diagnostic Error Group 5-6", 'u'}, {"Diagnostic Error Group 7-8", 'u'},
    {"Diagnostic Error Group 9-10", 'u'}, {"Diagnostic Error Group 11-12", 'u'},
    {"Diagnostic Error Group 13-14", 'u'}, {"Diagnostic Error Group 15-16", 'u'},
    {"Diagnostic Error Group 17-18", 'u'}, {"Diagnostic Error Group 19-Status Flags 1", 'u'},
    {"Status Flags Group 2-3", 'u'}, {"Status Flags Group 4-5", 'u'}, {"Status Flags Group 6-7", 'u'},
    {"Status Flags Group 8", 'u'},
};
constexpr RowSpec kSet3Speeds[] = {
    {"Digital Input 1 Speed", 't'}, {"Digital Input 2 Speed", 't'}, {"Digital Input 3 Speed", 't'},
    {"Digital Input 4 Speed", 't'},
};
// Set 3 has a row for each duty cycle and each group. The constructor generates those around this
// table: duty cycles at positions 45 to 52, these seven rows at 53 to 59, diagnostic groups from
// 60 and status groups from 76.
constexpr RowSpec kSet3AfterDuty[] = {
    {"Fuel Actual Pulse Width", 'd'}, {"Fuel Effective Pulse Width", 'd'}, {"Fuel Injector Duty Cycle", 't'},
    {"Gear", 't'}, {"Sync Position", 't'}, {"Fuel Comp 1", 't'}, {"Fuel Comp 2", 't'},
};

// Bit names of the status-flag and diagnostic-error groups; "-" or empty: no channel.
using GroupNames = std::array<const char*, 8>;
const GroupNames kNone = {"-", "-", "-", "-", "-", "-", "-", "-"};

// A name's place in its group is its bit number, lowest bit first, so "Launch Control" is bit 1 of
// group 1. Group 0 and numbers outside the table give no names, and so no channels.
GroupNames statusGroup(int group)
{
    static const GroupNames kGroups[] = {
        kNone,
        {"RPM Limit Exceeded", "Launch Control", "Gear Change Ign Cut", "REF/SYNC Synched", "Closed Loop La 1",
         "Closed Loop La 2", "Lambda 1 Cold", "Lambda 2 Cold"},
        {"Overrun Boost", "Alternator Off", "Overrun Fuel Cut", "-", "-", "ORB Active", "ORB Table 2 Active", "-"},
        {"Digital Input 1", "Digital Input 2", "Digital Input 3", "Digital Input 4", "-", "Nitrous",
         "Air Con Request", "Dual RPM Limit"},
        {"Traction Control Disable", "Clutch", "Logging Enable", "Beacon Mark", "ORB Enable", "GCIC Request",
         "Ignition Switch", "Brake"},
        {"Shift Down", "Shift Up", "Aux Port/ Spray Bar", "OMP Status", "Spray bar", "Telemetry Control",
         "Power Steer Ovld", "Ground Speed Limit"},
        {"MDD Shift Light 1", "MDD Shift Light 2", "MDD Shift Light 3", "MDD Shift Light 4", "MDD Shift Light 5",
         "MDD Status", "MDD Warn", "-"},
        {"SW Input 1", "SW Input 2", "SW Input 3", "SW Input 4", "SW Input 5", "SW Input 6", "-", "-"},
        {"Digital Input 1", "Digital Input 2", "Digital Input 3", "Digital Input 4", "Digital Input 5",
         "Digital Input 6", "-", "-"},
    };
    return group >= 0 && group < 9 ? kGroups[group] : kNone;
}

GroupNames diagGroup(int group)
{
    static const GroupNames kGroups[] = {
        kNone,
        {"TP_ERR", "MAP_ERR", "AT_ERR", "ER_ERR", "LA1_ERR", "LA2_ERR", "EMAP_ERR", "MAF_ERR"},
        {"BARO_ERR", "FT_ERR", "FP_ERR", "OT_ERR", "OP_ERR", "LAT_G_ERR", "LONG_G_ERR", "SLIP_V_ERR"},
        {"GEAR_V_ERR", "KNOCK_ERR", "EGT1_ERR", "EGT2_ERR", "USER1_ERR", "USER2_ERR", "USER3_ERR", "USER4_ERR"},
        {"BATV_ERR", "ECUT_ERR", "VERT_G_ERR", "GEAR_FORCE_ERR", "DBW_CONT", "DBW_ERR", "DBW_AIM", "DBW_FB"},
        {"TP2_ERR", "TPD_ERR", "TPD2_ERR", "DCSERVO_POS_ER", "DCSERVO_CONT", "STEP_SERV_POS_ERR", "STEP_SERV_CONT",
         "STEMP_OMP_CONT"},
        {"LOW_BAT_ERR", "OVER_BOOST_ERR", "NO_SYNC_ERR", "SYNC_ERR", "NO_REF_ERR", "REF_ERR", "RPM_OVER_ERR",
         "INJ_MAX_DTY_ERR"},
        {"MEM_ERR", "DELTA_BAT", "LA1_HEATER_ERR", "LA2_HEATER_ERR", "LA1_OVER_TEMP", "LA2_OVER_TEMP",
         "LA1_SENS_ERR", "LA2_SENS_ERR"},
        {"USER5_ERR", "USER6_ERR", "USER7_ERR", "USER8_ERR", "EGT5_ERR", "EGT6_ERR", "EGT7_ERR", "EGT8_ERR"},
        {"RESET_TESTMOD", "RESET_SYS", "RESET_NOXTAL", "-", "RESET_HALTMON", "-", "-", "RESET_EXT"},
        {"INJ1_ERR", "INJ2_ERR", "INJ3_ERR", "INJ4_ERR", "INJ5_ERR", "INJ6_ERR", "INJ7_ERR", "INJ8_ERR"},
        {"INJ1_SHORT", "INJ2_SHORT", "INJ3_SHORT", "INJ4_SHORT", "INJ5_SHORT", "INJ6_SHORT", "INJ7_SHORT",
         "INJ8_SHORT"},
        {"INJ1_OPEN", "INJ2_OPEN", "INJ3_OPEN", "INJ4_OPEN", "INJ5_OPEN", "INJ6_OPEN", "INJ7_OPEN", "INJ8_OPEN"},
        {"INJ1_PEAK", "INJ2_PEAK", "INJ3_PEAK", "INJ4_PEAK", "INJ5_PEAK", "INJ6_PEAK", "INJ7_PEAK", "INJ8_PEAK"},
        {"SYNC_LOW", "SYNC_RNT", "SYNC_TRIG", "SYNC_ARM", "REF_LOW", "REF_RNT", "REF_TRIG", "REF_ARM"},
    };
    // Group 19 lies outside the table and has two names, at bits 6 and 7. Groups 15 to 18 fall
    // through to the empty group below.
    if (group == 19)
        return {"-", "-", "-", "-", "-", "-", "EGT3_ERR", "EGT4_ERR"};
    return group >= 0 && group < 15 ? kGroups[group] : kNone;
}

// Gives the fallback when the item does not deliver the value.
template <class T>
T readOr(const SetupItem& item, uint16_t vid, T fallback)
{
    T value{};
    return item.getValue(vid, &value, sizeof value) ? value : fallback;
}

// Swapping twice restores the value, so the same function serves for writing the identifier code
// and for reading it back.
uint16_t swapBytes(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

// Bounds the walk along references in portItems, which would not end on a cycle.
constexpr int kChainLimit = 64;

} // namespace

MotecValueFormat::MotecValueFormat(double scale, uint8_t selector, std::string name)
    : scale(scale), selector(selector), name(std::move(name))
{
    // The member has to be named through this: the parameter of the same name has already been
    // moved from. The default matters because scalerItem finds its item by this name.
    if (this->name.empty())
        this->name = defaultName(scale);
}

// Six decimals keep the names of the scales used here distinct: 0.1 gives "Motec x0.100000" and
// 0.001 gives "Motec x0.001000". These names are stored in setups, so another format would stop
// existing scalers from being found.
std::string MotecValueFormat::defaultName(double scale)
{
    // to_chars never reads the locale, where printf's "%f" would write "1,000000" under some.
    char text[400];
    // The longest finite double needs 309 digits, a point, six decimals and a sign, which is 317
    // characters and fits.
    const auto [end, error] = std::to_chars(text, text + sizeof text, scale, std::chars_format::fixed, 6);
    return "Motec x" + std::string(text, error == std::errc() ? end : text);
}

// The list order has to agree with the index constants such as kUnit and kTenth. 0.390625 is 100 /
// 256, so a raw 128 reads as 50 percent. The last two formats share the scale 1 and differ in
// their selector, so they need names of their own. The root item can be null, which the entry
// points check before use.
MotecDataSets::MotecDataSets(SetupModel& setup)
    : device(setup.rootItem()),
      formats{{{1, 0},
               {0.1, 0},
               {0.01, 0},
               {0.001, 0},
               {0.390625, 0},
               {0.5, 0},
               {2, 0},
               {1, 9, "Motec x1.0 Upper Byte"},
               {1, 1, "Motec x1.0 Lower Byte"}}}
{
}

// The rows keep pointers into sets_.formats, so that array has to stay in place for as long as the
// rows are used.
MotecM800::MotecM800(SetupModel& setup) : setup_(setup), sets_(setup)
{
    auto scaler = [this](char code) -> MotecValueFormat* {
        switch (code) {
        case 'u':
            return &sets_.formats[MotecDataSets::kUnit];
        case 'h':
            return &sets_.formats[MotecDataSets::kHundredth];
        case 'm':
            return &sets_.formats[MotecDataSets::kThousandth];
        case 'p':
            return &sets_.formats[MotecDataSets::kPercent256];
        case 'd':
            return &sets_.formats[MotecDataSets::kDouble];
        // Any letter without a case of its own, 't' included, means tenths.
        default:
            return &sets_.formats[MotecDataSets::kTenth];
        }
    };
    auto add = [&](std::vector<Row>& rows, const auto& specs) {
        for (const RowSpec& spec : specs)
            rows.push_back({spec.name, scaler(spec.scaler)});
    };
    add(set1_, kCommonHead);
    add(set1_, kSet1Speeds);
    add(set1_, kCommonMiddle);
    add(set1_, kSet1Tail);

    add(set3_, kCommonHead);
    add(set3_, kSet3Speeds);
    add(set3_, kCommonMiddle);
    set3_.push_back({"Fuel Used", &sets_.formats[MotecDataSets::kUnit]});
    for (int n = 1; n <= 8; ++n)
        set3_.push_back({"Auxiliary O/P " + std::to_string(n) + " Duty Cycle", &sets_.formats[MotecDataSets::kUnit]});
    add(set3_, kSet3AfterDuty);
    for (int g = 1; g <= 16; ++g)
        set3_.push_back({"Diagnostic Error Group " + std::to_string(g), &sets_.formats[MotecDataSets::kUnit]});
    for (int g = 1; g <= 8; ++g)
        set3_.push_back({"Status Flags Group " + std::to_string(g), &sets_.formats[MotecDataSets::kUnit]});
}

// Ports count from 0 in code and from 1 in names, so port 0 gives "_M800_P1". The suffix keeps the
// same row on two ports from sharing a name.
std::string MotecM800::suffix() const { return "_M800_P" + std::to_string(port_ + 1); }

// The identifier is left-aligned in 16 bits and then byte-swapped: 256 << 5 is 0x2000, stored as
// 0x0020. baseId undoes both steps.
uint16_t MotecM800::baseIdCode(int baseId)
{
    return swapBytes(static_cast<uint16_t>(static_cast<uint32_t>(baseId) << 5));
}

void MotecM800::checkBaseId(int baseId)
{
    // The code holds 11 bits of identifier; anything wider could not be read back.
    if (baseId < 0 || baseId > 0x7FF)
        throw zarn::Exception(zarn::String(u"The M800 base identifier must be a standard 11-bit identifier (0 to 2047)."));
}

// One source answers for the whole port, since setDataSet writes the same type into each. The
// result 0 means no set, the same value that setDataSet takes to remove one.
int MotecM800::dataSet() const
{
    if (!sets_.device)
        return 0;
    zarn::RCPtr<SetupItem> source =
        sets_.device->findLocalUInt8(TID_MOTEC_CAN_SOURCE, VID_CAN_PORT, static_cast<uint8_t>(port_));
    return source ? readOr<uint8_t>(*source, VID_DATA_TYPE, 0) : 0;
}

// 256 is the answer when the port has no source yet.
int MotecM800::baseId() const
{
    if (!sets_.device)
        return 256;
    zarn::RCPtr<SetupItem> source =
        sets_.device->findLocalUInt8(TID_MOTEC_CAN_SOURCE, VID_CAN_PORT, static_cast<uint8_t>(port_));
    if (!source)
        return 256;
    return swapBytes(readOr<uint16_t>(*source, VID_CANCODE, 1)) >> 5;
}

// A source without a port value reads as 255, so it is not mistaken for one on port 0.
std::vector<zarn::RCPtr<SetupItem>> MotecM800::portSources() const
{
    std::vector<zarn::RCPtr<SetupItem>> sources;
    const int count = sets_.device ? sets_.device->itemCount(TID_MOTEC_CAN_SOURCE) : 0;
    for (int i = 0; i < count; ++i) {
        zarn::RCPtr<SetupItem> source = sets_.device->item(TID_MOTEC_CAN_SOURCE, i);
        if (source && readOr<uint8_t>(*source, VID_CAN_PORT, 255) == port_)
            sources.push_back(source);
    }
    return sources;
}

// Collects the port's sources and each output whose chain of first inputs ends at one of them, no
// matter who made that output. Both lists are overwritten.
void MotecM800::portItems(std::vector<zarn::RCPtr<SetupItem>>& sources,
                          std::vector<zarn::RCPtr<SetupItem>>& channels) const
{
    sources = portSources();
    channels.clear();
    if (sources.empty())
        return;
    const int count = sets_.device->itemCount(TID_OUTPUT);
    for (int i = 0; i < count; ++i) {
        zarn::RCPtr<SetupItem> channel = sets_.device->item(TID_OUTPUT, i);
        zarn::RCPtr<SetupItem> at = channel;
        // Bit channels reach their source through their word; stored cycles end the walk.
        for (int step = 0; at && at->tid() != TID_MOTEC_CAN_SOURCE && step < kChainLimit; ++step)
            at = at->getReference(1);
        if (!at || at->tid() != TID_MOTEC_CAN_SOURCE)
            continue;
        for (const auto& source : sources)
            if (source.get() == at.get()) {
                channels.push_back(channel);
                break;
            }
    }
}

// Both lists are complete before anything is removed, since removal would break the reference
// chains and shift the indices that the search uses. Scalers and bitmasks stay, because other
// ports may use them.
void MotecM800::removeDataSet()
{
    if (!sets_.device)
        return;
    std::vector<zarn::RCPtr<SetupItem>> sources, channels;
    portItems(sources, channels);
    for (const auto& channel : channels)
        channel->remove();
    for (const auto& source : sources)
        source->remove();
}

// Looks up the channel and source name of each row, such as "RPM_M800_P1" and "RPM_M800_P1_Raw".
// The port's own items are exempt, because removeDataSet takes them away before the new ones are
// made. The device must not be null here.
void MotecM800::checkNames(const std::vector<Row>& rows) const
{
    // References are kept by name: an item of another owner under a name the
    // set makes would take the set's bit or duty channels.
    std::vector<zarn::RCPtr<SetupItem>> sources, channels;
    portItems(sources, channels);
    auto own = [&](const zarn::RCPtr<SetupItem>& item) {
        for (const auto* list : {&sources, &channels})
            for (const auto& mine : *list)
                if (mine.get() == item.get())
                    return true;
        return false;
    };
    const std::string end = suffix();
    for (const Row& row : rows)
        for (const auto& [tid, name] : {std::pair<uint16_t, std::string>{TID_OUTPUT, row.name + end},
                                        {TID_MOTEC_CAN_SOURCE, row.name + end + "_Raw"}}) {
            zarn::RCPtr<SetupItem> found = sets_.device->findShallowUtf8(tid, VID_NAME, name.c_str());
            if (found && !own(found))
                throw zarn::Exception(
                    zarn::translate(u"The M800 data set was not applied: the setup already holds an item named %0.")
                        .arg(name.c_str())
                        .str());
        }
}

// Changes the code in existing sources and nothing else; the channels follow because they refer to
// those sources. The range check comes first, so a refused identifier leaves them all unchanged.
void MotecM800::setBaseId(int baseId)
{
    checkBaseId(baseId);
    const uint16_t code = baseIdCode(baseId);
    for (const auto& source : portSources())
        source->setValueT<uint16_t>(VID_CANCODE, code);
}

// Tries the cached item, then one of the same name in the setup, and creates one as the last
// resort. Reuse keeps a second data set from adding duplicate scalers. The device must not be
// null.
zarn::RCPtr<SetupItem> MotecM800::scalerItem(MotecValueFormat& scaler)
{
    // A cached item that undo or the user took away is looked for again.
    if (scaler.item && scaler.item->isValid() && scaler.item->parentItem().get() == sets_.device.get())
        return scaler.item;
    // An item found by name is used as it stands; its multiplier is not rewritten.
    zarn::RCPtr<SetupItem> item = sets_.device->findShallowUtf8(TID_SCALAR, VID_NAME, scaler.name.c_str());
    if (!item) {
        item = sets_.device->appendChild(TID_SCALAR);
        item->setUtf8(VID_NAME, scaler.name.c_str());
        item->insertValueT<double>(VID_MULTIPLIER, scaler.scale);
        item->insertValueT<uint8_t>(VID_GAIN, scaler.selector);
        item->insertValueT<uint8_t>(VID_SIGNED, 1);
    }
    scaler.item = item;
    return item;
}

zarn::RCPtr<SetupItem> MotecM800::bitmaskItem(int bit)
{
    // Bit 9 gives mask 512 and the name "Motec Bitmask 512".
    const uint32_t mask = uint32_t{1} << bit;
    const std::string name = "Motec Bitmask " + std::to_string(mask);
    zarn::RCPtr<SetupItem> item = sets_.device->findShallowUtf8(TID_BITMASK, VID_NAME, name.c_str());
    if (!item) {
        item = sets_.device->appendChild(TID_BITMASK);
        item->setUtf8(VID_NAME, name.c_str());
        item->insertValueT<uint32_t>(VID_LONG_BITMASK, mask);
    }
    return item;
}

// Makes a channel from an input and a conversion, which is a scaler for values and a bitmask for
// single bits. The input goes into reference 1, the one portItems follows, so a channel linked in
// another way would be left behind on removal.
zarn::RCPtr<SetupItem> MotecM800::appendChannel(const std::string& name, const zarn::RCPtr<SetupItem>& input,
                                                const zarn::RCPtr<SetupItem>& conversion)
{
    zarn::RCPtr<SetupItem> channel = sets_.device->appendChild(TID_OUTPUT);
    channel->setUtf8(VID_NAME, name.c_str());
    channel->insertValueT<uint16_t>(VID_OUTPUT_TYPE, 1);
    channel->setOrRemoveNamedReference(1, input);
    channel->setOrRemoveNamedReference(65, conversion);
    return channel;
}

// Works by position: channels has to hold one entry for each row, in row order, which is true once
// the loop in setDataSet has finished. An unknown name gives null, and the callers then skip that
// output.
zarn::RCPtr<SetupItem> MotecM800::Made::channel(const std::string& rowName) const
{
    for (size_t i = 0; i < rows->size(); ++i)
        if ((*rows)[i].name == rowName)
            return channels[i];
    return {};
}

// Gives the raw source instead of the scaled channel. The duty pairs need it, since their own
// formats pick a byte out of the unscaled word.
zarn::RCPtr<SetupItem> MotecM800::Made::source(const std::string& rowName) const
{
    for (size_t i = 0; i < rows->size(); ++i)
        if ((*rows)[i].name == rowName)
            return sources[i];
    return {};
}

// Replaces whatever the port had with set 1 or 3, while 0 just removes it. An unknown set, a bad
// identifier or a taken name throws before the setup is touched, so the old set survives a
// refusal.
void MotecM800::setDataSet(int dataSet, int baseId)
{
    // Refusals come before the port's items go.
    const std::vector<Row>* rows = nullptr;
    if (dataSet == 1)
        rows = &set1_;
    else if (dataSet == 3)
        rows = &set3_;
    else if (dataSet != 0)
        throw zarn::InternalException(zarn::String(u"MotecM800: Unexpected dataset type"));
    if (rows) {
        checkBaseId(baseId);
        if (sets_.device)
            checkNames(*rows);
    }

    removeDataSet();
    if (!rows || !sets_.device)
        return;

    // addBitOutputs reads this array, so it has to be filled before any bit channel is made.
    // Sixteen masks cover the two bytes of a word.
    for (int b = 0; b < 16; ++b)
        bitmasks_[static_cast<size_t>(b)] = bitmaskItem(b);
    const uint16_t code = baseIdCode(baseId);
    const std::string end = suffix();

    // The words and duty pairs are the items made here, never a namesake of the user's.
    Made made;
    made.rows = rows;
    for (size_t i = 0; i < rows->size(); ++i) {
        const Row& row = (*rows)[i];
        zarn::RCPtr<SetupItem> source = sets_.device->appendChild(TID_MOTEC_CAN_SOURCE);
        source->setUtf8(VID_NAME, (row.name + end + "_Raw").c_str());
        source->insertValueT<uint8_t>(VID_DATA_TYPE, static_cast<uint8_t>(dataSet));
        source->insertValueT<uint8_t>(VID_CAN_PORT, static_cast<uint8_t>(port_));
        source->insertValueT<uint16_t>(VID_CANCODE, code);
        // The row's position tells the values of a set apart, since all its sources share the same
        // type, port and code.
        source->insertValueT<uint16_t>(VID_IDNUM, static_cast<uint16_t>(i));
        // Sources and channels grow together, one of each per row, which keeps their positions
        // equal to the row's.
        made.sources.push_back(source);
        made.channels.push_back(
            appendChannel(row.name + end, source, scalerItem(*row.scaler)));
    }
    // The splitting steps look up finished rows in made, so they have to follow the loop. Set 3
    // already has a row for each duty cycle and needs no third step.
    addDiagOutputs(made, dataSet);
    addStatusOutputs(made, dataSet);
    if (dataSet == 1)
        addAuxDutyOutputs(made);
}

// Splits one word into named single-bit channels. The prefix also selects the name table: "Stat_"
// means the status groups, anything else the diagnostic ones. A word that is not among the rows is
// skipped.
void MotecM800::addBitOutputs(const Made& made, const std::string& word, const char* prefix,
                              const std::vector<int>& groups)
{
    zarn::RCPtr<SetupItem> wordItem = made.channel(word);
    if (!wordItem)
        return;
    const bool status = std::string(prefix) == "Stat_";
    // A word has two bytes, so at most two groups are used, the first for the low byte.
    for (size_t g = 0; g < groups.size() && g < 2; ++g) {
        const GroupNames names = status ? statusGroup(groups[g]) : diagGroup(groups[g]);
        for (int k = 0; k < 8; ++k) {
            const std::string name = names[static_cast<size_t>(k)];
            if (name.empty() || name == "-")
                continue;
            // In "Diagnostic Error Group 1-2", FT_ERR is bit 1 of the second group, so its
            // position is 8 + 1 = 9 and its mask 512. On port 0 the channel is named
            // "Diag_FT_ERR_M800_P1".
            const int position = 8 * static_cast<int>(g) + k;
            appendChannel(prefix + name + suffix(), wordItem, bitmasks_[static_cast<size_t>(position)]);
        }
    }
}

void MotecM800::addDiagOutputs(const Made& made, int dataSet)
{
    if (dataSet == 1) {
        // Runs over 1, 3 and so on up to 13, giving the words "1-2" to "13-14". The words "15-16"
        // and "17-18" keep their plain channel without bits.
        for (int g = 1; g <= 13; g += 2)
            addBitOutputs(made, "Diagnostic Error Group " + std::to_string(g) + "-" + std::to_string(g + 1), "Diag_",
                          {g, g + 1});
        addBitOutputs(made, "Diagnostic Error Group 19-Status Flags 1", "Diag_", {19});
    } else if (dataSet == 3) {
        // Each group has a word of its own here and fills the low byte. Groups that are not listed
        // keep just the word's channel.
        for (int g : {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14})
            addBitOutputs(made, "Diagnostic Error Group " + std::to_string(g), "Diag_", {g});
    } else {
        throw zarn::InternalException(zarn::String(u"addDiagOutputs: Unhandled data set type"));
    }
}

void MotecM800::addStatusOutputs(const Made& made, int dataSet)
{
    if (dataSet == 1) {
        // This word is shared with addDiagOutputs, which takes the low byte for group 19. Group 0
        // has no names, so it skips that byte and places status group 1 in the high byte: "Launch
        // Control" gets position 9.
        addBitOutputs(made, "Diagnostic Error Group 19-Status Flags 1", "Stat_", {0, 1});
        // Gives the words "2-3", "4-5" and "6-7". "Status Flags Group 8" keeps its plain channel.
        for (int g = 2; g <= 6; g += 2)
            addBitOutputs(made, "Status Flags Group " + std::to_string(g) + "-" + std::to_string(g + 1), "Stat_",
                          {g, g + 1});
    } else if (dataSet == 3) {
        for (int g : {1, 2, 3, 4, 5, 7})
            addBitOutputs(made, "Status Flags Group " + std::to_string(g), "Stat_", {g});
    } else {
        throw zarn::InternalException(zarn::String(u"addDiagOutputs: Unhandled data set type"));
    }
}

void MotecM800::addAuxDutyOutputs(const Made& made)
{
    for (int n = 1; n <= 8; ++n) {
        // Rounds an even number down to the odd one that starts its pair: 3 and 4 both lead to the
        // pair "3-4".
        const int first = n % 2 ? n : n - 1;
        const std::string pair =
            "Auxiliary O/P " + std::to_string(first) + "-" + std::to_string(first + 1) + " Duty Cycle";
        zarn::RCPtr<SetupItem> source = made.source(pair);
        if (!source)
            continue;
        // The odd output of a pair reads the upper byte and the even one the lower, both from the
        // same source. On port 0, n = 4 gives "Auxiliary O/P 4 Duty Cycle_M800_P1" from the lower
        // byte of the "3-4" word.
        appendChannel("Auxiliary O/P " + std::to_string(n) + " Duty Cycle" + suffix(), source,
                      scalerItem(n % 2 ? sets_.formats[MotecDataSets::kUpperByte] : sets_.formats[MotecDataSets::kLowerByte]));
    }
}

} // namespace can
