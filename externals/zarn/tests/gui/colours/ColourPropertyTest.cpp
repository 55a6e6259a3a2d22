/*
 * Checks colour properties from parsing text up to the picker that edits them. The text tests
 * compare what the parser, the property and an XML archive make of the same spellings; the slot
 * tests feed in smart colours and look at the bytes that arrive. The editor tests create a picker
 * under the fixture's frame, apply colours to it and read the result from the test's own
 * variables. Each property writes through to such a variable, so that variable is the evidence in
 * nearly every check. The shared picker is state common to several properties, so there the order
 * of createEditor and destroyEditor decides who gets it.
 */
#include "zarn/gui/wx/colours/ColourProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ColourTestSupport.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/colours/RecentColours.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/model/StandardItemModel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using ColourGetter = std::function<Rgba()>;
using ColourSetter = std::function<void(const Rgba&)>;
using ColourTestAccessor = PropertyAccessor<ColourGetter, ColourSetter>;
using TestColourProperty = ColourProperty<ColourTestAccessor>;

// A property over a colour the test holds.
RefCountedGuardedPtr<TestColourProperty> colourPropertyOver(Rgba& stored, bool shared = false)
{
    ColourPropertyPolicy policy;
    policy.sharedPicker = shared;
    // Both lambdas hold a reference to the caller's colour, so that colour must outlive the
    // property. The tests declare the colour first, which makes it the last to be destroyed.
    return RefCountedGuardedPtr<TestColourProperty>(new TestColourProperty(
        makePropertyDescription(u"colour", u"Colour", u""), policy,
        ColourTestAccessor{[&stored] { return stored; }, [&stored](const Rgba& v) { stored = v; }}));
}

TEST(ColourPropertyText, HexAndDecimalTextsReadWithOpaqueBlackPreset)
{
    struct Case {
        const char16_t* text;
        bool ok;
        Rgba value;
    };
    // No case expects these bytes from a successful parse, so finding them afterwards proves the
    // output was left alone. The alpha of 9 also shows up a parser that presets opaque black
    // before it fails.
    const Rgba kept{9, 9, 9, 9};
    // Hex puts alpha first and decimal puts it last: "#80FF0000" gives alpha 0x80 = 128 and red
    // 255, while "255 , 0 , 0 , 64" gives alpha 64. Without an alpha the result is opaque. Among
    // the refused texts are hex of 7 and 10 digits, lists of 2 and 5 numbers, and components just
    // outside 0 to 255.
    const Case cases[] = {
        {u"#FF0000", true, {255, 0, 0, 255}},
        {u"#80FF0000", true, {255, 0, 0, 128}},
        {u"255, 0, 0", true, {255, 0, 0, 255}},
        {u" 255 , 0 , 0 , 64 ", true, {255, 0, 0, 64}},
        {u"255, 0", false, kept},
        {u"FF0000", false, kept},
        {u"red", false, kept},
        {u"", false, kept},
        {u"#FF0000zz", false, kept},
        {u"#FF00000", false, kept},
        {u"#FF000000FF", false, kept},
        {u"1, 2, 3, 4, 5", false, kept},
        {u"256, 0, 0", false, kept},
        {u"0, 0, -1", false, kept},
    };
    for (const Case& c : cases) {
        Rgba value = kept;
        if (c.ok)
            EXPECT_TRUE(parseColourPropertyText(c.text, value)) << toUtf8(String(c.text));
        else
            EXPECT_THROW(parseColourPropertyText(c.text, value), PropertyError) << toUtf8(String(c.text));
        // Checked after both branches: a refused text must throw and also leave the output as it
        // was.
        EXPECT_EQ(value, c.value) << toUtf8(String(c.text));
    }
    const ColourPropertyPolicy policy;
    // Alpha is written only when the colour is not opaque: 255 gives six digits, 128 gives eight
    // with 80 in front.
    EXPECT_EQ(policy.text({255, 0, 0, 255}), u"#FF0000");
    EXPECT_EQ(policy.text({255, 0, 0, 128}), u"#80FF0000");
}

TEST(ColourPropertyText, ValueTextIsHexAndBadTextLeavesTheValue)
{
    Rgba stored{0, 128, 255, 255};
    auto property = colourPropertyOver(stored);
    EXPECT_EQ(property->valueText(), u"#0080FF");
    // A try block instead of EXPECT_THROW, because the wording of the message is compared too.
    // ADD_FAILURE is reached only if the text was accepted.
    try {
        property->setValueText(u"not a colour");
        ADD_FAILURE() << "taken";
    } catch (const PropertyError& error) {
        EXPECT_EQ(toUtf8(error.message()), "\"not a colour\" is not a colour: \"#RRGGBB\", \"#AARRGGBB\" or 3 or 4 "
                                            "numbers separated by commas are expected");
    }
    EXPECT_EQ(stored, (Rgba{0, 128, 255, 255}));
    property->setValueText(u"1, 2, 3");
    EXPECT_EQ(stored, (Rgba{1, 2, 3, 255}));
}

TEST(ColourPropertyText, ArchivesWriteTheAttributeAndReadAttributeOrChildAndAMissingValueLeavesIt)
{
    Rgba stored{255, 0, 0, 128};
    auto property = colourPropertyOver(stored);
    ArchiveXmlDoc writer(archiveflags::kWrite);
    {
        // The block closes the element scope before toString takes the document's text.
        ArchiveElementScope scope(writer, L"colour");
        property->serialize(writer);
    }
    std::string text;
    writer.toString(text);
    EXPECT_NE(text.find("<colour value=\"#80FF0000\""), std::string::npos) << text;

    struct Case {
        const char* xml;
        Rgba expected;
    };
    // The attribute and the child element are both read, and the child here uses the decimal form.
    // An absent value and an unreadable one both keep the earlier colour, and neither may throw,
    // unlike setValueText.
    const Case cases[] = {
        {"<colour value=\"#80FF0000\"/>", {255, 0, 0, 128}},
        {"<colour><value>0, 255, 0</value></colour>", {0, 255, 0, 255}},
        {"<colour/>", {7, 7, 7, 255}},
        {"<colour value=\"nonsense\"/>", {7, 7, 7, 255}},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that a colour read by the previous one cannot pass for a kept
        // value.
        stored = Rgba{7, 7, 7, 255};
        ArchiveXmlDoc reader(archiveflags::kRead);
        reader.parse(c.xml);
        ArchiveElementScope scope(reader, L"colour");
        ASSERT_TRUE(scope) << c.xml;
        property->serialize(reader);
        EXPECT_EQ(stored, c.expected) << c.xml;
    }
}

TEST(ColourPropertySlot, ANamedColourIsStoredAsItsBytesOnly)
{
    Rgba stored{0, 0, 0, 255};
    auto property = colourPropertyOver(stored);
    // The test owns this source and hands the slot a raw pointer to it, so it has to live through
    // both checks.
    auto custom = std::make_unique<ColourSourcePreference>(u"Accent", nullptr);
    custom->colour().setFixedValue(Rgba{10, 20, 30, 255});
    const SetSmartColour slot = makePropertySlot(property.get());
    slot(SmartColour(custom.get()));
    EXPECT_EQ(stored, (Rgba{10, 20, 30, 255}));
    // Changing the source after the pick tells a copy from a link: a property that kept the source
    // would now read 40, 50, 60.
    custom->colour().setFixedValue(Rgba{40, 50, 60, 255});
    EXPECT_EQ(stored, (Rgba{10, 20, 30, 255})) << "the property follows no colour";
}

TEST(ColourPropertySlot, TheUnsetColourIsIgnoredNotStoredAsBlack)
{
    // Deliberately not black, since an unset colour stored by its bytes could otherwise go
    // unnoticed.
    Rgba stored{10, 20, 30, 255};
    auto property = colourPropertyOver(stored);
    int changes = 0;
    property->valueChanged.connect([&](const Rgba&) { ++changes; });
    const SetSmartColour slot = makePropertySlot(property.get());
    slot(SmartColour());
    // An unknown name yields an unset colour as well, so it must be dropped in the same way,
    // without a valueChanged signal.
    slot(colourFromText(u"no such colour"));
    EXPECT_EQ(stored, (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(changes, 0);
}

// The recent colours are one instance for the whole process. Clearing them before and after each
// test keeps picks made here from reaching other tests.
class ColourPropertyEditorTest : public test::ColourFrameTest {
protected:
    void SetUp() override
    {
        ColourFrameTest::SetUp();
        RecentColours::instance().clear();
    }
    void TearDown() override
    {
        RecentColours::instance().clear();
        ColourFrameTest::TearDown();
    }
};

TEST_F(ColourPropertyEditorTest, TheEditorShowsTheValueAndWritesPicksBack)
{
    Rgba stored{255, 0, 0, 255};
    auto property = colourPropertyOver(stored);
    StandardItemModel model;
    int resets = 0;
    // Counts the signals the model sends; one pick in the editor must produce exactly one.
    model.selectionChanged.connect([&](const ModelSelection&, const Model*) { ++resets; });
    auto* picker = dynamic_cast<ColourPicker*>(property->createEditor(&model, frame_));
    ASSERT_NE(picker, nullptr);
    // The property holds bare bytes, so the picker has to find the named colour that matches them.
    // Comparing sources shows it took the entry itself and not an unnamed colour with equal bytes.
    EXPECT_EQ(picker->colour().source(), findByName(ColourGroupStatic::named(), u"Red"));
    EXPECT_EQ(picker->textEdit()->GetValue(), wxS("Red"));

    picker->applyColour(SmartColour(findByName(ColourGroupStatic::named(), u"Lime")));
    EXPECT_EQ(stored, (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(resets, 1);

    // Later changes of the property reach the editor.
    property->assign(Rgba{0, 0, 255, 255});
    EXPECT_EQ(picker->textEdit()->GetValue(), wxS("Blue"));

    // Text that is no colour is refused with the reason; picker and property keep their colour.
    ++messageBoxSuppressCount();
    // Emptied first, so that the text checked below can only come from this refusal.
    msgbox::clearAutomationLastError();
    // Emitting the signal stands in for a user finishing an edit; the text travels as the argument
    // and is not typed into the control.
    picker->textEdit()->editingFinished.emit(String(u"no colour at all"));
    // Events run while the suppress count is still raised, so a message box opened from one of
    // them cannot block the test.
    test::drainEvents();
    --messageBoxSuppressCount();
    EXPECT_EQ(picker->colour().source(), findByName(ColourGroupStatic::named(), u"Blue"));
    EXPECT_EQ(picker->textEdit()->GetValue(), wxS("Blue"));
    EXPECT_EQ(stored, (Rgba{0, 0, 255, 255}));
    EXPECT_NE(toUtf8(msgbox::automationLastError()).find("\"no colour at all\" is not a colour"), std::string::npos)
        << toUtf8(msgbox::automationLastError());
    frame_->Show();
    picker->SetSize(wxSize(200, picker->GetBestSize().y));
    picker->Layout();
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(*picker, wxS("colour-property-editor")));
    property->destroyEditor(&model, picker);
}

TEST_F(ColourPropertyEditorTest, SeveralValuesShowTheUnsetColourWithTheMultipleHint)
{
    Rgba a{255, 0, 0, 255};
    Rgba b{0, 0, 255, 255};
    auto first = colourPropertyOver(a);
    auto second = colourPropertyOver(b);
    // Raw pointers: the two properties stay owned by first and second, which outlive the combined
    // one.
    Property* both[] = {first.get(), second.get()};
    PropertyPtr multi = first->makeMulti(both, 2);
    ASSERT_TRUE(multi);
    auto* picker = dynamic_cast<ColourPicker*>(multi->createEditor(nullptr, frame_));
    ASSERT_NE(picker, nullptr);
    // Red and blue differ, so there is no common colour to show. The picker stays unset and the
    // hint explains why.
    EXPECT_FALSE(isColourSet(picker->colour()));
    EXPECT_EQ(picker->textEdit()->GetHint(), wxS("{Multiple}"));
    picker->applyColour(SmartColour(findByName(ColourGroupStatic::named(), u"Lime")));
    EXPECT_EQ(a, (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(b, (Rgba{0, 255, 0, 255}));
    multi->destroyEditor(nullptr, picker);
    test::processPendingEvents();
}

TEST_F(ColourPropertyEditorTest, TheSharedPickerIsFreeAgainOnceDestroyedAndMultiEditorsReleaseIt)
{
    Rgba a{255, 0, 0, 255};
    Rgba b{0, 0, 255, 255};
    auto first = colourPropertyOver(a, true);
    auto second = colourPropertyOver(b, true);
    wxWindow* taken = first->createEditor(nullptr, frame_);
    ASSERT_EQ(taken, sharedColourPicker());
    // Its parent goes while the editor is in use.
    taken->Destroy();
    // The shared pointer must be reset by the destruction itself, as destroyEditor is not called
    // for this editor. From here on taken dangles and may not be used.
    EXPECT_EQ(sharedColourPicker(), nullptr);
    wxWindow* fresh = second->createEditor(nullptr, frame_);
    // Also shows that the in-use state ended with the old window; otherwise this editor would have
    // been a private picker.
    EXPECT_EQ(fresh, sharedColourPicker()) << "a new shared picker, not a private one";

    Property* both[] = {first.get(), second.get()};
    PropertyPtr multi = first->makeMulti(both, 2);
    ASSERT_TRUE(multi);
    // Released before the combined editor is made, or that one would find the shared picker busy
    // and get a private one.
    second->destroyEditor(nullptr, fresh);
    wxWindow* multiEditor = multi->createEditor(nullptr, frame_);
    EXPECT_EQ(multiEditor, fresh);
    multi->destroyEditor(nullptr, multiEditor);
    test::processPendingEvents();
    // Compared after the pending events have run, so a deletion that was merely postponed would be
    // noticed too.
    EXPECT_EQ(sharedColourPicker(), fresh) << "released, not destroyed";
    EXPECT_FALSE(isSharedColourPickerInUse());
}

TEST_F(ColourPropertyEditorTest, TheSharedPickerServesOneEditorAtATimeAndOnlyTheLastProperty)
{
    Rgba a{255, 0, 0, 255};
    Rgba b{0, 0, 255, 255};
    auto first = colourPropertyOver(a, true);
    auto second = colourPropertyOver(b, true);
    wxWindow* editorA = first->createEditor(nullptr, frame_);
    ASSERT_EQ(editorA, sharedColourPicker());
    EXPECT_TRUE(isSharedColourPickerInUse());

    // While it is in use a second editor gets a private picker.
    wxWindow* editorB = second->createEditor(nullptr, frame_);
    ASSERT_NE(editorB, nullptr);
    // Being busy is no failure: the caller still gets a working editor, just not the shared one.
    EXPECT_NE(editorB, sharedColourPicker());
    second->destroyEditor(nullptr, editorB);

    first->destroyEditor(nullptr, editorA);
    EXPECT_FALSE(isSharedColourPickerInUse());
    EXPECT_FALSE(editorA->IsShown());

    wxWindow* again = second->createEditor(nullptr, frame_);
    EXPECT_EQ(again, editorA) << "the shared picker is reused";
    auto* picker = static_cast<ColourPicker*>(again);
    EXPECT_EQ(picker->textEdit()->GetValue(), wxS("Blue"));
    picker->applyColour(SmartColour(findByName(ColourGroupStatic::named(), u"Gold")));
    EXPECT_EQ(b, (Rgba{255, 215, 0, 255}));
    // The picker has served both properties by now. A connection left over from the first would
    // have written Gold, 255, 215, 0, here too.
    EXPECT_EQ(a, (Rgba{255, 0, 0, 255})) << "the property served before hears nothing";
    // The opposite direction: a change of the first property must not reach a picker that now
    // belongs to the second.
    first->assign(Rgba{1, 2, 3, 255});
    EXPECT_EQ(picker->textEdit()->GetValue(), wxS("Gold")) << "nor does the picker hear it";
    second->destroyEditor(nullptr, again);
    test::processPendingEvents();
}

} // namespace
