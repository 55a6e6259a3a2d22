/*
 * Chooses an image decoder by the leading bytes of the data, so a file name or extension plays no
 * part. detectImageType compares the signatures, and readImage hands the whole span to the
 * matching reader or throws when there is none.
 */
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <array>

namespace zarn::image {

ImageType detectImageType(std::span<const uint8_t> bytes) noexcept
{
    static constexpr std::array<uint8_t, 8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto startsWith = [bytes](std::span<const uint8_t> prefix) {
        // The size test must come first, since std::equal reads as many data bytes as the prefix
        // has. Empty or short input therefore matches nothing and ends as Unknown.
        return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
    };
    static constexpr std::array<uint8_t, 3> kJpeg{0xFF, 0xD8, 0xFF};
    static constexpr std::array<uint8_t, 6> kGif87{'G', 'I', 'F', '8', '7', 'a'};
    static constexpr std::array<uint8_t, 6> kGif89{'G', 'I', 'F', '8', '9', 'a'};
    static constexpr std::array<uint8_t, 2> kBmp{'B', 'M'};
    if (startsWith(kPng))
        return ImageType::Png;
    if (startsWith(kJpeg))
        return ImageType::Jpeg;
    if (startsWith(kGif87) || startsWith(kGif89))
        return ImageType::Gif;
    if (startsWith(kBmp))
        return ImageType::Bmp;
    return ImageType::Unknown;
}

RgbaImage readImage(std::span<const uint8_t> bytes)
{
    switch (detectImageType(bytes)) {
    case ImageType::Png:
        return readPng(bytes);
    case ImageType::Jpeg:
        return readJpeg(bytes);
    case ImageType::Gif:
        return readGif(bytes);
    case ImageType::Bmp:
        return readBmp(bytes);
    case ImageType::Unknown:
        break;
    }
    throw Exception(translate(u"Unknown image format"));
}

} // namespace zarn::image
