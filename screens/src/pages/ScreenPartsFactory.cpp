#include <screens/pages/ScreenPartsFactory.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>

#include <setup/document/ProgramSetupParts.h>

namespace screens {

std::unique_ptr<setupparts::Screen> ScreenPartsFactory::makeScreen(SetupModel& setup)
{
    return std::make_unique<::Screen>(setup);
}

std::shared_ptr<setupparts::ScreenGraphics> ScreenPartsFactory::makeScreenGraphics(SetupModel& setup)
{
    return std::make_shared<::ScreenGraphics>(&setup);
}

std::unique_ptr<setupparts::StructureBuilder> ScreenPartsFactory::makeStructureBuilder()
{
    return ProgramSetupParts().makeStructureBuilder();
}

} // namespace screens
