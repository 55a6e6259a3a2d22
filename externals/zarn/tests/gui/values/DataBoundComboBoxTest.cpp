/*
 * Tests combo boxes whose entries carry typed values: enums, plain integers and pointers, on
 * DataBoundComboBox and on DataBoundComboBoxNative. The fixture makes a new frame and panel for
 * each test, and the combos are children of that panel, so they go with the frame. A test fills a
 * combo from a name table or with append, connects to valueChanged, then changes the selection by
 * setValue, setSelection, a key or a hand-made event. The reports gather in reports_ or a local
 * vector, so a slot has to be connected before the change it is to catch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/values/DataBoundComboBox.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// The numbers start at 1, so a reported value can't be mistaken for a list position: Match Output
// stands at index 2 and reports 3.
enum class DataBoundComboUnits : int32_t { Override = 1, MatchPreferences = 2, MatchOutput = 3 };

// Holds the window the combos live on and the list their reports go to. A wxFrame starts hidden;
// tests that need real input or a picture activate it themselves.
class DataBoundComboBoxTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "combos", test::inputAreaFor(wxSize(320, 200)), wxSize(320, 200));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        // Destroy on a top-level window only queues the deletion, and ProcessIdle carries it out
        // together with the panel and the combos. Without it their slots, which point to this
        // fixture, could outlive it.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Reads the entries back in display order, so one comparison covers both the texts and their
    // order. It accepts the DataBoundComboBox template; the native combo's test spells the loop
    // out.
    template <typename E>
    static std::vector<std::u16string> texts(const DataBoundComboBox<E>& combo)
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < combo.count(); ++i)
            out.push_back(combo.itemText(i));
        return out;
    }
    // Stores each report as an int, so that one vector serves combos of different enum types.
    // Whatever the combo selected before this call is not recorded.
    template <typename E>
    void watch(DataBoundComboBox<E>& combo)
    {
        combo.valueChanged.connect([this](const E& value) { reports_.push_back(int(value)); });
    }

    // Declared first and therefore destroyed last: the lock is held for the whole life of the
    // other members.
    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::vector<int> reports_;
};

// The constructor that takes a value fills the list from the enum's name table and selects that
// value's entry. Sorting goes by the text and not by the enum's numbers, so Rotate CCW comes
// before Rotate CW.
TEST_F(DataBoundComboBoxTest, NameTablesListAlphabeticallyAndSelectTheValue)
{
    auto* directions = new DataBoundComboBox<GaugeDirection>(panel_, GaugeDirection::Left, wxCB_READONLY);
    EXPECT_EQ(texts(*directions),
              (std::vector<std::u16string>{u"Down", u"Flip X", u"Flip Y", u"Left", u"Right", u"Rotate 180",
                                           u"Rotate CCW", u"Rotate CW", u"Up"}));
    EXPECT_EQ(directions->text(), u"Left");
    EXPECT_EQ(directions->value(), GaugeDirection::Left);

    auto* comparators = new DataBoundComboBox<EID_cid_enum>(panel_, EID_cid_enum::NotEqual, wxCB_READONLY);
    // Symbols sort by character code, and a shorter text comes before a longer one that starts
    // with it: < before <=, then <>, =, > and >=.
    EXPECT_EQ(texts(*comparators), (std::vector<std::u16string>{u"<", u"<=", u"<>", u"=", u">", u">="}));
    EXPECT_EQ(comparators->text(), u"<>");

    auto* thickness = new DataBoundComboBox<ShapeGaugeThickness>(panel_, ShapeGaugeThickness::Thin);
    EXPECT_EQ(texts(*thickness), (std::vector<std::u16string>{u"Thick", u"Thin"}));

    auto* triggers = new DataBoundComboBox<FilterResetTrigger>(panel_, FilterResetTrigger::AnyEdge);
    EXPECT_EQ(texts(*triggers), (std::vector<std::u16string>{u"Any Edge", u"Falling Edge", u"Level: OFF",
                                                              u"Level: ON", u"Rising Edge"}));
    EXPECT_EQ(triggers->value(), FilterResetTrigger::AnyEdge);
}

TEST_F(DataBoundComboBoxTest, TextsConvertThroughTheNameTableWithItsDefault)
{
    struct Case {
        const char16_t* text;
        ShapeGaugeThickness expected;
    };
    // Letter case is ignored, but blanks are not trimmed: "thin" finds Thin, while "Thin " with
    // its trailing blank matches no entry and falls back to the table's default, Thick.
    const Case cases[] = {
        {u"Thin", ShapeGaugeThickness::Thin},
        {u"thin", ShapeGaugeThickness::Thin},
        {u"Thin ", ShapeGaugeThickness::Thick},
        {u"", ShapeGaugeThickness::Thick},
    };
    for (const Case& c : cases) {
        // Copies the char16_t text unit by unit into a narrow string, which works here because the
        // texts are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(shapeGaugeThicknessName().valueOf(c.text), c.expected);
    }
    EXPECT_EQ(shapeGaugeThicknessName().textOf(static_cast<ShapeGaugeThickness>(7)), u"");
}

TEST_F(DataBoundComboBoxTest, AProgramSelectionReportsOnceAndTheSameEntryNothing)
{
    auto* combo = new DataBoundComboBox<GaugeDirection>(panel_, GaugeDirection::Right, wxCB_READONLY);
    watch(*combo);
    // True means that the value has an entry, not that something changed: Right is already
    // selected, so the call succeeds without a report.
    EXPECT_TRUE(combo->setValue(GaugeDirection::Right));
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(combo->setValue(GaugeDirection::FlipX));
    // 4 is the number of the enumerator FlipX. Its position in the sorted list is 1, so an index
    // reported by mistake would show up here.
    EXPECT_EQ(reports_, std::vector<int>{4});
    EXPECT_EQ(combo->text(), u"Flip X");
    EXPECT_TRUE(combo->setValue(GaugeDirection::FlipX));
    EXPECT_EQ(reports_, std::vector<int>{4});
}

TEST_F(DataBoundComboBoxTest, AValueWithoutEntryKeepsTheSelection)
{
    auto* combo = new DataBoundComboBox<GaugeJustify>(panel_, GaugeJustify::Right, wxCB_READONLY);
    watch(*combo);
    // No entry carries 7, so setValue returns false and leaves the selection, the text and the
    // reports as they were.
    EXPECT_FALSE(combo->setValue(static_cast<GaugeJustify>(7)));
    EXPECT_EQ(combo->value(), GaugeJustify::Right);
    EXPECT_EQ(combo->text(), u"Right");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(DataBoundComboBoxTest, AClearedSelectionReportsNothing)
{
    auto* combo = new DataBoundComboBox<CrossHairType>(panel_, CrossHairType::Target, wxCB_READONLY);
    int indexReports = 0;
    combo->indexChanged().connect([&indexReports](int) { ++indexReports; });
    watch(*combo);
    // Clearing changes the index, so indexChanged fires, but there is no value to hand on.
    // valueChanged stays silent, and value() comes back empty.
    combo->setSelection(-1);
    EXPECT_EQ(indexReports, 1) << "the combo's own report";
    EXPECT_TRUE(reports_.empty());
    EXPECT_FALSE(combo->value().has_value());
}

// append keeps the order of the calls and allows the same value twice. Only a combo filled from
// its table by the constructor is sorted.
TEST_F(DataBoundComboBoxTest, AListFilledComboKeepsItsOrderAndFirstOfEqualValues)
{
    auto* combo = new DataBoundComboBox<DataBoundComboUnits>(panel_, wxCB_READONLY);
    combo->append(u"Override", DataBoundComboUnits::Override);
    combo->append(u"Match Preferences", DataBoundComboUnits::MatchPreferences);
    combo->append(u"Match Output", DataBoundComboUnits::MatchOutput);
    combo->append(u"Match Output again", DataBoundComboUnits::MatchOutput);
    EXPECT_EQ(combo->selection(), -1) << "nothing selected at first";
    EXPECT_EQ(texts(*combo), (std::vector<std::u16string>{u"Override", u"Match Preferences", u"Match Output",
                                                           u"Match Output again"}));
    watch(*combo);
    // MatchOutput stands at indexes 2 and 3. The search ends at the first match, so index 2 is
    // selected and the report is the enumerator's number, 3.
    EXPECT_TRUE(combo->setValue(DataBoundComboUnits::MatchOutput));
    EXPECT_EQ(combo->selection(), 2);
    EXPECT_EQ(reports_, std::vector<int>{3});
}

// 0xFFFF has the top bit of a 16-bit number set. Read back through a signed type of that width it
// would be -1, not 65535.
TEST_F(DataBoundComboBoxTest, PlainIntegersAreBoundAtTheirWidth)
{
    auto* combo = new DataBoundComboBox<unsigned short>(panel_, wxCB_READONLY);
    combo->append(u"big", static_cast<unsigned short>(0xFFFF));
    combo->append(u"small", static_cast<unsigned short>(1));
    EXPECT_TRUE(combo->setValue(0xFFFF));
    EXPECT_EQ(combo->value(), 0xFFFF);
}

TEST_F(DataBoundComboBoxTest, ASlotThatDestroysTheComboEndsTheReport)
{
    // The list is Centre, Left, Right, so the combo starts at index 1 and setSelection(2) below is
    // a real change.
    auto* combo = new DataBoundComboBox<GaugeJustify>(panel_, GaugeJustify::Left, wxCB_READONLY);
    watch(*combo);
    // indexChanged comes before valueChanged. This slot deletes the combo between the two, so the
    // combo must notice its own end and not touch its members for the second signal. The null
    // written to combo proves that the slot ran.
    combo->indexChanged().connect([&combo](int) {
        delete combo;
        combo = nullptr;
    });
    combo->setSelection(2);
    EXPECT_EQ(combo, nullptr);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(DataBoundComboBoxTest, TheUsersChoiceReportsItsValueOnce)
{
    auto* combo = new DataBoundComboBox<GaugeJustify>(panel_, GaugeJustify::Centre, wxCB_READONLY);
    combo->SetSize(wxRect(20, 20, 200, -1));
    watch(*combo);
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*combo));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Centre, Left, Right: one step down chooses Left.
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    // Lets the events that follow the key run before the results are read.
    test::drainEvents();
    EXPECT_EQ(combo->text(), u"Left");
    EXPECT_EQ(reports_, std::vector<int>{int(GaugeJustify::Left)});
    EXPECT_TRUE(test::saveControlPng(*combo, "data-bound-combo-left"));
}

TEST_F(DataBoundComboBoxTest, TheNativeComboReportsAsTheOwnDrawnOne)
{
    auto* combo = new DataBoundComboBoxNative<ScreenLibrarySortMode>(panel_, wxCB_READONLY);
    for (const auto& [text, value] : screenLibrarySortModeName().entries())
        combo->append(text, value);
    // watch() takes a DataBoundComboBox, so the native combo is connected by hand with the same
    // conversion to int.
    combo->valueChanged.connect([this](const ScreenLibrarySortMode& value) { reports_.push_back(int(value)); });
    // The first call selects the entry and reports; the second finds it selected already, returns
    // true and adds nothing.
    EXPECT_TRUE(combo->setValue(ScreenLibrarySortMode::DateAsc));
    EXPECT_TRUE(combo->setValue(ScreenLibrarySortMode::DateAsc));
    EXPECT_EQ(reports_, std::vector<int>{int(ScreenLibrarySortMode::DateAsc)});
    combo->setSelection(-1);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_FALSE(combo->value().has_value());
}

TEST_F(DataBoundComboBoxTest, TheNativeComboFillsFromTheTableAndReportsTheUsersPick)
{
    auto* combo =
        new DataBoundComboBoxNative<ScreenLibrarySortMode>(panel_, ScreenLibrarySortMode::NameDesc, wxCB_READONLY);
    std::vector<std::u16string> shown;
    // Built from the table by the constructor, the native list is sorted too, which puts None at
    // index 6, the entry picked below.
    for (int i = 0; i < combo->count(); ++i)
        shown.push_back(combo->itemText(i));
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"DateAsc", u"DateDesc", u"FileNameAsc", u"FileNameDesc",
                                                   u"NameAsc", u"NameDesc", u"None"}))
        << "sorted by name without regard to case";
    EXPECT_EQ(combo->value(), ScreenLibrarySortMode::NameDesc);
    EXPECT_EQ(combo->text(), u"NameDesc");

    combo->valueChanged.connect([this](const ScreenLibrarySortMode& value) { reports_.push_back(int(value)); });
    // The native list's own pick, as GTK reports a click in it.
    combo->SetSelection(6);
    // The toolkit's own SetSelection sends no event, so the one a user's pick would cause is built
    // here and sent through the combo's handlers. It runs synchronously; the report is there when
    // the call returns.
    wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
    picked.SetEventObject(combo);
    combo->ProcessWindowEvent(picked);
    EXPECT_EQ(reports_, std::vector<int>{int(ScreenLibrarySortMode::None)});
    combo->ProcessWindowEvent(picked);
    EXPECT_EQ(reports_.size(), 1u) << "the same entry again reports nothing";
    combo->SetSize(wxRect(20, 20, 200, -1));
    frame_->Show();
    ASSERT_TRUE(test::activate(*frame_));
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(*combo, "data-bound-combo-native"));
}

// With all 32 bits set, the value would come back changed if it were widened through a signed int
// on its way to the entry or back.
TEST_F(DataBoundComboBoxTest, PlainNumbersOnTheNativeCombo)
{
    auto* combo = new DataBoundComboBoxNative<unsigned int>(panel_, wxCB_READONLY);
    combo->append(u"max", 0xFFFFFFFFu);
    combo->append(u"one", 1u);
    std::vector<unsigned int> picked;
    combo->valueChanged.connect([&picked](const unsigned int& value) { picked.push_back(value); });
    EXPECT_TRUE(combo->setValue(0xFFFFFFFFu));
    EXPECT_EQ(combo->value(), 0xFFFFFFFFu) << "no sign spread at 32 bits";
    // 2 has no entry: the call fails, and picked keeps its single report.
    EXPECT_FALSE(combo->setValue(2u));
    EXPECT_EQ(picked, std::vector<unsigned int>{0xFFFFFFFFu});
}

// A distance unit of a dialog, chosen by its record rather than a number.
struct DataBoundComboDistanceUnit {
    const char16_t* name;
    double metres;
};

TEST_F(DataBoundComboBoxTest, PointerValuesAreTheRecordsThemselves)
{
    // An entry's value is the address of a record here. The array is static, so the addresses stay
    // valid for as long as a combo holds them.
    static const DataBoundComboDistanceUnit units[] = {{u"Metres", 1.0}, {u"Kilometres", 1000.0}, {u"Miles", 1609.344}};
    using Unit = const DataBoundComboDistanceUnit*;
    auto* combo = new DataBoundComboBox<Unit>(panel_, wxCB_READONLY);
    for (const auto& unit : units)
        combo->append(unit.name, &unit);
    combo->append(u"(none)", nullptr);
    std::vector<Unit> picked;
    combo->valueChanged.connect([&picked](const Unit& unit) { picked.push_back(unit); });

    EXPECT_TRUE(combo->setValue(&units[2]));
    EXPECT_EQ(combo->text(), u"Miles");
    EXPECT_EQ(combo->value(), &units[2]);
    EXPECT_TRUE(combo->setValue(nullptr));
    EXPECT_EQ(combo->text(), u"(none)");
    // A null pointer is a value like the others. An empty optional would not compare equal to
    // nullptr, so this passes only while the (none) entry is selected.
    EXPECT_EQ(combo->value(), nullptr);
    // Its address was never appended, so no entry matches it.
    const DataBoundComboDistanceUnit stranger{u"Leagues", 4828.0};
    EXPECT_FALSE(combo->setValue(&stranger));
    EXPECT_EQ(combo->value(), nullptr) << "the selection stays";

    combo->setSelection(1);
    // Stops the test before back() would read from an empty vector.
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked, (std::vector<Unit>{&units[2], nullptr, &units[1]}));
    EXPECT_DOUBLE_EQ(picked.back()->metres, 1000.0);
}

} // namespace
