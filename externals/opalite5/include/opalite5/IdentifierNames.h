#pragma once
// The identifier table: the names of the equipment kinds, item types (TIDs)
// and value identifiers (VIDs), as the store's clients show and exchange them.

#include <cstddef>
#include <cstdint>
#include <span>

namespace op5 {

struct IdentifierRecord {
    uint64_t id;
    const char* name;
};

// Every record, sorted by id: the type records (equipment kinds 0-33 and TIDs
// 100-295), then the value records (VIDs 1000-13531).
std::span<const IdentifierRecord> identifierRecords() noexcept;
std::span<const IdentifierRecord> typeRecords() noexcept;
std::span<const IdentifierRecord> valueRecords() noexcept;

} // namespace op5

// The first name of the equipment kind or TID, or null when the table has none.
const char* tidName(uint16_t tid) noexcept;
// The first name of the VID, or null.
const char* vidName(uint16_t vid) noexcept;
// Bytes of a fixed-size VID; 0 for texts, data blocks and unknown identifiers.
uint32_t vidFixedSize(uint16_t vid) noexcept;
