/*
 * Builds the HTML text for the popup views. wrapHtmlPage() puts a body into a page with its
 * colours, escapeHtml() turns plain text into such a body, and breakLongHtmlWords() inserts line
 * breaks into words wider than a given width. They work on strings and keep no state between
 * calls.
 */
#include "zarn/gui/wx/popup/HtmlPage.h"

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

HtmlPage::HtmlPage()
    : background(systemColour(SystemColour::Window)), text(systemColour(SystemColour::WindowText)),
      link(systemColour(SystemColour::Highlight))
{
}

// Writes #RRGGBB and adds the alpha digits only for a colour that is not opaque: (255, 128, 0)
// gives #FF8000, and with alpha 128 it gives #FF800080.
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

// The body goes in as it is, so plain text has to pass through escapeHtml() first.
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
        // Dropped so that a CR LF pair gives one break, not two.
        case u'\r': break;
        case u'\n': out += u"<br/>"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

bool htmlWordBreaksAfter(char16_t c)
{
    return c == u'/' || c == u'\\' || c == u'-' || c == u'_';
}

// The character an entity stands for, as far as its width goes.
String htmlEntityText(const String& entity)
{
    if (entity == u"&amp;")
        return String(u"&");
    if (entity == u"&lt;")
        return String(u"<");
    if (entity == u"&gt;")
        return String(u">");
    if (entity == u"&quot;")
        return String(u"\"");
    // Any other entity, such as a numeric one, is measured as one fairly wide letter.
    return String(u"M");
}

// Where an entity starting at at ends (one past its ';'); at + 1 when the
// ampersand starts none.
size_t htmlEntityEnd(const String& body, size_t at)
{
    constexpr size_t kLongestEntity = 10;
    // The limit keeps a stray ampersand from swallowing text up to some distant semicolon. For
    // &amp; at 0 the semicolon is at 4 and the result is 5; an ampersand followed by a space gives
    // 1.
    for (size_t end = at + 1; end < body.size() && end - at <= kLongestEntity; ++end) {
        const char16_t c = body[end];
        if (c == u';')
            return end + 1;
        if (!(c == u'#' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            break;
    }
    return at + 1;
}

bool isLineBreakTag(const String& tag)
{
    // The shortest match is <br>, four characters, so the length test also protects tag[3] below.
    if (tag.size() < 4 || (tag[1] != u'b' && tag[1] != u'B') || (tag[2] != u'r' && tag[2] != u'R'))
        return false;
    const char16_t next = tag[3];
    return next == u'>' || next == u'/' || next == u' ';
}

} // namespace

// Collects each word twice: raw keeps the tags and entities for the output, shown has only the
// visible characters for measure. If measure counts characters and width is 5, abc/defg becomes
// abc/<br/>defg, breaking after the slash, while abcdefg becomes abcde<br/>fg.
String breakLongHtmlWords(const String& body, int width, const std::function<int(const String&)>& measure)
{
    String out;
    // The word since the last break: as written, and as shown.
    String raw;
    String shown;
    // One past the last character the word may break after, in both.
    size_t breakRaw = 0;
    size_t breakShown = 0;
    const auto endWord = [&] {
        out += raw;
        raw.clear();
        shown.clear();
        breakRaw = breakShown = 0;
    };
    size_t at = 0;
    while (at < body.size()) {
        const char16_t c = body[at];
        if (c == u'<') {
            const size_t close = body.find(u'>', at);
            // A tag that is never closed takes the rest of the body.
            const size_t end = close == String::npos ? body.size() : close + 1;
            const String tag = body.substr(at, end - at);
            if (isLineBreakTag(tag)) {
                endWord();
                out += tag;
            } else {
                // Other tags have no width and do not end the word, so a word that is partly bold
                // is still measured as a whole.
                raw += tag;
            }
            at = end;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            endWord();
            out += c;
            ++at;
            continue;
        }
        size_t end = at + 1;
        String text;
        if (c == u'&') {
            end = htmlEntityEnd(body, at);
            text = end > at + 1 ? htmlEntityText(body.substr(at, end - at)) : String(u"&");
        } else {
            // A surrogate pair is one character.
            if (c >= 0xD800 && c < 0xDC00 && end < body.size())
                ++end;
            text = body.substr(at, end - at);
        }
        // Repeats because the part after a break point may still be too wide. An empty shown ends
        // the loop, so a single character wider than the limit is still written and the scan moves
        // on.
        while (!shown.empty() && measure(shown + text) > width) {
            if (breakRaw > 0 && breakRaw < raw.size()) {
                out += raw.substr(0, breakRaw) + String(u"<br/>");
                raw.erase(0, breakRaw);
                shown.erase(0, breakShown);
            } else {
                out += raw + String(u"<br/>");
                raw.clear();
                shown.clear();
            }
            // The old positions refer to text that has just been written out.
            breakRaw = breakShown = 0;
        }
        raw += body.substr(at, end - at);
        shown += text;
        if (end == at + 1 && htmlWordBreaksAfter(c)) {
            breakRaw = raw.size();
            breakShown = shown.size();
        }
        at = end;
    }
    endWord();
    return out;
}

} // namespace zarn::gui::wx
