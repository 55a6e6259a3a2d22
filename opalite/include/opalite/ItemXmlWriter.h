#pragma once
// Writes store items as the store-tree XML text that XmlValueReader reads
// back: an element per item named by its TID text, an attribute per value
// named by its VID text, the data buffer as Base64 in a "v:data" element.

#include <opalite5/op5.h>

#include "zarn/base/String.h"
#include "zarn/markup/DomElement.h"

#include <cstdint>

namespace zarn {

// The item's values and children into the element, recursively; the caller
// makes the element. Detached children end their TID group.
void writeItemXml(OP5_ITEM item, DomElement& element);

// The attribute text of one value by the VID's store type: decimal numbers
// (a record address as its 24-bit number), doubles in the six-digit general
// form unless that would not read back the same value, a version as its five
// bytes in dotted decimal, texts as stored; empty for kinds without a text
// form. A missing value, or one of another size than its kind's, reads as 0.
String valueText(OP5_ITEM item, uint16_t vid);

} // namespace zarn

// The item as a whole UTF-8 document with the declaration, indented by 2:
// the root element is "opalite" for a session root, else the TID text.
void itemToXmlText(OP5_ITEM item, zarn::String& text);
