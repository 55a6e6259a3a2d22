#pragma once
// Soft drop shadows for borderless pop-ups. The shadow is a separate top-level
// window behind the decorated one, larger by the shadow size on every side,
// with the decorated rectangle cut out of its shape; it never takes the mouse
// and follows the decorated window through the App's event filter.
//
// Without a compositing window manager a translucent window paints opaque
// black, so the shadow stays hidden there; its geometry still follows.

#include <wx/bitmap.h>
#include <wx/frame.h>

namespace zarn::gui::wx {

struct ShadowStyle {
    int size = 0;
    double strength = 1.0;
    double spare = 0.0;
    // Made on first use.
    wxBitmap image;
};

class ShadowDecoratorFrame : public wxFrame {
public:
    ShadowDecoratorFrame(wxWindow* decorated, ShadowStyle shadow);
    ~ShadowDecoratorFrame() override;

    wxWindow* decorated() const noexcept { return decorated_; }
    const ShadowStyle& shadow() const noexcept { return shadow_; }
    // The decorated window's rectangle in the frame's coordinates.
    const wxRect& hole() const noexcept { return hole_; }
    const wxRect& lastRect() const noexcept { return lastRect_; }
    // Whether the decorated window is on screen (the shadow follows that
    // state; it is only put on screen where it can be drawn translucent).
    bool followsShown() const noexcept { return shownState_; }
    // Mouse input passes through to the windows below.
    bool passesMouse() const noexcept { return passesMouse_; }
    bool filterInstalled() const noexcept { return filterInstalled_; }
    static bool canDrawTranslucent();

    // The application's event filter: follows the owner's visibility and
    // geometry at every event, and filters nothing (-1).
    int track(wxEvent& event);
    void syncVisibility();
    void syncGeometry();
    // The frame's picture drawn at the constant opacity over its per-pixel
    // alpha; without a compositor nothing is drawn.
    void applyAlpha(double opacity);
    double opacity() const noexcept { return opacity_; }

    // The blurred square the nine pieces are cut from: 4s x 4s, s = size.
    static wxImage makeShadowImage(int size, double strength);

private:
    static int filterThunk(void* object, wxEvent& event);
    void render();
    void makeClickThrough();

    wxWindow* decorated_ = nullptr;
    ShadowStyle shadow_;
    wxBitmap canvas_;
    bool filterInstalled_ = false;
    wxRect lastRect_;
    wxRect hole_;
    double opacity_ = 0.5;
    bool shownState_ = false;
    bool passesMouse_ = false;
};

// A frame that casts its own shadow.
class ShadowFrame : public wxFrame {
public:
    ShadowFrame() = default;
    ~ShadowFrame() override;
    bool Create(wxWindow* parent, const wxString& title, const wxString& name);
    ShadowDecoratorFrame* shadowFrame() const noexcept { return shadow_; }

private:
    ShadowDecoratorFrame* shadow_ = nullptr;
};

} // namespace zarn::gui::wx
