/*
 * Keeps one static table of channel types and looks rows up by TID or by name, falling back to the
 * first row when nothing matches. createChannelItem builds on it: it picks a name that is free
 * under the parent, appends the item, sets its name and automatic flag, and then lets the row's
 * initialiser write the starting values. isTextChannel answers from the output type in the same
 * rows.
 */
#include <setup/channels/ChannelTypeInfo.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNameIndex.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

#include <string>

namespace {

// Stores the raw bytes at the size of a double. Readers such as channelvalues::read compare the
// stored size with that of their type, so a value written as a float would look absent to a reader
// of doubles.
void setDouble(SetupItem& item, uint16_t vid, double value)
{
    item.setValue(vid, &value, sizeof value);
}

// A new last child of the TID; a refused append throws.
zarn::RCPtr<SetupItem> appendChild(SetupItem& parent, uint16_t tid, const char16_t* what)
{
    zarn::RCPtr<SetupItem> child = parent.insertItem(tid, -1);
    if (!child)
        throw zarn::InternalException(zarn::String(u"createChannelItem: could not append ") + what);
    return child;
}

// Appends one child of the TID holding the two doubles.
void appendPair(SetupItem& parent, uint16_t tid, uint16_t firstVid, double first, uint16_t secondVid, double second)
{
    const zarn::RCPtr<SetupItem> child = appendChild(parent, tid, u"a child item");
    setDouble(*child, firstVid, first);
    setDouble(*child, secondVid, second);
}

// Starts as the identity: with Y = mX + b, m is 1 and b is 0, so an input of 42 comes out as 42.
void initialiseScalar(SetupItem& item)
{
    setDouble(item, VID_MULTIPLIER, 1.0);
    setDouble(item, VID_OFFSET, 0.0);
}

// Two points, 0 to 0 and 100 to 100, so a new table gives back its input at both ends.
void initialiseFunctionTable(SetupItem& item)
{
    appendPair(item, TID_FT_IOPAIR, VID_FTI_DOUBLE, 0.0, VID_FTO_DOUBLE, 0.0);
    appendPair(item, TID_FT_IOPAIR, VID_FTI_DOUBLE, 100.0, VID_FTO_DOUBLE, 100.0);
}

// The interpolate flag is a single byte, the size that channelvalues::nonZeroByte reads. The two
// entries map 0 to 0 and 1 to 1.
void initialisePalette(SetupItem& item)
{
    const uint8_t off = 0;
    item.setValue(VID_INTERPOLATE, &off, sizeof off);
    appendPair(item, TID_FT_IOPAIR, VID_FTI_DOUBLE, 0.0, VID_FTO_DOUBLE, 0.0);
    appendPair(item, TID_FT_IOPAIR, VID_FTI_DOUBLE, 1.0, VID_FTO_DOUBLE, 1.0);
}

// Makes one child for the value 0 and one for 1. The three times are written even though they are
// zero, so that they exist on the item and don't read as absent.
void initialiseBitmapSelector(SetupItem& item)
{
    for (double value : {0.0, 1.0}) {
        const zarn::RCPtr<SetupItem> child = appendChild(item, TID_GROUP, u"a child item");
        setDouble(*child, VID_DOUBLE, value);
        setDouble(*child, VID_DURATION, 0.0);
        setDouble(*child, VID_ON_TIME, 0.0);
        setDouble(*child, VID_OFF_TIME, 0.0);
    }
}

// The None row has to stay first, because both lookups return the front row when they find
// nothing. The number after the name is the output type, where 2 marks text for isTextChannel. A
// null initialiser means that a new item gets no starting values of its own. The lookups stop at
// the first match, so a row that repeats an earlier TID or name would not be found by it.
std::vector<ChannelTypeInfo> buildTable()
{
    // The serialisers are made while the rows are, so they outlive the table.
    const std::vector<ChannelTypeInfo> rows{
        {0, u"None", 0, nullptr, nullptr, u""},
        {TID_EVENT_MGR, u"EventManager", 0, nullptr, &EventManagerSensorProperties::instance(), u""},
        {TID_SCALAR, u"Scalar", 1, &initialiseScalar, &ScalarSensorProperties::instance(), u"channel-linear"},
        {TID_FUNCTION, u"FunctionTable", 1, &initialiseFunctionTable, &FunctionTableSensorProperties::instance(), u"channel-function"},
        {TID_BITMASK, u"Bitmask", 1, nullptr, &BitmaskSensorProperties::instance(), u"channel-bitmask"},
        {TID_ALARM, u"Logic", 1, nullptr, &LogicSensorProperties::instance(), u"logic-tab"},
        {TID_BIT_STRING, u"BitString", 2, nullptr, &BitStringSensorProperties::instance(), u"channel-text"},
        {TID_COMSTR, u"ComString", 2, nullptr, &EcuTextSensorProperties::instance(), u"channel-ecu-text"},
        {TID_ERROR_STRING, u"Notification", 2, nullptr, &NotificationSensorProperties::instance(),
         u"notifications-tab"},
        {TID_FUNCTION_STRING, u"Text", 2, nullptr, &FunctionStringSensorProperties::instance(), u"channel-text"},
        {TID_BITMAP_SEL, u"BitmapSelector", 2, &initialiseBitmapSelector, &BitmapSelectorSensorProperties::instance(),
         u"image-selectors-tab"},
        {TID_COLOUR_GRADIENT, u"ColourGradient", 1, nullptr, &ColourGradientSensorProperties::instance(), u""},
        {TID_MIN, u"Minimum", 1, nullptr, &MinFilterSensorProperties::instance(), u"channel-filter"},
        {TID_MAX, u"Maximum", 1, nullptr, &MaxFilterSensorProperties::instance(), u"channel-filter"},
        {TID_LIMIT_FILTER, u"Limit", 1, nullptr, &LimitFilterSensorProperties::instance(), u"channel-filter"},
        {TID_RATE_FILTER, u"RateFilter", 1, nullptr, &RateRejectFilterSensorProperties::instance(), u"channel-filter"},
        {TID_TIME_FILTER_SSR, u"TimeFilter", 1, nullptr, &RollingFilterSensorProperties::instance(),
         u"channel-filter"},
        {TID_AVERAGE, u"Average", 1, nullptr, &AverageFilterSensorProperties::instance(), u"channel-filter"},
        {TID_ETA_SSR, u"ETA", 1, nullptr, &EtaSensorProperties::instance(), u"channel-eta"},
        {TID_FREEZE, u"Freeze", 1, nullptr, &FreezeSensorProperties::instance(), u"channel-freeze"},
        {TID_TIMEOUT_SSR, u"Timeout", 1, nullptr, &TimeoutFilterSensorProperties::instance(), u"channel-filter"},
        {TID_VALUE_OUT_OF_RANGE, u"ErrorText", 1, nullptr, &ErrorTextSensorProperties::instance(), u"channel-filter"},
        {TID_USER_MODIFIER, u"CalibrationFactor", 1, nullptr, &CalibrationFactorSensorProperties::instance(),
         u"channel-calibration-factor"},
        {TID_DIST_COUNTDOWN, u"DistanceCountdown", 1, nullptr, &DistanceCountdownSensorProperties::instance(),
         u"channel-distance-countdown"},
        {TID_VX99_DISTANCE, u"Distance", 1, nullptr, &DistanceTripSensorProperties::instance(),
         u"channel-distance-trip"},
        {TID_TIME_OF_DAY, u"Time", 1, nullptr, &TimeOfDaySensorProperties::instance(), u""},
        {TID_FUEL, u"Fuel", 1, nullptr, &FuelSensorProperties::instance(), u"channel-fuel"},
        {TID_INTEGRATOR, u"Integrator", 1, nullptr, &IntegratorSensorProperties::instance(), u"channel-integrator"},
        {TID_DIFFERENTIATOR, u"Differentiator", 1, nullptr, &DifferentialSensorProperties::instance(),
         u"channel-differentiator"},
        {TID_MATHS, u"Maths", 1, nullptr, &MathSensorProperties::instance(), u"channel-maths"},
        {TID_CD_TIMER_SSR, u"CDTimer", 1, nullptr, &CDTimerSensorProperties::instance(), u"timers-tab"},
        {TID_STOPWATCH, u"Stopwatch", 1, nullptr, &StopwatchSensorProperties::instance(), u"timers-tab"},
        {TID_PERFORMANCE_TIMER, u"PerformanceTimer", 1, nullptr, &PerformanceTimerSensorProperties::instance(),
         u"timers-tab"},
        {TID_CAN_OUTPUT_SSR, u"CanOutput", 1, nullptr, &CanOutputSensorProperties::instance(), u"can-tx"},
        {TID_CAN_TX_WAKEUP, u"CanRequest", 1, nullptr, &CanRequestSensorProperties::instance(), u"can-request"},
        {TID_AUDIO_CONTROL, u"AudioControl", 1, nullptr, &AudioControlSensorProperties::instance(), u""},
        {TID_LAP_TIME_SSR, u"LapTime", 1, nullptr, &LapTimeSensorProperties::instance(), u"lap-timing-channels"},
        {TID_TOGGLE_SSR, u"Toggle", 1, nullptr, &ToggleSensorProperties::instance(), u"channel-toggle"},
        {TID_CASE, u"Case", 1, nullptr, &CaseSensorProperties::instance(), u"channel-case"},
        {TID_IF_SENSOR, u"If", 1, nullptr, &IfSensorProperties::instance(), u"channel-if"},
        {TID_ON_CHANGE, u"OnChange", 1, nullptr, &OnChangeSensorProperties::instance(), u"channel-on-change"},
        {TID_PDU_CONTROL, u"PduControl", 1, nullptr, &PduControlSensorProperties::instance(), u"pdu-control"},
        {TID_HISTORY_STRING, u"TextHistory", 2, nullptr, &TextHistorySensorProperties::instance(), u"text-history"},
        {TID_MENU_SSR, u"Menu", 1, nullptr, &MenuSensorProperties::instance(), u"menu"},
        {TID_ODOMETER_SSR, u"Odometer", 1, nullptr, &OdometerSensorProperties::instance(), u"odometer"},
        {TID_INDEXED_COLOUR_LUT, u"Palette", 1, &initialisePalette, &IndexedColourSensorProperties::instance(), u"palette"},
    };
    std::vector<ChannelTypeInfo> table;
    table.reserve(rows.size());
    table.assign(rows.begin(), rows.end());
    return table;
}

} // namespace

// Built on the first call; the language makes sure that concurrent first calls build it once. The
// vector is const and lives until the program ends, so the row references handed out by fromTid
// and fromName stay valid.
const std::vector<ChannelTypeInfo>& channelTypes()
{
    static const std::vector<ChannelTypeInfo> table = buildTable();
    return table;
}

// Returns the None row for an unknown TID, so callers need no null check. The tid of the returned
// row can therefore differ from the one asked for.
const ChannelTypeInfo& ChannelTypeInfo::fromTid(uint16_t tid) noexcept
{
    const std::vector<ChannelTypeInfo>& table = channelTypes();
    for (const ChannelTypeInfo& row : table) {
        if (row.tid == tid)
            return row;
    }
    return table.front();
}

// The comparison is exact and minds case: Scalar finds its row, while scalar gives the None row,
// as an empty name does.
const ChannelTypeInfo& ChannelTypeInfo::fromName(std::u16string_view name) noexcept
{
    const std::vector<ChannelTypeInfo>& table = channelTypes();
    for (const ChannelTypeInfo& row : table) {
        if (row.name == name)
            return row;
    }
    return table.front();
}

// A null item is looked up as TID 0, which is the None row with output type 0, so the answer is
// false. BitmapSelector has output type 2 and counts as text here.
bool isTextChannel(const SetupItem* item)
{
    return ChannelTypeInfo::fromTid(item != nullptr ? item->tid() : 0).outputType == 2;
}

// Throws when the parent refuses the new item. A TID without a row is still appended as asked; it
// falls back to the None row and so gets no initialiser.
zarn::RCPtr<SetupItem> createChannelItem(SetupItem& parent, const zarn::String& baseName, uint16_t tid)
{
    const ChannelTypeInfo& row = ChannelTypeInfo::fromTid(tid);
    const std::string base = zarn::toUtf8(baseName);
    // The setup's name index rules a name out without a look at every item
    // of the kind; only a name it holds is looked for among the siblings.
    const SetupModel* setup = parent.setup();
    // A parent outside a setup has no index to ask, and then each candidate name is searched for
    // among the siblings directly.
    const SetupNameIndex* names = setup ? setup->ensureNameIndex(tid) : nullptr;
    // A name counts as taken only if a sibling of the same TID has it. A hit in the index alone is
    // not enough, since the item with that name may sit under another parent.
    const auto taken = [&](const std::string& candidate) {
        return (!names || names->count(tid, candidate) > 0) && parent.findShallowUtf8(tid, VID_NAME, candidate.c_str());
    };
    std::string name = base;
    // The plain base name is tried first, then numbers from 0 are added to the base, not to the
    // last attempt: if Speed and Speed0 are taken, the result is Speed1.
    for (unsigned counter = 0; taken(name); ++counter)
        name = base + std::to_string(counter);
    const zarn::RCPtr<SetupItem> item = appendChild(parent, tid, u"the channel item");
    item->setUtf8(VID_NAME, name.c_str());
    // Maths items don't get the flag, so it stays absent on them. For the others it is stored as
    // one byte.
    if (tid != TID_MATHS) {
        const uint8_t automatic = 1;
        item->setValue(VID_AUTO, &automatic, sizeof automatic);
    }
    // Runs once the item is in the document, since initialisers append children to it.
    if (row.initialise != nullptr)
        row.initialise(*item);
    return item;
}
