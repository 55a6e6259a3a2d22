// Loads arbitrary bytes as a KMZ track file: the archive is opened, its first
// entry extracted (capped) to a temporary file, read as KML and removed. The
// temporary folder is the run's own, so a copy left behind is found.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "tracks/model/TrackDefinition.h"
#include "zarn/base/Exception.h"

namespace {

struct KmzScratch {
    KmzScratch() : folder(fuzz::scratchFolder("kmz-fuzz")), temporary(folder / "tmp")
    {
        std::filesystem::create_directory(temporary);
        ::setenv("TMPDIR", temporary.c_str(), 1);
    }
    std::filesystem::path folder;
    std::filesystem::path temporary;
};

const KmzScratch& kmzScratch()
{
    static const KmzScratch scratch;
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const KmzScratch& scratch = kmzScratch();
    const std::filesystem::path input = scratch.folder / "input.kmz";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file)
            fuzz::fail("could not write the scratch file");
    }
    fuzz::attempt<zarn::Exception>([&] { tracks::TrackDefinition::load(zarn::fromUtf8(input.native())); });
    if (!std::filesystem::is_empty(scratch.temporary))
        fuzz::fail("the extracted document was left behind");
    return 0;
}
