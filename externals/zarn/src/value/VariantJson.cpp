// JSON text of variants: writing, and building variants from the JSON reader.

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "zarn/base/Format.h"
#include "zarn/markup/JsonException.h"
#include "zarn/markup/JsonReader.h"
#include "zarn/value/Variant.h"

namespace zarn {

static_assert(Variant::kMaxNesting == JsonReader::kMaxNesting, "one nesting limit for every reader of variants");

namespace {

void appendHex4(String& out, char16_t c)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(c >> shift) & 0xF];
}

// Doubles keep every digit in JSON so that settings read back the same value;
// the text always holds "." or "e" so that it reads back as a double.
String jsonDouble(double value, bool single, const String& plainText)
{
    if (!std::isfinite(value))
        return u"null"; // JSON has no NaN or infinity
    if (std::trunc(value) == value && std::fabs(value) < 9223372036854775808.0)
        return plainText;
    char buffer[64];
    const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                               : std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return String(text);
}

} // namespace

String escapeJsonText(const String& text)
{
    String out;
    out.reserve(text.size() + 2);
    for (const char16_t c : text) {
        switch (c) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default:
            // UTF-16 units, so characters above U+FFFF become surrogate pairs.
            if (c < 32 || c > 127)
                appendHex4(out, c);
            else
                out += c;
            break;
        }
    }
    return out;
}

bool Variant::writeJsonTo(String& out, bool strict) const
{
    switch (type_) {
    case TypeNull:
    case TypeEmpty: out += u"null"; return true;
    case TypeBool: out += p_.b ? u"true" : u"false"; return true;
    case TypeInt:
    case TypeUInt:
    case TypeHex: out += toString(); return true;
    case TypeDouble: out += jsonDouble(p_.d, false, toString()); return true;
    case TypeFloat: out += jsonDouble(p_.f, true, toString()); return true;
    case TypeInt64:
    case TypeUInt64:
    case TypeColour:
    case TypeString:
    case TypeUtf8:
    case TypeBytes:
        out += u'"';
        out += escapeJsonText(toString());
        out += u'"';
        return true;
    case TypeMap: {
        String text = u"{";
        bool first = true;
        for (const auto& [key, value] : *p_.map) {
            if (!first)
                text += u',';
            first = false;
            text += u'"';
            text += escapeJsonText(key);
            text += u"\":";
            if (!value.writeJsonTo(text, strict)) {
                if (strict)
                    return false;
                text += u"null"; // keeps the text readable
            }
        }
        text += u'}';
        out += text;
        return true;
    }
    case TypeList: {
        String text = u"[";
        bool first = true;
        for (const auto& value : *p_.list) {
            if (!first)
                text += u',';
            first = false;
            if (!value.writeJsonTo(text, strict)) {
                if (strict)
                    return false;
                text += u"null";
            }
        }
        text += u']';
        out += text;
        return true;
    }
    default: return false;
    }
}

String Variant::toJsonText(bool* ok) const
{
    String out;
    const bool good = writeJsonTo(out, ok != nullptr);
    if (ok)
        *ok = good;
    if (!good)
        out.clear();
    return out;
}

// --- building ---

Variant* VariantJsonBuilder::placeInList()
{
    Variant* current = stack_.back();
    if (Variant::List* list = current->asList()) {
        list->emplace_back();
        return &list->back();
    }
    return nullptr;
}

void VariantJsonBuilder::onToken(int event, int valueKind, std::string_view text)
{
    if (stack_.empty()) {
        error_ = true; // nothing left to fill: a second document
        return;
    }
    switch (event) {
    case ObjectBegin:
    case ArrayBegin: {
        if (Variant* element = placeInList())
            stack_.push_back(element);
        *stack_.back() = event == ObjectBegin ? Variant(Variant::Map{}) : Variant(Variant::List{});
        return;
    }
    case ObjectEnd:
    case ArrayEnd: stack_.pop_back(); return;
    case Key: {
        Variant::Map* map = stack_.back()->asMap();
        if (!map) {
            error_ = true;
            return;
        }
        stack_.push_back(&(*map)[fromUtf8(text)]);
        return;
    }
    case Value: {
        if (valueKind < ValueString || valueKind > ValueNull)
            throw JsonUnhandledValueType();
        Variant* element = placeInList();
        Variant& target = element ? *element : *stack_.back();
        switch (valueKind) {
        case ValueString: target = Variant(fromUtf8(text)); break;
        case ValueNumber:
            if (!setNumber(target, text)) {
                error_ = true;
                return;
            }
            break;
        case ValueTrue: target = Variant(true); break;
        case ValueFalse: target = Variant(false); break;
        default: target = Variant::null(); break;
        }
        if (!element)
            stack_.pop_back();
        return;
    }
    default: error_ = true; return;
    }
}

namespace {

// Whole-word integer parse with an optional base prefix; false on any stray
// character or overflow.
bool parseMagnitude(std::string_view digits, int base, uint64_t& value)
{
    if (digits.empty())
        return false;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

bool parseDouble(std::string_view text, double& value)
{
    // The C library's conversion, always with "." as the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    char* end = nullptr;
    value = strtod_l(copy.c_str(), &end, cLocale);
    return end == copy.c_str() + copy.size() && !copy.empty();
}

} // namespace

bool VariantJsonBuilder::setNumber(Variant& target, std::string_view text)
{
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    int base = 10;
    if (body.size() >= 2 && body[0] == '0') {
        switch (body[1]) {
        case 'x':
        case 'X': base = 16; break;
        case 'b':
        case 'B': base = 2; break;
        case 'o':
        case 'O': base = 8; break;
        default: break;
        }
        if (base != 10)
            body.remove_prefix(2);
    }

    if (base == 10 && text.find_first_of(".eE") != std::string_view::npos) {
        double value = 0.0;
        if (!parseDouble(text, value)) {
            errorMessage_ = toUtf8(translate(u"Failed to parse double value %0").arg(fromUtf8(text)).str());
            return false;
        }
        target = Variant(value);
        return true;
    }

    uint64_t magnitude = 0;
    constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;
    if (!parseMagnitude(body, base, magnitude) || (negative && magnitude > kMinMagnitude)) {
        errorMessage_ = toUtf8(translate(u"Failed to parse integer value %0").arg(fromUtf8(text)).str());
        return false;
    }
    if (!negative) {
        target = Variant(static_cast<unsigned long long>(magnitude));
        return true;
    }
    const int64_t value = magnitude == kMinMagnitude ? std::numeric_limits<int64_t>::min()
                                                     : -static_cast<int64_t>(magnitude);
    if (value >= std::numeric_limits<int32_t>::min())
        target = Variant(static_cast<int32_t>(value));
    else
        target = Variant(static_cast<long long>(value));
    return true;
}

// --- reading ---

namespace {

// Columns in UTF-16 units of the caller's text rather than in UTF-8 bytes.
uint32_t utf16Column(const std::string& utf8, uint64_t offset)
{
    const size_t end = static_cast<size_t>(std::min<uint64_t>(offset, utf8.size()));
    size_t lineStart = 0;
    if (end > 0) {
        const size_t lineFeed = utf8.rfind('\n', end - 1);
        if (lineFeed != std::string::npos)
            lineStart = lineFeed + 1;
    }
    uint32_t units = 0;
    for (size_t i = lineStart; i < end; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1; // four-byte forms are surrogate pairs
    }
    return units + 1;
}

} // namespace

Variant::JsonTextResult Variant::fromJsonText(Variant& target, const String& text)
{
    using namespace parsers::lang_jsonx;

    const std::string utf8 = toUtf8(text);
    parsers::SourceStack source;
    source.pushText(std::vector<char>(utf8.begin(), utf8.end()));
    JsonReader reader(source);
    reader.setThrowMode(false);

    // Built aside, so that a failed read leaves the target as it was.
    Variant result;
    VariantJsonBuilder builder(result);
    bool anyEvent = false;

    JsonTextResult outcome;
    parsers::SourceLocation where;
    try {
        while (reader.readNext()) {
            anyEvent = true;
            const JsonReader::Token& token = reader.lastToken();
            int event = -1;
            int valueKind = 0;
            switch (token.kind) {
            case BeginObject: event = VariantJsonBuilder::ObjectBegin; break;
            case EndObject: event = VariantJsonBuilder::ObjectEnd; break;
            case BeginArray: event = VariantJsonBuilder::ArrayBegin; break;
            case EndArray: event = VariantJsonBuilder::ArrayEnd; break;
            case Key: event = VariantJsonBuilder::Key; break;
            case StringLiteral:
            case Identifier: // a bare word is a text
                event = VariantJsonBuilder::Value;
                valueKind = VariantJsonBuilder::ValueString;
                break;
            case IntegerLiteral:
            case DoubleLiteral:
                event = VariantJsonBuilder::Value;
                valueKind = VariantJsonBuilder::ValueNumber;
                break;
            case True:
                event = VariantJsonBuilder::Value;
                valueKind = VariantJsonBuilder::ValueTrue;
                break;
            case False:
                event = VariantJsonBuilder::Value;
                valueKind = VariantJsonBuilder::ValueFalse;
                break;
            case Null:
                event = VariantJsonBuilder::Value;
                valueKind = VariantJsonBuilder::ValueNull;
                break;
            default: break;
            }
            builder.onToken(event, valueKind, JsonReader::tokenText(token));
            if (builder.error()) {
                where = reader.locate(token);
                if (!builder.errorMessage().empty()) {
                    outcome.code = parsers::errc::kSyntaxError;
                    outcome.message = fromUtf8(builder.errorMessage());
                } else {
                    outcome.code = parsers::errc::kUnexpectedSymbol;
                    outcome.message = fromUtf8(std::string("Unexpected symbol: ") + symbolName(token.kind) +
                                               " \"" + token.range.text() + "\".");
                }
                break;
            }
        }
    } catch (const parsers::EncodingException& e) {
        outcome.code = parsers::errc::kUnicodeEncoding;
        outcome.message = fromUtf8(e.cause());
        where = reader.currentLocation();
    }
    if (outcome.code == 0 && !reader.ok()) {
        const parsers::ErrorInfo& info = reader.errorInfo();
        outcome.code = info.code;
        outcome.message = fromUtf8(info.message);
        where = info.location;
    }

    if (outcome.code != 0) {
        if (where.line != 0) {
            outcome.line = where.line;
            outcome.column = utf16Column(utf8, where.offset);
        }
        return outcome;
    }
    if (anyEvent)
        target = std::move(result);
    return outcome;
}

} // namespace zarn
