#pragma once
// Draws a row of the device list: the display's icon in a shaded square as
// high as the row, its name in a larger bold font and its description below.
// The layout (fonts, row height, positions) depends only on the display
// scale: it is computed once per scale and shared by every device list.

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "devices/detect/DeviceModel.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"

namespace Display {

class DeviceRowRenderer : public zarn::ModelTraitsRenderer<DeviceModel> {
public:
    struct Layout {
        int scale = 0;  // per cent
        wxFont nameFont;
        wxFont descriptionFont;
        int rowHeight = 0;
        wxSize iconSize;
        wxPoint iconPosition;
        wxPoint namePosition;
        wxPoint descriptionPosition;
    };

    explicit DeviceRowRenderer(DeviceModel* model);

    // The window's vertical dots per inch as a percentage of 96.
    static int scaleOf(const wxWindow* window);
    // The cached layout for the window's scale, computed when the scale is new.
    static const Layout& layoutFor(wxWindow* window);
    // How often a layout was computed (the cache's misses).
    static int layoutComputations();

    // The width a row needs to show the factory's name and description whole.
    static int rowWidth(wxWindow* window, const DriverFactory& factory);

    int bestHeight(wxWindow* window, int row, int column) override;
    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }

    // The background moved 3 per cent towards black (light) or white (dark).
    static wxColour iconCellColour(const wxColour& background);
};

} // namespace Display
