// Every kind's property set against the member-function catalogue: which
// rows, in which order, with which title, category, flags and policy.
#include "PlainGaugeTestSupport.h"

#include <screens/catalogue/MemberPropertyCatalogue.h>
#include <screens/charts/MenuGauge.h>
#include <screens/colours/ColourMapPolicy.h>
#include <screens/gauges/BarBaseGauge.h>
#include <screens/gauges/NeedleGauge.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextGauge.h>
#include <screens/gauges/TextHistoryGauge.h>
#include <screens/gauges/TextInputGauge.h>
#include <screens/gauges/TextMsgGauge.h>
#include <screens/gauges/ValueGauge.h>
#include <screens/gauges/WarningGauge.h>
#include <screens/pictures/AnimationGauge.h>
#include <screens/pictures/CameraGauge.h>
#include <screens/tachos/BarTachoGauge.h>
#include <screens/tachos/BitGauge.h>
#include <screens/tachos/LimiterGauge.h>
#include <screens/tachos/RoundTachoGauge.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace plaingauges;

namespace {

template <class Policy>
bool has(const zarn::Property& p)
{
    return dynamic_cast<const Policy*>(&p) != nullptr;
}

// Whether the property is shown and edited with the row's policy.
bool policyMatches(MemberPolicy policy, const zarn::Property& p)
{
    using M = MemberPolicy;
    switch (policy) {
    case M::String:
        return has<zarn::StringPropertyPolicy>(p) && !has<zarn::FormatStringPropertyPolicy>(p);
    case M::ReadOnlyString:
        return has<zarn::ReadOnlyStringPolicy>(p);
    case M::FormatString:
        return has<zarn::FormatStringPropertyPolicy>(p);
    case M::StringMap:
        return has<zarn::StringMapPolicy<zarn::String>>(p);
    case M::InputChannel:
        return has<InputChannelPolicy>(p);
    case M::Real:
        return has<zarn::RealPropertyPolicy>(p);
    case M::Bool:
        return has<zarn::BoolPropertyPolicy>(p);
    case M::Colour:
        return has<zarn::ColourPropertyPolicy>(p);
    case M::ColourMap:
        return has<ColourMapPropertyPolicy>(p);
    case M::GaugeFont:
        return has<zarn::GaugeFontPropertyPolicy>(p);
    case M::UnsignedInt:
        return has<zarn::UnsignedIntPolicy>(p);
    case M::SignedInt:
        return has<zarn::SignedIntPolicy>(p);
    case M::BoundedInt:
        return has<zarn::BoundedIntPolicy>(p);
    case M::Enum:
        // The bit gauge's direction and the shape are lists of their names.
        return has<zarn::EnumPolicy>(p) || has<zarn::ChoicePolicy<BitGaugeDirection>>(p) ||
               has<zarn::ChoicePolicy<ShapeGaugeShape>>(p);
    case M::EnumChoice:
        return has<zarn::EnumChoicePolicy<zarn::ValueColourMode>>(p) ||
               has<zarn::EnumChoicePolicy<zarn::TextColourMode>>(p);
    case M::Choice:
        // The camera's 8-bit mode is an enumeration of one byte.
        return has<zarn::ChoicePolicy<uint16_t>>(p) || has<zarn::ChoicePolicy<uint8_t>>(p) ||
               has<zarn::ChoicePolicy<CameraDisplayMode>>(p);
    case M::Filename:
        return has<zarn::FilenamePolicy>(p);
    case M::GraphicSource:
        return false;  // no such gauge in this tree
    }
    return false;
}

struct KindCase {
    const char* name;     // the test's own name of the case
    const char* kind;     // the catalogue's kind
    uint16_t code;
    GaugeRect rect;
    std::function<void(Gauge&)> prepare;  // mode and type before the set is built
    MemberRowsChoice choice;
};

void valueMode(Gauge& gauge, int mode)
{
    dynamic_cast<TextBaseGauge&>(gauge).setValueColourMode(static_cast<zarn::ValueColourMode>(mode));
}

void textMode(Gauge& gauge, int mode)
{
    dynamic_cast<TextBaseGauge&>(gauge).setTextColourMode(static_cast<zarn::TextColourMode>(mode));
}

std::vector<KindCase> kindCases()
{
    const GaugeRect box{40, 40, 60, 40};
    auto none = [](Gauge&) {};
    std::vector<KindCase> cases{
        {"Warning", "WarningGauge", WarningGauge::kTypeCode, {40, 40, 30, 30}, none, {}},
        {"VTBar", "VTBarGauge", BarBaseGauge::kVTBarCode, box, none, {}},
        {"HTBar", "HTBarGauge", BarBaseGauge::kHTBarCode, box, none, {}},
        {"VSBar", "VSBarGauge", BarBaseGauge::kVSBarCode, box, none, {}},
        {"HSBar", "HSBarGauge", BarBaseGauge::kHSBarCode, box, none, {}},
        {"BarTacho", "BarTachoGauge", BarTachoGauge::kTypeCode, box, none, {}},
        {"RoundTacho", "RoundTachoGauge", RoundTachoGauge::kTypeCode, box, none, {}},
        {"Limiter", "LimiterGauge", LimiterGauge::kTypeCode, box, none, {}},
        {"Bit", "BitGauge", BitGauge::kTypeCode, box, none, {}},
        {"Shape", "ShapeGauge", ShapeGauge::kTypeCode, box, none, {}},
        {"Menu", "MenuGauge", MenuGauge::kTypeCode, box, none, {}},
        {"Animation", "AnimationGauge", AnimationGauge::kTypeCode, box, none, {}},
        {"Camera", "CameraGauge", CameraGauge::kTypeCode, box, none, {}},
        {"TextHistory", "TextHistoryGauge", TextHistoryGauge::kTypeCode, box, none, {}},
    };
    for (int mode : {0, 1, 2})
        cases.push_back({"Value", "ValueGauge", ValueGauge::kTypeCode, box,
                         [mode](Gauge& g) { valueMode(g, mode); }, {mode}});
    for (int mode : {0, 1}) {
        cases.push_back({"Text", "TextGauge", TextGauge::kTypeCode, box, [mode](Gauge& g) { textMode(g, mode); },
                         {mode}});
        cases.push_back({"TextInput", "TextInputGauge", TextInputGauge::kTypeCode, box,
                         [mode](Gauge& g) { textMode(g, mode); }, {mode}});
        cases.push_back({"TextMsg", "TextMsgGauge", TextMsgGauge::kTypeCode, box,
                         [mode](Gauge& g) { textMode(g, mode); }, {mode}});
    }
    cases.push_back({"Needle", "NeedleGauge", NeedleGauge::kNeedleCode, box, none, {0, false, false}});
    cases.push_back({"Arc", "NeedleGauge", NeedleGauge::kArcCode, box, none, {0, false, true}});
    return cases;
}

class MemberPropertyCatalogueTest : public PlainGaugeTest {
protected:
    // The rows of the gauge's set whose keys the expected rows name, in order.
    static std::vector<std::shared_ptr<zarn::FlatProperty>> shown(Gauge& gauge,
                                                                  const std::vector<const MemberPropertyRow*>& rows)
    {
        std::set<std::string> keys;
        for (const MemberPropertyRow* row : rows)
            keys.emplace(row->key);
        std::vector<std::shared_ptr<zarn::FlatProperty>> out;
        for (const auto& flat : gauge.properties().flatList().rows())
            if (flat->property && keys.count(gaugetest::u8(flat->property->key())) != 0)
                out.push_back(flat);
        return out;
    }
};

void expectRow(const MemberPropertyRow& row, const zarn::FlatProperty& flat)
{
    SCOPED_TRACE(std::string(row.owner) + " " + std::string(row.key));
    EXPECT_EQ(gaugetest::u8(flat.property->key()), row.key);
    EXPECT_EQ(flat.property->label(), zarn::String(row.title));
    ASSERT_TRUE(flat.description);
    EXPECT_EQ(flat.description->categoryLabel, zarn::String(row.category));
    EXPECT_EQ(flat.description->flags, row.flags);
    EXPECT_TRUE(policyMatches(row.policy, *flat.property)) << "policy " << static_cast<int>(row.policy);
    if (row.policy == MemberPolicy::InputChannel) {
        const auto* input = dynamic_cast<const InputChannelPolicy*>(flat.property.get());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->channelType, row.channelType);
    }
}

} // namespace

TEST_F(MemberPropertyCatalogueTest, EveryKindShowsItsRowsInOrder)
{
    for (KindCase c : kindCases()) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.choice.colourMode));
        const auto gauge = add<Gauge>(c.code, c.rect);
        c.prepare(*gauge);
        c.choice.arcSupported = setup->displayTypeInfo().hasArcGauge;
        c.choice.backgroundColour = setup->displayTypeInfo().requiresBackgroundColour;
        c.choice.gifRepeatCount = setup->displayTypeInfo().hasGifRepeatCount;
        const std::vector<const MemberPropertyRow*> expected = memberPropertyRowsOfKind(c.kind, c.choice);
        const auto actual = shown(*gauge, expected);
        std::vector<std::string> expectedKeys, actualKeys;
        for (const MemberPropertyRow* row : expected)
            expectedKeys.emplace_back(row->key);
        for (const auto& flat : actual)
            actualKeys.push_back(gaugetest::u8(flat->property->key()));
        EXPECT_EQ(actualKeys, expectedKeys);
        if (actualKeys != expectedKeys)
            continue;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // A name the gauge model does not let the user edit is only shown.
            if (expected[i]->key == "gauge/name" && !gauge->nameEditable()) {
                EXPECT_TRUE(has<zarn::ReadOnlyStringPolicy>(*actual[i]->property));
                EXPECT_EQ(dynamic_cast<const zarn::ReadOnlyStringPolicy&>(*actual[i]->property).editorStyle,
                          zarn::kEditorBorderNone);
                continue;
            }
            // The round tacho's divisor is kept signed, as the tacho draws it.
            if (expected[i]->owner == "RoundTachoGauge" && expected[i]->key == "gauge/labelDivisor") {
                EXPECT_TRUE(has<zarn::SignedIntPolicy>(*actual[i]->property));
                continue;
            }
            expectRow(*expected[i], *actual[i]);
        }
    }
}

TEST_F(MemberPropertyCatalogueTest, RowsAreUniquePerOwnerAndPreviewsCarryFlagTwo)
{
    std::set<std::pair<std::string, std::string>> seen;
    for (const MemberPropertyRow& row : memberPropertyRows()) {
        EXPECT_TRUE(seen.emplace(std::string(row.owner), std::string(row.key)).second) << row.key;
        const bool preview = row.key == "gauge/inputPreviewValue" || row.key == "gauge/colourPreview";
        EXPECT_EQ(row.flags, preview ? 2 : 0) << row.key;
        EXPECT_EQ(row.channelType != 0, row.policy == MemberPolicy::InputChannel) << row.key;
    }
    EXPECT_EQ(memberPropertyRowsOf("BitmapGauge").size(), 2u);
    EXPECT_THROW(memberPropertyRowsOfKind("NoSuchGauge"), std::logic_error);
}
