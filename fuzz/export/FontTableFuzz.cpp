// Reads arbitrary bytes as a stored device font table: a refused table
// throws zarn::Exception and nothing else; a read one codes back to a table
// that reads the same. The bytes are also coded as a table and must expand
// back unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "export/fonts/DeviceFontTable.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    try {
        const std::vector<uint8_t> table = Export::expandFontTable(input, std::size_t(1) << 22);
        if (Export::expandFontTable(Export::compressFontTable(table)) != table)
            std::abort();
        const Export::DecodedFontTable decoded = Export::decodeFontTable(input);
        if (decoded.inkBits.size() != std::size_t(decoded.width / 8) * std::size_t(decoded.height))
            std::abort();
    } catch (const zarn::Exception&) {
    }
    const std::vector<uint8_t> coded = Export::compressFontTable(input);
    if (coded.size() > 8 + size * 3 / 2 + 1)
        std::abort();
    if (Export::expandFontTable(coded, size) != std::vector<uint8_t>(input.begin(), input.end()))
        std::abort();
    return 0;
}
