// The stored forms of ScalarValue: the XML archive and a data-store item.

#include "zarncom/values/ScalarValue.h"

#include <bit>

#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarncom {

void ScalarValue::serialize(zarn::Archive& archive, const wchar_t* valueName, const wchar_t* typeName,
                            XmlFallback fallback)
{
    // Files written before the type was stored hold the bare number.
    if (archive.isReading() && !archive.hasAttribute(typeName)) {
        if (fallback == XmlFallback::Double) {
            double value = 0;
            if (zarn::serializeAttribute(archive, valueName, value))
                *this = fromDouble(value);
        } else {
            int64_t value = 0;
            try {
                if (zarn::ArchiveXmlDoc::serializeAttribute(archive, valueName, value))
                    *this = fromSigned(value, kS64);
            } catch (const zarn::Exception&) {
                // Not a signed number: an unsigned one beyond its range keeps
                // its value only as an unsigned kind.
                uint64_t wide = 0;
                if (zarn::ArchiveXmlDoc::serializeAttribute(archive, valueName, wide))
                    *this = fromUnsigned(wide, kU64);
            }
        }
        return;
    }
    serializeXml(archive, valueName, typeName);
}

void ScalarValue::serializeXml(zarn::Archive& archive, const wchar_t* valueName, const wchar_t* typeName)
{
    if (!archive.isReading()) {
        int code = static_cast<int>(code_);
        zarn::serializeAttribute(archive, typeName, code);
        if (code_ == kFloat) {
            float value = std::bit_cast<float>(static_cast<uint32_t>(payload_));
            zarn::serializeAttribute(archive, valueName, value);
        } else if (code_ == kDouble) {
            double value = std::bit_cast<double>(payload_);
            zarn::serializeAttribute(archive, valueName, value);
        } else if (code_ == kEmpty || isSignedInteger(code_)) {
            long long value = static_cast<long long>(payload_);
            zarn::serializeAttribute(archive, valueName, value);
        } else {
            unsigned long long value = payload_;
            zarn::serializeAttribute(archive, valueName, value);
        }
        return;
    }

    int stored = 0;
    zarn::serializeAttribute(archive, typeName, stored);
    const uint32_t code = static_cast<uint32_t>(stored);
    // A code from elsewhere says nothing reliable about its payload.
    if (!isKnownCode(code)) {
        *this = ScalarValue();
        return;
    }
    uint64_t payload = 0;
    if (code == kFloat) {
        float value = 0;
        zarn::serializeAttribute(archive, valueName, value);
        payload = std::bit_cast<uint32_t>(value);
    } else if (code == kDouble) {
        double value = 0;
        zarn::serializeAttribute(archive, valueName, value);
        payload = std::bit_cast<uint64_t>(value);
    } else if (isSignedInteger(code)) {
        long long value = 0;
        zarn::serializeAttribute(archive, valueName, value);
        payload = static_cast<uint64_t>(value);
    } else if (code == kEmpty) {
        long long value = 0;
        try {
            zarn::serializeAttribute(archive, valueName, value);
            payload = static_cast<uint64_t>(value);
        } catch (const zarn::Exception&) {
            // Not a signed number: an unsigned one beyond its range.
            unsigned long long wide = 0;
            zarn::serializeAttribute(archive, valueName, wide);
            payload = wide;
        }
    } else {
        unsigned long long value = 0;
        zarn::serializeAttribute(archive, valueName, value);
        payload = value;
    }
    *this = ScalarValue(payload, code);
}

ScalarValue ScalarValue::readItem(OP5_ITEM item, uint16_t typeVid, uint16_t valueVid) noexcept
{
    uint8_t storageType = 0;
    uint64_t payload = 0;
    if (OP5_getValueSize(item, typeVid) != sizeof storageType ||
        OP5_getValue(item, typeVid, &storageType, sizeof storageType) != sizeof storageType)
        return ScalarValue();
    if (OP5_getValueSize(item, valueVid) != sizeof payload ||
        OP5_getValue(item, valueVid, &payload, sizeof payload) != sizeof payload)
        return ScalarValue();
    return fromStorage(storageType, payload);
}

bool ScalarValue::writeItem(OP5_ITEM item, uint16_t typeVid, uint16_t valueVid) const noexcept
{
    const uint8_t storageType = storageTypeOf();
    if (storageType == kNoStorageType)
        return false;
    return OP5_setValue(item, typeVid, &storageType, sizeof storageType) == OP5_OK &&
           OP5_setValue(item, valueVid, &payload_, sizeof payload_) == OP5_OK;
}

} // namespace zarncom
