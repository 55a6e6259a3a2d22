#include "zarn/markup/parsers/CharArg.h"

#include <string>

namespace zarn {

FormatArg& charArg(FormatArg& chain, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    String text = byte < 0x80 ? String(1, static_cast<char16_t>(byte))
                              : fromCodePage(std::string(1, c), kCodePageWindows1252);
    addFormatArg(chain, std::move(text), 0, u' ');
    return chain;
}

} // namespace zarn
