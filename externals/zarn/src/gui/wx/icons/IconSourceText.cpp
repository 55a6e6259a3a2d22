#include "zarn/gui/wx/icons/IconSourceText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

// Draws the lines centred in the image, anti-aliased, in one opaque colour.
void drawCentredText(wxImage& image, const String& text, int pixelHeight, const wxColour& colour)
{
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc)
        return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, pixelHeight));
    gc->SetFont(font, wxColour(colour.Red(), colour.Green(), colour.Blue()));

    std::vector<wxString> lines;
    wxString line;
    for (char16_t c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += toWx(String(1, c));
        }
    }
    lines.push_back(line);

    double lineHeight = 0, widest = 0;
    for (const wxString& l : lines) {
        double w = 0, h = 0;
        gc->GetTextExtent(l.empty() ? wxString(" ") : l, &w, &h);
        widest = std::max(widest, l.empty() ? 0.0 : w);
        lineHeight = std::max(lineHeight, h);
    }
    const double blockHeight = lineHeight * double(lines.size());
    double y = (image.GetHeight() - blockHeight) * 0.5;
    const double x = (image.GetWidth() - widest) * 0.5;
    for (const wxString& l : lines) {
        double w = 0, h = 0;
        gc->GetTextExtent(l, &w, &h);
        // Each line is centred on the widest one's axis.
        gc->DrawText(l, x + (widest - w) * 0.5, y);
        y += lineHeight;
    }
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
    wxImage image(size.x, size.y, true);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), size_t(size.x) * size_t(size.y), static_cast<unsigned char>(0));
    // A box without a base height has no text size to grow from.
    const int pixelHeight = baseSize_.y > 0 ? size.y * fontSize_ / baseSize_.y : 0;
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
