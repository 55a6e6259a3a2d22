#pragma once
// The push button that draws itself: state colours that follow the theme,
// state bitmaps with a position and margins, the light look through the
// native renderer and the dark theme's flat look, default-button handling
// (Enter in the top-level window presses the default, as native buttons do),
// Space and Enter on the focused button, Alt and the label's mnemonic.

#include <array>
#include <memory>

#include <wx/validate.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/button/ButtonBaseBase.h"
#include "zarn/gui/wx/button/CustomButtonImageData.h"
#include "zarn/gui/wx/core/IColourSource.h"
#include "zarn/gui/wx/core/SmartColour.h"

class wxDC;

namespace zarn::gui::wx {

// Process-wide: hide mnemonic underlines and focus rectangles, or show the
// underlines that are hidden by default.
extern bool hideKeyboardCues;
extern bool showKeyboardCues;

class ButtonBase : public ButtonBaseBase, public IColourObserver {
public:
    // The draw state of one paint.
    enum DrawFlags : unsigned {
        kSelected = 0x1,
        kDisabled = 0x4,
        kFocus = 0x10,
        kNoAccel = 0x100,
        kNoFocusRect = 0x200,
    };

    enum ColourIndex : size_t {
        kHoverBackground,
        kPressedBackground,
        kHoverPressedBackground,
        kDisabledBackground,
        kNormalBackground,
        kHoverForeground,
        kPressedForeground,
        kHoverPressedForeground,
        kDisabledForeground,
        kNormalForeground,
        kColourCount,
    };

    // The window is made later with createNative.
    ButtonBase();
    // Position, size and validator are not passed on: placement is the sizer's.
    ButtonBase(wxWindow* parent, wxWindowID id, const String& label, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxS("button"));
    ~ButtonBase() override;

    // An empty label with a stock id takes the stock label.
    bool createNative(wxWindow* parent, wxWindowID id, const String& label, long style, const wxString& name);
    void makeOwnerDrawn();
    bool isOwnerDrawn() const noexcept { return ownerDrawn_; }

    // A colour counts as set once it follows a source other than the invalid one.
    static bool isColourSet(const SmartColour& colour) noexcept;
    const SmartColour& stateColour(ColourIndex index) const { return colours_[index]; }
    // Follows the given colour's source.
    void setStateColour(ColourIndex index, const SmartColour& colour);

    const SmartColour& hoverBackground() const { return colours_[kHoverBackground]; }
    const SmartColour& pressedBackground() const { return colours_[kPressedBackground]; }
    const SmartColour& hoverPressedBackground() const { return colours_[kHoverPressedBackground]; }
    const SmartColour& disabledBackground() const { return colours_[kDisabledBackground]; }
    const SmartColour& normalBackground() const { return colours_[kNormalBackground]; }
    const SmartColour& hoverForeground() const { return colours_[kHoverForeground]; }
    const SmartColour& pressedForeground() const { return colours_[kPressedForeground]; }
    const SmartColour& hoverPressedForeground() const { return colours_[kHoverPressedForeground]; }
    const SmartColour& disabledForeground() const { return colours_[kDisabledForeground]; }
    const SmartColour& normalForeground() const { return colours_[kNormalForeground]; }
    void setHoverBackground(const SmartColour& c) { setStateColour(kHoverBackground, c); }
    void setPressedBackground(const SmartColour& c) { setStateColour(kPressedBackground, c); }
    void setHoverPressedBackground(const SmartColour& c) { setStateColour(kHoverPressedBackground, c); }
    void setDisabledBackground(const SmartColour& c) { setStateColour(kDisabledBackground, c); }
    void setNormalBackground(const SmartColour& c) { setStateColour(kNormalBackground, c); }
    void setHoverForeground(const SmartColour& c) { setStateColour(kHoverForeground, c); }
    void setPressedForeground(const SmartColour& c) { setStateColour(kPressedForeground, c); }
    void setHoverPressedForeground(const SmartColour& c) { setStateColour(kHoverPressedForeground, c); }
    void setDisabledForeground(const SmartColour& c) { setStateColour(kDisabledForeground, c); }
    void setNormalForeground(const SmartColour& c) { setStateColour(kNormalForeground, c); }

    void colourChanged(IColourSource* source) override;

    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void SetLabel(const wxString& label) override;
    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override { return focusable_; }
    bool AcceptsFocusFromKeyboard() const override;
    // The Enter hook moves to the new top-level window.
    bool Reparent(wxWindowBase* parent) override;

    wxWindow* SetDefault() override;
    // Refreshes the button when its default look changes; nothing for null
    // or for a window that is no ButtonBase.
    static void SetDefaultStyle(wxWindow* button, bool on);
    // The focused button is its window's temporary default; losing the focus
    // gives the role back.
    void SetTmpDefault();
    void UnsetTmpDefault();
    // This button is its top-level window's current default (temporary first).
    bool isCurrentDefault() const;

    // No wxBU_NOTEXT and a label that is not empty.
    bool showsLabel() const;
    bool hasImageData() const noexcept { return m_customImageData != nullptr; }
    wxDirection bitmapPosition() const;

    // Held down with the mouse or Space; a toggle button answers its value.
    virtual bool isPushed() const { return held_; }
    // Under the pointer, or holding the mouse capture.
    bool isPointerOver() const;
    // DrawFlags for the button as it is now.
    unsigned drawFlags() const;
    // Normal, Current, Pressed, Disabled or Focused for a paint with these flags.
    State buttonState(unsigned flags) const;

    // Paints the button into rect as its paint handler does.
    void drawButton(wxDC& dc, const wxRect& rect, unsigned flags);
    // The whole client area in the current state.
    void paintTo(wxDC& dc);

    // Sends wxEVT_BUTTON from this button; true when a handler took it.
    bool sendClick();

protected:
    wxBitmap DoGetBitmap(State state) const override;
    void DoSetBitmap(const wxBitmapBundle& bitmap, State state) override;
    wxSize DoGetBitmapMargins() const override;
    void DoSetBitmapMargins(wxCoord x, wxCoord y) override;
    void DoSetBitmapPosition(wxDirection direction) override;
    wxSize DoGetBestSize() const override;
    wxBorder GetDefaultBorder() const override { return wxBORDER_NONE; }

    bool focusable_ = true;

private:
    class TopLevelHook;

    void bindEvents();
    void hookTopLevel();
    void observeColours();
    void drawFrame(wxDC& dc, wxRect& rect, bool isDefault, bool pushed) const;
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onEnterLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onSetFocus(wxFocusEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onTopLevelCharHook(wxKeyEvent& event);
    bool matchesMnemonic(int key) const;
    void setHeld(bool on);

    std::unique_ptr<CustomButtonImageData> m_customImageData;
    bool ownerDrawn_ = false;
    std::array<SmartColour, kColourCount> colours_;
    bool held_ = false;
    bool mouseDown_ = false;
    bool spaceDown_ = false;
    bool defaultStyle_ = false;
    // The key hook of the top-level window the button answers Enter in.
    TopLevelHook* hook_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ButtonBase);
};

// The width of the label as a button draws it, and the rectangle it takes.
wxRect measureButtonText(wxDC& dc, const wxRect& rect, const wxString& label);
// Draws the label centred in rect; mnemonics are underlined unless hidden
// (ButtonBase::kNoAccel in format) and always consumed.
void drawButtonText(wxDC& dc, const wxRect& rect, const wxString& label, const wxColour& colour, unsigned format);

} // namespace zarn::gui::wx
