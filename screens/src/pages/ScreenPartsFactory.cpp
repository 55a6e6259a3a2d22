/*
 * Creates the concrete screen, graphics and graphic model objects of a setup and returns them
 * through the setup's part interfaces, owned by the caller. The structure builder comes from
 * ProgramSetupParts. The graphic input model is built on the setup's existing graphic and channel
 * models, so those two must be in place first.
 */
#include <screens/pages/ScreenPartsFactory.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <screens/graphics/GraphicInputModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>

#include <setup/document/ProgramSetupParts.h>
#include <setup/document/SetupModel.h>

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

std::unique_ptr<setupparts::GraphicModel> ScreenPartsFactory::makeGraphicModel(SetupModel& setup)
{
    return std::make_unique<::GraphicModel>(setup);
}

std::unique_ptr<setupparts::GraphicInputModel> ScreenPartsFactory::makeGraphicInputModel(SetupModel& setup)
{
    // The input model needs this concrete graphic model; with another kind, the base factory
    // supplies its own input model.
    auto* graphics = dynamic_cast<::GraphicModel*>(&setup.graphicModel());
    if (!graphics)
        return ChannelPartsFactory::makeGraphicInputModel(setup);
    // Stays null when the channel model is not a unified one; the input model is made all the
    // same.
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> inputs;
    if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel()))
        inputs = unified->getFilterModel(::GraphicInputModel::kSelectorChannels);
    return std::make_unique<::GraphicInputModel>(*graphics, std::move(inputs));
}

} // namespace screens
