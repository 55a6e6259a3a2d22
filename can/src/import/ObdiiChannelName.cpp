#include <can/import/ObdiiChannelName.h>

#include <charconv>

namespace can {

namespace {

constexpr std::string_view kMarker = "_OBDXX_";

// The digits after the token's letter, kept in 8 bits; no digits read as 0.
void readNumber(std::string_view digits, int base, uint8_t& value)
{
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    if (error == std::errc() || end == digits.data())
        value = static_cast<uint8_t>(number & 0xFFu);
}

} // namespace

void ObdiiChannelName::parseToken(std::string_view token)
{
    if (token.empty())
        return;
    switch (token.front()) {
    case 'M':
        readNumber(token.substr(1), 16, mode);
        break;
    case 'L':
        readNumber(token.substr(1), 10, length);
        break;
    case 'H':
        highByte = true;
        break;
    default:
        break;
    }
}

ObdiiChannelName parseObdiiChannelName(std::string_view name, uint32_t number)
{
    ObdiiChannelName parsed;
    const size_t marker = name.find(kMarker);
    if (marker == std::string_view::npos) {
        parsed.baseName = std::string(name);
        parsed.pid = number & 0x3FFu;
        parsed.highByte = (number & 0x400u) != 0;
        return parsed;
    }
    parsed.baseName = std::string(name.substr(0, marker));
    parsed.pid = number & 0xFFFFFFu;
    std::string_view rest = name.substr(marker + kMarker.size());
    while (!rest.empty()) {
        const size_t end = rest.find('_');
        parsed.parseToken(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return parsed;
}

} // namespace can
