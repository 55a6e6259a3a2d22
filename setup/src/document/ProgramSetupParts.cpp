#include <setup/document/ProgramSetupParts.h>

#include <setup/predefined/PredefinedStructureBuilder.h>

std::unique_ptr<setupparts::StructureBuilder> ProgramSetupParts::makeStructureBuilder()
{
    return std::make_unique<PredefinedStructureBuilder>();
}
