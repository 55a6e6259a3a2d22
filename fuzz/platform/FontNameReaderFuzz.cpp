// Takes arbitrary bytes as a font file: each name read is bounded by the
// bytes given, a name counts as read whenever it has text, and reading the
// same bytes twice gives the same names.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/fonts/FontNameReader.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FontNameReader reader;
    const bool opened = reader.openMemory(data, size);
    for (unsigned id = 0; id < FontNameReader::kNameCount; ++id) {
        const String& text = reader.text(id);
        // Each character came from at least one byte of the file.
        if (text.size() > size)
            fuzz::fail("a name with more characters than the file has bytes");
        if (!opened && (!text.empty() || reader.has(id)))
            fuzz::fail("names kept from a file that was refused");
        if (!text.empty() && !reader.has(id))
            fuzz::fail("a name with text that counts as not read");
    }
    FontNameReader again;
    if (again.openMemory(data, size) != opened)
        fuzz::fail("the same bytes opened once and refused once");
    for (unsigned id = 0; id < FontNameReader::kNameCount; ++id)
        if (again.text(id) != reader.text(id))
            fuzz::fail("the same bytes gave other names");

    // The record decoder alone, the platform and encoding from the first bytes.
    if (size >= 2) {
        const String text = decodeFontName(data[0] % 5, data[1] % 4, data + 2, size - 2);
        if (text.size() > size - 2)
            fuzz::fail("a decoded name longer than its bytes");
    }
    return 0;
}
