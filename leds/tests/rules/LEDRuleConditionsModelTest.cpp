// A rule's conditions: their one-line texts, the properties the rule dialog
// edits (From and To only while interpolating) and the archive form, which
// appends what it reads.

#include "LedArchives.h"
#include "LedRulesDocument.h"

#include <leds/rules/LEDRuleConditionsModel.h>

#include <setup/document/SetupUndoScope.h>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <functional>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;

namespace {

class LEDRuleConditionsModelTest : public ledstest::LedRulesDocumentTest {
public:
    void SetUp() override
    {
        LedRulesDocumentTest::SetUp();
        open();
        conditions = std::make_unique<leds::LEDRuleConditionsModel>(rule(1, 0));
    }
    void TearDown() override
    {
        conditions.reset();
        LedRulesDocumentTest::TearDown();
    }
    RCPtr<SetupItem> channel(const char* name) const
    {
        return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name);
    }
    RCPtr<SetupItem> addCondition()
    {
        RCPtr<SetupItem> c = rule(1, 0)->insertItem(TID_CONDITION, -1);
        model->flushNodeNotifications();
        return c;
    }
    void link(const RCPtr<SetupItem>& c, uint16_t rid, const char* name) { c->setReference(rid, VID_NAME, channel(name)); }
    template <class T>
    static void put(const RCPtr<SetupItem>& c, uint16_t vid, T value)
    {
        c->setValue(vid, &value, sizeof value);
    }
    std::unique_ptr<leds::LEDRuleConditionsModel> conditions;
};

TEST_F(LEDRuleConditionsModelTest, ConditionTexts)
{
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
             put<uint8_t>(c, VID_COMPARATOR, 2);
             put(c, VID_DOUBLE, 100.0);
         },
         u"Speed > 100"},
        {"two comparisons",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             put<uint8_t>(c, VID_COMPARATOR, 2);
             put(c, VID_DOUBLE, 100.0);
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
             put<uint8_t>(c, VID_LOGIC, 2);
         },
         u"Speed >= 0.125"},
        {"a stored NOT",
         [](auto& t, auto& c) {
             t.link(c, 1, "Speed");
             put<uint8_t>(c, VID_LOGIC, 5);
             t.link(c, 2, "Gear");
             put<uint8_t>(c, VID_COMPARATOR2, 4);
             put(c, VID_DOUBLE2, 1234567.0);
         },
         u"Speed NOT Gear <> 1.23457e+06"},
        {"interpolation",
         [](auto& t, auto& c) {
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
             put<uint8_t>(c, VID_INTERPOLATE, 1);
             t.link(c, 3, "Rpm");
             put(c, VID_MIN, 4000.0);
             put(c, VID_MAX, 7000.0);
         },
         u"Speed < 5, Interpolate Rpm [4000...7000]"},
        {"bit pattern",
         [](auto& t, auto& c) {
             put<uint8_t>(c, VID_INTERPOLATE, 2);
             t.link(c, 3, "Gear");
         },
         u"Bit Pattern: Gear"},
        {"a pattern mode without its channel",
         [](auto&, auto& c) { put<uint8_t>(c, VID_INTERPOLATE, 1); }, u"Always Active"},
        {"no pattern mode",
         [](auto& t, auto& c) { t.link(c, 3, "Rpm"); }, u"Always Active"},
    };
    for (const auto& c : cases) {
        const RCPtr<SetupItem> condition = addCondition();
        c.build(*this, condition);
        EXPECT_EQ(conditions->conditionText(condition), c.text) << c.what;
        const ModelIndex row(condition->index(), 0);
        EXPECT_EQ(conditions->text(row, zarn::kDisplayRole), c.text) << c.what;
        EXPECT_EQ(conditions->text(row, zarn::kToolTipRole), c.text) << c.what;
        EXPECT_EQ(conditions->text(ModelIndex(condition->index(), 1), zarn::kDisplayRole), u"") << c.what;
    }
    EXPECT_EQ(conditions->conditionText(nullptr), u"");
    EXPECT_EQ(conditions->columnCount(zarn::modelRoot()), 2);
    EXPECT_EQ(conditions->columnHeaderText(0, zarn::modelRoot()), u"Condition");
    EXPECT_EQ(conditions->columnHeaderText(1, zarn::modelRoot()), u"State");
}

TEST_F(LEDRuleConditionsModelTest, FromAndToFollowThePatternMode)
{
    const RCPtr<SetupItem> condition = addCondition();
    zarn::PropertyModel& properties = conditions->propertiesFor(condition);
    EXPECT_EQ(&properties, &conditions->propertiesFor(condition));
    zarn::Property* mode = properties.findByKey(u"pattern_mode");
    zarn::Property* from = properties.findByKey(u"from");
    zarn::Property* to = properties.findByKey(u"to");
    ASSERT_TRUE(mode && from && to);
    EXPECT_FALSE(from->isEnabled());
    EXPECT_FALSE(to->isEnabled());

    const int start = history.position();
    mode->setValueText(u"Interpolate");
    model->flushNodeNotifications();
    EXPECT_EQ(conditions->conditionText(condition), u"Always Active");
    uint8_t stored = 0;
    ASSERT_TRUE(condition->getValue(VID_INTERPOLATE, &stored, sizeof stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_TRUE(from->isEnabled());
    EXPECT_TRUE(to->isEnabled());

    from->setValueText(u"4000");
    model->flushNodeNotifications();
    double low = 0;
    ASSERT_TRUE(condition->getValue(VID_MIN, &low, sizeof low));
    EXPECT_EQ(low, 4000.0);

    mode->setValueText(u"Bit Pattern");
    model->flushNodeNotifications();
    EXPECT_FALSE(from->isEnabled());
    history.undo();
    model->flushNodeNotifications();
    EXPECT_TRUE(from->isEnabled());
}

TEST_F(LEDRuleConditionsModelTest, TheLogicChoiceOffersNoNot)
{
    const RCPtr<SetupItem> condition = addCondition();
    // The category of the comparisons has the key "logic" too: the maker's own property.
    const zarn::PropertyPtr logic = conditions->createLogicProperty(condition, VID_LOGIC);
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->key(), u"logic");
    logic->setValueText(u"XOR");
    EXPECT_EQ(logic->valueText(), u"XOR");
    logic->setValueText(u"NOT");
    // Not a choice: the default (no logic) is taken.
    EXPECT_EQ(logic->valueText(), u"");
    uint8_t stored = 9;
    condition->getValue(VID_LOGIC, &stored, sizeof stored);
    EXPECT_EQ(stored, 0);
}

std::string writtenConditions(leds::LEDRuleConditionsModel& model)
{
    return ledstest::archived(L"conditions", [&](zarn::ArchiveXmlDoc& out) { model.serializeConditions(out); });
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
    const RCPtr<SetupItem> third = addCondition();
    const std::string text = writtenConditions(*conditions);
    for (const char* key : {"channel_a", "comparator_a", "value_a", "logic", "channel_b", "comparator_b", "value_b",
                            "pattern_mode", "right_to_left", "interpolation_channel", "from", "to"})
        EXPECT_NE(text.find(std::string("<") + key), std::string::npos) << key << "\n" << text;

    // Into another rule that has two conditions already.
    const RCPtr<SetupItem> target = rule(1, 1);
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
    ASSERT_EQ(other.rowCount(), 5);
    const std::vector<std::u16string> expected{u"Always Active", u"Always Active", u"Speed > 100 AND Gear = 2",
                                               u"Interpolate Rpm [4000...7000] RTL", u"Always Active"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(other.conditionText(other.itemAt(row)), expected[static_cast<size_t>(row)]) << row;
}

// Conditions come from other setups: a channel this one lacks is left out
// with a warning, and the rest of the condition and the list still come in.
TEST_F(LEDRuleConditionsModelTest, AValueTheSetupCannotTakeIsLeftOutWithAWarning)
{
    zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
    in.parse(std::string("<conditions><condition><channel_a value=\"Nope\"/><comparator_a value=\">\"/>"
                         "<value_a value=\"7\"/><channel_b value=\"Gear\"/></condition><condition/></conditions>"));
    std::vector<std::string> warnings;
    zarn::GuardedObject owner;
    in.warningSignal.connect(&owner, [&](const zarn::String& text) { warnings.push_back(zarn::toUtf8(text)); });
    zarn::ArchiveElementScope element(in, L"conditions");
    ASSERT_TRUE(element);
    conditions->serializeConditions(in);
    model->flushNodeNotifications();
    ASSERT_EQ(conditions->rowCount(), 2);
    EXPECT_EQ(warnings, (std::vector<std::string>{"No channel named \"Nope\" can be chosen here."}));
    const RCPtr<SetupItem> read = conditions->itemAt(0);
    EXPECT_FALSE(read->getReference(1));
    EXPECT_EQ(nameOf(read->getReference(2)), "Gear");
    uint8_t comparator = 0;
    ASSERT_TRUE(read->getValue(VID_COMPARATOR, &comparator, sizeof comparator));
    EXPECT_EQ(comparator, 2);
}

TEST_F(LEDRuleConditionsModelTest, TheFormHasTheLedsBetweenConditionsAndPattern)
{
    zarn::PropertyModel& properties = conditions->propertiesFor(addCondition());
    std::vector<std::string> form;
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
    channelB->setValueText(u"");
    model->flushNodeNotifications();
    EXPECT_FALSE(condition->getReference(2));
    EXPECT_EQ(channelB->valueText(), u"");
}

TEST_F(LEDRuleConditionsModelTest, TheStateCellHasNoEditorWithoutAPicker)
{
    addCondition();
    EXPECT_EQ(conditions->createEditor(nullptr, *conditions, ModelIndex(0, 1), zarn::Variant(), nullptr), nullptr);
    EXPECT_EQ(conditions->createEditor(nullptr, *conditions, ModelIndex(0, 0), zarn::Variant(), nullptr), nullptr);
}

} // namespace
