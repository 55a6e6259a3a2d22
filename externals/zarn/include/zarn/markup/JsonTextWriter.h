#pragma once
// Writes JSON values as standard, compact JSON text. Strings are escaped byte
// by byte ("\"", "\\", \b \t \n \f \r, \u00xx for the other control bytes and
// 0x7F); UTF-8 passes unchanged. Numbers are written so that they read back as
// the same number: integers in decimal, doubles in their shortest exact form
// with a "." or an exponent (non-finite ones as null, which JSON has instead).

#include <string>
#include <string_view>

#include "zarn/markup/JsonValue.h"

namespace zarn {

class JsonTextWriter {
public:
    // Appends the value; any depth, without recursion. An Undefined value
    // anywhere in it throws JsonUnhandledType.
    void writeValue(std::string& out, const JsonValue& value);
    // Appends "{", the members, "}".
    void writeObject(std::string& out, const JsonObject& members);
    void writeString(std::string& out, std::string_view text);

private:
    void write(std::string& out, const JsonValue* value, const JsonObject* members);
    void writeNumber(std::string& out, const JsonNumber& number);

    std::string scratch_;
};

} // namespace zarn
