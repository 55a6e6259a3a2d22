// The properties of the selected receive signals, headless, over a real
// document with its channel layer and undo history: the thirteen rows in
// order, which selections show nothing, each edit one step, predefined
// signals never changed, several signals edited together, the initial
// value's texts and an expired property.

#include "SignalPropertiesSetup.h"

#include <can/records/CanSetupSignal.h>
#include <can/view/CanSignalPropertyForm.h>

#include <opalite5/Identifiers.h>

#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace signalpropertiestest {

using can::CanSetupSignal;
using can::CanSignalPropertyForm;
using zarn::String;

using signalproperties::utf8;
// The expected order of the rows. Labels and shown texts are gathered by walking this list, so a
// table compared with them must be in the same order.
const std::vector<std::string>& kKeys = signalproperties::propertyKeys();

// A test makes signals in the base fixture's document, show fills the model from them, and an edit
// goes in as text through a property. Results are then read in three places: the signal itself,
// the row's text and the undo history. Checking all three tells a stored edit from one that only
// changed the display.
class CanSignalPropertiesTest : public signalproperties::SignalSetup<::testing::Test> {
public:
    void TearDown() override
    {
        // The properties edit signals of the document, so they are dropped before the base fixture
        // tears down.
        model.clear();
        SignalSetup::TearDown();
    }

    // The signals the form edits for the selection.
    size_t show(const std::vector<CanSetupSignal>& signals, bool obdii = false)
    {
        const size_t shown = CanSignalPropertyForm::fillProperties(signals, nullptr, obdii, model).size();
        // Making and preparing signals leaves steps of its own. Clearing them puts the position at
        // 0, so a position of 1 after an edit means exactly one step, and undo cannot reach back
        // into the preparation.
        history.clear();
        return shown;
    }
    // The keys under the one category "signal", in order.
    std::vector<std::string> keys() const
    {
        // With an empty model the loops do not run and the list is empty, which is how the tests
        // see that nothing is shown. The checks of the category inside the loop do not stop the
        // test.
        std::vector<std::string> found;
        for (const auto& top : model.root()->children) {
            EXPECT_EQ(utf8(top->property->key()), "signal");
            EXPECT_EQ(utf8(top->property->label()), "Signal Properties");
            for (const auto& child : top->children)
                found.push_back(utf8(child->property->key()));
        }
        return found;
    }
    // Throws for an unknown key, so a missing row fails the test with its name instead of
    // dereferencing null. Tests look a property up again after each show, as a refill replaces the
    // rows.
    zarn::Property& property(const std::string& key)
    {
        zarn::Property* found = model.findByKey(zarn::fromUtf8(key.c_str()));
        if (found == nullptr)
            throw std::runtime_error("no property " + key);
        return *found;
    }
    std::string shown(const std::string& key) { return utf8(property(key).valueText()); }
    // A snapshot of all rows in the order of kKeys, for comparing the whole form before and after
    // edits.
    std::vector<std::string> allShown()
    {
        std::vector<std::string> texts;
        for (const std::string& key : kKeys)
            texts.push_back(shown(key));
        return texts;
    }
    zarn::PropertyModel model;
};

TEST_F(CanSignalPropertiesTest, OneSignalHasThirteenRowsInOrder)
{
    // The arguments are name, identifier and start bit. The bit length is not given, and the row
    // shows the default of 8.
    CanSetupSignal rpm = signal("Engine Speed", 0x123, 16);
    rpm.setMultiplier(0.25);
    rpm.setComment(String(u"Crank speed"));
    ASSERT_EQ(show({rpm}), 1u);
    EXPECT_EQ(keys(), kKeys);
    const std::vector<std::string> labels{"Name",       "CAN ID",     "Start Bit",   "Bit Length",   "Value Type",
                                          "Byte Order", "Multiplexor", "Multiplier", "Offset",       "Reciprocal",
                                          "Base Units", "Initial Value", "Comment"};
    std::vector<std::string> seen;
    for (const std::string& key : kKeys)
        seen.push_back(utf8(property(key).label()));
    EXPECT_EQ(seen, labels);
    EXPECT_EQ(utf8(property("comment").description()), "Notes / comments about this signal");
    // Name, CAN ID, start bit, multiplier and comment were set above; the other texts show how
    // unset values look. An unset initial value reads "-", while unset base units are empty.
    EXPECT_EQ(allShown(), (std::vector<std::string>{"Engine Speed", "#123", "16", "8", "Unsigned Integer", "BE/Motorola",
                                                    "Off", "0.25", "0", "0", "", "-", "Crank speed"}));
}

TEST_F(CanSignalPropertiesTest, SelectionsThatShowNothing)
{
    CanSetupSignal a = signal("A");
    CanSetupSignal b = signal("B", 0x100, 8);
    CanSetupSignal fixed = signal("Fixed", 0x200);
    fixed.markPredefined();
    CanSetupSignal hidden = signal("Partner", 0x300);
    // Writing this item is what makes the signal count as protected. The assertion after it guards
    // the table, whose protected cases would otherwise test an ordinary signal.
    hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    ASSERT_TRUE(hidden.isProtected());

    struct Case {
        const char* what;
        std::vector<CanSetupSignal> signals;
        bool obdii;
        // The number of signals that fillProperties returns, kept apart from the number of rows:
        // two signals give 2 here but still 13 rows.
        size_t edited;
        size_t rows;
    };
    // One protected signal empties the form for the whole selection, even beside two ordinary
    // ones. A predefined signal does not, and it is counted among the returned signals although
    // its values cannot be edited. The OBD-II flag hides everything whatever is selected.
    const std::vector<Case> cases{
        {"one", {a}, false, 1, 13},
        {"several", {a, b}, false, 2, 13},
        {"predefined shows", {fixed}, false, 1, 13},
        {"predefined among others", {a, fixed}, false, 2, 13},
        {"protected alone", {hidden}, false, 0, 0},
        {"protected among others", {a, b, hidden}, false, 0, 0},
        {"OBD-II port", {a}, true, 0, 0},
        {"OBD-II port, several", {a, b}, true, 0, 0},
        {"nothing selected", {}, false, 0, 0},
        {"an empty signal", {CanSetupSignal()}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Each refill starts from an empty model.
        show({a});
        EXPECT_EQ(show(c.signals, c.obdii), c.edited) << c.what;
        EXPECT_EQ(keys().size(), c.rows) << c.what;
    }
}

TEST_F(CanSignalPropertiesTest, EachEditIsOneStepOfTheSignal)
{
    CanSetupSignal s = signal("Oil", 0x100, 0);
    // The value is read from the signal and not from the row, so each case checks separately that
    // the typed text was understood, stored, named in the history and shown again.
    struct Case {
        const char* key;
        const char* text;
        std::function<std::string(const CanSetupSignal&)> read;
        std::string expected;
        const char* step;
    };
    // Joins mode and index so that one comparison covers both: "m=3" is mode 2 with index 3,
    // giving "2/3". Choosing Multiplexor afterwards must also bring the index back to 0, giving
    // "1/0".
    const auto mode = [](const CanSetupSignal& x) {
        return std::to_string(x.multiplexMode()) + "/" + std::to_string(x.multiplexIndex());
    };
    // All cases edit the same signal, and each leaves its value behind. The order matters for the
    // three multiplex cases: "Off" is a change only because the signal was made a multiplexor just
    // before. Numbers are compared as std::to_string writes them, so #1A0 is "416" and 0.5 is
    // "0.500000".
    const std::vector<Case> cases{
        {"name", "Oil Pressure", [](const CanSetupSignal& x) { return utf8(x.name()); }, "Oil Pressure",
         "Set Name to Oil Pressure"},
        {"can_id", "#1A0", [](const CanSetupSignal& x) { return std::to_string(x.canId()); }, "416",
         "Set CAN ID to #1A0"},
        {"start_bit", "12", [](const CanSetupSignal& x) { return std::to_string(x.bitOffset()); }, "12",
         "Set Start Bit to 12"},
        {"length", "16", [](const CanSetupSignal& x) { return std::to_string(x.bitLength()); }, "16",
         "Set Bit Length to 16"},
        {"value_type", "IEEE Float", [](const CanSetupSignal& x) { return std::to_string(x.dataType()); }, "2",
         "Set Value Type to IEEE Float"},
        {"byte_order", "LE/Intel",
         [](const CanSetupSignal& x) { return std::to_string(static_cast<int>(x.byteOrder())); }, "0",
         "Set Byte Order to LE/Intel"},
        {"multiplex", "m=3", mode, "2/3", "Set Multiplexor to m=3"},
        {"multiplex", "Multiplexor", mode, "1/0", "Set Multiplexor to Multiplexor"},
        {"multiplex", "Off", mode, "0/0", "Set Multiplexor to Off"},
        {"scalar", "0.5", [](const CanSetupSignal& x) { return std::to_string(x.multiplier()); }, "0.500000",
         "Set Multiplier to 0.5"},
        {"offset", "-40", [](const CanSetupSignal& x) { return std::to_string(x.offset()); }, "-40.000000",
         "Set Offset to -40"},
        {"reciprocal", "1", [](const CanSetupSignal& x) { return std::to_string(x.readItemReciprocal()); }, "1",
         "Set Reciprocal to 1"},
        {"base_units", "pressure:kPa", [](const CanSetupSignal& x) { return utf8(x.units().toString()); },
         "pressure:kPa", "Set Base Units to pressure:kPa"},
        {"initial_value", "12.5", [](const CanSetupSignal& x) { return utf8(x.initialValueText()); }, "12.5",
         "Set Initial Value to 12.5"},
        {"comment", "From the ECU", [](const CanSetupSignal& x) { return utf8(x.comment()); }, "From the ECU",
         "Set Comment to From the ECU"},
    };
    for (const Case& c : cases) {
        // Refilling also clears the history, so the position starts at 0 for each case while the
        // signal keeps the earlier edits.
        show({s});
        property(c.key).setValueText(zarn::fromUtf8(c.text));
        EXPECT_EQ(c.read(s), c.expected) << c.key;
        EXPECT_EQ(history.position(), 1) << c.key;
        EXPECT_EQ(lastStep(), c.step) << c.key;
        EXPECT_EQ(shown(c.key), c.text) << c.key;
        // Undone and redone, the row follows the store.
        history.undo();
        // This holds only if the edit really changed something, so a new case must type a value
        // that differs from the one before it.
        EXPECT_NE(c.read(s), c.expected) << c.key;
        // Redoing leaves the edit in place for the next case to build on.
        history.redo();
        EXPECT_EQ(c.read(s), c.expected) << c.key;
    }
}

TEST_F(CanSignalPropertiesTest, InitialValueTexts)
{
    CanSetupSignal s = signal("Fuel");
    // An absent optional means that the signal has no initial value, which is different from an
    // initial value of 0.
    struct Case {
        std::optional<double> before;
        const char* typed;
        std::optional<double> after;
        int steps;
    };
    // A dash and an empty text both clear the value. Text that is no number leaves it alone: 3.0
    // stays 3.0 after "abc" with no step. Clearing a signal that has no value is no step either.
    const std::vector<Case> cases{
        {3.0, "-", std::nullopt, 1},
        {3.0, "", std::nullopt, 1},
        {std::nullopt, "12.5", 12.5, 1},
        {3.0, "12.5", 12.5, 1},
        {3.0, "abc", 3.0, 0},
        {std::nullopt, "abc", std::nullopt, 0},
        {std::nullopt, "-", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // The starting value is put in place before show, whose clearing of the history keeps this
        // preparation out of the counted steps. It also replaces what the previous case left.
        if (c.before)
            s.setInitialValue(*c.before);
        else
            s.clearInitialValue();
        show({s});
        property("initial_value").setValueText(zarn::fromUtf8(c.typed));
        EXPECT_EQ(s.initialValue(), c.after) << c.typed;
        EXPECT_EQ(history.position(), c.steps) << c.typed << " " << lastStep();
        // The row shows what is stored, whatever was typed.
        EXPECT_EQ(shown("initial_value"), utf8(s.initialValueText())) << c.typed;
    }
}

TEST_F(CanSignalPropertiesTest, APredefinedSignalShowsButNeverChanges)
{
    CanSetupSignal fixed = signal("Fixed", 0x2A0, 4);
    // Given before the signal is marked, so there is a value other than the default for the
    // refused edit to leave alone.
    fixed.setOffset(1.5);
    fixed.markPredefined();
    // Each text differs from what the signal holds, for instance start bit 9 against 4 and length
    // 3 against 8. An unchanged row therefore means that the edit was refused, not that it
    // happened to match.
    const std::vector<std::pair<const char*, const char*>> edits{
        {"name", "Renamed"},           {"can_id", "#123"},        {"start_bit", "9"},
        {"length", "3"},               {"value_type", "IEEE Double"}, {"byte_order", "LE/Intel"},
        {"multiplex", "Multiplexor"},  {"scalar", "7"},           {"offset", "2"},
        {"reciprocal", "1"},           {"base_units", "speed:mph"}, {"initial_value", "5"},
        {"comment", "changed"},
    };
    // Ties the table to the number of rows: a row added to the form fails here until it gets an
    // edit of its own.
    ASSERT_EQ(edits.size(), kKeys.size());
    show({fixed});
    const std::vector<std::string> before = allShown();
    for (const auto& [key, text] : edits)
        property(key).setValueText(zarn::fromUtf8(text));
    // Compared only after all the edits, so an edit to one row that altered another would be
    // noticed too.
    EXPECT_EQ(allShown(), before);
    EXPECT_EQ(utf8(fixed.name()), "Fixed");
    EXPECT_EQ(fixed.canId(), 0x2A0u);
    EXPECT_EQ(fixed.offset(), 1.5);
    // A refused edit must not leave an empty step for the user to undo.
    EXPECT_EQ(history.position(), 0) << lastStep();
}

TEST_F(CanSignalPropertiesTest, SeveralSignalsEditTogether)
{
    // The two share identifier, length and multiplier but differ in name, start bit and, after the
    // next lines, offset. The table below rests on these differences.
    CanSetupSignal a = signal("A", 0x100, 0);
    CanSetupSignal b = signal("B", 0x100, 8);
    a.setOffset(1);
    b.setOffset(2);
    show({a, b});
    EXPECT_EQ(keys(), kKeys);
    // Rows whose values differ are mixed; shared ones show their value.
    const std::vector<std::pair<const char*, bool>> single{
        {"name", false}, {"can_id", true}, {"start_bit", false}, {"length", true}, {"offset", false},
        {"scalar", true}};
    for (const auto& [key, same] : single) {
        EXPECT_TRUE(property(key).isMulti()) << key;
        EXPECT_EQ(property(key).hasSingleValue(), same) << key;
    }

    // A mixed row takes an edit like any other. Both signals change in a single step, after which
    // the row has one shared value.
    property("offset").setValueText(String(u"-3"));
    EXPECT_EQ(a.offset(), -3.0);
    EXPECT_EQ(b.offset(), -3.0);
    EXPECT_EQ(history.position(), 1) << lastStep();
    EXPECT_TRUE(property("offset").hasSingleValue());
    // One undo restores both signals, each to its own offset: 1 and 2, not one common value.
    history.undo();
    EXPECT_EQ(a.offset(), 1.0);
    EXPECT_EQ(b.offset(), 2.0);

    // A predefined member keeps its value; the others take the edit.
    CanSetupSignal fixed = signal("Fixed", 0x100, 16);
    fixed.markPredefined();
    show({a, fixed});
    // The predefined signal does not block the edit for the whole selection: a goes to 4 while
    // fixed stays at its multiplier of 1.
    property("scalar").setValueText(String(u"4"));
    EXPECT_EQ(a.multiplier(), 4.0);
    EXPECT_EQ(fixed.multiplier(), 1.0);
}

TEST_F(CanSignalPropertiesTest, AnExpiredPropertyNeitherReadsNorWrites)
{
    CanSetupSignal s = signal("Gone");
    show({s});
    // The reference is kept across expire, because the property object itself stays in place and
    // only its link to the signal ends.
    zarn::Property& name = property("name");
    name.expire();
    EXPECT_TRUE(name.isExpired());
    // The signal still has its name, so the empty text comes from the property having expired and
    // not from the data.
    EXPECT_EQ(utf8(name.valueText()), "");
    // The write is dropped silently: no exception, no change to the signal and no step in the
    // history.
    name.setValueText(String(u"Other"));
    EXPECT_EQ(utf8(s.name()), "Gone");
    EXPECT_EQ(history.position(), 0);
}

} // namespace signalpropertiestest
