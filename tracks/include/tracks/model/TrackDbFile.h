#pragma once
// The track database file "TRACKDB01V00" that displays with lap timing keep:
// a 64-byte header, then one 64-byte record per track (name, start-line
// width, centre and course). Little-endian, packed.

#include <cstdint>

#include "tracks/model/TrackDefinition.h"

namespace zarn {
class TStream;
}

namespace tracks {

class TrackDbModel;

class TrackDbFile {
public:
    static constexpr size_t kHeaderBytes = 64;
    static constexpr size_t kRecordBytes = 64;
    // The most tracks a file holds.
    static constexpr uint32_t kMaxTracks = 2047;
    static constexpr size_t kMaxDatabaseNameBytes = 16;

    // Appends the file's tracks to the model as checked rows and sets its
    // database name and version. Rows read before a failure stay.
    static void read(TrackDbModel& model, zarn::TStream& stream);
    // Refuses any version but "01V00" before writing anything.
    static void checkVersion(const zarn::String& version, const TrackDbModel& model, zarn::TStream& stream);
    // The model's checked tracks, sorted by name without regard to case.
    static void write(const TrackDbModel& model, zarn::TStream& stream);

    static TrackPtr readTrack(zarn::TStream& stream);
    static void writeTrack(const TrackDefinition& track, zarn::TStream& stream);
};

} // namespace tracks
