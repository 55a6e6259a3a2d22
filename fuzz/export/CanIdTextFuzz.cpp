// Reads arbitrary text as a CAN identifier of the XML setup exchange ("#"
// and hexadecimal digits) and writes identifiers made of the bytes. A text
// reads as an identifier that fits its field or is refused; what is written
// is "#" and 3 or 8 upper-case digits and reads back as the same identifier.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "export/exchange/ExchangeCanId.h"
#include "zarn/domain/CanIdText.h"

namespace {

void checkWritten(uint32_t id)
{
    const std::string text = zarn::toUtf8(exchangeCanIdText(id));
    const bool extended = (id & zarn::kCanIdExtended) != 0;
    if (text.size() != (extended ? 9u : 4u) || text[0] != '#')
        fuzz::fail("identifier text of the wrong form: " + text);
    for (size_t i = 1; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F')))
            fuzz::fail("identifier text with a character that is no upper-case digit: " + text);
    const std::optional<uint32_t> back = parseExchangeCanId(exchangeCanIdText(id));
    if (!back || *back != id)
        fuzz::fail("identifier text does not read back: " + text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<uint32_t> id = parseExchangeCanId(zarn::fromUtf8(bytes));
    if (id) {
        const bool extended = (*id & zarn::kCanIdExtended) != 0;
        if ((*id & ~(zarn::kCanIdExtended | zarn::kCanIdMask)) != 0 ||
            (!extended && *id > zarn::kCanIdStandardMask))
            fuzz::fail("identifier wider than its field: " + bytes);
        checkWritten(*id);
    }

    // Identifiers that fit their field, made of the first bytes.
    if (size >= 4) {
        uint32_t raw = 0;
        std::memcpy(&raw, data, 4);
        checkWritten(raw & zarn::kCanIdStandardMask);
        checkWritten((raw & zarn::kCanIdMask) | zarn::kCanIdExtended);
    }
    return 0;
}
