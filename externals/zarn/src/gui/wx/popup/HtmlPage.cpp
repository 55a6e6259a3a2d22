#include "zarn/gui/wx/popup/HtmlPage.h"

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

HtmlPage::HtmlPage()
    : background(systemColour(SystemColour::Window)), text(systemColour(SystemColour::WindowText)),
      link(systemColour(SystemColour::Highlight))
{
}

String htmlColourText(const wxColour& colour)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    String out = u"#";
    const auto put = [&out](unsigned char byte) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    };
    put(colour.Red());
    put(colour.Green());
    put(colour.Blue());
    if (colour.Alpha() != 255)
        put(colour.Alpha());
    return out;
}

String wrapHtmlPage(const HtmlPage& page)
{
    String out = u"<html><body";
    out += u" bgcolor=\"" + htmlColourText(page.background);
    out += u"\" text=\"" + htmlColourText(page.text);
    out += u"\" link=\"" + htmlColourText(page.link);
    out += u"\">\n";
    out += page.body;
    out += u"\n</body>\n";
    out += u"</html>\n";
    return out;
}

String escapeHtml(const String& text)
{
    String out;
    for (char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\r': break;
        case u'\n': out += u"<br/>"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace zarn::gui::wx
