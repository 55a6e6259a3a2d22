// Feeds arbitrary bytes to the ECU number's readers: as a text in every kind,
// as the typed bytes of a record, as an XML archive holding a value, and as
// the archive of a text-valued function table. No reader may throw but the
// archive's own refusal; what the XML form read, written again, must read
// back to the same kind and bits; a refused table keeps its entries, and a
// table read has its entries in order.

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/values/FunctionString.h"
#include "zarncom/values/ScalarValue.h"

using zarncom::ScalarValue;

namespace {

constexpr uint32_t kCodes[] = {ScalarValue::kEmpty,  ScalarValue::kU8,        ScalarValue::kU16,
                               ScalarValue::kU24,    ScalarValue::kU32,       ScalarValue::kU64,
                               ScalarValue::kBool,   ScalarValue::kComCode16, ScalarValue::kComCode24,
                               ScalarValue::kComCode32, ScalarValue::kFloat,  ScalarValue::kDouble,
                               ScalarValue::kS8,     ScalarValue::kS16,       ScalarValue::kS24,
                               ScalarValue::kS32,    ScalarValue::kS64};

template <typename Read>
void neverThrows(const char* what, Read read)
{
    try {
        read();
    } catch (...) {
        fuzz::fail(std::string(what) + " threw");
    }
}

std::string writeXml(ScalarValue value)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    writer.setPrettyPrint(false);
    {
        zarn::ArchiveElementScope scope(writer, L"v");
        value.serialize(writer, L"offset", L"offset_t");
    }
    std::string text;
    writer.toString(text);
    return text;
}

// The first element's value, as a setup's entry is read; false when the
// archive refused the bytes.
bool readXml(const uint8_t* data, size_t size, ScalarValue::XmlFallback fallback, ScalarValue& value)
{
    try {
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(data, size);
        if (!reader.enterFirstChild())
            return false;
        value.serialize(reader, L"offset", L"offset_t", fallback);
        return true;
    } catch (const zarn::Exception&) {
        return false;
    }
}

void readFunctionString(const uint8_t* data, size_t size)
{
    zarncom::FunctionString texts;
    texts.setDefaultText(u"kept");
    try {
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(data, size);
        if (!reader.enterFirstChild())
            return;
        try {
            texts.serialize(reader);
        } catch (const zarn::ArchiveException&) {
            if (texts.defaultText() != u"kept" || !texts.entries().empty())
                fuzz::fail("a refused table changed");
            return;
        }
    } catch (const zarn::Exception&) {
        return;
    }
    const auto& entries = texts.entries();
    for (size_t i = 1; i < entries.size(); ++i) {
        const auto& a = entries[i - 1].from;
        const auto& b = entries[i].from;
        const bool nan = (a.isFloating() && a.isInvalid()) || (b.isFloating() && b.isInvalid());
        if (!nan && b.lessThan(a))
            fuzz::fail("table entries out of order");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zarn::String text = zarn::fromUtf8N(reinterpret_cast<const char*>(data), size);
    neverThrows("fromString", [&] { (void)ScalarValue::fromString(text); });
    for (uint32_t code : kCodes) {
        neverThrows("parse", [&] { (void)ScalarValue::parse(text, code); });
        for (int base : {2, 10, 16})
            neverThrows("parse in a base", [&] { (void)ScalarValue::parse(text, code, base); });
    }
    if (size >= 9) {
        uint8_t bytes[8];
        std::memcpy(bytes, data + 1, sizeof bytes);
        neverThrows("fromTypedBytes", [&] { (void)ScalarValue::fromTypedBytes(data[0], bytes); });
    }

    for (ScalarValue::XmlFallback fallback : {ScalarValue::XmlFallback::Double, ScalarValue::XmlFallback::Int64}) {
        ScalarValue value;
        if (!readXml(data, size, fallback, value))
            continue;
        const std::string again = writeXml(value);
        ScalarValue back;
        if (!readXml(reinterpret_cast<const uint8_t*>(again.data()), again.size(), fallback, back))
            fuzz::fail("a written value did not read: " + again);
        const bool bothNan = value.code() == back.code() && (value.code() & ScalarValue::kFloatingBit) != 0 &&
                             value.toText() == back.toText();
        if (value.code() != back.code() || (value.payload() != back.payload() && !bothNan))
            fuzz::fail("a value read back changed: " + again);
    }
    readFunctionString(data, size);
    return 0;
}
