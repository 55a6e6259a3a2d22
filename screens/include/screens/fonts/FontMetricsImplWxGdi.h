#pragma once
// The metrics of one gauge font: bitmap fonts through the raster layer's text
// renderer with the device font's face settings, vector fonts through the
// font's own vector font engine. Measures exactly as the renderer draws.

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

    FontManagerWx& manager_;
    zarn::GaugeFont font_;
    DeviceFontPtr deviceFont_;
    zarn::raster::AggTextRenderer renderer_;
    bool rendererReady_ = false;
    zarn::String lastText_;
    FontExtent lastExtent_;
    bool haveLast_ = false;
    VectorFontEngine engine_;
    int32_t vectorIndex_ = 0;
};
