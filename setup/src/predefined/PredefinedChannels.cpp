/*
 * Holds the names of the channels that are built in for a display type, sorted into groups that
 * each carry a title and a message saying why the channel cannot be changed. The constructor of
 * PredefinedChannels fills the groups once from the type number, and contains() then asks them one
 * after another. A group compares either exactly or without regard to case; for the second it
 * needs a parallel set of upper-cased names, which makeCaseInsensitive() builds.
 */
#include "setup/predefined/PredefinedChannels.h"

#include <cctype>

#include "zarn/base/Format.h"

namespace {

// Byte by byte, as the C library upper-cases.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

zarn::String tr(const char* text)
{
    return zarn::translate(text).str();
}

} // namespace

// Fills only the exact names. The upper-cased set stays empty until makeCaseInsensitive() or
// addNames() is called.
PredefinedChannelGroup::PredefinedChannelGroup(zarn::String title, zarn::String message,
                                               std::initializer_list<std::string_view> names)
    : title(std::move(title)), message(std::move(message))
{
    for (std::string_view name : names)
        this->names.emplace(name);
}

bool PredefinedChannelGroup::contains(std::string_view name) const
{
    if (exactMatch)
        return names.find(name) != names.end();
    // The argument is upper-cased like the stored names, so "ON-BOARD TEMP" finds "On-board temp".
    return upperNames.contains(upper(name));
}

// Copies the names present at this moment, so call it once the group is filled. A name put
// straight into names afterwards would not be found, while addNames() keeps both sets in step.
void PredefinedChannelGroup::makeCaseInsensitive()
{
    exactMatch = false;
    for (const std::string& name : names)
        upperNames.insert(upper(name));
}

void PredefinedChannelGroup::addNames(std::initializer_list<std::string_view> more)
{
    for (std::string_view name : more) {
        names.emplace(name);
        upperNames.insert(upper(name));
    }
}

PredefinedChannelGroup& PredefinedChannels::addGroup(const zarn::String& title, const zarn::String& message,
                                                     std::initializer_list<std::string_view> names)
{
    // Each group has its own allocation, so the returned reference stays valid when the vector
    // grows. The constructor depends on this: it holds on to "Other" while adding further groups
    // and extends it later.
    groups_.push_back(std::make_unique<PredefinedChannelGroup>(title, message, names));
    return *groups_.back();
}

bool PredefinedChannels::contains(std::string_view name) const
{
    // An unnamed channel is not predefined, whatever the groups hold.
    if (name.empty())
        return false;
    for (const auto& group : groups_)
        if (group->contains(name))
            return true;
    return false;
}

// Titles are stored translated, so the lookup needs the translated text too. The first group with
// that title is returned, or null. The object still owns the group, and changes made through the
// pointer affect later calls of contains().
PredefinedChannelGroup* PredefinedChannels::group(const zarn::String& title) const noexcept
{
    for (const auto& group : groups_)
        if (group->title == title)
            return group.get();
    return nullptr;
}

// Builds the common groups for each type and adds the names that depend on t. Types without a
// branch of their own get the common names only.
PredefinedChannels::PredefinedChannels(uint16_t t)
{
    addGroup(tr("Co-driver"), tr("Co-driver outputs cannot be changed."),
             {"CalibFactor", "Time", "TimeLap", "TotalTripRaw", "IntTripRaw", "CDTripRaw", "TotalTrip",
              "IntervalTrip", "CountdownTrip", "RawFzTotalTrip", "RawFzIntTrip", "RawFzCDTrip", "TotalTripLap",
              "IntvlTripLap", "CountdownLap", "Stopwatch", "StopwatchLap", "FuelTotal", "FuelTotalLap",
              "FuelInterval", "FuelIntvlLap", "CDTimer"});

    auto& analogue = addGroup(tr("Analogue/speed"), tr("Analogue / speed outputs cannot be changed."), {});
    // Pads to two digits: 7 gives "07" and 12 gives "12".
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    for (int i = 1; i <= 16; ++i)
        analogue.names.insert("Analogue " + two(i));
    for (int i = 1; i <= 4; ++i)
        analogue.names.insert("Speed " + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        analogue.names.insert("Speed raw " + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        analogue.names.insert("Speed " + std::to_string(i) + " Raw");
    // Raw analogue names exist in two spellings, "A3 Raw" and "A03 Raw". This loop adds the short
    // form for 0 to 7, and the one further down adds the padded form for 0 to 15.
    for (int i = 0; i <= 7; ++i)
        analogue.names.insert("A" + std::to_string(i) + " Raw");
    analogue.names.insert("Thermocouple Raw");
    for (int i = 0; i <= 15; ++i)
        analogue.names.insert("A" + two(i) + " Raw");
    // Gives 15 names, from "A0 Calibrated Raw" to "A4 Min Raw", in the short spelling only.
    for (int i = 0; i <= 4; ++i)
        for (const char* kind : {" Calibrated Raw", " Max Raw", " Min Raw"})
            analogue.names.insert("A" + std::to_string(i) + kind);
    analogue.names.insert("Analogue Tx Cal Mode Raw");

    auto& other = addGroup(tr("Other"), tr("This output cannot be changed."),
                           {"EVENT MGR", "Fuel1 Analogue", "Fuel2 Analogue", "Screen selector", "CAN 1 status",
                            "CAN 2 status", "Radio MGR", "Radio Channel", "Radio Volume", "Radio Status", "Radio Zone",
                            "Radio Transmit", "NEW SMS ALERT", "Reset Button Status", "Select Button Status",
                            "Down Button Status", "Up Button Status", "TEXT MESSAGE SOURCE", "Current Page",
                            "Reset Count", "Usage Time (hours)", "MENU CONTROL"});
    // The names carry the model in brackets, so each type recognises only the spelling of its own
    // model.
    if (t == 4 || t == 15)
        other.addNames({"Battery Volts (VX34)", "Internal Temp. (VX34)", "Thermocouple (VX34)",
                        "Thermocouple Raw (VX34)"});
    else if (t == 5)
        other.addNames({"Battery Volts (VX35)", "Internal Temp. (VX35)", "Thermocouple (VX35)",
                        "Thermocouple Raw (VX35)"});
    else if (t == 9 || t == 14)
        other.addNames({"Light Lo Input", "Light Hi Input", "Indicator L Input", "Indicator R Input", "ABS Input",
                        "MIL Input", "DIG1 Input"});

    addGroup(tr("Logging"), tr("Logging outputs cannot be changed."),
             {"Log Status Raw", "Log Mem Total (kB)", "Log Mem Free (kB)", "Log Mem Percent Free", "Log Status",
              "Ethernet Status", "Log Mem Free", "Log Mem Total"});
    addGroup(tr("Lap Timing"), tr("Lap Timing outputs cannot be changed."),
             {"Last Lap Time", "Last Lap Num", "Fastest Lap Time", "Fastest Lap Num", "Current Lap Time",
              "Current Lap Num", "Last Lap Time Delta", "Fastest Lap Time Delta", "_LTM_DATA_COLLATOR_",
              "Predicted Lap Time", "Predicted Fastest Delta", "Predicted Last Delta", "Last Lap Average Speed",
              "Fastest Lap Average Speed"});

    if (t == 8) {
        other.addNames({"Alarm LED Left", "Alarm LED Right"});
        addGroup(tr("Built-in"), tr("Built in outputs cannot be changed."),
                 {"Reset Button Hold", "Page Up Status", "Spare 1 Status", "Spare 2 Status",
                  "Night Mode Input Status", "Alarm Page Trigger", "On Change Trigger", "On Change Revert Trigger",
                  "Distance Trip km", "ODOMETER km", "Count Up Timer", "Count Down Timer",
                  "Battery Volts (Internal)", "Speed Input", "Distance Trip", "Odometer"});
        addGroup(tr("UBLOX"), tr("Built in outputs cannot be changed."),
                 {"GPSi_Status", "GPSi_Latitude", "GPSi_Longitude", "GPSi_Speed", "GPSi_Altitude", "GPSi_Course",
                  "GPSi_SatelliteCount", "GPSi_Valid", "GPSi_YearUTC", "GPSi_MonthUTC", "GPSi_DayUTC",
                  "GPSi_HoursUTC", "GPSi_MinutesUTC", "GPSi_SecondsUTC", "GPSi_hAcc", "GPSi_vAcc",
                  "GPSi_CNoAverage", "GPSi_CNoMax", "GPSi_NumHighCNo", "GPSi_SatellitesInUse"});
    }

    addGroup(tr("Internal status"), tr("The internal status cannot be changed."), {"Internal status"});
    addGroup(tr("Pulse Counters"), tr("The pulse counters cannot be changed."),
             {"PulseCount1", "PulseCount2", "PulseCount3", "PulseCount4"});
    // The chained call works on the stored group, since addGroup() returns a reference to it. Only
    // this group and the shift lights ignore case; the others need the exact spelling.
    addGroup(tr("On-board temp"), tr("The on-board temperature cannot be changed."), {"On-board temp"})
        .makeCaseInsensitive();
    // This group has an empty message, so code that shows a group's message has to cope with
    // having no text.
    addGroup(tr("Shift Lights"), zarn::String(),
             {"Auto_Shift_Light_1", "Auto_Shift_Light_2", "Auto_Shift_Light_3", "Auto_Shift_Light_4",
              "Auto_Shift_Light_5", "Auto_Shift_Light_6", "Auto_Shift_Light_7", "Auto_Shift_Light_Flash"})
        .makeCaseInsensitive();
}
