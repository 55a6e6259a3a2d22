#pragma once
// The setup's graphics object: every drawing of a page goes through a
// renderer it makes over its font manager. Pages are device pixels drawn
// without a window, so one object serves the editor, the previews and the
// export.

#include <setup/document/SetupParts.h>

#include <memory>

class FontManagerWx;
class GaugeRenderer;
class SetupModel;

class ScreenGraphics : public setupparts::ScreenGraphics {
public:
    // Fonts and anti-aliasing of the setup; without one, the desktop's faces
    // and no anti-aliasing.
    explicit ScreenGraphics(SetupModel* setup = nullptr);
    ~ScreenGraphics() override;

    // A renderer over this object's font manager, which outlives it only
    // as long as this object lives; owned by the caller.
    virtual std::unique_ptr<GaugeRenderer> createRenderer();
    FontManagerWx& fontManager() noexcept { return *fonts_; }

private:
    std::unique_ptr<FontManagerWx> fonts_;
};
