// Reads arbitrary bytes as a CAN database's unit text and the signal's name
// (split at the first zero byte, each decoded as the import decodes its
// texts) and resolves the unit as the import does. A known unit is stored as
// a text the units table reads as one of its units, with its quantity; an
// unknown one is stored as written or as a full identifier; the same text
// asked again gives the same answer. Nothing may throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "can/import/CanSignalUnits.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitsModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const zarn::String text = zarn::fromUtf8(bytes.substr(0, split));
    const zarn::String name = split == std::string_view::npos ? zarn::String() : zarn::fromUtf8(bytes.substr(split + 1));
    const zarn::units::UnitsModel& table = zarn::units::UnitsModel::builtIn();
    const can::CanSignalUnits units(table);
    const can::CanSignalUnits::Units first = units.resolve(text, name);
    const can::CanSignalUnits::Units again = units.resolve(text, name);
    if (first.known != again.known || first.text != again.text)
        std::abort();
    const zarn::String trimmed = zarn::trim(text);
    if (first.known && !first.text.empty()) {
        const zarn::units::Unit* unit = table.findUnit(zarn::units::UnitID(first.text));
        if (unit == nullptr)
            std::abort();
        // Only the unit without a key (no unit at all) is kept as written.
        if (!unit->id.mainPart.empty() && zarn::units::UnitID(first.text).prefix.empty())
            std::abort();
    }
    if (first.known && first.text.empty() && !trimmed.empty())
        std::abort();
    if (!first.known && first.text != text && zarn::units::UnitID(first.text).prefix.empty())
        std::abort();
    return 0;
}
