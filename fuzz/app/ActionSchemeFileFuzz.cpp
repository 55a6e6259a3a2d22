// Reads arbitrary files as keyboard action schemes. A file is refused with an
// archive exception, or reads into a scheme that, written again (attributes
// only) and read back, is the same scheme.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "actions/ActionSchemeFile.h"
#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/value/ArchiveXml.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = fuzz::scratchFolder("action-scheme-fuzz");
    return path;
}

void roundTrip(const ActionSchemeFile& first)
{
    std::ostringstream out;
    {
        zarn::ArchiveXml archive(&out, zarn::archiveflags::kWrite);
        first.write(archive);
        archive.close();
    }
    std::istringstream in(out.str());
    zarn::ArchiveXml archive(&in, zarn::archiveflags::kRead);
    ActionSchemeFile second = ActionSchemeFile::read(archive);
    ActionSchemeFile expected = first;
    // A file without a name is written with an empty one.
    expected.name = first.name.value_or(zarn::String());
    if (second != expected)
        fuzz::fail("a scheme written again reads back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    const std::filesystem::path path = folder() / "scheme.zarnvsact";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input), static_cast<std::streamsize>(inputSize));
    }
    fuzz::attempt<zarn::Exception>([&] {
        const ActionSchemeFile file = ActionSchemeFile::read(zarn::String(path.u16string()));
        roundTrip(file);
    });
    return 0;
}
