#pragma once
// Texts shortened to a width in pixels on a device context, the cut marked
// with the horizontal ellipsis (U+2026). Widths are the DC's text extents in
// its current font; a text that fits is never changed.

#include <functional>

#include "zarn/base/String.h"

class wxDC;

namespace zarn::gui::wx {

// The text followed by U+2026.
String withEllipsis(const String& text);

// Cut at the end in place: a negative width empties the text; a one-character
// text stays; otherwise the longest start that fits with the ellipsis, at
// least one character and the ellipsis (a two-character text that does not
// fit becomes the ellipsis alone).
void elideRight(String& text, int maxWidth, wxDC& dc);
// The same rule on a copy, trying one character less each step; the shortest
// answer is one character and the ellipsis.
String elidedRight(String text, int maxWidth, wxDC& dc);
// A path shortened inside: its start (the root with the first folder below
// it, "/home/"; a drive's root, "C:\") and the last part (the file name)
// are kept when they fit, the middle gives way from its front behind the
// ellipsis (fitTextToWidth).
String elidedPath(const String& text, int maxWidth, wxDC& dc);

// The text fitter behind elidedPath: an empty text for a negative width; a
// text that fits comes back unchanged.
String fitTextToWidth(const String& text, int width, wxDC& dc);

// The same rules over any measure of a text's width in pixels.
using TextMeasure = std::function<int(const String&)>;
void elideRight(String& text, int maxWidth, const TextMeasure& measure);
String elidedRight(String text, int maxWidth, const TextMeasure& measure);
String elidedPath(const String& text, int maxWidth, const TextMeasure& measure);
String fitTextToWidth(const String& text, int width, const TextMeasure& measure);

} // namespace zarn::gui::wx
