#pragma once
// What the JSON tokenizer reads of a text, traced as one string: every event
// with all that its callback can read, then the result and the token left. Read two ways: by parseText, and by one step per byte with the
// position of each, as parseText read before it took runs of bytes at once;
// the two must give the same trace.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/markup/JsonTokenizer.h"

namespace zarn::test {

inline void traceJsonEvent(JsonEventKind kind, const JsonTokenizer& t, void* user)
{
    std::string& out = *static_cast<std::string*>(user);
    out += std::to_string(static_cast<int>(kind)) + ' ' + std::to_string(static_cast<int>(t.valueType())) + ' ' +
           std::to_string(t.keyUnquoted()) + " d" + std::to_string(t.depth()) + " @" + std::to_string(t.offset()) +
           ' ' + std::to_string(t.line()) + ':' + std::to_string(t.column()) + " [";
    out += t.token();
    out += "]\n";
}

inline std::string traceJsonEnd(const JsonParseResult& result, const JsonTokenizer& t)
{
    return "end " + std::to_string(result.code) + ' ' + std::to_string(result.line) + ':' +
           std::to_string(result.column) + " [" + std::string(t.token()) + "]";
}

inline std::string traceWholeText(std::string_view text, JsonTokenizer::TokenBuffer buffer)
{
    std::string trace;
    JsonTokenizer tokenizer(traceJsonEvent, &trace, buffer);
    const JsonParseResult result = JsonTokenizer::parseText(text.data(), text.data() + text.size(), tokenizer);
    return trace + traceJsonEnd(result, tokenizer);
}

inline std::string traceByteByByte(std::string_view text, JsonTokenizer::TokenBuffer buffer)
{
    std::string trace;
    JsonTokenizer tokenizer(traceJsonEvent, &trace, buffer);
    JsonParseResult result{0, 1, 0};
    size_t i = 0;
    for (; i < text.size() && result.code == 0; ++i) {
        tokenizer.setPosition(text.data() + i, i, result.line, result.column);
        result.code = tokenizer.step(static_cast<unsigned char>(text[i]));
        if (result.code == 0 && text[i] == '\n') {
            result.column = 0;
            ++result.line;
        } else if (result.code == 0 && text[i] != '\r') {
            ++result.column;
        }
    }
    if (result.code == 0)
        tokenizer.setPosition(text.data() + text.size(), text.size(), result.line, result.column);
    const int last = tokenizer.step(0);
    if (result.code == 0 && (last != 0 || !tokenizer.complete()))
        result.code = 1;
    return trace + traceJsonEnd(result, tokenizer);
}

} // namespace zarn::test
