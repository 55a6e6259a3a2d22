#pragma once
// Gauge fonts and the setup items they come from. With this header included,
// zarn::GaugeFont's item constructor reads a stored font item (absent size:
// 14 points, where the gauges' own readGaugeFont takes 18), and
// GaugeFont::fromEmbeddedFace takes a face item of an embedded font file.

#include <screens/gauges/ItemValueAccessors.h>

#include "zarn/domain/GaugeFont.h"

class SetupItem;

// The font file's VID_FONT, the face's VID_NAME, its position under the file
// item, its FreeType face index and style (absent: 0).
zarn::GaugeFont::EmbeddedFace embeddedFaceOf(const SetupItem& face);
