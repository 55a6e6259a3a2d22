#include <screens/gauges/GaugeGroup.h>

#include <screens/gauges/GaugeFactory.h>

GaugeGroup::GaugeGroup(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, std::move(item), GaugeFactory::kGroupCode)
{
    nameEditable_ = true;
}

std::string GaugeGroup::iconName(const zarn::String& suffix) const
{
    return "gauge-group" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

void GaugeGroup::addToSetup(const GaugeRect& rect)
{
    storeTypeAndName();
    place(rect);
}

void GaugeGroup::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
}
