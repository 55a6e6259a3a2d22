#pragma once
// The reading layer of ECU definition extensions over zarn::JsonReader: the
// last token as a number or a flag, going back to a saved place, errors at
// the reader's place, one reader per value shape and one field reader per
// shape that reads a member only when it carries the wanted key. Once the
// reader has stopped on an error, none of them does anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/markup/JsonReader.h"
#include "zarn/text/ColourText.h"

namespace zarncom {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

using Colour = zarn::Rgba;

enum class ShapeKind : int32_t { None = 0, Rect = 1, RoundRect = 2, Circle = 3 };
enum class PinDirection : int32_t { Input = 0, Output = 1, InputOutput = 2, Unset = 3 };
enum class WirePattern : int32_t { Solid = 0, Diagonal = 1, Transverse = 2, Longitudinal = 3, Line = 4 };

// A formula text and where it stands in its file, so that messages about it
// point into the extension file.
struct Expression {
    std::string text;
    std::string fileName;
    uint32_t line = 0;
    uint32_t column = 0;
    uint64_t spanStart = 0;
    uint64_t spanEnd = 0;
};

// strtod of a number's or a string's first 63 characters; true 1, false and
// null 0; any other token NaN. The token is the one read last.
double tokenAsDouble(const zarn::JsonReader& reader);
// An integer: not 0; a real: strtod not 0 (NaN too); true: true; else false.
bool tokenAsBool(const zarn::JsonReader& reader);

using ReaderBookmark = zarn::JsonReader::Bookmark;
ReaderBookmark savePosition(const zarn::JsonReader& reader);
void restorePosition(zarn::JsonReader& reader, const ReaderBookmark& bookmark);
// The reader's parse error at the token it stands on; it stops.
void reportError(zarn::JsonReader& reader, const std::string& message, int32_t code);
void reportError(zarn::JsonReader& reader, int32_t code);

// The translation of a template pattern into an ECMAScript regular
// expression: "$N" (\d+), "$*" (.*), "$+" (.+), "${...}" copied as it is.
std::string patternToRegex(std::string_view pattern);

namespace json {

// One plain value each (string, number, true, false or null; anything else
// is the expected-symbol error for Value).
bool readString(zarn::JsonReader& reader, std::string& out);
bool readWideString(zarn::JsonReader& reader, zarn::String& out);
// Truncated toward zero; NaN reads as 0 and the rest saturates.
bool readInt(zarn::JsonReader& reader, int32_t& out);
bool readDouble(zarn::JsonReader& reader, double& out);
bool readBool(zarn::JsonReader& reader, bool& out);
// "#RRGGBB" or "#AARRGGBB"; any other text leaves the colour as it was.
bool readColour(zarn::JsonReader& reader, Colour& out);
// An object with width/w and height/h (x and y), or an array whose first two
// values are numbers.
bool readSize(zarn::JsonReader& reader, Size& out);
bool readPoint(zarn::JsonReader& reader, Point& out);
// "rect", "round_rect", "circle" in any case; others leave it as it was.
bool readShape(zarn::JsonReader& reader, ShapeKind& out);
// "I", "O", "IO" in any case; any other text is the error "Unknown pin
// direction %0" at the token, which stops the reader.
bool readPinDirection(zarn::JsonReader& reader, PinDirection& out);
// "solid"/"S", "diagonal"/"D", "transverse"/"T", "longitudinal"/"L", "line";
// any other text is the error "Unknown wire pattern %0".
bool readWirePattern(zarn::JsonReader& reader, WirePattern& out);
bool readExpression(zarn::JsonReader& reader, Expression& out);
// One key and its value (the error for Key when the reader stands on none).
void skipEntry(zarn::JsonReader& reader);
void skipValue(zarn::JsonReader& reader);

// An array, or a single value counting as an array of one: each element.
template <typename ReadOne>
void readEach(zarn::JsonReader& reader, ReadOne&& readOne)
{
    if (!reader.ok())
        return;
    if (reader.beginArray()) {
        while (!reader.endArray())
            readOne();
    } else {
        readOne();
    }
}

// Each reads the member when the reader stands at the key, and answers
// whether it did.
bool readStringField(zarn::JsonReader& reader, std::string_view key, std::string& out);
bool readRealField(zarn::JsonReader& reader, std::string_view key, double& out);
bool readIntField(zarn::JsonReader& reader, std::string_view key, int32_t& out);
// null empties the optional.
bool readOptionalIntField(zarn::JsonReader& reader, std::string_view key, std::optional<int32_t>& out);
bool readSizeField(zarn::JsonReader& reader, std::string_view key, Size& out);
bool readPointField(zarn::JsonReader& reader, std::string_view key, Point& out);
// One text or an array of texts, appended.
bool readStringArrayField(zarn::JsonReader& reader, std::string_view key, std::vector<std::string>& out);
bool readWideStringArrayField(zarn::JsonReader& reader, std::string_view key, std::vector<zarn::String>& out);

} // namespace json

} // namespace zarncom
