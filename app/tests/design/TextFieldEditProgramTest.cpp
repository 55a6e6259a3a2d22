// Keys typed into a field of the Design page's form, in the real main frame
// with its shortcuts: the edit keys act on the field's text and the Edit
// entries follow the field, and a colour typed into a colour field is read
// strictly.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextGauge.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <wx/aui/auibar.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/combo/ListViewComboPopup.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/ClipboardText.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

// A dialog the test did not expect, or one it expected that never came, fails the test.
class GTestModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg; }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook

using vantic::design::ScreensTabPanel;

using zarn::test::clipboardText;

class TextFieldEditProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    TextFieldEditProgramTest() { frameSize_ = wxSize(1280, 800); }

    ScreensTabPanel* openDemo()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        return openOnDesignPage(*mainFrame_, path);
    }
    bool enabled(const char* key)
    {
        mainFrame_->refreshActionStates();
        return action(key).isEnabled();
    }
    // The form row's editor, made, scrolled into view and shown on screen.
    template <class Editor>
    Editor* shownEditor(ScreensTabPanel& tab, const char* key)
    {
        gw::PropertyForm& form = *tab.propertyForm();
        if (!zarn::test::waitUntil([&] { return formRowOf(form, key) != nullptr; }))
            return nullptr;
        gw::PropertyForm::PropertyRow* row = formRowOf(form, key);
        form.makeRowControls(*row);
        auto* editor = dynamic_cast<Editor*>(row->editor.get());
        if (editor == nullptr)
            return nullptr;
        // Scrolled so that the row stands in the form's visible part.
        int unitX = 0;
        int unitY = 0;
        form.GetScrollPixelsPerUnit(&unitX, &unitY);
        const wxPoint inForm = form.ScreenToClient(editor->GetScreenPosition());
        if (unitY > 0 && (inForm.y < 0 || inForm.y + editor->GetSize().y > form.GetClientSize().y))
            form.Scroll(-1, form.GetViewStart().y + inForm.y / unitY);
        if (!zarn::test::waitUntil([&] { return editor->IsShownOnScreen(); }))
            return nullptr;
        zarn::test::drainEvents();
        return editor;
    }
    // The demo's text gauge, selected by a click on the canvas.
    static std::shared_ptr<Gauge> clickTextGauge(vantic::design::ScreenPanel& canvas)
    {
        for (const auto& gauge : canvas.page()->gaugeModel().gauges())
            if (dynamic_cast<TextGauge*>(gauge.get()) != nullptr) {
                clickGaugeOn(canvas, *gauge);
                return gauge;
            }
        return nullptr;
    }
    // A key with its modifiers, through the X server; waits for its releases.
    static void press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, key, modifiers)) << key;
        zarn::test::drainEvents();
    }
    // Typed key by key; the simulator leaves Shift to the caller.
    static void typeText(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            press(static_cast<unsigned char>(*c), (std::strchr("#%&*()_+:\"<>?", *c) != nullptr || std::isupper(static_cast<unsigned char>(*c))) ? wxMOD_SHIFT : wxMOD_NONE);
    }

    zarn::test::TempDir dir_{"design-text-keys"};
};

// The Caption field of a text gauge: Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z work on
// the typed text; the gauge is neither copied, cut nor pasted, and no step of
// the document is undone.
TEST_F(TextFieldEditProgramTest, EditKeysInTheCaptionFieldWorkOnItsText)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    const std::shared_ptr<Gauge> text = clickTextGauge(canvas);
    ASSERT_NE(text, nullptr) << "the demo holds a text gauge";
    ASSERT_EQ(canvas.selection().size(), 1u);
    auto* caption = shownEditor<gw::TextEdit>(*tab, "gauge/caption");
    ASSERT_NE(caption, nullptr);
    const wxString original = caption->GetValue();
    const size_t gauges = page->gaugeModel().size();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const int steps = history.position();
    ASSERT_TRUE(zarn::test::setClipboardText("kept"));

    // Into the field by a click, its text replaced by typing.
    clickAt(*caption, wxPoint(caption->GetClientSize().x / 2, caption->GetClientSize().y / 2));
    ASSERT_EQ(wxWindow::FindFocus(), caption);
    press('a', wxMOD_CONTROL);
    typeText("oil");
    ASSERT_EQ(caption->GetValue(), "oil");

    // No selection: nothing to cut or copy; the clipboard's text can be pasted.
    press(WXK_END);
    EXPECT_FALSE(enabled("actions/editCut"));
    EXPECT_FALSE(enabled("actions/editCopy"));
    EXPECT_TRUE(enabled("actions/editPaste"));
    EXPECT_FALSE(enabled("actions/editDelete"));
    EXPECT_TRUE(enabled("actions/selectAll"));
    EXPECT_TRUE(enabled("actions/undo"));

    // Ctrl+A selects the text, Ctrl+C copies it.
    press('a', wxMOD_CONTROL);
    EXPECT_TRUE(enabled("actions/editCut"));
    EXPECT_TRUE(enabled("actions/editCopy"));
    press('c', wxMOD_CONTROL);
    EXPECT_EQ(clipboardText().value_or("(none)"), "oil");
    EXPECT_EQ(page->gaugeModel().size(), gauges);

    // Ctrl+V at the end pastes the text, not a second gauge.
    press(WXK_END);
    press('v', wxMOD_CONTROL);
    // GTK inserts the text when the clipboard answers.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return caption->GetValue() == "oiloil"; })) << caption->GetValue();
    EXPECT_EQ(page->gaugeModel().size(), gauges);
    EXPECT_EQ(wxWindow::FindFocus(), caption);

    // Ctrl+X cuts the selected text, not the gauge.
    press('a', wxMOD_CONTROL);
    press('x', wxMOD_CONTROL);
    EXPECT_EQ(caption->GetValue(), "");
    EXPECT_EQ(clipboardText().value_or("(none)"), "oiloil");
    EXPECT_EQ(page->gaugeModel().size(), gauges);
    ASSERT_EQ(canvas.selection().size(), 1u);
    EXPECT_EQ(canvas.selection().gauges().front(), text);

    // Ctrl+Z undoes in the text, step by step, and leaves the document alone.
    press('z', wxMOD_CONTROL);
    EXPECT_EQ(caption->GetValue(), "oiloil");
    press('z', wxMOD_CONTROL);
    EXPECT_EQ(caption->GetValue(), "oil");
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(page->gaugeModel().size(), gauges);
    EXPECT_EQ(wxWindow::FindFocus(), caption);
    EXPECT_TRUE(enabled("actions/redo"));
    press('y', wxMOD_CONTROL);
    EXPECT_EQ(caption->GetValue(), "oiloil");
    press('z', wxMOD_CONTROL);
    press('z', wxMOD_CONTROL);
    EXPECT_EQ(caption->GetValue(), original);
    EXPECT_FALSE(enabled("actions/undo"));

    // The tool bar's Copy, clicked with the mouse, copies the field's text too.
    press('a', wxMOD_CONTROL);
    {
        wxAuiToolBar& tools = *mainFrame_->toolBar();
        const wxRect tool = tools.GetToolRect(action("actions/editCopy").id());
        ASSERT_FALSE(tool.IsEmpty());
        clickAt(tools, tool.GetPosition() + wxPoint(tool.width / 2, tool.height / 2));
    }
    EXPECT_EQ(clipboardText().value_or("(none)"), original);
    EXPECT_EQ(page->gaugeModel().size(), gauges);
    EXPECT_EQ(wxWindow::FindFocus(), caption);

    // Enter stores what the field shows, as one step of the document.
    press(WXK_END);
    typeText("rpm");
    press(WXK_RETURN);
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(page->gaugeModel().size(), gauges);
    EXPECT_NE(wxWindow::FindFocus(), caption);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "TextFieldEdit-caption"));
}

// The editor's own fields (the snap size's combo box, the zoom's text box)
// are no text fields of the tree's, yet the keys work on their text the same
// way, and Ctrl+Z there leaves the document's last step.
TEST_F(TextFieldEditProgramTest, EditKeysInTheEditorsFieldsWorkOnTheirText)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    // A gauge selected, and a step of the document to keep.
    const std::shared_ptr<Gauge> gauge = clickTextGauge(canvas);
    ASSERT_NE(gauge, nullptr);
    ASSERT_EQ(canvas.selection().size(), 1u);
    auto* caption = shownEditor<gw::TextEdit>(*tab, "gauge/caption");
    ASSERT_NE(caption, nullptr);
    clickAt(*caption, wxPoint(caption->GetClientSize().x / 2, caption->GetClientSize().y / 2));
    press('a', wxMOD_CONTROL);
    typeText("oil");
    press(WXK_RETURN);
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const int steps = history.position();
    ASSERT_GT(steps, 0);
    const size_t gauges = page->gaugeModel().size();

    struct Field {
        const char* what;
        wxWindow* window;
        wxTextEntry* entry;
    };
    vantic::design::ScreenEditor& editor = *tab->editor();
    const Field fields[] = {
        {"snap size", editor.snapSizeBox(), editor.snapSizeBox()},
        {"zoom", editor.zoomText(), editor.zoomText()},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        const wxString shown = f.entry->GetValue();
        ASSERT_FALSE(shown.empty());
        clickAt(*f.window, wxPoint(f.window->GetClientSize().x / 4, f.window->GetClientSize().y / 2));
        ASSERT_EQ(wxWindow::FindFocus(), f.window);
        press('a', wxMOD_CONTROL);
        long from = 0;
        long to = 0;
        f.entry->GetSelection(&from, &to);
        EXPECT_EQ(to - from, static_cast<long>(shown.length())) << "Ctrl+A selects the field's text";
        EXPECT_EQ(canvas.selection().size(), 1u) << "not every gauge";
        press('c', wxMOD_CONTROL);
        EXPECT_EQ(clipboardText().value_or("(none)"), shown);
        press('x', wxMOD_CONTROL);
        EXPECT_EQ(f.entry->GetValue(), "");
        press('v', wxMOD_CONTROL);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return f.entry->GetValue() == shown; })) << f.entry->GetValue();
        press('z', wxMOD_CONTROL);
        EXPECT_EQ(history.position(), steps);
        EXPECT_EQ(page->gaugeModel().size(), gauges);
        ASSERT_EQ(canvas.selection().size(), 1u);
        EXPECT_EQ(canvas.selection().gauges().front(), gauge);
    }
}

// Answers the one message box of the code run, as the real box answers OK,
// and keeps its text.
class AnswerMessageBox : public wxExpectModal<wxMessageDialog> {
public:
    explicit AnswerMessageBox(wxString& text) : wxExpectModal<wxMessageDialog>(wxID_OK), text_(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        text_ = dialog->GetMessage();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    wxString& text_;
};

// A colour typed into the page's Warning field and Enter: only a colour name
// or the colour text forms are taken; anything else is refused with a message
// that says why, and the colour stays. Enter hands the keyboard on.
TEST_F(TextFieldEditProgramTest, TheWarningFieldTakesOnlyAColour)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    // Nothing selected: the form shows the page.
    ASSERT_TRUE(zarn::test::focus(canvas));
    press(WXK_ESCAPE);
    ASSERT_TRUE(canvas.selection().isEmpty());
    auto* picker = shownEditor<gw::ColourPicker>(*tab, "screen/defaultWarningColour");
    ASSERT_NE(picker, nullptr);
    gw::TextEdit& field = *picker->textEdit();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();

    struct Case {
        const char* typed;
        // The colour stored after Enter; the one before when refused.
        std::optional<zarn::Rgba> stored;
        // What the message names; empty when none is shown.
        const char* told;
    };
    const Case cases[] = {
        {"#00ff00", zarn::Rgba{0, 255, 0, 255}, ""},
        {"300, 0, 0", std::nullopt, "\"300\" is not a whole number from 0 to 255"},
        {"#00FF00zz", std::nullopt, "6 or 8 hexadecimal digits"},
        {"10, 20", std::nullopt, "3 or 4 numbers"},
        {"no such colour", std::nullopt, "colour name"},
        {"128, 64, 32", zarn::Rgba{128, 64, 32, 255}, ""},
        {"red", zarn::Rgba{255, 0, 0, 255}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const zarn::Rgba before = page->defaultWarningColour();
        const int steps = history.position();
        clickAt(field, wxPoint(field.GetClientSize().x / 2, field.GetClientSize().y / 2));
        ASSERT_EQ(wxWindow::FindFocus(), &field);
        press('a', wxMOD_CONTROL);
        typeText(c.typed);
        wxString told;
        if (*c.told != '\0') {
            wxTEST_DIALOG(press(WXK_RETURN), AnswerMessageBox(told));
        } else {
            press(WXK_RETURN);
        }
        if (c.stored) {
            EXPECT_EQ(page->defaultWarningColour(), *c.stored);
            EXPECT_EQ(history.position(), steps + 1);
        } else {
            EXPECT_EQ(page->defaultWarningColour(), before);
            EXPECT_EQ(history.position(), steps);
            EXPECT_NE(told.Find(c.typed), wxNOT_FOUND) << told;
            EXPECT_NE(told.Find(c.told), wxNOT_FOUND) << told;
        }
        // The field shows the stored colour, and the keyboard has gone on.
        zarn::String name;
        picker->colour().name(name);
        EXPECT_EQ(field.GetValue(), gw::toWx(name));
        EXPECT_NE(wxWindow::FindFocus(), &field);
        EXPECT_NE(wxWindow::FindFocus(), picker->button());
        // What is typed next does not land in the field. (After a message
        // box nothing in the frame has the keyboard until a click.)
        if (c.stored) {
            // Enter gives it to the picker, where F4 opens the colour dialog.
            EXPECT_EQ(wxWindow::FindFocus(), picker);
            const wxString after = field.GetValue();
            press('q');
            EXPECT_EQ(field.GetValue(), after);
        }
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab->propertyForm(), "TextFieldEdit-warning"));
}


// A value gauge's Format field takes a time by its letters ("msff" for a lap
// time): "m:ss.ff" typed and Enter is refused with a message that says how
// it is written, and the field shows the stored text again; "msff" is
// stored. Its Special Format list opens with every choice in view, and a
// text typed there that is no choice is refused with them, the field
// showing what it showed before.
TEST_F(TextFieldEditProgramTest, TheLapTimeFormatTakesItsLettersAndTheSpecialFormatsShowWhole)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    const std::shared_ptr<Gauge> value = clickGaugeOfKind(canvas, 6);
    ASSERT_NE(value, nullptr) << "the demo holds a value gauge";
    ASSERT_EQ(canvas.selection().current(), value.get());
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();

    auto* format = shownEditor<gw::TextEdit>(*tab, "gauge/formatString");
    ASSERT_NE(format, nullptr);
    const wxString stored = format->GetValue();
    struct Case {
        const char* typed;
        bool taken;
    };
    for (const Case& c : {Case{"m:ss.ff", false}, Case{"msff", true}}) {
        SCOPED_TRACE(c.typed);
        const int steps = history.position();
        clickAt(*format, wxPoint(format->GetClientSize().x / 2, format->GetClientSize().y / 2));
        ASSERT_EQ(wxWindow::FindFocus(), format);
        press('a', wxMOD_CONTROL);
        typeText(c.typed);
        wxString told;
        if (c.taken) {
            press(WXK_RETURN);
            EXPECT_EQ(history.position(), steps + 1);
            EXPECT_EQ(format->GetValue(), c.typed);
        } else {
            wxTEST_DIALOG(press(WXK_RETURN), AnswerMessageBox(told));
            EXPECT_NE(told.Find("Unexpected character ':'"), wxNOT_FOUND) << told;
            EXPECT_NE(told.Find("msff"), wxNOT_FOUND) << "the message says how a time is written: " << told;
            EXPECT_EQ(history.position(), steps);
            EXPECT_EQ(format->GetValue(), stored);
        }
    }

    auto* special = shownEditor<gw::ComboBox>(*tab, "gauge/specialFormat");
    ASSERT_NE(special, nullptr);
    ASSERT_GE(special->count(), 13);
    EXPECT_EQ(zarn::toUtf8(special->text()), "None") << "a time is no special format";
    special->Popup();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return special->IsPopupShown(); }));
    zarn::test::drainEvents();
    gw::ListViewComboPopup& list = special->popupList();
    // The lowest row in view is the last choice.
    const wxSize shown = list.GetClientSize();
    int lowest = wxNOT_FOUND;
    for (int y = shown.y - 1; y >= 0 && lowest == wxNOT_FOUND; --y)
        lowest = list.HitTest(wxPoint(shown.x / 2, y));
    EXPECT_EQ(lowest, special->count() - 1) << "the list's last row is in view";
    EXPECT_TRUE(zarn::test::saveControlPng(list, "TextFieldEdit-special-formats"));
    special->Dismiss();
    zarn::test::drainEvents();

    // "None" chosen from the list (a person's click on its row).
    special->setSelection(0);
    zarn::test::drainEvents();
    ASSERT_EQ(zarn::toUtf8(special->text()), "None");
    const wxString before = special->GetValue();
    const int steps = history.position();
    clickAt(*special, wxPoint(special->GetClientSize().y, special->GetClientSize().y / 2));
    press('a', wxMOD_CONTROL);
    typeText("m:ss.ff");
    wxString told;
    wxTEST_DIALOG(press(WXK_RETURN), AnswerMessageBox(told));
    EXPECT_NE(told.Find("m:ss.ff"), wxNOT_FOUND) << told;
    EXPECT_NE(told.Find("Serial Number"), wxNOT_FOUND) << "the message lists the choices: " << told;
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(special->GetValue(), before) << "the field shows what it showed before";
}

// The Special Format list opened by a click on its arrow: Escape closes it
// and does nothing else (the gauge stays selected, its value and the undo
// history stay), whether the keyboard goes to the list or stays with the
// main frame, as a window manager keeps it (there Escape is also the Edit
// menu's Select None). Down and Return in the open list choose the entry
// below as one step.
TEST_F(TextFieldEditProgramTest, EscapeClosesTheSpecialFormatListAndNothingElse)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    const std::shared_ptr<Gauge> value = clickGaugeOfKind(canvas, 6);
    ASSERT_NE(value, nullptr) << "the demo holds a value gauge";
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    gw::ComboBox* special = nullptr;
    // The list opened by a click on the arrow, the keyboard where the desktop puts it.
    const auto openList = [&](bool keyboardInList) {
        special = shownEditor<gw::ComboBox>(*tab, "gauge/specialFormat");
        ASSERT_NE(special, nullptr);
        ASSERT_FALSE(special->IsPopupShown());
        // wxComboCtrl takes no click on its arrow for a moment after its list closed.
        const auto shut = std::chrono::steady_clock::now();
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() - shut > std::chrono::milliseconds(300); });
        wxUIActionSimulator sim;
        const wxPoint arrow(special->GetClientSize().x - special->GetButtonSize().x / 2,
                            special->GetClientSize().y / 2);
        ASSERT_TRUE(zarn::test::movePointer(sim, special->ClientToScreen(arrow)));
        // The list opens on the press and takes the release.
        sim.MouseClick();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return special->IsPopupShown(); }));
        zarn::test::drainEvents();
        giveKeyboardTo(keyboardInList ? static_cast<wxWindow&>(*special->GetPopupWindow())
                                      : static_cast<wxWindow&>(*mainFrame_));
    };
    // A key that closes a list holding the keyboard: its release goes with
    // the list, so the test waits for what the key does instead.
    const auto pressClosing = [](int key) {
        wxUIActionSimulator().Char(key);
        zarn::test::drainEvents();
    };
    for (const bool keyboardInList : {false, true}) {
        SCOPED_TRACE(keyboardInList ? "keyboard in the list" : "keyboard kept by the main frame");
        const int steps = history.position();
        openList(keyboardInList);
        ASSERT_EQ(zarn::toUtf8(special->text()), "None");
        pressClosing(WXK_ESCAPE);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return !special->IsPopupShown(); })) << "Escape closes the list";
        ASSERT_EQ(canvas.selection().size(), 1u) << "the gauge stays selected";
        EXPECT_EQ(canvas.selection().current(), value.get());
        EXPECT_EQ(zarn::toUtf8(special->text()), "None");
        EXPECT_EQ(history.position(), steps);
        if (special->IsPopupShown())
            special->Dismiss();

        // Down and Return in the open list take the entry below.
        openList(keyboardInList);
        press(WXK_DOWN);
        pressClosing(WXK_RETURN);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return !special->IsPopupShown(); }));
        EXPECT_EQ(history.position(), steps + 1);
        ASSERT_EQ(canvas.selection().current(), value.get());
        special = shownEditor<gw::ComboBox>(*tab, "gauge/specialFormat");
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(zarn::toUtf8(special->text()), "Serial Number");
        // Undone from the canvas, where Undo is the document's.
        ASSERT_TRUE(zarn::test::focus(canvas));
        ASSERT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        special = shownEditor<gw::ComboBox>(*tab, "gauge/specialFormat");
        ASSERT_NE(special, nullptr);
        ASSERT_EQ(zarn::toUtf8(special->text()), "None");
    }
}

// The Name row of the gauge form: its label stands level with the name it
// shows (read only, in bold), as every other row's label with its field.
TEST_F(TextFieldEditProgramTest, TheNameRowsLabelStandsLevelWithTheNameItShows)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ASSERT_NE(clickGaugeOfKind(canvas, 6), nullptr) << "the demo holds a value gauge";
    gw::PropertyForm& form = *tab->propertyForm();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return formRowOf(form, "gauge/name") != nullptr; }));
    const auto middle = [](wxWindow& window) { return window.GetScreenRect().GetTop() + window.GetSize().y / 2; };
    for (const char* key : {"gauge/name", "gauge/formatString"}) {
        SCOPED_TRACE(key);
        gw::PropertyForm::PropertyRow* row = formRowOf(form, key);
        ASSERT_NE(row, nullptr);
        form.makeRowControls(*row);
        wxWindow* label = row->label.get();
        wxWindow* editor = row->editor.get();
        ASSERT_TRUE(label != nullptr && editor != nullptr);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return editor->IsShownOnScreen(); }));
        zarn::test::drainEvents();
        // The text itself: the read-only name's edit stands inside a panel.
        wxWindow* text = editor->GetChildren().empty() ? editor : editor->GetChildren().front();
        EXPECT_NEAR(middle(*label), middle(*text), 2) << "label and value on one line";
    }
    EXPECT_TRUE(zarn::test::saveControlPng(form, "TextFieldEdit-name-row"));
}

} // namespace
} // namespace designtest
