/*
 * Checks the binding between properties and the wx controls that edit them, mostly one kind of
 * control per test. A typical test keeps a value in a local variable, wraps it in a property with
 * make(), and asks the property for a control with createEditor(). It then works in both
 * directions: a pick or an emitted signal must change the variable, and a changed variable
 * followed by emitChanged() must show in the control. The properties of a test share host_, whose
 * list of undo steps tells whether a write was recorded once, merged or skipped. Further tests
 * cover refused writes, mixed selections, and controls and properties that die before each other.
 */
#include "zarn/gui/wx/properties/EditorBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "PropertyEditorTestSupport.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using namespace proptest;

// A plain text policy as the property definitions declare one.
struct EditorBindingTextPolicy : PropertyPolicyBase {
    String text(const String& value) const { return value; }
    // Accepts every text unchanged, the empty one included, so a commit through this policy is
    // never refused.
    bool parse(const String& text, String& value) const
    {
        value = text;
        return true;
    }
};
// The property layer's own string-map and file policies.
using EditorBindingMapPolicy = StringMapPolicy<String>;
using EditorBindingFilePolicy = FilenamePolicy;
using TextEditedBase = EditedBase<EditorBindingTextPolicy, String>;
using ReadOnlyTextBase = PropertyBase2<IntToType<0>, String, Undoable<EditorBindingTextPolicy>>;
using MapEditedBase = EditedBase<EditorBindingMapPolicy, String>;
using FileEditedBase = EditedBase<EditorBindingFilePolicy, String>;
using BoolEditedBase = EditedBase<BoolPropertyPolicy, bool>;
// An enumeration policy that names its values through the type's table.
struct EditorBindingDirectionPolicy : PropertyPolicyBase {
    String text(GaugeDirection value) const { return gaugeDirectionName().textOf(value); }
    bool parse(const String& text, GaugeDirection& value) const
    {
        value = gaugeDirectionName().valueOf(text);
        return true;
    }
};
using DirectionEditedBase = EditedBase<EditorBindingDirectionPolicy, GaugeDirection>;

class EditorBindingTest : public test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "editor binding"); }
    void TearDown() override { frame_->Destroy(); }

    // Wraps the caller's variable in a property of the wanted base and returns a plain pointer.
    // kept_ does the owning, so the pointer is good only until kept_ is cleared, which some tests
    // do on purpose to delete the property.
    template <typename Base, typename Value>
    Base* make(Value& stored, const char* key, typename Base::PolicyType policy)
    {
        PropertyPtr property = over<Base, Value>(stored, info(key), policy);
        kept_.push_back(property);
        return static_cast<Base*>(property.get());
    }
    // One property standing for several.
    template <typename Base>
    Base* multi(std::initializer_list<Base*> members)
    {
        return combineKept(kept_, members);
    }
    // Finds an entry by its value, so that a test need not know the order of the list. Returns the
    // first match, or -1 when no entry has the value.
    static int indexOf(gw::DataBoundComboBox<GaugeJustify>& combo, GaugeJustify value)
    {
        for (int i = 0; i < combo.count(); ++i)
            if (combo.valueAt(i) == value)
                return i;
        return -1;
    }

    // A picture of one editor alone on the shown frame.
    bool savePicture(wxWindow& editor, const char* name)
    {
        // Only direct children of the frame are compared with the editor, so the editor has to be
        // one of them; its siblings are hidden to keep them out of the picture.
        for (wxWindow* child : frame_->GetChildren())
            child->Show(child == &editor);
        frame_->SetClientSize(280, 60);
        // Eight pixels in from the top left and 260 wide, which leaves 12 of the 280 pixels free
        // on the right. The height is the editor's own best height.
        editor.SetSize(wxRect(wxPoint(8, 8), wxSize(260, editor.GetBestSize().y)));
        frame_->Show();
        // If the frame cannot be made active no picture is taken, and the false result fails the
        // calling test.
        if (!test::activate(*frame_))
            return false;
        // Lets pending events run first, so that the picture shows the editor after they have
        // taken effect.
        test::drainEvents();
        return test::saveControlPng(editor, name);
    }

    wxFrame* frame_ = nullptr;
    // Owns the properties behind the plain pointers that make() returns.
    std::vector<PropertyPtr> kept_;
    // One list of steps for the whole test: writes to several objects add up here, so a single
    // entry for two objects means that they were merged into one step.
    StepCountingHost host_;
};

// Two gauges with different justification: the combo shows the mixed look and
// writes nothing; picking "Centre" writes both in one step and then shows it.
TEST_F(EditorBindingTest, MixedSelectionShowsMultipleAndWritesOnlyWhenPicked)
{
    GaugeJustify a = GaugeJustify::Left, b = GaugeJustify::Right;
    // Both policies name the same host; the check for a single undo step further down depends on
    // that.
    auto* first = make<JustifyBase>(a, "justify", zarn::UndoPropertyPolicy<JustifyPolicy>({}, &host_));
    auto* second = make<JustifyBase>(b, "justify", zarn::UndoPropertyPolicy<JustifyPolicy>({}, &host_));
    JustifyBase* both = multi<JustifyBase>({first, second});
    ASSERT_FALSE(both->hasSingleValue());

    auto* combo = dynamic_cast<gw::DataBoundComboBox<GaugeJustify>*>(both->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->text(), String());
    EXPECT_EQ(combo->hint(), translate(u"{Multiple}").str());
    EXPECT_TRUE(host_.steps.empty()) << "the mixed look writes nothing";
    EXPECT_EQ(a, GaugeJustify::Left);
    EXPECT_EQ(b, GaugeJustify::Right);

    // setSelection() acts like a user's pick: it goes through the combo's signal and writes to the
    // members.
    combo->setSelection(indexOf(*combo, GaugeJustify::Centre));
    EXPECT_EQ(a, GaugeJustify::Centre);
    EXPECT_EQ(b, GaugeJustify::Centre);
    EXPECT_EQ(host_.steps.size(), 1u) << "one undo step for both";
    EXPECT_EQ(combo->value(), GaugeJustify::Centre);
}

// The updater's echo and a pick of the value already held record nothing;
// a change made elsewhere (an undo) shows in the open editor.
TEST_F(EditorBindingTest, EchoesAndUnchangedValuesRecordNothingAndUndoRefreshes)
{
    GaugeJustify stored = GaugeJustify::Left;
    auto* property = make<JustifyBase>(stored, "justify", zarn::UndoPropertyPolicy<JustifyPolicy>({}, &host_));
    auto* combo = dynamic_cast<gw::DataBoundComboBox<GaugeJustify>*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->value(), GaugeJustify::Left);

    // Emits the signal by hand with the value already stored, which is what a control does when
    // the user picks the current entry again.
    combo->valueChanged.emit(GaugeJustify::Left);
    EXPECT_TRUE(host_.steps.empty()) << "unchanged";

    // The write makes the property signal a change, and that signal sets the combo again. If
    // setting it counted as another pick, there would be two steps instead of one.
    combo->setSelection(indexOf(*combo, GaugeJustify::Right));
    ASSERT_EQ(host_.steps.size(), 1u) << "the echo of the updater wrote nothing more";
    EXPECT_EQ(stored, GaugeJustify::Right);

    // Assigning to the variable goes past the property, so nothing is announced until
    // emitChanged() is called.
    stored = GaugeJustify::Centre;  // as an undo puts it back
    property->emitChanged();
    EXPECT_EQ(combo->value(), GaugeJustify::Centre);
    EXPECT_EQ(host_.steps.size(), 1u);
}

// Number edits: each commit is one step named after the new value; a wide
// value is clamped to the property's type, never wrapped; undo refreshes.
TEST_F(EditorBindingTest, IntegerEditsClampToTheTypeAndFollowUndo)
{
    unsigned short stored = 5;
    zarn::UnsignedIntPolicy policy;
    auto* property = make<UShortEditedBase>(stored, "count", undoable(policy, &host_));
    auto* edit = dynamic_cast<gw::UIntEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getValue(), 5u);

    // The step counts add up from row to row: 7 is written, 7 again is unchanged, 70000 is a
    // second write and 0 a third. Wrapping 70000 into 16 bits would store 4464, so 65535 proves
    // the clamp.
    const struct {
        uint64_t typed;
        unsigned short stored;
        size_t steps;
    } cases[] = {{7, 7, 1}, {7, 7, 1}, {70000, 65535, 2}, {0, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->valueChanged.emit(c.typed);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(host_.steps.size(), c.steps);
    }
    // The name of a step is built from the property's label and the new value.
    EXPECT_EQ(host_.steps.back(), "Set count to 0");

    stored = 42;
    property->emitChanged();
    EXPECT_EQ(edit->getValue(), 42u);
}

TEST_F(EditorBindingTest, SignedEditsClampBothWays)
{
    short stored = 0;
    auto* property = make<ShortEditedBase>(stored, "offset", undoable(zarn::SignedIntPolicy{}, &host_));
    auto* edit = dynamic_cast<gw::IntEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    // Cut down to 16 bits, -40000 would become 25536 and 40000 would become -25536. The expected
    // limits therefore tell clamping apart from wrapping, in both directions.
    edit->valueChanged.emit(int64_t{-40000});
    EXPECT_EQ(stored, -32768);
    edit->valueChanged.emit(int64_t{40000});
    EXPECT_EQ(stored, 32767);
}

TEST_F(EditorBindingTest, HexOptionBuildsTheEditWithItsSwitch)
{
    unsigned short stored = 16;
    zarn::UnsignedIntPolicy policy;
    // The flag changes the type of control that createEditor() returns, so the cast below fails
    // without it.
    policy.hexOption = true;
    auto* property = make<UShortEditedBase>(stored, "mask", undoable(policy, &host_));
    auto* edit = dynamic_cast<gw::UIntEditWithHexOption*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    // Both directions are tried again because this control is a different class from the plain
    // number edit and has a binding to prove of its own.
    edit->valueChanged.emit(uint64_t{255});
    EXPECT_EQ(stored, 255);
    stored = 3;
    property->emitChanged();
    EXPECT_EQ(edit->getValue(), 3u);
}

// In a form the bare spin box; in a grid cell a panel holding it two pixels in.
TEST_F(EditorBindingTest, BoundedIntegersUseASpinBoxInsetInAGridCell)
{
    unsigned char stored = 4;
    zarn::BoundedIntPolicy policy;
    policy.minimum = 0;
    policy.maximum = 10;
    auto* property = make<BoundedEditedBase>(stored, "level", undoable(policy, &host_));

    // The last member of the context says whether the editor goes into a grid cell; false asks for
    // the form variant.
    auto* spin = dynamic_cast<gw::SpinBox*>(property->createEditor(EditorContext{nullptr, frame_, false}));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 4);
    // Setting the spin box's value is enough to write to the property; no signal has to be emitted
    // by hand.
    spin->setValue(6);
    EXPECT_EQ(stored, 6);
    EXPECT_EQ(host_.steps.size(), 1u);

    // The same property can have more than one editor; the form's spin box still exists while this
    // one is made.
    wxWindow* cell = property->createEditor(EditorContext{nullptr, frame_, true});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetName(), "panel");
    ASSERT_EQ(cell->GetChildren().size(), 1u);
    // In a cell the returned window is the panel, so code that needs the spin box has to look for
    // it among the panel's children.
    auto* inner = dynamic_cast<gw::SpinBox*>(cell->GetChildren().front());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetPosition(), wxPoint(2, 2));
}

// A spin box cannot show an empty text: over a mix it shows "?".
TEST_F(EditorBindingTest, MixedSpinBoxShowsAQuestionMark)
{
    unsigned char a = 1, b = 2;
    zarn::BoundedIntPolicy policy;
    policy.maximum = 10;
    auto* first = make<BoundedEditedBase>(a, "level", undoable(policy, &host_));
    auto* second = make<BoundedEditedBase>(b, "level", undoable(policy, &host_));
    auto* spin = dynamic_cast<gw::SpinBox*>(multi<BoundedEditedBase>({first, second})->createEditor(nullptr, frame_));
    ASSERT_NE(spin, nullptr);
    // Reads the text field inside the spin box, because value() returns a number and cannot
    // express the question mark.
    EXPECT_EQ(gw::fromWx(spin->edit()->GetValue()), translate(u"?").str());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(host_.steps.empty());
}

// No knob without a finite range above zero; the plain number edit instead.
TEST_F(EditorBindingTest, KnobOnlyForAFinitePositiveRange)
{
    // NaN and infinity need their own rows: a test for "zero or less" lets both through, since
    // comparisons with NaN are false and infinity is greater than zero.
    const double ranges[] = {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double range : ranges) {
        SCOPED_TRACE(range);
        double stored = 1.0;
        zarn::RealPropertyPolicy policy;
        policy.knobRange = range;
        auto* property = make<RealEditedBase>(stored, "gain", undoable(policy, &host_));
        // The binding function is also called directly: it has to return null, and createEditor()
        // then has to fall back to the number edit.
        EXPECT_EQ(gw::bindKnobEdit(policy, property, frame_, 1.0, 0), nullptr);
        wxWindow* editor = property->createEditor(nullptr, frame_);
        EXPECT_NE(dynamic_cast<gw::DoubleEdit*>(editor), nullptr);
        EXPECT_EQ(dynamic_cast<gw::SpinKnobEdit*>(editor), nullptr);
    }
}

// Minimum 0, range 100, one decimal: values clamp and round, one step from 50
// gives 51; each write is one step, and the knob edit follows undo.
TEST_F(EditorBindingTest, KnobMapsValuesAndSteps)
{
    double stored = 50.0;
    zarn::RealPropertyPolicy policy;
    policy.knobMinimum = 0.0;
    policy.knobRange = 100.0;
    policy.maxDecimals = 1;
    auto* property = make<RealEditedBase>(stored, "gain", undoable(policy, &host_));
    auto* knob = dynamic_cast<gw::SpinKnobEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(knob, nullptr);
    // The target is dereferenced on the next line, so the test must stop here if the knob has
    // none.
    ASSERT_TRUE(knob->target());
    gw::EditValue& target = *knob->target();

    // This step is the first of the four writes counted below; the three rows of the table add the
    // others.
    target.step(1);
    EXPECT_DOUBLE_EQ(stored, 51.0);
    // 123.456 lies above the maximum of 0 + 100 and becomes 100, 12.345 is rounded to one decimal
    // and becomes 12.3, and -3 lies below the minimum and becomes 0.
    const struct {
        double set;
        double stored;
    } cases[] = {{123.456, 100.0}, {12.345, 12.3}, {-3.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        target.setValue(c.set);
        EXPECT_DOUBLE_EQ(stored, c.stored);
    }
    EXPECT_EQ(host_.steps.size(), 4u);
    // The last row already left 0 in the variable, so setting 0 again must not record a step.
    target.setValue(0.0);
    EXPECT_EQ(host_.steps.size(), 4u) << "unchanged";

    stored = 25.0;
    property->emitChanged();
    EXPECT_DOUBLE_EQ(knob->value(), 25.0);
}

TEST_F(EditorBindingTest, DoubleEditWritesAndShowsTheStoredText)
{
    double stored = 1.5;
    auto* property = make<RealEditedBase>(stored, "scale", undoable(zarn::RealPropertyPolicy{}, &host_));
    auto* edit = dynamic_cast<gw::DoubleEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    edit->valueChanged.emit(2.5);
    EXPECT_DOUBLE_EQ(stored, 2.5);
    edit->valueChanged.emit(2.5);
    EXPECT_EQ(host_.steps.size(), 1u);
    stored = 4.0;
    property->emitChanged();
    // Compares with the property's own text and not with a literal, so the check holds whatever
    // number of decimals the policy's format gives.
    EXPECT_EQ(gw::fromWx(edit->GetValue()), property->valueText());
}

// Editors of a deleted object change nothing, and a property that outlives
// its editor signals safely.
TEST_F(EditorBindingTest, DeadPropertyOrControlChangesNothing)
{
    {
        unsigned short stored = 1;
        auto* property = make<UShortEditedBase>(stored, "count", undoable(zarn::UnsignedIntPolicy{}, &host_));
        auto* edit = dynamic_cast<gw::UIntEdit*>(property->createEditor(nullptr, frame_));
        ASSERT_NE(edit, nullptr);
        // The property object still exists at this point but no longer accepts writes, which is a
        // different state from the deleted property tried next.
        property->expire();  // the owner was deleted
        edit->valueChanged.emit(uint64_t{9});
        EXPECT_EQ(stored, 1);
        // Deletes the property while the edit is alive and its signal still connected. The emit
        // that follows must find nothing to write to, and must not reach into the freed object.
        kept_.clear();  // the property itself goes
        edit->valueChanged.emit(uint64_t{9});
        EXPECT_EQ(stored, 1);
        EXPECT_TRUE(host_.steps.empty());
    }
    {
        GaugeJustify stored = GaugeJustify::Left;
        auto* property = make<JustifyBase>(stored, "justify", zarn::UndoPropertyPolicy<JustifyPolicy>({}, &host_));
        wxWindow* combo = property->createEditor(nullptr, frame_);
        // Now the other order: the control dies first, and the property's change signal must not
        // call into it.
        delete combo;
        stored = GaugeJustify::Right;
        property->emitChanged();  // nothing left to update
        EXPECT_EQ(stored, GaugeJustify::Right);
    }
}

TEST_F(EditorBindingTest, CanIdentifiersWriteThroughTheApplyStep)
{
    uint32_t id = 0x100;
    using IdBase = zarn::PropertyBase2<zarn::IntToType<1>, uint32_t, zarn::UndoPropertyPolicy<zarn::UnsignedIntPolicy>>;
    auto* property = make<IdBase>(id, "id", zarn::UndoPropertyPolicy<zarn::UnsignedIntPolicy>({}, &host_));
    // Calls the binding function itself instead of createEditor(), and hands it the identifier to
    // show at the start.
    gw::CanIdEdit* edit = gw::bindCanIdEdit(property, frame_, id, 0, gw::CanIdEdit::Options{});
    edit->valueChanged.emit(0x200u);
    EXPECT_EQ(id, 0x200u);
    edit->valueChanged.emit(0x200u);
    EXPECT_EQ(host_.steps.size(), 1u);
    // After this the emitted 0x300 has to be dropped, so the variable keeps 0x200 from the earlier
    // write.
    property->expire();
    edit->valueChanged.emit(0x300u);
    EXPECT_EQ(id, 0x200u);
}

// Yes/no: "No" then "Yes"; a pick writes once; the combo keeps its text when
// the property changes elsewhere.
TEST_F(EditorBindingTest, YesNoComboWritesPicksAndDoesNotFollow)
{
    bool stored = false;
    auto* property = make<YesNoEditedBase>(stored, "visible", undoable(zarn::YesNoPolicy{}, &host_));
    auto* combo = dynamic_cast<gw::ComboBox*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), translate(u"No").str());
    EXPECT_EQ(combo->itemText(1), translate(u"Yes").str());
    EXPECT_EQ(combo->text(), translate(u"No").str());

    // Index 1 is "Yes", so this pick turns the stored false into true.
    combo->setSelection(1);
    EXPECT_TRUE(stored);
    EXPECT_EQ(host_.steps.size(), 1u);
    stored = false;
    property->emitChanged();
    // After this the variable holds false while the combo still says "Yes". The test pins that
    // difference, so a change that makes this combo follow its property will fail here.
    EXPECT_EQ(combo->text(), translate(u"Yes").str());
}

// A policy's own list in list order; a value outside it names no entry.
TEST_F(EditorBindingTest, ChoiceComboFollowsItsListAndWritesPicks)
{
    int stored = 20;
    ModePolicy policy;
    // The values run 0, 20, 10 on purpose: entry 2 holds 10, so sorting by value, or taking an
    // index for a value, would show up in the checks below.
    policy.choices = {{u"Off", 0}, {u"Slow", 20}, {u"Fast", 10}};
    auto* property = make<ModeEditedBase>(stored, "mode", undoable(policy, &host_));
    auto* combo = dynamic_cast<gw::DataBoundComboBox<int>*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(2), u"Fast");
    EXPECT_EQ(combo->text(), u"Slow");
    combo->setSelection(2);
    EXPECT_EQ(stored, 10);
    // 99 belongs to no entry, so the combo goes blank. The step count stays at 1, because going
    // blank must not be taken for a pick and overwrite the 99.
    stored = 99;
    property->emitChanged();
    EXPECT_EQ(combo->text(), String());
    EXPECT_EQ(host_.steps.size(), 1u);
}

// A refused write is reported once and the editor shows the stored value again.
TEST_F(EditorBindingTest, RefusedWriteIsReportedOnceAndTheEditorShowsTheStoredValue)
{
    unsigned short stored = 5;
    auto getter = [&stored] { return stored; };
    // make() wraps a variable that takes every write; a refusal needs a setter that throws, so
    // this property is put together by hand from a getter and a setter.
    auto setter = [](const unsigned short&) { throw std::runtime_error("out of range"); };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    // Held by this local pointer and not by kept_, so it goes away at the end of the test together
    // with the variable its getter reads.
    PropertyPtr property(new zarn::Property2<UShortEditedBase, Accessor>(
        info("count"), undoable(zarn::UnsignedIntPolicy{}, &host_), Accessor{getter, setter}));
    std::vector<String> reports;
    // Setting a handler returns the one before it, which has to be kept so that it can be put
    // back.
    const auto previous = setExceptionMessageHandler([&reports](const String& text) { reports.push_back(text); });
    auto* edit = dynamic_cast<gw::UIntEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    // Puts the "9" into the field without sending an event, as if the user had typed it. Without
    // this the field would still show 5, and the last check would pass even if nothing restored
    // the text.
    edit->ChangeValue("9");
    edit->valueChanged.emit(uint64_t{9});
    // The handler refers to the local list of reports, so it must not stay installed after this
    // test ends.
    setExceptionMessageHandler(previous);
    EXPECT_EQ(stored, 5);
    // Comparing the whole list checks the text and also that the refusal was reported exactly
    // once.
    EXPECT_EQ(reports, (std::vector<String>{u"out of range"}));
    EXPECT_EQ(edit->getValue(), 5u);
}

// A switch of several objects that disagree shows the third state; a click
// writes the clicked state to all of them in one step.
TEST_F(EditorBindingTest, ThreeStateCheckBoxShowsMixedAndWritesTheClick)
{
    bool a = true, b = false;
    auto* first = make<BoolEditedBase>(a, "visible", undoable(BoolPropertyPolicy{}, &host_));
    auto* second = make<BoolEditedBase>(b, "visible", undoable(BoolPropertyPolicy{}, &host_));
    auto* check = dynamic_cast<gw::CheckBox*>(multi<BoolEditedBase>({first, second})->createEditor(nullptr, frame_));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->Is3State());
    EXPECT_EQ(check->GetLabel(), "visible") << "labelled with the property's label";
    EXPECT_EQ(check->Get3StateValue(), wxCHK_UNDETERMINED);

    // Emitting the signal does not move the box itself, so its state is set first.
    check->Set3StateValue(wxCHK_CHECKED);  // as the click leaves it
    check->clicked.emit(true);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(host_.steps.size(), 1u);
    check->clicked.emit(true);
    EXPECT_EQ(host_.steps.size(), 1u) << "unchanged";

    // One object: its value, and its changes from elsewhere.
    auto* single = dynamic_cast<gw::CheckBox*>(second->createEditor(nullptr, frame_));
    ASSERT_NE(single, nullptr);
    // The second object started as false; it is checked here because the click on the combined box
    // wrote to it as well.
    EXPECT_EQ(single->Get3StateValue(), wxCHK_CHECKED);
    b = false;
    second->emitChanged();
    EXPECT_EQ(single->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_TRUE(savePicture(*check, "property-check-box-mixed"));
}

TEST_F(EditorBindingTest, TextEditWritesEachCommitAndFollowsTheOwner)
{
    String stored = u"Speed";
    auto* property = make<TextEditedBase>(stored, "name", undoable(EditorBindingTextPolicy{}, &host_));
    auto* edit = dynamic_cast<gw::TextEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"Speed");

    // "speed" differs from the stored "Speed" only in its first letter and still counts as a
    // change; repeating it adds nothing, and the empty text is the second step.
    const struct {
        const char16_t* committed;
        size_t steps;
    } cases[] = {{u"speed", 1}, {u"speed", 1}, {u"", 2}};  // case counts; an empty text too
    for (const auto& c : cases) {
        edit->valueChanged.emit(c.committed);
        EXPECT_EQ(stored, String(c.committed));
        EXPECT_EQ(host_.steps.size(), c.steps);
    }
    stored = u"Revs";
    property->emitChanged();
    EXPECT_EQ(edit->text(), u"Revs");
    EXPECT_EQ(host_.steps.size(), 2u) << "showing the owner's text writes nothing";
}

// A read-only text: a bold, not editable edit in a panel named "panel", the
// same in a grid cell; "{Multiple}" for objects that disagree.
TEST_F(EditorBindingTest, ReadOnlyTextIsABoldPanelThatNeverWrites)
{
    String a = u"Gauge 1", b = u"Gauge 2";
    auto* first = make<ReadOnlyTextBase>(a, "type", Undoable<EditorBindingTextPolicy>({}, &host_));
    auto* second = make<ReadOnlyTextBase>(b, "type", Undoable<EditorBindingTextPolicy>({}, &host_));
    // Both colours are set before an editor is made, so that the checks below can see the panel
    // and its edit take them over from the frame.
    frame_->SetBackgroundColour(*wxLIGHT_GREY);
    // A dark form's light text, not the entry's own black.
    frame_->SetForegroundColour(wxColour(230, 230, 230));
    // The two ways of asking for an editor have to give the same result here, unlike the spin box,
    // which gets its panel only in a grid cell.
    for (const bool inGrid : {false, true}) {
        SCOPED_TRACE(inGrid);
        wxWindow* editor = inGrid ? first->createEditor(EditorContext{nullptr, frame_, true})
                                  : first->createEditor(nullptr, frame_);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetName(), "panel");
        EXPECT_EQ(editor->GetBackgroundColour(), *wxLIGHT_GREY);
        ASSERT_EQ(editor->GetChildren().size(), 1u);
        auto* edit = dynamic_cast<gw::TextEdit*>(editor->GetChildren().front());
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->IsEditable());
        EXPECT_EQ(edit->GetForegroundColour(), wxColour(230, 230, 230));
        EXPECT_EQ(edit->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(edit->text(), u"Gauge 1");
    }
    wxWindow* mixed = multi<ReadOnlyTextBase>({first, second})->createEditor(nullptr, frame_);
    auto* edit = dynamic_cast<gw::TextEdit*>(mixed->GetChildren().front());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), translate(u"{Multiple}").str());
    // An edit that is not editable could still emit its signal, so this shows that no write is
    // connected to it.
    edit->valueChanged.emit(u"typed");
    EXPECT_EQ(a, u"Gauge 1");
    EXPECT_TRUE(host_.steps.empty()) << "nothing is written";
    a = u"Renamed";
    first->emitChanged();
    // The frame's first child is the panel made in the first round of the loop, and that panel's
    // only child is the edit. It was made before the rename, so it can show the new text only by
    // following the property.
    auto* shown = dynamic_cast<gw::TextEdit*>(frame_->GetChildren().front()->GetChildren().front());
    EXPECT_EQ(shown->text(), u"Renamed") << "it follows the owner";
    EXPECT_TRUE(savePicture(*mixed, "property-read-only-mixed"));
}

// The special format: display texts listed in order, keys stored; a key of no
// entry shows empty; the mixed look writes nothing.
TEST_F(EditorBindingTest, StringMapComboShowsDisplayTextsAndStoresKeys)
{
    EditorBindingMapPolicy policy;
    // Each entry has the stored key first and the text to display second.
    policy.entries = {{u"#", u"None"}, {u"vs", u"Serial Number"}, {u"@name", u"Channel Name"}};
    String stored = u"vs";
    auto* property = make<MapEditedBase>(stored, "special", undoable(policy, &host_));
    auto* combo = dynamic_cast<gw::ComboBox*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), u"Channel Name");
    EXPECT_EQ(combo->text(), u"Serial Number");

    // Entry 2 displays "Channel Name", but what lands in the variable is its key, "@name".
    combo->setSelection(2);
    EXPECT_EQ(stored, u"@name");
    EXPECT_EQ(host_.steps.size(), 1u);
    EXPECT_EQ(combo->text(), u"Channel Name");

    stored = u"zz";  // a key of no entry
    property->emitChanged();
    EXPECT_EQ(combo->text(), u"");
    // The unknown key must survive being shown. If the blank text were written back, the owner's
    // value would be lost just by opening or refreshing the editor.
    EXPECT_EQ(host_.steps.size(), 1u) << "showing it wrote nothing";

    String other = u"#";
    auto* second = make<MapEditedBase>(other, "special", undoable(policy, &host_));
    // Gives the first object a listed key again, so that the pair disagrees as "vs" against "#",
    // both of them valid.
    stored = u"vs";
    auto* mixed = dynamic_cast<gw::ComboBox*>(multi<MapEditedBase>({property, second})->createEditor(nullptr, frame_));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->hint(), translate(u"{Multiple}").str());
    EXPECT_EQ(stored, u"vs");
    EXPECT_EQ(other, u"#");
    EXPECT_EQ(host_.steps.size(), 1u);
    EXPECT_TRUE(savePicture(*combo, "property-string-map"));
}

// Enter on a typed text that is no display text says why and shows the
// stored entry again; a listed text is the entry's key.
TEST_F(EditorBindingTest, StringMapComboRefusesATypedTextThatIsNoEntry)
{
    EditorBindingMapPolicy policy;
    policy.entries = {{u"#", u"None"}, {u"vs", u"Serial Number"}};
    String stored = u"#";
    auto* property = make<MapEditedBase>(stored, "special", undoable(policy, &host_));
    auto* combo = dynamic_cast<gw::ComboBox*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    std::vector<String> reports;
    const auto previous = setExceptionMessageHandler([&reports](const String& text) { reports.push_back(text); });
    // Sets the text and then sends the Enter event straight to the combo's handler. ProcessEvent()
    // returns only after the handlers have run, so the result can be checked right away.
    const auto typeAndEnter = [combo](const wxString& text) {
        combo->SetValue(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, combo->GetId());
        enter.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(enter);
    };
    // "vs" is a key but not a display text, so it is refused and the variable keeps "#". The next
    // line types the display text of the same entry, which is accepted and stores "vs" as the only
    // step.
    typeAndEnter(wxS("vs"));
    typeAndEnter(wxS("Serial Number"));
    setExceptionMessageHandler(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"\"vs\" is not accepted: it names none of the choices \"None\", \"Serial Number\".");
    EXPECT_EQ(stored, u"vs");
    EXPECT_EQ(host_.steps.size(), 1u);
    EXPECT_EQ(combo->text(), u"Serial Number");
}

// The file policy's dialog texts reach the edit; the owner's path shows
// without a write; a typed or dropped path is one write.
TEST_F(EditorBindingTest, FileEditTakesThePolicysDialogAndWritesEachPath)
{
    EditorBindingFilePolicy policy;
    policy.message = u"Select Animation File";
    policy.defaultDirectory = u"/animations";
    policy.defaultFilter = u"*.gif";
    policy.wildcard = u"Animation Files (*.gif)|*.gif";
    policy.dialogStyle = 17;
    String stored = u"spin.gif";
    auto* property = make<FileEditedBase>(stored, "file", undoable(policy, &host_));
    auto* edit = dynamic_cast<gw::FileBrowseEdit*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->button().GetLabel(), "...");
    EXPECT_EQ(edit->options.message, u"Select Animation File");
    EXPECT_EQ(edit->options.directory, u"/animations");
    EXPECT_EQ(edit->options.filter, u"*.gif");
    EXPECT_EQ(edit->options.wildcard, u"Animation Files (*.gif)|*.gif");
    EXPECT_EQ(edit->options.style, 17);
    EXPECT_EQ(edit->path(), u"spin.gif");

    stored = u"/other/wheel.gif";
    property->emitChanged();
    EXPECT_EQ(edit->edit().text(), u"/other/wheel.gif");
    // The new path came from the owner, so showing it must not count as an edit.
    EXPECT_TRUE(host_.steps.empty());

    edit->edit().valueChanged.emit(u"relative/typed.gif");  // a committed text
    // The relative path stays as it was typed; it is not joined with the policy's default
    // directory.
    EXPECT_EQ(stored, u"relative/typed.gif") << "stored as typed";
    EXPECT_EQ(host_.steps.size(), 1u);

    wxArrayString files;
    files.Add("/dropped/first.gif");
    files.Add("/dropped/second.gif");
    // Two files are dropped and only the first is stored. Writing each file in turn would leave
    // the second path in the variable and add two steps.
    EXPECT_TRUE(edit->dropTarget()->OnDropFiles(1, 1, files));
    EXPECT_EQ(stored, u"/dropped/first.gif");
    EXPECT_EQ(host_.steps.size(), 2u) << "a drop is one change";
    EXPECT_TRUE(savePicture(*edit, "property-file-edit"));
}

// Each new editor: a write after the owner died or the property went does
// nothing, and a change of the property after the editor went touches nothing.
TEST_F(EditorBindingTest, NewEditorsOutliveTheirPropertyAndTheOtherWayRound)
{
    String text = u"kept";
    bool on = false;
    EditorBindingMapPolicy map;
    map.entries = {{u"#", u"None"}, {u"vs", u"Serial Number"}};
    String key = u"#";
    EditorBindingFilePolicy file;
    String path = u"a.gif";
    // One row for each kind of editor: make builds a new property on the shared variable, and edit
    // changes the control in a way that would write if the property were alive.
    struct Case {
        const char* name;
        std::function<Property*()> make;
        std::function<void(wxWindow*)> edit;  // as the user would
    };
    // The lambdas refer to the variables above, so every property made for a row works on the same
    // one. The casts are to references, so a control of the wrong type throws instead of passing
    // unnoticed.
    const std::vector<Case> cases = {
        {"check box", [&] { return make<BoolEditedBase>(on, "on", undoable(BoolPropertyPolicy{}, &host_)); },
         [](wxWindow* w) { dynamic_cast<gw::CheckBox&>(*w).clicked.emit(true); }},
        {"text", [&] { return make<TextEditedBase>(text, "t", undoable(EditorBindingTextPolicy{}, &host_)); },
         [](wxWindow* w) { dynamic_cast<gw::TextEdit&>(*w).valueChanged.emit(u"changed"); }},
        {"string map", [&] { return make<MapEditedBase>(key, "k", undoable(map, &host_)); },
         [](wxWindow* w) { dynamic_cast<gw::ComboBox&>(*w).setSelection(1); }},
        {"file", [&] { return make<FileEditedBase>(path, "f", undoable(file, &host_)); },
         [](wxWindow* w) { dynamic_cast<gw::FileBrowseEdit&>(*w).edit().valueChanged.emit(u"b.gif"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Property* property = c.make();
        wxWindow* editor = property->createEditor(nullptr, frame_);
        ASSERT_NE(editor, nullptr);
        property->expire();  // the owner was deleted
        // Edited twice, once with the property expired but still present and once after it has
        // been deleted, because the binding has to notice either state.
        c.edit(editor);
        kept_.clear();  // the property itself goes
        c.edit(editor);
        editor->Destroy();

        Property* second = c.make();
        // A new property is needed, as the first one is gone. This time the editor is deleted
        // first and the property signals afterwards.
        delete second->createEditor(nullptr, frame_);
        second->emitChanged();  // nothing left to update
        // Drops the second property, so that the next row starts with an empty list.
        kept_.clear();
    }
    // One check after the loop covers all the rows: any edit that got through would have left
    // "changed", true, "vs" or "b.gif" behind.
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(on);
    EXPECT_EQ(key, u"#");
    EXPECT_EQ(path, u"a.gif");
    EXPECT_TRUE(host_.steps.empty());
}

// An enumeration policy finds the combo of its type's name table.
TEST_F(EditorBindingTest, AnEnumerationPolicyGetsTheSortedCombo)
{
    GaugeDirection stored = GaugeDirection::Up;
    auto* property = make<DirectionEditedBase>(stored, "direction", undoable(EditorBindingDirectionPolicy{}, &host_));
    auto* combo = dynamic_cast<gw::DataBoundComboBox<GaugeDirection>*>(property->createEditor(nullptr, frame_));
    ASSERT_NE(combo, nullptr);
    // The list follows the displayed names: "Down" comes first, "Up" last, and "Flip X" is at
    // index 1, which the pick below relies on.
    EXPECT_EQ(combo->itemText(0), u"Down");
    EXPECT_EQ(combo->itemText(combo->count() - 1), u"Up");
    EXPECT_EQ(combo->value(), GaugeDirection::Up);
    combo->setSelection(1);  // "Flip X"
    EXPECT_EQ(stored, GaugeDirection::FlipX);
    EXPECT_EQ(host_.steps.size(), 1u);
}

// A value shown in an edit without the focus leaves no selection: GTK would
// show it highlighted and hand the edit the desktop's primary selection. With
// the focus the whole text is selected, so typing replaces it.
TEST_F(EditorBindingTest, EditsShowingAValueSelectItOnlyWithTheFocus)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame_->SetSizer(sizer);
    // A plain text control that takes the focus, so that none of the editors under test has it
    // while their selections are read.
    auto* other = new wxTextCtrl(frame_, wxID_ANY);
    sizer->Add(other);

    short number = 82;
    auto* numberProperty = make<ShortEditedBase>(number, "height", undoable(zarn::SignedIntPolicy{}, &host_));
    unsigned short mask = 16;
    zarn::UnsignedIntPolicy hexPolicy;
    hexPolicy.hexOption = true;
    auto* maskProperty = make<UShortEditedBase>(mask, "mask", undoable(hexPolicy, &host_));
    unsigned char level = 4;
    zarn::BoundedIntPolicy bounded;
    bounded.minimum = 0;
    bounded.maximum = 10;
    auto* levelProperty = make<BoundedEditedBase>(level, "level", undoable(bounded, &host_));
    String name = u"Speed";
    auto* nameProperty = make<TextEditedBase>(name, "name", undoable(EditorBindingTextPolicy{}, &host_));

    // Keeps what the loop needs for each editor: a way to make it show its value again, and the
    // text control whose selection is read.
    struct Shown {
        const char* what;
        std::function<void()> refresh;
        wxTextCtrl* edit;
    };
    std::vector<Shown> shown;
    // The window and its text control are passed separately because the hex edit and the spin box
    // only contain one. The sizer needs the outer window, the selection check the inner control. A
    // failed assertion leaves just this lambda, so that editor is then missing from the list.
    const auto add = [&](const char* what, std::function<void()> refresh, wxWindow* editor, wxTextCtrl* edit) {
        ASSERT_NE(edit, nullptr) << what;
        sizer->Add(editor);
        shown.push_back({what, std::move(refresh), edit});
    };
    wxWindow* editor = numberProperty->createEditor(nullptr, frame_);
    add("number", [=] { numberProperty->emitChanged(); }, editor, dynamic_cast<gw::IntEdit*>(editor));
    editor = maskProperty->createEditor(nullptr, frame_);
    auto* hex = dynamic_cast<gw::UIntEditWithHexOption*>(editor);
    // The cast can give null, so the inner edit is asked for only when it succeeded; add() then
    // reports the null under the editor's name.
    add("hex number", [=] { maskProperty->emitChanged(); }, editor, hex != nullptr ? &hex->edit() : nullptr);
    editor = levelProperty->createEditor(EditorContext{nullptr, frame_, false});
    auto* spin = dynamic_cast<gw::SpinBox*>(editor);
    add("spin box", [=] { levelProperty->emitChanged(); }, editor, spin != nullptr ? spin->edit() : nullptr);
    editor = nameProperty->createEditor(nullptr, frame_);
    auto* text = dynamic_cast<gw::TextEdit*>(editor);
    add("text", [=] { nameProperty->emitChanged(); }, editor, text);

    // The frame has to be shown and laid out before the focus can be moved, and the events drained
    // before the focus can be relied on.
    frame_->Show();
    frame_->Layout();
    other->SetFocus();
    test::drainEvents();
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what);
        long from = -1, to = -1;
        // Equal ends mean that nothing is selected. It is read once for the value shown at
        // creation and again after a refresh, since the two could set the text in different ways.
        s.edit->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "made without the focus";
        s.refresh();
        s.edit->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "shown again without the focus";
    }

    text->SetFocus();
    test::drainEvents();
    ASSERT_TRUE(text->HasFocus());
    // Taking the focus may select the text by itself. Clearing the selection makes sure that what
    // is found below comes from the refresh.
    text->SetSelection(0, 0);
    name = u"Revs";
    nameProperty->emitChanged();
    long from = -1, to = -1;
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // "Revs" has four characters, so a selection from 0 to 4 covers all of it.
    EXPECT_EQ(to, 4) << "the whole value, so typing replaces it";
}

} // namespace
} // namespace zarn
