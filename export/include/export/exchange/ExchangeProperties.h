#pragma once
// Pages and gauges travel by their property names: the key rule that turns a
// property's name into an element name, and the reader that reads a property
// set until setting one property stops showing or hiding others.

#include "zarn/base/String.h"

#include <functional>
#include <string>

namespace zarn {
class ArchiveXmlDoc;
class Properties;
class Property;
class PropertyDescription;
} // namespace zarn
class SetupExchangeLog;

// Descriptions with this flag bit stay out of the exchange.
inline constexpr int kExchangeExcludedProperty = 0x2;

// The element name of a property: a leading "screen/", "gauge/", "Shape/",
// "Graph/" and "Warning/" removed (each once, in that order), cut at the
// first "[", trimmed, "/" and blanks made "_", "item_" before a leading digit.
zarn::String exchangePropertyKey(const zarn::String& name);

// The property set to read or write, asked for anew each round: setting a
// value may replace the set.
using ExchangePropertySet = std::function<zarn::Properties&()>;

// Writes every property that is not left out under "properties", or reads
// it: repeatedly from a fresh copy of the archive's position while the
// SHA-1 digest of the set's names changes (at most kMaxPropertyRounds
// repeated rounds), then once more. A property that throws is filed as
// "Error serializing property '%0': %1" and the next one follows.
void iterativePropertyReader(zarn::ArchiveXmlDoc& archive, const ExchangePropertySet& set, SetupExchangeLog& log);

inline constexpr int kMaxPropertyRounds = 1000;
// The digest the reader compares: SHA-1 over the UTF-16 source texts of the
// names of the properties not left out, in the set's order.
std::string exchangePropertyDigest(zarn::Properties& set);
