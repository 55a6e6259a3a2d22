#pragma once
// The widget-layer kinds of zarn::Variant: bitmaps and fonts travel in a
// variant as shared payloads that the headless core never looks into; colours
// convert from and to wxWidgets' packed order.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>

#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

// Kind 19; the variant shares the bitmap's reference-counted image data.
Variant toVariant(const wxBitmap& bitmap);
// Kind 20; variants holding equal fonts are equal.
Variant toVariant(const wxFont& font);
// Kind 14, 0xAARRGGBB.
Variant toVariant(const wxColour& colour);

// The bitmap of kind 19, else an invalid bitmap.
wxBitmap toBitmap(const Variant& value);
// Kind 19: assigns and returns true; otherwise leaves out alone.
bool getBitmap(const Variant& value, wxBitmap& out);
// The font of kind 20, else an empty (invalid) font.
wxFont toFont(const Variant& value);
// Any kind through Variant::colourBytes.
wxColour toColour(const Variant& value);

} // namespace zarn::gui::wx
