#pragma once
// zarn::gui::wx::HtmlPage: a body fragment and the colours of the page around
// it; wrapHtmlPage makes the complete page the HTML views show.

#include <functional>

#include <wx/colour.h>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

struct HtmlPage {
    // The system's window, window-text and highlight colours.
    HtmlPage();

    wxColour background;
    wxColour text;
    wxColour link;
    String body;
};

// "<html><body bgcolor=... text=... link=...>\n" + body + "\n</body>\n</html>\n".
String wrapHtmlPage(const HtmlPage& page);
// "#RRGGBB", or "#RRGGBBAA" when the colour is not opaque.
String htmlColourText(const wxColour& colour);
// Plain text as HTML: markup characters escaped, line breaks as <br/>.
String escapeHtml(const String& text);
// The body with a <br/> in every word that is wider than width (a path, a
// long name), the HTML views breaking lines between words only: after its
// last '/', '\\', '-' or '_' that fits, else where the next character
// would not fit. measure gives a text's width in pixels; tags, entities and
// words that fit stay as they are.
String breakLongHtmlWords(const String& body, int width, const std::function<int(const String&)>& measure);

} // namespace zarn::gui::wx
