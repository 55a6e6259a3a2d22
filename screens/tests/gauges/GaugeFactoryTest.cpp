/*
 * Checks how gauge objects are made from setup items: which type codes give a gauge, an unknown
 * gauge or nothing, and whether the item gets a UUID on the way. Tests that need an item put a
 * fresh one on page 1 and pass it to the factory with a model of that page. makeGauge reads the
 * code from the item, while createGauge is handed it, and the two may answer differently for the
 * same item.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/UnknownGauge.h>

#include <opalite5/Identifiers.h>

#include "zarn/crypto/Uuid.h"

#include <cctype>
#include <optional>
#include <set>

using namespace gaugetest;

namespace {

class GaugeFactoryTest : public GaugeSetupTest {
protected:
    void SetUp() override
    {
        GaugeSetupTest::SetUp();
        model = std::make_unique<GaugeModel>(*setup, pageItem(1), 1);
    }

    // A new gauge item on page 1, with the code when one is given.
    zarn::RCPtr<SetupItem> newItem(std::optional<uint16_t> code)
    {
        zarn::RCPtr<SetupItem> item = pageItem(1)->insertItem(TID_GAUGE, -1);
        if (code)
            item->setValueT<uint16_t>(VID_GAUGE, *code);
        return item;
    }

    static std::string uuidText(const zarn::RCPtr<SetupItem>& item)
    {
        std::string text;
        item->getUtf8(VID_UUID_STR, text);
        return text;
    }

    std::unique_ptr<GaugeModel> model;
};

// Codes 10 and 16 make nothing on either path, though 10 has a type name, HIDDEN. An item without
// a code can go only through makeGauge, as createGauge must be handed one.
TEST_F(GaugeFactoryTest, ItemsThatAreNoGaugeMakeNothing)
{
    for (std::optional<uint16_t> code : {std::optional<uint16_t>(), std::optional<uint16_t>(10),
                                         std::optional<uint16_t>(16)}) {
        SCOPED_TRACE(code ? std::to_string(*code) : "no code");
        const zarn::RCPtr<SetupItem> item = newItem(code);
        EXPECT_EQ(GaugeFactory::makeGauge(model.get(), item), nullptr);
        if (code) {
            EXPECT_EQ(GaugeFactory::createGauge(model.get(), item, *code), nullptr);
        }
    }
    EXPECT_EQ(GaugeFactory::makeGauge(model.get(), nullptr), nullptr);
}

// Kinds without a class yet (and codes no kind uses) load as unknown gauges
// that keep their code; adding one makes nothing.
TEST_F(GaugeFactoryTest, CodesWithoutAClassLoadAsUnknownGaugesKeepingTheirCode)
{
    for (uint16_t code : {uint16_t{17}, uint16_t{18}, uint16_t{21}, uint16_t{22}, uint16_t{99},
                          uint16_t{65535}}) {
        SCOPED_TRACE(code);
        const zarn::RCPtr<SetupItem> item = newItem(code);
        EXPECT_EQ(GaugeFactory::createGauge(model.get(), item, code), nullptr);
        const std::shared_ptr<Gauge> gauge = GaugeFactory::makeGauge(model.get(), item);
        ASSERT_NE(gauge, nullptr);
        EXPECT_NE(dynamic_cast<UnknownGauge*>(gauge.get()), nullptr);
        EXPECT_EQ(gauge->classKey(), "gaugeClass/Unknown");
        EXPECT_EQ(gauge->typeCode(), code);
        EXPECT_EQ(gauge->model(), model.get());
        EXPECT_EQ(gauge->item(), item);
        // Loading writes no UUID here, unlike the making of a new group.
        EXPECT_FALSE(item->hasValue(VID_UUID_STR));
    }
}

// The item holds no code, so 77 can come only from the argument.
TEST_F(GaugeFactoryTest, UnknownGaugeKeepsTheCodeItIsGiven)
{
    const zarn::RCPtr<SetupItem> item = newItem(std::nullopt);
    const std::shared_ptr<Gauge> gauge = GaugeFactory::makeUnknownGauge(model.get(), item, 77);
    EXPECT_EQ(gauge->typeCode(), 77);
    EXPECT_EQ(gauge->classKey(), "gaugeClass/Unknown");
}

// findRow gives null for a code without a row, such as 99. Icon names are the row's iconBase plus
// an ending: ".svg", or the given "16" and ".png".
TEST_F(GaugeFactoryTest, GroupRowMakesAGroupThatSharesItself)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(38);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Group");
    EXPECT_EQ(row->iconBase, "gauge-group");
    EXPECT_EQ(GaugeFactory::findRow(99), nullptr);

    const zarn::RCPtr<SetupItem> item = newItem(38);
    const std::shared_ptr<Gauge> gauge = GaugeFactory::makeGauge(model.get(), item);
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(gauge->asGroup(), nullptr);
    EXPECT_EQ(gauge->classKey(), "gaugeClass/Group");
    EXPECT_EQ(gauge->typeCode(), 38);
    EXPECT_EQ(gauge->svgIcon(), "gauge-group.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"16")), "gauge-group16.png");
    // shared_from_this throws unless a shared_ptr already owns the object, so the factory has to
    // hand the group out in one.
    EXPECT_EQ(gauge->shared_from_this(), gauge);
}

// A group item without a UUID gets one, stored as 32 upper-case hex digits, two for each of 16
// bytes, without dashes.
TEST_F(GaugeFactoryTest, NewGroupsGetDistinctPackedUuids)
{
    std::set<std::string> seen;
    for (int n = 0; n < 3; ++n) {
        const zarn::RCPtr<SetupItem> item = newItem(38);
        ASSERT_NE(GaugeFactory::createGauge(model.get(), item, 38), nullptr);
        const std::string text = uuidText(item);
        ASSERT_EQ(text.size(), 32u);
        for (char c : text)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << text;
        EXPECT_FALSE(zarn::uuidIsNil(getUuid(item.get())));
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
}

// Members link to their group by its UUID, so replacing it on load would cut them off.
TEST_F(GaugeFactoryTest, GroupThatHasAUuidKeepsIt)
{
    const zarn::RCPtr<SetupItem> item = newItem(38);
    item->setUtf8(VID_UUID_STR, "00112233445566778899AABBCCDDEEFF");
    ASSERT_NE(GaugeFactory::makeGauge(model.get(), item), nullptr);
    EXPECT_EQ(uuidText(item), "00112233445566778899AABBCCDDEEFF");
}

// A name must match as a whole: VAL and VALUES give 0, the answer for no match. The 8-bit and
// 16-bit overloads must agree. U+0145 tries the 16-bit one: cut to its low byte 0x45 it would be
// E, and the text would pass as VALUE with code 6.
TEST_F(GaugeFactoryTest, TypeNamesGiveTheirCodeWhateverTheCase)
{
    struct Case {
        const char* name;
        uint16_t code;
    };
    for (const Case& c : {Case{"value", 6}, Case{"Value", 6}, Case{"VALUE", 6}, Case{"VAL", 0}, Case{"VALUES", 0},
                          Case{"", 0}, Case{"HIDDEN", 10}, Case{"group", 38}, Case{"rtacho_bmp", 28},
                          Case{"Arc", 42}, Case{"xhair", 15}, Case{"txt_msg", 25}, Case{"Unknown", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GaugeFactory::typeCodeFromName(std::string_view(c.name)), c.code);
        const std::string ascii(c.name);
        EXPECT_EQ(GaugeFactory::typeCodeFromName(std::u16string(ascii.begin(), ascii.end())), c.code);
    }
    // A character beyond ASCII never folds onto a letter of a name.
    EXPECT_EQ(GaugeFactory::typeCodeFromName(std::u16string_view(u"VALU\u0145")), 0);
}

} // namespace
