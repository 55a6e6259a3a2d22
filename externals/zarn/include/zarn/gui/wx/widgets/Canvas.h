#pragma once
// Paints a host window through two buffers: the scene buffer holds what was
// drawn, the overlay buffer the scene with passing marks on top; rectangles
// move between them and onto the window by plain copies.

#include <wx/bitmap.h>
#include <wx/event.h>

class wxDC;
class wxWindow;

namespace zarn::gui::wx {

class Canvas : public wxEvtHandler {
public:
    explicit Canvas(wxWindow* host) : host_(host) {}
    // The overlay buffer goes first, then the scene buffer.
    ~Canvas() override = default;

    wxWindow* host() const noexcept { return host_; }
    wxBitmap& sceneBuffer() noexcept { return scene_; }
    wxBitmap& overlayBuffer() noexcept { return overlay_; }
    // Both buffers at the host's client size, when that changed.
    void resizeBuffers();

    // The rectangle of the buffer to the same place on the target.
    static void copyToWindow(const wxBitmap& buffer, wxDC& target, const wxRect& rect);
    // The rectangle of one buffer to the same place in the other.
    static void copyBetweenBuffers(const wxBitmap& source, wxBitmap& target, const wxRect& rect);

private:
    wxWindow* host_;
    wxBitmap scene_;
    wxBitmap overlay_;
};

} // namespace zarn::gui::wx
