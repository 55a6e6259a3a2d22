#pragma once
// The tab bar's two looks: the colour sets, the tab and bar-button painters,
// and the gradient look's cached shadow strips.

#include <array>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;

namespace zarn::gui::wx {

class TabBar;
struct TabItem;

// Classic style: grey gradients, the current tab white.
class GradientTabColours {
public:
    GradientTabColours();
    const wxColour& operator[](size_t i) const { return colours_[i]; }

    // Bottom and top of an item's gradient (both the same when flat).
    std::array<wxColour, 2> gradient(bool button, bool selected, float hover) const;
    void paintTab(wxDC& dc, const TabItem& item, const TabBar& bar, bool selected, const wxRect& clip) const;
    void paintBarButton(wxDC& dc, const TabItem& button, const TabBar& bar) const;

private:
    std::array<wxColour, 10> colours_;
};

// Flat style: fills from the window background and the system highlight.
class FlatTabColours {
public:
    FlatTabColours(const wxColour& background, const wxColour& highlight, const wxColour& highlightText);
    explicit FlatTabColours(const TabBar& bar);
    const wxColour& operator[](size_t i) const { return colours_[i]; }

    wxColour fill(bool button, bool selected, float hover, bool enabled) const;
    void paintTab(wxDC& dc, const TabItem& item, const TabBar& bar, bool selected, const wxRect& clip) const;
    void paintBarButton(wxDC& dc, const TabItem& button, const TabBar& bar) const;

private:
    std::array<wxColour, 8> colours_;
};

// Left, right and middle of a blurred shadow, 6 pixels wide.
struct TabShadowStrips {
    static constexpr int kWidth = 6;
    std::array<wxBitmap, 3> strips;
    bool fits(int height) const { return strips[0].IsOk() && strips[0].GetHeight() == height; }
};

// The shadow beside one tab; the strips are rebuilt when the height changed.
void paintTabShadow(wxDC& dc, const TabItem& tab, const TabBar& bar, TabShadowStrips& strips);

} // namespace zarn::gui::wx
