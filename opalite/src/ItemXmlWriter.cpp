#include <opalite/ItemXmlWriter.h>

#include <opalite/IdentifierNameText.h>
#include <opalite/ItemIterator.h>
#include <opalite/ValueAccessors.h>

#include "ItemXmlNames.h"

#include "zarn/io/Base64.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/DomText.h"
#include "zarn/markup/XmlDoc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace zarn {

namespace {

const String kDataName = u"v:data";

constexpr int kTypeFlag = 1;
constexpr int kTypeUInt8 = 2;
constexpr int kTypeUInt16 = 3;
constexpr int kTypeUInt32 = 4;
constexpr int kTypeDouble = 5;
constexpr int kTypeDateTime = 6;
constexpr int kTypeUtf8 = 7;
constexpr int kTypeUtf16 = 8;
constexpr int kTypeData = 9;
constexpr int kTypeRecordAddress = 10;
constexpr int kTypeVersion = 11;
constexpr int kTypeUInt64 = 12;

// Below this the 64-bit kind-5 values are doubles; from it on they are the
// LED group masks, integers in a double's place.
constexpr uint16_t kFirstIntegerVid = 13500;

// The value's bytes when it has exactly `size` of them; else zeros, as the
// text of a missing or malformed value is 0.
template <size_t N>
std::array<uint8_t, N> fixedBytes(OP5_ITEM item, uint16_t vid)
{
    std::array<uint8_t, N> bytes{};
    if (OP5_getValueSize(item, vid) == N && OP5_getValue(item, vid, bytes.data(), N) != N)
        bytes.fill(0);
    return bytes;
}

template <class T>
T fixedValue(OP5_ITEM item, uint16_t vid)
{
    const auto bytes = fixedBytes<sizeof(T)>(item, vid);
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

String asciiText(const char* begin, const char* end)
{
    return fromUtf8(std::string_view(begin, static_cast<size_t>(end - begin)));
}

String decimalText(uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return asciiText(buffer, result.ptr);
}

// The stream's default six significant digits, as the text has always shown
// doubles, but with as many more as it takes to read back the same value: a
// copied 1234567 must paste as 1234567, not 1234570.
String doubleText(double value)
{
    char buffer[64];
    std::to_chars_result result{};
    for (int precision = 6; precision <= 17; ++precision) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
        // A text rounded past the largest double does not parse: more digits.
        double back = 0;
        const auto parsed = std::from_chars(buffer, result.ptr, back);
        if ((parsed.ec == std::errc() && back == value) || value != value)
            break;
    }
    return asciiText(buffer, result.ptr);
}

// Five bytes as "b0.b1.b2.b3.b4": a version is no text the store can decode,
// and every byte must come back.
String versionText(OP5_ITEM item, uint16_t vid)
{
    const auto bytes = fixedBytes<5>(item, vid);
    String text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += u'.';
        text += decimalText(bytes[i]);
    }
    return text;
}

void writeDataElement(OP5_ITEM item, uint16_t vid, DomElement& element)
{
    DomElement* data = element.addElement(kDataName);
    const std::vector<uint8_t> bytes = Opalite5::getData(item, vid);
    if (bytes.empty())
        return;
    String text;
    base64Encode(bytes.data(), bytes.size(), text);
    data->appendNew<DomCDATA>(std::move(text));
}

// One element's own values and the list of its child groups; the children are
// walked without recursion, since a store tree may be as deep as its file says.
struct Pending {
    OP5_ITEM item;
    DomElement* element;
};

void writeValues(OP5_ITEM item, DomElement& element)
{
    for (const uint16_t vid : Opalite5::valueList(item)) {
        if (OP5_vidType(vid) == kTypeData)
            writeDataElement(item, vid, element);
        else
            element.setAttribute(vidNameText(vid), valueText(item, vid));
    }
}

} // namespace

String valueText(OP5_ITEM item, uint16_t vid)
{
    switch (OP5_vidType(vid)) {
    case kTypeFlag:
        return fixedValue<uint8_t>(item, vid) ? String(u"1") : String(u"0");
    case kTypeUInt8:
        return decimalText(fixedValue<uint8_t>(item, vid));
    case kTypeUInt16:
        return decimalText(fixedValue<uint16_t>(item, vid));
    case kTypeUInt32:
        return decimalText(fixedValue<uint32_t>(item, vid));
    case kTypeRecordAddress: {
        const auto bytes = fixedBytes<3>(item, vid);
        return decimalText(bytes[0] | bytes[1] << 8 | static_cast<uint32_t>(bytes[2]) << 16);
    }
    case kTypeDouble:
        if (vid >= kFirstIntegerVid)
            return decimalText(fixedValue<uint64_t>(item, vid));
        return doubleText(fixedValue<double>(item, vid));
    case kTypeDateTime:
        return doubleText(fixedValue<double>(item, vid));
    case kTypeUInt64:
        return decimalText(fixedValue<uint64_t>(item, vid));
    case kTypeUtf8:
    case kTypeUtf16:
        return Opalite5::getStringValue(item, vid);
    case kTypeVersion:
        return versionText(item, vid);
    default:
        return {};
    }
}

void writeItemXml(OP5_ITEM item, DomElement& element)
{
    std::vector<Pending> pending{{item, &element}};
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        writeValues(current.item, *current.element);
        // Children are pushed in reverse so that they are written in order;
        // the elements are appended now, in document order.
        const size_t firstPushed = pending.size();
        for (const uint16_t tid : Opalite5::typeList(current.item)) {
            const String name = tidNameText(tid);
            Opalite5::ItemIterator children(current.item, tid);
            while (OP5_ITEM child = children.next())
                pending.push_back({child, current.element->addElement(name)});
        }
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstPushed), pending.end());
    }
}

} // namespace zarn

void itemToXmlText(OP5_ITEM item, zarn::String& text)
{
    zarn::Dom dom;
    const uint16_t tid = OP5_getTid(item, nullptr);
    zarn::DomElement* root = dom.root().addElement(tid == 0 ? zarn::itemxml::kRootName : tidNameText(tid));
    zarn::writeItemXml(item, *root);
    zarn::XmlDoc codec;
    codec.setPretty(true);
    codec.setIndentWithTabs(false);
    codec.setIndentStep(2);
    codec.setWriteDeclaration(true);
    text = zarn::fromUtf8(codec.writeUtf8(dom));
}
