#pragma once
// Small store helpers of the built-in item builder. Integer values are
// written in the width the VID table gives, so one helper serves the byte,
// u16 and u32 values alike.

#include <opalite5/op5.h>

#include <cstdint>
#include <span>
#include <string>

namespace predefined {

// Reference ids of the built-in items.
inline constexpr uint16_t kRidInput1 = 1;
inline constexpr uint16_t kRidInput2 = 2;
inline constexpr uint16_t kRidSensor = 65;
inline constexpr uint16_t kRidChannel = 66;
// In an output's cross-reference record: the channel whose values it shows.
inline constexpr uint16_t kRidSensorOutput = 100;

// Gauge kinds the builder makes itself.
inline constexpr uint16_t kGaugeText = 7;
inline constexpr uint16_t kGaugeHidden = 10;
inline constexpr uint16_t kGaugeLogger = 21;

inline bool valid(OP5_ITEM item) noexcept
{
    return item && !OP5_isItemDetached(item);
}

inline OP5_ITEM orNull(OP5_ITEM item) noexcept
{
    return valid(item) ? item : nullptr;
}

OP5_ITEM child(OP5_ITEM parent, uint16_t tid, uint32_t index);
uint32_t childCount(OP5_ITEM parent, uint16_t tid);
// Null when the store refused.
OP5_ITEM append(OP5_ITEM parent, uint16_t tid);

std::string name(OP5_ITEM item);
void setName(OP5_ITEM item, const std::string& name);
void setText(OP5_ITEM item, uint16_t vid, const std::string& text);
void setTextIfChanged(OP5_ITEM item, uint16_t vid, const std::string& text);

bool hasValue(OP5_ITEM item, uint16_t vid);
// The integer in the VID's width; `fallback` when absent or of another width.
int64_t getInt(OP5_ITEM item, uint16_t vid, int64_t fallback = 0);
void setInt(OP5_ITEM item, uint16_t vid, int64_t value);
void setIntIfChanged(OP5_ITEM item, uint16_t vid, int64_t value);
void setIntIfAbsent(OP5_ITEM item, uint16_t vid, int64_t value);
double getReal(OP5_ITEM item, uint16_t vid, double fallback = 0.0);
void setReal(OP5_ITEM item, uint16_t vid, double value);
void setRealIfChanged(OP5_ITEM item, uint16_t vid, double value);
void deleteIfPresent(OP5_ITEM item, uint16_t vid);

// The TID_REFERENCE child holding that reference id, or null.
OP5_ITEM referenceRecord(OP5_ITEM item, uint16_t rid);
// Makes or replaces the reference when both ends exist.
void reference(OP5_ITEM item, uint16_t rid, OP5_ITEM target);

// A text row of a bit string.
struct TextRow {
    const char* text;
    uint16_t priority;
    uint32_t mask;
};
void appendTextRows(OP5_ITEM bitString, std::span<const TextRow> rows);

} // namespace predefined
