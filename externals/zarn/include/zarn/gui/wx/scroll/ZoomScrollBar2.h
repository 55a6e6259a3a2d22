#pragma once
// A scroll bar whose thumb can be dragged to scroll and whose two ends (the
// zoom handles) can be dragged to zoom; a held click on the track steps.
// Views follow it through its range signals, each called with (first
// visible position, visible length, total length).

#include <cstdint>
#include <memory>

#include <wx/panel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/drag/IDragHandler.h"
#include "zarn/gui/wx/scroll/ScrollBarSkin.h"

namespace zarn::gui::wx {

using RangeSignal = SignalImpl<int64_t, int64_t, int64_t>;
using PointSignal = SignalImpl<const wxPoint&>;

// A new range signal: no slots, not blocked.
std::shared_ptr<RangeSignal> makeRangeSignal();
void emitRange(RangeSignal& signal, int64_t a, int64_t b, int64_t c);

class ZoomScrollBar2 : public wxPanel, public GuardedObject, public IDragHandler {
public:
    // Track is Part::None.
    enum class Part { None, LeadingHandle, Thumb, TrailingHandle };

    static constexpr int kRepeatMs = 100;
    static constexpr int kStepPixels = 5;

    // Horizontal unless setOrientation says otherwise.
    ZoomScrollBar2(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    ~ZoomScrollBar2() override;

    // wxHORIZONTAL or wxVERTICAL; sets the minimum size to match.
    void setOrientation(int orientation);
    int orientation() const noexcept { return orientation_; }

    // Clamped to total >= 1, 1 <= visible <= total, 0 <= position <= total -
    // visible; a change emits rangeChanged and repaints.
    void setRange(int64_t total, int64_t visible, int64_t position);
    void setPosition(int64_t position) { setRange(total_, visible_, position); }
    void setVisible(int64_t visible) { setRange(total_, visible, position_); }
    // The size kept within the limits only; false when nothing changed.
    bool setState(int64_t position, int64_t size, int64_t range);
    // Fractions of the range, each limited to 0..1: the visible part and
    // where it lies in what is left.
    bool setView(double zoomFraction, double positionFraction);
    bool setView(double zoomFraction, double positionFraction, int64_t range);
    double zoomFraction() const noexcept;
    double positionFraction() const noexcept;
    // -1: no limit.
    void setSizeLimits(int64_t minSize, int64_t maxSize);
    int64_t minSize() const noexcept { return minSize_; }
    int64_t maxSize() const noexcept { return maxSize_; }
    // Moves the thumb by a number of pixels along the bar.
    void step(int pixels);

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
    // A double click anywhere, and one on the thumb.
    PointSignal& doubleClicked() const noexcept { return *doubleClicked_; }
    PointSignal& thumbDoubleClicked() const noexcept { return *thumbDoubleClicked_; }

    // The thumb's rectangle in client coordinates, handles included.
    wxRect thumbRect() const;
    int handleWidth() const noexcept { return handleLength_; }
    int endPadding() const noexcept { return endPadding_; }
    void setHandlesEnabled(bool on);
    void setCrossInset(int pixels);
    Part hitTest(const wxPoint& point) const;
    Part dragPart() const noexcept { return drag_.part; }
    Part hotPart() const noexcept { return hotPart_; }
    bool hovering() const noexcept { return hovering_; }
    // The timer of a held track click; null when none runs.
    ScrollTimer* repeatTimer() const noexcept { return repeatTimer_.get(); }

    // A press at the client point: on the thumb or a handle it starts a drag
    // through the drag engine and answers true.
    bool beginDrag(const wxPoint& point);

    // IDragHandler: the drag starts at once; points in screen coordinates.
    bool startsImmediately(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;

    // Draws the bar as its paint handler does.
    void paint(wxDC& dc) const;

protected:
    wxSize DoGetBestClientSize() const override;
    virtual void onPaint(wxPaintEvent& event);
    virtual void onEraseBackground(wxEraseEvent& event);

private:
    struct Drag {
        Part part = Part::None;
        // Screen coordinates.
        wxPoint start;
        int64_t position = 0;
        int64_t end = 0;
        wxRect thumbAtPress;
    };

    bool vertical() const noexcept { return orientation_ == wxVERTICAL; }
    int along(const wxPoint& point) const noexcept { return vertical() ? point.y : point.x; }
    // L: the client length along the bar.
    int length() const;
    int64_t applyLimits(int64_t size) const noexcept;
    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);
    // A press on the track: a step now and one every 100 ms while held.
    void pressTrack(const wxPoint& point);
    void stopRepeat();
    // Applies a drag step: the range signal, then the drag's own, then a repaint.
    void applyDrag(int64_t position, int64_t visible, RangeSignal& dragSignal);

    // Declared in the order of creation; destroyed the other way round.
    int orientation_ = wxHORIZONTAL;
    ScrollBarPalette colours_;
    int64_t total_ = 1;
    int64_t visible_ = 1;
    int64_t position_ = 0;
    int64_t minSize_ = -1;
    int64_t maxSize_ = -1;
    std::shared_ptr<RangeSignal> rangeChanged_;
    std::shared_ptr<RangeSignal> leadingDragged_;
    std::shared_ptr<RangeSignal> thumbDragged_;
    std::shared_ptr<RangeSignal> trailingDragged_;
    std::shared_ptr<PointSignal> trackClicked_;
    std::shared_ptr<PointSignal> contextClicked_;
    std::shared_ptr<PointSignal> doubleClicked_;
    std::shared_ptr<PointSignal> thumbDoubleClicked_;
    Drag drag_;
    Part hotPart_ = Part::None;
    bool hovering_ = false;
    int crossInset_ = 0;
    int endPadding_ = 17;
    int handleLength_ = 6;
    bool handlesEnabled_ = true;
    int stepPixels_ = 0;
    std::unique_ptr<ScrollTimer> repeatTimer_;
};

} // namespace zarn::gui::wx
