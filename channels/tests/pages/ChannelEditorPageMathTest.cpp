// The maths page as a user drives it: the input rows a script reads, named
// and missing channels, errors that keep the rows, read-only predefined
// channels, the legacy upgrade, the tools' insertions, committing on focus
// loss, picking inputs, and a failing script that must not be stored.

#include "../model/ChannelDocument.h"
#include "../pickers/PickerTestSupport.h"
#include "PageTestSupport.h"
#include "../pickers/TypingPace.h"

#include <channels/pages/ChannelEditorPageMath.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <setup/channels/SetupMathInfo.h>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathFunction.h"
#include "qmr/script/MathScriptPanel.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/ScrolledMenu.h"
#include "zarn/gui/wx/menu/ScrolledMenuPanel.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/PointerWheel.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <vector>

namespace mathpage_test {

using channeltest::FileBuilder;
using channels::ChannelEditorPageMath;
using zarn::RCPtr;
using zarn::String;
namespace gw = zarn::gui::wx;

// Oil and Water (twoChannels) and the maths channel Sum with the script
// source, and with input choices for the channels named (empty: none).
std::function<void(FileBuilder&)> mathsSetup(const char* script, std::vector<const char*> inputs = {},
                                             bool predefined = false)
{
    return [=](FileBuilder& f) {
        channeltest::twoChannels(f);
        f.append(f.setupItem, TID_MATHS, "sum maths");
        if (script != nullptr)
            f.text("sum maths", VID_MATH_FUNCTION_SRC, script);
        f.output("Sum");
        f.link("Sum", 65, "sum maths");
        for (const char* input : inputs) {
            OP5_ITEM choice = f.append(f.items.at("Sum"), TID_CHANNEL, nullptr);
            if (input != nullptr)
                f.link(choice, 1, input);
        }
        if (predefined)
            f.set("Sum", VID_PREDEFINED, uint8_t{1});
    };
}

std::string text16(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    if (!item.getUtf16(vid, text))
        return "(absent)";
    return zarn::toUtf8(std::u16string_view(text));
}

std::string labelOf(const wxWindow* window)
{
    return window->GetLabel().utf8_string();
}

// The pickers' window fixture with the maths documents in place of theirs.
class ChannelEditorPageMathTest : public pickertest::PickerWindowTest {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "maths", zarn::test::inputAreaFor(wxSize(900, 420)), wxSize(900, 420));
        frame_->Show();
    }

    ChannelEditorPageMath* bindSum(const std::function<void(FileBuilder&)>& build)
    {
        open(build);
        page_ = new ChannelEditorPageMath(frame_);
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame_->GetSizer()->Add(page_, 1, wxEXPAND);
        page_->setChannel(channel(u"Sum"));
        frame_->Layout();
        return page_;
    }
    RCPtr<SetupItem> sumItem() const { return setupChannel(u"Sum")->item(); }
    RCPtr<SetupItem> sumSensor() const { return setupChannel(u"Sum")->sensor(); }
    // As the user types a script: the editor's change, then the check timer's run.
    void type(const char16_t* script) const
    {
        page_->scriptPanel()->setText(String(script));
        page_->onCheckTimer();
    }
    // As the editor losing the focus tells it.
    void leaveEditor() const { page_->scriptPanel()->editor()->focusLost.emit(); }
    std::string editorText() const { return zarn::toUtf8(page_->scriptPanel()->getText()); }
    std::string statusText() const { return labelOf(page_->statusLabel()->label()); }
    std::string statusTip() const { return page_->statusLabel()->GetToolTipText().utf8_string(); }
    // The names of the rows' labels that show, "-" for a slot without a row.
    std::vector<std::string> rowLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& row : page_->inputRows())
            labels.push_back(row.label != nullptr ? labelOf(row.label) : "-");
        return labels;
    }
    // Each token as "in", "op<code>" or the constant's value.
    std::vector<std::string> storedTokens() const
    {
        std::vector<std::string> tokens;
        const RCPtr<SetupItem> sensor = sumSensor();
        for (int i = 0; i < sensor->itemCount(TID_GROUP); ++i) {
            const RCPtr<SetupItem> token = sensor->item(TID_GROUP, i);
            int16_t code = -1;
            double value = 0;
            if (token->getValueTP<int16_t>(VID_OPERATOR, &code))
                tokens.push_back(code == 0 ? "in" : "op" + std::to_string(code));
            else if (token->getValueTP<double>(VID_DOUBLE, &value))
                tokens.push_back(zarn::toUtf8(String::number(value)));
        }
        return tokens;
    }
    std::string referencedName(const RCPtr<SetupItem>& item, uint16_t rid) const
    {
        const RCPtr<SetupItem> target = item->getReference(rid);
        return target ? text16(*target, VID_NAME) : "(none)";
    }
    std::string pickedName(size_t slot) const
    {
        const Channel* picked = page_->inputRows().at(slot).picker->getChannel().get();
        return picked ? zarn::toUtf8(picked->name()) : "(none)";
    }

    ChannelEditorPageMath* page_ = nullptr;
};

struct RowsCase {
    const char* script;
    std::vector<std::string> labels;  // "-": a slot the script does not read
    std::vector<std::string> picked;  // per row shown, "(none)" when empty
};

// Only the slots the program reads get a row; a stored choice shows in its picker.
TEST_F(ChannelEditorPageMathTest, RowsForTheSlotsTheScriptReads)
{
    const RowsCase cases[] = {
        {"$1 + $3", {"Input $1", "-", "Input $3"}, {"Oil", "-", "(none)"}},
        {"$2 * 2", {"-", "Input $2"}, {"-", "Water"}},
        {"PI * 2", {}, {}},
        {"$1 / $1", {"Input $1"}, {"Oil"}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.script);
        bindSum(mathsSetup(c.script, {"Oil", "Water"}));
        EXPECT_EQ(rowLabels(), c.labels);
        for (size_t slot = 0; slot < c.picked.size(); ++slot)
            if (c.picked[slot] != "-") {
                EXPECT_EQ(pickedName(slot), c.picked[slot]) << slot;
            }
        EXPECT_EQ(statusText(), "No Errors");
        page_->Destroy();
        frame_->SetSizer(nullptr);
    }
}

struct NamedCase {
    const char* script;
    size_t slot;
    bool missing;
    std::string shown;  // the picked channel, or the error text
};

// A quoted name fixes its slot's channel: a disabled picker, or the missing name.
TEST_F(ChannelEditorPageMathTest, NamedChannelsShowTheirChannelOrWhatIsMissing)
{
    const NamedCase cases[] = {
        {"'Water' * 2", 0, false, "Water"},
        {"$1 + 'Water'", 1, false, "Water"},
        {"$1 + 'Nowhere'", 1, true, "Missing channel 'Nowhere'"},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.script);
        bindSum(mathsSetup(c.script, {"Oil"}));
        const auto& row = page_->inputRows().at(c.slot);
        EXPECT_FALSE(row.picker->IsEnabled());
        EXPECT_FALSE(row.label->IsEnabled());
        EXPECT_EQ(row.picker->IsShown(), !c.missing);
        EXPECT_EQ(row.errorIcon->IsShown(), c.missing);
        EXPECT_EQ(row.errorLabel->IsShown(), c.missing);
        EXPECT_EQ(c.missing ? labelOf(row.errorLabel) : pickedName(c.slot), c.shown);
        if (c.slot > 0) {
            EXPECT_TRUE(page_->inputRows().at(0).picker->IsEnabled()) << "an argument slot is chosen";
        }
        page_->Destroy();
        frame_->SetSizer(nullptr);
    }
}

// $1 read twice: two input tokens, references 1 and 2 both to the pick.
TEST_F(ChannelEditorPageMathTest, AnInputReadTwiceGetsAReferencePerOccurrence)
{
    bindSum(mathsSetup("$1 * $1 + 1"));
    page_->inputRows().at(0).picker->setChannel(channel(u"Oil"));
    EXPECT_EQ(lastStep(), "Changed Maths Channel Input");
    leaveEditor();
    // The display's grammar reads left to right: the product is bracketed.
    EXPECT_EQ(storedTokens(), (std::vector<std::string>{"op5", "in", "op3", "in", "op6", "op1", "1"}));
    EXPECT_EQ(referencedName(sumItem(), 1), "Oil");
    EXPECT_EQ(referencedName(sumItem(), 2), "Oil");
    EXPECT_EQ(referencedName(sumItem(), 3), "(none)");
    EXPECT_EQ(referencedName(sumItem()->item(TID_CHANNEL, 0), 1), "Oil");
    EXPECT_EQ(text16(*sumSensor(), VID_LONG_VARSTR), "'Oil' * 'Oil' + 1");
}

// Documents from before input choices bind through the occurrence references.
TEST_F(ChannelEditorPageMathTest, OlderDocumentsBindInputsThroughTheOccurrenceReferences)
{
    bindSum([](FileBuilder& f) {
        mathsSetup("$2 + $1")(f);
        // Occurrence 1 reads $2, occurrence 2 reads $1.
        f.link("Sum", 1, "Water");
        f.link("Sum", 2, "Oil");
    });
    EXPECT_EQ(pickedName(0), "Oil");
    EXPECT_EQ(pickedName(1), "Water");
    EXPECT_EQ(history.position(), 0u);
}

// Completion and the channel menu follow the channels: a new table per change.
TEST_F(ChannelEditorPageMathTest, TheMathsTableFollowsTheChannels)
{
    bindSum(mathsSetup("$1"));
    const SetupMathInfo* before = page_->mathInfo();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(page_->scriptPanel()->mathInfoProvider(), before);
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Water")), String(u"Coolant"));
    ASSERT_NE(page_->mathInfo(), before);
    EXPECT_EQ(page_->scriptPanel()->mathInfoProvider(), page_->mathInfo());
    qmr::MathInfoRef info;
    page_->mathInfo()->getMathInfo(info);
    ASSERT_TRUE(info);
    std::vector<std::string> names;
    for (const auto& listed : info->channels)
        names.push_back(zarn::toUtf8(listed->name));
    EXPECT_NE(std::find(names.begin(), names.end(), "Coolant"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Water"), names.end());
}

struct ErrorCase {
    const char16_t* script;
    std::string status;
    int marked;  // a position the error mark covers; -1 for none
};

// Errors keep the rows of the last valid check and say what is wrong.
TEST_F(ChannelEditorPageMathTest, AnInvalidScriptKeepsTheRowsAndShowsItsErrors)
{
    const ErrorCase cases[] = {
        {u"$1 + undefinedfn($3)", "Error: Undefined function: undefinedfn", 5},
        {u"$2 + nofn(1) + otherfn(2)", "Errors in Maths", 15},
        {u"$1 > 2", "Exception", -1},
        // The display would read a lone constant as the constant that comes first.
        {u"integrate(2) * 2 + 10", "Error: Invalid argument for function: 'integrate'. Argument 1 must read an input channel.",
         3},
        {u"derivative($1, $2)", "Error: Invalid argument for function: 'derivative'. Argument 2 must be a constant.", 0},
        // Log analysis runs the script as written, and its lap integral takes one argument.
        {u"integrate_lap($1, 3) + $3", "Error: Invalid number of arguments for function: 'integrate_lap'. 1 expected.",
         0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.script)));
        bindSum(mathsSetup("$1 + $3", {"Oil"}));
        const size_t before = history.position();
        type(c.script);
        EXPECT_EQ(statusText(), c.status);
        EXPECT_FALSE(statusTip().empty());
        if (c.marked >= 0) {
            EXPECT_NE(page_->scriptPanel()->editor()->IndicatorValueAt(0, c.marked), 0);
        }
        EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Input $1", "-", "Input $3"}));
        EXPECT_EQ(history.position(), before) << "a check writes nothing";
        type(u"$3 + $2");
        EXPECT_EQ(rowLabels(), (std::vector<std::string>{"-", "Input $2", "Input $3"}));
        type(u"$1 + $3");
        EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Input $1", "-", "Input $3"})) << "$2 is read no more";
        type(u"$1");
        EXPECT_EQ(statusText(), "No Errors");
        EXPECT_EQ(statusTip(), "Maths Interpretation:\n$1");
        EXPECT_EQ(page_->scriptPanel()->editor()->IndicatorValueAt(0, 0), 0) << "the marks go";
        EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Input $1"}));
        page_->Destroy();
        frame_->SetSizer(nullptr);
    }
}

// A script typed key by key as on a US keyboard: capitals and the symbols
// above the digits and beside them with Shift.
void typeScript(const std::string& script)
{
    static const std::string shifted = "$(_)*+";
    static const std::string unshifted = "49-08=";
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    for (const char c : script) {
        const size_t symbol = shifted.find(c);
        if (symbol != std::string::npos)
            ASSERT_TRUE(arrivals.type(sim, unshifted[symbol], wxMOD_SHIFT)) << c;
        else if (c >= 'A' && c <= 'Z')
            ASSERT_TRUE(arrivals.type(sim, c - 'A' + 'a', wxMOD_SHIFT)) << c;
        else
            ASSERT_TRUE(arrivals.type(sim, c)) << c;
    }
    zarn::test::drainEvents();
}

struct TypedCase {
    const char* script;
    std::vector<std::string> tokens;  // as stored once the editor is left
};

// Calls with a second argument, typed key by key into the editor: they check,
// show themselves as their interpretation and store the display's tokens, the
// constant first and without a comma.
TEST_F(ChannelEditorPageMathTest, TypedCallsWithASecondArgumentCheckAndStore)
{
    const TypedCase cases[] = {
        {"filter_avg($1, 10)", {"op43", "op5", "10", "in", "op6"}},
        {"derivative($1, 2)", {"op40", "op5", "2", "in", "op6"}},
        {"integrate($1 + 1, 2) * 2", {"op41", "op5", "2", "op5", "in", "op1", "1", "op6", "op6", "op3", "2"}},
        {"integrate_lap($1)", {"op42", "op5", "in", "op6"}},
    };
    bindSum(mathsSetup("$1", {"Oil"}));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    auto& editor = *page_->scriptPanel()->editor();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(zarn::test::focus(editor));
        editor.SelectAll();
        typeScript(c.script);
        ASSERT_EQ(editorText(), c.script);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return !page_->checkTimer().IsRunning(); }));
        EXPECT_EQ(statusText(), "No Errors");
        EXPECT_EQ(statusTip(), "Maths Interpretation:\n" + std::string(c.script));
        leaveEditor();
        EXPECT_EQ(lastStep(), "Changed Maths Script");
        EXPECT_EQ(text16(*sumSensor(), VID_MATH_FUNCTION_SRC), c.script);
        EXPECT_EQ(storedTokens(), c.tokens);
        EXPECT_EQ(referencedName(sumItem(), 1), "Oil");
    }
}

// Typing starts one check half a second later, not one per keystroke.
TEST_F(ChannelEditorPageMathTest, TypingChecksOnceTheTimerFires)
{
    bindSum(mathsSetup("$1"));
    EXPECT_FALSE(page_->checkTimer().IsRunning());
    page_->scriptPanel()->setText(String(u"$1 + $2"));
    EXPECT_TRUE(page_->checkTimer().IsRunning());
    EXPECT_EQ(page_->checkTimer().GetInterval(), 500);
    EXPECT_TRUE(page_->checkTimer().IsOneShot());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return page_->inputRows().size() == 2; }));
    EXPECT_FALSE(page_->checkTimer().IsRunning());
}

// A predefined channel's script is shown, not edited.
TEST_F(ChannelEditorPageMathTest, PredefinedMathsIsReadOnly)
{
    for (const bool predefined : {false, true}) {
        SCOPED_TRACE(predefined);
        bindSum(mathsSetup("$1 * 2", {}, predefined));
        EXPECT_EQ(editorText(), "$1 * 2");
        EXPECT_EQ(page_->scriptPanel()->editor()->GetReadOnly(), predefined);
        EXPECT_EQ(page_->scriptPanel()->IsEnabled(), !predefined);
        EXPECT_EQ(page_->toolBar()->IsShown(), !predefined);
        page_->Destroy();
        frame_->SetSizer(nullptr);
    }
}

// A sensor holding only the legacy token list: shown translated, reported
// once, stored as today's script in one step.
// Shown, a legacy token list reads as today's script; the setup keeps it as
// it is until the user edits the script.
TEST_F(ChannelEditorPageMathTest, ALegacyTokenListIsTranslatedAndShownWithoutAStep)
{
    bindSum([](FileBuilder& f) {
        mathsSetup(nullptr, {})(f);
        // Legacy order has no precedence: $1 + $2 * 2 means ($1 + $2) * 2.
        for (const int16_t code : {int16_t{0}, int16_t{1}, int16_t{0}, int16_t{3}, int16_t{-1}}) {
            OP5_ITEM token = f.append(f.items.at("sum maths"), TID_GROUP, nullptr);
            if (code >= 0)
                f.set(token, VID_OPERATOR, code);
            else
                f.set(token, VID_DOUBLE, 2.0);
        }
    });
    EXPECT_EQ(editorText(), "($1 + $2) * 2");
    EXPECT_EQ(history.position(), 0u);
    EXPECT_FALSE(sumSensor()->hasValue(VID_MATH_FUNCTION_SRC));
    page_->setChannel(channel(u"Sum"));
    EXPECT_EQ(history.position(), 0u);
    EXPECT_EQ(editorText(), "($1 + $2) * 2");
    int infos = 0;
    for (const auto& entry : model->setupCheckModel().rows())
        if (zarn::toUtf8(entry->text()).rfind("Interpreted legacy", 0) == 0) {
            ++infos;
            EXPECT_EQ(entry->level(), 3);
            EXPECT_EQ(zarn::toUtf8(entry->text()),
                      "Interpreted legacy Maths script \"$1 + $2 * 2\" as \"($1 + $2) * 2\"");
        }
    EXPECT_EQ(infos, 1);
}

// A legacy script's constants keep every digit: shown as text, then edited by
// a key typed into the editor and stored, the setup's tokens hold the very
// doubles they held before and the text reads back as them.
TEST_F(ChannelEditorPageMathTest, ALegacyScriptsConstantsKeepEveryDigitThroughAnEdit)
{
    const double pi = 3.141592653589793;
    const double offset = 0.1234567;
    bindSum([&](FileBuilder& f) {
        mathsSetup(nullptr, {"Oil"})(f);
        // Legacy order: ($1 * pi) + offset.
        const std::vector<std::pair<int16_t, double>> tokens = {{0, 0}, {3, 0}, {-1, pi}, {1, 0}, {-1, offset}};
        for (const auto& [code, value] : tokens) {
            OP5_ITEM token = f.append(f.items.at("sum maths"), TID_GROUP, nullptr);
            if (code >= 0)
                f.set(token, VID_OPERATOR, code);
            else
                f.set(token, VID_DOUBLE, value);
        }
    });
    EXPECT_EQ(editorText(), "($1 * 3.141592653589793) + 0.1234567");

    // A space typed at the end of the script; the focus moves on, which commits it.
    frame_->Raise();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    auto& editor = *page_->scriptPanel()->editor();
    ASSERT_TRUE(zarn::test::focus(editor));
    editor.DocumentEnd();
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, ' '));
    zarn::test::drainEvents();
    ASSERT_EQ(editorText(), "($1 * 3.141592653589793) + 0.1234567 ");
    leaveEditor();
    EXPECT_EQ(lastStep(), "Changed Maths Script");

    std::vector<double> constants;
    const RCPtr<SetupItem> sensor = sumSensor();
    for (int i = 0; i < sensor->itemCount(TID_GROUP); ++i) {
        double value = 0;
        if (const RCPtr<SetupItem> token = sensor->item(TID_GROUP, i); token->hasValue(VID_DOUBLE))
            if (token->getValueTP<double>(VID_DOUBLE, &value))
                constants.push_back(value);
    }
    ASSERT_EQ(constants.size(), 2u);
    EXPECT_EQ(std::bit_cast<uint64_t>(constants[0]), std::bit_cast<uint64_t>(pi)) << constants[0];
    EXPECT_EQ(std::bit_cast<uint64_t>(constants[1]), std::bit_cast<uint64_t>(offset)) << constants[1];
    EXPECT_EQ(text16(*sensor, VID_MATH_FUNCTION_SRC), "($1 * 3.141592653589793) + 0.1234567 ");
}

// Showing a stored script, or a new sensor without one, writes nothing.
TEST_F(ChannelEditorPageMathTest, ShowingACurrentScriptWritesNothing)
{
    for (const char* script : {"$1 * 2", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(script != nullptr ? script : "(none)");
        bindSum(mathsSetup(script, {"Oil"}));
        page_->setChannel(channel(u"Sum"));
        EXPECT_EQ(history.position(), 0u);
        page_->Destroy();
        frame_->SetSizer(nullptr);
    }
}

struct ToolCase {
    const char* what;
    std::string text;
    int caret;
};

// Each tool inserts at the caret; a function leaves the caret after "(".
TEST_F(ChannelEditorPageMathTest, ToolsInsertTheirTextAtTheCaret)
{
    bindSum(mathsSetup(""));
    const ToolCase cases[] = {
        {"Input 1", "$1 ", 3},       {"Plus", "+ ", 2},          {"Exponentiate", "** ", 3},
        {"const PI", "PI ", 3},      {"const false", "false ", 6}, {"fn pow", "pow(, ) ", 4},
        {"fn abs", "abs() ", 4},     {"fn min", "min() ", 4},     {"fn max", "max() ", 4},
        {"channel Oil", "'Oil' ", 6},
    };
    const auto functions = qmr::OpaliteMath::setupFunctionModel();
    const auto& constants = qmr::OpaliteMath::setupConstants();
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        page_->scriptPanel()->setText(String());
        page_->scriptPanel()->setCaret(0);
        const std::string what = c.what;
        if (what.rfind("fn ", 0) == 0) {
            int row = 0;
            while (row < functions->rowCount() && zarn::toUtf8(functions->function(row)->name) != what.substr(3))
                ++row;
            ASSERT_LT(row, functions->rowCount());
            page_->insertFunction(row);
        } else if (what.rfind("const ", 0) == 0) {
            size_t index = 0;
            while (index < constants.size() && zarn::toUtf8(constants[index].name) != what.substr(6))
                ++index;
            ASSERT_LT(index, constants.size());
            page_->insertConstant(index);
        } else if (what.rfind("channel ", 0) == 0) {
            page_->insertChannel(String(u"Oil"));
        } else {
            // The tool's click, as the tool bar sends it.
            int id = 0;
            for (const auto& tool : page_->tools())
                if (zarn::toUtf8(tool.label) == what)
                    id = tool.id;
            ASSERT_NE(id, 0);
            wxCommandEvent click(wxEVT_TOOL, id);
            click.SetEventObject(page_->toolBar());
            page_->toolBar()->GetEventHandler()->ProcessEvent(click);
        }
        EXPECT_EQ(editorText(), c.text);
        EXPECT_EQ(page_->scriptPanel()->caretPosition(), c.caret);
    }
    EXPECT_EQ(page_->toolBar()->GetToolCount(), 11u);
    EXPECT_EQ(page_->toolBar()->GetToolShortHelp(page_->tools().at(3).id).utf8_string(), "Insert Operator: Plus");
}

// Leaving the editor stores the source, the script with names and the
// tokens as one step; undo brings the old ones back and the page follows.
TEST_F(ChannelEditorPageMathTest, LeavingTheEditorStoresTheScript)
{
    bindSum(mathsSetup("$1", {"Oil"}));
    page_->scriptPanel()->setText(String(u"$1 * 2"));
    leaveEditor();
    EXPECT_EQ(lastStep(), "Changed Maths Script");
    EXPECT_EQ(history.position(), 1u);
    EXPECT_EQ(text16(*sumSensor(), VID_MATH_FUNCTION_SRC), "$1 * 2");
    EXPECT_EQ(text16(*sumSensor(), VID_LONG_VARSTR), "'Oil' * 2");
    EXPECT_EQ(storedTokens(), (std::vector<std::string>{"in", "op3", "2"}));
    EXPECT_EQ(referencedName(sumItem(), 1), "Oil");

    history.undo();
    EXPECT_EQ(text16(*sumSensor(), VID_MATH_FUNCTION_SRC), "$1");
    EXPECT_TRUE(storedTokens().empty());
    EXPECT_EQ(editorText(), "$1");
}

// A commit that changes no script keeps its input writes out of the steps before it.
TEST_F(ChannelEditorPageMathTest, LeavingAnUnchangedScriptJoinsNoEarlierStep)
{
    bindSum([](FileBuilder& f) {
        mathsSetup("$1", {"Oil"})(f);
        // Texts and tokens stored; the occurrence reference is missing.
        f.text("sum maths", VID_LONG_VARSTR, "'Oil'");
        f.set(f.append(f.items.at("sum maths"), TID_GROUP, nullptr), VID_OPERATOR, int16_t{0});
    });
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Water")), String(u"Coolant"));
    const std::string rename = lastStep();
    ASSERT_EQ(history.position(), 1u);
    leaveEditor();
    EXPECT_EQ(referencedName(sumItem(), 1), "Oil");
    EXPECT_EQ(history.position(), 2u);
    EXPECT_EQ(lastStep(), "Changed Maths Channel Input");
    history.undo();
    EXPECT_EQ(lastStep(), rename);
    EXPECT_EQ(referencedName(sumItem(), 1), "(none)");
    EXPECT_EQ(zarn::toUtf8(unified(u"Coolant").name()), "Coolant") << "the rename stays";
}

// A choice for a slot the script no longer reads is kept for when it does again.
TEST_F(ChannelEditorPageMathTest, AChoiceOfASlotNoLongerReadIsKept)
{
    bindSum(mathsSetup("$1 + $2", {"Oil", "Water"}));
    page_->scriptPanel()->setText(String(u"$1 * 2"));
    leaveEditor();
    page_->inputRows().at(0).picker->setChannel(channel(u"Water"));
    EXPECT_EQ(referencedName(sumItem()->item(TID_CHANNEL, 0), 1), "Water");
    EXPECT_EQ(referencedName(sumItem()->item(TID_CHANNEL, 1), 1), "Water") << "the $2 choice stays";
    type(u"$1 + $2");
    EXPECT_EQ(pickedName(1), "Water");
}

// A sensor shared with another channel is copied before either write; the
// page follows the copy and the other channel keeps the script.
TEST_F(ChannelEditorPageMathTest, ASharedSensorIsCopiedBeforeTheScriptIsStored)
{
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "picking an input" : "leaving the editor");
        bindSum([](FileBuilder& f) {
            mathsSetup("$1", {nullptr})(f);
            f.output("Twin");
            f.link("Twin", 65, "sum maths");
        });
        const RCPtr<SetupItem> shared = sumSensor();
        const size_t before = history.position();
        if (pick) {
            page_->inputRows().at(0).picker->setChannel(channel(u"Oil"));
        } else {
            page_->scriptPanel()->setText(String(u"$1 + 1"));
            leaveEditor();
        }
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), pick ? "Changed Maths Channel Input" : "Changed Maths Script");
        ASSERT_NE(sumSensor(), shared);
        EXPECT_EQ(page_->sensorItem(), sumSensor());
        EXPECT_EQ(text16(*sumSensor(), VID_MATH_FUNCTION_SRC), pick ? "$1" : "$1 + 1");
        EXPECT_EQ(text16(*shared, VID_MATH_FUNCTION_SRC), "$1") << "the other channel keeps its script";
        EXPECT_EQ(setupChannel(u"Twin")->sensor(), shared);
        page_->Destroy();
        frame_->SetSizer(nullptr);
    }
}

// Picking an input is one step; undo unbinds it again and the picker follows.
TEST_F(ChannelEditorPageMathTest, PickingAnInputIsOneStep)
{
    bindSum(mathsSetup("$1 + $2", {"Oil", nullptr}));
    page_->inputRows().at(1).picker->setChannel(channel(u"Water"));
    EXPECT_EQ(lastStep(), "Changed Maths Channel Input");
    EXPECT_EQ(history.position(), 1u);
    EXPECT_EQ(referencedName(sumItem()->item(TID_CHANNEL, 1), 1), "Water");
    EXPECT_EQ(text16(*sumSensor(), VID_LONG_VARSTR), "'Oil' + 'Water'");

    history.undo();
    EXPECT_EQ(referencedName(sumItem()->item(TID_CHANNEL, 1), 1), "(none)");
    page_->setChannel(channel(u"Sum"));
    EXPECT_EQ(pickedName(1), "(none)");
}

// A script that does not compile is never stored, not even through the
// inputs applied beside it: the texts keep matching the tokens.
TEST_F(ChannelEditorPageMathTest, AFailingScriptIsNotStored)
{
    bindSum(mathsSetup("$1 * 2", {"Oil"}));
    page_->scriptPanel()->setText(String(u"$1 * 2"));
    leaveEditor();
    const size_t before = history.position();
    const std::vector<std::string> tokens = storedTokens();

    page_->scriptPanel()->setText(String(u"$1 * "));
    leaveEditor();
    EXPECT_EQ(text16(*sumSensor(), VID_MATH_FUNCTION_SRC), "$1 * 2");
    EXPECT_EQ(text16(*sumSensor(), VID_LONG_VARSTR), "'Oil' * 2");
    EXPECT_EQ(storedTokens(), tokens);
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(editorText(), "$1 * ") << "the user's text stays in the editor";

    // Picking while the script fails binds the input and leaves the texts.
    page_->inputRows().at(0).picker->setChannel(channel(u"Water"));
    EXPECT_EQ(lastStep(), "Changed Maths Channel Input");
    EXPECT_EQ(referencedName(sumItem(), 1), "Water");
    EXPECT_EQ(text16(*sumSensor(), VID_MATH_FUNCTION_SRC), "$1 * 2");
    EXPECT_EQ(text16(*sumSensor(), VID_LONG_VARSTR), "'Oil' * 2");
}

// Both sashes come back where the user left them.
TEST_F(ChannelEditorPageMathTest, TheSplittersKeepTheirStateInTheSettings)
{
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&settings] { return &settings; });
    bindSum(mathsSetup("$1"));
    page_->mainSplitter()->setPaneSizes(640, -1);
    page_->editorSplitter()->setPaneSizes(150, -1);
    const String main = page_->mainSplitter()->state();
    const String editor = page_->editorSplitter()->state();
    page_->Destroy();
    frame_->SetSizer(nullptr);
    EXPECT_TRUE(settings.contains(String(u"ChannelEditorPageMath/splitter/main")));
    EXPECT_TRUE(settings.contains(String(u"ChannelEditorPageMath/splitter/editor")));
    auto* again = new ChannelEditorPageMath(frame_);
    EXPECT_EQ(zarn::toUtf8(again->mainSplitter()->state()), zarn::toUtf8(main));
    EXPECT_EQ(zarn::toUtf8(again->editorSplitter()->state()), zarn::toUtf8(editor));
    again->Destroy();
    zarn::setAppUserSettingsSource(nullptr);
}

// The dark theme's menu colours as the program sets them, for the scope.
class MenuColours {
public:
    explicit MenuColours(bool dark)
    {
        if (dark)
            set(zarn::Rgba{0x25, 0x25, 0x26, 255}, zarn::Rgba{0xf1, 0xf1, 0xf1, 255});
    }
    ~MenuColours() { set(zarn::Rgba{0, 0, 0, 0}, zarn::Rgba{0, 0, 0, 0}); }
    MenuColours(const MenuColours&) = delete;
    MenuColours& operator=(const MenuColours&) = delete;

private:
    static void set(const zarn::Rgba& menu, const zarn::Rgba& text)
    {
        gw::setSystemColourOverride(gw::SystemColour::Menu, menu);
        gw::setSystemColourOverride(gw::SystemColour::MenuText, text);
    }
};

// The channel menu as a user drives it, in both themes: opened by a click on
// its tool, scrolled by the wheel and by the arrow keys, every row it shows
// is drawn (no row left black), Escape closes it, and a click in the script
// afterwards inserts nothing.
TEST_F(ChannelEditorPageMathTest, TheChannelMenuScrollsDrawnAndEscapeClosesIt)
{
    const zarn::test::UiInputLock lock;
    bindSum([](FileBuilder& f) {
        mathsSetup("$1")(f);
        // More channels than the menu shows at once.
        for (int i = 1; i <= 40; ++i)
            f.output(("Channel " + std::to_string(i)).c_str());
    });
    ASSERT_TRUE(zarn::test::activate(*frame_));
    const auto channelTool = std::find_if(page_->tools().begin(), page_->tools().end(),
                                          [](const auto& tool) { return zarn::toUtf8(tool.label) == "Channel"; });
    ASSERT_NE(channelTool, page_->tools().end());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        // The program's dark menus, which the test theme leaves to GTK.
        const MenuColours menuColours(dark);
        const std::string script = editorText();
        const wxRect toolRect = page_->toolBar()->GetToolRect(channelTool->id);
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.click(sim, page_->toolBar()->ClientToScreen(toolRect.GetPosition() + toolRect.GetSize() / 2)));
        gw::ScrolledMenu* menu = nullptr;
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<gw::ScrolledMenu*>(window); found != nullptr && found->IsShown())
                    menu = found;
            return menu != nullptr && zarn::test::isPaintedOnScreen(*menu->panel());
        }));
        const wxWeakRef<wxWindow> alive(menu);
        gw::ScrolledMenuPanel& panel = *menu->panel();
        ASSERT_GT(int(panel.items().size()) * panel.itemHeight(), panel.GetClientSize().y) << "the menu scrolls";
        // Every row shown is drawn: at the row's left, clear of its text,
        // the menu's colour or the highlight, never black.
        const auto expectDrawn = [&](const char* after) {
            SCOPED_TRACE(after);
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(panel); }));
            const wxImage shown = zarn::test::controlBitmap(panel).ConvertToImage();
            const wxColour menuColour = gw::systemColour(gw::SystemColour::Menu);
            const int x = gw::scaleByDpi(&panel, 30) + 4;
            int black = 0;
            int plain = 0;
            for (int y = 0; y < shown.GetHeight(); ++y) {
                const wxColour at(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y));
                black += at == *wxBLACK ? 1 : 0;
                plain += at == menuColour ? 1 : 0;
            }
            EXPECT_EQ(black, 0) << "rows left undrawn";
            EXPECT_GT(plain, shown.GetHeight() / 2) << "the rows show the menu's colour";
        };
        expectDrawn("opened");
        // The wheel, over the menu.
        ASSERT_TRUE(zarn::test::movePointer(sim, panel.GetScreenRect().GetPosition() + wxPoint(100, 40)));
        ASSERT_TRUE(zarn::test::turnWheel(-3));
        EXPECT_GT(panel.firstVisibleRow(), 0) << "the wheel scrolled the menu";
        expectDrawn("after the wheel");
        // The arrow keys, past the last row shown.
        ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
        const int before = panel.firstVisibleRow();
        for (int i = 0; i < 30; ++i)
            zarn::test::pressKey(WXK_DOWN);
        EXPECT_GT(panel.firstVisibleRow(), before) << "the arrows scrolled the menu";
        expectDrawn("after the arrows");
        EXPECT_TRUE(zarn::test::saveControlPng(panel, dark ? "MathChannelMenu-scrolled-dark" : "MathChannelMenu-scrolled-light"));
        zarn::test::pressKey(WXK_ESCAPE);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return !alive || !alive->IsShown(); })) << "Escape closes the menu";
        EXPECT_EQ(editorText(), script) << "Escape inserts nothing";
        // A click in the script, where the menu was, inserts nothing.
        gw::CodeEditor& editor = *page_->scriptPanel()->editor();
        ASSERT_TRUE(arrivals.click(sim, editor.GetScreenRect().GetPosition() + wxPoint(editor.GetSize().x / 2, 20)));
        zarn::test::drainEvents();
        EXPECT_EQ(editorText(), script) << "the click inserts nothing";
        EXPECT_FALSE(alive && alive->IsShown());
        ASSERT_TRUE(zarn::test::parkPointer());
    }
}

// A script typed at a person's pace (a key every 15 ms) into the editor
// clicked into, the pointer left where it clicked, on a desktop without a
// window manager (the keyboard follows the pointer, also onto the call tip
// that opens under it) and on one with a window manager: the editor holds
// every key typed, those after the call's "(" included.
class MathsTypingTest : public ChannelEditorPageMathTest,
                        public ::testing::WithParamInterface<channeltest::Desktop> {};

TEST_P(MathsTypingTest, KeysTypedWhileTheCallTipOpensReachTheScript)
{
    bindSum(mathsSetup(""));
    std::optional<channeltest::WindowManager> manager;
    channeltest::setUpDesktop(GetParam(), manager, *frame_);
    ASSERT_FALSE(HasFatalFailure());
    zarn::test::drainEvents();
    gw::CodeEditor& editor = *page_->scriptPanel()->editor();
    // Into the empty script a few lines down, where the tip of the first
    // line's call opens.
    const wxPoint click = editor.GetScreenRect().GetTopLeft() + wxPoint(60, 3 * editor.TextHeight(0));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.click(sim, click));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &editor; }));
    channeltest::typeAtPace("min(2, 3");
    EXPECT_TRUE(zarn::test::waitUntil([&] { return editorText() == "min(2, 3"; })) << editorText();
    ASSERT_TRUE(editor.isCallTipShown()) << "the call shows its tip";
    EXPECT_TRUE(editor.callTipWindow()->GetScreenRect().Contains(wxGetMousePosition()))
        << "the tip opened under the pointer";
    channeltest::typeAtPace(") + 4");
    EXPECT_TRUE(zarn::test::waitUntil([&] { return editorText() == "min(2, 3) + 4"; })) << editorText();
    zarn::test::drainEvents();
    EXPECT_EQ(editorText(), "min(2, 3) + 4");
    EXPECT_FALSE(editor.isCallTipShown()) << "the closed call takes its tip away";
}

INSTANTIATE_TEST_SUITE_P(Desktops, MathsTypingTest,
                         ::testing::Values(channeltest::Desktop::NoWindowManager,
                                           channeltest::Desktop::WindowManager),
                         [](const ::testing::TestParamInfo<channeltest::Desktop>& info) {
                             return std::string(info.param == channeltest::Desktop::WindowManager
                                                    ? "WindowManager"
                                                    : "NoWindowManager");
                         });

TEST_F(ChannelEditorPageMathTest, PicturesInBothThemes)
{
    open(mathsSetup("$1 * 2 + $2 / 'Water'", {"Oil", "AN1"}));
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "maths", zarn::test::inputAreaFor(wxSize(900, 420)), wxSize(900, 420));
        auto* page = new ChannelEditorPageMath(frame);
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->GetSizer()->Add(page, 1, wxEXPAND | wxALL, 8);
        page->setChannel(channel(u"Sum"));
        frame->Show();
        frame->Layout();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*page); }));
        page->Refresh();
        page->Update();
        zarn::test::drainEvents();
        EXPECT_EQ(page->inputRows().size(), 3u);
        const std::string name = std::string("ChannelEditorPageMath") + (dark ? "-dark" : "-light");
        EXPECT_TRUE(zarn::test::saveControlPng(*page, name.c_str()));
        // A missing channel, then an error that keeps the rows.
        page->scriptPanel()->setText(String(u"$1 + 'Nowhere'"));
        page->onCheckTimer();
        page->scriptPanel()->setText(String(u"$1 + 'Nowhere' +"));
        page->onCheckTimer();
        // The row made by the check is laid out in its grid row.
        const auto& missing = page->inputRows().at(1);
        EXPECT_GT(missing.errorLabel->GetPosition().x, missing.label->GetRect().GetRight());
        EXPECT_EQ(missing.errorLabel->GetScreenRect().GetBottom() >= missing.label->GetScreenRect().GetTop(), true);
        page->Refresh();
        page->Update();
        zarn::test::drainEvents();
        const std::string failing = std::string("ChannelEditorPageMath-error") + (dark ? "-dark" : "-light");
        EXPECT_TRUE(zarn::test::saveControlPng(*page, failing.c_str()));
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace mathpage_test
