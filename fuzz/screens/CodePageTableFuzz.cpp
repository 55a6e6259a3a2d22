// Reads arbitrary bytes as a stored code page table: a refused table leaves
// the page unchanged; a read one writes back the same 648 bytes and encodes
// text through itself. The same bytes then go through the builder as setup
// text, whose UTF-8 reader takes whatever a setup holds.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "screens/fonts/CustomCodePageBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CustomCodePage page;
    buildTextCodePage(page, "\xC3\xA9\xD0\x96");
    const std::vector<uint8_t> before = page.serialise();
    try {
        page.read(data, size);
        const std::vector<uint8_t> after = page.serialise();
        if (size < after.size() || std::memcmp(after.data(), data, after.size()) != 0)
            std::abort();
    } catch (const std::runtime_error&) {
        if (page.serialise() != before)
            std::abort();
    }
    page.fillByteTable();
    for (int byte = 0; byte < 256; ++byte)
        (void)page.codePointTextForByte(static_cast<uint8_t>(byte));
    for (const uint32_t codePoint : page.codePoints())
        (void)page.byteFor(codePoint);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)page.encode(text);
    CustomCodePage built;
    buildTextCodePage(built, text);
    (void)built.encode(text);
    return 0;
}
