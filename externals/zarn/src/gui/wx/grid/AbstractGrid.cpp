#include "zarn/gui/wx/grid/AbstractGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridAxisGridAdapter.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/GridAxisVariable.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

IColourSource* systemSource(int index)
{
    return ColourGroupSystem::instance().at(index);
}

void tint(SmartColour& out, int a, int b, float amount)
{
    makeTint(out, systemSource(a), systemSource(b), amount);
}

unsigned char midChannel(unsigned char from, unsigned char to)
{
    return static_cast<unsigned char>(static_cast<int>((to - from) * 0.5 + from));
}

// Halfway from a to b, per channel.
wxColour midpoint(const wxColour& a, const wxColour& b)
{
    return wxColour(midChannel(a.Red(), b.Red()), midChannel(a.Green(), b.Green()), midChannel(a.Blue(), b.Blue()),
                    midChannel(a.Alpha(), b.Alpha()));
}

wxColour opaque(const wxColour& c)
{
    return wxColour(c.Red(), c.Green(), c.Blue(), 255);
}

// The last double click of any grid, for the slow-press trigger.
struct LastDoubleClick {
    long time = 0;
    wxPoint position{-1000, -1000};
    bool known = false;
};

LastDoubleClick& lastDoubleClick()
{
    static LastDoubleClick last;
    return last;
}

bool nearLastDoubleClick(const wxMouseEvent& event, const wxWindow* window)
{
    const LastDoubleClick& last = lastDoubleClick();
    if (!last.known)
        return false;
    const int dx = wxSystemSettings::GetMetric(wxSYS_DCLICK_X, window);
    const int dy = wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, window);
    const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, window);
    const wxPoint p = event.GetPosition();
    const long elapsed = event.GetTimestamp() - last.time;
    return std::abs(p.x - last.position.x) <= std::max(dx, 1) && std::abs(p.y - last.position.y) <= std::max(dy, 1) &&
           elapsed >= 0 && elapsed <= std::max(ms, 1);
}

bool isModifierKey(int code)
{
    return code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_RAW_CONTROL || code == WXK_ALT ||
           code == WXK_WINDOWS_LEFT || code == WXK_WINDOWS_RIGHT || code == WXK_WINDOWS_MENU;
}

// Lower-case text, trailing blanks removed when asked.
String folded(const String& text, bool trimEnd)
{
    String result = toLower(text);
    if (trimEnd)
        result.trimRight();
    return result;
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
    const int n = std::min(axis.count(), header->count());
    for (int i = 0; i < n; ++i)
        header->setItemSize(i, axis.itemSize(i));
}

const wxEventTypeTag<wxScrollWinEvent>* const kScrollWinEvents[] = {
    &wxEVT_SCROLLWIN_TOP,      &wxEVT_SCROLLWIN_BOTTOM,   &wxEVT_SCROLLWIN_LINEUP,     &wxEVT_SCROLLWIN_LINEDOWN,
    &wxEVT_SCROLLWIN_PAGEUP,   &wxEVT_SCROLLWIN_PAGEDOWN, &wxEVT_SCROLLWIN_THUMBTRACK, &wxEVT_SCROLLWIN_THUMBRELEASE,
};

} // namespace

AbstractGrid::AbstractGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis, long style)
    : ownedRenderer_(new DefaultGridCellRenderer), columnAxis_(columnAxis), rowAxis_(rowAxis)
{
    currentRenderer_ = ownedRenderer_.get();
    init(parent, style);
}

void AbstractGrid::init(wxWindow* parent, long style)
{
    tint(lineColour_, wxSYS_COLOUR_WINDOW, wxSYS_COLOUR_WINDOWTEXT, 0.1f);
    tint(alternateRowColour_, wxSYS_COLOUR_WINDOW, wxSYS_COLOUR_HIGHLIGHT, 0.05f);
    backgroundColour_ = SmartColour(wxSYS_COLOUR_WINDOW);
    textColour_ = SmartColour(wxSYS_COLOUR_WINDOWTEXT);
    selectedBackgroundColour_ = SmartColour(wxSYS_COLOUR_HIGHLIGHT);
    selectedTextColour_ = SmartColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    disabledBackgroundColour_ = SmartColour(wxSYS_COLOUR_BTNFACE);
    disabledTextColour_ = SmartColour(wxSYS_COLOUR_GRAYTEXT);
    tint(inactiveSelectedBackgroundColour_, wxSYS_COLOUR_BTNFACE, wxSYS_COLOUR_HIGHLIGHT, 0.05f);
    tint(inactiveSelectedTextColour_, wxSYS_COLOUR_GRAYTEXT, wxSYS_COLOUR_HIGHLIGHTTEXT, 0.05f);

    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxWANTS_CHARS, wxASCII_STR("panel"));
    SetMinSize(wxSize(128, 16));
    SetScrollRate(16, 16);

    viewport_ = new GridViewport(this, wxWANTS_CHARS | wxBORDER_NONE);
    viewport_->SetMinSize(wxSize(128, 16));
    SetTargetWindow(viewport_);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    Bind(wxEVT_SYS_COLOUR_CHANGED, &AbstractGrid::onSysColourChanged, this);
    Bind(wxEVT_PAINT, &AbstractGrid::onPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onClose, this);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { onContextMenu(event); });
    for (const auto* type : kScrollWinEvents)
        Bind(*type, [this](wxScrollWinEvent& event) { onScrollWin(event); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { onKeyDown(event); });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) { onKeyUp(event); });
    viewport_->Bind(wxEVT_NAVIGATION_KEY, [this](wxNavigationKeyEvent& event) { onNavigationKey(event); });

    if (App* app = App::instance())
        focusConnection_ = app->focusChanged().connect(this, &AbstractGrid::onFocusChanged);
    autoScroller_.setScrollDelegate(
        [this](const wxPoint&, int orientation, int direction) { autoScrollStep(orientation, direction); });
    observeColours(true);
    updateRowHeight();
    viewport_->SetBackgroundColour(backgroundColour_.colour());
    wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(backgroundColour_.colour());
}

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

void AbstractGrid::observeColours(bool on)
{
    for (SmartColour* colour :
         {&lineColour_, &alternateRowColour_, &backgroundColour_, &textColour_, &selectedBackgroundColour_,
          &selectedTextColour_, &disabledBackgroundColour_, &disabledTextColour_, &inactiveSelectedBackgroundColour_,
          &inactiveSelectedTextColour_}) {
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

int AbstractGrid::columnSpan(int, int column) const
{
    return column >= 0 ? 1 : columnAxis().count();
}

int AbstractGrid::rowSpan(int row, int) const
{
    return row >= 0 ? 1 : rowAxis().count();
}

void AbstractGrid::setColumnHeader(IGridHeader* header)
{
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

wxRect AbstractGrid::cellRectangle(int row, int column) const
{
    return cellContentRect(row, column);
}

int AbstractGrid::cellDrawFlags(int row, int column) const
{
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
    if (updateLock_ > 0)
        return;
    refreshAll();
    syncColumnHeader();
    applyStretchColumn(stretchColumn_);
    updateVirtualSize();
    if (viewport_ != nullptr)
        viewport_->Refresh();
}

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

void AbstractGrid::applyStretchColumn(int column)
{
    gui::GridAxis& axis = columnAxis();
    if (stretchColumn_ == kStretchLast)
        column = axis.count() - 1;
    if (column < 0 || column >= axis.count() || viewport_ == nullptr)
        return;
    const int line = axis.lineWidth();
    long long free = static_cast<long long>(viewport_->GetClientSize().x) - line;
    for (int i = 0; i < axis.count(); ++i)
        if (i != column)
            free -= static_cast<int>(axis.itemSize(i)) + line;
    const long long width = std::clamp<long long>(free, 5, std::numeric_limits<int>::max());
    setColWidth(column, static_cast<float>(width));
    layoutHeaders();
    updateVirtualSize();
}

void AbstractGrid::setHotUnit(int unit)
{
    modeChanging(unit);
    hotUnit_ = unit;
}

void AbstractGrid::setSelectionMode(int mode)
{
    modeChanging(mode);
    selectionMode_ = mode;
}

int AbstractGrid::findRowByPrefix(const String& text, int column, int start) const
{
    const String wanted = folded(text, false);
    for (int row = std::max(start, 0); row < rowAxis().count(); ++row) {
        const String cell = folded(cellText(row, column), false);
        if (cell.compare(0, wanted.size(), wanted) == 0 && cell.size() >= wanted.size())
            return row;
    }
    return -1;
}

bool AbstractGrid::selectRowByPrefix(const String& text, int column, int start)
{
    return selectFoundRow(findRowByPrefix(text, column, start), column);
}

bool AbstractGrid::selectFoundRow(int row, int column)
{
    if (row < 0)
        return false;
    select(ModelSelection(index(row, column)));
    selectionDone();
    SetFocus();
    return true;
}

int AbstractGrid::findRow(const String& text, int column, int start) const
{
    const String wanted = folded(text, false);
    for (int row = std::max(start, 0); row < rowAxis().count(); ++row)
        if (folded(cellText(row, column), true) == wanted)
            return row;
    return -1;
}

bool AbstractGrid::selectRow(const String& text, int column, int start)
{
    return selectFoundRow(findRow(text, column, start), column);
}

void AbstractGrid::startEditing(int)
{
    // The base grid knows only the cell of the last editor; derived grids
    // edit their current index.
    if (currentRow_ >= 0 && currentColumn_ >= 0)
        editCell(currentRow_, currentColumn_, true);
}

bool AbstractGrid::looksDisabled() const
{
    return greyWhenDisabled_ && (!IsThisEnabled() || inactiveLook_);
}

void AbstractGrid::cellColours(const GridCellRenderInfo& info, wxColour& background, wxColour& text) const
{
    const bool selected = info.selected();
    if (looksDisabled()) {
        if (!selected || hideUnfocusedSelection_) {
            background = disabledBackgroundColour_.colour();
            text = disabledTextColour_.colour();
        } else {
            background = inactiveSelectedBackgroundColour_.colour();
            text = inactiveSelectedTextColour_.colour();
        }
        background = opaque(background);
        text = opaque(text);
        return;
    }
    const wxColour base = (alternateRows_ && (info.row & 1) != 0) ? alternateRowColour_.colour()
                                                                   : backgroundColour_.colour();
    if (!selected) {
        background = base;
        text = textColour_.colour();
    } else {
        text = selectedTextColour_.colour();
        if (focusInside_ || !dimUnfocusedSelection_) {
            background = selectedBackgroundColour_.colour();
        } else if (hideUnfocusedSelection_) {
            background = base;
            text = textColour_.colour();
        } else {
            background = midpoint(backgroundColour_.colour(), selectedBackgroundColour_.colour());
        }
    }
    if ((info.state & kCellDisabled) != 0)
        text = selected ? inactiveSelectedTextColour_.colour() : disabledTextColour_.colour();
    if ((info.state & kCellHot) != 0)
        background = background == base ? midpoint(background, selectedBackgroundColour_.colour())
                                         : midpoint(background, base);
    background = opaque(background);
    text = opaque(text);
}

int AbstractGrid::columnAlignment(int column) const
{
    if (column >= 0 && static_cast<std::size_t>(column) < columnAlignments_.size() &&
        columnAlignments_[static_cast<std::size_t>(column)] != -1)
        return columnAlignments_[static_cast<std::size_t>(column)];
    return defaultAlignment_;
}

void AbstractGrid::drawCell(GridCellRenderInfo& info)
{
    currentRenderer_->draw(info);
}

wxRect AbstractGrid::editorRect(GridCellRenderInfo& info)
{
    return currentRenderer_->editorRect(info.cellRect, GridEditorPlacement{0, viewport_});
}

void AbstractGrid::fillRenderInfo(GridCellRenderInfo& info, int row, int column) const
{
    info.window = viewport_;
    info.grid = this;
    info.cellRect = cellContentRect(row, column);
    info.rect = info.cellRect;
    info.row = row;
    info.column = column;
    info.state = static_cast<unsigned>(cellDrawFlags(row, column));
    info.font = viewport_ != nullptr ? viewport_->GetFont() : GetFont();
    info.focused = focusInside_;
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
    if (!rowAxis_) {
        auto rows = std::make_unique<gui::GridAxisFixed>();
        rows->setMinSize(10.0f);
        rows->setSize(16.0f);
        rowAxis_ = std::move(rows);
    }
    return *rowAxis_;
}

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

void AbstractGrid::setCellRenderer(RCPtr<GridCellRenderer> renderer)
{
    if (!renderer)
        renderer = RCPtr<GridCellRenderer>(new DefaultGridCellRenderer);
    ownedRenderer_ = std::move(renderer);
    currentRenderer_ = ownedRenderer_.get();
    updateRowHeight();
    refreshAll();
}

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

void AbstractGrid::setAlternateRows(bool on)
{
    alternateRows_ = on;
    refreshAll();
}

void AbstractGrid::setAlternateRowColour(const SmartColour& colour)
{
    alternateRowColour_ = colour;
    if (alternateRows_)
        refreshAll();
}

void AbstractGrid::setTextColour(const SmartColour& colour)
{
    textColour_ = colour;
    refreshAll();
}

void AbstractGrid::setBackgroundColour(const SmartColour& colour)
{
    backgroundColour_ = colour;
    if (viewport_ != nullptr)
        viewport_->SetBackgroundColour(backgroundColour_.colour());
    wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(backgroundColour_.colour());
    refreshAll();
}

void AbstractGrid::setLineColour(const SmartColour& colour)
{
    lineColour_ = colour;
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
    greyWhenDisabled_ = false;
    refreshAll();
}

void AbstractGrid::setInactiveLook(bool on)
{
    inactiveLook_ = on;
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

void AbstractGrid::fitFirstColumn()
{
    gui::GridAxis& axis = columnAxis();
    if (axis.count() == 0)
        return;
    wxScreenDC dc;
    dc.SetFont(viewport_->GetFont());
    int width = 0;
    for (int row = 0; row < rowAxis().count(); ++row) {
        GridCellRenderInfo info;
        fillRenderInfo(info, row, 0);
        info.dc = &dc;
        info.cellText = cellText(row, 0);
        width = std::max(width, currentRenderer_->bestWidth(info));
    }
    width = std::max(width, static_cast<int>(axis.minSize()));
    setColWidth(0, static_cast<float>(width));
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
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    column = columns.indexAt(x);
    row = rows.indexAt(y);
    const bool rowInside = row >= 0 && row < rows.count();
    while (rowInside && column >= 0 && column < columns.count() && columnSpan(row, column) == 0)
        --column;
    const bool columnInside = column >= 0 && column < columns.count();
    while (columnInside && row >= 0 && row < rows.count() && rowSpan(row, column) == 0)
        --row;
}

wxRect AbstractGrid::cellContentRect(int row, int column) const
{
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    const int c = std::max(column, 0);
    const int r = std::max(row, 0);
    const int x = columns.itemStart(c);
    const int y = rows.itemStart(r);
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
    last = rows.indexAt(start.y + std::max(view.y - 1, 0));
    if (last >= rows.count())
        last = rows.count() - 1;
}

void AbstractGrid::scrollTo(const wxPoint& position)
{
    int unitX = 1;
    int unitY = 1;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    Scroll(position.x / std::max(unitX, 1), position.y / std::max(unitY, 1));
    refreshAll();
}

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
        const int right = columnAxis().lineWidth() + cell.x + std::min(cell.width, view.x);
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
    const wxSize cells(std::max(client.x - left, 0), std::max(client.y - top, 0));
    viewport_->SetSize(left, top, cells.x, cells.y);
    applyStretchColumn(stretchColumn_);
    columnAxis().setAvailableExtent(cells.x);
    rowAxis().setAvailableExtent(cells.y);
    updateVirtualSize();
    const wxSize totals(columnAxis().totalSize(), rowAxis().totalSize());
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
    info.cellRect = cellRect(currentRow_, currentColumn_);
    info.rect = info.cellRect;
    const wxRect rect = editorRect(info);
    if (editor_->GetRect() != rect)
        editor_->SetSize(rect);
}

void AbstractGrid::emitScrolledIfMoved()
{
    const wxPoint start = GetViewStart();
    if (start == lastScrolledStart_)
        return;
    lastScrolledStart_ = start;
    scrolled_.emit(start.x, start.y);
}

void AbstractGrid::DoScroll(int x, int y)
{
    ScrolledWindow::DoScroll(x, y);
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
    if (focusFromTracking_)
        return focusInside_;
    const wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr && (focus == this || focus == viewport_);
}

bool AbstractGrid::SetBackgroundColour(const wxColour& colour)
{
    if (viewport_ == nullptr)
        return wxScrolled<ScrolledWindowPanel>::SetBackgroundColour(colour);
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
    refreshAll();
}

void AbstractGrid::onClose(wxCloseEvent& event)
{
    closeEditor(CloseEditorAction::Cancel);
    event.Skip();
}

void AbstractGrid::onPaint(wxPaintEvent&)
{
    // Everything is drawn in the viewport.
    wxPaintDC dc(this);
}

void AbstractGrid::onFocusChanged(wxWindow*, wxWindow* current)
{
    const bool inside = current != nullptr && (current == this || IsDescendant(current));
    if (inside == focusInside_)
        return;
    focusInside_ = inside;
    refreshAll();
    if (!inside && editorClosesOnFocusLoss_ && editor_ != nullptr)
        closeEditor(CloseEditorAction::Cancel);
}

// Painting.

void AbstractGrid::ensureBuffer(int width, int height, bool keepContent)
{
    const double scale = viewport_->GetContentScaleFactor();
    const bool rescaled = backBuffer_.IsOk() && backBuffer_.GetScaleFactor() != scale;
    if (backBuffer_.IsOk() && !rescaled && width <= bufferWidth_ && height <= bufferHeight_)
        return;
    if (rescaled) {
        bufferWidth_ = bufferHeight_ = 0;
        keepContent = false;
        dirty_ = true;
    }
    // The allocation only grows, so that resizing does not reallocate per step.
    bufferWidth_ = std::max({bufferWidth_, width, 1});
    bufferHeight_ = std::max({bufferHeight_, height, 1});
    wxBitmap grown;
    grown.CreateWithDIPSize(wxSize(bufferWidth_, bufferHeight_), scale, 32);
    if (keepContent && backBuffer_.IsOk()) {
        wxMemoryDC from(backBuffer_);
        wxMemoryDC to(grown);
        to.Blit(0, 0, usedWidth_, usedHeight_, &from, 0, 0);
    }
    backBuffer_ = grown;
}

void AbstractGrid::onViewportPaint(wxPaintEvent&)
{
    wxPaintDC paint(viewport_);
    const wxSize size = viewport_->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    if (updateLock_ > 0 && backBuffer_.IsOk()) {
        // Batched changes: show what was painted last.
        wxMemoryDC old(backBuffer_);
        paint.Blit(0, 0, std::min(size.x, usedWidth_), std::min(size.y, usedHeight_), &old, 0, 0);
        return;
    }
    wxMemoryDC memory;
    paintBackBuffer(memory);
    if (!memory.IsOk() || !backBuffer_.IsOk())
        return;
    memory.SetLogicalOrigin(0, 0);
    memory.DestroyClippingRegion();
    paint.Blit(0, 0, std::min(size.x, usedWidth_), std::min(size.y, usedHeight_), &memory, 0, 0);
    memory.SelectObject(wxNullBitmap);
    if (columnHeaderWindow_)
        columnHeaderWindow_->Update();
    if (rowHeaderWindow_)
        rowHeaderWindow_->Update();
}

void AbstractGrid::paintBackBuffer(wxMemoryDC& dc)
{
    if (updateLock_ > 0)
        return;
    const wxPoint v = viewStartPixels();
    const wxSize size = viewport_->GetClientSize();
    const int w = size.x;
    const int h = size.y;
    const int dx = v.x - previousViewStart_.x;
    const int dy = v.y - previousViewStart_.y;
    const bool moved = dx != 0 || dy != 0;
    if (std::abs(dx) >= w || std::abs(dy) >= h || !backBuffer_.IsOk() || usedWidth_ == 0 || usedHeight_ == 0)
        dirty_ = true;

    // Content painted into buffer pixels: the buffer's origin is the view start.
    const auto select = [&] {
        dc.SelectObject(backBuffer_);
        dc.SetLogicalOrigin(v.x, v.y);
        const bool disabled = looksDisabled();
        dc.SetBackground(wxBrush(disabled ? disabledBackgroundColour_.colour() : backgroundColour_.colour()));
        dc.SetTextForeground(disabled ? disabledTextColour_.colour() : textColour_.colour());
        dc.SetFont(viewport_->GetFont());
    };
    // An exposed strip: cleared and drawn whole.
    const auto paintFull = [&](const wxRect& rect) {
        const bool wasDirty = std::exchange(dirty_, true);
        const ModelSelection pending = pendingCells_;
        paintRect(dc, rect);
        pendingCells_ = pending;
        dirty_ = wasDirty;
    };

    if (dirty_) {
        ensureBuffer(w, h, false);
        usedWidth_ = w;
        usedHeight_ = h;
        select();
        paintRect(dc, wxRect(v.x, v.y, w + 1, h + 1));
    } else {
        const wxSize used(usedWidth_, usedHeight_);
        ensureBuffer(w, h, true);
        select();
        if (moved) {
            dc.SetLogicalOrigin(0, 0);
            dc.Blit(-dx, -dy, used.x, used.y, &dc, 0, 0);
            dc.SetLogicalOrigin(v.x, v.y);
        }
        if (!pendingCells_.isEmpty()) {
            wxRect covered(previousViewStart_, used);
            covered.Intersect(wxRect(v, size));
            if (!covered.IsEmpty())
                paintRect(dc, covered);
            pendingCells_.clear();
        }
        if (dx > 0)
            paintFull(wxRect(v.x + std::min(used.x, w) - dx, v.y, dx, h + 1));
        else if (dx < 0)
            paintFull(wxRect(v.x, v.y, -dx, h + 1));
        if (dy > 0)
            paintFull(wxRect(v.x, v.y + std::min(used.y, h) - dy, w + 1, dy));
        else if (dy < 0)
            paintFull(wxRect(v.x, v.y, w + 1, -dy));
        if (used.x != w || used.y != h) {
            usedWidth_ = w;
            usedHeight_ = h;
            if (w > used.x)
                paintFull(wxRect(v.x + used.x, v.y, w - used.x + 1, h + 1));
            if (h > used.y)
                paintFull(wxRect(v.x, v.y + used.y, w + 1, h - used.y + 1));
        }
    }
    dirty_ = false;
    previousViewStart_ = v;
}

void AbstractGrid::paintRect(wxMemoryDC& dc, const wxRect& rect)
{
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(rect);
    if (dirty_) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(dc.GetBackground());
        dc.DrawRectangle(rect);
    }
    drawGridLines(dc, rect);
    if (dirty_ || !pendingCells_.isEmpty())
        drawCells(dc, rect);
    afterPaint(dc, rect);
    dc.DestroyClippingRegion();
}

void AbstractGrid::drawGridLines(wxDC& dc, const wxRect& rect)
{
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    if (columns.count() == 0 || rows.count() == 0)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(lineColour_.colour()));
    const int columnTotal = columns.totalSize();
    const int rowTotal = rows.totalSize();
    if (const int line = columns.lineWidth(); line > 0) {
        const int height = rowTotal - rect.y;
        for (int c = std::max(columns.indexAt(rect.x), 0); c < columns.count() && columns.itemStart(c) <= rect.GetRight();
             ++c)
            dc.DrawRectangle(columns.itemStart(c) - line, rect.y, line, height);
        if (columnTotal - line < rect.GetRight())
            dc.DrawRectangle(columnTotal - line, rect.y, line, height);
    }
    if (const int line = rows.lineWidth(); line > 0) {
        const int width = columnTotal - rect.x;
        for (int r = std::max(rows.indexAt(rect.y), 0); r < rows.count() && rows.itemStart(r) <= rect.GetBottom(); ++r)
            dc.DrawRectangle(rect.x, rows.itemStart(r) - line, width, line);
        if (rowTotal - line < rect.GetBottom())
            dc.DrawRectangle(rect.x, rowTotal - line, width, line);
    }
}

void AbstractGrid::drawCells(wxDC& dc, const wxRect& rect)
{
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    if (columns.count() == 0 || rows.count() == 0)
        return;
    const int firstColumn = std::max(columns.indexAt(rect.x), 0);
    int firstRow = std::max(rows.indexAt(rect.y), 0);
    // A cell spanning down into the view starts above it.
    while (firstRow > 0 && firstRow < rows.count() && rowSpan(firstRow, firstColumn) == 0)
        --firstRow;
    const bool all = dirty_;
    bool done = false;
    for (int r = firstRow; !done && r < rows.count() && rows.itemStart(r) <= rect.GetBottom(); ++r) {
        int c = firstColumn;
        while (c > 0 && c < columns.count() && columnSpan(r, c) == 0)
            --c;
        for (; c < columns.count() && columns.itemStart(c) <= rect.GetRight(); ++c) {
            if (columnSpan(r, c) == 0 || rowSpan(r, c) == 0)
                continue;
            const ModelIndex cell(r, c);
            if (!all && !pendingCells_.contains(cell))
                continue;
            GridCellRenderInfo info;
            fillRenderInfo(info, r, c);
            info.dc = &dc;
            wxRect clip = info.cellRect;
            clip.Intersect(rect);
            dc.DestroyClippingRegion();
            dc.SetClippingRegion(clip);
            drawCell(info);
            if (!all) {
                pendingCells_.remove(cell);
                if (pendingCells_.isEmpty()) {
                    done = true;
                    break;
                }
            }
        }
        if (!all && !done) {
            pendingCells_.remove(ModelIndex(r, -1));
            done = pendingCells_.isEmpty();
        }
    }
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(rect);
    pendingCells_.clear();
}

void AbstractGrid::drawAllCells(wxDC& dc, const wxRect& rect)
{
    const bool wasDirty = std::exchange(dirty_, true);
    const ModelSelection pending = pendingCells_;
    drawCells(dc, rect);
    pendingCells_ = pending;
    dirty_ = wasDirty;
}

// Mouse.

bool AbstractGrid::isGripTarget(const gui::GridAxis& axis, int pos, int& item) const
{
    const int line = axis.lineWidth();
    if (pos <= line + 3 || std::abs(axis.snap(pos) - pos) >= 4)
        return false;
    item = axis.indexAt(line + axis.snap(pos)) - 1;
    return item >= 0 && item < axis.count() && axis.isResizable(item);
}

void AbstractGrid::endHot()
{
    if (hotRow_ == -1 && hotColumn_ == -1)
        return;
    const int row = hotRow_;
    const int column = hotColumn_;
    hotRow_ = hotColumn_ = -1;
    onHotLeave(row, column);
}

void AbstractGrid::onMouse(wxMouseEvent& event)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const wxPoint position = event.GetPosition() + viewStartPixels();
    int row = -1;
    int column = -1;
    cellAt(position.x, position.y, row, column);
    const int rowCount = rowAxis().count();
    const int columnCount = columnAxis().count();
    const int hitRow = row >= 0 && row < rowCount ? row : -1;
    const int hitColumn = column >= 0 && column < columnCount ? column : -1;
    const int clampedRow = std::clamp(row, 0, std::max(rowCount - 1, 0));
    const int clampedColumn = std::clamp(column, 0, std::max(columnCount - 1, 0));

    if (cellTooltips_ && hitRow >= 0 && hitColumn >= 0 && (hitRow != hoverRow_ || hitColumn != hoverColumn_)) {
        viewport_->UnsetToolTip();
        const String tip = tooltipText(hitRow, hitColumn);
        if (!tip.empty())
            viewport_->SetToolTip(toWx(tip));
    }
    hoverRow_ = hitRow;
    hoverColumn_ = hitColumn;

    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEAVE_WINDOW) {
        endHot();
        if (!alive)
            return;
        if (!resizing_)
            viewport_->SetCursor(wxNullCursor);
        event.Skip();
        return;
    }
    if (hitRow != hotRow_ || hitColumn != hotColumn_) {
        endHot();
        if (!alive)
            return;
        hotRow_ = hitRow;
        hotColumn_ = hitColumn;
        if (hitRow >= 0 && hitColumn >= 0)
            onHotEnter(hitRow, hitColumn);
        if (!alive)
            return;
    }
    if (type == wxEVT_MOUSEWHEEL || type == wxEVT_MAGNIFY)
        return;

    // A click needs press and release on the same cell.
    if (clickState_ == 0 && (clickRow_ != hitRow || clickColumn_ != hitColumn))
        clickRow_ = clickColumn_ = clickState_ = -1;

    GridCellEvent cell{hitColumn, hitRow, position.x, position.y, &event};
    if (event.ButtonDown() && !captured_) {
        if (!viewport_->HasCapture())
            viewport_->CaptureMouse();
        viewport_->SetFocus();
        captured_ = true;
    }

    if (type == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        columnGrip_ = rowGrip_ = false;
        int item = -1;
        if (isGripTarget(columnAxis(), position.x, item)) {
            viewport_->SetCursor(wxCursor(wxCURSOR_SIZEWE));
            columnGrip_ = true;
            gripIndex_ = item;
        } else if (isGripTarget(rowAxis(), position.y, item)) {
            viewport_->SetCursor(wxCursor(wxCURSOR_SIZENS));
            rowGrip_ = true;
            gripIndex_ = item;
        } else {
            if (viewport_->HasCapture())
                viewport_->ReleaseMouse();
            captured_ = false;
            viewport_->SetCursor(wxNullCursor);
        }
        return;
    }
    if (type == wxEVT_MOTION) {
        if (resizing_) {
            resizeTo(columnGrip_ ? position.x : position.y);
            return;
        }
        if (pressedInCell_ && event.LeftIsDown()) {
            dragging_ = true;
            if (autoScrollEnabled_) {
                dragWithAutoScroll(event, clampedRow, clampedColumn);
                return;
            }
            dragRow_ = clampedRow;
            dragColumn_ = clampedColumn;
            GridCellEvent drag{clampedColumn, clampedRow, position.x, position.y, &event};
            onCellDragged(drag);
        }
        return;
    }
    if (type == wxEVT_LEFT_UP) {
        pressedInCell_ = false;
        const bool wasResizing = std::exchange(resizing_, false);
        if (viewport_->HasCapture())
            viewport_->ReleaseMouse();
        captured_ = false;
        if (wasResizing)
            return;
        const bool click = clickState_ == 0 && clickRow_ == hitRow && clickColumn_ == hitColumn;
        clickRow_ = clickColumn_ = clickState_ = -1;
        onCellReleased(cell);
        if (!alive)
            return;
        if (click && hitRow >= 0 && hitColumn >= 0)
            onCellClicked(cell);
        return;
    }
    if (event.ButtonUp()) {
        if (captured_ && viewport_->HasCapture())
            viewport_->ReleaseMouse();
        captured_ = false;
        event.Skip();
        return;
    }
    if (event.ButtonDClick()) {
        pressedInCell_ = false;
        if (viewport_->HasCapture())
            viewport_->ReleaseMouse();
        captured_ = false;
        cellDoubleClicked_.emit(cell);
        if (!alive)
            return;
        onCellDoubleClicked(cell);
        return;
    }
    if (event.ButtonDown()) {
        if (event.LeftDown() && (columnGrip_ || rowGrip_)) {
            const gui::GridAxis& axis = columnGrip_ ? columnAxis() : rowAxis();
            resizing_ = true;
            dragStartPos_ = columnGrip_ ? position.x : position.y;
            dragStartSize_ = static_cast<int>(axis.itemSize(gripIndex_));
            return;
        }
        if (event.RightDown() && !wxRect(viewport_->GetClientSize()).Contains(event.GetPosition())) {
            event.Skip();
            return;
        }
        if (event.LeftDown()) {
            pressedInCell_ = true;
            clickRow_ = hitRow;
            clickColumn_ = hitColumn;
            clickState_ = 0;
        }
        cellPressed_.emit(cell);
        if (!alive)
            return;
        onCellPressed(cell);
        return;
    }
    event.Skip();
}

void AbstractGrid::resizeTo(int position)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const bool columns = columnGrip_;
    gui::GridAxis& axis = columns ? columnAxis() : rowAxis();
    const int size = std::max({1, dragStartSize_ + (position - dragStartPos_), static_cast<int>(axis.minSize())});
    axis.setItemSize(gripIndex_, static_cast<float>(size));
    if (columns)
        onColumnResize(gripIndex_);
    else
        onRowResize(gripIndex_);
    if (!alive)
        return;
    relayout();
    viewport_->Update();
}

void AbstractGrid::setAutoScrollEnabled(bool on)
{
    autoScrollEnabled_ = on;
    if (!on)
        autoScroller_.stop();
}

wxRect AbstractGrid::autoScrollScreenRect() const
{
    if (viewport_ == nullptr)
        return wxRect();
    return wxRect(viewport_->GetScreenPosition(), viewport_->GetClientSize());
}

void AbstractGrid::autoScrollLines(int lines)
{
    autoScrollStep(wxVERTICAL, lines);
}

void AbstractGrid::dragWithAutoScroll(wxMouseEvent& event, int row, int column)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const wxPoint at = event.GetPosition();
    const wxPoint position = at + viewStartPixels();
    if (!autoScroller_.isRunning()) {
        dragRow_ = row;
        dragColumn_ = column;
        GridCellEvent drag{column, row, position.x, position.y, &event};
        onCellDragged(drag);
        if (!alive)
            return;
    }
    dragEvent_ = std::make_unique<wxMouseEvent>(event);
    // Outside the view the pointer's cell is followed only along the axis on
    // which it is still inside; the scroller carries the other one on.
    const wxSize view = viewport_->GetClientSize();
    const bool insideX = at.x >= 0 && at.x < view.x;
    const bool insideY = at.y >= 0 && at.y < view.y;
    if (insideX || dragColumn_ < 0)
        dragColumn_ = column;
    if (insideY || dragRow_ < 0)
        dragRow_ = row;
    autoScroller_.update(*this, viewport_->ClientToScreen(at));
    if (!alive || !dragEvent_)
        return;
    hoverRow_ = dragRow_;
    hoverColumn_ = dragColumn_;
    GridCellEvent drag{dragColumn_, dragRow_, position.x, position.y, dragEvent_.get()};
    onCellDragged(drag);
    if (alive)
        ensureCellVisible(dragRow_, dragColumn_);
}

void AbstractGrid::onCaptureLost(wxMouseCaptureLostEvent&)
{
    autoScroller_.stop();
    dragging_ = false;
    dragEvent_.reset();
    pressedInCell_ = false;
    captured_ = false;
    columnGrip_ = rowGrip_ = false;
    resizing_ = false;
    gripIndex_ = 0;
    viewport_->SetCursor(wxNullCursor);
}

void AbstractGrid::autoScrollStep(int orientation, int step)
{
    if (!dragEvent_)
        return;
    step = (step > 0) - (step < 0);
    if (orientation == wxHORIZONTAL)
        dragColumn_ = std::clamp(dragColumn_ + step, 0, std::max(columnAxis().count() - 1, 0));
    else
        dragRow_ = std::clamp(dragRow_ + step, 0, std::max(rowAxis().count() - 1, 0));
    hoverRow_ = dragRow_;
    hoverColumn_ = dragColumn_;
    const wxPoint position = dragEvent_->GetPosition() + viewStartPixels();
    GridCellEvent drag{dragColumn_, dragRow_, position.x, position.y, dragEvent_.get()};
    const GuardedPtr<AbstractGrid> alive(this);
    onCellDragged(drag);
    if (alive)
        ensureCellVisible(dragRow_, dragColumn_);
}

void AbstractGrid::onCellPressed(GridCellEvent& event)
{
    pressedWasSelected_ = isCellSelected(event.row, event.column);
    const bool left = event.mouse != nullptr && event.mouse->LeftDown();
    if (left && event.row >= 0 && event.column >= 0) {
        const bool open = (editTriggers_ & kEditOnPress) != 0 ||
                          (pressedWasSelected_ && (editTriggers_ & kEditOnPressSelected) != 0) ||
                          (pressedWasSelected_ && (editTriggers_ & kEditOnSlowPressSelected) != 0 &&
                           !nearLastDoubleClick(*event.mouse, viewport_));
        if (open) {
            editCell(event.row, event.column, true);
            return;
        }
    }
    closeEditor(CloseEditorAction::Commit);
}

void AbstractGrid::onCellReleased(GridCellEvent&)
{
    autoScroller_.stop();
    dragging_ = false;
    dragEvent_.reset();
}

void AbstractGrid::onCellClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractGrid> alive(this);
    if (selection().size() <= 1 &&
        ((editTriggers_ & kEditOnClick) != 0 || ((editTriggers_ & kEditOnClickSelected) != 0 && pressedWasSelected_)))
        editCell(event.row, event.column, true);
    if (alive)
        cellClicked_.emit(event);
}

void AbstractGrid::onCellDoubleClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractGrid> alive(this);
    if ((editTriggers_ & kEditOnDoubleClick) != 0 && event.row >= 0 && event.column >= 0)
        editCell(event.row, event.column, true);
    if (event.mouse != nullptr) {
        LastDoubleClick& last = lastDoubleClick();
        last.time = event.mouse->GetTimestamp();
        last.position = event.mouse->GetPosition();
        last.known = true;
    }
}

void AbstractGrid::onContextMenu(wxContextMenuEvent& event)
{
    wxPoint position = event.GetPosition();
    position = position == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(position);
    if (contextMenu_.impl()->liveSlotCount() == 0) {
        event.Skip();
        return;
    }
    contextMenu_.emit(position.x, position.y);
}

void AbstractGrid::onScrollWin(wxScrollWinEvent& event)
{
    HandleOnScroll(event);
    layoutHeaders();
    emitScrolledIfMoved();
}

void AbstractGrid::onHotEnter(int row, int column)
{
    repaintHot(row, column);
}

void AbstractGrid::onHotLeave(int row, int column)
{
    repaintHot(row, column);
}

void AbstractGrid::repaintHot(int row, int column)
{
    if (!hotTracking_)
        return;
    pendCell(row, hotUnit_ == 1 ? -1 : column);
    viewport_->Refresh();
}

// Resizing.

float AbstractGrid::setColWidth(int column, float width)
{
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
    postHeaderSync();
    return 0.0f;
}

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
    const GuardedPtr<AbstractGrid> alive(this);
    columnResized_.emit(column, static_cast<int>(columnAxis().itemSize(column)));
    if (!alive)
        return;
    if (IGridHeader* header = liveColumnHeader())
        header->setItemSize(column, columnAxis().itemSize(column));
    layoutHeaders();
    const int stretch = stretchColumn_ == kStretchLast ? columnAxis().count() - 1 : stretchColumn_;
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
        const float lastWidth = axis.itemSize(last) -
                                static_cast<float>(static_cast<int>(width) - static_cast<int>(axis.itemSize(column)));
        if (lastWidth <= 0.0f)
            return;
        setColWidth(last, std::max(axis.minSize(), lastWidth));
        return;
    }
    setColWidth(column, width);
}

void AbstractGrid::setRowSize(int row, float height)
{
    height = std::max(0.0f, height);
    if (height == rowAxis().itemSize(row))
        return;
    rowAxis().setItemSize(row, height);
    onRowResize(row);
    relayout();
}

// Keyboard.

void AbstractGrid::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && editor_ != nullptr) {
        closeEditor(CloseEditorAction::Cancel);
        return;
    }
    event.Skip();
}

void AbstractGrid::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    switch (key) {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (deleteKeys_ && deleteKey(event))
            return;
        break;
    case WXK_TAB:
        if ((modifiers & ~wxMOD_SHIFT) != 0)
            break;
        if (tabMovesBetweenCells(event)) {
            event.StopPropagation();
            if ((modifiers & wxMOD_SHIFT) != 0)
                movePrevious();
            else
                moveNext();
        } else {
            Navigate((modifiers & wxMOD_SHIFT) != 0 ? wxNavigationKeyEvent::IsBackward
                                                     : wxNavigationKeyEvent::IsForward);
        }
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_F2:
        if ((editTriggers_ & kEditOnKey) != 0)
            startEditing(1);
        return;
    case WXK_ESCAPE:
        closeEditor(CloseEditorAction::Cancel);
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        moveCursor(-1, 0);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        moveCursor(0, -1);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        moveCursor(1, 0);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        moveCursor(0, 1);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
        const int page = std::max(GetScrollPageSize(wxVERTICAL), 1);
        const bool up = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
        Scroll(-1, std::max(GetViewStart().y + (up ? -page : page), 0));
        refreshAll();
        break;
    }
    default:
        break;
    }
    // Typing opens the editor and goes on in it. Only keys that type: a
    // function key or a shortcut must not open an editor.
    const bool types = !isModifierKey(key) && event.GetUnicodeKey() != WXK_NONE &&
                       (modifiers & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) == 0 && key != WXK_ESCAPE;
    if ((editTriggers_ & kEditOnTyping) != 0 && types && editor_ == nullptr) {
        startEditing(1);
        if (editor_ != nullptr) {
            editor_->SetFocus();
            if (auto* text = dynamic_cast<wxTextCtrl*>(editor_)) {
                // Key-down codes give letters in upper case.
                wxChar typed = static_cast<wxChar>(event.GetUnicodeKey());
                if (!event.ShiftDown())
                    typed = static_cast<wxChar>(wxTolower(typed));
                text->SetInsertionPointEnd();
                text->WriteText(wxString(typed));
            } else {
                wxKeyEvent replay(event);
                replay.SetEventObject(editor_);
                editor_->GetEventHandler()->ProcessEvent(replay);
            }
            return;
        }
    }
    event.Skip();
}

void AbstractGrid::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB) {
        event.StopPropagation();
        return;
    }
    event.Skip();
}

void AbstractGrid::onNavigationKey(wxNavigationKeyEvent& event)
{
    if (editor_ == nullptr) {
        event.Skip();
        return;
    }
    if (event.GetDirection())
        moveNext();
    else
        movePrevious();
}

bool AbstractGrid::moveNext()
{
    const int row = currentRow_;
    const int column = currentColumn_;
    if (column < columnAxis().count() - 1) {
        goToCell(row, column + 1);
        return true;
    }
    if (row < rowAxis().count() - 1) {
        goToCell(row + 1, 0);
        return true;
    }
    return false;
}

bool AbstractGrid::movePrevious()
{
    const int row = currentRow_;
    const int column = currentColumn_;
    if (column > 0) {
        goToCell(row, column - 1);
        return true;
    }
    if (row > 0) {
        goToCell(row - 1, columnAxis().count() - 1);
        return true;
    }
    return false;
}

void AbstractGrid::goToCell(int row, int column)
{
    select(ModelSelection(index(row, column)));
    editCell(row, column, true);
}

// Cell editors.

wxWindow* AbstractGrid::editCell(int row, int column, bool focus)
{
    if (editor_ != nullptr && row == currentRow_ && column == currentColumn_) {
        if (focus)
            editor_->SetFocus();
        return editor_;
    }
    const GuardedPtr<AbstractGrid> alive(this);
    if (!setEditor(nullptr, row, column, false) || !alive)
        return alive ? editor_ : nullptr;
    if (wxWindow* created = createEditor(row, column))
        setEditor(created, row, column, focus);
    return alive ? editor_ : nullptr;
}

bool AbstractGrid::setEditor(wxWindow* editor, int row, int column, bool focus)
{
    const GuardedPtr<AbstractGrid> alive(this);
    const bool freeze = !viewport_->IsBeingDeleted();
    if (freeze)
        viewport_->Freeze();
    closeEditor(CloseEditorAction::Commit);
    if (!alive)
        return false;
    if (editor_ != nullptr) {
        if (freeze)
            viewport_->Thaw();
        // A vetoed close keeps the editor; the new one is not wanted.
        if (editor != nullptr)
            destroyEditor(editor, row, column);
        return false;
    }
    currentRow_ = row;
    currentColumn_ = column;
    editor_ = editor;
    if (editor_ != nullptr) {
        editor_->Bind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onEditorClosed, this);
        repositionEditor();
        if (focus)
            editor_->SetFocus();
    }
    viewport_->Refresh();
    if (freeze)
        viewport_->Thaw();
    return true;
}

void AbstractGrid::closeEditor(CloseEditorAction action)
{
    if (editor_ == nullptr)
        return;
    const GuardedPtr<AbstractGrid> alive(this);
    pendCell(currentRow_, currentColumn_);
    wxWindow* focus = wxWindow::FindFocus();
    const bool inEditor = focus != nullptr && (focus == editor_ || editor_->IsDescendant(focus));
    if (inEditor)
        viewport_->SetFocus();
    finishEditor(editor_, action);
    if (!alive)
        return;
    viewport_->Refresh();
}

void AbstractGrid::finishEditor(wxWindow*& editor, CloseEditorAction action)
{
    const GuardedPtr<AbstractGrid> alive(this);
    wxWeakRef<wxWindow> weak(editor);
    if (action == CloseEditorAction::Commit)
        editor->TransferDataFromWindow();
    bool veto = false;
    bool handled = false;
    wxWindow* const closing = editor;
    editorClosing_.emit(closing, action, veto, handled);
    if (!alive)
        return;
    if (!weak) {
        editor = nullptr;
        return;
    }
    if (veto)
        return;
    weak->Unbind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onEditorClosed, this);
    if (!handled)
        destroyEditor(weak.get(), currentRow_, currentColumn_);
    editor = nullptr;
}

void AbstractGrid::destroyEditor(wxWindow* editor, int, int)
{
    // Its own handlers may still be running: it goes on a later pass.
    editor->Hide();
    destroyLater(editor);
}

void AbstractGrid::onEditorClosed(wxCloseEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != editor_)
        return;
    pendCell(currentRow_, currentColumn_);
    editor_ = nullptr;
    viewport_->SetFocus();
    viewport_->Refresh();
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
    return std::max(scaleByDpi(window, 20), defaultCharHeight() + 2 * scaleByDpi(window, 4));
}

int textWidth(wxDC& dc, const String& text)
{
    return cellTextWidth(dc, text);
}

} // namespace zarn::gui::wx
