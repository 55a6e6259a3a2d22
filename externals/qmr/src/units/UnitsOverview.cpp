#include "qmr/units/UnitsOverview.h"

namespace qmr {

using zarn::String;

String htmlEscape(const String& text)
{
    String out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

void colourAttribute(String& out, const char16_t* name, const zarn::Rgba& colour, bool blankBeforeEquals = false)
{
    String hex;
    zarn::rgbaToHexText(colour, hex);
    out += u" ";
    out += name;
    if (blankBeforeEquals)
        out += u" ";
    out += u"=\"" + hex + u"\"";
}

} // namespace

String writeUnitsOverview(const zarn::units::UnitsModel& table, const String& applicationName,
                          const std::optional<UnitsOverviewColours>& colours)
{
    String out = u"<html><body";
    if (colours) {
        colourAttribute(out, u"bgcolor", colours->background);
        colourAttribute(out, u"text", colours->text);
        colourAttribute(out, u"link", colours->link);
    }
    out += u">";
    out += u"<h2>Units Overview</h2><h3>" + htmlEscape(applicationName) + u"</h3>";
    for (const auto& quantity : table.quantities()) {
        out += u"<p><b>" + htmlEscape(quantity->label()) + u" Units</b><br>";
        out += u"<table width=\"100%\" border=\"1\" cellpadding=\"5\" cellspacing=\"0\"";
        if (colours) {
            colourAttribute(out, u"bordercolor", colours->border, true);
            colourAttribute(out, u"bordercolorlight", colours->border);
            colourAttribute(out, u"bordercolordark", colours->border);
        }
        out += u">";
        out += u"<tr><th width=\"50%\" align=\"left\">Name</th><th width=\"20%\" align=\"left\">Unit</th>"
               u"<th width=\"30%\" align=\"left\">Math/Script Name</th></tr>";
        for (const zarn::units::Unit& unit : quantity->units) {
            out += u"<tr>";
            out += u"<td valign=\"top\">" + htmlEscape(unit.name) + u"</td>";
            out += u"<td valign=\"top\">" + htmlEscape(unit.unit) + u"</td>";
            out += u"<td valign=\"top\">" + htmlEscape(quantity->id) + u":" + htmlEscape(unit.id.mainPart);
            if (!unit.aliases.empty()) {
                out += u"<br><br><i>Aliases:</i>";
                for (const String& alias : unit.aliases)
                    out += u"<br>" + htmlEscape(alias);
            }
            out += u"</td></tr>";
        }
        out += u"</table></p><br><br>";
    }
    out += u"</body></html>";
    return out;
}

} // namespace qmr
