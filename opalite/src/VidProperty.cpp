/*
 * Moves text between an item's values and an archive or an in-memory field. An absent value reads
 * as empty text, with a separate flag to tell the two apart. VidTextField::set writes through its
 * owner first and updates its own copy afterwards.
 */
#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include <string>

void serializeVarStrElement(zarn::Archive& archive, const wchar_t* name, ValueInterface& item)
{
    if (archive.isReading()) {
        zarn::String text;
        // When no text is read, the item keeps its value.
        if (zarn::serializeElement(archive, name, text))
            item.setStringIfChanged(VID_VARSTR, text);
        return;
    }
    bool present = false;
    zarn::String text = readVarStr(item, &present);
    if (present)
        zarn::serializeElement(archive, name, text);
}

zarn::String readVarStr(const ValueInterface& item, bool* present)
{
    const bool has = item.hasValue(VID_VARSTR);
    if (present != nullptr)
        *present = has;
    std::u16string text;
    if (has)
        item.getUtf16(VID_VARSTR, text);
    return zarn::String(std::move(text));
}

bool VidTextField::load(const ValueInterface& item)
{
    std::u16string text;
    const bool held = item.hasValue(vid_) && item.getUtf16(vid_, text);
    value = zarn::String(std::move(text));
    return held;
}

void VidTextField::set(VidPropertyOwner& owner, const zarn::String& v)
{
    if (value == v)
        return;
    zarn::String text(std::u16string(v.c_str()));
    bool written = false;
    // The flag stays false if the callback is not run or the item refuses the text; the field then
    // keeps its old value and announces no change.
    owner.writeVidValue([&](ValueInterface& item) { written = item.setUtf16(vid_, text.c_str()); });
    if (!written)
        return;
    value = std::move(text);
    owner.vidValueChanged();
}
