#pragma once
// The panel base of most windows: background and foreground colours that
// follow the theme, optional painting through a callback, a focus policy, an
// edit-style border that shows focus, and a deferred layout.

#include <wx/panel.h>
#include <wx/settings.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class Panel : public wxPanel, public GuardedObject, public IColourObserver {
public:
    using PaintFn = void (*)(void* object, wxDC& dc);

    explicit Panel(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER,
                   const wxString& name = wxASCII_STR(wxPanelNameStr));
    Panel(wxWindow* parent, const wxString& name, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~Panel() override;

    // The parent's background when colours are inherited.
    virtual wxColour backgroundColour() const;
    // -1 wxWidgets' rule, 0 always takes the focus, 1 never.
    virtual void setFocusPolicy(int policy) { focusPolicy_ = policy; }
    virtual void onFocusChanged(wxWindow* previous, wxWindow* current);
    virtual void onEraseBackground(wxEraseEvent& event);
    virtual void onPaint(wxPaintEvent& event);

    // A fixed colour.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    // Follows the colour's source.
    void setBackgroundColour(const SmartColour& colour);
    void setForegroundColour(const SmartColour& colour);
    const SmartColour& background() const noexcept { return background_; }
    const SmartColour& foreground() const noexcept { return foreground_; }

    bool AcceptsFocus() const override;
    bool AcceptsFocusFromKeyboard() const override;
    bool HasFocus() const override;

    void setPaintCallback(void* object, PaintFn function);
    void setEditBorder() { editBorder_ = true; }
    void setFocusIncludesChildren() { focusIncludesChildren_ = true; }
    void setInheritColours(bool on) { inheritColours_ = on; }
    bool inheritsColours() const noexcept { return inheritColours_; }
    // One Layout after the current event, however often it is asked for.
    void layoutLater();
    bool layoutPending() const noexcept { return layoutPending_; }

    void colourChanged(IColourSource* source) override;

protected:
    void DoEnable(bool enable) override;

private:
    void init();
    void applyColours();

    void* paintObject_ = nullptr;
    PaintFn paintFunction_ = nullptr;
    bool inheritColours_ = false;
    SmartColour background_{SystemColour::ButtonFace};
    SmartColour foreground_{SystemColour::ButtonText};
    int focusPolicy_ = -1;
    bool editBorder_ = false;
    bool hasFocusCached_ = false;
    bool focusIncludesChildren_ = false;
    bool layoutPending_ = false;
};

} // namespace zarn::gui::wx
