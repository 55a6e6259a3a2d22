/*
 * Checks that properties whose policies know nothing of controls get the right wxWidgets editor,
 * and that edits and values travel correctly between the two. registerCorePolicyEditors() has to
 * run before createEditor() is called, so the fixture does it in SetUp(). The tests then drive a
 * control through its signals or methods and compare three things: the variable behind the
 * property, what the control shows, and the undo steps collected in host_. Refused values take
 * another path, through a process-wide exception message handler that the last test replaces and
 * puts back.
 */
#include "zarn/gui/wx/properties/PolicyEditors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <wx/frame.h>

#include "PropertyEditorTestSupport.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using namespace proptest;

// The property classes document objects declare: headless policies wrapped
// for undo, no editor of their own.
template <typename Policy, typename T>
using HeadlessBase = PropertyBase2<IntToType<1>, T, UndoPropertyPolicy<Policy>>;

class PolicyEditorsTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "policy editors");
        // Runs again for every test in the same process, so registering repeatedly has to work.
        // The last test also relies on a repeat leaving an existing handler alone.
        gw::registerCorePolicyEditors();
    }
    void TearDown() override { frame_->Destroy(); }

    // Binds a property to the caller's variable, so the tests see a write by reading that
    // variable. Passing &host_ to the undo policy is what makes each write show up in host_.steps.
    template <typename Policy, typename T>
    HeadlessBase<Policy, T>* make(T& stored, const char* key, const Policy& policy = {})
    {
        using Base = HeadlessBase<Policy, T>;
        PropertyPtr property = over<Base, T>(stored, info(key), UndoPropertyPolicy<Policy>(policy, &host_));
        // The returned pointer does not own the property. This entry keeps it alive for the rest
        // of the test.
        kept_.push_back(property);
        return static_cast<Base*>(property.get());
    }
    // A property whose object refuses every value with the text.
    template <typename Policy, typename T>
    HeadlessBase<Policy, T>* refusing(T& stored, const char* key, const char* why)
    {
        using Base = HeadlessBase<Policy, T>;
        // The getter reads the variable afresh each time while the setter always throws, so the
        // stored value never changes and is what an editor must return to after a refusal.
        auto getter = [&stored] { return stored; };
        auto setter = [why](const T&) { throw std::runtime_error(why); };
        using Accessor = PropertyAccessor<decltype(getter), decltype(setter)>;
        // Built by hand instead of with over(), because the accessor needs this pair of getter and
        // throwing setter.
        PropertyPtr property(new Property2<Base, Accessor>(info(key), UndoPropertyPolicy<Policy>(Policy{}, &host_),
                                                           Accessor{getter, setter}));
        kept_.push_back(property);
        return static_cast<Base*>(property.get());
    }
    template <typename Base>
    Base* multi(std::initializer_list<Base*> members)
    {
        return combineKept(kept_, members);
    }

    wxFrame* frame_ = nullptr;
    std::vector<PropertyPtr> kept_;
    StepCountingHost host_;
};

// Every value type and policy a gauge or page declares gets its control.
TEST_F(PolicyEditorsTest, HeadlessPoliciesBuildTheirControls)
{
    String text = u"Speed";
    String shown = u"Page 1";
    int left = 10;
    // A 16-bit member on purpose: the unsigned policy must serve it with the same kind of edit,
    // not just plain unsigned int.
    uint16_t lines = 3;
    int radius = 4;
    double limit = 1.5;
    bool flash = true;
    Rgba colour{255, 0, 0, 255};
    GaugeFont font;
    font.faceName = u"DejaVu Sans";
    font.size = 18;
    // With limits the integer gets a spin box, while the signed integer above, which has none,
    // gets a plain edit. The radius of 4 lies within 0 to 100.
    BoundedIntPolicy bounds;
    bounds.minimum = 0;
    bounds.maximum = 100;

    struct Case {
        const char* name;
        // The property is made only when the loop calls this, so a failure while making it is
        // reported under the name of its case.
        std::function<Property*()> make;
        // Tests the control by dynamic_cast, so a class derived from the expected one passes too.
        std::function<bool(wxWindow*)> isExpected;
    };
    const Case cases[] = {
        {"text", [&] { return make<StringPropertyPolicy>(text, "text"); },
         [](wxWindow* w) { return dynamic_cast<gw::TextEdit*>(w) != nullptr; }},
        {"shown text", [&] { return make<ReadOnlyStringPolicy>(shown, "shown"); },
         [](wxWindow* w) {
             // A read-only edit in a panel: shown, never edited.
             auto* edit = w != nullptr && !w->GetChildren().empty()
                              ? dynamic_cast<gw::TextEdit*>(w->GetChildren().front())
                              : nullptr;
             // The edit sits inside a panel, so the cast has to be made on the panel's first
             // child. A missing panel or an empty one gives null and fails the case instead of
             // being dereferenced.
             return edit != nullptr && !edit->IsEditable();
         }},
        {"signed", [&] { return make<SignedIntPolicy>(left, "left"); },
         [](wxWindow* w) { return dynamic_cast<gw::IntEdit*>(w) != nullptr; }},
        {"unsigned", [&] { return make<UnsignedIntPolicy>(lines, "lines"); },
         [](wxWindow* w) { return dynamic_cast<gw::UIntEdit*>(w) != nullptr; }},
        {"bounded", [&] { return make<BoundedIntPolicy>(radius, "radius", bounds); },
         [](wxWindow* w) { return dynamic_cast<gw::SpinBox*>(w) != nullptr; }},
        {"real", [&] { return make<RealPropertyPolicy>(limit, "limit"); },
         [](wxWindow* w) { return dynamic_cast<gw::DoubleEdit*>(w) != nullptr; }},
        {"switch", [&] { return make<BoolPropertyPolicy>(flash, "flash"); },
         [](wxWindow* w) { return dynamic_cast<gw::CheckBox*>(w) != nullptr; }},
        {"colour", [&] { return make<ColourPropertyPolicy>(colour, "colour"); },
         [](wxWindow* w) { return dynamic_cast<gw::ColourPicker*>(w) != nullptr; }},
        {"font", [&] { return make<GaugeFontPropertyPolicy>(font, "font"); },
         [](wxWindow* w) { return dynamic_cast<gw::ComboBox*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Property* property = c.make();
        // The new control becomes a child of frame_, which deletes it together with itself. No
        // test deletes an editor.
        wxWindow* editor = property->createEditor(EditorContext{nullptr, frame_, false});
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(c.isExpected(editor));
    }
    EXPECT_TRUE(host_.steps.empty()) << "building an editor writes nothing";
}

// A text with no setter at all, undoable or not, still shows in its panel.
TEST_F(PolicyEditorsTest, ATextWithoutSetterIsShown)
{
    auto getter = [] { return String(u"S1"); };
    using Plain = PropertyBase2<IntToType<0>, String, ReadOnlyStringPolicy>;
    using Undoable = PropertyBase2<IntToType<0>, String, UndoPropertyPolicy<ReadOnlyStringPolicy>>;
    // The accessor has a getter only. That alone must make the property not editable, and the undo
    // wrapper of the second property must not change it.
    const PropertyPtr plain(
        new Property2<Plain, PropertyAccessorReadOnly<decltype(getter)>>(info("led"), ReadOnlyStringPolicy(), {getter}));
    const PropertyPtr undoable(new Property2<Undoable, PropertyAccessorReadOnly<decltype(getter)>>(
        info("led"), UndoPropertyPolicy<ReadOnlyStringPolicy>(ReadOnlyStringPolicy(), &host_), {getter}));
    for (const PropertyPtr& property : {plain, undoable}) {
        EXPECT_FALSE(property->isEditable());
        wxWindow* editor = property->createEditor(EditorContext{nullptr, frame_, false});
        ASSERT_NE(editor, nullptr);
        // front() may not be called on an empty list, so a panel without children becomes a null
        // pointer that the next check reports.
        auto* edit = editor->GetChildren().empty() ? nullptr : dynamic_cast<gw::TextEdit*>(editor->GetChildren().front());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetValue(), wxString("S1"));
        EXPECT_FALSE(edit->IsEditable());
    }
}

// A committed number is one undoable write; the echo writes nothing more.
TEST_F(PolicyEditorsTest, ANumberEditWritesThroughTheProperty)
{
    int width = 40;
    auto* property = make<SignedIntPolicy>(width, "width");
    auto* edit = dynamic_cast<gw::IntEdit*>(property->createEditor(EditorContext{nullptr, frame_, false}));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), String(u"40"));
    // The signal carries 64 bits while the property holds an int, so the value is converted on its
    // way to width.
    edit->valueChanged.emit(int64_t{70});
    EXPECT_EQ(width, 70);
    ASSERT_EQ(host_.steps.size(), 1u);
    EXPECT_EQ(edit->text(), String(u"70"));
    // The property already holds 70, so the repeated value must be dropped before it becomes a
    // step. Otherwise undo would have an entry that changes nothing.
    edit->valueChanged.emit(int64_t{70});
    EXPECT_EQ(host_.steps.size(), 1u);
}

// Two objects of different colours: the picker shows the mixed look; a pick
// colours both in one step and the picker follows later changes.
TEST_F(PolicyEditorsTest, AColourOverTwoObjectsShowsTheMixAndWritesBoth)
{
    Rgba a{255, 0, 0, 255};
    Rgba b{0, 0, 255, 255};
    using Base = HeadlessBase<ColourPropertyPolicy, Rgba>;
    // Both properties use the key "fill" and differ only in their colour, red and blue, so the
    // combined one has no single value.
    Base* both = multi<Base>({make<ColourPropertyPolicy>(a, "fill"), make<ColourPropertyPolicy>(b, "fill")});
    ASSERT_FALSE(both->hasSingleValue());
    auto* picker = dynamic_cast<gw::ColourPicker*>(both->createEditor(EditorContext{nullptr, frame_, false}));
    ASSERT_NE(picker, nullptr);
    // The mixed state is shown as a colour that is not set, so neither object's colour is passed
    // off as the common one.
    EXPECT_FALSE(gw::isColourSet(picker->colour()));
    EXPECT_TRUE(host_.steps.empty());

    const Rgba green{0, 128, 0, 255};
    picker->applyColour(gw::SmartColour(green));
    EXPECT_EQ(a, green);
    EXPECT_EQ(b, green);
    // Two objects change but one step is counted, so a single undo covers the whole pick.
    EXPECT_EQ(host_.steps.size(), 1u);

    // The variables are changed behind the property's back, so nothing tells the picker until
    // refreshValue() is called. That call may only read, and the count stays at 1.
    a = Rgba{1, 2, 3, 255};
    b = a;
    both->refreshValue();
    EXPECT_EQ(picker->colour().rgba(), a);
    EXPECT_EQ(host_.steps.size(), 1u) << "following the objects writes nothing";
}

// Picking a face keeps the rest of the font.
TEST_F(PolicyEditorsTest, AFontFaceIsPickedFromTheInstalledFaces)
{
    // The list depends on the machine, so the test compares with its first entry and names no
    // particular font.
    const std::vector<String>& faces = gw::installedFontFaces();
    ASSERT_FALSE(faces.empty()) << "the machine has no fonts installed";
    GaugeFont font;
    // A name that should not be installed makes sure that choosing the first face is a real change
    // and therefore counts as a step.
    font.faceName = u"No Such Face";
    font.size = 24;
    auto* property = make<GaugeFontPropertyPolicy>(font, "font");
    auto* combo = dynamic_cast<gw::ComboBox*>(property->createEditor(EditorContext{nullptr, frame_, false}));
    ASSERT_NE(combo, nullptr);
    // The current face is not in the list, and the box must still show the property's text instead
    // of staying blank or jumping to another face.
    EXPECT_EQ(combo->text(), property->valueText());
    combo->setSelection(0);
    EXPECT_EQ(font.faceName, faces.front());
    // The box chooses only a face, but the whole GaugeFont is written back. The size of 24 has to
    // come through from the old value.
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(host_.steps.size(), 1u);
    EXPECT_EQ(combo->text(), property->valueText());
}

// A value the object refuses reaches the user in the error box, here with
// boxes suppressed as automation runs have them, so that its text is the
// automation's last error; the edit then shows what the object kept.
TEST_F(PolicyEditorsTest, ARefusedEditShowsItsTextInTheErrorBox)
{
    // As at start-up: nobody else handles the failures.
    const ExceptionMessageHandler before = setExceptionMessageHandler({});
    // SetUp() has registered once already, but the handler has just been emptied. Registering puts
    // the error-box handler in place only when there is none, so the emptying has to come first.
    gw::registerCorePolicyEditors();
    // A counter, not a switch, so it is raised here and lowered by the same amount at the end.
    // Without it the error would open a real box and wait for a user.
    ++gw::messageBoxSuppressCount();
    int16_t width = 40;
    double limit = 1.5;
    struct Case {
        const char* name;
        std::function<void()> commit;
        std::function<String()> shown;
        const char* why;
        const char16_t* kept;
    };
    // The editors are made before the table because its lambdas refer to these pointers, and both
    // are checked for null before a case uses them.
    gw::IntEdit* widthEdit = dynamic_cast<gw::IntEdit*>(
        refusing<SignedIntPolicy>(width, "width", "Width must fit the display")
            ->createEditor(EditorContext{nullptr, frame_, false}));
    gw::DoubleEdit* limitEdit = dynamic_cast<gw::DoubleEdit*>(
        refusing<RealPropertyPolicy>(limit, "limit", "Limit above the sensor's range")
            ->createEditor(EditorContext{nullptr, frame_, false}));
    ASSERT_NE(widthEdit, nullptr);
    ASSERT_NE(limitEdit, nullptr);
    const Case cases[] = {
        {"16-bit member", [&] { widthEdit->valueChanged.emit(int64_t{900}); }, [&] { return widthEdit->text(); },
         "Width must fit the display", u"40"},
        {"real", [&] { limitEdit->valueChanged.emit(7.5); }, [&] { return limitEdit->text(); },
         "Limit above the sensor's range", u"1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the text left by the previous one cannot be taken for the
        // new error.
        gw::msgbox::clearAutomationLastError();
        // The setter throws inside emit(). The exception must be caught and turned into a message
        // on the way, not reach the code that sent the signal.
        EXPECT_NO_THROW(c.commit());
        EXPECT_EQ(toUtf8(gw::msgbox::automationLastError()), c.why);
        EXPECT_EQ(c.shown(), String(c.kept));
    }
    EXPECT_EQ(width, 40);
    EXPECT_EQ(limit, 1.5);

    // A handler already in place stays when the editors are registered again.
    std::vector<String> handled;
    // From here on refusals should land in this list. It replaces the handler installed above, and
    // the repeated registration that follows must not take its place.
    setExceptionMessageHandler([&handled](const String& text) { handled.push_back(text); });
    gw::registerCorePolicyEditors();
    gw::msgbox::clearAutomationLastError();
    widthEdit->valueChanged.emit(int64_t{901});
    EXPECT_EQ(handled, (std::vector<String>{u"Width must fit the display"}));
    // The error was cleared before the edit, so an empty text shows that the message went to the
    // handler alone and not to the error box as well.
    EXPECT_TRUE(gw::msgbox::automationLastError().empty());
    // The counter and the handler are shared by the whole process, so both are put back for the
    // tests that run later. The handler must also go because it refers to the local list.
    --gw::messageBoxSuppressCount();
    setExceptionMessageHandler(before);
}

} // namespace
} // namespace zarn
