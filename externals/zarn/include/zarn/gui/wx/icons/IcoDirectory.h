#pragma once
// The checked half of reading a Windows icon file (ICO), without any image
// decoder: the directory is walked and each entry handed over as a whole PNG
// file or as a BMP file (a bitmap file header put in front of the stored DIB,
// its height halved so that the mask behind the colour image is not read).
// Every size and offset is checked against the file before use.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zarn {
class TStream;
}

namespace zarn::gui::wx {

// number: the entry's 1-based place in the directory.
using IcoEntryFn = std::function<void(int number, const uint8_t* data, size_t size)>;

// Reads from the stream's position. Throws zarn::Exception "File is not a
// recognised ICO format" (not an icon file), one naming the directory when it
// does not end within the first 65535 bytes, "Could not load Icon entry %0" (an entry
// outside the file, a DIB shorter than its header or its pixels, an image
// side above maxSide) or the stream's read error. Entries of size 0 are skipped.
void readIcoEntries(TStream& stream, int maxSide, const IcoEntryFn& entry);

} // namespace zarn::gui::wx
