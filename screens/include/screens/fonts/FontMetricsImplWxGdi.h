#pragma once
// The metrics of one gauge font: bitmap fonts through the raster layer's text
// renderer with the device font's face settings, vector fonts through the
// font's own vector font engine. Measures exactly as the renderer draws.

#include <array>
#include <memory>

#include "platform/raster/AggTextRenderer.h"
#include "screens/fonts/FontManagerWx.h"
#include "screens/fonts/FontMetricsImpl.h"
#include "screens/fonts/VectorFontEngine.h"
#include "zarn/domain/GaugeFont.h"

class FontMetricsImplWxGdi : public FontMetricsImpl {
public:
    FontMetricsImplWxGdi(const zarn::GaugeFont& font, DeviceFontPtr deviceFont, FontManagerWx& manager);
    ~FontMetricsImplWxGdi() override;

    FontExtent textExtent(const zarn::String& text) override;
    int32_t lineHeight() override;
    int32_t charHeight() override { return lineHeight(); }

    // The engine of a vector font (its font loaded when the setup has it).
    const VectorFontEngine& vectorEngine() const noexcept { return engine_; }

private:
    bool isVector() const noexcept { return font_.embedded; }
    FontExtent measure(const zarn::String& text);

    FontManagerWx& manager_;
    zarn::GaugeFont font_;
    DeviceFontPtr deviceFont_;
    zarn::raster::AggTextRenderer renderer_;
    bool rendererReady_ = false;
    // The last few texts measured: a font's gauges show a few texts between
    // them, and in a large setup the glyph tables of a font are cold again
    // by the time its next gauge asks. The face never changes, so an extent
    // once measured stays right.
    struct Measured {
        zarn::String text;
        FontExtent extent;
    };
    static constexpr size_t kMeasuredTexts = 4;
    std::array<Measured, kMeasuredTexts> measured_;
    uint8_t measuredCount_ = 0;
    uint8_t nextMeasured_ = 0;
    VectorFontEngine engine_;
    int32_t vectorIndex_ = 0;
};
