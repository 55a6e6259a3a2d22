#pragma once
// A horizontal scroll bar whose thumb can be dragged to scroll and whose two
// ends (the zoom handles) can be dragged to zoom. Views follow it through its
// range signals, each called with (first visible position, visible length,
// total length).

#include <cstdint>
#include <memory>

#include <wx/panel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/widgets/IDragHandler.h"

namespace zarn::gui::wx {

using RangeSignal = SignalImpl<int64_t, int64_t, int64_t>;
using PointSignal = SignalImpl<const wxPoint&>;

// A new range signal: no slots, not blocked.
std::shared_ptr<RangeSignal> makeRangeSignal();
void emitRange(RangeSignal& signal, int64_t a, int64_t b, int64_t c);

class ZoomScrollBar2 : public wxPanel, public GuardedObject, public IDragHandler {
public:
    enum class Part { None, LeadingHandle, Thumb, TrailingHandle };

    ZoomScrollBar2(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    ~ZoomScrollBar2() override;

    // Clamped to total >= 1, 1 <= visible <= total, 0 <= position <= total -
    // visible; a change emits rangeChanged and repaints.
    void setRange(int64_t total, int64_t visible, int64_t position);
    void setPosition(int64_t position) { setRange(total_, visible_, position); }
    void setVisible(int64_t visible) { setRange(total_, visible, position_); }

    int64_t total() const noexcept { return total_; }
    int64_t visible() const noexcept { return visible_; }
    int64_t position() const noexcept { return position_; }

    // Every change of the view range.
    RangeSignal& rangeChanged() const noexcept { return *rangeChanged_; }
    // While the leading handle is dragged (the end stays).
    RangeSignal& leadingDragged() const noexcept { return *leadingDragged_; }
    // While the thumb is dragged (the length stays).
    RangeSignal& thumbDragged() const noexcept { return *thumbDragged_; }
    // While the trailing handle is dragged (the start stays).
    RangeSignal& trailingDragged() const noexcept { return *trailingDragged_; }
    // A left click on the track outside the thumb, and a right click.
    PointSignal& trackClicked() const noexcept { return *trackClicked_; }
    PointSignal& contextClicked() const noexcept { return *contextClicked_; }

    // The thumb's rectangle in client coordinates, handles included.
    wxRect thumbRect() const;
    int handleWidth() const;
    Part hitTest(const wxPoint& point) const;
    Part dragPart() const noexcept { return drag_.part; }

    // A press at the client point: on the thumb or a handle it starts a drag
    // through the drag engine and answers true.
    bool beginDrag(const wxPoint& point);

    // IDragHandler: the drag starts at once; points in screen coordinates.
    bool startsImmediately(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;

protected:
    wxSize DoGetBestClientSize() const override;
    virtual void onPaint(wxPaintEvent& event);
    virtual void onEraseBackground(wxEraseEvent& event);

private:
    struct Colours {
        wxColour background, track, thumb, thumbActive, handle, border;
    };
    struct Drag {
        Part part = Part::None;
        // Screen coordinates.
        wxPoint start;
        int64_t position = 0;
        int64_t visible = 0;
    };

    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);
    int64_t valueForPixels(int pixels) const;
    int pixelFor(int64_t value) const;
    // Applies a drag step: the range signal, then the drag's own, then a repaint.
    void applyDrag(int64_t position, int64_t visible, RangeSignal& dragSignal);

    // Declared in the order of creation; destroyed the other way round.
    Colours colours_;
    int64_t total_ = 1;
    int64_t visible_ = 1;
    int64_t position_ = 0;
    std::shared_ptr<RangeSignal> rangeChanged_;
    std::shared_ptr<RangeSignal> leadingDragged_;
    std::shared_ptr<RangeSignal> thumbDragged_;
    std::shared_ptr<RangeSignal> trailingDragged_;
    std::shared_ptr<PointSignal> trackClicked_;
    std::shared_ptr<PointSignal> contextClicked_;
    Drag drag_;
};

} // namespace zarn::gui::wx
