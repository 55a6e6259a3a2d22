#pragma once
// The X display that window and program tests run on, and the reason given
// when it is not there, worded the same by every kind of test.

#include <cstdlib>
#include <string>

namespace zarn::test {

inline std::string testDisplayName()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

// tests: who needs the display ("window tests").
inline std::string missingDisplayReason(const std::string& tests)
{
    const std::string display = testDisplayName();
    const std::string what = display.empty() ? "no X display is set (DISPLAY is empty)"
                                             : "the X display \"" + display + "\" could not be opened";
    return what + ": " + tests + " need an X server (run them under xvfb-run)";
}

} // namespace zarn::test
