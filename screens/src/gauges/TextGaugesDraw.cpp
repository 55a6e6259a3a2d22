#include <screens/gauges/TextBaseGauge.h>
#include <screens/gauges/TextHistoryGauge.h>
#include <screens/gauges/TextMsgGauge.h>

#include <screens/gauges/GaugeRenderer.h>

void TextBaseGauge::render(GaugeRenderer&)
{
}

void TextHistoryGauge::render(GaugeRenderer&)
{
}

void TextMsgGauge::render(GaugeRenderer&)
{
}
