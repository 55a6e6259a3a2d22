#pragma once
// Paints a host window from two cached layers: the background (scene)
// layer, redrawn only when invalidated, and the foreground (overlay) layer,
// drawn over a copy of the background. Rectangles move between the layers
// and onto the window by plain copies.

#include <functional>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxDC;

namespace zarn::gui::wx {

class Canvas : public wxEvtHandler {
public:
    // Draws a layer: the DC is a memory DC on the layer's bitmap.
    using Painter = std::function<void(wxDC& dc)>;

    Canvas() = default;
    explicit Canvas(wxWindow* host) : host_(host) {}
    // Lets go of the host's events; the overlay buffer goes first, then the scene buffer.
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Takes over the host's painting: paint, size and erase (which erases nothing).
    void attach(wxWindow* host, Painter backgroundPainter, Painter foregroundPainter = {});
    // The foreground is drawn again over the whole background on the next paint.
    void invalidate();
    // Both layers are drawn again on the next paint.
    void invalidateAll();

    wxWindow* host() const noexcept { return host_; }
    wxBitmap& sceneBuffer() noexcept { return scene_; }
    wxBitmap& overlayBuffer() noexcept { return overlay_; }
    bool backgroundDirty() const noexcept { return sceneDirty_; }
    bool foregroundDirty() const noexcept { return overlayDirty_; }
    // Both buffers at the host's client size, when that changed.
    void resizeBuffers();

    // Paints the host's picture on the DC; updateBox is the part a paint
    // event asked for (empty: all of it).
    void paint(wxDC& dc, const wxRect& updateBox = {}, bool fromPaintEvent = false);

    // The rectangle of the buffer to the same place on the target.
    static void copyToWindow(const wxBitmap& buffer, wxDC& target, const wxRect& rect);
    // The rectangle of one buffer to the same place in the other.
    static void copyBetweenBuffers(const wxBitmap& source, wxBitmap& target, const wxRect& rect);

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onErase(wxEraseEvent& event);
    // A bitmap of the size when it is not one already; true when it was made.
    static bool fit(wxBitmap& bitmap, const wxSize& size);
    static void run(const Painter& painter, wxBitmap& bitmap);
    void detach();

    wxWindow* host_ = nullptr;
    wxWeakRef<wxWindow> attached_;
    Painter backgroundPainter_;
    Painter foregroundPainter_;
    bool sceneDirty_ = true;
    bool overlayDirty_ = true;
    wxRect invalidRect_;
    wxBitmap scene_;
    wxBitmap overlay_;
};

} // namespace zarn::gui::wx
