#pragma once
// The root of the toolkit's push buttons. GTK cannot owner-draw a native
// button, so this is a plain control that offers wxAnyButton's bitmap, margin,
// position and default-button interface. Its own bitmap hooks hold nothing;
// ButtonBase routes them to its image data.

#include <wx/anybutton.h>
#include <wx/bmpbndl.h>
#include <wx/control.h>

#include "zarn/gui/wx/icons/Icon.h"

class wxTopLevelWindow;

namespace zarn::gui::wx {

class ButtonBaseBase : public wxControl {
public:
    using State = wxAnyButtonBase::State;

    ButtonBaseBase() = default;
    ~ButtonBaseBase() override;

    // The normal bitmap and its position.
    void SetBitmap(const wxBitmapBundle& bitmap, wxDirection direction = wxLEFT);
    wxBitmap GetBitmap() const { return DoGetBitmap(wxAnyButtonBase::State_Normal); }
    void SetBitmapLabel(const wxBitmapBundle& bitmap) { DoSetBitmap(bitmap, wxAnyButtonBase::State_Normal); }
    void SetBitmapPressed(const wxBitmapBundle& bitmap) { DoSetBitmap(bitmap, wxAnyButtonBase::State_Pressed); }
    void SetBitmapDisabled(const wxBitmapBundle& bitmap) { DoSetBitmap(bitmap, wxAnyButtonBase::State_Disabled); }
    void SetBitmapCurrent(const wxBitmapBundle& bitmap) { DoSetBitmap(bitmap, wxAnyButtonBase::State_Current); }
    void SetBitmapFocus(const wxBitmapBundle& bitmap) { DoSetBitmap(bitmap, wxAnyButtonBase::State_Focused); }
    wxBitmap GetBitmapLabel() const { return DoGetBitmap(wxAnyButtonBase::State_Normal); }
    wxBitmap GetBitmapPressed() const { return DoGetBitmap(wxAnyButtonBase::State_Pressed); }
    wxBitmap GetBitmapDisabled() const { return DoGetBitmap(wxAnyButtonBase::State_Disabled); }
    wxBitmap GetBitmapCurrent() const { return DoGetBitmap(wxAnyButtonBase::State_Current); }
    wxBitmap GetBitmapFocus() const { return DoGetBitmap(wxAnyButtonBase::State_Focused); }
    void SetBitmapMargins(wxCoord x, wxCoord y) { DoSetBitmapMargins(x, y); }
    void SetBitmapMargins(const wxSize& size) { DoSetBitmapMargins(size.x, size.y); }
    wxSize GetBitmapMargins() const { return DoGetBitmapMargins(); }
    void SetBitmapPosition(wxDirection direction) { DoSetBitmapPosition(direction); }

    // Makes the button its top-level window's default item; returns the
    // previous one (null, and an assertion, without a top-level window).
    virtual wxWindow* SetDefault();

    const Icon& icon() const noexcept { return icon_; }

protected:
    virtual wxBitmap DoGetBitmap(State) const { return wxBitmap(); }
    virtual void DoSetBitmap(const wxBitmapBundle&, State) {}
    virtual wxSize DoGetBitmapMargins() const { return wxSize(0, 0); }
    virtual void DoSetBitmapMargins(wxCoord, wxCoord) {}
    virtual void DoSetBitmapPosition(wxDirection) {}

    Icon icon_;
};

// The window's top-level parent; null while that one is being deleted, and
// null with an assertion when it is no wxTopLevelWindow.
wxTopLevelWindow* GetTLWParentIfNotBeingDeleted(wxWindow* window);

} // namespace zarn::gui::wx
