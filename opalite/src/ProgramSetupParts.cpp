#include <opalite/ProgramSetupParts.h>

#include <opalite/PredefinedStructureBuilder.h>

std::unique_ptr<setupparts::StructureBuilder> ProgramSetupParts::makeStructureBuilder()
{
    return std::make_unique<PredefinedStructureBuilder>();
}
