/*
 * Checks the HTML page that writeUnitsOverview makes from a small units table, and the escaping it
 * relies on. The whole page is compared as one string, so each attribute and space counts. The
 * page is written once without colours and once with them; expected() builds both from the same
 * rows and differs only in the attributes put on the body and the tables.
 */
#include <gtest/gtest.h>

#include "qmr/units/UnitsOverview.h"

using namespace zarn;
using namespace zarn::units;

namespace {

UnitsModel smallTable()
{
    UnitsModel table;
    // The reference is finished with before the next addQuantity, so nothing here depends on it
    // staying valid after that.
    UnitQuantity& speed = table.addQuantity(u"speed", u"Speed");
    speed.addUnit(Unit(u"Kilometres per hour", u"km/h", u"kph", 1, 0).withAliases({u"kmh", u"<k&m>"}));
    // The empty label makes the heading fall back to the key, "angle Units". The name has both
    // kinds of quote, of which only the double ones are escaped.
    table.addQuantity(u"angle", u"").addUnit(Unit(u"Driver's \"angle\"", u"deg", u"deg", 1, 0));
    return table;
}

const char16_t* kRows =
    u"<h2>Units Overview</h2><h3>Studio &amp; Co</h3>"
    u"<p><b>Speed Units</b><br><table width=\"100%\" border=\"1\" cellpadding=\"5\" cellspacing=\"0\"%TABLE%>"
    u"<tr><th width=\"50%\" align=\"left\">Name</th><th width=\"20%\" align=\"left\">Unit</th>"
    u"<th width=\"30%\" align=\"left\">Math/Script Name</th></tr>"
    u"<tr><td valign=\"top\">Kilometres per hour</td><td valign=\"top\">km/h</td>"
    u"<td valign=\"top\">speed:kph<br><br><i>Aliases:</i><br>kmh<br>&lt;k&amp;m&gt;</td></tr>"
    u"</table></p><br><br>"
    u"<p><b>angle Units</b><br><table width=\"100%\" border=\"1\" cellpadding=\"5\" cellspacing=\"0\"%TABLE%>"
    u"<tr><th width=\"50%\" align=\"left\">Name</th><th width=\"20%\" align=\"left\">Unit</th>"
    u"<th width=\"30%\" align=\"left\">Math/Script Name</th></tr>"
    u"<tr><td valign=\"top\">Driver's &quot;angle&quot;</td><td valign=\"top\">deg</td>"
    u"<td valign=\"top\">angle:deg</td></tr>"
    u"</table></p><br><br></body></html>";

String expected(const String& body, const String& table)
{
    String rows = kRows;
    // Each pass replaces one placeholder, 7 characters long, and there is one per quantity. The
    // loop ends because no table text passed in contains the placeholder itself.
    for (size_t at; (at = rows.find(u"%TABLE%")) != String::npos;)
        rows.replace(at, 7, table);
    return u"<html><body" + body + u">" + rows;
}

TEST(UnitsOverview, PrintedPageHasNoColours)
{
    EXPECT_EQ(qmr::writeUnitsOverview(smallTable(), u"Studio & Co", std::nullopt), expected(u"", u""));
}

TEST(UnitsOverview, ViewedPageCarriesTheSystemColours)
{
    const qmr::UnitsOverviewColours colours{{255, 255, 255, 255}, {0, 0, 0, 255}, {0x80, 0x81, 0x82, 255},
                                            {0x33, 0x66, 0x99, 0x80}};
    // The expected colours come from rgbaToHexText itself, so this test pins where each colour
    // goes in the page and not how it is spelt.
    auto hex = [](const Rgba& colour) {
        String out;
        rgbaToHexText(colour, out);
        return out;
    };
    const String b = hex(colours.background);
    const String t = hex(colours.text);
    const String l = hex(colours.link);
    const String c = hex(colours.border);
    EXPECT_EQ(l.size(), 9u); // not opaque: alpha written too
    EXPECT_EQ(qmr::writeUnitsOverview(smallTable(), u"Studio & Co", colours),
              expected(u" bgcolor=\"" + b + u"\" text=\"" + t + u"\" link=\"" + l + u"\"",
                       u" bordercolor =\"" + c + u"\" bordercolorlight=\"" + c + u"\" bordercolordark=\"" + c + u"\""));
}

TEST(UnitsOverview, EscapesAllButApostrophes)
{
    struct Case {
        const char16_t* text;
        const char16_t* escaped;
    };
    // The ampersands that escaping adds must not be escaped again: "<" becomes "&lt;" and not
    // "&amp;lt;".
    const Case cases[] = {
        {u"a<b>&\"c'", u"a&lt;b&gt;&amp;&quot;c'"},
        {u"", u""},
        {u"Metres / Second Squared", u"Metres / Second Squared"},
        {u"m/s\u00b2 \u00b0C", u"m/s\u00b2 \u00b0C"},
        {u"Driver's", u"Driver's"},
        {u"'''", u"'''"},
        // An entity in the text is text: its ampersand is escaped, not kept.
        {u"&apos;&amp;", u"&amp;apos;&amp;amp;"},
        {u"<b>bold</b>", u"&lt;b&gt;bold&lt;/b&gt;"},
        {u"\"quoted\"", u"&quot;quoted&quot;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmr::htmlEscape(c.text), String(c.escaped)) << String(c.text).size();
}

} // namespace
