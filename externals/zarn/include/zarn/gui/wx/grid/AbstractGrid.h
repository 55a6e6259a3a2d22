#pragma once
// zarn::gui::wx::AbstractGrid: the owner-drawn grid every list, table and
// tree grid stands on. A scrolled window whose cells are painted into a child
// viewport through a back buffer that only grows: small scrolls shift the
// buffer and paint the exposed strips, and between full paints only the
// pending cells are drawn again. Cell positions come from two axes, cell
// contents from a renderer; texts, spans and colours from virtual operations
// that derived grids override.

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcscreen.h>
#include <wx/weakref.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/drag/AutoScroller.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/IGridViewportHost.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/model/GridAxis.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/model/ModelSelection.h"

class wxMemoryDC;

namespace zarn {
// The family mark of the grids; no operations.
class Grids {
protected:
    ~Grids() = default;
};
} // namespace zarn

namespace zarn::gui::wx {

class GridHeader;
class GridViewport;

// What a cell signal and a cell handler are given: the cell, the pointer's
// content position and the mouse event (null for events made by code).
struct GridCellEvent {
    int column = -1;
    int row = -1;
    int x = 0;
    int y = 0;
    wxMouseEvent* mouse = nullptr;
};

// A header window beside the viewport (column titles above it, row titles
// left of it). The grid keeps its sizes and scroll offset in step.
class IGridHeader {
public:
    virtual ~IGridHeader() = default;
    virtual wxWindow* window() = 0;
    virtual int count() const = 0;
    virtual void setItemSize(int index, float size) = 0;
    virtual void setUniformSize(float size) = 0;
    // The view start along the header's direction, in pixels.
    virtual void setScrollOffset(int offset) = 0;
    virtual void setAlignment(int index, int alignment) = 0;
};

// How a grid's cells look: its colours and the switches that choose among
// them. Colours follow their sources, so a look taken from a grid keeps
// following the theme.
struct GridLook {
    SmartColour line;
    SmartColour alternateRow;
    SmartColour background;
    SmartColour text;
    SmartColour selectedBackground;
    SmartColour selectedText;
    SmartColour disabledBackground;
    SmartColour disabledText;
    SmartColour inactiveSelectedBackground;
    SmartColour inactiveSelectedText;
    // Odd rows on the alternate-row colour.
    bool alternateRows = false;
    // A disabled or inactive grid paints in the disabled colours.
    bool greyWhenDisabled = true;
    // Looks disabled while enabled.
    bool inactive = false;
    // Without the focus, selected cells look unselected.
    bool hideUnfocusedSelection = false;
    // Without the focus, selected cells are painted halfway to the background.
    bool dimUnfocusedSelection = true;
};

class AbstractGrid : public ScrolledWindow,
                     public Grids,
                     public IColourObserver,
                     public ModelEditorHost,
                     public IGridViewportHost,
                     public IGridCellHost,
                     public IAutoScrollTarget {
public:
    // editTriggers bits: which gestures open a cell editor.
    enum EditTrigger : int {
        kEditOnPress = 0x01,
        kEditOnPressSelected = 0x02,
        kEditOnDoubleClick = 0x04,
        kEditOnSlowPressSelected = 0x08,
        kEditOnKey = 0x10,
        kEditOnClick = 0x20,
        kEditOnClickSelected = 0x40,
        kEditOnTyping = 0x80,
    };
    static constexpr int kDefaultEditTriggers = 0x16;
    // stretchColumn: none, or the last column.
    static constexpr int kNoStretch = -1;
    static constexpr int kStretchLast = -2;

    // Null axes are made on first use. wxWANTS_CHARS is added to the style.
    AbstractGrid(wxWindow* parent, gui::GridAxis* columnAxis = nullptr, gui::GridAxis* rowAxis = nullptr,
                 long style = wxHSCROLL | wxVSCROLL);
    ~AbstractGrid() override;

    // Contents, asked per cell. A span of 0 marks a cell covered by its neighbour.
    virtual String cellText(int row, int column) const override;
    virtual String tooltipText(int row, int column) const;
    // The tip the pointer shows over a cell: a text drawn cut in full (the
    // cell's own tip below it), else the cell's own tip.
    String hoverTipText(int row, int column) const;
    virtual int columnSpan(int row, int column) const;
    virtual int rowSpan(int row, int column) const;
    // Borrowed: the caller keeps the header alive while the grid has it.
    virtual void setColumnHeader(IGridHeader* header);
    virtual void setRowHeader(IGridHeader* header);
    // Kept: the grid holds a reference for as long as the header is its own;
    // a header destroyed early is no longer told anything.
    void setColumnHeader(GridHeader* header);
    void setRowHeader(GridHeader* header);
    // A header grid for the titles of the model's columns (wxHORIZONTAL) or
    // rows (wxVERTICAL), installed as this grid's header; the grid keeps it.
    virtual GridHeader* createAxisHeader(int orientation);
    // A header's extent across its axis changed: the cells make room.
    void relayoutHeaders();
    virtual void setRowCount(int n);
    virtual void setColumnCount(int n);
    virtual wxRect cellRectangle(int row, int column) const;
    virtual int cellDrawFlags(int row, int column) const;
    virtual ModelIndex indexAt(int x, int y) const;
    virtual ModelIndex index(int row, int column) const;
    // The bound model; none in the base grid.
    virtual Model* model() const { return nullptr; }
    virtual ModelIndex mapToView(const ModelIndex& index) const { return index; }
    virtual ModelIndex mapFromView(const ModelIndex& index) const { return index; }
    virtual const ModelSelection& selection() const { return selection_; }
    virtual const ModelSelection& secondarySelection() const { return secondarySelection_; }
    // Counted: while above 0, relayout and back-buffer painting do nothing.
    virtual int freezeUpdates(bool freeze);
    virtual void refreshAll();
    virtual void relayout();
    // Empty: everything.
    virtual void refreshCells(const ModelSelection& cells);
    virtual void addPendingCells(const ModelSelection& cells);
    virtual void applyStretchColumn(int column);
    virtual void setHotUnit(int unit);
    virtual void setSelectionMode(int mode);
    virtual void setEditTriggers(int triggers) { editTriggers_ = triggers; }
    virtual void select(const ModelSelection&) {}
    virtual bool moveCursor(int /*columnDelta*/, int /*rowDelta*/) { return false; }
    virtual void selectionDone() {}
    virtual bool deleteKey(wxKeyEvent&) { return false; }
    virtual int findRowByPrefix(const String& text, int column, int start) const;
    virtual bool selectRowByPrefix(const String& text, int column, int start);
    virtual int findRow(const String& text, int column, int start) const;
    virtual bool selectRow(const String& text, int column, int start);
    virtual void startEditing(int /*reason*/);
    virtual void modeChanging(int /*mode*/) {}
    virtual bool isCellSelected(int /*row*/, int /*column*/) const { return false; }
    void cellColours(const GridCellRenderInfo& info, wxColour& background, wxColour& text) const override;
    virtual wxWindow* editCell(int row, int column, bool focus);
    virtual bool setEditor(wxWindow* editor, int row, int column, bool focus);
    virtual bool tabMovesBetweenCells(const wxKeyEvent&) const { return false; }
    virtual void drawCell(GridCellRenderInfo& info);
    virtual wxRect editorRect(GridCellRenderInfo& info);

    // IGridCellHost.
    int columnAlignment(int column) const override;
    int verticalAlignment() const override { return verticalAlignment_; }
    bool ellipsize() const override { return ellipsize_; }

    // Axes, made on first use.
    gui::GridAxis& columnAxis();
    gui::GridAxis& rowAxis();
    const gui::GridAxis& columnAxis() const { return const_cast<AbstractGrid*>(this)->columnAxis(); }
    const gui::GridAxis& rowAxis() const { return const_cast<AbstractGrid*>(this)->rowAxis(); }
    // Takes ownership; the old axis is deleted.
    void setColumnAxis(gui::GridAxis* axis);
    void setRowAxis(gui::GridAxis* axis);
    void setGridLineWidth(int width);
    void setMinColumnWidth(float width);
    void setDefaultColumnWidth(float width);
    // The vertical scroll rate follows the row height, never below 1.
    void setRowHeight(float height);
    void updateRowHeight();
    void setCellRenderer(RCPtr<GridCellRenderer> renderer);
    // Borrowed: the caller keeps it alive while the grid uses it.
    void setCellRenderer(IGridCellRenderer* renderer);
    IGridCellRenderer& cellRenderer() const { return *currentRenderer_; }
    void setColumnWidths(std::span<const int> widths);
    void setColumnFractions(const std::vector<float>& fractions);
    void setColumnAlignment(int alignment, int column);
    void centreColumns();
    void centreVertically();
    // The whole look at once: one repaint.
    const GridLook& look() const noexcept { return look_; }
    void setLook(const GridLook& look);
    // Single parts of the look.
    void setAlternateRows(bool on);
    bool alternateRows() const noexcept { return look_.alternateRows; }
    void setAlternateRowColour(const SmartColour& colour);
    void setTextColour(const SmartColour& colour);
    void setBackgroundColour(const SmartColour& colour);
    void setLineColour(const SmartColour& colour);
    void setCellTooltips(bool on);
    void disableGreying();
    void setStretchColumn(int column);
    void setStretchLastColumn(bool on);
    int stretchColumn() const noexcept { return stretchColumn_; }
    void hideScrollbars();
    // Column 0 as wide as its widest text needs, indent included, and never
    // narrower than atLeast; texts spanning further columns do not count.
    void fitFirstColumn(int atLeast = 0);
    // The width the cell's text and icon take as its renderer draws them,
    // without the room a fitted column keeps spare; 0 for an empty cell.
    int cellContentWidth(int row, int column) const;
    void setEllipsize(bool on);
    void setHotTracking(bool on) { hotTracking_ = on; }
    void setHideUnfocusedSelection(bool on) { look_.hideUnfocusedSelection = on; }
    void setDimUnfocusedSelection(bool on) { look_.dimUnfocusedSelection = on; }
    void setInactiveLook(bool on);
    void setFocusFromTracking(bool on) { focusFromTracking_ = on; }
    void setEditorClosesOnFocusLoss(bool on) { editorClosesOnFocusLoss_ = on; }
    void setDeleteKeys(bool on) { deleteKeys_ = on; }
    void setRowHeightFromFont(bool on) { rowHeightFromFont_ = on; }
    // A drag selection held near or beyond the view's edges scrolls it.
    void setAutoScrollEnabled(bool on);
    bool autoScrollEnabled() const noexcept { return autoScrollEnabled_; }
    const AutoScroller& autoScroller() const noexcept { return autoScroller_; }

    // IAutoScrollTarget: the viewport's client area.
    wxRect autoScrollScreenRect() const override;
    void autoScrollLines(int lines) override;

    // Row and column under a content position; either may be -1 (before the
    // first item) or the count (after the last). Covered cells give their
    // spanning cell.
    void cellAt(int x, int y, int& row, int& column) const;
    // Content coordinates, without the grid line at the cell's end.
    wxRect cellContentRect(int row, int column) const;
    // Viewport coordinates.
    wxRect cellRect(int row, int column) const;
    wxRect rowRect(int row) const;
    bool isCellVisible(int row, int column) const;
    void visibleRows(int& first, int& last) const;
    void scrollTo(const wxPoint& contentPosition);
    void ensureCellVisible(int row, int column);
    bool moveNext();
    bool movePrevious();
    void goToCell(int row, int column);

    // Resizing (from code, the user or a header).
    float setColWidth(int column, float width);
    void resizeColumnFromHeader(int column, float width);
    void setRowSize(int row, float height);

    // Editing.
    void closeEditor(CloseEditorAction action) override;
    wxWindow* editor() const noexcept { return editor_; }
    int currentRow() const noexcept { return currentRow_; }
    int currentColumn() const noexcept { return currentColumn_; }
    int editTriggers() const noexcept { return editTriggers_; }
    int hotUnit() const noexcept { return hotUnit_; }
    int selectionMode() const noexcept { return selectionMode_; }

    GridViewport* viewport() const noexcept { return viewport_; }
    bool focusInside() const noexcept { return focusInside_; }
    bool looksDisabled() const;
    bool isDirty() const noexcept { return dirty_; }
    const ModelSelection& pendingCells() const noexcept { return pendingCells_; }
    wxSize backBufferSize() const noexcept { return {bufferWidth_, bufferHeight_}; }
    // What the cells share between paints; none before the first paint or measure.
    GridPaintCache* paintCache() const noexcept { return paintCache_.get(); }
    int hotRow() const noexcept { return hotRow_; }
    int hotColumn() const noexcept { return hotColumn_; }

    const SmartColour& lineColour() const noexcept { return look_.line; }
    const SmartColour& alternateRowColour() const noexcept { return look_.alternateRow; }
    const SmartColour& backgroundColour() const noexcept { return look_.background; }
    const SmartColour& textColour() const noexcept { return look_.text; }
    const SmartColour& selectedBackgroundColour() const noexcept { return look_.selectedBackground; }
    const SmartColour& selectedTextColour() const noexcept { return look_.selectedText; }
    const SmartColour& disabledBackgroundColour() const noexcept { return look_.disabledBackground; }
    const SmartColour& disabledTextColour() const noexcept { return look_.disabledText; }
    const SmartColour& inactiveSelectedBackgroundColour() const noexcept { return look_.inactiveSelectedBackground; }
    const SmartColour& inactiveSelectedTextColour() const noexcept { return look_.inactiveSelectedText; }

    // Signals.
    const Signal2<int, int>& scrolled() const noexcept { return scrolled_; }
    const Signal1<GridCellEvent&>& cellPressed() const noexcept { return cellPressed_; }
    const Signal1<GridCellEvent&>& cellClicked() const noexcept { return cellClicked_; }
    const Signal1<GridCellEvent&>& cellDoubleClicked() const noexcept { return cellDoubleClicked_; }
    const Signal2<int, int>& contextMenu() const noexcept { return contextMenu_; }
    const Signal2<int, int>& columnResized() const noexcept { return columnResized_; }
    const Signal2<int, int>& rowResized() const noexcept { return rowResized_; }
    // editor, action, veto, handled: a receiver that sets veto keeps the
    // editor open; one that sets handled has removed it itself.
    const Signal<wxWindow*, CloseEditorAction, bool&, bool&>& editorClosing() const noexcept
    {
        return editorClosing_;
    }

    // IColourObserver: a colour role changed.
    void colourChanged(IColourSource* source) override;

    // Window overrides.
    bool HasFocus() const override;
    bool AcceptsFocus() const override { return true; }
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;

    // IGridViewportHost.
    void onViewportPaint(wxPaintEvent& event) override;
    void onMouse(wxMouseEvent& event) override;
    void onCaptureLost(wxMouseCaptureLostEvent& event) override;
    void onCharHook(wxKeyEvent& event) override;
    void onKeyDown(wxKeyEvent& event) override;
    void onKeyUp(wxKeyEvent& event) override;

protected:
    wxSize DoGetBestSize() const override;
    void DoScroll(int x, int y) override;

    // Painting steps, in content coordinates.
    virtual void paintBackBuffer(wxMemoryDC& dc);
    virtual void paintRect(wxMemoryDC& dc, const wxRect& rect);
    virtual void afterPaint(wxDC&, const wxRect&) {}
    virtual void drawGridLines(wxDC& dc, const wxRect& rect);
    virtual void drawAllCells(wxDC& dc, const wxRect& rect);
    virtual void drawCells(wxDC& dc, const wxRect& rect);
    virtual void layout();

    // Input handlers (the base mechanics; derived grids select).
    virtual void onContextMenu(wxContextMenuEvent& event);
    virtual void onCellPressed(GridCellEvent& event);
    // The cell under a press, kept across the focus change the press makes:
    // an edit elsewhere that commits on focus loss may move the rows, and the
    // press goes to what was under the pointer. Nothing moves in the base.
    virtual void holdPressedCell(int /*row*/, int /*column*/) {}
    virtual void followPressedCell(int& /*row*/, int& /*column*/) {}
    virtual void onCellReleased(GridCellEvent& event);
    virtual void onCellClicked(GridCellEvent& event);
    virtual void onCellDoubleClicked(GridCellEvent& event);
    virtual void onCellDragged(GridCellEvent&) {}
    virtual void onColumnResize(int column);
    virtual void onRowResize(int row);
    virtual void onScrollWin(wxScrollWinEvent& event);
    virtual void onHotEnter(int row, int column);
    virtual void onHotLeave(int row, int column);
    virtual void onEditorClosed(wxCloseEvent& event);
    virtual void onNavigationKey(wxNavigationKeyEvent& event);
    virtual wxWindow* createEditor(int /*row*/, int /*column*/) { return nullptr; }
    virtual void finishEditor(wxWindow*& editor, CloseEditorAction action);
    virtual void destroyEditor(wxWindow* editor, int row, int column);
    // The auto-scroller's step while a drag event is kept.
    virtual void autoScrollStep(int orientation, int step);

    void onSize(wxSizeEvent& event) override;
    void DoEnable(bool enable) override;
    void onSysColourChanged(wxSysColourChangedEvent& event);
    void onClose(wxCloseEvent& event);
    void onPaint(wxPaintEvent& event);

    // The view start in pixels.
    wxPoint viewStart() const { return viewStartPixels(); }
    void updateVirtualSize();
    void layoutHeaders();
    void syncColumnHeader();
    void syncRowHeader();
    void repositionEditor();
    // Fills a draw context for the cell (everything but its colours and text,
    // which the renderer asks for).
    void fillRenderInfo(GridCellRenderInfo& info, int row, int column) const;
    // While above 0 the grid batches its updates (freezeUpdates).
    int updateLockCount() const noexcept { return updateLock_; }
    // A drag that starts is no click: the pending click is forgotten.
    void forgetClickCandidate() noexcept { clickColumn_ = clickRow_ = clickState_ = -1; }
    // The open editor now belongs to another cell (its content moved).
    void setEditedCell(int row, int column) noexcept
    {
        currentRow_ = row;
        currentColumn_ = column;
    }

    ModelSelection selection_;
    ModelSelection secondarySelection_;

private:
    void init(wxWindow* parent, long style);
    // What a press on the cell presses, in the base's terms and by the hot
    // unit; invalid outside the cells.
    ModelIndex pressedItem(int row, int column) const;
    void observeColours(bool on);
    void onFocusChanged(wxWindow* previous, wxWindow* current);
    void emitScrolledIfMoved();
    void endHot();
    // The viewport's tip for the cell (none for -1) at the content
    // position, and for the cell under the resting pointer.
    void showHoverTip(int row, int column, const wxPoint& position);
    void refreshHoverTip();
    void repaintHot(int row, int column);
    bool selectFoundRow(int row, int column);
    // The key that opened the editor, typed over the editor's whole text.
    void typeIntoEditor(const wxKeyEvent& event);
    void focusEditor();
    void watchEditorEscape();
    void forgetEditorEscape();
    void pendCell(int row, int column);
    // Deferred header work, skipped once the grid is gone.
    void postHeaderSync();
    void postHeaderLayout();
    void resizeTo(int position);
    bool isGripTarget(const gui::GridAxis& axis, int pos, int& item) const;
    void ensureBuffer(int width, int height, bool keepContent);
    // The installed header, null when it or its window is gone.
    IGridHeader* liveColumnHeader() const;
    IGridHeader* liveRowHeader() const;
    void dragWithAutoScroll(wxMouseEvent& event, int row, int column);

    RCPtr<GridCellRenderer> ownedRenderer_;
    IGridCellRenderer* currentRenderer_ = nullptr;
    wxWeakRef<wxWindow> columnHeaderWindow_;
    IGridHeader* columnHeader_ = nullptr;
    wxWeakRef<wxWindow> rowHeaderWindow_;
    IGridHeader* rowHeader_ = nullptr;
    // Set when the header is a GridHeader the grid keeps.
    RefCountedGuardedPtr<GridHeader> keptColumnHeader_;
    RefCountedGuardedPtr<GridHeader> keptRowHeader_;
    bool columnHeaderKept_ = false;
    bool rowHeaderKept_ = false;
    std::unique_ptr<gui::GridAxis> columnAxis_;
    std::unique_ptr<gui::GridAxis> rowAxis_;
    GridViewport* viewport_ = nullptr;

    int hotUnit_ = 0;
    int selectionMode_ = 1;
    int editTriggers_ = kDefaultEditTriggers;
    GridLook look_;
    int stretchColumn_ = kNoStretch;
    int updateLock_ = 0;

    Signal2<int, int> scrolled_;
    Signal1<GridCellEvent&> cellPressed_;
    Signal1<GridCellEvent&> cellClicked_;
    Signal1<GridCellEvent&> cellDoubleClicked_;
    Signal2<int, int> contextMenu_;
    Signal2<int, int> columnResized_;
    Signal2<int, int> rowResized_;
    Signal<wxWindow*, CloseEditorAction, bool&, bool&> editorClosing_;

    // Input state.
    bool pressedInCell_ = false;
    bool captured_ = false;
    bool columnGrip_ = false;
    bool rowGrip_ = false;
    bool resizing_ = false;
    int gripIndex_ = -1;
    int dragStartPos_ = -1;
    int dragStartSize_ = 0;
    int clickColumn_ = -1;
    int clickRow_ = -1;
    int clickState_ = -1;
    // What the last press pressed: a double click elsewhere is a press.
    ModelIndex lastPressedItem_;
    int hotRow_ = -1;
    int hotColumn_ = -1;
    bool dragging_ = false;
    std::unique_ptr<wxMouseEvent> dragEvent_;
    int dragRow_ = -1;
    int dragColumn_ = -1;
    AutoScroller autoScroller_;

    wxPoint previousViewStart_{0, 0};
    wxPoint lastScrolledStart_{0, 0};
    wxSize lastTotals_{-1, -1};
    wxWindow* editor_ = nullptr;
    int currentRow_ = -1;
    int currentColumn_ = -1;
    int hoverRow_ = -1;
    int hoverColumn_ = -1;
    bool pointerOver_ = false;
    bool dirty_ = true;
    ModelSelection pendingCells_;
    wxBitmap backBuffer_;
    // Made at the first paint; dropped when the theme or resolution changes.
    std::unique_ptr<GridPaintCache> paintCache_;
    int bufferWidth_ = 0;
    int bufferHeight_ = 0;
    // The part of the buffer that holds the view.
    int usedWidth_ = 0;
    int usedHeight_ = 0;
    bool cellTooltips_ = true;
    bool rowHeightFromFont_ = false;
    bool ellipsize_ = false;
    bool editorClosesOnFocusLoss_ = false;
    bool focusInside_ = false;
    bool deleteKeys_ = true;
    int defaultAlignment_ = kAlignStart;
    std::vector<int> columnAlignments_;
    int verticalAlignment_ = kAlignStart;
    bool hotTracking_ = false;
    bool autoScrollEnabled_ = false;
    bool hideNativeScrollbars_ = false;
    bool hideNativeHorizontalScrollbar_ = false;
    bool focusFromTracking_ = false;
    bool pressedWasSelected_ = false;
    bool pendingReturn_ = false;
    SignalConnection focusConnection_;
    // Escape of the open editor's text fields.
    std::vector<SignalConnection> editorEscapes_;
};

// Text metrics shared by widgets that size themselves like the grids.
// A screen DC in the font.
std::unique_ptr<wxScreenDC> createScreenDC(const wxFont& font);
// A screen DC in the default GUI font.
std::unique_ptr<wxScreenDC> createGuiFontScreenDC();
// max(DPI(20), defaultCharHeight + 2 x DPI(4)) for the window.
int standardControlHeight(const wxWindow* window);
// The text's width in the DC's font.
int textWidth(wxDC& dc, const String& text);

} // namespace zarn::gui::wx
