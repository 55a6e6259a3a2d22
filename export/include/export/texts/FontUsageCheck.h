#pragma once
// The export's check that every gauge drawn with an embedded vector font names
// a font the setup carries; marks the carried fonts that are in use.

#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>

// The screen page that carries the embedded vector fonts, one gauge per font.
inline constexpr uint16_t kEmbeddedFontPageId = 0x7fff;

// Throws zarn::Exception "Invalid embedded font reference '%0' on gauge '%1'
// on Screen: %2" for a font the embedded-font page lacks.
void checkFontUsage(OP5_ITEM displayItem, const std::function<void(const zarn::String&)>& info = {});
