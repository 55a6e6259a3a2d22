// The differentiator, bitmask and integrator pages: what each shows of its
// sensor, the one value it writes as one undo step, the 16-bit mask upgraded
// on its first edit, and text that is no number writing nothing.

#include "ValuePageTestSupport.h"

#include <channels/pages/ChannelEditorPageSimpleValue.h>

#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"

namespace simplevalue_test {

using channeltest::FileBuilder;
using valuepage_test::ValuePageTest;

// Wheel Speed on AN1 with sensors of the three kinds, and a linear channel.
void simpleValueChannels(FileBuilder& f)
{
    // The three sensors are added without a rate or a mask, and the tests rely on that: a missing
    // value must stay distinguishable from a stored default. Each sensor is appended before its
    // channel links to it by name, at 65 for the sensor and at 1 for the input AN1.
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_DIFFERENTIATOR, "accel diff");
    f.output("Acceleration");
    f.link("Acceleration", 65, "accel diff");
    f.link("Acceleration", 1, "AN1");
    f.append(f.setupItem, TID_BITMASK, "flags mask");
    f.output("Status Flags");
    f.link("Status Flags", 65, "flags mask");
    f.link("Status Flags", 1, "AN1");
    f.append(f.setupItem, TID_INTEGRATOR, "fuel integral");
    f.output("Fuel Used");
    f.link("Fuel Used", 65, "fuel integral");
    f.link("Fuel Used", 1, "AN1");
    f.identityChannel("Wheel Speed", "AN1");
}

class SimpleValuePageTest : public ValuePageTest {
protected:
    // The sensor is looked up on each call, since a conversion replaces it. The channel must exist
    // and have a sensor, because the pointer is dereferenced without a check.
    SetupItem& sensorOf(const char16_t* name) const { return *unified(name).sensor(); }
};

TEST_F(SimpleValuePageTest, TheDifferentiatorShowsOneWithoutAWindowAndWritesTheTypedOne)
{
    open(simpleValueChannels);
    auto* page = new channels::ChannelEditorPageDifferential(frame_);
    // The field gets another value first, so the 1.0 expected below must come from the binding and
    // cannot be left over from construction.
    page->windowEdit()->setValue(7.0);
    const int position = history.position();
    page->setChannel(channel(u"Acceleration"));
    EXPECT_EQ(history.position(), position);
    // The sensor has no rate, and the page shows 1.0 in its place without storing it, which is why
    // the history has not moved.
    EXPECT_EQ(page->windowEdit()->getValue(), 1.0);

    userTypes(*page->windowEdit(), "0.25");
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change period on Acceleration");
    EXPECT_EQ(valueOf<double>(sensorOf(u"Acceleration"), VID_RATE), 0.25);
    // Below the edit's minimum it stops at 0.
    userTypes(*page->windowEdit(), "-3");
    EXPECT_EQ(valueOf<double>(sensorOf(u"Acceleration"), VID_RATE), 0.0);
    // One undo for each of the two edits. The rate is then absent again, not 1.0: the shown
    // default never reached the sensor.
    history.undo();
    history.undo();
    EXPECT_EQ(valueOf<double>(sensorOf(u"Acceleration"), VID_RATE), std::nullopt);
    EXPECT_EQ(page->windowEdit()->getValue(), 1.0) << "the page follows the undo";
}

// An empty optional means that the sensor does not hold that value at all, which is not the same
// as a mask of 0. The expected text is hexadecimal in capitals without leading zeros, so 0x00FF
// reads "FF".
struct MaskCase {
    const char* what;
    std::optional<uint16_t> narrow;
    std::optional<uint32_t> wide;
    const char* shown;
};

// When both masks are present the 32-bit one wins: ABCD1234 is shown and FF is ignored. The last
// case sets the top bit, which would go wrong if the mask passed through a signed 32-bit number.
const MaskCase kMaskCases[] = {
    {"none", std::nullopt, std::nullopt, "0"},
    {"narrow", uint16_t{0x00FF}, std::nullopt, "FF"},
    {"both", uint16_t{0x00FF}, uint32_t{0xABCD1234}, "ABCD1234"},
    {"wide", std::nullopt, uint32_t{0x80000001}, "80000001"},
};

// The parameter describes the masks held before the edit; the edit and its result are the same for
// each case.
class BitmaskPageTest : public SimpleValuePageTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(BitmaskPageTest, ShowsTheWiderMaskItHoldsAndKeepsOnlyThe32BitOneOnAnEdit)
{
    const MaskCase& c = GetParam();
    open([&](FileBuilder& f) {
        simpleValueChannels(f);
        // Masks without a value are left out of the document, so the checks after the undo can
        // tell a restored absence from a written 0.
        if (c.narrow)
            f.set("flags mask", VID_BITMASK, *c.narrow);
        if (c.wide)
            f.set("flags mask", VID_LONG_BITMASK, *c.wide);
    });
    auto* page = new channels::ChannelEditorPageBitmask(frame_);
    const int position = history.position();
    page->setChannel(channel(u"Status Flags"));
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(page->maskEdit()->GetValue().utf8_string(), c.shown);

    userTypes(*page->maskEdit(), "F0F0");
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change bit mask on Status Flags");
    // F0F0 would fit 16 bits, yet it is stored as the 32-bit mask and the 16-bit one is removed.
    // Keeping both would leave two masks that can disagree.
    EXPECT_EQ(valueOf<uint32_t>(sensorOf(u"Status Flags"), VID_LONG_BITMASK), 0xF0F0u);
    EXPECT_FALSE(sensorOf(u"Status Flags").hasValue(VID_BITMASK));

    // Text that is no hexadecimal number is refused, not written as 0.
    userTypes(*page->maskEdit(), "XYZ");
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(page->maskEdit()->GetValue().utf8_string(), "F0F0");

    // One undo is enough, because the refused text made no step and the new mask and the removal
    // of the old one share theirs. Both values must return exactly as the case had them, including
    // absent ones.
    history.undo();
    EXPECT_EQ(valueOf<uint16_t>(sensorOf(u"Status Flags"), VID_BITMASK), c.narrow);
    EXPECT_EQ(valueOf<uint32_t>(sensorOf(u"Status Flags"), VID_LONG_BITMASK), c.wide);
    EXPECT_EQ(page->maskEdit()->GetValue().utf8_string(), c.shown) << "the page follows the undo";
}

// The case's text becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Masks, BitmaskPageTest, ::testing::ValuesIn(kMaskCases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.what; });

TEST_F(SimpleValuePageTest, TheIntegratorWritesNothingButTheSensorKind)
{
    open(simpleValueChannels);
    auto* page = new channels::ChannelEditorPageIntegrator(frame_);
    const int position = history.position();
    page->setChannel(channel(u"Fuel Used"));
    EXPECT_EQ(history.position(), position);
    // Fuel Used already has an integrator, so binding it wrote nothing. Wheel Speed has another
    // kind, and its conversion is the one step this page makes.
    page->setChannel(channel(u"Wheel Speed"));
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change sensor type on channel Wheel Speed");
    EXPECT_EQ(sensorOf(u"Wheel Speed").tid(), TID_INTEGRATOR);
    // A refresh by itself must not write.
    page->update();
    EXPECT_EQ(history.position(), position + 1);
}

TEST_F(SimpleValuePageTest, EachPageGivesAConvertedChannelItsKind)
{
    open(simpleValueChannels);
    struct Case {
        const char* what;
        // A factory lets one loop build three different page classes. Each page is created just
        // before its own round, not when the table is set up.
        std::function<channels::ChannelEditorPage*(wxWindow*)> make;
        uint16_t tid;
    };
    const Case cases[] = {
        {"differentiator", [](wxWindow* p) { return new channels::ChannelEditorPageDifferential(p); }, TID_DIFFERENTIATOR},
        {"bitmask", [](wxWindow* p) { return new channels::ChannelEditorPageBitmask(p); }, TID_BITMASK},
        {"integrator", [](wxWindow* p) { return new channels::ChannelEditorPageIntegrator(p); }, TID_INTEGRATOR},
    };
    // The rounds work on the same channel without undo, so each page converts what the one before
    // left: linear to differentiator, to bitmask, to integrator. Two neighbouring rows of the same
    // kind would break the expected step count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channels::ChannelEditorPage* page = c.make(frame_);
        const int position = history.position();
        page->setChannel(channel(u"Wheel Speed"));
        EXPECT_EQ(history.position(), position + 1);
        EXPECT_EQ(sensorOf(u"Wheel Speed").tid(), c.tid);
        // The page must hold the very item the channel now uses, not the sensor from before the
        // conversion.
        EXPECT_EQ(page->sensorItem().get(), unified(u"Wheel Speed").sensor().get());
        // The page goes before the next round converts the channel, so a single page is bound at a
        // time.
        page->Destroy();
    }
}

TEST_F(SimpleValuePageTest, SimpleValuePagePictures)
{
    open([](FileBuilder& f) {
        simpleValueChannels(f);
        // Stored values that differ from what the pages show for a missing one make the pictures
        // prove that the sensor was read.
        f.set("accel diff", VID_RATE, 0.5);
        f.set("flags mask", VID_LONG_BITMASK, uint32_t{0x00F0FF00});
    });
    pictures("ChannelEditorPageDifferential", wxSize(360, 120), [this](wxWindow* parent) {
        auto* page = new channels::ChannelEditorPageDifferential(parent);
        page->setChannel(channel(u"Acceleration"));
        return page;
    });
    pictures("ChannelEditorPageBitmask", wxSize(360, 120), [this](wxWindow* parent) {
        auto* page = new channels::ChannelEditorPageBitmask(parent);
        page->setChannel(channel(u"Status Flags"));
        return page;
    });
    pictures("ChannelEditorPageIntegrator", wxSize(360, 120), [this](wxWindow* parent) {
        auto* page = new channels::ChannelEditorPageIntegrator(parent);
        page->setChannel(channel(u"Fuel Used"));
        return page;
    });
}

} // namespace simplevalue_test
