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
