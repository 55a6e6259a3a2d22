#pragma once
// Turns a page's gauge items into gauges of their kind. Each item's VID_GAUGE
// value is its 16-bit type code; a kind with a class has a row here, and an
// item of a kind without one loads as an UnknownGauge that saves it unchanged.

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <memory>
#include <string_view>

class Gauge;
class GaugeModel;
class SetupItem;

namespace GaugeFactory {

// Type codes of page items that make no gauge.
inline constexpr uint16_t kHiddenCode = 10;
inline constexpr uint16_t kNoGaugeCode = 16;
inline constexpr uint16_t kGroupCode = 38;

using Maker = std::shared_ptr<Gauge> (*)(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t code);

struct Row {
    uint16_t code;
    std::string_view classKey;
    // Followed by a size suffix and ".png", or by ".svg".
    std::string_view iconBase;
    Maker make;
};

// The row of a kind that has a class; null for any other code.
const Row* findRow(uint16_t code) noexcept;

// The gauge of the code's class for the item, bound to the model; empty for
// a code without a class, and then nothing is written. A new group item gets
// a fresh UUID (32 upper-case hexadecimal digits) unless it has one.
std::shared_ptr<Gauge> createGauge(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t code);
// The gauge a stored item loads as: none for an item without a code or with
// code 10 or 16; an UnknownGauge keeping the code when the code has no class.
std::shared_ptr<Gauge> makeGauge(GaugeModel* model, const zarn::RCPtr<SetupItem>& item);
std::shared_ptr<Gauge> makeUnknownGauge(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t code);

// The code whose type name ("VALUE", "GROUP"...) equals the text, ignoring
// case; 0 when none does.
uint16_t typeCodeFromName(std::string_view name) noexcept;
uint16_t typeCodeFromName(std::u16string_view name) noexcept;

} // namespace GaugeFactory
