/*
 * Checks how lap marks are read from TID_LAPMARK items, normalised, turned into markers and
 * written back. Every test gets a fresh OP5 session with one log item, fills it with raw values,
 * and then inspects what readLapMarks returns or what setLapMarks leaves in the store. For a
 * rewrite, the marks go through markerFromLapMark into a marker list, which setLapMarks applies to
 * both the log item and the list read before. Identifiers tie marks, markers and items together,
 * so that list has to stay in step with the store between two writes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "qmr/stf/LapMark.h"
#include "zarn/text/DateTime.h"

namespace {

using qmr::stf::LapMark;

class LapMarkTest : public ::testing::Test {
protected:
    // The reference taken here is given back in the destructor. main_ and the items that addMark
    // returns belong to this session, so they are usable only while the fixture lives.
    LapMarkTest() : session_(OP5_newSession())
    {
        OP5_addRefCount(session_);
        OP5_appendItems(OP5_getRoot(session_), TID_LOG, 1);
        main_ = OP5_getItem(OP5_getRoot(session_), TID_LOG, 0);
    }
    ~LapMarkTest() override { OP5_remRefCount(session_); }

    // The stored width is sizeof(T), so callers name the type: set<uint8_t>(item, vid, 0) stores
    // one byte, while a deduced int would store sizeof(int) bytes.
    template <typename T>
    static void set(OP5_ITEM item, uint16_t vid, T value) { OP5_setValue(item, vid, &value, sizeof value); }

    // A stored mark; a negative type stores none.
    OP5_ITEM addMark(uint8_t code, uint32_t runTime, int type = -1, const char16_t* name = nullptr)
    {
        // The append hands back no item here, so the new one is fetched as the last of its type:
        // with two marks present the count becomes 3 and index 2 is read.
        OP5_appendItems(main_, TID_LAPMARK, 1);
        OP5_ITEM item = OP5_getItem(main_, TID_LAPMARK, int32_t(OP5_getItemCount(main_, TID_LAPMARK)) - 1);
        set<uint8_t>(item, VID_LMCODE, code);
        set<uint32_t>(item, VID_RUNTIME, runTime);
        if (type >= 0)
            set<uint8_t>(item, VID_MARKER_TYPE_EX, uint8_t(type));
        if (name)
            OP5_setUtf16(item, VID_NAME, name);
        return item;
    }

    OP5_SESSION session_;
    OP5_ITEM main_ = nullptr;
};

TEST_F(LapMarkTest, CodesNormalise)
{
    // Neighbouring codes pin the edges: 4 stays while 5 becomes 32, and 39 stays while 40 becomes
    // 42. The codes are ints so that a failure prints a number; a uint8_t would print as a
    // character.
    const std::pair<int, int> cases[] = {{20, 32}, {5, 32}, {35, 32}, {44, 42}, {46, 46}, {233, 233},
                                         {236, 233}, {4, 4}, {0, 0}, {40, 42}, {39, 39}, {255, 255}};
    for (auto [code, expected] : cases)
        EXPECT_EQ(qmr::stf::normaliseLapMarkCode(uint8_t(code)), expected) << code;
}

TEST_F(LapMarkTest, ReadSortedNormalisedWithDefaults)
{
    // The stored times 500, 100, 100, 700 must come back as b, c, a, hidden. The tie at 100 keeps
    // the stored order, b before c.
    addMark(20, 500, -1, u"a");
    addMark(44, 100, -1, u"b");
    addMark(1, 100, 3, u"c");
    OP5_ITEM hidden = addMark(50, 700);
    set<uint8_t>(hidden, VID_VISIBLE, 0);
    set<uint8_t>(hidden, VID_ENABLED, 0);
    const auto list = qmr::stf::readLapMarks(main_);
    ASSERT_EQ(list.marks.size(), 4u);
    EXPECT_EQ(list.marks[0].name, u"b");
    EXPECT_EQ(list.marks[1].name, u"c");
    EXPECT_EQ(list.marks[2].name, u"a");
    EXPECT_EQ(list.marks[0].code, 42);
    EXPECT_EQ(list.marks[2].code, 32);
    // a stored marker type keeps its code
    EXPECT_EQ(list.marks[1].code, 1);
    EXPECT_EQ(list.marks[1].markerType, 3);
    // Neither mark stores VID_ENABLED, so these are defaults, and they differ: false for code 1
    // with type 3, true for code 42.
    EXPECT_FALSE(list.marks[1].enabled);
    EXPECT_TRUE(list.marks[0].enabled);
    EXPECT_FALSE(list.marks[3].visible);
    EXPECT_FALSE(list.marks[3].enabled);
    // addMark stores no identifier, so reading has to supply distinct ones.
    EXPECT_NE(list.marks[0].guid, list.marks[1].guid);
    EXPECT_GE(list.marks[0].bookmark, 0);
    // the first beacon in time order
    EXPECT_EQ(list.lapStartBeacon, 42);
}

TEST_F(LapMarkTest, LapStartBeaconFallsBackTo32)
{
    // Codes 1 and 2 do not count as lap start beacons, which leaves 32. A value stored on the log
    // item wins, even 99, which no mark carries.
    addMark(1, 10);
    addMark(2, 20);
    EXPECT_EQ(qmr::stf::readLapMarks(main_).lapStartBeacon, 32);
    set<uint8_t>(main_, VID_LAP_START_BEACON, 99);
    EXPECT_EQ(qmr::stf::readLapMarks(main_).lapStartBeacon, 99);
}

TEST_F(LapMarkTest, DetachedItemsAreNotRead)
{
    addMark(42, 10);
    OP5_detachItem(addMark(42, 20));
    EXPECT_EQ(qmr::stf::readLapMarks(main_).marks.size(), 1u);
}

TEST_F(LapMarkTest, SetLapMarksRewritesInPlaceAndDeletesRemoved)
{
    OP5_ITEM first = addMark(42, 100, -1, u"one");
    OP5_ITEM second = addMark(42, 200, -1, u"two");
    addMark(42, 300, -1, u"three");
    auto list = qmr::stf::readLapMarks(main_);
    qmr::LogDataMarkerList markers;
    for (const LapMark& record : list.marks)
        markers.push_back(qmr::stf::markerFromLapMark(record));
    // The markers keep the identifiers of their marks, so the rename must reach the second item
    // and the popped marker must cost the third item its place.
    markers[1].name = u"renamed";
    markers.pop_back();
    qmr::LogDataMarker added(qmr::LogDataMarker::kNoKind, 450000000);
    added.code = 42;
    added.name = u"new";
    added.dateTime = zarn::makeDateTime(2024, 3, 7, 13, 5, 9, 250000);
    markers.push_back(added);

    qmr::stf::setLapMarks(main_, list, markers, 42);
    ASSERT_EQ(OP5_getItemCount(main_, TID_LAPMARK), 3u);
    EXPECT_EQ(OP5_getItem(main_, TID_LAPMARK, 0), first);
    EXPECT_EQ(OP5_getItem(main_, TID_LAPMARK, 1), second);
    char16_t name[16] = {};
    OP5_getUtf16(second, VID_NAME, name, 16);
    EXPECT_EQ(std::u16string(name), u"renamed");
    // The list is updated along with the store. Its third entry now has the added marker's
    // identifier, which the repeated call below relies on.
    ASSERT_EQ(list.marks.size(), 3u);
    EXPECT_EQ(list.marks[0].guid, markers[0].identifier);
    EXPECT_EQ(list.marks[2].guid, added.identifier);
    EXPECT_EQ(list.lapStartBeacon, 42);

    const auto reread = qmr::stf::readLapMarks(main_);
    ASSERT_EQ(reread.marks.size(), 3u);
    const LapMark& last = reread.marks[2];
    EXPECT_EQ(last.name, u"new");
    // The marker time 450000000 is stored as 450, that is, divided by 1000000.
    EXPECT_EQ(last.runTime, 450u);
    EXPECT_EQ(last.year, 2024);
    EXPECT_EQ(last.month, 3);
    EXPECT_EQ(last.day, 7);
    EXPECT_EQ(last.hours, 13);
    EXPECT_EQ(last.minutes, 5);
    EXPECT_EQ(last.seconds, 9);
    EXPECT_EQ(last.milliseconds, 250);
    EXPECT_EQ(last.markerType, 255);
    EXPECT_EQ(qmr::stf::markerFromLapMark(last).dateTime, added.dateTime);

    // the same markers again change no item: the new one is found by its identifier
    OP5_ITEM third = OP5_getItem(main_, TID_LAPMARK, 2);
    qmr::stf::setLapMarks(main_, list, markers, 42);
    ASSERT_EQ(OP5_getItemCount(main_, TID_LAPMARK), 3u);
    EXPECT_EQ(OP5_getItem(main_, TID_LAPMARK, 2), third);
}

TEST_F(LapMarkTest, MarkerWithoutDateWritesFirstJanuary2000)
{
    LapMark record;
    // 2500000 gives a run time of 2: the remaining 500000 is dropped, not rounded up.
    qmr::stf::fillLapMark(record, qmr::LogDataMarker(1, 2500000));
    EXPECT_EQ(record.year, 2000);
    EXPECT_EQ(record.month, 1);
    EXPECT_EQ(record.day, 1);
    EXPECT_EQ(record.runTime, 2u);
    EXPECT_EQ(record.markerType, 1);
}

TEST_F(LapMarkTest, ImpossibleStoredDateReadsWithoutDate)
{
    OP5_ITEM item = addMark(42, 10);
    set<uint16_t>(item, VID_YEAR, 2024);
    set<uint8_t>(item, VID_MONTH, 13);
    set<uint8_t>(item, VID_DAYS, 40);
    const auto list = qmr::stf::readLapMarks(main_);
    // at() turns an empty list into a test failure by exception, where [] would be undefined. A
    // julianDay of 0 stands for no date.
    EXPECT_EQ(qmr::stf::markerFromLapMark(list.marks.at(0)).dateTime.julianDay, 0);
}

} // namespace
