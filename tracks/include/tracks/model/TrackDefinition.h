#pragma once
// One race track: its name, the timing lines (splits) that cross it, the drawn
// outline and what the track list shows. Built once, on the loader thread or
// from a track database file, then shared as a constant object.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "tracks/model/Geodesy.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

namespace tracks {

enum class TrackPathKind : int32_t {
    None = 0,
    Outline = 1,
    StartFinish = 2,
    Start = 3,
    Finish = 4,
    Split = 5,
};

struct TrackSplit {
    TrackPathKind kind = TrackPathKind::None;
    GeoPoint first;
    GeoPoint second;
    // Compass bearing of the crossing direction, radians in [0, 2π).
    double course = 0;
    // East and north of the unit crossing direction.
    std::array<double, 2> normal{};
    zarn::String name;
    zarn::String description;
    GeoPoint centre;
    // Metres between the endpoints.
    double width = 0;

    // Centre, width, normal and course from the endpoints, in the projection's frame.
    void computeGeometry(const LocalProjection& projection);
};

struct TrackOutlinePath {
    TrackPathKind kind = TrackPathKind::None;
    std::deque<std::array<double, 2>> points;
    // The crossing direction of a timing line; zero for the outline.
    std::array<double, 2> normal{};
};

struct TrackOutline {
    std::deque<TrackOutlinePath> paths;
    double minEast = 0;
    double minNorth = 0;
    double maxEast = 0;
    double maxNorth = 0;

    double width() const noexcept { return maxEast - minEast; }
    double height() const noexcept { return maxNorth - minNorth; }
    void addPath(TrackOutlinePath path) { paths.push_back(std::move(path)); }
};

class TrackDefinition;
using TrackPtr = std::shared_ptr<const TrackDefinition>;

// Makes the picture of an outline (a variant carrying an icon reference); the
// window layer gives one, headless loads leave the icon empty.
using TrackIconMaker = std::function<zarn::Variant(const std::shared_ptr<const TrackOutline>&)>;

class TrackDefinition {
public:
    // The largest KML document read, plain or inside a KMZ archive.
    static constexpr uint64_t kMaxKmlBytes = 64ull * 1024 * 1024;
    // The longest track name a display stores, in UTF-8 bytes.
    static constexpr size_t kMaxNameBytes = 35;

    zarn::String name;
    zarn::String description;
    zarn::String sourcePath;
    uint64_t sourceFileTime = 0;
    zarn::String summary;
    std::deque<GeoPoint> outlinePoints;
    std::vector<TrackSplit> splits;
    std::shared_ptr<const TrackOutline> outline;
    // An icon reference (variant kind 21), empty without one.
    zarn::Variant icon;

    // The first split of the kind, or null.
    const TrackSplit* findSplit(TrackPathKind kind) const;
    // The first StartFinish split, else the first Start split, else null.
    const TrackSplit* startLine() const;
    // The start line's centre, or (0, 0, 0).
    GeoPoint startPosition() const;

    // Loads a KML or KMZ file (by its extension); throws zarn::Exception.
    static std::shared_ptr<TrackDefinition> load(const zarn::String& path, const TrackIconMaker& iconMaker = {});
    // The loading steps, for a track whose name, path and time are set.
    void loadKml(const zarn::String& path);
    void loadKmz(const zarn::String& path);
    // Parses a whole KML document held in memory (which must outlive the call).
    void parseKml(std::string_view bytes);
    // Checks the start line, projects the outline and splits, builds the summary
    // and, with a maker, the icon.
    void complete(const TrackIconMaker& iconMaker = {});
};

// A timing-line kind from a placemark name: "Start/Finish", "Start", "Finish"
// or "split..." ignoring case; None otherwise.
TrackPathKind splitKindFromName(const zarn::String& name);

// The UTF-8 text cut to at most maxBytes, never inside a character.
std::string cutUtf8(std::string_view text, size_t maxBytes);

} // namespace tracks
