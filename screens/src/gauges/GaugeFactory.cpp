#include <screens/gauges/GaugeFactory.h>

#include <screens/pictures/AnimationGauge.h>
#include <screens/gauges/BarGauges.h>
#include <screens/pictures/BitmapGauge.h>
#include <screens/tachos/BarTachoGauge.h>
#include <screens/tachos/BitGauge.h>
#include <screens/pictures/CameraGauge.h>
#include <screens/charts/CrossHairGauge.h>
#include <screens/charts/FileExplorerGauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/charts/GraphGauge.h>
#include <screens/tachos/LimiterGauge.h>
#include <screens/charts/MenuGauge.h>
#include <screens/gauges/NeedleGauge.h>
#include <screens/tachos/RoundTachoGauge.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextGauge.h>
#include <screens/gauges/TextHistoryGauge.h>
#include <screens/gauges/TextInputGauge.h>
#include <screens/gauges/TextMsgGauge.h>
#include <screens/gauges/UnknownGauge.h>
#include <screens/gauges/ValueGauge.h>
#include <screens/gauges/WarningGauge.h>

#include <setup/displays/GaugeTypeNames.h>

#include <opalite5/Identifiers.h>

#include "zarn/crypto/Uuid.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// A kind whose constructor takes the model and the item.
template <class Kind>
std::shared_ptr<Gauge> gaugeFactoryMake(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t)
{
    return std::make_shared<Kind>(model, item);
}

// A kind whose class serves several codes.
template <class Kind>
std::shared_ptr<Gauge> gaugeFactoryMakeCoded(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t code)
{
    return std::make_shared<Kind>(model, item, code);
}

std::shared_ptr<Gauge> gaugeFactoryMakeGroup(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t)
{
    return std::make_shared<GaugeGroup>(model, item);
}

// One row per kind that has a class, by code.
constexpr GaugeFactory::Row kGaugeFactoryRows[] = {
    {1, "gaugeClass/VTBar", "gauge-bar-vt", &gaugeFactoryMake<VTBarGauge>},
    {2, "gaugeClass/HTBar", "gauge-bar-ht", &gaugeFactoryMake<HTBarGauge>},
    {3, "gaugeClass/VSBar", "gauge-bar-vs", &gaugeFactoryMake<VSBarGauge>},
    {4, "gaugeClass/HSBar", "gauge-bar-hs", &gaugeFactoryMake<HSBarGauge>},
    {ValueGauge::kTypeCode, "gaugeClass/Value", "gauge-value", &gaugeFactoryMake<ValueGauge>},
    {TextGauge::kTypeCode, "gaugeClass/Text", "gauge-text", &gaugeFactoryMake<TextGauge>},
    {TextInputGauge::kTypeCode, "gaugeClass/ValueText", "gauge-text-input", &gaugeFactoryMake<TextInputGauge>},
    {TextHistoryGauge::kTypeCode, "gaugeClass/TextHistory", "gauge-text-history", &gaugeFactoryMake<TextHistoryGauge>},
    {BitmapGauge::kTypeCode, "gaugeClass/Image", "gauge-image", &gaugeFactoryMake<BitmapGauge>},
    {TextMsgGauge::kTypeCode, "gaugeClass/TextMessage", "gauge-text-msg", &gaugeFactoryMake<TextMsgGauge>},
    {GaugeFactory::kGroupCode, "gaugeClass/Group", "gauge-group", &gaugeFactoryMakeGroup},
    {WarningGauge::kTypeCode, "gaugeClass/Warning", "gauge-warning", &gaugeFactoryMake<WarningGauge>},
    {ShapeGauge::kTypeCode, "gaugeClass/Shape", "gauge-shape", &gaugeFactoryMake<ShapeGauge>},
    {NeedleGauge::kNeedleCode, "gaugeClass/Needle", "gauge-needle", &gaugeFactoryMakeCoded<NeedleGauge>},
    {NeedleGauge::kArcCode, "gaugeClass/Arc", "gauge-arc", &gaugeFactoryMakeCoded<NeedleGauge>},
    {LimiterGauge::kTypeCode, "gaugeClass/Limiter", "gauge-limiter", &gaugeFactoryMake<LimiterGauge>},
    {RoundTachoGauge::kTypeCode, "gaugeClass/RoundTacho", "gauge-round-tacho", &gaugeFactoryMake<RoundTachoGauge>},
    {BarTachoGauge::kTypeCode, "gaugeClass/BarTacho", "gauge-bar-tacho", &gaugeFactoryMake<BarTachoGauge>},
    {BitGauge::kTypeCode, "gaugeClass/Bit", "gauge-bit", &gaugeFactoryMake<BitGauge>},
    {CrossHairGauge::kTypeCode, "gaugeClass/CrossHair", "gauge-cross-hair", &gaugeFactoryMake<CrossHairGauge>},
    {GraphGauge::kTypeCode, "gaugeClass/Graph", "gauge-graph", &gaugeFactoryMake<GraphGauge>},
    {MenuGauge::kTypeCode, "gaugeClass/Menu", "gauge-menu", &gaugeFactoryMake<MenuGauge>},
    {FileExplorerGauge::kTypeCode, "gaugeClass/FileExplorerGauge", "gauge-file-explorer",
     &gaugeFactoryMake<FileExplorerGauge>},
    {CameraGauge::kTypeCode, "gaugeClass/Camera", "gauge-camera", &gaugeFactoryMake<CameraGauge>},
    {AnimationGauge::kTypeCode, "gaugeClass/Animation", "gauge-animation", &gaugeFactoryMake<AnimationGauge>},
};

// The order in which type names are tried; the first match wins.
constexpr std::array<uint16_t, 26> kGaugeFactoryNameOrder{1,  2,  3,  4,  11, 5,  6,  7,  8,  9,  12, 13, 14,
                                                          15, 20, 25, 23, 28, 31, 40, 39, 35, 38, 34, 42, 10};

char gaugeFactoryUpper(char32_t c) noexcept
{
    return c >= U'a' && c <= U'z' ? static_cast<char>(c - U'a' + U'A') : static_cast<char>(c);
}

template <typename Text>
uint16_t gaugeFactoryCodeFromName(Text name) noexcept
{
    for (uint16_t code : kGaugeFactoryNameOrder) {
        const std::string_view candidate = gaugeTypeName(code);
        if (candidate.size() != name.size())
            continue;
        const bool same = std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, auto b) {
            return static_cast<char32_t>(b) < 0x80 && gaugeFactoryUpper(a) == gaugeFactoryUpper(static_cast<char32_t>(b));
        });
        if (same)
            return code;
    }
    return 0;
}

} // namespace

namespace GaugeFactory {

const Row* findRow(uint16_t code) noexcept
{
    const auto found = std::find_if(std::begin(kGaugeFactoryRows), std::end(kGaugeFactoryRows),
                                    [code](const Row& row) { return row.code == code; });
    return found == std::end(kGaugeFactoryRows) ? nullptr : &*found;
}

std::shared_ptr<Gauge> createGauge(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t code)
{
    const Row* row = findRow(code);
    if (!row || !row->make)
        return nullptr;
    std::shared_ptr<Gauge> gauge = row->make(model, item, code);
    if (code == kGroupCode && item && !item->hasValue(VID_UUID_STR)) {
        std::string uuid;
        zarn::newUuidHex(uuid);
        item->setUtf8(VID_UUID_STR, uuid.c_str());
    }
    return gauge;
}

std::shared_ptr<Gauge> makeGauge(GaugeModel* model, const zarn::RCPtr<SetupItem>& item)
{
    uint16_t code = 0;
    if (!item || !item->getValueTP<uint16_t>(VID_GAUGE, &code))
        return nullptr;
    if (code == kHiddenCode || code == kNoGaugeCode)
        return nullptr;
    if (std::shared_ptr<Gauge> gauge = createGauge(model, item, code))
        return gauge;
    return makeUnknownGauge(model, item, code);
}

std::shared_ptr<Gauge> makeUnknownGauge(GaugeModel* model, const zarn::RCPtr<SetupItem>& item, uint16_t code)
{
    return std::make_shared<UnknownGauge>(model, item, code);
}

uint16_t typeCodeFromName(std::string_view name) noexcept
{
    return gaugeFactoryCodeFromName(name);
}

uint16_t typeCodeFromName(std::u16string_view name) noexcept
{
    return gaugeFactoryCodeFromName(name);
}

} // namespace GaugeFactory
