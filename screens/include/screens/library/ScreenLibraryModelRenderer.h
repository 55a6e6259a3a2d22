#pragma once
// Tiles of the screen library's grids: a framed thumbnail on the left, the
// page's name, file, time, favourite star with tags and comment on the right,
// an events marker, the highlight of selected tiles and a grey wash over
// disabled pages. Cells too low for a tile get a one-line compact tile.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxDC;
class wxWindow;
class ScreenLibraryModel;

// One text line of a tile.
struct ScreenLibraryTileLine {
    // Fitted by the toolkit (file paths); otherwise cut at the end.
    bool fit = false;
    wxRect rect;
    wxFont font;
    zarn::gui::wx::SmartColour colour;
};

// Where the parts of one tile go; recomputed for every cell drawn.
class ScreenLibraryTileLayout {
public:
    // Fonts of the window's top-level window.
    explicit ScreenLibraryTileLayout(const wxWindow* window = nullptr);

    // Cells lower than this (device-independent pixels) get compact tiles.
    static constexpr int kLowCell = 50;

    // Lays the cell out for the window's resolution. dc gives the compact
    // name line its font and colour and the lines their heights.
    void layout(const wxRect& cell, const wxWindow* window, wxDC& dc);
    // The tile inside the cell, which leaves room around it.
    static wxRect tileRectOf(const wxRect& cell, const wxWindow* window);
    // The file and time lines are drawn in this cell.
    bool fileLinesShown() const noexcept { return showFileInfo && !compact; }

    bool showFileInfo = true;
    bool showEvents = false;
    // Of the cell laid out last.
    bool compact = false;
    wxRect tileRect;
    wxRect thumbnailFrameRect;
    wxRect thumbnailRect;
    wxRect textRect;
    ScreenLibraryTileLine name;
    ScreenLibraryTileLine file;
    ScreenLibraryTileLine date;
    ScreenLibraryTileLine tags;
    ScreenLibraryTileLine comment;
    zarn::gui::wx::Icon starFilled;
    zarn::gui::wx::Icon starBorder;
    zarn::gui::wx::Icon events;

private:
    // What the name line takes in a full tile.
    wxFont nameFont_;
    zarn::gui::wx::SmartColour nameColour_;
};

class ScreenLibraryModelRenderer : public zarn::gui::wx::AbstractBitmapGridCellRenderer {
public:
    explicit ScreenLibraryModelRenderer(const wxWindow* window = nullptr);

    void showFileInfo(bool show) { layout_.showFileInfo = show; }
    void showEvents() { layout_.showEvents = true; }
    const ScreenLibraryTileLayout& layout() const noexcept { return layout_; }

    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }
    // On the tile only: the room between the tiles has no tip.
    bool showsTipAt(const wxRect& cellRect, const wxPoint& point, const wxWindow* window) override;

    // Draws text in the line's font and colour at its top left, shortened to
    // its width as its fit mode says.
    static void drawLine(wxDC& dc, const ScreenLibraryTileLine& line, const zarn::String& text);

private:
    void drawTextLines(wxDC& dc, const wxWindow* window, const ScreenLibraryModel& model, int row);

    wxBitmap thumbnail_;
    ScreenLibraryTileLayout layout_;
    zarn::gui::wx::SmartColour tileColour_;
    zarn::gui::wx::SmartColour highlightColour_;
    zarn::gui::wx::SmartColour thumbnailColour_;
    // \"[loading]\" over the thumbnail's background, readable in either theme.
    zarn::gui::wx::SmartColour thumbnailTextColour_;
};
