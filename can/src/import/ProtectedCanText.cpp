#include <can/import/ProtectedCanText.h>

namespace can {

namespace {

// 2 to 201: a byte times the factor plus its remainder stays below 65536.
constexpr uint32_t kFactorBase = 2;
constexpr uint32_t kFactorSpan = 200;

uint32_t factorAt(std::size_t count, std::size_t position)
{
    const uint64_t mixed = static_cast<uint64_t>(count) * 7919u + static_cast<uint64_t>(position) * 104729u;
    return kFactorBase + static_cast<uint32_t>(mixed % kFactorSpan);
}

uint32_t remainderAt(std::size_t position, uint32_t factor)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(position) * 31u + 17u) % factor);
}

} // namespace

bool decodeProtectedCanText(const std::vector<uint16_t>& values, std::span<uint8_t> out)
{
    const std::size_t count = values.size();
    if (out.size() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t byte = values[i] / factorAt(count, i);
        if (byte > 0xFF)
            return false;
        out[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

std::vector<uint16_t> encodeProtectedCanText(std::string_view text)
{
    std::vector<uint16_t> values(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint32_t factor = factorAt(text.size(), i);
        const uint32_t byte = static_cast<unsigned char>(text[i]);
        values[i] = static_cast<uint16_t>(byte * factor + remainderAt(i, factor));
    }
    return values;
}

} // namespace can
