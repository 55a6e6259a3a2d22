#pragma once
// Reads store items from their XML text (clipboard copies, XML sensor
// libraries): elements are items named by their TID text, attributes and "v:"
// elements are values named by their VID text, "v:data" holds the item's data
// in base64. The top element "opalite" stands for the target item itself.

#include <opalite5/op5.h>

#include "zarn/markup/Dom.h"
#include "zarn/base/String.h"
#include "zarn/markup/XmlDoc.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>

namespace zarn {

class XmlValueReader {
public:
    // Which item types may be made under the target; the rest of the text's
    // top-level items are left unread.
    using Kinds = std::function<bool(uint16_t tid)>;
    // Items nest at most this deep below the target; deeper text is refused.
    static constexpr int kMaxNesting = 64;

    // The DOM stays empty until parse(). Without kinds every type is read.
    XmlValueReader(OP5_ITEM target, std::istream& in, Kinds kinds = {});
    XmlValueReader(const XmlValueReader&) = delete;
    XmlValueReader& operator=(const XmlValueReader&) = delete;

    // The whole stream into the DOM; DomXmlException "Parse failed at line:
    // %1, column: %2" when it does not parse.
    void parse();
    // Applies every top-level element to the target, in document order.
    void readDocument();

    // Attributes and child elements of the element onto the item, recursively
    // to kMaxNesting below the target; zarn::Exception "Items nest deeper than
    // %0 levels" past it.
    void readElement(OP5_ITEM item, const DomElement& element, int depth = 0);
    // A value element, the data element (both give null) or a new child item.
    OP5_ITEM readChildElement(OP5_ITEM item, const DomElement& element);
    void setValueByName(OP5_ITEM item, const String& name, const String& text);
    OP5_ITEM appendItemByName(OP5_ITEM item, const DomElement& element);
    void readDataNode(OP5_ITEM item, const DomElement& element);
    // The text converted by the store type of the VID, then stored.
    void setTypedValue(OP5_ITEM item, uint16_t vid, const String& text);

    OP5_ITEM target() const noexcept { return target_; }
    const Dom& dom() const noexcept { return dom_; }

private:
    using NameMap = std::map<String, uint16_t, std::less<>>;

    // The map's identifier, else "_" and a decimal number; 0 when neither.
    static uint16_t resolve(const NameMap& names, const String& name);

    OP5_ITEM target_;
    std::istream& in_;
    Kinds kinds_;
    Dom dom_;
    String valuePrefix_ = u"v:";
    String dataName_ = u"v:data";
    NameMap tids_;
    NameMap vids_;
    XmlDoc codec_;
    String scratch_;
};

} // namespace zarn

// The XML item import: parses the stream and reads its items under the item;
// failures end it where it stands (what was made so far stays).
void readItemsFromStream(OP5_ITEM item, std::istream& in);
// The same for a text, read as UTF-8; with kinds, only the top-level items of
// those types are made (a paste takes what its caller can use, nothing else).
void readItemsFromText(OP5_ITEM item, const zarn::String& text, const zarn::XmlValueReader::Kinds& kinds = {});
// The name the setup exchange calls the stream import by.
inline void xmlTextToItems(OP5_ITEM parent, std::istream& in)
{
    readItemsFromStream(parent, in);
}
