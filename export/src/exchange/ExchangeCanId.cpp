/*
 * Turns CAN ids into exchange text and back through shared helpers; unparsable text gives nullopt.
 */
#include <export/exchange/ExchangeCanId.h>

#include "zarn/domain/CanIdText.h"

zarn::String exchangeCanIdText(uint32_t id)
{
    return zarn::canIdToHashText(id);
}

std::optional<uint32_t> parseExchangeCanId(const zarn::String& text)
{
    uint32_t id = 0;
    if (!zarn::parseCanIdText(text, id))
        return std::nullopt;
    return id;
}
