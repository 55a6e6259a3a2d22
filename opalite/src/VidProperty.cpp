#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include <string>

void serializeVarStrElement(zarn::Archive& archive, const wchar_t* name, ValueInterface& item)
{
    if (archive.isReading()) {
        zarn::String text;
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
