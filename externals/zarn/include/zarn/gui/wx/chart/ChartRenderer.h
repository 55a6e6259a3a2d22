#pragma once
// The drawing back end of charts: the operations a chart needs, in floating
// point (anti-aliased) and a few integer ones for crisp one-pixel lines.

#include <cstddef>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>

#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

class ChartRenderer {
public:
    virtual ~ChartRenderer() = default;

    virtual void beginClipped(wxBitmap& bitmap, const wxRect& clip) = 0;
    virtual void begin(wxBitmap& bitmap) = 0;
    virtual void end() = 0;
    virtual wxSize size() const = 0;
    // The width is truncated to whole pixels.
    virtual void setPen(const Rgba& colour, double width) = 0;
    virtual void setBrush(const Rgba& colour) = 0;
    virtual void setFont(const wxFont& font, const Rgba& colour) = 0;
    virtual wxFont font() const = 0;
    virtual void clear() = 0;
    virtual void fillRectangle(double x, double y, double w, double h) = 0;
    virtual void strokeRectangle(double x, double y, double w, double h) = 0;
    virtual void fillPolygon(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokePolyline(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokeLines(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void drawPolygon(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokeLine(const wxPoint2DDouble& p1, const wxPoint2DDouble& p2) = 0;
    virtual void drawBitmap(const wxBitmap& bitmap, const wxPoint2DDouble& position) = 0;
    virtual void drawText(const String& text, const wxPoint2DDouble& position) = 0;
    // Radians, counter-clockwise.
    virtual void drawRotatedText(const String& text, const wxPoint2DDouble& position, double angle) = 0;
    virtual wxSize textExtent(const String& text) = 0;
    virtual int textHeight() = 0;
    // Integer operations; as on a DC, a line leaves out its end point.
    virtual void drawLine(const wxPoint& p1, const wxPoint& p2) = 0;
    virtual void strokeRect(const wxRect& rect) = 0;
    virtual void fillRect(const wxRect& rect) = 0;
    virtual void setClip(const wxRect& rect) { clipRect = rect; }
    virtual void setOrigin(double /*dx*/, double /*dy*/) {}

    wxRect clipRect;
};

} // namespace zarn::gui::wx
