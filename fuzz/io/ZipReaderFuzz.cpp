// Opens arbitrary bytes as a zip file (the reader takes a path, so the bytes
// go to a file in a private temporary folder first), walks its entries and
// extracts the first one. Extraction is counted, never kept.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "zarn/io/ZipReader.h"

using namespace zarn;

namespace {

const std::string& scratchFile()
{
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zip-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            fuzz::fail("no temporary folder");
        return pattern + "/input.zip";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(scratchFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file)
            fuzz::fail("could not write the scratch file");
    }
    ZipReader reader;
    if (!reader.open(fromUtf8(scratchFile())))
        return 0;
    const uint64_t entries = reader.entryCount();
    // The stated count is outside input: walk no further than the entries found.
    uint64_t walked = 0;
    for (bool more = reader.first(); more && walked <= entries; more = reader.next())
        ++walked;
    fuzz::CountingStream out;
    reader.extractFirst(out);
    reader.close();
    return 0;
}
