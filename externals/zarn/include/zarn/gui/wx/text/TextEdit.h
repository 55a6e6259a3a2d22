#pragma once
// zarn::gui::wx::TextEdit: the text control of every value editor. It keeps
// the committed text apart from what the user is typing and decides when an
// edit is committed (Enter, focus loss, close, destruction); everything is
// reported through its signals. A value set from code never counts as a user
// edit.

#include <wx/textctrl.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/support/DisabledForeground.h"
#include "zarn/gui/wx/text/TextEditMargins.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/text/TextEditHistory.h"

namespace zarn::gui::wx {

class ScrollBar;

class TextEdit : public wxTextCtrl, public GuardedObject {
public:
    TextEdit(wxWindow* parent, const String& text, long style = 0);
    ~TextEdit() override;

    // Shows text without counting it as a user edit; the committed text follows.
    virtual void setText(const wxString& text);
    virtual void getText(String& out) const;
    virtual String text() const;
    // Empties the field; valueChanged reports it when the committed text was not empty.
    virtual void clear();
    // Empties the field with the "{Multiple}" hint and emits no valueChanged.
    virtual void showMultiple();
    // Gives the keyboard focus to the parent, else to the top window.
    virtual void focusParent();

    // Checks every keystroke and every commit; null removes it. The shown
    // text is brought into line at once.
    void setValidator(RCPtr<Validator> validator);
    const RCPtr<Validator>& validator() const noexcept { return validator_; }

    // Masks the text (on) or shows it (off).
    void setPasswordMode(bool on);
    bool passwordMode() const noexcept { return HasFlag(wxTE_PASSWORD); }

    // Space between the window edge and the text: GTK draws its own frame,
    // so the insets go to the native text margins.
    void setInsets(int left, int top, int right, int bottom);
    void updateInsets();
    const TextEditMargins& insets() const noexcept { return insets_; }
    int insetLeft() const noexcept { return insets_.left; }
    int insetTop() const noexcept { return insets_.top; }
    // The narrowest width the toolkit draws the field at, its frame and
    // padding included, whatever size it was given: a field laid out
    // narrower is drawn past its place, and GTK warns.
    int leastWidth() const;

    const String& committedText() const noexcept { return committedText_; }
    bool isDirty() const noexcept { return dirty_; }

    // A multi-line edit scrolls with a bar of the program's own look beside
    // its text (dark in the dark theme) instead of the toolkit's; nothing for
    // a single-line edit. The bar is a sibling and goes with the edit.
    void attachScrollBars();
    void detachScrollBars();
    ScrollBar* ownScrollBar() const noexcept { return scrollBar_; }

    bool Destroy() override;
    bool Show(bool show = true) override;
    wxVisualAttributes GetDefaultAttributes() const override;
    bool TransferDataFromWindow() override;

    // Undo and redo go through what the user typed since the text was last
    // set or committed (GTK's fields keep no such history); a paste or a cut
    // is a step of its own.
    void Cut() override;
    void Paste() override;
    void Undo() override;
    void Redo() override;
    bool CanUndo() const override;
    bool CanRedo() const override;

    Signal<int, int> lengthChanged;
    Signal<const String&> editingFinished;
    Signal<const String&> enterPressed;
    Signal0 selectionChanged;
    Signal<const String&> textChanged;
    Signal<const String&> valueChanged;
    Signal<const String&> textEdited;
    Signal0 escapePressed;
    Signal0 focusGained;
    Signal0 focusLost;
    // The caret moved: old and new insertion point.
    Signal<int, int> insertionPointChanged;

    // Reports a changed selection and caret (run after keys and clicks).
    virtual void trackSelection();
    // Shows the text from its start again, keeping caret and selection.
    void resetScroll();

protected:
    virtual void onClose(wxCloseEvent& event);
    virtual void onText(wxCommandEvent& event);
    virtual void onTextEnter(wxCommandEvent& event);
    virtual void onKillFocus(wxFocusEvent& event);
    virtual void onSetFocus(wxFocusEvent& event);
    virtual void onMouse(wxMouseEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);
    virtual void checkSelection();
    virtual void commitOnEnter();

    void commit();
    // Brings the shown text into line with the validator: with fix, a text
    // that is not acceptable is fixed up or replaced by the committed text;
    // without, an invalid keystroke is undone. False when nothing was shown
    // differently.
    bool validate(bool fix);

    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void DoSetValue(const wxString& value, int flags) override;
    void onOwnBarScroll(wxScrollEvent& event);
    void onOwnBarDestroyed(wxWindowDestroyEvent& event);
    void unbindOwnBar(bool restoreNativeBars);
    void setNativeBars(bool shown);
    static void onAdjustmentChanged(void* adjustment, void* self);
    // GTK's state change: greys the text while the edit is insensitive.
    static void onStateFlagsChanged(void* widget, int previous, void* self);
    void onCharHook(wxKeyEvent& event);
    void onDestroy(wxWindowDestroyEvent& event);
    void writeText(const wxString& value);
    void showWithoutEvent(const String& value, long caret);
    void postSelectionCheck();
    void deleteWordBeforeCaret();
    void showTypedState(const String& value);

    bool settingText_ = false;
    bool dirty_ = false;
    int lastSelectionStart_ = -1;
    int lastSelectionEnd_ = -1;
    int lastLength_ = -1;
    int lastInsertionPoint_ = -1;
    String previousText_;
    String committedText_;
    int wheelRemainder_ = 0;
    TextEditMargins insets_;
    RCPtr<Validator> validator_;
    ScrollBar* scrollBar_ = nullptr;
    TextEditHistory history_;
    // A change now belongs to the user action of the change before it.
    bool actionOpen_ = false;
    bool showingTypedState_ = false;
    DisabledForeground disabledText_;
};

// Gives the keyboard focus to the window itself: a panel would hand it on to
// one of its children, where the next keys would go on typing.
void focusWindowItself(wxWindow& window);

// Selects the whole text of an edit that shows a value, so that typing
// replaces it; only while the edit has the focus. Unfocused, GTK would show
// the selection highlighted, as if keys went there, and hand it the desktop's
// primary selection; an edit focused later by the keyboard is selected whole
// by the toolkit, one clicked takes the caret where it was clicked.
inline void selectWholeWhileFocused(wxTextCtrl& edit)
{
    if (edit.HasFocus())
        edit.SetSelection(-1, -1);
}

} // namespace zarn::gui::wx
