/*
 * Exercises a page's selection: which gauges it holds and in what order, how often it signals,
 * what it leaves in the undo history, and how it moves and resizes gauges. The fixture loads the
 * nested sample page, counts signals and turns the selection into a list of names; a test acts on
 * the selection and compares names, rectangles, signal counts and history positions. The selection
 * belongs to its page, but the undo scope is reached through static calls, so one left open would
 * carry over into the next test. Drags run in a fixed order: begin, move or resize, then commit or
 * cancel.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/selection/GaugeSelection.h>

#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/command/MacroCommand.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace gaugetest;

namespace {

// Page 2: "A" (10, 10, 20 x 20), group "G" holding "B" (50, 50, 20 x 20) and
// group "H" holding "C" (100, 60, 30 x 30), then "D" (200, 100, 40 x 40);
// the display is 320 x 240.
class GaugeSelectionTest : public GaugeGroupSetupTest {
protected:
    // The base has to be set up before loadPage() can be used. The counting slot is connected
    // last, so signals holds only what the test itself causes.
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
        selection = &page->selection();
        selection->selectionChanged.connect([this](const zarn::ModelSelection&) { ++signals; });
    }

    // Runs in the reverse order of SetUp(). The undo scope is closed while the selection it may
    // refer to still exists, and the page goes before the base fixture takes down what the page
    // was loaded from.
    void TearDown() override
    {
        GaugeSelectionUndo::close();
        page.reset();
        GaugeGroupSetupTest::TearDown();
    }

    // Looks the gauge up by name on each call, so a test that needs a gauge after it has left the
    // page must keep the pointer it got before.
    std::shared_ptr<Gauge> g(const char* name) { return named(*page, name).shared_from_this(); }

    // Keeps the selection's own order, which need not be the page's: picking D and then A gives
    // {"D", "A"}. Comparing these lists therefore checks order as well as membership.
    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> names;
        for (const auto& gauge : selection->selected())
            names.push_back(u8(gauge->name()));
        return names;
    }

    // Selection commands anywhere in the history entry.
    static int selectionCommandsIn(const zarn::Command* command)
    {
        // lastStep() hands over null when no step stands done; that counts as no selection
        // command.
        if (!command)
            return 0;
        if (dynamic_cast<const GaugeSelectionUndoCommand*>(command))
            return 1;
        // A macro can hold further macros, so the children are counted recursively. A result of 1
        // after several changes shows that they merged, since unmerged commands would each add
        // one.
        int count = 0;
        if (const auto* macro = dynamic_cast<const zarn::MacroCommand*>(command))
            for (const auto& child : macro->children())
                count += selectionCommandsIn(child.get());
        return count;
    }

    // The newest step that stands done sits at position - 1, as position counts the steps done so
    // far. At position 0 there is none, and the subtraction would give an index of -1.
    const zarn::Command* lastStep() const
    {
        return history.position() == 0 ? nullptr : history.entryCommand(history.position() - 1);
    }

    std::unique_ptr<GaugeModel> page;
    // Owned by page; dangles once page has been reset.
    GaugeSelection* selection = nullptr;
    // Running count of selectionChanged. Tests set it back to 0 after their preparations, so that
    // only the call under test is counted.
    int signals = 0;
};

// A command that runs a check while the history undoes or redoes it.
class GaugeSelectionProbeCommand : public zarn::Command {
public:
    // The probe is run by undo() as well as redo(), so it should not depend on the direction.
    explicit GaugeSelectionProbeCommand(std::function<void()> probe) : probe_(std::move(probe)) {}
    void redo() override { probe_(); }
    void undo() override { probe_(); }
    zarn::String text() const override { return zarn::String(u"Probe"); }

private:
    std::function<void()> probe_;
};

} // namespace

TEST_F(GaugeSelectionTest, ChangesInsideOneScopeSignalOnce)
{
    // While the scope is open the three changes take effect but are not announced; closing it
    // sends one signal for all of them.
    selection->beginNotifyScope();
    EXPECT_TRUE(selection->select(g("A")));
    EXPECT_TRUE(selection->select(g("D")));
    EXPECT_TRUE(selection->select(g("G")));
    EXPECT_EQ(signals, 0);
    selection->endNotifyScope();
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "D", "G"}));
    // The union of the three: A gives the corner (10, 10), D ends at 200 + 40 = 240 and 100 + 40 =
    // 140, hence 230 x 130. G lies inside that and adds nothing.
    EXPECT_EQ(selection->bounds(), (GaugeRect{10, 10, 230, 130}));
    EXPECT_TRUE(selection->hasMultiple());
    EXPECT_TRUE(selection->anyGroup());
    EXPECT_EQ(selection->gaugeAtPoint({205, 105}), g("D"));
    EXPECT_EQ(selection->gaugeAtPoint({5, 5}), nullptr);
    // Outside a scope each change signals at once.
    EXPECT_TRUE(selection->deselect(g("D")));
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "G"}));
}

TEST_F(GaugeSelectionTest, AnUnbalancedScopeIsAnError)
{
    try {
        // No scope has been opened here, so there is nothing to close and the call must throw
        // rather than let the count go below zero.
        selection->endNotifyScope();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected: GaugeSelection::endNotifyScope() unbalanced");
    }
}

// A slot that fails when a delete's selection change is told gets its error
// back, as at any other change, and the delete's scopes are closed: the next
// change signals at once.
TEST_F(GaugeSelectionTest, AFailingSlotAfterADeleteLeavesTheScopesClosed)
{
    // Arms the slot for a single failure. std::exchange clears the flag as it reads it, so later
    // signals in this test pass through the same slot without an error.
    bool fail = false;
    selection->selectionChanged.connect([&fail](const zarn::ModelSelection&) {
        if (std::exchange(fail, false))
            throw std::runtime_error("the view failed");
    });
    EXPECT_TRUE(selection->select(g("A")));
    fail = true;
    EXPECT_THROW(selection->deleteSelected(), std::runtime_error);
    EXPECT_FALSE(fail) << "the slot was told";
    // Read after the delete, because whether the counting slot was reached during the failing
    // signal is not what matters here; only the next change is measured.
    const int before = signals;
    EXPECT_TRUE(selection->select(g("D")));
    EXPECT_EQ(signals, before + 1) << "no scope left open";
    // The closing call must fail as unbalanced, which shows directly that the delete left no scope
    // open.
    EXPECT_THROW(selection->endNotifyScope(), std::runtime_error);
}

TEST_F(GaugeSelectionTest, OnlyRealChangesAreRecorded)
{
    const int start = history.position();
    // Clearing an empty selection changes nothing, so it answers false and adds no step. The
    // return value and the history must agree in each part of this test.
    EXPECT_FALSE(selection->clear());
    EXPECT_EQ(history.position(), start);
    EXPECT_TRUE(selection->select(g("A")));
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStepText(), zarn::String(u"Selection change"));
    EXPECT_FALSE(selection->select(g("A")));
    EXPECT_EQ(history.position(), start + 1);
    // The current selection again changes nothing.
    const zarn::ModelSelection same = selection->modelSelection();
    EXPECT_FALSE(selection->setModelSelection(same));
    EXPECT_EQ(history.position(), start + 1);
}

TEST_F(GaugeSelectionTest, ChangesInOneMacroMergeIntoOneUndoableStep)
{
    // Picked before the macro, so D is the state the merged step has to return to.
    selection->select(g("D"));
    const int start = history.position();
    setup->beginUndoMacro(zarn::String(u"Pick"));
    selection->select(g("A"));
    selection->select(g("B"));
    selection->select(g("C"));
    setup->endUndoMacro(zarn::String(u"Pick"));
    ASSERT_EQ(history.position(), start + 1);
    // Three changes were made inside the macro. One command is left, holding the selection from
    // before the first change and the one after the last, so a single undo goes straight back to
    // D.
    EXPECT_EQ(selectionCommandsIn(lastStep()), 1);
    history.undo();
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"D"}));
    history.redo();
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"D", "A", "B", "C"}));
}

TEST_F(GaugeSelectionTest, WhileUndoRunsTheSelectionWaits)
{
    selection->select(g("A"));
    // Starts as true so that the false expected below can only come from the probe having run and
    // select() having refused.
    bool answered = true;
    // Fetched in advance, so that the probe does nothing but select while the history is running.
    const std::shared_ptr<Gauge> d = g("D");
    history.addUndoCommand(std::make_unique<GaugeSelectionProbeCommand>([&] { answered = selection->select(d); }));
    history.undo();
    EXPECT_FALSE(answered);
    // The undo took back only the probe's step. A is still selected, and D was not added by the
    // refused call.
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A"}));
}

TEST_F(GaugeSelectionTest, SetModelSelectionRebuildsInItsOrder)
{
    // The starting selection shares A with the wanted one but has it in another place, so the
    // rebuild must drop D, add B and put A second.
    selection->selectList({g("D"), g("A")});
    zarn::ModelSelection wanted;
    wanted.select(page->indexOf(g("B").get()));
    wanted.select(page->indexOf(g("A").get()));
    signals = 0;
    EXPECT_TRUE(selection->setModelSelection(wanted));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"B", "A"}));
    // The whole rebuild counts as one change, however many gauges come and go.
    EXPECT_EQ(signals, 1);
    EXPECT_FALSE(selection->setModelSelection(wanted));
}

TEST_F(GaugeSelectionTest, NeighboursWrapRoundThePage)
{
    // before is selected in the order given, then one step is taken forwards or backwards; after
    // is the one gauge that must be selected.
    struct NeighbourCase {
        std::vector<const char*> before;
        bool next;
        const char* after;
    };
    // With nothing selected, next gives the first gauge and previous the last. {"G", "A"}
    // backwards gives A: the step counts from G, as going back from A would wrap to D. Inside
    // group G, B leads to its sibling H; H has no sibling after it, and the expected answer is the
    // first gauge of the page, not B or D.
    const std::vector<NeighbourCase> cases{
        {{}, true, "A"},       {{}, false, "D"},        {{"A"}, true, "G"}, {{"D"}, true, "A"},
        {{"A"}, false, "D"},   {{"G", "A"}, false, "A"}, {{"B"}, true, "H"}, {{"H"}, true, "A"},
    };
    for (const NeighbourCase& c : cases) {
        selection->clear();
        for (const char* name : c.before)
            selection->select(g(name));
        // Taken after the preparation, as clear() and each select() also signal and record.
        // Replacing the old selection by the neighbour must then cost one signal and one step.
        const int start = history.position();
        signals = 0;
        EXPECT_TRUE(c.next ? selection->selectNext() : selection->selectPrevious()) << c.after;
        EXPECT_EQ(selectedNames(), (std::vector<std::string>{c.after})) << c.after;
        EXPECT_EQ(signals, 1) << c.after;
        EXPECT_EQ(history.position(), start + 1) << c.after;
    }
}

TEST_F(GaugeSelectionTest, TheBandSelectsWhatItCoversWhole)
{
    // D is a top-level gauge outside the first band, so selecting it first shows that the band
    // also removes what it does not cover.
    selection->select(g("D"));
    // Covers A and half of G's member B; D is outside.
    EXPECT_TRUE(selection->selectInRect({0, 0, 60, 60}, zarn::ModelIndex::invalid()));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(selection->selectInRect({0, 0, 320, 240}, zarn::ModelIndex::invalid()));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "G", "D"}));
    // Inside a group: half of B stays out, C's group H is in.
    selection->clear();
    // The second argument names the group whose members are tested. The band spans x 60 to 160 and
    // y 55 to 155: B starts at x 50 and stays out, while H, at (100, 60) and 30 x 30, fits.
    EXPECT_TRUE(selection->selectInRect({60, 55, 100, 100}, page->indexOf(g("G").get())));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"H"}));
    // Exactly the gauge's rectangle holds it.
    EXPECT_TRUE(selection->selectInRect({200, 100, 40, 40}, zarn::ModelIndex::invalid()));
    // H is still selected although this band does not touch it: the band was applied to the top
    // level, and H is a member of G. Only gauges of the level being tested are added or removed.
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"H", "D"}));
}

TEST_F(GaugeSelectionTest, SelectAllAndMembers)
{
    // B is a member of G. selectAll() takes the top level only, so B must give way to G as a
    // whole.
    selection->select(g("B"));
    EXPECT_TRUE(selection->selectAll());
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "G", "D"}));
    selection->clear();
    // Only direct members are taken: H is selected as a group, and C inside it is not listed.
    EXPECT_TRUE(selection->selectMembers(*g("G")->asGroup()));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"B", "H"}));
}

TEST_F(GaugeSelectionTest, AGaugeLeavingThePageLeavesTheSelection)
{
    selection->selectList({g("A"), g("D")});
    // Keeps the gauge alive after removeFromTree(), so that the selection has to drop it because
    // it left the tree and not because it was destroyed.
    const std::shared_ptr<Gauge> a = g("A");
    page->removeFromTree(*a);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"D"}));
    // The index form of the selection must shrink together with the gauge list.
    EXPECT_EQ(selection->modelSelection().size(), 1u);
}

// The gauge tree's selection when it shows no page.
TEST_F(GaugeSelectionTest, AnUnboundSelectionFindsNoModel)
{
    // Made on its own, without a page. Queries and changes answer false or zero instead of
    // failing, even when handed a gauge of a real page.
    GaugeSelection unbound;
    EXPECT_FALSE(unbound.select(g("A")));
    EXPECT_FALSE(unbound.contains(g("A").get()));
    EXPECT_FALSE(unbound.selectNext());
    EXPECT_FALSE(unbound.selectInRect({0, 0, 320, 240}, zarn::ModelIndex::invalid()));
    unbound.beginMove();
    EXPECT_EQ(unbound.moveBy({10, 10}), (GaugePoint{}));
    EXPECT_EQ(unbound.selectionText(), zarn::ModelSelection().toText(nullptr));
    // The gauge offered to the unbound selection has not been moved by its moveBy().
    EXPECT_EQ(g("A")->rect(), (GaugeRect{10, 10, 20, 20}));
}

// A change that fails half way used to stay half done and recorded.
TEST_F(GaugeSelectionTest, AFailureMidEditIsTakenBackWhole)
{
    selection->select(g("G"));
    const int start = history.position();
    const std::string before = selection->selectionText();
    signals = 0;
    // The null stands third, so A and D have been accepted when the failure comes and B is never
    // reached. Everything checked below must be as it was with G alone.
    EXPECT_THROW(selection->selectList({g("A"), g("D"), nullptr, g("B")}), zarn::Exception);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"G"}));
    EXPECT_EQ(selection->selectionText(), before);
    EXPECT_EQ(selection->bounds(), g("G")->rect());
    EXPECT_EQ(history.position(), start);
    EXPECT_EQ(signals, 0);
    // An undo scope left open would make the next begin() fail with "already active".
    EXPECT_FALSE(GaugeSelectionUndo::isOpen());
    // The next change records as usual.
    EXPECT_TRUE(selection->select(g("A")));
    EXPECT_EQ(history.position(), start + 1);
}

// The scope outlived its page across a drag and used to reach a freed selection.
TEST_F(GaugeSelectionTest, AScopeWhosePageWentRecordsNothing)
{
    // A second page with a selection of its own, so that it can be destroyed while the fixture's
    // page lives on.
    std::unique_ptr<GaugeModel> other = loadPage(2);
    GaugeSelection& gone = other->selection();
    gone.select(named(*other, "A").shared_from_this());
    const int start = history.position();
    GaugeSelectionUndo::begin(&gone);
    gone.select(named(*other, "D").shared_from_this());
    // Destroys the selection while the scope is open on it. From here on the reference gone must
    // not be used.
    other.reset();
    EXPECT_FALSE(GaugeSelectionUndo::isOpen());
    // The caller of begin() still makes its matching end() call; it must be accepted and leave the
    // history alone.
    EXPECT_NO_THROW(GaugeSelectionUndo::end(&history));
    EXPECT_EQ(history.position(), start);
    // A new scope opens normally.
    EXPECT_NO_THROW(GaugeSelectionUndo::begin(selection));
    EXPECT_TRUE(GaugeSelectionUndo::isOpen());
    GaugeSelectionUndo::end(&history);
    EXPECT_FALSE(GaugeSelectionUndo::isOpen());
}

TEST_F(GaugeSelectionTest, ScopeAndCommandErrors)
{
    // Gives the exception's message, or "no error" if the call returns, so a missing exception
    // shows up as a plain text difference.
    const auto messageOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const zarn::Exception& e) {
            return u8(e.message());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf([] { GaugeSelectionUndo::begin(nullptr); }),
              "Invalid selection object passed to GaugeSelectionUndo::begin");
    EXPECT_EQ(messageOf([] { GaugeSelectionUndo::end(nullptr); }), "GaugeSelectionUndo::end: invalid selection object");
    GaugeSelectionUndo::begin(selection);
    // Scopes do not nest: a second begin() is refused even for the same selection.
    EXPECT_EQ(messageOf([this] { GaugeSelectionUndo::begin(selection); }), "Selection undo scope already active");
    // The same null argument gave another message above. end() first looks for an open scope and
    // only then at the handler it was given.
    EXPECT_EQ(messageOf([] { GaugeSelectionUndo::end(nullptr); }),
              "Invalid handler object passed to GaugeSelectionUndo::end");
    GaugeSelectionUndo::close();

    std::unique_ptr<GaugeModel> other = loadPage(2);
    GaugeSelectionUndoCommand command(&other->selection(), "[]", "[]");
    GaugeSelectionUndoCommand earlier(selection, "before", "x");
    GaugeSelectionProbeCommand foreign([] {});
    EXPECT_EQ(u8(command.text()), "Selection change");
    EXPECT_FALSE(command.mergeWith(&foreign));
    // The later command absorbs the earlier one by taking over its before text, which makes one
    // undo cover both. A command of another type is refused.
    EXPECT_TRUE(command.mergeWith(&earlier));
    EXPECT_EQ(command.before(), "before");
    // The command does not keep its selection alive. Once the page is gone, undo() and redo() must
    // notice this and throw.
    other.reset();
    EXPECT_EQ(messageOf([&] { command.undo(); }), "Invalid selection object");
    EXPECT_EQ(messageOf([&] { command.redo(); }), "Invalid selection object");
}

// --- move and resize ---

TEST_F(GaugeSelectionTest, MovesSnapToTheGrid)
{
    struct SnapCase {
        int32_t startX;
        bool snap;
        GaugePoint offset;
        GaugePoint applied;
    };
    // The new position is rounded down to the grid of 5, not the offset. From 12, +4 gives 16,
    // which snaps to 15, so 3 is applied; -4 gives 8, which snaps to 5, so -7 is applied. An axis
    // with offset 0 is not snapped: x stays at 12 in the second row.
    const std::vector<SnapCase> cases{
        {12, true, {4, 0}, {3, 0}},  {12, true, {0, 5}, {0, 5}},   {12, true, {-4, 0}, {-7, 0}},
        {12, true, {10, 0}, {8, 0}}, {12, false, {4, 0}, {4, 0}},  {12, true, {0, 0}, {0, 0}},
    };
    const std::shared_ptr<Gauge> a = g("A");
    selection->select(a);
    for (const SnapCase& c : cases) {
        // Must come before beginMove(), which takes the present rectangles as the start of the
        // drag.
        a->setRect({c.startX, 10, 20, 20});
        selection->setSnap({c.snap, 5});
        selection->beginMove();
        EXPECT_EQ(selection->moveBy(c.offset), c.applied) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(a->rect(), (GaugeRect{c.startX + c.applied.x, 10 + c.applied.y, 20, 20}));
        EXPECT_EQ(selection->dragBounds(), a->rect());
        selection->commitMove();
    }
}

TEST(GaugeSelectionSnapTest, SnappingRoundsDownBelowZeroToo)
{
    // Rounding is towards minus infinity. Integer division would cut towards zero and turn -1 into
    // 0 instead of -5, so the grid would have a double-width cell around the origin.
    const std::vector<std::pair<int32_t, int32_t>> grid5{{0, 0}, {4, 0}, {5, 5}, {7, 5}, {-1, -5}, {-2, -5}, {-5, -5},
                                                         {-6, -10}};
    for (const auto& [value, snapped] : grid5)
        EXPECT_EQ(GaugeSelection::snapDown(value, 5), snapped) << value;
    EXPECT_EQ(GaugeSelection::snapDown(-1, 7), -7);
    // A grid of 0 leaves the value as it is; it must not be divided by.
    EXPECT_EQ(GaugeSelection::snapDown(-3, 0), -3);

    struct FrameCase {
        GaugeRect rect;
        uint32_t edges;
        bool snap;
        GaugeRect frame;
    };
    // A dragged left or top edge moves while the opposite edge stays: 12 snaps to 10 and the width
    // grows from 40 to 42. A dragged right edge is taken at its last pixel: 12 + 40 - 1 = 51 snaps
    // to 50, and the width is 50 - 12 = 38. Without snapping the same edge gives 51 - 12 = 39.
    const std::vector<FrameCase> frames{
        {{12, 13, 40, 30}, GaugeEdges::kLeft | GaugeEdges::kTop, true, {10, 10, 42, 33}},
        {{12, 13, 40, 30}, GaugeEdges::kRight | GaugeEdges::kBottom, true, {12, 13, 38, 27}},
        {{12, 13, 40, 30}, GaugeEdges::kAll, true, {10, 10, 40, 30}},
        {{12, 13, 40, 30}, GaugeEdges::kRight, false, {12, 13, 39, 30}},
        {{-3, -8, 20, 20}, GaugeEdges::kLeft | GaugeEdges::kTop, true, {-5, -10, 22, 22}},
        {{-12, 0, 10, 10}, GaugeEdges::kRight, true, {-12, 0, 7, 10}},
    };
    for (const FrameCase& c : frames)
        EXPECT_EQ(GaugeSelection::snapFrame(c.rect, c.edges, {c.snap, 5}), c.frame) << c.rect.x << " " << c.edges;
}

TEST(GaugeSelectionSnapTest, RectanglesMapProportionally)
{
    const GaugeRect from{0, 0, 100, 20};
    const GaugeRect to{0, 0, 200, 20};
    EXPECT_EQ(GaugeSelection::mapRect({0, 0, 50, 20}, from, to), (GaugeRect{0, 0, 101, 20}));
    EXPECT_EQ(GaugeSelection::mapRect({50, 0, 50, 20}, from, to), (GaugeRect{100, 0, 101, 20}));
    // The same frame maps a rectangle onto itself.
    EXPECT_EQ(GaugeSelection::mapRect({10, 10, 20, 20}, {10, 10, 20, 20}, {10, 10, 20, 20}),
              (GaugeRect{10, 10, 20, 20}));
    // A start frame of no width puts everything at the new corner, 1 x 1.
    EXPECT_EQ(GaugeSelection::mapRect({5, 5, 10, 10}, {5, 5, 0, 10}, {30, 40, 60, 60}), (GaugeRect{30, 40, 1, 1}));
}

TEST_F(GaugeSelectionTest, OneGaugeAtTheEdgeHoldsTheWholeSelectionBack)
{
    selection->setSnap({false, 5});
    selection->selectList({g("A"), g("D")});
    // D ends at 240 on a display 320 wide, so it has 80 pixels left. The whole selection is held
    // to that, which keeps the distance between A and D. Upwards A sets the limit, with only 10
    // pixels above it.
    selection->beginMove();
    EXPECT_EQ(selection->moveBy({100, 0}), (GaugePoint{80, 0}));
    EXPECT_EQ(g("A")->rect(), (GaugeRect{90, 10, 20, 20}));
    EXPECT_EQ(g("D")->rect(), (GaugeRect{280, 100, 40, 40}));
    EXPECT_EQ(selection->moveBy({0, -50}), (GaugePoint{0, -10}));
}

TEST_F(GaugeSelectionTest, AGroupMovesByItsLeaves)
{
    selection->select(g("G"));
    // The drag list is built from single gauges: G is opened up, and so is H within it, leaving B
    // and C. The groups have no entries of their own.
    selection->beginMove();
    std::vector<std::string> moving;
    for (const auto& item : selection->dragItems())
        moving.push_back(u8(item.gauge->name()));
    EXPECT_EQ(moving, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(selection->bounds(), (GaugeRect{50, 50, 80, 40}));
    selection->setSnap({false, 5});
    EXPECT_EQ(selection->moveBy({5, 5}), (GaugePoint{5, 5}));
    EXPECT_EQ(g("B")->rect(), (GaugeRect{55, 55, 20, 20}));
    EXPECT_EQ(g("C")->rect(), (GaugeRect{105, 65, 30, 30}));
}

TEST_F(GaugeSelectionTest, CancelPutsEverythingBackAndCommitTakesTheNewPlace)
{
    selection->setSnap({false, 5});
    selection->selectList({g("A"), g("D")});
    selection->beginMove();
    // Two moves and a resize add up here, yet one cancelMove() goes back to the rectangles
    // beginMove() noted, not just to the last step.
    selection->moveBy({7, 3});
    selection->moveBy({-20, 11});
    selection->resizeTo({0, 0, 300, 200}, GaugeEdges::kAll);
    selection->cancelMove();
    EXPECT_EQ(g("A")->rect(), (GaugeRect{10, 10, 20, 20}));
    EXPECT_EQ(g("D")->rect(), (GaugeRect{200, 100, 40, 40}));
    EXPECT_EQ(selection->dragBounds(), selection->bounds());

    // No new beginMove() is needed: the start rectangles are still held after a cancel.
    selection->moveBy({5, 5});
    selection->commitMove();
    EXPECT_EQ(selection->bounds(), (GaugeRect{15, 15, 230, 130}));
    // commitMove() makes the present place the new start, so the next cancel returns to 15 and not
    // to 10.
    EXPECT_EQ(selection->dragItems()[0].start, (GaugeRect{15, 15, 20, 20}));
    selection->moveBy({5, 0});
    selection->cancelMove();
    EXPECT_EQ(g("A")->rect(), (GaugeRect{15, 15, 20, 20}));
}

TEST_F(GaugeSelectionTest, ResizeMapsEveryGaugeIntoTheSnappedFrame)
{
    selection->selectList({g("A"), g("D")});
    selection->beginMove();
    // Must be read before the resize, which changes the bounds. It is the frame the gauges are
    // mapped from.
    const GaugeRect start = selection->bounds();
    const GaugeRect dragged{10, 10, 152, 92};
    selection->resizeTo(dragged, GaugeEdges::kRight | GaugeEdges::kBottom);
    // The right edge 10 + 152 - 1 = 161 snaps to 160 and the bottom edge 101 to 100, so the frame
    // is 150 x 90. Both gauges are mapped with this snapped frame and not with the dragged one.
    const GaugeRect frame = GaugeSelection::snapFrame(dragged, GaugeEdges::kRight | GaugeEdges::kBottom, {true, 5});
    EXPECT_EQ(selection->dragBounds(), frame);
    EXPECT_EQ(g("A")->rect(), GaugeSelection::mapRect({10, 10, 20, 20}, start, frame));
    EXPECT_EQ(g("D")->rect(), GaugeSelection::mapRect({200, 100, 40, 40}, start, frame));
}

TEST_F(GaugeSelectionTest, ALockedLayoutRefusesMovesAndResizes)
{
    selection->select(g("A"));
    selection->setLayoutLocked(true);
    // The drag may begin while the layout is locked. The lock is looked at on each move or resize,
    // so after unlocking the same drag goes on without another beginMove().
    selection->beginMove();
    EXPECT_EQ(selection->moveBy({20, 20}), (GaugePoint{}));
    selection->resizeTo({0, 0, 100, 100}, GaugeEdges::kAll);
    EXPECT_EQ(g("A")->rect(), (GaugeRect{10, 10, 20, 20}));
    selection->setLayoutLocked(false);
    EXPECT_EQ(selection->moveBy({20, 20}), (GaugePoint{20, 20}));
}

TEST_F(GaugeSelectionTest, ADragIsOneNamedStepWithItsSelection)
{
    selection->setSnap({false, 5});
    selection->select(g("A"));
    const int start = history.position();
    {
        // The step object stands in for beginMove() and gathers all that happens until commit().
        // The block ends its life before the history is examined.
        GaugeSelection::DragStep drag(*selection, zarn::String(u"Move Gauges"));
        selection->moveBy({10, 0});
        selection->moveBy({10, 5});
        selection->select(g("D"));
        drag.commit();
    }
    ASSERT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStepText(), zarn::String(u"Move Gauges"));
    EXPECT_EQ(selectionCommandsIn(lastStep()), 1);
    // Offsets are relative to the present place: 10 + 10 + 10 = 30 across and 10 + 0 + 5 = 15
    // down.
    EXPECT_EQ(g("A")->rect(), (GaugeRect{30, 15, 20, 20}));
    history.undo();
    EXPECT_EQ(g("A")->rect(), (GaugeRect{10, 10, 20, 20}));
    // D was selected during the drag, so undoing the one step must take back both the move and
    // that selection.
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A"}));
    history.redo();
    EXPECT_EQ(g("A")->rect(), (GaugeRect{30, 15, 20, 20}));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "D"}));
}

TEST_F(GaugeSelectionTest, ACancelledDragLeavesNoStep)
{
    selection->select(g("A"));
    const int start = history.position();
    {
        GaugeSelection::DragStep drag(*selection, zarn::String(u"Resize Gauges"));
        selection->resizeTo({10, 10, 80, 80}, GaugeEdges::kAll);
        // Makes sure the resize did something; otherwise the restored rectangle below would prove
        // nothing.
        EXPECT_NE(g("A")->rect(), (GaugeRect{10, 10, 20, 20}));
        drag.cancel();
    }
    EXPECT_EQ(history.position(), start);
    // The cancelled drag must not remain as an undone step that redo could bring back.
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(g("A")->rect(), (GaugeRect{10, 10, 20, 20}));
}

// A gauge wider than the display may stand left of the page.
class GaugeSelectionWideTest : public GaugeSetupTest {};

TEST_F(GaugeSelectionWideTest, AFrameLeftOfThePageStaysOnTheGrid)
{
    std::unique_ptr<GaugeModel> page = loadPage(1);
    GaugeSelection& selection = page->selection();
    Gauge& huge = gaugeNamed(*page, "Huge");
    ASSERT_EQ(huge.rect(), (GaugeRect{5, 5, 400, 20}));
    selection.select(huge.shared_from_this());
    selection.beginMove();
    // 5 - 7 = -2 snaps down to -5, so -10 is applied. The next move starts there: -5 - 1 = -6
    // snaps to -10, which applies -5.
    EXPECT_EQ(selection.moveBy({-7, 0}), (GaugePoint{-10, 0}));
    EXPECT_EQ(huge.rect().x, -5);
    EXPECT_EQ(selection.moveBy({-1, 0}), (GaugePoint{-5, 0}));
    EXPECT_EQ(huge.rect().x, -10);
}
