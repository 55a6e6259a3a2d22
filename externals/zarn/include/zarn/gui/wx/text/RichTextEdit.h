#pragma once
// zarn::gui::wx::RichTextEdit: the multi-line rich text control of long
// descriptions, notes and logs. Typing is reported as it happens (changed) and
// once more when the edit is committed (focus loss, dialog transfer, close,
// destruction); text set by the program reports nothing. Keys that type text
// stay with the control instead of reaching the frame's accelerators. GTK's
// own scroll bars are kept: they follow the desktop's dark preference.

#include <wx/richtext/richtextctrl.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/support/KeyCaptureSet.h"

namespace zarn::gui::wx {

class RichTextEdit : public wxRichTextCtrl, public GuardedObject {
public:
    RichTextEdit(wxWindow* parent, const String& value, long style);
    RichTextEdit(wxWindow* parent, const String& value, const wxString& name);
    ~RichTextEdit() override;

    String text() const;
    bool isEndVisible() const;
    void showEnd();
    // Emits committed once when the user changed the text since the last commit.
    void commit();

    bool acceptsFocus() const noexcept { return acceptsFocus_; }
    // Whether the control takes part in keyboard focus (Tab skips it when not).
    void setAcceptsFocus(bool on);
    bool isModified() const noexcept { return modified_; }

    bool AcceptsFocus() const override;
    bool AcceptsFocusFromKeyboard() const override;
    bool TransferDataFromWindow() override;
    bool Destroy() override;
    // Empties the buffer without counting as a user change; the reset loses
    // the buffer's style, so the colours are applied again.
    void Clear() override;

    Signal<const String&> changed;
    Signal<const String&> committed;
    Signal0 focusGained;
    Signal0 focusLost;

protected:
    void DoSetValue(const wxString& value, int flags) override;
    // Lays the buffer out on a copy of the DC that answers its resolution
    // from memory (see the source).
    void DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect,
                        const wxRect& parentRect, int flags) override;

private:
    void applyColours();
    void onText(wxCommandEvent& event);
    void onSetFocus(wxFocusEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onClose(wxCloseEvent& event);
    void onCharHook(wxKeyEvent& event);

    bool acceptsFocus_ = true;
    bool suppressChange_ = false;
    bool modified_ = false;
    // No combinations of its own: only the keys that type text.
    KeyCaptureSet textKeys_;
};

} // namespace zarn::gui::wx
