// Every kind's and the page's property set against the member-function and
// store-bound catalogues: which rows, in which order, with which title,
// category, flags and policy; and the rows whose setters have rules.
#include "PlainGaugeTestSupport.h"
#include "MemberPolicyCheck.h"
#include "ScreenTestDocument.h"

#include <screens/catalogue/MemberPropertyCatalogue.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/catalogue/StoreBoundCatalogue.h>
#include <screens/charts/CrossHairGauge.h>
#include <screens/charts/FileExplorerGauge.h>
#include <screens/charts/GraphGauge.h>
#include <screens/charts/MenuGauge.h>
#include <screens/colours/ColourMapPolicy.h>
#include <screens/gauges/BarBaseGauge.h>
#include <screens/gauges/BarGauges.h>
#include <screens/gauges/GaugeModel.h>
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
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace plaingauges;
using membercatalogue::has;
using membercatalogue::policyMatches;

namespace {

// One gauge to build and the catalogue rows to expect from it. The mode that prepare sets on the
// gauge and the mode in choice have to agree, since the first decides what the gauge shows and the
// second what the catalogue is asked for.
struct KindCase {
    const char* name;     // the test's own name of the case
    const char* kind;     // the catalogue's kind
    uint16_t code;
    GaugeRect rect;
    std::function<void(Gauge&)> prepare;  // mode and type before the set is built
    MemberRowsChoice choice;
};

// The cast to a reference throws std::bad_cast for a gauge that is not a TextBaseGauge, so a case
// with the wrong type code fails loudly instead of running without its mode.
void valueMode(Gauge& gauge, int mode)
{
    dynamic_cast<TextBaseGauge&>(gauge).setValueColourMode(static_cast<zarn::ValueColourMode>(mode));
}

void textMode(Gauge& gauge, int mode)
{
    dynamic_cast<TextBaseGauge&>(gauge).setTextColourMode(static_cast<zarn::TextColourMode>(mode));
}

// Builds 25 cases: 14 kinds without a mode, three modes of the value gauge, two modes for each of
// three text kinds, and the needle and the arc. The modes that need direct colour drive are left
// to directCases, because the fixture's own display may lack them.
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
    // The lambdas capture the mode by value: they run long after the loop variable is gone.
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
    // Two type codes share one catalogue kind here. The third value of the choice, false for the
    // needle and true for the arc, is what tells their rows apart.
    cases.push_back({"Needle", "NeedleGauge", NeedleGauge::kNeedleCode, box, none, {0, false, false}});
    cases.push_back({"Arc", "NeedleGauge", NeedleGauge::kArcCode, box, none, {0, false, true}});
    return cases;
}

class MemberPropertyCatalogueTest : public PlainGaugeTest {};

// Compares one property with its catalogue row: key, title, category, flags and policy. The
// assertions inside return from this function alone, so after a failed row the caller still goes
// on to the next one, and the trace names the owner and key concerned.
void expectRow(const MemberPropertyRow& row, const zarn::FlatProperty& flat)
{
    SCOPED_TRACE(std::string(row.owner) + " " + std::string(row.key));
    EXPECT_EQ(gaugetest::u8(flat.property->key()), row.key);
    EXPECT_EQ(flat.property->label(), zarn::String(row.title));
    ASSERT_TRUE(flat.description);
    EXPECT_EQ(flat.description->categoryLabel, zarn::String(row.category));
    EXPECT_EQ(flat.description->flags, row.flags);
    EXPECT_TRUE(policyMatches(row.policy, *flat.property)) << "policy " << static_cast<int>(row.policy);
    // A channel row also fixes which type of channel may be chosen. The policy check above reports
    // a mismatch without stopping, so the cast can still give null here and is checked before use.
    if (row.policy == MemberPolicy::InputChannel) {
        const auto* input = dynamic_cast<const InputChannelPolicy*>(flat.property.get());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->channelType, row.channelType);
    }
}

} // namespace

namespace {

// The kind's member rows in its property set against the catalogue's.
void expectKindRows(Gauge& gauge, KindCase c, const DisplayTypeInfo& display)
{
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.choice.colourMode));
    c.prepare(gauge);
    // These three answers come from the display, not from the case, and overwrite whatever the
    // case held. The case is passed by value, so the caller's copy stays as it was for another
    // display.
    c.choice.arcSupported = display.hasArcGauge;
    c.choice.backgroundColour = display.requiresBackgroundColour;
    c.choice.gifRepeatCount = display.hasGifRepeatCount;
    const std::vector<const MemberPropertyRow*> expected = memberPropertyRowsOfKind(c.kind, c.choice);
    // The gauge's set also has rows that come from elsewhere, such as the store-bound ones.
    // Filtering by the expected keys drops those but keeps order and repeats: a member row that is
    // missing, moved or shown twice still makes the key lists differ.
    std::set<std::string> keys;
    for (const MemberPropertyRow* row : expected)
        keys.emplace(row->key);
    std::vector<std::shared_ptr<zarn::FlatProperty>> actual;
    for (const auto& flat : gauge.properties().flatList().rows())
        if (flat->property && keys.count(gaugetest::u8(flat->property->key())) != 0)
            actual.push_back(flat);
    std::vector<std::string> expectedKeys, actualKeys;
    for (const MemberPropertyRow* row : expected)
        expectedKeys.emplace_back(row->key);
    for (const auto& flat : actual)
        actualKeys.push_back(gaugetest::u8(flat->property->key()));
    // Stops here on a difference, because the loop pairs the two lists by index. With equal keys,
    // expected[i] and actual[i] are known to be the same row and both to exist.
    ASSERT_EQ(actualKeys, expectedKeys);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A name the gauge model does not let the user edit is only shown.
        if (expected[i]->key == "gauge/name" && !gauge.nameEditable()) {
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

// The direct colour modes, where the display drives text gauges' colours.
std::vector<KindCase> directCases()
{
    // Mode 3 of the value gauge and mode 2 of the text kinds complete the modes that kindCases
    // leaves out. The caller adds them just where the display has direct colour drive.
    const GaugeRect box{40, 40, 60, 40};
    return {{"Value", "ValueGauge", ValueGauge::kTypeCode, box, [](Gauge& g) { valueMode(g, 3); }, {3}},
            {"Text", "TextGauge", TextGauge::kTypeCode, box, [](Gauge& g) { textMode(g, 2); }, {2}},
            {"TextInput", "TextInputGauge", TextInputGauge::kTypeCode, box, [](Gauge& g) { textMode(g, 2); }, {2}},
            {"TextMsg", "TextMsgGauge", TextMsgGauge::kTypeCode, box, [](Gauge& g) { textMode(g, 2); }, {2}}};
}

// Carries the display type as its parameter, for tests that open a document of their own for it.
// Tests written with TEST_F on the same class name the types themselves and do not use the
// parameter.
class MemberRowsDisplayTest : public screentest::ScreenDocumentTest,
                              public ::testing::WithParamInterface<uint16_t> {};

} // namespace

TEST_F(MemberPropertyCatalogueTest, EveryKindShowsItsRowsInOrder)
{
    for (const KindCase& c : kindCases())
        expectKindRows(*add<Gauge>(c.code, c.rect), c, setup->displayTypeInfo());
}

// Other displays: arcs, direct colour drive, repeat counts and backgrounds
// bring their rows.
TEST_P(MemberRowsDisplayTest, EveryKindShowsItsRowsInOrder)
{
    // The document is opened first, since the page, the model and the display's answers used below
    // all belong to it.
    open(GetParam());
    ScreenPage& shown = page(1);
    const DisplayTypeInfo& display = model->displayTypeInfo();
    std::vector<KindCase> cases = kindCases();
    if (display.hasDirectColourDriveOnTextGauges)
        for (const KindCase& c : directCases())
            cases.push_back(c);
    // Holds the gauges to the end of the test, so that those made earlier stay alive while later
    // ones are added to the same page.
    std::vector<std::shared_ptr<Gauge>> kept;
    for (const KindCase& c : cases) {
        // The item is inserted and the gauge created inside one undo scope. It is closed before
        // the rows are compared, so the checks see the finished edit and not one in progress.
        SetupUndoScope scope(*model, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = shown.item()->insertItem(TID_GAUGE, -1);
        std::shared_ptr<Gauge> made = GaugeFactory::createGauge(&shown.gaugeModel(), item, c.code);
        ASSERT_TRUE(made) << c.name;
        made->create(c.rect);
        scope.close();
        kept.push_back(made);
        expectKindRows(*made, c, display);
    }
}

// The same three types are listed in TheDisplaysCoverEveryCondition. The two lists have to change
// together, or that test would vouch for displays this one no longer runs.
INSTANTIATE_TEST_SUITE_P(Displays, MemberRowsDisplayTest, ::testing::Values(uint16_t{4}, uint16_t{17}, uint16_t{24}));

// The displays above bring every row that depends on one.
TEST_F(MemberRowsDisplayTest, TheDisplaysCoverEveryCondition)
{
    // Each flag is gathered over all three displays, so it is enough for one of them to have the
    // feature. If none had it, the rows that depend on it would go unchecked above without any
    // test failing.
    bool arc = false, direct = false, repeat = false;
    for (const uint16_t type : {4, 17, 24}) {
        open(type);
        const DisplayTypeInfo& display = model->displayTypeInfo();
        arc = arc || display.hasArcGauge;
        direct = direct || display.hasDirectColourDriveOnTextGauges;
        repeat = repeat || display.hasGifRepeatCount;
    }
    EXPECT_TRUE(arc);
    EXPECT_TRUE(direct);
    EXPECT_TRUE(repeat);
}

TEST_F(MemberPropertyCatalogueTest, RowsAreUniquePerOwnerAndPreviewsCarryFlagTwo)
{
    std::set<std::pair<std::string, std::string>> seen;
    for (const MemberPropertyRow& row : memberPropertyRows()) {
        // The key alone may repeat, as several owners can have a row of the same name; the pair of
        // owner and key may not. emplace reports false in second for a pair it already holds.
        EXPECT_TRUE(seen.emplace(std::string(row.owner), std::string(row.key)).second) << row.key;
        const bool preview = row.key == "gauge/inputPreviewValue" || row.key == "gauge/colourPreview";
        // A shared descriptor that changes its own value alone says so on every row.
        const zarn::PropInfoPtr shared = findPropInfo(row.key);
        const int ownValueOnly = shared ? (shared->flags & kPropInfoOwnValueOnly) : 0;
        // The flags must match exactly, not just contain these bits: 2 for the two preview keys,
        // the own-value bit where a shared descriptor has it, and 0 for a row with neither.
        EXPECT_EQ(row.flags, (preview ? 2 : 0) | ownValueOnly) << row.key;
        // Holds in both directions: a channel row must name a channel type, and a row of another
        // policy must leave it at 0.
        EXPECT_EQ(row.channelType != 0, row.policy == MemberPolicy::InputChannel) << row.key;
    }
    EXPECT_EQ(memberPropertyRowsOf("BitmapGauge").size(), 2u);
    // An unknown kind throws instead of giving an empty list, so a misspelt kind in a case table
    // cannot pass as a gauge without rows.
    EXPECT_THROW(memberPropertyRowsOfKind("NoSuchGauge"), std::logic_error);
}

namespace {

// What the user is told when an edit through a row is refused.
class RefusalLog {
public:
    // Takes over the message handler for as long as the object lives and gives the former one back
    // at the end, also when a test returns early. The handler captures this, so the log must not
    // be copied or moved while it is installed.
    RefusalLog()
    {
        previous_ = zarn::setExceptionMessageHandler([this](const zarn::String& text) { texts.push_back(text); });
    }
    ~RefusalLog() { zarn::setExceptionMessageHandler(previous_); }
    std::vector<zarn::String> texts;

private:
    zarn::ExceptionMessageHandler previous_;
};

// The form's apply step with a value of the row's own type.
template <class Policy, class T>
void setTyped(const zarn::PropertyPtr& property, const T& value)
{
    using Typed = zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>;
    // The cast names the value type and the policy together, so it succeeds for a row built from
    // exactly that pair with undo. A row that has changed its type gives null, and the exception
    // then names its key. Going through applyValue hands over the value itself, with no text to
    // parse in between.
    auto* typed = dynamic_cast<Typed*>(property.get());
    if (!typed)
        throw std::runtime_error("not a property of that type: " + gaugetest::u8(property->key()));
    typed->applyValue(value);
}

// One edit and its outcome. The edit works through the rows as a user would, while holds reads the
// gauge directly, so a rule is checked where it takes effect and not by what the row displays.
struct SetterCase {
    const char* name;
    uint16_t code;
    // Edits through the gauge's rows, then what must hold.
    std::function<void(Gauge&)> edit;
    std::function<bool(Gauge&)> holds;
    const char16_t* refusal;  // how the one text the user is told begins, or none
};

} // namespace

// The rows with rules of their own, each edited through its row as the form
// edits it.
TEST_F(MemberPropertyCatalogueTest, SpecialSettersThroughTheirRows)
{
    // Looks the row up anew for each edit, so no property is held across a change that may rebuild
    // the set. The case lambdas capture this helper by reference and therefore must not outlive
    // the test body.
    auto set = [](Gauge& g, const char* key, const char16_t* text) {
        PlainGaugeTest::property(g, key)->setValueText(zarn::String(text));
    };
    auto bar = [](Gauge& g) -> SquareBarGauge& { return dynamic_cast<SquareBarGauge&>(g); };
    // The numbers sit next to a limit of their rule. From 0 to 150, a size of 10 makes 15 segments
    // and is accepted, while 1 would make 150 and is refused, so 10 stays. A size of 40 fits 2.5
    // times into 100 but just 1.25 times into 50, so shortening the range sets it to half of 50,
    // which is 25. Where two settings exclude each other, both orders are tried, and the later
    // edit wins.
    const SetterCase cases[] = {
        {"start at the end moves the end past it", BarBaseGauge::kVSBarCode,
         [&](Gauge& g) {
             set(g, "gauge/startValue", u"0");
             set(g, "gauge/endValue", u"100");
             set(g, "gauge/startValue", u"100");
         },
         [&](Gauge& g) { return bar(g).startValue() == 100 && bar(g).endValue() == 101; }, nullptr},
        {"150 segments are refused", BarBaseGauge::kVSBarCode,
         [&](Gauge& g) {
             set(g, "gauge/startValue", u"0");
             set(g, "gauge/endValue", u"150");
             set(g, "gauge/segmentSize", u"10");
             set(g, "gauge/segmentSize", u"1");
         },
         [&](Gauge& g) { return bar(g).segmentSize() == 10; }, u"The graticule size is too small."},
        {"a range under two segments halves", BarBaseGauge::kHSBarCode,
         [&](Gauge& g) {
             set(g, "gauge/startValue", u"0");
             set(g, "gauge/endValue", u"100");
             set(g, "gauge/segmentSize", u"40");
             set(g, "gauge/endValue", u"50");
         },
         [&](Gauge& g) { return bar(g).segmentSize() == 25; }, nullptr},
        {"centre fill ends single line", BarBaseGauge::kVSBarCode,
         [&](Gauge& g) {
             set(g, "gauge/singleLineMode", u"1");
             set(g, "gauge/fillBarFromCenterVertical", u"1");
         },
         [&](Gauge& g) { return bar(g).fillFromCentre() && !bar(g).singleLine(); }, nullptr},
        {"single line ends centre fill", BarBaseGauge::kHSBarCode,
         [&](Gauge& g) {
             set(g, "gauge/fillBarFromCenterHorizontal", u"1");
             set(g, "gauge/singleLineMode", u"1");
         },
         [&](Gauge& g) { return !bar(g).fillFromCentre() && bar(g).singleLine(); }, nullptr},
        {"arc thickness 0 counts as 1", NeedleGauge::kArcCode,
         [&](Gauge& g) { set(g, "gauge/Arc/thickness", u"0"); },
         [](Gauge& g) { return dynamic_cast<NeedleGauge&>(g).thickness() == 1; }, nullptr},
        {"circle style squares the boxes", BitGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/bit/boxWidth", u"9");
             set(g, "gauge/bit/boxHeight", u"5");
             set(g, "gauge/bit/styleCircles", u"1");
         },
         [](Gauge& g) {
             // The width decides when circles are switched on: a box of 9 by 5 becomes 9 by 9, so
             // the height is what has to change.
             auto& bit = dynamic_cast<BitGauge&>(g);
             return bit.circleStyle() && bit.boxHeight() == 9;
         },
         nullptr},
        {"then either side sets both", BitGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/bit/styleCircles", u"1");
             set(g, "gauge/bit/boxHeight", u"12");
         },
         [](Gauge& g) {
             auto& bit = dynamic_cast<BitGauge&>(g);
             return bit.boxWidth() == 12 && bit.boxHeight() == 12;
         },
         nullptr},
        {"shape 2 ends the gradient", ShapeGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/gradientFillEnable", u"1");
             set(g, "gauge/Shape/shape", u"Ellipse");
         },
         [](Gauge& g) {
             // A gradient and the ellipse exclude each other. Here the ellipse comes last and
             // switches the gradient off; the next case reverses the order, and the gradient
             // brings the rectangle back.
             auto& shape = dynamic_cast<ShapeGauge&>(g);
             return shape.shape() == ShapeGaugeShape::Ellipse && !shape.hasGradient();
         },
         nullptr},
        {"a gradient takes shape 1 back", ShapeGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/Shape/shape", u"Ellipse");
             set(g, "gauge/gradientFillEnable", u"1");
         },
         [](Gauge& g) {
             auto& shape = dynamic_cast<ShapeGauge&>(g);
             return shape.shape() == ShapeGaugeShape::Rectangle && shape.hasGradient();
         },
         nullptr},
        {"an @ format is taken as it is and justifies left", ValueGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/textJustify", u"Right");
             set(g, "gauge/formatString", u"@%z{{");
         },
         [](Gauge& g) {
             auto& value = dynamic_cast<ValueGauge&>(g);
             return value.formatText() == u"@%z{{" && value.justify() == zarn::GaugeJustify::Left;
         },
         nullptr},
        {"a bad format keeps the old one", ValueGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/formatString", u"999.9");
             set(g, "gauge/formatString", u"9..9x");
         },
         [](Gauge& g) { return dynamic_cast<ValueGauge&>(g).formatText() == u"999.9"; },
         u"Invalid Format String\n\n"},
        {"a font offset moves the gauge so the text stays", ValueGauge::kTypeCode,
         [&](Gauge& g) {
             // The font is set before the position, so that the second font edit differs from the
             // first in its offsets alone and any move comes from them.
             zarn::GaugeFont font(zarn::String(u"DejaVu Sans"), 12);
             setTyped<zarn::GaugeFontPropertyPolicy>(PlainGaugeTest::property(g, "gauge/font"), font);
             set(g, "gauge/left", u"30");
             set(g, "gauge/top", u"40");
             font.offsetX = 3;
             font.offsetY = -2;
             setTyped<zarn::GaugeFontPropertyPolicy>(PlainGaugeTest::property(g, "gauge/font"), font);
         },
         [](Gauge& g) {
             // The gauge moves against the offset: 30 - 3 = 27 across and 40 + 2 = 42 down. The
             // position is read from the stored item, which shows that the move was written to the
             // document. Starting from 0 means a value that could not be read does not match by
             // chance.
             int16_t x = 0, y = 0;
             g.item()->getValueTP<int16_t>(VID_POSX, &x);
             g.item()->getValueTP<int16_t>(VID_POSY, &y);
             return x == 27 && y == 42;
         },
         nullptr},
        {"flash rate below 100 is refused", BarTachoGauge::kTypeCode,
         [&](Gauge& g) {
             set(g, "gauge/flashRate", u"200");
             set(g, "gauge/flashRate", u"99");
         },
         [](Gauge& g) { return dynamic_cast<BarTachoGauge&>(g).flashRate() == 200; },
         u"Flash rate must be between 100 and 500 milliseconds."},
    };
    // Each case gets a gauge of its own, so no edit of one case can prepare or spoil the next.
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = add<Gauge>(c.code, {40, 40, 60, 40});
        // Created after the gauge, so that the log holds what the edits caused and nothing from
        // adding it. It goes at the end of each round, and the next case starts with an empty
        // list.
        RefusalLog log;
        c.edit(*gauge);
        EXPECT_TRUE(c.holds(*gauge));
        if (c.refusal) {
            ASSERT_EQ(log.texts.size(), 1u);
            // Compares the beginning alone, since a message may go on with details: the format
            // refusal ends in two line breaks here, and what follows them is left open.
            EXPECT_EQ(log.texts.front().substr(0, std::u16string_view(c.refusal).size()), zarn::String(c.refusal));
        } else {
            // The message after << is evaluated only when the check fails, that is when there is a
            // text; front() on an empty list would be undefined.
            EXPECT_TRUE(log.texts.empty()) << gaugetest::u8(log.texts.front());
        }
    }
}

// NaN compares false with every bound: the range checks refuse it with
// their own texts, and nothing is written.
TEST_F(MemberPropertyCatalogueTest, NotANumberIsRefusedByTheRangeChecks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto tacho = add<BarTachoGauge>(BarTachoGauge::kTypeCode, {40, 40, 60, 60});
    tacho->setFlashRate(200);
    // Counted after setFlashRate, so the step that call may record is not mistaken for one made by
    // the refused edits.
    const std::size_t steps = history.entryCount();
    RefusalLog log;
    // Typed values carry the NaN straight to the setter. As text it would depend on the parser,
    // which might refuse it before the range check is reached.
    setTyped<zarn::RealPropertyPolicy>(PlainGaugeTest::property(*tacho, "gauge/flashRate"), nan);
    setTyped<zarn::RealPropertyPolicy>(PlainGaugeTest::property(*tacho, "gauge/segmentSize"), nan);
    EXPECT_EQ(tacho->flashRate(), 200);
    EXPECT_FALSE(std::isnan(tacho->segmentSize()));
    EXPECT_EQ(history.entryCount(), steps);
    // The whole list is compared, so each of the two edits must give exactly one text, in the
    // order the edits were made.
    EXPECT_EQ(log.texts, (std::vector<zarn::String>{zarn::String(u"Flash rate must be between 100 and 500 milliseconds."),
                                                    zarn::String(u"The graticule size must be greater than zero.")}));
}

// The store-bound rows each kind shows, in the store-bound catalogue's order
// and with its titles and categories, among the member rows.
TEST_F(MemberPropertyCatalogueTest, EveryKindShowsItsStoreBoundRowsInOrder)
{
    // The owner is the catalogue's name and not always the kind: needle and arc are one gauge
    // class with a list of store-bound rows each, told apart by the part after the slash.
    const struct {
        const char* owner;
        uint16_t code;
    } cases[] = {
        {"WarningGauge", WarningGauge::kTypeCode},   {"VSBarGauge", BarBaseGauge::kVSBarCode},
        {"HSBarGauge", BarBaseGauge::kHSBarCode},    {"BitGauge", BitGauge::kTypeCode},
        {"ShapeGauge", ShapeGauge::kTypeCode},       {"MenuGauge", MenuGauge::kTypeCode},
        {"GraphGauge", GraphGauge::kTypeCode},       {"FileExplorerGauge", FileExplorerGauge::kTypeCode},
        {"CrossHairGauge", CrossHairGauge::kTypeCode}, {"CameraGauge", CameraGauge::kTypeCode},
        {"TextMsgGauge", TextMsgGauge::kTypeCode},   {"NeedleGauge/needle", NeedleGauge::kNeedleCode},
        {"NeedleGauge/arc", NeedleGauge::kArcCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        const auto gauge = add<Gauge>(c.code, {40, 40, 60, 40});
        const std::vector<const StoreBoundRow*> expected = storeBoundRowsOf(c.owner);
        // Without this a misspelt owner could give two empty lists, which would compare equal and
        // pass.
        ASSERT_FALSE(expected.empty());
        std::set<std::string> keys;
        for (const StoreBoundRow* row : expected)
            keys.emplace(row->key);
        std::vector<std::string> shown, wanted;
        for (const auto& flat : gauge->properties().flatList().rows()) {
            const std::string key = gaugetest::u8(flat->property->key());
            if (keys.count(key) == 0)
                continue;
            // Key, title and category are joined into one string, so a single comparison covers
            // all three together with the order, and a failure prints the full rows.
            shown.push_back(key + " \"" + gaugetest::u8(flat->property->label()) + "\" " +
                            gaugetest::u8(flat->description->categoryLabel));
        }
        for (const StoreBoundRow* row : expected)
            wanted.push_back(std::string(row->key) + " \"" + zarn::toUtf8(row->title) + "\" " +
                             zarn::toUtf8(row->category));
        EXPECT_EQ(shown, wanted);
    }
}

namespace {

// Reads the choices of a row as pairs of text and number, in the order the policy holds them. T
// has to be the row's own value type: a policy over another type is a different class, and the
// cast then gives null and the function throws with the key.
template <class T>
std::vector<std::pair<std::string, int>> choicesOf(const zarn::Property& property)
{
    std::vector<std::pair<std::string, int>> out;
    const auto* policy = dynamic_cast<const zarn::ChoicePolicy<T>*>(&property);
    if (!policy)
        throw std::runtime_error("not a choice of that type: " + gaugetest::u8(property.key()));
    for (const auto& choice : policy->choices)
        out.emplace_back(gaugetest::u8(choice.text), static_cast<int>(choice.value));
    return out;
}

} // namespace

// The choice rows offer their choices in the catalogue's order.
TEST_F(MemberRowsDisplayTest, ChoicesComeInTheirOrder)
{
    open(24);
    // Both features are needed further down: the needle's type row is expected to offer the arc,
    // and the colour rows their direct modes. Stopping here tells a changed display from a wrong
    // order of choices.
    ASSERT_TRUE(model->displayTypeInfo().hasArcGauge);
    ASSERT_TRUE(model->displayTypeInfo().hasDirectColourDriveOnTextGauges);
    ScreenPage& shown = page(1);
    std::vector<std::shared_ptr<Gauge>> kept;
    // Returns a reference to a gauge that kept owns. It stays valid when the vector grows, because
    // growing moves the shared pointers and not the gauges.
    auto make = [&](uint16_t code) -> Gauge& {
        SetupUndoScope scope(*model, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = shown.item()->insertItem(TID_GAUGE, -1);
        kept.push_back(GaugeFactory::createGauge(&shown.gaugeModel(), item, code));
        kept.back()->create({40, 40, 60, 40});
        scope.close();
        return *kept.back();
    };
    // Hands back a copy of the property pointer, so the property lives at least to the end of the
    // expression that uses it. A missing key throws instead of returning null, which the callers
    // would dereference.
    auto row = [](Gauge& gauge, const char* key) {
        for (const auto& flat : gauge.properties().flatList().rows())
            if (gaugetest::u8(flat->property->key()) == key)
                return flat->property;
        throw std::runtime_error(std::string("no row ") + key);
    };
    using Choices = std::vector<std::pair<std::string, int>>;
    Gauge& needle = make(NeedleGauge::kNeedleCode);
    EXPECT_EQ(choicesOf<uint16_t>(*row(needle, "gauge/type")), (Choices{{"Arc", 42}, {"Needle", 28}}));
    EXPECT_EQ(dynamic_cast<const zarn::ChoicePolicy<uint16_t>&>(*row(needle, "gauge/type")).defaultValue, 28);
    Gauge& camera = make(CameraGauge::kTypeCode);
    // The order offered differs from the order of the numbers: 0, 2, 1, 3. A list sorted by value
    // would fail here.
    EXPECT_EQ(choicesOf<CameraDisplayMode>(*row(camera, "gauge/cameraDisplayMode")),
              (Choices{{"Preserve Aspect Ratio", 0}, {"Scale", 2}, {"Crop", 1}, {"Crop To Area", 3}}));
    Gauge& value = make(ValueGauge::kTypeCode);
    // Drops the texts, so the colour mode checks below cover which modes are offered and in which
    // order, but not how they are worded.
    auto values = [](const Choices& choices) {
        std::vector<int> out;
        for (const auto& choice : choices)
            out.push_back(choice.second);
        return out;
    };
    EXPECT_EQ(values(choicesOf<zarn::ValueColourMode>(*row(value, "gauge/colourMode"))),
              (std::vector<int>{0, 2, 1, 3}));
    Gauge& text = make(TextGauge::kTypeCode);
    EXPECT_EQ(values(choicesOf<zarn::TextColourMode>(*row(text, "gauge/colourMode"))), (std::vector<int>{0, 1, 2}));
}

// A preview value (flag 2) is kept by the gauge for drawing only: setting
// one records no step in the document's history.
TEST_F(MemberPropertyCatalogueTest, PreviewRowsWriteNothing)
{
    // Counts the rows really tried. The minimum at the end keeps the test from passing with empty
    // loops, for instance if flag 2 were no longer set on the rows.
    int previews = 0;
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        const auto gauge = add<Gauge>(c.code, c.rect);
        c.prepare(*gauge);
        // A preview may rebuild the set: keys first, each row looked up afresh.
        std::vector<std::string> keys;
        for (const auto& flat : gauge->properties().flatList().rows())
            if (flat->description && (flat->description->flags & 2) != 0 &&
                gaugetest::u8(flat->property->key()) != "gauge/inputFilter")
                keys.push_back(gaugetest::u8(flat->property->key()));
        for (const std::string& key : keys) {
            ++previews;
            // Taken right before the edit, after the gauge was added and prepared, so those steps
            // do not count. The value is read back as well: a setter that ignored the 7 would
            // leave the history alone too.
            const std::size_t steps = history.entryCount();
            PlainGaugeTest::property(*gauge, key)->setValueText(zarn::String(u"7"));
            EXPECT_EQ(gaugetest::u8(PlainGaugeTest::property(*gauge, key)->valueText()), "7") << key;
            EXPECT_EQ(history.entryCount(), steps) << key;
        }
    }
    EXPECT_GE(previews, 10);
}

namespace {

// A page to open on a given display type. The name becomes the last part of the test's name, so it
// must be unique in the list and made of letters, digits or underscores.
struct PageCase {
    const char* name;
    uint16_t displayType;
    uint16_t id;
};

class MemberRowsPageTest : public screentest::ScreenDocumentTest, public ::testing::WithParamInterface<PageCase> {};

} // namespace

// The page's member rows as the catalogue gives them: key, title, category,
// flags and policy, in order; the enabled row only where the page can be
// disabled, the duration only on the splash screen.
TEST_P(MemberRowsPageTest, MemberRowsFollowTheCatalogue)
{
    const PageCase& c = GetParam();
    open(c.displayType);
    // Some pages exist as soon as the document is open and others do not; creating one just when
    // it is missing lets both sorts run through the same test.
    if (!screen->page(c.id))
        screen->createPage(c.id);
    std::vector<const MemberPropertyRow*> expected;
    for (const MemberPropertyRow* row : memberPropertyRowsOfKind("ScreenPage")) {
        // Asks the page itself whether it can be disabled, so the expected rows follow the page
        // and display of the case and not a fixed list of ids.
        if (row->key == "screen/enabled" && !page(c.id).supportsEnable())
            continue;
        if (row->key == "screen/splashDuration" && c.id != 253)
            continue;
        expected.push_back(row);
    }
    std::vector<std::shared_ptr<zarn::FlatProperty>> shown;
    const zarn::FlatPropertyList& flat = page(c.id).properties().flatList();
    for (int i = 0; i < flat.rowCount(); ++i) {
        const std::string key = zarn::toUtf8(flat.item(i)->property->key());
        // The outer loop runs over the page's rows, so shown keeps the order in which the page has
        // them. Comparing by index afterwards therefore checks the order as well.
        for (const MemberPropertyRow* row : expected)
            if (row->key == key)
                shown.push_back(flat.item(i));
    }
    // Has to stop on a difference: the loop below uses one index for both lists and would read
    // past the end of the shorter one.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expectRow(*expected[i], *shown[i]);
}

INSTANTIATE_TEST_SUITE_P(Pages, MemberRowsPageTest,
                         ::testing::Values(PageCase{"Ordinary", 2, 3}, PageCase{"AllScreens", 2, 0},
                                           PageCase{"Splash", 2, 253}, PageCase{"Type8Two", 8, 2},
                                           PageCase{"Type8Alarm", 8, 5}, PageCase{"Type8OnChange", 8, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limiter's preview, start and increment turn a knob from the start to
// the light count times the increment, the ends exchanged for a negative one.
TEST_F(MemberPropertyCatalogueTest, LimiterRowsShareTheirKnobRange)
{
    const auto limiter = add<LimiterGauge>(LimiterGauge::kTypeCode, {40, 40, 60, 20});
    // With 10 lights, a start of 10 and an increment of 5 run from 10 up to 50, a minimum of 10
    // and a range of 40. An increment of -2 from 0 ends at -20; the ends change places, so the
    // minimum is -20 and the range 20, never negative.
    const struct {
        double start;
        double increment;
        double minimum;
        double range;
    } cases[] = {{10, 5, 10, 5.0 * limiter->lights() - 10}, {0, -2, -2.0 * limiter->lights(), 2.0 * limiter->lights()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.increment);
        limiter->setStart(c.start);
        limiter->setIncrement(c.increment);
        for (const char* key : {"gauge/inputPreviewValue", "gauge/Limiter/start", "gauge/Limiter/increment"}) {
            // Looked up after both setters have run, since the knob range depends on the two
            // together. All three rows must show the same range, whichever of them is being
            // edited.
            const auto& policy = dynamic_cast<const zarn::RealPropertyPolicy&>(*PlainGaugeTest::property(*limiter, key));
            EXPECT_EQ(policy.knobMinimum, c.minimum) << key;
            EXPECT_EQ(policy.knobRange, c.range) << key;
        }
    }
}
