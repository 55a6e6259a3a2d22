/*
 * Builds store items and values under a target item from an XML document. parse fills dom_ from
 * the stream and readDocument then walks it, so they must run in that order. readElement applies
 * attributes as values and passes child elements to readChildElement, which stores a value for
 * names with the value prefix and otherwise appends an item for readElement to descend into. Names
 * become numeric ids through two maps built in the constructor, and setTypedValue converts text by
 * the type of the id. Failures are thrown, and nothing here takes back what was stored before
 * them.
 */
#include <opalite/XmlValueReader.h>

#include <opalite/IdentifierNameText.h>
#include <opalite/OpaliteError.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/IdentifierNames.h>

#include "ItemXmlNames.h"

#include "zarn/io/Base64.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"

#include <array>
#include <charconv>
#include <string>
#include <sstream>
#include <vector>

namespace zarn {

namespace {

[[noreturn]] void conversionError()
{
    throw Exception(String(u"Type conversion error"));
}

// A refused write ends the import like any other failure.
template <class T>
void storeConverted(OP5_ITEM item, uint16_t vid, T value, bool converted)
{
    // The check comes before the write, so text that fails to convert leaves the stored value
    // untouched.
    if (!converted)
        conversionError();
    // The size of T is the stored length, so callers must pass the exact width the value type
    // needs: one byte for a flag, eight for a double.
    if (OP5_setValue(item, vid, &value, sizeof value) != OP5_OK)
        throw OpaliteError(OP5_getItemSession(item));
}

// The stream form as before; then the forms the stream refuses but a stored
// double may take (infinities, NaN, values below the normal range), so that
// every double the writer gives reads back.
double doubleOf(const String& text, bool& ok)
{
    double value = text.toDouble(&ok);
    if (ok || text.size() > 64)
        return value;
    std::string ascii;
    for (const char16_t c : text) {
        // from_chars needs narrow text, and a character outside ASCII cannot be part of a number
        // it reads; ok is still false here.
        if (c > 0x7F)
            return value;
        ascii += static_cast<char>(c);
    }
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The whole text must be used up: 1e-310 passes, while 1.5x stops before the x and leaves ok
    // false.
    ok = result.ec == std::errc() && result.ptr == ascii.data() + ascii.size();
    return value;
}

// Exactly five decimal numbers of 0 to 255 separated by dots.
bool versionBytes(const String& text, std::array<uint8_t, 5>& bytes)
{
    size_t field = 0;
    unsigned value = 0;
    size_t digits = 0;
    for (const char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + static_cast<unsigned>(c - u'0');
            // Checked at each digit, so value cannot overflow. The digit limit also refuses 0001.
            if (++digits > 3 || value > 255)
                return false;
        } else if (c == u'.' && digits != 0 && field + 1 < bytes.size()) {
            bytes[field++] = static_cast<uint8_t>(value);
            value = 0;
            digits = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || field + 1 != bytes.size())
        return false;
    bytes[field] = static_cast<uint8_t>(value);
    return true;
}

} // namespace

XmlValueReader::XmlValueReader(OP5_ITEM target, std::istream& in, Kinds kinds)
    : target_(target), in_(in), kinds_(std::move(kinds))
{
    // A doubled id gives the same text for both its records: the first name wins.
    for (const op5::IdentifierRecord& record : op5::typeRecords()) {
        const auto tid = static_cast<uint16_t>(record.id);
        tids_.emplace(tidNameText(tid), tid);
    }
    for (const op5::IdentifierRecord& record : op5::valueRecords()) {
        const auto vid = static_cast<uint16_t>(record.id);
        vids_.emplace(vidNameText(vid), vid);
    }
}

void XmlValueReader::parse()
{
    // Set before the read, which is where malformed input shows up.
    codec_.setThrowOnParseError(true);
    codec_.read(dom_, in_);
}

void XmlValueReader::readDocument()
{
    for (const auto& node : dom_.root().children()) {
        const DomElement* element = node->asElement();
        if (!element)
            continue;
        // The root element stands for the target itself. Other top-level elements are treated as
        // children of the target, so a fragment without the root works too.
        if (element->name() == itemxml::kRootName) {
            readElement(target_, *element);
        } else if (OP5_ITEM child = readChildElement(target_, *element)) {
            readElement(child, *element, 1);
        }
    }
}

void XmlValueReader::readElement(OP5_ITEM item, const DomElement& element, int depth)
{
    // The recursion follows the nesting of the input, so this limit bounds the stack it can use.
    if (depth > kMaxNesting)
        throw Exception(translate(u"Items nest deeper than %0 levels").arg(kMaxNesting).str());
    for (const auto& [name, value] : element.attributes())
        setValueByName(item, name, value);
    for (const auto& node : element.children()) {
        const DomElement* child = node->asElement();
        if (!child)
            continue;
        OP5_ITEM childItem = readChildElement(item, *child);
        // No item comes back for a stored value or for a kind not asked for, so everything below
        // an unwanted kind is passed over.
        if (childItem && !OP5_isItemDetached(childItem))
            readElement(childItem, *child, depth + 1);
    }
}

OP5_ITEM XmlValueReader::readChildElement(OP5_ITEM item, const DomElement& element)
{
    const String& name = element.name();
    if (!startsWith(name, valuePrefix_))
        return appendItemByName(item, element);
    // This test must come before the general case, which would treat the Base64 content as
    // ordinary value text.
    if (name == dataName_) {
        readDataNode(item, element);
        return nullptr;
    }
    scratch_.clear();
    // The text of the value is the content of the element written out again, nested markup
    // included.
    codec_.writeChildrenToString(element, scratch_);
    setValueByName(item, name.mid(valuePrefix_.size()), scratch_);
    return nullptr;
}

uint16_t XmlValueReader::resolve(const NameMap& names, const String& name)
{
    if (auto found = names.find(name); found != names.end())
        return found->second;
    // An id can also be given as an underscore and a decimal number: _258 gives 258. A result of 0
    // means not resolved, and the callers throw on it.
    if (!startsWith(name, u"_"))
        return 0;
    bool ok = false;
    const unsigned number = name.mid(1).toUInt(&ok, 10);
    return ok ? static_cast<uint16_t>(number & 0xFFFFu) : 0;
}

void XmlValueReader::setValueByName(OP5_ITEM item, const String& name, const String& text)
{
    const uint16_t vid = resolve(vids_, name);
    if (vid == 0)
        throw Exception(u"Unrecognised value ID: " + name);
    setTypedValue(item, vid, text);
}

OP5_ITEM XmlValueReader::appendItemByName(OP5_ITEM item, const DomElement& element)
{
    const uint16_t tid = resolve(tids_, element.name());
    // An unknown name is refused before kinds_ is asked, so it throws even directly under the
    // target with a filter set.
    if (tid == 0)
        throw Exception(u"Unrecognised type ID: " + element.name());
    // Directly under the target only the kinds asked for are made.
    if (item == target_ && kinds_ && !kinds_(tid))
        return nullptr;
    OP5_ITEM child = Opalite5::appendItem(item, tid);
    if (!child || OP5_isItemDetached(child))
        throw Exception(String(u"Failed to insert item."));
    return child;
}

void XmlValueReader::readDataNode(OP5_ITEM item, const DomElement& element)
{
    const DomNode* first = element.firstChild();
    if (!first)
        throw Exception(String(u"Invalid data node"));
    const DomCDATA* cdata = first->asCDATA();
    // Only the first child is looked at, and it has to be the CDATA section itself.
    if (!cdata)
        throw Exception(String(u"Invalid data node (not CDATA)"));
    const std::vector<uint8_t> bytes = base64Decode(toAnsi(cdata->text()));
    // An empty decode stores nothing, so data the item already has stays.
    if (bytes.empty())
        return;
    if (Opalite5::insertData(item, static_cast<uint32_t>(bytes.size()), bytes.data()) != OP5_OK)
        throw OpaliteError(OP5_getItemSession(item));
}

void XmlValueReader::setTypedValue(OP5_ITEM item, uint16_t vid, const String& text)
{
    bool ok = true;
    const int32_t type = OP5_vidType(vid);
    switch (type) {
    case 1: {
        const uint8_t value = stringToBool(text, &ok) ? 1 : 0;
        storeConverted(item, vid, value, ok);
        break;
    }
    case 2: {
        const auto value = static_cast<uint8_t>(text.toUInt(&ok, 10));
        storeConverted(item, vid, value, ok);
        break;
    }
    case 3: {
        const auto value = static_cast<uint16_t>(text.toUInt(&ok, 10));
        storeConverted(item, vid, value, ok);
        break;
    }
    case 4: {
        const uint32_t value = text.toUInt(&ok, 10);
        storeConverted(item, vid, value, ok);
        break;
    }
    case 10: {
        // A record address is three bytes; a number that needs a fourth is
        // no address.
        const uint32_t value = text.toUInt(&ok, 10);
        // Low byte first: 74565, which is 0x012345, is stored as 0x45, 0x23, 0x01.
        const std::array<uint8_t, 3> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                           static_cast<uint8_t>(value >> 16)};
        storeConverted(item, vid, bytes, ok && value <= 0xFFFFFFu);
        break;
    }
    case 5:
    case 6:
        // The LED group masks and their neighbours are integers in a double's place.
        if (type == 5 && vid > 13499) {
            const uint64_t value = text.toUInt64(&ok, 10);
            storeConverted(item, vid, value, ok);
        } else {
            const double value = doubleOf(text, ok);
            storeConverted(item, vid, value, ok);
        }
        break;
    case 12: {
        const uint64_t value = text.toUInt64(&ok, 10);
        storeConverted(item, vid, value, ok);
        break;
    }
    case 11:
        // The writer gives a version's five bytes in dotted decimal; older
        // texts hold the version as text, stored as before.
        if (std::array<uint8_t, 5> bytes{}; versionBytes(text, bytes)) {
            storeConverted(item, vid, bytes, true);
            break;
        }
        // A version that is not five fields, such as 7.1, goes on to be stored as text.
        [[fallthrough]];
    case 7:
    case 8:
        if (OP5_setUtf16(item, vid, text.c_str()) != OP5_OK)
            throw OpaliteError(OP5_getItemSession(item));
        break;
    default:
        // Kinds without a text form are written as empty texts: nothing to
        // store, and nothing refused.
        if (!text.empty())
            conversionError();
    }
}

} // namespace zarn

void readItemsFromStream(OP5_ITEM item, std::istream& in)
{
    zarn::XmlValueReader reader(item, in);
    reader.parse();
    reader.readDocument();
}

void readItemsFromText(OP5_ITEM item, const zarn::String& text, const zarn::XmlValueReader::Kinds& kinds)
{
    // Declared before the reader, which keeps a reference to it, so that the stream outlives the
    // reader.
    std::istringstream in(zarn::toUtf8(text));
    zarn::XmlValueReader reader(item, in, kinds);
    reader.parse();
    reader.readDocument();
}
