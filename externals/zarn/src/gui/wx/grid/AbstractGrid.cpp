
/*
 * A scrolling grid window that owns a column axis and a row axis and shows its cells in a child
 * viewport, placed beside optional headers. When sizes or counts change, relayout() refits the
 * stretch column and the scroll range; when the room changes, layout() places viewport and headers
 * and then does the same fitting. DoScroll carries the scroll position on to the headers and the
 * scroll signal. Geometry is worked out in content pixels by cellContentRect and shifted to
 * viewport pixels by cellRect. The resize handlers guard against a listener that destroys the
 * grid.
 */
#include "zarn/gui/wx/grid/AbstractGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/GridAxisGridAdapter.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/GridAxisVariable.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

IColourSource* systemSource(SystemColour colour)
{
    return ColourGroupSystem::instance().at(systemColourIndex(colour));
}

void tint(SmartColour& out, SystemColour a, SystemColour b, float amount)
{
    makeTint(out, systemSource(a), systemSource(b), amount);
}

// A uniform axis sends its one size, any other each item's that the header has.
void syncHeader(IGridHeader* header, const gui::GridAxis& axis)
{
    if (header == nullptr)
        return;
    if (axis.isUniform()) {
        header->setUniformSize(axis.size());
        return;
    }
    // Header and axis may hold different numbers of items for a while, so only indexes that both
    // have are used.
    const int n = std::min(axis.count(), header->count());
    for (int i = 0; i < n; ++i)
        header->setItemSize(i, axis.itemSize(i));
}

// wxWidgets gives each scroll action its own event type, so init binds the same handler to every
// one listed here.
const wxEventTypeTag<wxScrollWinEvent>* const kScrollWinEvents[] = {
    &wxEVT_SCROLLWIN_TOP,      &wxEVT_SCROLLWIN_BOTTOM,   &wxEVT_SCROLLWIN_LINEUP,     &wxEVT_SCROLLWIN_LINEDOWN,
    &wxEVT_SCROLLWIN_PAGEUP,   &wxEVT_SCROLLWIN_PAGEDOWN, &wxEVT_SCROLLWIN_THUMBTRACK, &wxEVT_SCROLLWIN_THUMBRELEASE,
};

} // namespace

// The grid takes ownership of both axes. Either may be null; the accessors then create a default
// one on first use.
AbstractGrid::AbstractGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis, long style)
    : ownedRenderer_(new DefaultGridCellRenderer), columnAxis_(columnAxis), rowAxis_(rowAxis)
{
    // Drawing and measuring go through currentRenderer_, a plain pointer; ownedRenderer_ merely
    // keeps the grid's own renderer alive behind it.
    currentRenderer_ = ownedRenderer_.get();
    init(parent, style);
}

void AbstractGrid::init(wxWindow* parent, long style)
{
    tint(look_.line, SystemColour::Window, SystemColour::WindowText, 0.1f);
    tint(look_.alternateRow, SystemColour::Window, SystemColour::Highlight, 0.05f);
    look_.background = SmartColour(SystemColour::Window);
    look_.text = SmartColour(SystemColour::WindowText);
    look_.selectedBackground = SmartColour(SystemColour::Highlight);
    look_.selectedText = SmartColour(SystemColour::HighlightText);
    look_.disabledBackground = SmartColour(SystemColour::ButtonFace);
    look_.disabledText = SmartColour(SystemColour::GreyText);
    tint(look_.inactiveSelectedBackground, SystemColour::ButtonFace, SystemColour::Highlight, 0.05f);
    tint(look_.inactiveSelectedText, SystemColour::GreyText, SystemColour::HighlightText, 0.05f);

    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxWANTS_CHARS, wxASCII_STR("panel"));
    SetMinSize(wxSize(128, 16));
    SetScrollRate(16, 16);

    // Until this assignment viewport_ is null, and calls such as SetFont or SetBackgroundColour
    // made during Create reach only the base class. That is why those overrides test it.
    viewport_ = new GridViewport(this, wxWANTS_CHARS | wxBORDER_NONE);
    viewport_->SetMinSize(wxSize(128, 16));
    // From here on the scrolling applies to the viewport instead of this window, so the headers
    // beside it stay in place.
    SetTargetWindow(viewport_);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    Bind(wxEVT_SYS_COLOUR_CHANGED, &AbstractGrid::onSysColourChanged, this);
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        // Skipped so that the default handling still runs. The cached text measurements belong to
        // the old resolution and are dropped.
        event.Skip();
        paintCache_.reset();
    });
    Bind(wxEVT_PAINT, &AbstractGrid::onPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onClose, this);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { onContextMenu(event); });
    for (const auto* type : kScrollWinEvents)
        Bind(*type, [this](wxScrollWinEvent& event) { onScrollWin(event); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // The viewport has handed its key to onKeyDown already.
        if (event.GetEventObject() == viewport_) {
            event.Skip();
            return;
        }
        onKeyDown(event);
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) { onKeyUp(event); });
    viewport_->Bind(wxEVT_NAVIGATION_KEY, [this](wxNavigationKeyEvent& event) { onNavigationKey(event); });

    if (App* app = App::instance())
        focusConnection_ = app->focusChanged().connect(this, &AbstractGrid::onFocusChanged);
    autoScroller_.setScrollDelegate(
        [this](const wxPoint&, int orientation, int direction) { autoScrollStep(orientation, direction); });
    // Observing starts once all colours are set, so the assignments above cause no refreshes. The
    // destructor undoes it.
    observeColours(true);
    updateRowHeight();
    viewport_->SetBackgroundColour(look_.background.colour());
    wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(look_.background.colour());
}

// First stops what could call back into the grid, the auto-scroller and the focus signal. A
// captured mouse must be released because wxWidgets does not allow a window to go while it holds
// the capture. The header windows are destroyed along with the grid if they still exist.
AbstractGrid::~AbstractGrid()
{
    autoScroller_.stop();
    focusConnection_.disconnect();
    if (viewport_ != nullptr && viewport_->HasCapture())
        viewport_->ReleaseMouse();
    if (columnHeaderWindow_)
        columnHeaderWindow_->Destroy();
    if (rowHeaderWindow_)
        rowHeaderWindow_->Destroy();
    observeColours(false);
    // The editor is a child of the viewport and goes with it.
    editor_ = nullptr;
}

// Adding and removing run over the same list, so the two stay matched. A colour added to look_
// needs an entry here, or the grid will not repaint when it changes.
void AbstractGrid::observeColours(bool on)
{
    for (SmartColour* colour :
         {&look_.line, &look_.alternateRow, &look_.background, &look_.text, &look_.selectedBackground,
          &look_.selectedText, &look_.disabledBackground, &look_.disabledText, &look_.inactiveSelectedBackground,
          &look_.inactiveSelectedText}) {
        if (on)
            colour->addObserver(this);
        else
            colour->removeObserver(this);
    }
}

void AbstractGrid::colourChanged(IColourSource*)
{
    refreshAll();
}

// Contents.

String AbstractGrid::cellText(int, int) const
{
    return String();
}

String AbstractGrid::tooltipText(int row, int column) const
{
    return cellText(row, column);
}

// Puts the full text in front of the tooltip when the cell is too narrow for it. With a cell 50
// wide, content 80 wide, text "Long name" and tooltip "more", the result is "Long name", a line
// break and "more"; equal texts are shown once.
String AbstractGrid::hoverTipText(int row, int column) const
{
    String tip = tooltipText(row, column);
    const wxRect cell = cellRectangle(row, column);
    if (cell.width <= 0 || cellContentWidth(row, column) <= cell.width)
        return tip;
    String text = cellText(row, column);
    if (tip.empty() || tip == text)
        return text;
    return text + String(u"\n") + tip;
}

// A negative column stands for the whole row and spans all columns. An override returns 0 for a
// cell covered by one to its left; cellAt steps back over those.
int AbstractGrid::columnSpan(int, int column) const
{
    return column >= 0 ? 1 : columnAxis().count();
}

// The counterpart for rows: a negative row spans all rows, and 0 marks a cell covered from above.
int AbstractGrid::rowSpan(int row, int) const
{
    return row >= 0 ? 1 : rowAxis().count();
}

void AbstractGrid::setColumnHeader(IGridHeader* header)
{
    // A header other than the kept one ends the keeping, so liveColumnHeader goes back to the
    // plain pointer.
    if (header == nullptr || header != static_cast<IGridHeader*>(keptColumnHeader_.get())) {
        keptColumnHeader_.reset();
        columnHeaderKept_ = false;
    }
    columnHeader_ = header;
    columnHeaderWindow_ = header != nullptr ? header->window() : nullptr;
    syncColumnHeader();
    // The viewport makes room for the header.
    layout();
    relayout();
}

void AbstractGrid::setRowHeader(IGridHeader* header)
{
    if (header == nullptr || header != static_cast<IGridHeader*>(keptRowHeader_.get())) {
        keptRowHeader_.reset();
        rowHeaderKept_ = false;
    }
    rowHeader_ = header;
    rowHeaderWindow_ = header != nullptr ? header->window() : nullptr;
    syncRowHeader();
    // The viewport makes room for the header.
    layout();
    relayout();
}

// The kept reference must be set before the call below, which compares the header with it and
// would otherwise drop the keeping again.
void AbstractGrid::setColumnHeader(GridHeader* header)
{
    keptColumnHeader_ = header;
    columnHeaderKept_ = header != nullptr;
    setColumnHeader(static_cast<IGridHeader*>(header));
}

void AbstractGrid::setRowHeader(GridHeader* header)
{
    keptRowHeader_ = header;
    rowHeaderKept_ = header != nullptr;
    setRowHeader(static_cast<IGridHeader*>(header));
}

GridHeader* AbstractGrid::createAxisHeader(int orientation)
{
    return GridAxisGridAdapter::create(*this, orientation);
}

void AbstractGrid::relayoutHeaders()
{
    layout();
    relayout();
}

// Null once the header's window is gone, so callers test just this result. For a kept header the
// answer comes from keptColumnHeader_, which may have become empty, and not from the plain
// pointer.
IGridHeader* AbstractGrid::liveColumnHeader() const
{
    if (!columnHeaderWindow_)
        return nullptr;
    return columnHeaderKept_ ? keptColumnHeader_.get() : columnHeader_;
}

IGridHeader* AbstractGrid::liveRowHeader() const
{
    if (!rowHeaderWindow_)
        return nullptr;
    return rowHeaderKept_ ? keptRowHeader_.get() : rowHeader_;
}

void AbstractGrid::setRowCount(int n)
{
    rowAxis().setCount(n);
    relayout();
}

void AbstractGrid::setColumnCount(int n)
{
    columnAxis().setCount(n);
    relayout();
}

// An override may return a narrower rectangle, as a tree does for its indent. fitFirstColumn takes
// the difference in x to cellContentRect as the room needed before the text.
wxRect AbstractGrid::cellRectangle(int row, int column) const
{
    return cellContentRect(row, column);
}

int AbstractGrid::cellDrawFlags(int row, int column) const
{
    // A hot unit of 1 lights the whole row, any other just the cell under the pointer. The test
    // for row >= 0 keeps row -1 from matching a hotRow_ of -1.
    if (hotTracking_ && row == hotRow_ && row >= 0 && (hotUnit_ == 1 || column == hotColumn_))
        return kCellHot;
    return 0;
}

ModelIndex AbstractGrid::indexAt(int x, int y) const
{
    int row = -1;
    int column = -1;
    cellAt(x, y, row, column);
    return index(row, column);
}

ModelIndex AbstractGrid::index(int row, int column) const
{
    return ModelIndex(row, column);
}

// Calls nest: after two freezes one release leaves the count at 1 and relayout() still does
// nothing. Reaching 0 does not lay out by itself, so the caller follows with relayout(). A surplus
// release is ignored.
int AbstractGrid::freezeUpdates(bool freeze)
{
    if (freeze)
        ++updateLock_;
    else if (updateLock_ > 0)
        --updateLock_;
    return updateLock_;
}

void AbstractGrid::refreshAll()
{
    dirty_ = true;
    if (viewport_ != nullptr)
        viewport_->Refresh();
}

void AbstractGrid::relayout()
{
    // The request is dropped, not remembered, while updates are frozen.
    if (updateLock_ > 0)
        return;
    refreshAll();
    syncColumnHeader();
    // The stretch column comes before the virtual size because its new width changes the total
    // that the scroll range is taken from.
    applyStretchColumn(stretchColumn_);
    updateVirtualSize();
    if (viewport_ != nullptr)
        viewport_->Refresh();
}

// An empty selection stands for the whole grid, not for nothing; otherwise the cells are added to
// those already pending.
void AbstractGrid::refreshCells(const ModelSelection& cells)
{
    if (cells.isEmpty()) {
        refreshAll();
        relayout();
        return;
    }
    addPendingCells(cells);
    if (viewport_ != nullptr)
        viewport_->Refresh();
}

void AbstractGrid::addPendingCells(const ModelSelection& cells)
{
    for (const ModelIndex& cell : cells)
        pendingCells_.add(cell);
}

void AbstractGrid::pendCell(int row, int column)
{
    if (row >= 0)
        pendingCells_.add(ModelIndex(row, column));
}

// Gives one column the viewport width that the others leave. For kStretchLast the argument is
// replaced by the present last column, so the setting survives a change of the column count.
void AbstractGrid::applyStretchColumn(int column)
{
    gui::GridAxis& axis = columnAxis();
    if (stretchColumn_ == kStretchLast)
        column = axis.count() - 1;
    if (column < 0 || column >= axis.count() || viewport_ == nullptr)
        return;
    const int line = axis.lineWidth();
    // Every column brings its own line, and one more stands at the edge. With a viewport of 500,
    // lines of 1 and other columns of 100 and 150, this leaves 500 - 1 - 101 - 151 - 0 = 247. The
    // 64-bit sum cannot overflow on very wide columns.
    long long free = static_cast<long long>(viewport_->GetClientSize().x) - line;
    for (int i = 0; i < axis.count(); ++i)
        if (i != column)
            free -= static_cast<int>(axis.itemSize(i)) + line;
    // When the others already fill the view, the column keeps 5 pixels and the grid scrolls
    // sideways instead.
    const long long width = std::clamp<long long>(free, 5, std::numeric_limits<int>::max());
    // A changed width leads through relayout() back into this method. The second pass finds the
    // same width, so it changes nothing and the recursion ends.
    setColWidth(column, static_cast<float>(width));
    layoutHeaders();
    updateVirtualSize();
}

void AbstractGrid::setHotUnit(int unit)
{
    // Called before the member changes, so an override can still compare the old value with the
    // new one.
    modeChanging(unit);
    hotUnit_ = unit;
}

void AbstractGrid::setSelectionMode(int mode)
{
    modeChanging(mode);
    selectionMode_ = mode;
}

// Axes and sizes.

gui::GridAxis& AbstractGrid::columnAxis()
{
    if (!columnAxis_)
        columnAxis_ = std::make_unique<gui::GridAxisVariable>();
    return *columnAxis_;
}

gui::GridAxis& AbstractGrid::rowAxis()
{
    // Rows start out uniform, 16 pixels high and at least 10, while columns get an axis with a
    // size for each item.
    if (!rowAxis_) {
        auto rows = std::make_unique<gui::GridAxisFixed>();
        rows->setMinSize(10.0f);
        rows->setSize(16.0f);
        rowAxis_ = std::move(rows);
    }
    return *rowAxis_;
}

// Takes ownership and deletes the previous axis. Passing the axis already in use must not reach
// reset, which would delete it while still holding it. After null, the next access creates a
// default axis.
void AbstractGrid::setColumnAxis(gui::GridAxis* axis)
{
    if (axis != columnAxis_.get())
        columnAxis_.reset(axis);
    layout();
}

void AbstractGrid::setRowAxis(gui::GridAxis* axis)
{
    if (axis != rowAxis_.get())
        rowAxis_.reset(axis);
    layout();
}

void AbstractGrid::setGridLineWidth(int width)
{
    columnAxis().setLineWidth(width);
    rowAxis().setLineWidth(width);
    repositionEditor();
    relayout();
}

void AbstractGrid::setMinColumnWidth(float width)
{
    columnAxis().setMinSize(width);
    repositionEditor();
    relayout();
}

void AbstractGrid::setDefaultColumnWidth(float width)
{
    columnAxis().setDefaultSize(width);
    repositionEditor();
    relayout();
}

// Makes one vertical scroll step as high as a row. The step is a whole number while the axis keeps
// the fraction: a height of 18.6 scrolls by 18.
void AbstractGrid::setRowHeight(float height)
{
    // A rate of 0 would stop scrolling and divide by zero in scrollTo and
    // ensureCellVisible; a row is at least one pixel of scrolling.
    const double clamped = std::isfinite(height) ? std::clamp<double>(height, 1.0, 1 << 20) : 1.0;
    int unitX = 0;
    int unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    SetScrollRate(std::max(unitX, 1), static_cast<int>(clamped));
    rowAxis().setDefaultSize(height);
    repositionEditor();
    relayout();
}

void AbstractGrid::updateRowHeight()
{
    setRowHeight(static_cast<float>(currentRenderer_->bestHeight(viewport_ != nullptr ? static_cast<wxWindow*>(viewport_) : this, -1, -1)));
}

// Null brings back the default renderer. The row height is measured again because it comes from
// the renderer.
void AbstractGrid::setCellRenderer(RCPtr<GridCellRenderer> renderer)
{
    if (!renderer)
        renderer = RCPtr<GridCellRenderer>(new DefaultGridCellRenderer);
    ownedRenderer_ = std::move(renderer);
    currentRenderer_ = ownedRenderer_.get();
    updateRowHeight();
    refreshAll();
}

// The grid does not own this renderer: the caller must keep it alive until another is set. Null
// goes to the owning overload, which installs a default.
void AbstractGrid::setCellRenderer(IGridCellRenderer* renderer)
{
    if (renderer == nullptr) {
        setCellRenderer(RCPtr<GridCellRenderer>());
        return;
    }
    ownedRenderer_ = RCPtr<GridCellRenderer>();
    currentRenderer_ = renderer;
    updateRowHeight();
    refreshAll();
}

void AbstractGrid::setColumnWidths(std::span<const int> widths)
{
    columnAxis().setItemSizes(widths);
    relayout();
}

void AbstractGrid::setColumnFractions(const std::vector<float>& fractions)
{
    columnAxis().setRelativeSizes(fractions);
    relayout();
}

void AbstractGrid::setColumnAlignment(int alignment, int column)
{
    if (column < 0)
        return;
    // Grows on demand and marks the gaps with -1: setting column 3 first gives four entries, of
    // which 0 to 2 are -1.
    if (static_cast<std::size_t>(column) >= columnAlignments_.size())
        columnAlignments_.resize(static_cast<std::size_t>(column) + 1, -1);
    columnAlignments_[static_cast<std::size_t>(column)] = alignment;
    if (IGridHeader* header = liveColumnHeader())
        header->setAlignment(column, alignment);
    refreshAll();
}

void AbstractGrid::centreColumns()
{
    defaultAlignment_ = kAlignCentre;
    refreshAll();
}

void AbstractGrid::centreVertically()
{
    verticalAlignment_ = kAlignCentre;
    refreshAll();
}

void AbstractGrid::setLook(const GridLook& look)
{
    // Member-wise assignment: the colours keep this grid as their observer.
    look_ = look;
    // Viewport and grid window paint their own backgrounds, so both need the colour besides look_.
    if (viewport_ != nullptr)
        viewport_->SetBackgroundColour(look_.background.colour());
    wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(look_.background.colour());
    refreshAll();
}

void AbstractGrid::setAlternateRows(bool on)
{
    look_.alternateRows = on;
    refreshAll();
}

void AbstractGrid::setAlternateRowColour(const SmartColour& colour)
{
    look_.alternateRow = colour;
    if (look_.alternateRows)
        refreshAll();
}

void AbstractGrid::setTextColour(const SmartColour& colour)
{
    look_.text = colour;
    refreshAll();
}

void AbstractGrid::setBackgroundColour(const SmartColour& colour)
{
    look_.background = colour;
    if (viewport_ != nullptr)
        viewport_->SetBackgroundColour(look_.background.colour());
    // Names the base class on purpose: this class's own SetBackgroundColour calls
    // setBackgroundColour and would recurse without end.
    wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(look_.background.colour());
    refreshAll();
}

void AbstractGrid::setLineColour(const SmartColour& colour)
{
    look_.line = colour;
    refreshAll();
}

void AbstractGrid::setCellTooltips(bool on)
{
    cellTooltips_ = on;
    if (!on && viewport_ != nullptr)
        viewport_->UnsetToolTip();
}

void AbstractGrid::disableGreying()
{
    look_.greyWhenDisabled = false;
    refreshAll();
}

void AbstractGrid::setInactiveLook(bool on)
{
    look_.inactive = on;
    refreshAll();
}

void AbstractGrid::setEllipsize(bool on)
{
    ellipsize_ = on;
    refreshAll();
}

void AbstractGrid::setStretchColumn(int column)
{
    stretchColumn_ = column;
    applyStretchColumn(column);
}

void AbstractGrid::setStretchLastColumn(bool on)
{
    stretchColumn_ = on ? kStretchLast : kNoStretch;
    applyStretchColumn(stretchColumn_);
}

void AbstractGrid::hideScrollbars()
{
    hideNativeScrollbars_ = true;
    setOwnScrollbars(false);
}

// Sets the first column to the widest text in it, but to no less than atLeast or the axis minimum.
// It asks for the text of every row, so its cost grows with the row count.
void AbstractGrid::fitFirstColumn(int atLeast)
{
    gui::GridAxis& axis = columnAxis();
    if (axis.count() == 0)
        return;
    wxScreenDC dc;
    dc.SetFont(viewport_->GetFont());
    // The names are measured once per text and font, not on every reset.
    if (!paintCache_)
        paintCache_ = std::make_unique<GridPaintCache>(viewport_);
    int width = atLeast;
    for (int row = 0; row < rowAxis().count(); ++row) {
        // A cell reaching over further columns has their room too, so it does not widen the first
        // one. With a single column there is no such room and it counts.
        if (axis.count() > 1 && columnSpan(row, 0) > 1)
            continue;
        GridCellRenderInfo info;
        fillRenderInfo(info, row, 0);
        info.dc = &dc;
        info.paintCache = paintCache_.get();
        info.cellText = cellText(row, 0);
        // A tree's indent and expander stand before the text.
        const int lead = cellRectangle(row, 0).x - cellContentRect(row, 0).x;
        // With 20 pixels of lead and a best width of 75 the row needs 95, which wins over an
        // atLeast of 80.
        width = std::max(width, lead + currentRenderer_->bestWidth(info));
    }
    width = std::max(width, static_cast<int>(axis.minSize()));
    setColWidth(0, static_cast<float>(width));
    // applyStretchColumn places the headers and updates the scroll range itself; without a stretch
    // column that is done here.
    if (stretchColumn_ != kNoStretch) {
        applyStretchColumn(stretchColumn_);
    } else {
        layoutHeaders();
        updateVirtualSize();
    }
}

// Geometry.

void AbstractGrid::cellAt(int x, int y, int& row, int& column) const
{
    // Takes content pixels, with the scroll offset already added. A point outside the cells leaves
    // an index out of range, which the caller has to check.
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    column = columns.indexAt(x);
    row = rows.indexAt(y);
    const bool rowInside = row >= 0 && row < rows.count();
    // Walks back from a covered cell to the one that covers it. If the cell in column 1 spans
    // three columns, a hit in column 3 finds span 0 there and in column 2, and ends at 1.
    while (rowInside && column >= 0 && column < columns.count() && columnSpan(row, column) == 0)
        --column;
    const bool columnInside = column >= 0 && column < columns.count();
    // Rows are followed upwards in the column just found, so the two steps depend on this order.
    while (columnInside && row >= 0 && row < rows.count() && rowSpan(row, column) == 0)
        --row;
}

int AbstractGrid::cellContentWidth(int row, int column) const
{
    if (cellText(row, column).empty())
        return 0;
    wxClientDC dc(viewport_);
    dc.SetFont(viewport_->GetFont());
    GridCellRenderInfo info;
    fillRenderInfo(info, row, column);
    info.dc = &dc;
    info.paintCache = paintCache_.get();
    info.cellText = cellText(row, column);
    // The renderer's width includes the spacing on both sides. It is taken off so that
    // hoverTipText compares the bare content with the cell.
    int width = currentRenderer_->bestWidth(info) - 2 * standardSpacing();
    // A check box takes its own width and 5 device-independent pixels on each side.
    if ((info.state & kCellCheckBox) != 0)
        width += wxRendererNative::Get().GetCheckBoxSize(viewport_).x + 2 * viewport_->FromDIP(5);
    return width;
}

// Content pixels, unaffected by scrolling. A negative row or column starts at 0 and, through the
// default spans, covers the whole axis.
wxRect AbstractGrid::cellContentRect(int row, int column) const
{
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    const int c = std::max(column, 0);
    const int r = std::max(row, 0);
    const int x = columns.itemStart(c);
    const int y = rows.itemStart(r);
    // From the start of the first column to the start of the one after the span, less one line.
    // With starts at 100 and 220 and a line of 1 this is 119; lines between spanned columns belong
    // to the cell.
    const int width = columns.itemStart(c + columnSpan(row, column)) - columns.lineWidth() - x;
    const int height = rows.itemStart(r + rowSpan(row, column)) - rows.lineWidth() - y;
    return wxRect(x, y, std::max(width, 0), std::max(height, 0));
}

wxRect AbstractGrid::cellRect(int row, int column) const
{
    wxRect rect = cellContentRect(row, column);
    rect.Offset(-viewStartPixels());
    return rect;
}

wxRect AbstractGrid::rowRect(int row) const
{
    if (row < 0)
        return wxRect();
    const gui::GridAxis& rows = rowAxis();
    const int span = rowSpan(row, -1);
    const int y = rows.itemStart(row);
    return wxRect(0, y, columnAxis().totalSize(), std::max(0, rows.itemStart(row + span) - span * rows.lineWidth() - y));
}

// A cell showing a single pixel counts as visible.
bool AbstractGrid::isCellVisible(int row, int column) const
{
    if (viewport_ == nullptr)
        return false;
    wxRect rect = cellRect(row, column);
    rect.Intersect(wxRect(viewport_->GetClientSize()));
    return !rect.IsEmpty();
}

void AbstractGrid::visibleRows(int& first, int& last) const
{
    const wxPoint start = viewStartPixels();
    const wxSize view = viewport_ != nullptr ? viewport_->GetClientSize() : wxSize();
    const gui::GridAxis& rows = rowAxis();
    first = rows.indexAt(start.y);
    // The last pixel inside the view is y - 1; taking y itself would count a row that begins just
    // below. Rows that are partly visible are included.
    last = rows.indexAt(start.y + std::max(view.y - 1, 0));
    if (last >= rows.count())
        last = rows.count() - 1;
}

// Takes pixels, while Scroll wants scroll units, so the position is rounded down: with a step of
// 16, 40 becomes step 2, which is pixel 32.
void AbstractGrid::scrollTo(const wxPoint& position)
{
    int unitX = 1;
    int unitY = 1;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    Scroll(position.x / std::max(unitX, 1), position.y / std::max(unitY, 1));
    refreshAll();
}

// Scrolls just far enough to bring the cell into view. A negative row or column leaves that
// direction alone, and -1 tells Scroll to keep the position.
void AbstractGrid::ensureCellVisible(int row, int column)
{
    if (viewport_ == nullptr)
        return;
    const wxRect cell = cellContentRect(row, column);
    const wxSize view = viewport_->GetClientSize();
    const wxPoint start = viewStartPixels();
    int unitX = 1;
    int unitY = 1;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    unitX = std::max(unitX, 1);
    unitY = std::max(unitY, 1);
    int x = -1;
    int y = -1;
    if (column >= 0) {
        // A cell wider than the view is treated as being as wide as the view, so its left edge
        // ends up visible rather than its right.
        const int right = columnAxis().lineWidth() + cell.x + std::min(cell.width, view.x);
        // Rounded up, or the right edge would stay cut off. A cell at 300 of width 80 with a line
        // of 1 ends at 381; in a view of 200 with steps of 16, 181 / 16 gives 12, which shows 192
        // to 392. A cell off to the left rounds down instead.
        if (right > start.x + view.x)
            x = static_cast<int>(std::ceil(static_cast<double>(right - view.x) / unitX));
        else if (cell.x < start.x)
            x = cell.x / unitX;
    }
    if (row >= 0) {
        const int bottom = rowAxis().lineWidth() + cell.y + std::min(cell.height, view.y);
        if (bottom > start.y + view.y)
            y = static_cast<int>(std::ceil(static_cast<double>(bottom - view.y) / unitY));
        else if (cell.y < start.y)
            y = cell.y / unitY;
    }
    if (x == -1 && y == -1)
        return;
    Scroll(x, y);
    refreshAll();
}

// Has to follow every change of an axis size; until then the scroll range is the old one.
void AbstractGrid::updateVirtualSize()
{
    if (viewport_ == nullptr)
        return;
    viewport_->SetVirtualSize(columnAxis().totalSize(), rowAxis().totalSize());
    AdjustScrollbars();
}

void AbstractGrid::layout()
{
    if (viewport_ == nullptr)
        return;
    const wxSize client = GetClientSize();
    const int left = rowHeaderWindow_ ? rowHeaderWindow_->GetEffectiveMinSize().x : 0;
    const int top = columnHeaderWindow_ ? columnHeaderWindow_->GetEffectiveMinSize().y : 0;
    // A client area of 400 by 300 with a row header 50 wide and a column header 20 high leaves 350
    // by 280 for the cells, starting at (50, 20).
    const wxSize cells(std::max(client.x - left, 0), std::max(client.y - top, 0));
    viewport_->SetSize(left, top, cells.x, cells.y);
    // Needs the viewport's new size, set just above, and must run before the totals are read
    // below.
    applyStretchColumn(stretchColumn_);
    columnAxis().setAvailableExtent(cells.x);
    rowAxis().setAvailableExtent(cells.y);
    updateVirtualSize();
    const wxSize totals(columnAxis().totalSize(), rowAxis().totalSize());
    // Most resizes leave the content size as it was; the full repaint, the header sync and the
    // moving of the editor are kept for when it changed.
    if (totals != lastTotals_) {
        lastTotals_ = totals;
        refreshAll();
        syncColumnHeader();
        syncRowHeader();
        repositionEditor();
    }
    layoutHeaders();
}

void AbstractGrid::syncColumnHeader()
{
    if (columnHeaderWindow_)
        syncHeader(liveColumnHeader(), columnAxis());
}

void AbstractGrid::syncRowHeader()
{
    if (rowHeaderWindow_)
        syncHeader(liveRowHeader(), rowAxis());
}

// Lines the headers up with the viewport, which must have its place already: the column header
// fills the strip above it, the row header the strip to its left. Both get the scroll position in
// pixels.
void AbstractGrid::layoutHeaders()
{
    if (viewport_ == nullptr)
        return;
    const wxRect view = viewport_->GetRect();
    const wxPoint start = viewStartPixels();
    if (IGridHeader* header = liveColumnHeader()) {
        columnHeaderWindow_->SetSize(view.x, 0, view.width, view.y);
        header->setScrollOffset(start.x);
    }
    if (IGridHeader* header = liveRowHeader()) {
        rowHeaderWindow_->SetSize(0, view.y, view.x, view.height);
        header->setScrollOffset(start.y);
    }
}

void AbstractGrid::repositionEditor()
{
    if (editor_ == nullptr)
        return;
    GridCellRenderInfo info;
    wxScreenDC dc;
    dc.SetFont(viewport_->GetFont());
    fillRenderInfo(info, currentRow_, currentColumn_);
    info.dc = &dc;
    // The editor is a child of the viewport, so its place is given in scrolled viewport pixels.
    info.cellRect = cellRect(currentRow_, currentColumn_);
    info.rect = info.cellRect;
    const wxRect rect = editorRect(info);
    // An unchanged rectangle is not set again, which spares the editor needless size events.
    if (editor_->GetRect() != rect)
        editor_->SetSize(rect);
}

void AbstractGrid::emitScrolledIfMoved()
{
    const wxPoint start = GetViewStart();
    if (start == lastScrolledStart_)
        return;
    // Stored before the signal, so a listener that scrolls again does not get the same position
    // twice. The values sent are scroll units, not pixels.
    lastScrolledStart_ = start;
    scrolled_.emit(start.x, start.y);
}

void AbstractGrid::DoScroll(int x, int y)
{
    ScrolledWindow::DoScroll(x, y);
    // The headers move before the signal goes out, so a listener finds them in step with the
    // cells.
    layoutHeaders();
    emitScrolledIfMoved();
}

// Window overrides.

void AbstractGrid::DoEnable(bool enable)
{
    ScrolledWindow::DoEnable(enable);
    refreshAll();
}

bool AbstractGrid::HasFocus() const
{
    // The tracked state counts any descendant, such as an open editor, as focus inside. Without
    // tracking only the grid window and its viewport count.
    if (focusFromTracking_)
        return focusInside_;
    const wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr && (focus == this || focus == viewport_);
}

bool AbstractGrid::SetBackgroundColour(const wxColour& colour)
{
    if (viewport_ == nullptr)
        return wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(colour);
    // Goes through setBackgroundColour so that look_, the viewport and the grid window keep the
    // same colour.
    setBackgroundColour(SmartColour(colour));
    return true;
}

bool AbstractGrid::SetForegroundColour(const wxColour& colour)
{
    const bool changed = wxScrolled<ScrolledWindowPanel>::SetForegroundColour(colour);
    if (viewport_ != nullptr)
        setTextColour(SmartColour(colour));
    return changed;
}

bool AbstractGrid::SetFont(const wxFont& font)
{
    const bool changed = wxScrolled<ScrolledWindowPanel>::SetFont(font);
    if (viewport_ == nullptr)
        return changed;
    viewport_->SetFont(font);
    // Measured only after the viewport has the new font, since the renderer is asked for its
    // height with that window.
    if (rowHeightFromFont_)
        updateRowHeight();
    refreshAll();
    return changed;
}

wxSize AbstractGrid::DoGetBestSize() const
{
    wxSize size(columnAxis().totalSize(), rowAxis().totalSize());
    if (rowHeaderWindow_)
        size.x += rowHeaderWindow_->GetEffectiveMinSize().x;
    if (columnHeaderWindow_)
        size.y += columnHeaderWindow_->GetEffectiveMinSize().y;
    return size + GetWindowBorderSize();
}

// Events of the grid window.

void AbstractGrid::onSize(wxSizeEvent& event)
{
    ScrolledWindow::onSize(event);
    // Freezing makes the viewport, the headers and the scrollbars appear in one repaint instead of
    // one by one. A window being deleted is not frozen.
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    layout();
    AdjustScrollbars();
    if (freeze)
        Thaw();
}

void AbstractGrid::onSysColourChanged(wxSysColourChangedEvent& event)
{
    event.Skip();
    paintCache_.reset();
    refreshAll();
}

void AbstractGrid::onClose(wxCloseEvent& event)
{
    // Cancels rather than commits, so closing the window discards text that is still being edited.
    closeEditor(CloseEditorAction::Cancel);
    event.Skip();
}

void AbstractGrid::onFocusChanged(wxWindow*, wxWindow* current)
{
    // Moving the focus from the grid into its editor stays inside, so that neither repaints the
    // grid nor closes the editor.
    const bool inside = current != nullptr && (current == this || IsDescendant(current));
    if (inside == focusInside_)
        return;
    focusInside_ = inside;
    refreshAll();
    if (!inside && editorClosesOnFocusLoss_ && editor_ != nullptr)
        closeEditor(CloseEditorAction::Cancel);
}

// Resizing.

float AbstractGrid::setColWidth(int column, float width)
{
    // Returns 0 when the width was applied or raised to the minimum. Otherwise it returns how far
    // the request is from the present width: 20 if the axis refuses 80 for a column of 100, and 0
    // if nothing was asked to change.
    gui::GridAxis& axis = columnAxis();
    const float minimum = std::max(0.0f, axis.minSize());
    const bool clamped = width < minimum;
    if (clamped)
        width = minimum;
    const float old = axis.itemSize(column);
    const bool changed = axis.setItemSize(column, width) && std::fabs(width - old) > 1e-4f;
    if (changed) {
        onColumnResize(column);
        relayout();
    } else if (!clamped) {
        return std::fabs(width - old);
    }
    // Sends the axis's sizes to the header once more after the current call, so a header showing a
    // width that was raised to the minimum falls back in line.
    postHeaderSync();
    return 0.0f;
}

// The grid may be destroyed before the posted call runs, hence the guarded pointer instead of a
// plain this.
void AbstractGrid::postHeaderSync()
{
    MessageDelegateServer::instance().postCall([grid = GuardedPtr<AbstractGrid>(this)] {
        if (grid)
            grid->syncColumnHeader();
    });
}

void AbstractGrid::postHeaderLayout()
{
    MessageDelegateServer::instance().postCall([grid = GuardedPtr<AbstractGrid>(this)] {
        if (grid)
            grid->layoutHeaders();
    });
}

void AbstractGrid::onColumnResize(int column)
{
    // A listener of the signal may destroy the grid, after which no member may be touched; the
    // guard turns empty in that case.
    const GuardedPtr<AbstractGrid> alive(this);
    columnResized_.emit(column, static_cast<int>(columnAxis().itemSize(column)));
    if (!alive)
        return;
    if (IGridHeader* header = liveColumnHeader())
        header->setItemSize(column, columnAxis().itemSize(column));
    layoutHeaders();
    const int stretch = stretchColumn_ == kStretchLast ? columnAxis().count() - 1 : stretchColumn_;
    // A resized stretch column keeps its new width for the moment and just changes the scroll
    // range. For any other column the stretch column takes up the difference.
    if (column == stretch)
        updateVirtualSize();
    else
        applyStretchColumn(stretchColumn_);
    repositionEditor();
    postHeaderLayout();
}

void AbstractGrid::onRowResize(int row)
{
    const GuardedPtr<AbstractGrid> alive(this);
    rowResized_.emit(row, static_cast<int>(rowAxis().itemSize(row)));
    if (!alive)
        return;
    if (IGridHeader* header = liveRowHeader())
        header->setItemSize(row, rowAxis().itemSize(row));
    layoutHeaders();
    repositionEditor();
}

void AbstractGrid::resizeColumnFromHeader(int column, float width)
{
    gui::GridAxis& axis = columnAxis();
    width = std::max(width, std::max(0.0f, axis.minSize()));
    const int last = axis.count() - 1;
    const int stretch = stretchColumn_ == kStretchLast ? last : stretchColumn_;
    if (stretch >= 0 && column == stretch) {
        // The stretch column follows the window: the last column gives or takes.
        if (stretch == last)
            return;
        // Dragging the stretch column from 100 to 130 takes 30 from the last column, say 80 down
        // to 50. Setting that width frees 30 pixels, which applyStretchColumn then gives to the
        // dragged column.
        const float lastWidth = axis.itemSize(last) -
                                static_cast<float>(static_cast<int>(width) - static_cast<int>(axis.itemSize(column)));
        // The last column has nothing left to give, so the drag has no effect.
        if (lastWidth <= 0.0f)
            return;
        setColWidth(last, std::max(axis.minSize(), lastWidth));
        return;
    }
    setColWidth(column, width);
}

// Negative heights become 0, and an unchanged height returns early, so no signal is sent for it.
void AbstractGrid::setRowSize(int row, float height)
{
    height = std::max(0.0f, height);
    if (height == rowAxis().itemSize(row))
        return;
    rowAxis().setItemSize(row, height);
    onRowResize(row);
    relayout();
}

// Text metrics.

std::unique_ptr<wxScreenDC> createScreenDC(const wxFont& font)
{
    auto dc = std::make_unique<wxScreenDC>();
    dc->SetFont(font);
    return dc;
}

std::unique_ptr<wxScreenDC> createGuiFontScreenDC()
{
    return createScreenDC(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

int standardControlHeight(const wxWindow* window)
{
    // At least 20 device-independent pixels, otherwise a line of text with 4 above and below: a
    // character height of 16 at normal scale gives 24.
    return std::max(scaleByDpi(window, 20), defaultCharHeight() + 2 * scaleByDpi(window, 4));
}

int textWidth(wxDC& dc, const String& text)
{
    return cellTextWidth(dc, text);
}

} // namespace zarn::gui::wx
