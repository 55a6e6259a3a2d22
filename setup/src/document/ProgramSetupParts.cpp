/*
 * Supplies the program's own implementations of the structure builder and lap-timing interfaces,
 * each as a new object owned by the caller.
 */
#include <setup/document/ProgramSetupParts.h>

#include <setup/document/SetupModel.h>
#include <setup/predefined/LapTimingSetup.h>
#include <setup/predefined/PredefinedStructureBuilder.h>

namespace {

// Brings the lap-timing channels of a setup being opened into shape.
class ProgramLapTiming : public setupparts::LapTiming {
public:
    explicit ProgramLapTiming(SetupModel& setup) : setup_(setup) {}
    void ensureDataCollator() override
    {
        LapTimingSetup lapTiming;
        // Needs a setup that is already held by a shared pointer.
        lapTiming.setSetup(setup_.shared_from_this());
    }

private:
    // Only a reference, so the setup must outlive this object.
    SetupModel& setup_;
};

} // namespace

std::unique_ptr<setupparts::StructureBuilder> ProgramSetupParts::makeStructureBuilder()
{
    return std::make_unique<PredefinedStructureBuilder>();
}

std::unique_ptr<setupparts::LapTiming> ProgramSetupParts::makeLapTiming(SetupModel& setup)
{
    return std::make_unique<ProgramLapTiming>(setup);
}
