// Reads arbitrary bytes as text of each encoding into UTF-8. A code point
// UTF-8 cannot carry throws EncodingException; nothing else may escape, and
// what comes out must be valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "zarn/base/Unicode.h"
#include "zarn/io/TextReaders.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static constexpr TextEncoding kEncodings[] = {TextEncoding::Raw,     TextEncoding::SingleByte,
                                                  TextEncoding::Utf16Le, TextEncoding::Utf16Be,
                                                  TextEncoding::Utf32Le, TextEncoding::Utf32Be};
    const TextEncoding encoding = kEncodings[data[0] % std::size(kEncodings)];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::vector<char> out;
    try {
        readTextAsUtf8(in, encoding, out);
    } catch (const parsers::EncodingException&) {
        return 0;
    }
    if (encoding != TextEncoding::Raw && !utf8::isValid(std::string_view(out.data(), out.size())))
        std::abort();
    return 0;
}
