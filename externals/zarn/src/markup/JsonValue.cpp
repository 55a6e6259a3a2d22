#include "zarn/markup/JsonValue.h"

#include <algorithm>
#include <string_view>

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

} // namespace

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

JsonValue::JsonValue(std::string text) : kind_(String), text_(new std::string(std::move(text))) {}

JsonValue::JsonValue(const JsonArray& array) : kind_(Array), array_(new JsonArray(array)) {}

JsonValue::JsonValue(const JsonObject& object) : kind_(Object), object_(new JsonObject(object)) {}

JsonValue::JsonValue(const JsonValue& other) : kind_(Undefined), number_()
{
    copyFrom(other);
    sourceOffset = other.sourceOffset;
}

JsonValue::JsonValue(JsonValue&& other) noexcept : kind_(Undefined), number_()
{
    stealFrom(other);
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

JsonValue::~JsonValue()
{
    clear();
}

void JsonValue::clear() noexcept
{
    switch (kind_) {
    case String: delete text_; break;
    case Array:
    case Object:
        if (releaseDepth >= kReleaseRecursion)
            detachNested();
        ++releaseDepth;
        if (kind_ == Array)
            delete array_;
        else
            delete object_;
        --releaseDepth;
        break;
    default: break;
    }
    kind_ = Undefined;
    number_ = JsonNumber();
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
            for (JsonValue& element : *parent.array_)
                take(element);
        } else if (parent.kind_ == Object) {
            for (JsonMember& member : *parent.object_)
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
    case String: text_ = new std::string(*other.text_); break;
    case Array: array_ = new JsonArray(*other.array_); break;
    case Object: object_ = new JsonObject(*other.object_); break;
    default: throw JsonUnhandledType();
    }
    kind_ = other.kind_;
}

void JsonValue::stealFrom(JsonValue& other) noexcept
{
    switch (other.kind_) {
    case Bool: boolean_ = other.boolean_; break;
    case Number: number_ = other.number_; break;
    case String: text_ = other.text_; break;
    case Array: array_ = other.array_; break;
    case Object: object_ = other.object_; break;
    default: break;
    }
    kind_ = other.kind_;
    other.kind_ = Undefined;
    other.number_ = JsonNumber();
}

std::string& JsonValue::makeString()
{
    auto* text = new std::string();
    clear();
    kind_ = String;
    text_ = text;
    return *text_;
}

JsonArray& JsonValue::makeArray()
{
    auto* array = new JsonArray();
    clear();
    kind_ = Array;
    array_ = array;
    return *array_;
}

JsonObject& JsonValue::makeObject()
{
    auto* object = new JsonObject();
    clear();
    kind_ = Object;
    object_ = object;
    return *object_;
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
    return *text_;
}

JsonArray& JsonValue::asArray()
{
    if (kind_ != Array)
        throw JsonInvalidType();
    return *array_;
}

const JsonArray& JsonValue::asArray() const
{
    if (kind_ != Array)
        throw JsonInvalidType();
    return *array_;
}

JsonObject& JsonValue::asObject()
{
    if (kind_ != Object)
        throw JsonInvalidType();
    return *object_;
}

const JsonObject& JsonValue::asObject() const
{
    if (kind_ != Object)
        throw JsonInvalidType();
    return *object_;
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
    case JsonValue::String: return *a.text_ == *b.text_;
    case JsonValue::Array: {
        const JsonArray& x = *a.array_;
        const JsonArray& y = *b.array_;
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
    }
    case JsonValue::Object: {
        const JsonObject& x = *a.object_;
        const JsonObject& y = *b.object_;
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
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

} // namespace zarn
