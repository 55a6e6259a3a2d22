#include "zarn/markup/JsonValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <new>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/markup/JsonReader.h"
#include "zarn/markup/JsonTextWriter.h"

namespace zarn {

namespace {

// Arrays and objects inside one another are released by recursion this deep
// at most; deeper down a release takes its nested containers apart on a heap
// stack. Shallow values, the common case, pay nothing for it.
constexpr unsigned kReleaseRecursion = 32;
thread_local unsigned releaseDepth = 0;

bool isFilledContainer(const JsonValue& v) noexcept
{
    return (v.kind() == JsonValue::Array && !v.asArray().empty()) ||
           (v.kind() == JsonValue::Object && !v.asObject().empty());
}

// The range is checked before any conversion: converting a double the target
// cannot hold is undefined and may give a value that survives the round trip.
template <typename To, typename From>
bool convertExactly(From value, To& out) noexcept
{
    if constexpr (std::is_same_v<To, double>) {
        if constexpr (std::is_same_v<From, double>) {
            if (std::isnan(value))
                return false;
            out = value;
            return true;
        } else {
            // 2^63 and 2^64 are exact doubles; a rounded value may reach them.
            const double limit = std::is_signed_v<From> ? 9223372036854775808.0 : 18446744073709551616.0;
            const double converted = static_cast<double>(value);
            if (converted >= limit || static_cast<From>(converted) != value)
                return false;
            out = converted;
            return true;
        }
    } else if constexpr (std::is_same_v<From, double>) {
        if (!(value >= 0.0 && value <= static_cast<double>(std::numeric_limits<To>::max())))
            return false;
        const To converted = static_cast<To>(value);
        if (static_cast<double>(converted) != value)
            return false;
        out = converted;
        return true;
    } else {
        if (!std::in_range<To>(value))
            return false;
        out = static_cast<To>(value);
        return true;
    }
}

template <typename To>
void convertNumber(const JsonNumber& number, To& out)
{
    switch (number.kind) {
    case JsonNumber::Double:
        if (!convertExactly(number.d, out))
            throwNarrowCastError<To>(number.d);
        return;
    case JsonNumber::Signed:
        if (!convertExactly(number.i, out))
            throwNarrowCastError<To>(number.i);
        return;
    case JsonNumber::Unsigned:
        if (!convertExactly(number.u, out))
            throwNarrowCastError<To>(number.u);
        return;
    }
    throw std::logic_error("JsonNumber: Unhandled type");
}

} // namespace

void JsonNumber::get(uint16_t& out) const { convertNumber(*this, out); }
void JsonNumber::get(uint32_t& out) const { convertNumber(*this, out); }
void JsonNumber::get(double& out) const { convertNumber(*this, out); }

JsonValue::JsonValue(Kind kind) : kind_(Undefined), number_()
{
    switch (kind) {
    case Undefined:
    case Null: kind_ = kind; break;
    case Bool:
        kind_ = Bool;
        boolean_ = false;
        break;
    case Number:
        kind_ = Number;
        number_ = JsonNumber(0.0);
        break;
    case String: makeString(); break;
    case Array: makeArray(); break;
    case Object: makeObject(); break;
    default: throw JsonUnhandledType();
    }
}

JsonValue::JsonValue(std::string text) : kind_(String), text_(std::move(text)) {}

JsonValue::JsonValue(const JsonArray& array) : kind_(Array), array_(array) {}

JsonValue::JsonValue(const JsonObject& object) : kind_(Object), object_(object) {}

JsonValue::JsonValue(const JsonValue& other) : kind_(Undefined), number_()
{
    copyFrom(other);
    sourceOffset = other.sourceOffset;
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other) {
        // Copy first: other may live inside this value's payload, and then
        // clear() frees it; read nothing of other after that.
        JsonValue copy(other);
        clear();
        stealFrom(copy);
        sourceOffset = copy.sourceOffset;
    }
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    if (this != &other) {
        JsonValue taken(std::move(other));
        clear();
        stealFrom(taken);
    }
    return *this;
}

void JsonValue::releasePayload() noexcept
{
    switch (kind_) {
    case String: text_.~basic_string(); break;
    case Array:
    case Object:
        if (releaseDepth >= kReleaseRecursion)
            detachNested();
        ++releaseDepth;
        if (kind_ == Array)
            array_.~JsonArray();
        else
            object_.~JsonObject();
        --releaseDepth;
        break;
    default: break;
    }
    kind_ = Undefined;
}

// Moves every array or object with something in it out of this one onto a
// heap stack and releases them from there, each emptied the same way first,
// so that no depth of nesting reaches the call stack.
void JsonValue::detachNested() noexcept
{
    std::vector<JsonValue> pending;
    const auto detach = [&pending](JsonValue& parent) {
        const auto take = [&pending](JsonValue& child) {
            if (!isFilledContainer(child))
                return;
            try {
                pending.push_back(std::move(child));
            } catch (...) {
                // Out of memory: this one is released in place, by recursion.
            }
        };
        if (parent.kind_ == Array) {
            for (JsonValue& element : parent.array_)
                take(element);
        } else if (parent.kind_ == Object) {
            for (JsonMember& member : parent.object_)
                take(member.second);
        }
    };
    detach(*this);
    while (!pending.empty()) {
        JsonValue next = std::move(pending.back());
        pending.pop_back();
        detach(next);
    }
}

void JsonValue::copyFrom(const JsonValue& other)
{
    switch (other.kind_) {
    case Undefined:
    case Null: break;
    case Bool: boolean_ = other.boolean_; break;
    case Number: number_ = other.number_; break;
    case String: new (&text_) std::string(other.text_); break;
    case Array: new (&array_) JsonArray(other.array_); break;
    case Object: new (&object_) JsonObject(other.object_); break;
    default: throw JsonUnhandledType();
    }
    kind_ = other.kind_;
}

void JsonValue::stealPayload(JsonValue& other) noexcept
{
    switch (other.kind_) {
    case String:
        new (&text_) std::string(std::move(other.text_));
        other.text_.~basic_string();
        break;
    case Array:
        new (&array_) JsonArray(std::move(other.array_));
        other.array_.~JsonArray();
        break;
    case Object:
        new (&object_) JsonObject(std::move(other.object_));
        other.object_.~JsonObject();
        break;
    default: break;
    }
    kind_ = other.kind_;
    other.kind_ = Undefined;
    new (&other.number_) JsonNumber();
}

std::string& JsonValue::makeString()
{
    clear();
    new (&text_) std::string();
    kind_ = String;
    return text_;
}

JsonArray& JsonValue::makeArray()
{
    clear();
    new (&array_) JsonArray();
    kind_ = Array;
    return array_;
}

JsonObject& JsonValue::makeObject()
{
    clear();
    new (&object_) JsonObject();
    kind_ = Object;
    return object_;
}

bool JsonValue::asBool() const
{
    if (kind_ != Bool)
        throw JsonInvalidType();
    return boolean_;
}

const JsonNumber& JsonValue::asNumber() const
{
    if (kind_ != Number)
        throw JsonInvalidType();
    return number_;
}

const std::string& JsonValue::asString() const
{
    if (kind_ != String)
        throw JsonInvalidType();
    return text_;
}

JsonArray& JsonValue::asArray()
{
    if (kind_ != Array)
        throw JsonInvalidType();
    return array_;
}

const JsonArray& JsonValue::asArray() const
{
    if (kind_ != Array)
        throw JsonInvalidType();
    return array_;
}

JsonObject& JsonValue::asObject()
{
    if (kind_ != Object)
        throw JsonInvalidType();
    return object_;
}

const JsonObject& JsonValue::asObject() const
{
    if (kind_ != Object)
        throw JsonInvalidType();
    return object_;
}

bool operator==(const JsonValue& a, const JsonValue& b)
{
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
    case JsonValue::Undefined:
    case JsonValue::Null: return true;
    case JsonValue::Bool: return a.boolean_ == b.boolean_;
    case JsonValue::Number: return a.number_ == b.number_;
    case JsonValue::String: return a.text_ == b.text_;
    case JsonValue::Array: {
        const JsonArray& x = a.array_;
        const JsonArray& y = b.array_;
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
    }
    case JsonValue::Object: {
        return JsonObject::equals(a.object_, b.object_);
    }
    default: throw JsonUnhandledType();
    }
}

JsonValue* JsonObject::findMember(const std::string& name)
{
    auto it = std::find_if(begin(), end(), [&](const JsonMember& m) { return m.first == name; });
    return it == end() ? nullptr : &it->second;
}

const JsonValue* JsonObject::findMember(const std::string& name) const
{
    return const_cast<JsonObject*>(this)->findMember(name);
}

JsonValue* JsonObject::findMember(const char* name)
{
    auto it = findMemberEntry(name);
    return it == end() ? nullptr : &it->second;
}

const JsonValue* JsonObject::findMember(const char* name) const
{
    return const_cast<JsonObject*>(this)->findMember(name);
}

JsonObject::iterator JsonObject::findMemberEntry(const char* name)
{
    const std::string_view key = name ? std::string_view(name) : std::string_view();
    return std::find_if(begin(), end(), [&](const JsonMember& m) { return std::string_view(m.first) == key; });
}

JsonObject::const_iterator JsonObject::findMemberEntry(const char* name) const
{
    return const_cast<JsonObject*>(this)->findMemberEntry(name);
}

JsonValue& JsonObject::append(const std::string& key, const JsonValue& value)
{
    emplace_back(key, value);
    return back().second;
}

bool JsonObject::equals(const JsonObject& members, const JsonObject& other)
{
    return members.size() == other.size() && std::equal(members.begin(), members.end(), other.begin());
}

} // namespace zarn

// --- text forms --------------------------------------------------------------

namespace zarn {

namespace {

// "%f" and "%.f" of the C library, always with "." and at any length.
void appendFixed(std::string& out, double value, int decimals)
{
    // The longest fixed text of a double: 309 digits, sign, point, decimals.
    char buffer[320 + 16];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

} // namespace

void JsonValue::toString(std::string& out) const
{
    out.clear();
    switch (kind_) {
    case Undefined: return;
    case Null: out = "null"; return;
    case Bool: out = boolean_ ? "true" : "false"; return;
    case Number: {
        char buffer[32];
        switch (number_.kind) {
        case JsonNumber::Signed: out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number_.i).ptr); return;
        case JsonNumber::Unsigned: out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number_.u).ptr); return;
        case JsonNumber::Double:
            appendFixed(out, number_.d, std::trunc(number_.d) != number_.d ? 6 : 0); // NaN: six decimals
            return;
        }
        throw JsonUnhandledType();
    }
    case String: out = text_; return;
    case Array: out = "array"; return;
    case Object: out = "object"; return;
    }
    throw JsonUnhandledType();
}

std::string JsonValue::toString() const
{
    std::string out;
    toString(out);
    return out;
}

std::string JsonValue::serializeObject(const JsonObject& object)
{
    std::string out;
    JsonTextWriter().writeObject(out, object);
    return out;
}

// --- parsing -----------------------------------------------------------------

namespace {

std::string failedText(const char16_t* format, std::string_view text)
{
    return toUtf8(translate(format).arg(fromUtf8(text)).str());
}

// Signed when the word starts with "-", else unsigned; base 16 after a leading
// "0x"; reading stops at the first character that does not fit. False when
// not even one character could be read or the value does not fit in 64 bits.
bool readInteger(std::string_view word, JsonNumber& number)
{
    const char* first = word.data();
    const char* const last = first + word.size();
    if (first != last && *first == '-') {
        int64_t value = 0;
        const auto result = std::from_chars(first, last, value, 10);
        number = JsonNumber(value);
        return result.ec == std::errc();
    }
    int base = 10;
    if (word.starts_with("0x")) {
        base = 16;
        first += 2;
    } else if (first != last && *first == '+') {
        ++first;
    }
    uint64_t value = 0;
    const auto result = std::from_chars(first, last, value, base);
    number = JsonNumber(value);
    if (result.ec == std::errc::invalid_argument && base == 16)
        return true; // "0x" alone reads as its 0
    return result.ec == std::errc();
}

// The common integer, a few decimal digits with or without a minus, read as
// readInteger reads it; false for any other word.
bool readShortDecimal(std::string_view word, JsonNumber& number)
{
    const bool negative = !word.empty() && word.front() == '-';
    const std::string_view digits = word.substr(negative ? 1 : 0);
    // 18 digits never overflow.
    if (digits.empty() || digits.size() > 18)
        return false;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    number = negative ? JsonNumber(-static_cast<int64_t>(value)) : JsonNumber(value);
    return true;
}

bool readDouble(std::string_view word, double& value)
{
    const char* first = word.data();
    const char* const last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinity or zero, as strtod gives.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string copy(first, last);
        value = strtod_l(copy.c_str(), nullptr, cLocale);
        return true;
    }
    return result.ec == std::errc();
}

using parsers::hexDigitValue;
using parsers::isDigit;
using parsers::isLetter;
using parsers::isSign;
using parsers::lang_jsonx::isNumberByte;
using parsers::lang_jsonx::isWordByte;

// Plain JSON, by far the common case, is read here in one pass over the
// bytes: blanks, double-quoted texts, numbers, true, false, null, optional and
// trailing commas. At the first thing outside that (comments, bare words,
// other quotes, a rare escape, anything wrong) it gives up and the full
// reader reads the text again: the dialect and every error message stay with
// the reader, so both roads give the same values.
class PlainJsonBuilder {
public:
    explicit PlainJsonBuilder(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size())
    {
    }

    // True with the value read moved into target (target keeps its own
    // offset, as with the full reader); false when the full reader must go.
    bool build(JsonValue& target);

private:
    // An open container. One whose size can be told is filled where it
    // lies, else it waits on the stacks and is made, at its exact size, when
    // it closes.
    struct Open {
        bool object;
        bool inObject; // its slot is a member's value, else an element or the root
        bool inPlace;
        uint32_t offset;
        size_t first; // waiting: its first element or member on the stack
        size_t slot;  // waiting: its slot on the stack of its parent
        // In place: its list. Nothing goes on the stacks while it is open,
        // so a slot on them stays put.
        JsonObject* members;
        JsonArray* elements;
    };
    // Containers that repeat (the records of a list) have the size of the
    // last one closed at their depth; up to this size they are made at it
    // and filled in place, as is everything inside them.
    static constexpr uint32_t kMaxPredictedSize = 64;

    // The bytes that go on a number: any (1), also a point or an exponent
    // letter (2), also a base letter (4).
    static constexpr uint8_t kFraction = 2;
    static constexpr uint8_t kBase = 4;
    static constexpr std::array<uint8_t, 256> kNumberBytes = [] {
        std::array<uint8_t, 256> table{};
        for (size_t b = 0; b < 256; ++b) {
            if (!isNumberByte(static_cast<unsigned char>(b)))
                continue;
            table[b] = 1;
            if (b == '.' || b == 'e' || b == 'E')
                table[b] |= kFraction;
            if (b == 'x' || b == 'X' || b == 'b' || b == 'B' || b == 'o' || b == 'O')
                table[b] |= kBase;
        }
        return table;
    }();

    // The slot is a fresh null: the value is made in it, not assigned over it.
    template <typename... Args>
    static void fill(JsonValue& slot, Args&&... args)
    {
        slot.~JsonValue();
        new (&slot) JsonValue(std::forward<Args>(args)...);
    }
    static bool isBlank(char c)
    {
        constexpr uint64_t blanks =
            (uint64_t{1} << ' ') | (uint64_t{1} << '\n') | (uint64_t{1} << '\r') | (uint64_t{1} << '\t');
        const auto b = static_cast<unsigned char>(c);
        return b <= ' ' && ((blanks >> b) & 1) != 0;
    }
    void skipBlanks()
    {
        while (p_ < end_ && isBlank(*p_))
            ++p_;
    }
    bool readText(std::string& out);
    bool readNumber(JsonValue& slot);
    bool readWord(JsonValue& slot);
    // Reads the key of the next member and gives its value's slot.
    JsonValue* readKey();
    JsonValue* nextElement()
    {
        return open_.back().inPlace ? &open_.back().elements->emplace_back() : &elements_.emplace_back();
    }
    void open(JsonValue* slot, bool object, uint32_t offset);
    void close(JsonValue& root);
    uint32_t& lastSize(bool object) { return lastSizes_[2 * open_.size() + (object ? 1 : 0)]; }

    const char* const begin_;
    const char* p_;
    const char* const end_;
    std::vector<Open> open_;
    std::vector<JsonValue> elements_;
    std::vector<JsonMember> members_;
    // By depth, arrays then objects: the size of the last one closed.
    std::vector<uint32_t> lastSizes_;
};

// The first byte from q on that is no printable ASCII other than the quote
// and the backslash, or last.
const char* plainRun(const char* q, const char* last)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time; the signed compare takes controls and high
    // bytes at once.
    while (last - q >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0)
            return q + std::countr_zero(mask);
        q += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: a quote, a backslash, a control or a high
        // byte stops.
        while (last - q >= 8) {
            constexpr uint64_t ones = 0x0101010101010101u;
            constexpr uint64_t highs = 0x8080808080808080u;
            const auto below = [](uint64_t w, uint64_t n) { return (w - ones * n) & ~w & highs; };
            uint64_t w = 0;
            std::memcpy(&w, q, sizeof w);
            // Only the lowest mark is exact, and only it is used.
            const uint64_t stop =
                below(w ^ (ones * '"'), 1) | below(w ^ (ones * '\\'), 1) | below(w, 0x20) | (w & highs);
            if (stop != 0)
                return q + std::countr_zero(stop) / 8;
            q += 8;
        }
    }
    while (q < last && static_cast<unsigned char>(*q) >= 0x20 && static_cast<unsigned char>(*q) < 0x80 && *q != '"' &&
           *q != '\\')
        ++q;
    return q;
}

// What a string holds without a block of its own.
const size_t kOwnBuffer = std::string().capacity();

// p_ stands on the opening quote.
bool PlainJsonBuilder::readText(std::string& out)
{
    const char* first = ++p_;
    const char* q = first;
    for (;;) {
        for (;;) {
            q = plainRun(q, end_);
            if (q == end_ || static_cast<unsigned char>(*q) < 0x80)
                break; // the end, a quote, a backslash or a control
            const utf8::Decoded d = utf8::decode(q, end_);
            if (d.status != utf8::Status::Ok)
                return false;
            q += d.length;
        }
        if (q == end_)
            return false;
        if (*q == '"') {
            // Made in one go: a short text is copied once into the string
            // itself, a longer one gets a block of its exact size.
            if (!out.empty() || static_cast<size_t>(q - first) <= kOwnBuffer)
                out.append(first, static_cast<size_t>(q - first));
            else
                out = std::string(first, q);
            p_ = q + 1;
            return true;
        }
        if (*q != '\\' || end_ - q < 2)
            return false; // a control character, or a backslash at the end
        if (out.empty()) {
            // The first escape: the text is no longer than its raw bytes,
            // so one allocation holds it.
            const char* last = q;
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(last, '"', static_cast<size_t>(end_ - last)));
                if (quote == nullptr) {
                    last = end_;
                    break;
                }
                // Escaped when an odd run of backslashes stands before it;
                // q starts an escape, so the run never reaches past it.
                const char* run = quote;
                while (run > q && run[-1] == '\\')
                    --run;
                last = quote;
                if ((quote - run) % 2 == 0)
                    break;
                last = quote + 1;
            }
            out.reserve(static_cast<size_t>(last - first));
        }
        out.append(first, static_cast<size_t>(q - first));
        char simple = 0;
        switch (q[1]) {
        case '"':
        case '/':
        case '\\':
        case '`': simple = q[1]; break;
        case 'b': simple = 8; break;
        case 'f': simple = 12; break;
        case 'n': simple = 10; break;
        case 'r': simple = 13; break;
        case 't': simple = 9; break;
        case 'u':
        case 'x': {
            if (end_ - q < 6)
                return false;
            const auto unit = [](const char* digits) -> int32_t {
                int32_t value = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigitValue(static_cast<unsigned char>(digits[i]));
                    if (digit < 0)
                        return -1;
                    value = value * 16 + digit;
                }
                return value;
            };
            const int32_t value = unit(q + 2);
            if (value < 0)
                return false;
            if (value < 0xD800 || value > 0xDFFF) {
                utf8::appendCodePoint(static_cast<char32_t>(value), out);
                q += 6;
                first = q;
                continue;
            }
            // A leading half escaped right before its trailing half is one
            // character. A half alone, or a pair split by anything, is left
            // to the full reader, which rules on it.
            if (value > 0xDBFF || end_ - q < 12 || q[6] != '\\' || (q[7] != 'u' && q[7] != 'x'))
                return false;
            const int32_t low = unit(q + 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            utf8::appendCodePoint(0x10000 + ((static_cast<char32_t>(value) - 0xD800) << 10) +
                                      (static_cast<char32_t>(low) - 0xDC00),
                                  out);
            q += 12;
            first = q;
            continue;
        }
        default: return false;
        }
        out.push_back(simple);
        q += 2;
        first = q;
    }
}

// The number word as the lexer takes it, read by the same rules.
bool PlainJsonBuilder::readNumber(JsonValue& slot)
{
    // One pass finds the word's end and its kind, as numberSymbol rules.
    const char* q = p_ + 1;
    uint8_t seen = 0;
    for (;;) {
        while (q < end_) {
            const uint8_t k = kNumberBytes[static_cast<unsigned char>(*q)];
            if (k == 0)
                break;
            seen |= k;
            ++q;
        }
        if (q < end_ && isSign(static_cast<unsigned char>(*q)) && (q[-1] == 'e' || q[-1] == 'E')) {
            ++q;
            continue;
        }
        break;
    }
    const std::string_view word(p_, static_cast<size_t>(q - p_));
    if ((seen & (kFraction | kBase)) == kFraction) {
        double number = 0.0;
        if (!readDouble(word, number))
            return false;
        fill(slot, number);
    } else if (JsonNumber number; readShortDecimal(word, number) || readInteger(word, number)) {
        fill(slot, number);
    } else {
        return false;
    }
    p_ = q;
    return true;
}

// true, false or null; any other word is a text the full reader makes.
bool PlainJsonBuilder::readWord(JsonValue& slot)
{
    const char* q = p_ + 1;
    while (q < end_ && isWordByte(static_cast<unsigned char>(*q)))
        ++q;
    const std::string_view word(p_, static_cast<size_t>(q - p_));
    if (word == "true")
        fill(slot, true);
    else if (word == "false")
        fill(slot, false);
    else if (word != "null")
        return false;
    p_ = q;
    return true;
}

// A quoted key and its colon; p_ then stands on the value.
JsonValue* PlainJsonBuilder::readKey()
{
    if (p_ == end_ || *p_ != '"')
        return nullptr;
    const auto add = [this](auto&&... key) -> JsonMember& {
        const auto made = std::forward_as_tuple(std::forward<decltype(key)>(key)...);
        return open_.back().inPlace ? open_.back().members->emplace_back(std::piecewise_construct, made, std::tuple<>())
                                    : members_.emplace_back(std::piecewise_construct, made, std::tuple<>());
    };
    // A key of plain bytes, as most are, is made from them directly.
    const char* const first = p_ + 1;
    const char* const last = plainRun(first, end_);
    JsonMember* member = nullptr;
    if (last != end_ && *last == '"') {
        member = &add(first, last);
        p_ = last + 1;
    } else {
        member = &add();
        if (!readText(member->first))
            return nullptr;
    }
    skipBlanks();
    if (p_ == end_ || *p_ != ':')
        return nullptr;
    ++p_;
    skipBlanks();
    return p_ != end_ ? &member->second : nullptr;
}

// A container opens in slot, a fresh null.
void PlainJsonBuilder::open(JsonValue* slot, bool object, uint32_t offset)
{
    const bool inObject = !open_.empty() && open_.back().object;
    const uint32_t predicted = lastSize(object);
    Open frame{object, inObject, false, offset, 0, 0, nullptr, nullptr};
    if ((!open_.empty() && open_.back().inPlace) || (predicted != 0 && predicted <= kMaxPredictedSize)) {
        frame.inPlace = true;
        if (object) {
            frame.members = &slot->makeObject();
            frame.members->reserve(predicted);
        } else {
            frame.elements = &slot->makeArray();
            frame.elements->reserve(predicted);
        }
        // Containers that are members, and the root, keep the offset 0.
        slot->sourceOffset = open_.empty() || inObject ? 0 : offset;
    } else {
        frame.first = object ? members_.size() : elements_.size();
        frame.slot = open_.empty() ? 0 : inObject ? members_.size() - 1 : elements_.size() - 1;
    }
    open_.push_back(frame);
    if (lastSizes_.size() < 2 * open_.size() + 2)
        lastSizes_.resize(2 * open_.size() + 2, 0);
}

// The innermost container closes: one filled in place loses what it had
// reserved beyond its size; a waiting one is made from its stack and goes to
// its slot.
void PlainJsonBuilder::close(JsonValue& root)
{
    const Open done = open_.back();
    open_.pop_back();
    if (done.inPlace) {
        const size_t size = done.object ? done.members->size() : done.elements->size();
        if (done.object && done.members->capacity() != size)
            done.members->shrink_to_fit();
        else if (!done.object && done.elements->capacity() != size)
            done.elements->shrink_to_fit();
        lastSize(done.object) = static_cast<uint32_t>(size);
        return;
    }
    JsonValue& slot = open_.empty() ? root : done.inObject ? members_[done.slot].second : elements_[done.slot];
    if (done.object) {
        const auto from = members_.begin() + static_cast<ptrdiff_t>(done.first);
        lastSize(true) = static_cast<uint32_t>(members_.end() - from);
        JsonObject& list = slot.makeObject();
        list.insert(list.end(), std::make_move_iterator(from), std::make_move_iterator(members_.end()));
        members_.erase(from, members_.end());
    } else {
        const auto from = elements_.begin() + static_cast<ptrdiff_t>(done.first);
        lastSize(false) = static_cast<uint32_t>(elements_.end() - from);
        JsonArray& list = slot.makeArray();
        list.insert(list.end(), std::make_move_iterator(from), std::make_move_iterator(elements_.end()));
        elements_.erase(from, elements_.end());
    }
    // Containers that are members, and the root, keep the offset 0.
    slot.sourceOffset = open_.empty() || done.inObject ? 0 : done.offset;
}

bool PlainJsonBuilder::build(JsonValue& target)
{
    JsonValue root;
    JsonValue* slot = &root;
    open_.reserve(16);
    elements_.reserve(64);
    members_.reserve(64);
    lastSizes_.resize(32, 0);
    skipBlanks();
    for (;;) {
        // A value at p_, for slot.
        if (p_ == end_)
            return false;
        const char c = *p_;
        const auto offset = static_cast<uint32_t>(p_ - begin_);
        if (c == '{' || c == '[') {
            if (open_.size() >= JsonReader::kMaxNesting)
                return false;
            const bool object = c == '{';
            open(slot, object, offset);
            ++p_;
            skipBlanks();
            if (p_ == end_)
                return false;
            if (*p_ == (object ? '}' : ']')) {
                ++p_;
                close(root);
            } else {
                slot = object ? readKey() : nextElement();
                if (!slot)
                    return false;
                continue;
            }
        } else {
            bool read = false;
            if (c == '"')
                read = readText(slot->makeString());
            else if (isDigit(static_cast<unsigned char>(c)) || c == '-' || c == '+')
                read = readNumber(*slot);
            else if (isLetter(static_cast<unsigned char>(c)))
                read = readWord(*slot);
            if (!read)
                return false;
            slot->sourceOffset = offset;
        }
        // After a value: an optional comma, then closers or the next value.
        for (;;) {
            skipBlanks();
            if (open_.empty()) {
                if (p_ != end_)
                    return false; // the full reader decides what follows
                target = std::move(root);
                return true;
            }
            if (p_ == end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                skipBlanks();
                if (p_ == end_)
                    return false;
            }
            if (*p_ != (open_.back().object ? '}' : ']'))
                break;
            ++p_;
            close(root);
        }
        slot = open_.back().object ? readKey() : nextElement();
        if (!slot)
            return false;
    }
}

} // namespace

parsers::ErrorInfo JsonValue::parse(std::string_view text, JsonValue& target)
{
    namespace jx = parsers::lang_jsonx;

    if (PlainJsonBuilder(text).build(target))
        return parsers::ErrorInfo();

    parsers::SourceStack source;
    // The text outlives the parse and nothing read keeps pointing into it.
    const parsers::SourceFilePtr file = source.pushBorrowedText(text);
    const char* const textBegin = file->begin();
    JsonReader reader(source);
    reader.setThrowMode(false);

    // The elements and members of the open containers wait on two stacks;
    // a container is made, at its exact size, when it closes. The reader
    // bounds the nesting.
    struct Open {
        bool object;
        size_t first; // its first element or member on the stack
        uint32_t offset;
    };
    std::vector<Open> open;
    std::vector<JsonValue> elements;
    std::vector<JsonMember> members;
    JsonValue root;
    bool rootDone = false;

    const auto offsetOf = [textBegin](const JsonReader::Token& token) {
        return static_cast<uint32_t>(token.range.first() - textBegin);
    };
    // A finished value goes to its place: the next element of an array, the
    // member whose key came last, or the root. Members that are containers
    // keep the offset 0.
    const auto place = [&](JsonValue&& value, uint32_t offset, bool container) {
        if (open.empty()) {
            root = std::move(value);
            root.sourceOffset = container ? 0 : offset;
            rootDone = true;
        } else if (open.back().object) {
            // The member's value is a fresh null: it takes the payload as it is.
            JsonValue& member = members.back().second;
            member.clear();
            member.stealFrom(value);
            member.sourceOffset = container ? 0 : offset;
        } else {
            value.sourceOffset = offset;
            elements.push_back(std::move(value));
        }
    };

    // The innermost container is made from what waits on its stack.
    const auto close = [&](auto& waiting, auto make) {
        const Open done = open.back();
        open.pop_back();
        JsonValue value;
        auto& list = (value.*make)();
        list.reserve(waiting.size() - done.first);
        std::move(waiting.begin() + static_cast<ptrdiff_t>(done.first), waiting.end(), std::back_inserter(list));
        waiting.resize(done.first);
        place(std::move(value), done.offset, true);
    };

    while (reader.readNext()) {
        const JsonReader::Token& token = reader.lastToken();
        if (rootDone) {
            // A second document after the first: nothing of it is kept, so
            // it is refused rather than dropped unseen.
            reader.raiseUnexpected(token);
            break;
        }
        switch (token.kind) {
        case jx::BeginObject:
        case jx::BeginArray: {
            const bool object = token.kind == jx::BeginObject;
            open.push_back({object, object ? members.size() : elements.size(), offsetOf(token)});
            break;
        }
        case jx::EndObject: close(members, &JsonValue::makeObject); break;
        case jx::EndArray: close(elements, &JsonValue::makeArray); break;
        case jx::Key: members.emplace_back(std::string(jx::tokenText(token)), JsonValue()); break;
        case jx::IntegerLiteral:
        case jx::DoubleLiteral:
        case jx::StringLiteral:
        case jx::Identifier:
        case jx::True:
        case jx::False:
        case jx::Null: {
            const std::string_view word = jx::tokenText(token);
            // Each form is made in place: no temporary value is assigned over.
            const auto scalar = [&]() -> JsonValue {
                switch (token.kind) {
                case jx::IntegerLiteral: {
                    JsonNumber number;
                    if (!readInteger(word, number))
                        reader.reportAt(token, failedText(u"Failed to parse integer value %0", word));
                    return JsonValue(number);
                }
                case jx::DoubleLiteral: {
                    double number = 0.0;
                    if (!readDouble(word, number))
                        reader.reportAt(token, failedText(u"Failed to parse double value %0", word));
                    return JsonValue(number);
                }
                case jx::StringLiteral:
                case jx::Identifier: return JsonValue(std::string(word)); // a bare word is a text
                case jx::True: return JsonValue(true);
                case jx::False: return JsonValue(false);
                default: return JsonValue(); // null
                }
            };
            JsonValue value = scalar();
            place(std::move(value), offsetOf(token), false);
            break;
        }
        default: throw JsonUnhandledValueType();
        }
        if (!reader.ok())
            break;
    }

    parsers::ErrorInfo result = reader.errorInfo();
    if (result.ok())
        target = std::move(root);
    return result;
}

parsers::ErrorInfo JsonValue::parseObject(std::string_view text, JsonObject& target)
{
    JsonValue root;
    parsers::ErrorInfo result = parse(text, root);
    if (!result.ok())
        return result;
    if (root.kind() != Object)
        return parsers::ErrorInfo(parsers::SourceLocation(),
                                  toUtf8(translate(u"JSON does not specify an object at the document root.").str()),
                                  parsers::errc::kRequiredObject);
    target = std::move(root.asObject());
    return result;
}

zarn::String jsonValueText(const JsonValue& value)
{
    return fromUtf8(value.toString());
}

} // namespace zarn
