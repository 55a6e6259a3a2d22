#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeCopyData.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>

#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <string>
#include <vector>

using namespace gaugetest;

namespace {

// Page 2: A, G { B, H { C } }, D.
class GaugeCopyDataTest : public GaugeGroupSetupTest {
protected:
    void SetUp() override
    {
        GaugeGroupSetupTest::SetUp();
        page = loadPage(2);
    }
    zarn::ModelSelection selectionOf(std::initializer_list<const char*> names)
    {
        zarn::ModelSelection selection;
        for (const char* name : names)
            selection.add(page->indexOf(&named(*page, name)));
        return selection;
    }
    std::vector<std::string> topNames() const { return topLevelNames(*page); }

    std::unique_ptr<GaugeModel> page;
};

} // namespace

TEST_F(GaugeCopyDataTest, AGroupTravelsAsOneScopeAndPastesWithFreshUuids)
{
    GaugeCopyData copied(page.get());
    page->copySelection(selectionOf({"G", "D"}), copied);
    Gauge* original = page->gauges()[1].get();
    copied.regenerateOpaliteUuids();
    EXPECT_EQ(copied.scopeCount(), 2u);

    // Through the clipboard's bytes, as another program would read them.
    const zarn::ByteBuffer bytes = copied.saveToBytes();
    GaugeCopyData data(page.get());
    ASSERT_TRUE(data.readFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(data.scopeCount(), 2u);

    const size_t steps = history.position();
    const zarn::ModelSelection pasted = data.paste(zarn::modelRoot());
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Paste Gauge(s)");
    EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D", "G", "D"}));
    ASSERT_EQ(pasted.size(), 2u);
    Gauge* group = page->gaugeAt(pasted.at(0)).get();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->asGroup(), nullptr);
    EXPECT_NE(group, original);
    EXPECT_NE(group->asGroup()->uuid(), original->asGroup()->uuid());
    // The members followed the new group, not the one they were copied from.
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(u8(group->child(0)->name()), "B");
    EXPECT_EQ(original->childCount(), 2);

    history.undo();
    EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D"}));
}

TEST_F(GaugeCopyDataTest, ItemsOfOneScopeMustFollowEachOther)
{
    GaugeCopyData data(page.get());
    data.beginGroup();
    data.addItem(named(*page, "A").item());
    try {
        data.addItem(named(*page, "D").item());
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "GaugeCopyData::addItem unexpected index value due to non-consecutive items");
    }
    data.endGroup();
    EXPECT_THROW(data.endGroup(), zarn::InternalException);
}

TEST_F(GaugeCopyDataTest, BytesThatHoldNoCopiedGaugesAreRefused)
{
    Opalite5::Session other;
    Opalite5::appendItem(other.root(), TID_GROUP);
    zarn::ByteBuffer plainStore;
    ASSERT_EQ(other.saveToBuffer(plainStore), 0u);
    const std::string garbage = "OPALITE but not really a store";
    struct Case {
        const char* name;
        const void* bytes;
        std::size_t size;
    };
    for (const Case& c : {Case{"empty", garbage.data(), 0}, Case{"garbage", garbage.data(), garbage.size()},
                          Case{"store without copy data", plainStore.data(), plainStore.size()},
                          Case{"cut short", plainStore.data(), plainStore.size() / 2}}) {
        SCOPED_TRACE(c.name);
        GaugeCopyData data(page.get());
        EXPECT_FALSE(data.readFromBytes(c.bytes, c.size));
        EXPECT_EQ(data.scopeCount(), 0u);
        EXPECT_EQ(topNames(), (std::vector<std::string>{"A", "G", "D"}));
    }
}
