// The track list: rows from the loader's reports, the check state, conflicts
// by name and by distance, merging a display's tracks, and load errors.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "tracks/model/TrackDbModel.h"
#include "tracks/model/TrackLoader.h"
#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

using tracks::TrackDbModel;
using tracks::TrackDefinition;
using tracks::TrackPtr;

constexpr double kModelDeg = std::numbers::pi / 180.0;

// A track with a coincident start line at (lon, lat), in degrees.
TrackPtr makeTrack(const std::u16string& name, double lon = 0, double lat = 0, const std::u16string& path = {})
{
    auto track = std::make_shared<TrackDefinition>();
    track->name = name;
    track->sourcePath = path;
    tracks::TrackSplit split;
    split.kind = tracks::TrackPathKind::StartFinish;
    // The centre is set by hand because computeGeometry is not called here. Without it the
    // distance checks would have no position given for the track.
    split.first = split.second = split.centre = {lon * kModelDeg, lat * kModelDeg, 0};
    track->splits.push_back(split);
    return track;
}

// Sorts the names so that the tests do not depend on the order in which conflicts are found.
// Duplicates stay: two tracks called Oval give two entries.
std::vector<std::u16string> conflictNames(const std::vector<TrackPtr>& list)
{
    std::vector<std::u16string> out;
    for (const TrackPtr& track : list)
        out.push_back(track->name);
    std::sort(out.begin(), out.end());
    return out;
}

// A row belongs to a source path, not to a name. Loading /t/a.kml again swaps the track inside its
// row, whatever the track is now called.
TEST(TrackDbModelTest, LoadedTracksReplaceTheirRowAndKeepTheTick)
{
    TrackDbModel model;
    zarn::test::ModelSignalRecorder recorder(model);
    model.onTrackLoaded(makeTrack(u"A", 0, 0, u"/t/a.kml"));
    model.onTrackLoaded(makeTrack(u"B", 0, 0, u"/t/b.kml"));
    // take() also empties the recorder, so each later check sees only the signals since the one
    // before. An insertion is followed by two selection signals.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"inserted(root,0,0)", "selection()", "selection()",
                                                         "inserted(root,1,1)", "selection()", "selection()"}));
    // Set directly in the row, so it adds no signal to the next take().
    model.rows()[0].checked = true;
    const TrackPtr again = makeTrack(u"A2", 0, 0, u"/t/a.kml");
    model.onTrackLoaded(again);
    ASSERT_EQ(model.rowCount(), 2);
    // Compares pointers: the row must hold the new object, not the old one with new contents.
    EXPECT_EQ(model.rows()[0].track, again);
    EXPECT_TRUE(model.rows()[0].checked);
    // No insertion is signalled, as the number of rows stays the same.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection()"}));
    // Another file with the same track name is a row of its own.
    model.onTrackLoaded(makeTrack(u"A2", 0, 0, u"/t/c.kml"));
    EXPECT_EQ(model.rowCount(), 3);
    // Drops the signals of the third insertion before the removal is checked.
    recorder.take();

    model.onTrackRemoved(again);
    ASSERT_EQ(model.rowCount(), 2);
    // Two rows are called A2 at this point. The one from /t/a.kml has to go, which moves B to the
    // top.
    EXPECT_EQ(model.rows()[0].track->name, u"B");
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"removed(root,0,0)", "selection()"}));
    // Loaded again after removal: a new unchecked row at the end.
    model.onTrackLoaded(makeTrack(u"A3", 0, 0, u"/t/a.kml"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.rows()[2].checked);
}

// The one column serves several roles from different fields: the summary is shown, the description
// is the tool tip, and sorting uses the bare name, so the other lines of the summary do not affect
// the order.
TEST(TrackDbModelTest, CellsOfTheOneColumn)
{
    TrackDbModel model;
    auto track = std::make_shared<TrackDefinition>(*makeTrack(u"Oval"));
    track->summary = u"Oval\nsummary";
    track->description = u"tip";
    model.append({track, false});
    const zarn::ModelIndex cell(0, 0);
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(model.columnHeaderText(0, zarn::ModelIndex::invalid()), u"");
    EXPECT_EQ(model.text(cell, zarn::kDisplayRole), u"Oval\nsummary");
    EXPECT_EQ(model.text(cell, zarn::kToolTipRole), u"tip");
    EXPECT_EQ(model.value(cell, zarn::kSortRole).toString(), u"Oval");
    EXPECT_TRUE(model.flags(cell).testFlag(zarn::ModelFlag::Checkable));
    EXPECT_FALSE(model.value(cell, zarn::kCheckStateRole).toBool());
    EXPECT_TRUE(model.setValue(cell, zarn::kCheckStateRole, zarn::Variant(true)));
    EXPECT_TRUE(model.rows()[0].checked);
}

// The state is 0 when nothing is checked or the list is empty, 1 when every row is checked and 2
// for a mixture.
TEST(TrackDbModelTest, CheckState)
{
    struct Case {
        std::vector<bool> rows;
        int state;
    };
    const Case cases[] = {{{}, 0}, {{false, false}, 0}, {{true, true}, 1}, {{true, false}, 2}, {{false, true}, 2}};
    for (const Case& c : cases) {
        TrackDbModel model;
        for (bool checked : c.rows)
            model.rows().push_back({makeTrack(u"t"), checked});
        EXPECT_EQ(model.checkState(), c.state);
        EXPECT_EQ(model.checkedState(), c.state);
    }
    TrackDbModel model;
    model.rows().push_back({makeTrack(u"a"), false});
    model.rows().push_back({makeTrack(u"b"), true});
    zarn::test::ModelSignalRecorder recorder(model);
    model.setAllChecked(true);
    EXPECT_EQ(model.checkState(), 1);
    // One signal covers the whole list, not one per row.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection()"}));
}

TEST(TrackDbModelTest, ConflictsByNameAndDistance)
{
    // Longitudes on the equator whose chord is the given distance.
    const auto apart = [](double metres) { return 2 * std::asin(metres / (2 * 6378137.0)) / kModelDeg; };
    struct Row {
        std::u16string name;
        double lon;
        bool checked;
    };
    struct Case {
        std::vector<Row> rows;
        std::vector<std::u16string> conflicts;
    };
    // Names conflict only when they match in case, at any distance, and different names conflict
    // only when close: 249 m does, 251 m does not. Unchecked rows take no part. In the last row
    // the two As clash by name, C lies 100 m from the first A, and B is clear. The first A has two
    // reasons but is listed once.
    const Case cases[] = {
        {{{u"Oval", 0, true}, {u"oval", 1, true}}, {}},
        {{{u"Oval", 0, true}, {u"Oval", 1, true}}, {u"Oval", u"Oval"}},
        {{{u"Oval", 0, true}, {u"Oval", 1, false}}, {}},
        {{{u"A", 0, true}, {u"B", apart(249), true}}, {u"A", u"B"}},
        {{{u"A", 0, true}, {u"B", apart(251), true}}, {}},
        {{{u"A", 0, false}, {u"B", apart(10), true}}, {}},
        {{{u"A", 0, true}, {u"B", 1, true}, {u"C", apart(100), true}, {u"A", 2, true}}, {u"A", u"A", u"C"}},
    };
    for (const Case& c : cases) {
        TrackDbModel model;
        for (const Row& row : c.rows)
            model.rows().push_back({makeTrack(row.name, row.lon), row.checked});
        EXPECT_EQ(conflictNames(model.findConflicts()), c.conflicts) << c.rows.size();
    }
}

// Tracks are matched by name here, as all these have an empty path and the same position.
// Afterwards the ticks mirror the display: Oval gains one, Ring and Hill lose theirs because the
// display lacks them, and Far is added at the end, checked.
TEST(TrackDbModelTest, MergeFoldsADisplaysTracksIn)
{
    TrackDbModel model;
    model.rows().push_back({makeTrack(u"Oval"), false});
    model.rows().push_back({makeTrack(u"Ring"), true});
    model.rows().push_back({makeTrack(u"Hill"), true});
    TrackDbModel display;
    display.rows().push_back({makeTrack(u"Oval"), true});
    display.rows().push_back({makeTrack(u"Far"), true});
    zarn::test::ModelSignalRecorder recorder(model);
    model.mergeFrom(display);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(model.rows()[0].checked);
    EXPECT_FALSE(model.rows()[1].checked);
    EXPECT_FALSE(model.rows()[2].checked);
    // The new row shares the display's track object.
    EXPECT_EQ(model.rows()[3].track, display.rows()[1].track);
    EXPECT_TRUE(model.rows()[3].checked);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"inserted(root,3,3)", "selection()", "selection()"}));
    // Merging the same display through mergeTracks adds nothing, since both of its names are now
    // present.
    model.mergeTracks(display);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(TrackDbModelTest, LoadErrorsAreReported)
{
    TrackDbModel model;
    std::vector<zarn::String> shown;
    // Signals arrive within the call that raises them, so the list can be read straight after.
    model.errorReported.connect([&shown](zarn::String text) { shown.push_back(text); });
    model.onLoadError(u"a: bad");
    model.onLoadError(u"b: worse");
    EXPECT_EQ(shown, (std::vector<zarn::String>{u"a: bad", u"b: worse"}));
}

// The loader's reports reach the model only while the dispatcher is pumped, so the test has to
// pump and wait by turns.
TEST(TrackDbModelTest, LoaderFeedsTheModel)
{
    zarn::test::TempDir dir("tracks-model");
    zarn::test::writeFile(dir.dir() / "oval.kml",
                          "<kml><Placemark><name>Start</name><LineString><coordinates>10,50 10,50.001"
                          "</coordinates></LineString></Placemark></kml>");
    zarn::test::writeFile(dir.dir() / "broken.kml", "<kml>");
    {
        TrackDbModel model;
        model.setFolder(zarn::fromUtf8(dir.dir().native()));
        std::vector<zarn::String> shown;
        model.errorReported.connect([&shown](zarn::String text) { shown.push_back(text); });
        model.startLoader();
        tracks::TrackLoader* loader = model.loader();
        model.startLoading();
        // startLoading has to use the loader that startLoader made, not replace it.
        EXPECT_EQ(model.loader(), loader);
        auto& dispatcher = zarn::MessageDelegateServer::instance().manualDispatcher();
        // Waits at most 4000 * 5 ms, about 20 seconds, and stops as soon as a row arrives.
        for (int i = 0; i < 4000 && model.rowCount() < 1; ++i) {
            dispatcher.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(model.rowCount(), 1);
        // The document has no folder name, so the file name is used and not the "Start" of its
        // line.
        EXPECT_EQ(model.rows()[0].track->name, u"oval");
    }
    // Runs what is still queued now that the model is gone, so that nothing is left over for the
    // next test.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
}

} // namespace
