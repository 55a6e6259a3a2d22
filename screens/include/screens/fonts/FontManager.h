#pragma once
// Hands out the metrics of gauge fonts.

#include "screens/fonts/FontMetricsImpl.h"
#include "zarn/domain/GaugeFont.h"

class FontManager {
public:
    virtual ~FontManager() = default;
    virtual FontMetricsPtr metrics(const zarn::GaugeFont& font) = 0;
};
