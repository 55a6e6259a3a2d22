#pragma once
// zarn::JsonValue: the in-memory JSON value, a tagged value that is empty,
// null, a boolean, a number, a text, an array or an object. An object keeps
// its members in document order, duplicate keys included; keys and texts are
// UTF-8. This holds the value model and the member look-ups; reading and
// writing JSON text build on it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zarn/markup/JsonException.h"

namespace zarn {

class JsonArray;
class JsonObject;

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
    // Same form and the same bits: 1 and 1.0 differ.
    friend bool operator==(const JsonNumber& a, const JsonNumber& b) noexcept
    {
        return a.kind == b.kind && a.u == b.u;
    }
};

class JsonValue {
public:
    enum Kind : int32_t { Undefined = 0, Null = 1, Bool = 2, Number = 3, String = 4, Array = 5, Object = 6 };

    JsonValue() noexcept : kind_(Null) {}
    // The kind with an empty payload; a kind outside 0-6 throws JsonUnhandledType.
    explicit JsonValue(Kind kind);
    JsonValue(bool value) noexcept : kind_(Bool), boolean_(value) {}
    JsonValue(int64_t value) noexcept : kind_(Number), number_(value) {}
    JsonValue(uint64_t value) noexcept : kind_(Number), number_(value) {}
    JsonValue(int value) noexcept : JsonValue(static_cast<int64_t>(value)) {}
    JsonValue(double value) noexcept : kind_(Number), number_(value) {}
    JsonValue(std::string text);
    JsonValue(const char* text) : JsonValue(std::string(text)) {}
    JsonValue(const JsonArray& array);
    JsonValue(const JsonObject& object);

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    // Keeps this value's own source offset.
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    Kind kind() const noexcept { return kind_; }
    // Releases the payload; the value becomes Undefined.
    void clear() noexcept;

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

    // Kind by kind: numbers by form and bits, texts by bytes, arrays and
    // objects position by position.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    void copyFrom(const JsonValue& other);
    void stealFrom(JsonValue& other) noexcept;
    void detachNested() noexcept;

    Kind kind_;
    union {
        bool boolean_;
        JsonNumber number_;
        std::string* text_;
        JsonArray* array_;
        JsonObject* object_;
    };
};

class JsonArray : public std::vector<JsonValue> {
public:
    using std::vector<JsonValue>::vector;
};

using JsonMember = std::pair<std::string, JsonValue>;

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
};

} // namespace zarn
