#include "zarn/gui/wx/text/TextEdit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/uiaction.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/TextExtents.h"
#include "zarn/gui/wx/scroll/RectWithBars.h"
#include "zarn/gui/wx/scroll/ScrollBar.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

TextEdit::TextEdit(wxWindow* parent, const String& text, long style) : previousText_(text), committedText_(text)
{
    // Made here rather than by the base's constructor, so that the control is
    // made with this class's default attributes.
    Create(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style | wxTE_PROCESS_ENTER,
           wxDefaultValidator, wxS("text"));
    if (!text.empty())
        ChangeValue(toWx(text));
    SetInsertionPointEnd();
    Bind(wxEVT_CLOSE_WINDOW, &TextEdit::onClose, this);
    Bind(wxEVT_TEXT, &TextEdit::onText, this);
    Bind(wxEVT_TEXT_ENTER, &TextEdit::onTextEnter, this);
    Bind(wxEVT_KILL_FOCUS, &TextEdit::onKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &TextEdit::onSetFocus, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         std::initializer_list<wxEventTypeTag<wxMouseEvent>>{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK,
          wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
          wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY})
        Bind(type, &TextEdit::onMouse, this);
    Bind(wxEVT_KEY_DOWN, &TextEdit::onKeyDown, this);
    Bind(wxEVT_CHAR_HOOK, &TextEdit::onCharHook, this);
    Bind(wxEVT_DESTROY, &TextEdit::onDestroy, this);
    g_signal_connect(m_widget, "state-flags-changed", G_CALLBACK(&TextEdit::onStateFlagsChanged), this);
    // Once laid out at its final size, scroll the text afresh to the caret.
    CallAfter(&TextEdit::resetScroll);
}

void TextEdit::onStateFlagsChanged(void* widget, int, void* self)
{
    // Also when a parent is disabled or enabled, which wx does not report.
    auto* edit = static_cast<TextEdit*>(self);
    edit->disabledText_.apply(*edit, gtk_widget_is_sensitive(static_cast<GtkWidget*>(widget)) != FALSE);
}

TextEdit::~TextEdit()
{
    // From here on the subclasses are gone: the destroy event that the base
    // destructor sends for a plain delete must not reach this edit.
    Unbind(wxEVT_DESTROY, &TextEdit::onDestroy, this);
    if (m_widget != nullptr)
        g_signal_handlers_disconnect_by_func(m_widget, reinterpret_cast<void*>(&TextEdit::onStateFlagsChanged), this);
    if (ScrollBar* bar = scrollBar_) {
        unbindOwnBar(false);
        bar->Destroy();
    }
}

void TextEdit::setText(const wxString& text)
{
    SetValue(text);
}

void TextEdit::getText(String& out) const
{
    out = fromWx(GetValue());
}

String TextEdit::text() const
{
    return fromWx(GetValue());
}

wxVisualAttributes TextEdit::GetDefaultAttributes() const
{
    // wxGTK makes and styles a GTK entry each time it is asked (on every
    // GetFont or colour question of an unstyled control): a single line learns
    // its class's defaults once per theme.
    if (IsMultiLine())
        return wxTextCtrl::GetDefaultAttributes();
    static wxVisualAttributes learnt;
    static unsigned learntIn = 0;
    static bool known = false;
    if (const unsigned now = themeGeneration(); !known || now != learntIn) {
        learnt = wxTextCtrl::GetClassDefaultAttributes(GetWindowVariant());
        learntIn = now;
        known = true;
    }
    return learnt;
}

void TextEdit::DoSetValue(const wxString& value, int flags)
{
    if ((flags & SetValue_SendEvent) == 0) {
        // ChangeValue: no event, so the text states follow here.
        wxTextCtrl::DoSetValue(value, flags);
        committedText_ = previousText_ = fromWx(value);
        history_.clear();
        return;
    }
    if (value == GetValue())
        return;
    String result = fromWx(value);
    if (validator_) {
        if (validator_->validate(result, 0) != Validator::Acceptable) {
            validator_->fixup(result);
            if (validator_->validate(result, 0) != Validator::Acceptable)
                result = committedText_;
        }
        if (result == text())
            return;
    }
    committedText_ = result;
    writeText(toWx(result));
}

void TextEdit::setValidator(RCPtr<Validator> validator)
{
    validator_ = std::move(validator);
    GuardedPtr<TextEdit> self(this);
    validate(true);
    // A text the program gave that the validator fixed up is what counts as committed.
    if (self && !dirty_)
        committedText_ = previousText_ = text();
}

bool TextEdit::validate(bool fix)
{
    if (!validator_)
        return false;
    const String shown = text();
    const long caret = GetInsertionPoint();
    const Validator::State state = validator_->validate(shown, static_cast<int>(caret));
    String result = shown;
    if (fix) {
        if (state != Validator::Acceptable) {
            validator_->fixup(result);
            if (validator_->validate(result, static_cast<int>(caret)) != Validator::Acceptable)
                result = committedText_;
        }
    } else if (state == Validator::Invalid) {
        result = previousText_;
    }
    if (result == shown)
        return false;
    showWithoutEvent(result, caret);
    return true;
}

// A correction by the validator: neither a new user edit nor a new
// committed text, so it bypasses the text event.
void TextEdit::showWithoutEvent(const String& value, long caret)
{
    const bool changed = value != previousText_;
    previousText_ = value;
    wxTextCtrl::DoSetValue(toWx(value), 0);
    SetInsertionPoint(std::min(caret, GetLastPosition()));
    // The caret and length moved without a key or click to report them.
    postSelectionCheck();
    if (changed)
        textChanged.emit(value);
}

void TextEdit::setPasswordMode(bool on)
{
    if (on == HasFlag(wxTE_PASSWORD))
        return;
    SetWindowStyleFlag(on ? GetWindowStyleFlag() | wxTE_PASSWORD : GetWindowStyleFlag() & ~wxTE_PASSWORD);
    // wxGTK applies the style at creation only; a single-line control is a GtkEntry.
    if (!IsMultiLine() && m_widget != nullptr && GTK_IS_ENTRY(m_widget))
        gtk_entry_set_visibility(GTK_ENTRY(m_widget), on ? FALSE : TRUE);
    Refresh();
}

void TextEdit::writeText(const wxString& value)
{
    settingText_ = true;
    wxTextCtrl::DoSetValue(value, SetValue_SendEvent);
    // An unchanged text sends no event on GTK; the flag must not outlive the call.
    settingText_ = false;
}

void TextEdit::clear()
{
    writeText(wxString());
    SetHint(wxString());
}

void TextEdit::showMultiple()
{
    committedText_.clear();
    writeText(wxString());
    SetHint(toWx(translate(u"{Multiple}").str()));
}

namespace {

// GTK gives the focus of a panel that cannot take it (any panel with
// children that can) to the panel's first such child: the panel takes it
// itself for as long as it holds it, and then lets Tab into its children again.
struct PanelFocusHold {
    void onKillFocus(wxFocusEvent& event)
    {
        event.Skip();
        if (auto* panel = dynamic_cast<wxWindow*>(event.GetEventObject())) {
            panel->Unbind(wxEVT_KILL_FOCUS, &PanelFocusHold::onKillFocus, this);
            panel->SetCanFocus(false);
        }
    }
};

PanelFocusHold& panelFocusHold()
{
    static PanelFocusHold hold;
    return hold;
}

} // namespace

void focusWindowItself(wxWindow& window)
{
    auto* panel = dynamic_cast<wxPanel*>(&window);
    if (panel == nullptr) {
        window.SetFocus();
        return;
    }
    GtkWidget* widget = panel->GetHandle();
    if (widget != nullptr && !gtk_widget_get_can_focus(widget)) {
        panel->SetCanFocus(true);
        panel->Bind(wxEVT_KILL_FOCUS, &PanelFocusHold::onKillFocus, &panelFocusHold());
    }
    panel->SetFocusIgnoringChildren();
}

void TextEdit::focusParent()
{
    wxWindow* target = GetParent();
    if (target == nullptr && wxTheApp != nullptr)
        target = wxTheApp->GetTopWindow();
    if (target != nullptr)
        focusWindowItself(*target);
}

void TextEdit::setInsets(int left, int top, int right, int bottom)
{
    insets_ = TextEditMargins{left, top, right, bottom};
    // GTK has a left margin only; the others stay with its own frame.
    SetMargins(std::max(0, left), -1);
    Refresh();
}

int TextEdit::leastWidth() const
{
    // The widget's own measure: GTK's answer to the public question is never
    // below the size wxGTK last requested for the field.
    int least = 0;
    int natural = 0;
    if (m_widget != nullptr)
        GTK_WIDGET_GET_CLASS(m_widget)->get_preferred_width(m_widget, &least, &natural);
    return least;
}

void TextEdit::updateInsets()
{
    if ((GetWindowStyleFlag() & wxBORDER_MASK) == wxBORDER_NONE)
        setInsets(-3, 2, 0, 0);
    else
        setInsets(0, 0, 0, 0);
}

namespace {

const wxEventType kTextEditBarScrollTypes[] = {
    wxEVT_SCROLL_TOP,      wxEVT_SCROLL_BOTTOM,     wxEVT_SCROLL_LINEUP,       wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,
    wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

// A multi-line wxTextCtrl on GTK is a scrolled window around a text view.
GtkScrolledWindow* textEditScrolledWindow(GtkWidget* widget)
{
    return widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget) ? GTK_SCROLLED_WINDOW(widget) : nullptr;
}

} // namespace

void TextEdit::attachScrollBars()
{
    GtkScrolledWindow* scrolled = textEditScrolledWindow(m_widget);
    if (scrollBar_ != nullptr || !IsMultiLine() || scrolled == nullptr || GetParent() == nullptr)
        return;
    scrollBar_ = new ScrollBar(GetParent(), wxVERTICAL);
    // The bar is a sibling: its events would climb to the parent.
    for (const wxEventType type : kTextEditBarScrollTypes)
        scrollBar_->Bind(wxEventTypeTag<wxScrollEvent>(type), &TextEdit::onOwnBarScroll, this);
    scrollBar_->Bind(wxEVT_DESTROY, &TextEdit::onOwnBarDestroyed, this);
    scrollBar_->Show(IsShown());
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(scrolled);
    g_signal_connect(adjustment, "changed", G_CALLBACK(&TextEdit::onAdjustmentChanged), this);
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(&TextEdit::onAdjustmentChanged), this);
    setNativeBars(false);
    const wxRect rect = GetRect();
    DoSetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
    onAdjustmentChanged(adjustment, this);
}

void TextEdit::detachScrollBars()
{
    if (scrollBar_ == nullptr)
        return;
    const int across = scrollBar_->GetSize().x;
    ScrollBar* bar = scrollBar_;
    unbindOwnBar(true);
    // A bar destroyed from its own event goes later: it must not call back.
    bar->Destroy();
    const wxRect rect = GetRect();
    wxTextCtrl::DoSetSize(rect.x, rect.y, rect.width + across, rect.height, wxSIZE_ALLOW_MINUS_ONE);
}

void TextEdit::unbindOwnBar(bool restoreNativeBars)
{
    ScrollBar* bar = std::exchange(scrollBar_, nullptr);
    if (bar == nullptr)
        return;
    for (const wxEventType type : kTextEditBarScrollTypes)
        bar->Unbind(wxEventTypeTag<wxScrollEvent>(type), &TextEdit::onOwnBarScroll, this);
    bar->Unbind(wxEVT_DESTROY, &TextEdit::onOwnBarDestroyed, this);
    if (GtkScrolledWindow* scrolled = textEditScrolledWindow(m_widget)) {
        g_signal_handlers_disconnect_by_data(gtk_scrolled_window_get_vadjustment(scrolled), this);
        if (restoreNativeBars)
            setNativeBars(true);
    }
}

void TextEdit::setNativeBars(bool shown)
{
    GtkScrolledWindow* scrolled = textEditScrolledWindow(m_widget);
    if (scrolled == nullptr)
        return;
    GtkPolicyType horizontal = GTK_POLICY_AUTOMATIC;
    gtk_scrolled_window_get_policy(scrolled, &horizontal, nullptr);
    // External: the text still scrolls, the toolkit draws no bar.
    gtk_scrolled_window_set_policy(scrolled, horizontal, shown ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL);
}

void TextEdit::onAdjustmentChanged(void* adjustment, void* self)
{
    auto* edit = static_cast<TextEdit*>(self);
    auto* adj = static_cast<GtkAdjustment*>(adjustment);
    if (edit->scrollBar_ == nullptr)
        return;
    const double lower = gtk_adjustment_get_lower(adj);
    const int range = static_cast<int>(std::lround(gtk_adjustment_get_upper(adj) - lower));
    const int page = std::max(1, static_cast<int>(std::lround(gtk_adjustment_get_page_size(adj))));
    const int position = static_cast<int>(std::lround(gtk_adjustment_get_value(adj) - lower));
    edit->scrollBar_->SetScrollbar(position, page, std::max(range, page), page);
}

void TextEdit::onOwnBarScroll(wxScrollEvent& event)
{
    GtkScrolledWindow* scrolled = textEditScrolledWindow(m_widget);
    if (scrolled == nullptr || scrollBar_ == nullptr)
        return;
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(scrolled);
    gtk_adjustment_set_value(adjustment, gtk_adjustment_get_lower(adjustment) + scrollBar_->GetThumbPosition());
    event.Skip(false);
}

void TextEdit::onOwnBarDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // A bar torn down before the edit is no longer fed.
    if (event.GetEventObject() == scrollBar_)
        unbindOwnBar(true);
}

void TextEdit::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    if (scrollBar_ == nullptr) {
        wxTextCtrl::DoSetSize(x, y, width, height, sizeFlags);
        return;
    }
    const int across = scrollBar_->GetBestSize().x;
    // Unset parts keep the present rectangle, bar included.
    const wxRect asked = rectWithBars(GetRect(), x, y, width, height, sizeFlags, across, 0);
    const int textWidth = std::max(0, asked.width - across);
    wxTextCtrl::DoSetSize(asked.x, asked.y, textWidth, asked.height, sizeFlags | wxSIZE_ALLOW_MINUS_ONE);
    scrollBar_->SetSize(asked.x + textWidth, asked.y, across, asked.height);
}

bool TextEdit::Show(bool show)
{
    const bool changed = wxTextCtrl::Show(show);
    if (scrollBar_ != nullptr)
        scrollBar_->Show(show);
    return changed;
}

bool TextEdit::Destroy()
{
    // Already on its way out (a slot of the last commit, or the parent going).
    if (IsBeingDeleted())
        return true;
    GuardedPtr<TextEdit> self(this);
    commit();
    if (!self)
        return true;
    return wxTextCtrl::Destroy();
}

bool TextEdit::TransferDataFromWindow()
{
    GuardedPtr<TextEdit> self(this);
    commit();
    // A slot may have destroyed the edit: nothing is left to transfer.
    return !self || wxTextCtrl::TransferDataFromWindow();
}

// A parent going deletes its children without their own Destroy; each is
// told first, while it is still whole, so the typed value is not lost.
void TextEdit::onDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != this)
        return;
    commit();
}

void TextEdit::onClose(wxCloseEvent& event)
{
    event.Skip();
    GuardedPtr<TextEdit> self(this);
    commit();
    if (self)
        CallAfter([self] {
            if (self)
                self->Destroy();
        });
}

void TextEdit::onText(wxCommandEvent& event)
{
    event.Skip();
    // An invalid keystroke is undone before anyone hears of it.
    if (!settingText_ && validate(false))
        return;
    GuardedPtr<TextEdit> self(this);
    const String shown = text();
    const String before = std::exchange(previousText_, shown);
    if (settingText_) {
        history_.clear();
    } else if (!showingTypedState_) {
        history_.record(before, shown, actionOpen_);
        actionOpen_ = true;
    }
    textChanged.emit(shown);
    if (!self)
        return;
    const bool changed = shown != committedText_;
    if (settingText_) {
        settingText_ = false;
        if (changed)
            valueChanged.emit(shown);
    } else {
        dirty_ = true;
        textEdited.emit(shown);
    }
}

void TextEdit::commit()
{
    GuardedPtr<TextEdit> self(this);
    validate(true);
    if (!self)
        return;
    const String shown = text();
    const bool changed = shown != committedText_;
    committedText_ = previousText_ = shown;
    // What was typed is the field's value now; the document's undo takes it back.
    history_.clear();
    if (!dirty_)
        return;
    dirty_ = false;
    if (!changed)
        return;
    editingFinished.emit(shown);
    if (self)
        valueChanged.emit(shown);
}

void TextEdit::onTextEnter(wxCommandEvent&)
{
    commitOnEnter();
}

void TextEdit::commitOnEnter()
{
    dirty_ = false;
    GuardedPtr<TextEdit> self(this);
    validate(true);
    if (!self)
        return;
    const String shown = text();
    const bool changed = shown != committedText_;
    committedText_ = previousText_ = shown;
    history_.clear();
    focusParent();
    if (!self)
        return;
    enterPressed.emit(shown);
    if (!self)
        return;
    editingFinished.emit(shown);
    if (self && changed)
        valueChanged.emit(shown);
}

void TextEdit::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    GuardedPtr<TextEdit> self(this);
    commit();
    if (self)
        focusLost.emit();
}

void TextEdit::onSetFocus(wxFocusEvent& event)
{
    event.Skip();
    focusGained.emit();
}

void TextEdit::onMouse(wxMouseEvent& event)
{
    if (event.ButtonDown())
        actionOpen_ = false;
    postSelectionCheck();
    if (event.GetEventType() != wxEVT_MOUSEWHEEL || !IsMultiLine()) {
        event.Skip();
        return;
    }
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    wheelRemainder_ += event.GetWheelRotation();
    const int lines = wheelRemainder_ / delta;
    if (lines != 0) {
        wheelRemainder_ %= delta;
        ScrollLines(-lines);
    }
}

void TextEdit::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        event.Skip();
        GuardedPtr<TextEdit> self(this);
        setText(toWx(committedText_));
        dirty_ = false;
        focusParent();
        if (self)
            escapePressed.emit();
        return;
    }
    if (key == WXK_BACK && event.GetModifiers() == wxMOD_CONTROL) {
        deleteWordBeforeCaret();
        postSelectionCheck();
        return;
    }
    event.Skip();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
        postSelectionCheck();
}

void TextEdit::onCharHook(wxKeyEvent& event)
{
    // Every key press is an action of its own, shortcuts of the frame included.
    actionOpen_ = false;
    // Typing keys and Ctrl+A stay with the field: wxGTK asks the frame's
    // accelerators right after this hook.
    static const KeyCaptureSet textKeys{{'A', KeyCombination::kControl}};
    if (event.GetEventObject() == this && keepTextKey(*this, textKeys, event))
        return;
    // Escape after typing undoes the typing here; an accelerator on Escape
    // would move the focus first and so commit what it should drop.
    static const KeyCaptureSet escapeKey{{WXK_ESCAPE, 0}};
    if (dirty_ && event.GetEventObject() == this && keepTextKey(*this, escapeKey, event))
        return;
    event.Skip();
}

void TextEdit::Cut()
{
    actionOpen_ = false;
    wxTextCtrl::Cut();
    actionOpen_ = false;
}

void TextEdit::Paste()
{
    actionOpen_ = false;
    history_.breakTyping();
    // GTK inserts the text when the clipboard answers; that change starts its step.
    wxTextCtrl::Paste();
}

bool TextEdit::CanUndo() const
{
    return history_.canUndo();
}

bool TextEdit::CanRedo() const
{
    return history_.canRedo();
}

void TextEdit::Undo()
{
    String shown;
    if (history_.undo(text(), shown))
        showTypedState(shown);
}

void TextEdit::Redo()
{
    String shown;
    if (history_.redo(text(), shown))
        showTypedState(shown);
}

// A state of the typing, shown as the user's edit (the field is dirty and
// says so) that makes no step; the caret goes where the text changed.
void TextEdit::showTypedState(const String& value)
{
    const wxString target = toWx(value);
    const wxString shown = GetValue();
    size_t start = 0;
    const size_t shorter = std::min(target.length(), shown.length());
    while (start < shorter && target[start] == shown[start])
        ++start;
    size_t tail = 0;
    while (tail < shorter - start && target[target.length() - 1 - tail] == shown[shown.length() - 1 - tail])
        ++tail;
    GuardedPtr<TextEdit> self(this);
    actionOpen_ = false;
    showingTypedState_ = true;
    wxTextCtrl::DoSetValue(target, SetValue_SendEvent);
    if (!self)
        return;
    showingTypedState_ = false;
    SetInsertionPoint(static_cast<long>(target.length() - tail));
    postSelectionCheck();
}

// GTK's word motion differs from the native one this edit copies: the word
// boundary is found here and the range removed as one user edit.
void TextEdit::deleteWordBeforeCaret()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (from != to) {
        Remove(from, to);
        return;
    }
    const long caret = GetInsertionPoint();
    const wxString value = GetRange(0, caret);
    long start = static_cast<long>(value.length());
    while (start > 0 && wxIsspace(value[static_cast<size_t>(start - 1)]))
        --start;
    while (start > 0 && !wxIsspace(value[static_cast<size_t>(start - 1)]))
        --start;
    if (start < caret)
        Remove(start, caret);
}

void TextEdit::postSelectionCheck()
{
    CallAfter(&TextEdit::checkSelection);
}

void TextEdit::trackSelection()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (from == to)
        from = to = -1;
    const int caret = static_cast<int>(GetInsertionPoint());
    GuardedPtr<TextEdit> self(this);
    if (from != lastSelectionStart_ || to != lastSelectionEnd_) {
        lastSelectionStart_ = static_cast<int>(from);
        lastSelectionEnd_ = static_cast<int>(to);
        selectionChanged.emit();
        if (!self)
            return;
    }
    if (caret != lastInsertionPoint_) {
        const int old = lastInsertionPoint_;
        lastInsertionPoint_ = caret;
        insertionPointChanged.emit(old, caret);
    }
}

void TextEdit::checkSelection()
{
    GuardedPtr<TextEdit> self(this);
    trackSelection();
    if (!self)
        return;
    const int length = static_cast<int>(GetLastPosition());
    if (length != lastLength_) {
        const int old = lastLength_;
        lastLength_ = length;
        lengthChanged.emit(old, length);
    }
}

void TextEdit::resetScroll()
{
    const long caret = GetInsertionPoint();
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    SetInsertionPoint(0);
    SetInsertionPoint(caret);
    if (from != to)
        SetSelection(from, to);
}

} // namespace zarn::gui::wx
