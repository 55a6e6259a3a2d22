// Loads arbitrary files as the sensor library: the store-file form and the
// store's XML form, told apart by the file's first bytes as the library does.
// A file is refused with one of the program's own exceptions, or loads into
// a library whose every sensor is listed once in "All" and once in its own
// category.
//
// The first byte picks the mode: bit 0 set, the rest becomes a store image
// with a header and valid checksums (see Op5Image.h), so that mutations reach
// the store's structure parser; otherwise the rest is the file as it is.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "setup/sensors/SensorLibrary.h"
#include "zarn/base/Exception.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "sensor-library-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return path;
}

void check(SensorLibrary& library)
{
    size_t listed = 0;
    for (const auto& category : library.categories().rows()) {
        if (category == library.allCategory())
            continue;
        for (const auto& sensor : category->rows()) {
            if (sensor->category() != category->name())
                fuzz::fail("a sensor is listed under another category");
            SensorLibrary::notesOf(*sensor);
            ++listed;
        }
        if (library.categoryNamed(category->name()) != category)
            fuzz::fail("a category is not found by its name");
    }
    if (listed != library.allCategory()->rows().size())
        fuzz::fail("\"All\" does not list every sensor once");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize < 2)
        return 0;
    const std::vector<uint8_t> bytes = fuzz::op5ImageOfInput(input, inputSize);
    const std::filesystem::path path = folder() / "sensors.library";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    SensorLibrary library;
    fuzz::attempt<zarn::Exception>([&] {
        library.load(zarn::String(path.u16string()));
        check(library);
    });
    return 0;
}
