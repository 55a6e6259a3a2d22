#pragma once
// Chart drawing into a bitmap: a memory DC with a graphics context on it for
// the anti-aliased shapes and text; the integer operations go to the DC.

#include <memory>

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include "zarn/gui/wx/chart/ChartRenderer.h"

namespace zarn::gui::wx {

class ChartRendererGC : public ChartRenderer {
public:
    ChartRendererGC();
    ~ChartRendererGC() override;
    ChartRendererGC(const ChartRendererGC&) = delete;
    ChartRendererGC& operator=(const ChartRendererGC&) = delete;

    void beginClipped(wxBitmap& bitmap, const wxRect& clip) override;
    void begin(wxBitmap& bitmap) override;
    void end() override;
    wxSize size() const override;
    void setPen(const Rgba& colour, double width) override;
    void setBrush(const Rgba& colour) override;
    void setFont(const wxFont& font, const Rgba& colour) override;
    wxFont font() const override { return currentFont_; }
    void clear() override;
    void fillRectangle(double x, double y, double w, double h) override;
    void strokeRectangle(double x, double y, double w, double h) override;
    void fillPolygon(const wxPoint2DDouble* points, size_t count) override;
    void strokePolyline(const wxPoint2DDouble* points, size_t count) override;
    void strokeLines(const wxPoint2DDouble* points, size_t count) override;
    void drawPolygon(const wxPoint2DDouble* points, size_t count) override;
    void strokeLine(const wxPoint2DDouble& p1, const wxPoint2DDouble& p2) override;
    void drawBitmap(const wxBitmap& bitmap, const wxPoint2DDouble& position) override;
    void drawText(const String& text, const wxPoint2DDouble& position) override;
    void drawRotatedText(const String& text, const wxPoint2DDouble& position, double angle) override;
    wxSize textExtent(const String& text) override;
    int textHeight() override;
    void drawLine(const wxPoint& p1, const wxPoint& p2) override;
    void strokeRect(const wxRect& rect) override;
    void fillRect(const wxRect& rect) override;
    void setClip(const wxRect& rect) override;
    void setOrigin(double dx, double dy) override;

    const wxPen& pen() const noexcept { return pen_; }
    const wxBrush& brush() const noexcept { return brush_; }
    // Null outside begin and end.
    wxGraphicsContext* graphicsContext() const noexcept { return gc_.get(); }

private:
    // The context that measures text: the drawing one, or one made for
    // measuring when nothing is being drawn.
    bool hasTarget() const;
    // The DC for an integer operation; false without a bitmap.
    bool prepareDc(const wxPen& pen, const wxBrush& brush);
    wxGraphicsContext& measuring();
    void applyFont(wxGraphicsContext& gc);
    void strokeOrFill(const wxPoint2DDouble* points, size_t count, bool stroke, bool fill);

    wxMemoryDC dc_;
    std::unique_ptr<wxGraphicsContext> gc_;
    std::unique_ptr<wxGraphicsContext> measuringGc_;
    wxFont currentFont_;
    wxColour textColour_{*wxBLACK};
    wxPen pen_;
    wxBrush brush_;
};

} // namespace zarn::gui::wx
