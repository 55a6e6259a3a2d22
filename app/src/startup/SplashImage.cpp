#include "SplashImage.h"

#include <algorithm>
#include <cmath>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/SplashCanvas.h"
#include "zarn/gui/wx/core/SplashFrame.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/settings/ISettings.h"

namespace {

const wxColour kSplashBackground(22, 29, 31);

// The face when the system has it, else the Swiss fallback in the GUI face.
wxFont splashFont(int points, const wxString& face, wxFontWeight fallbackWeight, double scale)
{
    wxFont font;
    if (wxFontEnumerator::IsValidFacename(face))
        font = wxFont(wxFontInfo(points).FaceName(face));
    if (!font.IsOk()) {
        font = wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, fallbackWeight, false,
                      wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
    }
    return scale == 1.0 ? font : font.Scaled(static_cast<float>(scale));
}

wxSize splashTextExtent(const wxFont& font, const wxString& text)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

// The logo over the background, its own alpha blended in.
void splashPasteLogo(wxImage& target, const wxBitmap& logo, int left, int top)
{
    wxImage picture = logo.ConvertToImage();
    const bool alpha = picture.HasAlpha();
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= target.GetHeight())
            continue;
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= target.GetWidth())
                continue;
            const unsigned a = alpha ? picture.GetAlpha(x, y) : 255;
            const auto blend = [a](unsigned over, unsigned under) {
                return static_cast<unsigned char>((over * a + under * (255 - a) + 127) / 255);
            };
            target.SetRGB(tx, ty, blend(picture.GetRed(x, y), target.GetRed(tx, ty)),
                          blend(picture.GetGreen(x, y), target.GetGreen(tx, ty)),
                          blend(picture.GetBlue(x, y), target.GetBlue(tx, ty)));
        }
    }
}

} // namespace

unsigned splashDisplayIndex(unsigned displayCount, long settingIndex)
{
    if (displayCount >= 2 && settingIndex >= 0 && static_cast<unsigned long>(settingIndex) < displayCount)
        return static_cast<unsigned>(settingIndex);
    return 0;
}

namespace {

unsigned splashChosenDisplay()
{
    long setting = 0;
    if (const zarn::ISettings* settings = zarn::appUserSettings())
        setting = settings->valueForKey(u"display_index", zarn::Variant(0)).toInt();
    return splashDisplayIndex(wxDisplay::GetCount(), setting);
}

} // namespace

double splashScale()
{
    return wxDisplay(splashChosenDisplay()).GetScaleFactor();
}

wxRect splashDisplayArea()
{
    return wxDisplay(splashChosenDisplay()).GetClientArea();
}

wxBitmap splashLogo(double scale)
{
    const zarn::gui::wx::Icon logo = zarn::findThemedResource(u"zarn_logo_150.png");
    if (!logo)
        return wxBitmap();
    return logo.source()->bitmap(static_cast<int>(std::lround(scale * 100)));
}

wxBitmap composeSplashBitmap(double scale, const wxBitmap& logo)
{
    const wxString title = wxS("Vantic Studio");
    const wxFont titleFont = splashFont(20, wxS("Segoe UI Light"), wxFONTWEIGHT_LIGHT, scale);
    const wxFont smallFont = splashFont(9, wxS("Segoe UI SemiLight"), wxFONTWEIGHT_NORMAL, scale);
    const wxSize logoSize = logo.IsOk() ? logo.GetSize() : wxSize(0, 0);

    const int w = std::max({static_cast<int>(logoSize.x * 1.1), splashTextExtent(titleFont, title + wxS("888888")).x,
                            static_cast<int>(320 * scale)});
    const int h = static_cast<int>(w * 1.414);

    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), kSplashBackground.Red(), kSplashBackground.Green(), kSplashBackground.Blue());
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), static_cast<size_t>(w) * h, 255);

    const int band = std::max(h / 4, static_cast<int>(logoSize.y * 1.1));
    const wxPoint logoAt((w - logoSize.x) / 2, (band - logoSize.y) / 2);
    if (logo.IsOk())
        splashPasteLogo(image, logo, logoAt.x, logoAt.y);

    zarn::gui::wx::SplashCanvas canvas{wxBitmap(image, 32)};
    canvas.setTextColour(*wxWHITE);
    const int n = splashTextExtent(smallFont, wxS("8")).y;
    const wxRect textArea(0, h - 2 * n, w, n);
    canvas.setFont(smallFont);
    canvas.drawVersion(textArea);

    // The title's middle a quarter of the way from the logo down to the version line.
    const int logoBottom = logoAt.y + logoSize.y - 1;
    const int titleHeight = splashTextExtent(titleFont, title).y;
    const int titleTop = logoBottom + ((textArea.y - logoBottom) / 2 - titleHeight) / 2;
    canvas.setFont(titleFont);
    canvas.drawCentred(wxRect(0, titleTop, w, titleHeight), zarn::gui::wx::fromWx(title));
    return canvas.takeBitmap();
}

zarn::gui::wx::SplashFrame* buildSplashFrame()
{
    const double scale = splashScale();
    return new zarn::gui::wx::SplashFrame(composeSplashBitmap(scale, splashLogo(scale)), splashDisplayArea());
}
