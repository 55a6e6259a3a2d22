#pragma once
// The cell renderer interface of the grids, and what a grid hands a renderer
// for one cell. Grids fill the context; renderers draw, measure and place
// editors from it, so one renderer serves every cell of several grids.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/TextExtents.h"
#include "zarn/model/ModelIndex.h"

class wxDC;
class wxWindow;

namespace zarn {
class Model;
}

namespace zarn::gui::wx {

struct GridCellRenderInfo;

// Draw flags of a cell (GridCellRenderInfo::state).
enum GridCellDrawFlags : unsigned {
    // Renderers ask a cell's alternate icon (role 11) first.
    kCellAlternateIcon = 0x01,
    kCellCheckBox = 0x04,
    kCellChecked = 0x08,
    kCellUndetermined = 0x10,
    kCellDisabled = 0x20,
    kCellSelected = 0x40,
    kCellHot = 0x80,
};

// Horizontal and vertical alignment a grid asks for.
enum GridCellAlignment : int { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };

// The grid as its renderers see it. A renderer drawing without a host keeps
// the text and colours already in the context, aligned top left.
class IGridCellHost {
public:
    virtual ~IGridCellHost() = default;
    virtual String cellText(int row, int column) const = 0;
    virtual void cellColours(const GridCellRenderInfo& info, wxColour& background, wxColour& text) const = 0;
    virtual int columnAlignment(int column) const = 0;
    virtual int verticalAlignment() const = 0;
    virtual bool ellipsize() const = 0;
    // The grid's model and its index of a cell, for renderers drawn from a model.
    virtual Model* cellModel() const { return nullptr; }
    virtual ModelIndex cellIndex(int row, int column) const { return ModelIndex(row, column); }
};

// What a grid's cells share from paint to paint: the resolution, the check
// box's size and the boxes drawn so far, each asked for the first time it is
// needed. GTK asks its theme (an SVG under some themes) for every box it
// draws and every size it is asked, which a grid of check columns would pay
// once per cell. Text extents are kept per font and text, since Pango lays
// out a text anew for every measure. The grid drops it all when the theme or
// the resolution changes.
class GridPaintCache {
public:
    explicit GridPaintCache(wxWindow* window) : window_(window) {}
    GridPaintCache(const GridPaintCache&) = delete;
    GridPaintCache& operator=(const GridPaintCache&) = delete;

    int dpiFive();
    wxSize checkBoxSize();
    // The box of those renderer flags on that background.
    const wxBitmap& checkBox(int flags, const wxColour& background);
    // The text's extent in the DC's font, measured the first time asked.
    wxSize textExtent(wxDC& dc, const wxString& text) { return texts_.single(dc, text); }
    wxSize multiLineTextExtent(wxDC& dc, const wxString& text) { return texts_.multiLine(dc, text); }
    // How many extents were measured rather than remembered.
    long long measuredExtents() const noexcept { return texts_.measured(); }

private:
    struct Box {
        int flags = 0;
        wxUint32 background = 0;
        wxBitmap bitmap;
    };
    wxWindow* window_ = nullptr;
    int dpiFive_ = -1;
    wxSize box_ = wxDefaultSize;
    std::vector<Box> boxes_;
    TextExtents texts_;
};

struct GridCellRenderInfo {
    GridCellRenderInfo() = default;
    // The context for cells of that grid window drawn on that DC.
    GridCellRenderInfo(wxWindow* gridWindow, wxDC* deviceContext) : window(gridWindow), dc(deviceContext) {}

    wxWindow* window = nullptr;
    const IGridCellHost* grid = nullptr;
    wxDC* dc = nullptr;
    // The whole cell, and the part left for content that the steps shrink.
    wxRect cellRect;
    wxRect rect;
    int row = -1;
    int column = -1;
    unsigned state = 0;
    wxColour background = *wxWHITE;
    wxColour text = *wxBLACK;
    wxFont font;
    String cellText;
    bool bold = false;
    bool focused = false;
    // The painting grid's; null when a cell is drawn alone.
    GridPaintCache* paintCache = nullptr;

    bool selected() const noexcept { return (state & kCellSelected) != 0; }
};

// Where a cell editor goes: mode 1 keeps the cell rectangle as it is.
struct GridEditorPlacement {
    int mode = 0;
    // The window the editor must fit into (the viewport); none: no fitting.
    const wxWindow* window = nullptr;
};

// Steps of drawParts.
enum GridCellParts : int { kPartMargins = 1, kPartDecoration = 2, kPartText = 4 };

class IGridCellRenderer {
public:
    virtual ~IGridCellRenderer() = default;
    virtual void draw(GridCellRenderInfo& info) = 0;
    virtual int bestHeight(wxWindow* window, int row, int column) = 0;
    virtual int bestWidth(GridCellRenderInfo& info) = 0;
    virtual wxRect contentRect(GridCellRenderInfo& info) = 0;
    virtual wxSize contentSize(GridCellRenderInfo& info) = 0;
    virtual void drawParts(GridCellRenderInfo& info, int parts) = 0;
    virtual wxRect editorRect(const wxRect& cellRect, const GridEditorPlacement& placement);
    // The themed check box centred vertically at the left of rect.
    virtual wxRect checkBoxRect(const wxRect& rect, const GridCellRenderInfo& info);
    virtual void prepare(GridCellRenderInfo& info) = 0;
    virtual void drawDefault(GridCellRenderInfo& info);
    // Whether the point lies on what the cell draws, where the cell's tip
    // shows; the whole cell unless the renderer leaves room around it.
    virtual bool showsTipAt(const wxRect& cellRect, const wxPoint& point, const wxWindow* window);
};

// Text steps shared by every renderer and by widgets that draw like a grid.
int defaultCharHeight();
int cellTextWidth(wxDC& dc, const String& text);
// The same through the cache when there is one.
wxSize cellTextExtent(wxDC& dc, const wxString& text, GridPaintCache* cache);
// Draws info.cellText in info.rect with the grid's alignment and ellipsizing.
void drawCellText(GridCellRenderInfo& info);
// Fills the cell with the context's background and draws the check box the
// flags ask for, taking its room from the content rectangle.
void drawCellBackground(GridCellRenderInfo& info);
// Shrinks the content rectangle as wxRect::Inflate does with negated margins.
void shrinkByMargins(GridCellRenderInfo& info, int hMargin, int vMargin);
// A bold copy of a font, from a small cache shared by the whole program.
wxFont boldFont(const wxFont& font);

// Gives a DC its font back at the end of a scope, unless told otherwise.
class ScopedFontRestorer {
public:
    explicit ScopedFontRestorer(wxDC& dc);
    ~ScopedFontRestorer();
    ScopedFontRestorer(const ScopedFontRestorer&) = delete;
    ScopedFontRestorer& operator=(const ScopedFontRestorer&) = delete;

    void setRestore(bool restore) noexcept { restore_ = restore; }

private:
    wxFont font_;
    wxDC& dc_;
    bool restore_ = true;
};

} // namespace zarn::gui::wx
