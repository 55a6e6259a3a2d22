/*
 * Checks which character a key event types, and that typing in a text field does not set off a
 * shortcut with the same letter. The first tests fill in bare key events and need no window. The
 * later fixture shows a frame with an action on plain Q, then makes one field after another from a
 * table of factories, focuses it and types a real q. Two things are read back: the action's run
 * counter, which must stay 0, and the field's text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/combo/ComboBoxNative.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/dialog/Frame.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/support/TypedCharacter.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;

using zarn::gui::wx::typedCharacter;

#if defined(__WXGTK__)
// On GTK the raw code is the X key symbol. Latin-1 symbols equal their character, and Unicode
// symbols are 0x1000000 plus the code point, so 0x10003B1 gives 0x3B1, the Greek alpha. Keys that
// type nothing give 0, and so does 0x100007F, which decodes to the control character 0x7F.
TEST(TypedCharacterTest, KeySymbolsGiveTheCharacterAsTyped)
{
    struct Case {
        unsigned keySym;
        char32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {0x71, U'q', "lower-case letter"},
        {0x51, U'Q', "shifted letter"},
        {0x20, U' ', "space"},
        {0xE9, U'\u00E9', "Latin-1 letter"},
        {0x10003B1, U'\u03B1', "Unicode key symbol"},
        {0xFFB5, U'5', "keypad digit"},
        {0xFFAB, U'+', "keypad plus"},
        {0xFFAF, U'/', "keypad divide"},
        {0xFF0D, 0, "Return"},
        {0xFF08, 0, "BackSpace"},
        {0xFE51, 0, "dead acute"},
        {0xFF95, 0, "keypad Home"},
        {0x100007F, 0, "control character as a Unicode symbol"},
    };
    for (const Case& c : cases) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_rawCode = c.keySym;
        EXPECT_EQ(typedCharacter(press), c.expected) << c.what;
        // The same event is reused with another type: the answer may not depend on which of the
        // two key press events carries it.
        press.SetEventType(wxEVT_KEY_DOWN);
        EXPECT_EQ(typedCharacter(press), c.expected) << c.what << " (key down)";
    }
}
#endif

TEST(TypedCharacterTest, OnlyKeyPressesType)
{
    // Both the raw code and the character say q, so only the event type can account for the 0.
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_rawCode = 0x71;
    up.m_uniChar = 'q';
    EXPECT_EQ(typedCharacter(up), 0u);
}

// Keys typed into the program's text fields stay there: wxGTK asks the
// frame's accelerators between a window's char hook and its own key
// handling, so each field takes its typing keys in the hook.
class TextFieldShortcutTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new gw::Frame(nullptr, "typing", wxDEFAULT_FRAME_STYLE);
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(360, 160)), wxSize(360, 160)));
        gw::ActionHandler::instance().addWindow(frame_);
        panel_ = new wxPanel(frame_);
        action_.set(frame_, u"Quick");
        action_.setAccelerator(wxACCEL_NORMAL, 'Q');
        action_.triggered().connect([this](bool, gw::ActionEventArgs& args) {
            ++runs_;
            args.handled = true;
        });
        // The refresh comes last, when the window is registered and the action has its
        // accelerator.
        gw::ActionHandler::instance().refresh();
    }
    void TearDown() override
    {
        // The action handler is shared by the whole program and outlives the frame, so the frame
        // is taken out while its pointer is still valid.
        gw::ActionHandler::instance().unbindWindow(frame_);
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    // Held from before SetUp until after TearDown, because simulated keys go to whichever window
    // has the display's focus.
    zarn::test::UiInputLock lock_;
    gw::Frame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    gw::Action action_;
    int runs_ = 0;
};

TEST_F(TextFieldShortcutTest, TypedLettersNeverRunAShortcut)
{
    // The outer control is what gets placed and sized; the focus goes to the part that takes the
    // keys, an inner text control in a ButtonEdit or an editable ComboBox. The text function reads
    // the value back after typing.
    struct Field {
        wxWindow* control;
        wxWindow* focus;
        std::function<wxString()> text;
    };
    struct Case {
        const char* name;
        std::function<Field(wxWindow*)> make;
        // Read-only boxes pick items by letter: no typed text to check.
        const char* typed;
    };
    // The factories hold this list by reference, so it has to outlive the table. No item begins
    // with q, so the expected text is the bare letter.
    const auto items = std::vector<zarn::String>{u"Alpha", u"Beta"};
    const Case cases[] = {
        {"TextEdit",
         [](wxWindow* parent) {
             auto* edit = new gw::TextEdit(parent, u"");
             return Field{edit, edit, [edit] { return edit->GetValue(); }};
         },
         "q"},
        {"multi-line TextEdit",
         [](wxWindow* parent) {
             auto* edit = new gw::TextEdit(parent, u"", wxTE_MULTILINE);
             return Field{edit, edit, [edit] { return edit->GetValue(); }};
         },
         "q"},
        {"ButtonEdit",
         [](wxWindow* parent) {
             auto* edit = new gw::ButtonEdit(parent, u"", u"...");
             return Field{edit, &edit->edit(), [edit] { return edit->edit().GetValue(); }};
         },
         "q"},
        {"ComboBoxNative",
         [&items](wxWindow* parent) {
             auto* combo = new gw::ComboBoxNative(parent, 0);
             combo->appendItems(items);
             return Field{combo, combo, [combo] { return combo->GetValue(); }};
         },
         "q"},
        {"read-only ComboBoxNative",
         [&items](wxWindow* parent) {
             auto* combo = new gw::ComboBoxNative(parent, wxCB_READONLY);
             combo->appendItems(items);
             return Field{combo, combo, [combo] { return combo->GetValue(); }};
         },
         nullptr},
        {"ComboBox",
         [&items](wxWindow* parent) {
             auto* combo = new gw::ComboBox(parent, 0);
             combo->appendItems(items);
             return Field{combo, combo->GetTextCtrl(), [combo] { return combo->GetValue(); }};
         },
         "q"},
        {"read-only ComboBox",
         [&items](wxWindow* parent) {
             auto* combo = new gw::ComboBox(parent, wxCB_READONLY);
             combo->appendItems(items);
             return Field{combo, combo, [combo] { return combo->GetValue(); }};
         },
         nullptr},
        {"ModelComboBox",
         [](wxWindow* parent) {
             auto* combo = new gw::ModelComboBox(parent, 0);
             return Field{combo, combo->GetTextCtrl(), [combo] { return combo->GetValue(); }};
         },
         "q"},
    };
    frame_->Show();
    // A window has to be active before its fields can receive real key strokes.
    ASSERT_TRUE(zarn::test::activate(*frame_));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields made before stay until the frame goes, out of sight.
        for (wxWindow* child : panel_->GetChildren())
            child->Hide();
        // Reset for each field, so that a shortcut run by one case does not fail the ones after
        // it.
        runs_ = 0;
        const Field field = c.make(panel_);
        ASSERT_NE(field.focus, nullptr);
        field.control->SetSize(wxRect(wxPoint(10, 10), wxSize(220, field.control->GetBestSize().y)));
        zarn::test::drainEvents();
        // A combo's text field may pass the focus to the combo and back.
        field.focus->SetFocus();
        // The focus may rest on the control or on a direct child of it. The test stops here if
        // neither gets it, since the key would then land elsewhere and the counter would prove
        // nothing.
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            const wxWindow* focused = wxWindow::FindFocus();
            return focused != nullptr && (focused == field.control || focused->GetParent() == field.control);
        }));
        // The key goes through the toolkit's own input path, so the char hook, the accelerators
        // and the key handler get their turn in the real order. An event sent straight to the
        // field would bypass the accelerators.
        ASSERT_TRUE(arrivals.type(sim, 'q'));
        // Events still waiting are handled first, so that a shortcut that runs late is counted
        // too.
        zarn::test::drainEvents();
        EXPECT_EQ(runs_, 0) << "the shortcut ran";
        if (c.typed != nullptr) {
            EXPECT_EQ(field.text(), c.typed);
        }
    }
}

} // namespace
