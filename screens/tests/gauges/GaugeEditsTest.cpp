/*
 * Checks the edits a page's GaugeModel offers: adding, dropping, deleting, restacking, grouping,
 * ungrouping, pasting and copying gauges. The tests compare the tree of gauges with the order of
 * the stored items and the stored link from a member to its group, since an edit has to keep these
 * in step. In the store a group's item is followed directly by the items of its members. Undo
 * history is checked along with them: an edit is one named step that undo takes back whole, and a
 * refused or failed edit leaves no step.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeDropText.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextGauge.h>
#include <screens/gauges/TextMsgGauge.h>
#include <screens/gauges/UnknownGauge.h>
#include <screens/gauges/ValueGauge.h>
#include <screens/gauges/WarningGauge.h>
#include <screens/selection/GaugeSelection.h>

#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"

#include <opalite5/Identifiers.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace gaugetest;

namespace {

// Page 2: A, G { B, H { C } }, D.
class GaugeEditsTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
    }

    // Names of a group's members, in order.
    static std::vector<std::string> members(const Gauge& holder)
    {
        std::vector<std::string> result;
        auto& group = const_cast<Gauge&>(holder);
        // Lists direct members only, so G gives B and H but not C, which belongs to H.
        for (int index = 0; index < group.childCount(); ++index)
            result.push_back(u8(group.child(index)->name()));
        return result;
    }
    std::vector<std::string> top() const { return members(*page->root()); }
    // Names of the page's gauge items in store order.
    std::vector<std::string> storeOrder() const
    {
        std::vector<std::string> result;
        const zarn::RCPtr<SetupItem> item = pageItem(2);
        // The page also stores one gauge item without a name that the tree does not show. It is
        // the empty string at the end of the expected store orders.
        for (int index = 0; index < item->itemCount(TID_GAUGE); ++index) {
            std::string name;
            item->item(TID_GAUGE, index)->getUtf8(VID_NAME, name);
            result.push_back(name);
        }
        return result;
    }
    int itemCount() const { return pageItem(2)->itemCount(TID_GAUGE); }
    // Shares ownership, so the gauge outlives an edit that takes it out of the tree.
    std::shared_ptr<Gauge> held(const char* name) { return named(*page, name).shared_from_this(); }
    zarn::ModelSelection select(std::initializer_list<const char*> names)
    {
        zarn::ModelSelection selection;
        for (const char* name : names)
            selection.add(page->indexOf(&named(*page, name)));
        return selection;
    }
    std::string linkedGroupOf(const char* name)
    {
        // Reads the link stored in the item, not the parent in the tree, so it can reveal a
        // mismatch between the two. An empty text means the gauge is at the top of the page.
        const zarn::RCPtr<SetupItem> group = named(*page, name).item()->crossReference(Gauge::kGroupXref);
        std::string text;
        if (group)
            group->getUtf8(VID_NAME, text);
        return text;
    }

    std::unique_ptr<GaugeModel> page;
};

using Names = std::vector<std::string>;

// A gauge whose depth-order write fails once armed: a store refusal halfway
// through an edit.
class GaugeEditsFailingGauge : public UnknownGauge {
public:
    GaugeEditsFailingGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : UnknownGauge(model, std::move(item), 99)
    {
    }
    void storeDepthOrder() override
    {
        // Throws before the base class writes anything, so the edit breaks off with some gauges
        // already written and this one not.
        if (armed)
            throw zarn::Exception(zarn::String(u"store refused"));
        UnknownGauge::storeDepthOrder();
    }
    // Off at first, because adding the gauge to the page renumbers it and must succeed.
    bool armed = false;
};

} // namespace

// --- add ---

TEST_F(GaugeEditsTest, AddsAGaugeOfEachKindAsOneNamedStep)
{
    for (const uint16_t code : {GaugeFactory::kGroupCode, TextGauge::kTypeCode, ShapeGauge::kTypeCode,
                                WarningGauge::kTypeCode, ValueGauge::kTypeCode, TextMsgGauge::kTypeCode}) {
        SCOPED_TRACE(code);
        const int items = itemCount();
        const size_t steps = history.position();
        std::shared_ptr<Gauge> gauge = page->addGauge(code, {40, 40, 30, 30});
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->typeCode(), code);
        // Without a given group the new gauge goes to the end of the top level.
        EXPECT_EQ(page->root()->members().back(), gauge);
        EXPECT_EQ(itemCount(), items + 1);
        // The page rebuilds its gauges from their items, so the kind has to be in the item as well
        // as in the object.
        uint16_t stored = 0;
        EXPECT_TRUE(gauge->item()->getValueTP<uint16_t>(VID_GAUGE, &stored));
        EXPECT_EQ(stored, code);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), "Add " + u8(gauge->classTitle()) + " Gauge");
        history.undo();
        EXPECT_EQ(itemCount(), items);
        EXPECT_EQ(top(), (Names{"A", "G", "D"}));
        // Drops the undone step, so that the next kind does not start with a redo still waiting.
        history.discardRedo();
    }
}

// The place a kind gives a new gauge is the item's too: the page reloads its
// gauges from their items, and then they stand where they were placed.
TEST_F(GaugeEditsTest, ANewGaugeTakesItsKindsFirstUsePlace)
{
    const GaugeRect drawn(40, 40, 100, 100);
    // Worked from the drawn 40, 40, 100, 100: code 1 moves in 20 at the left and right and 5 at
    // the top and bottom, which gives x 60, width 60, y 45, height 90. Codes 2 and 4 swap the
    // axes. A lamp moves in 10 on every side and becomes 50, 50, 80, 80.
    const struct {
        uint16_t code;
        std::optional<GaugeRect> placed;
    } known[] = {
        // Bars: a fifth of the length off their breadth, a twentieth of the
        // breadth off their length.
        {1, GaugeRect(60, 45, 60, 90)},
        {2, GaugeRect(45, 60, 90, 60)},
        {3, GaugeRect(60, 45, 60, 90)},
        {4, GaugeRect(45, 60, 90, 60)},
        // Lamps and shapes: a tenth of the height in from every side.
        {WarningGauge::kTypeCode, GaugeRect(50, 50, 80, 80)},
        {ShapeGauge::kTypeCode, GaugeRect(50, 50, 80, 80)},
    };
    int kinds = 0;
    for (uint16_t code = 1; code < 100; ++code) {
        // Walks the codes and asks the factory, so a kind added below 100 is covered without a
        // change here. A group is left out, as it has its own test.
        if (!GaugeFactory::findRow(code) || code == GaugeFactory::kGroupCode)
            continue;
        SCOPED_TRACE(code);
        ++kinds;
        const auto gauge = page->addGauge(code, drawn);
        ASSERT_NE(gauge, nullptr);
        const GaugeRect placed = gauge->rect();
        // Kinds outside the table have no expected rectangle; for them the test only asks that the
        // place survives the reload.
        for (const auto& k : known) {
            if (k.code == code) {
                EXPECT_EQ(placed, *k.placed);
            }
        }
        page->reload();
        // The reload makes new gauge objects, so the old pointer no longer stands for the page.
        // The item is what both have in common.
        const auto reloaded = page->findByItem(gauge->item().get());
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->rect(), placed);
    }
    // Without a lower bound the test would also pass if the factory knew no kinds and the loop
    // checked nothing.
    EXPECT_GE(kinds, 11);
}

TEST_F(GaugeEditsTest, AnAddedGroupIsEmptyNamedAndHasAFreshUuid)
{
    const auto made = page->addGauge(GaugeFactory::kGroupCode, {40, 40, 30, 30});
    ASSERT_NE(made, nullptr);
    GaugeGroup* group = made->asGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->childCount(), 0);
    EXPECT_EQ(u8(group->name()), "Group");
    EXPECT_FALSE(zarn::uuidIsNil(group->uuid()));
    // Two groups with the same UUID could not be told apart by their members' links, nor by
    // groupOf().
    EXPECT_NE(group->uuid(), named(*page, "G").asGroup()->uuid());
    EXPECT_EQ(page->groupOf(group->uuid()).get(), group);
}

TEST_F(GaugeEditsTest, AddsIntoTheGivenGroup)
{
    GaugeGroup& g = *named(*page, "G").asGroup();
    const auto gauge = page->addGauge(ShapeGauge::kTypeCode, {40, 40, 30, 30}, &g);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->parent(), &g);
    // The parent in the tree and the link in the item must name the same group, or the gauge would
    // move elsewhere on the next reload.
    EXPECT_EQ(gauge->item()->crossReference(Gauge::kGroupXref).get(), g.item().get());
}

// A code without a class used to leave an empty item and an empty step.
TEST_F(GaugeEditsTest, AKindThatMakesNoGaugeWritesNothing)
{
    for (const uint16_t code : {uint16_t{99}, uint16_t{0}, uint16_t{10}, uint16_t{16}, uint16_t{65535}}) {
        SCOPED_TRACE(code);
        const Names before = storeOrder();
        const size_t steps = history.position();
        EXPECT_EQ(page->addGauge(code, {40, 40, 30, 30}), nullptr);
        EXPECT_EQ(storeOrder(), before);
        EXPECT_EQ(history.position(), steps);
        // A result of 0 shows that there was no depth order left to put right.
        EXPECT_EQ(page->updateDepth(), 0);
    }
}

// --- drops ---

TEST(GaugeDropTextTest, ReadsOnlyTheCreateElementWithADecimalType)
{
    struct Case {
        const char16_t* text;
        // An empty optional means the text is no valid request. That differs from 0, which is a
        // readable code that addGauge() then refuses.
        std::optional<uint16_t> code;
    };
    // The type has to consist of digits only, so a sign, a space or a fraction is refused. The
    // upper limit is that of 16 bits: 65536 is one too many, and the twenty-digit number does not
    // fit 64 bits either.
    const Case cases[] = {
        {u"<vs:create_gauge type=\"38\"/>", 38},
        {u"<vs:create_gauge type=\"7\"></vs:create_gauge>", 7},
        {u"<vs:create_gauge type=\"0\"/>", 0},
        {u"", std::nullopt},
        {u"38", std::nullopt},
        {u"<vs:create_gauge/>", std::nullopt},
        {u"<vs:create_gauge type=\"\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"-1\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"+7\"/>", std::nullopt},
        {u"<vs:create_gauge type=\" 7\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"7.5\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"abc\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"65536\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"99999999999999999999\"/>", std::nullopt},
        {u"<vs:other type=\"7\"/>", std::nullopt},
        {u"<vs:create_gauge type=\"7\"", std::nullopt},
    };
    // The largest code goes through writing and reading unchanged.
    EXPECT_EQ(GaugeDropText::typeCode(GaugeDropText::forKind(65535)), 65535);
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(zarn::String(c.text)));
        EXPECT_EQ(GaugeDropText::typeCode(zarn::String(c.text)), c.code);
    }
}

TEST_F(GaugeEditsTest, ADroppedKindIsAddedAndABadTextAddsNothing)
{
    const auto gauge = page->addDroppedGauge(zarn::String(u"<vs:create_gauge type=\"14\"/>"), {60, 60, 30, 30});
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->typeCode(), ShapeGauge::kTypeCode);
    // Taken after the good drop, so that it holds the added shape and any further item would show.
    const Names before = storeOrder();
    const size_t steps = history.position();
    // These fail at three points: no create element, a type that is no number, and a readable code
    // for which there is no kind.
    for (const char16_t* bad : {u"<b>", u"<vs:create_gauge type=\"x\"/>", u"<vs:create_gauge type=\"99\"/>"}) {
        EXPECT_EQ(page->addDroppedGauge(zarn::String(bad), {60, 60, 30, 30}), nullptr);
        EXPECT_EQ(storeOrder(), before);
        EXPECT_EQ(history.position(), steps);
    }
}

TEST_F(GaugeEditsTest, DropsASelectionIntoAGroup)
{
    zarn::ModelSelection moved;
    // Position 2 means into the target. The dropped gauges join behind the members already there.
    EXPECT_TRUE(page->dropIndexes(2, page->indexOf(&named(*page, "G")), select({"A", "D"}), &moved));
    EXPECT_EQ(top(), (Names{"G"}));
    EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H", "A", "D"}));
    EXPECT_EQ(linkedGroupOf("A"), "G");
    // A and D are stored behind C and not right behind H, because C belongs to H and has to stay
    // next to it.
    EXPECT_EQ(storeOrder(), (Names{"G", "B", "H", "C", "A", "D", ""}));
    // The gauges have new indexes after the move, and this output selection carries them.
    EXPECT_EQ(moved, select({"A", "D"}));
    EXPECT_EQ(u8(lastStepText()), "Insert Gauge Selection");
    history.undo();
    EXPECT_EQ(top(), (Names{"A", "G", "D"}));
    EXPECT_EQ(linkedGroupOf("A"), "");
}

TEST_F(GaugeEditsTest, DropPositionsBeforeAndAfter)
{
    // After the last member of a group: to the group's end.
    EXPECT_TRUE(page->dropIndexes(1, page->indexOf(&named(*page, "H")), select({"A"})));
    // H is the last member, so there is no sibling to insert before, and A goes to the end of G.
    EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H", "A"}));
    // After another gauge: before its next sibling.
    EXPECT_TRUE(page->dropIndexes(1, page->indexOf(&named(*page, "B")), select({"D"})));
    // The sibling after B is H, so D is inserted ahead of H.
    EXPECT_EQ(members(named(*page, "G")), (Names{"B", "D", "H", "A"}));
    EXPECT_EQ(linkedGroupOf("D"), "G");
    // Before: in list order ahead of the target.
    EXPECT_TRUE(page->dropIndexes(0, page->indexOf(&named(*page, "G")), select({"A", "C"})));
    // By now C stands ahead of A on the page, as H comes before A in G. The result A, C shows that
    // a drop keeps the order of the list it is given.
    EXPECT_EQ(top(), (Names{"A", "C", "G"}));
    EXPECT_EQ(storeOrder(), (Names{"A", "C", "G", "B", "D", "H", ""}));
}

TEST_F(GaugeEditsTest, AGroupDroppedWithItsMemberTakesTheMemberAlong)
{
    // B already travels inside G. Moving it on its own as well would take it out of the group and
    // put it beside G.
    EXPECT_TRUE(page->dropIndexes(1, page->indexOf(&named(*page, "D")), select({"B", "G"})));
    EXPECT_EQ(top(), (Names{"A", "D", "G"}));
    EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H"}));
}

TEST_F(GaugeEditsTest, RefusedDropsChangeNothing)
{
    struct Case {
        const char* name;
        int position;
        const char* target; // null: the root index
        std::initializer_list<const char*> selected;
    };
    // A group dropped into or beside one of its own members would become its own ancestor: C is in
    // H and H is in G, so a place beside C lies inside G.
    const Case cases[] = {
        {"into a plain gauge", 2, "A", {"D"}},
        {"before the root", 0, nullptr, {"A"}},
        {"after the root", 1, nullptr, {"A"}},
        {"onto itself", 0, "A", {"A"}},
        {"into its own member", 2, "H", {"G"}},
        {"beside its own member", 1, "C", {"G"}},
        {"unknown position", 3, "G", {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Names before = storeOrder();
        const zarn::ModelIndex target = c.target ? page->indexOf(&named(*page, c.target)) : zarn::ModelIndex();
        EXPECT_FALSE(page->dropIndexes(c.position, target, select(c.selected)));
        EXPECT_EQ(top(), (Names{"A", "G", "D"}));
        EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H"}));
        // The store is compared too, because a refusal that came after the first write would show
        // there even with the tree unchanged.
        EXPECT_EQ(storeOrder(), before);
        EXPECT_EQ(page->updateDepth(), 0);
    }
    // The root index with position 2 appends at the top of the page.
    EXPECT_TRUE(page->dropIndexes(2, zarn::ModelIndex(), select({"B"})));
    EXPECT_EQ(top(), (Names{"A", "G", "D", "B"}));
    // The link to G is removed and not just left unused, since the item decides where B stands
    // after a reload.
    EXPECT_EQ(linkedGroupOf("B"), "");
}

// --- delete ---

TEST_F(GaugeEditsTest, DeletingAGroupDeletesItsMembersAsOneStep)
{
    page->deleteAndRenumber(held("G"));
    EXPECT_EQ(top(), (Names{"A", "D"}));
    // Four items go: G and its members B, H and C. Members left behind would name a group that no
    // longer exists.
    EXPECT_EQ(storeOrder(), (Names{"A", "D", ""}));
    EXPECT_EQ(u8(lastStepText()), "Delete G");
    // C lies two levels below G, so the names have to be dropped through the whole subtree.
    EXPECT_FALSE(page->hasName(zarn::String(u"C")));
    EXPECT_EQ(page->groupOf(zarn::Uuid{}), nullptr);
    history.undo();
    // The items return to their old places and not to the end, so the depth order is the same as
    // before.
    EXPECT_EQ(storeOrder(), (Names{"A", "G", "B", "H", "C", "D", ""}));
    EXPECT_EQ(top(), (Names{"A", "G", "D"}));
    EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H"}));
}

TEST_F(GaugeEditsTest, DeletingTheSelectionNamesTheStepByCount)
{
    GaugeSelection& selection = page->selection();
    // With nothing selected there is nothing to delete, and the call says so by returning false.
    EXPECT_FALSE(selection.deleteSelected());
    selection.select(held("A"));
    // Cleared after the selecting, so that position 1 below counts the deletion alone.
    history.clear();
    EXPECT_TRUE(selection.deleteSelected());
    EXPECT_EQ(history.position(), 1u);
    EXPECT_EQ(u8(lastStepText()), "Delete Gauge");
    EXPECT_EQ(top(), (Names{"G", "D"}));
    EXPECT_TRUE(selection.isEmpty());
    history.undo();
    EXPECT_EQ(top(), (Names{"A", "G", "D"}));
    // Undo brings back the selection together with the gauge.
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(u8(selection.first()->name()), "A");
    history.discardRedo();

    // A member selected with its group goes with the group.
    selection.clear();
    // C goes with its parent H, so only H and D are deleted in their own right. The step is still
    // a single one, and its label turns to the plural.
    selection.selectList({held("C"), held("H"), held("D")});
    const size_t steps = history.position();
    EXPECT_TRUE(selection.deleteSelected());
    EXPECT_EQ(u8(lastStepText()), "Delete Gauges");
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(top(), (Names{"A", "G"}));
    EXPECT_EQ(members(named(*page, "G")), (Names{"B"}));
    EXPECT_EQ(storeOrder(), (Names{"A", "G", "B", ""}));
    history.undo();
    EXPECT_EQ(storeOrder(), (Names{"A", "G", "B", "H", "C", "D", ""}));
    // All three come back selected, C included, although it was not deleted separately.
    EXPECT_EQ(selection.size(), 3u);
}

// --- depth order ---

TEST_F(GaugeEditsTest, DepthOrderMovesKeepTheSelectionsOrder)
{
    struct Case {
        const char* name;
        // A pointer to the member function lets one table run all four moves through the same
        // checks.
        void (GaugeModel::*move)(zarn::ModelSelection&, const zarn::ModelSelection&);
        std::initializer_list<const char*> selected;
        Names top;
        Names store;
        const char* label;
    };
    // The first two cases name the gauges in reverse, yet they keep their page order: G, A raised
    // to the top ends as D, A, G. In the last case A is the lowest, so only the top level counts
    // and B stays in G.
    const Case cases[] = {
        {"to top", &GaugeModel::raiseSelectedToTop, {"G", "A"}, {"D", "A", "G"}, {"D", "A", "G", "B", "H", "C", ""},
         "Raise Selected Gauges to Top"},
        {"to bottom", &GaugeModel::lowerSelectedToBottom, {"D", "G"}, {"G", "D", "A"},
         {"G", "B", "H", "C", "D", "A", ""}, "Lower Selected Gauges to Bottom"},
        {"raise", &GaugeModel::raiseSelected, {"A"}, {"G", "A", "D"}, {"G", "B", "H", "C", "A", "D", ""},
         "Raise Selected Gauges"},
        {"lower", &GaugeModel::lowerSelected, {"D"}, {"A", "D", "G"}, {"A", "D", "G", "B", "H", "C", ""},
         "Lower Selected Gauges"},
        // Only the lowest one's siblings move.
        {"siblings only", &GaugeModel::raiseSelectedToTop, {"A", "B"}, {"G", "D", "A"},
         {"G", "B", "H", "C", "D", "A", ""}, "Raise Selected Gauges to Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::ModelSelection moved;
        (page.get()->*c.move)(moved, select(c.selected));
        EXPECT_EQ(top(), c.top);
        EXPECT_EQ(storeOrder(), c.store);
        EXPECT_EQ(u8(lastStepText()), c.label);
        // The output holds just the gauges that moved, which is 1 where B stayed behind. The
        // std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(page->selectedGauges(moved).size(), c.name == std::string("siblings only") ? 1u : c.selected.size());
        history.undo();
        EXPECT_EQ(top(), (Names{"A", "G", "D"}));
        history.discardRedo();
    }
}

TEST_F(GaugeEditsTest, LoweringTheTwoLowestMembersSwapsThem)
{
    // The query says no because B and H already are the two lowest, but the move itself does not
    // ask it. Calling lowerSelected() all the same turns B, H into H, B.
    EXPECT_FALSE(page->canLowerSelected(select({"B", "H"})));
    EXPECT_TRUE(page->canRaiseSelected(select({"B"})));
    // H is already the last member of G, and an empty selection has nothing to move, so both
    // queries give false.
    EXPECT_FALSE(page->canRaiseSelectedToTop(select({"H"})));
    EXPECT_FALSE(page->canLowerSelectedToBottom(zarn::ModelSelection()));
    zarn::ModelSelection moved;
    page->lowerSelected(moved, select({"B", "H"}));
    EXPECT_EQ(members(named(*page, "G")), (Names{"H", "B"}));
    // H takes its member C along, so B lands behind C and not between the two.
    EXPECT_EQ(storeOrder(), (Names{"A", "G", "H", "C", "B", "D", ""}));
}

// --- group and ungroup ---

TEST_F(GaugeEditsTest, GroupingPutsANewGroupAtTheLowestGaugesPlace)
{
    const size_t steps = history.position();
    // Named in reverse on purpose: the members still come out in page order, A before D. A is the
    // lowest, so the group takes its place at the start.
    const auto made = page->group({held("D"), held("A")});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(top(), (Names{"Group", "G"}));
    EXPECT_EQ(members(*made), (Names{"A", "D"}));
    EXPECT_EQ(linkedGroupOf("A"), "Group");
    // The new group's item is stored right before its members, and D moves up from behind C to
    // join A.
    EXPECT_EQ(storeOrder(), (Names{"Group", "A", "D", "G", "B", "H", "C", ""}));
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Group Gauges");
    EXPECT_TRUE(made->isExpanded());
    EXPECT_EQ(page->groupOf(made->uuid()), made);
    history.undo();
    EXPECT_EQ(storeOrder(), (Names{"A", "G", "B", "H", "C", "D", ""}));
    EXPECT_EQ(top(), (Names{"A", "G", "D"}));
}

// Undoing a grouping that ran inside a larger step (or after an undone
// ungroup) used to take the members out of the tree with the group.
TEST_F(GaugeEditsTest, UndoingAGroupingKeepsItsMembersInTheTree)
{
    // Two ways to a grouping that is not simply the last step made alone: one joins an outer step,
    // the other is followed by an ungroup that is undone.
    const std::function<void()> groupings[] = {
        [&] {
            // The scope is opened first, so the one inside group() joins it and both end as the
            // outer step.
            SetupUndoScope outer = SetupUndoScope::openOrJoin(*setup, zarn::String(u"Outer"));
            page->group({held("A"), held("D")});
            outer.close();
        },
        [&] {
            const auto made = page->group({held("A"), held("D")});
            page->ungroup(made);
            history.undo();
        },
    };
    for (const auto& grouping : groupings) {
        const int start = history.position();
        grouping();
        EXPECT_EQ(top(), (Names{"Group", "G"}));
        // Undoes back to the starting point instead of a fixed number of times, so the check does
        // not depend on how many steps each way leaves.
        while (history.position() > start)
            history.undo();
        EXPECT_EQ(top(), (Names{"A", "G", "D"}));
        EXPECT_EQ(storeOrder(), (Names{"A", "G", "B", "H", "C", "D", ""}));
    }
}

TEST_F(GaugeEditsTest, GroupingGaugesOfTwoParentsMovesThemAll)
{
    const auto made = page->group({held("D"), held("B")});
    ASSERT_NE(made, nullptr);
    // B comes before D on the page, so it sets the place: the new group stands first in G, where B
    // was, and D leaves the top level to join it.
    EXPECT_EQ(members(named(*page, "G")), (Names{"Group", "H"}));
    EXPECT_EQ(members(*made), (Names{"B", "D"}));
    EXPECT_EQ(top(), (Names{"A", "G"}));
    // A single gauge makes a group of one at its place.
    const auto single = page->group({held("A")});
    EXPECT_EQ(top(), (Names{"Group", "G"}));
    EXPECT_EQ(members(*single), (Names{"A"}));
}

TEST_F(GaugeEditsTest, GroupingRefusesCleanly)
{
    // An empty list is refused with a null result, whereas the root below is refused with an
    // exception.
    EXPECT_EQ(page->group({}), nullptr);
    const Names before = storeOrder();
    const size_t steps = history.position();
    try {
        // The root has no parent in which a new group could take its place.
        page->group({page->root()});
        FAIL() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "GaugeModel::group() invalid parent");
    }
    EXPECT_EQ(storeOrder(), before);
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(page->updateDepth(), 0);
}

TEST_F(GaugeEditsTest, UngroupingPutsTheMembersAtTheGroupsPlace)
{
    // ungroup() takes a group pointer. The cast shares ownership with the held gauge, so the group
    // lives on through the call.
    page->ungroup(std::static_pointer_cast<GaugeGroup>(held("G")));
    EXPECT_EQ(top(), (Names{"A", "B", "H", "D"}));
    EXPECT_EQ(storeOrder(), (Names{"A", "B", "H", "C", "D", ""}));
    // Only the direct members lose their link. C still names H, because H stays a group and merely
    // moves up a level.
    EXPECT_EQ(linkedGroupOf("B"), "");
    EXPECT_EQ(linkedGroupOf("C"), "H");
    EXPECT_EQ(u8(lastStepText()), "Ungroup Gauges");
    history.undo();
    EXPECT_EQ(top(), (Names{"A", "G", "D"}));
    EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H"}));
}

TEST_F(GaugeEditsTest, TheInnerEditsAreStepsOfTheirOwnWhenCalledAlone)
{
    struct Case {
        const char* label;
        std::function<void()> edit;
        Names top;
    };
    // The first case also shows that detach() records nothing by itself: detaching and inserting D
    // together leave one step. createGroup() makes an empty group at the given index, here 1,
    // between A and G.
    const Case cases[] = {
        {"Insert Gauge",
         [&] {
             // Held before the detaching, because the tree gives up its own pointer to D there.
             const auto d = held("D");
             page->detach(*d);
             page->insertBefore(named(*page, "A"), d);
         },
         {"D", "A", "G"}},
        {"Move Gauges to Group",
         [&] { page->moveGaugesToGroup({held("A")}, *named(*page, "G").asGroup()); },
         {"G", "D"}},
        {"Group Gauges", [&] { page->createGroup(*page->root(), 1); }, {"A", "Group", "G", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        history.clear();
        c.edit();
        // These edits also run as parts of larger ones. Called alone, each must open a step and
        // name it itself.
        EXPECT_EQ(history.position(), 1u);
        EXPECT_EQ(u8(lastStepText()), c.label);
        EXPECT_EQ(top(), c.top);
        history.undo();
        EXPECT_EQ(top(), (Names{"A", "G", "D"}));
        EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H"}));
    }
}

// --- paste ---

TEST_F(GaugeEditsTest, PastesACopiedItemAtTheTop)
{
    const auto pasted = page->pasteItem(named(*page, "D").item());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(u8(pasted->name()), "D");
    EXPECT_EQ(top(), (Names{"A", "G", "D", "D"}));
    // The copy keeps its place on the page; it is not shifted away from the original.
    EXPECT_EQ(pasted->rect().origin(), named(*page, "D").rect().origin());
    EXPECT_EQ(u8(lastStepText()), "Paste Gauge(s)");
    try {
        // The page's own item is not a gauge item, so it has to be refused.
        page->pasteItem(pageItem(2));
        FAIL() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "Pasted item is not a Gauge.");
    }
}

TEST_F(GaugeEditsTest, CopiesEachSelectedGaugeInItsOwnScope)
{
    // Takes the place of the real copy data and notes only the names, so the test sees which calls
    // copySelection() makes and in what order.
    struct Recorder : GaugeCopyData {
        void beginGroup() override { ++depth; }
        void endGroup() override
        {
            // Depth counts nested pairs, so a scope is complete only when the outermost one ends.
            // With a nested pair for H, its gauges would still be listed under G.
            if (--depth == 0)
                scopes.push_back(current), current.clear();
        }
        void addItem(const zarn::RCPtr<SetupItem>& item) override
        {
            std::string name;
            item->getUtf8(VID_NAME, name);
            current.push_back(name);
        }
        int depth = 0;
        Names current;
        std::vector<Names> scopes;
    } data;
    const size_t steps = history.position();
    // C is left out because G already brings it. The scopes follow the order of the selection, so
    // G comes before A although A is lower on the page.
    page->copySelection(select({"G", "C", "A"}), data);
    // A gauge selected with its group goes with the group only.
    EXPECT_EQ(data.scopes, (std::vector<Names>{{"G", "B", "H", "C"}, {"A"}}));
    // Copying only reads the page, so it must not add an undo step.
    EXPECT_EQ(history.position(), steps);
}

// --- failures ---

// A failing write halfway through an edit used to leave the half-done edit
// as an undo step; now the edit is taken back whole.
TEST_F(GaugeEditsTest, AFailureHalfwayTakesTheEditBackWhole)
{
    const zarn::RCPtr<SetupItem> item = pageItem(2)->insertItem(TID_GAUGE, -1);
    item->setUtf8(VID_NAME, "F");
    // No kind has this code, so the page makes an UnknownGauge of the item, the class the failing
    // gauge is built on.
    item->insertValueT<uint16_t>(VID_GAUGE, 99);
    // Reading the page again after a failure makes a plain gauge of F: arm a new one.
    auto install = [&] {
        // Takes only the gauge object out of the tree. The item stays, because the failing gauge
        // is built on the same one.
        if (const auto plain = page->findByItem(item.get()))
            page->removeFromTree(*plain);
        auto failing = std::make_shared<GaugeEditsFailingGauge>(page.get(), item);
        failing->load();
        page->appendAndRenumber(failing, *page->root());
        // Armed only now: appending renumbers the gauges, and an armed one would already throw
        // here.
        failing->armed = true;
        // The setting up is not to be undone, and an empty history makes position 0 the sign of an
        // edit without a trace.
        history.clear();
        return failing;
    };
    // Run once ahead of the cases, so that the store order noted next is that of the page with F
    // on it.
    install();
    const Names before = storeOrder();

    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The gauges are looked up when an edit runs and not when the table is made, because each
    // failure makes the page read its gauges again.
    const Case cases[] = {
        {"group", [&] { page->group({held("A"), held("D")}); }},
        {"ungroup", [&] { page->ungroup(std::static_pointer_cast<GaugeGroup>(held("G"))); }},
        {"drop", [&] { page->dropIndexes(2, page->indexOf(&named(*page, "G")), select({"A"})); }},
        {"delete", [&] { page->deleteAndRenumber(held("A")); }},
        {"delete the selection",
         [&] {
             page->selection().select(held("A"));
             // Clears what the selecting may have recorded, so that position 0 afterwards speaks
             // of the deletion alone.
             history.clear();
             page->selection().deleteSelected();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failing = install();
        EXPECT_THROW(c.edit(), zarn::Exception);
        // The exception reaches the caller and no step is left, so undo cannot bring back a
        // half-done edit.
        EXPECT_EQ(history.position(), 0u);
        EXPECT_EQ(storeOrder(), before);
        EXPECT_EQ(top(), (Names{"A", "G", "D", "F"}));
        EXPECT_EQ(members(named(*page, "G")), (Names{"B", "H"}));
        // A had no group before, so a link here would be a write from the broken-off edit that was
        // not taken back.
        EXPECT_EQ(linkedGroupOf("A"), "");
        EXPECT_EQ(page->updateDepth(), 0);
    }
}
