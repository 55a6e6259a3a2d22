// The simulator's channel list in a window over a setup on disk: which
// channels each filter shows, the editor each kind of channel gets, a value
// typed into the grid, watching kept by channel name, telemetry values and a
// list left stale while hidden.

#include "../device/SimSetupFixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "simulator/view/SimChannelsModel.h"
#include "simulator/view/SimChannelsPanel.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/AbstractKnobEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace simtest {
namespace {

using simulator::SimChannelPtr;
using simulator::SimChannelsPanel;
using zarn::String;

// Builds a setup of six channels on disk, shows a panel over it in a real window and checks both
// what the model lists and what the grid does. Control runs from a filter setter or a setup change
// to the panel, which remakes the model's rows; the grid shows those rows through a sorting layer,
// so model rows and grid rows are numbered apart. Values go the other way, from an editor or a
// telemetry record through the listed row to the channel's source. Watch ticks live in the
// settings under the channel's name, and the settings must outlive the panel that is given their
// address.
class SimChannelsPanelTest : public zarn::test::WxAppTest<SimSetupFixture> {
protected:
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        wxInitAllImageHandlers();
        // SetUp runs again for each test of the process while the resource provider hangs on the
        // one application object, so the static flag lets the icons be added a single time.
        static bool registered = false;
        if (!registered) {
            registered = true;
            vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                             {vantic::resources::iconResources()});
        }
        open([](setuptest::FileBuilder& f) {
            OP5_ITEM rpm = addSignal(f, {"RPM", 0, 0x100, 0, 16});
            addSignal(f, {"Speed", 0, 0x101, 0, 16});
            OP5_ITEM gear = addSignal(f, {"Gear", 1, 0x102, 0, 8});
            // Gear alone is marked predefined, so it is the one row that goes when predefined
            // channels are not shown.
            f.set<uint8_t>(gear, VID_PREDEFINED, 1);
            OP5_ITEM flag = addSignal(f, {"Flag", 1, 0x103, 0, 1});
            f.set<double>(flag, VID_EDITOR_MIN, 0.0);
            f.set<double>(flag, VID_EDITOR_MAX, 1.0);
            OP5_ITEM ratio = addSignal(f, {"Ratio", 1, 0x104, 0, 8});
            f.set<double>(ratio, VID_EDITOR_MIN, 0.0);
            f.set<double>(ratio, VID_EDITOR_MAX, 1.5);
            OP5_ITEM plain = addSignal(f, {"Plain", 1, 0x105, 0, 8});
            // Equal ends leave no span to turn a knob through: with 5 to 5 hasRange() is false and
            // the channel gets a plain number field, while Ratio with 0 to 1.5 gets a knob.
            f.set<double>(plain, VID_EDITOR_MIN, 5.0);
            f.set<double>(plain, VID_EDITOR_MAX, 5.0);
            OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, "Page");
            f.set<uint16_t>(page, VID_IDNUM, 1);
            for (OP5_ITEM shown : {flag, ratio, plain, gear}) {
                OP5_ITEM gauge = f.append(page, TID_GAUGE, "g");
                EXPECT_TRUE(OP5_createReference(gauge, 66, VID_NAME, shown));
            }
            // RPM is shown too; Speed by no gauge.
            OP5_ITEM rpmGauge = f.append(page, TID_GAUGE, "rpm");
            EXPECT_TRUE(OP5_createReference(rpmGauge, 66, VID_NAME, rpm));
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "channels", zarn::test::inputAreaFor(wxSize(360, 420)), wxSize(360, 420));
        panel_ = new SimChannelsPanel(frame_, &settings_);
        frame_->Show();
        frame_->Layout();
        panel_->SetSize(frame_->GetClientSize());
        // The setup goes in once the panel is visible and has its size. The events drained next
        // settle the first layout, so a test starts on a finished grid.
        panel_->setSetup(model);
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // googletest calls TearDown even after a fatal failure in SetUp, when the frame may not
        // have been made yet.
        if (frame_)
            frame_->Destroy();
        // A top-level window's Destroy() is put off until the event loop is idle. Running the
        // events here deletes the frame, and the panel inside it, while settings_ still exists.
        zarn::test::drainEvents();
    }

    // The names of the model's rows after filtering. A set forgets order and folds duplicates into
    // one, so tests that care about a channel listed twice also compare a row count.
    std::set<std::string> listed()
    {
        std::set<std::string> names;
        for (const SimChannelPtr& row : panel_->model().rows())
            names.insert(zarn::toUtf8(row->name()));
        return names;
    }
    // Searches the filtered rows, so a channel the present filters leave out gives null. Several
    // tests use the result unchecked and depend on the channel being listed at that moment.
    SimChannelPtr row(const char* name)
    {
        for (const SimChannelPtr& r : panel_->model().rows())
            if (zarn::toUtf8(r->name()) == name)
                return r;
        return nullptr;
    }
    // The grid's row of the channel, as the sorted grid shows it.
    int gridRow(const char* name)
    {
        zarn::ModelProxySort& sorted = panel_->sorted();
        for (int r = 0; r < sorted.rowCount(); ++r) {
            // Clicks need the position on screen, but rows() is in the model's own order. Each
            // sorted position is therefore mapped back to its source row before the names are
            // compared; -1 means that the channel is not listed.
            const zarn::ModelIndex source = sorted.mapToSource(sorted.index(r, 0, zarn::ModelIndex::invalid()));
            if (zarn::toUtf8(panel_->model().rows()[size_t(source.row())]->name()) == name)
                return r;
        }
        return -1;
    }

    zarn::test::UiInputLock inputLock_;
    zarn::MemorySettings settings_;
    // The toolkit owns both windows: the frame goes by Destroy() and takes the panel, its child,
    // with it. Neither pointer may be deleted here.
    wxFrame* frame_ = nullptr;
    SimChannelsPanel* panel_ = nullptr;
};

TEST_F(SimChannelsPanelTest, TheFiltersChooseTheRows)
{
    struct Case {
        bool predefined, used, watched;
        std::set<std::string> names;
    };
    // Written after the panel was made, so the watched cases pass only if the ticks are read from
    // the settings when the list is remade or filtered.
    settings_.setValueForKey(u"sim/watch/Speed", zarn::Variant(true));
    settings_.setValueForKey(u"sim/watch/Gear", zarn::Variant(true));
    // The filters combine as "and". Watched are Speed and Gear: with used-only on, Speed drops out
    // for want of a gauge and Gear is left; with predefined channels off as well, Gear goes too
    // and the list is empty.
    const Case cases[] = {
        {true, true, false, {"RPM", "Gear", "Flag", "Ratio", "Plain"}},
        {true, false, false, {"RPM", "Speed", "Gear", "Flag", "Ratio", "Plain"}},
        {false, true, false, {"RPM", "Flag", "Ratio", "Plain"}},
        {false, false, false, {"RPM", "Speed", "Flag", "Ratio", "Plain"}},
        {true, false, true, {"Speed", "Gear"}},
        {true, true, true, {"Gear"}},
        {false, true, true, {}},
    };
    for (const Case& c : cases) {
        // The settings of the case before are still in force here, so the list matches the present
        // case only after the third setter. It is read straight away, with no events run in
        // between.
        panel_->setShowPredefined(c.predefined);
        panel_->setUsedOnly(c.used);
        panel_->setWatchedOnly(c.watched);
        EXPECT_EQ(listed(), c.names) << c.predefined << c.used << c.watched;
        // Catches a channel listed twice, which the set of names would hide, and a sorting layer
        // that lags behind the model.
        EXPECT_EQ(panel_->sorted().rowCount(), int(c.names.size()));
    }
}

TEST_F(SimChannelsPanelTest, EachKindOfChannelGetsItsEditor)
{
    panel_->setUsedOnly(false);
    SimChannelPtr flag = row("Flag");
    SimChannelPtr ratio = row("Ratio");
    SimChannelPtr plain = row("Plain");
    ASSERT_TRUE(flag && ratio && plain);
    EXPECT_TRUE(flag->isOnOff());
    EXPECT_FALSE(ratio->isOnOff());
    EXPECT_TRUE(ratio->hasRange());
    EXPECT_FALSE(plain->hasRange());
    EXPECT_EQ(zarn::toUtf8(plain->valueText()), "-") << "no value yet";

    // Asks the value column, column 1, for its editor directly instead of opening one in the grid.
    // The grid is merely the parent window, so the caller has to destroy what it gets.
    auto editorFor = [&](SimChannelPtr channel) {
        zarn::FieldTraitsEditorParams params;
        params.parent = panel_->grid();
        params.factory = &panel_->model();
        return panel_->model().traits().columns[1].editorFn(channel, params);
    };
    wxWindow* flagEditor = editorFor(flag);
    auto* onOff = dynamic_cast<zarn::gui::wx::DataBoundComboBox<bool>*>(flagEditor);
    ASSERT_NE(onOff, nullptr);
    ASSERT_EQ(onOff->count(), 2);
    EXPECT_EQ(zarn::toUtf8(onOff->itemText(0)), "Off");
    EXPECT_EQ(zarn::toUtf8(onOff->itemText(1)), "On");
    // Choosing an item writes to the channel at once, with no separate commit. Item 0 stands for
    // false and item 1 for true, so the order of the items matters.
    onOff->setSelection(1);
    EXPECT_EQ(zarn::toUtf8(flag->valueText()), "On");
    onOff->setSelection(0);
    EXPECT_EQ(zarn::toUtf8(flag->valueText()), "Off");
    flagEditor->Destroy();

    wxWindow* ratioEditor = editorFor(ratio);
    EXPECT_NE(dynamic_cast<zarn::gui::wx::KnobEdit*>(ratioEditor), nullptr);
    ratioEditor->Destroy();
    wxWindow* plainEditor = editorFor(plain);
    EXPECT_NE(dynamic_cast<zarn::gui::wx::DoubleEdit*>(plainEditor), nullptr);
    plainEditor->Destroy();
}

TEST_F(SimChannelsPanelTest, ANumberTypedIntoTheValueCellIsTheChannelsValue)
{
    panel_->setUsedOnly(false);
    // Looked up after the filter is changed, since a change of the rows can move the channel to
    // another position.
    const int at = gridRow("Plain");
    ASSERT_GE(at, 0);
    // The keys below are real input and go to whichever window has the focus, so the frame has to
    // be active first.
    ASSERT_TRUE(zarn::test::activate(*frame_));
    zarn::test::clickCell(*panel_->grid(), at, 1);
    zarn::test::pressKey(WXK_F2);
    zarn::test::typeKeys("42");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return row("Plain")->value().toDouble() == 42.0; }))
        << zarn::toUtf8(row("Plain")->valueText());
    // Checks the channel's source as well as its row: the typed number must have passed through
    // the list into the simulated signal.
    EXPECT_EQ(zarn::toUtf8(source(1, "Plain")->value().toString()), "42");
}

// A channel with a range is edited with a knob: a number typed within it is
// the value and Return ends the edit; one past its ends is refused with the
// range, not moved to the nearer end without a word.
TEST_F(SimChannelsPanelTest, ANumberTypedIntoAKnobIsTakenWithinItsRangeAndRefusedPastIt)
{
    panel_->setUsedOnly(false);
    const int at = gridRow("Ratio");
    ASSERT_GE(at, 0);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // One round of typing: the keys, the value the channel must hold afterwards and the message
    // boxes expected on the way. The rounds build on each other: "0" sets the value, and "1234"
    // has to leave that 0 standing.
    struct Typed {
        const char* keys;
        double value;
        std::vector<std::string> said;
    };
    // The channel keeps whole numbers; the knob's end, 1.5, would be kept as 1.
    for (const Typed& typed : {Typed{"0", 0, {}},
                               Typed{"1234", 0, {"1234 is outside the range of Ratio: 0 to 1.5."}}}) {
        SCOPED_TRACE(typed.keys);
        // One OK is prepared for each expected box: none for "0", one for "1234".
        zarn::test::MessageBoxAnswers answers(std::vector<int>(typed.said.size(), wxID_OK));
        zarn::test::clickCell(*panel_->grid(), at, 1);
        zarn::test::pressKey(WXK_F2);
        // The editor opens through the event loop. Keys sent before it is there would go to the
        // grid instead of the knob.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return panel_->grid()->editor() != nullptr; }));
        ASSERT_NE(dynamic_cast<zarn::gui::wx::KnobEdit*>(panel_->grid()->editor()), nullptr);
        zarn::test::typeKeys(typed.keys);
        zarn::test::pressKey(WXK_RETURN);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return panel_->grid()->editor() == nullptr; }))
            << "Return leaves the knob open";
        // Waits for the exact number of boxes before their texts are compared, as a refusal may be
        // reported a little after the editor closes.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() == typed.said.size(); }));
        EXPECT_EQ(answers.texts, typed.said);
        EXPECT_DOUBLE_EQ(row("Ratio")->value().toDouble(), typed.value) << zarn::toUtf8(row("Ratio")->valueText());
    }
}

TEST_F(SimChannelsPanelTest, WatchingIsKeptByNameAndUntickingHidesTheRowWhileWatchedOnly)
{
    SimChannelPtr rpm = row("RPM");
    ASSERT_TRUE(rpm);
    // An index into the model itself, not into the sorted grid, so the row is found by its place
    // in rows(). Column 0 holds the tick.
    const zarn::ModelIndex cell = panel_->model().index(
        int(std::find(panel_->model().rows().begin(), panel_->model().rows().end(), rpm) - panel_->model().rows().begin()),
        0, zarn::ModelIndex::invalid());
    EXPECT_TRUE(panel_->model().setValue(cell, zarn::kCheckStateRole, zarn::Variant(1)));
    // The fallback is the opposite of the expected answer, so a missing key fails the check. The
    // same holds at the end, where true is the fallback and false must have been stored.
    EXPECT_TRUE(settings_.valueForKey(u"sim/watch/RPM", zarn::Variant(false)).toBool());
    panel_->setWatchedOnly(true);
    EXPECT_EQ(listed(), std::set<std::string>{"RPM"});
    // Unticked in the grid: gone at once.
    zarn::test::clickCell(*panel_->grid(), 0, 0);
    // With watched-only on, RPM is the single row, so row 0 is its row in the model and in the
    // grid alike.
    const zarn::ModelIndex shown = panel_->model().index(0, 0, zarn::ModelIndex::invalid());
    panel_->model().setValue(shown, zarn::kCheckStateRole, zarn::Variant(0));
    panel_->model().notifySelection(zarn::ModelSelection(shown));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return listed().empty(); }));
    EXPECT_FALSE(settings_.valueForKey(u"sim/watch/RPM", zarn::Variant(true)).toBool());
}

TEST_F(SimChannelsPanelTest, TelemetryValuesReachListedChannelsOnly)
{
    int beacons = 0;
    panel_->beacon.connect([&] { ++beacons; });
    QmrChannelValues record;
    record.values[u"RPM"] = 5500;
    record.values[u"Speed"] = 120;
    panel_->applyChannelValues(&record);
    EXPECT_EQ(row("RPM")->value().toDouble(), 5500.0);
    // Used-only is on from the start and Speed has no gauge, so its 120 in the record finds no row
    // and its source stays empty.
    EXPECT_TRUE(source(0, "Speed")->value().isEmpty()) << "Speed is not listed";
    EXPECT_EQ(beacons, 0);
    // Sets one channel by name and raises no beacon: the count is still to be 1 after the next
    // record, the first with its beacon flag set.
    panel_->setChannelValue(u"RPM", 6000);
    EXPECT_EQ(row("RPM")->value().toDouble(), 6000.0);
    record.beacon = true;
    panel_->applyChannelValues(&record);
    EXPECT_EQ(beacons, 1);
}

TEST_F(SimChannelsPanelTest, AListChangedWhileHiddenIsMadeWhenShown)
{
    panel_->Hide();
    panel_->setUsedOnly(false);
    // While the panel is hidden a filter change just marks the list as stale; the old rows stay,
    // still without Speed.
    EXPECT_TRUE(panel_->rebuildPending());
    EXPECT_EQ(listed().count("Speed"), 0u);
    panel_->Show();
    zarn::test::drainEvents();
    // Called outright so that the result does not hang on which event of showing the panel would
    // remake the list. With nothing pending the checks below hold just the same.
    panel_->rebuildIfPending();
    EXPECT_FALSE(panel_->rebuildPending());
    EXPECT_EQ(listed().count("Speed"), 1u);
}

// A channel fed by a CAN signal, and a hidden channel the program keeps for
// itself, both shown by gauges: the list names the channel once, neither its
// ":Source" input nor the hidden one.
TEST_F(SimChannelsPanelTest, AChannelIsListedOnceAndNeitherTheInputItReadsNorAHiddenOne)
{
    // The panel lets go of the old setup before the fixture drops it; open() then fills model
    // anew.
    panel_->setSetup(nullptr);
    model.reset();
    open([](setuptest::FileBuilder& f) {
        addSignal(f, {"Coolant Temp:Source", 0, 0x200, 0, 16});
        addSignal(f, {"Wheel Speed", 0, 0x201, 0, 16});
        f.identityChannel("Coolant Temp", "Coolant Temp:Source");
        // Wheel Speed lacks the ":Source" ending, yet it feeds another channel. The expected list
        // leaves it out too, even with used-only off.
        f.identityChannel("_LTM_DATA_COLLATOR_", "Wheel Speed");
        f.set<uint8_t>("_LTM_DATA_COLLATOR_", VID_HIDDEN, 1);
        OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, "Page");
        f.set<uint16_t>(page, VID_IDNUM, 1);
        for (const char* shown : {"Coolant Temp", "_LTM_DATA_COLLATOR_"})
            f.link(f.append(page, TID_GAUGE, nullptr), 66, shown);
    });
    panel_->setSetup(model);
    zarn::test::drainEvents();
    for (const bool used : {true, false}) {
        panel_->setUsedOnly(used);
        EXPECT_EQ(listed(), std::set<std::string>{"Coolant Temp"}) << used;
        EXPECT_EQ(panel_->grid()->rowAxis().count(), 1) << used;
    }
}

TEST_F(SimChannelsPanelTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        // A child window is deleted at once by Destroy(), so panel_ dangles until the next line.
        // The panel is made anew to take its colours from the theme now in force.
        panel_->Destroy();
        panel_ = new SimChannelsPanel(frame_, &settings_);
        panel_->SetSize(frame_->GetClientSize());
        panel_->setUsedOnly(false);
        panel_->setSetup(model);
        row("RPM")->setValue(zarn::Variant(4200.0));
        row("Flag")->setValue(zarn::Variant(true));
        row("Speed")->setWatched(true);
        // The values and the tick were set on the rows directly, past the model, so the views are
        // told to read everything again before the picture is taken.
        panel_->model().notifySelectionReset();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel_, dark ? "sim-channels-dark" : "sim-channels-light"));
    }
}

} // namespace
} // namespace simtest
