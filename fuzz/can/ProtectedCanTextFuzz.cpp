// Takes the bytes as the little-endian elements of a protected CAN database
// text and decodes them into buffers of the elements' size, larger and
// shorter. A short buffer is refused and left as it was, a larger one is
// written only as far as the elements go and gives the same answer, and a
// text that decodes is scrambled again into elements that decode back to it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "can/import/ProtectedCanText.h"

namespace {

constexpr uint8_t kGuard = 0xA5;

// The decoder's answer for a buffer of that size; the bytes it wrote.
bool decodeInto(const std::vector<uint16_t>& elements, std::size_t bufferSize, std::vector<uint8_t>& decoded)
{
    std::vector<uint8_t> buffer(bufferSize, kGuard);
    const bool ok = can::decodeProtectedCanText(elements, buffer);
    if (bufferSize < elements.size()) {
        if (ok)
            fuzz::fail("a short buffer was accepted");
        for (uint8_t byte : buffer)
            if (byte != kGuard)
                fuzz::fail("a refused decode wrote into the buffer");
        return false;
    }
    for (std::size_t i = elements.size(); i < bufferSize; ++i)
        if (buffer[i] != kGuard)
            fuzz::fail("a decode wrote past the elements' count");
    decoded.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(elements.size()));
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size > 1u << 20)
        return 0;
    std::vector<uint16_t> elements(size / 2);
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i] = static_cast<uint16_t>(input[2 * i] | (input[2 * i + 1] << 8));

    std::vector<uint8_t> decoded;
    const bool ok = decodeInto(elements, elements.size(), decoded);
    std::vector<uint8_t> roomy;
    if (decodeInto(elements, elements.size() + 7, roomy) != ok || (ok && roomy != decoded))
        fuzz::fail("a larger buffer changed the decode");
    if (!elements.empty()) {
        std::vector<uint8_t> shortBuffer;
        decodeInto(elements, elements.size() - 1, shortBuffer);
    }

    if (ok) {
        const std::string_view text(reinterpret_cast<const char*>(decoded.data()), decoded.size());
        const std::vector<uint16_t> again = can::encodeProtectedCanText(text);
        std::vector<uint8_t> back(again.size());
        if (again.size() != decoded.size() || !can::decodeProtectedCanText(again, back) || back != decoded)
            fuzz::fail("a decoded text's protected form did not decode back to it");
    }
    return 0;
}
