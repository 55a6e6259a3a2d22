#include "zarn/gui/wx/core/TextExtents.h"

#include <gtk/gtk.h>

#include <wx/dcscreen.h>
#include <wx/fontutil.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/SystemColoursChanged.h"

namespace zarn::gui::wx {

namespace {

unsigned gThemeGeneration = 0;

void bumpThemeGeneration(GObject*, GParamSpec*, gpointer)
{
    ++gThemeGeneration;
}

// Receives the system colour change for the whole program.
class ThemeWatch : public GuardedObject {
public:
    ThemeWatch()
    {
        systemColoursChanged().connect(this, &ThemeWatch::bump);
        // Theme, font and resolution settings: one notification for any of them.
        if (GtkSettings* settings = gtk_settings_get_default())
            g_signal_connect(settings, "notify", G_CALLBACK(bumpThemeGeneration), nullptr);
    }
    ~ThemeWatch() { systemColoursChanged().disconnectReceiver(this); }
    ThemeWatch(const ThemeWatch&) = delete;
    ThemeWatch& operator=(const ThemeWatch&) = delete;

private:
    void bump() { ++gThemeGeneration; }
};

// wxFont's operator== asks each font's pixel size, which lays out a text:
// Pango compares the descriptions, which is all a layout depends on.
bool sameLook(const wxFont& a, const wxFont& b)
{
    if (!a.IsOk() || !b.IsOk())
        return a.IsOk() == b.IsOk();
    const wxNativeFontInfo* left = a.GetNativeFontInfo();
    const wxNativeFontInfo* right = b.GetNativeFontInfo();
    if (left == nullptr || right == nullptr || left->description == nullptr || right->description == nullptr)
        return a == b;
    return pango_font_description_equal(left->description, right->description) != 0;
}

} // namespace

unsigned themeGeneration()
{
    static const ThemeWatch watch;
    return gThemeGeneration;
}

TextExtents::Extents& TextExtents::extentsOf(const wxFont& font, bool multiLine)
{
    if (const unsigned now = themeGeneration(); now != generation_) {
        fonts_.clear();
        generation_ = now;
    }
    FontExtents* hit = nullptr;
    // The texts measured together share one or two font objects: those first.
    for (FontExtents& known : fonts_)
        if (known.font.IsSameAs(font)) {
            hit = &known;
            break;
        }
    if (hit == nullptr)
        for (FontExtents& known : fonts_)
            if (sameLook(known.font, font)) {
                hit = &known;
                break;
            }
    if (hit == nullptr) {
        constexpr std::size_t kMostFonts = 8;
        if (fonts_.size() >= kMostFonts)
            fonts_.erase(fonts_.begin());
        fonts_.push_back(FontExtents{font, {}, {}});
        hit = &fonts_.back();
    }
    return multiLine ? hit->multi : hit->single;
}

wxSize* TextExtents::find(const wxFont& font, const wxString& text, bool multiLine)
{
    Extents& known = extentsOf(font, multiLine);
    const auto hit = known.find(text);
    return hit != known.end() ? &hit->second : nullptr;
}

wxSize TextExtents::remember(const wxFont& font, const wxString& text, bool multiLine, const wxSize& size)
{
    ++measured_;
    Extents& known = extentsOf(font, multiLine);
    // Ever new texts (a live value column): start again rather than grow without end.
    constexpr std::size_t kMostTexts = 8192;
    if (known.size() >= kMostTexts)
        known.clear();
    known[text] = size;
    return size;
}

wxSize TextExtents::single(wxDC& dc, const wxString& text)
{
    const wxFont& font = dc.GetFont();
    if (const wxSize* known = find(font, text, false))
        return *known;
    return remember(font, text, false, dc.GetTextExtent(text));
}

wxSize TextExtents::multiLine(wxDC& dc, const wxString& text)
{
    const wxFont& font = dc.GetFont();
    if (const wxSize* known = find(font, text, true))
        return *known;
    return remember(font, text, true, dc.GetMultiLineTextExtent(text));
}

wxSize TextExtents::multiLine(const wxFont& font, const wxString& text)
{
    if (const wxSize* known = find(font, text, true))
        return *known;
    wxScreenDC dc;
    dc.SetFont(font);
    return remember(font, text, true, dc.GetMultiLineTextExtent(text));
}

void TextExtents::clear()
{
    fonts_.clear();
}

} // namespace zarn::gui::wx
