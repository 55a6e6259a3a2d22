// JSON text of variants: writing, and building variants from the JSON reader.

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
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
    // JSON has no NaN or infinity; a number past a double's range reads
    // back as infinity, so that a value read from "1e999" is written again.
    if (std::isnan(value))
        return u"null";
    if (std::isinf(value))
        return value > 0 ? u"1e999" : u"-1e999";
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
    // The root replaces the target whatever it held before, a list included.
    if (!rootPlaced_) {
        rootPlaced_ = true;
        return nullptr;
    }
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
        // Keys in order, as every map is written, go straight to the end.
        String key = fromUtf8(text);
        Variant& entry = map->empty() || std::prev(map->end())->first < key
                             ? map->emplace_hint(map->end(), std::move(key), Variant())->second
                             : (*map)[std::move(key)];
        // A repeated key starts afresh: a list it held must not take the new value in.
        entry.setEmpty();
        stack_.push_back(&entry);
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

struct TextPosition {
    int32_t line = 1;
    int32_t column = 0;
};

// The place of a UTF-8 byte offset in the caller's UTF-16 text: a line feed
// starts a new line, a carriage return takes no column, any other character
// takes its UTF-16 units.
TextPosition positionOf(const std::string& utf8, uint64_t offset)
{
    const size_t end = static_cast<size_t>(std::min<uint64_t>(offset, utf8.size()));
    TextPosition at;
    for (size_t i = 0; i < end; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == '\n') {
            ++at.line;
            at.column = 0;
        } else if (b != '\r' && (b & 0xC0) != 0x80) {
            at.column += b >= 0xF0 ? 2 : 1; // four-byte forms are surrogate pairs
        }
    }
    return at;
}

} // namespace

VariantJsonBuilder::ParseResult VariantJsonBuilder::parse(Variant& target, const char16_t* first,
                                                          const char16_t* end)
{
    using namespace parsers::lang_jsonx;

    stack_.clear();
    stack_.push_back(&target);
    rootPlaced_ = false;
    error_ = false;
    errorMessage_.clear();
    message_.clear();

    // The dialect reader rather than the byte tokenizer: variants nest to 512
    // levels (the tokenizer stops at 64) and settings hold bare words, "+7",
    // "0b101", "1e5" and comment-only texts, which the tokenizer refuses.
    // The reader takes UTF-8, so every character of the text reaches it whole.
    const std::string utf8 = toUtf8(std::u16string_view(first, static_cast<size_t>(end - first)));
    parsers::SourceStack source;
    source.pushText(std::vector<char>(utf8.begin(), utf8.end()));
    JsonReader reader(source);
    reader.setThrowMode(false);

    int32_t status = 0;
    bool located = false;
    parsers::SourceLocation where;
    try {
        while (reader.readNext()) {
            const JsonReader::Token& token = reader.lastToken();
            int event = -1;
            int valueKind = 0;
            switch (token.kind) {
            case BeginObject: event = ObjectBegin; break;
            case EndObject: event = ObjectEnd; break;
            case BeginArray: event = ArrayBegin; break;
            case EndArray: event = ArrayEnd; break;
            case parsers::lang_jsonx::Key: event = Key; break;
            case StringLiteral:
            case Identifier: // a bare word is a text
                event = Value;
                valueKind = ValueString;
                break;
            case IntegerLiteral:
            case DoubleLiteral:
                event = Value;
                valueKind = ValueNumber;
                break;
            case True:
                event = Value;
                valueKind = ValueTrue;
                break;
            case False:
                event = Value;
                valueKind = ValueFalse;
                break;
            case Null:
                event = Value;
                valueKind = ValueNull;
                break;
            default: break;
            }
            onToken(event, valueKind, JsonReader::tokenText(token));
            if (error_) {
                where = reader.locate(token);
                located = true;
                if (!errorMessage_.empty()) {
                    status = parsers::errc::kSyntaxError;
                    message_ = fromUtf8(errorMessage_);
                } else {
                    status = parsers::errc::kUnexpectedSymbol;
                    message_ = fromUtf8(std::string("Unexpected symbol: ") + symbolName(token.kind) + " \"" +
                                        token.range.text() + "\".");
                }
                break;
            }
        }
    } catch (const parsers::EncodingException& e) {
        status = parsers::errc::kUnicodeEncoding;
        message_ = fromUtf8(e.cause());
        where = reader.currentLocation();
        located = where.line != 0;
    }
    if (status == 0 && !reader.ok()) {
        const parsers::ErrorInfo& info = reader.errorInfo();
        status = info.code != 0 ? info.code : parsers::errc::kSyntaxError;
        message_ = fromUtf8(info.message);
        where = info.location;
        located = where.line != 0;
    }

    const TextPosition at = positionOf(utf8, located ? where.offset : utf8.size());
    return {status, at.line, at.column};
}

Variant::JsonTextResult Variant::fromJsonText(Variant& target, const String& text)
{
    // Built aside, so that a failed read leaves the target as it was.
    Variant result;
    VariantJsonBuilder builder;
    const auto parsed = builder.parse(result, text.data(), text.data() + text.size());

    JsonTextResult outcome;
    if (!parsed.ok()) {
        outcome.code = parsed.status;
        outcome.message = builder.message();
        outcome.line = static_cast<uint32_t>(parsed.line);
        outcome.column = static_cast<uint32_t>(parsed.column) + 1;
        return outcome;
    }
    // Only comments or white space: no document, nothing to take.
    if (!result.isEmpty())
        target = std::move(result);
    return outcome;
}

} // namespace zarn
