#pragma once
// Splitting a command line into its arguments by the Windows quoting rules,
// so that command lines written for the system start the same program with
// the same arguments, with no shell reading them.

#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// The program (first item) and its arguments. The program name ends at the
// next white space or, when it starts with a quote, at the next quote; it knows
// no escapes. The rest follows splitArguments.
std::vector<String> splitCommandLine(const String& commandLine);

// Arguments alone: space and tab separate them; quotes group; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n+1 give n and a
// literal quote; other backslashes are literal; two quotes inside a quoted
// part give one literal quote.
std::vector<String> splitArguments(const String& text);

} // namespace zarn
