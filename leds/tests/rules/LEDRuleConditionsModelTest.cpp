// A rule's conditions: their one-line texts, the properties the rule dialog
// edits (From and To only while interpolating) and the archive form, which
// appends what it reads.

#include "LedArchives.h"
#include "LedRulesDocument.h"

#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/rules/LEDRulesModel.h>

#include <setup/document/SetupUndoScope.h>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;

namespace {

// Each test gets an opened rules document and a conditions model on the rule at group 1, row 0.
// The helpers build conditions by writing the stored values directly, past the properties, so a
// test can also store codes that the form would not offer.
class LEDRuleConditionsModelTest : public ledstest::LedRulesDocumentTest {
public:
    void SetUp() override
    {
        LedRulesDocumentTest::SetUp();
        open();
        // Built last, because the rule it is given belongs to the setup that has just been opened.
        conditions = std::make_unique<leds::LEDRuleConditionsModel>(rule(1, 0));
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, so that the model does not outlive the
        // document its rule came from.
        conditions.reset();
        LedRulesDocumentTest::TearDown();
    }
    RCPtr<SetupItem> channel(const char* name) const
    {
        return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name);
    }
    // Adds an empty condition to the fixture's rule. The flush delivers the pending notifications
    // at once, so that the model's rows can be used as soon as this returns.
    RCPtr<SetupItem> addCondition()
    {
        RCPtr<SetupItem> c = rule(1, 0)->insertItem(TID_CONDITION, -1);
        model->flushNodeNotifications();
        return c;
    }
    // The reference id picks the channel's part in the condition: 1 is channel A, 2 is channel B
    // and 3 is the interpolation channel.
    void link(const RCPtr<SetupItem>& c, uint16_t rid, const char* name) { c->setReference(rid, VID_NAME, channel(name)); }
    template <class T>
    static void put(const RCPtr<SetupItem>& c, uint16_t vid, T value)
    {
        // The value goes in as raw bytes, so T sets the stored size. Codes need an explicit
        // put<uint8_t>: a plain 2 would be deduced as int and write four bytes where one is read
        // back. A literal such as 100.0 is deduced as double, which is the size wanted.
        c->setValue(vid, &value, sizeof value);
    }
    // A pointer rather than a plain member, since the rule it needs does not exist until SetUp has
    // opened the document.
    std::unique_ptr<leds::LEDRuleConditionsModel> conditions;
    using LedRulesDocumentTest::model;
    using LedRulesDocumentTest::nameOf;
};

// Checks the one-line text of a condition for each mix of stored values, both from conditionText
// and through the cells of the model.
TEST_F(LEDRuleConditionsModelTest, ConditionTexts)
{
    // Each build function gets the fixture, for linking channels, and a new empty condition to
    // fill. A case that sets nothing shows the text of a condition without any test.
    const struct {
        const char* what;
        std::function<void(LEDRuleConditionsModelTest&, const RCPtr<SetupItem>&)> build;
        const char16_t* text;
    } cases[] = {
        {"nothing", [](auto&, auto&) {}, u"Always Active"},
        {"channel A alone",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
         },
         u"Speed"},
        {"one comparison",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             // Comparator code 2 is shown as ">", and 100.0 loses its trailing zero.
             put<uint8_t>(c, VID_COMPARATOR, 2);
             put(c, VID_DOUBLE, 100.0);
         },
         u"Speed > 100"},
        {"two comparisons",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             put<uint8_t>(c, VID_COMPARATOR, 2);
             put(c, VID_DOUBLE, 100.0);
             // Logic code 1 joins the two halves with AND. Comparator 3 is "=", so the second half
             // reads "Gear = 2".
             put<uint8_t>(c, VID_LOGIC, 1);
             t.link(c, 2, "Gear");
             put<uint8_t>(c, VID_COMPARATOR2, 3);
             put(c, VID_DOUBLE2, 2.0);
         },
         u"Speed > 100 AND Gear = 2"},
        {"logic without channel B",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             put<uint8_t>(c, VID_COMPARATOR, 6);
             put(c, VID_DOUBLE, 0.125);
             // A logic code is stored, but without channel B there is nothing to join, so the text
             // ends after the first comparison.
             put<uint8_t>(c, VID_LOGIC, 2);
         },
         u"Speed >= 0.125"},
        {"a stored NOT",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             // Channel A has no comparator here and is shown by its name alone. Code 5 is NOT, and
             // 1234567.0 is rounded to six significant digits, which gives 1.23457e+06.
             put<uint8_t>(c, VID_LOGIC, 5);
             t.link(c, 2, "Gear");
             put<uint8_t>(c, VID_COMPARATOR2, 4);
             put(c, VID_DOUBLE2, 1234567.0);
         },
         u"Speed NOT Gear <> 1.23457e+06"},
        {"interpolation",
         [](auto& t, auto& c) {
             // Pattern mode 1 interpolates between the stored minimum and maximum; direction 1
             // adds RTL at the end.
             put<uint8_t>(c, VID_INTERPOLATE, 1);
             t.link(c, 3, "Rpm");
             put(c, VID_MIN, 4000.0);
             put(c, VID_MAX, 7000.0);
             put<uint8_t>(c, VID_DIRECTION, 1);
         },
         u"Interpolate Rpm [4000...7000] RTL"},
        {"interpolation after a comparison",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             put<uint8_t>(c, VID_COMPARATOR, 1);
             put(c, VID_DOUBLE, 5.0);
             // With a comparison before it, the pattern part follows after a comma. No direction
             // is stored, so no RTL appears.
             put<uint8_t>(c, VID_INTERPOLATE, 1);
             t.link(c, 3, "Rpm");
             put(c, VID_MIN, 4000.0);
             put(c, VID_MAX, 7000.0);
         },
         u"Speed < 5, Interpolate Rpm [4000...7000]"},
        {"bit pattern",
         [](auto& t, auto& c) {
             // Mode 2 names its channel and shows no range. The two cases after this one show that
             // mode and channel need each other: either one alone leaves "Always Active".
             put<uint8_t>(c, VID_INTERPOLATE, 2);
             t.link(c, 3, "Gear");
         },
         u"Bit Pattern: Gear"},
        {"a pattern mode without its channel",
         [](auto&, auto& c) { put<uint8_t>(c, VID_INTERPOLATE, 1); }, u"Always Active"},
        {"no pattern mode",
         [](auto& t, auto& c) { t.link(c, 3, "Rpm"); }, u"Always Active"},
    };
    // The conditions pile up in the one rule, so each case reads the row of its own condition from
    // index() and not from the loop.
    for (const auto& c : cases) {
        const RCPtr<SetupItem> condition = addCondition();
        c.build(*this, condition);
        EXPECT_EQ(conditions->conditionText(condition), c.text) << c.what;
        const ModelIndex row(condition->index(), 0);
        EXPECT_EQ(conditions->text(row, zarn::kDisplayRole), c.text) << c.what;
        EXPECT_EQ(conditions->text(row, zarn::kToolTipRole), c.text) << c.what;
        // Column 1 is the state column, which has no display text of its own.
        EXPECT_EQ(conditions->text(ModelIndex(condition->index(), 1), zarn::kDisplayRole), u"") << c.what;
    }
    // A null condition gives an empty text, unlike an existing but empty one, which gives "Always
    // Active".
    EXPECT_EQ(conditions->conditionText(nullptr), u"");
    EXPECT_EQ(conditions->columnCount(zarn::modelRoot()), 2);
    EXPECT_EQ(conditions->columnHeaderText(0, zarn::modelRoot()), u"Condition");
    EXPECT_EQ(conditions->columnHeaderText(1, zarn::modelRoot()), u"State");
}

// From and To can be edited just while the mode is Interpolate, and they must follow the stored
// mode however it changes, by an edit or by an undo.
TEST_F(LEDRuleConditionsModelTest, FromAndToFollowThePatternMode)
{
    const RCPtr<SetupItem> condition = addCondition();
    zarn::PropertyModel& properties = conditions->propertiesFor(condition);
    // A second call returns the same property model. The property pointers taken below are kept
    // across several edits and an undo, so they rely on it not being rebuilt.
    EXPECT_EQ(&properties, &conditions->propertiesFor(condition));
    zarn::Property* mode = properties.findByKey(u"pattern_mode");
    zarn::Property* from = properties.findByKey(u"from");
    zarn::Property* to = properties.findByKey(u"to");
    ASSERT_TRUE(mode && from && to);
    EXPECT_FALSE(from->isEnabled());
    EXPECT_FALSE(to->isEnabled());

    // Taken before the first edit, so that the steps made by the edit can be counted.
    const int start = history.position();
    mode->setValueText(u"Interpolate");
    model->flushNodeNotifications();
    // The mode is set but no interpolation channel is linked yet, so the text does not change.
    EXPECT_EQ(conditions->conditionText(condition), u"Always Active");
    uint8_t stored = 0;
    // The choice is made by its label but stored as a one-byte code, here 1.
    ASSERT_TRUE(condition->getValue(VID_INTERPOLATE, &stored, sizeof stored));
    EXPECT_EQ(stored, 1);
    // Choosing the mode costs exactly one undo step, even though it also changes which other
    // properties are enabled.
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_TRUE(from->isEnabled());
    EXPECT_TRUE(to->isEnabled());

    // The text is turned into a double and stored as the condition's minimum.
    from->setValueText(u"4000");
    model->flushNodeNotifications();
    double low = 0;
    ASSERT_TRUE(condition->getValue(VID_MIN, &low, sizeof low));
    EXPECT_EQ(low, 4000.0);

    mode->setValueText(u"Bit Pattern");
    model->flushNodeNotifications();
    EXPECT_FALSE(from->isEnabled());
    // Takes back just the last step, the change to Bit Pattern. The mode is Interpolate again, so
    // From must be enabled again without being asked for anew.
    history.undo();
    model->flushNodeNotifications();
    EXPECT_TRUE(from->isEnabled());
}

// NOT can be stored and shown, as other tests here do, but it cannot be chosen in the logic
// property.
TEST_F(LEDRuleConditionsModelTest, TheLogicChoiceOffersNoNot)
{
    const RCPtr<SetupItem> condition = addCondition();
    // The category of the comparisons has the key "logic" too: the maker's own property.
    const zarn::PropertyPtr logic = conditions->createLogicProperty(condition, VID_LOGIC);
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->key(), u"logic");
    // XOR is among the choices, so it is read back as it was given. It also makes the fall to the
    // default below a visible change.
    logic->setValueText(u"XOR");
    EXPECT_EQ(logic->valueText(), u"XOR");
    logic->setValueText(u"NOT");
    // Not a choice: the default (no logic) is taken.
    EXPECT_EQ(logic->valueText(), u"");
    // Starts at 9 so that the check fails if getValue leaves the variable untouched; 0 has to come
    // from the condition.
    uint8_t stored = 9;
    condition->getValue(VID_LOGIC, &stored, sizeof stored);
    EXPECT_EQ(stored, 0);
}

// Writes the model's conditions as archive text under a "conditions" element, the same element the
// reading tests open. serializeConditions serves both directions and the archive passed in decides
// which.
std::string writtenConditions(leds::LEDRuleConditionsModel& model)
{
    return ledstest::archived(L"conditions", [&](zarn::ArchiveXmlDoc& out) { model.serializeConditions(out); });
}

// Every kind of condition the form can hold, and some it cannot offer (the
// LED states are archived in LEDStatesModelTest, whose display has LEDs).
void buildRichConditions(LEDRuleConditionsModelTest& t)
{
    using T = LEDRuleConditionsModelTest;
    // Left without any value: the simplest of the eleven conditions made here. Tests below count
    // on that number, so adding or removing one means changing their figures too.
    t.addCondition();
    const RCPtr<SetupItem> one = t.addCondition();
    t.link(one, 1, "Speed");
    T::put<uint8_t>(one, VID_COMPARATOR, 2);
    T::put(one, VID_DOUBLE, 100.5);
    const RCPtr<SetupItem> two = t.addCondition();
    t.link(two, 1, "Speed");
    T::put<uint8_t>(two, VID_COMPARATOR, 1);
    T::put(two, VID_DOUBLE, -3.25);
    T::put<uint8_t>(two, VID_LOGIC, 1);
    t.link(two, 2, "Gear");
    T::put<uint8_t>(two, VID_COMPARATOR2, 3);
    T::put(two, VID_DOUBLE2, 2.0);
    // NOT is kept when stored but not offered.
    const RCPtr<SetupItem> negated = t.addCondition();
    t.link(negated, 1, "Rpm");
    T::put<uint8_t>(negated, VID_LOGIC, 5);
    t.link(negated, 2, "Gear");
    T::put<uint8_t>(negated, VID_COMPARATOR2, 6);
    T::put(negated, VID_DOUBLE2, 1e-7);
    // Channel B is compared while channel A is not set at all.
    const RCPtr<SetupItem> onlyB = t.addCondition();
    t.link(onlyB, 2, "Gear");
    T::put<uint8_t>(onlyB, VID_COMPARATOR2, 4);
    T::put(onlyB, VID_DOUBLE2, 7.0);
    const RCPtr<SetupItem> interpolated = t.addCondition();
    T::put<uint8_t>(interpolated, VID_INTERPOLATE, 1);
    t.link(interpolated, 3, "Rpm");
    T::put(interpolated, VID_MIN, 4000.0);
    T::put(interpolated, VID_MAX, 7000.0);
    T::put<uint8_t>(interpolated, VID_DIRECTION, 1);
    const RCPtr<SetupItem> bits = t.addCondition();
    T::put<uint8_t>(bits, VID_INTERPOLATE, 2);
    t.link(bits, 3, "Speed");
    // A range is stored although Bit Pattern does not show one, so the archive has to deal with
    // values whose properties are disabled.
    T::put(bits, VID_MIN, 1.0);
    T::put(bits, VID_MAX, 255.0);
    T::put<uint8_t>(bits, VID_DIRECTION, 0);
    const RCPtr<SetupItem> noPattern = t.addCondition();
    // Mode 0 is stored on purpose. It means the same as no stored mode but is a value that is
    // present, a difference storedConditions makes visible.
    T::put<uint8_t>(noPattern, VID_INTERPOLATE, 0);
    T::put(noPattern, VID_MIN, 12.5);
    T::put(noPattern, VID_MAX, 99.0);
    // A comparator and a value with no channel to apply them to.
    const RCPtr<SetupItem> noChannel = t.addCondition();
    T::put<uint8_t>(noChannel, VID_COMPARATOR, 2);
    T::put(noChannel, VID_DOUBLE, 5.0);
    // Codes no list offers.
    const RCPtr<SetupItem> unknown = t.addCondition();
    T::put<uint8_t>(unknown, VID_INTERPOLATE, 3);
    T::put<uint8_t>(unknown, VID_COMPARATOR, 9);
    // An ordinary condition after the odd ones, which shows that the list goes on past codes that
    // are not known.
    const RCPtr<SetupItem> gear = t.addCondition();
    t.link(gear, 1, "Gear");
    T::put<uint8_t>(gear, VID_COMPARATOR, 3);
    T::put(gear, VID_DOUBLE, 6.0);
    t.model->flushNodeNotifications();
}

// The archive as the rule dialog's properties of each condition write it.
std::string conditionsThroughProperties(leds::LEDRuleConditionsModel& model)
{
    return ledstest::archived(L"conditions", [&](zarn::ArchiveXmlDoc& out) {
        for (const RCPtr<SetupItem>& condition : model.rule()->group(TID_CONDITION, 1)->items()) {
            zarn::ArchiveElementScope element(out, L"condition");
            model.propertiesFor(condition).serialize(out);
        }
    });
}

// Read as each condition's properties read: in the form's order, a value
// that fails left out with a warning.
void readThroughProperties(leds::LEDRuleConditionsModel& model, zarn::ArchiveXmlDoc& in)
{
    zarn::ArchiveItemIterator elements(in, L"condition");
    while (elements.next()) {
        zarn::PropertyModel& properties = model.propertiesFor(model.appendItem());
        for (const auto& category : properties.root()->children)
            for (const auto& node : category->children) {
                // A property's key is also the name of its element. Properties are looked up by
                // name in the form's order, so the order of the elements in the text does not
                // decide the order of the stores.
                const std::wstring name = zarn::toStdWString(node->property->key());
                zarn::ArchiveElementScope element(in, name.c_str());
                // An element that is absent leaves its property alone, so nothing is stored for
                // it.
                if (!element)
                    continue;
                // Caught around the single property, so that one value that fails does not stop
                // the rest of its condition or the list.
                try {
                    node->property->serialize(in);
                } catch (const zarn::Exception& e) {
                    in.warning(e.message());
                }
            }
    }
}

// What a rule's conditions store, value by value, present or not.
std::vector<std::string> storedConditions(const RCPtr<SetupItem>& rule)
{
    std::vector<std::string> lines;
    for (const RCPtr<SetupItem>& c : rule->group(TID_CONDITION, 1)->items()) {
        std::string line;
        // The one-byte codes are read here and the doubles in the next loop, since getValue is
        // given the size of the variable it fills.
        for (const uint16_t vid : {VID_COMPARATOR, VID_COMPARATOR2, VID_LOGIC, VID_INTERPOLATE, VID_DIRECTION}) {
            uint8_t value = 0;
            line += c->getValue(vid, &value, sizeof value) ? std::to_string(value) + " " : "- ";
        }
        for (const uint16_t vid : {VID_DOUBLE, VID_DOUBLE2, VID_MIN, VID_MAX}) {
            double value = 0;
            line += c->getValue(vid, &value, sizeof value) ? std::to_string(value) + " " : "- ";
        }
        for (const uint16_t rid : {1, 2, 3})
            line += "[" + LEDRuleConditionsModelTest::nameOf(c->getReference(rid)) + "]";
        // The number of LED states, so that a read that added or lost some would show up.
        line += " leds " + std::to_string(c->itemCount(TID_STATE));
        lines.push_back(line);
    }
    return lines;
}

TEST_F(LEDRuleConditionsModelTest, TheArchiveIsWhatTheConditionsPropertiesWrite)
{
    buildRichConditions(*this);
    const std::string text = writtenConditions(*conditions);
    // A second model on the same rule, so both texts come from the same stored values and can
    // differ just in the way they are written.
    leds::LEDRuleConditionsModel form(rule(1, 0));
    EXPECT_EQ(text, conditionsThroughProperties(form));
    // Equal texts could both be wrong in the same way. This pins one line down: the choice is
    // written by its label and not by its code 2.
    EXPECT_NE(text.find("<pattern_mode value=\"Bit Pattern\"/>"), std::string::npos) << text;
}

// Reads the same text twice, once with serializeConditions and once through the properties, and
// expects the same stored values, warnings, undo steps and rewritten text from both.
TEST_F(LEDRuleConditionsModelTest, ReadingTheArchiveStoresWhatTheConditionsPropertiesStore)
{
    buildRichConditions(*this);
    std::string text = writtenConditions(*conditions);
    // Hand-written values, ones the setup cannot take and ones no list has.
    text.insert(text.rfind("</conditions>"),
                "<condition><channel_a value=\"Nope\"/><comparator_a value=\"&gt;\"/><value_a><value>3.5</value>"
                "</value_a><logic value=\"NOT\"/><channel_b value=\"Rpm\"/><value_b value=\"abc\"/>"
                "<pattern_mode value=\"Interpolate\"/><right_to_left value=\"1\"/>"
                "<interpolation_channel value=\"Missing\"/><to value=\"-8\"/></condition>");
    struct Read {
        std::vector<std::string> stored, warnings, steps;
        std::string rewritten;
    };
    // Reads the text into a new rule by the given way and gathers all that can be observed. The
    // text is captured by reference, so the last call in this test reads the text assigned shortly
    // before it.
    const auto read = [&](const std::function<void(leds::LEDRuleConditionsModel&, zarn::ArchiveXmlDoc&)>& how,
                          bool inOneStep) {
        // A fresh rule for each read, so that the results hold nothing from an earlier one.
        const RCPtr<SetupItem> target = group(1)->insertItem(TID_LED_RULE, -1);
        model->flushNodeNotifications();
        // Counted after the rule was inserted, so that the insertion is not taken for a step of
        // the read.
        const size_t before = history.entryCount();
        Read result;
        {
            leds::LEDRuleConditionsModel reader(target);
            zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
            in.parse(text);
            // The connection is tied to this local object, as the slot writes to a result that
            // lives just as long as this call.
            zarn::GuardedObject owner;
            in.warningSignal.connect(&owner, [&](const zarn::String& w) { result.warnings.push_back(zarn::toUtf8(w)); });
            zarn::ArchiveElementScope element(in, L"conditions");
            EXPECT_TRUE(element);
            // Declared last in the block and so destroyed first: the undo step closes while the
            // archive and the reading model are still there. It stays empty when each value is to
            // make its own step.
            std::optional<SetupUndoScope> step;
            if (inOneStep)
                step.emplace(*model, zarn::String(u"Import LED Rules"));
            how(reader, in);
        }
        model->flushNodeNotifications();
        // Entries from the earlier count onwards are the ones this read has made.
        for (size_t n = before; n < history.entryCount(); ++n)
            result.steps.push_back(zarn::toUtf8(history.entryCommand(n)->text()));
        result.stored = storedConditions(target);
        // Written by a new model on the rule, so the text comes from what is stored and not from
        // anything the reader kept.
        leds::LEDRuleConditionsModel written(target);
        result.rewritten = writtenConditions(written);
        return result;
    };
    const auto direct = [](leds::LEDRuleConditionsModel& m, zarn::ArchiveXmlDoc& in) { m.serializeConditions(in); };
    // Both ways of recording are tried, since a value read inside an open undo step goes through a
    // different course than one read on its own.
    for (const bool inOneStep : {false, true}) {
        SCOPED_TRACE(inOneStep ? "in one step" : "a step per value");
        const Read expected = read(readThroughProperties, inOneStep);
        const Read actual = read(direct, inOneStep);
        EXPECT_EQ(actual.stored, expected.stored);
        EXPECT_EQ(actual.warnings, expected.warnings);
        EXPECT_EQ(actual.steps, expected.steps);
        EXPECT_EQ(actual.rewritten, expected.rewritten);
        // Eleven built conditions and the one inserted by hand.
        EXPECT_EQ(actual.stored.size(), 12u);
        // Just the two unknown channel names are reported. The logic value NOT and the number
        // "abc" give no warning.
        EXPECT_EQ(actual.warnings, (std::vector<std::string>{"No channel named \"Nope\" can be chosen here.",
                                                             "No channel named \"Missing\" can be chosen here."}));
        // The same read makes 51 undo steps on its own and a single one inside the enclosing step.
        EXPECT_EQ(actual.steps.size(), inOneStep ? 1u : 51u) << ::testing::PrintToString(actual.steps);
    }
    // What was written reads back as it was, but for codes no list offers.
    text = writtenConditions(*conditions);
    // The stored NOT, comparator 9 and pattern mode 3 are each written with an empty value. Read
    // back, they are no longer written, so these three lines are taken out of the text expected.
    std::string expected = text;
    for (const std::string unknown : {"\t\t<logic value=\"\"/>\n", "\t\t<comparator_a value=\"\"/>\n",
                                      "\t\t<pattern_mode value=\"\"/>\n"}) {
        const size_t at = expected.find(unknown);
        // Has to stop the test here, because erase throws when it is given npos as its position.
        ASSERT_NE(at, std::string::npos) << unknown;
        expected.erase(at, unknown.size());
    }
    EXPECT_EQ(read(direct, true).rewritten, expected);
}

TEST_F(LEDRuleConditionsModelTest, TheArchiveAppendsWhatItReads)
{
    const RCPtr<SetupItem> first = addCondition();
    link(first, 1, "Speed");
    put<uint8_t>(first, VID_COMPARATOR, 2);
    put(first, VID_DOUBLE, 100.0);
    put<uint8_t>(first, VID_LOGIC, 1);
    link(first, 2, "Gear");
    put<uint8_t>(first, VID_COMPARATOR2, 3);
    put(first, VID_DOUBLE2, 2.0);
    const RCPtr<SetupItem> second = addCondition();
    put<uint8_t>(second, VID_INTERPOLATE, 1);
    link(second, 3, "Rpm");
    put(second, VID_MIN, 4000.0);
    put(second, VID_MAX, 7000.0);
    put<uint8_t>(second, VID_DIRECTION, 1);
    // An empty condition has to survive the archive as well, so that the number and order of rows
    // are kept.
    const RCPtr<SetupItem> third = addCondition();
    const std::string text = writtenConditions(*conditions);
    // Searches for the opening of each tag without its end, so a value written as an attribute and
    // one written as a child element both match.
    for (const char* key : {"channel_a", "comparator_a", "value_a", "logic", "channel_b", "comparator_b", "value_b",
                            "pattern_mode", "right_to_left", "interpolation_channel", "from", "to"})
        EXPECT_NE(text.find(std::string("<") + key), std::string::npos) << key << "\n" << text;

    // Into another rule that has two conditions already.
    const RCPtr<SetupItem> target = rule(1, 1);
    // Inserted before the other model is built, so that it starts with two rows of its own.
    target->insertItem(TID_CONDITION, -1);
    target->insertItem(TID_CONDITION, -1);
    leds::LEDRuleConditionsModel other(target);
    {
        zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
        in.parse(text);
        zarn::ArchiveElementScope element(in, L"conditions");
        ASSERT_TRUE(element);
        other.serializeConditions(in);
    }
    model->flushNodeNotifications();
    // Two conditions from before and three read. The texts below show that the old ones stay first
    // and the new ones follow in the order of the archive.
    ASSERT_EQ(other.rowCount(), 5);
    const std::vector<std::u16string> expected{u"Always Active", u"Always Active", u"Speed > 100 AND Gear = 2",
                                               u"Interpolate Rpm [4000...7000] RTL", u"Always Active"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(other.conditionText(other.itemAt(row)), expected[static_cast<size_t>(row)]) << row;
}

// The rules read as the exchange reads them, in one step: undone, the setup
// holds the rules it had; redone, the rules read, conditions, channels and
// all; and so again.
TEST_F(LEDRuleConditionsModelTest, UndoAndRedoOfAReadTakeTheRulesReadWhole)
{
    buildRichConditions(*this);
    // A rule of the predefined group: its copy joins that group.
    const RCPtr<SetupItem> warn = group(0)->insertItem(TID_LED_RULE, -1);
    warn->setUtf8(VID_NAME, "Warn");
    const RCPtr<SetupItem> hot = warn->insertItem(TID_CONDITION, -1);
    link(hot, 1, "Rpm");
    put<uint8_t>(hot, VID_COMPARATOR, 2);
    put(hot, VID_DOUBLE, 9000.0);
    model->flushNodeNotifications();
    leds::LEDRulesModel rules(model);
    // A function and not a fixed text, because the rules are written again after the read and
    // after each undo and redo.
    const auto written = [&] {
        return ledstest::archived(L"led_rules", [&](zarn::ArchiveXmlDoc& out) { rules.serialize(out); });
    };
    // Serves twice: as the text to read back in and as the state that an undo has to restore.
    const std::string before = written();
    const int start = history.position();
    {
        // Joins all that the read stores into one history entry. The entry is made when the block
        // ends, so the position is checked after it.
        SetupUndoScope step(*model, zarn::String(u"Import LED Rules"));
        zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
        in.parse(before);
        zarn::ArchiveElementScope element(in, L"led_rules");
        ASSERT_TRUE(element);
        rules.serialize(in);
    }
    model->flushNodeNotifications();
    const std::string after = written();
    // If the read had added nothing, the undo checks below would hold without showing anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStep(), "Import LED Rules");
    EXPECT_EQ(model->proxy().newItemCount(), 0u);
    // What the read stored, value by value (defaults and unknown codes are
    // left out of the archive, so not the originals' values).
    ASSERT_EQ(groups()->size(), 3);
    // The names "Green" and "Warn" are taken by the originals, so the copies are numbered.
    EXPECT_EQ(nameOf(rule(2, 0)), "Green (1)");
    EXPECT_EQ(nameOf(rule(0, 1)), "Warn (1)");
    const std::vector<std::string> readGreen = storedConditions(rule(2, 0));
    const std::vector<std::string> readWarn = storedConditions(rule(0, 1));
    EXPECT_EQ(readGreen.size(), 11u);
    // This rule holds just a known comparator, a value and a channel, all of which the archive
    // carries, so here the copy can be compared with the original itself.
    EXPECT_EQ(readWarn, storedConditions(rule(0, 0)));
    // ASSERT_EQ leaves just this lambda when it fails, which keeps the lines after it from asking
    // for a rule in a third group that is not there.
    const auto copiesMatch = [&] {
        ASSERT_EQ(groups()->size(), 3);
        EXPECT_EQ(storedConditions(rule(2, 0)), readGreen);
        EXPECT_EQ(storedConditions(rule(0, 1)), readWarn);
    };
    // The second round undoes and redoes items that a redo has brought back, not the ones the read
    // first made.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        history.undo();
        model->flushNodeNotifications();
        EXPECT_EQ(written(), before);
        EXPECT_EQ(groups()->size(), 2);
        // The copy in the predefined group has to go too, though its group stays.
        EXPECT_EQ(group(0)->itemCount(TID_LED_RULE), 1);
        history.redo();
        model->flushNodeNotifications();
        EXPECT_EQ(written(), after);
        copiesMatch();
    }
}

// What a read adds is told to the views by the items it adds: the rules page
// resets once the step closes and shows every rule read, and the reference
// index knows each channel reference written from the moment it is written,
// through undo and redo too.
TEST_F(LEDRuleConditionsModelTest, AReadReachesTheRulesPageAndTheReferenceIndex)
{
    buildRichConditions(*this);
    const RCPtr<SetupItem> warn = group(0)->insertItem(TID_LED_RULE, -1);
    warn->setUtf8(VID_NAME, "Warn");
    link(warn->insertItem(TID_CONDITION, -1), 1, "Rpm");
    model->flushNodeNotifications();
    leds::LEDRulesModel rules(model);
    const std::string text =
        ledstest::archived(L"led_rules", [&](zarn::ArchiveXmlDoc& out) { rules.serialize(out); });
    // Counts, in the order Speed, Gear, Rpm, how many references point at each channel.
    const auto referrers = [&] {
        std::vector<size_t> counts;
        for (const char* name : {"Speed", "Gear", "Rpm"})
            counts.push_back(channel(name)->getReferrers().size());
        return counts;
    };
    const std::vector<size_t> before = referrers();
    // A channel without referrers would still have none when doubled, so its check would prove
    // nothing.
    ASSERT_TRUE(std::find(before.begin(), before.end(), 0u) == before.end());
    // Every reference comes in once more with its copy.
    std::vector<size_t> read = before;
    for (size_t& count : read)
        count *= 2;
    // Counts the resets of the rules model, to tell whether one comes during the read or after it.
    int resets = 0;
    zarn::GuardedObject owner;
    rules.reset.connect(&owner, [&] { ++resets; });
    {
        SetupUndoScope step(*model, zarn::String(u"Import LED Rules"));
        zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
        in.parse(text);
        zarn::ArchiveElementScope element(in, L"led_rules");
        ASSERT_TRUE(element);
        rules.serialize(in);
        // Checked inside the open step and before any flush: the reference counts have already
        // doubled, while the rules page has not been reset yet.
        EXPECT_EQ(referrers(), read);
        EXPECT_EQ(resets, 0);
    }
    // One reset is enough to show the new rules; how many more there are is left open.
    EXPECT_GE(resets, 1);
    const zarn::ModelIndex root = zarn::modelRoot();
    ASSERT_EQ(rules.rowCount(root), 3);
    const zarn::ModelIndex groupRead = rules.index(2, 0, root);
    ASSERT_EQ(rules.rowCount(groupRead), group(2)->itemCount(TID_LED_RULE));
    EXPECT_EQ(rules.text(rules.index(0, 0, groupRead), zarn::kDisplayRole), u"Green (1)");
    // The rule "Warn" that was there and its copy from the read.
    EXPECT_EQ(rules.rowCount(rules.index(0, 0, root)), 2);
    EXPECT_EQ(rules.text(rules.index(1, 0, rules.index(0, 0, root)), zarn::kDisplayRole), u"Warn (1)");
    // The read rule's conditions page shows what the original's shows (a
    // stored NOT is not offered, so it is not written either).
    leds::LEDRuleConditionsModel original(rule(1, 0)), copy(rule(2, 0));
    ASSERT_EQ(copy.rowCount(root), original.rowCount(root));
    // Counts the rows that were really compared, so that the skip above cannot quietly empty the
    // test.
    int compared = 0;
    for (int row = 0; row < original.rowCount(root); ++row) {
        const zarn::String shown = original.text(original.index(row, 0, root), zarn::kDisplayRole);
        if (shown.find(u" NOT ") != zarn::String::npos)
            continue;
        EXPECT_EQ(copy.text(copy.index(row, 0, root), zarn::kDisplayRole), shown);
        ++compared;
    }
    EXPECT_GE(compared, 5);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // An undo has to take the copies' references out of the index again, and a redo has to put
        // them back.
        history.undo();
        model->flushNodeNotifications();
        EXPECT_EQ(referrers(), before);
        history.redo();
        model->flushNodeNotifications();
        EXPECT_EQ(referrers(), read);
    }
}

// Conditions come from other setups: a channel this one lacks is left out
// with a warning, and the rest of the condition and the list still come in.
TEST_F(LEDRuleConditionsModelTest, AValueTheSetupCannotTakeIsLeftOutWithAWarning)
{
    zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
    // One condition mixes an unknown channel with good values, and an empty one follows it. The
    // ">" needs no escape inside an XML attribute value.
    in.parse(std::string("<conditions><condition><channel_a value=\"Nope\"/><comparator_a value=\">\"/>"
                         "<value_a value=\"7\"/><channel_b value=\"Gear\"/></condition><condition/></conditions>"));
    std::vector<std::string> warnings;
    zarn::GuardedObject owner;
    in.warningSignal.connect(&owner, [&](const zarn::String& text) { warnings.push_back(zarn::toUtf8(text)); });
    zarn::ArchiveElementScope element(in, L"conditions");
    ASSERT_TRUE(element);
    conditions->serializeConditions(in);
    model->flushNodeNotifications();
    // The empty element counts as a condition of its own, and the failed channel has not cost its
    // condition the row.
    ASSERT_EQ(conditions->rowCount(), 2);
    EXPECT_EQ(warnings, (std::vector<std::string>{"No channel named \"Nope\" can be chosen here."}));
    const RCPtr<SetupItem> read = conditions->itemAt(0);
    // Channel A stays unset, while the values after it in the same condition, channel B and the
    // comparator, are stored.
    EXPECT_FALSE(read->getReference(1));
    EXPECT_EQ(nameOf(read->getReference(2)), "Gear");
    uint8_t comparator = 0;
    ASSERT_TRUE(read->getValue(VID_COMPARATOR, &comparator, sizeof comparator));
    EXPECT_EQ(comparator, 2);
}

// Pins down the layout of the form, since the order of the properties is also the order in which
// they are read and written.
TEST_F(LEDRuleConditionsModelTest, TheFormHasTheLedsBetweenConditionsAndPattern)
{
    zarn::PropertyModel& properties = conditions->propertiesFor(addCondition());
    std::vector<std::string> form;
    // The root's children are the categories, and the properties of the form are one level below
    // them.
    for (const auto& category : properties.root()->children) {
        std::string line = zarn::toUtf8(category->property->label()) + ":";
        for (const auto& node : category->children)
            line += " " + zarn::toUtf8(node->property->key());
        form.push_back(line);
    }
    EXPECT_EQ(form, (std::vector<std::string>{
                        "Conditions: channel_a comparator_a value_a logic channel_b comparator_b value_b",
                        "Colours: leds", "Pattern: pattern_mode right_to_left interpolation_channel from to"}));
    zarn::Property* states = properties.findByKey(u"leds");
    ASSERT_TRUE(states);
    EXPECT_EQ(zarn::toUtf8(states->label()), "LEDs");
    EXPECT_EQ(zarn::toUtf8(states->description()), "LED States for this condition");
}

TEST_F(LEDRuleConditionsModelTest, ANewConditionShowsEmptyChoicesAndChannelBClears)
{
    const RCPtr<SetupItem> condition = addCondition();
    zarn::PropertyModel& properties = conditions->propertiesFor(condition);
    // What each property shows before anything is stored. With no channel linked both comparators
    // are empty and disabled, while the logic is empty but can be chosen.
    const struct {
        const char16_t* key;
        const char16_t* shown;
        bool enabled;
    } fresh[] = {
        {u"comparator_a", u"", false}, {u"comparator_b", u"", false}, {u"logic", u"", true},
        {u"pattern_mode", u"None", true}, {u"from", u"0", false}, {u"to", u"0", false},
    };
    for (const auto& f : fresh) {
        zarn::Property* property = properties.findByKey(f.key);
        ASSERT_TRUE(property) << zarn::toUtf8(zarn::String(f.key));
        EXPECT_EQ(property->valueText(), f.shown) << zarn::toUtf8(zarn::String(f.key));
        EXPECT_EQ(property->isEnabled(), f.enabled) << zarn::toUtf8(zarn::String(f.key));
    }
    zarn::Property* channelB = properties.findByKey(u"channel_b");
    ASSERT_TRUE(channelB);
    channelB->setValueText(u"Gear");
    model->flushNodeNotifications();
    EXPECT_EQ(nameOf(condition->getReference(2)), "Gear");
    // An empty text is how the channel is taken away again: the reference itself has to go, not
    // just the name shown.
    channelB->setValueText(u"");
    model->flushNodeNotifications();
    EXPECT_FALSE(condition->getReference(2));
    EXPECT_EQ(channelB->valueText(), u"");
}

// Neither the state column nor the condition column may hand out an editor here; a null pointer is
// the answer for both.
TEST_F(LEDRuleConditionsModelTest, TheStateCellHasNoEditorWithoutAPicker)
{
    addCondition();
    EXPECT_EQ(conditions->createEditor(nullptr, *conditions, ModelIndex(0, 1), zarn::Variant(), nullptr), nullptr);
    EXPECT_EQ(conditions->createEditor(nullptr, *conditions, ModelIndex(0, 0), zarn::Variant(), nullptr), nullptr);
}

} // namespace
