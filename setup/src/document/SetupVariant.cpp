/*
 * Moves values between a setup item and the generic variant, choosing the stored type by the data
 * kind of the value id, not by the type of the variant. Reading gives a default variant for an
 * absent value or an unlisted kind; writing deletes the value for a null or empty variant and
 * ignores unlisted kinds. The two switches list the same kinds, so a kind added to one needs a
 * case in the other.
 */
#include <setup/document/SetupVariant.h>

#include <setup/document/SetupNode.h>

#include <opalite5/VidTable.h>

#include <string>
#include <vector>

namespace {

namespace kind = op5::vidkind;

template <class T>
T readFixed(const SetupItem& item, uint16_t vid)
{
    T value{};
    // A failed read gives T{} and not whatever the call may have left in value.
    if (!item.getValueTP<T>(vid, &value))
        return T{};
    return value;
}

// The store's own text read: it serves the record-address and version kinds,
// which the typed text readers refuse.
zarn::String readText(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    // The null buffer asks for the length only. The loop then grows the text until the reported
    // need fits: 12 makes room for 12 units, a second answer of 12 ends the loop, and a larger one
    // brings another round.
    uint32_t needed = item.getUtf16Buffer(vid, nullptr, 0);
    while (needed > text.size()) {
        text.resize(needed);
        needed = item.getUtf16Buffer(vid, text.data(), static_cast<uint32_t>(text.size()));
    }
    // Cuts at the first NUL, so a terminator counted in the length does not become part of the
    // string.
    if (const auto nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    return zarn::String(text);
}

zarn::Variant::Bytes readBytes(const SetupItem& item, uint16_t vid)
{
    zarn::Variant::Bytes bytes(item.valueSize(vid));
    // A failed read gives an empty result, which the caller cannot tell from a value of size zero.
    if (!bytes.empty() && !item.getValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size())))
        bytes.clear();
    return bytes;
}

// Variant types not listed here give 0.0 without a conversion being tried.
double toStoredDouble(const zarn::Variant& value)
{
    switch (value.type()) {
    case zarn::Variant::TypeBool:
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
    case zarn::Variant::TypeDouble:
    case zarn::Variant::TypeFloat:
    case zarn::Variant::TypeColour:
    case zarn::Variant::TypeHex:
    case zarn::Variant::TypeString:
    case zarn::Variant::TypeUtf8:
    case zarn::Variant::TypeBytes:
        // Texts are parsed by the foundation's number reader.
        return value.toDouble();
    default:
        return 0.0;
    }
}

} // namespace

zarn::Variant readVariant(const SetupItem& item, uint16_t vid)
{
    // Without this check readFixed() could pass off an absent number as a real 0.
    if (!item.hasValue(vid))
        return {};
    switch (op5::vidDataType(vid)) {
    case kind::kFlag:
        return zarn::Variant(readFixed<uint8_t>(item, vid) != 0);
    case kind::kUInt8:
        return zarn::Variant(static_cast<int>(readFixed<uint8_t>(item, vid)));
    case kind::kUInt16:
        return zarn::Variant(static_cast<int>(readFixed<uint16_t>(item, vid)));
    case kind::kUInt32:
        return zarn::Variant(static_cast<unsigned int>(readFixed<uint32_t>(item, vid)));
    case kind::kDouble:
    case kind::kDateTime:
        return zarn::Variant(readFixed<double>(item, vid));
    case kind::kUtf8Text:
    case kind::kUtf16Text:
    case kind::kRecordAddress:
    case kind::kVersion:
        return zarn::Variant(readText(item, vid));
    case kind::kData:
        return zarn::Variant(readBytes(item, vid));
    case kind::kUInt64:
        return zarn::Variant(static_cast<unsigned long long>(readFixed<uint64_t>(item, vid)));
    default:
        return {};
    }
}

void writeVariant(SetupItem& item, uint16_t vid, const zarn::Variant& value)
{
    if (value.type() == zarn::Variant::TypeNull || value.type() == zarn::Variant::TypeEmpty) {
        item.deleteValue(vid);
        return;
    }
    switch (op5::vidDataType(vid)) {
    case kind::kFlag:
        item.insertValueT<uint8_t>(vid, value.toBool() ? 1 : 0);
        break;
    case kind::kUInt8:
        // The cast keeps the low 8 bits, so 300 is stored as 44.
        item.insertValueT<uint8_t>(vid, static_cast<uint8_t>(value.toUInt()));
        break;
    case kind::kUInt16:
        // Only the low 16 bits are kept, so 70000 is stored as 4464.
        item.insertValueT<uint16_t>(vid, static_cast<uint16_t>(value.toUInt()));
        break;
    case kind::kUInt32:
        item.insertValueT<uint32_t>(vid, value.toUInt());
        break;
    case kind::kDouble:
    case kind::kDateTime:
        item.insertValueT<double>(vid, toStoredDouble(value));
        break;
    case kind::kUtf8Text:
    case kind::kUtf16Text:
    case kind::kRecordAddress:
    case kind::kVersion:
        item.setUtf16(vid, value.toString().c_str());
        break;
    case kind::kData:
        if (const zarn::Variant::Bytes* bytes = value.asBytes())
            item.insertData(static_cast<uint32_t>(bytes->size()), bytes->data());
        break;
    case kind::kUInt64:
        item.insertValueT<uint64_t>(vid, value.toUInt64());
        break;
    default:
        break;
    }
}
