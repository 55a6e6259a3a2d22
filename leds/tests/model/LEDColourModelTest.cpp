// The LED colour list: filled from the display's layout or by hand, each
// colour found by its value, and the swatch each is drawn with.
#include "LedSetups.h"

#include <leds/model/LEDColourModel.h>

#include <vector>

namespace ledstest {
namespace {

using leds::LEDColourModel;

int rowsOf(const LEDColourModel& model)
{
    return model.rowCount(zarn::ModelIndex::invalid());
}

TEST(LEDColourModelTest, ValuesAndTheirRows)
{
    LEDColourModel model;
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(model.columnHeaderText(0, zarn::ModelIndex::invalid()), u"LED");
    model.addColour(u"OFF", 0, 0xFF000000u, false);
    model.addColour(u"Red", 1, 0xFFFF0000u, false);
    model.addColour(u"Also one", 1, 0xFF00FF00u, true);
    model.addColour(u"Blue", 3, 0xFF0000FFu, false);

    // Equal values: the first row answers.
    EXPECT_EQ(model.rowOf(1).row(), 1);
    EXPECT_EQ(model.colourOf(1).name, u"Red");
    EXPECT_EQ(model.argbOf(1), 0xFFFF0000u);
    EXPECT_FALSE(model.isChannelColour(1));
    EXPECT_EQ(model.text(model.index(3, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole), u"Blue");

    // What is not in the list.
    EXPECT_FALSE(model.rowOf(9).isValid());
    EXPECT_TRUE(model.colourOf(9).name.empty());
    EXPECT_EQ(model.valueOf(u"Purple"), 0xFFFF);
    EXPECT_EQ(model.valueOf(u"Blue"), 3);
    for (int row : {-1, 4, 100})
        EXPECT_EQ(model.argbAt(row), 0xFF000000u) << row;
    EXPECT_EQ(model.argbOf(9), 0xFF000000u);
    EXPECT_FALSE(model.isChannelColour(9));

    // More than two colours: values stay as they are.
    EXPECT_EQ(model.normaliseValue(5), 5);
}

TEST(LEDColourModelTest, TwoColoursTreatEveryValueButZeroAsOn)
{
    LEDColourModel model;
    model.addColour(u"OFF", 0, 0xFF000000u, false);
    model.addColour(u"ON", 1, 0xFFFFFFFFu, false);
    struct Case {
        uint16_t in, out;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{0xFFFF, 1}})
        EXPECT_EQ(model.normaliseValue(c.in), c.out) << c.in;
}

TEST(LEDColourModelTest, Swatches)
{
    LEDColourModel model;
    model.addColour(u"Orange", 4, 0xFFFF7F00u, false);
    model.addColour(u"Channel", 9, 0xFF000000u, true);
    std::vector<leds::LEDSwatchStop> stops;
    EXPECT_FALSE(model.swatchOf(2, stops));
    EXPECT_FALSE(model.swatchOf(-1, stops));
    ASSERT_TRUE(model.swatchOf(0, stops));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].argb, 0xFFFF7F00u);
    EXPECT_EQ(stops[1].argb, 0xFFFF7F00u);
    ASSERT_TRUE(model.swatchOf(1, stops));
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].argb, 0xFFFF0000u);
    EXPECT_EQ(stops[1].argb, 0xFF00FF00u);
    EXPECT_EQ(stops[1].position, 0.5);
    EXPECT_EQ(stops[2].argb, 0xFF0000FFu);
}

class LEDColourModelSetupTest : public LedSetupTest {};

TEST_F(LEDColourModelSetupTest, EveryDisplaysColourList)
{
    struct Case {
        uint16_t type;
        int rows;
        std::vector<uint16_t> channelColours;
    };
    const Case table[] = {{8, 9, {}},      {12, 10, {9}},    {20, 10, {9}},   {21, 11, {9, 10}},
                          {22, 11, {9, 10}}, {23, 11, {9, 10}}, {24, 10, {9}}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        make(c.type);
        LEDColourModel model;
        model.setSetup(setup);
        ASSERT_EQ(rowsOf(model), c.rows);
        for (int row = 0; row < c.rows; ++row) {
            const leds::LEDColour& colour = model.item(row);
            EXPECT_EQ(colour.value, row) << "a colour's value is its position";
            EXPECT_EQ(colour.isChannel, std::find(c.channelColours.begin(), c.channelColours.end(), colour.value) !=
                                            c.channelColours.end());
            EXPECT_EQ(colour.argb >> 24, 0xFFu) << "opaque";
        }
        EXPECT_EQ(model.colourOf(1).name, u"Red");
        EXPECT_EQ(model.argbOf(1), 0xFFFF0000u);
        EXPECT_EQ(model.argbOf(4), 0xFFFF7F00u);
        EXPECT_EQ(model.valueOf(u"Cyan"), 7);
    }

    // Filled again, or emptied, for another setup.
    LEDColourModel model;
    model.setSetup(setup);
    model.setSetup(setup);
    EXPECT_EQ(rowsOf(model), 10);
    model.setSetup(nullptr);
    EXPECT_EQ(rowsOf(model), 0);
    make(1);
    model.setSetup(setup);
    EXPECT_EQ(rowsOf(model), 0) << "a display without an LED bar";
}

TEST(LEDColourModelTest, LayoutColoursBecomeArgb)
{
    EXPECT_EQ(leds::argbOfLayoutColour(0xFF0000FFu), 0xFFFF0000u);
    EXPECT_EQ(leds::argbOfLayoutColour(0x80FF7F00u), 0x80007FFFu);
}

} // namespace
} // namespace ledstest
