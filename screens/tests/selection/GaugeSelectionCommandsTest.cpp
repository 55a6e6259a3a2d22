/*
 * Runs the commands of a page's GaugeSelection (depth, group, ungroup, copy, cut and paste) and
 * checks the order of the top-level gauges, the selection and the undo history they leave. A test
 * selects gauges by name, notes history.position(), runs a command and expects one step more, or
 * none where nothing was to be done. Many then undo and expect the old order and selection back.
 * Order lists run from the bottom up, so the last name is the topmost gauge. A MemoryClipboard
 * created in a test serves as the clipboard that the commands without an argument use.
 */
#include "zarn/testing/MemoryClipboard.h"
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeCopyData.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/selection/GaugeSelection.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace gaugetest;

namespace {

// Page 2: A (10, 10), G { B, H { C } }, D (200, 100).
class GaugeSelectionCommandsTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the page is loaded from what it sets up.
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
    }
    GaugeSelection& selection() { return page->selection(); }
    // Replaces the selection, adding names in the given order; choose({}) only clears it. Table
    // cases keep their names in a vector, which cannot become an initializer list, so they clear
    // first and select in a loop.
    void choose(std::initializer_list<const char*> names)
    {
        selection().clear();
        for (const char* name : names)
            selection().select(named(*page, name).shared_from_this());
    }
    // Names come in the order of selected(); a test sorts them where that order is not its point.
    std::vector<std::string> chosen()
    {
        std::vector<std::string> names;
        for (const auto& gauge : selection().selected())
            names.push_back(u8(gauge->name()));
        return names;
    }
    // Members of groups are left out: B, H and C do not appear while G holds them.
    std::vector<std::string> topNames() const { return topLevelNames(*page); }

    std::unique_ptr<GaugeModel> page;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(GaugeSelectionCommandsTest, DepthCommandsAreOneStepAndKeepTheMovedSelected)
{
    struct Case {
        const char* label;
        // Each command is paired with the query that enables it, as member pointers, so one loop
        // can run all four.
        void (GaugeSelection::*command)();
        bool (GaugeSelection::*enabled)() const;
        // Both the gauges to select and the sorted names expected afterwards, so a case must list
        // them alphabetically.
        Names chosen;
        Names order;
    };
    // Each case starts from A, G, D. Raising A passes it over G only; raising A and G to the top
    // puts both above D and keeps A below G.
    const Case cases[] = {
        {"Raise Selection", &GaugeSelection::raiseSelection, &GaugeSelection::canRaise, {"A"}, {"G", "A", "D"}},
        {"Lower Selection", &GaugeSelection::lowerSelection, &GaugeSelection::canLower, {"D"}, {"A", "D", "G"}},
        {"Raise Selection to Top", &GaugeSelection::raiseSelectionToTop, &GaugeSelection::canRaiseToTop,
         {"A", "G"}, {"D", "A", "G"}},
        {"Lower Selection to Bottom", &GaugeSelection::lowerSelectionToBottom, &GaugeSelection::canLowerToBottom,
         {"D"}, {"D", "A", "G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        choose({});
        for (const std::string& name : c.chosen)
            selection().select(named(*page, name.c_str()).shared_from_this());
        ASSERT_TRUE((selection().*c.enabled)());
        const size_t steps = history.position();
        (selection().*c.command)();
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), c.label);
        EXPECT_EQ(topNames(), c.order);
        Names kept = chosen();
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.chosen);
        // Also brings the starting order back for the next case.
        history.undo();
        EXPECT_EQ(topNames(), (Names{"A", "G", "D"}));
    }
    // D is already topmost and A already lowest, so the commands in that direction are disabled.
    choose({"D"});
    EXPECT_FALSE(selection().canRaise());
    EXPECT_FALSE(selection().canRaiseToTop());
    choose({"A"});
    EXPECT_FALSE(selection().canLower());
    EXPECT_FALSE(selection().canLowerToBottom());
}

TEST_F(GaugeSelectionCommandsTest, GroupSelectsTheNewGroupOnly)
{
    choose({"A", "D"});
    const size_t steps = history.position();
    ASSERT_TRUE(selection().groupSelection());
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Group Gauges");
    ASSERT_EQ(selection().size(), 1u);
    GaugeGroup* made = selection().first()->asGroup();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->childCount(), 2);
    // The group takes the place of A, its lowest member, so D comes down below G with it.
    EXPECT_EQ(topNames(), (Names{"Group", "G"}));
    history.undo();
    EXPECT_EQ(topNames(), (Names{"A", "G", "D"}));
    // Undo restores the selection as well as the order.
    EXPECT_EQ(chosen(), (Names{"A", "D"}));
}

TEST_F(GaugeSelectionCommandsTest, UngroupSelectsTheMembersAndTheKeptGauges)
{
    choose({"D", "G"});
    const size_t steps = history.position();
    ASSERT_TRUE(selection().ungroupSelection());
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Ungroup Gauges");
    // D is no group and stays selected; G is replaced by its direct members. H remains a group, so
    // C is not listed.
    EXPECT_EQ(chosen(), (Names{"D", "B", "H"}));
    // The members take G's place between A and D.
    EXPECT_EQ(topNames(), (Names{"A", "B", "H", "D"}));
    history.undo();
    EXPECT_EQ(topNames(), (Names{"A", "G", "D"}));
    // Nothing to ungroup: no step.
    choose({"A"});
    const size_t before = history.position();
    EXPECT_FALSE(selection().ungroupSelection());
    EXPECT_EQ(history.position(), before);
}

TEST_F(GaugeSelectionCommandsTest, APastedCopyLandsBesideItsOriginalAsOneStep)
{
    struct Case {
        const char* name;
        int grid;
        GaugeRect from;
        // Grid 5 moves the copy by 10 and grid 20 by 20. From 12 it lands on 20, a multiple of 5,
        // not on 22. At (300, 220) a 20 x 20 gauge already touches both page edges, so the copy
        // goes 10 back instead.
        GaugePoint expected;
    };
    // The page is 320 x 240.
    for (const Case& c : {Case{"grid 5", 5, {40, 40, 20, 20}, {50, 50}}, Case{"grid 20", 20, {40, 40, 20, 20}, {60, 60}},
                          Case{"snapped", 5, {12, 12, 20, 20}, {20, 20}},
                          Case{"at the corner", 5, {300, 220, 20, 20}, {290, 210}}}) {
        SCOPED_TRACE(c.name);
        Gauge& original = named(*page, "A");
        // Done before steps is read, so that only the paste is counted. The undo below leaves this
        // rectangle in place, and the next case sets its own.
        original.setRect(c.from);
        selection().setSnap({true, c.grid});
        choose({"A"});
        // Handing the copy data over directly keeps the clipboard out of this test.
        GaugeCopyData data(page.get());
        selection().copySelection(data);
        const size_t steps = history.position();
        selection().paste(data);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), "Paste Gauge(s)");
        ASSERT_EQ(selection().size(), 1u);
        const std::shared_ptr<Gauge> copy = selection().first();
        // Both gauges are named A, so the pointer has to tell them apart.
        EXPECT_NE(copy.get(), &original);
        EXPECT_EQ(u8(copy->name()), "A");
        EXPECT_EQ(copy->rect().x, c.expected.x);
        EXPECT_EQ(copy->rect().y, c.expected.y);
        // Just after the gauge it was pasted onto.
        EXPECT_EQ(topNames(), (Names{"A", "A", "G", "D"}));
        history.undo();
        EXPECT_EQ(topNames(), (Names{"A", "G", "D"}));
        EXPECT_EQ(chosen(), (Names{"A"}));
    }
}

TEST_F(GaugeSelectionCommandsTest, ClipboardCommandsAreNamedStepsThroughTheClipboard)
{
    // Starts without gauge data, so pasting is not possible yet.
    zarn::test::MemoryClipboard clipboard;
    EXPECT_FALSE(selection().canPaste());

    // Copying changes nothing but the clipboard.
    choose({"D"});
    size_t steps = history.position();
    selection().copySelection();
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(clipboard.writeCount, 1);
    EXPECT_EQ(chosen(), (Names{"D"}));
    EXPECT_TRUE(selection().canPaste());

    // Cutting with nothing selected puts an empty copy there and deletes nothing.
    choose({});
    steps = history.position();
    // The result says whether gauges were deleted, not whether the clipboard was written: it is
    // false here although the write count rises to 2.
    EXPECT_FALSE(selection().cutSelection());
    EXPECT_EQ(clipboard.writeCount, 2);
    EXPECT_EQ(history.position(), steps);
    {
        GaugeCopyData empty(page.get());
        // An empty copy is still readable gauge data; it just has no scopes.
        ASSERT_TRUE(empty.readClipboard());
        EXPECT_EQ(empty.scopeCount(), 0u);
    }

    struct Case {
        const char* name;
        Names cut;
        const char* label;
        Names left;
    };
    for (const Case& c : {Case{"one", {"D"}, "Delete Gauge", {"A", "G"}},
                          Case{"two", {"A", "D"}, "Delete Gauges", {"G"}}}) {
        SCOPED_TRACE(c.name);
        choose({});
        for (const std::string& name : c.cut)
            selection().select(named(*page, name.c_str()).shared_from_this());
        steps = history.position();
        ASSERT_TRUE(selection().cutSelection());
        // Cutting is recorded as a deletion, with the label in the singular or plural by the
        // number of gauges.
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), c.label);
        EXPECT_EQ(topNames(), c.left);
        EXPECT_TRUE(selection().isEmpty());

        // Pasted with nothing selected: at the page's top, selected, one step.
        selection().paste();
        EXPECT_EQ(history.position(), steps + 2);
        EXPECT_EQ(u8(lastStepText()), "Paste Gauge(s)");
        Names pasted = chosen();
        std::sort(pasted.begin(), pasted.end());
        EXPECT_EQ(pasted, c.cut);
        // The first undo takes back the paste and returns to the empty selection before it; the
        // second takes back the cut and selects the restored gauges again.
        history.undo();
        EXPECT_TRUE(selection().isEmpty());
        history.undo();
        EXPECT_EQ(topNames(), (Names{"A", "G", "D"}));
        Names back = chosen();
        std::sort(back.begin(), back.end());
        EXPECT_EQ(back, c.cut);
    }
}

TEST_F(GaugeSelectionCommandsTest, PastedOverItsOriginalACopyStepsAside)
{
    zarn::test::MemoryClipboard clipboard;
    struct Case {
        const char* name;
        // With snapping off the grid size plays no part in the expected place: the copy moves by
        // 10.
        bool snap;
        int grid;
        GaugeRect from;
        GaugePoint expected;
    };
    // The page is 320 x 240.
    for (const Case& c : {Case{"grid off", false, 5, {40, 40, 20, 20}, {50, 50}},
                          Case{"grid 20", true, 20, {40, 40, 20, 20}, {60, 60}},
                          Case{"bottom-right corner", false, 5, {300, 220, 20, 20}, {290, 210}}}) {
        SCOPED_TRACE(c.name);
        named(*page, "A").setRect(c.from);
        selection().setSnap({c.snap, c.grid});
        choose({"A"});
        selection().copySelection();
        const size_t steps = history.position();
        selection().paste();
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), "Paste Gauge(s)");
        ASSERT_EQ(selection().size(), 1u);
        EXPECT_EQ(selection().first()->rect().x, c.expected.x);
        EXPECT_EQ(selection().first()->rect().y, c.expected.y);
        history.undo();
        EXPECT_EQ(chosen(), (Names{"A"}));
    }
}

TEST_F(GaugeSelectionCommandsTest, ForeignBytesOnTheClipboardPasteNothing)
{
    zarn::test::MemoryClipboard clipboard;
    // The format name is the right one and only the content is foreign, so finding the format is
    // not enough for a paste.
    clipboard.hold(GaugeCopyData::kClipboardFormat, "bytes of another program");
    choose({"A"});
    const size_t steps = history.position();
    selection().paste();
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(topNames(), (Names{"A", "G", "D"}));
    EXPECT_EQ(chosen(), (Names{"A"}));
}

TEST_F(GaugeSelectionCommandsTest, AGroupSelectedWithItsMemberIsCopiedOnce)
{
    struct Case {
        const char* name;
        Names chosen;
        size_t scopes;
        // Counts G, B, H and C: the groups count as gauges too, and nested members lie in the same
        // scope as their group.
        uint32_t gaugesInFirst;
    };
    // A gauge whose group is also selected adds no scope, whichever was selected first. G and D do
    // not contain each other, so they make two, and the first is G's.
    for (const Case& c : {Case{"group and member", {"G", "B"}, 1, 4}, Case{"member first", {"C", "G"}, 1, 4},
                          Case{"group and nested group", {"G", "H"}, 1, 4},
                          Case{"group and another gauge", {"G", "D"}, 2, 4}}) {
        SCOPED_TRACE(c.name);
        choose({});
        for (const std::string& name : c.chosen)
            selection().select(named(*page, name.c_str()).shared_from_this());
        GaugeCopyData data(page.get());
        selection().copySelection(data);
        ASSERT_EQ(data.scopeCount(), c.scopes);
        EXPECT_EQ(OP5_getItemCount(OP5_getItem(data.copyDataItem(), TID_GROUP, 0), TID_GAUGE), c.gaugesInFirst);
    }
}

TEST_F(GaugeSelectionCommandsTest, GroupingThreeSelectsTheGroupAndUngroupingItsMembers)
{
    choose({"A", "G", "D"});
    ASSERT_TRUE(selection().groupSelection());
    ASSERT_EQ(selection().size(), 1u);
    ASSERT_NE(selection().first()->asGroup(), nullptr);
    // Only direct children count, so G is one child whatever it holds.
    EXPECT_EQ(selection().first()->childCount(), 3);
    // Works on the group just made, which groupSelection() left as the only selected gauge.
    ASSERT_TRUE(selection().ungroupSelection());
    EXPECT_EQ(u8(lastStepText()), "Ungroup Gauges");
    Names members = chosen();
    std::sort(members.begin(), members.end());
    // Ungrouping removes one level: G comes back as a group and its members are not selected.
    EXPECT_EQ(members, (Names{"A", "D", "G"}));
}
