/*
 * Appends a value tree to a string as JSON, either compact or indented. The public entries hand a
 * value or an object to write(), which walks the tree with its own stack and calls writeString()
 * and writeNumber() for the leaves. level_ carries the indentation and scratch_ the number text
 * between calls, so one writer cannot serve two threads at once.
 */
#include "zarn/markup/JsonTextWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace zarn {

namespace {

// Bytes that a JSON string cannot hold as they are.
constexpr bool needsEscape(unsigned char b) { return b < 0x20 || b == '"' || b == '\\' || b == 0x7F; }

} // namespace

// Copies stretches of ordinary bytes whole and stops only at those that need an escape. Bytes from
// 0x80 up pass unchanged, so UTF-8 text stays as it is and is not checked.
void JsonTextWriter::writeString(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* run = p;
        while (p < end && !needsEscape(static_cast<unsigned char>(*p)))
            ++p;
        out.append(run, p);
        if (p == end)
            break;
        const auto b = static_cast<unsigned char>(*p++);
        switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case 0x08: out += "\\b"; break;
        case 0x09: out += "\\t"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0C: out += "\\f"; break;
        case 0x0D: out += "\\r"; break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 0xF]};
            out.append(escape, sizeof escape);
            break;
        }
        }
    }
    out.push_back('"');
}

void JsonTextWriter::writeNumber(std::string& out, const JsonNumber& number)
{
    char buffer[64];
    scratch_.clear();
    switch (number.kind) {
    // to_chars writes no terminating NUL; the pointer it returns marks the end of the text.
    case JsonNumber::Signed: scratch_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number.i).ptr); break;
    case JsonNumber::Unsigned: scratch_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number.u).ptr); break;
    case JsonNumber::Double:
        if (!std::isfinite(number.d)) {
            scratch_ = "null"; // JSON has no infinity and no NaN
            break;
        }
        // The shortest text that reads back as the same double; with a point
        // or an exponent, so that it reads back as a double at all.
        scratch_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number.d).ptr);
        // 100.0 comes out as 100 and becomes 100.0, while 0.5 and 1e+30 are left alone.
        if (scratch_.find_first_of(".e") == std::string::npos)
            scratch_ += ".0";
        break;
    default: throw JsonUnhandledType();
    }
    // Appended only when complete, so an unknown kind throws before out is touched.
    out += scratch_;
}

void JsonTextWriter::newLine(std::string& out) const
{
    out.push_back('\n');
    // Two spaces a level. The clamp matters because a negative level would turn into a huge count
    // in the cast.
    out.append(2 * static_cast<size_t>(std::max(level_, 0)), ' ');
}

void JsonTextWriter::writeValue(std::string& out, const JsonValue& value) { write(out, &value, nullptr); }

void JsonTextWriter::writeObject(std::string& out, const JsonObject& members) { write(out, nullptr, &members); }

// Exactly one of the two pointers is set. The frames point into the tree, which must not change
// during the call.
void JsonTextWriter::write(std::string& out, const JsonValue* value, const JsonObject* members)
{
    // Containers being written and how far; a heap stack, so that no depth of
    // nesting reaches the call stack.
    struct Frame {
        const JsonArray* array;
        const JsonObject* object;
        size_t next;
    };
    std::vector<Frame> open;

    const auto openObject = [&](const JsonObject& object) {
        out.push_back('{');
        // Only objects break lines; arrays stay on one. Pretty output of {"a":[1,2]} is an opening
        // brace, an indented line "a": [1, 2], and a closing brace on its own line.
        if (pretty_) {
            ++level_;
            newLine(out);
        }
        open.push_back({nullptr, &object, 0});
    };

    // Writes a scalar, or opens a container.
    const auto begin = [&](const JsonValue& v) {
        switch (v.kind()) {
        case JsonValue::Null: out += "null"; break;
        case JsonValue::Bool: out += v.asBool() ? "true" : "false"; break;
        case JsonValue::Number: writeNumber(out, v.asNumber()); break;
        case JsonValue::String: writeString(out, v.asString()); break;
        case JsonValue::Array:
            out.push_back('[');
            open.push_back({&v.asArray(), nullptr, 0});
            break;
        case JsonValue::Object: openObject(v.asObject()); break;
        default: throw JsonUnhandledType();
        }
    };

    if (members) {
        openObject(*members);
    } else {
        begin(*value);
    }
    // A scalar at the top was written whole by begin(), so the stack is empty and the loop does
    // not run.
    while (!open.empty()) {
        Frame& frame = open.back();
        if (frame.array) {
            if (frame.next == frame.array->size()) {
                out.push_back(']');
                open.pop_back();
                continue;
            }
            if (frame.next > 0)
                out += pretty_ ? ", " : ",";
            // The index moves on before begin(), since frame may dangle afterwards. The element
            // lies in the tree, not in the stack, so its reference stays valid.
            const JsonValue& element = (*frame.array)[frame.next++];
            begin(element); // frame may be gone: open may have grown
        } else {
            if (frame.next == frame.object->size()) {
                if (pretty_) {
                    // Lowered before the line break, so that the brace lines up with the line that
                    // opened the object.
                    --level_;
                    newLine(out);
                }
                out.push_back('}');
                open.pop_back();
                continue;
            }
            if (frame.next > 0) {
                out.push_back(',');
                if (pretty_)
                    newLine(out);
            }
            // Members go out in stored order, and repeated names are written again as they come.
            const JsonMember& member = (*frame.object)[frame.next++];
            writeString(out, member.first);
            out += pretty_ ? ": " : ":";
            begin(member.second);
        }
    }
}

} // namespace zarn
