#pragma once
// The DBC corpus the CAN tests read (tests/data/opendbc, real files with
// their licence beside them), in name order.

#include <algorithm>
#include <filesystem>
#include <vector>

namespace cantest {

inline std::vector<std::filesystem::path> corpusDbcFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VANTIC_TEST_DATA_DIR) / "opendbc"))
        if (entry.path().extension() == ".dbc")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace cantest
