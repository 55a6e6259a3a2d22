#pragma once
// The texts the XML exchange tests compare: a file read whole, and the
// export library's own comparison of two documents.

#include "SetupXmlText.h"

#include <fstream>
#include <iterator>
#include <string>

namespace exporttest {

using exchangetest::firstDifference;
using exchangetest::withoutFileNames;

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace exporttest
