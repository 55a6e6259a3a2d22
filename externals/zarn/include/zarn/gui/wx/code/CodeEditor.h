#pragma once
// zarn::gui::wx::CodeEditor: the source-text editor of short scripts, over
// wxStyledTextCtrl. It keeps the look (monospaced font, spaces for indents,
// a fold margin, palettes that follow the theme), the key routing that keeps
// editing keys from the frame's accelerators, and the placement and life of
// its completion list and call tip. Its owner chooses lexer, keywords and
// style colours, feeds the completion model and decides when the list and
// the tip open.

#include <memory>

#include <wx/stc/stc.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/code/CodeEditorPalette.h"
#include "zarn/gui/wx/combo/IAutoCompleteHandler.h"
#include "zarn/gui/wx/popup/TransientWindowOwner.h"
#include "zarn/gui/wx/support/KeyCaptureSet.h"

class wxScrollBar;

namespace zarn::gui::wx {

class AutoCompleteHandler;
class CallTipPanel;
class ScrollBar;

class CodeEditor : public wxStyledTextCtrl, public GuardedObject {
public:
    static constexpr int kFoldMargin = 2;
    static constexpr int kCallTipStyle = 38;

    // Creates its own suggestion list (filter mode "every row"; the owner
    // filters through it).
    explicit CodeEditor(wxWindow* parent);
    // completion: the suggestion list; none leaves the completion operations
    // idle.
    CodeEditor(wxWindow* parent, std::unique_ptr<IAutoCompleteHandler> completion);
    ~CodeEditor() override;

    // Background, text, margin, caret, guide and error-mark colours from the
    // active palette. The owner calls it again after a theme change.
    void applyColours();

    // The light and dark palettes; the active one follows the palette of the
    // theme that was on at construction.
    CodeEditorPalette& lightPalette() noexcept { return light_; }
    CodeEditorPalette& darkPalette() noexcept { return dark_; }
    CodeEditorPalette& palette() noexcept { return active_; }

    // Shows text under the line of position (usePosition) or of the caret,
    // at the x of position.
    void showCallTip(const String& text, int position, bool usePosition);
    void hideCallTip();
    bool isCallTipShown() const;
    // The shown tip's window, or null.
    wxWindow* callTipWindow() const { return callTip_.get(); }
    CallTipPanel* callTipPanel() const { return callTip_ ? callTipPanel_ : nullptr; }
    // Keeps a shown tip's x and moves it under the caret's line.
    void followCaret();

    // Opens (or refreshes) the list for the text from start to the caret.
    void startAutoComplete(int start);
    void updateAutoComplete();
    void cancelAutoComplete();
    void acceptAutoComplete();
    // A screen rectangle 16 pixels wide and one line high at position.
    wxRect completionAnchor(int position);
    int autoCompleteStart() const noexcept { return autoCompleteStart_; }

    // Replaces what was typed since the completion start by text and puts the
    // caret after it.
    void replaceTyped(const String& text);
    void insertAtCaret(const String& text);
    void setCaret(int position);
    int caretPosition() const;

    void setAutoCompleteModel(Model* model);
    Model* autoCompleteModel() const;
    // The accepted row; an editor without a completion list never emits it.
    const Signal<const ModelIndex&>& autoCompleteAccepted() const;
    bool isAutoCompleteShown() const;
    IAutoCompleteHandler* autoCompleteHandler() const noexcept { return completion_.get(); }
    // The list the editor made itself; null when the owner passed one.
    AutoCompleteHandler* ownAutoComplete() const noexcept { return ownCompletion_; }

    // Own scroll bars in place of the editor's; null gives the editor's own
    // back. The bars belong to the caller's window tree.
    void useScrollBars(wxScrollBar* vertical, wxScrollBar* horizontal);
    // In the dark theme at construction the editor makes own-drawn bars
    // beside itself (siblings at its right and bottom edges, moved with it);
    // the toolkit's bars would stay light. Null in the light theme.
    ScrollBar* verticalBar() const noexcept { return verticalBar_; }
    ScrollBar* horizontalBar() const noexcept { return horizontalBar_; }

    bool Show(bool show = true) override;

    const KeyCaptureSet& claimedKeys() const noexcept { return claimedKeys_; }

protected:
    // With own bars, the rectangle asked for holds the text and both bars.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void makeOwnScrollBars();
    void dropOwnScrollBars();
    void unbindOwnBar(ScrollBar* bar);
    void onOwnBarDestroyed(wxWindowDestroyEvent& event);
    void onOwnBarScroll(wxScrollEvent& event);
    void setUpFont();
    void setUpMargins();
    void onCharHook(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onChange(wxStyledTextEvent& event);
    void scheduleAutoCompleteUpdate();
    void onModified(wxStyledTextEvent& event);
    void onUpdateUi(wxStyledTextEvent& event);
    void onMarginClick(wxStyledTextEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onAppFocusChanged(wxWindow* now, wxWindow* before);
    // Screen point at the x of position and the bottom of line.
    wxPoint tipOrigin(int position, int line);

    KeyCaptureSet claimedKeys_;
    bool focusBorderEnabled_ = false;
    bool hadFocus_ = false;
    TransientWindowOwner callTip_;
    CallTipPanel* callTipPanel_ = nullptr;
    CodeEditorPalette light_;
    CodeEditorPalette dark_;
    CodeEditorPalette active_;
    int lastModifiedCaret_ = -1;
    int lastUiCaret_ = -1;
    std::unique_ptr<IAutoCompleteHandler> completion_;
    AutoCompleteHandler* ownCompletion_ = nullptr;
    int autoCompleteStart_ = 0;
    wxRect autoCompleteAnchor_;
    bool inModified_ = false;
    bool updatePending_ = false;
    ScrollBar* verticalBar_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;

public:
    // Declared last: released before the palettes and the completion list.
    Signal0 textChanged;
    Signal0 focusLost;
    Signal0 autoCompleteCancelled;
};

} // namespace zarn::gui::wx
