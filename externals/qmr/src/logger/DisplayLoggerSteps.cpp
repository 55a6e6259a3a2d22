/*
 * Turns a display logger's settings into changes on its equipment item: pages are renumbered,
 * gauges, alarms and scalars get their links and numbers, and the inputs to log are packed into a
 * schedule on the LOGGER gauge. The steps share the builder's outputs_, whose labelled and primary
 * flags applyGearPosition changes, so it has to run before the steps that read those flags.
 * applyOutputRates has to run before writeLoggerSchedule, which reads the rates and CAN log
 * indices left on the items. Screens must have their final ids before linkKeypadNavigation
 * computes neighbours from them.
 */
#include "DisplayLoggerGeneration.h"

#include <algorithm>
#include <unordered_map>

#include "opalite5/Identifiers.h"
#include "platform/fonts/FreeTypeFace.h"
#include "zarn/base/Format.h"

namespace qmr {

using namespace displaylogger;

namespace {

// The last child of the TID first, so that deleting one keeps the walk valid.
template <typename F>
void dlsEachChildBackwards(OP5_ITEM parent, uint16_t tid, F&& visit)
{
    for (int32_t i = int32_t(OP5_getItemCount(parent, tid)) - 1; i >= 0; --i)
        if (OP5_ITEM child = OP5_getItem(parent, tid, i))
            visit(child);
}

// The count is read once, so children appended by visit are not visited. A visit that deletes
// children would shift the later indices; use dlsEachChildBackwards for that.
template <typename F>
void dlsEachChild(OP5_ITEM parent, uint16_t tid, F&& visit)
{
    const uint32_t count = OP5_getItemCount(parent, tid);
    for (uint32_t i = 0; i < count; ++i)
        if (OP5_ITEM child = OP5_getItem(parent, tid, int32_t(i)))
            visit(child);
}

// The size of the stored value is the test: two bytes under VID_CAN_OUTPUT or four under
// VID_EXT_CAN_OUTPUT. Other sources are logged as serial ones in collectLogInputs.
bool dlsIsCanSource(OP5_ITEM item)
{
    return OP5_getValueSize(item, VID_CAN_OUTPUT) == 2 || OP5_getValueSize(item, VID_EXT_CAN_OUTPUT) == 4;
}

// Lets numbered copies of a gauge share one name: "RPM2" gives "RPM". A space before the digits
// stays, and a name of digits alone becomes empty.
zarn::String dlsWithoutTrailingDigits(zarn::String name)
{
    while (!name.empty() && name.back() >= u'0' && name.back() <= u'9')
        name.pop_back();
    return name;
}

} // namespace

// The keys are lower case and compared exactly, so the caller has to lower the name first. A name
// not in the table gets 5.
uint8_t displayLoggerRateCode(const zarn::String& lowerName)
{
    static const std::unordered_map<zarn::String, uint8_t> table = {
        {u"rpm", 4},           {u"steer angle", 5},    {u"fl speed", 5},        {u"water temp", 6},
        {u"gear pos", 6},      {u"rr speed", 5},       {u"oil temp", 6},        {u"brake prs front", 5},
        {u"rl speed", 5},      {u"fuel prs", 6},       {u"brake prs rear", 5},  {u"road speed", 5},
        {u"throttle", 4},      {u"exhaust temp", 6},   {u"boost", 4},           {u"fr speed", 5},
        {u"internal temp", 6},
    };
    const auto found = table.find(lowerName);
    return found == table.end() ? 5 : found->second;
}

DisplayLoggerSetupBuilder::Generation::Generation(DisplayLoggerSetupBuilder& builder,
                                                  Opalite5::LegacySession& session, OP5_ITEM equipment)
    : builder_(builder), session_(session), settings_(builder.settings_), equipment_(equipment)
{
}

DisplayLoggerSetupBuilder::Generation::~Generation() = default;

// A negative bookmark is how bookmarkOutput and findOutputByDisplayName report that nothing was
// found; here it becomes null, so the calls can be nested with one test at the end.
OP5_ITEM DisplayLoggerSetupBuilder::Generation::itemOf(int32_t bookmark) const
{
    return bookmark < 0 ? nullptr : OP5_getBookmark(OP5_getItemSession(equipment_), bookmark);
}

OP5_ITEM DisplayLoggerSetupBuilder::Generation::outputNamed(const zarn::String& name) const
{
    if (!equipment_)
        return nullptr;
    // The search moves the session's current item. The result is taken before restore goes out of
    // scope, so the caller gets the output and the session gets its old position back.
    const Opalite5::CursorRestore restore(session_);
    session_.setCurrentItem(equipment_);
    return session_.findOutputByName(name) ? session_.currentItem() : nullptr;
}

int32_t DisplayLoggerSetupBuilder::Generation::bookmarkOutput(const zarn::String& name) const
{
    OP5_ITEM output = outputNamed(name);
    return output ? OP5_createBookmark(output) : -1;
}

// The first primary output with this display name decides, ignoring case. If the equipment has no
// output of its full name the result is -1, and later entries are not tried.
int32_t DisplayLoggerSetupBuilder::Generation::findOutputByDisplayName(const zarn::String& displayName) const
{
    for (const DisplayLoggerOutput& output : builder_.outputs_)
        if (output.primary && sameNoCase(output.displayName, displayName))
            return bookmarkOutput(output.fullName);
    return -1;
}

// Returns false, and creates no reference, when the display name has no primary output or that
// output is not in the equipment.
bool DisplayLoggerSetupBuilder::Generation::linkToDisplayName(OP5_ITEM from, const zarn::String& displayName,
                                                              uint16_t slot) const
{
    OP5_ITEM target = itemOf(findOutputByDisplayName(displayName));
    return target && OP5_createReference(from, slot, VID_NAME, target);
}

// Unlike findOutputByDisplayName this compares with case, and it returns the full name without
// checking that the equipment has such an output. Empty means no match.
zarn::String DisplayLoggerSetupBuilder::Generation::primaryOutputName(const zarn::String& displayName) const
{
    for (const DisplayLoggerOutput& output : builder_.outputs_)
        if (output.primary && output.displayName == displayName)
            return output.fullName;
    return {};
}

// The pointer goes into builder_.outputs_, so it is good only until that vector grows or shrinks.
// Callers can change the entry through it.
DisplayLoggerOutput* DisplayLoggerSetupBuilder::Generation::outputByName(const zarn::String& fullName) const
{
    for (DisplayLoggerOutput& output : builder_.outputs_)
        if (output.fullName == fullName)
            return &output;
    return nullptr;
}

// Only ids 0 to 9 and 20 to 127 count; pages with other ids, or with none, are passed over. The
// result is 0 both for no page at all and for page zero alone.
uint16_t DisplayLoggerSetupBuilder::Generation::highestScreenId() const
{
    uint16_t highest = 0;
    dlsEachChild(equipment_, TID_SCREEN_PAGES, [&](OP5_ITEM page) {
        uint16_t id = 0;
        if (readFixed(page, VID_IDNUM, id) && (id < 10 || (id >= 20 && id <= 127)))
            highest = std::max(highest, id);
    });
    return highest;
}

uint16_t DisplayLoggerSetupBuilder::Generation::nextScreenId() const
{
    // Ids 10 to 19 are left out of the numbering, so the id after 9 is 20, while 3 gives 4 and 20
    // gives 21.
    const uint16_t highest = highestScreenId();
    return highest >= 9 && highest <= 18 ? 20 : uint16_t(highest + 1);
}

OP5_ITEM DisplayLoggerSetupBuilder::Generation::screenPageZero() const
{
    return childWithId(equipment_, TID_SCREEN_PAGES, 0);
}

OP5_ITEM DisplayLoggerSetupBuilder::Generation::loggerGauge() const
{
    OP5_ITEM page = screenPageZero();
    return page ? OP5_findShallowUtf16(page, TID_GAUGE, VID_NAME, u"LOGGER") : nullptr;
}

// Finds what an item refers to by reading the slot number of each reference record and resolving
// that slot. Slots above 64 are left out, so the alarm that applyLogMode puts in slot 65 is not
// walked. The targets are gathered first, so callers can write to items while going through them.
std::vector<OP5_ITEM> DisplayLoggerSetupBuilder::Generation::walkTargets(OP5_ITEM item)
{
    std::vector<OP5_ITEM> targets;
    dlsEachChild(item, TID_REFERENCE, [&](OP5_ITEM record) {
        uint16_t slot = 0;
        if (!readFixed(record, VID_RID, slot) || slot > 64)
            return;
        OP5_ITEM target = OP5_getReference(item, slot);
        if (target && OP5_getTid(target, nullptr) != 0)
            targets.push_back(target);
    });
    return targets;
}

// Makes the chosen gear channel the one in use, then refills the gear function's table. Each half
// works without the other: an unknown channel still gets its table, and a missing function still
// leaves the flags changed.
void DisplayLoggerSetupBuilder::Generation::applyGearPosition()
{
    if (const DisplayLoggerOutput* gear = outputByName(settings_.gearChannel)) {
        // A copy, because the loop below changes entries of the same vector, this one among them.
        const DisplayLoggerOutput g = *gear;
        zarn::String remembered;
        for (DisplayLoggerOutput& p : builder_.outputs_) {
            if (p.fullName == g.fullName) {
                p.labelled = p.primary = true;
            }
            // Outputs that share the chosen one's display name but have another label lose both
            // flags, so that lookups by display name no longer find them.
            if (sameNoCase(p.displayName, g.displayName) && p.label != g.label)
                p.labelled = p.primary = false;
            // Every "gear pos" output is settled by label too, even when the chosen channel has a
            // different display name. If several carry the chosen label, the last one is
            // remembered and linked to the "gear" output.
            if (sameNoCase(p.displayName, u"gear pos")) {
                if (p.label != g.label) {
                    p.labelled = p.primary = false;
                } else {
                    p.labelled = p.primary = true;
                    remembered = p.fullName;
                }
            }
        }
        if (!remembered.empty())
            if (OP5_ITEM output = outputNamed(u"gear"))
                if (OP5_ITEM target = itemOf(bookmarkOutput(remembered)))
                    OP5_createReference(output, 1, VID_NAME, target);
    }
    OP5_ITEM function = OP5_findShallowUtf16(equipment_, TID_FUNCTION, VID_NAME, u"Gear Pos Function");
    if (!function)
        return;
    // With no rows the function keeps the pairs it has; they are deleted only once there is
    // something to replace them.
    const std::vector<GearTableRow> rows = gearPositionTable(settings_.gearValues, settings_.gearEnabled);
    if (rows.empty())
        return;
    OP5_deleteItems(function, TID_FT_IOPAIR);
    for (const GearTableRow& row : rows) {
        OP5_ITEM pair = appendChild(function, TID_FT_IOPAIR);
        writeFixed(pair, VID_FTI_WORD, uint16_t(row.input));
        writeFixed(pair, VID_FTO_DOUBLE, double(row.slot));
    }
}

// The position in screenOrder becomes the page id, counted from 1. With the order 130, 128, page
// 130 becomes 1 and page 128 becomes 2; a page 129 that is not listed keeps its id and is deleted
// below.
void DisplayLoggerSetupBuilder::Generation::applyScreenSelection()
{
    for (size_t p = 0; p < settings_.screenOrder.size(); ++p) {
        // An id that does not fit 16 bits is skipped, but its position is still used up, so the
        // pages after it keep their numbers.
        const int32_t id = settings_.screenOrder[p];
        if (id < 0 || id > 0xFFFF)
            continue;
        if (OP5_ITEM page = childWithId(equipment_, TID_SCREEN_PAGES, uint16_t(id)))
            writeFixed(page, VID_IDNUM, uint16_t(p + 1));
    }
    // This has to follow the renumbering: pages still in 128 to 252 are those the order did not
    // pick, and running it first would delete the picked ones as well.
    dlsEachChildBackwards(equipment_, TID_SCREEN_PAGES, [](OP5_ITEM page) {
        uint16_t id = 0;
        if (readFixed(page, VID_IDNUM, id) && id >= 128 && id <= 252)
            OP5_deleteItem(page);
    });
}

// Ties each gauge to the primary output whose display name equals the gauge's name without its
// trailing digits, so "RPM" and "RPM2" show the same output. Both walks go backwards because gear
// gauges may be deleted on the way.
void DisplayLoggerSetupBuilder::Generation::linkGauges()
{
    dlsEachChildBackwards(equipment_, TID_SCREEN_PAGES, [&](OP5_ITEM page) {
        dlsEachChildBackwards(page, TID_GAUGE, [&](OP5_ITEM gauge) {
            const zarn::String name = dlsWithoutTrailingDigits(readText(gauge, VID_NAME));
            // The return matters here, as the gauge must not be used once it is deleted.
            if (!settings_.gearFromChannel && sameNoCase(name, u"gear")) {
                OP5_deleteItem(gauge);
                return;
            }
            const zarn::String target = primaryOutputName(name);
            if (!target.empty())
                if (OP5_ITEM output = OP5_findShallowUtf16(equipment_, TID_OUTPUT, VID_NAME, target.c_str()))
                    OP5_createReference(gauge, 66, VID_NAME, output);
            if (name != u"RPM")
                return;
            // Stays 0 when the gauge has no kind, which matches neither branch below.
            uint16_t kind = 0;
            readFixed(gauge, VID_GAUGE, kind);
            if (kind == 5) {
                writeFixed(gauge, VID_MIN, settings_.rpmMinimum);
                writeFixed(gauge, VID_MAX, settings_.rpmMaximum);
                writeFixed<uint8_t>(gauge, VID_BOOL, settings_.rpmFlag ? 1 : 0);
                writeFixed(gauge, VID_LIMITER_START, settings_.shiftStart);
            } else if (kind == 8) {
                uint16_t count = 0;
                if (!readFixed(gauge, VID_COUNT, count))
                    return;
                writeFixed(gauge, VID_LIMITER_START, settings_.shiftStart);
                // One light has no steps between lights.
                if (count > 1)
                    writeFixed(gauge, VID_LIMITER_OFFSET,
                               (settings_.shiftEnd - settings_.shiftStart) / double(count - 1));
            }
        });
    });
}

// The four named outputs get a rate whether or not they are labelled. If one of them is labelled
// too, the loop below runs later and its code replaces the one set here.
void DisplayLoggerSetupBuilder::Generation::applyOutputRates()
{
    setOutputRate(u"battery (qd10)", 6);
    setOutputRate(u"lateral g", 5);
    setOutputRate(u"longitudinal g", 5);
    setOutputRate(u"vertical g", 5);
    // The loop runs over a copy, so it does not depend on builder_.outputs_ staying unchanged
    // while rates are spread.
    const std::vector<DisplayLoggerOutput> outputs = builder_.outputs_;
    for (const DisplayLoggerOutput& output : outputs)
        if (output.labelled)
            setOutputRate(output.fullName, displayLoggerRateCode(zarn::toLower(output.displayName)));
}

// The output itself takes the code unconditionally, even over a smaller one; only the items it
// refers to keep a smaller code of their own.
void DisplayLoggerSetupBuilder::Generation::setOutputRate(const zarn::String& name, uint8_t code)
{
    OP5_ITEM output = outputNamed(name);
    if (!output)
        return;
    writeFixed(output, VID_ABS_RATE, code);
    propagateRate(output, code);
}

// Gives a CAN source its log index, or returns the one it already has, so a source reached through
// several outputs uses up one index. The counters belong to the builder and so outlast this
// object.
std::optional<uint8_t> DisplayLoggerSetupBuilder::Generation::canLogIndex(OP5_ITEM source)
{
    uint8_t index = 0;
    if (readFixed(source, VID_LOG_INDEX, index))
        return index;
    // Without an index the source stays unnumbered, and collectLogInputs leaves it out of the
    // schedule.
    if (builder_.logIndicesGiven_ >= kLogIndexCount) {
        builder_.message.emit(zarn::translate(u"No CAN log index left for %0: a display logs at most %1 CAN sources")
                                  .arg(readText(source, VID_NAME))
                                  .arg(kLogIndexCount)
                                  .str());
        return std::nullopt;
    }
    index = builder_.logIndex_;
    writeFixed(source, VID_LOG_INDEX, index);
    ++builder_.logIndex_;
    ++builder_.logIndicesGiven_;
    // Each newly numbered source also gets one "LOG" gauge on page zero; a source that had its
    // index already returned above and adds none.
    if (OP5_ITEM page = screenPageZero()) {
        OP5_ITEM gauge = appendChild(page, TID_GAUGE);
        writeText(gauge, VID_NAME, u"LOG");
        writeFixed<uint16_t>(gauge, VID_GAUGE, 10);
    }
    return index;
}

// Spreads a rate code down the references and brings back the last CAN log index found below, or
// nothing. Each item on the way stores that index as well.
std::optional<uint8_t> DisplayLoggerSetupBuilder::Generation::propagateRate(OP5_ITEM item, uint8_t code)
{
    std::optional<uint8_t> latest;
    const WalkStep step(walking_, item);
    for (OP5_ITEM target : walkTargets(item)) {
        // Skips an item that the current walk is already inside, since references that form a loop
        // would otherwise recurse without end.
        if (step.onPath(target))
            continue;
        uint8_t rate = 0;
        // The smaller code wins on a shared input: reached with 4 and with 6, in either order, it
        // ends with 4. The walk below it goes on with the code it kept, not the one passed in.
        if (!readFixed(target, VID_ABS_RATE, rate) || rate > code) {
            rate = code;
            writeFixed(target, VID_ABS_RATE, rate);
        }
        if (OP5_getTid(target, nullptr) == TID_SOURCE) {
            if (dlsIsCanSource(target))
                if (const std::optional<uint8_t> index = canLogIndex(target))
                    latest = index;
        } else if (const std::optional<uint8_t> below = propagateRate(target, rate)) {
            latest = below;
        }
        if (latest)
            writeFixed(item, VID_LOG_INDEX, *latest);
    }
    return latest;
}

// Sets how logging starts and stops through the LOGGER gauge: a flag in mode 0, a start channel in
// slot 1 in mode 1, start and stop in slots 2 and 3 in mode 2. Other modes change nothing.
void DisplayLoggerSetupBuilder::Generation::applyLogMode()
{
    OP5_ITEM gauge = loggerGauge();
    switch (settings_.logMode) {
    case 0:
        if (gauge)
            writeFixed<uint8_t>(gauge, VID_BOOL, 1);
        break;
    case 1:
        if (gauge) {
            // The flag written in mode 0 must go, or a gauge that already carries it would keep it
            // beside the start channel.
            OP5_deleteValue(gauge, VID_BOOL);
            if (OP5_ITEM start = itemOf(bookmarkOutput(settings_.mode1StartChannel)))
                OP5_createReference(gauge, 1, VID_NAME, start);
        }
        break;
    case 2: {
        OP5_ITEM start = itemOf(bookmarkOutput(settings_.mode2StartChannel));
        OP5_ITEM stop = itemOf(bookmarkOutput(settings_.mode2StopChannel));
        // The stop channel is not linked to the gauge directly: it becomes input 1 of a new output
        // tied to a new alarm, and that output takes its place. If the alarm can't be added, stop
        // remains the channel itself.
        if (OP5_ITEM alarm = appendChild(equipment_, TID_ALARM)) {
            writeText(alarm, VID_NAME, u"_LOG_STOP_ALARM");
            OP5_ITEM group = appendChild(alarm, TID_GROUP);
            writeFixed<uint8_t>(group, VID_LOGIC, 0);
            writeFixed<uint8_t>(group, VID_COMPARATOR, 3);
            writeFixed(group, VID_DOUBLE, 0.0);
            OP5_ITEM output = appendChild(equipment_, TID_OUTPUT);
            writeText(output, VID_NAME, u"_LOG_STOP_OUTPUT");
            writeFixed<uint16_t>(output, VID_OUTPUT_TYPE, 1);
            OP5_createReference(output, 65, VID_NAME, alarm);
            if (stop)
                OP5_createReference(output, 1, VID_NAME, stop);
            stop = output;
        }
        if (gauge) {
            OP5_deleteValue(gauge, VID_BOOL);
            if (start)
                OP5_createReference(gauge, 2, VID_NAME, start);
            if (stop)
                OP5_createReference(gauge, 3, VID_NAME, stop);
        }
        break;
    }
    default:
        break;
    }
}

// Touches only alarms whose exact name is in builder_.alarms_, so others in the equipment keep
// their thresholds. An alarm and its output are paired by having the same name.
void DisplayLoggerSetupBuilder::Generation::applyAlarms()
{
    dlsEachChild(equipment_, TID_ALARM, [&](OP5_ITEM alarm) {
        const zarn::String name = readText(alarm, VID_NAME);
        const bool listed = std::any_of(builder_.alarms_.begin(), builder_.alarms_.end(),
                                        [&](const FragmentAlarm& a) { return a.name == name; });
        if (!listed)
            return;
        if (OP5_ITEM group = OP5_getItem(alarm, TID_GROUP, 0)) {
            const auto threshold = settings_.thresholds.find(name);
            // A listed alarm with no threshold in the settings gets 0.0, replacing what its group
            // held.
            writeFixed(group, VID_DOUBLE, threshold == settings_.thresholds.end() ? 0.0 : threshold->second);
        }
        OP5_ITEM output = outputNamed(name);
        if (!output)
            return;
        // This alarm has two inputs, pressure in slot 1 and engine speed in slot 2, so the single
        // link derived from the name below would not be enough.
        if (sameNoCase(name, u"oil prs alarm")) {
            linkToDisplayName(output, u"oil prs", 1);
            linkToDisplayName(output, u"rpm", 2);
            return;
        }
        // The input is found from the alarm's name: "Water Temp Alarm" loses its last five letters
        // and the space, and the primary output displayed as "Water Temp" goes into slot 1. A bare
        // "alarm" is left whole.
        zarn::String subject = zarn::trim(name);
        if (subject.size() > 5 && zarn::toLower(zarn::String(subject.substr(subject.size() - 5))) == u"alarm")
            subject = zarn::trim(zarn::String(subject.substr(0, subject.size() - 5)));
        linkToDisplayName(output, subject, 1);
    });
}

// Scalars are recognised by their exact names. Equal end points or zero pulses would divide by
// zero, so in those cases the stored values stay as they are.
void DisplayLoggerSetupBuilder::Generation::applyScalars()
{
    const DisplayLoggerSettings& s = settings_;
    dlsEachChildBackwards(equipment_, TID_SCALAR, [&](OP5_ITEM scalar) {
        const zarn::String name = readText(scalar, VID_NAME);
        if (name == u"Throttle Scalar (QD10)") {
            if (s.throttleLow != s.throttleHigh) {
                // For readings from 500 to 4500, k is 100 / 4000 = 0.025 and the offset is 500 *
                // 0.025 = 12.5, the scaled value of the low end. Swapped end points give a
                // negative k.
                const double k = 100.0 / (double(s.throttleHigh) - double(s.throttleLow));
                writeFixed(scalar, VID_MULTIPLIER, k);
                writeFixed(scalar, VID_OFFSET, double(s.throttleLow) * k);
            }
        } else if (name == u"Steer Angle Scalar (QD10)") {
            if (s.steerLow != s.steerHigh) {
                const double k = 100.0 / (double(s.steerHigh) - double(s.steerLow));
                writeFixed(scalar, VID_MULTIPLIER, k);
                // A sensor that reads lower at its high end has a negative k, and the offset's
                // sign turns with it.
                writeFixed(scalar, VID_OFFSET, k < 0 ? 100.0 : -100.0);
            }
        } else if (name == u"RPM Scalar (QD10)") {
            if (s.rpmPulses != 0)
                writeFixed(scalar, VID_MULTIPLIER, 60.0 / double(s.rpmPulses));
        } else if (name == u"Front WSpd Scalar (QD10)") {
            if (s.frontWheelPulses != 0)
                writeFixed(scalar, VID_MULTIPLIER, s.frontCircumference * 3.6 / double(s.frontWheelPulses));
        } else if (name == u"Rear WSpd Scalar (QD10)") {
            if (s.rearWheelPulses != 0)
                writeFixed(scalar, VID_MULTIPLIER, s.rearCircumference * 3.6 / double(s.rearWheelPulses));
        }
    });
}

// Follows an output's references down to the inputs that feed it and adds those to the schedule.
// Outputs met on the way are only passed through and get no entry themselves.
void DisplayLoggerSetupBuilder::Generation::collectLogInputs(OP5_ITEM item, uint32_t code, LogSchedule& schedule)
{
    const WalkStep step(walking_, item);
    for (OP5_ITEM target : walkTargets(item)) {
        if (step.onPath(target))
            continue;
        int32_t index = -1;
        const uint16_t tid = OP5_getTid(target, &index);
        uint8_t rate = 0;
        if (readFixed(target, VID_ABS_RATE, rate)) {
            if (rate > code)
                code = rate;
        } else if (tid != TID_OUTPUT) {
            // An input without a rate takes the code it was reached with; an output without one is
            // left alone, since writeLoggerSchedule treats an output's rate as the sign that it is
            // to be logged.
            writeFixed(target, VID_ABS_RATE, uint8_t(code));
        }
        if (tid == TID_OUTPUT) {
            collectLogInputs(target, code, schedule);
            continue;
        }
        // The id starts as the position reported with the item's type; CAN and serial sources
        // replace it below, while other inputs keep it.
        LogScheduleEntry entry{readText(target, VID_NAME), 0, uint8_t(index)};
        if (entry.name.empty())
            continue;
        if (tid == TID_SOURCE && dlsIsCanSource(target)) {
            entry.type = 3;
            if (!readFixed(target, VID_LOG_INDEX, entry.id)) {
                builder_.message.emit(zarn::translate(u"Failed to get CAN log index").str());
                // Logged under index 0 it would read another source's data.
                continue;
            }
        } else if (tid == TID_SOURCE) {
            entry.type = 5;
            uint16_t id = 0;
            // Unlike a CAN source without an index, a serial source without a number is still
            // added, with id 0.
            if (!readFixed(target, VID_IDNUM, id))
                builder_.message.emit(zarn::translate(u"Failed to get serial IDNUM").str());
            // Just the low byte fits in the entry: 0x0105 becomes 5.
            entry.id = uint8_t(id & 0xFF);
        } else if (tid == TID_A2D) {
            entry.type = 1;
        } else if (tid == TID_SPEED_SSR) {
            entry.type = 2;
        }
        schedule.add(code, entry);
    }
}

// Starts from outputs that have a rate, are labelled and have a minMaxKind of 0. The collecting
// also writes missing rates to inputs, so it has an effect even when there is no LOGGER gauge to
// hold the result.
void DisplayLoggerSetupBuilder::Generation::writeLoggerSchedule()
{
    LogSchedule schedule;
    dlsEachChild(equipment_, TID_OUTPUT, [&](OP5_ITEM output) {
        uint8_t rate = 0;
        if (!readFixed(output, VID_ABS_RATE, rate))
            return;
        const DisplayLoggerOutput* entry = outputByName(readText(output, VID_NAME));
        if (entry && entry->labelled && entry->minMaxKind == 0)
            collectLogInputs(output, rate, schedule);
    });
    OP5_ITEM gauge = loggerGauge();
    if (!gauge)
        return;
    SampleBuffer<uint16_t> words;
    schedule.encode(words);
    writeFixed<uint16_t>(gauge, VID_GAUGE, 30);
    // The parameters point into words and give its length in bytes, so words must stay alive and
    // unchanged until the insert is done.
    const OP5_PARAMS source = Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(words.data()),
                                                   words.size() * sizeof(uint16_t));
    OP5_insertData(gauge, &source, 0);
}

void DisplayLoggerSetupBuilder::Generation::applyVisibility()
{
    dlsEachChild(equipment_, TID_OUTPUT, [&](OP5_ITEM output) {
        const DisplayLoggerOutput* entry = outputByName(readText(output, VID_NAME));
        // The gear outputs are exceptions to the label rule: "gear pos raw" starts hidden, and
        // "gear pos" starts visible only when the gear comes from a channel.
        const bool visible = entry && entry->labelled && entry->minMaxKind == 0 && !entry->label.empty() &&
                             !sameNoCase(entry->displayName, u"gear pos raw") &&
                             (settings_.gearFromChannel || !sameNoCase(entry->displayName, u"gear pos"));
        uint8_t stored = 0;
        // A stored choice beats the computed default and is only brought to 0 or 1, so 5 becomes
        // 1.
        if (readFixed(output, VID_VISIBLE, stored))
            writeFixed<uint8_t>(output, VID_VISIBLE, stored ? 1 : 0);
        else
            writeFixed<uint8_t>(output, VID_VISIBLE, visible ? 1 : 0);
    });
}

// Stores a neighbouring page's id on two keys of each numbered page, wrapping at the ends. With
// pages 1 to 3, key 5 on page 3 leads to 1 and key 4 on page 1 leads to 3. Page zero gets no
// links.
void DisplayLoggerSetupBuilder::Generation::linkKeypadNavigation()
{
    const uint16_t highest = highestScreenId();
    if (highest == 0)
        return;
    dlsEachChild(equipment_, TID_SCREEN_PAGES, [&](OP5_ITEM page) {
        uint16_t id = 0;
        if (!readFixed(page, VID_IDNUM, id) || !((id >= 1 && id <= 9) || (id >= 20 && id <= 127)))
            return;
        writeFixed<uint16_t>(displayLoggerKeyEvent(page, 5), VID_COUNT, id + 1 > highest ? 1 : uint16_t(id + 1));
        writeFixed<uint16_t>(displayLoggerKeyEvent(page, 4), VID_COUNT, id == 1 ? highest : uint16_t(id - 1));
    });
}

} // namespace qmr
