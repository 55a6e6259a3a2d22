#pragma once
// A colour map drawn as a horizontal gradient. The gradient is worked out once
// per width into a strip one pixel high and stretched over the panel.

#include <setup/sensors/ColourMap.h>

#include <wx/bitmap.h>

#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/Canvas.h"

class wxDC;

class ColourMapPreviewPanel : public zarn::gui::wx::Panel {
public:
    // The picker asks for wxBORDER_NONE, the dialogs for wxBORDER_THEME.
    explicit ColourMapPreviewPanel(wxWindow* parent, long style = wxBORDER_THEME);

    void setColourMap(const ColourMap& map);
    const ColourMap& colourMap() const noexcept { return map_; }

    // The strip of width pixels: pixel i shows colourAt(i / (width − 1)).
    static wxBitmap buildStrip(const ColourMap& map, int width);
    const wxBitmap& strip() const noexcept { return strip_; }
    int stripBuilds() const noexcept { return stripBuilds_; }

private:
    void paintGradient(wxDC& dc);

    zarn::gui::wx::Canvas canvas_;
    wxBitmap strip_;
    ColourMap map_;
    int stripBuilds_ = 0;
};
