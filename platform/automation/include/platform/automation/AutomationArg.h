#pragma once
// One argument or result of an automation member as it crosses the bus: a
// plain value (b, i, u, x, t, d, s or empty), an object path, or an options
// dictionary (a{sv}), kept as a Variant map from name to value.

#include <cstddef>
#include <string>
#include <vector>

#include "zarn/value/Variant.h"

typedef struct _GVariant GVariant;
typedef struct _GVariantType GVariantType;

namespace platform::automation {

struct Arg {
    enum class Kind { Value, Object, Options };
    Kind kind = Kind::Value;
    // The value, or for Options a map of the dictionary's entries.
    zarn::Variant value;
    // The object path of an Object.
    std::string path;

    Arg() = default;
    Arg(zarn::Variant v) : value(std::move(v)) {}
    static Arg object(std::string objectPath)
    {
        Arg a;
        a.kind = Kind::Object;
        a.path = std::move(objectPath);
        return a;
    }
    static Arg options(zarn::Variant::Map entries)
    {
        Arg a;
        a.kind = Kind::Options;
        a.value = zarn::Variant(std::move(entries));
        return a;
    }
    bool isObject() const noexcept { return kind == Kind::Object; }
    bool isOptions() const noexcept { return kind == Kind::Options; }
};

// Longest text a client may pass in one argument or option.
inline constexpr std::size_t kMaxTextBytes = 1u << 20;

// A message body (a tuple) as arguments; a "v" is unwrapped. Throws
// AutomationError(InvalidArg) for a text longer than kMaxTextBytes.
std::vector<Arg> argsFromTuple(GVariant* tuple);
Arg argFromVariant(GVariant* value);
// A result of the given D-Bus type ("s", "i", "u", "b", "d", "x", "t", "o", "v");
// the value is converted to it. Returns a floating reference.
GVariant* variantFromArg(const Arg& arg, const char* type);
// The results as a tuple of the given out types; floating.
GVariant* tupleFromArgs(const std::vector<Arg>& results, const std::vector<std::string>& types);

} // namespace platform::automation
