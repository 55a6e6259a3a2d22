// Proxies: attaching and replacing a source, the source's signals passed on,
// a source that dies, chains of proxies, and the typed proxy with columns of
// its own over the source's items.
#include "zarn/model/ModelProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/model/ForwardingModelProxy.h"
#include "zarn/model/ModelProxyGet.h"
#include "zarn/model/ModelProxyTraits.h"
#include "zarn/model/VectorModel.h"
#include "zarn/testing/ModelSignalRecorder.h"

using zarn::ForwardingModelProxy;
using zarn::Model;
using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::String;
using zarn::Variant;
using zarn::test::ModelSignalRecorder;
using Events = std::vector<std::string>;

namespace {

struct Item {
    String name;
    int level = 0;
};

// One column over the item's name. The level has no column here, so a proxy that shows it must
// bring its own.
struct ItemTraits : zarn::ModelTraits<Item> {
    ItemTraits()
    {
        Column name;
        name.headerText = u"Name";
        name.textFn = [](const Item& row) { return row.name; };
        // Returning false means the value was not taken. The tests write names with role 5, which
        // gets past this check, so 5 is the display role here; another role leaves the row as it
        // was.
        name.setValueFn = [](Item& row, const ModelIndex&, int role, const Variant& value) {
            if (role != zarn::kDisplayRole)
                return false;
            row.name = value.toString();
            return true;
        };
        columns.push_back(name);
    }
};

class ItemModel : public zarn::VectorModel<Item, ItemTraits> {
public:
    explicit ItemModel(std::initializer_list<const char16_t*> names = {})
    {
        // Rows go straight into the storage while the model is being built, before a proxy or
        // recorder can be connected, so no insert has to be announced.
        for (const char16_t* name : names)
            rows().push_back({name, 0});
    }
    std::vector<String> names() const
    {
        std::vector<String> out;
        for (const Item& item : rows())
            out.push_back(item.name);
        return out;
    }
};

// Shows the source's rows in reverse order; rows past `limit` are hidden.
class ReverseProxy : public zarn::ModelProxy {
public:
    // Row r becomes rowCount - 1 - r: with six source rows, proxy row 4 is source row 1. The root
    // stays the root even without a source, while other indexes become invalid then. The row is
    // not checked against the range, so a caller has to pass one that exists.
    ModelIndex mapToSource(const ModelIndex& index) const override
    {
        const Model* from = source();
        if (from == nullptr || index.isRoot())
            return index.isRoot() ? index : ModelIndex::invalid();
        return ModelIndex(from->rowCount() - 1 - index.row(), index.column());
    }
    // The same subtraction undoes mapToSource. The limit is compared with the source row, before
    // it is reversed: with limit 2 the source rows 0 to 2 map and row 3 does not. An invalid
    // result is how the proxy says that a row is hidden.
    ModelIndex mapFromSource(const ModelIndex& index) const override
    {
        const Model* from = source();
        if (from == nullptr || !index.isValid() || index.row() > limit)
            return ModelIndex::invalid();
        return ModelIndex(from->rowCount() - 1 - index.row(), index.column());
    }
    // The default lies far above the row counts used here, so nothing is hidden until a test
    // lowers it.
    int limit = 1000;
};

// Adds up the live slots of eight signals. Other listeners on the model count too, so the tests
// that expect exactly 7 or 0 put their recorder on the proxy and not on the source.
std::size_t liveSlots(const Model& model)
{
    return model.selectionChanged.impl()->liveSlotCount() + model.rowsInserted.impl()->liveSlotCount() +
           model.rowsRemoved.impl()->liveSlotCount() + model.columnsInserted.impl()->liveSlotCount() +
           model.columnsRemoved.impl()->liveSlotCount() + model.aboutToReset.impl()->liveSlotCount() +
           model.reset.impl()->liveSlotCount() + model.sourceChanged.impl()->liveSlotCount();
}

// The indexes are added in the order given, and the recorded events show them in that order, so
// {3, 1} reads as "3:0 1:0".
ModelSelection proxyRowsSelection(std::initializer_list<int> rows)
{
    ModelSelection selection;
    for (int row : rows)
        selection.add(ModelIndex(row, 0));
    return selection;
}

} // namespace

TEST(ModelProxyTest, RefreshRowIsPassedToTheSource)
{
    ItemModel source({u"a", u"b"});
    ForwardingModelProxy proxy;
    // The recorder is attached to the source after this, so it hears what the proxy asks of the
    // source and not the attaching itself.
    proxy.setSource(&source);
    ModelSignalRecorder sourceEvents(source);
    proxy.refreshRow(ModelIndex(1, 0));
    EXPECT_EQ(sourceEvents.take(), (Events{"selection()"}));
    // Row 2 is one past the end of a source with two rows, so the request must end without an
    // event.
    proxy.refreshRow(ModelIndex(2, 0));
    EXPECT_TRUE(sourceEvents.events.empty());

    ForwardingModelProxy alone;
    ModelSignalRecorder aloneEvents(alone);
    // Without a source there is nobody to ask, and the call has to do nothing at all.
    alone.refreshRow(ModelIndex(0, 0));
    EXPECT_TRUE(aloneEvents.events.empty());
}

TEST(ModelProxyTest, AttachingASourceConnectsSevenSignalsAndAnnouncesIt)
{
    ItemModel source({u"a", u"b"});
    ForwardingModelProxy proxy;
    ModelSignalRecorder events(proxy);
    // Setting null on a proxy that never had a source is still announced, so listeners cannot take
    // sourceChanged to mean that the source is a different one.
    proxy.setSource(nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    // With no source to ask, the plain proxy answers with flags of 7. The proxy with traits
    // differs: it gives 0 for an index it does not have.
    EXPECT_EQ(proxy.flags(ModelIndex(0, 0)), 7u);
    EXPECT_EQ(events.take(), (Events{"sourceChanged(null)", "selection()"}));

    proxy.setSource(&source);
    EXPECT_EQ(liveSlots(source), 7u);
    EXPECT_EQ(events.take(), (Events{"sourceChanged(source)", "selection()"}));
    EXPECT_EQ(proxy.rowCount(), 2);
    EXPECT_EQ(proxy.text(ModelIndex(1, 0), 5), u"b");
    // The index lies outside the two rows and single column, yet the source is returned: the
    // lookup does not depend on the index being valid.
    EXPECT_EQ(proxy.sourceModel(ModelIndex(5, 5)), &source);

    // Another source: the first one is let go.
    ItemModel other({u"x"});
    proxy.setSource(&other);
    // The count must fall to 0 at once. A connection left on the old source would let its changes
    // show up as rows of the new one.
    EXPECT_EQ(liveSlots(source), 0u);
    EXPECT_EQ(liveSlots(other), 7u);
    // The old source speaks after the switch. Only the two events of the switch itself may be in
    // the list below.
    source.notifyRowsInserted(ModelIndex::invalid(), 0, 0);
    EXPECT_EQ(events.take(), (Events{"sourceChanged(source)", "selection()"}));
}

TEST(ModelProxyTest, TheBaseProxyPassesOnSingleInsertedRowsMapped)
{
    ItemModel source({u"a", u"b", u"c", u"d", u"e", u"f"});
    ReverseProxy proxy;
    proxy.setSource(&source);
    ModelSignalRecorder events(proxy);
    // The notices are sent by hand and the rows stay six, so source row 1 maps to 6 - 1 - 1 = 4.
    // That is the one insert expected at the end.
    source.notifyRowsInserted(ModelIndex::invalid(), 1, 1);
    // Three rows at once are not passed on by the base proxy, since only a single inserted row is
    // mapped. A proxy that needs ranges has to handle them itself.
    source.notifyRowsInserted(ModelIndex::invalid(), 3, 5);
    // Removals and column changes mean nothing to the base proxy.
    source.notifyRowsRemoved(ModelIndex::invalid(), 1, 1);
    source.notifyColumnsInserted(ModelIndex::invalid(), 0, 0);
    // Source row 4 now lies above the limit, so mapFromSource returns an invalid index and the
    // insert below is dropped.
    proxy.limit = 2;
    source.notifyRowsInserted(ModelIndex::invalid(), 4, 4); // hidden by the proxy
    EXPECT_EQ(events.take(), (Events{"inserted(root,4,4)"}));
}

TEST(ModelProxyTest, ResetsAndSelectionsOfTheSourceReachTheProxy)
{
    ItemModel source({u"a", u"b", u"c"});
    ReverseProxy proxy;
    proxy.setSource(&source);
    ModelSignalRecorder events(proxy);
    source.notifyAboutToReset();
    source.notifyReset();
    // With three rows, source rows 0 and 2 become 2 and 0. The mapped selection keeps the order of
    // the source's selection and is not sorted again.
    source.notifySelection(proxyRowsSelection({0, 2}));
    // Source row 2 is now hidden. A selection in which nothing maps must be dropped whole, because
    // passing on an empty one would tell listeners to clear theirs.
    proxy.limit = 1;
    source.notifySelection(proxyRowsSelection({2})); // maps to nothing: dropped
    // The two empty selections come from the reset and stand before the mapped one. Listeners
    // therefore hear that the old selection is gone before a new one arrives.
    EXPECT_EQ(events.take(), (Events{"aboutToReset", "reset", "selection()", "selection()", "selection(2:0 0:0)"}));
}

TEST(ModelProxyTest, TheIdentityProxyPassesEverySignalOnUnchanged)
{
    ItemModel source({u"a", u"b", u"c", u"d", u"e"});
    ForwardingModelProxy proxy;
    proxy.setSource(&source);
    ModelSignalRecorder events(proxy);
    // The identity proxy passes on whole ranges, removals and column changes, which the base proxy
    // leaves out. The notices need no matching rows: the model is not changed here.
    source.notifyRowsRemoved(ModelIndex::invalid(), 2, 4);
    source.notifyRowsInserted(ModelIndex(1, 0), 3, 5);
    source.notifyColumnsInserted(ModelIndex::invalid(), 0, 1);
    source.notifyColumnsRemoved(ModelIndex::invalid(), 1, 1);
    ModelSelection selection = proxyRowsSelection({3, 1});
    // The recorder's text does not show the current index, so a separate slot keeps the last
    // selection and the test reads it from there.
    selection.setCurrentIndex(ModelIndex(1, 0));
    ModelSelection seen;
    proxy.selectionChanged.connect([&](const ModelSelection& s, const Model*) { seen = s; });
    source.notifySelection(selection);
    source.notifySelectionReset();
    EXPECT_EQ(events.take(), (Events{"removed(root,2,4)", "inserted(1:0,3,5)", "columnsInserted(root,0,1)",
                                     "columnsRemoved(root,1,1)", "selection(3:0 1:0)", "selection()"}));
    // The last notice was the selection reset, so the slot must have been called with an empty
    // selection. The next notice then shows that the current index comes through as well.
    EXPECT_TRUE(seen.isEmpty());
    source.notifySelection(selection);
    EXPECT_EQ(seen.current(), ModelIndex(1, 0));
}

TEST(ModelProxyTest, EditsThroughAChainLandOnTheSourceRows)
{
    ItemModel source({u"a", u"b", u"c", u"d"});
    ForwardingModelProxy inner;
    inner.setSource(&source);
    ForwardingModelProxy outer;
    outer.setSource(&inner);
    ModelSignalRecorder sourceEvents(source);
    ModelSignalRecorder events(outer);

    EXPECT_EQ(outer.text(ModelIndex(2, 0), 5), u"c");
    EXPECT_EQ(outer.columnHeaderText(0, ModelIndex::invalid()), u"Name");
    EXPECT_TRUE(outer.setValue(ModelIndex(2, 0), 5, Variant(u"C")));
    // The two rows are removed one at a time, 3 before 0. In this order the first removal does not
    // shift the second row, and "b" and "C" are left.
    EXPECT_TRUE(outer.removeRows(proxyRowsSelection({3, 0})));
    EXPECT_EQ(source.names(), (std::vector<String>{u"b", u"C"}));
    // The mapping to the base goes through both proxies down to the model, while mapTo below stops
    // at the model it is given.
    EXPECT_EQ(outer.mapToBase(ModelIndex(1, 0)), ModelIndex(1, 0));
    EXPECT_EQ(outer.baseModel(ModelIndex(1, 0)), &source);
    EXPECT_EQ(outer.mapTo(ModelIndex(1, 0), &inner), ModelIndex(1, 0));
    // The views of every level hear the same thing, in the same order.
    const Events expected{"selection(2:0)", "removed(root,3,3)", "removed(root,0,0)", "selection()"};
    EXPECT_EQ(sourceEvents.take(), expected);
    EXPECT_EQ(events.take(), expected);
}

TEST(ModelProxyTest, AProxyWhoseSourceDiedShowsNothing)
{
    // The source lives on the heap so that it can be destroyed while both proxies are still there.
    auto source = std::make_unique<ItemModel>(std::initializer_list<const char16_t*>{u"a", u"b"});
    ForwardingModelProxy proxy;
    proxy.setSource(source.get());
    ForwardingModelProxy outer;
    outer.setSource(&proxy);
    source.reset();

    // Both levels get the same checks: the outer proxy still has a living source, but that one has
    // nothing to show.
    for (const Model* model : {static_cast<const Model*>(&proxy), static_cast<const Model*>(&outer)}) {
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_EQ(model->text(ModelIndex(0, 0), 5), u"");
        EXPECT_EQ(model->flags(ModelIndex(0, 0)), 7u);
        // With the source gone, the inner proxy is the end of the chain and counts as the base for
        // itself and for the outer one.
        EXPECT_EQ(model->baseModel(ModelIndex(0, 0)), &proxy);
    }
    EXPECT_EQ(proxy.sourceModel(ModelIndex::invalid()), nullptr);
    EXPECT_FALSE(outer.removeRows(proxyRowsSelection({0})));
    EXPECT_FALSE(outer.setValue(ModelIndex(0, 0), 5, Variant(1)));

    // Attaching again skips the dead source.
    ModelSignalRecorder events(proxy);
    ItemModel next({u"n"});
    proxy.setSource(&next);
    // There is no null announcement in between: the change from the dead source to the new one is
    // heard as one step.
    EXPECT_EQ(events.take(), (Events{"sourceChanged(source)", "selection()"}));
    // The outer proxy stayed attached to the inner one all along, so it shows the new rows without
    // a setSource call of its own.
    EXPECT_EQ(outer.text(ModelIndex(0, 0), 5), u"n");
}

TEST(ModelProxyTest, ADeadProxyLeavesItsSourceClean)
{
    ItemModel source({u"a"});
    {
        ForwardingModelProxy proxy;
        proxy.setSource(&source);
        EXPECT_EQ(liveSlots(source), 7u);
    }
    EXPECT_EQ(liveSlots(source), 0u);
    // These notices would reach freed memory if the destroyed proxy had left a slot behind.
    source.notifyRowsInserted(ModelIndex::invalid(), 0, 0);
    source.notifyReset();

    // A proxy that a source's slot destroys ends quietly.
    auto proxy = std::make_unique<ForwardingModelProxy>();
    proxy->setSource(&source);
    // The proxy is destroyed while the source is still emitting the very signal it listens to, so
    // neither the proxy nor the source may rely on the proxy after its slots have run.
    source.rowsRemoved.connect([&](const ModelIndex&, int, int) { proxy.reset(); });
    // A further slot after the destroying one, so that the emission has to go on once the proxy is
    // gone.
    source.rowsRemoved.connect([&](const ModelIndex&, int, int) {});
    source.removeRow(0, ModelIndex::invalid());
    EXPECT_EQ(proxy, nullptr);
}

TEST(ModelProxyTest, ASourceChainThatLeadsBackIsRefused)
{
    ForwardingModelProxy a;
    ForwardingModelProxy b;
    b.setSource(&a);
    // A proxy as its own source is the shortest loop. The next call closes a loop over two
    // proxies, where a row count would ask around in circles without end.
    EXPECT_THROW(a.setSource(&a), zarn::InternalException);
    EXPECT_THROW(a.setSource(&b), zarn::InternalException);
    // The refused calls leave no half-made connection: the proxy still has no source.
    EXPECT_EQ(a.sourceModel(ModelIndex::invalid()), nullptr);
    EXPECT_EQ(a.rowCount(), 0);
}

TEST(ModelProxyGetTest, AttachingASourceAnnouncesItsRows)
{
    ItemModel three({u"a", u"b", u"c"});
    ItemModel empty;
    zarn::ModelProxyGet<ItemModel> proxy;
    ModelSignalRecorder events(proxy);
    proxy.setSource(&three);
    // Three rows are announced as the range 0 to 2, after sourceChanged and before the selection.
    // A listener can ask the new source for its rows when the insert arrives.
    EXPECT_EQ(events.take(), (Events{"sourceChanged(source)", "inserted(root,0,2)", "selection()"}));
    EXPECT_EQ(proxy.typedSource(), &three);
    EXPECT_EQ(proxy.item(1).name, u"b");
    proxy.setSource(&empty);
    // An empty source brings no insert, since 0 to -1 is no range. The three old rows are not
    // announced as removed either, so listeners must take sourceChanged as the end of them.
    EXPECT_EQ(events.take(), (Events{"sourceChanged(source)", "selection()"}));
    proxy.setSource(nullptr);
    EXPECT_EQ(events.take(), (Events{"sourceChanged(null)", "selection()"}));
    EXPECT_EQ(proxy.typedSource(), nullptr);
}

TEST(ModelProxyGetTest, ASourceOfAnotherClassIsRefused)
{
    class OtherModel : public Model {
    public:
        // Four rows, so that a proxy which kept this model after the refusal would give itself
        // away by its row count.
        int rowCount(const ModelIndex&) const override { return 4; }
    };
    ItemModel items({u"a"});
    OtherModel other;
    zarn::ModelProxyGet<ItemModel> proxy;
    proxy.setSource(&items);
    ModelSignalRecorder events(proxy);
    // The call starts with a good source attached and does not go back to it: after the exception
    // the proxy is connected to neither model.
    EXPECT_THROW(proxy.setSource(&other), std::bad_cast);
    // Left without any source: it neither shows nor passes on another model's rows.
    EXPECT_EQ(proxy.typedSource(), nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(liveSlots(items), 0u);
    EXPECT_EQ(liveSlots(other), 0u);
    EXPECT_EQ(events.take(), (Events{"sourceChanged(null)", "selection()"}));
    // The message is checked as well as the type, which is why this is written out as a try block.
    // The failure line catches a call that does not throw.
    try {
        proxy.item(0);
        ADD_FAILURE() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"Virtual item not supported");
    }
}

namespace {

// Columns of its own over the source's items: the name in capitals and the
// level, which it sets itself.
struct ShoutTraits : zarn::ModelTraits<Item> {
    ShoutTraits()
    {
        Column name;
        name.headerText = u"Shout";
        name.headerToolTip = u"The name, loud";
        // The header value for role 12 gives this number. The second column sets none and answers
        // -1.
        name.columnId = 9;
        // This column has no setter, so an edit in it has to be taken by the source's own column.
        name.textFn = [](const Item& row) { return zarn::toUpper(row.name); };
        columns.push_back(name);

        Column level;
        level.headerText = u"Level";
        // The level itself serves as the flags: a level of 0x40 gives flags 0x40, so the test can
        // tell this function's answer from the default 7.
        level.flagsFn = [](const Item& row) { return zarn::ModelFlags(static_cast<unsigned>(row.level)); };
        // Binds a getter and a setter to role 13. A negative level makes the setter return false,
        // which sends the proxy on to ask its source.
        level.bindValue(
            13, [](const Item& row) { return Variant(row.level); },
            [](Item& row, const Variant& value) {
                row.level = value.toInt();
                return row.level >= 0;
            });
        // Role 16 gives twice the level, so 0x40 reads as 0x80 and cannot be confused with role
        // 13. The first column has no such function, and roleData returns false there.
        level.roleDataFns[16] = [](const Item& row, Variant& out) {
            out = Variant(row.level * 2);
            return true;
        };
        // Creates no editor and just notes which row was asked for, with "+" for a new row. It
        // captures this, so a copy of the traits would still write into the list of the object it
        // was built in.
        level.editorFn = [this](Item& row, const zarn::FieldTraitsEditorParams& params) {
            edited.push_back(row.name + (params.newRow ? u"+" : u""));
            return nullptr;
        };
        columns.push_back(level);
    }
    mutable std::vector<String> edited;
};

// Makes the traits reachable, since the tests read the noted editor calls from them and put
// reusable editors into them.
class ShoutProxy : public zarn::ModelProxyTraits<ItemModel, ShoutTraits> {
public:
    using ModelProxyTraits::traits_;
};

} // namespace

TEST(ModelProxyTraitsTest, WithoutASourceOnlyTheColumnsAreThere)
{
    ShoutProxy proxy;
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(proxy.columnHeaderText(1, ModelIndex::invalid()), u"Level");
    // Row -1 stands for the header. Role 6 reads the tool tip, which the column declares itself
    // and which therefore needs no source.
    EXPECT_EQ(proxy.columnHeaderValue(ModelIndex(-1, 0), 6), Variant(String(u"The name, loud")));
    EXPECT_EQ(proxy.columnHeaderValue(ModelIndex(-1, 0), 12), Variant(9));
    EXPECT_EQ(proxy.columnHeaderValue(ModelIndex(-1, 1), 12), Variant(-1));
    EXPECT_TRUE(proxy.columnHeaderValue(ModelIndex(-1, 2), 5).isEmpty());
    EXPECT_EQ(proxy.text(ModelIndex(0, 0), 5), u"");
    EXPECT_TRUE(proxy.value(ModelIndex(0, 0), 5).isEmpty());
    // There are no rows, so the index is not valid and gets no flags at all, not the default 7.
    EXPECT_EQ(proxy.flags(ModelIndex(0, 0)), 0u);
    EXPECT_FALSE(proxy.setValue(ModelIndex(0, 1), 13, Variant(1)));
}

TEST(ModelProxyTraitsTest, CellsComeFromTheColumnsOverTheSourcesItems)
{
    ItemModel source({u"ab", u"cd"});
    // The level is written directly, with no notice. That does no harm because the proxy is
    // attached afterwards and reads the item when it is asked.
    source.rows()[1].level = 0x40;
    ShoutProxy proxy;
    proxy.setSource(&source);

    EXPECT_EQ(proxy.text(ModelIndex(1, 0), 5), u"CD");
    EXPECT_EQ(proxy.value(ModelIndex(1, 1), 13), Variant(0x40));
    EXPECT_EQ(proxy.columnValue(ModelIndex(1, 1), 13), Variant(0x40));
    Variant datum;
    EXPECT_TRUE(proxy.roleData(ModelIndex(1, 1), 16, &datum));
    EXPECT_EQ(datum, Variant(0x80));
    EXPECT_FALSE(proxy.roleData(ModelIndex(1, 0), 16, &datum));
    // Flags: the column's function, else its own flags with 7; a column beyond
    // the declarations makes the index invalid here.
    EXPECT_EQ(proxy.flags(ModelIndex(1, 1)), 0x40u);
    EXPECT_EQ(proxy.flags(ModelIndex(1, 0)), 7u);
    EXPECT_EQ(proxy.flags(ModelIndex(1, 2)), 0u);
    EXPECT_EQ(proxy.rowHeaderText(1, ModelIndex::invalid()), u"");
    // A row below 0 asks for the column's header value.
    EXPECT_EQ(proxy.value(ModelIndex(-1, 0), 12), Variant(9));
    // The source's own column answers through its own model.
    EXPECT_EQ(source.text(ModelIndex(1, 0), 5), u"cd");
}

TEST(ModelProxyTraitsTest, SettersTakeTheValueOrTheSourceIsAsked)
{
    ItemModel source({u"ab", u"cd"});
    ShoutProxy proxy;
    proxy.setSource(&source);
    ModelSignalRecorder events(proxy);

    // The proxy's own setter takes it: one selection of exactly that index.
    EXPECT_TRUE(proxy.setValue(ModelIndex(0, 1), 13, Variant(5)));
    // The proxy's setter works on the source's own item and not on a copy, so the new level is
    // found in the source.
    EXPECT_EQ(source.rows()[0].level, 5);
    EXPECT_EQ(events.take(), (Events{"selection(0:1)"}));
    // Its setter refuses: the source decides, through its own columns.
    EXPECT_TRUE(proxy.setValue(ModelIndex(1, 0), 5, Variant(u"ef")));
    EXPECT_EQ(source.rows()[1].name, u"ef");
    // The level's setter refuses -1. The source, asked next, has only one column, so it refuses
    // column 1 too, and no event is added.
    EXPECT_FALSE(proxy.setValue(ModelIndex(1, 1), 13, Variant(-1)));
    EXPECT_EQ(events.take(), (Events{"selection(1:0)"}));
}

TEST(ModelProxyTraitsTest, EditorsOnlyForTheSourcesRows)
{
    ItemModel source({u"ab"});
    // The source is given a template for a new row, so the call for the row past the end tests the
    // proxy's own refusal and not just a source without such a row.
    source.setNewRowTemplate(std::make_unique<Item>(Item{u"new", 0}));
    ShoutProxy proxy;
    proxy.setSource(&source);
    ForwardingModelProxy view;
    view.setSource(&proxy);
    EXPECT_EQ(proxy.createEditor(nullptr, view, ModelIndex(0, 1), Variant(), nullptr), nullptr);
    // No virtual item here: nothing for the row past the end.
    EXPECT_EQ(proxy.createEditor(nullptr, view, ModelIndex(1, 1), Variant(), nullptr), nullptr);
    EXPECT_EQ(proxy.createEditor(nullptr, view, ModelIndex(0, 0), Variant(), nullptr), nullptr);
    // One entry: the call for row 1 did not reach the traits, or a name with "+" would follow, and
    // the first column has no editor function to note a call.
    EXPECT_EQ(proxy.traits_.edited, (std::vector<String>{u"ab"}));
    EXPECT_FALSE(proxy.editorOption());
}

// The proxy's own columns decide which indexes exist: a column beyond them is
// not valid here, though the source has a row there.
TEST(ModelProxyTraitsTest, ValidityCountsTheProxysColumns)
{
    ItemModel source({u"ab", u"cd"});
    ShoutProxy proxy;
    proxy.setSource(&source);
    EXPECT_TRUE(proxy.isValidIndex(ModelIndex(1, 1)));
    EXPECT_FALSE(proxy.isValidIndex(ModelIndex(1, 2)));
    EXPECT_FALSE(proxy.isValidIndex(ModelIndex(2, 0)));
    // A very large column must be refused by the same check against the two declared columns.
    EXPECT_FALSE(proxy.isValidIndex(ModelIndex(0, 0x40000000)));
    EXPECT_EQ(proxy.text(ModelIndex(1, 2), 5), u"");
    // The row exists, but neither the proxy nor the source has a column 2, so the value is not
    // taken.
    EXPECT_FALSE(proxy.setValue(ModelIndex(1, 2), 13, Variant(3)));
    EXPECT_EQ(proxy.columnSpan(ModelIndex(0, 0)), 1);
    EXPECT_EQ(proxy.rowSpan(ModelIndex(0, 0)), 1);
}

namespace {

// Collects what deferred destruction is handed, in place of the GUI's loop.
struct DisposedWindows {
    // The list is static, so the disposer needs no object of its own to write to. It also outlives
    // each use, which is why it is emptied here: entries from an earlier test would spoil the
    // comparison.
    DisposedWindows()
    {
        windows().clear();
        zarn::setWindowDisposer([](wxWindow* window) { windows().push_back(window); });
    }
    // Takes the disposer away again, so that windows disposed of by later tests do not end up in
    // this list.
    ~DisposedWindows() { zarn::setWindowDisposer(nullptr); }
    static std::vector<wxWindow*>& windows()
    {
        static std::vector<wxWindow*> list;
        return list;
    }
};

// Stand-ins for editor windows: only compared, never used as windows.
wxWindow* fakeWindow(int& slot)
{
    return reinterpret_cast<wxWindow*>(&slot);
}

} // namespace

// An editor whose row is gone is still destroyed; an editor the traits keep
// for reuse is hidden while its row is there, destroyed (and forgotten) once
// it is not.
TEST(ModelProxyTraitsTest, EditorsAreDisposedOrHiddenForReuse)
{
    // Declared first and so destroyed last: the disposer is still in place while the proxy and the
    // source go away.
    DisposedWindows disposed;
    ItemModel source({u"ab", u"cd"});
    ShoutProxy proxy;
    proxy.setSource(&source);
    // Elements of one array have different addresses, which is all the test needs to tell the two
    // windows apart.
    int slots[3] = {};
    wxWindow* plain = fakeWindow(slots[0]);
    wxWindow* kept = fakeWindow(slots[1]);
    std::vector<wxWindow*> hidden;
    // The entry pairs the window with the function that hides it. An editor without an entry, such
    // as the plain one, goes to the disposer.
    proxy.traits_.reusableEditors.push_back({kept, [&hidden](wxWindow* window) { hidden.push_back(window); }});

    proxy.destroyEditor(plain, proxy, ModelIndex(1, 1));
    proxy.destroyEditor(kept, proxy, ModelIndex(1, 1));
    EXPECT_EQ(disposed.windows(), (std::vector<wxWindow*>{plain}));
    EXPECT_EQ(hidden, (std::vector<wxWindow*>{kept}));

    // With row 1 erased, the index (1, 1) used below is no longer valid, though both editors still
    // have to be dealt with.
    source.erase(1);
    proxy.destroyEditor(plain, proxy, ModelIndex(1, 1));
    proxy.destroyEditor(kept, proxy, ModelIndex(1, 1));
    // The plain window appears twice because it was handed over in both rounds. The kept one joins
    // only now, after its row has gone.
    EXPECT_EQ(disposed.windows(), (std::vector<wxWindow*>{plain, plain, kept}));
    EXPECT_EQ(hidden.size(), 1u);
    // The entry must go together with the window, or a later request could be given an editor that
    // no longer exists.
    EXPECT_TRUE(proxy.traits_.reusableEditors.empty());
}
