/*
 * Converts a variant to the form a value id calls for and writes it to an item. writeVariantValue
 * picks the conversion by the data type of the id, not by the variant's own type. For doubles and
 * date-times it relies on variantStoreDouble, which does switch on the variant's type and parses
 * text and byte contents as numbers.
 */
#include "opalite/VariantValue.h"

#include <cstring>
#include <string>

#include <opalite5/VidTable.h>

#include "zarn/base/String.h"

namespace Opalite5 {

namespace {

double variantValueParse(const zarn::String& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that is not a number counts as 0.0 and raises no error.
    return ok ? value : 0.0;
}

} // namespace

double variantStoreDouble(const zarn::Variant& value)
{
    using V = zarn::Variant;
    switch (value.type()) {
    case V::TypeBool: return value.toBool() ? 1.0 : 0.0;
    case V::TypeInt: return static_cast<double>(value.toInt());
    case V::TypeUInt:
    case V::TypeColour:
    case V::TypeHex: return static_cast<double>(value.toUInt());
    case V::TypeInt64: return static_cast<double>(value.toInt64());
    case V::TypeUInt64: return static_cast<double>(value.toUInt64());
    case V::TypeDouble: return value.toDouble();
    case V::TypeFloat: return static_cast<double>(value.toFloat());
    case V::TypeString:
    case V::TypeUtf8: return variantValueParse(value.toString());
    case V::TypeBitmap:
    case V::TypeFont:
    case V::TypeIconRef:
    case V::TypeBytes: {
        // The bytes as narrow text up to the first NUL.
        const V::Bytes bytes = value.toBytes();
        std::string text(bytes.begin(), bytes.end());
        // With no NUL, find gives npos and substr keeps the whole text.
        text = text.substr(0, text.find('\0'));
        return variantValueParse(zarn::fromCodePage(text, 1252));
    }
    // Other types give 0.0, so writeVariantValue still stores a double for them.
    default: return 0.0;
    }
}

void writeVariantValue(OP5_ITEM item, uint16_t vid, const zarn::Variant& value)
{
    // Types below 2 remove the value instead of storing a zero or an empty text.
    if (value.type() < 2) {
        OP5_deleteValue(item, vid);
        return;
    }
    const auto setFixed = [item, vid](const void* bytes, uint32_t size) { OP5_setValue(item, vid, bytes, size); };
    const int dataType = op5::vidDataType(vid);
    switch (dataType) {
    case op5::vidkind::kFlag: {
        const uint8_t flag = value.toBool() ? 1 : 0;
        setFixed(&flag, 1);
        break;
    }
    case op5::vidkind::kUInt8:
    case op5::vidkind::kUInt16:
    case op5::vidkind::kUInt32: {
        // The three widths share one path: 300 becomes the bytes 44, 1, 0, 0, of which an 8-bit
        // value keeps 44 and a 16-bit value keeps 44, 1.
        const uint32_t number = value.toUInt();
        const uint32_t size = dataType == op5::vidkind::kUInt8 ? 1 : dataType == op5::vidkind::kUInt16 ? 2 : 4;
        uint8_t bytes[4];
        // Little-endian, the store's order: the low bytes when cut.
        for (uint32_t i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(number >> (8 * i));
        setFixed(bytes, size);
        break;
    }
    case op5::vidkind::kDouble:
    case op5::vidkind::kDateTime: {
        const double number = variantStoreDouble(value);
        setFixed(&number, sizeof number);
        break;
    }
    case op5::vidkind::kUtf8Text:
    case op5::vidkind::kUtf16Text:
    case op5::vidkind::kRecordAddress:
    case op5::vidkind::kVersion: {
        // Record addresses and versions are handed over as text too. The named string keeps the
        // pointer valid during the call.
        const zarn::String text = value.toString();
        OP5_setUtf16(item, vid, text.c_str());
        break;
    }
    case op5::vidkind::kData:
        // Only a variant that holds bytes reaches the store; with another type the data already
        // there stays.
        if (const zarn::Variant::Bytes* bytes = value.asBytes()) {
            OP5_PARAMS source;
            source.kind = OP5_KIND_MEMORY;
            source.size = bytes->size();
            source.pointer = reinterpret_cast<uint64_t>(bytes->data());
            OP5_insertData(item, &source, 0);
        }
        break;
    case op5::vidkind::kUInt64: {
        // The number is stored as its eight raw bytes, so -1 becomes eight bytes of 255.
        const int64_t number = value.toInt64();
        setFixed(&number, sizeof number);
        break;
    }
    // Other kinds write nothing and leave the present value alone.
    default: break;
    }
}

} // namespace Opalite5
