/*
 * Extends the Scintilla text control with theme colours, folding, call tips, a completion list
 * and, in the dark theme, scroll bars of its own. The owner opens the list with startAutoComplete,
 * which stores where the typed word begins; later edits schedule a deferred refresh that filters
 * by the text from there to the caret. Claimed keys are taken in the char hook and delivered to
 * the editor, where an open list sees them first. Listeners may destroy the editor, so handlers
 * that go on after emitting a signal hold a GuardedPtr to it.
 */
#include "zarn/gui/wx/code/CodeEditor.h"

#include <algorithm>
#include <utility>

#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/GuardedScopedFlag.h"
#include "zarn/gui/wx/code/CallTipPanel.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/scroll/RectWithBars.h"
#include "zarn/gui/wx/scroll/ScrollBar.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {

constexpr int kAlt = KeyCombination::kAlt;
constexpr int kCtrl = KeyCombination::kControl;
constexpr int kShift = KeyCombination::kShift;

constexpr int kDefaultStyle = wxSTC_STYLE_DEFAULT;
constexpr int kLineNumberStyle = wxSTC_STYLE_LINENUMBER;
constexpr int kIndentGuideStyle = wxSTC_STYLE_INDENTGUIDE;
constexpr int kLastLexerStyle = 31;
constexpr int kFoldHeaderFlag = wxSTC_FOLDLEVELHEADERFLAG;
constexpr int kFoldMarginWidth = 16;
// Lines before and after a contracted fold.
constexpr int kFoldFlags = wxSTC_FOLDFLAG_LINEBEFORE_CONTRACTED | wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED;
constexpr int kAnchorWidth = 16;
constexpr int kDwellMilliseconds = 500;
// Filter mode of the list: every row; the owner filters through the handler.
constexpr int kShowEveryRow = 2;

KeyCaptureSet editorKeys()
{
    // Combinations that onCharHook takes for the editor ahead of the frame's accelerators. Keys
    // not listed here travel the usual route.
    KeyCaptureSet keys{{'C', kCtrl}, {'X', kCtrl}, {'V', kCtrl}, {'D', kCtrl},
                       {WXK_UP, kCtrl}, {WXK_DOWN, kCtrl}, {WXK_LEFT, kCtrl}, {WXK_RIGHT, kCtrl},
                       {WXK_LEFT, kCtrl | kShift}, {WXK_RIGHT, kCtrl | kShift},
                       {WXK_NUMPAD_ADD, kCtrl}, {WXK_NUMPAD_SUBTRACT, kCtrl}, {WXK_NUMPAD_DIVIDE, kCtrl},
                       {WXK_F3, kCtrl}, {WXK_F3, kCtrl | kShift}};
    for (const int key : {WXK_HOME, WXK_END})
        for (const int modifiers : {kAlt, kCtrl, kShift, kAlt | kShift, kAlt | kCtrl | kShift, kAlt | kCtrl})
            keys.add({key, modifiers});
    return keys;
}

const Signal<const ModelIndex&>& noAcceptance()
{
    // Stands in when there is no completion handler, as autoCompleteAccepted must return a
    // reference. It is static so that the reference stays valid, and nothing here emits it.
    static const Signal<const ModelIndex&> never;
    return never;
}

// The editor's own list: every row shown, the editor filters.
class OwnAutoComplete final : public IAutoCompleteHandler {
public:
    explicit OwnAutoComplete(wxWindow* text) : handler_(text)
    {
        handler_.setFilterMode(AutoCompleteHandler::kFilterNone);
    }

    void setModel(Model* model) override { handler_.setModel(model); }
    Model* model() const override { return handler_.model(); }
    void updateSuggestions(const String& text, const wxRect& anchor, void* data) override
    {
        handler_.updateSuggestions(text, anchor, data);
    }
    bool isPopupShown() const override { return handler_.isPopupShown(); }
    void hidePopup() override { handler_.hidePopup(); }
    void onKeyDown(wxKeyEvent& event) override { handler_.onKeyDown(event); }
    ModelIndex currentIndex() const override { return handler_.currentIndex(); }
    // The list re-sorts and lays out its rows on every update.
    void forgetRowPositions() override {}
    const Signal<const ModelIndex&>& accepted() const override { return handler_.accepted; }

    // Gives the editor the concrete handler behind the interface; the wrapper keeps ownership.
    AutoCompleteHandler& handler() noexcept { return handler_; }

private:
    AutoCompleteHandler handler_;
};

} // namespace

CodeEditor::CodeEditor(wxWindow* parent) : CodeEditor(parent, nullptr)
{
    // The list needs a constructed window, so the other constructor runs first with no handler.
    // ownCompletion_ only borrows from the object that completion_ owns.
    auto own = std::make_unique<OwnAutoComplete>(this);
    ownCompletion_ = &own->handler();
    completion_ = std::move(own);
}

// The handler may be null, in which case the completion calls do nothing. Otherwise the editor
// owns it.
CodeEditor::CodeEditor(wxWindow* parent, std::unique_ptr<IAutoCompleteHandler> completion)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       adjustControlBorder(wxBORDER_THEME) | wxWANTS_CHARS, wxS("stcwindow")),
      claimedKeys_(editorKeys()),
      light_(CodeEditorPalette::light()),
      dark_(CodeEditorPalette::dark()),
      completion_(std::move(completion))
{
    active_.follow(isDarkTheme() ? dark_ : light_);
    if (App* app = App::instance())
        app->focusChanged().connect(this, &CodeEditor::onAppFocusChanged);

    Bind(wxEVT_CHAR_HOOK, &CodeEditor::onCharHook, this);
    Bind(wxEVT_KEY_DOWN, &CodeEditor::onKeyDown, this);
    Bind(wxEVT_STC_CHANGE, &CodeEditor::onChange, this);
    Bind(wxEVT_STC_MODIFIED, &CodeEditor::onModified, this);
    Bind(wxEVT_STC_UPDATEUI, &CodeEditor::onUpdateUi, this);
    Bind(wxEVT_STC_MARGINCLICK, &CodeEditor::onMarginClick, this);
    Bind(wxEVT_KILL_FOCUS, &CodeEditor::onKillFocus, this);

    SetUseHorizontalScrollBar(true);
    SetWrapMode(wxSTC_WRAP_NONE);
    // Copies the default style over all others, so it must precede the fonts and colours. Run
    // later, it would wipe out the indent guide colour, for one.
    StyleClearAll();
    setUpFont();
    applyColours();
    setUpMargins();
    SetMouseDwellTime(kDwellMilliseconds);
    focusBorderEnabled_ = true;
    if (isDarkTheme())
        makeOwnScrollBars();
}

CodeEditor::~CodeEditor()
{
    // The bars are children of the parent window, so they would outlive the editor and go on
    // sending it events.
    dropOwnScrollBars();
    hideCallTip();
    // The list's event filter and pop-up go while the editor is whole.
    ownCompletion_ = nullptr;
    completion_.reset();
}

void CodeEditor::setUpFont()
{
    // A monospaced face at the size of the program's other text: a fixed
    // pixel size reads tiny beside the desktop's fonts.
    const wxFont base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const double points = base.IsOk() && base.GetFractionalPointSize() > 0 ? base.GetFractionalPointSize() : 10.0;
    wxFont font(wxFontInfo(points).Family(wxFONTFAMILY_TELETYPE).FaceName(wxS("DejaVu Sans Mono")));
    // The named face may not be installed; any fixed-width face of the same size then serves.
    if (!font.IsOk())
        font = wxFont(wxFontInfo(points).Family(wxFONTFAMILY_TELETYPE));
    // StyleClearAll has already run, so a font set on the default style no longer spreads and each
    // style needs its own call.
    for (int style = 0; style <= kLastLexerStyle; ++style)
        StyleSetFont(style, font);
    StyleSetFont(kDefaultStyle, font);
    StyleSetFont(kCallTipStyle, font);
}

void CodeEditor::setUpMargins()
{
    SetMarginType(kFoldMargin, wxSTC_MARGIN_SYMBOL);
    SetMarginMask(kFoldMargin, wxSTC_MASK_FOLDERS);
    SetMarginWidth(kFoldMargin, kFoldMarginWidth);
    // Without this the margin sends no click events, and onMarginClick could not toggle folds.
    SetMarginSensitive(kFoldMargin, true);
    SetMarginWidth(0, 0);
    SetMarginWidth(1, 0);
    SetMarginLeft(0);
    SetMarginRight(0);
    // The owner switches folding on when its lexer folds.
    SetProperty(wxS("fold"), wxS("0"));
    SetFoldFlags(kFoldFlags);
    SetTabWidth(4);
    SetIndent(4);
    // Tab inserts spaces up to the next multiple of four, and Backspace within the indentation
    // takes a whole level back.
    SetUseTabs(false);
    SetTabIndents(true);
    SetBackSpaceUnIndents(true);

    // A contracted header shows dots and an open one an arrow; the lines inside a fold and at its
    // end show no symbol.
    MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_DOTDOTDOT, *wxBLACK, *wxBLACK);
    MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_ARROWDOWN, *wxBLACK, *wxBLACK);
    MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY, *wxBLACK, *wxBLACK);
    MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_DOTDOTDOT, *wxBLACK, *wxWHITE);
    MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_ARROWDOWN, *wxBLACK, *wxWHITE);
    MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY, *wxBLACK, *wxBLACK);
    MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY, *wxBLACK, *wxBLACK);
}

void CodeEditor::applyColours()
{
    const wxColour background = active_.colour(CodeEditorPalette::kBackground);
    const wxColour text = active_.colour(CodeEditorPalette::kText);
    const wxColour margin = active_.colour(CodeEditorPalette::kMargin);
    for (const int style : {kDefaultStyle, kLineNumberStyle}) {
        StyleSetBackground(style, background);
        StyleSetForeground(style, text);
    }
    SetCaretForeground(text);
    // Scintilla mixes these two colours in a pattern over the fold margin; setting both alike
    // gives a flat surface.
    SetFoldMarginColour(true, margin);
    SetFoldMarginHiColour(true, margin);
    SetBackgroundColour(background);
    StyleSetForeground(kIndentGuideStyle, active_.colour(CodeEditorPalette::kIndentGuide));
    // This overwrites the colours of all lexer styles, so an owner that colours syntax must do so
    // after this call.
    for (int style = 0; style <= kLastLexerStyle; ++style) {
        StyleSetForeground(style, text);
        StyleSetBackground(style, background);
    }
    IndicatorSetForeground(0, active_.colour(CodeEditorPalette::kErrorMark));
}

wxPoint CodeEditor::tipOrigin(int position, int line)
{
    // The column comes from the position and the height from the line, which may differ. With the
    // position at x 40 and a line whose top is 60 and height 16, the tip goes to (40, 76) in the
    // client area, then to screen coordinates.
    const int x = PointFromPosition(position).x;
    const int top = PointFromPosition(PositionFromLine(line)).y;
    return ClientToScreen(wxPoint(x, top + TextHeight(line)));
}

void CodeEditor::showCallTip(const String& text, int position, bool usePosition)
{
    // There is one tip at a time; a new one replaces the old.
    hideCallTip();
    // Keys that reach the tip go on to the editor, typed there: without a
    // window manager the keyboard follows the pointer onto a tip that opens
    // under it.
    auto* popup = new TransientWindow(this, this);
    popup->setFocusRoot(this);
    passPopupKeysTo(*popup, *this);
    auto* panel = new CallTipPanel(popup, text);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND | wxALL, standardSpacing());
    popup->SetSizer(sizer);
    popup->Fit();
    const int line = LineFromPosition(usePosition ? position : GetCurrentPos());
    popup->Move(tipOrigin(position, line));
    // The members are set before the pop-up opens, so events raised by opening it already find the
    // tip.
    callTip_.reset(popup);
    callTipPanel_ = panel;
    popup->popup();
}

void CodeEditor::hideCallTip()
{
    if (TransientWindow* popup = callTip_.get())
        popup->dismiss();
    callTip_.reset();
    // The panel is a child of the pop-up, so its pointer must not outlast it. With no tip open the
    // whole call does nothing.
    callTipPanel_ = nullptr;
}

bool CodeEditor::isCallTipShown() const
{
    return callTip_ && callTip_.get()->IsShown();
}

void CodeEditor::followCaret()
{
    if (!isCallTipShown())
        return;
    const wxPoint below = tipOrigin(GetCurrentPos(), GetCurrentLine());
    // Only the height follows the caret; keeping x stops the tip from sliding sideways with each
    // typed character.
    callTip_.get()->Move(callTip_.get()->GetPosition().x, below.y);
}

wxRect CodeEditor::completionAnchor(int position)
{
    const wxPoint at = ClientToScreen(PointFromPosition(position));
    return wxRect(at.x, at.y, kAnchorWidth, TextHeight(LineFromPosition(position)));
}

void CodeEditor::startAutoComplete(int start)
{
    // Start and anchor are kept for updateAutoComplete. With the start at 10 and the caret at 13
    // the list is filtered by bytes 10 to 12, and it stays where it opened while typing goes on.
    autoCompleteStart_ = start;
    const int caret = GetCurrentPos();
    autoCompleteAnchor_ = completionAnchor(caret);
    if (completion_) {
        completion_->forgetRowPositions();
        completion_->updateSuggestions(fromWx(GetTextRange(start, caret)), autoCompleteAnchor_, this);
    }
    hideCallTip();
}

void CodeEditor::updateAutoComplete()
{
    if (!isAutoCompleteShown())
        return;
    const int caret = GetCurrentPos();
    // A caret before the start has left the typed word, so the list closes. A caret exactly at the
    // start keeps it open with an empty filter.
    if (caret < autoCompleteStart_) {
        cancelAutoComplete();
        return;
    }
    completion_->updateSuggestions(fromWx(GetTextRange(autoCompleteStart_, caret)), autoCompleteAnchor_, this);
}

void CodeEditor::cancelAutoComplete()
{
    // The signal is sent only if a list was open, so repeated calls do not announce a second
    // cancellation.
    if (!isAutoCompleteShown())
        return;
    completion_->hidePopup();
    autoCompleteCancelled.emit();
}

void CodeEditor::acceptAutoComplete()
{
    if (!isAutoCompleteShown())
        return;
    GuardedPtr<CodeEditor> self(this);
    // With no valid row selected nothing is accepted, and the list just closes.
    if (const ModelIndex index = completion_->currentIndex(); index.isValid())
        completion_->accepted().emit(index);
    // A listener may have destroyed the editor or closed the list. A list that is still open
    // closes through cancelAutoComplete, so autoCompleteCancelled then follows the acceptance.
    if (self)
        cancelAutoComplete();
}

void CodeEditor::replaceTyped(const String& text)
{
    const int caret = GetCurrentPos();
    const wxString inserted = toWx(text);
    // With nothing typed there is no range to replace, so the text goes in at the stored start.
    if (caret > autoCompleteStart_) {
        SetSelection(autoCompleteStart_, caret);
        ReplaceSelection(inserted);
    } else {
        InsertText(autoCompleteStart_, inserted);
    }
    // Positions count UTF-8 bytes.
    const int end = autoCompleteStart_ + static_cast<int>(inserted.utf8_str().length());
    // With a start of 5 and the text "né", n takes one byte and é two, so the caret lands at 8;
    // counting characters would put it inside the é.
    SetEmptySelection(end);
    EnsureCaretVisible();
}

void CodeEditor::insertAtCaret(const String& text)
{
    // A selection, if there is one, is replaced; otherwise this is a plain insertion.
    ReplaceSelection(toWx(text));
    EnsureCaretVisible();
}

void CodeEditor::setCaret(int position)
{
    GotoPos(position);
}

int CodeEditor::caretPosition() const
{
    return GetCurrentPos();
}

void CodeEditor::setAutoCompleteModel(Model* model)
{
    if (completion_)
        completion_->setModel(model);
}

Model* CodeEditor::autoCompleteModel() const
{
    return completion_ ? completion_->model() : nullptr;
}

const Signal<const ModelIndex&>& CodeEditor::autoCompleteAccepted() const
{
    return completion_ ? completion_->accepted() : noAcceptance();
}

bool CodeEditor::isAutoCompleteShown() const
{
    return completion_ && completion_->isPopupShown();
}

void CodeEditor::useScrollBars(wxScrollBar* vertical, wxScrollBar* horizontal)
{
    // Null hands scrolling back to the control's built-in bars.
    SetVScrollBar(vertical);
    SetHScrollBar(horizontal);
}

namespace {

// Binding and unbinding both walk this list, so a type added here is also released again.
const wxEventType kBarScrollTypes[] = {wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
                                       wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
                                       wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

} // namespace

void CodeEditor::makeOwnScrollBars()
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    // The bars are siblings of the editor, so sizing, showing and destroying them all need
    // explicit handling in this class.
    verticalBar_ = new ScrollBar(parent, wxVERTICAL);
    horizontalBar_ = new ScrollBar(parent, wxHORIZONTAL);
    for (ScrollBar* bar : {verticalBar_, horizontalBar_}) {
        // The bars are siblings: their events would climb to the parent.
        for (const wxEventType type : kBarScrollTypes)
            bar->Bind(wxEventTypeTag<wxScrollEvent>(type), &CodeEditor::onOwnBarScroll, this);
        bar->Bind(wxEVT_DESTROY, &CodeEditor::onOwnBarDestroyed, this);
    }
    useScrollBars(verticalBar_, horizontalBar_);
    // Applying the present rectangle again makes the text area give up room for the new bars.
    const wxRect rect = GetRect();
    DoSetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
}

void CodeEditor::unbindOwnBar(ScrollBar* bar)
{
    for (const wxEventType type : kBarScrollTypes)
        bar->Unbind(wxEventTypeTag<wxScrollEvent>(type), &CodeEditor::onOwnBarScroll, this);
    bar->Unbind(wxEVT_DESTROY, &CodeEditor::onOwnBarDestroyed, this);
}

void CodeEditor::dropOwnScrollBars()
{
    // Clearing the members first means that a resize during the teardown no longer reaches the
    // bars, and that a second call returns at once.
    ScrollBar* vertical = std::exchange(verticalBar_, nullptr);
    ScrollBar* horizontal = std::exchange(horizontalBar_, nullptr);
    if (vertical == nullptr && horizontal == nullptr)
        return;
    // The control must let go of the bars before they are destroyed, or it would go on updating
    // them.
    useScrollBars(nullptr, nullptr);
    // A bar destroyed from its own event goes later: it must not call back.
    for (ScrollBar* bar : {vertical, horizontal})
        if (bar != nullptr) {
            unbindOwnBar(bar);
            bar->Destroy();
        }
}

void CodeEditor::onOwnBarDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // A bar torn down before the editor is no longer fed.
    if (event.GetEventObject() == verticalBar_) {
        // The bar is already being destroyed, so it is only unbound and forgotten;
        // dropOwnScrollBars then finds nothing left of it.
        unbindOwnBar(std::exchange(verticalBar_, nullptr));
        SetVScrollBar(nullptr);
    } else if (event.GetEventObject() == horizontalBar_) {
        unbindOwnBar(std::exchange(horizontalBar_, nullptr));
        SetHScrollBar(nullptr);
    }
}

void CodeEditor::onOwnBarScroll(wxScrollEvent& event)
{
    OnScroll(event);
}

void CodeEditor::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    if (verticalBar_ == nullptr && horizontalBar_ == nullptr) {
        wxStyledTextCtrl::DoSetSize(x, y, width, height, sizeFlags);
        return;
    }
    // With bars 16 thick, a 300 by 200 rectangle leaves 284 by 184 for the text. The vertical bar
    // starts at x + 284 and the horizontal one at y + 184, and the corner where they would meet
    // stays free.
    const int across = verticalBar_ != nullptr ? verticalBar_->GetBestSize().x : 0;
    const int down = horizontalBar_ != nullptr ? horizontalBar_->GetBestSize().y : 0;
    // Unset parts keep the present rectangle, bars included.
    const wxRect asked = rectWithBars(GetRect(), x, y, width, height, sizeFlags, across, down);
    x = asked.x;
    y = asked.y;
    width = asked.width;
    height = asked.height;
    // A rectangle thinner than a bar gives the text no room rather than a negative size.
    const int textWidth = std::max(0, width - across);
    const int textHeight = std::max(0, height - down);
    // The parts are all resolved by now, so the flag makes a coordinate of -1 count as a real
    // position and not as unset.
    wxStyledTextCtrl::DoSetSize(x, y, textWidth, textHeight, sizeFlags | wxSIZE_ALLOW_MINUS_ONE);
    if (verticalBar_ != nullptr)
        verticalBar_->SetSize(x + textWidth, y, across, textHeight);
    if (horizontalBar_ != nullptr)
        horizontalBar_->SetSize(x, y + textHeight, textWidth, down);
}

bool CodeEditor::Show(bool show)
{
    const bool changed = wxStyledTextCtrl::Show(show);
    // Hiding the editor does not hide its siblings, so the bars are switched along with it.
    for (ScrollBar* bar : {verticalBar_, horizontalBar_})
        if (bar != nullptr)
            bar->Show(show);
    return changed;
}

void CodeEditor::onCharHook(wxKeyEvent& event)
{
    // Editing keys go to the editor here and now: wxGTK looks up the frame's
    // accelerators before the editor's own key events.
    // Escape closes an open list or tip before a dialog could take it.
    const bool closesPopup = event.GetKeyCode() == WXK_ESCAPE && (isAutoCompleteShown() || isCallTipShown());
    // Hook events climb from child windows, so only a key aimed at the editor itself is taken. A
    // delivered key is not skipped, which keeps it from being handled a second time.
    if (event.GetEventObject() == this && (closesPopup || claimedKeys_.wantsKey(event))) {
        deliverKeyPress(*this, event);
        return;
    }
    event.Skip();
}

void CodeEditor::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        // This is read before closing, as afterwards both would report closed. An Escape that
        // closed something stops here; any other goes on, for instance to a dialog.
        const bool open = isAutoCompleteShown() || isCallTipShown();
        cancelAutoComplete();
        hideCallTip();
        if (!open)
            event.Skip();
        return;
    }
    // An open list gets the key first, and its handler decides whether the editor sees it too.
    if (isAutoCompleteShown()) {
        completion_->onKeyDown(event);
        return;
    }
    if (isCallTipShown() && key == WXK_CANCEL) {
        hideCallTip();
        return;
    }
    event.Skip();
}

void CodeEditor::onChange(wxStyledTextEvent& event)
{
    event.Skip();
    // A listener to textChanged may destroy the editor, and the pointer tells whether it is still
    // there.
    GuardedPtr<CodeEditor> self(this);
    textChanged.emit();
    if (self)
        scheduleAutoCompleteUpdate();
}

// Scintilla reports a change before it moves the caret past typed text: the
// list is refreshed once the edit is complete, with the caret where it ends.
void CodeEditor::scheduleAutoCompleteUpdate()
{
    // Several changes within one edit share a single refresh; with no list open none is queued.
    if (updatePending_ || !isAutoCompleteShown())
        return;
    updatePending_ = true;
    CallAfter([self = GuardedPtr<CodeEditor>(this)] {
        if (!self)
            return;
        // Cleared before the update, so that a change made during it can queue another.
        // updateAutoComplete checks again that the list is open, since it may have closed in the
        // meantime.
        self->updatePending_ = false;
        self->updateAutoComplete();
    });
}

void CodeEditor::onModified(wxStyledTextEvent& event)
{
    event.Skip();
    // A modification reported while this handler is still running is ignored.
    if (inModified_)
        return;
    const GuardedScopedFlag inside(*this, inModified_, true);
    const int caret = GetCurrentPos();
    // Modifications that leave the caret where it was last seen ask for no refresh here; onChange
    // covers edits to the text.
    if (caret != lastModifiedCaret_) {
        lastModifiedCaret_ = caret;
        scheduleAutoCompleteUpdate();
    }
}

void CodeEditor::onUpdateUi(wxStyledTextEvent& event)
{
    event.Skip();
    const int caret = GetCurrentPos();
    // This event also comes for scrolling and restyling, so the tip moves only when the caret has.
    // The caret is remembered apart from the one in onModified, or either handler could hide a
    // move from the other.
    if (caret != lastUiCaret_) {
        lastUiCaret_ = caret;
        followCaret();
    }
}

void CodeEditor::onMarginClick(wxStyledTextEvent& event)
{
    if (event.GetMargin() != kFoldMargin) {
        event.Skip();
        return;
    }
    const int line = LineFromPosition(event.GetPosition());
    // Only a header line can fold; a click beside any other line is used up without effect.
    if ((GetFoldLevel(line) & kFoldHeaderFlag) != 0)
        ToggleFold(line);
}

void CodeEditor::onKillFocus(wxFocusEvent& event)
{
    GuardedPtr<CodeEditor> self(this);
    focusLost.emit();
    // Skipping leads on to the toolkit's own focus handling, which must not run on an editor that
    // a listener has destroyed.
    if (self)
        event.Skip();
}

void CodeEditor::onAppFocusChanged(wxWindow*, wxWindow*)
{
    if (!focusBorderEnabled_)
        return;
    // The arguments are not used; the current focus decides. Comparing with the last state spares
    // a repaint when focus moves between other windows.
    const bool focused = wxWindow::FindFocus() == this;
    if (focused == hadFocus_)
        return;
    hadFocus_ = focused;
    // GTK draws the border in its focus colour on the next paint.
    Refresh();
}

} // namespace zarn::gui::wx
