#pragma once
// The maths language's parse driver: reads a whole script, drives a builder
// and reports the first syntax error with its place.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "qmr/grammar/IMathProgramBuilder.h"
#include "qmr/grammar/MathInfo.h"
#include "zarn/base/String.h"

namespace qmr {

struct MathParseResult {
    bool ok = true;
    int32_t position = 0;  // UTF-16 code units from the script's start
    int32_t length = 1;
    zarn::String message;
};

// A reference the grammar met, for the script check of the channel editors.
struct MathSourceSpan {
    int32_t start = 0;
    int32_t end = 0;  // one past the last code unit
    zarn::String text;
    int32_t kind = 0;  // MathOp: 28 channel, 30 units, 31 variable, 27 constant, 32 call
    int32_t argumentCount = 0;
};

// Limits that keep outside scripts from exhausting the stack or the parse time.
inline constexpr int kMathMaxNesting = 64;
inline constexpr size_t kMathMaxScriptLength = 1048576;

// Whether the text reads back unchanged when written into a script between
// "'" as a channel reference, or between "[" and "]" as units; the grammar
// holds neither other than ASCII, nor the closing character, nor blanks at
// the ends or "#" of a name.
bool isQuotableChannelName(std::u16string_view name);
bool isQuotableUnitsText(std::u16string_view text);

// setSource, then parseMathScript over the script's code units.
MathParseResult parseMathScriptString(const zarn::String& script, IMathProgramBuilder& builder,
                                      std::vector<MathSourceSpan>* spans, const MathInfoRef& info);
// begin, the grammar's calls, and End only when the whole script was read.
MathParseResult parseMathScript(const char16_t* text, size_t length, IMathProgramBuilder& builder,
                                std::vector<MathSourceSpan>* spans, const MathInfoRef& info);

} // namespace qmr
