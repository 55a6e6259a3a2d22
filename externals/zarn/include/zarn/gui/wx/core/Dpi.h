#pragma once
// Scaling by the resolution of a window or device context: 96 dpi is 100 per
// cent. Integer forms truncate.

#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

namespace zarn::gui::wx {

// Vertical dots per inch of the window; of the display when null; 96 when unknown.
int getDpi(const wxWindow* window);
int dcDpi(const wxDC& dc);
int percentOfDpi(int dpi);
int dpiPercent(const wxWindow* window);
int dcScalePercent(const wxDC& dc);

int scaleByDpi(const wxWindow* window, int value);
// Negative sides (-1: default) are kept.
wxSize scaleSizeByDpi(const wxWindow* window, const wxSize& size);
int scaleByDc(const wxDC& dc, int value);
wxSize scaleSizeByDc(const wxDC& dc, const wxSize& size);
wxSize scaleSizePercent(const wxSize& size, int percent);
unsigned scalePercent(unsigned value, unsigned percent);
double scaleDouble(double x, int percent);
double scaleByDpiDouble(const wxWindow* window, double x);
// A percent of 0 counts as 100.
double unscalePercent(double x, int percent);
double unscaleByDc(const wxDC& dc, double x);
double unscaleByDpi(const wxWindow* window, double x);

} // namespace zarn::gui::wx
