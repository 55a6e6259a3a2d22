#pragma once
// The handler of the KML tokenizer: keeps the open elements and placemarks
// and routes the few elements a track needs (folder name and description,
// placemark name, description and line-string coordinates) into the track
// being loaded. Names and texts are views into the KML text, which must
// outlive the parse.

#include <deque>
#include <string_view>
#include <vector>

#include "tracks/model/Geodesy.h"
#include "tracks/model/KmlTokenizer.h"
#include "tracks/model/TrackDefinition.h"

namespace tracks {

struct KmlPlacemark {
    std::string_view name;
    std::string_view description;
    std::deque<GeoPoint> coordinates;

    // The timing line of a two-point placemark (kind None for other names);
    // throws for any other number of points.
    TrackSplit toSplit() const;
};

class KmlParser : public KmlTokenHandler {
public:
    explicit KmlParser(TrackDefinition& track) : track_(track) {}

    void startElement(std::string_view name) override;
    void endElement(std::string_view name) override;
    void text(std::string_view range) override;

    // A finished placemark: the "Track" one gives the outline, two-point
    // timing lines become splits, the rest is dropped. The outline's points
    // are moved out of the placemark, which is done with.
    void readTrack(KmlPlacemark& placemark);
    // A placemark is open and the innermost elements are LineString/coordinates.
    bool isLineString() const;

    // KML's coordinate list: tuples "lon,lat[,alt]" parted by white space.
    // Throws zarn::Exception for a missing, unreadable, non-finite or
    // out-of-range longitude or latitude.
    static std::deque<GeoPoint> parseCoordinates(std::string_view text);

    const std::vector<std::string_view>& openElements() const noexcept { return openElements_; }
    const std::vector<KmlPlacemark>& placemarks() const noexcept { return placemarks_; }

private:
    bool innermostAre(std::string_view child, std::string_view parent) const;

    TrackDefinition& track_;
    std::vector<KmlPlacemark> placemarks_;
    std::vector<std::string_view> openElements_;
};

// The reader's older name.
using TrackDbReader = KmlParser;

// Predefined ("&amp;") and numeric ("&#65;", "&#x41;") references decoded;
// anything else, bad numbers included, stays as written.
std::string decodeXmlReferences(std::string_view text);

} // namespace tracks
