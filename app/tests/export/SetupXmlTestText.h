#pragma once
// The texts the XML exchange tests compare: a file read whole, a document
// without its two file attributes, and the first line where two part.

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace exporttest {

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
            return "line " + std::to_string(line) + ": " + (moreLeft ? x : "(end)") + " | " + (moreRight ? y : "(end)");
    }
}

} // namespace exporttest
