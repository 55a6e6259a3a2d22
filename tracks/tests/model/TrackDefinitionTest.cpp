// Loading one file: names, timing-line geometry, start checks, the summary,
// the line-broken coordinates mapping tools write, and KMZ archives (image
// first, damaged, oversized, the extracted copy removed).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "tracks/model/TrackDefinition.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ZipWriter.h"
#include "zarn/testing/TestSupport.h"

namespace {

using tracks::TrackDefinition;
using tracks::TrackPathKind;
namespace fs = std::filesystem;

constexpr double kDefinitionDeg = std::numbers::pi / 180.0;

// Builds a document with a three-point outline called "Track", followed by the given timing lines.
// An empty folder name leaves the name element out altogether, which is the case where the file
// name has to serve.
std::string trackKml(const std::string& folderName, const std::string& lines)
{
    std::string kml = "<kml><Folder>";
    if (!folderName.empty())
        kml += "<name>" + folderName + "</name>";
    kml += "<Placemark><name>Track</name><LineString><coordinates>10,50 10.01,50 10.01,50.01</coordinates>"
           "</LineString></Placemark>";
    kml += lines + "</Folder></kml>";
    return kml;
}

// Coordinates are "longitude,latitude" pairs separated by blanks.
std::string lineKml(const std::string& name, const std::string& coordinates)
{
    return "<Placemark><name>" + name + "</name><LineString><coordinates>" + coordinates +
           "</coordinates></LineString></Placemark>";
}

// Gives the message of a failed load, or an empty string when the file loads.
std::string loadError(const zarn::String& path)
{
    try {
        TrackDefinition::load(path);
    } catch (const zarn::Exception& e) {
        return zarn::toUtf8(e.message());
    }
    return {};
}

class TrackDefinitionTest : public ::testing::Test {
protected:
    zarn::test::TempDir dir_{"tracks-def"};
};

// A name in the folder wins. Otherwise the file name is used up to its first dot, so
// "oval.track.kml" gives "oval" and not "oval.track".
TEST_F(TrackDefinitionTest, NamesComeFromTheFolderElseTheFile)
{
    const std::string start = lineKml("Start", "10,50 10,50.001");
    struct Case {
        const char* file;
        std::string kml;
        std::u16string name;
    };
    const Case cases[] = {
        {"oval.kml", trackKml("", start), u"oval"},
        {"oval.track.kml", trackKml("", start), u"oval"},
        {"x.kml", trackKml("Circuit", start), u"Circuit"},
    };
    for (const Case& c : cases) {
        zarn::test::writeFile(dir_.dir() / c.file, c.kml);
        const auto track = TrackDefinition::load(dir_.at(c.file));
        EXPECT_EQ(track->name, c.name) << c.file;
        EXPECT_EQ(track->sourcePath, dir_.at(c.file));
        EXPECT_NE(track->sourceFileTime, 0u);
    }
}

// A line's name decides its kind, and only "Start" or "start/finish" meets the check. The outline
// is present in every row and does not count as a start.
TEST_F(TrackDefinitionTest, StartChecks)
{
    struct Case {
        std::string lines;
        std::string error;
    };
    const Case cases[] = {
        {lineKml("Finish", "10,50 10,50.001"), "Track must have a start or start/finish split."},
        {"", "Track must have a start or start/finish split."},
        {lineKml("Start", "10,50 10,50.001"), ""},
        {lineKml("start/finish", "10,50 10,50.001"), ""},
    };
    for (const Case& c : cases) {
        // Every row overwrites the same file, so each load sees only its own lines.
        zarn::test::writeFile(dir_.dir() / "t.kml", trackKml("", c.lines));
        EXPECT_EQ(loadError(dir_.at("t.kml")), c.error) << c.lines;
    }
}

TEST_F(TrackDefinitionTest, OversizedKmlIsRefusedUnread)
{
    zarn::test::writeFile(dir_.dir() / "huge.kml", trackKml("", lineKml("Start", "10,50 10,50.001")));
    // Sparse: no disk is spent on the size.
    fs::resize_file(dir_.dir() / "huge.kml", TrackDefinition::kMaxKmlBytes + 1);
    EXPECT_EQ(loadError(dir_.at("huge.kml")), "Failed to parse kml file.");
}

// A folder that looks like a track file: the system's reason, with Unix line ends.
TEST_F(TrackDefinitionTest, AFolderIsRefusedWithTheSystemsReason)
{
    // The name ends in .kml, so it is taken for a track file and the failure comes only on opening
    // it.
    fs::create_directories(dir_.dir() / "folder.kml");
    EXPECT_EQ(loadError(dir_.at("folder.kml")),
              "Failed to open file '" + zarn::toUtf8(dir_.at("folder.kml")) + "'\n\nIs a directory.\n");
}

// The normal is the drawn direction turned a quarter to the right, and the course is its compass
// bearing: a line drawn east (1, 0) has the normal (0, -1), which points south, 180 degrees.
// Swapping the endpoints would therefore reverse the crossing. With no direction to turn, the
// normal stays zero and the course 90.
TEST_F(TrackDefinitionTest, TimingLineGeometry)
{
    struct Case {
        std::string coordinates;
        double courseDegrees;
        double normalEast, normalNorth;
    };
    const Case cases[] = {
        {"10,50 10.001,50", 180, 0, -1},   // drawn west to east: crossed southwards
        {"10,50 10,50.001", 90, 1, 0},     // south to north: crossed eastwards
        {"10,50 10,50", 90, 0, 0},         // coincident endpoints
    };
    for (const Case& c : cases) {
        TrackDefinition track;
        track.parseKml(trackKml("", lineKml("Start", c.coordinates)));
        // parseKml only collects the points; course, normal and width are there after complete().
        track.complete();
        const tracks::TrackSplit& split = track.splits.at(0);
        EXPECT_NEAR(split.course / kDefinitionDeg, c.courseDegrees, 1e-3) << c.coordinates;
        EXPECT_NEAR(split.normal[0], c.normalEast, 1e-3) << c.coordinates;
        EXPECT_NEAR(split.normal[1], c.normalNorth, 1e-3) << c.coordinates;
    }
    TrackDefinition coincident;
    coincident.parseKml(trackKml("", lineKml("Start", "10,50 10,50")));
    coincident.complete();
    EXPECT_EQ(coincident.splits[0].width, 0);
}

// Paths come as the outline first, then the timing lines in document order. Their coordinates are
// metres east and north of the outline's first point.
TEST_F(TrackDefinitionTest, OutlineAndSummary)
{
    TrackDefinition track;
    // parseKml knows no file name and the document has no folder name, so the name is set by hand
    // for the summary.
    track.name = u"Oval";
    track.parseKml(trackKml("", lineKml("Start", "-0.5,51.5 -0.5,51.5") + lineKml("Split 1", "10,50 10,50.001")));
    track.complete();
    ASSERT_TRUE(track.outline);
    ASSERT_EQ(track.outline->paths.size(), 3u);
    EXPECT_EQ(track.outline->paths[0].kind, TrackPathKind::Outline);
    EXPECT_EQ(track.outline->paths[0].points.size(), 3u);
    EXPECT_EQ(track.outline->paths[1].kind, TrackPathKind::Start);
    EXPECT_EQ(track.outline->paths[2].kind, TrackPathKind::Split);
    // The outline starts at the reference; the start line lies far west.
    EXPECT_NEAR(track.outline->paths[0].points[0][0], 0, 1e-6);
    // The start line is 10.5 degrees west of the reference, about 700 km at this latitude, and 1.5
    // degrees north of it, about 167 km. The extent has to take in the timing lines as well as the
    // outline.
    EXPECT_LT(track.outline->minEast, -500000);
    EXPECT_GT(track.outline->maxNorth, 100000);
    // No icon maker was passed to complete(), so the icon stays empty.
    EXPECT_TRUE(track.icon.isEmpty());
    // The position is that of the start line, not of "Split 1": -0.5 degrees is written as 0
    // degrees 30 minutes W. Its endpoints coincide, which gives the course of 90.
    EXPECT_EQ(track.summary, u"Oval\n51\u00b0 30'00.00\" N 0\u00b0 30'00.00\" W, Course: 90\u00b0");
}

TEST_F(TrackDefinitionTest, IconMakerGetsTheOutline)
{
    TrackDefinition track;
    track.parseKml(trackKml("", lineKml("Start", "10,50 10,50.001")));
    std::shared_ptr<const tracks::TrackOutline> seen;
    track.complete([&seen](const std::shared_ptr<const tracks::TrackOutline>& outline) {
        seen = outline;
        return zarn::Variant(7);
    });
    // Both pointers must name the same object: the maker gets the outline the track keeps, not a
    // copy.
    EXPECT_EQ(seen, track.outline);
    EXPECT_EQ(track.icon.toInt(), 7);
}

TEST_F(TrackDefinitionTest, LineBrokenCoordinatesKeepEveryPoint)
{
    const auto track = TrackDefinition::load(zarn::fromUtf8(VANTIC_TEST_DATA_DIR "/linebroken.kml"));
    EXPECT_EQ(track->name, u"Test Oval");
    EXPECT_EQ(track->description, u"A test circuit as a mapping tool writes it");
    // A point lost at a line break would show up here as a smaller count.
    ASSERT_EQ(track->outlinePoints.size(), 5u);
    // The file has degrees; the track holds radians.
    EXPECT_NEAR(track->outlinePoints[2].latitude, 52.001 * kDefinitionDeg, 1e-12);
    EXPECT_EQ(track->outlinePoints[2].altitude, 0);
    ASSERT_EQ(track->splits.size(), 1u);
    EXPECT_NEAR(track->splits[0].width, 13.7, 0.1);
}

// Points the temporary folder into the test's own directory, so that a copy left behind by the
// loader can be seen.
class TrackKmzTest : public TrackDefinitionTest {
protected:
    void SetUp() override { fs::create_directory(dir_.dir() / "tmp"); }

    zarn::String kmz(const char* name, const std::vector<std::pair<std::u16string, std::string>>& entries)
    {
        zarn::ZipWriter zip;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(zip.open(dir_.at(name)));
        for (const auto& [entry, bytes] : entries)
            EXPECT_TRUE(zip.addEntry(entry, bytes.data(), bytes.size()));
        // The archive has to be closed before it is loaded, as a zip file ends with its directory
        // of entries.
        EXPECT_TRUE(zip.close());
        return dir_.at(name);
    }
    bool temporaryFolderEmpty() const { return fs::is_empty(dir_.dir() / "tmp"); }

    // The base class's dir_ is built before this member, so its path can be used here. The folder
    // itself is made in SetUp, before any test body runs.
    zarn::test::ScopedEnv tmpdir_{"TMPDIR", dir_.file("tmp").c_str()};
};

TEST_F(TrackKmzTest, FirstEntryIsTheDocument)
{
    const std::string kml = trackKml("Zipped", lineKml("Start", "10,50 10,50.001"));
    // The second entry is not a document at all, so loading would fail if it were read. The
    // upper-case extension must be recognised as well.
    const auto track = TrackDefinition::load(kmz("a.KMZ", {{u"doc.kml", kml}, {u"other.kml", "junk"}}));
    EXPECT_EQ(track->name, u"Zipped");
    EXPECT_TRUE(temporaryFolderEmpty());
}

TEST_F(TrackKmzTest, Refusals)
{
    // The length is given because the bytes include zeros, at which a plain literal would end.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string kml = trackKml("", lineKml("Start", "10,50 10,50.001"));
    struct Case {
        const char* file;
        std::string error;
    };
    // The first entry is taken as the document whatever its name, so the good doc.kml behind the
    // image does not help.
    kmz("image.kmz", {{u"files/image.png", png}, {u"doc.kml", kml}});
    zarn::test::writeFile(dir_.dir() / "plain.kmz", kml);
    kmz("empty.kmz", {});
    kmz("empty-entry.kmz", {{u"doc.kml", ""}});
    kmz("damaged.kmz", {{u"doc.kml", kml}});
    std::string damaged = zarn::test::readFile(dir_.file("damaged.kmz"));
    // A local zip header is 30 bytes plus the name, here 7, so without an extra field the data
    // starts at 37 and both changes fall inside it. XOR with a nonzero value is certain to alter
    // the byte.
    damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
    damaged[45] = static_cast<char>(damaged[45] ^ 0x55);
    zarn::test::writeFile(dir_.dir() / "damaged.kmz", damaged);
    // The size that counts is the unpacked one: 67108865 blanks, one more than allowed.
    kmz("oversized.kmz", {{u"doc.kml", std::string(TrackDefinition::kMaxKmlBytes + 1, ' ')}});
    fs::create_directories(dir_.dir() / "folder.kmz");
    const Case cases[] = {
        {"image.kmz", "Failed to parse kml file."},
        {"plain.kmz", "Failed to unzip kmz file. The file is not a zip archive."},
        {"empty.kmz", "Failed to unzip kmz file. The zip archive has no entries."},
        {"empty-entry.kmz", "Failed to parse kml file."},
        {"damaged.kmz", "Failed to unzip kmz file. The zip entry \"doc.kml\" is damaged: it could not be read."},
        {"oversized.kmz", "Failed to unzip kmz file. Its first entry is larger than 67108864 bytes, the most a track "
                          "file may hold."},
        {"folder.kmz", "Failed to unzip kmz file. Is a directory."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadError(dir_.at(c.file)), c.error) << c.file;
        // The extracted copy must be gone after a refusal too, including when the failure comes
        // only in parsing.
        EXPECT_TRUE(temporaryFolderEmpty()) << c.file;
    }
}

} // namespace
