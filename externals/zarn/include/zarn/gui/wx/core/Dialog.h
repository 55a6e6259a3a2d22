#pragma once
// The dialog base: OK, Cancel, Apply and Escape handling, a close box that
// cancels, signals for the way the dialog ended, and ending exactly once per
// show even when handlers re-enter or more clicks arrive before the modal loop
// returns.

#include <wx/dialog.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class Dialog : public wxDialog, public GuardedObject {
public:
    // The line drawn along the client area's edge, in pixels: windows that
    // would cover the whole client area leave it this room.
    static constexpr int kEdgeWidth = 1;

    Dialog(wxWindow* parent, const String& title, long style = wxDEFAULT_DIALOG_STYLE,
           const wxString& name = wxASCII_STR(wxDialogNameStr));

    int affirmativeId() const noexcept { return affirmativeId_; }
    void setAffirmativeId(int id) noexcept { affirmativeId_ = id; }
    // -1: any Cancel button escapes.
    int escapeId() const noexcept { return escapeId_; }
    void setEscapeId(int id) noexcept { escapeId_ = id; }
    bool destroyOnClose() const noexcept { return destroyOnClose_; }
    void setDestroyOnClose(bool on) noexcept { destroyOnClose_ = on; }
    bool isEnding() const noexcept { return ending_; }
    // Ended since it was last shown; later ends keep the first answer.
    bool hasEnded() const noexcept { return ended_; }

    // Ended with the affirmative id.
    const Signal0& accepted() const noexcept { return accepted_; }
    // Ended with the escape id, or closed while ending.
    const Signal0& rejected() const noexcept { return rejected_; }
    // A close request arrived while ending.
    const Signal0& closed() const noexcept { return closed_; }

    virtual void onAffirmative();
    virtual void onEscape();
    virtual void onCharHook(wxKeyEvent& event);
    // False passes the key on.
    virtual bool onEscapeKey();
    virtual void onCloseWindow(wxCloseEvent& event);

    bool Show(bool show = true) override;
    // Does nothing once the dialog has ended in this show.
    void endDialog(int code);
    // The toolkit's own end, held to the same once-per-show rule: it would
    // otherwise replace the answer the loop returns.
    void EndModal(int code) override;

protected:
    // wxGTK's size hints, with the dialog's place given as the user's.
    void DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) override;

private:
    // Tells the window manager that the dialog's place is the user's choice.
    void keepPlaceAsGiven();
    void onButton(wxCommandEvent& event);
    // The edge: a line that stands out from the page below.
    void onPaintEdge(wxPaintEvent& event);
    void emitEndSignal(int code);

    int affirmativeId_ = wxID_OK;
    int escapeId_ = wxID_CANCEL;
    Signal0 accepted_;
    Signal0 rejected_;
    Signal0 closed_;
    bool destroyOnClose_ = false;
    bool endNotified_ = false;
    bool ending_ = false;
    bool ended_ = false;
    wxSize sizeIncrement_;
};

} // namespace zarn::gui::wx
