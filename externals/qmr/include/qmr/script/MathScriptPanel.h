#pragma once
// qmr::MathScriptPanel: the maths script editor of the channel editors: a code
// editor coloured by the "zarnmath" lexer, with keyword lists from the maths
// information of its provider, completion lists of channel names, units,
// functions and constants, a call tip of the function around the caret and
// hover texts over function names. GUI thread only.

#include <cstdint>
#include <vector>

#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathScriptLexer.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

class wxStyledTextEvent;
class wxSysColourChangedEvent;

namespace zarn::gui::wx {
class CodeEditor;
}

namespace qmr {

// One completion entry per row, shown as it is.
struct MathCompletionTraits : zarn::ModelTraits<zarn::String> {
    MathCompletionTraits();
};
using MathCompletionModel = zarn::DequeModel<zarn::String, MathCompletionTraits>;

// A hover text over [start, start + length) of the script, in UTF-16 units.
struct MathScriptHint {
    int32_t start = 0;
    int32_t length = 0;
    zarn::String text;
};

class MathScriptPanel : public zarn::gui::wx::Panel {
public:
    // Where a completion started from a position applies.
    enum CompletionContext : int { kNoCompletion = 0, kChannelName = 1, kUnit = 2, kFunctionOrConstant = 3 };

    explicit MathScriptPanel(wxWindow* parent);
    ~MathScriptPanel() override;

    // Follows provider's table from now on (null: none); the previous
    // provider is no longer followed.
    void setMathInfo(MathInfoProvider* provider);
    MathInfoProvider* mathInfoProvider() const noexcept { return provider_; }
    const MathInfoRef& mathInfo() const noexcept { return mathInfo_; }

    zarn::String getText() const;
    void setText(const zarn::String& text);

    // Hover hints of the function names among the spans.
    void setReferences(const std::vector<MathSourceSpan>& spans);
    const std::vector<MathScriptHint>& functionHints() const noexcept { return functionHints_; }
    // The hints the owner gives, shown before a function's own.
    void clearHints() { hints_.clear(); }
    void addHint(int32_t start, int32_t length, const zarn::String& text) { hints_.push_back({start, length, text}); }
    const std::vector<MathScriptHint>& hints() const noexcept { return hints_; }
    // The hint text at a position of the script (UTF-16 units); empty for none.
    zarn::String hintAt(int32_t position) const;

    void refreshKeywords();
    const MathKeywordLists& keywords() const noexcept { return keywords_; }
    void applyStyles();
    void showCompletions(bool force);
    void updateCallTip();
    void showFunctionTip(const zarn::String& name, int position);
    // Signature and help of every enabled function of that name, in row order.
    zarn::String functionTip(const zarn::String& name) const;

    // The context at a byte position of the editor and where its word starts.
    int completionContext(int position, bool forced, int& wordStart) const;
    zarn::String wordAtContext(int context, int wordStart) const;

    // --- forwarded to the editor ---
    void showCallTip(const zarn::String& text, int position, bool usePosition);
    void hideCallTip();
    void acceptCompletion();
    void replaceTyped(const zarn::String& text);
    void insertAtCaret(const zarn::String& text);
    int caretPosition() const;
    void setCaret(int position);
    bool isChannelListShown() const;
    bool isUnitListShown() const;
    bool isFunctionListShown() const;

    zarn::gui::wx::CodeEditor* editor() const noexcept { return editor_; }

private:
    void onCharAdded(wxStyledTextEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onHoverStart(wxStyledTextEvent& event);
    void onHoverEnd(wxStyledTextEvent& event);
    void onCompletionChosen(const zarn::ModelIndex& index);
    void onCompletionClosed();
    void onColourSchemeChanged(wxSysColourChangedEvent& event);
    void onStyleNeeded(wxStyledTextEvent& event);

    bool isListShown(const MathCompletionModel& model) const;
    bool hasProvider() const;
    char charAt(int position) const;
    void fillUnits(int wordStart);
    void fillChannels();
    void fillFunctionsAndConstants();

    MathInfoProvider* provider_ = nullptr;
    // The provider's guarded part and the connection to its change signal.
    zarn::GuardedPtr<zarn::GuardedObject> providerAlive_;
    zarn::SignalConnection providerConnection_;
    MathInfoRef mathInfo_;
    zarn::gui::wx::CodeEditor* editor_ = nullptr;
    MathKeywordLists keywords_;
    MathCompletionModel channelModel_;
    MathCompletionModel unitModel_;
    MathCompletionModel functionModel_;
    std::vector<MathScriptHint> hints_;
    std::vector<MathScriptHint> functionHints_;

public:
    // Emitted after the keyword lists were refreshed.
    zarn::Signal0 changed;
};

} // namespace qmr
