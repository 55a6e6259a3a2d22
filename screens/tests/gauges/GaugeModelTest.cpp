/*
 * Checks how a GaugeModel turns a page's setup items into gauges and keeps the two in step, from
 * loading and renaming to undo and clearing. The first half works on the flat page 1 and looks at
 * names, change notices and gauges that outlive their model. The second half works on the nested
 * page 2, where the fixture records the model's signals in one list, so that a test can compare
 * both their number and their order. Edits to the store are made inside an undo scope that is
 * closed before the tree is checked.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/UnknownGauge.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <algorithm>

#include <opalite5/Identifiers.h>

using namespace gaugetest;

namespace {

class GaugeModelTest : public GaugeSetupTest {};

// Reads the name straight from the item, so a test can tell what was stored from what the gauge
// says.
std::string getStringOf(SetupItem& item)
{
    std::string name;
    item.getUtf8(VID_NAME, name);
    return name;
}

} // namespace

TEST_F(GaugeModelTest, LoadsEveryGaugeItemOfThePageInOrder)
{
    auto page = loadPage(1);
    std::vector<std::string> names;
    for (const std::shared_ptr<Gauge>& gauge : *page) {
        names.push_back(u8(gauge->name()));
        EXPECT_NE(dynamic_cast<UnknownGauge*>(gauge.get()), nullptr);
        EXPECT_EQ(gauge->typeCode(), kUnknownCode);
        EXPECT_EQ(gauge->model(), page.get());
    }
    // The code-10 item and the item without a code are no gauges.
    EXPECT_EQ(names, (std::vector<std::string>{"Wide", "Huge", "Bare", "Tacho"}));
    EXPECT_EQ(page->size(), 4u);
    // Tacho is the fourth gauge, so its number is 3; asking for a gauge past the end gives null
    // and does not throw.
    EXPECT_EQ(page->gauge(3)->depthOrder(), 3);
    EXPECT_EQ(page->gauge(4), nullptr);
}

TEST_F(GaugeModelTest, TheNameSetFollowsRenames)
{
    auto page = loadPage(1);
    EXPECT_TRUE(page->hasName(zarn::String(u"Wide")));
    EXPECT_FALSE(page->hasName(zarn::String(u"Narrow")));
    page->gauge(0)->setName(zarn::String(u"Narrow"));
    EXPECT_TRUE(page->hasName(zarn::String(u"Narrow")));
    EXPECT_FALSE(page->hasName(zarn::String(u"Wide")));
    // Two gauges may share a name: the name stays while one holds it.
    page->gauge(1)->setName(zarn::String(u"Narrow"));
    // The holders of Narrow go from two to one here. A set that dropped a name on any rename away
    // from it would lose Narrow although gauge 1 still has it.
    page->gauge(0)->setName(zarn::String(u"Wide"));
    EXPECT_TRUE(page->hasName(zarn::String(u"Narrow")));
}

TEST_F(GaugeModelTest, ChangesRefreshAtOnceOrWhenAsked)
{
    auto page = loadPage(1);
    std::vector<Gauge*> refreshed;
    page->changed.connect([&](Gauge& gauge) { refreshed.push_back(&gauge); });
    page->gauge(0)->notifyChanged();
    EXPECT_EQ(refreshed, (std::vector<Gauge*>{page->gauge(0)}));

    // With asynchronous updates on, notices wait and merge: two calls for gauge 1 leave the list
    // at one entry, and refreshPending() then adds a single second one.
    setup->setAsynchronousUpdates(true);
    page->gauge(1)->notifyChanged();
    page->gauge(1)->notifyChanged();
    EXPECT_EQ(refreshed.size(), 1u);
    EXPECT_TRUE(page->hasPendingRefresh());
    page->refreshPending();
    EXPECT_EQ(refreshed, (std::vector<Gauge*>{page->gauge(0), page->gauge(1)}));
    EXPECT_FALSE(page->hasPendingRefresh());
    setup->setAsynchronousUpdates(false);

    // While importing, a notice does not reach the listeners at once: the list stays at two
    // entries.
    page->setImporting(true);
    page->gauge(2)->notifyChanged();
    EXPECT_EQ(refreshed.size(), 2u);
}

TEST_F(GaugeModelTest, ImportingStoresWithoutClamping)
{
    auto page = loadPage(1);
    page->setImporting(true);
    Gauge& gauge = *page->gauge(3);
    // Tacho starts 60 wide. The 500 must arrive unchanged in the gauge and in its item, so both
    // are read back.
    gauge.setWidth(500);
    EXPECT_EQ(gauge.size().width, 500);
    uint16_t stored = 0;
    gauge.item()->getValueTP<uint16_t>(VID_SIZEX, &stored);
    EXPECT_EQ(stored, 500);
}

TEST_F(GaugeModelTest, LoadingTwiceStartsAfresh)
{
    auto page = loadPage(1);
    // The page is loaded already, so this second load must replace gauges and names, not add to
    // them. A name entry left from the first load would keep Wide in the set after the only gauge
    // of that name is renamed.
    page->load();
    EXPECT_EQ(page->size(), 4u);
    page->gauge(0)->setName(zarn::String(u"Narrow"));
    EXPECT_FALSE(page->hasName(zarn::String(u"Wide")));
}

TEST_F(GaugeModelTest, APageWithoutItemHasNoGauges)
{
    // A model without a page item must stay usable: loading finds nothing, and creating a gauge
    // from a null item returns null.
    GaugeModel page(*setup, nullptr, 7);
    page.load();
    EXPECT_EQ(page.size(), 0u);
    EXPECT_EQ(page.createGauge(nullptr), nullptr);
}

TEST_F(GaugeModelTest, AGaugeHeldPastItsModelNoLongerReachesIt)
{
    auto page = loadPage(1);
    // The shared pointer keeps the gauge alive when the model goes, which is the state under test:
    // the gauge must then answer null for its model instead of a dangling pointer.
    std::shared_ptr<Gauge> kept = page->gauge(3)->shared_from_this();
    page.reset();
    EXPECT_EQ(kept->model(), nullptr);
    // A change of its item reaches a gauge that left its model no more.
    SetupUndoScope scope(*setup, zarn::String(u"Move"));
    kept->item()->setValueT<uint16_t>(VID_POSX, 7);
    scope.close();
    // The item now says 7, but the gauge keeps the 20 it was loaded with.
    EXPECT_EQ(kept->rect().x, 20);
}

TEST_F(GaugeModelTest, AGaugeLetGoOfWritesNothing)
{
    auto page = loadPage(1);
    std::shared_ptr<Gauge> kept = page->gauge(3)->shared_from_this();
    page.reset();
    // Counted after the model is gone, so that the comparison at the end covers just the edits
    // below: none of them may add an undo step.
    const size_t steps = history.entryCount();
    kept->setWidth(100);
    kept->setRect({1, 2, 3, 4});
    kept->setName(zarn::String(u"Gone"));
    MultiProperties& set = kept->properties();
    // The property list is a second way to edit the gauge besides its setters, and it must be cut
    // off from the item as well.
    set.flatList().rows()[1]->property->setValueText(zarn::String(u"9"));
    uint16_t stored = 0;
    kept->item()->getValueTP<uint16_t>(VID_SIZEX, &stored);
    // Still the loaded width of 60, not the 100 that setWidth() was given.
    EXPECT_EQ(stored, 60);
    EXPECT_EQ(getStringOf(*kept->item()), "Tacho");
    EXPECT_EQ(history.entryCount(), steps);
}

// --- the tree model, on the group setup ---

namespace {

// Page 2 is a tree of six gauges: A, G and D at the top level, B and H inside G, and C inside H.
// The tests below rely on these places and on this order.
class GaugeTreeModelTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
        page->aboutToReset.connect([this] { events.push_back("about"); });
        page->reset.connect([this] { events.push_back("reset"); });
        page->changed.connect([this](Gauge& gauge) { events.push_back("changed " + u8(gauge.name())); });
    }

    std::unique_ptr<GaugeModel> page;
    std::vector<std::string> events;
};

// Collects the application log's lines while it lives.
class GaugeLogCapture {
public:
    GaugeLogCapture()
    {
        class Sink : public zarn::logging::LoggerPolicy {
        public:
            explicit Sink(std::vector<std::string>& lines) : lines_(lines) {}
            void write(const std::string& line) override { lines_.push_back(line); }
            void flush() override {}

        private:
            // A reference, so the lines land in the capture object itself and can be searched
            // while the logger still runs.
            std::vector<std::string>& lines_;
        };
        zarn::logging::setLogger(std::make_unique<zarn::logging::Logger>(std::make_unique<Sink>(lines)));
    }
    // Runs before the members are destroyed, so the sink is told to go while the list it refers to
    // still exists. The logger that was set before is not put back.
    ~GaugeLogCapture() { zarn::logging::destroyLogger(); }
    bool has(const std::string& text) const
    {
        // Looks for a part of a line, so whatever the logger puts around the message does not
        // matter.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::vector<std::string> lines;
};

} // namespace

TEST_F(GaugeTreeModelTest, OneResetPerBracket)
{
    // Brackets nest. The first structural change announces the reset at once, further ones add
    // nothing, and only the outermost endUpdate() sends the reset. Views thus see one pair of
    // signals, however many steps lie between.
    page->beginUpdate();
    page->beginUpdate();
    page->structureChanged();
    page->structureChanged();
    page->endUpdate();
    EXPECT_EQ(events, (std::vector<std::string>{"about"}));
    page->structureChanged();
    page->endUpdate();
    EXPECT_EQ(events, (std::vector<std::string>{"about", "reset"}));
    // With the depth back at zero, a surplus end and a structural change outside a bracket are
    // both refused by an exception.
    EXPECT_THROW(page->endUpdate(), zarn::InternalException);
    EXPECT_THROW(page->structureChanged(), zarn::InternalException);
    // An edit of several structural steps is one reset too.
    events.clear();
    // Detaching takes the gauge out of the tree, so this pointer must hold it until it is appended
    // to H.
    const std::shared_ptr<Gauge> d = named(*page, "D").shared_from_this();
    page->beginUpdate();
    page->detach(*d);
    page->appendAndRenumber(d, *named(*page, "H").asGroup());
    page->endUpdate();
    EXPECT_EQ(std::count(events.begin(), events.end(), "about"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reset"), 1);
    // A document batch counts as a bracket.
    events.clear();
    // The batch acts as the outer bracket: endUpdate() leaves the reset pending, and endInsert()
    // sends it.
    setup->beginInsert();
    page->beginUpdate();
    page->structureChanged();
    page->endUpdate();
    EXPECT_EQ(events, (std::vector<std::string>{"about"}));
    setup->endInsert();
    EXPECT_EQ(events, (std::vector<std::string>{"about", "reset"}));
}

// An edit that fails inside the model's bracket still closes it: nothing is
// left open and the next bracket resets the views once.
TEST_F(GaugeTreeModelTest, AFailedEditClosesItsBracket)
{
    const std::shared_ptr<Gauge> d = named(*page, "D").shared_from_this();
    GaugeGroup& h = *named(*page, "H").asGroup();
    // D is still attached here, so the insert is refused for that reason. Only after detach() does
    // the second attempt test the position: H has one member, C, so 99 is out of range and 0 is
    // valid.
    EXPECT_THROW(page->insertInto(d, h, 99), zarn::Exception) << "a gauge still in the tree";
    page->detach(*d);
    EXPECT_THROW(page->insertInto(d, h, 99), zarn::Exception) << "past the end";
    // The throw is the proof: had a failed insert left its bracket open, this call would close it
    // quietly.
    EXPECT_THROW(page->endUpdate(), zarn::InternalException) << "no bracket left open";
    events.clear();
    page->insertInto(d, h, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reset"), 1);
}

TEST_F(GaugeTreeModelTest, ChangesInABracketAreOneNoticePerGauge)
{
    Gauge& a = named(*page, "A");
    Gauge& b = named(*page, "B");
    page->beginUpdate();
    a.notifyChanged();
    b.notifyChanged();
    a.notifyChanged();
    // A collects two notices and a pending members flag, yet it is reported once. The order is
    // that of the first notice, A before B.
    page->markPending(&a, GaugeModel::kMembersChanged);
    EXPECT_TRUE(events.empty());
    page->endUpdate();
    EXPECT_EQ(events, (std::vector<std::string>{"changed A", "changed B"}));
    // Outside a bracket a notice is immediate; a gauge gone before the flush is skipped.
    events.clear();
    a.notifyChanged();
    EXPECT_EQ(events, (std::vector<std::string>{"changed A"}));
    // This gauge shares C's item but never joins the tree, so the test holds its owner. The model
    // must not keep it alive through a pending notice, nor touch it at the flush once it is gone.
    auto loose = std::make_shared<UnknownGauge>(page.get(), named(*page, "C").item());
    page->beginUpdate();
    loose->notifyChanged();
    loose.reset();
    page->endUpdate();
    EXPECT_EQ(events, (std::vector<std::string>{"changed A"}));
}

// A view that follows the rows hears, after each changed gauge's notice, the
// gauge's own row: at the top level and inside a group alike.
TEST_F(GaugeTreeModelTest, AViewFollowingTheRowsHearsEachChangedGaugesRow)
{
    page->selectionChanged.connect([this](const zarn::ModelSelection& selection, const zarn::Model* model) {
        EXPECT_EQ(model, page.get());
        for (const zarn::ModelIndex& index : selection) {
            // Maps the row back to its gauge, so a wrong index shows up in the list as another
            // name or as none.
            const Gauge* gauge = page->gaugeAt(index).get();
            events.push_back("row " + (gauge ? u8(gauge->name()) : std::string("none")));
        }
    });
    Gauge& a = named(*page, "A");
    Gauge& c = named(*page, "C");
    // C lies two groups deep and A at the top level. C is notified first and is reported first, so
    // the order is that of the notices and not of the tree, and each row comes directly after its
    // own notice.
    page->beginUpdate();
    c.notifyChanged();
    a.notifyChanged();
    page->endUpdate();
    EXPECT_EQ(events, (std::vector<std::string>{"changed C", "row C", "changed A", "row A"}));
    // Outside a bracket the row follows the notice at once.
    events.clear();
    c.notifyChanged();
    EXPECT_EQ(events, (std::vector<std::string>{"changed C", "row C"}));
}

TEST_F(GaugeTreeModelTest, ALaterDeliveryFlushesOnTheGuiThread)
{
    setup->setAsynchronousUpdates(true);
    Gauge& a = named(*page, "A");
    a.notifyChanged();
    a.notifyChanged();
    EXPECT_TRUE(events.empty());
    // Runs the queued deliveries by hand. Until then nothing is reported, and the two notices
    // arrive as one.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(events, (std::vector<std::string>{"changed A"}));
    setup->setAsynchronousUpdates(false);
}

TEST_F(GaugeTreeModelTest, DamagedGroupsAreLogged)
{
    // Must exist before the page is loaded, because the damage is logged during loading.
    GaugeLogCapture log;
    auto damaged = loadPage(3);
    EXPECT_TRUE(log.has("Group with null UUID detected on page 3"));
    // N still shows; P, which cannot name it, stays at the top level.
    EXPECT_EQ(named(*damaged, "N").parent(), damaged->root().get());
    EXPECT_EQ(named(*damaged, "P").parent(), damaged->root().get());
}

TEST_F(GaugeTreeModelTest, StoreChangesReachTheTree)
{
    std::vector<std::string> removed;
    page->gaugeRemoved.connect([&](Gauge* gauge) { removed.push_back(u8(gauge->name())); });
    // An item added behind the model's back lands in the group it names.
    const zarn::RCPtr<SetupItem> g = named(*page, "G").item();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Add"));
        // Code, name and group reference are all set within the batch, so the model takes up a
        // complete item. An item without a code would be no gauge.
        setup->beginInsert();
        const zarn::RCPtr<SetupItem> item = pageItem(2)->insertItem(TID_GAUGE, 3);
        item->setValueT<uint16_t>(VID_GAUGE, kUnknownCode);
        item->setUtf8(VID_NAME, "E");
        item->setCrossReference(Gauge::kGroupXref, VID_UUID_STR, g);
        setup->endInsert();
        scope.close();
    }
    Gauge& e = named(*page, "E");
    EXPECT_EQ(e.parent(), &named(*page, "G"));
    // Members follow the order of the items: E lands between B and H.
    EXPECT_EQ(named(*page, "G").child(1), &e);
    EXPECT_TRUE(page->hasName(zarn::String(u"E")));
    // Undo takes it out again.
    events.clear();
    history.undo();
    EXPECT_EQ(removed, (std::vector<std::string>{"E"}));
    // named() throws when the tree has no such gauge, which serves here as the check that E is
    // gone.
    EXPECT_THROW(named(*page, "E"), std::runtime_error);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reset"), 1);
    // A group removed in the store takes its members out of the tree.
    removed.clear();
    {
        SetupUndoScope scope(*setup, zarn::String(u"Remove"));
        named(*page, "C").item()->remove();
        named(*page, "H").item()->remove();
        scope.close();
    }
    // Each gauge is announced once, C before the group H that held it, and G is left with B alone.
    EXPECT_EQ(removed, (std::vector<std::string>{"C", "H"}));
    EXPECT_EQ(named(*page, "G").childCount(), 1);
    // A new order is renumbered.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Move"));
        named(*page, "D").item()->moveTo(0);
        scope.close();
    }
    EXPECT_EQ(named(*page, "D").depthOrder(), 0);
    EXPECT_EQ(page->gauge(0), &named(*page, "D"));
    // D, A, G and B are left. B is the only member of G and still gets 3, so the numbers run on
    // into the groups and do not start again in each.
    EXPECT_EQ(named(*page, "B").depthOrder(), 3);
}

TEST_F(GaugeTreeModelTest, IndexesAddressTheTree)
{
    const zarn::ModelIndex root = zarn::ModelIndex::invalid();
    EXPECT_EQ(page->rowCount(root), 3);
    EXPECT_EQ(page->columnCount(root), 1);
    EXPECT_EQ(u8(page->columnHeaderText(0, root)), "Gauge Structure");
    EXPECT_TRUE(page->canHaveChildren(root));
    const zarn::ModelIndex g = page->index(1, 0, root);
    EXPECT_EQ(u8(page->text(g, zarn::kDisplayRole)), "G");
    EXPECT_EQ(u8(page->text(g, zarn::kToolTipRole)), "G");
    EXPECT_EQ(u8(page->text(g, 7)), "");
    EXPECT_EQ(page->rowCount(g), 2);
    const zarn::ModelIndex h = page->index(1, 0, g);
    const zarn::ModelIndex c = page->index(0, 0, h);
    EXPECT_EQ(page->gaugeAt(c).get(), &named(*page, "C"));
    EXPECT_TRUE(page->parent(c) == h);
    EXPECT_TRUE(page->parent(g).isRoot());
    EXPECT_TRUE(page->indexOf(&named(*page, "C")) == c);
    EXPECT_EQ(page->rowCount(c), 0);
    EXPECT_FALSE(page->canHaveChildren(c));
    EXPECT_TRUE(page->canHaveChildren(h));
    // An index past the last row and the root index both stand for no gauge, and gaugeAt() answers
    // null for them.
    EXPECT_EQ(page->gaugeAt(page->index(5, 0, h)).get(), nullptr);
    EXPECT_EQ(page->gaugeAt(root).get(), nullptr);
    // Siblings end at either end of the member list.
    EXPECT_EQ(page->previousSibling(&named(*page, "A")).get(), nullptr);
    EXPECT_EQ(page->nextSibling(&named(*page, "D")).get(), nullptr);
    EXPECT_EQ(page->nextSibling(&named(*page, "A")).get(), &named(*page, "G"));
    EXPECT_EQ(page->previousSibling(&named(*page, "H")).get(), &named(*page, "B"));
    // Role 6 renames nothing; role 5 does.
    page->setText(c, zarn::kToolTipRole, zarn::String(u"X"));
    EXPECT_EQ(u8(named(*page, "C").name()), "C");
    page->setText(c, zarn::kDisplayRole, zarn::String(u"Cee"));
    EXPECT_EQ(u8(page->text(c, zarn::kDisplayRole)), "Cee");
    EXPECT_TRUE(page->hasName(zarn::String(u"Cee")));
    // Groups open and close.
    page->setExpanded(h, false);
    EXPECT_FALSE(page->isExpanded(h));
    // C is a plain gauge and cannot be opened, so the request has no effect.
    page->setExpanded(c, true);
    EXPECT_FALSE(page->isExpanded(c));
    // A node of another model is refused.
    class ForeignNode : public zarn::ModelPrivate {};
    EXPECT_THROW(page->gaugeAt(zarn::ModelIndex(0, 0, new ForeignNode)), zarn::Exception);
}

TEST_F(GaugeTreeModelTest, HitTestAnswersTheTopmostOfOneLevel)
{
    const zarn::ModelIndex root = zarn::ModelIndex::invalid();
    EXPECT_EQ(page->gaugeAtPoint({15, 15}, root), &named(*page, "A"));
    EXPECT_EQ(page->gaugeAtPoint({5, 5}, root), nullptr);
    // Inside C the top level answers its group.
    EXPECT_EQ(page->gaugeAtPoint({110, 70}, root), &named(*page, "G"));
    // The index names the level to search. The same point that gives G at the top level gives C
    // when the search starts in H.
    EXPECT_EQ(page->gaugeAtPoint({110, 70}, page->indexOf(&named(*page, "H"))), &named(*page, "C"));
    // A copy on top of a gauge is a duplicate; the gauge itself is not.
    Gauge& a = named(*page, "A");
    // Both gauges are in the tree and would match themselves, so the comparison has to leave out
    // the gauges it was given.
    EXPECT_FALSE(page->hasDuplicateOf({&a, &named(*page, "C")}));
    // Loaded from A's item but not part of the tree, the twin matches A until it is moved to
    // another position.
    UnknownGauge twin(page.get(), a.item());
    twin.load();
    EXPECT_TRUE(page->hasDuplicateOf({&twin}));
    twin.setPosition({11, 10});
    EXPECT_FALSE(page->hasDuplicateOf({&twin}));
    // Overlapping: the last drawn wins.
    named(*page, "D").setRect({10, 10, 40, 40});
    EXPECT_EQ(page->gaugeAtPoint({15, 15}, root), &named(*page, "D"));
}

TEST_F(GaugeTreeModelTest, ClearDeletesEveryGaugeWithItsItems)
{
    SetupUndoScope scope(*setup, zarn::String(u"Clear"));
    page->clear();
    scope.close();
    EXPECT_TRUE(page->isEmpty());
    // Only the code-10 item stays.
    EXPECT_EQ(pageItem(2)->itemCount(TID_GAUGE), 1);
    // Undo brings the items back, and reload() builds the gauges from them again. The size is 3
    // because it counts the top level only, so the parent of C is checked to show that the nesting
    // has returned too.
    history.undo();
    page->reload();
    EXPECT_EQ(page->size(), 3u);
    EXPECT_EQ(named(*page, "C").parent(), &named(*page, "H"));
}
