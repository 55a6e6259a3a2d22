#include <screens/gauges/GaugeModelCellRenderer.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>

#include "zarn/gui/wx/icons/IconSourcePngResource.h"

#include <cmath>
#include <exception>

namespace {

constexpr std::string_view kGaugeCellSizeSuffix = ".16x16";

} // namespace

GaugeModelCellRenderer::GaugeModelCellRenderer(const GaugeModel& model, const zarn::ResourceProvider& icons)
    : model_(model), icons_(icons)
{
}

std::string GaugeModelCellRenderer::iconResourceName(const Gauge& gauge)
{
    // The program's pictures are filed by base name with their scales, so the
    // size suffix of the icon name picks the scale, not another file.
    std::string name = gauge.iconName(zarn::String(u".16x16"));
    if (const size_t at = name.rfind(kGaugeCellSizeSuffix); at != std::string::npos)
        name.erase(at, kGaugeCellSizeSuffix.size());
    return name;
}

wxBitmap GaugeModelCellRenderer::gaugeBitmap(const Gauge* gauge, const wxWindow* window) const
{
    if (!gauge)
        return {};
    const double factor = window ? window->GetDPIScaleFactor() : 1.0;
    const int scale = static_cast<int>(std::lround(100.0 * factor));
    return zarn::gui::wx::IconSourcePngResource(iconResourceName(*gauge), icons_).bitmap(scale);
}

void GaugeModelCellRenderer::draw(zarn::gui::wx::GridCellRenderInfo& info)
{
    // A grid may show the gauges through proxies (a tree grid's flat rows):
    // its index is taken down the chain to the gauge model's own.
    zarn::ModelIndex index(info.row, info.column);
    if (info.grid != nullptr) {
        index = info.grid->cellIndex(info.row, info.column);
        if (const zarn::Model* shown = info.grid->cellModel(); shown != nullptr && shown != &model_)
            index = shown->mapTo(index, &model_);
    }
    Gauge* gauge = nullptr;
    try {
        prepare(info);
        gauge = model_.gaugeAt(index).get();
    } catch (const std::exception&) {
        // An index of another model, or a grid that failed while asked: the
        // paint handler goes on.
        drawEmpty(info);
        return;
    }
    drawWithBitmap(info, gaugeBitmap(gauge, info.window));
}
