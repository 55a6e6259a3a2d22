#pragma once
// A selection rectangle dragged over a host window. The band shows in a
// shaped, half-transparent frame laid over the host, so the host never
// repaints for it; the owner reads the rectangle from rectChanged.

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/drag/IDragHandler.h"

class wxWindow;

namespace screens::view {

class RubberHintFrame : public wxFrame {
public:
    explicit RubberHintFrame(wxWindow* host);
    // The frame's shape becomes exactly that rectangle (frame coordinates).
    void setRect(const wxRect& rect);
    const wxRect& rect() const noexcept { return rect_; }

private:
    void onPaint(wxPaintEvent& event);
    wxRect rect_;
};

class RubberBandSelect : public zarn::gui::wx::IDragHandler {
public:
    RubberBandSelect() = default;
    ~RubberBandSelect() override;
    RubberBandSelect(const RubberBandSelect&) = delete;
    RubberBandSelect& operator=(const RubberBandSelect&) = delete;

    void setHost(wxWindow* host) noexcept { host_ = host; }
    wxWindow* host() const noexcept { return host_; }
    RubberHintFrame* hint() const noexcept { return hint_.get(); }

    // The band from start to current (screen points, both corners included),
    // cut to the host and made relative to it.
    static wxRect bandRect(const wxPoint& start, const wxPoint& current, const wxRect& hostOnScreen);

    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;
    bool startsImmediately(const wxPoint& point) override;
    void clicked(const wxPoint& point) override;

    // Host coordinates, after every move.
    zarn::Signal<wxRect> rectChanged;
    zarn::Signal<> finished;
    // Screen point of a press and release without a drag.
    zarn::Signal<wxPoint> clickedAt;

private:
    void destroyHint();

    wxWindow* host_ = nullptr;
    // The host may take the frame down with it.
    wxWeakRef<RubberHintFrame> hint_;
    wxPoint start_;
};

} // namespace screens::view
