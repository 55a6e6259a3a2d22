// The gauge colour map on a real setup: binding, writes through the input's
// modifier chain, one signal per update, shared presets and undo.
#include <screens/colours/GaugeColourMap.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <memory>

using zarn::RCPtr;
using zarn::Rgba;

namespace {

// One id goes to the gauge's reference, to the map's bind and to the modifier chain, so the
// fixture and the map under test look at the same input.
constexpr uint16_t kGaugeColourMapInput = 66;

// Builds a custom map whose shade sets just the colours: 100 and 200 give stops at the same places
// but unequal maps. The range 10 to 90 differs from a new map's 0 to 100, so a test can tell a
// stored range from a default one.
ColourMap gaugeColourMapCustom(uint8_t shade)
{
    ColourMap map;
    map.insertBreakpoint(Rgba{shade, 0, 0, 255}, 0.0);
    map.insertBreakpoint(Rgba{0, shade, 0, 255}, 0.5);
    map.insertBreakpoint(Rgba{0, 0, shade, 255}, 1.0);
    map.start = 10;
    map.end = 90;
    return map;
}

// Holds a gauge with an input that has a source but no colour node yet. The map is bound after the
// preparation, and the tests count from there: signals starts at 0 and steps is the history's
// length at that moment.
class GaugeColourMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        model->setUndoHandler(&history);
        root = model->rootItem();
        ASSERT_TRUE(root);
        {
            // The block closes this scope before the history is cleared, so the preparation does
            // not stay behind as a step that a test's undo could reach.
            SetupUndoScope scope(*model, zarn::String(u"Prepare"));
            if (!root->childItem(TID_COLOUR_GRADIENT, 0))
                root->insertItem(TID_COLOUR_GRADIENT, -1)->setUtf8(VID_NAME, "Default Gradient");
            source = model->createOutput(zarn::String(u"Oil Temp"), 0);
            gauge = root->insertItem(TID_GAUGE, -1);
            ASSERT_TRUE(gauge);
            gauge->setUtf8(VID_NAME, "Warning");
            ASSERT_TRUE(gauge->setReference(kGaugeColourMapInput, VID_NAME, source));
        }
        history.clear();
        // Tests compare with steps plus a number, so they do not depend on what length a cleared
        // history reports.
        steps = history.entryCount();
        map.bind(gauge, kGaugeColourMapInput);
        map.changed.connect([this] { ++signals; });
    }
    void TearDown() override
    {
        // The map lets go while the model and gauge still live. The handler comes off because
        // history is declared after model and is therefore destroyed before it; the model would
        // otherwise keep a pointer to a dead object.
        map.unbind();
        model->setUndoHandler(nullptr);
    }

    // Builds a new chain for each call, so the answer follows the store after an undo or a
    // removal. It is empty while the input has no colour node.
    RCPtr<SetupItem> node() const { return InputModifierChain(gauge, kGaugeColourMapInput).colourGradientModifier(); }
    uint8_t enabledFlag() const
    {
        // Starts at a value that is neither 0 nor 1, so a read that fills nothing in cannot pass
        // for off or on.
        uint8_t flag = 0xFF;
        gauge->getValueTP(VID_BOOL, &flag);
        return flag;
    }

    std::shared_ptr<SetupModel> model;
    zarn::CommandHistory history;
    RCPtr<SetupItem> root;
    RCPtr<SetupItem> source;
    RCPtr<SetupItem> gauge;
    GaugeColourMap map;
    int signals = 0;
    size_t steps = 0;
};

} // namespace

TEST(GaugeColourMap, UnboundRefusesWritesAndReadsOff)
{
    GaugeColourMap unbound;
    try {
        // Writing needs a bound gauge and throws without one, while reading the same unbound map
        // below simply gives style None.
        unbound.setValue(gaugeColourMapCustom(200));
        FAIL() << "an unbound map wrote";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"GaugeColourMap::setValue gauge_ is null"));
    }
    EXPECT_EQ(unbound.value().style, colourmapstyle::None);
    // A new map: the range 0 to 100, no preset, no colours.
    const GaugeColourMap fresh;
    EXPECT_EQ(fresh.gauge(), nullptr);
    GaugeColourMap unread;
    EXPECT_EQ(unread.value().start, 0.0);
    EXPECT_EQ(unread.value().end, 100.0);
    EXPECT_TRUE(unread.value().preset.empty());
    EXPECT_TRUE(unread.value().breakpoints.empty());
}

TEST_F(GaugeColourMapTest, AWriteGoesIntoTheChainAsOneStepAndOneSignal)
{
    EXPECT_EQ(map.value().style, colourmapstyle::None);
    EXPECT_FALSE(node());

    const ColourMap custom = gaugeColourMapCustom(200);
    map.setValue(custom);
    // The node, its stops and the enabled flag are written by one setValue call and have to share
    // one undo step.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(signals, 1);
    ASSERT_TRUE(node());
    // One group per breakpoint: the custom map has stops at 0.0, 0.5 and 1.0, hence three.
    EXPECT_EQ(node()->itemCount(TID_GROUP), 3);
    EXPECT_EQ(enabledFlag(), 1);
    EXPECT_EQ(map.value(), custom);

    // The same map again writes nothing and makes no step.
    const uint64_t before = model->changeCount();
    map.setValue(custom);
    // The change count is compared as well as the history, because a rewrite of equal values could
    // leave the step count alone and still touch the model.
    EXPECT_EQ(model->changeCount(), before);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(signals, 1);
}

TEST_F(GaugeColourMapTest, StyleNoneRemovesTheNode)
{
    map.setValue(gaugeColourMapCustom(100));
    ASSERT_TRUE(node());
    // A default map has style None. Writing it is how the colour map is switched off: the node
    // goes, and the flag turns to 0 instead of staying at 1.
    ColourMap off;
    map.setValue(off);
    EXPECT_FALSE(node());
    EXPECT_EQ(enabledFlag(), 0);
    EXPECT_EQ(map.value().style, colourmapstyle::None);
    EXPECT_TRUE(map.value().breakpoints.empty());
}

TEST_F(GaugeColourMapTest, OneSignalPerUpdateAndNoneWhileUnread)
{
    // A freshly bound map is unread: it speaks only once it has been read.
    map.value();
    map.setValue(gaugeColourMapCustom(100));
    ASSERT_EQ(signals, 1);
    // This read arms the map again after the signal that setValue caused; without it the change
    // below would pass in silence.
    map.value();
    const RCPtr<SetupItem> gradient = node();
    {
        SetupUndoScope scope(*model, zarn::String(u"Two changes"));
        gradient->setValueT<double>(VID_MIN, 1.0);
        gradient->setValueT<double>(VID_MAX, 2.0);
        // Both values are written, yet the count still stands at 1: the signal waits for the scope
        // to close and then stands for both changes.
        EXPECT_EQ(signals, 1);
    }
    EXPECT_EQ(signals, 2);
    // Not read since: a further change says nothing more.
    {
        SetupUndoScope scope(*model, zarn::String(u"Unread"));
        gradient->setValueT<double>(VID_MAX, 3.0);
    }
    EXPECT_EQ(signals, 2);
    // Silence does not mean stale values. The start comes from the first update and the end from
    // the second, unannounced one, and reading them here arms the map for the last update.
    EXPECT_EQ(map.value().start, 1.0);
    EXPECT_EQ(map.value().end, 3.0);
    {
        SetupUndoScope scope(*model, zarn::String(u"Read"));
        gradient->setValueT<double>(VID_MAX, 4.0);
    }
    EXPECT_EQ(signals, 3);
}

// The gauge's item holds its other values too: writing them leaves the map
// as it reads, and says nothing; a change of the map still does.
TEST_F(GaugeColourMapTest, AChangeOfTheGaugesOtherValuesSaysNothing)
{
    map.setValue(gaugeColourMapCustom(100));
    map.value();
    const int before = signals;
    {
        SetupUndoScope scope(*model, zarn::String(u"Line colour"));
        // This value lives on the same item that the map is bound to, so the map has to tell its
        // own input's changes from the item's others.
        gauge->setValueT<uint32_t>(VID_LINE_RGB, 0xFF102030u);
    }
    EXPECT_EQ(signals, before);
    {
        SetupUndoScope scope(*model, zarn::String(u"Line colour and map"));
        gauge->setValueT<uint32_t>(VID_LINE_RGB, 0xFF405060u);
        // The node's end changes in the same update as the line colour; the mixed update still
        // counts as one signal.
        node()->setValueT<double>(VID_MAX, 7.0);
    }
    EXPECT_EQ(signals, before + 1);
    EXPECT_EQ(map.value().end, 7.0);
    // Undo brings the map back: news again.
    history.undo();
    // The read of the end value just before the undo armed the map; undoing the mixed update puts
    // the end back from 7 to the 90 of the custom map.
    EXPECT_EQ(signals, before + 2);
    EXPECT_EQ(map.value().end, 90.0);
}

TEST_F(GaugeColourMapTest, FollowsTheSharedPresetItem)
{
    RCPtr<SetupItem> preset;
    {
        SetupUndoScope scope(*model, zarn::String(u"Preset"));
        preset = root->insertItem(TID_COLOUR_GRADIENT, -1);
        preset->setUtf8(VID_NAME, "Track");
        gaugeColourMapCustom(50).savePreset(*preset);
    }
    ColourMap shared;
    shared.setSharedPreset(u"Track");
    shared.usePresetMinMax = true;
    map.setValue(shared);
    // The map names its preset by text, while the node holds a reference to the preset item
    // itself. That reference is what lets later edits of the item show through.
    EXPECT_EQ(node()->getReference(65), preset);
    EXPECT_EQ(map.value().breakpoints, gaugeColourMapCustom(50).breakpoints);
    const int before = signals;
    {
        SetupUndoScope scope(*model, zarn::String(u"Edit preset"));
        // Neither the gauge nor its node is written here, just the preset item they lead to. The
        // map was read a few lines up, so it is armed and has to report the edit.
        gaugeColourMapCustom(70).savePreset(*preset);
    }
    EXPECT_EQ(signals, before + 1);
    EXPECT_EQ(map.value().breakpoints, gaugeColourMapCustom(70).breakpoints);
    EXPECT_EQ(map.value().preset, zarn::String(u"Track"));
}

TEST_F(GaugeColourMapTest, UndoAndRedoBringTheStopsBack)
{
    const ColourMap first = gaugeColourMapCustom(10);
    const ColourMap second = gaugeColourMapCustom(20);
    map.setValue(first);
    map.setValue(second);
    EXPECT_EQ(history.entryCount(), steps + 2);
    map.value();
    const int before = signals;
    history.undo();
    // The gauge hears of the undo once.
    EXPECT_EQ(signals, before + 1);
    EXPECT_EQ(map.value(), first);
    // The second undo takes back the first write, which had created the node, so the node itself
    // disappears and not just its stops.
    history.undo();
    EXPECT_EQ(map.value().style, colourmapstyle::None);
    EXPECT_FALSE(node());
    history.redo();
    history.redo();
    EXPECT_EQ(map.value(), second);
    EXPECT_EQ(enabledFlag(), 1);
}

TEST_F(GaugeColourMapTest, UnboundMapsHearNothing)
{
    map.setValue(gaugeColourMapCustom(100));
    const RCPtr<SetupItem> gradient = node();
    map.unbind();
    const int before = signals;
    {
        SetupUndoScope scope(*model, zarn::String(u"After"));
        // The value goes into the store while the map is unbound, so there is no signal, but the
        // later bind has to find 5 instead of the 10 written first.
        gradient->setValueT<double>(VID_MIN, 5.0);
    }
    EXPECT_EQ(signals, before);
    // Bound again, it reads the store afresh.
    map.bind(gauge, kGaugeColourMapInput);
    EXPECT_EQ(map.value().start, 5.0);
}


// Maps hear the end of an update only after a change reached them: a map
// unbound or gone while its change waits is not called, the others still are,
// and a map that waited hears later updates again.
TEST_F(GaugeColourMapTest, AMapLeavingWhileItsChangeWaitsIsNotCalledAndTheOthersAre)
{
    map.value();
    map.setValue(gaugeColourMapCustom(100));
    // The map is read again so that it is armed when the shared change arrives; the two maps made
    // below are read for the same reason.
    map.value();
    const RCPtr<SetupItem> gradient = node();
    auto leaving = std::make_unique<GaugeColourMap>();
    leaving->bind(gauge, kGaugeColourMapInput);
    leaving->value();
    int leavingSignals = 0;
    leaving->changed.connect([&] { ++leavingSignals; });
    GaugeColourMap unbound;
    unbound.bind(gauge, kGaugeColourMapInput);
    unbound.value();
    int unboundSignals = 0;
    unbound.changed.connect([&] { ++unboundSignals; });
    const int before = signals;
    {
        SetupUndoScope scope(*model, zarn::String(u"Leave"));
        // The change comes first, so it already waits for the maps when one is destroyed and
        // another unbound. Were they to leave before it, the test would not reach the case it is
        // for.
        gradient->setValueT<double>(VID_MIN, 7.0);
        leaving.reset();
        unbound.unbind();
    }
    EXPECT_EQ(signals, before + 1);
    EXPECT_EQ(unboundSignals, 0);
    // Reading here does double duty: it checks the new start and arms the map, without which the
    // second update would add no signal.
    EXPECT_EQ(map.value().start, 7.0);
    {
        SetupUndoScope scope(*model, zarn::String(u"Again"));
        gradient->setValueT<double>(VID_MIN, 8.0);
    }
    EXPECT_EQ(signals, before + 2);
    // The counter is a local of the test, not part of the destroyed map, so it can still be read
    // after the map is gone.
    EXPECT_EQ(leavingSignals, 0);
}

