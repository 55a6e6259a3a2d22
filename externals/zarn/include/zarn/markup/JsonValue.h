#pragma once
// zarn::JsonValue: the in-memory JSON value, a tagged value that is empty,
// null, a boolean, a number, a text, an array or an object. An object keeps
// its members in document order, duplicate keys included; keys and texts are
// UTF-8. Values are read from the program's JSON dialect (JsonReader) and
// written as standard, compact JSON (JsonTextWriter).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/markup/JsonException.h"
#include "zarn/markup/parsers/ErrorInfo.h"

namespace zarn {

class JsonValue;

// The elements of an array value, in order.
class JsonArray : public std::vector<JsonValue> {
public:
    using std::vector<JsonValue>::vector;
};

using JsonMember = std::pair<std::string, JsonValue>;

// The members of an object value, in document order, duplicate keys kept.
class JsonObject : public std::vector<JsonMember> {
public:
    using std::vector<JsonMember>::vector;

    // The value of the first member whose key has exactly these bytes, or null.
    JsonValue* findMember(const std::string& name);
    const JsonValue* findMember(const std::string& name) const;
    JsonValue* findMember(const char* name);
    const JsonValue* findMember(const char* name) const;
    // The first member with that key, or end().
    iterator findMemberEntry(const char* name);
    const_iterator findMemberEntry(const char* name) const;

    // Appends a member and returns its value for filling.
    JsonValue& append(const std::string& key, const JsonValue& value);

    // Same length and, in order, equal keys and equal values.
    static bool equals(const JsonObject& members, const JsonObject& other);
};

// A number keeps the form it was read in.
struct JsonNumber {
    enum Kind : int32_t { Double = 0, Signed = 1, Unsigned = 2 };
    Kind kind = Double;
    union {
        double d;
        int64_t i;
        uint64_t u;
    };
    JsonNumber() : u(0) {}
    explicit JsonNumber(double value) : kind(Double), d(value) {}
    explicit JsonNumber(int64_t value) : kind(Signed), i(value) {}
    explicit JsonNumber(uint64_t value) : kind(Unsigned), u(value) {}
    // Exact conversions into out: a value that out cannot hold unchanged (a
    // fraction, a negative number for an unsigned target, one out of range, a
    // NaN, an integer a double cannot hold exactly) throws narrow_cast_error
    // with the conversion's signature and " failed"; a kind other than the
    // three throws std::logic_error "JsonNumber: Unhandled type". out is
    // untouched on failure.
    void get(uint16_t& out) const;
    void get(uint32_t& out) const;
    void get(double& out) const;

    // Same form and the same bits: 1 and 1.0 differ.
    friend bool operator==(const JsonNumber& a, const JsonNumber& b) noexcept
    {
        return a.kind == b.kind && a.u == b.u;
    }
};

class JsonValue {
public:
    enum Kind : int32_t { Undefined = 0, Null = 1, Bool = 2, Number = 3, String = 4, Array = 5, Object = 6 };

    JsonValue() noexcept : kind_(Null), number_() {}
    // The kind with an empty payload; a kind outside 0-6 throws JsonUnhandledType.
    explicit JsonValue(Kind kind);
    JsonValue(bool value) noexcept : kind_(Bool), boolean_(value) {}
    JsonValue(int64_t value) noexcept : kind_(Number), number_(value) {}
    JsonValue(uint64_t value) noexcept : kind_(Number), number_(value) {}
    JsonValue(int value) noexcept : JsonValue(static_cast<int64_t>(value)) {}
    JsonValue(double value) noexcept : kind_(Number), number_(value) {}
    explicit JsonValue(const JsonNumber& number) noexcept : kind_(Number), number_(number) {}
    JsonValue(std::string text);
    JsonValue(const char* text) : JsonValue(std::string(text)) {}
    JsonValue(const JsonArray& array);
    JsonValue(const JsonObject& object);

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept : kind_(Undefined), number_()
    {
        stealFrom(other);
        sourceOffset = other.sourceOffset;
    }
    JsonValue& operator=(const JsonValue& other);
    // Keeps this value's own source offset.
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() { clear(); }

    Kind kind() const noexcept { return kind_; }
    // Releases the payload; the value becomes Undefined.
    void clear() noexcept
    {
        // Scalars own nothing: only texts and lists go out of line.
        if (kind_ >= String)
            releasePayload();
        kind_ = Undefined;
        number_ = JsonNumber();
    }

    // Give the value an empty payload of that kind and return it for filling.
    std::string& makeString();
    JsonArray& makeArray();
    JsonObject& makeObject();

    // The payload of the value's own kind; another kind throws JsonInvalidType.
    bool asBool() const;
    const JsonNumber& asNumber() const;
    const std::string& asString() const;
    JsonArray& asArray();
    const JsonArray& asArray() const;
    JsonObject& asObject();
    const JsonObject& asObject() const;

    // Offset in its source text of the token that made the value; 0 for values
    // built in code.
    uint32_t sourceOffset = 0;

    // The display text: "" (Undefined), "null", "true", "false", integers in
    // decimal, doubles with six decimals ("%f") when they have a fractional
    // part or are no number, else with none ("%.f"), the text itself, "array",
    // "object". Never fails, whatever the size of the number.
    void toString(std::string& out) const;
    std::string toString() const;

    // Reads a whole JSON text (the program's dialect). On success (code 0) the
    // value read replaces target; otherwise target is unchanged and the record
    // says what was wrong where (file "source0", line, column). Integers that
    // do not fit in 64 bits and a second document after the first are errors.
    static parsers::ErrorInfo parse(std::string_view text, JsonValue& target);
    // As parse, for a text whose root must be an object (code 3010 "JSON does
    // not specify an object at the document root." otherwise): its members
    // replace target's.
    static parsers::ErrorInfo parseObject(std::string_view text, JsonObject& target);
    // Compact standard JSON of the members; numbers in text that reads back
    // as the same number.
    static std::string serializeObject(const JsonObject& object);

    // Kind by kind: numbers by form and bits, texts by bytes, arrays and
    // objects position by position.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    void copyFrom(const JsonValue& other);
    // Takes other's payload into this Undefined value; other becomes Undefined.
    void stealFrom(JsonValue& other) noexcept
    {
        if (other.kind_ < String) {
            number_ = other.number_; // a bool lies within the number's bytes
            kind_ = other.kind_;
            other.kind_ = Undefined;
            other.number_ = JsonNumber();
        } else {
            stealPayload(other);
        }
    }
    void stealPayload(JsonValue& other) noexcept;
    void releasePayload() noexcept;
    void detachNested() noexcept;

    Kind kind_;
    // Texts and lists live in the value itself: a short text costs no
    // allocation, a list one.
    union {
        bool boolean_;
        JsonNumber number_;
        std::string text_;
        JsonArray array_;
        JsonObject object_;
    };
};

// The JSON text of a value, as the program's text type.
zarn::String jsonValueText(const JsonValue& value);

} // namespace zarn
