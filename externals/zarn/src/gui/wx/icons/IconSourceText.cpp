#include "zarn/gui/wx/icons/IconSourceText.h"

#include <wx/bitmap.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/AggCanvasImage.h"

namespace zarn::gui::wx {

namespace {

// The face of the desktop's GUI font; when the renderer cannot make it, the
// desktop's default face.
bool setGuiFont(AggCanvas& canvas, int pixelHeight)
{
    AggTextRenderer::FontSpec spec;
    spec.height = pixelHeight;
    spec.lineSpacing = pixelHeight;
    spec.width = pixelHeight;
    spec.weight = 400;
    spec.typeface = fromWx(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
    AggTextRenderer& renderer = canvas.textRenderer();
    if (renderer.setFont(spec))
        return true;
    spec.typeface.clear();
    return renderer.setFont(spec);
}

// The lines centred in the canvas as one block, in one opaque colour.
void drawCentredText(AggCanvas& canvas, const String& text, int pixelHeight, const wxColour& colour)
{
    if (!setGuiFont(canvas, pixelHeight))
        return;
    AggTextRenderer& renderer = canvas.textRenderer();
    const AggTextRenderer::Extent extent = renderer.measure(text, -1);
    const AggTextRenderer::FontSpec& font = renderer.font();
    AggTextRenderer::Pen pen;
    pen.lineStartX = (canvas.width() - extent.width) * 0.5;
    pen.x = pen.lineStartX;
    pen.y = (font.height - font.descent) + (canvas.height() - extent.height) * 0.5;
    renderer.draw(text, canvas, pen, Rgba{colour.Red(), colour.Green(), colour.Blue(), 255});
}

} // namespace

IconSourceText::IconSourceText(const wxSize& baseSize, String text, int fontSize, const SmartColour& textColour,
                               const SmartColour& secondColour)
    : baseSize_(baseSize), text_(std::move(text)), fontSize_(fontSize != 0 ? fontSize : baseSize.y / 2),
      textColour_(textColour), secondColour_(secondColour)
{
}

wxBitmap IconSourceText::bitmap(int scale) const
{
    if (scale == cachedScale_)
        return cached_;
    wxBitmap result = scaledInside(wxSize(baseSize_.x * scale / 100, baseSize_.y * scale / 100));
    if (result.IsOk())
        result.SetScaleFactor(scale / 100.0);
    cached_ = result;
    cachedScale_ = scale;
    return cached_;
}

wxBitmap IconSourceText::scaledInside(const wxSize& size) const
{
    if (size.x <= 0 || size.y <= 0)
        return wxBitmap();
    AggCanvas canvas(size.x, size.y);
    // A box without a base height has no text size to grow from.
    const int pixelHeight = baseSize_.y > 0 ? size.y * fontSize_ / baseSize_.y : 0;
    if (pixelHeight > 0 && !text_.empty())
        drawCentredText(canvas, text_, pixelHeight, textColour_.colour());
    return toBitmap(canvas);
}

bool IconSourceText::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceText*>(&other);
    return o != nullptr && o->baseSize_ == baseSize_ && o->fontSize_ == fontSize_ && o->text_ == text_ &&
           o->textColour_ == textColour_ && o->secondColour_ == secondColour_;
}

} // namespace zarn::gui::wx
