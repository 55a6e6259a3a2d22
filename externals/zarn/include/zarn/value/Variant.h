#pragma once
// zarn::Variant: the dynamically typed value of model cells, properties,
// settings and JSON documents. A 32-bit type tag and one payload word; texts,
// byte vectors, maps and lists live on the heap, owned and deep-copied.
//
// The bitmap, font and icon-reference kinds hold widget-layer objects. The core
// keeps them as a shared, immutable VariantObject and never looks inside; the
// wx layer (zarn/gui/wx/VariantWx.h) makes and reads them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

namespace zarn {

class Archive;

// Payload of the kinds whose value belongs to the widget layer. Shared between
// copies: it is never changed after it was made.
class VariantObject : public thread::RCObjectBase {
public:
    // Only fonts are compared by value; bitmaps and icon references never are.
    virtual bool equals(const VariantObject& other) const = 0;
    virtual const char* typeName() const = 0;
};

// compare() met values that have no order between them.
class ComparisonException : public Exception {
public:
    // "Invalid types for comparison", translated.
    ComparisonException();
    explicit ComparisonException(const String& message);
};

class Variant {
public:
    // The type tags; their numbers are stored and must not change.
    enum Type : int32_t {
        TypeNull = 0,     // a JSON null
        TypeEmpty = 1,    // what the default constructor makes
        TypeNone2 = 2,    // kinds 2, 8, 11 and 12 carry no value
        TypeBool = 3,
        TypeInt = 4,      // signed 32-bit
        TypeUInt = 5,     // unsigned 32-bit
        TypeInt64 = 6,
        TypeUInt64 = 7,
        TypeNone8 = 8,
        TypeDouble = 9,
        TypeFloat = 10,
        TypeNone11 = 11,
        TypeNone12 = 12,
        TypePointer = 13, // opaque pointer-sized value, compared by value
        TypeColour = 14,  // 0xAARRGGBB
        TypeOpaque15 = 15, // opaque 64-bit values, written as hexadecimal
        TypeOpaque16 = 16,
        TypeString = 17,
        TypeUtf8 = 18,    // narrow UTF-8 text
        TypeBitmap = 19,
        TypeFont = 20,
        TypeIconRef = 21,
        TypeBytes = 22,
        TypeMap = 23,     // keys in String order
        TypeList = 24,
        TypeHex = 25,     // unsigned 32-bit, written as hexadecimal
    };

    // Lists and maps inside one another, at most, in what the JSON and
    // archive readers accept: deeper input is refused, so that copying,
    // comparing and writing what was read never recurse without bound.
    static constexpr size_t kMaxNesting = 512;

    using Map = std::map<String, Variant>;
    using List = std::vector<Variant>;
    using Bytes = std::vector<uint8_t>;
    using ObjectPtr = RCPtr<const VariantObject>;

    Variant() noexcept {}
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { release(); }

    Variant(bool value) noexcept : type_(TypeBool) { p_.b = value; }
    Variant(int value) noexcept : type_(TypeInt) { p_.i32 = value; }
    Variant(unsigned int value) noexcept : type_(TypeUInt) { p_.u32 = value; }
    Variant(long value) noexcept : type_(TypeInt64) { p_.i64 = value; }
    Variant(unsigned long value) noexcept : type_(TypeUInt64) { p_.u64 = value; }
    Variant(long long value) noexcept : type_(TypeInt64) { p_.i64 = value; }
    Variant(unsigned long long value) noexcept : type_(TypeUInt64) { p_.u64 = value; }
    Variant(double value) noexcept : type_(TypeDouble) { p_.d = value; }
    Variant(float value) noexcept : type_(TypeFloat) { p_.f = value; }
    Variant(const String& value);
    Variant(String&& value);
    Variant(const char16_t* value);
    // UTF-8 text, held as a String (kind 17).
    Variant(const char* value);
    // Other pointers would quietly become bools.
    Variant(const void*) = delete;
    Variant(const Bytes& value);
    Variant(Bytes&& value);
    Variant(const Map& value);
    Variant(Map&& value);
    Variant(const List& value);
    Variant(List&& value);
    // A widget-layer payload: type must be TypeBitmap, TypeFont or TypeIconRef.
    Variant(Type type, ObjectPtr object);

    static Variant null();
    static Variant hex(uint32_t value);
    // A colour from wxWidgets' packed order 0xAABBGGRR (red in the low byte).
    static Variant colourFromPacked(uint32_t packed);
    static Variant colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);
    static Variant utf8(std::string text);
    static Variant pointer(const void* value);
    // Kinds 2, 8, 11, 12 (the value is dropped), 13, 15 and 16.
    static Variant opaque(Type type, uint64_t value);

    void setNull() { *this = null(); }
    void setEmpty() { *this = Variant(); }

    Type type() const noexcept { return static_cast<Type>(type_); }
    bool isNull() const noexcept { return type_ == TypeNull; }
    bool isEmpty() const noexcept { return type_ == TypeEmpty; }

    // The heap payloads, or null for another kind.
    const String* asString() const noexcept { return type_ == TypeString ? p_.string : nullptr; }
    const Bytes* asBytes() const noexcept { return type_ == TypeBytes ? p_.bytes : nullptr; }
    const Map* asMap() const noexcept { return type_ == TypeMap ? p_.map : nullptr; }
    Map* asMap() noexcept { return type_ == TypeMap ? p_.map : nullptr; }
    const List* asList() const noexcept { return type_ == TypeList ? p_.list : nullptr; }
    List* asList() noexcept { return type_ == TypeList ? p_.list : nullptr; }
    // The widget-layer payload of kinds 19 to 21.
    ObjectPtr object() const;
    // The raw payload of the word-sized kinds (0 for heap kinds).
    uint64_t payloadWord() const noexcept;

    // Red, green, blue, alpha. Texts must start with "#" followed by 0xAARRGGBB
    // in hexadecimal (else all four are 0); other kinds go through toUInt.
    std::array<uint8_t, 4> colourBytes() const;
    int32_t toHexValue() const;

    // With ok null a text that cannot be read throws BadStringConversion; any
    // other failure gives 0 or false.
    bool toBool(bool* ok = nullptr) const;
    int32_t toInt(bool* ok = nullptr) const;
    uint32_t toUInt(bool* ok = nullptr) const;
    int64_t toInt64() const;
    uint64_t toUInt64() const;
    double toDouble(bool* ok = nullptr) const;
    float toFloat() const;

    // Bytes for kind 22; NUL-terminated narrow text for most other kinds.
    bool toBytes(Bytes& out) const;
    Bytes toBytes() const;

    String toString(bool* ok = nullptr) const;
    // Standard JSON; 64-bit integers and colours travel as strings.
    String toJsonText(bool* ok = nullptr) const;

    struct JsonTextResult {
        int32_t code = 0;     // 0, or the reader's error code
        uint32_t line = 0;    // from 1 where the text broke
        uint32_t column = 0;  // from 1, in UTF-16 code units of the text
        String message;
        bool ok() const noexcept { return code == 0; }
    };
    // Reads JSON text into target; lists and maps nested deeper than
    // kMaxNesting are an error. On error the target is left as it was.
    static JsonTextResult fromJsonText(Variant& target, const String& text);

    // Numbers by value, texts by text, maps and lists element by element; as a
    // last resort two values are equal when their texts are.
    friend bool operator==(const Variant& a, const Variant& b);

    // -1, 0 or 1. A strict weak ordering: null first, then numbers (by value,
    // NaN after every other number), hexadecimal numbers, colours, texts,
    // pointers, opaque values, lists and maps. Bitmaps, fonts, icon references,
    // empty and valueless kinds, and bytes against anything but bytes throw
    // ComparisonException.
    static int compare(const Variant& a, const Variant& b);
    static bool less(const Variant& a, const Variant& b) { return compare(a, b) == -1; }
    friend bool operator<(const Variant& a, const Variant& b) { return less(a, b); }

    // Keeps the kind across raw, text and typed archives. Reading refuses
    // lists and maps nested deeper than kMaxNesting (ArchiveCorruptedException).
    void serialize(Archive& archive);

private:
    // depth: the lists and maps around this value in what is being read.
    void serializeNested(Archive& archive, size_t depth);
    void release() noexcept;
    void detachNested() noexcept;
    void copyFrom(const Variant& other);
    void stealFrom(Variant& other) noexcept;
    String textOf(bool* ok) const;
    bool parseText(String& text) const;
    // Appends the JSON text; false (nothing appended) when it has none. Strict:
    // an element without one fails the whole; else it is written as null.
    bool writeJsonTo(String& out, bool strict) const;

    union Payload {
        uint64_t word;
        bool b;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        double d;
        float f;
        String* string;
        std::string* utf8;
        Bytes* bytes;
        Map* map;
        List* list;
        const VariantObject* object; // holds one reference
    };

    int32_t type_ = TypeEmpty;
    Payload p_{0};
};

// JSON string escapes, without the quotes: \" \\ \t \n \r; other units below
// 32 or above 127 as \uXXXX (upper case, surrogate halves one by one).
String escapeJsonText(const String& text);
// The same function under the name the JSON writers use.
inline String escapeJsonString(const String& text)
{
    return escapeJsonText(text);
}

// Upper-case hexadecimal digits of value, without leading zeros ("0" for 0).
String uint64ToHex(uint64_t value);

// Turns the JSON reader's events into variants. The reader's target is pushed
// before the first event; each event works on the variant on top.
class VariantJsonBuilder {
public:
    enum Event { ObjectBegin = 0, ObjectEnd = 1, ArrayBegin = 2, ArrayEnd = 3, Key = 4, Value = 5 };
    enum ValueKind { ValueString = 1, ValueNumber = 2, ValueTrue = 3, ValueFalse = 4, ValueNull = 5 };

    // Where a text broke: status 0 on success (else the reader's error code),
    // line from 1 and column from 0 in UTF-16 units of the text; the end of
    // the text when it did not break.
    struct ParseResult {
        int32_t status = 1;
        int32_t line = 1;
        int32_t column = 0;
        bool ok() const noexcept { return status == 0; }
    };

    VariantJsonBuilder() = default;
    explicit VariantJsonBuilder(Variant& target) { stack_.push_back(&target); }

    // Pushes target and feeds it the token events of the text [first, end).
    // Never throws for bad input. The target is written as events arrive, so
    // after a failure it may hold part of the document.
    ParseResult parse(Variant& target, const char16_t* first, const char16_t* end);
    // Why the last parse failed; empty after a success.
    const String& message() const noexcept { return message_; }

    // text is UTF-8. A value kind outside 1-5 throws JsonUnhandledValueType;
    // an event that cannot be placed sets the error flag.
    void onToken(int event, int valueKind, std::string_view text);

    bool error() const noexcept { return error_; }
    // Why the last number could not be read; empty for placement errors.
    const std::string& errorMessage() const noexcept { return errorMessage_; }

private:
    Variant* placeInList();
    bool setNumber(Variant& target, std::string_view text);

    std::vector<Variant*> stack_;
    bool rootPlaced_ = false;
    bool error_ = false;
    std::string errorMessage_;
    String message_;
};

} // namespace zarn
