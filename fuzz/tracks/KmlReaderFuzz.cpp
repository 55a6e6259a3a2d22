// Feeds arbitrary bytes to the KML reader as a track document and completes
// the track (projection, outline, summary). Refusals are zarn::Exceptions.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "tracks/model/TrackDefinition.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tracks::TrackDefinition track;
    fuzz::attempt<zarn::Exception>([&] {
        track.parseKml(std::string_view(reinterpret_cast<const char*>(data), size));
        track.complete();
        if (!track.outline || track.startLine() == nullptr)
            fuzz::fail("a completed track without outline or start line");
    });
    return 0;
}
