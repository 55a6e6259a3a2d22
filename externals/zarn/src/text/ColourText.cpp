#include "zarn/text/ColourText.h"

#include <vector>

#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"

namespace zarn {

bool parseHexColour(const String& text, Rgba& colour)
{
    if (text.empty() || text[0] != u'#')
        return false;
    const std::string narrow = toAnsi(text);
    uint8_t bytes[4] = {};
    int pairs = 0;
    for (size_t i = 1; pairs < 4 && i + 1 < narrow.size(); i += 2) {
        if (!parseHexByte(static_cast<unsigned char>(narrow[i]), static_cast<unsigned char>(narrow[i + 1]),
                          bytes[pairs]))
            break;
        ++pairs;
    }
    if (pairs == 3)
        colour = Rgba{bytes[0], bytes[1], bytes[2], 255};
    else if (pairs == 4)
        colour = Rgba{bytes[1], bytes[2], bytes[3], bytes[0]};
    else
        return false;
    return true;
}

bool parseColour(const String& text, Rgba& colour)
{
    if (!text.empty() && text[0] == u'#')
        return parseHexColour(text, colour);

    std::vector<String> parts;
    splitString(parts, text, u',', false);
    if (parts.size() < 3)
        return false;

    uint8_t* components[4] = {&colour.red, &colour.green, &colour.blue, &colour.alpha};
    bool ok = false;
    for (size_t i = 0; i < parts.size() && i < 4; ++i) {
        ok = false;
        const int value = trim(parts[i]).toInt(&ok);
        if (!ok)
            break;
        *components[i] = static_cast<uint8_t>(value & 0xFF);
    }
    return ok;
}

namespace {

bool colourTextFails(const String& text, const String& reason, String* why)
{
    if (why != nullptr)
        *why = translate(u"\"%0\" is not a colour: %1").arg(text).arg(reason).str();
    return false;
}

// A component is decimal digits only, from 0 to 255: no sign, no base prefix,
// nothing cut to its low bits.
bool readColourComponent(const String& part, uint8_t& component)
{
    if (part.empty() || part.size() > 3)
        return false;
    int value = 0;
    for (const char16_t c : part) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    if (value > 255)
        return false;
    component = static_cast<uint8_t>(value);
    return true;
}

} // namespace

// The text form of colour values: "#" and exactly six or eight hexadecimal
// digits, or exactly three or four decimal components from 0 to 255.
bool readColourText(const String& text, Rgba& colour, String* why)
{
    if (!text.empty() && text[0] == u'#') {
        const size_t digits = text.size() - 1;
        uint8_t bytes[4] = {};
        bool hex = digits == 6 || digits == 8;
        for (size_t pair = 0; hex && pair < digits / 2; ++pair)
            hex = parseHexByte(text[1 + 2 * pair], text[2 + 2 * pair], bytes[pair]);
        if (!hex)
            return colourTextFails(text, translate(u"\"#\" and 6 or 8 hexadecimal digits are expected").str(), why);
        colour = digits == 6 ? Rgba{bytes[0], bytes[1], bytes[2], 255} : Rgba{bytes[1], bytes[2], bytes[3], bytes[0]};
        return true;
    }
    std::vector<String> parts;
    splitString(parts, text, u',', true);
    if (parts.size() != 3 && parts.size() != 4)
        return colourTextFails(
            text, translate(u"\"#RRGGBB\", \"#AARRGGBB\" or 3 or 4 numbers separated by commas are expected").str(),
            why);
    // Read whole before anything is written, so a failure leaves the colour.
    Rgba read = colour;
    uint8_t* components[4] = {&read.red, &read.green, &read.blue, &read.alpha};
    for (size_t i = 0; i < parts.size(); ++i) {
        const String part = trim(parts[i]);
        if (!readColourComponent(part, *components[i]))
            return colourTextFails(
                text, translate(u"\"%0\" is not a whole number from 0 to 255").arg(part).str(), why);
    }
    colour = read;
    return true;
}

void rgbaToHexText(const Rgba& colour, String& out)
{
    out.clear();
    if (colour.alpha == 255)
        out = format(u"#%0%1%2")
                  .arg(colour.red, 2, 16, u'0')
                  .arg(colour.green, 2, 16, u'0')
                  .arg(colour.blue, 2, 16, u'0');
    else
        out = format(u"#%0%1%2%3")
                  .arg(colour.alpha, 2, 16, u'0')
                  .arg(colour.red, 2, 16, u'0')
                  .arg(colour.green, 2, 16, u'0')
                  .arg(colour.blue, 2, 16, u'0');
}

void rgbaToDecimalText(const Rgba& colour, String& out)
{
    out.clear();
    if (colour.alpha == 255)
        out = format(u"%1, %2, %3").arg(colour.red).arg(colour.green).arg(colour.blue);
    else
        out = format(u"%1, %2, %3, %4").arg(colour.red).arg(colour.green).arg(colour.blue).arg(colour.alpha);
}

} // namespace zarn
