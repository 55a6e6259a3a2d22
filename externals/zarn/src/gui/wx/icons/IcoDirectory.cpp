#include "zarn/gui/wx/icons/IcoDirectory.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"

namespace zarn::gui::wx {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kBmpFileHeader = 14;
constexpr size_t kDibHeader = 40;

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }
void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

[[noreturn]] void entryError(int number) { throw Exception(translate(u"Could not load Icon entry %0").arg(number)); }

bool sideOk(int64_t side, int maxSide) { return side > 0 && side <= maxSide; }

// Checks a PNG entry's declared size before the decoder allocates for it.
void checkPng(const uint8_t* data, size_t size, int number, int maxSide)
{
    // Signature, IHDR length and type, then width and height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        entryError(number);
    if (!sideOk(be32(data + 16), maxSide) || !sideOk(be32(data + 20), maxSide))
        entryError(number);
}

// Writes the bitmap file header in front of a DIB (its colour image only:
// the height is halved so the mask behind it is not read) and checks that
// the declared image lies within the entry.
void prepareDib(uint8_t* buffer, size_t dibSize, int number, int maxSide)
{
    uint8_t* dib = buffer + kBmpFileHeader;
    if (dibSize < kDibHeader)
        entryError(number);
    const uint32_t headerSize = le32(dib);
    const int64_t width = int32_t(le32(dib + 4));
    const int32_t stored = int32_t(le32(dib + 8));
    const int64_t height = stored / 2;
    const uint16_t bits = le16(dib + 14);
    const uint32_t compression = le32(dib + 16);
    const uint32_t coloursUsed = le32(dib + 32);
    if (headerSize < kDibHeader || headerSize > dibSize || !sideOk(width, maxSide) || !sideOk(height < 0 ? -height : height, maxSide))
        entryError(number);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        entryError(number);
    uint64_t palette = coloursUsed != 0 ? uint64_t(coloursUsed) : (bits <= 8 ? uint64_t(1) << bits : 0);
    if (palette > 256)
        entryError(number);
    uint64_t pixelsAt = uint64_t(headerSize) + palette * 4;
    if (compression == 3 && headerSize == kDibHeader)
        pixelsAt += 12;  // the three colour masks
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    // Uncompressed pixels must all be there; compressed ones are bounded by
    // the decoder, which stops at the end of the entry.
    if (pixelsAt > dibSize || (compression == 0 && pixelsAt + stride * rows > dibSize))
        entryError(number);

    buffer[0] = 'B';
    buffer[1] = 'M';
    putLe32(buffer + 2, uint32_t(dibSize + kBmpFileHeader));
    putLe32(buffer + 6, 0);
    putLe32(buffer + 10, uint32_t(kBmpFileHeader + pixelsAt));
    putLe32(dib + 8, uint32_t(int32_t(height)));
}

} // namespace

void readIcoEntries(TStream& stream, int maxSide, const IcoEntryFn& entry)
{
    // Offsets count from the start of the icon file, where the stream stands now.
    const int64_t start = stream.position();
    const int64_t fileSize = stream.size() - start;
    stream.readUInt16();  // reserved, not checked
    if (stream.readUInt16() != 1)
        throw Exception(translate(u"File is not a recognised ICO format"));
    const uint16_t count = stream.readUInt16();
    const int64_t directoryEnd = stream.position() - start + 16 * int64_t(count);
    if (directoryEnd > 0xFFFF)
        throw Exception(fromUtf8("IconSourceIco::loadIcoFile: the directory of " + std::to_string(count) +
                                 " entries does not end within 65535 bytes"));

    ByteBuffer buffer;
    for (int i = 0; i < count; ++i) {
        const int number = i + 1;
        uint8_t record[16];
        stream.read(record, sizeof record);
        const uint32_t size = le32(record + 8);
        const uint32_t offset = le32(record + 12);
        if (size == 0)
            continue;
        // Bounded before use: the entry lies wholly inside the file.
        if (uint64_t(offset) + uint64_t(size) > uint64_t(fileSize))
            entryError(number);
        const int64_t resume = stream.position();
        if (!stream.seek(start + offset, 0))
            entryError(number);
        const bool png = size >= sizeof kPngSignature && [&] {
            uint8_t head[sizeof kPngSignature];
            stream.read(head, sizeof head);
            return std::memcmp(head, kPngSignature, sizeof head) == 0;
        }();
        stream.seek(start + offset, 0);
        const size_t needed = png ? size_t(size) : size_t(size) + kBmpFileHeader;
        if (buffer.capacity() < needed)
            buffer.reserve(std::max(needed, 2 * buffer.capacity()));
        buffer.resize(needed);
        if (png) {
            stream.read(buffer.data(), size);
            checkPng(buffer.data(), size, number, maxSide);
        } else {
            stream.read(buffer.data() + kBmpFileHeader, size);
            prepareDib(buffer.data(), size, number, maxSide);
        }
        stream.seek(resume, 0);
        entry(number, buffer.data(), needed);
    }
}

} // namespace zarn::gui::wx
