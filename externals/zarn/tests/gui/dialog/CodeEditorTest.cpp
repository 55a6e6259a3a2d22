#include <gtest/gtest.h>

#include <wx/settings.h>

#include <memory>
#include <vector>

#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/code/CallTipPanel.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/Action.h"

#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/dialog/Frame.h"
#include "zarn/gui/wx/scroll/ScrollBar.h"
#include "zarn/testing/NamesModel.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Records what the editor asks of its suggestion list.
class RecordingCompletion : public IAutoCompleteHandler {
public:
    void setModel(Model* model) override { model_ = model; }
    Model* model() const override { return model_; }
    void updateSuggestions(const String& text, const wxRect& anchor, void* data) override
    {
        texts.push_back(text);
        lastAnchor = anchor;
        lastData = data;
        shown = true;
    }
    bool isPopupShown() const override { return shown; }
    void hidePopup() override { shown = false; }
    void onKeyDown(wxKeyEvent& event) override { keys.push_back(event.GetKeyCode()); }
    ModelIndex currentIndex() const override { return current; }
    void forgetRowPositions() override { ++forgotten; }
    const Signal<const ModelIndex&>& accepted() const override { return accepted_; }

    std::vector<String> texts;
    wxRect lastAnchor;
    void* lastData = nullptr;
    bool shown = false;
    std::vector<int> keys;
    ModelIndex current;
    int forgotten = 0;

private:
    Model* model_ = nullptr;
    Signal<const ModelIndex&> accepted_;
};

wxColour rgb(unsigned value)
{
    return wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

class CodeEditorTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    test::UiInputLock inputAreaLock_;

    void SetUp() override { makeEditor(); }
    void TearDown() override
    {
        App::instance()->setDarkTheme(0);
        setSystemColourOverride(SystemColour::Window, Rgba{0, 0, 0, 0});
        setSystemColourOverride(SystemColour::WindowText, Rgba{0, 0, 0, 0});
        ActionHandler::instance().unbindWindow(frame_);
        frame_->Destroy();
        test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    void makeEditor()
    {
        frame_ = new Frame(nullptr, "code", wxDEFAULT_FRAME_STYLE);
        frame_->SetSize(wxRect(test::inputAreaFor(wxSize(420, 240)), wxSize(420, 240)));
        ActionHandler::instance().addWindow(frame_);
        auto completion = std::make_unique<RecordingCompletion>();
        completion_ = completion.get();
        editor_ = new CodeEditor(frame_, std::move(completion));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Layout();
    }
    void showFrame()
    {
        frame_->Show();
        ASSERT_TRUE(test::waitUntil([&] { return editor_->IsShownOnScreen(); }));
        test::drainEvents();
    }
    void sendKey(int key)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = key;
        down.SetEventObject(editor_);
        editor_->ProcessWindowEvent(down);
    }

    test::WxAssertCounter asserts_;
    Frame* frame_ = nullptr;
    CodeEditor* editor_ = nullptr;
    RecordingCompletion* completion_ = nullptr;
};

TEST_F(CodeEditorTest, ConstructionSetsNameMarginsTabsAndFont)
{
    EXPECT_EQ(editor_->GetName(), wxS("stcwindow"));
    EXPECT_TRUE(editor_->HasFlag(wxWANTS_CHARS));
    EXPECT_TRUE(editor_->HasFlag(wxBORDER_THEME));
    EXPECT_EQ(editor_->GetMarginType(2), wxSTC_MARGIN_SYMBOL);
    EXPECT_EQ(editor_->GetMarginMask(2), static_cast<int>(wxSTC_MASK_FOLDERS));
    EXPECT_EQ(editor_->GetMarginWidth(2), 16);
    EXPECT_TRUE(editor_->GetMarginSensitive(2));
    EXPECT_EQ(editor_->GetMarginWidth(0), 0);
    EXPECT_EQ(editor_->GetMarginWidth(1), 0);
    EXPECT_EQ(editor_->GetProperty(wxS("fold")), wxS("0"));
    EXPECT_EQ(editor_->GetTabWidth(), 4);
    EXPECT_EQ(editor_->GetIndent(), 4);
    EXPECT_FALSE(editor_->GetUseTabs());
    EXPECT_TRUE(editor_->GetTabIndents());
    EXPECT_TRUE(editor_->GetBackSpaceUnIndents());
    EXPECT_EQ(editor_->GetMouseDwellTime(), 500);
    EXPECT_EQ(editor_->GetWrapMode(), wxSTC_WRAP_NONE);
    // The script's text is as large as the program's other text.
    const int points = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    for (const int style : {0, 31, wxSTC_STYLE_DEFAULT, CodeEditor::kCallTipStyle}) {
        EXPECT_EQ(editor_->StyleGetFaceName(style), wxS("DejaVu Sans Mono")) << style;
        EXPECT_EQ(editor_->StyleGetSize(style), points) << style;
    }
}

TEST_F(CodeEditorTest, PalettesFollowTheThemeAndColourTheEditor)
{
    struct Case {
        size_t entry;
        unsigned light;
        unsigned dark;
    };
    const Case owned[] = {
        {3, 0x1E90FF, 0x66CDAA}, {4, 0x008000, 0xD69D85}, {5, 0x2F4F4F, 0x9CDCFE}, {6, 0xDA70D6, 0xB5CEA8},
        {7, 0xFF0000, 0xF14C4C}, {8, 0x708090, 0xFFD700}, {9, 0xA9A9A9, 0x6A9955}, {10, 0x008080, 0xDCDCAA},
        {11, 0xB8860B, 0xBEB7FF}, {12, 0xFFA500, 0x8CDCFE}, {13, 0xFF0000, 0xF14C4C}, {15, 0x808080, 0x808080},
    };
    for (const Case& c : owned) {
        EXPECT_EQ(editor_->palette().colour(c.entry), rgb(c.light)) << c.entry;
        EXPECT_EQ(editor_->darkPalette().colour(c.entry), rgb(c.dark)) << c.entry;
    }
    EXPECT_EQ(editor_->palette().colour(14), rgb(0xA9A9A9));
    EXPECT_EQ(editor_->palette().colour(0), systemColour(SystemColour::Window));
    EXPECT_EQ(editor_->palette().colour(2), systemColour(SystemColour::WindowText));
    EXPECT_EQ(editor_->StyleGetBackground(wxSTC_STYLE_DEFAULT), systemColour(SystemColour::Window));
    EXPECT_EQ(editor_->StyleGetForeground(7), systemColour(SystemColour::WindowText));
    EXPECT_EQ(editor_->IndicatorGetForeground(0), rgb(0xFF0000));
    EXPECT_EQ(editor_->StyleGetForeground(wxSTC_STYLE_INDENTGUIDE), rgb(0xA9A9A9));
    editor_->SetText(wxS("x := sin(t) * 2;\ny := x + 1;\n"));
    showFrame();
    ASSERT_TRUE(test::saveControlPng(*editor_, wxS("CodeEditor")));
    frame_->Destroy();

    test::ScopedTheme dark(true);
    makeEditor();
    EXPECT_TRUE(editor_->HasFlag(wxBORDER_SIMPLE));
    EXPECT_EQ(editor_->palette().colour(3), rgb(0x66CDAA));
    EXPECT_EQ(editor_->palette().colour(14), systemColour(SystemColour::ButtonFace));
    EXPECT_EQ(editor_->StyleGetBackground(wxSTC_STYLE_DEFAULT), systemColour(SystemColour::Window));
    EXPECT_EQ(editor_->StyleGetForeground(0), systemColour(SystemColour::WindowText));
    EXPECT_EQ(editor_->IndicatorGetForeground(0), rgb(0xF14C4C));
    editor_->SetText(wxS("x := sin(t) * 2;\ny := x + 1;\n"));
    showFrame();
    ASSERT_TRUE(test::saveControlPng(*editor_, wxS("CodeEditor-dark")));
}

TEST_F(CodeEditorTest, ReplaceTypedReplacesFromTheStartAndLeavesTheCaretAfter)
{
    struct Case {
        const char* before;
        int start;
        int caret;
        const char16_t* replacement;
        const char* after;
        int caretAfter;
        const char* what;
    };
    const Case cases[] = {
        {"x = si", 4, 6, u"sin(", "x = sin(", 8, "caret after the start"},
        {"x = ", 4, 4, u"cos(", "x = cos(", 8, "caret at the start: inserted"},
        {"a + b", 0, 0, u"q", "qa + b", 1, "insertion at the beginning"},
        {"v = t", 4, 5, u"\u03C4", "v = \xCF\x84", 6, "positions count UTF-8 bytes"},
    };
    showFrame();
    for (const Case& c : cases) {
        editor_->SetText(wxString::FromUTF8(c.before));
        editor_->setCaret(c.start);
        editor_->startAutoComplete(c.start);
        editor_->setCaret(c.caret);
        editor_->replaceTyped(String(c.replacement));
        EXPECT_EQ(editor_->GetText(), wxString::FromUTF8(c.after)) << c.what;
        EXPECT_EQ(editor_->caretPosition(), c.caretAfter) << c.what;
        EXPECT_EQ(editor_->GetSelectionStart(), editor_->GetSelectionEnd()) << c.what;
    }
}

TEST_F(CodeEditorTest, InsertAtCaretReplacesTheSelection)
{
    editor_->SetText(wxS("abc"));
    editor_->SetSelection(1, 2);
    editor_->insertAtCaret(u"XY");
    EXPECT_EQ(editor_->GetText(), wxS("aXYc"));
    EXPECT_EQ(editor_->caretPosition(), 3);
}

TEST_F(CodeEditorTest, CompletionFollowsTheCaretAndClosesBeforeItsStart)
{
    int cancelled = 0;
    int changes = 0;
    editor_->autoCompleteCancelled.connect([&] { ++cancelled; });
    editor_->textChanged.connect([&] { ++changes; });
    showFrame();
    editor_->SetText(wxS("y = ab"));
    changes = 0;
    editor_->setCaret(6);
    editor_->startAutoComplete(4);
    ASSERT_EQ(completion_->texts, (std::vector<String>{u"ab"}));
    EXPECT_EQ(completion_->forgotten, 1);
    EXPECT_EQ(completion_->lastData, static_cast<void*>(editor_));
    const wxRect anchor = editor_->completionAnchor(6);
    EXPECT_EQ(completion_->lastAnchor, anchor);
    EXPECT_EQ(anchor.width, 16);
    EXPECT_EQ(anchor.height, editor_->TextHeight(0));
    EXPECT_EQ(anchor.GetTopLeft(), editor_->ClientToScreen(editor_->PointFromPosition(6)));

    // Typing refreshes the list with the longer text, once the edit is done.
    editor_->AddText(wxS("s"));
    ASSERT_TRUE(test::waitUntil([&] { return completion_->texts.back() == String(u"abs"); }));
    EXPECT_GE(changes, 1);

    // Keys go to the list while it is shown.
    sendKey(WXK_DOWN);
    EXPECT_EQ(completion_->keys, (std::vector<int>{WXK_DOWN}));

    // Backspace from the start: the caret is before it, the list closes and says so.
    editor_->setCaret(4);
    editor_->DeleteBack();
    ASSERT_TRUE(test::waitUntil([&] { return !editor_->isAutoCompleteShown(); }));
    EXPECT_EQ(cancelled, 1);
    // Closed stays closed.
    editor_->cancelAutoComplete();
    EXPECT_EQ(cancelled, 1);
}

TEST_F(CodeEditorTest, AcceptEmitsTheCurrentRowOnceAndCloses)
{
    std::vector<int> rows;
    editor_->autoCompleteAccepted().connect([&](const ModelIndex& index) { rows.push_back(index.row()); });
    int cancelled = 0;
    editor_->autoCompleteCancelled.connect([&] { ++cancelled; });
    showFrame();
    editor_->SetText(wxS("s"));
    editor_->setCaret(1);
    editor_->startAutoComplete(0);
    completion_->current = ModelIndex(2, 0);
    editor_->acceptAutoComplete();
    EXPECT_EQ(rows, (std::vector<int>{2}));
    EXPECT_FALSE(editor_->isAutoCompleteShown());
    EXPECT_EQ(cancelled, 1);

    // Without a current row nothing is accepted; closed, nothing at all.
    editor_->startAutoComplete(0);
    completion_->current = ModelIndex();
    editor_->acceptAutoComplete();
    editor_->acceptAutoComplete();
    EXPECT_EQ(rows, (std::vector<int>{2}));
    EXPECT_EQ(cancelled, 2);
}

TEST_F(CodeEditorTest, ItsOwnListShowsEveryRowFollowsTheTypedTextAndAcceptsOnce)
{
    auto* own = new CodeEditor(frame_);
    frame_->GetSizer()->Add(own);
    showFrame();
    AutoCompleteHandler* list = own->ownAutoComplete();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(own->autoCompleteHandler(), nullptr);
    EXPECT_EQ(list->filterMode(), AutoCompleteHandler::kFilterNone);
    test::NamesModel names({"abs", "acos", "sin"});
    own->setAutoCompleteModel(&names);
    EXPECT_EQ(own->autoCompleteModel(), &names);

    own->SetText(wxS("y = a"));
    own->setCaret(5);
    own->startAutoComplete(4);
    ASSERT_TRUE(own->isAutoCompleteShown());
    EXPECT_EQ(list->lastText(), String(u"a"));
    EXPECT_EQ(list->matches().size(), 3U);
    ASSERT_NE(list->popupWindow(), nullptr);
    ASSERT_TRUE(test::saveControlPng(*list->popupWindow(), wxS("CodeEditor-completion")));

    own->AddText(wxS("c"));
    ASSERT_TRUE(test::waitUntil([&] { return list->lastText() == String(u"ac"); }));
    EXPECT_EQ(list->matches().size(), 3U);

    std::vector<ModelIndex> accepted;
    own->autoCompleteAccepted().connect([&](const ModelIndex& index) { accepted.push_back(index); });
    own->acceptAutoComplete();
    ASSERT_EQ(accepted.size(), 1U);
    EXPECT_TRUE(accepted.front().isValid());
    EXPECT_FALSE(own->isAutoCompleteShown());
    own->acceptAutoComplete();
    EXPECT_EQ(accepted.size(), 1U);
    own->setAutoCompleteModel(nullptr);
}

TEST_F(CodeEditorTest, ACallTipClosesOnAClickElsewhere)
{
    showFrame();
    editor_->SetText(wxS("y = sin(x)"));
    editor_->setCaret(8);
    editor_->showCallTip(u"sin(angle)", 4, true);
    ASSERT_TRUE(editor_->isCallTipShown());
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(editor_);
    click.SetPosition(wxPoint(1, 1));
    editor_->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(editor_->isCallTipShown());
    // Closing again after the pop-up closed itself is harmless.
    editor_->hideCallTip();
    EXPECT_EQ(editor_->callTipWindow(), nullptr);
}

TEST_F(CodeEditorTest, WithoutACompletionListTheCompletionCallsDoNothing)
{
    auto* plain = new CodeEditor(frame_, nullptr);
    frame_->GetSizer()->Add(plain);
    showFrame();
    int cancelled = 0;
    plain->autoCompleteCancelled.connect([&] { ++cancelled; });
    plain->SetText(wxS("ab"));
    plain->setCaret(2);
    plain->startAutoComplete(0);
    plain->updateAutoComplete();
    plain->acceptAutoComplete();
    plain->cancelAutoComplete();
    plain->setAutoCompleteModel(nullptr);
    EXPECT_FALSE(plain->isAutoCompleteShown());
    EXPECT_EQ(plain->autoCompleteModel(), nullptr);
    EXPECT_EQ(plain->autoCompleteHandler(), nullptr);
    EXPECT_EQ(cancelled, 0);
    plain->replaceTyped(u"abs");
    EXPECT_EQ(plain->GetText(), wxS("abs"));
}

TEST_F(CodeEditorTest, EscapeClosesListAndTipOrReachesTheEditor)
{
    showFrame();
    editor_->SetText(wxS("abc"));
    // Scintilla's own list shows whether Escape reached the base control.
    editor_->AutoCompShow(0, wxS("alpha beta"));
    ASSERT_TRUE(editor_->AutoCompActive());
    sendKey(WXK_ESCAPE);
    EXPECT_FALSE(editor_->AutoCompActive()) << "nothing of ours open: the base control has it";

    editor_->showCallTip(u"sin(x)", 1, true);
    editor_->startAutoComplete(0);
    EXPECT_FALSE(editor_->isCallTipShown()) << "opening the list hides the tip";
    editor_->showCallTip(u"sin(x)", 1, true);
    ASSERT_TRUE(editor_->isCallTipShown());
    editor_->AutoCompShow(0, wxS("alpha beta"));
    sendKey(WXK_ESCAPE);
    EXPECT_TRUE(editor_->AutoCompActive()) << "ours took it";
    EXPECT_FALSE(editor_->isAutoCompleteShown());
    EXPECT_FALSE(editor_->isCallTipShown());
}

TEST_F(CodeEditorTest, EscapeForAnOpenTipNeverReachesTheWindowAbove)
{
    int framesEscapes = 0;
    frame_->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            ++framesEscapes;
        event.Skip();
    });
    const auto hook = [&] {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(editor_);
        editor_->ProcessWindowEvent(escape);
    };
    showFrame();
    editor_->SetText(wxS("abc"));
    editor_->showCallTip(u"tip", 0, true);
    hook();
    EXPECT_FALSE(editor_->isCallTipShown());
    EXPECT_EQ(framesEscapes, 0);
    hook();
    EXPECT_EQ(framesEscapes, 1) << "nothing open: a dialog may close on it";
}

TEST_F(CodeEditorTest, FoldMarginClicksToggleOnlyFoldHeaders)
{
    editor_->SetLexer(wxSTC_LEX_CPP);
    editor_->SetProperty(wxS("fold"), wxS("1"));
    editor_->SetText(wxS("if (a) {\n    b;\n    c;\n}\nd;\n"));
    editor_->Colourise(0, -1);
    ASSERT_NE(editor_->GetFoldLevel(0) & wxSTC_FOLDLEVELHEADERFLAG, 0);
    const auto click = [&](int margin, int line) {
        wxStyledTextEvent event(wxEVT_STC_MARGINCLICK, editor_->GetId());
        event.SetEventObject(editor_);
        event.SetMargin(margin);
        event.SetPosition(editor_->PositionFromLine(line));
        editor_->ProcessWindowEvent(event);
    };
    click(2, 1);
    EXPECT_TRUE(editor_->GetFoldExpanded(0));
    EXPECT_TRUE(editor_->GetLineVisible(1));
    click(1, 0);
    EXPECT_TRUE(editor_->GetFoldExpanded(0));
    click(2, 0);
    EXPECT_FALSE(editor_->GetFoldExpanded(0));
    EXPECT_FALSE(editor_->GetLineVisible(1));
    EXPECT_TRUE(editor_->GetLineVisible(4));
    click(2, 0);
    EXPECT_TRUE(editor_->GetFoldExpanded(0));
    EXPECT_TRUE(editor_->GetLineVisible(1));
}

TEST_F(CodeEditorTest, CallTipSitsUnderItsLineAndFollowsTheCaretDown)
{
    showFrame();
    editor_->SetText(wxS("y = sin(x)"));
    editor_->setCaret(8);
    editor_->showCallTip(u"sin(angle): the sine of angle, in radians", 4, true);
    ASSERT_TRUE(editor_->isCallTipShown());
    wxWindow* tip = editor_->callTipWindow();
    ASSERT_NE(tip, nullptr);
    const int lineBottom = editor_->PointFromPosition(0).y + editor_->TextHeight(0);
    EXPECT_EQ(tip->GetPosition(), editor_->ClientToScreen(wxPoint(editor_->PointFromPosition(4).x, lineBottom)));
    const int x = tip->GetPosition().x;
    ASSERT_NE(editor_->callTipPanel(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return editor_->callTipPanel()->IsShownOnScreen(); }));
    test::drainEvents();
    ASSERT_TRUE(test::saveControlPng(*tip, wxS("CodeEditor-calltip")));

    // A line break typed at the caret: the tip moves down with it.
    editor_->AddText(wxS("\n"));
    ASSERT_TRUE(test::waitUntil([&] { return tip->GetPosition().y > editor_->ClientToScreen(wxPoint(0, lineBottom)).y; }));
    const int secondBottom = editor_->PointFromPosition(editor_->PositionFromLine(1)).y + editor_->TextHeight(1);
    EXPECT_EQ(tip->GetPosition(), wxPoint(x, editor_->ClientToScreen(wxPoint(0, secondBottom)).y));

    editor_->hideCallTip();
    EXPECT_FALSE(editor_->isCallTipShown());
    EXPECT_EQ(editor_->callTipWindow(), nullptr);
}

TEST_F(CodeEditorTest, OwnScrollBarsTakeTheEditorsRanges)
{
    auto* vertical = new wxScrollBar(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    auto* horizontal = new wxScrollBar(frame_, wxID_ANY);
    editor_->useScrollBars(vertical, horizontal);
    showFrame();
    wxString lines;
    for (int i = 0; i < 100; ++i)
        lines << wxS("a line that is long enough to need a horizontal scroll bar somewhere\n");
    editor_->SetText(lines);
    ASSERT_TRUE(test::waitUntil([&] { return vertical->GetRange() >= 100; }));
    editor_->ScrollToLine(50);
    ASSERT_TRUE(test::waitUntil([&] { return vertical->GetThumbPosition() == 50; }));
    editor_->useScrollBars(nullptr, nullptr);
}

TEST_F(CodeEditorTest, TheLightEditorKeepsTheToolkitsBars)
{
    EXPECT_EQ(editor_->verticalBar(), nullptr);
    EXPECT_EQ(editor_->horizontalBar(), nullptr);
    EXPECT_EQ(editor_->GetRect(), wxRect(wxPoint(0, 0), frame_->GetClientSize()));
}

TEST_F(CodeEditorTest, ADarkEditorScrollsByItsOwnBarsBesideTheText)
{
    const auto mouse = [](ScrollBar* bar, wxEventType type, wxPoint point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(bar);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
        bar->GetEventHandler()->ProcessEvent(event);
    };
    frame_->Destroy();
    setSystemColourOverride(SystemColour::Window, Rgba{30, 30, 30, 255});
    setSystemColourOverride(SystemColour::WindowText, Rgba{220, 220, 220, 255});
    App::instance()->setDarkTheme(1);
    makeEditor();
    App::instance()->setDarkTheme(0); // the theme at construction counts
    ScrollBar* vertical = editor_->verticalBar();
    ScrollBar* horizontal = editor_->horizontalBar();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical->skin(), nullptr);
    ASSERT_NE(horizontal->skin(), nullptr);
    int parentScrolls = 0;
    frame_->Bind(wxEVT_SCROLL_CHANGED, [&](wxScrollEvent& event) {
        ++parentScrolls;
        event.Skip();
    });
    showFrame();

    // The bars hold the right and bottom edges of the sizer's rectangle, and
    // follow when it changes.
    const auto expectLayout = [&] {
        const wxSize client = frame_->GetClientSize();
        const int across = vertical->GetBestSize().x;
        const int down = horizontal->GetBestSize().y;
        EXPECT_EQ(editor_->GetRect(), wxRect(0, 0, client.x - across, client.y - down));
        EXPECT_EQ(vertical->GetRect(), wxRect(client.x - across, 0, across, client.y - down));
        EXPECT_EQ(horizontal->GetRect(), wxRect(0, client.y - down, client.x - across, down));
    };
    expectLayout();
    frame_->SetSize(wxSize(480, 300));
    frame_->Layout();
    expectLayout();

    wxString lines;
    for (int i = 0; i < 200; ++i)
        lines << wxString::Format(wxS("%03d a line that is long enough to need a horizontal scroll bar somewhere\n"), i);
    editor_->SetText(lines);
    ASSERT_TRUE(test::waitUntil([&] { return vertical->GetRange() >= 200; }));
    test::drainEvents();
    EXPECT_EQ(vertical->GetPageSize(), editor_->LinesOnScreen());

    // A click on the track below the thumb pages the text down.
    const wxSize barSize = vertical->GetClientSize();
    mouse(vertical, wxEVT_LEFT_DOWN, wxPoint(2, barSize.y - 30));
    mouse(vertical, wxEVT_LEFT_UP, wxPoint(2, barSize.y - 30));
    EXPECT_GT(editor_->GetFirstVisibleLine(), 0);
    EXPECT_EQ(editor_->GetFirstVisibleLine(), vertical->GetThumbPosition());

    // Dragging the thumb scrolls along; a lost capture ends the drag.
    const wxRect thumb = vertical->skin()->thumb();
    const wxPoint grip = thumb.GetPosition() + wxPoint(2, 2);
    mouse(vertical, wxEVT_LEFT_DOWN, grip);
    mouse(vertical, wxEVT_MOTION, grip + wxPoint(0, 40));
    const int dragged = vertical->GetThumbPosition();
    EXPECT_GT(dragged, editor_->LinesOnScreen());
    EXPECT_EQ(editor_->GetFirstVisibleLine(), dragged);
    wxMouseCaptureLostEvent lost(vertical->GetId());
    vertical->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(vertical->skin()->tracking);
    EXPECT_FALSE(vertical->HasCapture());
    mouse(vertical, wxEVT_MOTION, grip + wxPoint(0, 80));
    EXPECT_EQ(vertical->GetThumbPosition(), dragged);
    EXPECT_EQ(editor_->GetFirstVisibleLine(), dragged);

    // The horizontal bar moves the text sideways.
    ASSERT_TRUE(horizontal->trackThumb(40));
    EXPECT_EQ(editor_->GetXOffset(), 40);
    EXPECT_EQ(parentScrolls, 0) << "the bars' events end at the editor";

    // Typing past the end brings the bar along.
    editor_->SetFocus();
    editor_->DocumentEnd();
    for (int i = 0; i < 5; ++i)
        editor_->NewLine();
    editor_->AddText(wxS("end"));
    test::drainEvents();
    EXPECT_EQ(editor_->GetFirstVisibleLine(), vertical->maxThumbPosition());
    EXPECT_EQ(vertical->GetThumbPosition(), vertical->maxThumbPosition());
    EXPECT_GE(vertical->GetRange(), 205);
    editor_->Refresh();
    editor_->Update();
    ASSERT_TRUE(test::saveControlPng(*frame_, wxS("CodeEditor-dark-bars")));

    // Hidden with the editor; gone with it.
    editor_->Hide();
    EXPECT_FALSE(vertical->IsShown());
    EXPECT_FALSE(horizontal->IsShown());
    const wxWeakRef<ScrollBar> alive(vertical);
    editor_->Destroy();
    editor_ = nullptr;
    test::drainEvents();
    EXPECT_FALSE(alive);
}

TEST_F(CodeEditorTest, EditingKeysReachTheEditorBeforeTheFramesShortcuts)
{
    Action letter;
    Action duplicate;
    int letterRuns = 0;
    int duplicateRuns = 0;
    letter.set(frame_, u"Quick");
    letter.setAccelerator(wxACCEL_NORMAL, 'Q');
    letter.triggered().connect([&](bool, ActionEventArgs& args) {
        ++letterRuns;
        args.handled = true;
    });
    duplicate.set(frame_, u"Duplicate");
    duplicate.setAccelerator(wxACCEL_CTRL, 'D');
    duplicate.triggered().connect([&](bool, ActionEventArgs& args) {
        ++duplicateRuns;
        args.handled = true;
    });
    ActionHandler::instance().refresh();
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*editor_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'q'));
    ASSERT_TRUE(arrivals.type(sim, 'Q', wxMOD_SHIFT));
    // Scintilla's Ctrl+D duplicates the line.
    ASSERT_TRUE(arrivals.type(sim, 'd', wxMOD_CONTROL));
    test::drainEvents();
    EXPECT_EQ(editor_->GetText(), wxS("qQ\nqQ"));
    EXPECT_EQ(letterRuns, 0);
    EXPECT_EQ(duplicateRuns, 0);
}

} // namespace
