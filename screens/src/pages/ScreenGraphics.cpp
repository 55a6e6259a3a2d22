/*
 * Owns the font manager for screen drawing and hands that same manager to the gauge renderers it
 * creates.
 */
#include <screens/pages/ScreenGraphics.h>

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>

ScreenGraphics::ScreenGraphics(SetupModel* setup)
    : fonts_(std::make_unique<FontManagerWx>(setup, FontManagerWx::kPurposeScreen))
{
}

ScreenGraphics::~ScreenGraphics() = default;

std::unique_ptr<GaugeRenderer> ScreenGraphics::createRenderer()
{
    return std::make_unique<GaugeRenderer>(*fonts_);
}
