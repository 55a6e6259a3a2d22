#pragma once
// The parts factory of the screens layer: documents opened while it is
// installed get the real screen pages, over the channel layer's models and
// the display's built-in items.

#include <channels/model/ChannelPartsFactory.h>

namespace screens {

class ScreenPartsFactory : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override;
    std::shared_ptr<setupparts::ScreenGraphics> makeScreenGraphics(SetupModel& setup) override;
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override;
    // The stored graphics, and the graphics with the selector channels.
    std::unique_ptr<setupparts::GraphicModel> makeGraphicModel(SetupModel& setup) override;
    std::unique_ptr<setupparts::GraphicInputModel> makeGraphicInputModel(SetupModel& setup) override;
};

} // namespace screens
