/*
 * Runs a script editor for math expressions: it colours the text, offers completion lists, and
 * shows call tips and hover hints. The catalogue of functions, constants, channels and units is
 * read from the provider into mathInfo_ by refreshKeywords, and the colouring, the lists and the
 * tips work from that copy until the next refresh. A typed character goes through onCharAdded,
 * which accepts from an open list or opens a new one and then brings the call tip up to date. The
 * list on show is recognised by the address of its model, so that address also decides what is
 * added to a chosen entry. Editor positions are UTF-8 byte offsets, while the stored hints count
 * UTF-16 units.
 */
#include "qmr/script/MathScriptPanel.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include "qmr/channels/LogChannelInfo.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace qmr {

namespace {

constexpr char kMathLexerLanguage[] = "zarnmath";
constexpr char16_t kVariableKeywords[] = u"W X Y Z w x y z";

// The scheme slot of each lexer style; every background is slot 0.
constexpr size_t kStyleSlots[kMathStyleCount] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12};

bool scriptIsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Bytes above 127 belong to letters of names written in UTF-8.
bool scriptIsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) > 127;
}

// Unlike scriptIsLetter, this takes digits and the underscore but no byte above 127. It decides
// which typed characters leave the function list open and how far a function name reaches back
// from its parenthesis.
bool scriptIsIdentifier(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

zarn::String scriptTrimmed(const zarn::String& text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // The base of the reverse iterator lies one past the last non-blank character. For text of
    // blanks alone, first is the end and last the beginning, so the test below yields an empty
    // string.
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? zarn::String(first, last) : zarn::String();
}

void scriptFillModel(MathCompletionModel& model, std::vector<zarn::String> names)
{
    // Sorting must come first, because std::unique drops only neighbouring duplicates: {b, a, b}
    // becomes {a, b, b} and then {a, b}.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    model.clear();
    for (zarn::String& name : names)
        model.append(std::move(name));
}

// The editor's bytes from start to one past end (the lexer's look-ahead).
class EditorLexerText final : public MathLexerText {
public:
    // length_ is the length of the whole document, not of the copied range, so the lexer can tell
    // the document's end from the end of its own range.
    EditorLexerText(wxStyledTextCtrl& editor, int start, int end)
        : editor_(editor), start_(start), length_(editor.GetLength())
    {
        // The extra byte is dropped at the document's end: with a length of 10, an end of 10 still
        // copies only up to 10. An empty range leaves bytes_ unset.
        const int last = std::min(end + 1, length_);
        if (last > start)
            bytes_ = editor.GetTextRangeRaw(start, last);
    }

    int length() const override { return length_; }
    char at(int position) const override
    {
        // A position before start_ wraps to a huge offset here, which is harmless because the next
        // line tests the position first. Outside the copied range the answer is a zero byte.
        const size_t offset = static_cast<size_t>(position - start_);
        return position >= start_ && offset < bytes_.length() ? bytes_.data()[offset] : '\0';
    }
    void setStyle(int start, int count, int style) override
    {
        editor_.StartStyling(start);
        editor_.SetStyling(count, style);
    }

private:
    wxStyledTextCtrl& editor_;
    int start_;
    int length_;
    wxCharBuffer bytes_;
};

} // namespace

// The list has a single column, whose text is the entry itself.
MathCompletionTraits::MathCompletionTraits()
{
    Column name;
    name.headerText = u"Name";
    name.textFn = [](const zarn::String& text) { return text; };
    columns.push_back(name);
}

MathScriptPanel::MathScriptPanel(wxWindow* parent) : zarn::gui::wx::Panel(parent)
{
    using zarn::gui::wx::CodeEditor;
    setBackgroundColour(zarn::gui::wx::SmartColour(zarn::gui::wx::SystemColour::ButtonFace));
    editor_ = new CodeEditor(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor_, 1, wxEXPAND);
    SetSizer(sizer);

    // The styled-text component of wx has no lexer modules of its own: the
    // editor asks the panel, which colours through the catalogue's lexer.
    editor_->SetLexer(wxSTC_LEX_CONTAINER);
    applyStyles();
    editor_->SetWrapMode(wxSTC_WRAP_WORD);
    editor_->SetUseHorizontalScrollBar(false);

    editor_->Bind(wxEVT_STC_STYLENEEDED, &MathScriptPanel::onStyleNeeded, this);
    editor_->Bind(wxEVT_STC_CHARADDED, &MathScriptPanel::onCharAdded, this);
    // Key presses are caught before the editor turns them into characters, so that Ctrl+Space can
    // be taken away from it.
    editor_->Bind(wxEVT_KEY_DOWN, &MathScriptPanel::onKeyDown, this);
    editor_->Bind(wxEVT_STC_DWELLSTART, &MathScriptPanel::onHoverStart, this);
    editor_->Bind(wxEVT_STC_DWELLEND, &MathScriptPanel::onHoverEnd, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &MathScriptPanel::onColourSchemeChanged, this);
    editor_->autoCompleteCancelled.connectN(this, &MathScriptPanel::onCompletionClosed, zarn::Arity<0>{});
    editor_->autoCompleteAccepted().connectN(this, &MathScriptPanel::onCompletionChosen, zarn::Arity<1>{});

    const wxSize minimum = zarn::gui::wx::scaleSizeByDpi(this, wxSize(200, 80));
    editor_->SetMinSize(minimum);
    SetMinSize(minimum);
}

MathScriptPanel::~MathScriptPanel()
{
    // The editor outlives the completion models: it must not show them.
    if (editor_ != nullptr) {
        // The popup goes first, then the model is detached, since the three models are members of
        // this panel and die before the base class destroys the child windows.
        if (auto* completion = editor_->autoCompleteHandler())
            completion->hidePopup();
        editor_->setAutoCompleteModel(nullptr);
        editor_->hideCallTip();
    }
}

// The raw pointer cannot tell that the provider has been destroyed, so the guard is tested as
// well. Call this before using provider_.
bool MathScriptPanel::hasProvider() const
{
    return provider_ != nullptr && providerAlive_;
}

void MathScriptPanel::setMathInfo(MathInfoProvider* provider)
{
    // The old connection is cut first, or the former provider would go on triggering refreshes. A
    // null provider is allowed and leaves the function and constant keywords empty.
    providerConnection_.disconnect();
    provider_ = provider;
    providerAlive_ = provider != nullptr ? &provider->guardedObject() : nullptr;
    if (provider != nullptr)
        providerConnection_ =
            provider->mathInfoChanged.connectN(this, &MathScriptPanel::refreshKeywords, zarn::Arity<0>{});
    refreshKeywords();
}

zarn::String MathScriptPanel::getText() const
{
    return zarn::gui::wx::fromWx(editor_->GetText());
}

void MathScriptPanel::setText(const zarn::String& text)
{
    editor_->SetText(zarn::gui::wx::toWx(text));
}

// Reads the catalogue afresh, rebuilds the keyword sets from it, announces the change and
// recolours the text.
void MathScriptPanel::refreshKeywords()
{
    // Dropped before the query, so a missing provider does not leave the old catalogue in use.
    // Readers must allow for a null mathInfo_.
    mathInfo_.reset();
    zarn::String functions;
    zarn::String constants;
    if (hasProvider() && provider_->getMathInfo(mathInfo_)) {
        // The function model may be null even when the catalogue is present. Disabled functions
        // stay out of the keyword text.
        if (const ConstMathFunctionModel* model = mathInfo_->functions.get())
            for (int row = 0; row < model->rowCount(); ++row)
                if (const MathFunction* function = model->function(row); function != nullptr && function->enabled) {
                    functions += function->name;
                    functions += u' ';
                }
        const auto& list = mathInfo_->constants;
        OpaliteMath::constantNamesText(list.data(), list.data() + list.size(), constants);
    }
    // The set numbers are a contract with the lexer: 0 holds functions, 1 constants, 2 variables.
    // Each set is one string of names separated by blanks.
    keywords_.set(0, zarn::toUtf8(functions));
    keywords_.set(1, zarn::toUtf8(constants));
    keywords_.set(2, zarn::toUtf8(zarn::String(kVariableKeywords)));
    // A listener of changed may destroy the panel, so the guard is taken before the signal and
    // tested before editor_ is touched again.
    zarn::GuardedPtr<MathScriptPanel> self(this);
    changed.emit();
    // An end of -1 means the end of the document. With a container lexer this call comes back as a
    // style-needed event, so the new keywords must already be in place.
    if (self)
        editor_->Colourise(0, -1);
}

void MathScriptPanel::applyStyles()
{
    // The lexer styles are set after the general colours so that they have the last word. Each
    // style looks up its own slot: style 2 takes its foreground from slot 5, and the last three
    // styles share slot 12.
    editor_->applyColours();
    const auto& palette = editor_->palette();
    for (int style = 0; style < kMathStyleCount; ++style) {
        editor_->StyleSetForeground(style, palette.colour(kStyleSlots[style]));
        editor_->StyleSetBackground(style, palette.colour(zarn::gui::wx::CodeEditorPalette::kBackground));
    }
}

void MathScriptPanel::onColourSchemeChanged(wxSysColourChangedEvent& event)
{
    // Skipping lets the event carry on to its default handling. The palette must be switched
    // before applyStyles, which reads the colours from it.
    event.Skip();
    editor_->palette().follow(zarn::gui::wx::isDarkTheme() ? editor_->darkPalette() : editor_->lightPalette());
    applyStyles();
    editor_->Refresh();
}

void MathScriptPanel::onStyleNeeded(wxStyledTextEvent& event)
{
    // Tokens never span lines, except open names and units, which carry on
    // in the style of the line end before.
    const int start = editor_->PositionFromLine(editor_->LineFromPosition(editor_->GetEndStyled()));
    // Keeps the range from turning negative when the requested position lies before that line
    // start.
    const int end = std::max(start, event.GetPosition());
    // The byte before start is the previous line's end, whose style tells the lexer whether a name
    // or unit is still open. At the document's start there is none.
    const int initialStyle = start > 0 ? editor_->GetStyleAt(start - 1) : kMathStyleDefault;
    EditorLexerText text(*editor_, start, end);
    // Without a lexer the range still gets the default style, because the editor counts text as
    // styled only once a style has been set and would otherwise keep asking for it.
    if (const MathLexerModule* lexer = findLexerModule(kMathLexerLanguage))
        lexer->colourise(start, end, initialStyle, keywords_, text);
    else if (end > start)
        text.setStyle(start, end - start, kMathStyleDefault);
}

// Bytes above 127 may come out negative, so range tests on them need a cast to unsigned char, as
// scriptIsLetter does.
char MathScriptPanel::charAt(int position) const
{
    return static_cast<char>(editor_->GetCharAt(position));
}

// Walks back from position to find what kind of name is being typed and where it starts. In
// "'Engine Sp" with the caret at 10, letters pull wordStart back to 8 and then to 1, and the quote
// at 0 has no quotes before it, so the result is kChannelName with wordStart 1. With forced set, a
// place without any name still counts as a function or constant.
int MathScriptPanel::completionContext(int position, bool forced, int& wordStart) const
{
    int context = forced ? kFunctionOrConstant : kNoCompletion;
    wordStart = position;
    for (int at = position - 1; at >= 0; --at) {
        const char c = charAt(at);
        // Blanks and colons are passed over without moving wordStart, so trailing blanks do not
        // become the start of a word.
        if (scriptIsBlank(c) || c == ':')
            continue;
        if (scriptIsLetter(c) || c == '_') {
            context = kFunctionOrConstant;
            wordStart = at;
            continue;
        }
        // An open bracket overrides whatever the letters after it suggested, and the word starts
        // right behind it.
        if (c == '[') {
            context = kUnit;
            wordStart = at + 1;
        } else if (c == '\'') {
            // A quote looks the same opening or closing, so the quotes before it are counted from
            // the document's start. In "'RPM'" the second quote has one before it, which is odd,
            // so it closes the name and the context stays as it was.
            int quotes = 0;
            for (int before = 0; before < at; ++before)
                quotes += charAt(before) == '\'' ? 1 : 0;
            // An even count: this quote opens a name.
            if (quotes % 2 == 0)
                context = kChannelName;
            wordStart = at + 1;
        }
        // Any other character, such as a digit, an operator or a closing bracket, ends the walk
        // with the context found so far.
        break;
    }
    return context;
}

// Reads forward from wordStart, so it returns the whole word even where it runs on past the caret.
// A quote, a bracket or the document's end stops it; a blank does so only for functions and
// constants.
zarn::String MathScriptPanel::wordAtContext(int context, int wordStart) const
{
    const int length = editor_->GetLength();
    // Names and units hold blanks.
    const bool blanksEnd = context != kChannelName && context != kUnit;
    int end = std::max(wordStart, 0);
    for (; end < length; ++end) {
        const char c = charAt(end);
        if (c == '\'' || c == '[' || c == ']' || (blanksEnd && scriptIsBlank(c)))
            break;
    }
    return scriptTrimmed(zarn::gui::wx::fromWx(editor_->GetTextRange(wordStart, end)));
}

void MathScriptPanel::fillUnits(int wordStart)
{
    std::vector<zarn::String> quantities;
    const zarn::units::UnitsModel* table = mathInfo_ && mathInfo_->units ? &mathInfo_->units->active() : nullptr;
    const int bracket = wordStart - 1;
    if (bracket >= 2) {
        int beforeStart = 0;
        const int before = completionContext(bracket, false, beforeStart);
        if (before == kChannelName) {
            const zarn::String name = wordAtContext(kChannelName, beforeStart);
            for (const auto& channel : mathInfo_->channels)
                if (channel && channel->name == name) {
                    if (!channel->effectiveUnits().prefix.empty())
                        quantities.push_back(channel->effectiveUnits().prefix);
                    break;
                }
        } else if (before == kUnit && table != nullptr) {
            const zarn::units::UnitID id(wordAtContext(kUnit, beforeStart), zarn::String());
            for (const auto& quantity : table->quantities())
                if (quantity->findUnitById(id) != nullptr)
                    quantities.push_back(quantity->id);
        }
    }
    // Emptied before the test, so a catalogue without units offers an empty list rather than the
    // entries of an earlier call.
    unitModel_.clear();
    if (table == nullptr)
        return;
    // An empty quantities list means no restriction, and the units of all quantities are offered.
    // Entries keep the table's order here, unlike the other two lists, which are sorted.
    for (const auto& quantity : table->quantities()) {
        if (!quantities.empty() && std::find(quantities.begin(), quantities.end(), quantity->id) == quantities.end())
            continue;
        for (const zarn::units::Unit& unit : quantity->units)
            unitModel_.append(unit.id.mainPart);
    }
}

void MathScriptPanel::fillChannels()
{
    std::vector<zarn::String> names;
    if (mathInfo_)
        for (const auto& channel : mathInfo_->channels)
            if (channel)
                names.push_back(channel->name);
    scriptFillModel(channelModel_, std::move(names));
}

// Functions and constants share one list, and a name found more than once, such as an overloaded
// function, appears a single time.
void MathScriptPanel::fillFunctionsAndConstants()
{
    std::vector<zarn::String> names;
    if (mathInfo_) {
        for (const MathConstant& constant : mathInfo_->constants)
            names.push_back(constant.name);
        if (const ConstMathFunctionModel* model = mathInfo_->functions.get())
            for (int row = 0; row < model->rowCount(); ++row)
                if (const MathFunction* function = model->function(row))
                    names.push_back(function->name);
    }
    scriptFillModel(functionModel_, std::move(names));
}

void MathScriptPanel::showCompletions(bool force)
{
    const int caret = caretPosition();
    // At the very start there is nothing to complete from, unless the user asked for the list.
    if (caret == 0 && !force)
        return;
    int wordStart = caret;
    const int context = completionContext(caret, force, wordStart);
    if (context == kNoCompletion || !hasProvider())
        return;
    MathCompletionModel* model = nullptr;
    switch (context) {
    case kUnit:
        fillUnits(wordStart);
        model = &unitModel_;
        break;
    case kChannelName:
        fillChannels();
        model = &channelModel_;
        break;
    default:
        fillFunctionsAndConstants();
        model = &functionModel_;
        break;
    }
    // The model is set before the list starts. Its address later tells onCompletionChosen and the
    // isListShown tests which kind of list is open.
    editor_->setAutoCompleteModel(model);
    editor_->startAutoComplete(wordStart);
}

// Puts the chosen entry in place of the typed text and closes what the user opened: channel RPM
// becomes "RPM'" and unit kPa becomes "kPa]". Functions and constants are inserted as they are.
void MathScriptPanel::onCompletionChosen(const zarn::ModelIndex& index)
{
    const zarn::Model* model = editor_->autoCompleteModel();
    if (model == nullptr || !index.isValid())
        return;
    zarn::String text = model->text(index, zarn::kDisplayRole);
    if (model == &channelModel_)
        text += u'\'';
    else if (model == &unitModel_)
        text += u']';
    editor_->replaceTyped(text);
}

void MathScriptPanel::onCompletionClosed()
{
    // The call tip is hidden while a list is open, so it is worked out again once the list has
    // been cancelled.
    updateCallTip();
}

void MathScriptPanel::onCharAdded(wxStyledTextEvent& event)
{
    event.Skip();
    const int typed = event.GetKey();
    const zarn::GuardedPtr<MathScriptPanel> self(this);
    // Remembered before anything is accepted. Otherwise the quote that closes a channel name would
    // find no list on show further down and open a new one.
    const bool listShown = editor_->isAutoCompleteShown();
    if (listShown) {
        const bool identifier = typed >= 0 && typed < 128 && scriptIsIdentifier(static_cast<char>(typed));
        // The closing character the user typed accepts the entry, and onCompletionChosen supplies
        // that character again as part of the text.
        if ((typed == '\'' && isChannelListShown()) || (typed == ']' && isUnitListShown())) {
            acceptCompletion();
        } else if (!identifier && isFunctionListShown()) {
            // The accepted entry takes the place of the typed character too.
            const bool selected = editor_->autoCompleteHandler()->currentIndex().isValid();
            acceptCompletion();
            if (self && selected)
                insertAtCaret(zarn::String(1, static_cast<char16_t>(typed)));
        }
        // Accepting runs signal handlers that may destroy the panel, so no member may be used
        // until this test has passed.
        if (!self)
            return;
    }
    if (typed == '\n' || typed == '\r') {
        const int line = editor_->GetCurrentLine();
        if (line == 0)
            return;
        // A new line takes over the indentation of the line above, and the caret then moves behind
        // it. Without indentation there is nothing to do.
        const int indent = editor_->GetLineIndentation(line - 1);
        if (indent == 0)
            return;
        editor_->SetLineIndentation(line, indent);
        setCaret(editor_->GetLineIndentPosition(line));
    } else if ((typed == '\'' || typed == '[') && !listShown) {
        showCompletions(false);
    }
    if (self)
        updateCallTip();
}

void MathScriptPanel::onKeyDown(wxKeyEvent& event)
{
    // The event is not skipped here, so the editor inserts no blank. The modifier must be Ctrl
    // alone; Ctrl+Shift+Space goes through as usual.
    if (event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_CONTROL) {
        showCompletions(true);
        return;
    }
    event.Skip();
}

// Looks back from the caret for the parenthesis that encloses it and shows the tip of the function
// named before it. In "max(sin(x), " the scan jumps from the closing parenthesis at 9 to its
// partner at 7, goes on to the one at 3 and finds "max".
void MathScriptPanel::updateCallTip()
{
    if (editor_->isAutoCompleteShown()) {
        hideCallTip();
        return;
    }
    const int caret = caretPosition();
    if (caret == 0)
        return;
    int at = caret - 1;
    for (; at >= 0; --at) {
        const char c = charAt(at);
        if (c == '(')
            break;
        // Reaching an open bracket first means that the caret is inside a unit, where no function
        // tip applies.
        if (c == '[') {
            hideCallTip();
            return;
        }
        if (c == ')') {
            // Skips a finished group by counting nested parentheses. If its partner is missing,
            // the loop ends at 0 and the scan runs out below zero, which hides the tip.
            for (int depth = 1; depth > 0 && at > 0;) {
                --at;
                const char inner = charAt(at);
                depth += inner == ')' ? 1 : inner == '(' ? -1 : 0;
            }
        } else if (c == ']') {
            // Stops just behind the matching open bracket. The step after the loop lands on it and
            // the outer loop's step passes it, so it is not mistaken for an open unit.
            while (at > 0 && charAt(at - 1) != '[')
                --at;
            --at;
        }
    }
    if (at < 0) {
        hideCallTip();
        return;
    }
    int nameEnd = at;
    // Blanks between the name and its parenthesis are allowed, so "sin (" still finds "sin".
    while (nameEnd > 0 && scriptIsBlank(charAt(nameEnd - 1)))
        --nameEnd;
    int nameStart = nameEnd;
    while (nameStart > 0 && scriptIsIdentifier(charAt(nameStart - 1)))
        --nameStart;
    // A parenthesis with no name before it only groups terms, as in "2*(a", and has no tip.
    if (nameStart == nameEnd) {
        hideCallTip();
        return;
    }
    const zarn::String name = zarn::gui::wx::fromWx(editor_->GetTextRange(nameStart, nameEnd));
    int position = nameStart;
    // A name at a line start shows its tip from the line before.
    if (nameStart > 0 && editor_->LineFromPosition(nameStart - 1) < editor_->LineFromPosition(nameStart))
        position = editor_->PositionFromLine(editor_->LineFromPosition(nameStart - 1));
    showFunctionTip(name, position);
}

void MathScriptPanel::showFunctionTip(const zarn::String& name, int position)
{
    const zarn::String tip = functionTip(name);
    if (!tip.empty())
        showCallTip(tip, position, true);
}

zarn::String MathScriptPanel::functionTip(const zarn::String& name) const
{
    // One list for every panel: all of them live on the GUI thread.
    static std::vector<zarn::RCPtrConst<MathFunction>> found;
    // Cleared first, so without a catalogue the tip is empty rather than built from the last
    // call's matches.
    found.clear();
    if (mathInfo_ && mathInfo_->functions)
        mathInfo_->functions->findAll(name, found);
    zarn::String tip;
    // Several functions may share a name, and each adds its signature and, if it has one, its help
    // after an empty line. Another empty line separates one function from the next.
    for (const auto& function : found) {
        if (!tip.empty())
            tip += u'\n';
        tip += function->signature;
        tip += u'\n';
        if (!function->help.empty()) {
            tip += u'\n';
            tip += function->help;
            tip += u'\n';
        }
    }
    return tip;
}

// Prepares hover hints for the function calls among the spans. The old hints go first, so without
// a provider none remain. The texts are built here and do not follow later catalogue changes until
// this is called again.
void MathScriptPanel::setReferences(const std::vector<MathSourceSpan>& spans)
{
    functionHints_.clear();
    if (!hasProvider())
        return;
    for (const MathSourceSpan& span : spans) {
        if (span.kind != toInt(MathOp::FunctionCall))
            continue;
        zarn::String tip = functionTip(span.text);
        if (!tip.empty())
            functionHints_.push_back(MathScriptHint{span.start, span.end - span.start, std::move(tip)});
    }
}

// Hint ranges exclude their end: start 4 with length 3 covers 4 to 6. The first match in each list
// counts, and if both lists have one, the texts are joined with an empty line between them.
zarn::String MathScriptPanel::hintAt(int32_t position) const
{
    const auto textAt = [position](const std::vector<MathScriptHint>& hints) {
        for (const MathScriptHint& hint : hints)
            if (position >= hint.start && position < hint.start + hint.length)
                return hint.text;
        return zarn::String();
    };
    const zarn::String first = textAt(hints_);
    const zarn::String function = textAt(functionHints_);
    if (!first.empty() && !function.empty())
        return first + u"\n\n" + function;
    return first.empty() ? function : first;
}

void MathScriptPanel::onHoverStart(wxStyledTextEvent& event)
{
    const int position = event.GetPosition();
    // A negative position means the pointer is not resting over text.
    if (position < 0)
        return;
    // Hints count UTF-16 units; the editor counts UTF-8 bytes.
    const auto unit = static_cast<int32_t>(zarn::gui::wx::fromWx(editor_->GetTextRange(0, position)).size());
    const zarn::String text = hintAt(unit);
    if (!text.empty())
        showCallTip(text, position, true);
}

void MathScriptPanel::onHoverEnd(wxStyledTextEvent&)
{
    hideCallTip();
}

void MathScriptPanel::showCallTip(const zarn::String& text, int position, bool usePosition)
{
    editor_->showCallTip(text, position, usePosition);
}

void MathScriptPanel::hideCallTip()
{
    editor_->hideCallTip();
}

void MathScriptPanel::acceptCompletion()
{
    editor_->acceptAutoComplete();
}

void MathScriptPanel::replaceTyped(const zarn::String& text)
{
    editor_->replaceTyped(text);
}

void MathScriptPanel::insertAtCaret(const zarn::String& text)
{
    editor_->insertAtCaret(text);
}

int MathScriptPanel::caretPosition() const
{
    return editor_->caretPosition();
}

void MathScriptPanel::setCaret(int position)
{
    editor_->setCaret(position);
}

bool MathScriptPanel::isListShown(const MathCompletionModel& model) const
{
    // Both tests are needed, because the panel leaves the last model set after its list has
    // closed.
    return editor_->isAutoCompleteShown() && editor_->autoCompleteModel() == &model;
}

bool MathScriptPanel::isChannelListShown() const
{
    return isListShown(channelModel_);
}

bool MathScriptPanel::isUnitListShown() const
{
    return isListShown(unitModel_);
}

bool MathScriptPanel::isFunctionListShown() const
{
    return isListShown(functionModel_);
}

} // namespace qmr
