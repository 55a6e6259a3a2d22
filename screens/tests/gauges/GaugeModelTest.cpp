#include "GaugeTestSetup.h"

#include <screens/gauges/UnknownGauge.h>

#include <opalite5/Identifiers.h>

using namespace gaugetest;

namespace {

class GaugeModelTest : public GaugeSetupTest {};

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

    setup->setAsynchronousUpdates(true);
    page->gauge(1)->notifyChanged();
    page->gauge(1)->notifyChanged();
    EXPECT_EQ(refreshed.size(), 1u);
    EXPECT_TRUE(page->hasPendingRefresh());
    page->refreshPending();
    EXPECT_EQ(refreshed, (std::vector<Gauge*>{page->gauge(0), page->gauge(1)}));
    EXPECT_FALSE(page->hasPendingRefresh());
    setup->setAsynchronousUpdates(false);

    page->setImporting(true);
    page->gauge(2)->notifyChanged();
    EXPECT_EQ(refreshed.size(), 2u);
}

TEST_F(GaugeModelTest, ImportingStoresWithoutClamping)
{
    auto page = loadPage(1);
    page->setImporting(true);
    Gauge& gauge = *page->gauge(3);
    gauge.setWidth(500);
    EXPECT_EQ(gauge.size().width, 500);
    uint16_t stored = 0;
    gauge.item()->getValueTP<uint16_t>(VID_SIZEX, &stored);
    EXPECT_EQ(stored, 500);
}

TEST_F(GaugeModelTest, LoadingTwiceStartsAfresh)
{
    auto page = loadPage(1);
    page->load();
    EXPECT_EQ(page->size(), 4u);
    page->gauge(0)->setName(zarn::String(u"Narrow"));
    EXPECT_FALSE(page->hasName(zarn::String(u"Wide")));
}

TEST_F(GaugeModelTest, APageWithoutItemHasNoGauges)
{
    GaugeModel page(*setup, nullptr, 7);
    page.load();
    EXPECT_EQ(page.size(), 0u);
    EXPECT_EQ(page.createGauge(nullptr), nullptr);
}

TEST_F(GaugeModelTest, AGaugeHeldPastItsModelNoLongerReachesIt)
{
    auto page = loadPage(1);
    std::shared_ptr<Gauge> kept = page->gauge(3)->shared_from_this();
    page.reset();
    EXPECT_EQ(kept->model(), nullptr);
    // A change of its item reaches a gauge that left its model no more.
    SetupUndoScope scope(*setup, zarn::String(u"Move"));
    kept->item()->setValueT<uint16_t>(VID_POSX, 7);
    scope.close();
    EXPECT_EQ(kept->rect().x, 20);
}

TEST_F(GaugeModelTest, AGaugeLetGoOfWritesNothing)
{
    auto page = loadPage(1);
    std::shared_ptr<Gauge> kept = page->gauge(3)->shared_from_this();
    page.reset();
    const size_t steps = history.entryCount();
    kept->setWidth(100);
    kept->setRect({1, 2, 3, 4});
    kept->setName(zarn::String(u"Gone"));
    MultiProperties& set = kept->properties();
    set.flatList().rows()[1]->property->setValueText(zarn::String(u"9"));
    uint16_t stored = 0;
    kept->item()->getValueTP<uint16_t>(VID_SIZEX, &stored);
    EXPECT_EQ(stored, 60);
    EXPECT_EQ(getStringOf(*kept->item()), "Tacho");
    EXPECT_EQ(history.entryCount(), steps);
}
