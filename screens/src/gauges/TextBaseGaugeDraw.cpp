/*
 * Gives TextBaseGauge a render that draws nothing and ignores its renderer.
 */
#include <screens/gauges/TextBaseGauge.h>

#include <screens/gauges/GaugeRenderer.h>

void TextBaseGauge::render(GaugeRenderer&)
{
}
