#pragma once
// zarn::gui::gfx::SimpleKnobRenderer: the default look of a knob, a grey
// track ring over 300 degrees with the gap at the bottom, a red value arc
// along it and a black pointer from the centre, drawn anti-aliased with AGG
// into 24-bit pixels.

#include <cstdint>
#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/gui/wx/values/KnobRenderer.h"

class wxDC;

namespace zarn::gui::gfx {

// Red, green, blue and alpha in 0..1.
struct KnobColour {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    bool operator==(const KnobColour&) const = default;
};

// Where the knob's picture lies for a bitmap of width x height, all in
// pixels; empty when the bitmap is too small to draw in.
struct KnobGeometry {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;       // outer radius of the track
    double stroke = 0.0;       // width of the track
    double arcRadius = 0.0;    // the middle of the track
    bool empty = true;

    static KnobGeometry forSize(int width, int height) noexcept;
    // Angle from straight down, clockwise on the screen: 30 degrees at
    // position 0, 330 degrees at position 1.
    static double angle(double position) noexcept;
    // The point at the angle and distance from the centre.
    void point(double angle, double distance, double& x, double& y) const noexcept;
};

class SimpleKnobRenderer : public KnobRenderer {
public:
    SimpleKnobRenderer();
    ~SimpleKnobRenderer() override;

    void attach(wx::Canvas& canvas, wxWindow& knob) override;
    void updateColours(wxWindow& knob) override;

    // The canvas's painter: the knob's picture on a memory DC over the
    // canvas buffer. Each knob's canvas paints its own knob, so that one
    // renderer can serve several.
    void paint(wxDC& dc, wxWindow& knob);

    // Fills width x height pixels of 24-bit RGB (rows top-down, stride bytes
    // apart) with the background and draws the knob at the position.
    void render(uint8_t* rgb, int width, int height, int stride, double position);

    const KnobColour& background() const noexcept { return background_; }
    const KnobColour& pointerColour() const noexcept { return pointerColour_; }
    const KnobColour& trackColour() const noexcept { return trackColour_; }
    const KnobColour& arcColour() const noexcept { return arcColour_; }
    void setBackground(const KnobColour& colour) noexcept { background_ = colour; }
    // The knob attached last; null once it is gone.
    wxWindow* knob() const noexcept { return knob_.get(); }

    // A colour channel as a byte: floor(c * 255 + 0.5), clamped.
    static uint8_t channelByte(double channel) noexcept;

private:
    struct Pipeline;

    KnobColour background_{1.0, 1.0, 1.0, 1.0};
    KnobColour pointerColour_{0.0, 0.0, 0.0, 1.0};
    KnobColour trackColour_{0.3, 0.3, 0.3, 1.0};
    KnobColour arcColour_{1.0, 0.2, 0.2, 1.0};
    wxWeakRef<wxWindow> knob_;
    std::unique_ptr<Pipeline> pipeline_;
};

} // namespace zarn::gui::gfx
