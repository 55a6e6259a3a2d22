#pragma once
// The parts factory the program installs: new setups get their display's
// built-in items and every open adds the ones a setup lacks, lap timing's
// among them. Layers with richer models (channels, screens) derive from it
// or hand these on, so that they keep this.
// Tests that want a bare setup leave the empty factory in place.

#include <setup/document/SetupParts.h>

class ProgramSetupParts : public setupparts::SetupPartsFactory {
public:
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override;
    std::unique_ptr<setupparts::LapTiming> makeLapTiming(SetupModel& setup) override;
};

