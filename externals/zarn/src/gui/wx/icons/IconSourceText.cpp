/*
 * Draws lines of text as an icon at whatever size is asked for. A request by percent is turned
 * into a pixel size and goes through the same drawing as a request by box, where the text grows
 * with the box height. The last bitmap made by percent is kept and given back while the same scale
 * is asked for.
 */
#include "zarn/gui/wx/icons/IconSourceText.h"

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

// The lines centred in the image as one block, in the desktop's GUI font at
// the pixel height, in one opaque colour.
void drawCentredText(wxImage& image, const String& text, int pixelHeight, const wxColour& colour)
{
    // The context copies its pixels back to the image when it is destroyed, so the image must
    // outlive it.
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(image));
    if (!context)
        return;
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, pixelHeight));
    context->SetFont(font, wxColour(colour.Red(), colour.Green(), colour.Blue(), 255));
    const wxArrayString lines = wxSplit(toWx(text), '\n', '\0');
    wxDouble blockWidth = 0, lineHeight = 0;
    for (const wxString& line : lines) {
        wxDouble w = 0, h = 0;
        context->GetTextExtent(line, &w, &h);
        blockWidth = std::max(blockWidth, w);
        lineHeight = std::max(lineHeight, h);
    }
    // The widest line sets one left edge for the whole block; shorter lines start there too and
    // are not centred one by one.
    const wxDouble left = (image.GetWidth() - blockWidth) * 0.5;
    wxDouble y = (image.GetHeight() - lineHeight * wxDouble(lines.size())) * 0.5;
    for (const wxString& line : lines) {
        context->DrawText(line, left, y);
        y += lineHeight;
    }
}

} // namespace

// A font size of 0 stands for half the base height: a base of 32 by 32 gives 16.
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
    wxImage image = transparentImage(size.x, size.y);
    // A box without a base height has no text size to grow from.
    const int pixelHeight = baseSize_.y > 0 ? size.y * fontSize_ / baseSize_.y : 0;
    // With base height 16, font size 8 and a box 48 high, the text is 48 * 8 / 16 = 24 pixels
    // high.
    if (pixelHeight > 0 && !text_.empty())
        drawCentredText(image, text_, pixelHeight, textColour_.colour());
    return wxBitmap(image, 32);
}

bool IconSourceText::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceText*>(&other);
    return o != nullptr && o->baseSize_ == baseSize_ && o->fontSize_ == fontSize_ && o->text_ == text_ &&
           o->textColour_ == textColour_ && o->secondColour_ == secondColour_;
}

} // namespace zarn::gui::wx
