#pragma once
// The text a gauge palette drags onto a page: <vs:create_gauge type="N"/>,
// N the kind's type code in decimal.

#include "zarn/base/String.h"

#include <cstdint>
#include <optional>

namespace GaugeDropText {

// The text for a kind.
zarn::String forKind(uint16_t code);
// The kind a dropped text asks for; none for a text that is no XML, lacks
// the element or its "type", or whose type is no plain decimal number that
// fits 16 bits.
std::optional<uint16_t> typeCode(const zarn::String& text);

} // namespace GaugeDropText
