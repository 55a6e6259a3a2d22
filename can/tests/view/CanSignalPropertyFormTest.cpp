// The property form of the selected receive signals in a window, over a
// real document: its heading and editors, the selections that empty it,
// the mixed look of several signals and a typed edit writing them all, the
// editors kept from one signal to the next, the choice orders, the multiplex field redrawing the layout, and pictures of
// one and of several signals in both themes.

#include "SignalPropertiesSetup.h"

#include <can/records/CanSetupSignal.h>
#include <can/view/CanMultiplexSpinBox.h>
#include <can/view/CanSignalAliases.h>
#include <can/view/CanSignalPropertyForm.h>

#include "ProgramIcons.h"


#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace signalformtest {

namespace gw = zarn::gui::wx;
using can::CanMultiplexor;
using can::CanSetupSignal;
using can::CanSignalPropertyForm;
using zarn::String;

using signalproperties::utf8;

class CountingAliases : public can::CanSignalAliases {
public:
    bool hasAliases(const CanSetupSignal&) override { return false; }
    String aliasesText(const CanSetupSignal&) override { return {}; }
    void invalidateMessageLayout() override { ++invalidated; }
    int invalidated = 0;
};

const std::vector<std::string>& kKeys = signalproperties::propertyKeys();

class CanSignalPropertyFormTest : public signalproperties::SignalSetup<zarn::test::WxAppTest<::testing::Test>> {
public:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        SignalSetup::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "signal form", wxPoint(40, 40), wxDefaultSize);
        form = new CanSignalPropertyForm(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(form, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(frame->FromDIP(wxSize(340, 460)));
        frame->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        zarn::test::drainEvents();
        SignalSetup::TearDown();
    }

    void show(const std::vector<CanSetupSignal>& signals, bool obdii = false)
    {
        form->setSignals(signals, &aliases, obdii);
        history.clear();
    }
    // The form's rows under its one category, by key.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> found;
        for (const auto& group : form->groups())
            for (const auto& row : group->rows)
                if (row->property)
                    found.push_back(utf8(row->property->key()));
        return found;
    }
    zarn::Property& property(const char* key)
    {
        zarn::Property* found = form->properties().findByKey(String(key));
        if (found == nullptr)
            throw std::runtime_error(std::string("no property ") + key);
        return *found;
    }
    std::string shown(const char* key) { return utf8(property(key).valueText()); }
    wxWindow* editorOf(const char* key)
    {
        for (const auto& group : form->groups())
            for (const auto& row : group->rows)
                if (row->property && utf8(row->property->key()) == key)
                    return row->editor.get();
        return nullptr;
    }
    CountingAliases aliases;
    wxFrame* frame = nullptr;
    CanSignalPropertyForm* form = nullptr;
};

TEST_F(CanSignalPropertyFormTest, OneSignalShowsItsRowsUnderTheirHeading)
{
    CanSetupSignal rpm = signal("Engine Speed", 0x123, 16);
    show({rpm});
    ASSERT_EQ(form->groups().size(), 1u);
    ASSERT_NE(form->groups().front()->title, nullptr);
    EXPECT_EQ(form->groups().front()->title->GetLabel().utf8_string(), "Signal Properties");
    EXPECT_EQ(keys(), kKeys);
    // Every row has its editor.
    for (const std::string& key : kKeys)
        EXPECT_NE(editorOf(key.c_str()), nullptr) << key;
    auto* name = dynamic_cast<gw::TextEdit*>(editorOf("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(utf8(name->text()), "Engine Speed");
}

TEST_F(CanSignalPropertyFormTest, AProtectedSignalOrAnObdiiPortEmptiesTheForm)
{
    CanSetupSignal a = signal("A");
    CanSetupSignal hidden = signal("Partner", 0x300);
    hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    const struct {
        const char* what;
        std::vector<CanSetupSignal> signals;
        bool obdii;
        size_t rows;
    } cases[] = {
        {"one", {a}, false, 13},
        {"protected among others", {a, hidden}, false, 0},
        {"OBD-II port", {a}, true, 0},
        {"one again", {a}, false, 13},
    };
    for (const auto& c : cases) {
        show(c.signals, c.obdii);
        EXPECT_EQ(keys().size(), c.rows) << c.what;
        EXPECT_EQ(form->signals().size(), c.rows == 0 ? 0u : c.signals.size()) << c.what;
    }
    form->clearSignals();
    EXPECT_TRUE(keys().empty());
}

TEST_F(CanSignalPropertyFormTest, SeveralSignalsShowTheMixedLookUntilEdited)
{
    CanSetupSignal a = signal("A", 0x100, 0);
    CanSetupSignal b = signal("B", 0x100, 8);
    a.setOffset(1);
    b.setOffset(2);
    show({a, b});
    auto* offset = dynamic_cast<gw::TextEdit*>(editorOf("offset"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(utf8(offset->text()), "");
    EXPECT_EQ(offset->GetHint().utf8_string(), "{Multiple}");
    auto* id = dynamic_cast<gw::CanIdEdit*>(editorOf("can_id"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getValue(), 0x100u);

    // Typed and committed as leaving the field does: both signals take it.
    offset->Remove(0, offset->GetLastPosition());
    offset->WriteText("-3");
    offset->TransferDataFromWindow();
    EXPECT_EQ(a.offset(), -3.0);
    EXPECT_EQ(b.offset(), -3.0);
    EXPECT_EQ(history.position(), 1) << lastStep();
    EXPECT_EQ(utf8(offset->text()), "-3");
}

TEST_F(CanSignalPropertyFormTest, AnotherSignalKeepsTheEditorsAndEditsTheNewOne)
{
    CanSetupSignal a = signal("A", 0x100, 0);
    CanSetupSignal b = signal("B", 0x2A0, 8);
    show({a});
    // Weak: a window made anew may take a destroyed one's address.
    wxWeakRef<wxWindow> nameEditor = editorOf("name");
    ASSERT_TRUE(nameEditor);

    // The same signal after a store change: the editors show the new value.
    a.setCanId(0x155);
    show({a});
    zarn::test::drainEvents();
    EXPECT_TRUE(nameEditor);
    auto* id = dynamic_cast<gw::CanIdEdit*>(editorOf("can_id"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getValue(), 0x155u);

    // Another signal: the same editors over it, and an edit writes it alone.
    show({b});
    zarn::test::drainEvents();
    EXPECT_TRUE(nameEditor);
    EXPECT_EQ(form->signals().front().channelItem(), b.channelItem());
    EXPECT_EQ(id->getValue(), 0x2A0u);
    auto* name = dynamic_cast<gw::TextEdit*>(editorOf("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(utf8(name->text()), "B");
    name->Remove(0, name->GetLastPosition());
    name->WriteText("Brake");
    name->TransferDataFromWindow();
    EXPECT_EQ(utf8(b.name()), "Brake");
    EXPECT_EQ(utf8(a.name()), "A");
    EXPECT_EQ(history.position(), 1) << lastStep();

    // Several signals, then one again: rows made anew, each over its own.
    show({a, b});
    EXPECT_EQ(keys(), kKeys);
    show({a});
    EXPECT_EQ(utf8(dynamic_cast<gw::TextEdit&>(*editorOf("name")).text()), "A");

    // While an editor of the form has the focus, the next signal gets new
    // editors: the unfinished text stays with the signal it was typed for.
    wxWindow* focused = editorOf("comment");
    ASSERT_NE(focused, nullptr);
    focused->SetFocus();
    zarn::test::drainEvents();
    if (wxWindow::FindFocus() == nullptr)
        GTEST_FAIL() << "the test display gives no window the focus";
    wxWeakRef<wxWindow> before = editorOf("name");
    show({b});
    zarn::test::drainEvents();
    EXPECT_FALSE(before);
    EXPECT_EQ(utf8(dynamic_cast<gw::TextEdit&>(*editorOf("name")).text()), "Brake");
}

TEST_F(CanSignalPropertyFormTest, ChoicesComeInTheGridsOrder)
{
    show({signal("A")});
    struct Case {
        const char* key;
        std::vector<std::string> texts;
        std::vector<int> values;
    };
    const std::vector<Case> cases{
        {"value_type", {"Unsigned Integer", "Signed Integer", "IEEE Float", "IEEE Double"}, {1, 0, 2, 3}},
        {"byte_order", {"BE/Motorola", "LE/Intel"}, {1, 0}},
    };
    for (const Case& c : cases) {
        wxWindow* editor = editorOf(c.key);
        ASSERT_NE(editor, nullptr) << c.key;
        std::vector<std::string> texts;
        std::vector<int> values;
        if (auto* types = dynamic_cast<gw::DataBoundComboBox<uint8_t>*>(editor)) {
            for (int i = 0; i < types->count(); ++i) {
                texts.push_back(utf8(types->itemText(i)));
                values.push_back(types->valueAt(i));
            }
        } else if (auto* orders = dynamic_cast<gw::DataBoundComboBox<zarn::CanEndian>*>(editor)) {
            for (int i = 0; i < orders->count(); ++i) {
                texts.push_back(utf8(orders->itemText(i)));
                values.push_back(static_cast<int>(orders->valueAt(i)));
            }
        } else {
            ADD_FAILURE() << c.key << " has no choice list";
        }
        EXPECT_EQ(texts, c.texts) << c.key;
        EXPECT_EQ(values, c.values) << c.key;
    }
    // Picking in the list is one step.
    auto* types = dynamic_cast<gw::DataBoundComboBox<uint8_t>*>(editorOf("value_type"));
    ASSERT_NE(types, nullptr);
    types->setSelection(2);
    EXPECT_EQ(form->signals().front().dataType(), 2);
    EXPECT_EQ(history.position(), 1);
}

TEST_F(CanSignalPropertyFormTest, TheMultiplexFieldWritesTheRoleAndRedrawsTheLayout)
{
    CanSetupSignal s = signal("Paged", 0x200, 8);
    show({s});
    auto* box = dynamic_cast<can::CanMultiplexSpinBox*>(editorOf("multiplex"));
    ASSERT_NE(box, nullptr);
    gw::TextEdit& edit = *box->edit();
    edit.Remove(0, edit.GetLastPosition());
    edit.WriteText("5");
    edit.TransferDataFromWindow();
    EXPECT_EQ(s.multiplexor(), (CanMultiplexor{CanMultiplexor::Multiplexed, 5}));
    EXPECT_EQ(aliases.invalidated, 1);
    EXPECT_EQ(history.position(), 1) << lastStep();
    EXPECT_EQ(shown("multiplex"), "m=5");

    // Several signals whose roles differ show "{Multiple}" until edited.
    CanSetupSignal mux = signal("Page", 0x200, 0);
    mux.setMultiplexMode(CanMultiplexor::Multiplexor, 0);
    show({s, mux});
    box = dynamic_cast<can::CanMultiplexSpinBox*>(editorOf("multiplex"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(utf8(box->edit()->text()), "{Multiple}");
}

// The multiplex field stands framed as the fields beside it, in either
// theme: its line stands out from the page as a field's edge does, without
// taking the text's colour (GTK drew the border asked of it white on the
// dark page), and its text stands off its left edge as the Multiplier
// field's does.
TEST_F(CanSignalPropertyFormTest, TheMultiplexFieldIsFramedAndInsetAsTheFieldsBesideIt)
{
    CanSetupSignal s = signal("Paged", 0x200, 8);
    // The first column, from the left edge of the control in the picture, in
    // which a pixel of the control's inner rows stands out from its face as
    // text does; -1 when none.
    const auto textStart = [](const wxImage& image, const wxRect& control, int from) {
        const auto at = [&](int x, int y) {
            return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        };
        const wxColour face = at(control.x + control.width - control.height * 2, control.y + control.height / 2);
        for (int x = control.x + from; x < control.x + control.width / 2; ++x)
            for (int y = control.y + 4; y < control.GetBottom() - 3; ++y)
                if (gw::contrastRatio(at(x, y), face) >= 3.0)
                    return x - control.x;
        return -1;
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        form->clearSignals();
        show({s});
        form->Layout();
        frame->Refresh();
        frame->Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*form); }));
        zarn::test::drainEvents();
        auto* box = dynamic_cast<can::CanMultiplexSpinBox*>(editorOf("multiplex"));
        wxWindow* multiplier = editorOf("scalar");
        ASSERT_TRUE(box != nullptr && multiplier != nullptr);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*box); }));
        const wxRect boxRect(frame->ScreenToClient(box->GetScreenPosition()), box->GetSize());
        const wxRect fieldRect(frame->ScreenToClient(multiplier->GetScreenPosition()), multiplier->GetSize());
        // Taken again until both fields show their text: GTK paints on its frame clock.
        wxImage shown;
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            shown = zarn::test::controlBitmap(*frame).ConvertToImage();
            return textStart(shown, boxRect, 2) > 0 && textStart(shown, fieldRect, 3) > 0;
        }));
        EXPECT_TRUE(zarn::test::saveControlPng(*frame, dark ? "CanSignalPropertyForm-multiplex-dark"
                                                             : "CanSignalPropertyForm-multiplex-light"));
        const auto at = [&](int x, int y) {
            return wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y));
        };
        const wxColour page = at(boxRect.x - 3, boxRect.y + boxRect.height / 2);
        const wxColour line = at(boxRect.x + boxRect.width / 3, boxRect.y);
        const wxColour text = box->edit()->GetForegroundColour();
        EXPECT_GE(gw::contrastRatio(line, page), 2.9) << "the frame stands out from the page";
        EXPECT_LT(gw::contrastRatio(line, page), 0.6 * gw::contrastRatio(text, page))
            << "the frame is no line of the text's colour: " << line.GetAsString(wxC2S_HTML_SYNTAX);
        // GTK pads a frameless entry in some themes and not in others: the
        // text stands off the line at least as far as the field's, give or
        // take a glyph's side bearing.
        const int boxText = textStart(shown, boxRect, 2);
        const int fieldText = textStart(shown, fieldRect, 3);
        ASSERT_GT(boxText, 0);
        ASSERT_GT(fieldText, 0);
        EXPECT_GE(boxText, fieldText - 3) << "the text stands off the frame as the Multiplier field's does";
    }
}

TEST_F(CanSignalPropertyFormTest, PicturesInBothThemes)
{
    CanSetupSignal rpm = signal("Engine Speed", 0x100, 0);
    rpm.setBitLength(16);
    rpm.setUnits(zarn::units::UnitID(String(u"rpm")));
    rpm.setComment(String(u"Crank speed from the ECU"));
    rpm.setInitialValue(0);
    CanSetupSignal load = signal("Throttle", 0x100, 16);
    load.setMultiplier(0.1);
    ASSERT_EQ(utf8(rpm.name()), "Engine Speed");
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // "next": one signal after another over the same editors.
        for (const char* state : {"one", "next", "several"}) {
            const std::string which(state);
            if (which == "next")
                show({rpm});
            show(which == "several" ? std::vector<CanSetupSignal>{rpm, load}
                                    : std::vector<CanSetupSignal>{which == "next" ? load : rpm});
            form->Layout();
            frame->Refresh();
            frame->Update();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*form); }));
            zarn::test::drainEvents();
            const std::string name = "CanSignalPropertyForm-" + which + (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(*frame, name));
        }
        form->clearSignals();
    }
}

} // namespace signalformtest
