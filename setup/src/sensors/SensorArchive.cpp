#include <setup/sensors/SensorArchive.h>

#include "zarn/base/Exception.h"
#include "zarn/domain/CanIdText.h"

#include <array>
#include <cctype>
#include <string>

void SensorArchive::exchangeText(const wchar_t* name, uint16_t vid) const
{
    if (archive_.isReading()) {
        zarn::String text;
        if (zarn::serializeElement(archive_, name, text))
            item_.setStringIfChanged(vid, text);
        return;
    }
    if (!item_.hasValue(vid))
        return;
    std::u16string stored;
    item_.getUtf16(vid, stored);
    zarn::String text(std::move(stored));
    zarn::serializeElement(archive_, name, text);
}

namespace sensortext {

namespace {

constexpr size_t kDigitLimit = 63;

int hexDigit(char32_t c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

bool isBlank(char32_t c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The leading hexadecimal digits of at most the first 63 characters; a value
// past 32 bits stays at the 32-bit maximum. None without a digit.
template <typename Char>
std::optional<uint32_t> leadingHex(std::basic_string_view<Char> text)
{
    if (text.size() > kDigitLimit)
        text = text.substr(0, kDigitLimit);
    uint64_t value = 0;
    size_t digits = 0;
    for (Char c : text) {
        const int digit = hexDigit(static_cast<char32_t>(c));
        if (digit < 0)
            break;
        value = std::min<uint64_t>((value << 4) | static_cast<uint64_t>(digit), 0xFFFFFFFFull);
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text)
{
    while (!text.empty() && isBlank(static_cast<char32_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(static_cast<char32_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

// ASCII case folding is enough: every name of these tables is ASCII.
bool equalNoCase(std::u16string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t c = a[i];
        if (c > 0x7F || std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

constexpr std::array<const char*, 6> kComparators{"Less",     "Greater",   "Equal",
                                                  "NotEqual", "LessEqual", "GreaterEqual"};
constexpr std::array<const char*, 6> kLogicOperators{"None", "And", "Or", "Nor", "Xor", "Not"};
constexpr std::array<const char*, 4> kRollingModifiers{"max", "min", "avg", "hold"};

} // namespace

zarn::String canIdText(uint32_t id)
{
    return zarn::canIdToHashText(id);
}

std::optional<uint32_t> parseCanIdText(std::u16string_view text)
{
    uint32_t id = 0;
    if (!zarn::parseCanIdText(zarn::String(text), id))
        return std::nullopt;
    return id;
}

std::string byteListText(uint64_t data, unsigned count)
{
    std::string text;
    for (unsigned i = 0; i < count && i < 8; ++i) {
        if (i > 0)
            text.push_back(' ');
        const auto byte = static_cast<unsigned>((data >> (8 * i)) & 0xFF);
        text.push_back("0123456789ABCDEF"[byte >> 4]);
        text.push_back("0123456789ABCDEF"[byte & 0xF]);
    }
    return text;
}

std::vector<uint8_t> parseByteList(std::string_view text)
{
    std::vector<uint8_t> bytes;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos)
            end = text.size();
        const uint32_t value = leadingHex(text.substr(at, end - at)).value_or(0);
        if (value > 0xFF)
            throw zarn::Exception(zarn::String(u"A data byte is above 255: ") +
                                  zarn::fromUtf8(text.substr(at, std::min(end - at, kDigitLimit))));
        if (bytes.size() == 8)
            throw zarn::Exception(zarn::String(u"A CAN message holds at most 8 data bytes"));
        bytes.push_back(static_cast<uint8_t>(value));
        at = end;
    }
    return bytes;
}

zarn::String comparatorName(uint8_t value)
{
    if (value >= 1 && value <= kComparators.size())
        return zarn::fromUtf8(kComparators[value - 1]);
    return zarn::String(u"unknown");
}

uint8_t comparatorFromName(const zarn::String& name)
{
    const std::u16string_view text = trimmed(std::u16string_view(name));
    for (size_t i = 0; i < kComparators.size(); ++i) {
        if (equalNoCase(text, kComparators[i]))
            return static_cast<uint8_t>(i + 1);
    }
    return 1;
}

zarn::String logicOperatorName(uint8_t value)
{
    if (value < kLogicOperators.size())
        return zarn::fromUtf8(kLogicOperators[value]);
    return zarn::String(u"unknown");
}

uint8_t logicOperatorFromName(const zarn::String& name)
{
    const std::u16string_view text = trimmed(std::u16string_view(name));
    for (size_t i = 0; i < kLogicOperators.size(); ++i) {
        if (equalNoCase(text, kLogicOperators[i]))
            return static_cast<uint8_t>(i);
    }
    return 0;
}

std::string rollingModifierName(uint16_t value)
{
    return value < kRollingModifiers.size() ? kRollingModifiers[value] : "unknown";
}

uint16_t rollingModifierFromName(std::string_view name)
{
    for (size_t i = 0; i < kRollingModifiers.size(); ++i) {
        const std::string_view known = kRollingModifiers[i];
        if (name.size() != known.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[k])) == known[k];
        if (same)
            return static_cast<uint16_t>(i);
    }
    return 0;
}

} // namespace sensortext
