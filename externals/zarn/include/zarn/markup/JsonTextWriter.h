#pragma once
// Writes JSON values as standard JSON text, compact or indented (objects over
// several lines, two spaces a level; arrays stay on one line). Strings are escaped byte
// by byte ("\"", "\\", \b \t \n \f \r, \u00xx for the other control bytes and
// 0x7F); UTF-8 passes unchanged. Numbers are written so that they read back as
// the same number: integers in decimal, doubles in their shortest exact form
// with a "." or an exponent (non-finite ones as null, which JSON has instead).

#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/markup/JsonValue.h"

namespace zarn {

class JsonTextWriter {
public:
    explicit JsonTextWriter(bool pretty = false) : pretty_(pretty) {}

    // Appends the value; any depth, without recursion. An Undefined value
    // anywhere in it throws JsonUnhandledType.
    void writeValue(std::string& out, const JsonValue& value);
    // Appends "{", the members, "}".
    void writeObject(std::string& out, const JsonObject& members);
    void writeString(std::string& out, std::string_view text);
    // A line feed and two spaces per level.
    void newLine(std::string& out) const;

private:
    void write(std::string& out, const JsonValue* value, const JsonObject* members);
    void writeNumber(std::string& out, const JsonNumber& number);

    std::string scratch_;
    bool pretty_;
    int32_t level_ = 0;
};

} // namespace zarn
