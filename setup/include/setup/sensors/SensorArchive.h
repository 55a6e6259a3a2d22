#pragma once
// The XML exchange of channel settings: the archive and the item whose values
// a settings serialiser moves, and the text forms those serialisers share
// (CAN identifiers, data bytes, comparator and logic names).

#include <opalite/VidProperty.h>

#include "zarn/base/String.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SensorArchive {
public:
    SensorArchive(zarn::ArchiveXmlDoc& archive, ValueInterface& item) noexcept : archive_(archive), item_(item) {}

    bool isLoading() const noexcept { return archive_.isReading(); }
    zarn::ArchiveXmlDoc& archive() const noexcept { return archive_; }
    ValueInterface& item() const noexcept { return item_; }
    // The same archive over another item (a list entry).
    SensorArchive on(ValueInterface& other) const noexcept { return SensorArchive(archive_, other); }

    // Moves one value between the child element `name` and the cell's VID in
    // the archive's direction. The cell is copied first: the settings objects
    // are shared, so no call may leave a value behind for the next one. The
    // working copy is returned.
    template <uint16_t Vid, typename T, typename Storage>
    VidProperty<Vid, T, Storage> exchange(const wchar_t* name, const VidProperty<Vid, T, Storage>& cell) const
    {
        VidProperty<Vid, T, Storage> work(cell);
        serializeVidElement(archive_, name, item_, work);
        return work;
    }

    // The same for a text value: written when the item holds it; read and
    // stored unless the item already holds exactly that text.
    void exchangeText(const wchar_t* name, uint16_t vid) const;

private:
    zarn::ArchiveXmlDoc& archive_;
    ValueInterface& item_;
};

namespace sensortext {

// The shared "#" form of CAN identifiers (zarn/domain/CanIdText.h): 3 digits
// for an 11-bit identifier, 8 for a 29-bit one.
zarn::String canIdText(uint32_t id);
// None for a text that is not such an identifier: no "#", a character that is
// no hexadecimal digit, or a value too large for the form its digits select.
std::optional<uint32_t> parseCanIdText(std::u16string_view text);

// The first `count` bytes (at most 8) of the data word, least significant
// first, as blank-separated pairs of upper-case hexadecimal digits.
std::string byteListText(uint64_t data, unsigned count);
// The bytes of such a text; blanks may repeat and digits may be single or
// lower case. A byte above 255 or more than 8 bytes throw zarn::Exception.
std::vector<uint8_t> parseByteList(std::string_view text);

// Comparators 1 "Less" to 6 "GreaterEqual"; "unknown" for any other value.
// Reading ignores case and surrounding blanks; an unknown name gives 1.
zarn::String comparatorName(uint8_t value);
uint8_t comparatorFromName(const zarn::String& name);
// Logic operators 0 "None" to 5 "Not"; an unknown name gives 0.
zarn::String logicOperatorName(uint8_t value);
uint8_t logicOperatorFromName(const zarn::String& name);
// Rolling filter kinds 0 "max", 1 "min", 2 "avg", 3 "hold"; whole words only,
// anything else gives 0.
std::string rollingModifierName(uint16_t value);
uint16_t rollingModifierFromName(std::string_view name);

} // namespace sensortext
