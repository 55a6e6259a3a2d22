/*
 * Checks the gauge tree of a page: its order, groups, bounds and moves, and how it stays in step
 * with the setup store. The fixture loads page 2, where the root holds A, G and D, G holds B and
 * H, and H holds C. A gauge's place is kept twice, in the tree and in the store, where a cross
 * reference names its group and the item order gives its rank. Detaching and inserting change the
 * link at once, while the item order follows when applyDepthOrders runs. Notices of changes made
 * inside an undo scope wait until it closes.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeCheckWalk.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ItemValueAccessors.h>

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>

#include "zarn/base/Exception.h"

#include <opalite5/Identifiers.h>

#include <functional>
#include <set>
#include <vector>

using namespace gaugetest;

namespace {

// Page 2 is loaded again for each test, so a test may rearrange the tree as it likes.
class GaugeGroupTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
    }

    // The name must be that of a group, because the pointer from asGroup() is dereferenced as it
    // is.
    GaugeGroup& group(const char* name) { return *named(*page, name).asGroup(); }
    // Owning the gauge keeps it alive while a test has it out of the tree.
    std::shared_ptr<Gauge> shared(const char* name) { return named(*page, name).shared_from_this(); }

    // Names of the page's gauge items in store order.
    std::vector<std::string> storeOrder() const
    {
        // Reads the items and not the tree, so a test can tell whether a new order has reached the
        // store.
        std::vector<std::string> names;
        const zarn::RCPtr<SetupItem> item = pageItem(2);
        for (int index = 0; index < item->itemCount(TID_GAUGE); ++index)
            if (std::string name; item->item(TID_GAUGE, index)->getUtf8(VID_NAME, name))
                names.push_back(name);
        return names;
    }

    // Lists direct members only; a nested group shows up as its own name.
    static std::vector<std::string> membersOf(Gauge& gauge)
    {
        std::vector<std::string> names;
        for (int index = 0; index < gauge.childCount(); ++index)
            names.push_back(u8(gauge.child(index)->name()));
        return names;
    }

    std::unique_ptr<GaugeModel> page;
};

// Follows the cross reference in the store instead of asking parent(), so it shows the link a
// reload would find. It is empty when there is no link.
std::string linkedGroupOf(Gauge& gauge)
{
    const zarn::RCPtr<SetupItem> target = gauge.item()->crossReference(Gauge::kGroupXref);
    std::string name;
    if (target)
        target->getUtf8(VID_NAME, name);
    return name;
}

} // namespace

// A group is numbered before its members: G is 1, then B 2 and H 3, then C 4 inside H, and D gets
// 5 after the whole of G.
TEST_F(GaugeGroupTest, TheStoreOrderIsTheTreesPreOrder)
{
    EXPECT_EQ(membersOf(*page->root()), (std::vector<std::string>{"A", "G", "D"}));
    EXPECT_EQ(membersOf(group("G")), (std::vector<std::string>{"B", "H"}));
    EXPECT_EQ(membersOf(group("H")), (std::vector<std::string>{"C"}));
    const std::vector<std::pair<const char*, int>> orders{{"A", 0}, {"G", 1}, {"B", 2}, {"H", 3}, {"C", 4}, {"D", 5}};
    for (const auto& [name, order] : orders)
        EXPECT_EQ(named(*page, name).depthOrder(), order) << name;
    // The number after the group's last descendant: C has 4, so the answer is 5, which D holds.
    EXPECT_EQ(group("G").depthOrderNext(), 5);
    EXPECT_EQ(named(*page, "C").parent(), &group("H"));
    EXPECT_TRUE(group("G").isExpanded());
    EXPECT_EQ(group("G").classKey(), "gaugeClass/Group");
    // The root answers its own (absent) item.
    EXPECT_EQ(page->root()->findByItem(nullptr).get(), page->root().get());
}

// The tree is compared again after the errors, so a refusal has to come before anything is
// changed.
TEST_F(GaugeGroupTest, RefusalsLeaveTheTreeAsItWas)
{
    const std::shared_ptr<Gauge> d = shared("D");
    GaugeGroup& h = group("H");
    auto emptyGroup = std::make_shared<GaugeGroup>(page.get(), nullptr);
    // H holds one member, so it takes inserts at 0 and 1, and 2 is past the end. D is refused
    // because it still sits in the root.
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"GaugeGroup::insertImpl: Invalid insert position", [&] { h.insertImpl(2, emptyGroup); }},
        {"GaugeGroup::insertImpl: Node should be detached before insert/append", [&] { h.insertImpl(0, d); }},
        {"GaugeGroup::depthOrderNext: group does not have any children", [&] { emptyGroup->depthOrderNext(); }},
        {"GaugeRoot::load invalid operation", [&] { page->root()->loadFromSetup(); }},
        {"GaugeRoot::add invalid operation", [&] { page->root()->addToSetup({0, 0, 1, 1}); }},
        {"GaugeRoot::removeFromSetup invalid operation", [&] { page->root()->removeFromSetup(); }},
        {"GaugeGroup::insertImpl: A group cannot hold itself", [&] { emptyGroup->insertImpl(0, emptyGroup); }},
    };
    for (const auto& [message, call] : cases) {
        try {
            call();
            ADD_FAILURE() << "no error: " << message;
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_EQ(membersOf(h), (std::vector<std::string>{"C"}));
    EXPECT_EQ(d->parent(), page->root().get());
    // At the member count is an append.
    emptyGroup->insertAt(0, std::make_shared<GaugeGroup>(page.get(), nullptr));
    EXPECT_EQ(emptyGroup->childCount(), 1);
}

TEST_F(GaugeGroupTest, AGroupNeverGoesIntoOneOfItsMembers)
{
    const std::shared_ptr<Gauge> g = shared("G");
    GaugeGroup& h = group("H");
    // G is detached first so that the refusal concerns the ring and not a gauge that is still
    // attached. H lies inside G, and G put into H would form a loop cut off from the root.
    page->detach(*g);
    EXPECT_THROW(page->insertInto(g, h, 0), zarn::Exception);
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_EQ(membersOf(h), (std::vector<std::string>{"C"}));
}

// Index 0 is the bottom and the last index the top. A move with nowhere to go returns false and
// keeps the order. Each step starts from the order the one before it left, so the steps depend on
// their sequence.
TEST_F(GaugeGroupTest, ZOrderMovesInsideAGroup)
{
    GaugeRoot& root = *page->root();
    Gauge& a = named(*page, "A");
    Gauge& d = named(*page, "D");
    struct Step {
        std::function<bool()> move;
        bool moved;
        std::vector<std::string> after;
    };
    const std::vector<Step> steps{
        {[&] { return root.lowerChildToBottom(&a); }, false, {"A", "G", "D"}},
        {[&] { return root.raiseChildToTop(&d); }, false, {"A", "G", "D"}},
        {[&] { return root.lowerChildToBottom(&d); }, true, {"D", "A", "G"}},
        {[&] { return root.raiseChildToTop(&d); }, true, {"A", "G", "D"}},
        {[&] { return root.raiseChild(&a); }, true, {"G", "A", "D"}},
        {[&] { return root.lowerChild(&a); }, true, {"A", "G", "D"}},
        {[&] { return root.lowerChild(&a); }, false, {"A", "G", "D"}},
        {[&] { return root.raiseChild(&d); }, false, {"A", "G", "D"}},
        {[&] { return root.lowerChild(&d); }, true, {"A", "D", "G"}},
    };
    for (size_t index = 0; index < steps.size(); ++index) {
        EXPECT_EQ(steps[index].move(), steps[index].moved) << index;
        EXPECT_EQ(membersOf(root), steps[index].after) << index;
    }
    EXPECT_FALSE(root.canLowerChild(&a));
    EXPECT_FALSE(root.canRaiseChild(&group("G")));
    EXPECT_TRUE(root.canRaiseChild(&a));
    // The store follows when the depth orders are written.
    page->applyDepthOrders();
    // G takes its members along: with D now ahead of it, G goes from 1 to 2, and B, H and C follow
    // it in the store.
    EXPECT_EQ(storeOrder(), (std::vector<std::string>{"A", "D", "G", "B", "H", "C"}));
    EXPECT_EQ(group("G").depthOrder(), 2);
}

// detach clears the link and insertInto sets it, both without waiting for the depth orders to be
// written.
TEST_F(GaugeGroupTest, GroupLinksFollowTheGroup)
{
    const std::shared_ptr<Gauge> d = shared("D");
    EXPECT_EQ(linkedGroupOf(*d), "");
    page->detach(*d);
    // H holds only C, so position 1 puts D behind it.
    page->insertInto(d, group("H"), 1);
    EXPECT_EQ(linkedGroupOf(*d), "H");
    EXPECT_TRUE(zarn::uuidEqual(d->groupUuid(), group("H").uuid()));
    page->detach(*d);
    EXPECT_EQ(linkedGroupOf(*d), "");
    EXPECT_TRUE(d->isDetached());
    // Into the root: no link.
    page->insertInto(d, *page->root(), 0);
    EXPECT_EQ(linkedGroupOf(*d), "");
    EXPECT_FALSE(d->isDetached());
    // A reload finds the tree the links describe.
    page->detach(*d);
    page->insertInto(d, group("G"), 0);
    // The link tells a reload which group holds a gauge, and the item order tells where in that
    // group. The orders are therefore written before the reload, and D comes back ahead of B and
    // H.
    page->applyDepthOrders();
    page->reload();
    EXPECT_EQ(membersOf(group("G")), (std::vector<std::string>{"D", "B", "H"}));
}

TEST_F(GaugeGroupTest, BoundsAreTheUnionOfTheMembers)
{
    EXPECT_EQ(group("H").rect(), named(*page, "C").rect());
    // B covers (50, 50) to (70, 70) and H covers (100, 60) to (130, 90), so the union runs from x
    // 50 to 130 and from y 50 to 90, which is 80 by 40.
    EXPECT_EQ(group("G").rect(), GaugeRect(50, 50, 80, 40));
    // An emptied group keeps its last bounds.
    const std::shared_ptr<Gauge> c = shared("C");
    page->detach(*c);
    EXPECT_EQ(group("H").rect(), GaugeRect(100, 60, 30, 30));
    // H's kept bounds still count in the union, so G does not shrink to B alone.
    EXPECT_EQ(group("G").rect(), GaugeRect(50, 50, 80, 40));
    // A member's move reaches every group above it.
    named(*page, "B").moveBy({-40, 0});
    // B now starts at x 10 while the emptied H still ends at 130, which makes G 120 wide.
    EXPECT_EQ(group("G").rect(), GaugeRect(10, 50, 120, 40));
}

// A move is one offset for all members, cut down to what the tightest of them allows, so the
// spacing between them stays the same.
TEST_F(GaugeGroupTest, AGroupMovesAsABlockByWhatEveryMemberAllows)
{
    GaugeGroup& g = group("G");
    g.moveBy({10, 5});
    EXPECT_EQ(named(*page, "B").rect(), GaugeRect(60, 55, 20, 20));
    EXPECT_EQ(named(*page, "C").rect(), GaugeRect(110, 65, 30, 30));
    EXPECT_EQ(g.rect(), GaugeRect(60, 55, 80, 40));
    EXPECT_EQ(lastStepText(), zarn::String(u"Gauge Property Change"));
    // B reaches the left edge after 60: everyone moves 60, not 100.
    g.moveBy({-100, 0});
    EXPECT_EQ(named(*page, "B").rect().x, 0);
    // B and C are still 50 apart, as they were at 60 and 110.
    EXPECT_EQ(named(*page, "C").rect().x, 50);
    EXPECT_EQ(g.rect().x, 0);
    // Proportional fit into a new frame.
    g.setRect({0, 0, 160, 80});
    // The frame grows from 80 by 40 to 160 by 80, a factor of 2 both ways. C sat 50 right of and
    // 10 below the group's corner, so it lands at (100, 20), and its 30 by 30 becomes 60 by 60.
    EXPECT_EQ(named(*page, "B").rect(), GaugeRect(0, 0, 40, 40));
    EXPECT_EQ(named(*page, "C").rect(), GaugeRect(100, 20, 60, 60));
}

// Links in the store can form rings, but the tree needs one parent per gauge and a path up to the
// root. A link that would break this is passed over and its gauge goes to the top, so walks of the
// tree come to an end.
TEST_F(GaugeGroupTest, DamagedGroupLinksNeitherHangNorLoseAGauge)
{
    auto damaged = loadPage(3);
    // L names itself and Q2 shares Q1's UUID and names it: both stay at the top.
    EXPECT_EQ(membersOf(*damaged->root()),
              (std::vector<std::string>{"L", "Q1", "Q2", "K1", "N", "P"}));
    EXPECT_EQ(membersOf(named(*damaged, "L")), (std::vector<std::string>{"M"}));
    EXPECT_EQ(membersOf(named(*damaged, "Q2")), (std::vector<std::string>{}));
    // Pre-order gives L 0, M 1, Q1 2, Q2 3, K1 4, K2 5 and J 6, with J inside K2 and K2 inside K1.
    EXPECT_EQ(named(*damaged, "J").depthOrder(), 6);
    // A store change that would put K1 into its own member K2 leaves it at the top.
    Gauge& k1 = named(*damaged, "K1");
    SetupUndoScope scope(*setup, zarn::String(u"Link"));
    // The link is set on the item itself and not through insertInto, which throws when a group
    // would go into its own member. moveToGroupOfItem has to leave K1 where it is without an
    // error.
    k1.item()->setCrossReference(Gauge::kGroupXref, VID_UUID_STR, named(*damaged, "K2").item());
    scope.close();
    damaged->moveToGroupOfItem(k1, named(*damaged, "K2").item());
    EXPECT_EQ(k1.parent(), damaged->root().get());
    damaged->renumber();
    EXPECT_EQ(named(*damaged, "J").depthOrder(), 6);
    // And a reload of the damaged store does the same.
    damaged->reload();
    // K1 is looked up by name again, since a reload may put new gauge objects in place of the old
    // ones.
    EXPECT_EQ(named(*damaged, "K1").parent(), damaged->root().get());
    EXPECT_EQ(membersOf(named(*damaged, "K2")), (std::vector<std::string>{"J"}));
}

TEST_F(GaugeGroupTest, ANewGroupNeedsItsUuid)
{
    SetupUndoScope scope(*setup, zarn::String(u"Add"));
    const zarn::RCPtr<SetupItem> fresh = pageItem(2)->insertItem(TID_GAUGE, -1);
    // createGauge supplies the UUID, so create finds one and goes on to set the name and the
    // position.
    const std::shared_ptr<Gauge> made = GaugeFactory::createGauge(page.get(), fresh, GaugeGroup::kTypeCode);
    ASSERT_NE(made, nullptr);
    made->create({30, 40, 10, 10});
    EXPECT_EQ(u8(made->name()), "Group");
    EXPECT_FALSE(zarn::uuidIsNil(made->asGroup()->uuid()));
    EXPECT_EQ(made->rect().origin(), (GaugePoint{30, 40}));
    // A null UUID written by hand is refused.
    const zarn::RCPtr<SetupItem> broken = pageItem(2)->insertItem(TID_GAUGE, -1);
    broken->setUtf8(VID_UUID_STR, "00000000000000000000000000000000");
    // Made without the factory, so that create itself has to do the refusing.
    auto group = std::make_shared<GaugeGroup>(page.get(), broken);
    try {
        group->create({0, 0, 10, 10});
        ADD_FAILURE() << "a null UUID was taken";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid Group UUID");
    }
    scope.close();
}

// The target is the index the child has after the move. Moving 0 to 3 gives 1, 2, 3, 0, 4; read as
// a place in the old list, 3 would give 1, 2, 0, 3, 4 instead.
TEST_F(GaugeGroupTest, AMovedChildTakesItsPlaceAndTheOthersKeepTheirOrder)
{
    struct Case {
        int from;
        int to;
        std::vector<int> after;
    };
    const std::vector<Case> cases{
        {3, 0, {3, 0, 1, 2, 4}}, {0, 3, {1, 2, 3, 0, 4}}, {0, 4, {1, 2, 3, 4, 0}}, {4, 0, {4, 0, 1, 2, 3}},
        {2, 3, {0, 1, 3, 2, 4}}, {3, 2, {0, 1, 3, 2, 4}}, {1, 1, {0, 1, 2, 3, 4}}, {4, 4, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        GaugeGroup holder(page.get(), nullptr);
        // Keeps the first order, so a member's index in here is its number in the expected lists.
        std::vector<std::shared_ptr<Gauge>> made;
        for (int index = 0; index < 5; ++index) {
            made.push_back(std::make_shared<GaugeGroup>(page.get(), nullptr));
            holder.append(made.back());
        }
        holder.moveChild(c.from, c.to);
        std::vector<int> after;
        for (const std::shared_ptr<Gauge>& member : holder.members())
            after.push_back(static_cast<int>(std::find(made.begin(), made.end(), member) - made.begin()));
        EXPECT_EQ(after, c.after) << c.from << " -> " << c.to;
    }
    GaugeGroup holder(page.get(), nullptr);
    holder.append(std::make_shared<GaugeGroup>(page.get(), nullptr));
    // With one member, 0 is the only valid position for either argument. The member count is no
    // valid target here, whereas insertAt takes it as an append.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, 0}, {0, -1}}) {
        try {
            holder.moveChild(from, to);
            ADD_FAILURE() << "no error: " << from << " -> " << to;
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "GaugeGroup::moveChild: Invalid position");
        }
    }
    EXPECT_EQ(holder.childCount(), 1);
}

// A move that changes no order must do nothing at all: no notice, no pending refresh, no undo
// entry. Otherwise the history would gain a step whose undo shows no effect.
TEST_F(GaugeGroupTest, MovingTheFirstToTheBottomOrTheLastToTheTopTouchesNothing)
{
    GaugeRoot& root = *page->root();
    GaugeGroup& g = group("G");
    int changes = 0;
    page->changed.connect([&changes](Gauge&) { ++changes; });
    const std::size_t steps = history.entryCount();
    struct Case {
        const char* what;
        std::function<bool()> move;
    };
    const std::vector<Case> cases{
        {"first of the root to the bottom", [&] { return root.lowerChildToBottom(&named(*page, "A")); }},
        {"last of the root to the top", [&] { return root.raiseChildToTop(&named(*page, "D")); }},
        {"first of G to the bottom", [&] { return g.lowerChildToBottom(&named(*page, "B")); }},
        {"last of G to the top", [&] { return g.raiseChildToTop(&group("H")); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.move()) << c.what;
        // Notices may wait for a refresh, so it is run before the counter is read; a zero without
        // it would prove little.
        page->refreshPending();
        EXPECT_EQ(changes, 0) << c.what;
        EXPECT_FALSE(page->hasPendingRefresh()) << c.what;
        EXPECT_EQ(history.entryCount(), steps) << c.what;
        EXPECT_EQ(membersOf(root), (std::vector<std::string>{"A", "G", "D"})) << c.what;
        EXPECT_EQ(membersOf(g), (std::vector<std::string>{"B", "H"})) << c.what;
    }
    EXPECT_EQ(storeOrder(), (std::vector<std::string>{"A", "G", "B", "H", "C", "D"}));
    // A real move runs the group's change handling.
    EXPECT_TRUE(g.lowerChildToBottom(&group("H")));
    page->refreshPending();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(membersOf(g), (std::vector<std::string>{"H", "B"}));
}

// The first gauge given sets the parent, and the others stay only if they share it. In the first
// case B belongs to G, so H stays while A, D and C go. The given order is kept, not that of the
// page, so D, A stays D, A. The result tells whether anything was dropped.
TEST_F(GaugeGroupTest, TheSiblingFilterKeepsTheFirstGaugesSiblingsInOrder)
{
    struct Case {
        std::vector<const char*> given;
        std::vector<std::string> kept;
        bool dropped;
    };
    const std::vector<Case> cases{
        {{"B", "A", "H", "D", "C"}, {"B", "H"}, true},
        {{"A", "B", "D", "G", "C"}, {"A", "D", "G"}, true},
        {{"C"}, {"C"}, false},
        {{"D", "A"}, {"D", "A"}, false},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        GaugeModel::GaugeList gauges;
        for (const char* name : c.given)
            gauges.push_back(shared(name));
        EXPECT_EQ(GaugeModel::keepSiblingsOfFirst(gauges), c.dropped) << c.given.size();
        std::vector<std::string> kept;
        for (const std::shared_ptr<Gauge>& gauge : gauges)
            kept.push_back(u8(gauge->name()));
        EXPECT_EQ(kept, c.kept);
    }
}

// allGaugesPass asks about the gauges below a group at any depth. Each test function rejects a
// single name, so a false answer shows that the walk got to that gauge; C lies two levels below G.
TEST_F(GaugeGroupTest, TheGroupTestReachesEveryNestedMember)
{
    const auto notNamed = [](const char* name) {
        return [name](const Gauge& gauge) { return u8(gauge.name()) != name; };
    };
    const auto none = [](const Gauge&) { return false; };
    GaugeGroup empty(page.get(), nullptr);
    // Without members nothing can fail, even under a test that rejects everything.
    EXPECT_TRUE(empty.allGaugesPass(none));
    EXPECT_TRUE(page->root()->allGaugesPass([](const Gauge&) { return true; }));
    EXPECT_FALSE(page->root()->allGaugesPass(notNamed("C")));
    EXPECT_FALSE(group("G").allGaugesPass(notNamed("C")));
    EXPECT_TRUE(group("G").allGaugesPass(notNamed("A")));
    EXPECT_FALSE(group("G").allGaugesPass(notNamed("H")));
    // The group's own gauge is not one of its members.
    EXPECT_TRUE(group("G").allGaugesPass(notNamed("G")));
    EXPECT_FALSE(page->root()->allGaugesPass(notNamed("G")));
    // An emptied group passes.
    page->detach(named(*page, "C"));
    EXPECT_TRUE(group("H").allGaugesPass(none));
}

// A gauge whose code is not in the supported set is listed instead of checked, but the walk still
// enters an unsupported group. With only the plain gauges' code supported, G and H are listed and
// C inside them is checked all the same.
TEST_F(GaugeGroupTest, TheCheckWalkListsUnsupportedGaugesAndChecksTheOthersDepthFirst)
{
    // C outside the display: its own check moves it back and says so.
    named(*page, "C").setPosition({310, 60});
    struct Case {
        std::set<uint16_t> supported;
        std::vector<std::string> listed;
        bool cChecked;
    };
    const std::vector<Case> cases{
        {{kUnknownCode}, {"G", "H"}, true},
        {{}, {"A", "G", "B", "H", "C", "D"}, false},
        {{GaugeGroup::kTypeCode}, {"A", "B", "C", "D"}, false},
    };
    for (const Case& c : cases) {
        SetupCheckModel checks(setup.get());
        std::vector<std::shared_ptr<Gauge>> unsupported;
        checks.beginUpdate(checks.algorithm<SetupCheckAlgorithmAdhoc>());
        // The answer is true even when gauges are listed, and a listed gauge adds no report row.
        EXPECT_TRUE(checkGaugesForDisplay(c.supported, checks, page->gauges(), unsupported));
        checks.endUpdate(checks.algorithm<SetupCheckAlgorithmAdhoc>());
        std::vector<std::string> listed;
        for (const std::shared_ptr<Gauge>& gauge : unsupported)
            listed.push_back(u8(gauge->name()));
        EXPECT_EQ(listed, c.listed) << c.supported.size();
        std::vector<std::string> reports;
        for (size_t row = 0; row < checks.rows().size(); ++row)
            reports.push_back(u8(checks.rows()[row]->text()));
        if (c.cChecked) {
            EXPECT_EQ(reports, (std::vector<std::string>{
                                   u8(page->pageLabel()) + ": C: Position constrained to fit gauge inside the display area"}));
            // C is 30 wide, so at 310 it would reach 340; at 290 its right edge is at 320.
            EXPECT_EQ(named(*page, "C").rect().x, 290);
        } else {
            EXPECT_TRUE(reports.empty()) << reports.size();
            named(*page, "C").setPosition({310, 60});
        }
    }
}

// Lookups by item answer the gauge where it is now: under the group asked, or
// none once it went elsewhere or left the page.
TEST_F(GaugeGroupTest, AGaugeIsFoundByItemUnderTheGroupThatHoldsIt)
{
    const auto item = [this](const char* name) { return named(*page, name).item().get(); };
    // Both items are noted before anything moves, so the later lookups ask for the same ones
    // wherever their gauges went.
    const SetupItem* c = item("C");
    const SetupItem* d = item("D");
    for (const char* name : {"A", "G", "B", "H", "C", "D"})
        EXPECT_EQ(page->findByItem(item(name)).get(), &named(*page, name)) << name;
    // G finds C through H, but not D, which stands beside G in the root.
    EXPECT_EQ(group("G").findByItem(c).get(), &named(*page, "C"));
    EXPECT_EQ(group("H").findByItem(c).get(), &named(*page, "C"));
    EXPECT_EQ(group("G").findByItem(d), nullptr);
    EXPECT_EQ(group("H").findByItem(item("B")), nullptr);
    Gauge& moved = named(*page, "C");
    // The root has no item, so null asks for the top level: C leaves H and with it G, while the
    // page still finds it.
    page->moveToGroupOfItem(moved, nullptr);
    EXPECT_EQ(group("H").findByItem(c), nullptr);
    EXPECT_EQ(group("G").findByItem(c), nullptr);
    EXPECT_EQ(page->findByItem(c).get(), &moved);
    // Holding D here keeps the object alive, so the failed lookup comes from its removal and not
    // from its end.
    const std::shared_ptr<Gauge> gone = shared("D");
    page->removeFromTree(*gone);
    EXPECT_EQ(page->findByItem(d), nullptr);
}

// A gauge appended to the page takes the number after the last one, as a
// renumbering of the whole page gives it, after a group as after a gauge.
TEST_F(GaugeGroupTest, AnAppendedGaugeIsNumberedAsTheWholePageWouldBe)
{
    const auto append = [this] {
        const zarn::RCPtr<SetupItem> item = pageItem(2)->insertItem(TID_GAUGE, -1);
        std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(page.get(), item, 1);
        gauge->create(GaugeRect(4, 4, 20, 20));
        page->appendAndRenumber(gauge, *page->root());
        return gauge;
    };
    const auto orders = [this] {
        std::vector<int> out;
        // A lambda cannot name itself, so the recursion goes through a std::function. It collects
        // the numbers in pre-order and leaves out the root.
        std::function<void(Gauge&)> walk = [&](Gauge& gauge) {
            for (int index = 0; index < gauge.childCount(); ++index) {
                out.push_back(gauge.child(index)->depthOrder());
                walk(*gauge.child(index));
            }
        };
        walk(*page->root());
        return out;
    };
    const std::shared_ptr<Gauge> first = append();
    EXPECT_EQ(first->depthOrder(), 6);
    EXPECT_EQ(orders(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // With the plain gauges gone, a group with members is last.
    for (const char* name : {"D", "A"})
        page->deleteGauge(named(*page, name));
    page->deleteGauge(*first);
    page->renumber();
    // G, B, H and C are left, renumbered 0 to 3. The new gauge must follow C's 3 and not G's 0, or
    // it would share a number with B.
    const std::shared_ptr<Gauge> second = append();
    EXPECT_EQ(orders(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(second->depthOrder(), 4);
    EXPECT_EQ(page->findByItem(second->item().get()), second);
}

// Hundreds of gauges made in one step, as a big paste or an automation call
// makes them: one notice per new gauge in the order they came (and one for
// the page root they joined), the page in item order and numbered by depth,
// the same after undo and redo, and the next step tells only the gauges it
// changed.
TEST_F(GaugeGroupTest, ABigInsertKeepsItsOrderAndNoticesAcrossUndoAndRedo)
{
    constexpr int kCount = 600;
    constexpr uint16_t kKinds[] = {1, 28, 12, 14, 2};
    const std::vector<std::string> before = topLevelNames(*page);
    const zarn::RCPtr<SetupItem> holder = pageItem(2);
    const int firstNew = holder->itemCount(TID_GAUGE);
    std::vector<const SetupItem*> noticed;
    int rootNotices = 0;
    // The root is counted apart because it has no item to put into the list.
    page->changed.connect([&](Gauge& gauge) {
        if (&gauge == page->root().get())
            ++rootNotices;
        else
            noticed.push_back(gauge.item().get());
    });
    // The items are read from the store at each call, since a redo need not bring back the same
    // objects.
    const auto newItems = [&] {
        const zarn::RCPtr<SetupGroup> items = holder->group(TID_GAUGE, 1);
        std::vector<const SetupItem*> made;
        for (int index = firstNew; index < items->size(); ++index)
            made.push_back(items->item(index).get());
        return made;
    };
    // A failed ASSERT leaves only this lambda, and the test goes on behind the call.
    const auto expectPageInItemOrder = [&](const char* when) {
        const std::vector<const SetupItem*> made = newItems();
        ASSERT_EQ(made.size(), size_t(kCount)) << when;
        ASSERT_EQ(page->size(), before.size() + kCount) << when;
        const size_t first = page->size() - kCount;
        // D, the last gauge before the insert, has number 5, so the new ones run from 6 to 605.
        const int base = page->gauge(first - 1)->depthOrderNext();
        for (int g = 0; g < kCount; ++g) {
            const Gauge& gauge = *page->gauge(first + size_t(g));
            ASSERT_EQ(gauge.item().get(), made[size_t(g)]) << when << " " << g;
            ASSERT_EQ(gauge.depthOrder(), base + g) << when << " " << g;
            ASSERT_EQ(page->findByItem(made[size_t(g)]).get(), &gauge) << when << " " << g;
        }
    };

    {
        SetupUndoScope scope(*setup, zarn::String(u"Gauges"));
        for (int g = 0; g < kCount; ++g) {
            const zarn::RCPtr<SetupItem> item = holder->insertItem(TID_GAUGE, -1);
            // The 5 is the length of kKinds and has to change with it.
            std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(page.get(), item, kKinds[g % 5]);
            ASSERT_NE(gauge, nullptr);
            // The gauges fill a grid of 16 columns and 12 rows, 18 apart: gauge 17 goes to (18,
            // 18), and gauge 192 starts again at (0, 0). The farthest cell ends at (286, 214).
            gauge->create(GaugeRect(int16_t(g % 16 * 18), int16_t(g / 16 % 12 * 18), 16, 16));
            page->appendAndRenumber(gauge, *page->root());
        }
        // Nothing is told while the scope is open. Closing it merges the notices, so the root,
        // joined 600 times, is told once.
        EXPECT_TRUE(noticed.empty());
        scope.close();
    }
    EXPECT_EQ(noticed, newItems());
    EXPECT_EQ(rootNotices, 1);
    expectPageInItemOrder("made");

    for (int round = 0; round < 2; ++round) {
        // One undo takes back all 600 gauges, as they were made in one scope.
        history.undo();
        EXPECT_EQ(topLevelNames(*page), before);
        EXPECT_EQ(holder->itemCount(TID_GAUGE), firstNew);
        // Cleared after the undo, so that only notices from the redo are compared.
        noticed.clear();
        history.redo();
        EXPECT_EQ(noticed, newItems()) << round;
        // The numbers are checked after an explicit renumber here; on the first pass
        // appendAndRenumber had given them.
        page->renumber();
        expectPageInItemOrder("redone");
    }

    // The next step tells the two gauges it changed, in the order it changed them.
    Gauge& later = *page->gauge(page->size() - 3);
    // With 603 gauges at the top level, later is index 600 and earlier is index 4. They are
    // renamed against the page order, so a list sorted by page would not match.
    Gauge& earlier = *page->gauge(page->size() - kCount + 1);
    const zarn::String laterName = later.name();
    noticed.clear();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Rename"));
        later.setName(zarn::String(u"Later"));
        earlier.setName(zarn::String(u"Earlier"));
        later.setName(zarn::String(u"Last"));
        scope.close();
    }
    // later is renamed twice but told once, at the place of its first change.
    EXPECT_EQ(noticed, (std::vector<const SetupItem*>{later.item().get(), earlier.item().get()}));
    EXPECT_EQ(u8(later.name()), "Last");
    history.undo();
    // A single undo goes back past both of its renames to the name it had before the scope.
    EXPECT_EQ(later.name(), laterName);
}
