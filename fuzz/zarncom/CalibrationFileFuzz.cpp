// Feeds arbitrary bytes to Calibration::open over a small definition of three
// regions (one in address space 1) and two log maps. What opens is saved,
// the saved bytes open again to the same images, states, notes, output names
// and settings, and saving that gives the same bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "CalibrationDefinition.h"
#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/calibration/CalibrationException.h"
#include "zarncom/definition/Zin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using zarncom::Calibration;
    // One definition for every run: a log map's identifier is new in every
    // definition made, and the file carries it.
    static const zarn::RefCountedGuardedPtr<zarncom::Zin> zin = fuzz::calibrationDefinition();
    std::vector<zarn::String> warnings;
    zarn::RefCountedGuardedPtr<Calibration> cal;
    try {
        cal = Calibration::open(data, size, zin, warnings);
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a refusal without a text");
        return 0;
    }
    std::vector<uint8_t> saved;
    if (cal->saveToBuffer(saved) != Calibration::Saved)
        fuzz::fail("an opened calibration cannot be saved");
    std::vector<zarn::String> again;
    zarn::RefCountedGuardedPtr<Calibration> read;
    try {
        read = Calibration::open(saved.data(), saved.size(), zin, again);
    } catch (const zarn::Exception& e) {
        fuzz::fail("a saved calibration does not open: " + zarn::toUtf8(e.message()));
    }
    if (!again.empty())
        fuzz::fail("a saved calibration opens with warnings: " + zarn::toUtf8(again.front()));
    if (read->images() != cal->images() || read->states() != cal->states() || read->notes() != cal->notes() ||
        read->outputNameCount() != cal->outputNameCount() || read->settings() != cal->settings())
        fuzz::fail("a saved calibration opens to other content");
    std::vector<uint8_t> twice;
    if (read->saveToBuffer(twice) != Calibration::Saved || twice != saved)
        fuzz::fail("saving what was opened from a saved calibration gives other bytes");
    return 0;
}
