/*
 * Reads lap marks from session items into LapMark records, converts them to and from
 * LogDataMarker, and writes an edited marker list back to the items. readLapMarks gives each
 * record a fresh identifier, which markerFromLapMark passes on to the marker. setLapMarks uses it
 * to pair a returning marker with its record, and the record's bookmark to reach the stored item,
 * so markers belong with the list they were made from. A negative markerType stands for a mark
 * without a stored type.
 */
#include "qmr/stf/LapMark.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfValues.h"
#include "zarn/text/DateTime.h"

namespace qmr::stf {

namespace {

// Lower ends of code windows six codes wide. Neighbouring entries lie at least 7 apart, so no
// windows overlap and the search in normaliseLapMarkCode can stop at its first hit.
constexpr std::array<uint8_t, 27> kLapMarkCodeTable = {40,  47,  54,  62,  69,  76,  84,  92,  99,
                                                       106, 114, 121, 128, 136, 143, 150, 158, 165,
                                                       172, 180, 187, 195, 202, 210, 217, 224, 231};

constexpr int64_t kLapMarkNsPerMs = 1000000;
constexpr int64_t kLapMarkNsPerDay = INT64_C(86400) * 1000000000;

// When readFixed fails, out stays untouched and the caller's default stands. Any nonzero byte
// reads as true.
bool lapMarkReadBool(OP5_ITEM item, uint16_t vid, bool& out)
{
    uint8_t value = 0;
    if (!readFixed(item, vid, value))
        return false;
    out = value != 0;
    return true;
}

// Empty text removes the value, so clearing a name also clears the one stored earlier.
void lapMarkWriteText(OP5_ITEM item, uint16_t vid, const zarn::String& text)
{
    if (text.empty())
        OP5_deleteValue(item, vid);
    else
        OP5_setUtf16(item, vid, text.c_str());
}

LapMark lapMarkFromItem(OP5_ITEM item)
{
    LapMark record;
    // writeLapMark does not store this identifier, so a second read of the same item gives another
    // one.
    zarn::uuidCreate(record.guid);
    record.bookmark = OP5_createBookmark(item);
    readFixed(item, VID_MILLISECS, record.milliseconds);
    readFixed(item, VID_SECONDS, record.seconds);
    readFixed(item, VID_MINUTES, record.minutes);
    readFixed(item, VID_HOURS, record.hours);
    readFixed(item, VID_DAYS, record.day);
    readFixed(item, VID_MONTH, record.month);
    readFixed(item, VID_YEAR, record.year);
    readFixed(item, VID_LMCODE, record.code);
    readFixed(item, VID_RUNTIME, record.runTime);
    // Without a stored flag, codes 0 to 2 count as disabled and higher ones as enabled.
    if (!lapMarkReadBool(item, VID_ENABLED, record.enabled))
        record.enabled = record.code > 2;
    lapMarkReadBool(item, VID_VISIBLE, record.visible);
    lapMarkReadBool(item, VID_LT_LAP, record.lapFlag);
    record.name = readText(item, VID_NAME);
    record.comment = readText(item, VID_LONG_VARSTR);
    uint8_t type = 0;
    if (readFixed(item, VID_MARKER_TYPE_EX, type))
        record.markerType = type;
    // Only marks without a type, or with type 255, have their code folded; for other types it
    // stays as stored.
    if (record.markerType < 0 || record.markerType == 255)
        record.code = normaliseLapMarkCode(record.code);
    return record;
}

// The type test is the one that decides on folding in lapMarkFromItem, so a beacon read from an
// item already has its folded code.
bool lapMarkIsBeacon(const LapMark& record)
{
    return record.code > 2 && (record.markerType < 0 || record.markerType == 255);
}

// Julian day number to the Gregorian calendar.
void lapMarkCivilDate(int64_t julianDay, int64_t& year, int64_t& month, int64_t& day)
{
    // The steps rely on integer division dropping the remainder, so multiplications must stay
    // ahead of divisions. Day 2451545 gives n = 68, i = 99 and j = 11, hence day 1, month 1 and
    // year 100 * 19 + 99 + 1 = 2000.
    int64_t l = julianDay + 68569;
    const int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    day = l - 2447 * j / 80;
    l = j / 11;
    month = j + 2 - 12 * l;
    year = 100 * (n - 49) + i + l;
}

// Without a stored kind the first four codes name their own kind.
int32_t lapMarkKind(const LapMark& record)
{
    if (record.markerType >= 0)
        return record.markerType;
    return record.code <= 3 ? record.code : LogDataMarker::kNoKind;
}

// Loggers store two-digit years: below 80 in this century, 80 to 99 in the
// last. The time of day is added to the date, so hours past 23 run into the
// next day, as the logger counted them; a date the calendar has not keeps the
// time of day without a day.
zarn::DateTime lapMarkDateTime(const LapMark& record)
{
    // Needs 64 bits, as a single hour is already 3600000000 microseconds. 01:02:03.004 gives
    // 3723004000.
    const int64_t microseconds =
        ((int64_t(record.hours) * 60 + record.minutes) * 60 + record.seconds) * 1000000 +
        int64_t(record.milliseconds) * 1000;
    // Day number 0 marks a missing date, which fillLapMark tests for.
    const zarn::DateTime undated{0, microseconds * 1000};
    if (record.month < 1 || record.month > 12)
        return undated;
    int year = record.year;
    if (year < 80)
        year += 2000;
    else if (year < 100)
        year += 1900;
    try {
        return zarn::makeDateTime(year, record.month, record.day, 0, 0, 0, microseconds);
    } catch (const std::out_of_range&) {
        return undated;
    }
}

} // namespace

// Codes 5 to 35 give 32 and codes 47 to 52 give 49, while a code between windows, such as 46,
// comes back unchanged. Each result lies in its own window, so folding twice changes nothing.
uint8_t normaliseLapMarkCode(uint8_t code)
{
    if (code >= 5 && code <= 35)
        return 32;
    for (uint8_t entry : kLapMarkCodeTable)
        if (code >= entry && code <= entry + 5)
            return static_cast<uint8_t>(entry + 2);
    return code;
}

LapMarkList readLapMarks(OP5_ITEM mainItem)
{
    LapMarkList list;
    readFixed(mainItem, VID_LAP_START_BEACON, list.lapStartBeacon);
    const uint32_t count = OP5_getItemCount(mainItem, TID_LAPMARK);
    list.marks.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM item = OP5_getItem(mainItem, TID_LAPMARK, static_cast<int32_t>(i));
        if (item && !OP5_isItemDetached(item))
            list.marks.push_back(lapMarkFromItem(item));
    }
    // Stable, so marks with equal run times keep their item order. The beacon search below needs
    // the sorted list, as it takes the earliest one.
    std::stable_sort(list.marks.begin(), list.marks.end(),
                     [](const LapMark& a, const LapMark& b) { return a.runTime < b.runTime; });
    // Zero means that no beacon code is chosen: the earliest beacon supplies it, or 32 if there is
    // none.
    if (list.lapStartBeacon == 0) {
        list.lapStartBeacon = 32;
        for (const LapMark& record : list.marks)
            if (lapMarkIsBeacon(record)) {
                list.lapStartBeacon = record.code;
                break;
            }
    }
    return list;
}

void writeLapMark(OP5_ITEM item, LapMark& record)
{
    // The bookmark lets a later setLapMarks call find this item again.
    if (record.bookmark < 0)
        record.bookmark = OP5_createBookmark(item);
    writeFixed(item, VID_YEAR, record.year);
    writeFixed(item, VID_MONTH, record.month);
    writeFixed(item, VID_DAYS, record.day);
    writeFixed(item, VID_HOURS, record.hours);
    writeFixed(item, VID_MINUTES, record.minutes);
    writeFixed(item, VID_SECONDS, record.seconds);
    writeFixed(item, VID_MILLISECS, record.milliseconds);
    // A missing value keeps "no type" distinct from type 0.
    if (record.markerType < 0)
        OP5_deleteValue(item, VID_MARKER_TYPE_EX);
    else
        writeFixed(item, VID_MARKER_TYPE_EX, static_cast<uint8_t>(record.markerType));
    writeFixed(item, VID_LMCODE, record.code);
    writeFixed(item, VID_RUNTIME, record.runTime);
    writeFixed(item, VID_ENABLED, static_cast<uint8_t>(record.enabled));
    writeFixed(item, VID_VISIBLE, static_cast<uint8_t>(record.visible));
    writeFixed(item, VID_LT_LAP, static_cast<uint8_t>(record.lapFlag));
    lapMarkWriteText(item, VID_NAME, record.name);
    lapMarkWriteText(item, VID_LONG_VARSTR, record.comment);
}

// Known identifiers reuse their record and item, unknown ones append an item, and records that no
// marker claims lose theirs. The list ends up in marker order, not sorted by run time.
void setLapMarks(OP5_ITEM mainItem, LapMarkList& list, const LogDataMarkerList& markers, uint8_t lapStartBeacon)
{
    OP5_SESSION session = OP5_getItemSession(mainItem);
    list.lapStartBeacon = lapStartBeacon;
    writeFixed(mainItem, VID_LAP_START_BEACON, lapStartBeacon);

    std::map<zarn::Uuid, LapMark, zarn::UuidLess> old;
    for (LapMark& record : list.marks)
        old.emplace(record.guid, std::move(record));
    list.marks.clear();

    auto appendItem = [mainItem]() {
        OP5_appendItems(mainItem, TID_LAPMARK, 1);
        return OP5_getItem(mainItem, TID_LAPMARK, static_cast<int32_t>(OP5_getItemCount(mainItem, TID_LAPMARK)) - 1);
    };
    // Identifiers given to records appended in this call, so that a second new marker with the
    // same one gets a fresh identifier.
    std::set<zarn::Uuid, zarn::UuidLess> usedNew;
    for (const LogDataMarker& marker : markers) {
        LapMark record;
        OP5_ITEM item = nullptr;
        if (auto found = old.find(marker.identifier); found != old.end()) {
            record = std::move(found->second);
            // What is left in the map after the loop is what gets deleted.
            old.erase(found);
            item = record.bookmark >= 0 ? OP5_getBookmark(session, record.bookmark) : nullptr;
            // The bookmarked item is gone; resetting the bookmark makes writeLapMark create one
            // for the replacement.
            if (!item) {
                record.bookmark = -1;
                item = appendItem();
            }
        } else {
            // the marker's own identifier, so the next call finds this record again
            if (zarn::uuidIsNil(marker.identifier) || usedNew.count(marker.identifier))
                zarn::uuidCreate(record.guid);
            else
                record.guid = marker.identifier;
            usedNew.insert(record.guid);
            item = appendItem();
        }
        fillLapMark(record, marker);
        if (item)
            writeLapMark(item, record);
        // Moved only now, because writeLapMark may have set the bookmark.
        list.marks.push_back(std::move(record));
    }
    for (auto& [guid, record] : old)
        if (record.bookmark >= 0) {
            // The bookmark is the only way to the item here, so it is removed last.
            if (OP5_ITEM item = OP5_getBookmark(session, record.bookmark))
                OP5_deleteItem(item);
            OP5_removeBookmark(session, record.bookmark);
        }
}

LogDataMarker markerFromLapMark(const LapMark& record)
{
    // Widened before multiplying: 5000 ms become 5000000000 ns, which 32 bits cannot hold.
    LogDataMarker marker(lapMarkKind(record), static_cast<int64_t>(record.runTime) * kLapMarkNsPerMs);
    marker.code = record.code;
    marker.enabled = record.enabled;
    marker.flag = record.visible;
    marker.split = record.lapFlag;
    marker.name = record.name;
    marker.comment = record.comment;
    marker.identifier = record.guid;
    marker.dateTime = lapMarkDateTime(record);
    return marker;
}

// Leaves guid and bookmark alone, so a record reused by setLapMarks keeps its identity and its
// item.
void fillLapMark(LapMark& record, const LogDataMarker& marker)
{
    // Fractions of a millisecond are dropped, negative times become 0, and times too long for 32
    // bits stop at the maximum.
    record.runTime = static_cast<uint32_t>(std::clamp<int64_t>(marker.time / kLapMarkNsPerMs, 0, UINT32_MAX));
    record.code = marker.code;
    record.markerType = marker.kind;
    record.enabled = marker.enabled;
    record.visible = marker.flag;
    record.lapFlag = marker.split;
    record.name = marker.name;
    record.comment = marker.comment;
    // Held within one day so that hours stay between 0 and 23. 3723004000000 ns splits into 1 h, 2
    // min, 3 s and 4 ms.
    const int64_t ns = std::clamp<int64_t>(marker.dateTime.nanoseconds, 0, kLapMarkNsPerDay - 1);
    record.hours = static_cast<uint8_t>(ns / (INT64_C(3600) * 1000000000));
    record.minutes = static_cast<uint8_t>(ns / (INT64_C(60) * 1000000000) % 60);
    record.seconds = static_cast<uint8_t>(ns / 1000000000 % 60);
    record.milliseconds = static_cast<uint16_t>(ns / kLapMarkNsPerMs % 1000);
    // A marker without a date is written as 1 January 2000.
    int64_t year = 2000;
    int64_t month = 1;
    int64_t day = 1;
    if (marker.dateTime.julianDay != 0)
        lapMarkCivilDate(marker.dateTime.julianDay, year, month, day);
    record.year = static_cast<uint16_t>(std::clamp<int64_t>(year, 0, UINT16_MAX));
    record.month = static_cast<uint8_t>(month);
    record.day = static_cast<uint8_t>(day);
}

} // namespace qmr::stf
