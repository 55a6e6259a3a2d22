#include "zarncom/extension/JsonFields.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "zarn/base/Format.h"

namespace zarncom {

using namespace zarn::parsers::lang_jsonx;

namespace {

// The first 63 characters, as the C library reads numbers.
std::string jsonFieldsHead(std::string_view text) { return std::string(text.substr(0, 63)); }

bool jsonFieldsIsPlain(Symbol kind)
{
    return kind == IntegerLiteral || kind == DoubleLiteral || kind == StringLiteral || kind == True ||
           kind == False || kind == Null || kind == Identifier;
}

bool jsonFieldsEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Consumes one plain value, or raises the error for Value.
bool jsonFieldsReadPlain(zarn::JsonReader& reader)
{
    if (!reader.ok())
        return false;
    if (jsonFieldsIsPlain(reader.currentToken().kind) && reader.readValue())
        return true;
    reader.raiseExpected(Value);
    return false;
}

std::string jsonFieldsTranslated(const char16_t* text, std::string_view arg)
{
    return zarn::toUtf8(zarn::translate(text).arg(zarn::fromUtf8(arg)).str());
}

template <typename T>
bool jsonFieldsReadXY(zarn::JsonReader& reader, T& out, double T::*first, double T::*second, std::string_view k1,
                      std::string_view k1Short, std::string_view k2, std::string_view k2Short)
{
    if (!reader.ok())
        return false;
    if (reader.beginObject()) {
        while (!reader.endObject()) {
            if (json::readRealField(reader, k1, out.*first) || json::readRealField(reader, k1Short, out.*first) ||
                json::readRealField(reader, k2, out.*second) || json::readRealField(reader, k2Short, out.*second))
                continue;
            json::skipEntry(reader);
        }
        return reader.ok();
    }
    if (reader.beginArray()) {
        if (!reader.expectNumber())
            return false;
        out.*first = tokenAsDouble(reader);
        if (!reader.expectNumber())
            return false;
        out.*second = tokenAsDouble(reader);
        while (!reader.endArray()) {
            if (!reader.skipValue()) {
                reportError(reader, "Expected value", zarn::parsers::errc::kSyntaxError);
                return false;
            }
        }
        return reader.ok();
    }
    reader.raiseExpected(ObjectOrArray);
    return false;
}

} // namespace

double tokenAsDouble(const zarn::JsonReader& reader)
{
    const zarn::JsonReader::Token& token = reader.lastToken();
    switch (token.kind) {
    case IntegerLiteral:
    case DoubleLiteral:
    case StringLiteral: {
        const std::string head = jsonFieldsHead(reader.tokenView());
        return std::strtod(head.c_str(), nullptr);
    }
    case True: return 1.0;
    case False:
    case Null: return 0.0;
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

bool tokenAsBool(const zarn::JsonReader& reader)
{
    const zarn::JsonReader::Token& token = reader.lastToken();
    switch (token.kind) {
    case IntegerLiteral: {
        const std::string head = jsonFieldsHead(reader.tokenView());
        return std::strtoll(head.c_str(), nullptr, 0) != 0;
    }
    case DoubleLiteral: {
        const std::string head = jsonFieldsHead(reader.tokenView());
        return std::strtod(head.c_str(), nullptr) != 0.0;
    }
    case True: return true;
    default: return false;
    }
}

ReaderBookmark savePosition(const zarn::JsonReader& reader) { return reader.bookmark(); }

void restorePosition(zarn::JsonReader& reader, const ReaderBookmark& bookmark) { reader.restore(bookmark); }

void reportError(zarn::JsonReader& reader, const std::string& message, int32_t code)
{
    if (reader.ok())
        reader.reportAt(reader.currentToken(), message, code);
}

void reportError(zarn::JsonReader& reader, int32_t code) { reportError(reader, std::string(), code); }

std::string patternToRegex(std::string_view pattern)
{
    std::string out;
    out.reserve(pattern.size() * 2);
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c != '$') {
            if (std::strchr("()*+.?[\\]^{|}", c) != nullptr && c != '\0')
                out += '\\';
            out += c;
            continue;
        }
        if (i >= pattern.size()) {
            out += "\\$";
            break;
        }
        const char e = pattern[i++];
        switch (e) {
        case '*': out += "(.*)"; break;
        case '+': out += "(.+)"; break;
        case 'N': out += "(\\d+)"; break;
        case '$': out += "\\$"; break;
        case '{': {
            // A raw part up to its closing brace; braces inside nest.
            int depth = 0;
            while (i < pattern.size()) {
                const char r = pattern[i++];
                if (r == '\\') {
                    out += r;
                    if (i < pattern.size())
                        out += pattern[i++];
                } else if (r == '{') {
                    ++depth;
                    out += r;
                } else if (r == '}') {
                    if (depth == 0)
                        break;
                    --depth;
                    out += r;
                } else {
                    out += r;
                }
            }
            break;
        }
        default:
            out += "\\$";
            out += e;
            break;
        }
    }
    return out;
}

namespace json {

bool readString(zarn::JsonReader& reader, std::string& out)
{
    if (!jsonFieldsReadPlain(reader))
        return false;
    out = reader.tokenText();
    return true;
}

bool readWideString(zarn::JsonReader& reader, zarn::String& out)
{
    if (!jsonFieldsReadPlain(reader))
        return false;
    out = zarn::fromUtf8(reader.tokenView());
    return true;
}

bool readDouble(zarn::JsonReader& reader, double& out)
{
    if (!jsonFieldsReadPlain(reader))
        return false;
    out = tokenAsDouble(reader);
    return true;
}

bool readInt(zarn::JsonReader& reader, int32_t& out)
{
    double value = 0;
    if (!readDouble(reader, value))
        return false;
    if (std::isnan(value))
        out = 0;
    else if (value >= 2147483647.0)
        out = std::numeric_limits<int32_t>::max();
    else if (value <= -2147483648.0)
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(value);
    return true;
}

bool readBool(zarn::JsonReader& reader, bool& out)
{
    if (!jsonFieldsReadPlain(reader))
        return false;
    out = tokenAsBool(reader);
    return true;
}

bool readColour(zarn::JsonReader& reader, Colour& out)
{
    std::string text;
    if (!readString(reader, text))
        return false;
    zarn::parseHexColour(zarn::fromUtf8(text), out);
    return true;
}

bool readSize(zarn::JsonReader& reader, Size& out)
{
    return jsonFieldsReadXY(reader, out, &Size::width, &Size::height, "width", "w", "height", "h");
}

bool readPoint(zarn::JsonReader& reader, Point& out)
{
    return jsonFieldsReadXY(reader, out, &Point::x, &Point::y, "x", "x", "y", "y");
}

bool readShape(zarn::JsonReader& reader, ShapeKind& out)
{
    std::string text;
    if (!readString(reader, text))
        return false;
    if (jsonFieldsEqualNoCase(text, "rect"))
        out = ShapeKind::Rect;
    else if (jsonFieldsEqualNoCase(text, "round_rect"))
        out = ShapeKind::RoundRect;
    else if (jsonFieldsEqualNoCase(text, "circle"))
        out = ShapeKind::Circle;
    return true;
}

bool readPinDirection(zarn::JsonReader& reader, PinDirection& out)
{
    std::string text;
    if (!readString(reader, text))
        return false;
    if (jsonFieldsEqualNoCase(text, "I"))
        out = PinDirection::Input;
    else if (jsonFieldsEqualNoCase(text, "O"))
        out = PinDirection::Output;
    else if (jsonFieldsEqualNoCase(text, "IO"))
        out = PinDirection::InputOutput;
    else {
        // Reported where the text stands; only this document stops.
        reader.reportAt(reader.lastToken(), jsonFieldsTranslated(u"Unknown pin direction %0", text),
                        zarn::parsers::errc::kSyntaxError);
        return false;
    }
    return true;
}

bool readWirePattern(zarn::JsonReader& reader, WirePattern& out)
{
    std::string text;
    if (!readString(reader, text))
        return false;
    if (jsonFieldsEqualNoCase(text, "solid") || jsonFieldsEqualNoCase(text, "S"))
        out = WirePattern::Solid;
    else if (jsonFieldsEqualNoCase(text, "diagonal") || jsonFieldsEqualNoCase(text, "D"))
        out = WirePattern::Diagonal;
    else if (jsonFieldsEqualNoCase(text, "transverse") || jsonFieldsEqualNoCase(text, "T"))
        out = WirePattern::Transverse;
    else if (jsonFieldsEqualNoCase(text, "longitudinal") || jsonFieldsEqualNoCase(text, "L"))
        out = WirePattern::Longitudinal;
    else if (jsonFieldsEqualNoCase(text, "line"))
        out = WirePattern::Line;
    else {
        reader.reportAt(reader.lastToken(), jsonFieldsTranslated(u"Unknown wire pattern %0", text),
                        zarn::parsers::errc::kSyntaxError);
        return false;
    }
    return true;
}

bool readExpression(zarn::JsonReader& reader, Expression& out)
{
    if (!readString(reader, out.text))
        return false;
    const zarn::JsonReader::Token& token = reader.lastToken();
    const zarn::parsers::SourceLocation location = reader.locate(token);
    out.fileName = location.fileName;
    out.line = location.line;
    out.column = location.column;
    out.spanStart = location.offset;
    out.spanEnd = location.offset + token.range.size();
    return true;
}

void skipEntry(zarn::JsonReader& reader)
{
    if (!reader.ok())
        return;
    if (!reader.readKey()) {
        reader.raiseExpected(Key);
        return;
    }
    skipValue(reader);
}

void skipValue(zarn::JsonReader& reader)
{
    if (reader.ok() && !reader.skipValue())
        reader.raiseExpected(Value);
}

bool readStringField(zarn::JsonReader& reader, std::string_view key, std::string& out)
{
    if (!reader.matchKey(key))
        return false;
    readString(reader, out);
    return true;
}

bool readRealField(zarn::JsonReader& reader, std::string_view key, double& out)
{
    if (!reader.matchKey(key))
        return false;
    readDouble(reader, out);
    return true;
}

bool readIntField(zarn::JsonReader& reader, std::string_view key, int32_t& out)
{
    if (!reader.matchKey(key))
        return false;
    readInt(reader, out);
    return true;
}

bool readOptionalIntField(zarn::JsonReader& reader, std::string_view key, std::optional<int32_t>& out)
{
    if (!reader.matchKey(key))
        return false;
    if (reader.readNull()) {
        out.reset();
        return true;
    }
    if (!out)
        out = 0;
    readInt(reader, *out);
    return true;
}

bool readSizeField(zarn::JsonReader& reader, std::string_view key, Size& out)
{
    if (!reader.matchKey(key))
        return false;
    readSize(reader, out);
    return true;
}

bool readPointField(zarn::JsonReader& reader, std::string_view key, Point& out)
{
    if (!reader.matchKey(key))
        return false;
    readPoint(reader, out);
    return true;
}

bool readStringArrayField(zarn::JsonReader& reader, std::string_view key, std::vector<std::string>& out)
{
    if (!reader.matchKey(key))
        return false;
    readEach(reader, [&] {
        std::string text;
        if (readString(reader, text))
            out.push_back(std::move(text));
    });
    return true;
}

bool readWideStringArrayField(zarn::JsonReader& reader, std::string_view key, std::vector<zarn::String>& out)
{
    if (!reader.matchKey(key))
        return false;
    readEach(reader, [&] {
        zarn::String text;
        if (readWideString(reader, text))
            out.push_back(std::move(text));
    });
    return true;
}

} // namespace json

} // namespace zarncom
