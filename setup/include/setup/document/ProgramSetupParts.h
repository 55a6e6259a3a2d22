#pragma once
// The parts factory the program installs: new setups get their display's
// built-in items and every open adds the ones a setup lacks. Layers with
// richer models (channels, screens) derive from it so that they keep this.
// Tests that want a bare setup leave the empty factory in place.

#include <setup/document/SetupParts.h>

class ProgramSetupParts : public setupparts::SetupPartsFactory {
public:
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override;
};

