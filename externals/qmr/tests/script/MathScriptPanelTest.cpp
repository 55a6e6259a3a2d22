/*
 * Drives a MathScriptPanel inside a real wx frame and checks what a user of the formula editor
 * would see: colours, completion lists, call tips, hover hints and indentation. A table built in
 * memory reaches the panel through a provider, and its names decide what is coloured and offered.
 * SetUp builds the panel without attaching that provider, so a test that needs names calls
 * setMathInfo first. Popup tests then show the frame, set a script with the caret at its end and
 * send the events a key or the mouse would cause. TearDown destroys the frame and fails on wx
 * asserts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/grammar/MathScriptLexer.h"
#include "qmr/script/MathScriptPanel.h"
#include "zarn/gui/wx/code/CallTipPanel.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

namespace qmr {
namespace {

using zarn::gui::wx::CodeEditor;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;

// A provider that hands out the table a test gives it.
class TestMathInfoProvider final : public MathInfoProvider, public zarn::GuardedObject {
public:
    // Hands out whatever info holds at the time of the call, so a test can swap the table and then
    // emit mathInfoChanged to make the panel fetch the new one.
    MathInfoRef& getMathInfo(MathInfoRef& out) const override
    {
        out = info;
        return out;
    }
    void collectLogFiles(std::vector<LogFile*>&) override {}
    zarn::GuardedObject& guardedObject() override { return *this; }

    // Counts the live slots of the signal, which lets a test see whether a panel has connected
    // twice or failed to disconnect.
    std::size_t connections() const { return mathInfoChanged.impl()->liveSlotCount(); }

    MathInfoRef info;
};

void addFunction(ConstMathFunctionModel& model, const char16_t* name, int32_t count, const char16_t* signature,
                 const char16_t* help, bool enabled = true)
{
    zarn::RCPtr<MathFunction> function(new MathFunction(name, count, signature, help, 0));
    // The flag is set while the function is still reachable as non-const; the model takes it as a
    // pointer to const.
    function->enabled = enabled;
    model.append(zarn::RCPtrConst<MathFunction>(function));
}

std::shared_ptr<LogChannelInfo> channel(const char16_t* name, const char16_t* unit, const char16_t* quantity)
{
    auto info = LogChannelInfo::create();
    info->name = name;
    info->setUnits(zarn::units::UnitID(unit, quantity));
    return info;
}

// Two channels with units, three quantities, a few functions (one with two
// overloads, one disabled) and two constants.
MathInfoRef testMathInfo()
{
    zarn::RCPtr<MathInfo> info(new MathInfo);
    zarn::RCPtr<ConstMathFunctionModel> functions(new ConstMathFunctionModel);
    addFunction(*functions, u"sin", 1, u"sin(x)", u"Sine of x.");
    addFunction(*functions, u"max", 2, u"max(a, b)", u"Larger of two.");
    addFunction(*functions, u"sqrt", 1, u"sqrt(x)", u"");
    addFunction(*functions, u"min", 2, u"min(a, b)", u"Smaller of two.");
    // A second "max" under another argument count makes an overload. It has no help text, so its
    // part of a tip is the signature line alone.
    addFunction(*functions, u"max", -1, u"max(...)", u"");
    addFunction(*functions, u"avg", 2, u"avg(a, b)", u"Mean.", false);
    info->functions = zarn::RCPtrConst<ConstMathFunctionModel>(functions);
    info->constants = {MathConstant::real(u"PI", 3.14159), MathConstant::real(u"E", 2.71828)};
    info->units = zarn::units::UnitSystem::create();
    zarn::units::UnitsModel& table = info->units->active();
    table.clear();
    zarn::units::UnitQuantity& speed = table.addQuantity(u"speed", u"Speed");
    speed.addUnit(zarn::units::Unit(u"Kilometres per hour", u"km/h", u"km/h", 1, 0));
    speed.addUnit(zarn::units::Unit(u"Miles per hour", u"mph", u"mph", 0.621371, 0));
    zarn::units::UnitQuantity& temperature = table.addQuantity(u"temperature", u"Temperature");
    // The second and third texts differ here on purpose of the tests: completion lists are
    // expected to show the third, "degC", and not "C".
    temperature.addUnit(zarn::units::Unit(u"Degrees Celsius", u"C", u"degC", 1, 0));
    temperature.addUnit(zarn::units::Unit(u"Degrees Fahrenheit", u"F", u"degF", 1.8, 32));
    zarn::units::UnitQuantity& length = table.addQuantity(u"length", u"Length");
    length.addUnit(zarn::units::Unit(u"Metre", u"m", u"m", 1, 0));
    length.addUnit(zarn::units::Unit(u"Kilometre", u"km", u"km", 0.001, 0));
    // The names are out of order and "Oil Temp" occurs twice, while the channel list is expected
    // to come out sorted with one row per name.
    info->channels = {channel(u"Oil Temp", u"degC", u"temperature"), channel(u"Engine Speed", u"km/h", u"speed"),
                      channel(u"Oil Temp", u"degC", u"temperature")};
    return MathInfoRef(info);
}

std::vector<std::string> rowsOf(const zarn::Model* model)
{
    // A null model gives an empty list, so a comparison fails with a readable difference instead
    // of a crash.
    std::vector<std::string> rows;
    if (model == nullptr)
        return rows;
    for (int row = 0; row < model->rowCount(zarn::ModelIndex::invalid()); ++row)
        rows.push_back(zarn::toUtf8(model->text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
    return rows;
}

// Sample for the saved pictures. It mixes a comment, channels, a unit, numbers, operators, a
// function, a constant and variables, so that one image shows many styles at once.
const char kColouredScript[] =
    "# engine speed in km/h\n"
    "'Engine Speed' * [km/h] / 3.6\n"
    "$1 = max(sin(PI * x), 0x1F) + y2\n"
    "Y = 'Oil Temp' <= 120 || &5";

// Members are constructed before SetUp and destroyed after TearDown, so the input lock, the assert
// counter and the provider outlive the windows that a test creates.
class MathScriptPanelTest : public zarn::test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        // The lexer is registered before the first panel exists. The provider gets its table here
        // but is not attached, which leaves a test free to look at a panel without one.
        registerMathLexer();
        provider_.info = testMathInfo();
        makePanel();
    }
    void TearDown() override
    {
        // Destroying a frame is deferred by wx, so pending events must be drained before the count
        // is read; asserts raised while the windows go away are then included.
        frame_->Destroy();
        zarn::test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    void makePanel()
    {
        // Overwrites frame_, panel_ and editor_. A test that calls this a second time has to
        // destroy the old frame first, because TearDown reaches only the latest one.
        frame_ = new wxFrame(nullptr, wxID_ANY, "maths", zarn::test::inputAreaFor(wxSize(480, 200)), wxSize(480, 200));
        panel_ = new MathScriptPanel(frame_);
        editor_ = panel_->editor();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Layout();
    }
    void showFrame()
    {
        frame_->Show();
        // A fresh window may take a few event rounds to appear, and popups are placed against a
        // visible editor, so the helper waits before any key is sent.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return editor_->IsShownOnScreen(); }));
        zarn::test::drainEvents();
    }
    void setScript(const char* text)
    {
        editor_->SetText(wxString::FromUTF8(text));
        // Completion and call tips depend on the text before the caret, and replacing the text
        // does not put the caret at its end.
        editor_->GotoPos(editor_->GetLength());
    }
    // As a user's key: the character goes in, then the editor reports it.
    void type(char c)
    {
        // The character must be in the text, with the caret behind it, before the event is
        // processed, because the handler looks at the text up to the caret.
        editor_->AddText(wxString(wxUniChar(c)));
        wxStyledTextEvent added(wxEVT_STC_CHARADDED, editor_->GetId());
        added.SetEventObject(editor_);
        added.SetKey(c);
        editor_->ProcessWindowEvent(added);
        zarn::test::drainEvents();
    }
    void pressCtrlSpace()
    {
        // Sends the key-down event alone, so no space enters the text and the script stays as the
        // test set it.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_SPACE;
        down.m_controlDown = true;
        down.SetEventObject(editor_);
        editor_->ProcessWindowEvent(down);
        zarn::test::drainEvents();
    }
    std::string text() const { return zarn::toUtf8(panel_->getText()); }
    std::string callTip() const
    {
        // A hidden tip reads as an empty string, so the tests write "" where no tip may be shown.
        if (!editor_->isCallTipShown() || editor_->callTipPanel() == nullptr)
            return {};
        return editor_->callTipPanel()->label()->GetLabel().utf8_string();
    }
    std::string editorStyles()
    {
        // Styles the whole text first, then writes one character per position: styles 0 to 9 as
        // digits, 10 as 'a' and 11 as 'b'. For "$12" the result is "9bb", style 9 for the dollar
        // and 11 for both digits.
        editor_->Colourise(0, -1);
        std::string styles;
        for (int at = 0; at < editor_->GetLength(); ++at) {
            const int style = editor_->GetStyleAt(at);
            styles.push_back(style < 10 ? static_cast<char>('0' + style) : static_cast<char>('a' + style - 10));
        }
        return styles;
    }

    zarn::test::WxAssertCounter asserts_;
    // Must outlive the panel that is connected to its signal; as a member it is still there when
    // TearDown destroys the frame.
    TestMathInfoProvider provider_;
    // These three are not owned here. The frame destroys the panel as its child, and the editor
    // belongs to the panel.
    wxFrame* frame_ = nullptr;
    MathScriptPanel* panel_ = nullptr;
    CodeEditor* editor_ = nullptr;
};

TEST_F(MathScriptPanelTest, ConstructionSetsTheEditorUp)
{
    // The container lexer means that Scintilla leaves styling to the application instead of using
    // one of its built-in lexers.
    EXPECT_EQ(editor_->GetLexer(), wxSTC_LEX_CONTAINER);
    EXPECT_EQ(editor_->GetWrapMode(), wxSTC_WRAP_WORD);
    EXPECT_FALSE(editor_->GetUseHorizontalScrollBar());
    EXPECT_GE(panel_->GetMinSize().x, 200);
    EXPECT_GE(editor_->GetMinSize().y, 80);
    EXPECT_EQ(panel_->mathInfoProvider(), nullptr);
    EXPECT_FALSE(panel_->keywords().contains(0, "sin"));
    EXPECT_FALSE(panel_->keywords().contains(2, "Y"));
    // Without a provider nothing is offered.
    setScript("'");
    panel_->showCompletions(true);
    EXPECT_FALSE(editor_->isAutoCompleteShown());
    EXPECT_EQ(panel_->functionTip(u"sin"), zarn::String());
}

TEST_F(MathScriptPanelTest, TheEditorColoursThroughTheLexerWithTheProvidersKeywords)
{
    panel_->setMathInfo(&provider_);
    EXPECT_TRUE(panel_->keywords().contains(0, "sin"));
    EXPECT_TRUE(panel_->keywords().contains(0, "max"));
    EXPECT_FALSE(panel_->keywords().contains(0, "avg"));  // disabled
    EXPECT_TRUE(panel_->keywords().contains(1, "PI"));
    EXPECT_TRUE(panel_->keywords().contains(2, "w"));

    struct Case {
        const char* script;
        const char* styles;
    };
    // In the second case sin gets 7, PI gets 8 and the plus sign 5, while the disabled avg falls
    // back to 4, the style of an unknown name. In the third, a one-letter name such as Y gets 10
    // but y2 gets 4. The fourth shows that an open quote keeps style 1 across the line break.
    const Case cases[] = {
        {"'Engine Speed' * [km/h] # note", "111111111111110502222220666666"},
        {"sin(PI) + avg", "7770880050444"},
        {"$12 $ab $ Y y2", "9bb09aa090a044"},
        {"'open\nname", "1111111111"},
        {"x = 1\n  # c\ny", "a05030006660a"},
    };
    for (const Case& c : cases) {
        setScript(c.script);
        EXPECT_EQ(editorStyles(), c.styles) << c.script;
    }
    // The editor restyles from the line of an edit.
    setScript("a\nb");
    EXPECT_EQ(editorStyles(), "404");
    // The new quote at the start is never closed, so the restyling has to run past the edited
    // line: the break and the b turn from "04" to "11" as well.
    editor_->InsertText(0, "'");
    EXPECT_EQ(editorStyles(), "1111");
}

TEST_F(MathScriptPanelTest, StylesTakeTheSchemeSlotsOfEachTheme)
{
    struct Slot {
        int style;
        size_t slot;
    };
    // From style 2 to style 9 the slot is the style plus 3. Styles 9, 10 and 11 share slot 12, and
    // every style in the table takes slot 0 as its background.
    const Slot slots[] = {{0, 2}, {1, 3}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {7, 10}, {8, 11},
                          {9, 12}, {10, 12}, {11, 12}};
    const auto check = [&](const char* theme) {
        for (const Slot& s : slots) {
            EXPECT_EQ(editor_->StyleGetForeground(s.style), editor_->palette().colour(s.slot)) << theme << s.style;
            EXPECT_EQ(editor_->StyleGetBackground(s.style), editor_->palette().colour(0)) << theme << s.style;
        }
    };
    check("light");
    EXPECT_EQ(editor_->StyleGetForeground(1), wxColour(0x1E, 0x90, 0xFF));  // DodgerBlue
    EXPECT_EQ(editor_->StyleGetForeground(9), wxColour(0xFF, 0xA5, 0x00));  // Orange
    panel_->setMathInfo(&provider_);
    setScript(kColouredScript);
    showFrame();
    // Called for its effect: the text must be styled before the picture is taken. The returned
    // string is not needed.
    editorStyles();
    ASSERT_TRUE(zarn::test::saveControlPng(*panel_, wxS("MathScriptPanel")));
    // makePanel is about to replace the pointer, so the light frame has to be destroyed while it
    // can still be reached.
    frame_->Destroy();

    // Switched before makePanel, so the second panel is constructed under the dark theme and needs
    // no colour change event.
    zarn::test::ScopedTheme dark(true);
    makePanel();
    check("dark");
    EXPECT_EQ(editor_->StyleGetForeground(1), wxColour(0x66, 0xCD, 0xAA));  // MediumAquamarine
    EXPECT_EQ(editor_->StyleGetForeground(2), wxColour(0x9C, 0xDC, 0xFE));
    EXPECT_EQ(editor_->StyleGetForeground(5), wxColour(0xFF, 0xD7, 0x00));  // Gold
    panel_->setMathInfo(&provider_);
    setScript(kColouredScript);
    showFrame();
    editorStyles();
    ASSERT_TRUE(zarn::test::saveControlPng(*panel_, wxS("MathScriptPanel-dark")));
}

TEST_F(MathScriptPanelTest, AColourSchemeChangeTakesTheNewThemesColours)
{
    EXPECT_EQ(editor_->StyleGetForeground(2), wxColour(0x2F, 0x4F, 0x4F));  // DarkSlateGray
    zarn::test::ScopedTheme dark(true);
    // The event is sent by hand to a panel built under the light theme, so the new colours can
    // come only from its handler and not from construction.
    wxSysColourChangedEvent changed;
    changed.SetEventObject(panel_);
    panel_->ProcessWindowEvent(changed);
    EXPECT_EQ(editor_->StyleGetForeground(2), wxColour(0x9C, 0xDC, 0xFE));
    EXPECT_EQ(editor_->StyleGetForeground(7), wxColour(0xDC, 0xDC, 0xAA));
    EXPECT_EQ(editor_->StyleGetBackground(0), editor_->darkPalette().colour(0));
}

TEST_F(MathScriptPanelTest, AQuoteOpensTheChannelListAndASecondOneAcceptsIt)
{
    panel_->setMathInfo(&provider_);
    showFrame();
    setScript("x = ");
    type('\'');
    ASSERT_TRUE(panel_->isChannelListShown());
    EXPECT_EQ(rowsOf(editor_->autoCompleteModel()), (std::vector<std::string>{"Engine Speed", "Oil Temp"}));
    // The letters narrow the list to "Engine Speed". The quote that follows accepts this entry and
    // also closes the name, so the text ends in one quote and not two.
    type('E');
    type('n');
    type('\'');
    EXPECT_FALSE(editor_->isAutoCompleteShown());
    EXPECT_EQ(text(), "x = 'Engine Speed'");
    EXPECT_EQ(panel_->caretPosition(), editor_->GetLength());

    // An entry taken from the list comes with its closing quote.
    setScript("'Oi");
    panel_->showCompletions(false);
    ASSERT_TRUE(panel_->isChannelListShown());
    // The index counts rows of the full sorted model, where "Engine Speed" is row 0 and "Oil Temp"
    // row 1. The typed "Oi" is replaced by the whole name.
    editor_->autoCompleteAccepted().emit(zarn::ModelIndex(1, 0));
    EXPECT_EQ(text(), "'Oil Temp'");

    // A closing quote opens nothing.
    setScript("'Oil Temp");
    type('\'');
    EXPECT_FALSE(editor_->isAutoCompleteShown());
}

TEST_F(MathScriptPanelTest, ABracketOpensTheUnitsOfTheChannelsQuantity)
{
    panel_->setMathInfo(&provider_);
    showFrame();
    struct Case {
        const char* script;
        std::vector<std::string> units;
    };
    // A known channel before the bracket limits the list to its quantity. An unknown one, or none,
    // gives all six units in table order. In the last case km exists under length alone, so m and
    // km remain.
    const Case cases[] = {
        {"'Engine Speed", {"km/h", "mph"}},
        {"'Oil Temp", {"degC", "degF"}},
        {"'Nosuch", {"km/h", "mph", "degC", "degF", "m", "km"}},
        {"x * ", {"km/h", "mph", "degC", "degF", "m", "km"}},
        // A unit before the bracket: the quantities that have it.
        {"[km ", {"m", "km"}},
    };
    for (const Case& c : cases) {
        setScript(c.script);
        type('[');
        ASSERT_TRUE(panel_->isUnitListShown()) << c.script;
        EXPECT_EQ(rowsOf(editor_->autoCompleteModel()), c.units) << c.script;
        // Closes the list so that the next case has to open its own, and the assertion cannot pass
        // on a popup left over from this one.
        editor_->cancelAutoComplete();
    }
    setScript("x * ");
    // The letters "mp" leave mph as the match, and the closing bracket accepts it and is kept: "x
    // * [" becomes "x * [mph]".
    type('[');
    type('m');
    type('p');
    type(']');
    EXPECT_FALSE(editor_->isAutoCompleteShown());
    EXPECT_EQ(text(), "x * [mph]");
}

TEST_F(MathScriptPanelTest, CtrlSpaceOpensFunctionsAndConstantsAndAParenthesisAcceptsAndStays)
{
    panel_->setMathInfo(&provider_);
    showFrame();
    setScript("si");
    pressCtrlSpace();
    ASSERT_TRUE(panel_->isFunctionListShown());
    // Disabled functions are offered too.
    EXPECT_EQ(rowsOf(editor_->autoCompleteModel()),
              (std::vector<std::string>{"E", "PI", "avg", "max", "min", "sin", "sqrt"}));
    // The list starts where the word starts and not at the caret, so accepting sin replaces "si"
    // and the result is "sin(" with the caret at 4. In "y = m" the word starts at 4 while the
    // caret is at 5.
    EXPECT_EQ(editor_->autoCompleteStart(), 0);
    type('(');
    EXPECT_FALSE(editor_->isAutoCompleteShown());
    EXPECT_EQ(text(), "sin(");
    EXPECT_EQ(panel_->caretPosition(), 4);
    EXPECT_EQ(callTip(), "sin(x)\n\nSine of x.\n");

    // Letters and digits go on filtering.
    setScript("y = m");
    pressCtrlSpace();
    ASSERT_TRUE(panel_->isFunctionListShown());
    EXPECT_EQ(editor_->autoCompleteStart(), 4);
    type('a');
    EXPECT_TRUE(panel_->isFunctionListShown());
    EXPECT_EQ(text(), "y = ma");
}

TEST_F(MathScriptPanelTest, TheCallTipFollowsTheInnermostOpenCall)
{
    panel_->setMathInfo(&provider_);
    showFrame();
    struct Case {
        const char* script;
        const char* tip;
    };
    // A closed call drops out of the search, so "max(a, min(b, c)" leads back to max and lists
    // both overloads. An open unit bracket gives no tip until it is closed, and neither does a
    // parenthesis without a name before it. Spaces between name and parenthesis are accepted.
    const Case cases[] = {
        {"max(a, min(b, ", "min(a, b)\n\nSmaller of two.\n"},
        {"max(a, min(b, c)", "max(a, b)\n\nLarger of two.\n\nmax(...)\n"},
        {"max(a, min(b, c))", ""},
        {"max(a, [km/h", ""},
        {"max(a, [km/h] * ", "max(a, b)\n\nLarger of two.\n\nmax(...)\n"},
        {"(a + ", ""},
        {"sqrt (", "sqrt(x)\n"},
    };
    for (const Case& c : cases) {
        setScript(c.script);
        panel_->updateCallTip();
        EXPECT_EQ(callTip(), c.tip) << c.script;
    }
    // Typing goes through the same walk.
    setScript("min(b, ");
    type('c');
    EXPECT_EQ(callTip(), "min(a, b)\n\nSmaller of two.\n");
    type(')');
    EXPECT_EQ(callTip(), "");
}

TEST_F(MathScriptPanelTest, FunctionHintsShowEveryOverloadOnHover)
{
    panel_->setMathInfo(&provider_);
    showFrame();
    setScript("max(sin(x), avg(y)) + nosuch(1)");
    // A span holds start, end, name, operation and argument count, with the end excluded: max
    // covers 0 to 2, so position 3 has no hint. Two of the five give hints; avg is disabled,
    // nosuch is not in the table and x is a variable.
    std::vector<MathSourceSpan> spans = {
        {0, 3, u"max", toInt(MathOp::FunctionCall), 2},
        {4, 7, u"sin", toInt(MathOp::FunctionCall), 1},
        {12, 15, u"avg", toInt(MathOp::FunctionCall), 1},
        {22, 28, u"nosuch", toInt(MathOp::FunctionCall), 1},
        {8, 9, u"x", toInt(MathOp::Variable), 0},
    };
    panel_->setReferences(spans);
    ASSERT_EQ(panel_->functionHints().size(), 2u);
    EXPECT_EQ(panel_->hintAt(0), zarn::String(u"max(a, b)\n\nLarger of two.\n\nmax(...)\n"));
    EXPECT_EQ(panel_->hintAt(2), panel_->hintAt(0));
    EXPECT_EQ(panel_->hintAt(3), zarn::String());
    EXPECT_EQ(panel_->hintAt(5), zarn::String(u"sin(x)\n\nSine of x.\n"));
    EXPECT_EQ(panel_->hintAt(13), zarn::String());

    // The owner's hints come first and go with clearHints.
    panel_->addHint(4, 3, u"own");
    panel_->addHint(10, 1, u"comma");
    ASSERT_EQ(panel_->hints().size(), 2u);
    EXPECT_EQ(panel_->hintAt(5), zarn::String(u"own\n\nsin(x)\n\nSine of x.\n"));
    EXPECT_EQ(panel_->hintAt(10), zarn::String(u"comma"));
    panel_->clearHints();
    EXPECT_TRUE(panel_->hints().empty());
    EXPECT_EQ(panel_->hintAt(10), zarn::String());

    // Scintilla reports a resting mouse as dwell events. Position 1 lies inside max, whose
    // function hint is still there after clearHints.
    wxStyledTextEvent hover(wxEVT_STC_DWELLSTART, editor_->GetId());
    hover.SetEventObject(editor_);
    hover.SetPosition(1);
    editor_->ProcessWindowEvent(hover);
    EXPECT_EQ(callTip(), "max(a, b)\n\nLarger of two.\n\nmax(...)\n");
    wxStyledTextEvent leave(wxEVT_STC_DWELLEND, editor_->GetId());
    leave.SetEventObject(editor_);
    editor_->ProcessWindowEvent(leave);
    EXPECT_FALSE(editor_->isCallTipShown());
    // Position -1 stands for a mouse that is not over any text, so the handler must not look for a
    // hint there.
    hover.SetPosition(-1);
    editor_->ProcessWindowEvent(hover);
    EXPECT_FALSE(editor_->isCallTipShown());

    // Without a provider there are no hints.
    panel_->setMathInfo(nullptr);
    panel_->setReferences(spans);
    EXPECT_TRUE(panel_->functionHints().empty());
}

TEST_F(MathScriptPanelTest, TheProvidersSignalRefreshesKeywordsAndColours)
{
    int changes = 0;
    panel_->changed.connect([&] { ++changes; });
    panel_->setMathInfo(&provider_);
    EXPECT_EQ(changes, 1);
    // Before the swap cos is an unknown name and gets 4; once the provider hands out a table that
    // contains it, the same text is expected to give 7.
    setScript("cos(1)");
    EXPECT_EQ(editorStyles(), "444030");

    zarn::RCPtr<MathInfo> other(new MathInfo);
    zarn::RCPtr<ConstMathFunctionModel> functions(new ConstMathFunctionModel);
    addFunction(*functions, u"cos", 1, u"cos(x)", u"");
    other->functions = zarn::RCPtrConst<ConstMathFunctionModel>(functions);
    provider_.info = MathInfoRef(other);
    provider_.mathInfoChanged.emit();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(panel_->mathInfo().get(), other.get());
    EXPECT_TRUE(panel_->keywords().contains(0, "cos"));
    EXPECT_FALSE(panel_->keywords().contains(0, "sin"));
    EXPECT_FALSE(panel_->keywords().contains(1, "PI"));
    EXPECT_EQ(editorStyles(), "777030");
}

TEST_F(MathScriptPanelTest, OneConnectionPerProviderAndNoneToAPreviousOne)
{
    TestMathInfoProvider second;
    second.info = testMathInfo();
    panel_->setMathInfo(&provider_);
    // Attaching the same provider again must not add a second slot, or one signal would refresh
    // the panel twice.
    panel_->setMathInfo(&provider_);
    EXPECT_EQ(provider_.connections(), 1u);
    panel_->setMathInfo(&second);
    EXPECT_EQ(provider_.connections(), 0u);
    EXPECT_EQ(second.connections(), 1u);
    panel_->setMathInfo(nullptr);
    EXPECT_EQ(second.connections(), 0u);
    EXPECT_FALSE(panel_->mathInfo());
    EXPECT_FALSE(panel_->keywords().contains(0, "sin"));

    // A panel that is gone is not called.
    panel_->setMathInfo(&second);
    // From here panel_ and editor_ point to destroyed windows and must not be used. The frame
    // stays valid for TearDown.
    panel_->Destroy();
    zarn::test::drainEvents();
    second.mathInfoChanged.emit();
    EXPECT_EQ(second.connections(), 0u);
}

TEST_F(MathScriptPanelTest, ANewLineTakesTheIndentationOfTheLineBefore)
{
    panel_->setMathInfo(&provider_);
    struct Case {
        const char* script;
        const char* after;
        int caret;
    };
    // In the first case the script has 9 characters; the line break makes 10 and the four copied
    // spaces put the caret at 14. Without indentation the caret stops right behind the break.
    const Case cases[] = {
        {"    x = 1", "    x = 1\n    ", 14},
        {"x = 1", "x = 1\n", 6},
        {"", "\n", 1},
    };
    for (const Case& c : cases) {
        setScript(c.script);
        type('\n');
        EXPECT_EQ(text(), c.after) << c.script;
        EXPECT_EQ(panel_->caretPosition(), c.caret) << c.script;
    }
}

} // namespace
} // namespace qmr
