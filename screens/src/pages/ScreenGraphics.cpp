#include <screens/pages/ScreenGraphics.h>

#include <screens/gauges/GaugeRenderer.h>

std::unique_ptr<GaugeRenderer> ScreenGraphics::createRenderer(int32_t width, int32_t height)
{
    return std::make_unique<GaugeRenderer>(width, height);
}
