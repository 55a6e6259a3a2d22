/*
 * Reads and writes the binary track database: a header with magic, database name, version and
 * track count, then one fixed-size record per track. A record holds the name and the start line
 * only, as centre, course and width; reading rebuilds the two end points from these. Angles are
 * degrees in the file and radians in memory. readTrack and writeTrack must keep the same field
 * order and sizes, since nothing in a record marks its fields.
 */
#include "tracks/model/TrackDbFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "tracks/model/TrackDbModel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"
#include "zarn/value/EnumNameMap.h"

namespace tracks {

namespace {

constexpr char kTrackDbMagic[] = "TRACKDB01V00";
constexpr size_t kTrackDbMagicBytes = 12;
constexpr char kTrackDbVersion[] = "01V00";
constexpr size_t kTrackDbNameField = 36;
constexpr double kTrackDbDegToRad = 0.017453292519943295;
constexpr double kTrackDbRadToDeg = 180.0 / std::numbers::pi;

// Header texts: one character per byte up to the first NUL, anything that
// is not printable ASCII shown as '?'.
std::string trackDbHeaderText(const char* bytes, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count && bytes[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return out;
}

// The double travels as its 64-bit pattern, so it follows the stream's byte order for integers and
// loses no precision.
double trackDbReadDouble(zarn::TStream& stream) { return std::bit_cast<double>(stream.readUInt64()); }
void trackDbWriteDouble(zarn::TStream& stream, double value) { stream.writeUInt64(std::bit_cast<uint64_t>(value)); }

} // namespace

void TrackDbFile::read(TrackDbModel& model, zarn::TStream& stream)
{
    char magic[kTrackDbMagicBytes];
    stream.read(magic, sizeof magic);
    // The file stores the 12 characters without a NUL. strnlen keeps the string within the buffer
    // and cuts a foreign header at its first NUL, so it fails the comparison.
    if (std::string(magic, strnlen(magic, sizeof magic)) != kTrackDbMagic)
        throw zarn::Exception(zarn::translate(u"Track database version not supported: %0")
                                  .arg(zarn::fromUtf8(trackDbHeaderText(magic, sizeof magic))));
    // Goes back to the start so that the header is read again as a whole, from its first field.
    stream.seek(0, 0);
    stream.read(magic, sizeof magic);
    char name[kMaxDatabaseNameBytes];
    stream.read(name, sizeof name);
    char version[6];
    stream.read(version, sizeof version);
    model.setDatabaseName(trackDbHeaderText(name, sizeof name));
    model.setVersion(NumberPair(trackDbHeaderText(version, sizeof version)));
    const uint32_t count = stream.readUInt32();
    // The records begin at a fixed offset, whatever lies between the count and the end of the
    // header.
    stream.seek(static_cast<int64_t>(kHeaderBytes), 0);
    // The count comes from the file, so it is capped; records beyond kMaxTracks are not read.
    const uint32_t records = std::min(count, kMaxTracks);
    for (uint32_t i = 0; i < records; ++i)
        model.append({readTrack(stream), true});
}

void TrackDbFile::checkVersion(const zarn::String& version, const TrackDbModel& model, zarn::TStream& stream)
{
    if (version != u"01V00")
        throw zarn::Exception(zarn::translate(u"Unsupported track database version: %0").arg(version));
    write(model, stream);
}

void TrackDbFile::write(const TrackDbModel& model, zarn::TStream& stream)
{
    // Only checked rows are exported.
    std::vector<TrackPtr> tracks = model.checkedTracks();
    // A stable sort keeps names that compare equal in row order, so the same selection always
    // gives the same order in the file.
    std::stable_sort(tracks.begin(), tracks.end(), [](const TrackPtr& a, const TrackPtr& b) {
        return zarn::compareNamesNoCase(a->name, b->name) < 0;
    });
    stream.write(kTrackDbMagic, kTrackDbMagicBytes);
    // Zero-filled first, so a short name is followed by NULs, where trackDbHeaderText stops.
    char name[kMaxDatabaseNameBytes] = {};
    const std::string database = cutUtf8(model.databaseName(), kMaxDatabaseNameBytes);
    std::memcpy(name, database.data(), database.size());
    stream.write(name, sizeof name);
    // Here sizeof includes the closing NUL: six bytes, matching the version array in read. The
    // magic above goes out without its NUL.
    stream.write(kTrackDbVersion, sizeof kTrackDbVersion);
    if (tracks.size() > kMaxTracks)
        throw zarn::Exception(zarn::translate(u"Too many tracks to export: %0").arg(static_cast<uint64_t>(tracks.size())));
    stream.writeUInt32(static_cast<uint32_t>(tracks.size()));
    stream.skip(kHeaderBytes - 38);
    for (const TrackPtr& track : tracks)
        writeTrack(*track, stream);
}

// Reads one 64-byte record: 36 for the name, 4 for the width and three doubles. The record carries
// no altitude, description or outline, so the centre is placed at height zero.
TrackPtr TrackDbFile::readTrack(zarn::TStream& stream)
{
    char name[kTrackDbNameField];
    stream.read(name, sizeof name);
    const double width = static_cast<double>(stream.readUInt32());
    const double longitude = trackDbReadDouble(stream) * kTrackDbDegToRad;
    const double latitude = trackDbReadDouble(stream) * kTrackDbDegToRad;
    const double course = trackDbReadDouble(stream) * kTrackDbDegToRad;

    auto track = std::make_shared<TrackDefinition>();
    // A name that fills all 36 bytes has no NUL, hence strnlen.
    track->name = zarn::fromUtf8(std::string_view(name, strnlen(name, sizeof name)));
    TrackSplit split;
    split.kind = TrackPathKind::StartFinish;
    split.centre = {longitude, latitude, 0.0};
    split.course = course;
    split.width = width;
    // The line lies across the course: its direction is the course turned a
    // quarter anticlockwise.
    const Ellipsoid ellipsoid;
    const Vec3 c = ellipsoid.toEcef(split.centre);
    const EnuRotation axes(split.centre);
    Vec3 u{};
    // Course 0, due north, gives u = -east: first then lies half the width east of the centre and
    // second half the width west.
    for (int i = 0; i < 3; ++i)
        u[i] = axes.east[i] * -std::cos(course) + axes.north[i] * std::sin(course);
    const double half = width / 2.0;
    split.first = ellipsoid.fromEcef({c[0] - half * u[0], c[1] - half * u[1], c[2] - half * u[2]});
    split.second = ellipsoid.fromEcef({c[0] + half * u[0], c[1] + half * u[1], c[2] + half * u[2]});
    track->splits.push_back(std::move(split));
    return track;
}

void TrackDbFile::writeTrack(const TrackDefinition& track, zarn::TStream& stream)
{
    const TrackSplit* line = track.startLine();
    // The record consists of this line, so a track without one cannot be stored and the export
    // stops.
    if (line == nullptr)
        throw zarn::Exception(zarn::translate(u"Track must have a start or start/finish split."));
    char name[kTrackDbNameField] = {};
    // kMaxNameBytes has to stay within the 36-byte field, or the copy below would run past it.
    const std::string utf8 = cutUtf8(zarn::toUtf8(track.name), TrackDefinition::kMaxNameBytes);
    std::memcpy(name, utf8.data(), utf8.size());
    stream.write(name, sizeof name);
    const double width = std::ceil(line->width);
    constexpr double kMaxWidth = std::numeric_limits<uint32_t>::max();
    // The width is rounded up to whole units: 12.2 is stored as 13. Zero, negative and NaN widths
    // become 0, and the cap is needed because converting a larger double to uint32_t is undefined.
    stream.writeUInt32(width > 0 ? static_cast<uint32_t>(std::min(width, kMaxWidth)) : 0u);
    trackDbWriteDouble(stream, line->centre.longitude * kTrackDbRadToDeg);
    trackDbWriteDouble(stream, line->centre.latitude * kTrackDbRadToDeg);
    trackDbWriteDouble(stream, line->course * kTrackDbRadToDeg);
}

} // namespace tracks
