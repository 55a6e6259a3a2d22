#pragma once
// The text the gauge palette drags onto a page: an element
// <vs:create_gauge type="N"/> naming the kind of gauge to add.

#include "zarn/base/String.h"

#include <cstdint>
#include <optional>

namespace GaugeDropText {

// Whether a dragged text is one the page would take.
bool isGaugeDragText(const zarn::String& text);
// The kind the text names; empty when it is no XML, lacks the element or
// its "type", or the type is no unsigned decimal 16-bit number.
std::optional<uint16_t> gaugeKind(const zarn::String& text);

} // namespace GaugeDropText
