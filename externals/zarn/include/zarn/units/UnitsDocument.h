#pragma once
// The units document: a units table as XML text, the element "units" with one
// "quantity" per row. ECU definitions carry their own units this way.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn::units {

class UnitsModel;

// options: the XML archive's flags (the reading bit is set or cleared here).
void writeUnitsDocument(const UnitsModel& model, String& text, uint32_t options = 0);
// Appends the document's quantities to the model; a document without "units"
// adds nothing. Skipped quantities are logged as warnings. Malformed XML throws
// the archive's exceptions; a relative unit naming another quantity throws
// zarn::Exception, keeping what was read before it.
void readUnitsDocument(UnitsModel& model, const String& text, uint32_t options = 0);

// The same with the archive's default options.
inline void unitsToText(const UnitsModel& model, String& text) { writeUnitsDocument(model, text); }
inline void unitsFromText(UnitsModel& model, const String& text) { readUnitsDocument(model, text); }

} // namespace zarn::units
