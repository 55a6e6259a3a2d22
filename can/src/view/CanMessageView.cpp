/*
 * Shows the signals of a CAN message as a grid of bits that can be scrolled, zoomed and clicked.
 * The layout object holds the shared state (signals, selection, geometry, visible range and cell
 * owners); the setters change it, refill the owners and ask for a repaint. What affects sizes goes
 * through relayout, which brings the geometry, the zoom bar and the layout into step. Painting
 * comes from the canvas by way of paintLayer and paintBitmap to a painter made anew for each
 * picture.
 */
#include <can/view/CanMessageView.h>

#include <can/view/CanMessagePainter.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/scroll/ZoomScrollBar2.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace can {

namespace gw = zarn::gui::wx;

CanMessageView::CanMessageView(wxWindow* parent) : gw::Panel(parent, wxS("CanMessageView"))
{
    setBackgroundColour(gw::SmartColour(gw::SystemColour::ButtonFace));
    setForegroundColour(gw::SmartColour(gw::SystemColour::ButtonText));
    wxFont font = GetFont();
    font.SetPointSize(7);
    SetFont(font);

    zoomBar_ = new gw::ZoomScrollBar2(this);
    zoomBar_->setOrientation(wxVERTICAL);
    zoomBar_->setView(1.0, 0.0, 256);
    zoomBar_->rangeChanged().connectCallable(
        this, [this](int64_t position, int64_t visible, int64_t total) { onZoomRange(position, visible, total); });
    // Hands the starting range to the layout directly, without relying on the bar to report it.
    layout_.setZoomRange(zoomBar_->position(), zoomBar_->visible(), zoomBar_->total());

    canvas_.attach(this, [this](wxDC& dc) { paintLayer(dc); });
    Bind(wxEVT_LEFT_DOWN, &CanMessageView::onLeftDown, this);
    Bind(wxEVT_MOTION, &CanMessageView::onMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CanMessageView::onWheel, this);
    Bind(wxEVT_SIZE, &CanMessageView::onSize, this);
    scheduleLayout();
}

CanMessageView::~CanMessageView()
{
    // The bar is a child window and outlives this destructor, as the wxWindow base destroys it
    // later. A report from it then would reach members that are gone.
    zoomBar_->rangeChanged().disconnectReceiver(this);
}

void CanMessageView::setSignals(std::vector<CanSetupSignal> signals)
{
    layout_.setSignals(std::move(signals));
    // The owners are filled at once, not with the next paint, so that whoever reads them in
    // between meets the new signals.
    layout_.fillOwners();
    repaint();
    relayout();
}

void CanMessageView::setFrame(const sdb::frame* frame)
{
    layout_.setFrame(frame);
    layout_.fillOwners();
    repaint();
    relayout();
}

void CanMessageView::setSelected(const CanSetupSignal& signal)
{
    // A selection changes no sizes, so a repaint is enough and relayout isn't called.
    layout_.setSelected(CanMessageSignalRef(signal));
    layout_.fillOwners();
    repaint();
}

void CanMessageView::setSelectedDbcSignal(const sdb::signal* signal)
{
    layout_.setSelected(CanMessageSignalRef(signal));
    layout_.fillOwners();
    repaint();
}

void CanMessageView::clear()
{
    layout_.clear();
    layout_.clearOwners();
    UnsetToolTip();
    repaint();
}

wxSize CanMessageView::DoGetBestSize() const
{
    // Nine equal columns, each holding the widest bit number with its
    // margins; the row labels shorten to the byte's number where they must.
    const int margins = 2 * gw::scaleByDpi(this, 3);
    // The last bit has the widest number: 63 for 8 rows, 511 for 64. If it is 12 wide with margins
    // of 6 in all, the columns take 9 * 18 = 162, to which 2 and the scroll bar are added. The
    // height is that of eight text lines, however many rows there are.
    const int widest = GetTextExtent(wxString::Format(wxS("%d"), 8 * layout_.rows() - 1)).x;
    const int inner = CanMessageLayout::kColumns * (widest + margins);
    return wxSize(inner + 2 + scrollBarWidth(), 8 * GetCharHeight() + 1);
}

int CanMessageView::scrollBarWidth() const
{
    const int system = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    return std::max(system, zoomBar_->GetMinSize().x);
}

// The painter calls this as well, so a picture is drawn for the present client size even if a
// relayout is still waiting.
void CanMessageView::refreshGeometry()
{
    const wxSize client = GetClientSize();
    layout_.measure(client.x, client.y, scrollBarWidth(), gw::scaleByDpi(this, 3), gw::scaleByDpi(this, 5));
}

// Places the bar at once but puts the rest off with CallAfter. The pending flag folds a burst of
// size events into one relayout.
void CanMessageView::scheduleLayout()
{
    const wxSize client = GetClientSize();
    const int bar = scrollBarWidth();
    zoomBar_->SetSize(client.x - bar - 1, 0, bar, client.y);
    if (layout_.layoutPending())
        return;
    layout_.setLayoutPending(true);
    CallAfter([this] { relayout(); });
}

// The flag is cleared first, so that a change during the relayout can ask for another one.
// Geometry and frame kind come before the zoom plan, which is worked out from them and the text
// height.
void CanMessageView::relayout()
{
    layout_.setLayoutPending(false);
    refreshGeometry();
    if (layout_.hasSource())
        layout_.setFd(layout_.sourceIsFd());
    if (const auto plan = layout_.relayoutZoom(GetCharHeight())) {
        zoomBar_->setSizeLimits(plan->minVisible, plan->maxVisible);
        zoomBar_->setView(plan->zoom, zoomBar_->positionFraction(), plan->total);
    }
    // Read back from the bar and not taken from the plan, so the layout works with what the bar
    // really holds, also when there was no plan.
    layout_.setZoomRange(zoomBar_->position(), zoomBar_->visible(), zoomBar_->total());
    layout_.fillOwners();
    repaint();
}

void CanMessageView::repaint()
{
    canvas_.invalidateAll();
}

void CanMessageView::paintBitmap(wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    try {
        // The layers go from back to front: fills, grid, outline, names. Each pixel step is
        // followed by selectBitmap, or the DC would draw without a bitmap. The painter lives
        // inside the try block, so it has let go of the bitmap before an error is logged.
        CanMessagePainter painter(bitmap, *this, layout_);
        if (layout_.hasSource())
            painter.fillSignals();
        painter.selectBitmap();
        painter.setSolidPen(painter.colours().grid);
        painter.drawGrid();
        painter.outlineSelected();
        painter.selectBitmap();
        painter.setSolidPen(painter.colours().foreground);
        painter.drawNames();
    } catch (const zarn::Exception& e) {
        // The picture stays as far as it got.
        zarn::logging::error("CanMessageView::paintBitmap: ", zarn::toUtf8(e.message()));
    } catch (const std::exception& e) {
        zarn::logging::error("CanMessageView::paintBitmap: ", e.what());
    }
}

void CanMessageView::paintLayer(wxDC& dc)
{
    // The painter draws through a DC of its own and the bitmap's pixels: the
    // canvas's DC lets go of the bitmap meanwhile.
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    if (memory == nullptr)
        return;
    wxBitmap& bitmap = canvas_.sceneBuffer();
    memory->SelectObject(wxNullBitmap);
    paintBitmap(bitmap);
    // Selected again after errors too, since paintBitmap catches them; the canvas gets its DC back
    // as it was.
    memory->SelectObject(bitmap);
}

void CanMessageView::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const int index = hitTest(event.GetX(), event.GetY());
    if (index >= 0)
        signalClicked.emit(index);
}

void CanMessageView::onMotion(wxMouseEvent& event)
{
    event.Skip();
    // A miss is looked up as well, so leaving a signal counts as a change. The tip is touched only
    // when the signal under the mouse changes, not with every motion.
    const CanMessageSignalRef under = layout_.signalAt(hitTest(event.GetX(), event.GetY()));
    if (under == layout_.hovered())
        return;
    layout_.setHovered(under);
    const zarn::String tip = under.tooltip();
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(gw::toWx(tip));
}

void CanMessageView::onWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (delta == 0 || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    // Only whole notches count: a rotation of -240 with a delta of 120 gives -2, while 40 gives 0
    // and ends here.
    const int notches = event.GetWheelRotation() / delta;
    if (notches == 0)
        return;
    // With Control the wheel zooms, keeping the position fraction and the total. Below, turning
    // the wheel up is positive and has to lower the position, hence the minus.
    if (event.ControlDown()) {
        if (const auto zoom = CanMessageLayout::wheelZoom(zoomBar_->zoomFraction(), notches))
            zoomBar_->setView(*zoom, zoomBar_->positionFraction(), zoomBar_->total());
        return;
    }
    // One row per notch.
    zoomBar_->setPosition(zoomBar_->position() - notches * CanMessageLayout::kRowUnits);
}

void CanMessageView::onSize(wxSizeEvent& event)
{
    event.Skip();
    canvas_.invalidateAll();
    scheduleLayout();
}

void CanMessageView::onZoomRange(int64_t position, int64_t visible, int64_t total)
{
    layout_.setZoomRange(position, visible, total);
    repaint();
}

// Keeps the widths of the bit numbers, as drawGrid asks for eight in each visible row at every
// paint. -1 means not yet measured; a change of font empties the store. Numbers outside the store
// are measured each time.
int CanMessageView::bitNumberWidth(wxDC& dc, int number)
{
    const auto measure = [&] { return dc.GetTextExtent(wxString::Format(wxS("%d"), number)).x; };
    if (number < 0 || number >= CanMessageLayout::kOwnerCount)
        return measure();
    if (!measuredFont_.IsOk() || measuredFont_ != dc.GetFont()) {
        measuredFont_ = dc.GetFont();
        bitNumberWidths_.fill(-1);
    }
    int& width = bitNumberWidths_[static_cast<std::size_t>(number)];
    if (width < 0)
        width = measure();
    return width;
}

void CanMessageView::colourChanged(gw::IColourSource* source)
{
    gw::Panel::colourChanged(source);
    // The painter reads its colours from the view at each paint, so a repaint is all it takes.
    repaint();
}

} // namespace can
