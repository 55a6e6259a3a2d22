/*
 * Converts D-Bus message bodies to Arg values and results back to GVariants. Inbound,
 * argsFromTuple splits the tuple and argFromVariant sorts each child into object path, options or
 * plain value, with valueOf and mapOf calling each other for nested data. Outbound, tupleFromArgs
 * converts each result to its declared type through variantFromArg, which leaves the content of a
 * "v" to plainVariant and mapVariant. Inbound functions only borrow the GVariant they are given;
 * outbound ones return floating references, which the receiver has to sink.
 */
#include "platform/automation/AutomationArg.h"

#include "platform/automation/AutomationError.h"
#include "zarn/base/String.h"

#include <gio/gio.h>

#include <string_view>

namespace platform::automation {

namespace {

// Nested dictionaries deeper than this arrive as empty values.
constexpr int kMaxDepth = 8;

// Declared ahead because mapOf and valueOf call each other; depth is what ends that recursion.
zarn::Variant valueOf(GVariant* v, int depth);

// The dictionary must be of type a{sv}. Its entries are read one level deeper than depth.
zarn::Variant::Map mapOf(GVariant* dict, int depth)
{
    zarn::Variant::Map map;
    GVariantIter it;
    g_variant_iter_init(&it, dict);
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // The & in the format lends the key from the dictionary's own memory, so it is not freed,
    // while value is a new reference on each turn, already taken out of its "v".
    while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
        const std::string_view k(key);
        if (k.size() > kMaxTextBytes) {
            g_variant_unref(value);
            throw AutomationError(ErrorCode::InvalidArg, "An option name is longer than the limit.");
        }
        // A key that occurs twice keeps the later value. With the outer dictionary at depth 0, its
        // entries are read at depth 1, and dictionaries are opened down to depth 7; one at depth 8
        // comes out empty.
        map[zarn::fromUtf8(k)] = valueOf(value, depth + 1);
        g_variant_unref(value);
    }
    return map;
}

zarn::Variant valueOf(GVariant* v, int depth)
{
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(v);
        zarn::Variant result = depth < kMaxDepth ? valueOf(inner, depth + 1) : zarn::Variant();
        g_variant_unref(inner);
        return result;
    }
    // The first letter is enough: the types handled here are one letter long, and containers start
    // with other characters, such as 'a' or '('.
    const char* t = g_variant_get_type_string(v);
    switch (t[0]) {
    case 'b': return zarn::Variant(g_variant_get_boolean(v) != FALSE);
    // The three types narrower than 32 bits all become int, which holds their whole range, so the
    // original width is not kept.
    case 'y': return zarn::Variant(static_cast<int>(g_variant_get_byte(v)));
    case 'n': return zarn::Variant(static_cast<int>(g_variant_get_int16(v)));
    case 'q': return zarn::Variant(static_cast<int>(g_variant_get_uint16(v)));
    case 'i': return zarn::Variant(static_cast<int>(g_variant_get_int32(v)));
    case 'u': return zarn::Variant(static_cast<unsigned>(g_variant_get_uint32(v)));
    case 'x': return zarn::Variant(static_cast<long long>(g_variant_get_int64(v)));
    case 't': return zarn::Variant(static_cast<unsigned long long>(g_variant_get_uint64(v)));
    case 'd': return zarn::Variant(g_variant_get_double(v));
    case 's': {
        gsize size = 0;
        const gchar* text = g_variant_get_string(v, &size);
        // The limit counts UTF-8 bytes, not characters; a text of exactly 1048576 bytes still
        // passes.
        if (size > kMaxTextBytes)
            throw AutomationError(ErrorCode::InvalidArg, "A text argument is longer than the limit (1 MiB).");
        return zarn::Variant(zarn::fromUtf8(std::string_view(text, size)));
    }
    default: break;
    }
    if (g_variant_is_of_type(v, G_VARIANT_TYPE("a{sv}")) && depth < kMaxDepth)
        return zarn::Variant(mapOf(v, depth));
    // Anything else, such as an array of strings or an object path inside a dictionary, becomes an
    // empty value rather than an error.
    return zarn::Variant();
}

} // namespace

Arg argFromVariant(GVariant* value)
{
    // Calls itself until no "v" is left, so a wrapped path or dictionary still gets its own kind.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        Arg result;
        try {
            result = argFromVariant(inner);
        } catch (...) {
            g_variant_unref(inner);
            throw;
        }
        g_variant_unref(inner);
        return result;
    }
    // Has to come before valueOf, which has no form for a path and would return it as an empty
    // value.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
        return Arg::object(g_variant_get_string(value, nullptr));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE("a{sv}")))
        return Arg::options(mapOf(value, 0));
    return Arg(valueOf(value, 0));
}

std::vector<Arg> argsFromTuple(GVariant* tuple)
{
    std::vector<Arg> args;
    // A call without a body counts as one with no arguments.
    if (tuple == nullptr)
        return args;
    const gsize n = g_variant_n_children(tuple);
    args.reserve(n);
    for (gsize i = 0; i < n; ++i) {
        GVariant* child = g_variant_get_child_value(tuple, i);
        // One refused argument gives up the whole body; the child's reference is dropped on this
        // way out too.
        try {
            args.push_back(argFromVariant(child));
        } catch (...) {
            g_variant_unref(child);
            throw;
        }
        g_variant_unref(child);
    }
    return args;
}

namespace {

GVariant* plainVariant(const zarn::Variant& v);

GVariant* mapVariant(const zarn::Variant::Map& map)
{
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    // The builder takes over the floating value and copies the key, so the temporary string may
    // end with the statement.
    for (const auto& [key, value] : map)
        g_variant_builder_add(&b, "{sv}", zarn::toUtf8(key).c_str(), plainVariant(value));
    return g_variant_builder_end(&b);
}

// A Variant in the D-Bus type closest to its kind; empty and null as "()".
GVariant* plainVariant(const zarn::Variant& v)
{
    using T = zarn::Variant::Type;
    // Colours and hex numbers travel as plain uint32 and floats as double, so the receiver cannot
    // tell them from ordinary numbers.
    switch (v.type()) {
    case T::TypeBool: return g_variant_new_boolean(v.toBool());
    case T::TypeInt: return g_variant_new_int32(v.toInt());
    case T::TypeUInt:
    case T::TypeColour:
    case T::TypeHex: return g_variant_new_uint32(v.toUInt());
    case T::TypeInt64: return g_variant_new_int64(v.toInt64());
    case T::TypeUInt64: return g_variant_new_uint64(v.toUInt64());
    case T::TypeDouble:
    case T::TypeFloat: return g_variant_new_double(v.toDouble());
    case T::TypeString:
    case T::TypeUtf8: return g_variant_new_string(zarn::toUtf8(v.toString()).c_str());
    case T::TypeMap: return mapVariant(*v.asMap());
    default: return g_variant_new_tuple(nullptr, 0);
    }
}

} // namespace

GVariant* variantFromArg(const Arg& arg, const char* type)
{
    const std::string_view t(type);
    if (t == "v") {
        // A path must keep its own type inside the "v"; its value member is empty and would go out
        // as "()". An empty path becomes "/", because D-Bus has no empty object path.
        if (arg.isObject())
            return g_variant_new_variant(g_variant_new_object_path(arg.path.empty() ? "/" : arg.path.c_str()));
        return g_variant_new_variant(plainVariant(arg.value));
    }
    // The kind is not checked here: an Arg made from a plain value has no path and answers "/".
    if (t == "o")
        return g_variant_new_object_path(arg.path.empty() ? "/" : arg.path.c_str());
    if (t == "s")
        return g_variant_new_string(zarn::toUtf8(arg.value.toString()).c_str());
    if (t == "b")
        return g_variant_new_boolean(arg.value.toBool());
    if (t == "i")
        return g_variant_new_int32(arg.value.toInt());
    if (t == "u")
        return g_variant_new_uint32(arg.value.toUInt());
    if (t == "x")
        return g_variant_new_int64(arg.value.toInt64());
    if (t == "t")
        return g_variant_new_uint64(arg.value.toUInt64());
    if (t == "d")
        return g_variant_new_double(arg.value.toDouble());
    // Reached for declared types such as "a{sv}" as well; a dictionary can be returned only inside
    // a "v".
    throw AutomationError(ErrorCode::Unexpected, "Unsupported result type " + std::string(t));
}

GVariant* tupleFromArgs(const std::vector<Arg>& results, const std::vector<std::string>& types)
{
    // Checked first because the loop below indexes results by the position in types.
    if (results.size() != types.size())
        throw AutomationError(ErrorCode::Unexpected, "A member answered the wrong number of results.");
    std::vector<GVariant*> children;
    // With the room reserved, push_back does not allocate, so it cannot throw and lose a reference
    // just taken.
    children.reserve(types.size());
    try {
        // Sinking makes each child ours, so that those already made can be released if a later
        // conversion throws.
        for (std::size_t i = 0; i < types.size(); ++i)
            children.push_back(g_variant_ref_sink(variantFromArg(results[i], types[i].c_str())));
    } catch (...) {
        for (GVariant* c : children)
            g_variant_unref(c);
        throw;
    }
    // The tuple takes its own reference to each child, so ours are dropped afterwards and the
    // children live as long as the tuple. No results give the empty tuple "()".
    GVariant* tuple = g_variant_new_tuple(children.data(), children.size());
    for (GVariant* c : children)
        g_variant_unref(c);
    return tuple;
}

} // namespace platform::automation
