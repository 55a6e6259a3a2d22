// The LED pattern of one condition: undefined LEDs, edits that define them in
// their own step, fixed-colour LEDs that keep to their two values, the
// direct-drive channel, and the archive form read back into another condition.

#include "../model/LedSetups.h"
#include "LedArchives.h"

#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/rules/LEDStatesModel.h>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <memory>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;

namespace {

// The display with fixed-colour side LEDs: rows L1, L2, L3 (yellow, red,
// blue), then S1 to S15 with the whole colour list, then R1 to R3.
constexpr uint16_t kSideLedDisplay = 23;

// Checks the table of LED states that belongs to one condition, on a display with 21 LEDs that
// rules can drive. Edits go in through a row's property model, and the results are read from the
// table's texts, from the state children of the condition and from the undo history. Rows and LED
// numbers differ, so tests convert between them: row 0 is LED 15 and row 3 is LED 0. A state child
// exists only once its LED has been defined, by an edit, by a direct call or by reading an
// archive. The last tests send the pattern through XML, alone and as part of a rule's conditions.
class LEDStatesModelTest : public ledstest::LedSetupTest {
public:
    void SetUp() override
    {
        LedSetupTest::SetUp();
        make(kSideLedDisplay);
        speed = addChannel(u"Speed");
        condition = newCondition();
        // Setting up the display, channel and condition must not count, as tests compare the
        // number of entries and undo until nothing is left.
        history.clear();
        states = std::make_unique<leds::LEDStatesModel>(condition);
    }
    void TearDown() override
    {
        // The model goes before the setup that holds its condition.
        states.reset();
        LedSetupTest::TearDown();
    }
    RCPtr<SetupItem> newCondition()
    {
        // Each call builds a new group and rule around the condition, so two conditions made here
        // never share a parent.
        RCPtr<SetupItem> group = setup->rootItem()->insertItem(TID_LED_GROUP, -1);
        return group->insertItem(TID_LED_RULE, -1)->insertItem(TID_CONDITION, -1);
    }
    ModelIndex cell(int row, int column) const { return states->index(row, column, ModelIndex::invalid()); }
    std::string shown(int row, int column) const { return zarn::toUtf8(states->displayText(cell(row, column))); }
    zarn::Property* property(int row, const char* key)
    {
        // Searches the top level of the row's properties by key and gives null when none matches.
        // The row must be a valid one, since the property model is null outside the table and is
        // used here unchecked.
        for (const auto& node : states->propertyModelForRow(row)->root()->children)
            if (zarn::toUtf8(node->property->key()) == key)
                return node->property.get();
        return nullptr;
    }
    static uint16_t value(const RCPtr<SetupItem>& state, uint16_t vid)
    {
        // A start value that no test expects, so a 0 found in a check comes from the item.
        uint16_t v = 0xABCD;
        state->getValue(vid, &v, sizeof v);
        return v;
    }

    zarn::GuardedPtr<Channel> speed;
    RCPtr<SetupItem> condition;
    std::unique_ptr<leds::LEDStatesModel> states;
};

TEST_F(LEDStatesModelTest, RowsAreTheRuleLedsAndUndefinedOnesShowTheDefaults)
{
    EXPECT_EQ(states->rowCount(ModelIndex::invalid()), 21);
    EXPECT_EQ(states->columnCount(ModelIndex::invalid()), 4);
    std::vector<std::string> headers;
    // Runs one column past the last to show that the header there is empty.
    for (int c = 0; c <= 4; ++c)
        headers.push_back(zarn::toUtf8(states->columnHeaderText(c, ModelIndex::invalid())));
    EXPECT_EQ(headers, (std::vector<std::string>{"Colour", "Colour Channel", "Flash Colour", "Flash Rate [ms]", ""}));
    EXPECT_EQ(zarn::toUtf8(states->rowHeaderText(0, ModelIndex::invalid())), "L1");
    EXPECT_EQ(zarn::toUtf8(states->rowHeaderText(3, ModelIndex::invalid())), "S1");
    EXPECT_EQ(zarn::toUtf8(states->text(cell(0, 0), zarn::kToolTipRole)), "Left LED 1");
    EXPECT_EQ(states->ledForRow(0), 15);
    // The reverse lookup: LED 0 is "S1" in row 3, below the three left LEDs. LED 21 exists in no
    // row and gives -1.
    EXPECT_EQ(states->rowForLed(0), 3);
    EXPECT_EQ(states->rowForLed(21), -1);

    // One fixed-colour LED and one with the whole list, since both must show the same defaults
    // while undefined.
    for (const int row : {0, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shown(row, 0), "OFF");
        EXPECT_EQ(shown(row, 1), "");
        EXPECT_EQ(shown(row, 2), "OFF");
        EXPECT_EQ(shown(row, 3), "Off");
        uint32_t argb = 0;
        ASSERT_TRUE(states->swatchColour(cell(row, 0), argb));
        EXPECT_EQ(argb, 0xFF000000u);
        // The channel column holds no colour, so it reports false and has no swatch.
        EXPECT_FALSE(states->swatchColour(cell(row, 1), argb));
    }
    // A fixed-colour LED offers just OFF and ON, the others all 11 entries of the colour list.
    EXPECT_EQ(states->colourModelForRow(0)->rowCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(states->colourModelForRow(3)->rowCount(ModelIndex::invalid()), 11);
    // Outside the rows there is nothing to show, edit or write.
    EXPECT_EQ(states->ledForRow(21), leds::LEDStatesModel::kNoLed);
    EXPECT_EQ(states->propertyModelForRow(21), nullptr);
    EXPECT_EQ(states->propertyModelForRow(-1), nullptr);
    EXPECT_EQ(shown(21, 0), "");
    EXPECT_EQ(states->defineStateItem(leds::LEDStatesModel::kNoLed), nullptr);
    // Showing texts, swatches and property models for undefined LEDs has not created a single
    // state child.
    EXPECT_EQ(condition->itemCount(TID_STATE), 0);
}

TEST_F(LEDStatesModelTest, AnEditDefinesTheLedInsideItsOwnStep)
{
    // All four edits go to row 3, which is LED 0. The first finds no state child and has to create
    // it; the other three reuse it.
    const struct {
        const char* key;
        const char16_t* text;
        int column;
        const char* shown;
    } edits[] = {
        {"colour", u"Green", 0, "Green"},
        {"flash_colour", u"Blue", 2, "Blue"},
        {"flash_rate", u"250", 3, "250"},
        {"channel", u"Speed", 1, "Speed"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.key);
        property(3, e.key)->setValueText(e.text);
        setup->flushNodeNotifications();
        EXPECT_EQ(shown(3, e.column), e.shown);
    }
    ASSERT_EQ(condition->itemCount(TID_STATE), 1);
    const RCPtr<SetupItem> state = states->findStateItem(0);
    ASSERT_TRUE(state);
    EXPECT_EQ(value(state, VID_IDNUM), 0);
    // Colours are stored as positions in the colour list, here 2 for Green and 3 for Blue.
    EXPECT_EQ(value(state, VID_FILL_COLOUR), 2);
    EXPECT_EQ(value(state, VID_FLASH_COLOUR), 3);
    EXPECT_EQ(value(state, VID_MILLISECS), 250);
    EXPECT_EQ(referenced(state, 1), "Speed");
    // The first edit made the state child in its own step, not one of its own.
    EXPECT_EQ(history.entryCount(), 4u);

    // An empty text removes the channel reference and is one more undoable step.
    property(3, "channel")->setValueText(u"");
    setup->flushNodeNotifications();
    EXPECT_EQ(referenced(state, 1), "(none)");
    EXPECT_EQ(shown(3, 1), "");

    // Five steps are undone: the cleared channel and the four edits. The state child goes with the
    // first edit, so table and properties fall back to the defaults.
    while (history.canUndo())
        history.undo();
    setup->flushNodeNotifications();
    EXPECT_EQ(condition->itemCount(TID_STATE), 0);
    EXPECT_EQ(shown(3, 0), "OFF");
    EXPECT_EQ(zarn::toUtf8(property(3, "flash_rate")->valueText()), "0");
}

TEST_F(LEDStatesModelTest, DefiningOutsideAnEditIsAStepOfItsOwn)
{
    // No edit is open here, so the call records its own step, named after the row "L2" and not
    // after the number 17.
    ASSERT_TRUE(states->defineStateItem(17));
    EXPECT_EQ(lastStep(), "Define LED L2");
    EXPECT_EQ(value(states->findStateItem(17), VID_FILL_COLOUR), 0);
    // Defining an LED twice hands back the existing child, so callers need not check first.
    EXPECT_EQ(states->defineStateItem(17).get(), states->findStateItem(17).get());
    EXPECT_EQ(condition->itemCount(TID_STATE), 1);
}

TEST_F(LEDStatesModelTest, FixedColourLedsStoreOffOrTheirOwnColour)
{
    // "ON" is stored as the position of the LED's own colour: 6, 1 and 3 for the three rows. The
    // last case sets row 0 back to 0.
    const struct {
        int row;
        const char16_t* chosen;
        uint16_t stored;
        const char* shown;
    } cases[] = {
        {0, u"ON", 6, "ON"},  // yellow is Yellow
        {1, u"ON", 1, "ON"},  // red is Red
        {2, u"ON", 3, "ON"},  // blue is Blue
        {0, u"OFF", 0, "OFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        property(c.row, "colour")->setValueText(c.chosen);
        setup->flushNodeNotifications();
        EXPECT_EQ(value(states->findStateItem(states->ledForRow(c.row)), VID_FILL_COLOUR), c.stored);
        EXPECT_EQ(shown(c.row, 0), c.shown);
    }
    uint32_t argb = 0;
    ASSERT_TRUE(states->swatchColour(cell(1, 0), argb));
    // The cell reads "ON", but the swatch shows the actual colour, opaque red.
    EXPECT_EQ(argb, 0xFFFF0000u);
    // Any value but 0 set through the property becomes the LED's own.
    property(1, "flash_colour")->setVariant(zarn::Variant(4u));
    EXPECT_EQ(value(states->findStateItem(17), VID_FLASH_COLOUR), 1);

    // Values another setup stored are brought to the two when a model opens.
    const RCPtr<SetupItem> side = states->findStateItem(19);
    uint16_t green = 2;
    // Written straight to the item, past the property that would have corrected it. This is how a
    // foreign value gets into the setup.
    side->setValue(VID_FILL_COLOUR, &green, sizeof green);
    side->setValue(VID_FLASH_COLOUR, &green, sizeof green);
    // LED 0 has the whole colour list and serves as the counterpart: its 2 must survive.
    const RCPtr<SetupItem> shift = states->defineStateItem(0);
    shift->setValue(VID_FILL_COLOUR, &green, sizeof green);
    // Opening the model does the correction. The new one is built while the old one still exists,
    // and only then replaces it.
    states = std::make_unique<leds::LEDStatesModel>(condition);
    // The blue LED has 3 as its own colour, so any other value except 0 turns into 3, for both the
    // steady and the flash colour.
    EXPECT_EQ(value(side, VID_FILL_COLOUR), 3);
    EXPECT_EQ(value(side, VID_FLASH_COLOUR), 3);
    EXPECT_EQ(value(shift, VID_FILL_COLOUR), 2);
}

std::string written(leds::LEDStatesModel& states)
{
    return ledstest::archived(L"leds", [&](zarn::ArchiveXmlDoc& out) { states.serialize(out); });
}

TEST_F(LEDStatesModelTest, TheArchiveRecreatesEveryWrittenLed)
{
    // "Channel" as the colour lets the channel drive the LED directly, so both values have to
    // reach the archive.
    property(3, "colour")->setValueText(u"Channel");
    property(3, "channel")->setValueText(u"Speed");
    property(4, "flash_colour")->setValueText(u"Cyan");
    property(4, "flash_rate")->setValueText(u"125");
    property(0, "colour")->setValueText(u"ON");
    const std::string text = written(*states);
    // The LED is identified by its number, 0, and not by its row, 3.
    EXPECT_NE(text.find("<id>0</id>\n\t\t<colour value=\"Channel\"/>\n\t\t<channel value=\"Speed\"/>"),
              std::string::npos)
        << text;

    const RCPtr<SetupItem> other = newCondition();
    // An LED that rules do not drive is made, but takes no values.
    const std::string extra = text.substr(0, text.rfind("</leds>")) +
                              "<led><id>21</id><colour value=\"Red\"/></led></leds>";
    {
        leds::LEDStatesModel reader(other);
        zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
        in.parse(extra);
        zarn::ArchiveElementScope element(in, L"leds");
        ASSERT_TRUE(element);
        reader.serialize(in);
    }
    // LEDs 0, 1 and 15 from the edits, plus the added 21.
    ASSERT_EQ(other->itemCount(TID_STATE), 4);
    leds::LEDStatesModel reread(other);
    // LED 21 has no row and is not written, so the text equals the one from before it was added.
    EXPECT_EQ(written(reread), text);
    const RCPtr<SetupItem> command = reread.findStateItem(21);
    ASSERT_TRUE(command);
    // The "Red" in the archive was ignored, and the child keeps its initial 0.
    EXPECT_EQ(value(command, VID_FILL_COLOUR), 0);
    EXPECT_EQ(referenced(reread.findStateItem(0), 1), "Speed");
    EXPECT_EQ(value(reread.findStateItem(1), VID_MILLISECS), 125);
}

std::string archivedConditions(leds::LEDRuleConditionsModel& model)
{
    return ledstest::archived(L"conditions", [&](zarn::ArchiveXmlDoc& out) { model.serializeConditions(out); });
}

// The conditions' "LEDs" property carries the pattern in the rule's archive.
TEST_F(LEDStatesModelTest, TheConditionsArchiveCarriesEachConditionsLeds)
{
    // The archive names channels by text, so "Rpm" has to exist in the setup for the reference to
    // be found again.
    addChannel(u"Rpm");
    property(5, "colour")->setValueText(u"Green");
    property(5, "channel")->setValueText(u"Rpm");
    property(8, "flash_rate")->setValueText(u"300");
    const RCPtr<SetupItem> rule = condition->parentItem();
    // A second condition without any LEDs, to see that an empty pattern stays empty.
    rule->insertItem(TID_CONDITION, -1);
    leds::LEDRuleConditionsModel conditions(rule);
    const std::string text = archivedConditions(conditions);
    EXPECT_NE(text.find("<leds>"), std::string::npos) << text;
    // As each condition's properties write it.
    leds::LEDRuleConditionsModel form(rule);
    EXPECT_EQ(text, ledstest::archived(L"conditions", [&](zarn::ArchiveXmlDoc& out) {
                  for (const RCPtr<SetupItem>& c : rule->group(TID_CONDITION, 1)->items()) {
                      zarn::ArchiveElementScope element(out, L"condition");
                      form.propertiesFor(c).serialize(out);
                  }
              }));

    const RCPtr<SetupItem> target = newCondition()->parentItem();
    // newCondition() leaves one condition in the rule. It is removed so that the two read from the
    // archive are numbers 0 and 1.
    target->removeItem(TID_CONDITION, 0);
    leds::LEDRuleConditionsModel other(target);
    {
        zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
        in.parse(text);
        zarn::ArchiveElementScope element(in, L"conditions");
        ASSERT_TRUE(element);
        other.serializeConditions(in);
    }
    setup->flushNodeNotifications();
    ASSERT_EQ(target->itemCount(TID_CONDITION), 2);
    const RCPtr<SetupItem> read = target->item(TID_CONDITION, 0);
    // Two LEDs were edited, in rows 5 and 8, and no others may come back.
    ASSERT_EQ(read->itemCount(TID_STATE), 2);
    leds::LEDStatesModel states(read);
    EXPECT_EQ(zarn::toUtf8(states.displayText(states.index(5, 0, ModelIndex::invalid()))), "Green");
    EXPECT_EQ(zarn::toUtf8(states.displayText(states.index(5, 1, ModelIndex::invalid()))), "Rpm");
    EXPECT_EQ(zarn::toUtf8(states.displayText(states.index(8, 3, ModelIndex::invalid()))), "300");
    EXPECT_EQ(target->item(TID_CONDITION, 1)->itemCount(TID_STATE), 0);
    // Writing the second rule gives the same archive, so conditions, LEDs and channel names all
    // made it across.
    EXPECT_EQ(archivedConditions(other), text);
}

} // namespace
