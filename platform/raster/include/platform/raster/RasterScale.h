#pragma once
// Pictures made smaller or larger for previews: the aspect ratio is kept,
// each target pixel averages the source pixels it covers (or takes the
// nearest one when enlarging), and the result is always 32-bit.

#include "platform/raster/AggCanvas.h"

namespace zarn::raster {

// An empty canvas for an empty source or a height below 1; the width is at least 1.
AggCanvas scaledToHeight(const AggCanvas& source, int height);

} // namespace zarn::raster
