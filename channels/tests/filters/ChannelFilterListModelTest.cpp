// The rows of a filter chain: source side first, the output channel's own
// row, add, remove and move with their refusals, the rebuild after each
// document update, the summary and the "Filter / Modifier" column.

#include "../model/ChannelDocument.h"

#include <channels/filters/ChannelFilterListModel.h>
#include <channels/filters/ChannelFilterTypeModel.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::RCPtr;
using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// A hidden filter channel of the kind, reading `source` through input 1.
void filterChannel(FileBuilder& f, const char* name, uint16_t tid, const char* source)
{
    // The sensor's name is derived from the channel's, which lets chainsDocument address it later
    // as "Smooth sensor". Reference 65 points to that sensor item and reference 1 to what the
    // channel reads.
    const std::string sensor = std::string(name) + " sensor";
    f.append(f.setupItem, tid, sensor.c_str());
    f.output(name);
    f.set(name, VID_HX_MOD_TYPE, uint8_t{1});
    f.set(name, VID_AUTO, uint8_t{1});
    f.link(name, 65, sensor.c_str());
    f.link(name, 1, source);
}

// "Speed" reads Raw through Smooth (applied first) and then Hold; "Plain"
// reads Raw directly; the gauge reads Raw through Low and Peak.
void chainsDocument(FileBuilder& f)
{
    // One timeout item serves the whole document; Hold below refers to it instead of getting a
    // sensor of its own.
    f.append(f.setupItem, TID_TIMEOUT_SSR, "Timeout");
    f.identityChannel("Raw", nullptr);
    filterChannel(f, "Smooth", TID_TIME_FILTER_SSR, "Raw");
    f.set("Smooth sensor", VID_ROLLING_MODIFIER, uint16_t{2});
    // Its values on its own item: the display's one timeout instance is shared.
    f.output("Hold");
    // Written out by hand because filterChannel would append a second timeout item. The 2000 and
    // 0.0 set on Hold itself give the row "Timeout: 2000ms => 0" that the tests expect.
    f.set("Hold", VID_HX_MOD_TYPE, uint8_t{1});
    f.set("Hold", VID_AUTO, uint8_t{1});
    f.link("Hold", 65, "Timeout");
    f.link("Hold", 1, "Smooth");
    f.set("Hold", VID_MILLISECS, uint16_t{2000});
    f.set("Hold", VID_DOUBLE, 0.0);
    f.identityChannel("Speed", "Hold");
    f.identityChannel("Plain", "Raw");
    filterChannel(f, "Low", TID_MIN, "Raw");
    filterChannel(f, "Peak", TID_MAX, "Low");
    f.append(f.setupItem, TID_GAUGE, "Gauge");
    // The gauge's chain hangs on input 66. Its input 1 stays unlinked, which is the case that
    // gives an empty list.
    f.link("Gauge", 66, "Peak");
}

class ChannelFilterListModelTest : public ChannelDocumentTest {
protected:
    void TearDown() override
    {
        // The picker editor isn't held by this object, so it would outlast the test.
        // TheEditorShowsTheCurrentDescription installs a lambda that captures a local by
        // reference, and it has to be cleared before a later test could call it.
        ChannelFilter::setPickerEditor({});
        ChannelDocumentTest::TearDown();
    }
    RCPtr<SetupItem> item(const char* name) const
    {
        // The gauge isn't an output channel, so it is looked up by its type and name instead of
        // through findOutputNamed.
        return name == std::string("Gauge") ? model->findItemNamed(TID_GAUGE, std::string(name))
                                            : model->findOutputNamed(name);
    }
    ChannelFilter::Chain chainOf(const char* name, uint16_t input = 1) const { return {item(name), input}; }

    static std::vector<std::string> texts(const ChannelFilter::ListModel& list)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < list.rowCount(ModelIndex::invalid()); ++row)
            shown.push_back(zarn::toUtf8(list.text(ModelIndex(row, 0), zarn::kDisplayRole)));
        return shown;
    }
    // Row numbers aren't checked against a list, which lets tests pass rows that don't exist.
    static ModelSelection rowSelection(const std::vector<int>& rows)
    {
        ModelSelection selection;
        for (int row : rows)
            selection.add(ModelIndex(row, 0));
        return selection;
    }
};

TEST_F(ChannelFilterListModelTest, RowsRunFromTheSourceWithTheOutputChannelLast)
{
    open(chainsDocument);
    struct Case {
        const char* owner;
        uint16_t input;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"Speed", 1, {"Rolling Average", "Timeout: 2000ms => 0", "Speed"}},
        // No filters: the output channel itself, by its own name.
        {"Plain", 1, {"Plain"}},
        // A gauge's input has no row of its own.
        {"Gauge", 66, {"Minimum Since Reset", "Maximum Since Reset"}},
        {"Gauge", 1, {}},
    };
    // A channel's chain ends in a row for the channel itself, so Speed with two filters has three
    // rows and Plain with none has one. The gauge's two filters give two rows.
    for (const Case& c : cases) {
        ChannelFilter::ListModel list(chainOf(c.owner, c.input));
        EXPECT_EQ(texts(list), c.rows) << c.owner << " " << c.input;
        EXPECT_EQ(list.columnHeaderText(0, ModelIndex::invalid()), u"Filter / Modifier");
    }
    ChannelFilter::ListModel list(chainOf("Speed"));
    EXPECT_EQ(list.text(ModelIndex(0, 0), zarn::kToolTipRole),
              u"A filter that outputs the average channel value seen over a rolling timeframe.");
    // The chain's item gone: the list is empty.
    list.setChain({nullptr, 1});
    EXPECT_EQ(list.rowCount(ModelIndex::invalid()), 0);
}

TEST_F(ChannelFilterListModelTest, ARebuildOfTheSameItemsOnlyResetsTheSelection)
{
    open(chainsDocument);
    ChannelFilter::ListModel list(chainOf("Speed"));
    // The counters tell apart four kinds of report: rows inserted, rows removed, selection reset
    // and editors refreshed. Rebuilding identical rows must raise the last two once and the first
    // two not at all.
    int inserted = 0, removed = 0, resets = 0, refreshed = 0;
    const zarn::SignalConnection a = list.rowsInserted.connect([&](const ModelIndex&, int, int) { ++inserted; });
    const zarn::SignalConnection b = list.rowsRemoved.connect([&](const ModelIndex&, int, int) { ++removed; });
    const zarn::SignalConnection c =
        list.selectionChanged.connect([&](const ModelSelection&, const zarn::Model*) { ++resets; });
    const zarn::SignalConnection d = list.traits().editorSlots.connect([&] { ++refreshed; });
    list.rebuild();
    EXPECT_EQ(inserted + removed, 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(refreshed, 1);
    // An edit elsewhere in the document rebuilds the list by itself.
    {
        // The inner block ends the scope, and with it the edit, before the counter is read. Plain
        // isn't part of Speed's chain, yet the list still refreshes.
        SetupUndoScope scope(item("Plain"), String(u"Rename"));
        item("Plain")->setUtf16(VID_NAME, u"Flat");
    }
    EXPECT_GE(refreshed, 2);
}

// One edit ends several document updates: the rows are built once for it,
// not again for an update that changed nothing, and a list moved to a chain
// of another document follows that document alone.
TEST_F(ChannelFilterListModelTest, TheRowsFollowEachChangeOnceAndTheChainsOwnDocument)
{
    open(chainsDocument);
    const std::shared_ptr<SetupModel> first = model;
    ChannelFilter::ListModel list(chainOf("Plain"));
    int resets = 0;
    const zarn::SignalConnection counted =
        list.selectionChanged.connect([&](const ModelSelection&, const zarn::Model*) { ++resets; });
    // A second list on the same chain makes the edit, so the first has to learn of it through the
    // document and not from its own call.
    ChannelFilter::ListModel adder(chainOf("Plain"));
    ASSERT_TRUE(adder.addFilter(TID_AVERAGE).isValid());
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Average Since Reset", "Plain"}));
    EXPECT_EQ(resets, 1) << "one build for the one step";
    {
        SetupUndoScope scope(item("Plain"), String(u"Nothing"));
    }
    EXPECT_EQ(resets, 1) << "an update without a change builds nothing";

    // open replaces model, so first keeps the old document alive for the edit below. Its undo
    // handler is detached before the new document takes over.
    first->setUndoHandler(nullptr);
    open(chainsDocument, "other.vx24.zvs");
    ASSERT_NE(model, first);
    list.setChain(chainOf("Speed"));
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Rolling Average", "Timeout: 2000ms => 0", "Speed"}));
    // Moving to another chain can raise the signal as well, so the counter is cleared before the
    // edits that matter.
    resets = 0;
    {
        const RCPtr<SetupItem> plain = first->findOutputNamed("Plain");
        SetupUndoScope scope(plain, String(u"Rename"));
        plain->setUtf16(VID_NAME, u"Flat");
    }
    EXPECT_EQ(resets, 0) << "the other document's edits are not this list's";
    ChannelFilter::ListModel speed(chainOf("Speed"));
    ASSERT_TRUE(speed.addFilter(TID_MAX).isValid());
    EXPECT_EQ(texts(list).size(), 4u);
    EXPECT_EQ(resets, 1);
}

TEST_F(ChannelFilterListModelTest, AddIsOneStepWithTheKindAndItsDefaults)
{
    open(chainsDocument);
    struct Case {
        const char* owner;
        uint16_t input;
        uint16_t tid;
        // Row expected for the new filter: just above the channel's own row, or last for a gauge.
        // Plain has no filters and gets 0; Speed has two and gets 2.
        int row;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"Plain", 1, TID_AVERAGE, 0, {"Average Since Reset", "Plain"}},
        // Where the chain places filters: on the item's side of the others.
        {"Speed", 1, TID_TIMEOUT_SSR, 2, {"Rolling Average", "Timeout: 2000ms => 0", "Timeout: 2000ms => 0", "Speed"}},
        {"Gauge", 66, TID_RATE_FILTER, 2, {"Minimum Since Reset", "Maximum Since Reset", "Rate Reject"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        ChannelFilter::ListModel list(chainOf(c.owner, c.input));
        const int start = history.position();
        const ModelIndex made = list.addFilter(c.tid);
        EXPECT_EQ(history.position(), start + 1);
        EXPECT_EQ(lastStep(), "Add Filter");
        EXPECT_EQ(made.row(), c.row);
        EXPECT_EQ(texts(list), c.rows);
        // The expected row also picks the item, so the checks that follow look at the filter just
        // made and not at a neighbour with the same text, as with Speed's two timeouts.
        const RCPtr<SetupItem> filter = list.rows()[static_cast<size_t>(c.row)]->filter();
        EXPECT_EQ(filter->referenceVidRef(65), c.tid);
        EXPECT_FALSE(filter->valueSize(VID_NAME) == 0);
        // The kind's defaults are written in that same step.
        if (c.tid == TID_TIMEOUT_SSR) {
            // A timeout's values are read from the filter channel itself, since the timeout item
            // behind reference 65 is shared.
            uint16_t ms = 0;
            EXPECT_TRUE(filter->getValueTP<uint16_t>(VID_MILLISECS, &ms));
            EXPECT_EQ(ms, 2000);
        }
        if (c.tid == TID_RATE_FILTER) {
            double rate = 0;
            // A rate filter keeps its rate on the item behind reference 65, in contrast to the
            // timeout.
            EXPECT_TRUE(filter->getReference(65)->getValueTP<double>(VID_FILTER_RATE, &rate));
            EXPECT_EQ(rate, 500.0);
        }
        history.undo();
        EXPECT_EQ(texts(list).size(), c.rows.size() - 1) << "undo rebuilds without the filter";
    }
}

TEST_F(ChannelFilterListModelTest, RemoveIsOneStepAndRefusedWholeForTheChannelsOwnRow)
{
    open(chainsDocument);
    ChannelFilter::ListModel list(chainOf("Speed"));
    const int start = history.position();
    struct Refused {
        std::vector<int> rows;
    };
    // The channel's own row, alone or with filters: nothing is removed.
    for (const Refused& c : {Refused{{2}}, Refused{{0, 2}}, Refused{{2, 1}}}) {
        // The selection is judged as a whole before a row is touched. With rows 0 and 2 the filter
        // in row 0 could be removed, but it stays because row 2 is the channel itself. The order
        // of the rows makes no difference.
        try {
            list.removeFilters(rowSelection(c.rows));
            ADD_FAILURE() << "not refused";
        } catch (const zarn::Exception& error) {
            EXPECT_EQ(error.message(), u"Can't remove the last item in a channel filter chain");
        }
        EXPECT_EQ(history.position(), start);
        EXPECT_EQ(texts(list), (std::vector<std::string>{"Rolling Average", "Timeout: 2000ms => 0", "Speed"}));
    }
    // Rows outside the list are skipped.
    list.removeFilters(rowSelection({0, 7}));
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStep(), "Remove Filter");
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Timeout: 2000ms => 0", "Speed"}));
    // With Smooth gone, Hold has to read Raw directly; a link left on the removed filter would cut
    // the chain off from its source.
    EXPECT_EQ(InputModifierChain(item("Speed"), 1).sourceItem(), item("Raw"));
    history.undo();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Rolling Average", "Timeout: 2000ms => 0", "Speed"}));
}

TEST_F(ChannelFilterListModelTest, MovesSwapTwoFiltersOrAreRefused)
{
    open(chainsDocument);
    struct Case {
        const char* owner;
        uint16_t input;
        std::vector<int> rows;
        // 1 moves down, towards the output channel; -1 moves up, towards the source.
        int direction;
        const char16_t* refusal;  // null: moved
        std::vector<std::string> after;
    };
    const std::vector<std::string> speed{"Rolling Average", "Timeout: 2000ms => 0", "Speed"};
    const std::vector<std::string> gauge{"Minimum Since Reset", "Maximum Since Reset"};
    const char16_t* last = u"Can't move the last item in a channel filter chain";
    const std::vector<Case> cases{
        {"Speed", 1, {0}, 1, nullptr, {"Timeout: 2000ms => 0", "Rolling Average", "Speed"}},
        {"Speed", 1, {1}, -1, nullptr, {"Timeout: 2000ms => 0", "Rolling Average", "Speed"}},
        {"Speed", 1, {0}, -1, nullptr, speed},  // up from the first row: nothing
        {"Speed", 1, {1}, 1, last, speed},      // down onto the channel's own row
        {"Speed", 1, {2}, -1, last, speed},
        {"Speed", 1, {2}, 1, last, speed},
        {"Speed", 1, {0, 1}, 1, u"Multiple selection not supported", speed},
        {"Speed", 1, {}, 1, nullptr, speed},
        // A gauge's chain: down from the first row and up from the last are refused.
        {"Gauge", 66, {0}, 1, last, gauge},
        {"Gauge", 66, {1}, -1, last, gauge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " " + std::to_string(c.direction));
        ChannelFilter::ListModel list(chainOf(c.owner, c.input));
        const int start = history.position();
        if (c.refusal) {
            try {
                list.moveRows(rowSelection(c.rows), c.direction);
                ADD_FAILURE() << "not refused";
            } catch (const zarn::Exception& error) {
                EXPECT_EQ(error.message(), c.refusal);
            }
        } else {
            // The result is false for a completed swap as well as for a move that does nothing, so
            // it can't be taken as a sign of success.
            EXPECT_FALSE(list.moveRows(rowSelection(c.rows), c.direction));
        }
        EXPECT_EQ(texts(list), c.after);
        // A case counts as moved when its expected rows differ from the owner's starting order,
        // which decides whether an undo step is due.
        const bool moved = c.after != (c.owner == std::string("Speed") ? speed : gauge);
        EXPECT_EQ(history.position(), start + (moved ? 1 : 0));
        if (moved) {
            EXPECT_EQ(lastStep(), "Change Filter Order");
            // The chain still ends at its source, and undo puts the order back.
            EXPECT_EQ(InputModifierChain(item(c.owner), c.input).sourceItem(), item("Raw"));
            history.undo();
            // Comparing with speed is enough because the two cases that move both belong to Speed.
            EXPECT_EQ(texts(list), speed);
        }
    }
}

TEST_F(ChannelFilterListModelTest, TheSummaryOfAChain)
{
    open(chainsDocument);
    // Two filters give the collective text, none gives an empty one, and a single filter gives its
    // own description, here with the defaults written by addFilter.
    EXPECT_EQ(ChannelFilter::chainSummary(chainOf("Speed")), u"Multiple Filters");
    EXPECT_EQ(ChannelFilter::chainSummary(chainOf("Plain")), u"");
    EXPECT_EQ(ChannelFilter::chainSummary({nullptr, 1}), u"");
    ChannelFilter::ListModel list(chainOf("Plain"));
    list.addFilter(TID_TIMEOUT_SSR);
    EXPECT_EQ(ChannelFilter::chainSummary(chainOf("Plain")), u"Timeout: 2000ms => 0");
    // The expected literal is exactly 40 characters long, so the comparison covers the start of
    // the help text and leaves the rest open.
    EXPECT_EQ(ChannelFilter::chainHelpText(chainOf("Plain")).substr(0, 40),
              String(u"A filter that watches whether its input ").substr(0, 40));
}

TEST_F(ChannelFilterListModelTest, TheEditorShowsTheCurrentDescription)
{
    open(chainsDocument);
    ChannelFilter::PickerRequest made;
    ChannelFilter::setPickerEditor([&](const ChannelFilter::PickerRequest& request) {
        made = request;
        return nullptr;
    });
    ChannelFilter::ListModel list(chainOf("Speed"));
    list.createEditor(nullptr, list, ModelIndex(1, 0), zarn::Variant(), nullptr);
    EXPECT_EQ(made.text, u"Timeout: 2000ms => 0");
    // The refresh signal handed to the editor must be the list's own editorSlots, which a rebuild
    // raises. The check is an ASSERT because the pointer is dereferenced next.
    ASSERT_EQ(made.refresh, &list.traits().editorSlots);
    String shown = made.text;
    // describe is called anew on each signal, so the text comes from the rebuilt row and not from
    // the copy in made.text.
    const zarn::SignalConnection follow = made.refresh->connect([&] { shown = made.describe(); });
    {
        SetupUndoScope scope(item("Hold"), String(u"Timeout"));
        item("Hold")->insertValueT<uint16_t>(VID_MILLISECS, 250);
    }
    // The document's update rebuilds the list, which tells the editor.
    EXPECT_EQ(shown, u"Timeout: 250ms => 0");
}

} // namespace
