/*
 * Exercises an edit for CAN identifiers made of a text field, a button for the standard or
 * extended kind, and a button that clears to no identifier. The fixture builds edits on demand and
 * records three signals apart: the value changed, Enter was pressed, editing ended. Most tests
 * type or click as a user would, then compare the value, the shown text, the kind label and those
 * records. Expected texts come from formatCanId with the edit's own option flags, so they follow
 * its number base. The records pile up over a test, so loops clear them between rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr CanIdEdit::Options kHex{};
constexpr CanIdEdit::Options kDecimal{false, true};

class CanIdEditTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "CAN identifier", test::inputAreaFor(wxSize(320, 200)), wxSize(320, 200));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        // The settings belong to the application, not to the frame, so settings installed by one
        // test would otherwise reach the next.
        App::instance()->setUserSettings(nullptr);
        wxTheApp->ProcessIdle();
    }

    // The panel is the parent and owns the edit; a test that makes several destroys the old one
    // itself where they would overlap under the mouse or keyboard. Layout places the buttons
    // inside the new size before anything aims at them.
    CanIdEdit* make(CanId id, CanIdEdit::Options options = kHex, long style = 0)
    {
        auto* edit = new CanIdEdit(panel_, id, options, style);
        edit->SetSize(wxRect(10, 10, 220, -1));
        edit->Layout();
        edit->valueChanged.connect([this](CanId value) { changes_.push_back(value); });
        edit->enterPressed.connect([this](CanId value) { enters_.push_back(value); });
        edit->editingFinished.connect([this](CanId value) { finished_.push_back(value); });
        return edit;
    }
    void show() { ASSERT_TRUE(test::activate(*frame_)); }
    // Types text over the edit's whole text and presses Enter, as a user would.
    void typeAndEnter(CanIdEdit& edit, const wxString& text)
    {
        ASSERT_TRUE(test::focus(edit.edit()));
        edit.edit().SelectAll();
        wxUIActionSimulator sim;
        test::InputArrivals arrivals;
        // Simulated typing of an empty string sends no key and would leave the selected text
        // standing, so the selection is deleted with a key press.
        if (text.empty())
            ASSERT_TRUE(arrivals.type(sim, WXK_DELETE));
        else
            sim.Text(text.utf8_str());
        // Waits until the field holds exactly this text; an Enter that came earlier would end the
        // edit with part of it.
        ASSERT_TRUE(test::waitUntil([&] { return edit.edit().GetValue() == text; }));
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        test::drainEvents();
    }
    // Presses at the middle of the window's place on screen, so the window has to be shown and
    // laid out first.
    void click(wxWindow& window)
    {
        wxUIActionSimulator sim;
        const wxRect rect = window.GetScreenRect();
        ASSERT_TRUE(test::movePointer(sim, rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        test::drainEvents();
    }
    static String shown(const CanIdEdit& edit) { return fromWx(edit.edit().GetValue()); }
    static String kind(const CanIdEdit& edit) { return fromWx(edit.kindButton().GetLabel()); }

    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::vector<CanId> changes_;
    std::vector<CanId> enters_;
    std::vector<CanId> finished_;
};

TEST_F(CanIdEditTest, EveryEndOfAnEditReportsTheIdentifierChangedOrNot)
{
    struct Case {
        const char* name;
        const char* typed;
        CanId after;
        std::vector<CanId> changes;
    };
    // Typing "zz" ends the edit with the old identifier: nothing changed, yet the end is still
    // reported.
    const Case cases[] = {
        {"the same text", "0x123", 0x123, {}},
        {"another number", "0x124", 0x124, {0x124}},
        {"no number", "zz", 0x123, {}},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanIdEdit* edit = make(0x123);
        typeAndEnter(*edit, c.typed);
        EXPECT_EQ(changes_, c.changes);
        ASSERT_FALSE(finished_.empty());
        // One edit may end more than once, for example by Enter and again by losing the focus, so
        // the number of reports is left open but each must carry the final identifier.
        for (const CanId id : finished_)
            EXPECT_EQ(id, c.after);
        edit->Destroy();
        // Cleared after Destroy, so a signal sent while the edit goes away does not count for the
        // next row.
        changes_.clear();
        enters_.clear();
        finished_.clear();
    }
}

// Tab takes the keyboard away from the text: the edit ends there too.
TEST_F(CanIdEditTest, LeavingTheTextWithTabEndsTheEdit)
{
    show();
    CanIdEdit* edit = make(0x123);
    ASSERT_TRUE(test::focus(edit->edit()));
    edit->edit().SelectAll();
    wxUIActionSimulator sim;
    // Without a prefix the digits are still read as hexadecimal: 456 becomes 0x456.
    sim.Text("456");
    ASSERT_TRUE(test::waitUntil([&] { return edit->edit().GetValue() == wxS("456"); }));
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
    test::drainEvents();
    EXPECT_EQ(edit->getValue(), CanId(0x456));
    EXPECT_EQ(changes_, std::vector<CanId>{0x456});
    // Leaving by Tab reports one change and one end, and no Enter.
    EXPECT_EQ(finished_, std::vector<CanId>{0x456});
    EXPECT_TRUE(enters_.empty());
}

// An owner that drops the edit on its change hears nothing more from it.
TEST_F(CanIdEditTest, AnEditDestroyedByItsChangeSlotReportsNoEnd)
{
    CanIdEdit* edit = make(0x123);
    // Deletes the edit in the middle of its own signal. The edit must notice this before it goes
    // on to report the end, or it would touch freed memory. The variable is captured by reference
    // so the test can see that the slot ran.
    edit->valueChanged.connect([&edit](CanId) {
        delete edit;
        edit = nullptr;
    });
    edit->edit().SetValue(wxS("0x456"));
    // Emits the text field's signal by hand, which runs the same path as a finished edit without
    // needing focus or a keyboard.
    edit->edit().editingFinished.emit(String(u"0x456"));
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(changes_, std::vector<CanId>{0x456});
    EXPECT_TRUE(finished_.empty());
}

TEST_F(CanIdEditTest, ShowsTheIdentifierAndItsKind)
{
    struct Case {
        CanId id;
        const char16_t* kind;
    };
    // Bit 29 marks the extended kind: 0x21234567 is the identifier 0x1234567 with 0x20000000
    // added.
    const Case cases[] = {
        {0x123, u" S "},
        {0x21234567, u" E "},
    };
    for (const Case& c : cases) {
        CanIdEdit* edit = make(c.id);
        EXPECT_EQ(shown(*edit), formatCanId(c.id, kHex.flags()));
        EXPECT_EQ(kind(*edit), c.kind);
        EXPECT_EQ(edit->getValue(), c.id);
    }
    // No identifier where none is allowed shows nothing.
    CanIdEdit* none = make(kCanIdNone);
    EXPECT_EQ(shown(*none), u"");
    EXPECT_EQ(kind(*none), u" - ");
    EXPECT_TRUE(changes_.empty());
}

TEST_F(CanIdEditTest, TypingDecidesTheKindButNeverMakesAnExtendedIdentifierStandard)
{
    struct Case {
        const char* name;
        CanId before;
        CanIdEdit::Options options;
        const char* typed;
        CanId after;
        std::vector<CanId> reports;
    };
    // A standard identifier has 11 bits, so 0x7FF is the largest. 0x800, or 2048 in decimal, needs
    // the extended kind and gains bit 29: 0x20000800. The reverse does not happen: 5 typed into an
    // extended edit gives 0x20000005, because a small number is valid in both kinds.
    const Case cases[] = {
        {"2048 in hexadecimal turns extended", 0x123, kHex, "800", 0x20000800, {0x20000800}},
        {"2048 in decimal turns extended", 0x123, kDecimal, "2048", 0x20000800, {0x20000800}},
        {"a small number stays standard", 0x123, kHex, "7FF", 0x7FF, {0x7FF}},
        {"a small number keeps an extended identifier extended", 0x21234567, kHex, "5", 0x20000005, {0x20000005}},
        {"the same value reports nothing", 0x123, kHex, "0x123", 0x123, {}},
        {"text that is no number puts the identifier back", 0x123, kHex, "zz", 0x123, {}},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanIdEdit* edit = make(c.before, c.options);
        typeAndEnter(*edit, c.typed);
        EXPECT_EQ(edit->getValue(), c.after);
        EXPECT_EQ(changes_, c.reports);
        // Enter is reported even when the value stays or the text is refused, and it carries the
        // identifier that holds afterwards.
        EXPECT_EQ(enters_, std::vector<CanId>{c.after});
        EXPECT_EQ(shown(*edit), formatCanId(c.after, c.options.flags()));
        EXPECT_EQ(kind(*edit), (c.after & kCanIdExtended) ? u" E " : u" S ");
        edit->Destroy();
        changes_.clear();
        enters_.clear();
    }
}

TEST_F(CanIdEditTest, TheKindButtonBringsBackTheExtendedIdentifier)
{
    show();
    CanIdEdit* edit = make(0x21234567);
    test::drainEvents();
    click(edit->kindButton());
    // Switching to standard keeps the low 11 bits: 0x21234567 & 0x7FF is 0x567. The cut bits
    // cannot be computed back, so the edit has to remember the full identifier for the second
    // click to restore it.
    EXPECT_EQ(edit->getValue(), 0x567u);
    EXPECT_EQ(kind(*edit), u" S ");
    click(edit->kindButton());
    EXPECT_EQ(edit->getValue(), 0x21234567u);
    EXPECT_EQ(kind(*edit), u" E ");
    EXPECT_EQ(changes_, (std::vector<CanId>{0x567, 0x21234567}));
    EXPECT_TRUE(test::saveControlPng(*edit, "can-id-edit-extended"));
}

TEST_F(CanIdEditTest, ANewStandardIdentifierSwitchesToItsOwnExtendedForm)
{
    show();
    CanIdEdit* edit = make(0x21234567);
    click(edit->kindButton());
    // A newly typed number replaces the remembered identifier, so the next switch extends 0x100
    // itself and does not bring 0x21234567 back.
    typeAndEnter(*edit, "100");
    EXPECT_EQ(edit->getValue(), 0x100u);
    click(edit->kindButton());
    EXPECT_EQ(edit->getValue(), 0x20000100u);
}

TEST_F(CanIdEditTest, NoneWhereAllowed)
{
    show();
    CanIdEdit* edit = make(0x123);
    EXPECT_FALSE(edit->clearButton().IsShown());
    edit->allowNone();
    EXPECT_TRUE(edit->clearButton().IsShown());
    EXPECT_TRUE(edit->clearButton().IsEnabled());
    // Once none is allowed, an emptied field is a value of its own and is reported as a change.
    typeAndEnter(*edit, "");
    EXPECT_EQ(edit->getValue(), kCanIdNone);
    EXPECT_EQ(shown(*edit), u"");
    EXPECT_EQ(kind(*edit), u" - ");
    EXPECT_EQ(changes_, std::vector<CanId>{kCanIdNone});

    // From none the kind button gives the extended identifier 0.
    click(edit->kindButton());
    EXPECT_EQ(edit->getValue(), 0x20000000u);

    edit->Layout();
    test::drainEvents();
    // Drops the earlier records so the comparison below sees just the click on the clear button.
    changes_.clear();
    click(edit->clearButton());
    EXPECT_EQ(edit->getValue(), kCanIdNone);
    EXPECT_EQ(changes_, std::vector<CanId>{kCanIdNone});
    EXPECT_TRUE(test::saveControlPng(*edit, "can-id-edit-none"));
}

TEST_F(CanIdEditTest, NoneWhereNotAllowedBecomesZero)
{
    show();
    CanIdEdit* edit = make(0x123);
    // The return value tells whether the identifier changed: 0x123 to 0 is a change, while setting
    // 0x55 again at the end of this test is not.
    EXPECT_TRUE(edit->setValue(kCanIdNone));
    EXPECT_EQ(edit->getValue(), 0u);
    // An emptied edit is no identifier: the old one comes back.
    edit->setValue(0x55);
    typeAndEnter(*edit, "");
    EXPECT_EQ(edit->getValue(), 0x55u);
    EXPECT_EQ(shown(*edit), formatCanId(0x55, kHex.flags()));
    EXPECT_TRUE(changes_.empty());
    // The program's own changes never report.
    EXPECT_FALSE(edit->setValue(0x55));
}

TEST_F(CanIdEditTest, StandardOnlyEdits)
{
    show();
    // Bits 31 and 30 are set and bit 29 is clear. Forbidding the extended kind cuts the number to
    // its low 11 bits, 0x567, and leaves the two top bits as they were.
    CanIdEdit* edit = make(0xC1234567);
    edit->disallowExtended();
    EXPECT_EQ(edit->getValue(), 0xC0000567u) << "bits 30 and 31 ride along";
    EXPECT_FALSE(edit->kindButton().IsShown());
    EXPECT_TRUE(changes_.empty());
    edit->setValue(0x123);
    // 0x800 has just bit 11 set, so cutting to 11 bits leaves 0. Where the extended kind is
    // allowed the same text would turn the identifier extended instead.
    typeAndEnter(*edit, "800");
    EXPECT_EQ(edit->getValue(), 0u) << "an identifier past 11 bits is cut to them";
    // Bit 29 is dropped as well, so the program cannot bring in an extended identifier by
    // setValue.
    EXPECT_EQ(edit->setValue(0x20000456), true);
    EXPECT_EQ(edit->getValue(), 0x456u);
}

TEST_F(CanIdEditTest, ReadOnlyEditsNeverReport)
{
    show();
    CanIdEdit* edit = make(0x123, kHex, wxTE_READONLY);
    edit->allowNone();
    EXPECT_FALSE(edit->kindButton().IsEnabled());
    EXPECT_FALSE(edit->clearButton().IsEnabled());
    // Disabled buttons take no clicks; a click reaching one anyway changes nothing.
    for (Button* button : {&edit->kindButton(), &edit->clearButton()}) {
        // Sending the event straight to the button goes past its disabled state, which shows that
        // the handlers themselves refuse to change a read-only edit.
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->HandleWindowEvent(press);
    }
    ASSERT_TRUE(test::focus(edit->edit()));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // There is no text to wait for, since a read-only field stays as it is. The Enter sent after
    // it marks the point where the typed key has been dealt with too.
    sim.Text("7");
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    test::drainEvents();
    EXPECT_EQ(edit->getValue(), 0x123u);
    EXPECT_TRUE(changes_.empty());
    EXPECT_TRUE(enters_.empty());
}

TEST_F(CanIdEditTest, TheHexSettingRerendersWithoutChangingTheValue)
{
    // Installed before the edit is made, because fromUserSettings reads the settings at the moment
    // it is called.
    App::instance()->setUserSettings(std::make_unique<MemorySettings>());
    show();
    CanIdEdit* edit = make(0x7FF, CanIdEdit::Options::fromUserSettings());
    EXPECT_FALSE(edit->options().decimal) << "hexadecimal unless turned off";
    App::instance()->userSettings().setValue(u"app/hex_can_ids", Variant(false));
    // New options see the setting at once; the existing edit changes when the broadcast reaches
    // it.
    EXPECT_TRUE(CanIdEdit::Options::fromUserSettings().decimal);

    wxTheApp->SetTopWindow(frame_);
    // Empties the queue first, so that the count of 1 from pump stands for this broadcast alone.
    MessageDelegateServer::instance().clearPending();
    SettingsChangedEvent::broadcastDeferred();
    // The broadcast is deferred: nothing is delivered until the queue is pumped, so the edit must
    // not be checked earlier.
    EXPECT_EQ(MessageDelegateServer::instance().manualDispatcher().pump(), 1u);
    EXPECT_TRUE(edit->options().decimal);
    // 0x7FF is 2047. The text is written anew in the other base, while the value stays and no
    // change is reported.
    EXPECT_EQ(shown(*edit), u"2047");
    EXPECT_EQ(edit->getValue(), 0x7FFu);

    App::instance()->userSettings().setValue(u"app/hex_can_ids", Variant(true));
    SettingsChangedEvent::broadcastDeferred();
    EXPECT_EQ(MessageDelegateServer::instance().manualDispatcher().pump(), 1u);
    EXPECT_FALSE(edit->options().decimal);
    EXPECT_EQ(shown(*edit), formatCanId(0x7FF, kHex.flags()));
    EXPECT_TRUE(changes_.empty());
}

TEST_F(CanIdEditTest, ToolTipsReachTheEdit)
{
    CanIdEdit* edit = make(0x123);
    // The text field covers much of the composite and takes the mouse there, so a tip set on the
    // composite has to be handed down to show. Replacing and removing it must carry through as
    // well.
    edit->SetToolTip("identifier");
    EXPECT_EQ(edit->edit().GetToolTipText(), "identifier");
    edit->SetToolTip("changed");
    EXPECT_EQ(edit->edit().GetToolTipText(), "changed");
    edit->UnsetToolTip();
    EXPECT_EQ(edit->edit().GetToolTipText(), "");
}

TEST_F(CanIdEditTest, MultipleValuesShowAnEmptyEditWithAHint)
{
    CanIdEdit* edit = make(0x123);
    // The empty field here is display only: the identifier is kept, unlike an emptied field that
    // the user commits where none is allowed.
    edit->showMultiple();
    EXPECT_EQ(shown(*edit), u"");
    EXPECT_EQ(edit->edit().GetHint(), "{Multiple}");
    EXPECT_EQ(edit->getValue(), 0x123u);
}

} // namespace
