#pragma once
// Stored page pictures are decoded by the toolkit's image handlers: the
// program installs this decoder once its image handlers are registered.

#include "platform/raster/AggCanvas.h"

#include <cstdint>
#include <span>

namespace screens {

// Any format the registered handlers read, as a 32-bit canvas; empty when
// the bytes are no picture.
zarn::raster::AggCanvas decodeScreenPicture(std::span<const uint8_t> bytes);
// Makes ScreenPage::thumbnail decode with decodeScreenPicture.
void installScreenPictureDecoder();

} // namespace screens
