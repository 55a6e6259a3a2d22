#pragma once
// Text extents kept per font and text. Pango lays a text out anew for every
// measure, which a grid paint or a form of many labels pays per text; what
// is measured once is kept until the font or the theme changes.

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>
#include <vector>

namespace zarn::gui::wx {

// Counts the toolkit's theme and font setting changes and the system colour
// changes, so that what was learned from the theme is learned again.
unsigned themeGeneration();

class TextExtents {
public:
    // The text's extent in the DC's font.
    wxSize single(wxDC& dc, const wxString& text);
    wxSize multiLine(wxDC& dc, const wxString& text);
    // Lines measured in that font on a screen DC, made only when not known.
    wxSize multiLine(const wxFont& font, const wxString& text);
    void clear();
    // How many extents were measured rather than remembered.
    long long measured() const noexcept { return measured_; }

private:
    using Extents = std::unordered_map<wxString, wxSize, wxStringHash, wxStringEqual>;
    struct FontExtents {
        wxFont font;
        Extents single;
        Extents multi;
    };
    // The font's extents, made empty the first time it is asked.
    Extents& extentsOf(const wxFont& font, bool multiLine);
    wxSize* find(const wxFont& font, const wxString& text, bool multiLine);
    wxSize remember(const wxFont& font, const wxString& text, bool multiLine, const wxSize& size);

    std::vector<FontExtents> fonts_;
    unsigned generation_ = themeGeneration();
    long long measured_ = 0;
};

} // namespace zarn::gui::wx
