#include "GaugeTestSetup.h"

#include <screens/gauges/MultiProperties.h>
#include <screens/gauges/PropDescriptors.h>

using namespace gaugetest;

namespace {

class MultiPropertiesTest : public GaugeSetupTest {
protected:
    static std::vector<std::string> keys(const MultiProperties& set)
    {
        std::vector<std::string> result;
        for (const auto& row : set.flatList().rows())
            result.push_back(u8(row->description->key));
        return result;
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
    shown.rebuild(first);
    EXPECT_EQ(heard, 1);
    first.changed.emit();
    EXPECT_EQ(heard, 2);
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
        auto page = loadPage(1);
        shown.rebuild(page->gauge(0)->properties());
        EXPECT_EQ(u8(shown.flatList().rows()[0]->property->valueText()), "Wide");
    }
    EXPECT_TRUE(shown.flatList().rows()[0]->property->isExpired());
    shown.disconnectAll();
}

TEST_F(MultiPropertiesTest, NoSelectionShowsThePageSet)
{
    MultiProperties pageSet(setup.get());
    pageSet.addAccessorProperty([] { return zarn::String(u"Page"); }, [](const zarn::String&) {},
                                zarn::StringPropertyPolicy{}, propinfo::gauge::caption());
    MultiProperties shown(setup.get());
    shown.showSelection(pageSet, {});
    EXPECT_EQ(keys(shown), (std::vector<std::string>{"gauge/caption"}));
}

TEST_F(MultiPropertiesTest, RefreshRebuildsOnlyAShownSet)
{
    auto page = loadPage(1);
    Gauge& gauge = *page->gauge(0);
    MultiProperties& own = gauge.properties();
    gauge.refreshProperties();
    EXPECT_TRUE(own.flatList().rows().empty());
    int heard = 0;
    own.changed.connect([&] { ++heard; });
    gauge.refreshProperties();
    EXPECT_EQ(own.flatList().rows().size(), 3u);
    EXPECT_EQ(heard, 1);
}
