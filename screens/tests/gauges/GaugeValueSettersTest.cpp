/*
 * Drives a probe gauge's setters and checks what each edit leaves in the setup item, the undo
 * history and the page model's changed signal. The fixture opens the setup, loads page 1 and
 * builds the probe over the item of "Tacho", so the probe and the loaded gauge share one item. A
 * test assigns a member's value, hands that member to its setter and then reads back bytes, step
 * count and notifications. Other tests reach the same setters through the property rows, which
 * adds a comparison with the current value before the write.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/PropDescriptors.h>
#include <screens/gauges/UnknownGauge.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/property/PropertyPolicies.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace gaugetest;

namespace {

// Box has the value 1, so its stored byte differs from the zero that storedBytes fills its buffer
// with.
enum class SetterProbeShape : uint8_t { Cross, Box };

// A kind with one stored value of each width, bound to properties the way
// the kinds bind theirs.
class SetterProbeGauge : public UnknownGauge {
public:
    using UnknownGauge::UnknownGauge;

    // The opaque 0x33 grey is also the default that loadLineColour falls back to when the item
    // holds no colour.
    VidProperty<VID_LINE_RGB, zarn::Rgba> line{zarn::Rgba{0x33, 0x33, 0x33, 0xFF}};
    VidProperty<VID_X_AXIS_START, double> xStart{0.0};
    VidProperty<VID_DRAW_CENTRE, bool> drawCentre{false};
    // The third template argument is the stored type where it differs from the member's: signed in
    // memory, unsigned 16-bit in the item. The enumeration below is stored as uint8_t in the same
    // way.
    VidProperty<VID_RT_X_CENTRE, int16_t, uint16_t> centreX{0};
    VidProperty<VID_XHAIR_TYPE, SetterProbeShape, uint8_t> shape{SetterProbeShape::Cross};
    // A plain member without a VID: nothing stores it by itself, and it reaches the item only by
    // way of xStart.
    double preview = 0.0;

    double previewValue() const { return preview; }
    // Passes the value on to xStart, so that an edit through the accessor property leaves stored
    // bytes and an undo step to check. The member must be assigned before the setter call, because
    // the setter is given the property and not a value.
    void setPreviewValue(const double& value)
    {
        preview = value;
        xStart.value = value;
        setXAxisStart(xStart);
    }

    // The base's rows are not added, so the set holds just these two. Their order matters:
    // property(0) is xStart and property(1) the preview.
    void defineProperties(MultiProperties& set) override
    {
        zarn::RealPropertyPolicy real;
        real.allowEmpty = true;
        addVidProperty(set, xStart, real, propinfo::gauge::minimumValueX());
        set.addAccessorProperty(*this, &SetterProbeGauge::previewValue, &SetterProbeGauge::setPreviewValue, real,
                                propinfo::gauge::inputPreviewValueX());
    }
};

class GaugeValueSettersTest : public GaugeSetupTest {
protected:
    void SetUp() override
    {
        GaugeSetupTest::SetUp();
        page = loadPage(1);
        gauge = std::make_shared<SetterProbeGauge>(page.get(), gaugeNamed(*page, "Tacho").item());
        // Compares addresses because the loaded "Tacho" gauge stands on the same item; only
        // signals for the probe count. Once a test resets the probe the pointer is null and
        // matches no gauge.
        page->changed.connect([this](Gauge& changed) {
            if (&changed == gauge.get())
                ++changes;
        });
    }

    // The buffer takes the stored size, so a value written at another width shows up as a string
    // of another length.
    std::string storedBytes(uint16_t vid) const
    {
        std::string bytes(gauge->item()->valueSize(vid), '\0');
        gauge->item()->getValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
        return bytes;
    }
    // A fresh property each time: an edit refreshes the gauge's set.
    zarn::PropertyPtr property(std::size_t row) { return gauge->properties().flatList().rows().at(row)->property; }

    // Declared before the gauge, so it is destroyed after it: the probe was given a raw pointer to
    // this model.
    std::unique_ptr<GaugeModel> page;
    std::shared_ptr<SetterProbeGauge> gauge;
    int changes = 0;
};

// Copies the value in the machine's own byte order. The hand-written byte strings in the cases put
// the low byte first.
template <class T>
std::string bytesOf(T value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Every case must leave one step and one notification, and must survive an undo and a redo. The
// cases run on one gauge and their edits stay in place, so each compares with counts taken just
// before it.
TEST_F(GaugeValueSettersTest, EachSetterWritesItsMemberAtItsWidthAsOneUndoStep)
{
    struct Case {
        const char* name;
        uint16_t vid;
        std::function<void(SetterProbeGauge&)> set;
        std::string bytes;
    };
    const Case cases[] = {
        {"line colour, alpha not stored", VID_LINE_RGB,
         [](SetterProbeGauge& g) {
             // The alpha of 0x40 must not reach the item: the expected bytes are 01 02 03 00, red
             // first. The string is built with an explicit length because it contains a zero byte.
             g.line.value = {1, 2, 3, 0x40};
             g.setLineColour(g.line);
         },
         std::string("\x01\x02\x03\x00", 4)},
        {"real", VID_X_AXIS_START,
         [](SetterProbeGauge& g) {
             g.xStart.value = 2.5;
             g.setXAxisStart(g.xStart);
         },
         bytesOf(2.5)},
        {"flag as exactly 1", VID_DRAW_CENTRE,
         [](SetterProbeGauge& g) {
             g.drawCentre.value = true;
             g.setDrawCentre(g.drawCentre);
         },
         std::string("\x01", 1)},
        {"signed 16-bit", VID_RT_X_CENTRE,
         [](SetterProbeGauge& g) {
             // -5 is 0xFFFB in 16 bits, stored as FB FF.
             g.centreX.value = -5;
             g.setCentreX(g.centreX);
         },
         std::string("\xFB\xFF", 2)},
        {"enumeration as one byte", VID_XHAIR_TYPE,
         [](SetterProbeGauge& g) {
             g.shape.value = SetterProbeShape::Box;
             g.setCrossHairType(g.shape);
         },
         std::string("\x01", 1)},
        {"VID chosen at run time", VID_DIVISOR, [](SetterProbeGauge& g) { g.setVidUndoable<int32_t>(VID_DIVISOR, 7); },
         bytesOf(int32_t{7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool had = gauge->item()->hasValue(c.vid);
        const std::size_t steps = history.entryCount();
        const int told = changes;
        c.set(*gauge);
        EXPECT_EQ(storedBytes(c.vid), c.bytes);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");
        // Read before the undo and redo below, so nothing they may signal enters the count.
        EXPECT_EQ(changes, told + 1);
        history.undo();
        // Undoing the first write of a value has to remove it again, not leave a zero behind.
        EXPECT_EQ(gauge->item()->hasValue(c.vid), had);
        history.redo();
        EXPECT_EQ(storedBytes(c.vid), c.bytes);
    }
}

TEST_F(GaugeValueSettersTest, SettersJoinAnOpenStep)
{
    const std::size_t steps = history.entryCount();
    {
        // On their own the two setters would make two steps with the generic text. The inner block
        // ends the scope, and with it the step, before the history is counted.
        SetupUndoScope scope(*setup, zarn::String(u"Edit"));
        gauge->centreX.value = 4;
        gauge->setCentreX(gauge->centreX);
        gauge->drawCentre.value = true;
        gauge->setDrawCentre(gauge->drawCentre);
    }
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Edit");
}

TEST_F(GaugeValueSettersTest, InsideAnUpdateTheModelIsToldOnceWhenItEnds)
{
    gauge->beginUpdate();
    gauge->centreX.value = 4;
    gauge->setCentreX(gauge->centreX);
    gauge->xStart.value = 1.5;
    gauge->setXAxisStart(gauge->xStart);
    // Both setters have run by now, yet the model has heard nothing; ending the update reports
    // them as one change.
    EXPECT_EQ(changes, 0);
    gauge->endUpdate();
    EXPECT_EQ(changes, 1);
}

TEST_F(GaugeValueSettersTest, AnotherWidthIsRefusedBeforeAnythingIsWritten)
{
    const std::size_t steps = history.entryCount();
    EXPECT_THROW(
        {
            try {
                // The colour takes four bytes and int16_t has two. The inner handler checks the
                // message and throws again, so that the outer macro still sees the exception type.
                gauge->setVidUndoable<int16_t>(VID_LINE_RGB, 1);
            } catch (const zarn::InternalException& e) {
                EXPECT_EQ(u8(e.message()), "ValueInterface::insertValueT: incorrect sizeof");
                throw;
            }
        },
        zarn::InternalException);
    EXPECT_FALSE(gauge->item()->hasValue(VID_LINE_RGB));
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(changes, 0);

    // Loading checks the width too, even though the item holds no colour at this point.
    VidProperty<VID_LINE_RGB, uint16_t> narrow{0};
    EXPECT_THROW(gauge->loadLineColour(narrow), zarn::InternalException);
}

TEST_F(GaugeValueSettersTest, LineColourLoadsOpaqueOrTheDefault)
{
    // A load without a stored value returns false but still overwrites the member, here replacing
    // the nines with the default.
    gauge->line.value = {9, 9, 9, 9};
    EXPECT_FALSE(gauge->loadLineColour(gauge->line));
    EXPECT_EQ(gauge->line.value, (zarn::Rgba{0x33, 0x33, 0x33, 0xFF}));

    // The member keeps the given alpha of 0x80 until the next load, which yields 255 because alpha
    // is not stored.
    gauge->changeLineColour(gauge->line, {10, 20, 30, 0x80});
    EXPECT_EQ(gauge->line.value, (zarn::Rgba{10, 20, 30, 0x80}));
    EXPECT_TRUE(gauge->loadLineColour(gauge->line));
    EXPECT_EQ(gauge->line.value, (zarn::Rgba{10, 20, 30, 0xFF}));
}

TEST_F(GaugeValueSettersTest, ChangingTheLineColourToItsValueWritesNothing)
{
    const std::size_t steps = history.entryCount();
    // The comparison is with the member, not with the item: the default is not written out even
    // though the item has no colour yet.
    gauge->changeLineColour(gauge->line, gauge->line.value);
    EXPECT_FALSE(gauge->item()->hasValue(VID_LINE_RGB));
    EXPECT_EQ(history.entryCount(), steps);
    // Only the alpha differs: still a change.
    gauge->changeLineColour(gauge->line, {0x33, 0x33, 0x33, 0x10});
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(GaugeValueSettersTest, APropertySetToItsValueLeavesNoStep)
{
    // The first edit makes 3 the current value; the counts are taken after it, so the repeated 3
    // must leave them as they are.
    property(0)->setValueText(zarn::String(u"3"));
    const std::size_t steps = history.entryCount();
    const int told = changes;
    property(0)->setValueText(zarn::String(u"3"));
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(changes, told);
    property(0)->setValueText(zarn::String(u"4"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(storedBytes(VID_X_AXIS_START), bytesOf(4.0));
}

// The store drops a write of the bytes it holds; a NaN of another sign
// shows that the edit reached it.
TEST_F(GaugeValueSettersTest, ARealPropertySetFromNaNToNaNStillWrites)
{
    // NaN compares unequal even to itself, so a check for an unchanged value cannot hold back this
    // edit. Starting from the negated NaN makes the bytes differ in the sign bit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    gauge->xStart.value = -nan;
    gauge->setXAxisStart(gauge->xStart);
    const std::size_t steps = history.entryCount();
    const int told = changes;
    property(0)->setVariant(zarn::Variant(nan));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(changes, told + 1);
    EXPECT_EQ(storedBytes(VID_X_AXIS_START), bytesOf(nan));
}

TEST_F(GaugeValueSettersTest, AccessorPropertiesGoThroughTheGaugesMembers)
{
    const std::size_t steps = history.entryCount();
    property(1)->setValueText(zarn::String(u"7.5"));
    EXPECT_EQ(gauge->preview, 7.5);
    EXPECT_EQ(storedBytes(VID_X_AXIS_START), bytesOf(7.5));
    EXPECT_EQ(history.entryCount(), steps + 1);
    // Sets the member behind the property's back: the text must come from the getter at the time
    // of the call, not from a copy kept at the last edit.
    gauge->preview = 1.25;
    EXPECT_EQ(u8(property(1)->valueText()), "1.25");
}

TEST_F(GaugeValueSettersTest, AnAccessorPropertyOfADeadGaugeRefusesGetAndSet)
{
    // This set is separate from the gauge's own, so the property in it outlives the gauge.
    MultiProperties other(setup.get());
    zarn::RealPropertyPolicy real;
    const zarn::PropertyPtr preview = other.addAccessorProperty(
        *gauge, &SetterProbeGauge::previewValue, &SetterProbeGauge::setPreviewValue, real,
        propinfo::gauge::inputPreviewValueX());
    using Typed = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::UndoPropertyPolicy<zarn::RealPropertyPolicy>>;
    // The typed interface is needed because value() and setValue() throw on a dead gauge, whereas
    // valueText() just returns an empty text.
    auto* typed = dynamic_cast<Typed*>(preview.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->value(), 0.0);
    gauge.reset();
    EXPECT_TRUE(preview->isExpired());
    EXPECT_THROW(typed->value(), zarn::ObjectExpiredException);
    EXPECT_THROW(typed->setValue(2.0), zarn::ObjectExpiredException);
    EXPECT_TRUE(preview->valueText().empty());
}

} // namespace
