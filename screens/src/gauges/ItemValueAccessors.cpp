/*
 * Reads and writes typed values of setup items by value id: colours, strings, byte blocks, unique
 * ids and fonts. The functions taking an item pointer accept null and answer with a failure, a
 * default or an empty result. The font loader builds on the string reader and on the rule that a
 * failed string read leaves the target as it was.
 */
#include <screens/gauges/ItemValueAccessors.h>

#include <opalite/SetupItemAdaptor.h>

#include <opalite5/Identifiers.h>

#include <array>
#include <string>

void setColour(ValueInterface* item, uint16_t vid, int32_t colour)
{
    // Only the low 24 bits are kept, so -1 is stored as 0xFFFFFF.
    if (item)
        item->insertValueT<uint32_t>(vid, static_cast<uint32_t>(colour) & 0xFFFFFFu);
}

ColourRgba getColour(const ValueInterface* item, uint16_t vid, ColourRgba defaultColour)
{
    uint32_t stored = 0;
    if (!item || !item->getValueTP<uint32_t>(vid, &stored))
        return defaultColour;
    // Red sits in the lowest byte: 0xFF8040 reads as red 0x40, green 0x80, blue 0xFF. Alpha is not
    // stored, so the result is opaque.
    return {static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8), static_cast<uint8_t>(stored >> 16), 255};
}

zarn::String getString(const ValueInterface* item, uint16_t vid)
{
    zarn::String text;
    getString(item, vid, text);
    return text;
}

bool getString(const ValueInterface* item, uint16_t vid, zarn::String& out, uint32_t /*flags*/)
{
    std::u16string text;
    // On failure out stays untouched, which lets the font loader keep a name that was set earlier.
    if (!item || !item->hasValue(vid) || !item->getUtf16(vid, text))
        return false;
    out = zarn::String(std::move(text));
    return true;
}

bool setString(ValueInterface* item, uint16_t vid, const zarn::String& text)
{
    return item && item->setUtf16(vid, text.c_str());
}

bool getBytes(const ValueInterface* item, uint16_t vid, std::vector<uint8_t>& out)
{
    // Cleared first, so a failed read cannot leave bytes of an earlier one behind.
    out.clear();
    if (!item)
        return false;
    const uint32_t size = item->valueSize(vid);
    if (size == 0)
        return false;
    out.resize(size);
    if (!item->getValue(vid, out.data(), size)) {
        out.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> getBytes(const ValueInterface* item, uint16_t vid)
{
    std::vector<uint8_t> bytes;
    getBytes(item, vid, bytes);
    return bytes;
}

bool setBytes(ValueInterface* item, uint16_t vid, const std::vector<uint8_t>& bytes)
{
    if (!item)
        return false;
    // An empty block is kept as a missing value, which getBytes reads back as empty.
    if (bytes.empty())
        return item->deleteValue(vid);
    return item->setValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool getData(const ValueInterface* item, std::vector<uint8_t>& out)
{
    uint32_t size = 0;
    if (!item || !item->getValueTP<uint32_t>(VID_DATA_SIZE, &size) || size == 0)
        return false;
    // The declared size comes from the file: a block shorter than it is refused.
    if (item->valueSize(VID_DATA) < size)
        return false;
    out.resize(size);
    if (!item->getValue(VID_DATA, out.data(), size)) {
        out.clear();
        return false;
    }
    return true;
}

zarn::Uuid getUuid(const ValueInterface* item)
{
    zarn::Uuid uuid{};
    std::string text;
    if (!item || !item->hasValue(VID_UUID_STR) || !item->getRawString(VID_UUID_STR, text))
        return uuid;
    // Text of exactly 32 characters is taken as the packed form, other lengths go to the parser.
    // The parser fills a separate variable, so a failed parse still returns the zeroed id.
    if (text.size() == 32) {
        zarn::uuidFromPacked(uuid, text);
        return uuid;
    }
    zarn::Uuid parsed{};
    if (zarn::uuidTryFromString(parsed, text))
        uuid = parsed;
    return uuid;
}

bool setUuid(ValueInterface* item, const zarn::Uuid& uuid)
{
    if (!item)
        return false;
    // Sixteen bytes make 32 hex digits. The 33rd element is the closing zero and is stored with
    // them.
    std::array<char, 33> digits{};
    zarn::toHex16(uuid.bytes.data(), digits.data());
    return item->setValue(VID_UUID_STR, digits.data(), static_cast<uint32_t>(digits.size()));
}

void loadGaugeFont(const ValueInterface& item, zarn::GaugeFont& font)
{
    getString(&item, VID_FONT, font.faceName);
    item.getValueTP<uint16_t>(VID_FONT_POINT_SIZE, &font.size);
    item.getValueTP<uint32_t>(VID_FONT_STYLE, &font.style);
    item.getValueTP<int16_t>(VID_FONT_OFFSET_X, &font.offsetX);
    item.getValueTP<int16_t>(VID_FONT_OFFSET_Y, &font.offsetY);
    item.getValueTP<int16_t>(VID_FONT_CROP_X, &font.cropX);
    item.getValueTP<int16_t>(VID_FONT_CROP_Y, &font.cropY);
    // Switches are stored as a byte and read through this variable, where nonzero means on. The
    // font member is assigned only if the read succeeds, so a missing value cannot switch it off.
    uint8_t flag = 0;
    if (item.getValueTP<uint8_t>(VID_FONT_USE_LOGFONT, &flag))
        font.useLogfont = flag != 0;
    if (item.getValueTP<uint8_t>(VID_ANTI_ALIASED_FONT, &flag))
        font.embedded = flag != 0;
    item.getValueTP<uint8_t>(VID_FONT_GRAY_THRESHOLD, &font.grayThreshold);
    if (item.getValueTP<uint8_t>(VID_FONT_CLEARTYPE, &flag))
        font.useCleartype = flag != 0;
    getString(&item, VID_FONT_DISPLAY_NAME, font.embeddedDisplayName);
    item.getValueTP<uint16_t>(VID_FONT_REF_INDEX, &font.embeddedRefIndex);
    item.getValueTP<uint32_t>(VID_FONT_FREETYPE_FACE_INDEX, &font.freetypeFaceIndex);
}

void loadGaugeFont(OP5_ITEM item, zarn::GaugeFont& font)
{
    if (item)
        loadGaugeFont(SetupItemAdaptor(item), font);
}

zarn::GaugeFont readGaugeFont(const ValueInterface* item)
{
    zarn::GaugeFont font;
    // Set before loading, so a null item gives a font of size 18 and a stored size can replace it.
    font.size = 18;
    if (item)
        loadGaugeFont(*item, font);
    return font;
}
