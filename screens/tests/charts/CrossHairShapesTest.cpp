// The cross-hair cursor's shape names both ways, the shape property as the
// editor sets it, and the preview values, which no setup keeps.
#include "PlainGaugeTestSupport.h"

#include <screens/charts/CrossHairGauge.h>

#include "zarn/domain/EnumNameTables.h"

#include <string>
#include <vector>

using namespace gaugetest;
using namespace plaingauges;

namespace {

const zarn::EnumNameMap<CrossHairType>& crossHairShapes()
{
    return zarn::crossHairTypeName();
}

TEST(CrossHairShapeNamesTest, NamesAndValuesBothWays)
{
    struct Case {
        const char16_t* name;
        int value;
    };
    const Case table[] = {
        {u"Square Block", 0}, {u"Round Block", 1}, {u"Target", 2},    {u"Circle", 3},    {u"Square", 4},
        {u"Diamond", 5},      {u"Plus", 6},        {u"Open Plus", 7}, {u"Times", 8},     {u"Corners", 9},
    };
    for (const Case& c : table) {
        EXPECT_EQ(crossHairShapes().textOf(static_cast<CrossHairType>(c.value)), zarn::String(c.name)) << c.value;
        EXPECT_EQ(static_cast<int>(crossHairShapes().valueOf(zarn::String(c.name))), c.value) << c.value;
    }
    EXPECT_EQ(crossHairShapes().defaultValue(), CrossHairType::SquareBlock);
    // Registered in value order.
    ASSERT_EQ(crossHairShapes().entries().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<std::size_t>(crossHairShapes().entries()[i].second), i);
}

TEST(CrossHairShapeNamesTest, OtherCaseFindsTheShapeAndUnknownNamesGiveTheDefault)
{
    struct Case {
        const char16_t* name;
        CrossHairType expected;
        bool known;
    };
    const Case cases[] = {
        {u"square block", CrossHairType::SquareBlock, true},
        {u"SQUARE BLOCK", CrossHairType::SquareBlock, true},
        {u"open PLUS", CrossHairType::OpenPlus, true},
        {u"tImEs", CrossHairType::Times, true},
        {u"Star", CrossHairType::SquareBlock, false},
        {u"Square Block ", CrossHairType::SquareBlock, false},
        {u"", CrossHairType::SquareBlock, false},
    };
    for (const Case& c : cases) {
        CrossHairType found = CrossHairType::Corners;
        EXPECT_EQ(crossHairShapes().lookup(zarn::String(c.name), found), c.known) << u8(zarn::String(c.name));
        EXPECT_EQ(found, c.expected) << u8(zarn::String(c.name));
        EXPECT_EQ(crossHairShapes().valueOf(zarn::String(c.name)), c.expected) << u8(zarn::String(c.name));
    }
}

TEST(CrossHairShapeNamesTest, ValuesWithoutANameGiveEmptyText)
{
    for (int value : {10, 11, 255, -1})
        EXPECT_TRUE(crossHairShapes().textOf(static_cast<CrossHairType>(value)).empty()) << value;
    EXPECT_EQ(crossHairShapes().textOf(CrossHairType::Corners), zarn::String(u"Corners"));
}

TEST(CrossHairShapeNamesTest, TheChoiceListIsAlphabeticalIgnoringCase)
{
    std::vector<std::string> names;
    std::vector<int> values;
    for (const auto& [name, value] : crossHairShapes().byName()) {
        names.push_back(u8(name));
        values.push_back(static_cast<int>(value));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Circle", "Corners", "Diamond", "Open Plus", "Plus", "Round Block",
                                               "Square", "Square Block", "Target", "Times"}));
    EXPECT_EQ(values, (std::vector<int>{3, 9, 5, 7, 6, 1, 4, 0, 2, 8}));
}

class CrossHairShapesTest : public PlainGaugeTest {
protected:
    std::shared_ptr<CrossHairGauge> addCross()
    {
        const GaugeRect rect{40, 40, 40, 40};
        auto gauge = add<CrossHairGauge>(CrossHairGauge::kTypeCode, rect);
        gauge->initNew(rect);
        return gauge;
    }
};

TEST_F(CrossHairShapesTest, ChoosingAShapeByNameStoresItsValue)
{
    struct Case {
        const char16_t* text;
        uint8_t stored;
    };
    const Case cases[] = {{u"Times", 8}, {u"circle", 3}, {u"Square Block", 0}, {u"Corners", 9}};
    const auto gauge = addCross();
    for (const Case& c : cases) {
        property(*gauge, "gauge/cursorShape")->setValueText(zarn::String(c.text));
        EXPECT_EQ(stored<uint8_t>(*gauge, VID_XHAIR_TYPE), c.stored) << u8(zarn::String(c.text));
        EXPECT_EQ(static_cast<int>(reloaded<CrossHairGauge>(*gauge)->cursorShape()), c.stored);
    }
}

TEST_F(CrossHairShapesTest, TheLineColourReadsBackAsSet)
{
    const auto gauge = addCross();
    for (const zarn::Rgba colour : {zarn::Rgba{0, 0, 0, 255}, zarn::Rgba{255, 128, 1, 255}, zarn::Rgba{9, 8, 7, 255}}) {
        gauge->setLineColour(colour);
        EXPECT_EQ(gauge->lineColour(), colour);
        EXPECT_EQ(reloaded<CrossHairGauge>(*gauge)->lineColour(), colour);
    }
}

TEST_F(CrossHairShapesTest, PreviewValuesStartAtFiftyAndAreNeverSaved)
{
    // Outlives the gauge and the page made over it.
    const std::shared_ptr<SetupModel> first = setup;
    const auto gauge = addCross();
    EXPECT_EQ(gauge->previewX(), 50.0);
    EXPECT_EQ(gauge->previewY(), 50.0);
    property(*gauge, "gauge/inputPreviewValueX")->setValueText(zarn::String(u"12.5"));
    property(*gauge, "gauge/inputPreviewValueY")->setValueText(zarn::String(u"-3"));
    EXPECT_EQ(gauge->previewX(), 12.5);
    EXPECT_EQ(gauge->previewY(), -3.0);

    const zarn::String saved = at("cross-hair.vx25.zvs");
    ASSERT_TRUE(setup->saveAs(saved));
    const std::unique_ptr<GaugeModel> firstPage = std::move(page);
    first->setUndoHandler(nullptr);
    setup = SetupModel::create(saved);
    page = loadPage(1);
    const CrossHairGauge* found = nullptr;
    for (const auto& g : *page)
        if (const auto* cross = dynamic_cast<const CrossHairGauge*>(g.get()))
            found = cross;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->previewX(), 50.0);
    EXPECT_EQ(found->previewY(), 50.0);
}

} // namespace
