#pragma once
// The setup's graphics object: every drawing of a page goes through a
// renderer it makes. Pages are device pixels drawn without a window, so one
// object serves the editor, the previews and the export.

#include <setup/document/SetupParts.h>

#include <cstdint>
#include <memory>

class GaugeRenderer;

class ScreenGraphics : public setupparts::ScreenGraphics {
public:
    // A renderer over a black picture of the size; owned by the caller.
    virtual std::unique_ptr<GaugeRenderer> createRenderer(int32_t width, int32_t height);
};
