#pragma once
// Commands for the protocol tests.

#include <vector>

#include "zarncom/protocol/Protocol.h"

namespace zarncom::test {

inline ProtocolCommand commandOf(uint16_t kind, uint32_t address = ProtocolCommand::kNoAddress, uint32_t size = 0,
                                 std::vector<uint8_t> data = {})
{
    ProtocolCommand c;
    c.kind = kind;
    c.address = address;
    c.size = size;
    c.data.assign(data.data(), data.size());
    return c;
}

} // namespace zarncom::test
