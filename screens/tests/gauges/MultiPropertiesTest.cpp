/*
 * Checks how a property set shows the properties of other sets through proxies and combines those
 * of several gauges. Tests build a second set beside the gauge's own, fill it by selection, by
 * showing a set or by the separate combining steps, then compare the row keys and edit through the
 * rows. An edit of a proxy must reach the gauges behind it, and changes of the shown set must be
 * passed on. The lifetimes differ on purpose: a shown set may die before the set that displays it.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/MultiProperties.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextGauge.h>

#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <algorithm>

using namespace gaugetest;

namespace {

// Lists the keys in row order and keeps repeats, so a duplicated row shows up in the result.
std::vector<std::string> keys(const MultiProperties& set)
{
    std::vector<std::string> result;
    for (const auto& row : set.flatList().rows())
        result.push_back(u8(row->description->key));
    return result;
}

class MultiPropertiesTest : public GaugeSetupTest {};

// Combining the properties of several gauges, over the group setup.
class MultiPropertiesCombineTest : public GaugeGroupSetupTest {
protected:
    // Each call makes a new description object. Two sets described this way can match only by key,
    // not by sharing a description.
    static zarn::PropInfoPtr info(const char* key, const char* category, int flags = 0)
    {
        return std::make_shared<const zarn::PropInfo>(key, zarn::String(u"Label"), zarn::String(), zarn::String(),
                                                      zarn::fromUtf8(category), flags);
    }
    // Both accessors hold a reference to the variable, so it must still exist whenever the
    // property is read or edited.
    static void addText(MultiProperties& set, const zarn::PropInfoPtr& description, zarn::String& value)
    {
        set.addAccessorProperty([&value] { return value; }, [&value](const zarn::String& text) { value = text; },
                                zarn::StringPropertyPolicy{}, description);
    }
    static void addNumber(MultiProperties& set, const zarn::PropInfoPtr& description, int& value)
    {
        set.addAccessorProperty([&value] { return value; }, [&value](const int& v) { value = v; },
                                zarn::SignedIntPolicy{}, description);
    }
};

} // namespace

TEST_F(MultiPropertiesTest, ShowsAGaugesSetThroughProxies)
{
    auto page = loadPage(1);
    Gauge& tacho = gaugeNamed(*page, "Tacho");
    MultiProperties shown(setup.get());
    shown.showSelection(shown, {&tacho});
    EXPECT_EQ(keys(shown), (std::vector<std::string>{"gauge/name", "gauge/left", "gauge/top"}));
    EXPECT_EQ(u8(shown.flatList().rows()[1]->property->valueText()), "20");
    // The edit goes through the proxy to the gauge's own property, which moves the gauge from x =
    // 20 to 25.
    shown.flatList().rows()[1]->property->setValueText(zarn::String(u"25"));
    EXPECT_EQ(tacho.rect().x, 25);
}

TEST_F(MultiPropertiesTest, ShowingASetTwiceAddsNoDuplicates)
{
    auto page = loadPage(1);
    MultiProperties& own = page->gauge(0)->properties();
    MultiProperties shown(setup.get());
    shown.showSet(own);
    shown.showSet(own);
    // "Wide" has three properties; a second showing that only appended would give six.
    EXPECT_EQ(keys(shown).size(), 3u);
}

TEST_F(MultiPropertiesTest, FollowsTheShownSetUntilRebuilt)
{
    auto page = loadPage(1);
    MultiProperties& first = page->gauge(0)->properties();
    MultiProperties& second = page->gauge(1)->properties();
    MultiProperties shown(setup.get());
    int heard = 0;
    shown.changed.connect([&] { ++heard; });
    // The rebuild itself is announced once. From here on a signal of the shown set is passed on as
    // well, which makes the count 2.
    shown.rebuild(first);
    EXPECT_EQ(heard, 1);
    first.changed.emit();
    EXPECT_EQ(heard, 2);
    // Announces itself and drops the link to the first set: the next signal of the first leaves
    // the count at 3, one from the second raises it to 4.
    shown.rebuild(second);
    EXPECT_EQ(heard, 3);
    first.changed.emit();
    EXPECT_EQ(heard, 3);
    second.changed.emit();
    EXPECT_EQ(heard, 4);
}

TEST_F(MultiPropertiesTest, ASetThatDiesLeavesItsProxiesInert)
{
    MultiProperties shown(setup.get());
    {
        // The page and its gauges die at the end of this block while the showing set lives on with
        // proxies to them.
        auto page = loadPage(1);
        shown.rebuild(page->gauge(0)->properties());
        EXPECT_EQ(u8(shown.flatList().rows()[0]->property->valueText()), "Wide");
    }
    EXPECT_TRUE(shown.flatList().rows()[0]->property->isExpired());
    // The source is gone by now, so disconnecting has to cope with a set that no longer exists.
    shown.disconnectAll();
}

TEST_F(MultiPropertiesTest, NoSelectionShowsThePageSet)
{
    MultiProperties pageSet(setup.get());
    pageSet.addAccessorProperty([] { return zarn::String(u"Page"); }, [](const zarn::String&) {},
                                zarn::StringPropertyPolicy{}, propinfo::gauge::caption());
    MultiProperties shown(setup.get());
    // With an empty selection the first argument supplies the rows.
    shown.showSelection(pageSet, {});
    EXPECT_EQ(keys(shown), (std::vector<std::string>{"gauge/caption"}));
}

TEST_F(MultiPropertiesTest, RefreshRebuildsOnlyAShownSet)
{
    auto page = loadPage(1);
    Gauge& gauge = *page->gauge(0);
    MultiProperties& own = gauge.properties();
    // Nothing listens to the set yet, so the refresh leaves it without rows. With a listener
    // connected, the next refresh fills in the three rows and signals once.
    gauge.refreshProperties();
    EXPECT_TRUE(own.flatList().rows().empty());
    int heard = 0;
    own.changed.connect([&] { ++heard; });
    gauge.refreshProperties();
    EXPECT_EQ(own.flatList().rows().size(), 3u);
    EXPECT_EQ(heard, 1);
}

// A value change keeps the shown properties, so that open editors stay and
// only hear the new value; nothing asks the viewers to rebuild.
TEST_F(MultiPropertiesTest, RefreshKeepsTheSamePropertiesWhenOnlyValuesChanged)
{
    auto page = loadPage(1);
    Gauge& gauge = *page->gauge(0);
    MultiProperties& own = gauge.properties();
    int heard = 0;
    own.changed.connect([&] { ++heard; });
    // Holding the pointer keeps this property alive, so a replacement could not turn up at the
    // same address and pass the identity check below.
    const zarn::PropertyPtr left = own.flatList().rows()[1]->property;
    int told = 0;
    struct Counter : zarn::PropertyListener {
        int* count;
        explicit Counter(int* c) : count(c) {}
        void propertyChanged(zarn::Property*) override { ++*count; }
    } counter(&told);
    left->addListener(&counter);
    left->setValueText(zarn::String(u"25"));
    // Discards what the edit itself reported; only the notification from the refresh is to be
    // counted.
    told = 0;
    gauge.refreshProperties();
    EXPECT_EQ(heard, 0);
    ASSERT_EQ(own.flatList().rows().size(), 3u);
    EXPECT_EQ(own.flatList().rows()[1]->property.get(), left.get());
    EXPECT_FALSE(left->isExpired());
    EXPECT_EQ(u8(left->valueText()), "25");
    EXPECT_EQ(told, 1);
    // The list holds a pointer to a local object, which must be taken out before that object goes.
    left->removeListener(&counter);
}

TEST_F(MultiPropertiesCombineTest, SeveralGaugesShowOnlyWhatAllHaveAndEditAll)
{
    auto page = loadPage(2);
    Gauge& text = *page->addGauge(TextGauge::kTypeCode, {10, 10, 40, 20});
    Gauge& shape = *page->addGauge(ShapeGauge::kTypeCode, {60, 60, 30, 30});
    const std::vector<std::string> textKeys = keys(text.properties());
    const std::vector<std::string> shapeKeys = keys(shape.properties());
    MultiProperties shown(setup.get());
    shown.showSelection(shown, {&text, &shape});
    const std::vector<std::string> combined = keys(shown);
    // In the first gauge's order, and only keys both have.
    std::vector<std::string> expected;
    // Built from the two key lists instead of written out, so the check does not depend on the
    // exact properties of either kind.
    for (const std::string& key : textKeys)
        if (std::find(shapeKeys.begin(), shapeKeys.end(), key) != shapeKeys.end())
            expected.push_back(key);
    EXPECT_EQ(combined, expected);
    // At least one key of the text gauge must have been dropped, or the filtering would not have
    // been tested.
    EXPECT_LT(combined.size(), textKeys.size());
    ASSERT_EQ(std::count(combined.begin(), combined.end(), "gauge/left"), 1);

    // The position in the key list is also the row index, because keys() walks the rows in order.
    const auto left = std::find(combined.begin(), combined.end(), "gauge/left") - combined.begin();
    shown.flatList().rows()[static_cast<size_t>(left)]->property->setValueText(zarn::String(u"25"));
    EXPECT_EQ(text.rect().x, 25);
    EXPECT_EQ(shape.rect().x, 25);
}

TEST_F(MultiPropertiesCombineTest, AGroupOffersItsOwnButNotItsMembersLayoutOrName)
{
    auto page = loadPage(2);
    // G holds "B" and the group "H", whose member is "C"; none of their names and places may
    // appear beside the group's own.
    Gauge& g = named(*page, "G");
    MultiProperties shown(setup.get());
    shown.showSelection(shown, {&g});
    // The members have only a name and a place: the group shows its own three.
    EXPECT_EQ(keys(shown), (std::vector<std::string>{"gauge/name", "gauge/left", "gauge/top"}));
}

TEST_F(MultiPropertiesCombineTest, GroupMembersShareOnlyCompatibleKeysInOrderOfFirstUse)
{
    MultiProperties first(setup.get());
    MultiProperties second(setup.get());
    zarn::String name1(u"one"), name2(u"two"), caption1(u"c1"), caption2(u"c2"), solo(u"s");
    int left1 = 1, left2 = 2, mixed1 = 3, width2 = 4;
    zarn::String mixed2(u"text");
    // The name and left keys are in both sets, yet the group's flow excludes them. The mixed key
    // is a number here and a text in the second set, and the solo key is barred from combining by
    // its flag.
    addText(first, info("gauge/name", "design"), name1);
    addNumber(first, info("gauge/left", "layout"), left1);
    addNumber(first, info("test/mixed", "design"), mixed1);
    addText(first, info("gauge/caption", "design"), caption1);
    addText(first, info("test/solo", "design", zarn::PropertyDescription::kNoMulti), solo);
    addNumber(second, info("test/width", "design"), width2);
    addText(second, info("test/mixed", "design"), mixed2);
    addText(second, info("gauge/caption", "design"), caption2);
    addText(second, info("gauge/name", "design"), name2);
    addNumber(second, info("gauge/left", "layout"), left2);

    MultiProperties shown(setup.get());
    // The order counts: clear, add every set, filter, then build the rows. Caption comes first
    // because the first set introduced it; width follows from the second set.
    shown.clearCombination();
    shown.addObject(first);
    shown.addObject(second);
    shown.dropExcludedOrMixed();
    shown.buildCombined();
    // A group's flow keeps keys only one member has; the solo one never combines.
    EXPECT_EQ(keys(shown), (std::vector<std::string>{"gauge/caption", "test/width"}));
    // Row 0 is the caption, which both sets have, so one edit has to change both variables.
    shown.flatList().rows()[0]->property->setValueText(zarn::String(u"both"));
    EXPECT_EQ(u8(caption1), "both");
    EXPECT_EQ(u8(caption2), "both");

    // The selection's flow keeps only the keys both have, mixed or not.
    MultiProperties common(setup.get());
    common.clearCombination();
    common.addObject(first);
    common.addObject(second);
    // Name, left and caption remain, in the first set's order. Width is in one set only, and the
    // key held as a number in one and a text in the other does not appear.
    common.keepCommon();
    common.buildCombined();
    EXPECT_EQ(keys(common), (std::vector<std::string>{"gauge/name", "gauge/left", "gauge/caption"}));
}
