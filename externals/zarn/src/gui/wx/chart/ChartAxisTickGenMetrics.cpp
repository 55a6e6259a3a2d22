/*
 * Measures axis label text for tick generation, either through a ChartRenderer or with a plain
 * wxFont on a screen DC. Measurements are bracketed by begin and end; the font variant keeps one
 * DC alive between them, so a batch of labels shares it.
 */
#include "zarn/gui/wx/chart/ChartAxisTickGenMetrics.h"

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/chart/ChartRenderer.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

void ChartAxisTickGenMetrics::begin()
{
    if (renderer == nullptr)
        throw InternalException(String(u"ChartAxisTickGenMetrics: Invalid renderer pointer"));
}

AxisTextExtent ChartAxisTickGenMetrics::textExtent(const String& text)
{
    if (renderer == nullptr)
        throw InternalException(String(u"ChartAxisTickGenMetrics: Invalid renderer pointer"));
    const wxSize size = renderer->textExtent(text);
    return {size.x, size.y};
}

void AxisTickGenMetricsWxFont::begin()
{
    dc_ = std::make_unique<wxScreenDC>();
    dc_->SetFont(font_);
}

void AxisTickGenMetricsWxFont::end() { dc_.reset(); }

AxisTextExtent AxisTickGenMetricsWxFont::textExtent(const String& text)
{
    // Outside begin and end a temporary DC with the same font does the work, at the cost of
    // creating one for the call.
    if (!dc_) {
        wxScreenDC dc;
        dc.SetFont(font_);
        const wxSize size = dc.GetTextExtent(toWx(text));
        return {size.x, size.y};
    }
    const wxSize size = dc_->GetTextExtent(toWx(text));
    return {size.x, size.y};
}

} // namespace zarn::gui::wx
