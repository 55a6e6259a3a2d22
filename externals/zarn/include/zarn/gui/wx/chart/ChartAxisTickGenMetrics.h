#pragma once
// Text metrics of axis ticks: through the chart's renderer while the chart
// lays out and draws, or through a plain font on a screen DC.

#include <memory>

#include <wx/dcscreen.h>
#include <wx/font.h>

#include "zarn/dsp/AxisTickGen.h"

namespace zarn::gui::wx {

class ChartRenderer;

class ChartAxisTickGenMetrics : public AxisTickGenMetrics {
public:
    // Throws InternalException without a renderer.
    void begin() override;
    void end() override {}
    AxisTextExtent textExtent(const String& text) override;

    ChartRenderer* renderer = nullptr;
};

class AxisTickGenMetricsWxFont : public AxisTickGenMetrics {
public:
    explicit AxisTickGenMetricsWxFont(const wxFont& font) : font_(font) {}

    void begin() override;
    void end() override;
    // Outside begin and end a screen DC is made for the one measurement.
    AxisTextExtent textExtent(const String& text) override;

private:
    wxFont font_;
    std::unique_ptr<wxScreenDC> dc_;
};

} // namespace zarn::gui::wx
