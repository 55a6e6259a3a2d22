/*
 * Shows one page of a setup as an editable canvas: it turns pointer, key, drop and menu input into
 * changes of the selected gauges and repaints what they altered. A press goes from onLeftDown to
 * the drag callbacks and ends in moveBy, resizeTo, a rubber band or a click's selection step.
 * Changes mark the page image dirty through pageDrawingChanged, which queues one refreshChanged;
 * that takes the new pixels and invalidates the changed window areas for paintTo. Three kinds of
 * coordinates meet here: page pixels, painted pixels (zoomed, not scrolled) and window pixels
 * (painted plus the negative scroll origin). The page, its selection and the property list hang on
 * the bound setup, so they are let go before it.
 */
#include "design/ScreenPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "configure/TopWindowFreeze.h"
#include "design/ExportScreen.h"
#include "design/ScreenLibraryDialog.h"
#include "frame/CommandGuard.h"
#include "frame/ActionTable.h"
#include "frame/AppMainFrame.h"
#include "screens/gauges/BarBaseGauge.h"
#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeCopyData.h"
#include "screens/gauges/GaugeDropText.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/gauges/GaugeRenderer.h"
#include "screens/gauges/MultiProperties.h"
#include "screens/pages/Screen.h"
#include "screens/pages/ScreenGraphics.h"
#include "screens/pages/ScreenImage.h"
#include "screens/pages/ScreenNames.h"
#include "screens/pages/ScreenPage.h"
#include "screens/selection/GaugeSelection.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragDropEvent.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/property/PropertyWeakProxy.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

wxRect screenPanelRect(const GaugeRect& r) { return {r.x, r.y, r.width, r.height}; }

// Soft edge: rings of falling darkness round the page.
void screenPanelShadow(wxDC& dc, const wxRect& page, int size)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (int ring = size; ring >= 1; --ring) {
        // The outermost ring comes first and is the lightest. With a size of 6, ring 6 gets alpha
        // 10 and grey 245, ring 1 gets alpha 60 and grey 195. A size of 0 skips the loop, so
        // nothing is divided by it.
        const int alpha = 60 * (size - ring + 1) / size;
        const unsigned char level = static_cast<unsigned char>(255 - alpha);
        dc.SetPen(wxPen(wxColour(level, level, level), 1));
        wxRect r = page;
        // The shift and the growth together push the ring to the right and down. Ring 6 moves by 3
        // and grows by 3, so its left and top edges stay on the page's own while the right and
        // bottom ones lie 6 further out.
        r.Offset(ring / 2, ring / 2);
        r.Inflate(ring - ring / 2);
        dc.DrawRectangle(r);
    }
}

// Runs a change of the selection as one signal and one undo step.
template <class Change>
void screenPanelSelectionStep(GaugeSelection& gauges, Change&& change)
{
    // Both ways out of the try block end the notify scope, so a throwing change cannot leave the
    // signals held back. The undo scope lives inside the block and is therefore gone before
    // endNotifyScope runs.
    gauges.beginNotifyScope();
    try {
        GaugeSelectionUndoScope undo(gauges);
        change();
        // Reached just when the change went through; after an exception the scope is destroyed
        // without having been ended.
        undo.end();
    } catch (...) {
        gauges.endNotifyScope();
        throw;
    }
    gauges.endNotifyScope();
}

} // namespace

// Goes by whole percents of 96 dpi, then adds one pixel: 96 dpi gives 100 and a size of 7, 144 dpi
// gives 150 and 10, 192 dpi gives 200 and 13.
int ResizeHandles::handleSize(int dpi) noexcept { return (dpi * 100 / 96) * 6 / 100 + 1; }

// Lays the eight handles round the bounds, in painted coordinates. For bounds at (10, 10) of 100
// by 50 and n = 7, the frame is (6, 6) with 108 by 58; the left handles start at x = 0, the middle
// ones at 56, the right ones at 113.
void ResizeHandles::place(const wxRect& paintedBounds, int n)
{
    frame = wxRect(paintedBounds).Inflate(4);
    inflatedFrame = wxRect(frame).Inflate(n / 2);
    const int x = frame.x, y = frame.y, w = frame.width, h = frame.height;
    for (int i = 0; i < 8; ++i) {
        const uint32_t mask = kMasks[i];
        // Centred unless the mask names a side. A side handle lies outside the frame but shares
        // its outermost pixel column: with x = 6 and n = 7 it covers 0 to 6.
        int hx = x + (w - n) / 2;
        if (mask & kEdgeLeft)
            hx = x - n + 1;
        else if (mask & kEdgeRight)
            hx = x + w - 1;
        int hy = y + (h - n) / 2;
        if (mask & kEdgeTop)
            hy = y + 1 - n;
        else if (mask & kEdgeBottom)
            hy = y + h - 1;
        handles[i] = {wxRect(hx, hy, n, n), mask};
    }
}

// Takes a painted point, so window points must go through paintedFromWindow first. Where handles
// overlap on a small frame, the earlier one in the array wins. An entry with mask 0 is skipped,
// because 0 is also the answer for no handle.
uint32_t ResizeHandles::hit(const wxPoint& painted) const
{
    for (const ResizeHandle& handle : handles)
        if (handle.mask != 0 && handle.rect.Contains(painted))
            return handle.mask;
    return 0;
}

ScreenPanel::ScreenPanel(wxWindow* parent)
    : AppPanel(parent, wxBORDER_NONE | wxWANTS_CHARS, wxS("ScreenPanel"))
{
    SetBackgroundColour(gw::SmartColour(zarn::String(u"Preferences/ScreenEditor")).colour());
    // wxAutoBufferedPaintDC in onPaint needs this style. Together with the empty erase handler it
    // keeps the background from being wiped before the painting, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    shadowSize_ = gw::scaleByDpi(this, kShadowSize);
    Bind(wxEVT_PAINT, &ScreenPanel::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &ScreenPanel::onSize, this);
    Bind(wxEVT_MOTION, &ScreenPanel::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ScreenPanel::onLeave, this);
    Bind(wxEVT_LEFT_DOWN, &ScreenPanel::onLeftDown, this);
    // GTK turns a quick second press into a double click: it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &ScreenPanel::onLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &ScreenPanel::onKeyDown, this);
    // A gauge kind dragged off the palette: the drag engine asks the window
    // under the pointer whether it takes the text, then drops it there.
    Bind(gw::EVT_DRAG_QUERY, &ScreenPanel::onDragOver, this);
    Bind(gw::EVT_DRAG_DROP, &ScreenPanel::onDrop, this);
    rubberBand_.setHost(this);
    rubberBand_.rectChanged.connect(this, [this](const wxRect& rect) { onRubberBandRect(rect); });
    // Without an action table no lock action is set, and isLayoutLocked then answers false.
    if (frame::ActionTable* table = frame::ActionTable::instance())
        setLockAction(table->find("actions/lockLayout"));
}

ScreenPanel::~ScreenPanel()
{
    // The timer is shared and may outlive the panel, so the panel takes its receiver off itself.
    if (gw::AnimTimer* timer = animTimer_.get())
        timer->tick().disconnectReceiver(this);
    // A drag still under way is cancelled while the members that the drag callbacks use exist.
    if (gw::DragEventHandler::instance().isDragging(this))
        gw::DragEventHandler::instance().endDrag(true);
    // The undo scope of a drag was built on the held setup, so it is closed before
    // setSetup(nullptr) lets the setup go. That last call also takes off the update listener and
    // the links to the screen.
    endDragUndo();
    endBandUndo();
    setSetup(nullptr);
}

// Locking hides the handles and unlocking shows them again, hence the repaint on each trigger. The
// old link is cut first, so a replaced action no longer reaches the panel.
void ScreenPanel::setLockAction(gw::Action* action)
{
    lockLink_.disconnect();
    lockAction_ = action;
    if (action != nullptr)
        lockLink_ = action->triggered().connect(this, [this](bool, gw::ActionEventArgs&) { Refresh(); });
}

bool ScreenPanel::isLayoutLocked() const { return lockAction_ != nullptr && lockAction_->isChecked(); }

bool ScreenPanel::handlesShown() const
{
    return selection_ && selection_->anyResizable() && !isLayoutLocked();
}

// --- binding ---

void ScreenPanel::setSetup(std::shared_ptr<Setup> setup)
{
    // Binding the same setup again keeps the page, the selection and the view as they are.
    if (setup == setupHeld_)
        return;
    if (setupHeld_)
        setupHeld_->removeUpdateListener(this);
    // Taken down from the outside in: links first, then the selection and the properties, then the
    // pointers to the screen and the page. All of these refer into the old setup, whose last
    // reference may go when setupHeld_ is assigned below.
    for (zarn::SignalConnection& link : screenLinks_)
        link.disconnect();
    screenLinks_.clear();
    selectionLink_.disconnect();
    selection_.reset();
    propertiesLink_.disconnect();
    clearProperties();
    propertiesView_.reset();
    screen_ = nullptr;
    page_ = nullptr;
    pageId_ = 0;
    model_ = nullptr;
    setupHeld_ = setup;
    AppPanel::setSetup(setup);
    if (setup) {
        model_ = dynamic_cast<SetupModel*>(setup.get());
        // The cast may give null. Then no page is bound, screenSize falls back to the default
        // size, and the selection stays the empty one.
        screen_ = dynamic_cast<Screen*>(&setup->screen());
        auto graphics = std::dynamic_pointer_cast<ScreenGraphics>(setup->screenGraphics());
        image_ = std::make_unique<ScreenImage>(graphics ? graphics : std::make_shared<ScreenGraphics>());
        if (screen_) {
            image_->resize(*screen_);
            // This runs while propertiesView_ is still null, so the refreshProperties inside
            // rebindPage returns at once. The list is filled by the call further down, after the
            // view has been made.
            if (!screen_->pageIds().empty())
                setPageId(screen_->pageIds().front());
            screenLinks_.emplace_back(screen_->gaugeChanged.connect(this, [this](Gauge*) { onPageContentChanged(); }));
            screenLinks_.emplace_back(screen_->pageChanged.connect(this, [this](uint16_t id) {
                if (id == pageId_)
                    onPageContentChanged();
            }));
            screenLinks_.emplace_back(screen_->pagesChanged.connect(this, [this] { followShownPage(); }));
            propertiesView_ = std::make_unique<MultiProperties>(&screen_->setup());
            // A shown gauge rebuilt its own set (its kind or layout changed).
            propertiesLink_ = propertiesView_->changed.connect(this, [this] { refreshProperties(); });
            refreshProperties();
        }
        // Joined last, so an update notice from the setup finds the panel fully bound.
        setup->addUpdateListener(this);
    } else {
        image_.reset();
    }
    // The kept picture belonged to the image just replaced, and so did all that is shown.
    picture_.clear();
    Refresh();
    imageDirty_ = true;
    updateView();
    invalidatePage();
}

// Emits after the page has been bound again, so a listener that asks for the page or the selection
// gets the new ones.
void ScreenPanel::setPageId(uint16_t id)
{
    if (id == pageId_)
        return;
    pageId_ = id;
    rebindPage();
    pageIdChanged.emit(id);
}

void ScreenPanel::showFirstPage()
{
    if (screen_ && !screen_->pageIds().empty())
        setPageId(screen_->pageIds().front());
}

// Falls back to the bare number when no page is bound or the page has no item.
zarn::String ScreenPanel::pageTitle() const
{
    if (page_ && page_->item())
        return screenTitle(*page_->item(), pageId_);
    return zarn::String::number(pageId_);
}

// Repairs the binding after pages were added, removed or replaced. Nothing happens while the shown
// id still leads to the very same page object; another object under the same id counts as a gone
// page.
void ScreenPanel::followShownPage()
{
    if (!screen_ || pageId_ == 0 || (page_ && screen_->page(pageId_) == page_.get()))
        return;
    // Nothing of the gone page is put back or taken back: the drag just ends.
    moving_ = false;
    // Cleared before the drag is ended, so that dragFinished sees neither a move nor a resize and
    // leaves the snapshot of the gone page's gauges alone.
    resizeMask_ = 0;
    pressedGauge_.reset();
    endDragUndo();
    endBandUndo();
    if (gw::DragEventHandler::instance().isDragging(this))
        gw::DragEventHandler::instance().endDrag(true);
    // Set directly instead of through setPageId: the first page may carry the id already held, and
    // setPageId would then return without binding the new object. An id of 0 stands for no page.
    pageId_ = screen_->pageIds().empty() ? 0 : screen_->pageIds().front();
    rebindPage();
    pageIdChanged.emit(pageId_);
}

// The properties and the selection are dropped before page_ changes, because both refer to gauges
// of the old page. Afterwards selection_ exists exactly when page_ does, which lets other methods
// test either one.
void ScreenPanel::rebindPage()
{
    clearProperties();
    selectionLink_.disconnect();
    selection_.reset();
    page_ = screen_ ? screen_->page(pageId_) : nullptr;
    if (page_) {
        selection_ = std::make_unique<CanvasSelection>(&page_->gaugeModel());
        selectionLink_ = selection_->changed.connect(this, [this] { onSelectionChanged(); });
    }
    refreshProperties();
    invalidatePage();
}

// Rebuilds the property list from scratch: the page's own properties with nothing selected,
// otherwise those of the selected gauges. Listeners hear of it once, by the emit at the end, and
// not for the emptied state in between.
void ScreenPanel::refreshProperties()
{
    if (!propertiesView_)
        return;
    MultiProperties& view = *propertiesView_;
    view.disconnectAll();
    view.clearProperties();
    // Kept as bare addresses that are compared and not followed, so an entry may outlast its
    // gauge.
    propertiesShownFor_.clear();
    for (const std::shared_ptr<Gauge>& gauge : selection().gauges())
        propertiesShownFor_.push_back(gauge.get());
    if (page_) {
        if (selection().isEmpty()) {
            // The page's set is a plain one: shown through proxies, by name once.
            for (const std::shared_ptr<zarn::FlatProperty>& row : page_->properties().flatList().rows())
                if (row->description && row->property && !view.hasName(row->description->key))
                    view.addProperty(zarn::PropertyPtr(new zarn::PropertyWeakProxy(row->property.get())),
                                     row->description);
        } else {
            std::vector<Gauge*> gauges;
            for (const std::shared_ptr<Gauge>& gauge : selection().gauges())
                gauges.push_back(gauge.get());
            view.showSelection(view, gauges);
        }
    }
    view.tree().changed.emit();
}

// Tells whether the list was built for just these gauges in this order. std::equal with both ends
// compares the lengths too, so an added or removed gauge is noticed as well as a swapped one.
bool ScreenPanel::showsPropertiesOfSelection()
{
    const auto& gauges = selection().gauges();
    return std::equal(gauges.begin(), gauges.end(), propertiesShownFor_.begin(), propertiesShownFor_.end(),
                      [](const std::shared_ptr<Gauge>& gauge, const Gauge* shown) { return gauge.get() == shown; });
}

void ScreenPanel::clearProperties()
{
    if (!propertiesView_)
        return;
    propertiesView_->disconnectAll();
    propertiesView_->clearProperties();
    propertiesShownFor_.clear();
    propertiesView_->tree().changed.emit();
}

CanvasSelection& ScreenPanel::selection()
{
    if (selection_)
        return *selection_;
    // One object shared by all panels without a page. It spares the callers a null test, but
    // nothing may be left in it: a gauge added here would seem selected in every such panel.
    // Methods that add gauges therefore test page_ first.
    static CanvasSelection empty;
    return empty;
}

// Adds to what is already selected, whereas showGauge replaces the selection and scrolls to the
// gauge.
bool ScreenPanel::selectGaugeOfItem(const zarn::RCPtr<SetupItem>& item)
{
    if (!page_)
        return false;
    const std::shared_ptr<Gauge> gauge = page_->findGauge(item);
    if (!gauge)
        return false;
    selection().add(gauge);
    return true;
}

bool ScreenPanel::showGauge(const zarn::RCPtr<SetupItem>& item)
{
    if (!page_ || !item)
        return false;
    const std::shared_ptr<Gauge> gauge = page_->findGauge(item);
    if (!gauge)
        return false;
    GaugeSelection& gauges = selection().gaugeSelection();
    screenPanelSelectionStep(gauges, [&] {
        gauges.clear();
        gauges.select(gauge);
    });
    scrollIntoView(gauge->rect());
    return true;
}

// Works in painted coordinates, which do not change with scrolling. While scaling automatically
// the whole page is fitted into the window, so there is nothing to scroll.
void ScreenPanel::scrollIntoView(const GaugeRect& rect)
{
    auto* scroller = dynamic_cast<gw::ScrolledWindow*>(GetParent());
    if (scroller == nullptr || autoScale_)
        return;
    int rateX = 0;
    int rateY = 0;
    scroller->GetScrollPixelsPerUnit(&rateX, &rateY);
    // A rate of 0 means that this direction does not scroll; leaving here also keeps the divisions
    // below from dividing by zero.
    if (rateX <= 0 || rateY <= 0)
        return;
    const wxPoint start = scroller->GetViewStart();
    const wxPoint scrolled(start.x * rateX, start.y * rateY);
    const wxSize client = scroller->GetClientSize();
    // With room for the outline and the handles round it.
    const wxRect shown = view_.pageToPainted(screenPanelRect(rect)).Inflate(4 + ResizeHandles::handleSize(GetDPI().y));
    // The least move along one axis that brings [at, at + size) into [from, from + length).
    auto follow = [](int at, int size, int from, int length) {
        // A rectangle longer than the view is aligned by its start. Otherwise, with 600 pixels
        // visible from 300, a gauge at 950 of size 100 ends at 1050, which is past 900, so the
        // view goes to 450.
        if (at < from || size > length)
            return at;
        if (at + size > from + length)
            return at + size - length;
        return from;
    };
    const int x = follow(shown.x, shown.width, scrolled.x, client.x);
    const int y = follow(shown.y, shown.height, scrolled.y, client.y);
    if (x == scrolled.x && y == scrolled.y)
        return;
    // Whole scroll units: round away from where the view stands, so the gauge ends up inside.
    auto units = [](int to, int from, int rate) { return to > from ? (to + rate - 1) / rate : std::max(0, to) / rate; };
    scroller->Scroll(units(x, scrolled.x, rateX), units(y, scrolled.y, rateY));
    // Read back instead of trusting the asked position, since the window stops at the end of its
    // range. The origin must match where it really stands, or the hit tests and the overlay would
    // be off.
    const wxPoint now = scroller->GetViewStart();
    setScrollOrigin(wxPoint(now.x * rateX, now.y * rateY));
    Refresh();
}

GaugeSize ScreenPanel::screenSize() const
{
    if (!screen_)
        return {static_cast<int32_t>(kDefaultWidth), static_cast<int32_t>(kDefaultHeight)};
    const Screen::Size size = screen_->screenSize();
    return {static_cast<int32_t>(size.width), static_cast<int32_t>(size.height)};
}

// The page is settled first, because the refresh after it reads the selection and the properties
// of the page in force.
void ScreenPanel::updateEnded()
{
    followShownPage();
    onPageContentChanged();
}

void ScreenPanel::onPageContentChanged()
{
    invalidatePage();
    try {
        // Gauges that no longer exist leave the selection before the properties are compared or
        // refreshed. A rebuild follows just when something was dropped or the list stands for
        // other gauges; otherwise the values are read again in place.
        const bool dropped = selection_ && selection_->dropExpired();
        if (dropped || !showsPropertiesOfSelection())
            refreshProperties();
        if (propertiesView_)
            propertiesView_->refresh();
    } catch (const zarn::ObjectExpiredException&) {
        // The list reaches its objects through weak proxies, and one of them can vanish between
        // two notices. An empty list is then shown until the next rebuild.
        clearProperties();
    }
    if (notifyPageRefresh && page_)
        pageRefreshed.emit(pageId_);
    // Placed once more, since invalidatePage did it before the expired gauges were dropped and the
    // bounds may have shrunk.
    placeHandles();
}

void ScreenPanel::onSelectionChanged()
{
    updateAnimation();
    invalidatePage();
    placeHandles();
    // Brings the new outline to the window before the property list is rebuilt, so the user sees
    // the click take effect first.
    Update();
    refreshProperties();
    selectionChanged.emit(selection());
}

// --- view ---

void ScreenPanel::setZoom(double scale, double offsetX, double offsetY)
{
    // The values are stored even while scaling automatically; updateView then ignores them and
    // takes them up when the fit goes off.
    zoomScale_ = scale;
    zoomX_ = offsetX;
    zoomY_ = offsetY;
    updateView();
    imageDirty_ = true;
    Refresh();
}

void ScreenPanel::setZoomScale(double scale)
{
    // Switches the flag directly, so this way of leaving automatic scaling emits no zoomChanged,
    // unlike setAutoScale.
    autoScale_ = false;
    setZoom(scale, zoomX_, zoomY_);
}

void ScreenPanel::setZoomOffsets(int x, int y) { setZoom(zoomScale_, x, y); }

void ScreenPanel::setAutoScale(bool on)
{
    if (on == autoScale_)
        return;
    autoScale_ = on;
    imageDirty_ = true;
    updateView();
    Refresh();
    // Comes after updateView, so listeners read the scale now in force.
    zoomChanged.emit();
}

// Stores the position negated, as the shift from painted to window coordinates: scrolled by 50,
// the origin is -50. The overlay is moved by the difference before the old origin is overwritten;
// going from 20 to 50 moves it by -50 + 20 = -30.
void ScreenPanel::setScrollOrigin(const wxPoint& scrollPosition)
{
    // What is shown scrolls with the window.
    overlayShown_.Offset(-scrollPosition - view_.scrollOrigin);
    view_.scrollOrigin = -scrollPosition;
}

void ScreenPanel::updateView()
{
    const screens::view::ViewTransform before = view_;
    if (autoScale_) {
        const wxSize client = GetClientSize();
        const GaugeSize display = screenSize();
        const int margin = gw::scaleByDpi(this, kFitMargin);
        int usableW = client.x, usableH = client.y;
        // The margin is taken off both sides or neither, so a tiny window does not end up with a
        // negative usable size.
        if (margin < client.x && margin < client.y) {
            usableW -= margin;
            usableH -= margin;
        }
        // The tighter side decides. A client of 820 by 620 with a margin of 20 leaves 800 by 600;
        // for a display of 800 by 480 that gives min(1.0, 1.25) = 1.0, and the offsets 10 and 70
        // centre the page.
        const double s = std::min(static_cast<double>(usableW) / display.width,
                                  static_cast<double>(usableH) / display.height);
        // A window without any size yet would give 0, and resizeTo divides by the scale.
        view_.scale = s > 0 ? s : 1.0;
        view_.offsetX = (client.x - view_.scale * display.width) / 2;
        view_.offsetY = (client.y - view_.scale * display.height) / 2;
    } else {
        view_.scale = zoomScale_;
        view_.offsetX = zoomX_;
        view_.offsetY = zoomY_;
    }
    placeHandles();
    // Everything painted moved: only a whole repaint follows it.
    if (view_.scale != before.scale || view_.offsetX != before.offsetX || view_.offsetY != before.offsetY)
        Refresh();
}

// Holds the shared timer just while an outline marches or the page has animation. It may be called
// at will: the test on animTimer_ keeps the tick from being connected twice.
void ScreenPanel::updateAnimation()
{
    const bool wanted = (selection_ && !selection_->isEmpty()) || (page_ && page_->hasAnimation());
    if (wanted && !animTimer_.get()) {
        animTimer_ = gw::AnimTimer::instance();
        animTimer_->tick().connect(this, &ScreenPanel::onAnimationTick);
    } else if (!wanted && animTimer_.get()) {
        animTimer_->tick().disconnectReceiver(this);
        animTimer_ = zarn::RefCountedGuardedPtr<gw::AnimTimer>();
    }
}

void ScreenPanel::onAnimationTick()
{
    const auto now = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    // The marching outline is drawn straight onto the window, without a paint event, so that a
    // tick does not redraw the page beneath it.
    if (selection_ && !selection_->isEmpty() && IsShownOnScreen()) {
        outlinePhase_ = screens::view::OutlinePens::phaseAt(now);
        screens::view::OutlinePens pens;
        pens.setPhase(outlinePhase_);
        wxClientDC dc(this);
        for (const auto& gauge : selection_->gauges())
            screens::view::drawSelectionOutline(dc, pens, view_.pageToWindow(screenPanelRect(gauge->rect())));
        const wxRect overlay = overlayBounds();
        // What was drawn here did not pass through paintTo, so it is noted by hand; refreshChanged
        // needs it to clear the outline later.
        overlayShown_ = overlayShown_.IsEmpty() ? overlay : overlayShown_.Union(overlay);
    }
    if (page_ && page_->hasAnimation()) {
        // The tick count wraps every 49 days; the clock goes on by the difference.
        const auto ticks = static_cast<uint32_t>(now);
        // Unsigned 32-bit subtraction gives the right step across the wrap: from 4294967290 to 10
        // it yields 16.
        clock_ += static_cast<uint32_t>(ticks - static_cast<uint32_t>(clock_));
        // Ticks come more often than the page needs; a whole redraw for animation happens at most
        // twice a second.
        if (clock_ - lastAnimationRedraw_ >= 500) {
            lastAnimationRedraw_ = clock_;
            invalidatePage();
        }
    }
}

// For changes whose extent is unknown. Moves and resizes use invalidateSelectedGauges, which keeps
// the render to the touched parts.
void ScreenPanel::invalidatePage()
{
    if (image_)
        image_->markAllDirty();
    pageDrawingChanged();
}

void ScreenPanel::invalidateSelectedGauges()
{
    // Only they changed: the image draws again just where they were and are.
    if (image_)
        for (const std::shared_ptr<Gauge>& gauge : selection().gauges())
            image_->markGaugeDirty(*gauge);
    pageDrawingChanged();
}

// Common end of both invalidations. It marks and queues but does not render, so it is cheap to
// call several times for one change.
void ScreenPanel::pageDrawingChanged()
{
    updateAnimation();
    imageDirty_ = true;
    placeHandles();
    // One change often arrives as several notices: the repaint is worked out once.
    if (!refreshPending_) {
        refreshPending_ = true;
        CallAfter([this] { refreshChanged(); });
    }
}

// Does the queued work now, before the base class paints; otherwise the window would show the old
// picture. The queued call later finds refreshPending_ false and returns.
void ScreenPanel::Update()
{
    refreshChanged();
    AppPanel::Update();
}

// Renders the page if it is dirty and copies the drawn part into picture_. Returns true when
// pixels changed, and adds their area to pictureChanged_, in page pixels, where it waits until
// refreshChanged or onPaint has brought it to the window.
bool ScreenPanel::takePicture()
{
    if (!image_ || !image_->isOk())
        return false;
    const zarn::raster::AggCanvas& canvas = image_->bitmap();
    wxRect drawn;
    if (imageDirty_ && page_) {
        drawn = screenPanelRect(image_->render(*page_));
        imageDirty_ = false;
    }
    // A picture not yet taken, or of another size, is taken whole.
    if (!picture_.isOk() || picture_.size() != wxSize(canvas.width(), canvas.height()))
        drawn = wxRect(0, 0, canvas.width(), canvas.height());
    if (drawn.IsEmpty())
        return false;
    const wxRect changed = picture_.update(canvas, drawn);
    if (changed.IsEmpty())
        return false;
    pictureChanged_ = pictureChanged_.IsEmpty() ? changed : pictureChanged_.Union(changed);
    return true;
}

// The window area covered by all that lies over the picture: the outlines and, if shown, the
// handles. It must reach at least as far as paintTo and the tick draw, or remains of an old
// outline would stay behind.
wxRect ScreenPanel::overlayBounds()
{
    wxRect bounds;
    const auto add = [&bounds](const wxRect& r) { bounds = bounds.IsEmpty() ? r : bounds.Union(r); };
    for (const auto& gauge : selection().gauges())
        add(view_.pageToWindow(screenPanelRect(gauge->rect())).Inflate(2));
    if (handlesShown()) {
        wxRect handles = handles_.inflatedFrame;
        for (const ResizeHandle& handle : handles_.handles)
            handles.Union(handle.rect);
        // The handles are kept in painted coordinates, while the outlines above were already
        // turned into window ones.
        handles.Offset(view_.scrollOrigin);
        add(handles.Inflate(2));
    }
    return bounds;
}

wxRect ScreenPanel::changedInWindow() const
{
    // Scaled pixels reach past their own square by the filter's width.
    const int spread = static_cast<int>(std::ceil(view_.scale)) + 2;
    // Converted as late as possible, so a scroll or zoom since the pixels changed is already
    // counted in. At a scale of 1.5 the area grows by 2 + 2 = 4 pixels on each side.
    return view_.pageToWindow(pictureChanged_).Inflate(spread);
}

void ScreenPanel::refreshChanged()
{
    if (!refreshPending_)
        return;
    refreshPending_ = false;
    // A hidden canvas renders when it is shown again, not for every change.
    if (!IsShownOnScreen()) {
        // imageDirty_ stays set, so the paint that follows showing the window renders the page
        // through takePicture.
        Refresh();
        return;
    }
    // Done before the areas are invalidated, since it finds out which ones changed. The paint that
    // follows then has nothing left to render unless another change came in between.
    takePicture();
    if (!pictureChanged_.IsEmpty()) {
        RefreshRect(changedInWindow(), false);
        pictureChanged_ = wxRect();
    }
    // The old area and the new one are both invalidated: the first to wipe the outline from where
    // it was, the second to draw it where it is now.
    const wxRect overlay = overlayBounds();
    if (!overlayShown_.IsEmpty())
        RefreshRect(overlayShown_, false);
    if (!overlay.IsEmpty())
        RefreshRect(overlay, false);
    overlayShown_ = overlay;
}

// Must follow any change of the selection's bounds or of the view, because hit tests and painting
// read the stored rectangles and do not work them out again.
void ScreenPanel::placeHandles()
{
    const int n = ResizeHandles::handleSize(96 * gw::dpiPercent(this) / 100);
    handles_.place(view_.pageToPainted(screenPanelRect(selection().bounds())), n);
}

wxPoint ScreenPanel::paintedFromWindow(const wxPoint& windowPoint) const
{
    // The origin is negative when scrolled: at -30, window x = 10 is painted x = 40.
    return windowPoint - view_.scrollOrigin;
}

void ScreenPanel::onSize(wxSizeEvent& event)
{
    event.Skip();
    // Without automatic scaling the view comes out as before and no repaint is asked for.
    updateView();
}

void ScreenPanel::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the context by the scroll position, so everything in paintTo is drawn in painted
    // coordinates.
    if (auto* scrolled = dynamic_cast<gw::ScrolledWindow*>(GetParent()))
        scrolled->DoPrepareDC(dc);
    // The update region comes in window coordinates and is moved to painted ones to match what
    // paintTo compares it with.
    wxRect painted = GetUpdateRegion().GetBox();
    painted.Offset(-view_.scrollOrigin);
    paintTo(dc, &painted);
    // Changed pixels painted here need no second painting.
    if (!pictureChanged_.IsEmpty() && GetUpdateRegion().Contains(changedInWindow()) == wxInRegion)
        pictureChanged_ = wxRect();
}

// Draws from back to front: background, shadow, picture, outlines, handles. The area is in painted
// coordinates and serves to skip strokes that would not show; null draws everything.
void ScreenPanel::paintTo(wxDC& dc, const wxRect* area)
{
    // Strokes cost a request to the display server each, even where the
    // painting's clip drops all they draw.
    const auto reaches = [area](const wxRect& drawn, int spread) {
        return area == nullptr || wxRect(drawn).Inflate(spread).Intersects(*area);
    };
    screens::view::ViewPaintContext context(dc);
    context.pens().setPhase(outlinePhase_);
    context.clear(GetBackgroundColour());
    if (image_ && image_->isOk()) {
        // Pixels changed here but outside this painting reach the window at the next refresh.
        if (takePicture() && !refreshPending_) {
            refreshPending_ = true;
            CallAfter([this] { refreshChanged(); });
        }
        const GaugeSize display = screenSize();
        const wxRect page = view_.pageToPainted(wxRect(0, 0, display.width, display.height));
        // The rings reach out by the shadow's size, the inner ones shifted by half of it.
        if ((area == nullptr || !wxRect(page).Deflate(shadowSize_ + 2).Contains(*area)) &&
            reaches(page, 2 * shadowSize_ + 2))
            screenPanelShadow(dc, page, shadowSize_);
        context.setTransform(view_.scale, view_.offsetX, view_.offsetY);
        context.drawPicture(picture_);
        // The outlines and handles are placed in zoomed coordinates already; under the transform
        // they would be scaled a second time.
        context.resetTransform();
    }
    const wxRect overlay = overlayBounds();
    // Joined to the old area instead of replacing it, because a clipped painting may leave parts
    // of an earlier outline standing on the window.
    overlayShown_ = overlayShown_.IsEmpty() ? overlay : overlay.IsEmpty() ? overlayShown_ : overlayShown_.Union(overlay);
    for (const auto& gauge : selection().gauges()) {
        const wxRect outline = view_.pageToPainted(screenPanelRect(gauge->rect()));
        if (reaches(outline, 3))
            context.drawOutline(outline);
    }
    wxRect handles = handles_.inflatedFrame;
    for (const ResizeHandle& handle : handles_.handles)
        handles.Union(handle.rect);
    if (handlesShown() && reaches(handles, 2)) {
        const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        dc.SetPen(wxPen(highlight, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(handles_.inflatedFrame);
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.SetBrush(wxBrush(highlight));
        for (const ResizeHandle& handle : handles_.handles)
            dc.DrawRectangle(handle.rect);
    }
}

// --- pointer and keys ---

int ScreenPanel::cursorAt(const wxPoint& windowPoint) const
{
    // Here wxCURSOR_NONE means that the cursor is to be left alone: updateCursor does not set it.
    if (isLayoutLocked())
        return wxCURSOR_NONE;
    if (placementKind_ != 0)
        return wxCURSOR_CROSS;
    if (selection_ && !selection_->isEmpty()) {
        // The mask has one bit for a side and two for a corner, so the cases pair opposite sides
        // and opposite corners that share a cursor. With hidden handles it is 0, and the test for
        // a gauge under the pointer decides.
        switch (handlesShown() ? handles_.hit(paintedFromWindow(windowPoint)) : 0) {
        case 0x0001:
        case 0x0100:
            return wxCURSOR_SIZENS;
        case 0x0010:
        case 0x1000:
            return wxCURSOR_SIZEWE;
        case 0x0011:
        case 0x1100:
            return wxCURSOR_SIZENWSE;
        case 0x0110:
        case 0x1001:
            return wxCURSOR_SIZENESW;
        default:
            break;
        }
        const wxPoint p = windowToPage(windowPoint);
        if (selection_->anyContains({p.x, p.y}))
            return wxCURSOR_SIZING;
    }
    return wxCURSOR_ARROW;
}

void ScreenPanel::updateCursor(const wxPoint& windowPoint)
{
    const int cursor = cursorAt(windowPoint);
    if (cursor != wxCURSOR_NONE)
        SetCursor(wxCursor(static_cast<wxStockCursor>(cursor)));
}

void ScreenPanel::setStatusText(const zarn::String& text)
{
    if (AppMainFrame* frame = theMainFrame())
        frame->setStatusText(text);
}

void ScreenPanel::onMotion(wxMouseEvent& event)
{
    event.Skip();
    updateCursor(event.GetPosition());
    if (screen_) {
        const wxPoint p = windowToPage(event.GetPosition());
        const GaugeSize display = screenSize();
        // The far edges are outside: on a display 800 wide the last column is 799. Beyond the page
        // the status text is emptied.
        if (p.x >= 0 && p.y >= 0 && p.x < display.width && p.y < display.height)
            setStatusText(zarn::FormatArg(u"%0, %1").arg(p.x).arg(p.y).str());
        else
            setStatusText({});
    }
    if (placementKind_ != 0) {
        const wxPoint p = windowToPage(event.GetPosition());
        dragAnchor_ = {p.x, p.y};
        Refresh();
    }
}

void ScreenPanel::onLeave(wxMouseEvent& event)
{
    event.Skip();
    setStatusText({});
}

void ScreenPanel::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint window = event.GetPosition();
    // An armed placement uses up the press: no drag starts and the selection is not hit tested. It
    // is disarmed before placementFinished, so a listener may arm the next one.
    if (placementKind_ != 0) {
        const wxPoint p = windowToPage(window);
        addGaugeAt(placementKind_, {p.x, p.y});
        SetFocus();
        placementKind_ = 0;
        Refresh();
        placementFinished.emit();
        return;
    }
    SetFocus();
    const wxPoint p = windowToPage(window);
    // The start is kept twice: the window point serves the resize and the rubber band, the page
    // point is the anchor from which moves are measured.
    dragStartWindow_ = window;
    dragAnchor_ = {p.x, p.y};
    moving_ = false;
    pressedGauge_.reset();
    // Noted at the press, since Ctrl may be let go again before the drag is recognised.
    pressAdds_ = event.ControlDown();
    // Only handles that are drawn can be grabbed.
    resizeMask_ = handlesShown() ? handles_.hit(paintedFromWindow(window)) : 0;
    // A handle goes before the gauge beneath it. With the layout locked neither a move nor a
    // pressed gauge is noted, so a drag becomes a rubber band and selecting still works.
    if (resizeMask_ == 0 && !isLayoutLocked()) {
        moving_ = selection().anyContains({p.x, p.y});
        // A gauge not yet selected is taken by the drag that starts on it; a
        // press released where it went down stays a click.
        if (!moving_)
            pressedGauge_ = selection().gaugeAt({p.x, p.y});
    }
    gw::DragEventHandler::instance().startDrag(this, wxMOUSE_BTN_LEFT, ClientToScreen(window));
}

// Arrow keys move the selection by a grid step, or by one pixel with Ctrl or without snapping.
// With Alt, left and right step through the gauges instead; delta then stays 0 and the method
// returns before an undo scope is opened.
void ScreenPanel::handleKey(int keyCode, bool ctrl, bool alt)
{
    CanvasSelection& chosen = selection();
    const int step = ctrl ? 1 : (chosen.snapEnabled() ? chosen.gridSize() : 1);
    GaugePoint delta;
    switch (keyCode) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        activated.emit();
        break;
    case WXK_ESCAPE:
        if (gw::DragEventHandler::instance().isActive())
            gw::DragEventHandler::instance().endDrag(true);
        break;
    case WXK_LEFT:
        if (alt)
            chosen.selectNeighbour(-1);
        else
            delta.x = -step;
        break;
    case WXK_RIGHT:
        if (alt)
            chosen.selectNeighbour(1);
        else
            delta.x = step;
        break;
    case WXK_UP:
        delta.y = -step;
        break;
    case WXK_DOWN:
        delta.y = step;
        break;
    default:
        break;
    }
    if (delta.x == 0 && delta.y == 0)
        return;
    // Ctrl moves by exactly one pixel, off the grid.
    const bool snap = chosen.snapEnabled();
    if (ctrl)
        chosen.setSnapEnabled(false);
    // Lives until the method returns, so the move falls within it. Each key press makes its own
    // undo scope; without a setup there is none.
    const std::optional<SetupUndoScope> scope =
        setupHeld_ ? std::optional<SetupUndoScope>(std::in_place, *setupHeld_, zarn::translate(u"Move Gauges").str())
                   : std::nullopt;
    chosen.takeSnapshot();
    moveBy(delta);
    // Puts the user's own setting back, as Ctrl may have turned snapping off for this one move.
    chosen.setSnapEnabled(snap);
}

void ScreenPanel::onKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool handled = code == WXK_RETURN || code == WXK_NUMPAD_ENTER || code == WXK_ESCAPE || code == WXK_LEFT ||
                         code == WXK_RIGHT || code == WXK_UP || code == WXK_DOWN;
    if (!handled) {
        event.Skip();
        return;
    }
    handleKey(code, event.ControlDown(), event.AltDown());
}

// --- moving and resizing ---

void ScreenPanel::moveBy(const GaugePoint& delta)
{
    if (isLayoutLocked() || (delta.x == 0 && delta.y == 0))
        return;
    // The selection may move by less than asked. The anchor follows what was really applied, so
    // the rest is not lost: if 5 of 7 pixels are taken, the next drag event asks for the missing 2
    // as well.
    const GaugePoint applied = selection().moveBy(delta);
    dragAnchor_.x += applied.x;
    dragAnchor_.y += applied.y;
    invalidateSelectedGauges();
}

// Works out the whole resize anew from the snapshot and the start of the drag, so rounding does
// not add up over many events. Window distances are turned into page ones first: 30 pixels at a
// scale of 1.5 are 20.
void ScreenPanel::resizeTo(const wxPoint& current, const wxPoint& start)
{
    if (!page_ || isLayoutLocked())
        return;
    const int dx = static_cast<int>((current.x - start.x) / view_.scale);
    const int dy = static_cast<int>((current.y - start.y) / view_.scale);
    GaugeRect r = selection().snapshotBounds();
    const auto atLeastOne = [](int v) { return v < 2 ? 1 : v; };
    if (resizeMask_ & kEdgeTop) {
        // The opposite edge stays put. With y = 100, a height of 50 and dy = 20, the height
        // becomes 30 and y 120. Dragged past the bottom, dy = 80, the height stops at 1 and y at
        // 149.
        const int h = atLeastOne(r.height - dy);
        r.y = r.y + r.height - h;
        r.height = h;
    }
    if (resizeMask_ & kEdgeLeft) {
        const int w = atLeastOne(r.width - dx);
        r.x = r.x + r.width - w;
        r.width = w;
    }
    if (resizeMask_ & kEdgeBottom)
        r.height = atLeastOne(r.height + dy);
    if (resizeMask_ & kEdgeRight)
        r.width = atLeastOne(r.width + dx);
    const GaugeSize display = screenSize();
    // Clipped to the display edge by edge, so a frame dragged beyond it is cut and not pushed
    // back. The size cannot go below 0, even if the frame lies wholly outside.
    const int32_t left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int32_t right = std::min(r.right(), display.width), bottom = std::min(r.bottom(), display.height);
    r = {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    // The selection takes a dragged right or bottom edge back to the last
    // pixel before it (with snapping, to the grid line at or before it):
    // hand it that edge one further, so that the frame ends at the pointer.
    if (resizeMask_ & kEdgeRight)
        ++r.width;
    if (resizeMask_ & kEdgeBottom)
        ++r.height;
    selection().resizeTo(r, resizeMask_);
    invalidateSelectedGauges();
}

// May be called when no drag is open, which lets every way of ending a drag call it without a
// test.
void ScreenPanel::endDragUndo(bool cancelled)
{
    if (!dragUndo_)
        return;
    if (cancelled)
        dragUndo_->closeWithCounter();
    else
        dragUndo_->close();
    dragUndo_.reset();
}

void ScreenPanel::endBandUndo()
{
    if (!bandUndo_)
        return;
    // Moved out of the member first, so that a call coming back here while the scope ends finds
    // nothing left to end.
    const std::unique_ptr<GaugeSelectionUndoScope> scope = std::move(bandUndo_);
    scope->end();
}

// --- drag handler ---

bool ScreenPanel::startsImmediately(const wxPoint&) { return moving_ || resizeMask_ != 0; }

void ScreenPanel::dragStarted(const wxPoint&)
{
    // Held weakly since the press: if the gauge has gone in the meantime, lock gives null and the
    // drag becomes a rubber band. The exchange also makes sure that the pressed gauge is used
    // once.
    const std::shared_ptr<Gauge> pressed = std::exchange(pressedGauge_, {}).lock();
    if (moving_ || resizeMask_ != 0 || pressed) {
        // Closes a scope left from an earlier drag before a new one is made in its place.
        endDragUndo();
        const bool resizing = resizeMask_ != 0;
        if (setupHeld_ && setupHeld_->undoHandler() != nullptr)
            dragUndo_.emplace(*setupHeld_, resizing ? zarn::translate(u"Resize Gauges").str()
                                                    : zarn::translate(u"Move Gauges").str());
        // Selecting the pressed gauge and moving it are one gesture: the
        // selection's step joins the move's.
        if (pressed && !resizing && !moving_) {
            selectHit(pressed, pressAdds_);
            moving_ = true;
        }
        // Taken after the pressed gauge was selected, so that it covers this gauge too; resizing,
        // cancelling and committing all go by this snapshot.
        selection().takeSnapshot();
        return;
    }
    selection().takeSnapshot();
    rubberBanding_ = true;
    endBandUndo();
    bandUndo_ = std::make_unique<GaugeSelectionUndoScope>(selection().gaugeSelection());
    // The band spans from where the button went down, not from where the
    // drag was recognised, a few pixels and a moment later.
    rubberBand_.dragStarted(ClientToScreen(dragStartWindow_));
}

// The point comes in screen coordinates. A resize is measured from the start of the drag, a move
// from the anchor that moveBy carries along, and the rubber band gets the screen point as it is.
void ScreenPanel::dragMoved(const wxPoint& point)
{
    const wxPoint window = ScreenToClient(point);
    if (resizeMask_ != 0) {
        resizeTo(window, dragStartWindow_);
    } else if (moving_) {
        const wxPoint p = windowToPage(window);
        moveBy({p.x - dragAnchor_.x, p.y - dragAnchor_.y});
    } else if (rubberBanding_) {
        rubberBand_.dragMoved(point);
    }
    // Paints right away, so the gauges keep up with the pointer while further motion events are
    // waiting.
    Update();
}

bool ScreenPanel::drop(bool cancelled, const wxPoint& point)
{
    if (rubberBanding_)
        return rubberBand_.drop(cancelled, point);
    return !cancelled;
}

void ScreenPanel::dragFinished(bool failed, const wxPoint& point)
{
    // Settled while the flags still tell what the drag was, and before endDragUndo, so that
    // putting the gauges back happens inside the drag's own undo scope.
    if (moving_ || resizeMask_ != 0) {
        if (failed)
            selection().restoreSnapshot();
        else
            selection().commitSnapshot();
    }
    if (rubberBanding_)
        rubberBand_.dragFinished(failed, point);
    moving_ = false;
    resizeMask_ = 0;
    rubberBanding_ = false;
    pressedGauge_.reset();
    updateCursor(ScreenToClient(point));
    endDragUndo(failed);
    endBandUndo();
    placeHandles();
    // The whole page, since a cancelled drag may have put gauges back to places far from where
    // they were last drawn.
    invalidatePage();
}

void ScreenPanel::clicked(const wxPoint& point)
{
    // The press did not become a drag, so the gauge kept for one is forgotten and the hit is
    // looked up again at the release.
    pressedGauge_.reset();
    const wxPoint p = windowToPage(ScreenToClient(point));
    selectHit(selection().gaugeAt({p.x, p.y}), wxGetKeyState(WXK_CONTROL));
}

// Without adding, a null hit just clears the selection, which is what a plain click on empty page
// does. With adding, a null hit changes nothing.
void ScreenPanel::selectHit(const std::shared_ptr<Gauge>& hit, bool adding)
{
    CanvasSelection& chosen = selection();
    screenPanelSelectionStep(chosen.gaugeSelection(), [&] {
        if (!adding)
            chosen.clear();
        if (hit)
            chosen.add(hit);
    });
}

void ScreenPanel::onRubberBandRect(const wxRect& rect) { selectInWindowRect(rect); }

void ScreenPanel::selectInWindowRect(const wxRect& windowRect)
{
    const wxRect page = view_.windowToPage(windowRect);
    selection().selectInRect({page.x, page.y, page.width, page.height});
    placeHandles();
}

// --- adding gauges ---

std::shared_ptr<Gauge> ScreenPanel::addGauge(uint16_t kind, const GaugeRect& rect)
{
    // The lambda may use page_ without a test, because addMadeGauge returns before calling it when
    // there is no page.
    return addMadeGauge(kind, [&] { return page_->createGauge(kind, rect); });
}

std::shared_ptr<Gauge> ScreenPanel::addMadeGauge(uint16_t kind, const std::function<std::shared_ptr<Gauge>()>& make)
{
    // A kind that makes no gauge changes nothing, not even the selection.
    if (!page_ || !GaugeModel::makesGauge(kind))
        return {};
    // The model's own step: a failure half way takes the whole addition back.
    GaugeModel::EditStep step(page_->gaugeModel(), zarn::translate(u"Add Gauge").str());
    selection().clear();
    std::shared_ptr<Gauge> gauge = make();
    if (gauge) {
        // Cleared a second time so that the new gauge ends up as the sole selected one, whatever
        // happened to the selection while it was made.
        selection().clear();
        selection().add(gauge);
        step.setLabel(zarn::translate(u"Add %0 Gauge").arg(gauge->classTitle()).str());
    }
    step.commit();
    return gauge;
}

std::shared_ptr<Gauge> ScreenPanel::addGaugeAt(uint16_t kind, const GaugePoint& point)
{
    if (!page_ || !GaugeModel::makesGauge(kind))
        return {};
    // An outer step round the one in addMadeGauge, so that the placing and the range below belong
    // to the same addition. It needs its own label, set again once the gauge is known.
    GaugeModel::EditStep step(page_->gaugeModel(), zarn::translate(u"Add Gauge").str());
    // At the size its kind is used at, not at a first box it would be made to fit.
    std::shared_ptr<Gauge> gauge = addMadeGauge(kind, [&] { return page_->createGaugeAt(kind, point); });
    if (gauge) {
        const GaugeSize size = gauge->size();
        // The point becomes the top left corner exactly, while the size that the gauge was created
        // with is kept.
        gauge->setRect({point.x, point.y, size.width, size.height});
        // Its range is the placement's, not one a person chose: the first
        // input brings its own.
        if (auto* bar = dynamic_cast<BarBaseGauge*>(gauge.get()))
            bar->followInputRange();
        step.setLabel(zarn::translate(u"Add %0 Gauge").arg(gauge->classTitle()).str());
    }
    step.commit();
    return gauge;
}

std::shared_ptr<Gauge> ScreenPanel::addGaugeOfKind(uint16_t kind)
{
    GaugePoint point;
    if (Gauge* current = selection().current()) {
        const GaugeRect r = current->rect();
        // The last pixel row of the current gauge, so the new one starts there with the same left
        // edge: at y = 40 and a height of 30 it is 69. With nothing current, the corner goes to
        // the middle of the display.
        point = {r.x, r.y + r.height - 1};
    } else {
        const GaugeSize display = screenSize();
        point = {display.width / 2, display.height / 2};
    }
    return addGaugeAt(kind, point);
}

// The next left press places a gauge of this kind; 0 disarms.
void ScreenPanel::armPlacement(uint16_t kind)
{
    placementKind_ = kind;
    Refresh();
}

bool ScreenPanel::isGaugeDragText(const zarn::String& text) { return text.starts_with(u"<vs:create_gauge"); }

std::optional<uint16_t> ScreenPanel::droppedGaugeKind(const zarn::String& text)
{
    return GaugeDropText::typeCode(text);
}

void ScreenPanel::onDragOver(gw::DragDropEvent& event)
{
    // Asked over and over while the pointer moves, so just the beginning of the text is compared;
    // the kind is read at the drop.
    event.setResult(isGaugeDragText(event.text()) ? wxDragCopy : wxDragNone);
}

void ScreenPanel::onDrop(gw::DragDropEvent& event)
{
    const std::optional<uint16_t> kind = droppedGaugeKind(event.text());
    if (!kind)
        return;
    // A drop that brings no position is taken at the window's top left corner.
    const wxPoint screenPoint = event.point() == wxDefaultPosition ? ClientToScreen(wxPoint()) : event.point();
    const wxPoint p = windowToPage(ScreenToClient(screenPoint));
    // The result is set here just when a gauge was really made; a kind that makes none yields
    // null.
    if (addGaugeAt(*kind, {p.x, p.y}))
        event.setResult(wxDragCopy);
    SetFocus();
}

// --- edit commands ---

void ScreenPanel::selectAll()
{
    if (page_)
        selection().selectAll();
}

void ScreenPanel::selectNone()
{
    // A running drag is cancelled first, while the gauges that its snapshot covers are still
    // selected.
    if (gw::DragEventHandler::instance().isDragging(this))
        gw::DragEventHandler::instance().endDrag(true);
    selection().clear();
}

void ScreenPanel::cut()
{
    copy();
    deleteSelection();
}

void ScreenPanel::copy()
{
    if (!page_)
        return;
    selection().gaugeSelection().copySelection();
}

void ScreenPanel::paste()
{
    if (!page_)
        return;
    if (!GaugeCopyData::isOnClipboard())
        return;
    configure::TopWindowFreeze freeze;
    selection().gaugeSelection().paste();
}

bool ScreenPanel::deleteSelection()
{
    if (selection().isEmpty())
        return false;
    configure::TopWindowFreeze freeze;
    // The list refers to gauges that are about to go, so it is emptied beforehand. This also
    // forgets which gauges it stood for, so if they stay selected after all, the next content
    // notice builds it again.
    clearProperties();
    const bool deleted = selection().gaugeSelection().deleteSelected();
    invalidatePage();
    return deleted;
}

void ScreenPanel::group()
{
    configure::TopWindowFreeze freeze;
    selection().gaugeSelection().groupSelection();
}

void ScreenPanel::ungroup()
{
    configure::TopWindowFreeze freeze;
    selection().gaugeSelection().ungroupSelection();
}

void ScreenPanel::raise() { selection().gaugeSelection().raiseSelection(); }
void ScreenPanel::lower() { selection().gaugeSelection().lowerSelection(); }
void ScreenPanel::raiseToTop() { selection().gaugeSelection().raiseSelectionToTop(); }
void ScreenPanel::lowerToBottom() { selection().gaugeSelection().lowerSelectionToBottom(); }
void ScreenPanel::selectPrevious() { selection().selectNeighbour(-1); }
void ScreenPanel::selectNext() { selection().selectNeighbour(1); }

void ScreenPanel::screenClear()
{
    if (!page_)
        return;
    // Emptied first, so the selection holds no gauges while the page removes them.
    selection().clear();
    page_->clear();
}

// A context set on the panel goes before the shared one. The result may be null, which
// runScreenImport tests for.
zarn::gui::wx::CacheContext* ScreenPanel::cacheContext() const
{
    return cacheContext_ != nullptr ? cacheContext_ : zarn::gui::wx::CacheContext::instance();
}

void runScreenDuplicate(wxWindow* parent, ScreenPage& page, zarn::gui::wx::CacheContext* cacheContext)
{
    frame::CommandGuard(parent).run([&] { DuplicateScreen(parent, page, cacheContext); });
}

void runScreenImport(wxWindow* parent, ScreenPage& page, zarn::gui::wx::CacheContext* cacheContext)
{
    frame::CommandGuard(parent).run([&] {
        // Thrown inside run, so that it takes the same path through the guard as a failure of the
        // import itself.
        if (cacheContext == nullptr)
            throw zarn::Exception(zarn::translate(u"Screens cannot be imported: the thumbnail cache could not be "
                                                  u"opened when the program started (the log says why)."));
        ImportScreen(parent, page, cacheContext);
    });
}

void runScreenExport(wxWindow* parent, ScreenPage& page)
{
    frame::CommandGuard(parent).run([&] { ExportScreen(page); });
}

void ScreenPanel::screenDuplicate()
{
    if (!page_)
        return;
    selection().clear();
    runScreenDuplicate(this, *page_, cacheContext());
}

void ScreenPanel::screenImport()
{
    if (!page_)
        return;
    selection().clear();
    runScreenImport(this, *page_, cacheContext());
}

void ScreenPanel::screenExport()
{
    if (!page_)
        return;
    // Leaves the selection as it is, unlike the duplicate and the import.
    runScreenExport(this, *page_);
}

void ScreenPanel::screenEnable()
{
    if (page_)
        page_->toggleEnabled();
}

bool ScreenPanel::canCut() { return !selection().isEmpty(); }
bool ScreenPanel::canCopy() { return !selection().isEmpty(); }
// Looks at the clipboard alone; paste tests for a page itself. In the same way the queries that
// answer true leave it to their commands to do nothing without a page.
bool ScreenPanel::canPaste() { return GaugeCopyData::isOnClipboard(); }
bool ScreenPanel::canDelete() { return !selection().isEmpty(); }
bool ScreenPanel::canSelectAll() { return true; }
bool ScreenPanel::canSelectNone() { return true; }
// group makes no such test of its own, so callers should ask here first.
bool ScreenPanel::canGroup() { return selection().size() >= 2; }
bool ScreenPanel::canUngroup() { return selection().anyGroup(); }
bool ScreenPanel::canRaise() { return selection().gaugeSelection().canRaise(); }
bool ScreenPanel::canLower() { return selection().gaugeSelection().canLower(); }
bool ScreenPanel::canRaiseToTop() { return selection().gaugeSelection().canRaiseToTop(); }
bool ScreenPanel::canLowerToBottom() { return selection().gaugeSelection().canLowerToBottom(); }
bool ScreenPanel::canSelectPreviousNext() { return true; }
bool ScreenPanel::canScreenClear() { return true; }
bool ScreenPanel::canScreenDuplicate() { return true; }
bool ScreenPanel::canScreenImport() { return true; }
bool ScreenPanel::canScreenExport() { return true; }
bool ScreenPanel::canScreenEnable() { return page_ && page_->supportsEnable(); }

const std::vector<const char*>& ScreenPanel::contextMenuKeys()
{
    // Built on the first call and kept for the rest of the run. The order here is the order in
    // which the entries are handed to the menu.
    static const std::vector<const char*> keys{
        "actions/lockLayout",      "",
        "actions/editCut",         "actions/editCopy",        "actions/editPaste",     "actions/editDelete",
        "",                        "actions/group",           "actions/ungroup",       "",
        "actions/raise",           "actions/lower",           "actions/raiseToTop",    "actions/lowerToBottom",
        "",                        "actions/selectPrevious",  "actions/selectNext",    "",
        "actions/screenClear",     "actions/screenDuplicate", "actions/screenImport",  "actions/screenExport",
        "",                        "actions/screenEnable"};
    return keys;
}

void ScreenPanel::fillContextMenu(gw::MenuPopup& menu, int, wxContextMenuEvent&)
{
    frame::appendActionEntries(menu, contextMenuKeys());
}

} // namespace vantic::design
