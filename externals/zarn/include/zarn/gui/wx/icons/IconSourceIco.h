#pragma once
// An icon source over a Windows icon file (ICO): every image of the file is
// one entry, filed under the scale its width gives against the base size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zarn/base/ByteBuffer.h"
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"

namespace zarn {
class TStream;
}

namespace zarn::gui::wx {

class IconSourceIco : public IconSourceBitmaps {
public:
    // The largest image side an icon entry may declare; bigger ones are refused
    // before anything is allocated for them.
    static constexpr int kMaxImageSide = 1024;

    // baseSize: pixels at 100 per cent; 0 or less takes the narrowest image's
    // width. Throws zarn::Exception for data that is no icon file.
    IconSourceIco(const uint8_t* data, size_t size, int baseSize = 16);
    IconSourceIco(std::vector<wxBitmap> bitmaps, int baseSize);

    // Reads the icon file from the stream's position into one bitmap per
    // usable entry, in directory order (the list is emptied first). Throws
    // zarn::Exception "File is not a recognised ICO format", "Could not load
    // Icon entry %0" or the stream's read error; bitmaps read before a failure
    // stay in the list.
    static void loadIcoFile(TStream& stream, std::vector<wxBitmap>& bitmaps);

    bool equals(const IconSource& other) const override;

    const ByteBuffer& bytes() const noexcept { return bytes_; }
    int baseSize() const noexcept { return baseSize_; }

private:
    ByteBuffer bytes_;
    int baseSize_ = 16;
};

} // namespace zarn::gui::wx
