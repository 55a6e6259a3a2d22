#pragma once
// The canvas on which one screen page of the open setup is shown at a zoom
// and edited with mouse and keyboard: the page picture drawn from its
// off-screen rendering, a drop shadow, the selection outline and the resize
// handles; clicks, a rubber band, drags, arrow keys, dropped gauge kinds and
// the edit commands the main window routes to the active panel.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/gdicmn.h>

#include "design/CanvasSelection.h"
#include "panels/AppPanel.h"
#include "screens/gauges/GaugeGeometry.h"
#include "screens/view/PagePicture.h"
#include "screens/view/RubberBandSelect.h"
#include "screens/view/ViewPaintContext.h"
#include "setup/document/Setup.h"
#include "setup/document/SetupUndoScope.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/drag/IDragHandler.h"

class Gauge;
class GaugeSelectionUndoScope;
class MultiProperties;
class Screen;
class ScreenImage;
class ScreenPage;
class SetupModel;

class wxDC;

namespace zarn::gui::wx {
class Action;
class CacheContext;
}

namespace vantic::design {

// Edge masks of the resize handles.
enum HandleEdge : uint32_t {
    kEdgeTop = 0x0001,
    kEdgeLeft = 0x0010,
    kEdgeBottom = 0x0100,
    kEdgeRight = 0x1000,
};

struct ResizeHandle {
    wxRect rect;
    uint32_t mask = 0;
};

// The eight handles round the selection, in hit-test order, with the frame
// and the frame grown by half a handle.
struct ResizeHandles {
    static constexpr uint32_t kMasks[8] = {0x0001, 0x0010, 0x0100, 0x1000, 0x0011, 0x0110, 0x1100, 0x1001};
    ResizeHandle handles[8];
    wxRect frame;
    wxRect inflatedFrame;

    // Handle size n: (dpi * 100 / 96) * 6 / 100 + 1.
    static int handleSize(int dpi) noexcept;
    // Places the handles round a frame already in painted coordinates.
    void place(const wxRect& paintedBounds, int size);
    // The first handle holding the painted point; 0 when none.
    uint32_t hit(const wxPoint& painted) const;
};

class ScreenPanel : public panels::AppPanel,
                    public zarn::gui::wx::IDragHandler,
                    public SetupUpdateListener {
public:
    static constexpr int kFitMargin = 20;
    static constexpr int kShadowSize = 8;
    static constexpr uint32_t kDefaultWidth = 320;
    static constexpr uint32_t kDefaultHeight = 240;

    explicit ScreenPanel(wxWindow* parent);
    ~ScreenPanel() override;

    // --- binding ---
    void setSetup(std::shared_ptr<Setup> setup) override;
    SetupModel* setupModel() const noexcept { return model_; }
    Screen* screen() const noexcept { return screen_; }
    ScreenPage* page() const noexcept { return page_.get(); }
    uint16_t pageId() const noexcept { return pageId_; }
    // Nothing when it is the page shown.
    void setPageId(uint16_t id);
    void showFirstPage();
    // The page's title, or the id in decimal without a page.
    zarn::String pageTitle() const;
    // The shown page's selection; an empty shared one without a page.
    CanvasSelection& selection();
    bool selectGaugeOfItem(const zarn::RCPtr<SetupItem>& item);
    // The gauge of the item becomes the whole selection and is scrolled into
    // view; false when the shown page has no such gauge.
    bool showGauge(const zarn::RCPtr<SetupItem>& item);
    // Scrolls the parent's view the least way that shows the page rectangle.
    void scrollIntoView(const GaugeRect& rect);
    // The display size; 320 by 240 without a setup.
    GaugeSize screenSize() const;
    // What the property form shows: the page's properties with nothing
    // selected, else the selection's (combined when several); null without
    // a setup. Its tree tells the form when it was rebuilt.
    MultiProperties* propertiesView() const noexcept { return propertiesView_.get(); }
    void refreshProperties();
    void clearProperties();

    // --- view ---
    void setZoom(double scale, double offsetX, double offsetY);
    void setZoomScale(double scale);
    void setZoomOffsets(int x, int y);
    void setAutoScale(bool on);
    bool autoScale() const noexcept { return autoScale_; }
    double viewScale() const noexcept { return view_.scale; }
    const screens::view::ViewTransform& view() const noexcept { return view_; }
    // Given the scroll position; stored negated.
    void setScrollOrigin(const wxPoint& scrollPosition);
    void updateView();
    // The page must be rendered again; the window repaints what changed.
    void invalidatePage();
    // The same when only the selected gauges moved or changed size.
    void invalidateSelectedGauges();
    // Repaints what changed since the last time before painting.
    void Update() override;
    // The painting of the window, on any device context; with an area
    // (painted coordinates), only what reaches into it, which shows the same
    // on a context clipped to it.
    void paintTo(wxDC& dc, const wxRect* area = nullptr);
    const ResizeHandles& handles() const noexcept { return handles_; }
    // Subscribed to the animation clock: while something is selected (the
    // outline marches) or the page animates.
    bool isAnimating() const noexcept { return animTimer_.get() != nullptr; }
    void updateAnimation();
    // One clock tick: outlines redrawn at the new phase, an animated page
    // rendered again at most every 500 ms.
    void onAnimationTick();
    bool isImageDirty() const noexcept { return imageDirty_; }
    // The main frame's lock action is on.
    bool isLayoutLocked() const;
    // The handles are drawn and can be grabbed: some selected gauge can be
    // resized and the layout is not locked.
    bool handlesShown() const;
    // Where the lock state comes from when no main frame's action exists (tests).
    void setLockAction(zarn::gui::wx::Action* action);

    // --- editing ---
    std::shared_ptr<Gauge> addGauge(uint16_t kind, const GaugeRect& rect);
    std::shared_ptr<Gauge> addGaugeAt(uint16_t kind, const GaugePoint& point);
    std::shared_ptr<Gauge> addGaugeOfKind(uint16_t kind);
    void armPlacement(uint16_t kind);
    uint16_t placementKind() const noexcept { return placementKind_; }
    void moveBy(const GaugePoint& delta);
    void resizeTo(const wxPoint& current, const wxPoint& start);
    // The kind a dropped text names ("<vs:create_gauge type=...>"); empty
    // when the text is no such element or the type no unsigned number.
    static std::optional<uint16_t> droppedGaugeKind(const zarn::String& text);
    static bool isGaugeDragText(const zarn::String& text);
    // The window stock cursor for a window point (wxCURSOR_NONE: unchanged).
    int cursorAt(const wxPoint& windowPoint) const;
    void updateCursor(const wxPoint& windowPoint);
    wxPoint windowToPage(const wxPoint& windowPoint) const { return view_.windowToPage(windowPoint); }
    // What a key press does (the drag-cancel key aside).
    void handleKey(int keyCode, bool ctrl, bool alt);

    // --- drag handler ---
    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;
    bool startsImmediately(const wxPoint& point) override;
    void clicked(const wxPoint& point) override;
    bool isMoving() const noexcept { return moving_; }
    uint32_t resizeMask() const noexcept { return resizeMask_; }
    bool isRubberBanding() const noexcept { return rubberBanding_; }
    screens::view::RubberBandSelect& rubberBand() noexcept { return rubberBand_; }
    // Selects the gauges in a window rectangle.
    void selectInWindowRect(const wxRect& windowRect);

    // --- edit commands ---
    void selectAll() override;
    void selectNone() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool deleteSelection() override;
    void group() override;
    void ungroup() override;
    void raise() override;
    void lower() override;
    void raiseToTop() override;
    void lowerToBottom() override;
    void selectPrevious() override;
    void selectNext() override;
    void screenClear() override;
    void screenDuplicate() override;
    void screenImport() override;
    void screenExport() override;
    void screenEnable() override;
    // The thumbnail cache the screen library commands use; the program's own
    // unless one was given.
    zarn::gui::wx::CacheContext* cacheContext() const;
    void setCacheContext(zarn::gui::wx::CacheContext* context) noexcept { cacheContext_ = context; }
    bool canCut() override;
    bool canCopy() override;
    bool canPaste() override;
    bool canDelete() override;
    bool canSelectAll() override;
    bool canSelectNone() override;
    bool canGroup() override;
    bool canUngroup() override;
    bool canRaise() override;
    bool canLower() override;
    bool canRaiseToTop() override;
    bool canLowerToBottom() override;
    bool canSelectPreviousNext() override;
    bool canScreenClear() override;
    bool canScreenDuplicate() override;
    bool canScreenImport() override;
    bool canScreenExport() override;
    bool canScreenEnable() override;
    void fillContextMenu(zarn::gui::wx::MenuPopup& menu, int flags, wxContextMenuEvent& event) override;
    void onDragOver(zarn::gui::wx::DragDropEvent& event) override;
    void onDrop(zarn::gui::wx::DragDropEvent& event) override;
    // The main-frame action keys of the context menu; empty for a separator.
    static const std::vector<const char*>& contextMenuKeys();

    zarn::Signal<CanvasSelection&> selectionChanged;
    zarn::Signal<uint16_t> pageRefreshed;
    zarn::Signal<uint16_t> pageIdChanged;
    zarn::Signal<> zoomChanged;
    zarn::Signal<> activated;
    zarn::Signal<> placementFinished;
    bool notifyPageRefresh = true;

private:
    void updateBegun() override {}
    void updateEnded() override;
    void rebindPage();
    // The shown page went (its creation undone, say): a drag on it ends and
    // the first page is shown.
    void followShownPage();
    void onPageContentChanged();
    void onSelectionChanged();
    // What every change of the page's drawing asks: rendering, handles and a repaint.
    void pageDrawingChanged();
    bool showsPropertiesOfSelection();
    void placeHandles();
public:
    // Handles are placed in painted coordinates; pointers come in window ones.
    wxPoint paintedFromWindow(const wxPoint& windowPoint) const;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onRubberBandRect(const wxRect& rect);
    // A gauge made by make() added as one step and made the selection.
    std::shared_ptr<Gauge> addMadeGauge(uint16_t kind, const std::function<std::shared_ptr<Gauge>()>& make);
    // The click's rule: the gauge becomes the selection, or joins it when
    // adding; nothing hit clears it unless adding. One undo step.
    void selectHit(const std::shared_ptr<Gauge>& hit, bool adding);
    void setStatusText(const zarn::String& text);
    // A cancelled drag takes its step back out of the history.
    void endDragUndo(bool cancelled = false);
    // The band's changes of the selection are one undo step.
    void endBandUndo();
    // Renders a dirty image into the kept picture; true when pixels changed.
    bool takePicture();
    // Where the selection outline and the handles are, in window coordinates.
    wxRect overlayBounds();
    wxRect changedInWindow() const;
    // Asks the window to repaint the changed pixels and the old and new overlay.
    void refreshChanged();

    std::shared_ptr<Setup> setupHeld_;
    SetupModel* model_ = nullptr;
    Screen* screen_ = nullptr;
    zarn::GuardedPtr<ScreenPage> page_;
    uint16_t pageId_ = 0;
    std::unique_ptr<ScreenImage> image_;
    bool imageDirty_ = true;
    // The image as painted, kept between paints.
    screens::view::PagePicture picture_;
    // Pixels of the picture changed and not yet asked to be repainted, in page coordinates.
    wxRect pictureChanged_;
    // The overlay drawn since the last refresh: its old place is repainted too.
    wxRect overlayShown_;
    bool refreshPending_ = false;
    bool autoScale_ = false;
    double zoomScale_ = 1.0;
    double zoomX_ = 0.0;
    double zoomY_ = 0.0;
    screens::view::ViewTransform view_;
    screens::view::RubberBandSelect rubberBand_;
    bool moving_ = false;
    uint32_t resizeMask_ = 0;
    bool rubberBanding_ = false;
    // The unselected gauge under the press, which a drag selects and moves.
    std::weak_ptr<Gauge> pressedGauge_;
    bool pressAdds_ = false;
    GaugePoint dragAnchor_;
    wxPoint dragStartWindow_;
    std::optional<SetupUndoScope> dragUndo_;
    std::unique_ptr<GaugeSelectionUndoScope> bandUndo_;
    std::unique_ptr<CanvasSelection> selection_;
    std::unique_ptr<MultiProperties> propertiesView_;
    // The selection the view was built for; a document change can empty the
    // selection without telling it.
    std::vector<const Gauge*> propertiesShownFor_;
    zarn::SignalConnection propertiesLink_;
    ResizeHandles handles_;
    int shadowSize_ = kShadowSize;
    uint16_t placementKind_ = 0;
    zarn::gui::wx::Action* lockAction_ = nullptr;
    std::vector<zarn::SignalConnection> screenLinks_;
    zarn::SignalConnection selectionLink_;
    zarn::SignalConnection lockLink_;
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> animTimer_;
    int outlinePhase_ = 0;
    uint64_t clock_ = 0;
    uint64_t lastAnimationRedraw_ = 0;
    zarn::gui::wx::CacheContext* cacheContext_ = nullptr;
};

// The screen library commands on one page, with the window as the parent of
// their dialogs and messages; a failure is shown, not thrown.
void runScreenDuplicate(wxWindow* parent, ScreenPage& page, zarn::gui::wx::CacheContext* cacheContext);
void runScreenImport(wxWindow* parent, ScreenPage& page, zarn::gui::wx::CacheContext* cacheContext);
void runScreenExport(wxWindow* parent, ScreenPage& page);

} // namespace vantic::design
