#pragma once
// How the exchange tests compare documents as text: without the two
// attributes that name files, and by the first line where two part.

#include <regex>
#include <sstream>
#include <string>

namespace exchangetest {

// The document without the two attributes that name files.
inline std::string withoutFileNames(const std::string& xml)
{
    static const std::regex names(R"( (OriginalFilename|XMLFilename)="[^"]*")");
    return std::regex_replace(xml, names, "");
}

// Empty when equal; else the first line where they part, from both.
inline std::string firstDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!moreLeft && !moreRight)
            return {};
        if (!moreLeft || !moreRight || x != y)
            return "line " + std::to_string(line) + ":\n  " + (moreLeft ? x : "(end)") + "\n  " +
                   (moreRight ? y : "(end)");
    }
}

} // namespace exchangetest
