#include "zarn/text/Base28Groups.h"

#include <cstdint>

#include "zarn/base/Exception.h"

namespace zarn {

namespace {

constexpr char kSymbols[] = "BCDFGHKLMNPQRSTVWXYZ23456789";
constexpr uint32_t kBase = sizeof kSymbols - 1;
static_assert(kBase == 28);
// 28^5 > 2^24: five symbols hold any group.
constexpr int kSymbolsPerGroup = 5;

} // namespace

std::string encodeBase28Groups(const void* bytes, size_t length)
{
    if (length % 3 != 0)
        throw InternalException(format(u"Base-28 groups need whole 3-byte groups; %0 bytes given").arg(length));
    const auto* in = static_cast<const uint8_t*>(bytes);
    std::string text;
    text.reserve(length / 3 * (kSymbolsPerGroup + 1));
    for (size_t at = 0; at < length; at += 3) {
        if (at != 0)
            text += '-';
        uint32_t value = uint32_t(in[at]) << 16 | uint32_t(in[at + 1]) << 8 | in[at + 2];
        for (int i = 0; i < kSymbolsPerGroup; ++i) {
            text += kSymbols[value % kBase];
            value /= kBase;
        }
    }
    return text;
}

String encodeBase28GroupsText(const void* bytes, size_t length)
{
    return String(encodeBase28Groups(bytes, length));
}

} // namespace zarn
