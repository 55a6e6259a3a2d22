/*
 * Implements a tagged value: a type tag beside one payload word, which holds small values
 * directly, owns a heap object for text, bytes, lists and maps, or houses an object pointer built
 * in place. The tag alone says how the word is to be read and released, so the two must change
 * together. Copying duplicates owned payloads, moving hands them over and leaves the source empty,
 * and release() returns a variant to that empty state. Conversions switch on the tag and send
 * text-like kinds through parseText(), while toString() rests on textOf(). Equality and order
 * bring numbers to a common Number form, so that integers and doubles compare without rounding.
 */
#include "zarn/value/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <new>
#include <sstream>

#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"
#include "zarn/text/StringStream.h"

namespace zarn {

namespace {

static_assert(sizeof(Variant::ObjectPtr) == sizeof(uint64_t) && alignof(Variant::ObjectPtr) <= alignof(uint64_t),
              "the object payload lives in the payload word");

// Both powers of two are exact as doubles, while the largest 64-bit integers are not and would
// round up to them. Upper bounds are therefore tested with a strict less-than against these.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// A range test on the tag, so it depends on the order of the enumerators. Valueless kinds inside
// the range count as 0 in numberOf().
bool isNumericKind(int32_t t) { return t >= Variant::TypeBool && t <= Variant::TypeNone11; }
bool isTextKind(int32_t t) { return t == Variant::TypeString || t == Variant::TypeUtf8; }
bool isObjectKind(int32_t t)
{
    return t == Variant::TypeBitmap || t == Variant::TypeFont || t == Variant::TypeIconRef;
}

// Out-of-range conversions give what the processor gives (the "integer
// indefinite" value) rather than undefined behaviour.
int64_t truncToInt64(double d)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, takes
    // this branch as well.
    if (!(d >= -kTwo63 && d < kTwo63))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

int32_t truncToInt32(double d)
{
    // The bounds are open by just under one on either side because the fraction is cut off first:
    // -2147483648.7 still gives -2147483648, and 2147483647.9 gives 2147483647.
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Unsigned 32-bit goes through the 64-bit conversion and keeps the low half.
uint32_t truncToUInt32(double d) { return static_cast<uint32_t>(static_cast<uint64_t>(truncToInt64(d))); }

// Only the upper half of the unsigned range is converted directly. The rest goes through the
// signed conversion, so -1.0 becomes 2^64 - 1, and NaN or anything from 2^64 on becomes 2^63.
uint64_t truncToUInt64(double d)
{
    if (d >= kTwo63 && d < kTwo64)
        return static_cast<uint64_t>(d);
    return static_cast<uint64_t>(truncToInt64(d));
}

float toFloatClamped(double d)
{
    // Narrowing a finite double beyond the float range is undefined in C++, so such values become
    // an infinity of the same sign explicitly. NaN and infinities skip this test and convert as
    // they are.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

template <typename T>
String streamText(T value)
{
    String out;
    StringStream stream(out);
    stream << value;
    return out;
}

// Whole numbers within 64-bit range as integers, anything else as a wide
// stream writes it by default (6 significant digits).
String doubleText(double d)
{
    // NaN fails the first test, as it equals nothing, and infinities fail the range test, so both
    // go to the stream. 1234567.0 gives "1234567" here, where the stream's six digits would have
    // lost the last one; 0.1234567 gives "0.123457".
    if (std::trunc(d) == d && d >= -kTwo63 && d < kTwo63)
        return streamText(static_cast<long long>(d));
    return streamText(d);
}

// The classic locale keeps the decimal point a dot and leaves out digit grouping, whatever the
// global locale is. Unlike doubleText(), whole doubles get no special handling: 1234567.0 comes
// out as "1.23457e+06".
template <typename T>
std::string narrowStreamText(T value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// --- exact numeric order over bools, integers and floating values ---

struct Number {
    // With isFloat set only value counts, otherwise only negative and magnitude do. Sign and
    // magnitude together cover the signed and unsigned 64-bit ranges, which no single integer type
    // here could.
    bool isFloat = false;
    bool negative = false;
    uint64_t magnitude = 0;
    double value = 0.0;
};

Number integerNumber(int64_t v)
{
    Number n;
    n.negative = v < 0;
    // Adding 1 before negating avoids overflow for the smallest int64: it becomes 2^63 - 1, and
    // the 1 added back as unsigned makes 2^63. For -5 the steps give 4, then 5.
    n.magnitude = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
    return n;
}

Number unsignedNumber(uint64_t v)
{
    Number n;
    n.magnitude = v;
    return n;
}

Number floatNumber(double v)
{
    Number n;
    n.isFloat = true;
    n.value = v;
    return n;
}

int sign(int64_t c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

int compareMagnitudes(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A non-negative integer against a finite non-negative double.
int compareUnsignedDouble(uint64_t m, double d)
{
    // From 2^64 on the double exceeds every uint64_t, and casting it would be undefined. Positive
    // infinity ends here too.
    if (d >= kTwo64)
        return -1;
    // The integer is compared with the whole part as an integer and never turned into a double, so
    // 2^53 + 1 stays above 2^53. The fraction only breaks a tie: 3 against 3.5 gives -1.
    const double whole = std::trunc(d);
    const auto w = static_cast<uint64_t>(whole);
    if (m != w)
        return m < w ? -1 : 1;
    return d > whole ? -1 : 0;
}

int compareIntegerDouble(const Number& i, double d)
{
    if (i.negative) {
        if (d >= 0)
            return -1;
        // Both are negative here, so the magnitudes are compared and the result turned round: -3
        // against -3.5 compares 3 with 3.5, gives -1, and returns 1.
        return -compareUnsignedDouble(i.magnitude, -d);
    }
    if (d < 0)
        return 1;
    return compareUnsignedDouble(i.magnitude, d);
}

// NaN sorts after every other number and level with another NaN, so that the
// order stays a strict weak ordering.
int compareNumbers(const Number& a, const Number& b)
{
    const bool aNan = a.isFloat && std::isnan(a.value);
    const bool bNan = b.isFloat && std::isnan(b.value);
    if (aNan || bNan)
        return aNan == bNan ? 0 : (aNan ? 1 : -1);
    if (a.isFloat && b.isFloat)
        return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    // The helper wants the integer first, so the operands are swapped and the sign of the result
    // with them.
    if (a.isFloat)
        return -compareIntegerDouble(b, a.value);
    if (b.isFloat)
        return compareIntegerDouble(a, b.value);
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    // Among negative numbers the larger magnitude is the smaller number: -5 against -3 gives 1 by
    // magnitude, hence -1.
    return a.negative ? -compareMagnitudes(a.magnitude, b.magnitude) : compareMagnitudes(a.magnitude, b.magnitude);
}

bool isNan(const Number& n) { return n.isFloat && std::isnan(n.value); }

// Groups of the ordering; values of different groups order by group.
enum class Group { None, Numeric, Hex, Colour, Text, Pointer, Opaque, List, Map };

// The result doubles as a rank, since compare() orders different groups by the position of their
// enumerators: any number sorts before any text. Group::None marks kinds that have no rank there.
Group groupOf(int32_t t)
{
    if (isNumericKind(t))
        return Group::Numeric;
    switch (t) {
    case Variant::TypeHex: return Group::Hex;
    case Variant::TypeColour: return Group::Colour;
    case Variant::TypeString:
    case Variant::TypeUtf8: return Group::Text;
    case Variant::TypePointer: return Group::Pointer;
    case Variant::TypeOpaque15:
    case Variant::TypeOpaque16: return Group::Opaque;
    case Variant::TypeList: return Group::List;
    case Variant::TypeMap: return Group::Map;
    default: return Group::None;
    }
}

int compareStrings(const String& a, const String& b) { return sign(a.compare(b)); }

} // namespace

ComparisonException::ComparisonException() : Exception(translate(u"Invalid types for comparison").str()) {}
ComparisonException::ComparisonException(const String& message) : Exception(message) {}

String uint64ToHex(uint64_t value)
{
    return intToString(value, 16);
}

// --- construction, copying, release ---

Variant::Variant(const Variant& other) { copyFrom(other); }

Variant::Variant(Variant&& other) noexcept { stealFrom(other); }

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // The copy is made before this variant is touched, so a failed allocation leaves it
        // unchanged, and other may safely be an element of this variant's own container.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        // other may live inside this variant's own list or map.
        Variant moved(std::move(other));
        // stealFrom() overwrites the payload without freeing it, so the old one has to go first.
        release();
        stealFrom(moved);
    }
    return *this;
}

// Takes other's payload; this holds none when called.
void Variant::stealFrom(Variant& other) noexcept
{
    type_ = other.type_;
    if (isObjectKind(type_)) {
        // The object pointer was built inside the word, so it is moved by its own constructor and
        // the emptied source is destroyed by hand. Copying the raw word instead would bypass its
        // ownership handling.
        auto* slot = std::launder(reinterpret_cast<ObjectPtr*>(&other.p_.word));
        new (&p_.word) ObjectPtr(std::move(*slot));
        slot->~ObjectPtr();
    } else {
        // Copying the payload hands over the heap pointer of the owned kinds, so nothing is
        // allocated.
        p_ = other.p_;
    }
    // The source must forget the payload, otherwise both variants would free the same heap object.
    other.type_ = TypeEmpty;
    other.p_.word = 0;
}

Variant::Variant(const String& value) : type_(TypeString) { p_.string = new String(value); }
Variant::Variant(String&& value) : type_(TypeString) { p_.string = new String(std::move(value)); }
// A null pointer gives an empty text rather than a null variant.
Variant::Variant(const char16_t* value) : type_(TypeString) { p_.string = new String(value ? value : u""); }
Variant::Variant(const char* value) : type_(TypeString) { p_.string = new String(fromUtf8(value)); }
Variant::Variant(const Bytes& value) : type_(TypeBytes) { p_.bytes = new Bytes(value); }
Variant::Variant(Bytes&& value) : type_(TypeBytes) { p_.bytes = new Bytes(std::move(value)); }
Variant::Variant(const Map& value) : type_(TypeMap) { p_.map = new Map(value); }
Variant::Variant(Map&& value) : type_(TypeMap) { p_.map = new Map(std::move(value)); }
Variant::Variant(const List& value) : type_(TypeList) { p_.list = new List(value); }
Variant::Variant(List&& value) : type_(TypeList) { p_.list = new List(std::move(value)); }

Variant::Variant(Type type, ObjectPtr object)
{
    if (!isObjectKind(type))
        throw InternalException(translate(u"Variant: type %1 holds no object").arg(static_cast<int32_t>(type)));
    // The tag is set only after the check, so a refused type never labels the payload. The object
    // itself may be null; equality of fonts tests for that.
    type_ = type;
    new (&p_.word) ObjectPtr(std::move(object));
}

Variant Variant::null()
{
    Variant v;
    v.type_ = TypeNull;
    return v;
}

Variant Variant::hex(uint32_t value)
{
    Variant v;
    v.type_ = TypeHex;
    v.p_.u32 = value;
    return v;
}

// For example 0x80112233 holds blue 0x11, green 0x22 and red 0x33, and becomes 0x80332211. Alpha
// and green stay where they are.
Variant Variant::colourFromPacked(uint32_t packed)
{
    // 0xAABBGGRR to 0xAARRGGBB: swap the first and third bytes.
    const uint32_t argb = (packed & 0xFF00FF00u) | ((packed & 0xFFu) << 16) | ((packed >> 16) & 0xFFu);
    Variant v;
    v.type_ = TypeColour;
    v.p_.u32 = argb;
    return v;
}

Variant Variant::colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    Variant v;
    v.type_ = TypeColour;
    // The channels are widened to 32 bits before shifting; a plain uint8_t would be promoted to
    // int, where an alpha of 0x80 or more shifted by 24 does not fit.
    v.p_.u32 = (uint32_t{alpha} << 24) | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    return v;
}

Variant Variant::utf8(std::string text)
{
    Variant v;
    v.type_ = TypeUtf8;
    v.p_.utf8 = new std::string(std::move(text));
    return v;
}

// Only the address is kept. The target is not owned, and release() leaves it alone.
Variant Variant::pointer(const void* value)
{
    return opaque(TypePointer, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)));
}

// Accepts just the kinds whose payload is a plain number or nothing at all; value is ignored for
// the latter. An owning type must be refused, because release() would treat the number as a heap
// pointer and delete it.
Variant Variant::opaque(Type type, uint64_t value)
{
    Variant v;
    switch (type) {
    case TypeNone2:
    case TypeNone8:
    case TypeNone11:
    case TypeNone12:
        v.type_ = type;
        return v;
    case TypePointer:
    case TypeOpaque15:
    case TypeOpaque16:
        v.type_ = type;
        v.p_.u64 = value;
        return v;
    default:
        throw InternalException(translate(u"Variant: type %1 is no opaque value").arg(static_cast<int32_t>(type)));
    }
}

// Expects this variant to hold no payload, since nothing is freed here. Lists and maps copy their
// elements in turn, so the copy shares no container with the source.
void Variant::copyFrom(const Variant& other)
{
    switch (other.type_) {
    case TypeString: p_.string = new String(*other.p_.string); break;
    case TypeUtf8: p_.utf8 = new std::string(*other.p_.utf8); break;
    case TypeBytes: p_.bytes = new Bytes(*other.p_.bytes); break;
    case TypeMap: p_.map = new Map(*other.p_.map); break;
    case TypeList: p_.list = new List(*other.p_.list); break;
    case TypeBitmap:
    case TypeFont:
    case TypeIconRef: new (&p_.word) ObjectPtr(other.object()); break;
    default: p_ = other.p_; break;
    }
    // Set last, so that the tag never names a payload whose allocation failed.
    type_ = other.type_;
}

namespace {

// Lists and maps inside one another are released by recursion this deep at
// most; deeper down a release takes its nested containers apart on a heap
// stack. Shallow values, the common case, pay nothing for it.
constexpr unsigned kReleaseRecursion = 32;
// Counts the container deletions in progress on this thread; each thread has its own call stack,
// so each needs its own count.
thread_local unsigned releaseDepth = 0;

// Empty containers are not worth moving to the heap stack, as releasing one leads no deeper.
bool isFilledContainer(const Variant& v) noexcept
{
    if (const Variant::List* list = v.asList())
        return !list->empty();
    if (const Variant::Map* map = v.asMap())
        return !map->empty();
    return false;
}

} // namespace

// Moves every list or map with something in it out of this one onto a heap
// stack and releases them from there, each emptied the same way first, so
// that no depth of nesting reaches the call stack.
void Variant::detachNested() noexcept
{
    std::vector<Variant> pending;
    const auto detach = [&pending](Variant& parent) {
        const auto take = [&pending](Variant& child) {
            if (!isFilledContainer(child))
                return;
            try {
                // If the vector cannot grow, push_back has no effect and the child keeps its
                // value.
                pending.push_back(std::move(child));
            } catch (...) {
                // Out of memory: this one is released in place, by recursion.
            }
        };
        if (List* list = parent.asList()) {
            for (Variant& element : *list)
                take(element);
        } else if (Map* map = parent.asMap()) {
            for (auto& entry : *map)
                take(entry.second);
        }
    };
    detach(*this);
    while (!pending.empty()) {
        // Taken off the stack before its children are pushed, because growing the vector would
        // move the element being walked. By the end of each round next has passed its filled
        // containers on, so releasing it stays shallow.
        Variant next = std::move(pending.back());
        pending.pop_back();
        detach(next);
    }
}

void Variant::release() noexcept
{
    switch (type_) {
    case TypeString: delete p_.string; break;
    case TypeUtf8: delete p_.utf8; break;
    case TypeBytes: delete p_.bytes; break;
    case TypeMap:
    case TypeList:
        // Deleting a container releases its elements, which brings nested ones back into this
        // method with a higher count. With lists nested 100 deep, the first 32 go by recursion;
        // the 33rd finds the count at 32 and takes everything below it apart first.
        if (releaseDepth >= kReleaseRecursion)
            detachNested();
        ++releaseDepth;
        if (type_ == TypeMap)
            delete p_.map;
        else
            delete p_.list;
        --releaseDepth;
        break;
    case TypeBitmap:
    case TypeFont:
    case TypeIconRef: std::launder(reinterpret_cast<ObjectPtr*>(&p_.word))->~ObjectPtr(); break;
    default: break;
    }
    // Back to the empty state, so that a second release does nothing and stealFrom() may follow.
    type_ = TypeEmpty;
    p_.word = 0;
}

// Returns a pointer of its own, so the result does not depend on this variant staying alive. Kinds
// without an object give null.
Variant::ObjectPtr Variant::object() const
{
    if (!isObjectKind(type_))
        return nullptr;
    return *std::launder(reinterpret_cast<const ObjectPtr*>(&p_.word));
}

// Gives the stored bits, not a converted number: a float of 1.0 yields 0x3F800000. The 32-bit
// kinds read just their half of the word, and kinds that own an object or carry no value give 0
// rather than an address.
uint64_t Variant::payloadWord() const noexcept
{
    switch (type_) {
    case TypeBool: return p_.b ? 1 : 0;
    case TypeInt:
    case TypeUInt:
    case TypeFloat:
    case TypeColour:
    case TypeHex: return p_.u32;
    case TypeInt64:
    case TypeUInt64:
    case TypeDouble:
    case TypePointer:
    case TypeOpaque15:
    case TypeOpaque16: return p_.u64;
    default: return 0;
    }
}

// --- conversions ---

// The text of the text-like kinds: String, UTF-8, and bytes up to the first NUL.
bool Variant::parseText(String& text) const
{
    switch (type_) {
    case TypeString: text = *p_.string; return true;
    case TypeUtf8: text = fromUtf8(*p_.utf8); return true;
    case TypeBytes: {
        const auto* begin = reinterpret_cast<const char*>(p_.bytes->data());
        const auto* end = begin + p_.bytes->size();
        // Without a NUL the search ends at the end of the array and all bytes are taken. Stopping
        // at the NUL also drops the terminator that toBytes() adds.
        const auto* nul = std::find(begin, end, '\0');
        text = fromUtf8(std::string_view(begin, static_cast<size_t>(nul - begin)));
        return true;
    }
    default: return false;
    }
}

// Returns red, green, blue, alpha. The text "#80112233" gives 0x11, 0x22, 0x33, 0x80, while
// "#112233" gives the same colour with alpha 0. Text without the leading # or with bad digits
// gives four zeros; other kinds are read as an ARGB number by toUInt().
std::array<uint8_t, 4> Variant::colourBytes() const
{
    uint32_t argb = 0;
    if (isTextKind(type_)) {
        String text;
        parseText(text);
        if (!text.empty() && text[0] == u'#') {
            bool ok = true;
            argb = text.substr(1).toUInt(&ok, 16);
            if (!ok)
                argb = 0;
        }
    } else {
        argb = toUInt();
    }
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
            static_cast<uint8_t>(argb >> 24)};
}

// Unsigned values keep their bits, so 0xFFFFFFFF comes out as -1. Kinds not listed, signed
// integers and floats included, take the way through their text.
int32_t Variant::toHexValue() const
{
    switch (type_) {
    case TypeHex:
    case TypeUInt: return static_cast<int32_t>(p_.u32);
    case TypeDouble: return truncToInt32(p_.d);
    default: return toString().toInt(nullptr, -1);
    }
}

bool Variant::toBool(bool* ok) const
{
    bool good = true;
    bool result = false;
    switch (type_) {
    case TypeBool: result = p_.b; break;
    case TypeInt: result = p_.i32 != 0; break;
    case TypeUInt:
    case TypeHex: result = p_.u32 != 0; break;
    case TypeInt64: result = p_.i64 != 0; break;
    case TypeUInt64: result = p_.u64 != 0; break;
    case TypeDouble: result = p_.d != 0.0; break; // NaN counts as true
    case TypeFloat: result = p_.f != 0.0f; break;
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        // Returns at once because stringToBool() reports success itself; falling through would
        // overwrite its verdict.
        return stringToBool(text, ok);
    }
    default: good = false; break;
    }
    if (ok)
        *ok = good;
    return result;
}

namespace {

// Reads text with a String parser; the parsers leave the flag alone for an
// empty text (which gives 0), so it is set first.
template <typename Parse>
auto parseWith(const String& text, bool* ok, Parse parse)
{
    if (ok)
        *ok = true;
    return parse(text, ok);
}

} // namespace

// ok tells whether the kind converts or the text parses, not whether the number fits. A 64-bit
// integer keeps its low 32 bits, so 2^32 + 2 gives 2, while the same number as a double is out of
// range and gives -2147483648; both report success.
int32_t Variant::toInt(bool* ok) const
{
    int32_t result = 0;
    switch (type_) {
    case TypeBool: result = p_.b ? 1 : 0; break;
    case TypeInt: result = p_.i32; break;
    case TypeUInt:
    case TypeColour:
    case TypeHex: result = static_cast<int32_t>(p_.u32); break;
    case TypeInt64: result = static_cast<int32_t>(p_.i64); break;
    case TypeUInt64: result = static_cast<int32_t>(p_.u64); break;
    case TypeDouble: result = truncToInt32(p_.d); break;
    case TypeFloat: result = truncToInt32(p_.f); break;
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return parseWith(text, ok, [](const String& t, bool* f) { return t.toInt(f, -1); });
    }
    default:
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return result;
}

// Doubles take a different way than in toInt(): they pass through 64 bits and keep the low half,
// so 2^32 + 2 gives 2 and -1.0 gives 4294967295.
uint32_t Variant::toUInt(bool* ok) const
{
    uint32_t result = 0;
    switch (type_) {
    case TypeBool: result = p_.b ? 1 : 0; break;
    case TypeInt: result = static_cast<uint32_t>(p_.i32); break;
    case TypeUInt:
    case TypeColour:
    case TypeHex: result = p_.u32; break;
    case TypeInt64: result = static_cast<uint32_t>(p_.i64); break;
    case TypeUInt64: result = static_cast<uint32_t>(p_.u64); break;
    case TypeDouble: result = truncToUInt32(p_.d); break;
    case TypeFloat: result = truncToUInt32(p_.f); break;
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return parseWith(text, ok, [](const String& t, bool* f) { return t.toUInt(f, -1); });
    }
    default:
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return result;
}

// There is no success flag, so the 0 for a kind without a number cannot be told from a real 0.
// Unsigned 32-bit values widen without a sign: 4294967295 stays positive.
int64_t Variant::toInt64() const
{
    switch (type_) {
    case TypeBool: return p_.b ? 1 : 0;
    case TypeInt: return p_.i32;
    case TypeUInt:
    case TypeColour:
    case TypeHex: return p_.u32;
    case TypeInt64: return p_.i64;
    case TypeUInt64: return static_cast<int64_t>(p_.u64);
    // Through the unsigned conversion: values from 2^63 on keep their high bit.
    case TypeDouble: return static_cast<int64_t>(truncToUInt64(p_.d));
    case TypeFloat: return static_cast<int64_t>(truncToUInt64(p_.f));
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return text.toInt64(nullptr, -1);
    }
    default: return 0;
    }
}

uint64_t Variant::toUInt64() const
{
    switch (type_) {
    case TypeBool: return p_.b ? 1 : 0;
    // Widened with its sign, so -1 gives 2^64 - 1, the same bits as the int64_t would have.
    case TypeInt: return static_cast<uint64_t>(static_cast<int64_t>(p_.i32));
    case TypeUInt:
    case TypeColour:
    case TypeHex: return p_.u32;
    case TypeInt64: return static_cast<uint64_t>(p_.i64);
    case TypeUInt64: return p_.u64;
    case TypeDouble: return truncToUInt64(p_.d);
    case TypeFloat: return truncToUInt64(p_.f);
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return text.toUInt64(nullptr, -1);
    }
    default: return 0;
    }
}

// 64-bit integers beyond 2^53 may be rounded here, which is why comparisons go through numberOf()
// instead.
double Variant::toDouble(bool* ok) const
{
    double result = 0.0;
    switch (type_) {
    case TypeBool: result = p_.b ? 1.0 : 0.0; break;
    case TypeInt: result = p_.i32; break;
    case TypeUInt:
    case TypeColour:
    case TypeHex: result = p_.u32; break;
    case TypeInt64: result = static_cast<double>(p_.i64); break;
    case TypeUInt64: result = static_cast<double>(p_.u64); break;
    case TypeDouble: result = p_.d; break;
    case TypeFloat: result = p_.f; break;
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return parseWith(text, ok, [](const String& t, bool* f) { return t.toDouble(f); });
    }
    default:
        if (ok)
            *ok = false;
        return 0.0;
    }
    if (ok)
        *ok = true;
    return result;
}

float Variant::toFloat() const
{
    switch (type_) {
    case TypeBool: return p_.b ? 1.0f : 0.0f;
    case TypeInt: return static_cast<float>(p_.i32);
    case TypeUInt:
    case TypeColour:
    case TypeHex: return static_cast<float>(p_.u32);
    case TypeInt64: return static_cast<float>(p_.i64);
    case TypeUInt64: return static_cast<float>(p_.u64);
    case TypeDouble: return toFloatClamped(p_.d);
    case TypeFloat: return p_.f;
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return text.toFloat(nullptr);
    }
    default: return 0.0f;
    }
}

// Bytes are copied as they are; other convertible kinds become UTF-8 text with a closing NUL, so
// the integer 42 gives three bytes. On failure the method returns before out is touched.
bool Variant::toBytes(Bytes& out) const
{
    std::string text;
    switch (type_) {
    case TypeBytes: out = *p_.bytes; return true;
    case TypeString: text = toUtf8(*p_.string); break;
    case TypeUtf8: text = *p_.utf8; break;
    case TypeBool: text = narrowStreamText(p_.b ? 1 : 0); break;
    case TypeInt: text = narrowStreamText(p_.i32); break;
    case TypeUInt: text = narrowStreamText(p_.u32); break;
    case TypeInt64: text = narrowStreamText(p_.i64); break;
    case TypeUInt64: text = narrowStreamText(p_.u64); break;
    // Written with six significant digits even for whole numbers, so the bytes of a large double
    // can differ from its toString() text.
    case TypeDouble: text = narrowStreamText(p_.d); break;
    case TypeFloat: text = narrowStreamText(p_.f); break;
    case TypePointer:
    case TypeOpaque15:
    case TypeOpaque16: text = toUtf8(uint64ToHex(p_.u64)); break;
    case TypeColour:
    case TypeMap:
    case TypeList:
    case TypeHex: {
        // toString() can fail for a map or list that cannot be written as JSON, and that failure
        // is passed on.
        bool ok = false;
        text = toUtf8(toString(&ok));
        if (!ok)
            return false;
        break;
    }
    default: return false;
    }
    out.assign(text.begin(), text.end());
    out.push_back(0);
    return true;
}

Variant::Bytes Variant::toBytes() const
{
    Bytes out;
    if (!toBytes(out))
        out.clear();
    return out;
}

String Variant::toString(bool* ok) const
{
    // textOf() writes the flag only on failure and needs a valid pointer, so the flag starts as
    // true here and the caller's may be null.
    bool good = true;
    String text = textOf(&good);
    if (ok)
        *ok = good;
    return text;
}

String Variant::textOf(bool* ok) const
{
    switch (type_) {
    case TypeBool: return p_.b ? u"1" : u"0";
    case TypeInt: return streamText(p_.i32);
    case TypeUInt: return streamText(p_.u32);
    case TypeInt64: return streamText(static_cast<long long>(p_.i64));
    case TypeUInt64: return streamText(static_cast<unsigned long long>(p_.u64));
    case TypeDouble: return doubleText(p_.d);
    case TypeFloat: return doubleText(p_.f);
    case TypePointer:
    case TypeOpaque15:
    case TypeOpaque16: return uint64ToHex(p_.u64);
    case TypeColour: {
        String digits = uint64ToHex(p_.u32);
        // An alpha below 0x10 gives fewer than eight hex digits, so the text is filled up with
        // zeros. colourBytes() reads this form.
        padString(digits, 8, u'0');
        return u"#" + digits;
    }
    case TypeString:
    case TypeUtf8:
    case TypeBytes: {
        String text;
        parseText(text);
        return text;
    }
    case TypeMap:
    case TypeList: {
        String text;
        // A failed write may leave part of the JSON in text, so an empty string is returned
        // instead.
        if (!writeJsonTo(text, true)) {
            *ok = false;
            return {};
        }
        return text;
    }
    case TypeHex: return u"0x" + uint64ToHex(p_.u32);
    default: *ok = false; return {};
    }
}

// --- equality and order ---

namespace {

// Integers stay integers, so no digits are lost beyond 2^53; a float widens to double exactly.
Number numberOf(const Variant& v)
{
    switch (v.type()) {
    case Variant::TypeBool: return unsignedNumber(v.toUInt64());
    case Variant::TypeInt:
    case Variant::TypeInt64: return integerNumber(v.toInt64());
    case Variant::TypeUInt:
    case Variant::TypeUInt64: return unsignedNumber(v.toUInt64());
    case Variant::TypeDouble:
    case Variant::TypeFloat: return floatNumber(v.toDouble());
    default: return unsignedNumber(0); // the valueless kinds inside the numeric range
    }
}

String textOfKind(const Variant& v) { return v.toString(); }

} // namespace

// The tests run from pairs of like kinds to refusals, and what is left is compared as text. The
// order matters: numbers must meet before the text comparison, and objects and bytes must be
// turned away before it.
bool operator==(const Variant& a, const Variant& b)
{
    const int32_t ta = a.type_;
    const int32_t tb = b.type_;
    if (isNumericKind(ta) && isNumericKind(tb)) {
        const Number na = numberOf(a);
        const Number nb = numberOf(b);
        // NaN equals nothing here, itself included, although compareNumbers() puts two NaNs level.
        // compare() can therefore return 0 for values this operator calls different.
        return !isNan(na) && !isNan(nb) && compareNumbers(na, nb) == 0;
    }
    // Both text kinds are brought to String, so UTF-8 text equals the same text held as a String.
    if (isTextKind(ta) && isTextKind(tb))
        return textOfKind(a) == textOfKind(b);
    if (ta == Variant::TypeColour && tb == Variant::TypeColour)
        return a.p_.u32 == b.p_.u32;
    if (ta == Variant::TypePointer && tb == Variant::TypePointer)
        return a.p_.u64 == b.p_.u64;
    if (ta == Variant::TypeNull || tb == Variant::TypeNull)
        return ta == tb;
    // Bitmaps and icon references equal nothing, not even a copy of themselves.
    if (ta == Variant::TypeBitmap || ta == Variant::TypeIconRef || tb == Variant::TypeBitmap ||
        tb == Variant::TypeIconRef)
        return false;
    if (ta == Variant::TypeFont || tb == Variant::TypeFont) {
        if (ta != tb)
            return false;
        const auto fa = a.object();
        const auto fb = b.object();
        // Fonts compare by content. A missing object on either side means unequal, even when both
        // are missing.
        return fa && fb && fa->equals(*fb);
    }
    // The kinds are compared first; only then are both payloads known to be byte arrays.
    if (ta == Variant::TypeBytes || tb == Variant::TypeBytes)
        return ta == tb && *a.p_.bytes == *b.p_.bytes;
    if (ta == Variant::TypeList && tb == Variant::TypeList)
        return *a.p_.list == *b.p_.list;
    if (ta == Variant::TypeMap && tb == Variant::TypeMap)
        return *a.p_.map == *b.p_.map;
    if (ta == Variant::TypeHex && tb == Variant::TypeHex)
        return a.p_.u32 == b.p_.u32;
    // Mixed kinds are equal when both have a text and the texts match: the integer 5 equals the
    // text "5" but not "5.0", and a list can equal its own JSON text.
    bool okA = false;
    bool okB = false;
    const String textA = a.toString(&okA);
    const String textB = b.toString(&okB);
    return okA && okB && textA == textB;
}

int Variant::compare(const Variant& a, const Variant& b)
{
    const int32_t ta = a.type_;
    const int32_t tb = b.type_;
    // Null sorts before everything else. It is tested first so that it can be compared even with
    // objects and bytes, which otherwise throw against another kind.
    if (ta == TypeNull)
        return tb == TypeNull ? 0 : -1;
    if (tb == TypeNull)
        return 1;
    if (isObjectKind(ta) || isObjectKind(tb))
        throw ComparisonException();
    if (ta == TypeBytes || tb == TypeBytes) {
        if (ta != tb)
            throw ComparisonException();
        const Bytes& x = *a.p_.bytes;
        const Bytes& y = *b.p_.bytes;
        // If neither array is less than the other they are equal. A prefix sorts first: {1, 2}
        // comes before {1, 2, 0}.
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end())   ? -1
               : std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()) ? 1
                                                                                      : 0;
    }
    const Group ga = groupOf(ta);
    const Group gb = groupOf(tb);
    if (ga == Group::None || gb == Group::None)
        throw ComparisonException();
    // Stricter than operator==, which may call different kinds equal: the integer 5 and the text
    // "5" are equal there, but here the number sorts first.
    if (ga != gb)
        return ga < gb ? -1 : 1;

    switch (ga) {
    case Group::Numeric: return compareNumbers(numberOf(a), numberOf(b));
    case Group::Hex: return compareMagnitudes(a.p_.u32, b.p_.u32);
    case Group::Colour: {
        // Blue, green, red; alpha takes no part.
        const auto key = [](uint32_t argb) {
            // Blue moves to the top: 0x80332211 becomes 0x112233. Colours that differ only in
            // alpha thus tie here, though operator== tells them apart.
            return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
        };
        return compareMagnitudes(key(a.p_.u32), key(b.p_.u32));
    }
    case Group::Text: return compareStrings(textOfKind(a), textOfKind(b));
    case Group::Pointer: return compareMagnitudes(a.p_.u64, b.p_.u64);
    // Compared as hex text, not as numbers, so 0x10 sorts before 0x9.
    case Group::Opaque: return compareStrings(a.toString(), b.toString());
    case Group::List: {
        const List& x = *a.p_.list;
        const List& y = *b.p_.list;
        // The first differing element decides, and with none the shorter list comes first.
        // Elements that cannot be compared throw only if the walk reaches them.
        const size_t n = std::min(x.size(), y.size());
        for (size_t i = 0; i < n; ++i)
            if (const int c = compare(x[i], y[i]); c != 0)
                return c;
        return compareMagnitudes(x.size(), y.size());
    }
    case Group::Map: {
        const Map& x = *a.p_.map;
        const Map& y = *b.p_.map;
        auto i = x.begin();
        auto j = y.begin();
        // Entries are compared pairwise in iteration order, each key before its value. When all
        // pairs tie, the smaller map comes first: {a: 1} before {a: 1, b: 2}.
        for (; i != x.end() && j != y.end(); ++i, ++j) {
            if (const int c = compareStrings(i->first, j->first); c != 0)
                return c;
            if (const int c = compare(i->second, j->second); c != 0)
                return c;
        }
        return compareMagnitudes(x.size(), y.size());
    }
    default: throw ComparisonException();
    }
}

} // namespace zarn
