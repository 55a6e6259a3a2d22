#pragma once
// zarn::gui::wx::Knob: a rotary control. Its state is a position in [0, 1]
// shown over a 300-degree arc; dragging the mouse up or down turns it (256
// pixels for the whole range, ten times finer with Control held). The value
// the outside world sees is offset + span x position.

#include <wx/control.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/support/Canvas.h"
#include "zarn/gui/wx/text/Buddyable.h"
#include "zarn/gui/wx/values/KnobRenderer.h"

namespace zarn::gui::wx {

class Knob : public wxControl, public GuardedObject, public Buddyable {
public:
    // Without a renderer the knob makes a SimpleKnobRenderer.
    explicit Knob(wxWindow* parent, gfx::KnobRendererPtr renderer = {});
    // Ends a running drag first.
    ~Knob() override;

    // Clamped to [0, 1] (NaN is kept and draws no arc); an equal position
    // does nothing. Emits valueChanged unless changes are blocked.
    void setPosition(double position);
    double position() const noexcept { return position_; }
    void setValue(double value) { setPosition((value - offset_) / span_); }
    double value() const noexcept { return offset_ + span_ * position_; }
    // Neither redraws nor emits.
    void setOffset(double offset) noexcept { offset_ = offset; }
    double offset() const noexcept { return offset_; }
    // A zero or NaN span is ignored, so that setValue never divides by zero
    // nor yields NaN positions.
    void setSpan(double span) noexcept;
    double span() const noexcept { return span_; }
    void stepBy(int steps) { setPosition(position_ + steps * step_); }
    double step() const noexcept { return step_; }
    void setStep(double step) noexcept { step_ = step; }
    int pixelsPerRange() const noexcept { return pixelsPerRange_; }

    // Counts nested blocks of valueChanged; gives the new count. Ending a
    // block emits nothing.
    int blockChanges(bool on) noexcept;
    void refresh();

    bool isDragging() const noexcept { return dragging_; }
    bool isHover() const noexcept { return hover_; }
    const gfx::KnobRendererPtr& renderer() const noexcept { return renderer_; }
    Canvas& canvas() noexcept { return canvas_; }

    // --- Buddyable ---
    double buddyValue() const override { return value(); }
    // Always emits valueChanged, even for the current value.
    void setBuddyValue(double value) override;
    Range buddyRange() const override { return Range{offset_, offset_ + span_, step_}; }

    Signal<double> valueChanged;
    Signal<> dragStarted;
    Signal<> dragFinished;
    Signal<int> doubleClicked;

private:
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void endDrag();
    void repaint();

    Canvas canvas_;
    gfx::KnobRendererPtr renderer_;
    double position_ = 0.0;
    double step_ = 1.0 / 256.0;
    int pixelsPerRange_ = 256;
    bool dragging_ = false;
    bool hover_ = false;
    bool fine_ = false;
    wxPoint anchor_;
    double offset_ = 0.0;
    double span_ = 1.0;
    int changeBlock_ = 0;
};

} // namespace zarn::gui::wx
