/*
 * Builds a track from the element and text events of a KML document. Two stacks follow the
 * nesting: the open element names, and one record for each open Placemark. Text is sorted by its
 * two innermost elements, so Folder texts go straight to the track while Placemark texts wait in
 * the record. When a Placemark closes, its record becomes either the outline or a timing line, and
 * malformed nesting or coordinates end the parse with an exception.
 */
#include "tracks/model/KmlParser.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <numbers>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"

namespace tracks {

namespace {

// Compares without regard to ASCII case and without the locale, so "placemark" and "Placemark" are
// the same element. Bytes outside A to Z must match exactly.
bool kmlNameIs(std::string_view name, std::string_view wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char a = name[i];
        char b = wanted[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool kmlCoordinateSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Folder texts: cut at a NUL and trimmed of white space, as the wide
// white-space test sees single bytes.
std::string_view kmlTrimFolderText(std::string_view range)
{
    range = range.substr(0, range.find('\0'));
    const auto space = [](char c) { return std::iswspace(static_cast<unsigned char>(c)) != 0; };
    while (!range.empty() && space(range.front()))
        range.remove_prefix(1);
    while (!range.empty() && space(range.back()))
        range.remove_suffix(1);
    return range;
}

zarn::String kmlText(std::string_view range) { return zarn::fromUtf8(decodeXmlReferences(range)); }

// A number from the field's first 63 characters, trailing characters
// ignored; std::from_chars so that the user's locale has no say.
bool kmlReadNumber(std::string_view field, double& value)
{
    field = field.substr(0, 63);
    while (!field.empty() && kmlCoordinateSpace(field.front()))
        field.remove_prefix(1);
    // std::from_chars takes a leading minus but not a plus, so the plus is removed here.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    // Success needs at least one converted character, not the whole field: "500m" reads as 500. On
    // failure the caller's value cannot be relied on.
    return result.ec == std::errc() && result.ptr != field.data();
}

} // namespace

// Replaces the five named XML references and numeric ones in a single pass, so text that results
// from a replacement is not decoded again: "&amp;lt;" becomes "&lt;", not "<".
std::string decodeXmlReferences(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const size_t semi = text.find(';', amp + 1);
        // References are short; a lone '&' stays as written.
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view name = text.substr(amp + 1, semi - amp - 1);
        uint32_t code = 0;
        bool ok = false;
        if (name == "amp") {
            code = '&', ok = true;
        } else if (name == "lt") {
            code = '<', ok = true;
        } else if (name == "gt") {
            code = '>', ok = true;
        } else if (name == "quot") {
            code = '"', ok = true;
        } else if (name == "apos") {
            code = '\'', ok = true;
        } else if (name.size() >= 2 && name[0] == '#') {
            // Decimal unless a lower-case x follows the '#': "&#65;" and "&#x41;" both give 'A'.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // All the digits must be used up, and the value must be a code point that UTF-8 can
            // carry: not NUL, not a surrogate, not above 0x10FFFF. A number too large for code
            // fails through result.ec.
            ok = !digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size() &&
                 code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        // An unknown reference is kept as written. Only the '&' is consumed, so the text after it
        // is scanned again and a real reference further on is still found.
        if (!ok) {
            out += '&';
            i = amp + 1;
            continue;
        }
        zarn::utf8::appendCodePoint(out, static_cast<char32_t>(code));
        i = semi + 1;
    }
    return out;
}

// Each Placemark pushes a record of its own, so a nested one cannot overwrite the fields of the
// one around it. endElement pops the two stacks in step.
void KmlParser::startElement(std::string_view name)
{
    openElements_.push_back(name);
    if (kmlNameIs(name, "Placemark"))
        placemarks_.emplace_back();
}

// Closes the innermost element. An empty name stands for a tag such as <name/>, which has no
// closing name to compare and so matches whatever is open.
void KmlParser::endElement(std::string_view name)
{
    if (openElements_.empty())
        throw zarn::Exception(zarn::translate(u"Unexpected end of %1.").arg(zarn::fromUtf8(name)));
    const std::string_view open = openElements_.back();
    openElements_.pop_back();
    if (!name.empty() && !kmlNameIs(name, open))
        throw zarn::Exception(zarn::translate(u"Mismatched closing tag %1.").arg(zarn::fromUtf8(name)));
    if (kmlNameIs(open, "Placemark")) {
        if (placemarks_.empty())
            throw zarn::Exception(zarn::translate(u"Unexpected end of Placemark."));
        // The record is complete only now, since name and coordinates may come in either order
        // inside the Placemark.
        readTrack(placemarks_.back());
        placemarks_.pop_back();
    }
}

// Looks at the last two open elements only. A name inside a Style inside a Placemark therefore
// does not count as the name of the Placemark.
bool KmlParser::innermostAre(std::string_view child, std::string_view parent) const
{
    const size_t n = openElements_.size();
    return n >= 2 && kmlNameIs(openElements_[n - 1], child) && kmlNameIs(openElements_[n - 2], parent);
}

bool KmlParser::isLineString() const
{
    // LineString need not be a direct child of Placemark, so its presence on the element stack
    // proves nothing about placemarks_; the record must be checked before back() is used.
    return !placemarks_.empty() && innermostAre("coordinates", "LineString");
}

void KmlParser::text(std::string_view range)
{
    if (innermostAre("name", "Folder")) {
        track_.name = kmlText(kmlTrimFolderText(range));
    } else if (innermostAre("description", "Folder")) {
        track_.description = kmlText(kmlTrimFolderText(range));
    } else if (innermostAre("name", "Placemark")) {
        // An open Placemark element always has a record, so back() is valid here. The text is
        // stored raw; toSplit decodes it later.
        placemarks_.back().name = range;
    } else if (innermostAre("description", "Placemark")) {
        placemarks_.back().description = range;
    } else if (isLineString()) {
        placemarks_.back().coordinates = parseCoordinates(range);
    }
}

void KmlParser::readTrack(KmlPlacemark& placemark)
{
    // Placemarks without line coordinates, such as plain markers, are skipped before any rule
    // about names or point counts applies.
    if (placemark.coordinates.empty())
        return;
    // Unlike element names, this comparison is exact and made on the undecoded text, so "track" is
    // handled as a timing line.
    if (placemark.name == "Track") {
        // Moving the points out is fine because endElement drops the record straight afterwards.
        track_.outlinePoints = std::move(placemark.coordinates);
        // The limit counts UTF-8 bytes, not characters: a name of ten two-byte letters counts as
        // 20.
        if (zarn::toUtf8(track_.name).size() > TrackDefinition::kMaxNameBytes)
            throw zarn::Exception(zarn::translate(u"Track name is too long (max %0 Utf-8 encoded length).")
                                      .arg(static_cast<int>(TrackDefinition::kMaxNameBytes)));
        return;
    }
    TrackSplit split = placemark.toSplit();
    // A line whose name maps to no known kind is left out without an error.
    if (split.kind != TrackPathKind::None)
        track_.splits.push_back(std::move(split));
}

TrackSplit KmlPlacemark::toSplit() const
{
    // Checked before the name is looked at, so a line of unknown kind must also have two points.
    if (coordinates.size() != 2)
        throw zarn::Exception(zarn::translate(u"Start/Finish/Split lines must have exactly two points."));
    TrackSplit split;
    split.first = coordinates[0];
    split.second = coordinates[1];
    split.name = kmlText(name);
    split.description = kmlText(description);
    split.kind = splitKindFromName(split.name);
    return split;
}

// Splits the text into "longitude,latitude[,altitude]" tuples and returns them in document order,
// in radians. Empty text gives an empty list; one bad tuple rejects the whole list.
std::deque<GeoPoint> KmlParser::parseCoordinates(std::string_view text)
{
    std::deque<GeoPoint> points;
    size_t pos = 0;
    while (true) {
        // KML parts tuples at any run of white space: line breaks and
        // indentation as mapping tools write them.
        while (pos < text.size() && kmlCoordinateSpace(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        size_t end = pos;
        while (end < text.size() && !kmlCoordinateSpace(text[end]))
            ++end;
        const std::string_view tuple = text.substr(pos, end - pos);
        pos = end;
        // For "11.5,48.1,520" c1 is 4, leaving "48.1,520"; c2 is then 4 within that rest, which
        // gives latitude 48.1 and altitude 520. Anything after a third comma is ignored.
        const size_t c1 = tuple.find(',');
        const std::string_view lonField = tuple.substr(0, c1);
        std::string_view latField;
        std::string_view altField;
        if (c1 != std::string_view::npos) {
            const std::string_view rest = tuple.substr(c1 + 1);
            const size_t c2 = rest.find(',');
            latField = rest.substr(0, c2);
            if (c2 != std::string_view::npos)
                altField = rest.substr(c2 + 1).substr(0, rest.substr(c2 + 1).find(','));
        }
        // A tuple without a comma has an empty latitude and ends here.
        if (lonField.empty() || latField.empty())
            throw zarn::Exception(zarn::translate(u"Invalid coordinate: %1").arg(zarn::fromUtf8(text.substr(pos))));
        double latitude = 0;
        // std::from_chars also accepts "nan" and "inf", and a NaN would pass the range test, hence
        // isfinite.
        if (!kmlReadNumber(latField, latitude) || !std::isfinite(latitude) || std::abs(latitude) > 90.0)
            throw zarn::Exception(zarn::translate(u"Invalid latitude: %1").arg(zarn::fromUtf8(latField)));
        double longitude = 0;
        if (!kmlReadNumber(lonField, longitude) || !std::isfinite(longitude) || std::abs(longitude) > 180.0)
            throw zarn::Exception(zarn::translate(u"Invalid longitude: %1").arg(zarn::fromUtf8(lonField)));
        double altitude = 0;
        // Altitude is optional: a missing or unreadable one counts as zero instead of failing the
        // track.
        if (!kmlReadNumber(altField, altitude) || !std::isfinite(altitude))
            altitude = 0;
        constexpr double kRadians = std::numbers::pi / 180.0;
        // GeoPoint takes longitude first, the same order as the KML tuple; 90 degrees become pi /
        // 2.
        points.push_back({longitude * kRadians, latitude * kRadians, altitude});
    }
    return points;
}

} // namespace tracks
