#pragma once
// Writes a protected CAN database container for tests: a store document whose
// root holds one protected CAN item with the scrambled DBC text, elements
// stored little-endian.

#include <can/import/ProtectedCanText.h>

#include <opalite/Session.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace importtest {

inline bool writeProtectedCanFile(const zarn::String& path, std::string_view dbcText)
{
    Opalite5::Session session;
    if (OP5_appendItems(session.root(), TID_OVK_PROTECTED_CAN, 1) != 0)
        return false;
    OP5_ITEM item = OP5_getItem(session.root(), TID_OVK_PROTECTED_CAN, 0);
    std::vector<uint8_t> bytes;
    for (const uint16_t value : can::encodeProtectedCanText(dbcText)) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    if (OP5_setValue(item, VID_DATA, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0)
        return false;
    return session.saveToFile(path) == 0;
}

} // namespace importtest
