#pragma once
// zarn::gui::gfx::KnobRenderer: the exchangeable look of a knob. A renderer
// is counted and may be shared between knobs.

#include "zarn/base/RCPtr.h"

class wxWindow;

namespace zarn::gui::wx {
class Canvas;
}

namespace zarn::gui::gfx {

class KnobRenderer : public thread::RCObjectBase {
public:
    // Binds the renderer to a knob: it takes over the painting of the canvas.
    virtual void attach(wx::Canvas& canvas, wxWindow& knob) = 0;
    // Takes the colours from the knob again.
    virtual void updateColours(wxWindow& knob) = 0;
};

using KnobRendererPtr = RCPtr<KnobRenderer>;

} // namespace zarn::gui::gfx
