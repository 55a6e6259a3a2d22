#include "document/DocumentParts.h"

#include <setup/document/ProgramSetupParts.h>

std::unique_ptr<setupparts::StructureBuilder> ProgramDocumentParts::makeStructureBuilder()
{
    return ProgramSetupParts().makeStructureBuilder();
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
