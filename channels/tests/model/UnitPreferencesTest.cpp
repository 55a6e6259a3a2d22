// Unit preferences on real documents: the defaults a file gains, presets as
// one undo step, the units channels are shown in, the auto-apply switch, and
// rows that follow the store through undo.

#include "ChannelDocument.h"

#include <channels/model/UnitPreferences.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <algorithm>

using zarn::String;
using zarn::units::UnitID;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// A file whose preferences already hold these texts, auto-apply as given.
std::function<void(FileBuilder&)> withPreferences(std::vector<const char*> texts, std::optional<uint8_t> autoApply)
{
    // The lambda copies both arguments, so the builder may run after this function has returned.
    // Only the pointers in texts are copied, so the strings themselves must live as long as the
    // builder, as literals do.
    return [texts, autoApply](FileBuilder& f) {
        // The container and its entries share one type id and are told apart by nesting alone: the
        // container sits under the setup item, an entry under the container.
        OP5_ITEM container = f.append(f.setupItem, TID_UNIT_PREFERENCES, nullptr);
        // With nullopt nothing is written, so the file lacks the switch altogether. That is a
        // different case from a stored 0.
        if (autoApply)
            f.set(container, VID_AUTO, *autoApply);
        // Entries go in the order given. Tests that compare whole lists of rows rely on that
        // order.
        for (const char* text : texts)
            EXPECT_EQ(OP5_setUtf8(f.append(container, TID_UNIT_PREFERENCES, nullptr), VID_UNITS, text), 0u);
    };
}

// Helpers for tests that have called open(): they read the model afresh on each call, so the same
// call shows the state before and after an undo. Expected texts go through the units table too, so
// a test can name a unit by its alias.
class UnitPreferencesTest : public ChannelDocumentTest {
protected:
    // Throws when the document's preferences are missing or of another class, so a test ends with
    // a message instead of going on with a null pointer.
    channels::UnitPreferences& preferences() const
    {
        auto* found = dynamic_cast<channels::UnitPreferences*>(model->unitPreferences().get());
        if (!found)
            throw std::runtime_error("no unit preferences");
        return *found;
    }
    channels::UnitPreferencesModel& prefs() const { return *preferences().model(); }
    // Keeps the order of the rows, so comparing two results checks the position of each preference
    // as well as its unit.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& row : prefs().rows())
            out.push_back(zarn::toUtf8(row->units().toString()));
        return out;
    }
    // Gives the table's spelling of a unit, the form in which rows are expected: "speed:kph" comes
    // back as "speed:km/h".
    std::string resolved(const char16_t* text) const
    {
        return zarn::toUtf8(channels::resolvedUnitId(*model, UnitID(String(text))).toString());
    }
    std::vector<std::string> preset(std::initializer_list<const char16_t*> entries) const
    {
        std::vector<std::string> out;
        for (const char16_t* entry : entries)
            out.push_back(resolved(entry));
        return out;
    }
    // The six quantities in the order the rows must have. Gauge pressure is a quantity of its own
    // beside pressure, with its own entry. The US list keeps the same order, and only its first
    // entry, afr:LA, is the same.
    std::vector<std::string> si() const
    {
        return preset({u"afr:LA", u"temperature:C", u"speed:kph", u"distance:km", u"pressure:kPa",
                       u"pressure_gauge:kPa(g)"});
    }
    std::vector<std::string> us() const
    {
        return preset({u"afr:LA", u"temperature:F", u"speed:mph", u"distance:mi", u"pressure:psi",
                       u"pressure_gauge:psi(g)"});
    }
};

TEST_F(UnitPreferencesTest, AFileWithoutPreferencesGetsTheSiDefaultsWithAutoApplyOff)
{
    open([](FileBuilder&) {});
    // Aliases of the units table are written as its ids.
    EXPECT_EQ(resolved(u"speed:kph"), "speed:km/h");
    EXPECT_EQ(texts(), si());
    // Compared with a filled optional: the switch must be present and off. An empty optional,
    // meaning no stored value, would fail here.
    EXPECT_EQ(preferences().autoApply(), std::optional<bool>(false));
    EXPECT_FALSE(model->unitPreferencesAutomatic());
}

TEST_F(UnitPreferencesTest, AnOldFileKeepsItsOwnAndGainsTheMissingSiEntries)
{
    // Two of the six default quantities are present, so four are added. Fahrenheit must survive,
    // although the SI default for temperature is Celsius.
    open(withPreferences({"temperature:F", "speed:kph"}, uint8_t{1}));
    // The file's own two entries come first in their stored order, then the four added ones in the
    // order of the SI list, which makes six rows.
    std::vector<std::string> expected{resolved(u"temperature:F"), resolved(u"speed:kph")};
    for (const char16_t* entry : {u"afr:LA", u"distance:km", u"pressure:kPa", u"pressure_gauge:kPa(g)"})
        expected.push_back(resolved(entry));
    EXPECT_EQ(texts(), expected);
    // A stored alias reads as the table's id; the switch stays as the file has it.
    EXPECT_EQ(zarn::toUtf8(prefs().findByQuantity(String(u"speed"))->units().toString()), "speed:km/h");
    EXPECT_TRUE(model->unitPreferencesAutomatic());
}

TEST_F(UnitPreferencesTest, PreferredUnitsFollowTheQuantity)
{
    // One preference is stored and no switch. Speed, pressure and the rest therefore answer from
    // the SI entries gained on opening, while voltage has no entry at all.
    open(withPreferences({"temperature:F"}, std::nullopt));
    // With F preferred for temperature, "C" names that quantity and becomes the full
    // temperature:F, while "F" is already preferred and returns without a quantity added. In the
    // same way "mph" turns into speed:km/h and "kph" stays "kph". An id with no matching
    // preference, such as voltage:V, comes back as asked.
    struct Case {
        const char16_t* asked;
        std::string expected;
    };
    // A unit without its quantity follows the quantity it names, unless it
    // is the preferred unit already.
    for (const Case& c : {Case{u"temperature:C", resolved(u"temperature:F")}, Case{u"voltage:V", "voltage:V"},
                          Case{u"V", "V"}, Case{u"degC", "degC"}, Case{u"C", resolved(u"temperature:F")},
                          Case{u"\u00b0C", resolved(u"temperature:F")}, Case{u"F", "F"},
                          Case{u"kph", "kph"}, Case{u"mph", resolved(u"speed:kph")}, Case{u"kPa", "kPa"},
                          Case{u"bar", resolved(u"pressure:kPa")},
                          Case{u"nonsense", "nonsense"}}) {
        EXPECT_EQ(zarn::toUtf8(preferences().preferredUnits(UnitID(String(c.asked))).toString()), c.expected)
            << zarn::toUtf8(std::u16string_view(c.asked));
        // The document answers the same through its accessor.
        EXPECT_EQ(zarn::toUtf8(model->unitPreferences()->preferredUnits(UnitID(String(c.asked))).toString()),
                  c.expected);
    }
}

TEST_F(UnitPreferencesTest, APresetIsOneUndoStep)
{
    open([](FileBuilder&) {});
    // Taken after opening, so the count below covers the preset alone, whatever the history held
    // before.
    const int position = history.position();
    // Five of the six units differ between the presets, yet the position may rise by one only, and
    // a single undo must bring back all five.
    prefs().applyUsPreset();
    EXPECT_EQ(texts(), us());
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Set units preset (US)");
    history.undo();
    EXPECT_EQ(texts(), si());
    history.redo();
    EXPECT_EQ(texts(), us());
}

TEST_F(UnitPreferencesTest, RowsFollowAnUndoneAddition)
{
    // An added preference's undo takes its row away again; redo brings it back.
    open([](FileBuilder&) {});
    const std::vector<std::string> before = texts();
    {
        // The inner block closes the scope before the rows are read and undone, so the addition is
        // a finished step by then.
        SetupUndoScope scope(*model, String(u"Add voltage"));
        prefs().addPreference(UnitID(String(u"voltage:V")));
    }
    std::vector<std::string> after = before;
    after.push_back(resolved(u"voltage:V"));
    EXPECT_EQ(texts(), after);
    history.undo();
    EXPECT_EQ(texts(), before);
    EXPECT_FALSE(prefs().findByQuantity(String(u"voltage")));
    // Asks for mV because a voltage:V row left behind by the undo would answer with V. With the
    // row gone, the id returns unchanged.
    EXPECT_EQ(zarn::toUtf8(preferences().preferredUnits(UnitID(String(u"voltage:mV"))).toString()), "voltage:mV");
    history.redo();
    EXPECT_EQ(texts(), after);
    // A preset adds a missing quantity at the end.
    history.undo();
    prefs().applyUsPreset();
    EXPECT_EQ(texts(), us());
}

TEST_F(UnitPreferencesTest, SetUnitsAndAutoApplyAreOneStepEach)
{
    open([](FileBuilder&) {});
    auto temperature = prefs().findByQuantity(String(u"temperature"));
    ASSERT_TRUE(temperature);
    temperature->setUnits(UnitID(String(u"temperature:F")));
    EXPECT_EQ(zarn::toUtf8(temperature->units().toString()), resolved(u"temperature:F"));
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the label open. The message prints the whole label on failure.
    EXPECT_EQ(lastStep().rfind("Change unit preference: ", 0), 0u) << lastStep();
    // Taken after the valid change, so that the two calls below can be shown to add no step.
    const int position = history.position();
    // A row keeps its quantity: a speed unit on the temperature row throws. An empty id, in the
    // next call, is ignored without an exception.
    EXPECT_THROW(temperature->setUnits(UnitID(String(u"speed:mph"))), zarn::InternalException);
    temperature->setUnits(UnitID());
    EXPECT_EQ(history.position(), position);

    // The file was opened without preferences, so the switch starts off and both calls are real
    // changes. The undo at the end takes back only the second, which leaves the switch on.
    preferences().setAutoApply(true);
    EXPECT_EQ(lastStep(), "Auto-apply unit preferences: true");
    EXPECT_TRUE(model->unitPreferencesAutomatic());
    preferences().setAutoApply(false);
    EXPECT_EQ(lastStep(), "Auto-apply unit preferences: false");
    EXPECT_FALSE(model->unitPreferencesAutomatic());
    history.undo();
    EXPECT_TRUE(model->unitPreferencesAutomatic());
}

} // namespace

namespace {

// What a view of the model hears.
struct Heard {
    // One list for all three signals, so a test can check the order between them and not just how
    // often each came.
    std::vector<std::string> events;
    void listen(zarn::Model& model)
    {
        // Both ends of the range are included: a single row added after the six defaults, which
        // are rows 0 to 5, reads "inserted 6-6".
        model.rowsInserted.connect([this](const zarn::ModelIndex&, int first, int last) {
            events.push_back("inserted " + std::to_string(first) + "-" + std::to_string(last));
        });
        model.rowsRemoved.connect([this](const zarn::ModelIndex&, int first, int last) {
            events.push_back("removed " + std::to_string(first) + "-" + std::to_string(last));
        });
        // The selection's content is dropped, so a full reset and a change of certain rows look
        // alike in the list.
        model.selectionChanged.connect(
            [this](const zarn::ModelSelection&, const zarn::Model*) { events.push_back("selection"); });
    }
};

class UnitPreferencesModelTest : public UnitPreferencesTest {
protected:
    std::string cell(int row, int column) const
    {
        return zarn::toUtf8(prefs().text(zarn::ModelIndex(row, column), zarn::kDisplayRole));
    }
};

TEST_F(UnitPreferencesModelTest, ANewSetupStartsWithAutoApplyOn)
{
    // Made without open(), so this model is separate from the fixture's. The result contrasts with
    // a file that lacks preferences: both have the six default rows, but only the new setup has
    // the switch on.
    auto made = SetupModel::createNew(1);
    ASSERT_TRUE(made);
    auto* found = dynamic_cast<channels::UnitPreferences*>(made->unitPreferences().get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->autoApply(), std::optional<bool>(true));
    EXPECT_TRUE(made->unitPreferencesAutomatic());
    EXPECT_EQ(found->model()->rowCount(), 6);
}

TEST_F(UnitPreferencesModelTest, TwoColumnsShowQuantityAndUnit)
{
    open([](FileBuilder&) {});
    ASSERT_EQ(prefs().columnCount(zarn::ModelIndex::invalid()), 2);
    EXPECT_EQ(zarn::toUtf8(prefs().columnHeaderText(channels::UnitPreferenceTraits::quantityColumn, {})), "Quantity");
    EXPECT_EQ(zarn::toUtf8(prefs().columnHeaderText(channels::UnitPreferenceTraits::unitColumn, {})), "Unit");
    const auto temperature = prefs().findByQuantity(String(u"temperature"));
    ASSERT_TRUE(temperature);
    // Finds the row by identity rather than assuming its place. The loop has no bound of its own:
    // it ends because the item was just found in this same model.
    int row = 0;
    while (prefs().item(row) != temperature)
        ++row;
    EXPECT_EQ(cell(row, 0), zarn::toUtf8(temperature->quantityText()));
    EXPECT_EQ(cell(row, 1), zarn::toUtf8(temperature->unitText()));
    EXPECT_NE(cell(row, 0), "temperature") << "the units table's label is shown";
    // An unknown quantity shows its text as stored.
    prefs().addPreference(UnitID(String(u"wobble:zz")));
    EXPECT_EQ(cell(prefs().rowCount() - 1, 0), "wobble");
    EXPECT_EQ(cell(prefs().rowCount() - 1, 1), "zz");

    // Without the view's unit editor the unit column is read-only; the
    // quantity column always is.
    const auto editable = [&](int column) {
        return (prefs().flags(zarn::ModelIndex(row, column)) & zarn::ModelFlag::Editable) != 0u;
    };
    EXPECT_FALSE(editable(0));
    EXPECT_FALSE(editable(1));
    // The flag depends on an editor being set, not on what it creates. This one returns a null
    // window and is enough to make the unit column editable.
    prefs().traits().setUnitEditor(
        [](const channels::UnitPreferencePtr&, const zarn::FieldTraitsEditorParams&, channels::UnitPreferenceTraits&) {
            return static_cast<wxWindow*>(nullptr);
        });
    EXPECT_FALSE(editable(0));
    EXPECT_TRUE(editable(1));
}

TEST_F(UnitPreferencesModelTest, ViewsHearRowsAndChangesInOrder)
{
    open([](FileBuilder&) {});
    Heard heard;
    heard.listen(prefs());
    int changed = 0;
    preferences().changed.connect([&] { ++changed; });

    {
        SetupUndoScope scope(*model, String(u"Add voltage"));
        prefs().addPreference(UnitID(String(u"voltage:V")));
    }
    // The row is announced once, then the selection reset.
    ASSERT_FALSE(heard.events.empty());
    EXPECT_EQ(heard.events.front(), "inserted 6-6");
    EXPECT_EQ(std::count(heard.events.begin(), heard.events.end(), "inserted 6-6"), 1);
    EXPECT_EQ(heard.events.back(), "selection");
    // At least one notice is required, while the exact number for an addition is left open. The
    // value changes further down must give exactly one.
    EXPECT_GE(changed, 1);

    // Cleared before each step, so that front() and back() speak of that step alone.
    heard.events.clear();
    history.undo();
    EXPECT_EQ(prefs().rowCount(), 6);
    EXPECT_EQ(heard.events.front(), "removed 6-6");
    EXPECT_EQ(heard.events.back(), "selection");

    heard.events.clear();
    history.redo();
    EXPECT_EQ(prefs().rowCount(), 7);
    EXPECT_EQ(heard.events.front(), "inserted 6-6");

    // A value change, also by undo, is a change without rows.
    heard.events.clear();
    changed = 0;
    preferences().setAutoApply(true);
    // The whole list is compared: one selection notice and not a single row event.
    EXPECT_EQ(heard.events, std::vector<std::string>{"selection"});
    EXPECT_EQ(changed, 1);
    const auto temperature = prefs().findByQuantity(String(u"temperature"));
    // A copy of the unit, to compare with once the row has changed and changed back.
    const UnitID before = temperature->units();
    temperature->setUnits(UnitID(String(u"temperature:F")));
    // Reset after the edit, so that only the notice caused by the undo is counted. The undo takes
    // back the unit, the last step, and leaves the switch alone.
    changed = 0;
    history.undo();
    EXPECT_EQ(temperature->units(), before) << "the cached unit follows undo";
    EXPECT_EQ(changed, 1);
}

TEST_F(UnitPreferencesModelTest, AChangeFromTheEditorIsMarked)
{
    open([](FileBuilder&) {});
    const auto temperature = prefs().findByQuantity(String(u"temperature"));
    std::vector<bool> seen;
    // The mark is read inside the handler, because it describes the change being announced at that
    // moment.
    preferences().changed.connect([&] { seen.push_back(prefs().changeFromEditor()); });
    // Set by hand in place of a real cell editor. It has to be cleared before the preset, or that
    // change would be marked as well.
    prefs().traits().editing = true;
    temperature->setUnits(UnitID(String(u"temperature:F")));
    prefs().traits().editing = false;
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back());
    seen.clear();
    // Temperature is Fahrenheit already, but the other units still differ, so the preset does
    // announce a change, this time unmarked.
    prefs().applyUsPreset();
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back());
}

} // namespace
