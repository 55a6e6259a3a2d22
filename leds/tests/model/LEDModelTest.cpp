// The LED bar model on new setups of every display with an LED bar.
#include "LedSetups.h"

#include <leds/model/LEDModel.h>

#include <channels/model/CellEditorHooks.h>

#include "zarn/model/ModelEditorFactory.h"
#include "zarn/value/EnumNameMap.h"

#include <cmath>
#include <limits>
#include <deque>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace ledstest {
namespace {

using leds::LEDModel;

// Asks for each column's text at the invalid index, which stands for the root of the list, and
// turns it into UTF-8, so the tables below can compare against plain string literals.
std::vector<std::string> headers(const LEDModel& model)
{
    std::vector<std::string> list;
    for (int c = 0; c < model.columnCount(zarn::ModelIndex::invalid()); ++c)
        list.push_back(zarn::toUtf8(model.columnHeaderText(c, zarn::ModelIndex::invalid())));
    return list;
}

// The row count is taken at the root, the invalid index, like the column count above.
int rowsOf(const LEDModel& model)
{
    return model.rowCount(zarn::ModelIndex::invalid());
}

// The row of the LED with that layout index.
int rowOfLed(const LEDModel& model, uint16_t index)
{
    // A row and a layout index are different numbers: rows follow the layout's grid list, while
    // the index is the LED's own. Hence the search instead of using one for the other.
    for (int r = 0; r < rowsOf(model); ++r)
        if (model.item(r).index == index)
            return r;
    // No row shows that LED. Callers have to rule this out before they use the answer as a row,
    // because -1 as a row addresses the column header.
    return -1;
}

// The base fixture supplies the setup, its LED part, the undo history and the channel helpers. A
// test calls make(type) before it builds a model, since the model is given the setup in its
// constructor.
class LEDModelTest : public LedSetupTest {};

// Checks which columns each display type gets and in what order. A column keeps its id wherever it
// stands: Limit is id 3 both as column 1 of type 8 and as column 2 of type 20, so code must go by
// the id and not by the position.
TEST_F(LEDModelTest, ColumnsAndRowsFollowTheLayout)
{
    struct Case {
        uint16_t type;
        std::vector<std::string> columns;
        std::vector<int> ids;
    };
    // The ids run parallel to the titles. In type 20 they read 0, 1, 3, 2, because Limit is shown
    // before Colour although its id is the higher one.
    const Case table[] = {
        {8, {"LED", "Limit"}, {0, 3}},
        {12, {"LED", "Channel", "Colour"}, {0, 1, 2}},
        {20, {"LED", "Channel", "Limit", "Colour"}, {0, 1, 3, 2}},
        {21, {"LED", "Channel", "Flash Channel", "Colour"}, {0, 1, 4, 2}},
        {22, {"LED", "Channel", "Flash Channel", "Colour"}, {0, 1, 4, 2}},
        {23, {"LED", "Channel", "Flash Channel", "Colour"}, {0, 1, 4, 2}},
        {24, {"LED", "Channel", "Colour"}, {0, 1, 2}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        make(c.type);
        LEDModel model(setup);
        EXPECT_EQ(headers(model), c.columns);
        // Row -1 addresses the header. Its alignment role answers with the column's id, which is
        // how a view can tell the columns apart without their titles.
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(model.columnHeaderValue(model.index(-1, static_cast<int>(i), zarn::ModelIndex::invalid()),
                                              zarn::kAlignmentRole)
                          .toInt(),
                      c.ids[i]);
        // The grid's LEDs in the layout's order, each a copy of its record.
        const LEDLayout& layout = leds->description();
        // This has to stop the test on a mismatch, because the loop below uses each row to index
        // the grid list and would run past its end if the model had more rows.
        ASSERT_EQ(rowsOf(model), static_cast<int>(layout.gridLeds.size()));
        for (int r = 0; r < rowsOf(model); ++r) {
            // Two lookups: the row picks an entry of the grid list, and that entry is a position
            // in the layout's LED list.
            const DisplayLED& expected = layout.leds[layout.gridLeds[static_cast<size_t>(r)]];
            EXPECT_EQ(model.item(r).index, expected.index);
            EXPECT_EQ(model.text(model.index(r, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole), expected.label);
            EXPECT_EQ(model.text(model.index(r, 0, zarn::ModelIndex::invalid()), zarn::kToolTipRole), expected.name);
        }
    }
}

// A model over a null setup must answer every question asked here with a default, and the setters
// must return without touching anything. The brightness defaults, 7 and 1, are the same ones a
// setup without an LED gauge gives.
TEST_F(LEDModelTest, WithoutASetupNothingIsThere)
{
    LEDModel model(nullptr);
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_EQ(rowsOf(model), 0);
    EXPECT_EQ(model.maxBrightness(), 7);
    EXPECT_EQ(model.minBrightness(), 1);
    EXPECT_EQ(model.flashRate(), 0);
    EXPECT_FALSE(model.hasFlashRate());
    EXPECT_FALSE(model.hasShiftLights());
    // NaN means that there is no limit, so that 0 remains usable as a real one. It compares
    // unequal to itself, so it has to be tested with isnan and not with an equality check.
    EXPECT_TRUE(std::isnan(model.firstShiftLightLimit()));
    EXPECT_TRUE(std::isnan(model.shiftLightStep()));
    EXPECT_FALSE(model.ledItem());
    // These two calls have no result to check. The test is that they come back with no setup to
    // write to.
    model.calculateShiftLights(1000, 100);
    model.setMaxBrightness(3);
    EXPECT_EQ(model.colourModel()->rowCount(zarn::ModelIndex::invalid()), 0);
}

// Channels are stored as references of the LED gauge under numeric ids, and this pins down which
// id each LED uses. Existing setups hold these ids, so a change in the arithmetic would make the
// model look for their channels in the wrong place.
TEST_F(LEDModelTest, ChannelsAreReferencedAtTheirIds)
{
    make(21);
    const zarn::GuardedPtr<Channel> oil = addChannel(u"Oil");
    const zarn::GuardedPtr<Channel> water = addChannel(u"Water");
    LEDModel model(setup);
    const zarn::RCPtr<SetupItem> gauge = model.ledItem();
    ASSERT_TRUE(gauge);

    // An unnumbered LED's drive channel is index + 1; LED 0 flashes at the base itself.
    const DisplayLED first = model.item(0);
    // The ids expected below are worked out from index 0: 0 + 1 = 1 for the drive channel and 1000
    // + 0 = 1000 for the flash channel.
    ASSERT_EQ(first.index, 0);
    model.setChannel(first, oil);
    EXPECT_EQ(lastStep(), "Set LED S1 channel");
    EXPECT_EQ(referenced(gauge, 1), "Oil");
    // The setup items are compared, not the channel handles, since the item is what identifies the
    // channel in the setup.
    EXPECT_EQ(model.channel(first)->item(), oil->item());
    EXPECT_EQ(model.text(model.index(0, 1, zarn::ModelIndex::invalid()), zarn::kDisplayRole), u"Oil");
    // The setter stores the reference even though the form of S1 on this display keeps its flash
    // channel disabled. Whether an LED takes one is decided where cells and forms are offered for
    // editing, not here.
    model.setFlashChannel(first, water);
    EXPECT_EQ(lastStep(), "Set LED S1 flash channel");
    EXPECT_EQ(referenced(gauge, 1000), "Water");
    const DisplayLED third = model.item(2);
    model.setFlashChannel(third, water);
    // The third LED has index 2, so its flash reference is 1000 + 2 = 1002. Unlike the drive
    // channel's id, this one has no 1 added.
    EXPECT_EQ(referenced(gauge, 1002), "Water");
    EXPECT_EQ(model.flashChannel(third)->item(), water->item());

    // A numbered LED keeps its own reference id.
    DisplayLED numbered = first;
    // Only this local copy gets the number; the layout is unchanged. The next two checks show that
    // id 40 is used in place of index + 1, because reference 1 still holds Oil.
    numbered.driveReference = 40;
    model.setChannel(numbered, water);
    EXPECT_EQ(referenced(gauge, 40), "Water");
    EXPECT_EQ(referenced(gauge, 1), "Oil");

    // No channel deletes the reference; undo brings it back.
    model.setChannel(first, zarn::GuardedPtr<Channel>());
    // The reference itself must be gone, not left behind empty, and the cell then shows an empty
    // text.
    EXPECT_FALSE(gauge->getReference(1));
    EXPECT_TRUE(model.text(model.index(0, 1, zarn::ModelIndex::invalid()), zarn::kDisplayRole).empty());
    history.undo();
    EXPECT_EQ(referenced(gauge, 1), "Oil");
}

// Brightness is stored in the gauge as a double but read as a byte, and the flash rate exists only
// on some displays. Both parts also check that a setter with nothing to write to leaves the undo
// history alone.
TEST_F(LEDModelTest, BrightnessAndFlashRate)
{
    // Without an LED gauge the bar reads 7 and 1 and takes nothing.
    make(24);
    {
        // The inner scope ends this model before make() is called again for the next display.
        LEDModel model(setup);
        EXPECT_FALSE(model.ledItem());
        EXPECT_EQ(model.maxBrightness(), 7);
        EXPECT_EQ(model.minBrightness(), 1);
        // The history position is the witness here: an unchanged reading of 7 alone would not show
        // whether an empty step had been recorded.
        const int before = history.position();
        model.setMaxBrightness(3);
        EXPECT_EQ(history.position(), before);
    }

    make(22);
    LEDModel model(setup);
    const zarn::RCPtr<SetupItem> gauge = model.ledItem();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(model.maxBrightness(), 7);
    EXPECT_EQ(model.minBrightness(), 1);
    struct Stored {
        double value;
        uint8_t read;
    };
    // Truncated, then kept to its low byte.
    for (const Stored& s : {Stored{300.7, 44}, Stored{255.9, 255}, Stored{-1.0, 255}, Stored{NAN, 0}, Stored{1e300, 0}}) {
        SCOPED_TRACE(s.value);
        // Writes to the gauge directly, past the model's setter, to plant values the setter could
        // not produce. 300.7 becomes 300 and then 300 - 256 = 44; -1 wraps to 255; NaN and 1e300,
        // which have no integer value in range, read as 0.
        ASSERT_TRUE(gauge->insertValueT<double>(VID_MAX, s.value));
        EXPECT_EQ(model.maxBrightness(), s.read);
    }
    model.setMaxBrightness(9);
    EXPECT_EQ(lastStep(), "Adjust Max LED brightness");
    model.setMinBrightness(2);
    EXPECT_EQ(lastStep(), "Adjust Min LED brightness");
    double stored = 0;
    // Reads the raw value back to show that the setter writes a double under the same id the
    // getter uses.
    ASSERT_TRUE(gauge->getValueTP<double>(VID_MAX, &stored));
    EXPECT_EQ(stored, 9.0);
    EXPECT_EQ(model.minBrightness(), 2);

    ASSERT_TRUE(model.hasFlashRate());
    // 500 is what this display reads before anything is set, and undoing the first change must
    // lead back to it.
    EXPECT_EQ(model.flashRate(), 500);
    model.setFlashRate(250);
    EXPECT_EQ(lastStep(), "Set LED gauge flash rate");
    EXPECT_EQ(model.flashRate(), 250);
    history.undo();
    EXPECT_EQ(model.flashRate(), 500);

    // A display without a flash rate opens no step for it.
    make(12);
    LEDModel plain(setup);
    EXPECT_FALSE(plain.hasFlashRate());
    // Taken after the model is built, so only the setter could move the position.
    const int before = history.position();
    plain.setFlashRate(250);
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(plain.flashRate(), 0);
}

// The colour depends on the place and on the number of lights. The last light gets 7, even when it
// is the only one. Of 8 lights the first three get 1, then two get 4 and two get 2; a ninth light
// adds one more 1 at the front.
TEST(LEDShiftLightColour, ByPlaceAmongTheShiftLights)
{
    const std::vector<std::pair<size_t, std::vector<uint16_t>>> table = {
        {1, {7}}, {4, {1, 4, 2, 7}}, {8, {1, 1, 1, 4, 4, 2, 2, 7}}, {9, {1, 1, 1, 1, 4, 4, 2, 2, 7}}};
    for (const auto& [n, colours] : table) {
        std::vector<uint16_t> got;
        for (size_t k = 0; k < n; ++k)
            got.push_back(leds::shiftLightColour(k, n));
        EXPECT_EQ(got, colours) << n;
    }
}

// Follows one calculation through limits, colours, cell texts and undo, then changes a single
// limit and the source. Only LEDs whose colour is still 0 are given a new one, so a user's own
// choice survives a recalculation.
TEST_F(LEDModelTest, CalculateShiftLightsSetsLimitsAndColoursUncolouredLeds)
{
    make(20);
    const zarn::GuardedPtr<Channel> rpm = addChannel(u"Engine Speed");
    LEDModel model(setup);
    EXPECT_EQ(model.shiftLightSource(), rpm->item()) << "the second name when the first is missing";
    const LEDLayout& layout = leds->description();
    // The expected colours below are a list of nine, read by position, so any other count must end
    // the test here.
    ASSERT_EQ(layout.shiftLights.size(), 9u);
    ASSERT_TRUE(model.canCalculateShiftLights());

    // A shift light already coloured keeps its colour; the others go by place.
    const DisplayLED& kept = layout.leds[layout.shiftLights[1]];
    // This is an undo step of its own, made before the calculation, which is why the colour is
    // still 3 after the calculation has been undone.
    model.setColour(kept, 3);
    model.calculateShiftLights(8000, 100);
    EXPECT_EQ(lastStep(), "Calculate shift lights");
    // The row for nine lights in the colour table above, except for the second entry: by place it
    // would be 1, but that light was already set to 3.
    const std::vector<uint16_t> expected = {1, 3, 1, 1, 4, 4, 2, 2, 7};
    for (size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const DisplayLED& led = layout.leds[layout.shiftLights[k]];
        EXPECT_EQ(model.colour(led), expected[k]);
        // Each limit is the first one plus the step times the place: the light at place 0 gets
        // 8000 and the one at place 8 gets 8800.
        EXPECT_EQ(model.shiftLightLimit(led.index), 8000 + 100.0 * static_cast<double>(k));
    }
    EXPECT_EQ(model.colourName(layout.leds[layout.shiftLights[8]]), u"Cyan");
    // The entry of the shift light list is used here as an LED index, so this relies on an LED's
    // index being equal to its position in the layout. Colour is column 3 on this display and
    // Limit is column 2.
    EXPECT_EQ(model.text(model.index(rowOfLed(model, layout.shiftLights[3]), 3, zarn::ModelIndex::invalid()),
                         zarn::kDisplayRole),
              u"Red");
    EXPECT_EQ(model.text(model.index(rowOfLed(model, layout.shiftLights[3]), 2, zarn::ModelIndex::invalid()),
                         zarn::kDisplayRole),
              u"8300");
    // The first limit and the step are read at layout LEDs 0 and 1, which are no shift lights here.
    EXPECT_TRUE(std::isnan(model.firstShiftLightLimit()));
    // Both values would be defined if LEDs 0 and 1 had limits. A NaN here does not mean that the
    // calculation failed, only that these two LEDs took no part in it.
    EXPECT_TRUE(std::isnan(model.shiftLightStep()));
    // One step for all of it.
    history.undo();
    // One undo takes back the colours and the limits together. Were they separate steps, the user
    // could land in a state with one but not the other.
    EXPECT_EQ(model.colour(layout.leds[layout.shiftLights[0]]), 0);
    EXPECT_TRUE(std::isnan(model.shiftLightLimit(layout.shiftLights[0])));
    EXPECT_EQ(model.colour(kept), 3);

    // One limit, and a new source for all that have one.
    model.calculateShiftLights(8000, 100);
    model.setShiftLightLimit(layout.shiftLights[2], 9999);
    EXPECT_EQ(lastStep(), "Set shift light limit");
    EXPECT_EQ(model.shiftLightLimit(layout.shiftLights[2]), 9999.0);
    const int steps = history.position();
    // The list's size is one past its last index, the smallest value that must be refused.
    model.setShiftLightLimit(layout.leds.size(), 1);
    EXPECT_EQ(history.position(), steps) << "an LED the layout lacks";
    const zarn::GuardedPtr<Channel> oil = addChannel(u"Oil");
    // Changing the source must keep the thresholds, so the limit set by hand is checked again
    // afterwards.
    model.setShiftLightSource(oil);
    EXPECT_EQ(lastStep(), "Set shift light source");
    EXPECT_EQ(leds->shiftLightSource(), oil->item());
    EXPECT_EQ(model.shiftLightLimit(layout.shiftLights[2]), 9999.0);
}

// On this display layout LEDs 0 and 1 are shift lights, so the first limit is that of LED 0, 6000,
// and the step is the difference to LED 1: 6250 - 6000 = 250.
TEST_F(LEDModelTest, FirstLimitAndStepOfAShiftLightBar)
{
    make(8);
    const zarn::GuardedPtr<Channel> rpm = addChannel(u"EngineSpeed");
    LEDModel model(setup);
    model.calculateShiftLights(6000, 250);
    EXPECT_EQ(model.firstShiftLightLimit(), 6000.0);
    EXPECT_EQ(model.shiftLightStep(), 250.0);
    EXPECT_EQ(model.text(model.index(1, 1, zarn::ModelIndex::invalid()), zarn::kDisplayRole), u"6250");
    // The calculation drives each light through an automatic channel. It is stored under the LED's
    // drive reference id, the same place a channel chosen by hand would take, though this display
    // has no Channel column.
    EXPECT_EQ(referenced(model.ledItem(), leds->description().leds[0].driveReferenceId()), "Auto_Shift_Light_1");
}

// Checks the request that the Limit column passes to the number editor. Kinds 1 and 2 add 0x100
// and 0x200 to the base style; -1, 0 and 3 all leave the base as it is.
TEST_F(LEDModelTest, TheLimitEditorTakesTheColumnsAlignmentAndSelectsItsText)
{
    make(8);
    LEDModel model(setup);
    const int limitColumn = 1;
    ASSERT_EQ(headers(model).at(limitColumn), "Limit");
    struct Case {
        int editorKind;
        long style;
    };
    const Case cases[] = {{-1, 0x10000000}, {0, 0x10000000}, {1, 0x10000100}, {2, 0x10000200}, {3, 0x10000000}};
    for (const Case& c : cases) {
        channels::NumberEditorRequest asked;
        bool called = false;
        // Stands in for the real editor: it records the request and returns no window, so the test
        // needs no user interface.
        channels::setNumberCellEditor([&](const channels::NumberEditorRequest& request) -> wxWindow* {
            asked = request;
            called = true;
            return nullptr;
        });
        // The column's traits are changed in place on the one model, so each pass must set the
        // kind again before it asks for an editor.
        model.traits().columns.at(limitColumn).editorKind = c.editorKind;
        model.createEditor(nullptr, model, model.index(0, limitColumn, zarn::ModelIndex::invalid()), zarn::Variant(),
                           nullptr);
        // The hook holds references to locals of this pass and is not tied to the model. It must
        // be taken out before they go out of scope, or a later editor would write into dead
        // variables.
        channels::setNumberCellEditor({});
        ASSERT_TRUE(called) << c.editorKind;
        EXPECT_EQ(asked.style, c.style) << c.editorKind;
        EXPECT_TRUE(asked.selectText) << c.editorKind;
        // No limit yet: the editor starts at 0.
        EXPECT_EQ(asked.current, 0.0) << c.editorKind;
    }
}

// Checks the order in which the source is looked for: the one stored in the setup, then a channel
// named EngineSpeed, then one named Engine Speed. With none of them, the source is empty.
TEST_F(LEDModelTest, DefaultShiftLightSource)
{
    make(20);
    {
        LEDModel model(setup);
        EXPECT_FALSE(model.shiftLightSource());
        // No source: the automatic channels go, the colours are still set.
        model.calculateShiftLights(8000, 100);
        const LEDLayout& layout = leds->description();
        for (size_t k = 0; k < layout.shiftLights.size(); ++k) {
            const DisplayLED& led = layout.leds[layout.shiftLights[k]];
            // Without a source there is nothing to compare a threshold with, so no limit may
            // remain, while the colours depend only on place and count.
            EXPECT_TRUE(std::isnan(model.shiftLightLimit(led.index)));
            EXPECT_EQ(model.colour(led), leds::shiftLightColour(k, layout.shiftLights.size()));
        }
    }
    const zarn::GuardedPtr<Channel> spaced = addChannel(u"Engine Speed");
    const zarn::GuardedPtr<Channel> joined = addChannel(u"EngineSpeed");
    LEDModel model(setup);
    // The channel with the space was added first and still loses, so the name decides and not the
    // order of the channels.
    EXPECT_EQ(model.shiftLightSource(), joined->item()) << "the first name wins";
    // The LED setup's own source comes first of all.
    model.setShiftLightSource(spaced);
    model.calculateShiftLights(8000, 100);
    // Looks the source up afresh. Going by names alone would give the joined one again, so the
    // answer shows that the stored source is asked first.
    model.refreshShiftLightSource();
    EXPECT_EQ(model.shiftLightSource(), spaced->item());
}

// In these checks 7 is the flag set of a cell that can be edited and 65 that of one that cannot.
// The flags a view sees and the model's own editable questions must agree, row by row.
TEST_F(LEDModelTest, FixedColoursAndFlashChannelsAreReadOnly)
{
    make(23);
    LEDModel model(setup);
    const LEDLayout& layout = leds->description();
    int fixedRows = 0;
    for (int r = 0; r < rowsOf(model); ++r) {
        const DisplayLED& led = model.item(r);
        SCOPED_TRACE(zarn::toUtf8(led.label));
        const zarn::ModelFlags colourFlags = model.flags(model.index(r, 3, zarn::ModelIndex::invalid()));
        EXPECT_EQ(colourFlags, led.fixedColour ? 65u : 7u);
        EXPECT_EQ(model.isColourEditable(led), !led.fixedColour);
        EXPECT_EQ(model.flags(model.index(r, 1, zarn::ModelIndex::invalid())), 7u);
        if (led.fixedColour) {
            ++fixedRows;
            const uint16_t before = model.colour(led);
            EXPECT_EQ(before, led.fixedColourIndex);
            // The setter itself refuses a fixed LED, so code that does not look at the cell flags
            // first cannot change its colour either.
            model.setColour(led, 2);
            EXPECT_EQ(model.colour(led), before);
        }
    }
    // Makes sure the loop really met fixed LEDs; with none, the checks inside the branch would
    // have passed without running.
    EXPECT_EQ(fixedRows, 6);
    // The layout as a whole is not locked, so the read-only cells above come from each LED's own
    // fixed colour.
    EXPECT_EQ(layout.locked, 0);

    // Flash channels only on the LEDs that take one.
    make(22);
    LEDModel twb(setup);
    for (int r = 0; r < rowsOf(twb); ++r) {
        const DisplayLED& led = twb.item(r);
        SCOPED_TRACE(zarn::toUtf8(led.label));
        // The lowest bit of the LED's flags decides. Column 2 is Flash Channel on this display.
        EXPECT_EQ(twb.isFlashChannelEditable(led), (led.flags & 1u) != 0);
        EXPECT_EQ(twb.flags(twb.index(r, 2, zarn::ModelIndex::invalid())), (led.flags & 1u) != 0 ? 7u : 65u);
    }
}

// The step is named after the LED's label, here 5 - TopRight for the LED in row 4. Colour 4 also
// stands in row 4 of the colour list, and 0 is the colour called OFF.
TEST_F(LEDModelTest, ColourEditsAreOneStepEach)
{
    make(12);
    LEDModel model(setup);
    const DisplayLED led = model.item(4);
    model.setColour(led, 4);
    EXPECT_EQ(lastStep(), "Set LED 5 - TopRight colour");
    EXPECT_EQ(model.colourName(led), u"Orange");
    EXPECT_EQ(model.colourRow(4).row(), 4);
    history.undo();
    EXPECT_EQ(model.colour(led), 0);
    EXPECT_EQ(model.colourName(led), u"OFF");
}

// Rows outside the list: edits answer false and change nothing, and an
// editor asked for such a row writes to no LED.
TEST_F(LEDModelTest, EditsOutsideTheRowsAnswerFalseAndChangeNothing)
{
    make(12);
    const zarn::GuardedPtr<Channel> speed = addChannel(u"Engine Speed");
    LEDModel model(setup);
    const int rows = rowsOf(model);
    ASSERT_GT(rows, 0);
    const int channelColumn = 1;
    ASSERT_EQ(headers(model).at(channelColumn), "Channel");
    const int steps = history.position();
    int inserted = 0;
    model.rowsInserted.connect([&](const zarn::ModelIndex&, int, int) { ++inserted; });
    // The three rows are the one just past the end, where a list with a new-row template would
    // append, one further out, and the header's -1.
    for (const int row : {rows, rows + 3, -1}) {
        EXPECT_FALSE(model.setValue(model.index(row, channelColumn, zarn::ModelIndex::invalid()), zarn::kEditRole,
                                    zarn::Variant(1)))
            << row;
    }
    EXPECT_EQ(rowsOf(model), rows);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(history.position(), steps);

    // The editor of the row past the end edits a default LED (index 0); what
    // it picks must not land on the first LED.
    channels::ChannelPickerRequest asked;
    bool called = false;
    channels::setChannelPickerEditor([&](const channels::ChannelPickerRequest& request) -> wxWindow* {
        asked = request;
        called = true;
        return nullptr;
    });
    // The row past the end has no LED behind it, yet an editor is still requested for it. The
    // recorded request is copied, so its callback can be run after the hook has been removed.
    model.createEditor(nullptr, model, model.index(rows, channelColumn, zarn::ModelIndex::invalid()),
                       zarn::Variant(), nullptr);
    channels::setChannelPickerEditor({});
    ASSERT_TRUE(called) << "the row being added still gets its editor";
    ASSERT_TRUE(asked.picked);
    // Finds the row of LED 0, since that is the LED a default record would name by its index.
    const int first = rowOfLed(model, 0);
    ASSERT_GE(first, 0);
    const zarn::GuardedPtr<Channel> before = model.channel(model.item(first));
    // A missing channel is turned into an empty item, so having none before and none after compare
    // as equal.
    const zarn::RCPtr<SetupItem> beforeItem = before ? before->item() : zarn::RCPtr<SetupItem>();
    // Runs the callback as if the user had chosen a channel in the editor.
    asked.picked(speed);
    const zarn::GuardedPtr<Channel> after = model.channel(model.item(first));
    EXPECT_EQ(after ? after->item() : zarn::RCPtr<SetupItem>(), beforeItem) << "nothing written to LED 0";
    EXPECT_EQ(history.position(), steps) << "no step recorded";
}

// The counterpart for a row that exists: the same callback must now write the channel, as exactly
// one step.
TEST_F(LEDModelTest, AChannelPickedForARowIsOneStepAndUndoes)
{
    make(12);
    const zarn::GuardedPtr<Channel> speed = addChannel(u"Engine Speed");
    LEDModel model(setup);
    channels::ChannelPickerRequest asked;
    channels::setChannelPickerEditor([&](const channels::ChannelPickerRequest& request) -> wxWindow* {
        asked = request;
        return nullptr;
    });
    model.createEditor(nullptr, model, model.index(2, 1, zarn::ModelIndex::invalid()), zarn::Variant(), nullptr);
    channels::setChannelPickerEditor({});
    // No separate flag is needed here: the callback is only set if the hook was called and its
    // request copied.
    ASSERT_TRUE(asked.picked);
    const DisplayLED led = model.item(2);
    // Asks the model anew at each call. The LED record is a copy from before the edit and is only
    // used to name the LED.
    const auto itemOf = [&model, &led] {
        const zarn::GuardedPtr<Channel> channel = model.channel(led);
        return channel ? channel->item() : zarn::RCPtr<SetupItem>();
    };
    const zarn::RCPtr<SetupItem> before = itemOf();
    // If the LED already had this channel, the checks after the pick would hold even if nothing
    // was written.
    ASSERT_NE(before, speed->item());
    const int steps = history.position();
    asked.picked(speed);
    EXPECT_EQ(itemOf(), speed->item());
    EXPECT_EQ(history.position(), steps + 1);
    history.undo();
    EXPECT_EQ(itemOf(), before);
}

// Unlike the LED rows, the colour list refuses an editor for the row past its end. It has no
// new-row template here, so the value is refused as well and the count stays.
TEST_F(LEDModelTest, TheColourListGivesNoEditorOutsideItsRows)
{
    make(12);
    LEDModel model(setup);
    leds::LEDColourModel& colours = *model.colourModel();
    const int rows = colours.rowCount(zarn::ModelIndex::invalid());
    ASSERT_GT(rows, 0);
    EXPECT_EQ(colours.createEditor(nullptr, colours, colours.index(rows, 0, zarn::ModelIndex::invalid()),
                                   zarn::Variant(), nullptr),
              nullptr);
    EXPECT_FALSE(colours.setValue(colours.index(rows, 0, zarn::ModelIndex::invalid()), zarn::kEditRole,
                                  zarn::Variant(zarn::String(u"x"))));
    EXPECT_EQ(colours.rowCount(zarn::ModelIndex::invalid()), rows);
}

// The colour list's rows as the list templates move and remove them.
TEST_F(LEDModelTest, ColourRowsMoveAndGoAsTheListsDo)
{
    // The colour list works without an LED model or a setup, so its rows can be checked with six
    // one-letter names.
    leds::LEDColourModel colours;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F"})
        colours.addColour(name, 0, leds::LEDColourModel::kOpaqueBlack, false);
    const auto names = [&colours] {
        std::string out;
        for (int r = 0; r < colours.rowCount(zarn::ModelIndex::invalid()); ++r)
            out += zarn::toUtf8(colours.item(r).name);
        return out;
    };
    const auto selectionOf = [&colours](std::initializer_list<int> rows) {
        zarn::ModelSelection selection;
        for (int row : rows)
            selection.add(colours.index(row, 0, zarn::ModelIndex::invalid()));
        return selection;
    };
    // C and E each change places with the row above: ABCDEF becomes ACBDEF and then ACBEDF.
    EXPECT_TRUE(colours.moveRows(selectionOf({2, 4}), -1));
    EXPECT_EQ(names(), "ACBEDF") << "rows 2 and 4 up to 1 and 3";
    EXPECT_FALSE(colours.moveRows(selectionOf({0, 1}), -1)) << "a block at the edge moves nothing";
    EXPECT_EQ(names(), "ACBEDF");
    // C and B are taken out, leaving AEDF, and go in before F. The target was given as row 5 in
    // the old numbering; two rows above it have gone, so the block starts at 5 - 2 = 3, which is
    // the answer returned.
    EXPECT_EQ(colours.moveRowsTo(selectionOf({1, 2}), 5), 3);
    EXPECT_EQ(names(), "AEDCBF") << "rows 1 and 2 land together before the old row 5";

    std::vector<int> removed;
    int resets = 0;
    colours.rowsRemoved.connect([&](const zarn::ModelIndex&, int first, int) { removed.push_back(first); });
    // Counts only empty selections, the sign that the list has dropped what was selected.
    colours.selectionChanged.connect([&](const zarn::ModelSelection& selection, const zarn::Model*) {
        if (selection.isEmpty())
            ++resets;
    });
    // Row 3 is named twice but must go only once. Removing from the highest row down keeps the
    // remaining numbers valid: F, C and E leave AEDCBF in that order, and the selection is reset
    // once at the end, not for each row.
    EXPECT_TRUE(colours.removeRows(selectionOf({1, 3, 3, 5})));
    EXPECT_EQ(removed, (std::vector<int>{5, 3, 1})) << "three rows, highest first";
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(names(), "ADB");
}

// What deferred destruction is handed, in place of the window loop.
std::vector<wxWindow*>& disposedWindows()
{
    // The disposer installed below captures nothing and reaches the list through this function.
    // The list outlives a test, so the test has to clear it first.
    static std::vector<wxWindow*> list;
    return list;
}

// A cell editor the columns keep is hidden while its row is there; any other
// editor, and the kept one once its row is gone, is destroyed later.
TEST_F(LEDModelTest, ReleasedEditorsAreHiddenForReuseOrDestroyed)
{
    make(12);
    LEDModel model(setup);
    const int rows = rowsOf(model);
    ASSERT_GT(rows, 0);
    disposedWindows().clear();
    zarn::setWindowDisposer([](wxWindow* window) { disposedWindows().push_back(window); });
    // The two integers only lend their addresses, which are distinct and not null. No window
    // exists behind them, so these pointers may be compared and passed on but never followed.
    int slots[2] = {};
    auto* plain = reinterpret_cast<wxWindow*>(&slots[0]);
    auto* kept = reinterpret_cast<wxWindow*>(&slots[1]);
    std::vector<wxWindow*> hidden;
    // Registers the editor together with the function that hides it. Being in this list is what
    // sets the kept editor apart from the plain one.
    model.traits().reusableEditors.push_back({kept, [&hidden](wxWindow* window) { hidden.push_back(window); }});

    const zarn::ModelIndex inside = model.index(rows - 1, 1, zarn::ModelIndex::invalid());
    model.releaseEditor(kept, inside);
    model.releaseEditor(plain, inside);
    EXPECT_EQ(hidden, (std::vector<wxWindow*>{kept}));
    EXPECT_EQ(disposedWindows(), (std::vector<wxWindow*>{plain}));
    EXPECT_EQ(model.traits().reusableEditors.size(), 1u) << "still kept for the next edit";

    // This index is built directly and names the row past the end, as if the edited row had been
    // removed meanwhile. The editor is then destroyed and must leave the list too, or the next
    // edit would be handed a window that is gone.
    model.releaseEditor(kept, zarn::ModelIndex(rows, 1));
    zarn::setWindowDisposer(nullptr);
    EXPECT_EQ(hidden.size(), 1u);
    EXPECT_EQ(disposedWindows(), (std::vector<wxWindow*>{plain, kept}));
    EXPECT_TRUE(model.traits().reusableEditors.empty());
}

// Sorting by a column orders the LED rows by their texts, either way round;
// no other mode touches the order.
TEST_F(LEDModelTest, SortOrdersByTheColumnText)
{
    // The sort rearranges a list of row numbers handed to it; the test then reads the texts
    // through that list, and the rows of the model stay where they are.
    make(12);
    LEDModel model(setup);
    const int rows = rowsOf(model);
    ASSERT_GT(rows, 2);
    std::deque<int> order;
    for (int r = 0; r < rows; ++r)
        order.push_back(r);
    const auto textOf = [&model](int row) {
        return model.text(model.index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole);
    };
    std::deque<int> ascending = order;
    model.sort(&model, ascending, 0, zarn::ModelSortMode::Ascending);
    std::deque<int> descending = order;
    model.sort(&model, descending, 0, zarn::ModelSortMode::Descending);
    // Neighbours are compared without regard to case. Equal texts are allowed, so nothing is
    // claimed about their order among themselves.
    for (int i = 1; i < rows; ++i) {
        EXPECT_LE(zarn::compareNamesNoCase(textOf(ascending[static_cast<size_t>(i - 1)]),
                                           textOf(ascending[static_cast<size_t>(i)])),
                  0);
        EXPECT_GE(zarn::compareNamesNoCase(textOf(descending[static_cast<size_t>(i - 1)]),
                                           textOf(descending[static_cast<size_t>(i)])),
                  0);
    }
    std::deque<int> untouched = order;
    model.sort(&model, untouched, 0, zarn::ModelSortMode::None);
    EXPECT_EQ(untouched, order);
}

// With a new-row template the row past the end is appended once and
// announced as (root, n, n); without one nothing is added.
TEST_F(LEDModelTest, TheColourListAppendsItsNewRowTemplateOnce)
{
    // The row past the end is 2 while there are two colours, and the template is what turns a
    // value set there into a new row.
    leds::LEDColourModel colours;
    colours.addColour(u"Red", 1, 0xFFFF0000u, false);
    colours.addColour(u"Green", 2, 0xFF00FF00u, false);
    std::vector<std::pair<int, int>> inserted;
    int resets = 0;
    colours.rowsInserted.connect(
        [&](const zarn::ModelIndex& parent, int first, int last) {
            EXPECT_FALSE(parent.isValid());
            inserted.emplace_back(first, last);
        });
    colours.selectionChanged.connect([&](const zarn::ModelSelection& selection, const zarn::Model*) {
        if (selection.isEmpty())
            ++resets;
    });
    // The model takes ownership of the template. The row it appends is a copy, since the template
    // has to remain for later rows.
    colours.setNewRowTemplate(std::make_unique<leds::LEDColour>(leds::LEDColour{u"New", 9, 0xFF0000FFu, false}));
    // The colour list's one column shows names and takes no value.
    EXPECT_FALSE(colours.setValue(colours.index(3, 0, zarn::ModelIndex::invalid()), zarn::kEditRole,
                                  zarn::Variant(zarn::String(u"x"))))
        << "one past the row past the end";
    EXPECT_TRUE(inserted.empty());
    // The answer is not checked, because the column takes no value: the row is added, but its name
    // stays New and does not become x.
    colours.setValue(colours.index(2, 0, zarn::ModelIndex::invalid()), zarn::kEditRole,
                     zarn::Variant(zarn::String(u"x")));
    ASSERT_EQ(colours.rowCount(zarn::ModelIndex::invalid()), 3);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(colours.item(2).name, u"New");
    EXPECT_EQ(colours.item(2).value, 9);
    EXPECT_NE(colours.newRowTemplate(), nullptr) << "kept for the next new row";
}

} // namespace
} // namespace ledstest

namespace ledstest {
namespace {

// These tests go through the property form the model builds for an LED, and check that form and
// table cell show and change the same stored values.
class LEDModelPropertiesTest : public LedSetupTest {};

// The form's Limit of a shift LED reads as its cell does: empty without a
// threshold, the threshold once set; an empty value stores nothing.
TEST_F(LEDModelPropertiesTest, TheLimitReadsEmptyWithoutAThreshold)
{
    make(8);
    addChannel(u"EngineSpeed");
    LEDModel model(setup);
    const DisplayLED led = model.item(1);
    // The form is kept by the model for this LED, so the pointer to its property stays usable
    // through the edits and the undo below.
    zarn::Property* limit = model.defineProperties(led).findByKey(zarn::String(u"limit"));
    ASSERT_NE(limit, nullptr);
    const auto cell = [&] { return model.text(model.index(1, 1, zarn::ModelIndex::invalid()), zarn::kDisplayRole); };
    EXPECT_EQ(limit->valueText(), u"");
    EXPECT_EQ(cell(), u"");
    limit->setValueText(u"6500");
    EXPECT_EQ(model.shiftLightLimit(led.index), 6500.0);
    EXPECT_EQ(limit->valueText(), u"6500");
    EXPECT_EQ(cell(), u"6500");
    const int steps = history.position();
    // NaN is the model's own sign for no limit, so a form that passes it on must neither overwrite
    // the threshold nor record a step.
    limit->setVariant(zarn::Variant(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(model.shiftLightLimit(led.index), 6500.0) << "no NaN threshold";
    EXPECT_EQ(history.position(), steps);
    // One undo is enough to take back 6500, as the refused NaN left no step in between.
    history.undo();
    EXPECT_EQ(limit->valueText(), u"");
    EXPECT_EQ(cell(), u"");
}

TEST_F(LEDModelPropertiesTest, OneFormPerLedWithTheColumnsProperties)
{
    make(21);
    const zarn::GuardedPtr<Channel> oil = addChannel(u"Oil");
    LEDModel model(setup);
    const DisplayLED led = model.item(0);
    zarn::PropertyModel& form = model.defineProperties(led);
    // The addresses are compared: a second request for the same LED must give the same form, so
    // that a view holding it is not left with an outdated one.
    EXPECT_EQ(&model.defineProperties(model.item(0)), &form) << "kept for the LED";
    EXPECT_NE(&model.defineProperties(model.item(1)), &form);

    struct Expected {
        const char16_t* key;
        const char16_t* label;
        const char16_t* description;
        bool enabled;
    };
    // Columns LED, Channel, Flash Channel, Colour; S1 takes no flash channel.
    for (const Expected& e : {Expected{u"led", u"LED", u"LED identifier", true},
                              Expected{u"channel", u"Channel", u"LED drive channel", true},
                              Expected{u"flash_channel", u"Flash Channel", u"LED flash channel", false},
                              Expected{u"colour", u"Colour", u"LED colour", true}}) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(e.key)));
        // Properties are found by key and not by label.
        zarn::Property* property = form.findByKey(zarn::String(e.key));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->label(), e.label);
        EXPECT_EQ(property->description(), e.description);
        EXPECT_EQ(property->isEnabled(), e.enabled);
    }
    EXPECT_EQ(form.findByKey(zarn::String(u"limit")), nullptr) << "no Limit column here";
    zarn::Property* name = form.findByKey(zarn::String(u"led"));
    EXPECT_EQ(name->valueText(), u"S1");
    EXPECT_FALSE(name->isEditable());

    // Edits go through the model, each one step named by the form.
    zarn::Property* colour = form.findByKey(zarn::String(u"colour"));
    EXPECT_EQ(colour->valueText(), u"OFF");
    colour->setValueText(u"Orange");
    EXPECT_EQ(model.colour(led), 4);
    // The form names the step after the property and its new text, where a direct call of the
    // model's setter names the LED.
    EXPECT_EQ(lastStep(), "Set Colour to Orange");
    const int steps = history.position();
    colour->setValueText(u"Purple");
    EXPECT_EQ(history.position(), steps) << "a name not in the list is ignored";
    history.undo();
    EXPECT_EQ(model.colour(led), 0);

    zarn::Property* channel = form.findByKey(zarn::String(u"channel"));
    // The typed text is matched to a channel by name, and the reference is then set through the
    // model.
    channel->setValueText(u"Oil");
    EXPECT_EQ(model.channel(led)->item(), oil->item());
    EXPECT_EQ(channel->valueText(), u"Oil");
}

TEST_F(LEDModelPropertiesTest, LimitsAndFixedColours)
{
    make(20);
    // A threshold needs a source channel to act on, so one is added before the limit is set.
    addChannel(u"EngineSpeed");
    LEDModel model(setup);
    const LEDLayout& layout = leds->description();
    const DisplayLED& shift = layout.leds[layout.shiftLights[0]];
    zarn::PropertyModel& form = model.defineProperties(shift);
    zarn::Property* limit = form.findByKey(zarn::String(u"limit"));
    ASSERT_NE(limit, nullptr);
    EXPECT_TRUE(limit->isEnabled());
    EXPECT_EQ(form.findByKey(zarn::String(u"flash_channel")), nullptr);
    limit->setValueText(u"7200");
    EXPECT_EQ(model.shiftLightLimit(shift.index), 7200.0);

    make(23);
    LEDModel fixed(setup);
    for (int r = 0; r < fixed.rowCount(zarn::ModelIndex::invalid()); ++r) {
        const DisplayLED& led = fixed.item(r);
        zarn::Property* colour = fixed.defineProperties(led).findByKey(zarn::String(u"colour"));
        ASSERT_NE(colour, nullptr);
        // The property exists for a fixed LED too and is only disabled, so its colour can still be
        // read in the form.
        EXPECT_EQ(colour->isEnabled(), !led.fixedColour) << zarn::toUtf8(led.label);
    }
}

} // namespace
} // namespace ledstest
