#include "document/DocumentParts.h"

#include <setup/document/ProgramSetupParts.h>

std::unique_ptr<setupparts::StructureBuilder> ProgramDocumentParts::makeStructureBuilder()
{
    return ProgramSetupParts().makeStructureBuilder();
}

std::unique_ptr<setupparts::LapTiming> ProgramDocumentParts::makeLapTiming(SetupModel& setup)
{
    return ProgramSetupParts().makeLapTiming(setup);
}

DocumentParts::DocumentParts() noexcept
{
    setupparts::SetupPartsFactory::install(&factory_);
}

DocumentParts::~DocumentParts()
{
    // Documents opened after this get the empty parts, never a dangling factory.
    setupparts::SetupPartsFactory::install(nullptr);
}
