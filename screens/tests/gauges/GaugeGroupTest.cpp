#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ItemValueAccessors.h>

#include "zarn/base/Exception.h"

#include <opalite5/Identifiers.h>

#include <functional>
#include <vector>

using namespace gaugetest;

namespace {

class GaugeGroupTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
    }

    GaugeGroup& group(const char* name) { return *named(*page, name).asGroup(); }
    std::shared_ptr<Gauge> shared(const char* name) { return named(*page, name).shared_from_this(); }

    // Names of the page's gauge items in store order.
    std::vector<std::string> storeOrder() const
    {
        std::vector<std::string> names;
        const zarn::RCPtr<SetupItem> item = pageItem(2);
        for (int index = 0; index < item->itemCount(TID_GAUGE); ++index)
            if (std::string name; item->item(TID_GAUGE, index)->getUtf8(VID_NAME, name))
                names.push_back(name);
        return names;
    }

    static std::vector<std::string> membersOf(Gauge& gauge)
    {
        std::vector<std::string> names;
        for (int index = 0; index < gauge.childCount(); ++index)
            names.push_back(u8(gauge.child(index)->name()));
        return names;
    }

    std::unique_ptr<GaugeModel> page;
};

std::string linkedGroupOf(Gauge& gauge)
{
    const zarn::RCPtr<SetupItem> target = gauge.item()->crossReference(Gauge::kGroupXref);
    std::string name;
    if (target)
        target->getUtf8(VID_NAME, name);
    return name;
}

} // namespace

TEST_F(GaugeGroupTest, TheStoreOrderIsTheTreesPreOrder)
{
    EXPECT_EQ(membersOf(*page->root()), (std::vector<std::string>{"A", "G", "D"}));
    EXPECT_EQ(membersOf(group("G")), (std::vector<std::string>{"B", "H"}));
    EXPECT_EQ(membersOf(group("H")), (std::vector<std::string>{"C"}));
    const std::vector<std::pair<const char*, int>> orders{{"A", 0}, {"G", 1}, {"B", 2}, {"H", 3}, {"C", 4}, {"D", 5}};
    for (const auto& [name, order] : orders)
        EXPECT_EQ(named(*page, name).depthOrder(), order) << name;
    EXPECT_EQ(group("G").depthOrderNext(), 5);
    EXPECT_EQ(named(*page, "C").parent(), &group("H"));
    EXPECT_TRUE(group("G").isExpanded());
    EXPECT_EQ(group("G").classKey(), "gaugeClass/Group");
    // The root answers its own (absent) item.
    EXPECT_EQ(page->root()->findByItem(nullptr).get(), page->root().get());
}

TEST_F(GaugeGroupTest, RefusalsLeaveTheTreeAsItWas)
{
    const std::shared_ptr<Gauge> d = shared("D");
    GaugeGroup& h = group("H");
    auto emptyGroup = std::make_shared<GaugeGroup>(page.get(), nullptr);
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
    page->detach(*g);
    EXPECT_THROW(page->insertInto(g, h, 0), zarn::Exception);
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_EQ(membersOf(h), (std::vector<std::string>{"C"}));
}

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
    EXPECT_EQ(storeOrder(), (std::vector<std::string>{"A", "D", "G", "B", "H", "C"}));
    EXPECT_EQ(group("G").depthOrder(), 2);
}

TEST_F(GaugeGroupTest, GroupLinksFollowTheGroup)
{
    const std::shared_ptr<Gauge> d = shared("D");
    EXPECT_EQ(linkedGroupOf(*d), "");
    page->detach(*d);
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
    page->applyDepthOrders();
    page->reload();
    EXPECT_EQ(membersOf(group("G")), (std::vector<std::string>{"D", "B", "H"}));
}

TEST_F(GaugeGroupTest, BoundsAreTheUnionOfTheMembers)
{
    EXPECT_EQ(group("H").rect(), named(*page, "C").rect());
    EXPECT_EQ(group("G").rect(), GaugeRect(50, 50, 80, 40));
    // An emptied group keeps its last bounds.
    const std::shared_ptr<Gauge> c = shared("C");
    page->detach(*c);
    EXPECT_EQ(group("H").rect(), GaugeRect(100, 60, 30, 30));
    EXPECT_EQ(group("G").rect(), GaugeRect(50, 50, 80, 40));
    // A member's move reaches every group above it.
    named(*page, "B").moveBy({-40, 0});
    EXPECT_EQ(group("G").rect(), GaugeRect(10, 50, 120, 40));
}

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
    EXPECT_EQ(named(*page, "C").rect().x, 50);
    EXPECT_EQ(g.rect().x, 0);
    // Proportional fit into a new frame.
    g.setRect({0, 0, 160, 80});
    EXPECT_EQ(named(*page, "B").rect(), GaugeRect(0, 0, 40, 40));
    EXPECT_EQ(named(*page, "C").rect(), GaugeRect(100, 20, 60, 60));
}

TEST_F(GaugeGroupTest, DamagedGroupLinksNeitherHangNorLoseAGauge)
{
    auto damaged = loadPage(3);
    // L names itself and Q2 shares Q1's UUID and names it: both stay at the top.
    EXPECT_EQ(membersOf(*damaged->root()),
              (std::vector<std::string>{"L", "Q1", "Q2", "K1", "N", "P"}));
    EXPECT_EQ(membersOf(named(*damaged, "L")), (std::vector<std::string>{"M"}));
    EXPECT_EQ(membersOf(named(*damaged, "Q2")), (std::vector<std::string>{}));
    EXPECT_EQ(named(*damaged, "J").depthOrder(), 6);
    // A store change that would put K1 into its own member K2 leaves it at the top.
    Gauge& k1 = named(*damaged, "K1");
    SetupUndoScope scope(*setup, zarn::String(u"Link"));
    k1.item()->setCrossReference(Gauge::kGroupXref, VID_UUID_STR, named(*damaged, "K2").item());
    scope.close();
    damaged->moveToGroupOfItem(k1, named(*damaged, "K2").item());
    EXPECT_EQ(k1.parent(), damaged->root().get());
    damaged->renumber();
    EXPECT_EQ(named(*damaged, "J").depthOrder(), 6);
    // And a reload of the damaged store does the same.
    damaged->reload();
    EXPECT_EQ(named(*damaged, "K1").parent(), damaged->root().get());
    EXPECT_EQ(membersOf(named(*damaged, "K2")), (std::vector<std::string>{"J"}));
}

TEST_F(GaugeGroupTest, ANewGroupNeedsItsUuid)
{
    SetupUndoScope scope(*setup, zarn::String(u"Add"));
    const zarn::RCPtr<SetupItem> fresh = pageItem(2)->insertItem(TID_GAUGE, -1);
    const std::shared_ptr<Gauge> made = GaugeFactory::createGauge(page.get(), fresh, GaugeGroup::kTypeCode);
    ASSERT_NE(made, nullptr);
    made->create({30, 40, 10, 10});
    EXPECT_EQ(u8(made->name()), "Group");
    EXPECT_FALSE(zarn::uuidIsNil(made->asGroup()->uuid()));
    EXPECT_EQ(made->rect().origin(), (GaugePoint{30, 40}));
    // A null UUID written by hand is refused.
    const zarn::RCPtr<SetupItem> broken = pageItem(2)->insertItem(TID_GAUGE, -1);
    broken->setUtf8(VID_UUID_STR, "00000000000000000000000000000000");
    auto group = std::make_shared<GaugeGroup>(page.get(), broken);
    try {
        group->create({0, 0, 10, 10});
        ADD_FAILURE() << "a null UUID was taken";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid Group UUID");
    }
    scope.close();
}
