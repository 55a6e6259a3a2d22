// The KML handler: routing of folder and placemark texts, name case,
// mismatched ends, references, and the coordinate reader's forms and
// refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tracks/model/KmlParser.h"
#include "zarn/base/Exception.h"

namespace {

using tracks::KmlParser;
using tracks::TrackDefinition;

// The tables give degrees, while the parsed points hold radians.
constexpr double kParserDeg = std::numbers::pi / 180.0;

// Parses the document into a fresh track; the error text, or "" on success.
std::string parseInto(TrackDefinition& track, const std::string& kml)
{
    // Other exception types are not caught, so they fail the test instead of passing as an error
    // text.
    try {
        track.parseKml(kml);
    } catch (const zarn::Exception& e) {
        return zarn::toUtf8(e.message());
    }
    return {};
}

// Two points satisfy the check on timing lines and also serve as a short outline.
const char kLine[] = "<LineString><coordinates>1,2 1,2.001</coordinates></LineString>";

std::string placemark(const std::string& name, const std::string& coordinates = kLine)
{
    // The second argument is a whole element, not bare numbers. The name goes in unescaped, so
    // callers can put references such as &amp; into it.
    return "<Placemark><name>" + name + "</name>" + coordinates + "</Placemark>";
}

TEST(KmlParserTest, FolderTextsAreTrimmedAndDecoded)
{
    struct Case {
        std::string kml;
        std::u16string name;
        std::u16string description;
    };
    // Element names match in any case, and a Document's name is not taken as the track's. Unknown
    // or malformed references stay as written. CDATA text is not picked up, and a comment splits
    // the text so that the last piece wins: "a", comment, "b" gives "b".
    const Case cases[] = {
        {"<kml><Folder><name>  Oval \n</name></Folder></kml>", u"Oval", u""},
        {"<kml><folder><NAME>Oval</NAME><Description> d </Description></folder></kml>", u"Oval", u"d"},
        {"<kml><Document><name>Doc</name></Document></kml>", u"", u""},
        {"<kml><Folder><name>A&amp;B &#233;&#x41;</name></Folder></kml>", u"A&B \u00e9A", u""},
        {"<kml><Folder><name>&bogus; &#xZZ; &</name></Folder></kml>", u"&bogus; &#xZZ; &", u""},
        {"<kml><Folder><description><![CDATA[only cdata]]></description></Folder></kml>", u"", u""},
        {"<kml><Folder><name>a<!-- c -->b</name></Folder></kml>", u"b", u""},
        {"<kml><Folder><name>N\xC3\xBCrburgring</name></Folder></kml>", u"N\u00fcrburgring", u""},
    };
    for (const Case& c : cases) {
        // Each row gets its own track, so texts from one document cannot show up in the next.
        TrackDefinition track;
        EXPECT_EQ(parseInto(track, c.kml), "") << c.kml;
        EXPECT_EQ(track.name, c.name) << c.kml;
        EXPECT_EQ(track.description, c.description) << c.kml;
    }
}

TEST(KmlParserTest, EndsMustMatch)
{
    struct Case {
        std::string kml;
        std::string error;
    };
    // Start and end names are compared without regard to case, and the message repeats the closing
    // tag as written. An end tag with nothing open has its own message, and an empty element
    // closes itself.
    const Case cases[] = {
        {"<kml></kml></x>", "Unexpected end of x."},
        {"<kml><Folder></folder></KML>", ""},
        {"<kml><Folder></Fold></kml>", "Mismatched closing tag Fold."},
        {"<kml><a/></kml>", ""},
        {"<<", "Failed to parse kml file."},
    };
    for (const Case& c : cases) {
        TrackDefinition track;
        EXPECT_EQ(parseInto(track, c.kml), c.error) << c.kml;
    }
}

TEST(KmlParserTest, PlacemarksBecomeOutlineAndSplits)
{
    TrackDefinition track;
    // Five of these placemarks become splits. "Splt", "Start line" and " Finish" are passed over
    // because their names do not match, one "Start" has no coordinates, and the last sits in an
    // element with a kml: prefix.
    const std::string kml = "<kml><Folder>" +
                            placemark("Track", "<LineString><coordinates>1,2 1.001,2 1.001,2.001</coordinates></LineString>") +
                            placemark("START") + placemark("split 3") + placemark("Split-A") + placemark("Splt") +
                            placemark("Start line") + placemark(" Finish") + placemark("Start/Finish") +
                            placemark("finish") + "<Placemark><name>Start</name></Placemark>" +
                            "<kml:Placemark><name>Start</name>" + kLine + "</kml:Placemark>" + "</Folder></kml>";
    ASSERT_EQ(parseInto(track, kml), "");
    ASSERT_EQ(track.outlinePoints.size(), 3u);
    EXPECT_NEAR(track.outlinePoints[1].longitude, 1.001 * kParserDeg, 1e-15);
    std::vector<std::pair<tracks::TrackPathKind, std::u16string>> splits;
    for (const auto& split : track.splits)
        splits.emplace_back(split.kind, split.name);
    using K = tracks::TrackPathKind;
    // Splits keep document order and the spelling of their names. Start and finish names must
    // match as a whole, while a split needs just the leading word.
    const std::vector<std::pair<K, std::u16string>> expected = {
        {K::Start, u"START"}, {K::Split, u"split 3"}, {K::Split, u"Split-A"},
        {K::StartFinish, u"Start/Finish"}, {K::Finish, u"finish"}};
    EXPECT_EQ(splits, expected);
}

TEST(KmlParserTest, PlacemarkChecks)
{
    struct Case {
        std::string kml;
        std::string error;
    };
    const std::string fivePoints = "<LineString><coordinates>1,2 1,3 1,4 1,5 1,6</coordinates></LineString>";
    const std::string longName(36, 'x');
    // The point count is checked even for a name like "Pit lane" that makes no split. The name
    // length is checked when the "Track" placemark is reached, so a long name that follows it
    // passes. The limit is inclusive: 35 bytes pass and 36 fail.
    const Case cases[] = {
        {"<kml>" + placemark("Pit lane", fivePoints) + "</kml>", "Start/Finish/Split lines must have exactly two points."},
        {"<kml>" + placemark("Pit lane") + "</kml>", ""},
        {"<kml><Folder><name>" + longName + "</name>" + placemark("Track") + "</Folder></kml>",
         "Track name is too long (max 35 Utf-8 encoded length)."},
        {"<kml><Folder>" + placemark("Track") + "<name>" + longName + "</name></Folder></kml>", ""},
        {"<kml><Folder><name>" + std::string(35, 'x') + "</name>" + placemark("Track") + "</Folder></kml>", ""},
    };
    for (const Case& c : cases) {
        TrackDefinition track;
        EXPECT_EQ(parseInto(track, c.kml), c.error) << c.kml;
    }
}

TEST(KmlParserTest, PlacemarkNamesKeepTheirSpacesAndDecodeReferences)
{
    TrackDefinition track;
    // The reference is decoded before the name is stored. " Start " keeps its spaces, so it does
    // not match and yields no split.
    ASSERT_EQ(parseInto(track, "<kml>" + placemark("Split &amp; 1") + placemark(" Start ") + "</kml>"), "");
    ASSERT_EQ(track.splits.size(), 1u);
    EXPECT_EQ(track.splits[0].name, u"Split & 1");
}

TEST(KmlParserTest, CoordinateForms)
{
    struct Case {
        std::string text;
        std::vector<std::array<double, 3>> points;  // degrees, degrees, metres
    };
    // A missing, unreadable or NaN altitude becomes 0, and fields after the third are dropped.
    // Text that follows a number directly is ignored, so "-2.25abc" reads as -2.25. The limits of
    // 180 and 90 degrees are themselves valid, and empty text gives no points.
    const Case cases[] = {
        {"1,2", {{1, 2, 0}}},
        {"1,2,3 4,5,6", {{1, 2, 3}, {4, 5, 6}}},
        {"  1,2,3\n      4,5,6\r\n\t7,8  ", {{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}},
        {"1,2  3,4", {{1, 2, 0}, {3, 4, 0}}},
        {"1,2,x", {{1, 2, 0}}},
        {"1,2,3,9,9", {{1, 2, 3}}},
        {"+1.5e0,-2.25abc", {{1.5, -2.25, 0}}},
        {"-180,-90 180,90", {{-180, -90, 0}, {180, 90, 0}}},
        {"1,2,nan", {{1, 2, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::deque<tracks::GeoPoint> points;
        ASSERT_NO_THROW(points = KmlParser::parseCoordinates(c.text)) << c.text;
        // This must stop the test on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(points.size(), c.points.size()) << c.text;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].longitude, c.points[i][0] * kParserDeg, 1e-15) << c.text;
            EXPECT_NEAR(points[i].latitude, c.points[i][1] * kParserDeg, 1e-15) << c.text;
            // Altitude is not converted, so it can be compared exactly.
            EXPECT_EQ(points[i].altitude, c.points[i][2]) << c.text;
        }
    }
}

TEST(KmlParserTest, CoordinateRefusals)
{
    struct Case {
        std::string text;
        std::string error;
    };
    // After "Invalid coordinate: " comes the rest of the input: nothing for "1", and " 2" with its
    // space for "1, 2", since a blank may not follow the comma. Bad numbers are quoted with the
    // name of their field. That covers NaN, infinity, values out of range and 1e400, which is too
    // large for a double.
    const Case cases[] = {
        {"1", "Invalid coordinate: "},
        {"1, 2", "Invalid coordinate:  2"},
        {",2 3,4", "Invalid coordinate:  3,4"},
        {"1,x", "Invalid latitude: x"},
        {"x,1", "Invalid longitude: x"},
        {"nan,1", "Invalid longitude: nan"},
        {"1,inf", "Invalid latitude: inf"},
        {"200,1", "Invalid longitude: 200"},
        {"1,-90.5", "Invalid latitude: -90.5"},
        {"1,1e400", "Invalid latitude: 1e400"},
    };
    for (const Case& c : cases) {
        try {
            KmlParser::parseCoordinates(c.text);
            // Without this, a text that is wrongly accepted would pass unnoticed, as the
            // comparison sits in the handler.
            ADD_FAILURE() << c.text;
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), c.error) << c.text;
        }
    }
}

} // namespace
