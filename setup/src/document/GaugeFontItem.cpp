/*
 * Writes a gauge font into a setup item so that values at their default are mostly left out. Name
 * and size are always stored, while the other fields are removed when they are zero or do not
 * apply, so that writing over an older font leaves no stale values.
 */
#include <setup/document/GaugeFontItem.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <string>

namespace {

void deleteIfPresent(ValueInterface& item, uint16_t vid)
{
    if (item.hasValue(vid))
        item.deleteValue(vid);
}

template <class T>
void setOrDelete(ValueInterface& item, uint16_t vid, T value)
{
    // A zero offset, for example, deletes the stored value instead of writing 0.
    if (value != T{})
        item.setValueT(vid, value);
    else
        deleteIfPresent(item, vid);
}

void setText(ValueInterface& item, uint16_t vid, const zarn::String& text)
{
    std::u16string stored;
    // Text that is already the same is not written again.
    if (item.hasValue(vid) && item.getUtf16(vid, stored) && stored == std::u16string_view(text))
        return;
    item.setUtf16(vid, text.c_str());
}

} // namespace

void writeGaugeFont(const zarn::GaugeFont& font, ValueInterface& item)
{
    setText(item, VID_FONT, font.faceName);
    item.setValueT<uint16_t>(VID_FONT_POINT_SIZE, font.size);
    setOrDelete<uint32_t>(item, VID_FONT_STYLE, font.style);
    setOrDelete<int16_t>(item, VID_FONT_OFFSET_X, font.offsetX);
    setOrDelete<int16_t>(item, VID_FONT_OFFSET_Y, font.offsetY);
    setOrDelete<int16_t>(item, VID_FONT_CROP_X, font.cropX);
    setOrDelete<int16_t>(item, VID_FONT_CROP_Y, font.cropY);
    setOrDelete<uint8_t>(item, VID_FONT_GRAY_THRESHOLD, font.grayThreshold);
    // The other way round from the flags below: a missing value stands for true, so only false is
    // stored, as 0. setOrDelete would drop that 0.
    if (font.useLogfont)
        deleteIfPresent(item, VID_FONT_USE_LOGFONT);
    else
        item.setValueT<uint8_t>(VID_FONT_USE_LOGFONT, 0);
    if (font.embedded) {
        item.setValueT<uint8_t>(VID_ANTI_ALIASED_FONT, 1);
        setText(item, VID_FONT_DISPLAY_NAME, font.embeddedDisplayName);
        item.setValueT<uint16_t>(VID_FONT_REF_INDEX, font.embeddedRefIndex);
        item.setValueT<uint32_t>(VID_FONT_FREETYPE_FACE_INDEX, font.freetypeFaceIndex);
    } else {
        // A font that is no longer embedded must lose all four values, or the item would still
        // point at the old face.
        for (const uint16_t vid :
             {VID_ANTI_ALIASED_FONT, VID_FONT_DISPLAY_NAME, VID_FONT_REF_INDEX, VID_FONT_FREETYPE_FACE_INDEX})
            deleteIfPresent(item, vid);
    }
    if (font.useCleartype)
        item.setValueT<uint8_t>(VID_FONT_CLEARTYPE, 1);
    else
        deleteIfPresent(item, VID_FONT_CLEARTYPE);
}
