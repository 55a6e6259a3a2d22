// Reads arbitrary bytes as a track database file into a model, then writes
// the model's tracks back. Refusals and short files are zarn::Exceptions.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "tracks/model/TrackDbFile.h"
#include "tracks/model/TrackDbModel.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tracks::TrackDbModel model;
    zarn::TConstMemRefStream in(data, size);
    fuzz::attempt<zarn::Exception>([&] { tracks::TrackDbFile::read(model, in); });
    if (model.rowCount() > static_cast<int>(tracks::TrackDbFile::kMaxTracks))
        fuzz::fail("more rows than a file may hold");
    zarn::TStdStringStream out;
    tracks::TrackDbFile::write(model, out);
    if (out.str().size() != 64 + 64 * static_cast<size_t>(model.rowCount()))
        fuzz::fail("the written file has the wrong size");
    return 0;
}
