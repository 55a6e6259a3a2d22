// The dock splitter's arithmetic without windows: inserting, resizing by
// mode and priority, the sash's bounds, collapsing and its archive.
#include <gtest/gtest.h>

#include <string>

#include "DockTestComponents.h"

namespace docktest {
namespace {

using S = DockState;

// A splitter in a host with two leaves, side by side at x = 0, 404 wide.
struct SideBySide {
    zarn::RefCountedGuardedPtr<TestHost> host = make<TestHost>();
    zarn::RefCountedGuardedPtr<DockSplitter> splitter = make<DockSplitter>();
    zarn::RefCountedGuardedPtr<TestLeaf> left = make<TestLeaf>(u"left");
    zarn::RefCountedGuardedPtr<TestLeaf> right = make<TestLeaf>(u"right");

    // Of the default width of 404 the sash takes 4, which leaves the 400 that the expected lengths
    // are built on. The order matters: the splitter gets its host first, because the host makes
    // the sash on insert, and its rectangle before the insert, because that divides the extent
    // already there.
    explicit SideBySide(int width = 404, int height = 300)
    {
        host->setChild(splitter);
        splitter->setChild(left);
        splitter->setRect(0, 0, width, height, 0);
        splitter->insert(right, DockPosition::Right);
        splitter->setSizes(200, 200);
    }
};

TEST(DockSplitterTest, OneChildTakesTheWholeRectangleAndMakesNoSash)
{
    const auto host = make<TestHost>();
    const auto splitter = make<DockSplitter>();
    host->setChild(splitter);
    const auto only = make<TestLeaf>();
    only->setState(S::Floating);
    splitter->setChild(only);
    EXPECT_EQ(splitter->split(), DockSplitter::kSplitHorizontal);
    EXPECT_EQ(splitter->state(), S::Floating) << "the splitter takes its child's state";
    only->setState(S::Docked);
    EXPECT_EQ(splitter->sash(), nullptr);
    EXPECT_EQ(host->sashes, 0);
    splitter->setRect(10, 20, 300, 200, 0);
    EXPECT_EQ(only->rect(), (DockRect{10, 20, 300, 200}));
    // The test gives the leaf neither parent nor host. setChild hands both down, the host being
    // the one the splitter got from its own parent.
    EXPECT_EQ(only->parent(), splitter.get());
    EXPECT_EQ(only->hostComponent(), host.get());
}

TEST(DockSplitterTest, InsertingSplitsTheTargetsExtentInHalves)
{
    // Split 1 stacks the children; 2, the value of kSplitHorizontal, puts them side by side. Top
    // and Left make the newcomer the first child, Bottom and Right the second, so the first child
    // is the upper or the left one.
    const struct {
        DockPosition position;
        int split;
        bool draggedFirst;
    } cases[] = {
        {DockPosition::Top, 1, true},
        {DockPosition::Bottom, 1, false},
        {DockPosition::Left, 2, true},
        {DockPosition::Right, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        const auto host = make<TestHost>();
        const auto splitter = make<DockSplitter>();
        host->setChild(splitter);
        const auto existing = make<TestLeaf>(u"existing");
        const auto dragged = make<TestLeaf>(u"dragged");
        splitter->setChild(existing);
        // Wide and low: inserting at the top still halves the height.
        splitter->setRect(0, 0, 804, 204, 0);
        ASSERT_TRUE(splitter->insert(dragged, c.position));
        EXPECT_EQ(splitter->split(), c.split);
        EXPECT_EQ(splitter->first(), c.draggedFirst ? dragged.get() : existing.get());
        EXPECT_EQ(splitter->second(), c.draggedFirst ? existing.get() : dragged.get());
        ASSERT_NE(splitter->sash(), nullptr);
        EXPECT_EQ(splitter->sash()->horizontalBar(), c.split == 1);
        // Stacked, 204 less the 4 of the sash is 200, or 100 each. Side by side, 804 less 4 is
        // 800, or 400 each, written here as 100 + 300.
        EXPECT_EQ(splitter->size1(), 100 + (c.split == 2 ? 300 : 0));
        EXPECT_EQ(splitter->size2(), 100 + (c.split == 2 ? 300 : 0));
        EXPECT_DOUBLE_EQ(splitter->proportion(), 0.5);
    }
}

TEST(DockSplitterTest, InsertRefusesAFullSplitterAndPositionsThatAreNoSide)
{
    SideBySide pair;
    EXPECT_FALSE(pair.splitter->insert(make<TestLeaf>(), DockPosition::Top));
    const auto host = make<TestHost>();
    const auto splitter = make<DockSplitter>();
    host->setChild(splitter);
    splitter->setChild(make<TestLeaf>());
    // There is room for a second child here, so the refusal comes from the position alone, and a
    // refused leaf must not stay behind as the second child.
    for (DockPosition position : {DockPosition::None, DockPosition::Inside, DockPosition::Insert})
        EXPECT_FALSE(splitter->insert(make<TestLeaf>(), position)) << static_cast<int>(position);
    EXPECT_EQ(splitter->second(), nullptr);
}

TEST(DockSplitterTest, AWindowResizeKeepsTheProportionOrGivesItToTheHigherPriority)
{
    // The width grows from 404 to 504, so 500 are left beside the sash. Equal priorities keep the
    // share of one half, 250 and 250, whether both are 0 or both 5. With unequal ones the higher
    // takes the whole growth, 200 to 300, and the other stays at 200.
    const struct {
        int leftPriority;
        int rightPriority;
        int size1;
        int size2;
    } cases[] = {{0, 0, 250, 250}, {1, 0, 300, 200}, {0, 1, 200, 300}, {5, 5, 250, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftPriority * 10 + c.rightPriority);
        SideBySide pair;
        pair.left->dockLayout().priority = c.leftPriority;
        pair.right->dockLayout().priority = c.rightPriority;
        ASSERT_EQ(pair.splitter->size1(), 200);
        pair.splitter->setRect(0, 0, 504, 300, 0);
        EXPECT_EQ(pair.splitter->size1(), c.size1);
        EXPECT_EQ(pair.splitter->size2(), c.size2);
        EXPECT_EQ(pair.left->rect(), (DockRect{0, 0, c.size1, 300}));
        EXPECT_EQ(pair.right->rect(), (DockRect{c.size1 + 4, 0, c.size2, 300}));
        // The cast holds because TestHost makes no other kind of sash. A missing sash is replaced
        // by a default rectangle, so the check never dereferences null.
        EXPECT_EQ(pair.splitter->sash() != nullptr ? static_cast<TestSash*>(pair.splitter->sash())->placed : DockRect{},
                  (DockRect{c.size1, 0, 4, 300}));
    }
}

TEST(DockSplitterTest, AfterASashMoveTheChildBesideTheMovedEdgeTakesTheChange)
{
    SideBySide far;
    // The last argument, 2, is the mode for a moved sash. The left edge stays at 0 and the right
    // one goes from 404 to 454, so the first child keeps 200 and the second takes the 50.
    far.splitter->setRect(0, 0, 454, 300, 2);
    EXPECT_EQ(far.splitter->size1(), 200);
    EXPECT_EQ(far.splitter->size2(), 250);
    SideBySide near;
    // Now the right edge stays, at -50 + 454 = 404, and the left one moves out by 50, so the
    // growth goes to the first child.
    near.splitter->setRect(-50, 0, 454, 300, 2);
    EXPECT_EQ(near.splitter->size1(), 250);
    EXPECT_EQ(near.splitter->size2(), 200);
}

TEST(DockSplitterTest, TheSashStopsAtTheMinimumsOfBothChildren)
{
    SideBySide pair;
    pair.left->rule(50, 0);
    pair.right->rule(100, 0);
    // constrainSash takes and returns screen points, and the test host's client area starts at x =
    // 100. Adding and removing that offset lets the checks use the splitter's own coordinates.
    const auto screenAt = [&](int x) { return pair.splitter->constrainSash(DockPoint{100 + x, 60}).x - 100; };
    // The lower bound is the left minimum, 50. The upper one is 404 - 4 - 100 = 300, which leaves
    // the right child its minimum beyond the sash.
    EXPECT_EQ(screenAt(10), 50);
    EXPECT_EQ(screenAt(50), 50);
    EXPECT_EQ(screenAt(180), 180);
    EXPECT_EQ(screenAt(300), 300);
    EXPECT_EQ(screenAt(350), 300);
    EXPECT_EQ(pair.splitter->constrainSash(DockPoint{450, 60}).y, 60) << "across the bar nothing changes";
    // The point goes in unconstrained, at 350, so sashMoved has to apply the bounds itself: 300
    // and 100, a share of 300 / 400 = 0.75. It must also ask the host for a layout.
    pair.splitter->sashMoved(DockPoint{100 + 350, 60});
    EXPECT_EQ(pair.splitter->size1(), 300);
    EXPECT_EQ(pair.splitter->size2(), 100);
    EXPECT_NEAR(pair.splitter->proportion(), 0.75, 1e-9);
    EXPECT_GT(pair.host->layouts, 0);
}

TEST(DockSplitterTest, WhenBothMinimumsCannotBeMetTheLowerBoundWinsAtOrBelowIt)
{
    SideBySide pair;
    // The bounds cross: the lower one is 300, the upper one 404 - 4 - 300 = 100. Positions up to
    // and including 300 give 300, those beyond it 100, and in both cases one child ends up below
    // its minimum.
    pair.left->rule(300, 0);
    pair.right->rule(300, 0);
    const auto at = [&](int x) { return pair.splitter->constrainSash(DockPoint{100 + x, 60}).x - 100; };
    EXPECT_EQ(at(300), 300);
    EXPECT_EQ(at(10), 300);
    EXPECT_EQ(at(301), 100);
    EXPECT_EQ(at(380), 100);
}

TEST(DockSplitterTest, LengthsAreBoundedByTheMinimumOfOneChildAndTheRoom)
{
    SideBySide pair;
    pair.left->rule(120, 0);
    // clampSizes changes both arguments in place. The first length rises from 20 to its minimum of
    // 120, and the second gets what is left of the room, 400 - 120 = 280.
    int s1 = 20;
    int s2 = 380;
    pair.splitter->clampSizes(s1, s2);
    EXPECT_EQ(s1, 120);
    EXPECT_EQ(s2, 280);
    s1 = -5;
    s2 = 900;
    // With the minimum gone, 0 is the bound below and the room of 400 the bound above.
    pair.left->rule(0, 0);
    pair.splitter->clampSizes(s1, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 400);
    s1 = 700;
    s2 = 0;
    pair.splitter->clampSizes(s1, s2);
    EXPECT_EQ(s1, 400);
    EXPECT_EQ(s2, 0);
}

// Before, a splitter no longer than its sash divided 0 by 0: the share
// turned undefined and every later length with it.
TEST(DockSplitterTest, TwoEmptyLengthsKeepTheLastProportion)
{
    SideBySide pair;
    pair.splitter->setSizes(100, 300);
    ASSERT_DOUBLE_EQ(pair.splitter->proportion(), 0.25);
    pair.splitter->setSizes(0, 0);
    EXPECT_DOUBLE_EQ(pair.splitter->proportion(), 0.25);
    // The sash uses up an extent of 4, so here the layout itself arrives at two empty lengths, and
    // the share has to outlast that too.
    pair.splitter->setRect(0, 0, 4, 300, 0);
    EXPECT_DOUBLE_EQ(pair.splitter->proportion(), 0.25);
    // The kept share shows once there is room again: a quarter of 804 - 4 = 800 is 200, which
    // leaves 600.
    pair.splitter->setRect(0, 0, 804, 300, 0);
    EXPECT_EQ(pair.splitter->size1(), 200);
    EXPECT_EQ(pair.splitter->size2(), 600);
    const auto fresh = make<DockSplitter>();
    fresh->setSizes(0, 0);
    EXPECT_DOUBLE_EQ(fresh->proportion(), 0.5);
}

TEST(DockSplitterTest, AHiddenChildLeavesTheWholeRectangleToTheOther)
{
    SideBySide pair;
    pair.left->setState(S::Hidden);
    pair.splitter->setRect(0, 0, 500, 300, 0);
    EXPECT_EQ(pair.right->rect(), (DockRect{0, 0, 500, 300}));
    // The sash object outlives a hidden child and is merely not shown; removing a child is what
    // takes it away.
    ASSERT_NE(pair.splitter->sash(), nullptr);
    EXPECT_FALSE(pair.splitter->sash()->isShown());
    pair.left->setState(S::Docked);
    pair.splitter->layout();
    EXPECT_TRUE(pair.splitter->sash()->isShown());
    EXPECT_EQ(pair.splitter->hitTest(10, 10, nullptr), pair.left.get());
    EXPECT_EQ(pair.splitter->hitTest(450, 10, nullptr), pair.right.get());
    // The third argument is a component to pass over. Naming the splitter takes its children out
    // as well, so the point that hit the left leaf hits nothing.
    EXPECT_EQ(pair.splitter->hitTest(10, 10, pair.splitter.get()), nullptr);
}

TEST(DockSplitterTest, SizeHintsAddAlongTheSplitAndTakeTheLargerAcross)
{
    SideBySide pair;
    pair.left->rule(50, 80, 2);
    // Only the left leaf is given a best width, and the splitter's comes out as exactly that 100:
    // neither the other leaf nor the sash adds to it.
    pair.left->dockLayout().horz.best = 100;
    pair.right->rule(60, 120, 1);
    pair.right->dockLayout().vert.best = -1;
    pair.splitter->updateSizeHints();
    const DockLayout& own = pair.splitter->dockLayout();
    EXPECT_EQ(own.horz.min, 50 + 4 + 60);
    EXPECT_EQ(own.vert.min, 120);
    EXPECT_EQ(own.horz.best, 100);
    EXPECT_EQ(own.priority, 2);
    EXPECT_EQ(pair.left->hints, 1);
    // No child docked: the splitter hides; one back: it shows again.
    pair.left->setState(S::Hidden);
    pair.right->setState(S::AutoHide);
    pair.splitter->updateSizeHints();
    EXPECT_EQ(pair.splitter->state(), S::Hidden);
    pair.right->setState(S::Docked);
    pair.splitter->updateSizeHints();
    EXPECT_EQ(pair.splitter->state(), S::Docked);
}

TEST(DockSplitterTest, PruningReplacesAHalfEmptySplitterByItsChildAndRemovesAnEmptyOne)
{
    SideBySide pair;
    const zarn::GuardedPtr<DockComponent> watch(pair.splitter.get());
    pair.splitter->removeChild(pair.left.get());
    EXPECT_EQ(pair.splitter->first(), pair.right.get());
    EXPECT_EQ(pair.splitter->sash(), nullptr) << "the sash goes with the second child";
    // The host's content still owns the splitter after the fixture's reference is reset, so the
    // raw pointer holds for the call. Pruning puts the right leaf in its place at the host, which
    // drops the last reference; afterwards only the guarded pointer may be asked.
    DockComponent* splitter = pair.splitter.get();
    pair.splitter.reset();
    splitter->pruneEmpty();
    EXPECT_FALSE(watch.isValid());
    EXPECT_EQ(pair.host->content.get(), pair.right.get());
    EXPECT_EQ(pair.right->parent(), pair.host.get());

    SideBySide empty;
    const zarn::GuardedPtr<DockComponent> gone(empty.splitter.get());
    empty.splitter->removeChild(empty.left.get());
    empty.splitter->removeChild(empty.right.get());
    splitter = empty.splitter.get();
    empty.splitter.reset();
    splitter->pruneEmpty();
    EXPECT_FALSE(gone.isValid());
    EXPECT_EQ(empty.host->content.get(), nullptr);
}

TEST(DockSplitterTest, TheArchiveKeepsSplitShareLengthsAndChildren)
{
    // Reading creates components by the class names in the archive, so they must be registered
    // before it.
    registerTestClasses();
    SideBySide pair;
    pair.splitter->setSizes(100, 300);
    DockComponentPtr root = pair.splitter;
    const std::string xml = written([&](zarn::ArchiveXmlDoc& archive) {
        zarn::ArchiveElementScope layout(archive, L"layout");
        serializeDockComponent(archive, root, pair.host.get(), pair.host.get());
    });
    // Lengths of 100 and 300 make the share 100 / 400 = 0.25. The search also pins the order of
    // the attributes and the word for split 2.
    EXPECT_NE(xml.find("split=\"Horizontal\" proportion=\"0.25\" size1=\"100\" size2=\"300\""), std::string::npos)
        << xml;

    const auto host = make<TestHost>();
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    ASSERT_TRUE(reading.beginElement(L"layout"));
    DockComponentPtr back;
    ASSERT_TRUE(serializeDockComponent(reading, back, host.get(), host.get()));
    auto* splitter = dynamic_cast<DockSplitter*>(back.get());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->split(), 2);
    EXPECT_DOUBLE_EQ(splitter->proportion(), 0.25);
    ASSERT_NE(leafOf(splitter->first()), nullptr);
    EXPECT_EQ(leafOf(splitter->first())->name, zarn::String(u"left"));
    EXPECT_EQ(leafOf(splitter->second())->name, zarn::String(u"right"));
    EXPECT_EQ(splitter->first()->parent(), splitter);
    EXPECT_EQ(splitter->first()->hostComponent(), host.get());
}

TEST(DockSplitterTest, DamagedSplitterValuesReadAsWhatALayoutCanBe)
{
    registerTestClasses();
    const auto host = make<TestHost>();
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(std::string_view("<layout><component class=\"DockSplitter\" split=\"Diagonal\" proportion=\"nan\" "
                                   "size1=\"2000000000\" size2=\"-7\"><size><horz size=\"500\"/><vert size=\"90\"/></size>"
                                   "<component class=\"TestLeaf\" state=\"Floating\"/>"
                                   "<component class=\"TestLeaf\"/></component></layout>"));
    ASSERT_TRUE(reading.beginElement(L"layout"));
    DockComponentPtr back;
    ASSERT_TRUE(serializeDockComponent(reading, back, host.get(), host.get()));
    auto* splitter = dynamic_cast<DockSplitter*>(back.get());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->split(), 0);
    EXPECT_TRUE(std::isfinite(splitter->proportion()));
    EXPECT_FALSE(leafOf(splitter->first())->shown) << "a child that is not docked is hidden";
    splitter->setRect(0, 0, 500, 90, 0);
    // Split 0 lays out side by side; the floating child gives all to the other.
    EXPECT_EQ(leafOf(splitter->second())->rect(), (DockRect{0, 0, 500, 90}));
    // With both children docked, the lengths that were read have to be laid out for real: together
    // they may not exceed the 600, although one came in as 2000000000.
    splitter->first()->setState(S::Docked);
    splitter->setRect(0, 0, 600, 90, 0);
    EXPECT_EQ(leafOf(splitter->first())->rect().height, 90);
    EXPECT_EQ(leafOf(splitter->first())->rect().y, 0);
    EXPECT_LE(splitter->size1() + splitter->size2(), 600);
}

} // namespace
} // namespace docktest
