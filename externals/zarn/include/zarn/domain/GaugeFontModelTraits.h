#pragma once
// Lists of fonts, as the unique-fonts dialog shows them: one column without a
// header whose text is the font's description.

#include "zarn/domain/GaugeFont.h"
#include "zarn/model/ModelTraits.h"

namespace zarn {

struct GaugeFontModelTraits : ModelTraits<GaugeFont> {
    GaugeFontModelTraits();
};

} // namespace zarn
