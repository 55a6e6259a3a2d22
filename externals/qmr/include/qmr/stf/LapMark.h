#pragma once
// qmr::stf::LapMark: a lap, beacon or event mark of an stf log, one
// TID_LAPMARK item under the main item, and the reads and writes that keep
// the list and the tree in step. The data model's markers come back matched
// to the records by GUID, so unchanged items keep their place in the tree.

#include <cstdint>
#include <vector>

#include "opalite5/op5.h"
#include "qmr/channels/LogDataMarkerInfo.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

namespace qmr::stf {

struct LapMark {
    uint16_t milliseconds = 0;
    uint8_t seconds = 0;
    uint8_t minutes = 0;
    uint8_t hours = 0;
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;
    // The beacon or marker code.
    uint8_t code = 0;
    // Milliseconds from the start of the log.
    uint32_t runTime = 0;
    bool enabled = true;
    bool visible = true;
    bool lapFlag = false;
    zarn::String name;
    zarn::String comment;
    // -1: not stored.
    int32_t markerType = -1;
    // Of the record's item; -1 for none.
    int32_t bookmark = -1;
    // New for every record read; never stored.
    zarn::Uuid guid;
};

struct LapMarkList {
    std::vector<LapMark> marks;
    uint8_t lapStartBeacon = 0;
};

// Codes 5 to 35 are 32; a code within 5 above an entry of the beacon table
// is that entry + 2; any other code stays.
uint8_t normaliseLapMarkCode(uint8_t code);

// The main item's marks sorted by run time (equal times keep item order),
// each with its item's bookmark and a new GUID, and the lap-start beacon
// (the first beacon code of the marks, 32 without one, when none is stored).
LapMarkList readLapMarks(OP5_ITEM mainItem);

// Writes the record into item, bookmarking it when the record has no bookmark.
void writeLapMark(OP5_ITEM item, LapMark& record);

// Replaces the list with the markers and writes them to the tree at once:
// records matched by GUID are rewritten in their items, new ones appended,
// items of records no marker names any more deleted.
void setLapMarks(OP5_ITEM mainItem, LapMarkList& list, const LogDataMarkerList& markers, uint8_t lapStartBeacon);

// The data model's marker of a record and back; a marker without a date
// gets 1 January 2000.
LogDataMarker markerFromLapMark(const LapMark& record);
void fillLapMark(LapMark& record, const LogDataMarker& marker);

} // namespace qmr::stf
