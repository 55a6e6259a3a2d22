/*
 * Scales sizes between 96-DPI units and the pixels of a window or device context, by way of a
 * whole percentage in which 96 DPI is 100. Window helpers start from getDpi and DC helpers from
 * dcDpi, and both pass through percentOfDpi, so they round alike. The integer helpers multiply
 * first and then drop the fraction.
 */
#include "zarn/gui/wx/core/Dpi.h"

#include <wx/dc.h>
#include <wx/window.h>

namespace zarn::gui::wx {

int getDpi(const wxWindow* window)
{
    // No DC needed: the window and the display know their resolution.
    const wxSize dpi = window != nullptr ? window->GetDPI() : wxGetDisplayPPI();
    return dpi.y > 0 ? dpi.y : 96;
}

int dcDpi(const wxDC& dc)
{
    return dc.GetPPI().y;
}

int percentOfDpi(int dpi)
{
    // 144 DPI gives 150; 100 DPI gives 104, the fraction being dropped.
    return dpi * 100 / 96;
}

int dpiPercent(const wxWindow* window)
{
    return percentOfDpi(getDpi(window));
}

int dcScalePercent(const wxDC& dc)
{
    return percentOfDpi(dcDpi(dc));
}

int scaleByDpi(const wxWindow* window, int value)
{
    return value * dpiPercent(window) / 100;
}

wxSize scaleSizePercent(const wxSize& size, int percent)
{
    // A negative side is the toolkit's "default" marker (-1) and must come through unscaled.
    const auto side = [percent](int v) { return v < 0 ? v : percent * v / 100; };
    return wxSize(side(size.x), side(size.y));
}

wxSize scaleSizeByDpi(const wxWindow* window, const wxSize& size)
{
    return scaleSizePercent(size, dpiPercent(window));
}

int scaleByDc(const wxDC& dc, int value)
{
    return value * dcScalePercent(dc) / 100;
}

wxSize scaleSizeByDc(const wxDC& dc, const wxSize& size)
{
    return scaleSizePercent(size, dcScalePercent(dc));
}

unsigned scalePercent(unsigned value, unsigned percent)
{
    return value * percent / 100;
}

double scaleDouble(double x, int percent)
{
    return percent * x / 100.0;
}

double scaleByDpiDouble(const wxWindow* window, double x)
{
    return scaleDouble(x, dpiPercent(window));
}

double unscalePercent(double x, int percent)
{
    // Zero counts as unscaled, which also keeps the division below defined.
    if (percent == 0)
        percent = 100;
    return x * 100.0 / percent;
}

double unscaleByDc(const wxDC& dc, double x)
{
    return unscalePercent(x, dcScalePercent(dc));
}

double unscaleByDpi(const wxWindow* window, double x)
{
    return unscalePercent(x, dpiPercent(window));
}

} // namespace zarn::gui::wx
