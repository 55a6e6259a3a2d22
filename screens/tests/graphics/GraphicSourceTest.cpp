// Graphic sources on a real setup: what a gauge item resolves to, the file
// source's graphic and release, and a selector channel's entries, values,
// graphics and cache.
#include <screens/graphics/GraphicSource.h>

#include "GraphicSourceTestSupport.h"

#include <opalite5/Identifiers.h>

#include <screens/graphics/GraphicPropertyPolicy.h>

#include <cmath>
#include <limits>

using zarn::GuardedPtr;
using zarn::RCPtr;

namespace {

class GraphicSourceTest : public graphictest::GraphicDocumentTest {
protected:
    // The base opens the setup and fills in `graphics` and `inputs`, so it has to run before the
    // channel is added and its source is asked for.
    void SetUp() override
    {
        GraphicDocumentTest::SetUp();
        channelItem = addSelector(u"Gear icon");
        ASSERT_TRUE(channelItem);
        // The model hands out a general source. asInput() narrows it to the input kind and would
        // be empty for a file source or the null source, which is why the result is asserted.
        input = inputs->inputSourceFor(channelItem)->asInput();
        ASSERT_TRUE(input);
    }
    // The selector's entries take these values, one entry each.
    void setValues(std::initializer_list<double> values)
    {
        // A new selector has two entries and a request for one leaves both, so a list with a
        // single value stops at the count check. Past that check entry n exists for every value
        // written below.
        input->setEntryCount(int(values.size()));
        ASSERT_EQ(input->graphicCount(), int(values.size()));
        int n = 0;
        for (double value : values) {
            // Entry n is the n-th TID_GROUP child of the selector item. The value goes straight
            // onto the setup item and not through the source, so the tests can read it back
            // through the source.
            const RCPtr<SetupItem> entry = input->selectorItem()->item(TID_GROUP, n++);
            entry->setValue(VID_DOUBLE, &value, sizeof value);
        }
    }
    // For comparing graphics by identity. The pointer is null once the source has no graphic, and
    // it guards nothing, so use it within the same expression.
    Graphic* graphicOf(const GuardedPtr<GraphicSource>& source) { return source->graphicAt(0).get(); }

    RCPtr<SetupItem> channelItem;
    GuardedPtr<GraphicSourceInput> input;
};

TEST_F(GraphicSourceTest, AGaugeItemResolvesToItsGraphicBeforeItsInput)
{
    const GuardedPtr<GraphicSource> file = addGraphic("logo.png");
    const RCPtr<SetupItem> both = gaugeItem();
    // The two references are written by hand because storeIn() would leave just one of them, and
    // the order of precedence can only be seen with both in place.
    ASSERT_TRUE(both->setReference(69, VID_FILE_NAME, file->item()));
    ASSERT_TRUE(both->setReference(1, VID_NAME, channelItem));
    const RCPtr<SetupItem> onlyInput = gaugeItem();
    ASSERT_TRUE(onlyInput->setReference(1, VID_NAME, channelItem));

    const struct {
        const char* what;
        RCPtr<SetupItem> gauge;
        // Sources are compared by address: a gauge has to lead to the very source object the
        // models keep, not to an equal one made for the call.
        GraphicSource* expected;
    } cases[] = {
        {"69 over 1", both, file.get()},
        {"input only", onlyInput, input.get()},
        {"no references", gaugeItem(), GraphicSourceNull::instance().get()},
        {"no gauge", nullptr, GraphicSourceNull::instance().get()},
    };
    // A null gauge and a gauge without references both end at the shared null source, so the
    // caller gets an object it can call and not a null pointer.
    for (const auto& c : cases)
        EXPECT_EQ(graphicSourceForGaugeItem(c.gauge).get(), c.expected) << c.what;
    EXPECT_EQ(graphicSourceForBitmapItem(file->item()).get(), file.get());
    EXPECT_EQ(graphicSourceForChannelItem(channelItem).get(), input.get());
}

TEST_F(GraphicSourceTest, EachKindStoresItselfInAGauge)
{
    const GuardedPtr<GraphicSource> file = addGraphic("logo.png");
    const RCPtr<SetupItem> gauge = gaugeItem();

    // storeIn() sets the reference of its own kind and clears the other. Since reference 69 wins
    // when a gauge is resolved, a stale one would hide an input stored later.
    input->storeIn(gauge);
    EXPECT_EQ(gauge->getReference(1).get(), channelItem.get());
    EXPECT_FALSE(gauge->getReference(69));

    // The gauge still refers to the channel from the step above, so this checks the change from
    // one kind to the other and not just a store into an empty gauge.
    file->storeIn(gauge);
    EXPECT_EQ(gauge->getReference(69).get(), file->item().get());
    EXPECT_FALSE(gauge->getReference(1));
    EXPECT_EQ(graphicSourceForGaugeItem(gauge).get(), file.get());

    // Storing the null source is the way to empty a gauge: whichever reference was there is gone
    // afterwards.
    GraphicSourceNull::instance()->storeIn(gauge);
    EXPECT_FALSE(gauge->getReference(69));
    EXPECT_FALSE(gauge->getReference(1));
}

TEST_F(GraphicSourceTest, TheFileSourceAnswersFromItsGraphic)
{
    const GuardedPtr<GraphicSource> file = addGraphic("logo.png", 12, 9);
    EXPECT_EQ(file->name(), u"logo.png");
    EXPECT_EQ(file->fullName(), u"logo.png");
    // The number picks which text is asked for. One that the source has nothing to say for, such
    // as 1 below, gives an empty string and no error.
    EXPECT_EQ(file->text(5), u"logo.png");
    EXPECT_EQ(file->text(17), u"logo.png");
    EXPECT_EQ(file->text(6), u"logo.png") << "no folder: the file name alone";
    EXPECT_EQ(file->text(1), u"");
    EXPECT_EQ(file->graphicCount(), 1);
    // Index 3 is past the single graphic, and a file source has no entry values anyway, so the
    // answer is plain zero.
    EXPECT_EQ(file->valueAt(3), 0.0);
    EXPECT_FALSE(file->isInput());
    EXPECT_FALSE(file->asInput());
    ASSERT_TRUE(graphicOf(file));
    EXPECT_EQ(graphicOf(file)->width(), 12);
    EXPECT_EQ(file->graphicForValue(7.0).get(), graphicOf(file));
    EXPECT_EQ(file->graphicAt(5).get(), graphicOf(file)) << "the index is ignored";
}

TEST_F(GraphicSourceTest, AReleasedFileSourceKeepsItsNameAndTheGaugesReference)
{
    const GuardedPtr<GraphicSource> file = addGraphic("logo.png");
    const RCPtr<SetupItem> gauge = gaugeItem();
    file->storeIn(gauge);
    gauge->setReference(1, VID_NAME, channelItem);
    // A guarded pointer does not keep its graphic alive but turns empty when the graphic is
    // deleted. That lets the test tell a graphic that was destroyed from one the source merely let
    // go of.
    const GuardedPtr<Graphic> held = file->graphicAt(0);
    ASSERT_TRUE(held);

    file->release();
    EXPECT_FALSE(held) << "the graphic died with the release";
    EXPECT_FALSE(file->graphicAt(0));
    // text(5) needs the graphic and goes empty with it, while name() still answers, so the two are
    // not interchangeable after a release.
    EXPECT_EQ(file->text(5), u"");
    EXPECT_EQ(file->name(), u"logo.png");
    EXPECT_TRUE(file->item());
    // The gauge holds both references at this point. Storing a released source must still clear
    // reference 1, but must not take its missing graphic as a reason to drop reference 69.
    file->storeIn(gauge);
    EXPECT_TRUE(gauge->getReference(69)) << "reference 69 stays";
    EXPECT_FALSE(gauge->getReference(1));
}

TEST_F(GraphicSourceTest, APropertyRowShowsTheSourcesNameUntilItDies)
{
    GuardedPtr<GraphicSource> file = addGraphic("logo.png");
    const GraphicSourcePropertyPolicy policy;
    EXPECT_EQ(policy.text(file), u"logo.png");
    EXPECT_EQ(policy.text(GuardedPtr<GraphicSource>(input)), u"Gear icon");
    // Clearing the model's cache ends the file sources in it, so `file` turns empty. The policy
    // has to check the guarded pointer before it asks for a name.
    graphics->clearCache();
    EXPECT_EQ(policy.text(file), u"");
}

TEST_F(GraphicSourceTest, TheNullSourceIsOneEmptyInstance)
{
    // With one shared instance, "no graphic" can be found by comparing pointers, and callers can
    // ask it anything without a null check: the answers are empty, zero or false.
    const GuardedPtr<GraphicSource> null = GraphicSourceNull::instance();
    ASSERT_TRUE(null);
    EXPECT_EQ(null.get(), GraphicSourceNull::instance().get());
    EXPECT_EQ(null->name(), u"");
    EXPECT_EQ(null->graphicCount(), 0);
    EXPECT_FALSE(null->graphicAt(0));
    EXPECT_FALSE(null->graphicForValue(1.0));
    EXPECT_FALSE(null->item());
    EXPECT_FALSE(null->isInput());
    EXPECT_FALSE(null->asInput());
}

TEST_F(GraphicSourceTest, EntriesGiveTheirValuesAndTheInputItsChannelName)
{
    EXPECT_EQ(input->graphicCount(), 2) << "a new selector has two entries";
    setValues({0, 2, 3, 5});
    EXPECT_EQ(input->valueAt(2), 3.0);
    EXPECT_EQ(input->valueAt(9), 0.0) << "no such entry";
    EXPECT_EQ(input->name(), u"Gear icon");
    EXPECT_EQ(input->fullName(), u"Gear icon");
    EXPECT_EQ(input->text(5), u"Gear icon");
    EXPECT_TRUE(input->isInput());
    EXPECT_EQ(input->asInput().get(), input.get());
    EXPECT_EQ(input->item().get(), channelItem.get());
    EXPECT_TRUE(input->channel());

    // Values are compared with their fraction cut off towards zero. 3.7 becomes 3 and finds entry
    // 2, 2.9 becomes 2 and finds entry 1, and -0.5 becomes 0 and finds entry 0, which rounding
    // down would miss. 4.0 lies between the entries 3 and 5 and gives -1, as there is no nearest
    // match.
    const struct {
        double value;
        int entry;
    } cases[] = {
        {3.0, 2},
        {3.7, 2},
        {2.9, 1},
        {-0.5, 0},
        {4.0, -1},
        {std::numeric_limits<double>::quiet_NaN(), -1},
        {1.79e308, -1},
        {-1.79e308, -1},
        {std::numeric_limits<double>::infinity(), -1},
    };
    // NaN, infinity and 1.79e308 fit no integer type, and converting them to one is undefined in
    // C++, so the lookup has to handle them as doubles.
    for (const auto& c : cases)
        EXPECT_EQ(input->entryForValue(c.value), c.entry) << c.value;
}

TEST_F(GraphicSourceTest, HugeValuesCompareTruncatedAndNaNMatchesNothing)
{
    // 1.79e308 is already whole, so truncation leaves it alone and it finds its own entry. NaN is
    // unequal even to itself, so entry 2 can be reached by no value at all.
    setValues({0, 1.79e308, std::nan("")});
    EXPECT_EQ(input->entryForValue(1.79e308), 1);
    EXPECT_EQ(input->entryForValue(std::nan("")), -1) << "not even the NaN entry";
}

TEST_F(GraphicSourceTest, AValueShowsItsEntrysGraphicElseEntryZeros)
{
    const GuardedPtr<GraphicSource> zero = addGraphic("zero.png");
    const GuardedPtr<GraphicSource> three = addGraphic("three.png");
    setValues({0, 1, 3});
    // Entry 0's graphic is kept in the channel's reference 69 and later ones count up from 1000,
    // so entry 2 uses 1001. Entry 1 is left without a graphic on purpose.
    input->setGraphicAt(0, zero->graphicAt(0));
    input->setGraphicAt(2, three->graphicAt(0));
    EXPECT_TRUE(channelItem->getReference(69));
    EXPECT_TRUE(channelItem->getReference(1001));

    EXPECT_EQ(input->graphicForValue(3.0).get(), graphicOf(three));
    EXPECT_EQ(input->graphicForValue(3.7).get(), graphicOf(three));
    EXPECT_EQ(input->graphicForValue(8.0).get(), graphicOf(zero)) << "no entry: entry 0's graphic";
    // Entry 0 steps in only when no entry has the value. 1.0 does find entry 1, so the missing
    // graphic is itself the answer.
    EXPECT_FALSE(input->graphicForValue(1.0)) << "entry 1 has none";
    EXPECT_EQ(input->graphicAt(0).get(), graphicOf(zero)) << "through the graphic model's source";

    // A null graphic removes the reference, and the fallback then has nothing left to show for 8.0
    // either.
    input->setGraphicAt(0, nullptr);
    EXPECT_FALSE(channelItem->getReference(69));
    EXPECT_FALSE(input->graphicForValue(8.0));
}

TEST_F(GraphicSourceTest, TheSameValueAsksTheSelectorOnceWhileItsGraphicLives)
{
    const GuardedPtr<GraphicSource> first = addGraphic("first.png");
    const GuardedPtr<GraphicSource> second = addGraphic("second.png");
    setValues({0, 3});
    // A source of its own: the input model refreshes the ones it keeps after
    // every change of the setup.
    GraphicSourceInput own(channelItem);
    // Edits go through `input` and lookups through `own`, so no edit can touch the cache being
    // tested.
    input->setGraphicAt(1, first->graphicAt(0));
    ASSERT_EQ(own.graphicForValue(3.0).get(), graphicOf(first));

    // The entry has a new graphic now, but 3.0 is still the cached value and its graphic is alive,
    // so `own` answers with the old one until it is refreshed or asked for something else.
    input->setGraphicAt(1, second->graphicAt(0));
    EXPECT_EQ(own.graphicForValue(3.0).get(), graphicOf(first)) << "kept: no second search";
    EXPECT_EQ(own.cachedValue(), 3.0);
    // 3.5 finds the same entry as 3.0, yet the cache compares the value as it was given and not
    // the truncated one, so this misses and picks up the new graphic.
    EXPECT_EQ(own.graphicForValue(3.5).get(), graphicOf(second)) << "another value searches";
    input->setGraphicAt(1, first->graphicAt(0));
    own.refresh();
    EXPECT_EQ(own.graphicForValue(3.5).get(), graphicOf(first)) << "a refresh empties the cache";
    // A release resets the cached value but leaves the source usable: the lookups below go on with
    // the same object.
    own.release();
    EXPECT_EQ(own.cachedValue(), 0.0);

    // NaN differs from every cached value, itself included.
    input->setGraphicAt(0, first->graphicAt(0));
    // NaN has no entry, so what comes back is entry 0's graphic. The change made next must show at
    // once, without a refresh.
    EXPECT_EQ(own.graphicForValue(std::nan("")).get(), graphicOf(first));
    input->setGraphicAt(0, second->graphicAt(0));
    EXPECT_EQ(own.graphicForValue(std::nan("")).get(), graphicOf(second));

    // A lookup that finds nothing is asked again.
    input->setGraphicAt(0, nullptr);
    // No entry has 9.0 and entry 0 is bare. Were this empty answer kept, the graphic set next
    // would stay hidden until a refresh.
    EXPECT_FALSE(own.graphicForValue(9.0));
    input->setGraphicAt(0, first->graphicAt(0));
    EXPECT_EQ(own.graphicForValue(9.0).get(), graphicOf(first));
}

TEST_F(GraphicSourceTest, TheInputModelRefreshesItsSourcesAfterChanges)
{
    const GuardedPtr<GraphicSource> first = addGraphic("first.png");
    const GuardedPtr<GraphicSource> second = addGraphic("second.png");
    setValues({0, 3});
    input->setGraphicAt(1, first->graphicAt(0));
    ASSERT_EQ(input->graphicForValue(3.0).get(), graphicOf(first));
    // 3.0 sits in the cache of `input` here. The new graphic shows only because the model empties
    // that cache after the change; nothing in the test calls refresh().
    input->setGraphicAt(1, second->graphicAt(0));
    EXPECT_EQ(input->graphicForValue(3.0).get(), graphicOf(second));
}

TEST_F(GraphicSourceTest, WithoutASelectorThereAreNoEntries)
{
    // Reference 65 leads from the channel to its selector. Once it is gone, reads must give zero,
    // -1 or nothing, and edits must do nothing.
    channelItem->removeReference(65);
    ASSERT_FALSE(input->selectorItem());
    EXPECT_EQ(input->graphicCount(), 0);
    EXPECT_EQ(input->valueAt(0), 0.0);
    EXPECT_EQ(input->entryForValue(0.0), -1);
    EXPECT_FALSE(input->graphicForValue(0.0));
    input->appendEntry();
    // The minimum of two entries does not apply here: without a selector there is nowhere to put
    // them, and the count stays 0.
    input->setEntryCount(5);
    EXPECT_EQ(input->graphicCount(), 0);
    EXPECT_EQ(input->selfTestIconIndex(), 0);
    EXPECT_EQ(input->selfTestDelay(), 0.0);
    EXPECT_NO_THROW(input->setSelfTestDelay(2.0));
    EXPECT_EQ(input->firstGraphicSize(), std::make_pair(0, 0));
}

TEST_F(GraphicSourceTest, EntryCountsChangeAtTheEnd)
{
    // An appended entry takes the last value plus one, so {0, 5} grown to three ends in 6, and {0,
    // 5, 9} grown to five ends in 10 and 11. Shrinking drops entries from the end and stops at
    // two.
    const struct {
        const char* what;
        std::vector<double> values;
        int count;
        std::vector<double> expected;
    } cases[] = {
        {"append after 0 and 5", {0, 5}, 3, {0, 5, 6}},
        {"append after 0, 5 and 9", {0, 5, 9}, 5, {0, 5, 9, 10, 11}},
        {"one is too few", {0, 5}, 1, {0, 5}},
        {"the same count", {0, 5, 7}, 3, {0, 5, 7}},
        {"shrink to two", {0, 5, 7, 8}, 2, {0, 5}},
    };
    for (const auto& c : cases) {
        // The cases share one selector, so each sets its own starting count and overwrites every
        // value before the call that is tested.
        input->setEntryCount(int(c.values.size()));
        for (size_t n = 0; n < c.values.size(); ++n) {
            double value = c.values[n];
            input->selectorItem()->item(TID_GROUP, int(n))->setValue(VID_DOUBLE, &value, sizeof value);
        }
        input->setEntryCount(c.count);
        ASSERT_EQ(input->graphicCount(), int(c.expected.size())) << c.what;
        for (size_t n = 0; n < c.expected.size(); ++n)
            EXPECT_EQ(input->valueAt(int(n)), c.expected[n]) << c.what << " entry " << n;
    }
    const RCPtr<SetupItem> appended = input->selectorItem()->item(TID_GROUP, 1);
    for (uint16_t vid : {VID_DURATION, VID_ON_TIME, VID_OFF_TIME}) {
        // Starting at -1 shows that a zero read back came from the item and not from the variable.
        double value = -1;
        EXPECT_TRUE(appended->getValue(vid, &value, sizeof value));
        EXPECT_EQ(value, 0.0);
    }
}

TEST_F(GraphicSourceTest, RemovingTheLastEntryDropsItsGraphicReference)
{
    const GuardedPtr<GraphicSource> a = addGraphic("a.png", 4, 3);
    const GuardedPtr<GraphicSource> b = addGraphic("b.png", 5, 3);
    input->removeLastEntry();
    EXPECT_EQ(input->graphicCount(), 2) << "two entries stay";

    input->setEntryCount(3);
    input->setGraphicAt(0, a->graphicAt(0));
    input->setGraphicAt(1, b->graphicAt(0));
    // b.png is on entries 1 and 2. Removing entry 2 must drop only that entry's reference, 1001,
    // and not every reference to the same graphic.
    input->setGraphicAt(2, b->graphicAt(0));
    ASSERT_TRUE(channelItem->getReference(1000));
    ASSERT_TRUE(channelItem->getReference(1001));
    input->removeLastEntry();
    EXPECT_EQ(input->graphicCount(), 2);
    EXPECT_TRUE(channelItem->getReference(69));
    EXPECT_TRUE(channelItem->getReference(1000));
    EXPECT_FALSE(channelItem->getReference(1001));
}

TEST_F(GraphicSourceTest, SizesAndSoleGraphicsFollowTheEntries)
{
    const GuardedPtr<GraphicSource> a = addGraphic("a.png", 4, 3);
    const GuardedPtr<GraphicSource> b = addGraphic("b.png", 5, 2);
    input->setEntryCount(3);
    EXPECT_EQ(input->firstGraphicSize(), std::make_pair(0, 0));
    EXPECT_FALSE(input->isOnlyGraphic(1));
    // Entry 0 stays bare, so the first size is that of the first entry with a graphic. An entry is
    // the only graphic if it has one and no other does, which is why entry 0 fails.
    input->setGraphicAt(1, b->graphicAt(0));
    EXPECT_EQ(input->firstGraphicSize(), std::make_pair(5, 2));
    EXPECT_TRUE(input->isOnlyGraphic(1));
    EXPECT_FALSE(input->isOnlyGraphic(0));
    input->setGraphicAt(2, a->graphicAt(0));
    EXPECT_FALSE(input->isOnlyGraphic(1));
    EXPECT_EQ(input->firstGraphicSize(), std::make_pair(5, 2)) << "entry order";
}

TEST_F(GraphicSourceTest, SelfTestSettingsLiveOnEntryZero)
{
    EXPECT_EQ(input->selfTestIconIndex(), 0);
    input->setSelfTestIconIndex(3);
    input->setSelfTestDelay(1.5);
    EXPECT_EQ(input->selfTestIconIndex(), 3);
    EXPECT_EQ(input->selfTestDelay(), 1.5);
    int32_t stored = 0;
    // Reads entry 0's item directly, past the source, so a setting kept only in memory would be
    // caught.
    EXPECT_TRUE(input->selectorItem()->item(TID_GROUP, 0)->getValue(VID_SELF_TEST_ICON_INDEX, &stored, sizeof stored));
    EXPECT_EQ(stored, 3);
}

TEST_F(GraphicSourceTest, ASharedSelectorIsCopiedBeforeItIsEdited)
{
    const RCPtr<SetupItem> editable = input->editableSelectorItem();
    ASSERT_TRUE(editable);
    // Edits go to the item editableSelectorItem() returns, so it must be the one the channel reads
    // from afterwards; otherwise they would not show.
    EXPECT_EQ(editable.get(), input->selectorItem().get());
}

} // namespace
