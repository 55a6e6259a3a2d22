#pragma once
// Colours, texts, byte blocks, UUIDs and fonts of a setup item, read and
// written by VID with the size checks in one place. A null item reads as one
// that holds nothing; writes to it do nothing.

#include <opalite/ValueInterface.h>

#include <opalite5/op5.h>

#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/text/ColourText.h"

#include <cstdint>
#include <vector>

using ColourRgba = zarn::Rgba;

// The low 24 bits (r + g * 256 + b * 65536) as a 4-byte value.
void setColour(ValueInterface* item, uint16_t vid, int32_t colour);
// The stored 24-bit colour, opaque; the default when absent.
ColourRgba getColour(const ValueInterface* item, uint16_t vid, ColourRgba defaultColour);

zarn::String getString(const ValueInterface* item, uint16_t vid);
// True when the item holds the text; `out` is untouched otherwise.
bool getString(const ValueInterface* item, uint16_t vid, zarn::String& out, uint32_t flags = 0);
bool setString(ValueInterface* item, uint16_t vid, const zarn::String& text);

// False when the value is empty or absent (out is then empty).
bool getBytes(const ValueInterface* item, uint16_t vid, std::vector<uint8_t>& out);
std::vector<uint8_t> getBytes(const ValueInterface* item, uint16_t vid);
// An empty block deletes the value.
bool setBytes(ValueInterface* item, uint16_t vid, const std::vector<uint8_t>& bytes);

// The data block whose size VID_DATA_SIZE gives; false when there is none or
// it could not be read whole.
bool getData(const ValueInterface* item, std::vector<uint8_t>& out);

// VID_UUID_STR: 32 digits are the packed form (a malformed one throws
// zarn::Exception), any other text the hyphenated form; all zero when the
// text is missing or unreadable.
zarn::Uuid getUuid(const ValueInterface* item);
// Writes the packed form, 32 digits and the terminating zero.
bool setUuid(ValueInterface* item, const zarn::Uuid& uuid);

// The stored font values of the item into the font; absent values leave the
// font's own. Also what zarn::GaugeFont's item constructor calls.
void loadGaugeFont(const ValueInterface& item, zarn::GaugeFont& font);
// The same through the store's raw calls on an item handle; a null handle
// leaves the font as it is.
void loadGaugeFont(OP5_ITEM item, zarn::GaugeFont& font);
// The font the gauges load: absent values take their defaults (a point size
// of 18); the display name is read whatever the anti-aliased flag says.
zarn::GaugeFont readGaugeFont(const ValueInterface* item);
