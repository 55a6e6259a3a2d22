// The whole export over arbitrary data-store images: the image is saved as a
// setup file and exported with options taken from the input. A run either
// fails with a code and leaves no file, throws one of the steps' errors and
// leaves no file, or names a binary of the size it reports.
//
// The first byte holds the options (bit 0 the store header as in
// SetupBinaryFuzz.cpp, bits 1 to 4 keepPng, logging, logCanFrames, vectorFonts).
// The setup_binary seeds serve as seeds here.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "export/pipeline/SetupBinaryExporter.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::filesystem::path folder = fuzz::scratchFolder("setup-export");
    const std::vector<uint8_t> image = (data[0] & 1) ? fuzz::op5ImageWithHeader(data + 1, size - 1)
                                                     : std::vector<uint8_t>(data + 1, data + size);
    const std::string source = (folder / "setup.vxs").string();
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    SetupExportOptions options;
    options.sourcePath = zarn::fromUtf8(source.c_str());
    options.keepPng = data[0] & 2;
    options.logging = data[0] & 4;
    options.logCanFrames = data[0] & 8;
    options.vectorFonts = data[0] & 16;
    int counter = 0;
    options.tempFileName = [&] {
        return zarn::fromUtf8((folder / ("temp-" + std::to_string(++counter) + ".tmp")).string().c_str());
    };
    const auto leftovers = [&] {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            count += entry.path().string() != source;
        return count;
    };
    bool threw = false;
    try {
        SetupBinaryExporter exporter(options);
        const ExportResult result = exporter.run();
        const SetupExportResult& files = exporter.result();
        if (!result.ok()) {
            if (leftovers() != 0 || !files.binaryPath.empty())
                fuzz::fail("a failed export left a file");
        } else {
            std::error_code error;
            const auto written = std::filesystem::file_size(zarn::toUtf8(files.binaryPath), error);
            if (error || written != files.binarySize)
                fuzz::fail("the binary's size is not the one reported");
        }
    } catch (const zarn::Exception&) {
        threw = true;
    } catch (const std::domain_error&) {
        threw = true;
    } catch (const std::runtime_error&) {
        threw = true;
    }
    if (threw && leftovers() != 0)
        fuzz::fail("a throwing export left a file");
    for (int i = 1; i <= counter; ++i)
        std::filesystem::remove(folder / ("temp-" + std::to_string(i) + ".tmp"));
    return 0;
}
