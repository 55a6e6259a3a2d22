#include "zarncom/archive/ZinVersion.h"

#include <array>
#include <cstring>
#include <string>

namespace zarncom {

namespace {

constexpr std::string_view kOpaliteMark = "OPALITE";

// "ZARN INI File V3." and two digits.
constexpr std::array<char, kZinHeaderTextLength> v3Text(int minor)
{
    std::array<char, kZinHeaderTextLength> text{'Z', 'A', 'R', 'N', ' ', 'I', 'N', 'I', ' ', 'F',
                                                'i', 'l', 'e', ' ', 'V', '3', '.', '0', '0'};
    text[17] = static_cast<char>('0' + minor / 10);
    text[18] = static_cast<char>('0' + minor % 10);
    return text;
}

struct VersionTexts {
    std::array<std::array<char, kZinHeaderTextLength>, kZinV334 + 1> byIndex{};
    VersionTexts()
    {
        std::memcpy(byIndex[0].data(), "ZARN INI File V2.00", kZinHeaderTextLength);
        for (int32_t n = 1; n <= kZinV334; ++n)
            byIndex[n] = v3Text(n - 1);
    }
};

const VersionTexts& texts()
{
    static const VersionTexts table;
    return table;
}

constexpr std::string_view kV400Text = "ZARN INI File V4.00";

} // namespace

int32_t nextZinVersionIndex(int32_t index)
{
    if (index < 0 || index >= kZinV334)
        return kZinUnknownVersion;
    return index == kZinV313 ? kZinV315 : index + 1;
}

std::optional<std::string_view> zinVersionName(int32_t index)
{
    if (index == kZinV400)
        return kV400Text;
    if (index < 0 || index > kZinV334 || index == kZinV313 + 1)
        return std::nullopt;
    return std::string_view(texts().byIndex[index].data(), kZinHeaderTextLength);
}

int32_t zinVersionIndex(const uint8_t* header, size_t length)
{
    const std::string_view bytes(reinterpret_cast<const char*>(header), header ? length : 0);
    if (bytes.starts_with(kOpaliteMark))
        return kZinOpaliteContainer;
    if (bytes.size() < kZinHeaderTextLength)
        return kZinUnknownVersion;
    const std::string_view text = bytes.substr(0, kZinHeaderTextLength);
    for (int32_t index = 0; index != kZinUnknownVersion; index = nextZinVersionIndex(index))
        if (*zinVersionName(index) == text)
            return index;
    return kZinUnknownVersion;
}

bool isReadableZinVersion(int32_t index)
{
    return index >= 0 && index <= kZinV334 && index != kZinV313 + 1;
}

zarn::String zinHeaderText(const uint8_t* header, size_t length)
{
    zarn::String text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text.push_back(header[i] >= 0x20 && header[i] < 0x7F ? char16_t(header[i]) : u' ');
    const size_t first = text.find_first_not_of(u' ');
    if (first == zarn::String::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

} // namespace zarncom
