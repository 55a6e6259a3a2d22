/*
 * Builds a track from a KML or KMZ file: its split lines with their geometry, a flat outline, an
 * icon and a short summary. load() picks loadKmz() or loadKml() by extension; a KMZ is unpacked to
 * a temporary file and then takes the KML path too. Both end in parseKml(), which fills the points
 * and splits that complete() needs to project and measure. Failures detected here leave as
 * zarn::Exception, so a caller of load() gets a completed track or none.
 */
#include "tracks/model/TrackDefinition.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <streambuf>

#include "tracks/model/KmlParser.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/ZipReader.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/text/GeoText.h"

namespace tracks {

namespace {

// Passes bytes on to a file until the cap; beyond it the stream fails, so a
// KMZ entry cannot fill the disk.
class KmzCappedBuffer : public std::streambuf {
public:
    // The target is borrowed and must outlive this buffer; cap is the number of bytes still
    // allowed through.
    KmzCappedBuffer(std::streambuf& target, uint64_t cap) : target_(target), left_(cap) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (left_ == 0) {
            capped_ = true;
            return traits_type::eof();
        }
        --left_;
        return target_.sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // A block passes whole or not at all: with 10 bytes left, a block of 10 is written, while
        // one of 11 writes nothing, sets capped_ and returns 0, which fails the stream.
        if (static_cast<uint64_t>(n) > left_) {
            capped_ = true;
            return 0;
        }
        const std::streamsize written = target_.sputn(s, n);
        left_ -= static_cast<uint64_t>(written);
        return written;
    }
    int sync() override { return target_.pubsync(); }

public:
    // Whether the bytes went past the cap.
    bool capped() const noexcept { return capped_; }

private:
    std::streambuf& target_;
    uint64_t left_;
    bool capped_ = false;
};

} // namespace

// Needs the same projection for all lines of a track, since width, normal and course are taken
// from the projected ends, east first and north second.
void TrackSplit::computeGeometry(const LocalProjection& projection)
{
    centre = {(first.longitude + second.longitude) / 2.0, (first.latitude + second.latitude) / 2.0,
              (first.altitude + second.altitude) / 2.0};
    const auto a = projection.project(first);
    const auto b = projection.project(second);
    double dx = b[0] - a[0];
    double dy = b[1] - a[1];
    const double length = std::sqrt(dx * dx + dy * dy);
    // Two equal ends have no direction: the division is skipped, width and normal stay zero and
    // course comes out as 90 degrees.
    if (length != 0) {
        dx /= length;
        dy /= length;
    }
    width = length;
    normal = {dy, -dx};
    // The angle of the normal, turned into a compass course clockwise from north and kept in 0 to
    // 2 pi. A line running due east has dx 1 and dy 0, so its normal points south, atan2 gives
    // -pi/2, and 3 pi wraps to pi, or 180 degrees.
    course = std::fmod(5.0 * std::numbers::pi / 2.0 - std::atan2(-dx, dy), 2.0 * std::numbers::pi);
}

// Ignores case for the letters A to Z only. The first three names must match in full, while
// "split" is a prefix, so "Split 2" counts as a split; other names give None.
TrackPathKind splitKindFromName(const zarn::String& name)
{
    const auto lower = [](const zarn::String& text) {
        zarn::String out = text;
        for (char16_t& c : out) {
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return out;
    };
    const zarn::String n = lower(name);
    if (n == u"start/finish")
        return TrackPathKind::StartFinish;
    if (n == u"start")
        return TrackPathKind::Start;
    if (n == u"finish")
        return TrackPathKind::Finish;
    if (n.size() >= 5 && n.compare(0, 5, u"split") == 0)
        return TrackPathKind::Split;
    return TrackPathKind::None;
}

std::string cutUtf8(std::string_view text, size_t maxBytes)
{
    // Past this test text[maxBytes] exists, so the loop may look at the first byte to be dropped.
    // With the bytes 61 C3 A9 and a limit of 2 it sees A9, steps back to C3 and keeps only 61.
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Back over continuation bytes so that no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// The first match wins. The pointer refers into splits and must not be kept across changes to that
// container.
const TrackSplit* TrackDefinition::findSplit(TrackPathKind kind) const
{
    for (const TrackSplit& split : splits) {
        if (split.kind == kind)
            return &split;
    }
    return nullptr;
}

// A combined start/finish line takes precedence over a separate start; null means that the track
// has neither.
const TrackSplit* TrackDefinition::startLine() const
{
    if (const TrackSplit* split = findSplit(TrackPathKind::StartFinish))
        return split;
    return findSplit(TrackPathKind::Start);
}

GeoPoint TrackDefinition::startPosition() const
{
    const TrackSplit* split = startLine();
    return split != nullptr ? split->centre : GeoPoint{};
}

std::shared_ptr<TrackDefinition> TrackDefinition::load(const zarn::String& path, const TrackIconMaker& iconMaker)
{
    auto track = std::make_shared<TrackDefinition>();
    track->name = zarn::fileStemAll(path);
    track->sourcePath = path;
    // Taken before the content is read: if the file changes during the load, the stored time is
    // the older one and TrackLoader's next comparison sees a difference.
    track->sourceFileTime = zarn::readFileTime(path);
    if (zarn::hasExtensionNoCase(path, u"kmz"))
        track->loadKmz(path);
    else
        track->loadKml(path);
    track->complete(iconMaker);
    return track;
}

void TrackDefinition::loadKmz(const zarn::String& path)
{
    // The text the format gives, then what is wrong.
    const auto fail = [](const zarn::String& why) {
        throw zarn::Exception(zarn::translate(u"Failed to unzip kmz file.").str() + u" " + why);
    };
    zarn::ZipReader zip;
    if (!zip.open(path))
        fail(zip.lastError());
    if (zip.entryCount() == 0)
        fail(zarn::translate(u"The zip archive has no entries."));
    // Declared outside the block below, so the output file is closed before this guard removes it,
    // also when fail() throws.
    zarn::ScopedFileRemoval temporary{zarn::GenerateTemporaryFileName(u"kml", {})};
    const auto unwritable = [&](int err) {
        fail(zarn::translate(u"The temporary file \"%0\" cannot be written: %1.")
                 .arg(temporary.path)
                 .arg(zarn::systemErrorText(err))
                 .str());
    };
    {
        std::ofstream file(std::filesystem::path(zarn::toUtf8(temporary.path)), std::ios::binary | std::ios::trunc);
        if (!file)
            unwritable(errno);
        KmzCappedBuffer capped(*file.rdbuf(), kMaxKmlBytes);
        std::ostream out(&capped);
        const bool extracted = zip.extractFirst(out);
        // Asked first, because hitting the cap also makes the extraction fail and would otherwise
        // be reported as a zip or write error.
        if (capped.capped())
            fail(zarn::translate(u"Its first entry is larger than %0 bytes, the most a track file may hold.")
                     .arg(kMaxKmlBytes)
                     .str());
        if (!extracted && !zip.lastError().empty())
            fail(zip.lastError());
        if (!extracted || !out.flush() || !file.flush())
            unwritable(errno);
    }
    zip.close();
    loadKml(temporary.path);
}

void TrackDefinition::loadKml(const zarn::String& path)
{
    // Exactly kMaxKmlBytes is still accepted, the same limit that the KMZ extraction applies.
    if (zarn::fileSizeOrZero(path) > kMaxKmlBytes)
        throw zarn::Exception(zarn::translate(u"Failed to parse kml file."));
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(path, bytes);
    parseKml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TrackDefinition::parseKml(std::string_view bytes)
{
    // A UTF-8 byte-order mark, which XML allows before the document, is no
    // part of it: texts are read as UTF-8 anyway.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    KmlParser parser(*this);
    KmlTokenizer tokenizer(parser);
    // An empty text, or one cut short inside an element, is no KML document;
    // nor is one that ends before its root element is whole, as a file cut
    // inside the root's start tag does: only content after a complete tag
    // leaves the tokenizer in Content or Text.
    const bool whole = tokenizer.feedAll(bytes) && tokenizer.depth() == 0 &&
                       (tokenizer.state() == KmlTokenizer::Content || tokenizer.state() == KmlTokenizer::Text);
    // Tested after the byte-order mark is gone, so a file holding nothing else fails too. What the
    // parser had already put into the track stays there; load() drops that track as the exception
    // passes.
    if (bytes.empty() || !whole)
        throw zarn::Exception(zarn::translate(u"Failed to parse kml file."));
}

void TrackDefinition::complete(const TrackIconMaker& iconMaker)
{
    const TrackSplit* start = startLine();
    if (start == nullptr)
        throw zarn::Exception(zarn::translate(u"Track must have a start or start/finish split."));
    // The start line found above proves that splits is not empty, so front() is valid even without
    // outline points.
    const GeoPoint reference = outlinePoints.empty() ? splits.front().first : outlinePoints.front();
    const LocalProjection projection(Ellipsoid(), reference);

    auto made = std::make_shared<TrackOutline>();
    bool bounded = false;
    const auto widen = [&](const std::array<double, 2>& p) {
        // The first point sets all four bounds, so that the initial values of the outline cannot
        // count as a point. After (5, 2) and (-3, 7), east spans -3 to 5 and north 2 to 7.
        if (!bounded) {
            made->minEast = made->maxEast = p[0];
            made->minNorth = made->maxNorth = p[1];
            bounded = true;
            return;
        }
        made->minEast = std::min(made->minEast, p[0]);
        made->maxEast = std::max(made->maxEast, p[0]);
        made->minNorth = std::min(made->minNorth, p[1]);
        made->maxNorth = std::max(made->maxNorth, p[1]);
    };
    if (!outlinePoints.empty()) {
        TrackOutlinePath path;
        path.kind = TrackPathKind::Outline;
        for (const GeoPoint& point : outlinePoints) {
            path.points.push_back(projection.project(point));
            widen(path.points.back());
        }
        made->addPath(std::move(path));
    }
    // Geometry is worked out in the same pass because path.normal copies the result.
    for (TrackSplit& split : splits) {
        split.computeGeometry(projection);
        TrackOutlinePath path;
        path.kind = split.kind;
        path.points.push_back(projection.project(split.first));
        path.points.push_back(projection.project(split.second));
        path.normal = split.normal;
        widen(path.points[0]);
        widen(path.points[1]);
        made->addPath(std::move(path));
    }
    outline = made;
    if (iconMaker)
        icon = iconMaker(outline);

    // The summary uses centre and course, which computeGeometry() has set only by now.
    const TrackSplit& line = *startLine();
    zarn::String course;
    zarn::String::formatDouble(line.course * 180.0 / std::numbers::pi, 'f', 0, course);
    summary = name + u"\n" +
              zarn::format(u"%0 %1, Course: %2\u00b0")
                  .arg(zarn::geo::latitudeText(line.centre.latitude))
                  .arg(zarn::geo::longitudeText(line.centre.longitude))
                  .arg(course)
                  .str();
}

} // namespace tracks
