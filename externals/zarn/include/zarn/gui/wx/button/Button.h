#pragma once
// zarn::gui::wx::Button: the push button of the program's dialogs and panels.
// A click emits clicked when it has slots; otherwise the wxEVT_BUTTON event
// goes on to the parent. The standard OK and Cancel buttons take the icons
// the program set for them.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/button/ButtonBase.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

class Button : public ButtonBase, public GuardedObject {
public:
    // The window is made later with Create.
    Button();
    // An empty label shows the icon alone (wxBU_NOTEXT).
    Button(wxWindow* parent, wxWindowID id, const String& label, const Icon& icon, long style = 0);
    Button(wxWindow* parent, const String& label, long style = 0, wxWindowID id = wxID_ANY);
    ~Button() override;

    bool Create(wxWindow* parent, wxWindowID id, const String& label, long style = 0);

    const Signal0& clicked() const noexcept { return clicked_; }
    // Renders the icon for this window as the normal bitmap, on the left; an
    // empty icon removes the picture.
    void setIcon(const Icon& icon);

    bool AcceptsFocus() const override { return focusable_; }
    bool isFocusable() const noexcept { return focusable_; }
    void setFocusable(bool on) noexcept { focusable_ = on; }

protected:
    virtual void onButton(wxCommandEvent& event);

private:
    void applyDefaultColours();

    Signal0 clicked_;
    bool focusable_ = true;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(Button);
};

// wxID_OK with "&Ok" and wxID_CANCEL with "&Cancel", each with the icon the
// program set, else the bitmap it set, else none.
Button* createOkButton(wxWindow* parent);
Button* createCancelButton(wxWindow* parent);
void setOkButtonIcon(const Icon& icon);
void setCancelButtonIcon(const Icon& icon);
void setOkButtonBitmap(const wxBitmap& bitmap);
void setCancelButtonBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
