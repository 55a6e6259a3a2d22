#pragma once
// The host's newest frame copied out of its shared memory into a 32-bit
// bitmap with alpha, in the pixel order of the toolkit's bitmaps.

#include <cstdint>

#include <wx/bitmap.h>

#include "simulator/host/SimSharedMemory.h"

namespace simulator {

// When the frame sequence moved past lastSequence: the bitmap made the
// frame's size when it is not, the rows copied. Whether a frame was copied.
bool copySharedFrame(const SimSharedMemoryView& view, uint32_t& lastSequence, wxBitmap& bitmap);

} // namespace simulator
