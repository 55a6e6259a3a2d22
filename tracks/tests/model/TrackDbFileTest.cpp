// The track database file: header and record layout, the count limit, name
// cuts at character boundaries, width rounding, the start-line round trip,
// short files and foreign magic.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "tracks/model/TrackDbFile.h"
#include "tracks/model/TrackDbModel.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

namespace {

using tracks::TrackDbFile;
using tracks::TrackDbModel;
using tracks::TrackDefinition;
using tracks::TrackPtr;

constexpr double kFileDeg = std::numbers::pi / 180.0;

// A track whose start line runs between two points given in degrees.
TrackPtr lineTrack(const std::u16string& name, double lon1, double lat1, double lon2, double lat2,
                   tracks::TrackPathKind kind = tracks::TrackPathKind::StartFinish)
{
    auto track = std::make_shared<TrackDefinition>();
    track->name = name;
    tracks::TrackSplit split;
    split.kind = kind;
    split.first = {lon1 * kFileDeg, lat1 * kFileDeg, 0};
    split.second = {lon2 * kFileDeg, lat2 * kFileDeg, 0};
    // The projection is centred on the line's own first point. This has to run before the
    // push_back below, which stores a copy: geometry computed later would not reach the track.
    split.computeGeometry(tracks::LocalProjection(tracks::Ellipsoid(), split.first));
    track->splits.push_back(split);
    return track;
}

std::string writeModel(const TrackDbModel& model)
{
    zarn::TStdStringStream stream;
    TrackDbFile::write(model, stream);
    return stream.str();
}

// Rebuilds a little-endian double from its eight bytes, highest first, so the result does not
// depend on the byte order of the machine running the test. An offset past the end throws from
// at().
double doubleAt(const std::string& bytes, size_t offset)
{
    uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
        raw = (raw << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<size_t>(i)));
    return std::bit_cast<double>(raw);
}

// The same for four bytes: 02 00 00 00 gives 2.
uint32_t u32At(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<size_t>(i)));
    return v;
}

// Turns a thrown zarn::Exception into its message, and a normal return into an empty string, so
// one comparison covers success and failure. Other exception types pass through and fail the test.
std::string fileErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const zarn::Exception& e) {
        return zarn::toUtf8(e.message());
    }
    return {};
}

// The offsets follow from the field sizes. Header: 12 bytes of magic, 16 of database name, 6 of
// version, 4 of count and 26 zeros make 64. Record: 36 bytes of name, 4 of width and three doubles
// (longitude, latitude, course) also make 64.
TEST(TrackDbFileTest, HeaderAndRecordLayout)
{
    TrackDbModel model;
    model.setDatabaseName("db");
    model.append({lineTrack(u"Bravo", 10, 50, 10, 50.0001), true});
    model.append({lineTrack(u"alpha", -1, 52, -1, 52.0001), true});
    // Only checked rows are exported, so this one is missing from both the count and the size: 64
    // + 2 * 64 = 192 bytes.
    model.append({lineTrack(u"unchecked", 0, 0, 0, 0.001), false});
    const std::string bytes = writeModel(model);
    ASSERT_EQ(bytes.size(), 64u + 2 * 64u);
    EXPECT_EQ(bytes.substr(0, 12), "TRACKDB01V00");
    EXPECT_EQ(bytes.substr(12, 16), std::string("db\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(bytes.substr(28, 6), std::string("01V00\0", 6));
    EXPECT_EQ(u32At(bytes, 34), 2u);
    EXPECT_EQ(bytes.substr(38, 26), std::string(26, '\0'));
    // Sorted without regard to case: alpha before Bravo.
    EXPECT_EQ(std::string(bytes.c_str() + 64), "alpha");
    // The name field is filled up with zeros: 5 letters and 31 zeros make its 36 bytes.
    EXPECT_EQ(bytes.substr(64 + 5, 31), std::string(31, '\0'));
    EXPECT_EQ(u32At(bytes, 64 + 36), 12u);  // 11.1 m rounded up
    EXPECT_NEAR(doubleAt(bytes, 64 + 40), -1, 1e-9);
    // The position is the middle of the line, in degrees: halfway between 52 and 52.0001. In
    // memory the same values are radians.
    EXPECT_NEAR(doubleAt(bytes, 64 + 48), 52.00005, 1e-9);
    // A line drawn northwards is crossed eastwards, which is course 90.
    EXPECT_NEAR(doubleAt(bytes, 64 + 56), 90, 1e-6);
    EXPECT_EQ(std::string(bytes.c_str() + 128), "Bravo");
}

TEST(TrackDbFileTest, EmptyModelWritesTheHeaderOnly)
{
    TrackDbModel model;
    const std::string bytes = writeModel(model);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(u32At(bytes, 34), 0u);
}

// 2047 rows are the most a file takes; one more is refused.
TEST(TrackDbFileTest, CountLimit)
{
    for (const size_t count : {size_t(2047), size_t(2048)}) {
        TrackDbModel model;
        // All rows share this one track, since the limit counts rows and not distinct tracks.
        const TrackPtr track = lineTrack(u"t", 0, 0, 0, 0.001);
        for (size_t i = 0; i < count; ++i)
            model.rows().push_back({track, true});
        zarn::TStdStringStream stream;
        const std::string error = fileErrorOf([&] { TrackDbFile::write(model, stream); });
        if (count == 2047) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(stream.str().size(), 64u + 2047u * 64u);
        } else {
            EXPECT_EQ(error, "Too many tracks to export: 2048");
            // The refusal comes when the count is due, after magic, name and version have gone
            // out: 12 + 16 + 6 = 34 bytes.
            EXPECT_EQ(stream.str().size(), 34u);
        }
    }
}

// The 36-byte field holds at most 35 bytes of text, as a closing zero is kept. A character that
// would cross that limit is dropped whole: 34 letters and a two-byte character make 36 bytes, so
// only the letters stay, while 33 letters and the same character make 35 and fit.
TEST(TrackDbFileTest, NamesAreCutAtCharacterBoundaries)
{
    struct Case {
        std::string name;
        std::string written;
    };
    const std::string e = "\xC3\xA9";  // two bytes
    const Case cases[] = {
        {std::string(35, 'a'), std::string(35, 'a')},
        {std::string(40, 'a'), std::string(35, 'a')},
        {std::string(34, 'a') + e, std::string(34, 'a')},
        {std::string(33, 'a') + e, std::string(33, 'a') + e},
        {std::string(32, 'a') + "\xE2\x82\xAC" + "b", std::string(32, 'a') + "\xE2\x82\xAC"},
        {std::string(33, 'a') + "\xE2\x82\xAC", std::string(33, 'a')},
    };
    for (const Case& c : cases) {
        TrackDbModel model;
        model.append({lineTrack(zarn::fromUtf8(c.name), 0, 0, 0, 0.001), true});
        const std::string bytes = writeModel(model);
        // c_str() makes the comparison stop at the first zero byte, which is where the name ends
        // in its field.
        EXPECT_EQ(std::string(bytes.c_str() + 64), c.written) << c.name;
    }
}

// Unlike a track name, the database name may fill its field without a closing zero, so 16 letters
// come back whole. Fifteen letters and a two-byte character would need 17 bytes and are cut to 15.
// A control character is written unchanged but read back as "?".
TEST(TrackDbFileTest, DatabaseNameCutAtCharacterBoundaryAndReadWhole)
{
    struct Case {
        std::string name;
        std::string written;
        std::string read;
    };
    // The literal "a\x01" "b" is in two pieces because a hex escape runs on over every hex digit
    // that follows, and b is one.
    const Case cases[] = {
        {std::string(16, 'n'), std::string(16, 'n'), std::string(16, 'n')},
        {std::string(20, 'n'), std::string(16, 'n'), std::string(16, 'n')},
        {std::string(15, 'n') + "\xC3\xA9", std::string(15, 'n') + std::string(1, '\0'), std::string(15, 'n')},
        {"a\x01" "b", "a\x01" "b" + std::string(13, '\0'), "a?b"},
    };
    for (const Case& c : cases) {
        TrackDbModel model;
        model.setDatabaseName(c.name);
        const std::string bytes = writeModel(model);
        EXPECT_EQ(bytes.substr(12, 16), c.written.substr(0, 16).append(16 - std::min<size_t>(16, c.written.size()), '\0'));
        TrackDbModel back;
        zarn::TConstMemRefStream in(bytes.data(), bytes.size());
        TrackDbFile::read(back, in);
        EXPECT_EQ(back.databaseName(), c.read);
        EXPECT_EQ(back.version().text(), "01V00");
    }
}

// The file keeps the centre, the whole-metre width and the course, not the endpoints or the kind.
// Reading therefore has to rebuild the endpoints, and a line saved as Start comes back as
// StartFinish.
TEST(TrackDbFileTest, StartLineRoundTrip)
{
    struct Case {
        double lon1, lat1, lon2, lat2;
        tracks::TrackPathKind kind;
    };
    const Case cases[] = {
        {10, 50, 10, 50.0001, tracks::TrackPathKind::StartFinish},      // due north: course 90°
        {-1.0001, 52.0005, -0.9999, 52.0005, tracks::TrackPathKind::Start},
        {151.2, -33.8, 151.2001, -33.8001, tracks::TrackPathKind::StartFinish},
        {5, 5, 5, 5, tracks::TrackPathKind::Start},                      // coincident
    };
    for (const Case& c : cases) {
        const TrackPtr original = lineTrack(u"T\u00fcrn", c.lon1, c.lat1, c.lon2, c.lat2, c.kind);
        TrackDbModel model;
        model.append({original, true});
        const std::string bytes = writeModel(model);
        TrackDbModel back;
        zarn::TConstMemRefStream in(bytes.data(), bytes.size());
        TrackDbFile::read(back, in);
        ASSERT_EQ(back.rowCount(), 1);
        const auto& row = back.rows()[0];
        EXPECT_TRUE(row.checked);
        EXPECT_EQ(row.track->name, u"T\u00fcrn");
        EXPECT_FALSE(row.track->outline);
        EXPECT_TRUE(row.track->sourcePath.empty());
        ASSERT_EQ(row.track->splits.size(), 1u);
        // A copy, so that the geometry can be computed afresh below without touching the row.
        tracks::TrackSplit split = row.track->splits[0];
        EXPECT_EQ(split.kind, tracks::TrackPathKind::StartFinish);
        const tracks::TrackSplit& was = original->splits[0];
        // In radians, 1e-12 is a few thousandths of a millimetre on the ground.
        EXPECT_NEAR(split.centre.longitude, was.centre.longitude, 1e-12);
        EXPECT_NEAR(split.centre.latitude, was.centre.latitude, 1e-12);
        EXPECT_DOUBLE_EQ(split.width, std::ceil(was.width));
        // The endpoints rebuilt across the course give the course and width back.
        split.computeGeometry(tracks::LocalProjection(tracks::Ellipsoid(), split.first));
        EXPECT_NEAR(split.width, std::ceil(was.width), 1e-6);
        // Coincident endpoints have width 0, which rounding up leaves at 0, so the rebuilt line
        // has no direction to derive a course from.
        if (was.width > 0) {
            EXPECT_NEAR(split.course, was.course, 1e-5);
        }
    }
}

// checkVersion writes the file itself once the version is accepted. A refused version must leave
// the stream untouched, which is why the second call can use the same stream and find exactly one
// header in it.
TEST(TrackDbFileTest, VersionAndMagicChecks)
{
    TrackDbModel model;
    zarn::TStdStringStream out;
    EXPECT_EQ(fileErrorOf([&] { TrackDbFile::checkVersion(u"02V00", model, out); }),
              "Unsupported track database version: 02V00");
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(fileErrorOf([&] { TrackDbFile::checkVersion(u"01V00", model, out); }), "");
    EXPECT_EQ(out.str().size(), 64u);

    struct Case {
        std::string bytes;
        std::string error;
    };
    std::string longer = out.str();
    const Case cases[] = {
        {std::string("TRACKDB02V00") + std::string(52, '\0'), "Track database version not supported: TRACKDB02V00"},
        {std::string("TRACK\x01\xFF\0DB0", 12) + std::string(52, '\0'), "Track database version not supported: TRACK??"},
        {"TRACKDB01V00", "Read error"},  // short header: the stream's own error
    };
    for (const Case& c : cases) {
        TrackDbModel back;
        zarn::TConstMemRefStream in(c.bytes.data(), c.bytes.size());
        const std::string error = fileErrorOf([&] { TrackDbFile::read(back, in); });
        // "Read error" only marks the row whose message belongs to the stream; any text will do
        // there, but there must be one.
        if (c.error == "Read error") {
            EXPECT_FALSE(error.empty());
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(TrackDbFileTest, ShortFileKeepsTheRowsBeforeTheFailure)
{
    TrackDbModel model;
    model.append({lineTrack(u"a", 0, 0, 0, 0.001), true});
    model.append({lineTrack(u"b", 1, 0, 1, 0.001), true});
    std::string bytes = writeModel(model);
    // Header, first record and ten bytes of the second, so the failure falls inside a record.
    bytes.resize(64 + 64 + 10);
    TrackDbModel back;
    zarn::TConstMemRefStream in(bytes.data(), bytes.size());
    EXPECT_NE(fileErrorOf([&] { TrackDbFile::read(back, in); }), "");
    // Rows are added to the model as they are read: "a" stays although the call threw.
    EXPECT_EQ(back.rowCount(), 1);
}

TEST(TrackDbFileTest, CountBeyondTheLimitReadsTheLimit)
{
    TrackDbModel model;
    const TrackPtr track = lineTrack(u"t", 0, 0, 0, 0.001);
    for (int i = 0; i < 2047; ++i)
        model.rows().push_back({track, true});
    std::string bytes = writeModel(model);
    // One more blank record, so that a reader going past the limit would find data and end up with
    // 2048 rows.
    bytes.append(64, '\0');
    // The count is stored low byte first: 5000 is 0x1388, so 0x88 goes to offset 34 and 0x13 to
    // 35. The two upper bytes are already zero, as 2047 fits in two.
    bytes[34] = static_cast<char>(5000 & 0xFF);
    bytes[35] = static_cast<char>(5000 >> 8);
    TrackDbModel back;
    zarn::TConstMemRefStream in(bytes.data(), bytes.size());
    TrackDbFile::read(back, in);
    EXPECT_EQ(back.rowCount(), 2047);
}

} // namespace
