#pragma once
// Setups saved to a scratch folder and exported from there, with the messages
// caught and the temporary names handed out inside the same folder.

#include <export/pipeline/SetupBinaryExporter.h>

#include "../writer/SetupBinaryFixture.h"

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include "zarn/testing/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace PipelineFixture {

struct CaughtMessages : Display::TaskMsgDelegate {
    std::vector<std::pair<zarn::logging::Level, std::string>> lines;
    void taskMessage(zarn::logging::Level level, const zarn::String& text) override
    {
        lines.emplace_back(level, zarn::toUtf8(text));
    }
    bool has(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.second == text)
                return true;
        return false;
    }
    // The position of the first line that is text, or -1.
    int indexOf(const std::string& text) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].second == text)
                return static_cast<int>(i);
        return -1;
    }
};

// A folder of the test's own: copies of the suite running at the same time
// (another build's tests, say) never share one.
class ScratchFolder {
public:
    std::string file(const std::string& name) const { return folder_.file(name); }
    // Files in the folder other than the given ones.
    std::vector<std::string> others(const std::vector<std::string>& known) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.dir()))
            if (std::find(known.begin(), known.end(), entry.path().string()) == known.end())
                found.push_back(entry.path().string());
        return found;
    }

private:
    zarn::test::TempDir folder_{"vantic-pipeline"};
};

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Options for a saved file: temporary names numbered in the folder.
inline SetupExportOptions optionsFor(const ScratchFolder& folder, const std::string& source,
                                     CaughtMessages* messages)
{
    SetupExportOptions options;
    options.sourcePath = zarn::fromUtf8(source.c_str());
    options.messages = messages;
    auto counter = std::make_shared<int>(0);
    std::string base = folder.file("temp-");
    options.tempFileName = [counter, base] {
        return zarn::fromUtf8(std::string(base + std::to_string(++*counter) + ".tmp").c_str());
    };
    return options;
}

// A gauge showing the first of a chain of channels, each using the next, so
// that every one is a channel the device file numbers.
inline void addChannelChain(SetupBinaryFixture::TestSetup& setup, int count)
{
    OP5_ITEM owner = setup.gauge(0, "Chain");
    for (int i = 0; i < count; ++i) {
        OP5_ITEM output = setup.output(("Channel " + std::to_string(i)).c_str());
        SetupBinaryFixture::refer(owner, 1, output);
        owner = output;
    }
}

} // namespace PipelineFixture
