// Walks arbitrary bytes as an icon file's directory, as the ICO icon source
// does before it decodes anything: refusals are zarn::Exception, and every
// entry handed on lies within the input and declares a bounded image.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"
#include "zarn/gui/wx/icons/IcoDirectory.h"

#include "FuzzSupport.h"

namespace {

constexpr int kMaxSide = 1024;

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

void checkEntry(const uint8_t* data, size_t size, size_t inputSize)
{
    if (size > inputSize + 14)
        fuzz::fail("an entry larger than the file: " + std::to_string(size));
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) {
        if (size < 24 || be32(data + 16) > kMaxSide || be32(data + 20) > kMaxSide)
            fuzz::fail("a PNG entry with unchecked sides");
        return;
    }
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        fuzz::fail("a BMP entry without its headers");
    if (le32(data + 2) != size || le32(data + 10) > size)
        fuzz::fail("a BMP header that points outside the entry");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::TConstMemRefStream stream(data, size);
    fuzz::attempt<zarn::Exception>([&] {
        zarn::gui::wx::readIcoEntries(stream, kMaxSide, [size](int, const uint8_t* entry, size_t entrySize) {
            checkEntry(entry, entrySize, size);
        });
    });
    return 0;
}
