#pragma once
// Stores a gauge font description in a font item of the document. Only values
// that differ are written and only present values deleted, so writing a font
// over an equal one leaves no undo step.

#include "zarn/domain/GaugeFont.h"

class ValueInterface;

// Zero offsets, crops, style and grey threshold are stored as absent values;
// the logical-font flag is stored inverted (absent means it is used); the
// embedded-font values exist only for an anti-aliased font. Any item's
// values: a document node or a bare store item (SetupItemAdaptor).
void writeGaugeFont(const zarn::GaugeFont& font, ValueInterface& item);
