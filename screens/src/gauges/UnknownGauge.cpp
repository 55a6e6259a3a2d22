#include <screens/gauges/UnknownGauge.h>

#include <screens/gauges/GaugeRenderer.h>

#include <stdexcept>

namespace {

uint16_t unknownGaugeTypeCode(const zarn::RCPtr<SetupItem>& item)
{
    uint16_t code = 0;
    if (item)
        item->getValueTP<uint16_t>(VID_GAUGE, &code);
    return code;
}

} // namespace

UnknownGauge::UnknownGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, item, unknownGaugeTypeCode(item))
{
    nameEditable_ = true;
}

UnknownGauge::UnknownGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode)
    : Gauge(model, std::move(item), typeCode)
{
    nameEditable_ = true;
}

void UnknownGauge::defineProperties(MultiProperties& set)
{
    Gauge::defineProperties(set);
}

std::string UnknownGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-unknown" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

void UnknownGauge::render(GaugeRenderer& renderer)
{
    renderer.setLineColour({255, 0, 0, 255}, 1);
    const GaugeSize s = size();
    renderer.drawRectangleOutline({0, 0, s.width, s.height});
}

void UnknownGauge::ensureName()
{
    if (name().empty())
        assignName(defaultName());
}

void UnknownGauge::addToSetup(const GaugeRect&)
{
    throw std::domain_error("Should not be able to add an UnknownGauge");
}

void UnknownGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
}
