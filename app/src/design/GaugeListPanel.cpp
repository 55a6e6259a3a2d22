/*
 * Shows the one-column list of kinds as a grid of square icon cells and turns selections, double
 * clicks and drags into type codes. reflow_ sits between the model and the grid, so a grid index
 * has to go through mapToSource() before it names a kind, and a kind's cell depends on the columns
 * layoutForWidth() set. For a drag, onDragRequested() hands the panel over as both handler and
 * source, dragStarted() prepares the text and the picture, dragMoved() follows the pointer, and
 * drop() and dragFinished() clear the selection.
 */
#include "design/GaugeListPanel.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeDropText.h>
#include <screens/gauges/GaugeModelCellRenderer.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragDropEvent.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/model/GridAxisFixed.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

// A cell of the palette: its frame, then the kind's small icon in the middle.
class GaugeListCellRenderer : public gw::TemplateGridCellRenderer<gw::BasicGridCellRenderPolicy> {
public:
    // Both are held by reference and must outlive the renderer.
    GaugeListCellRenderer(const GaugeListModel& model, const zarn::ModelProxyReflow& reflow)
        : model_(model), reflow_(reflow)
    {
    }
    // Also called directly by dragStarted() to paint into a bitmap, so the target, rectangle and
    // selected state are taken from info and not from the grid.
    void draw(gw::GridCellRenderInfo& info) override
    {
        if (info.dc == nullptr)
            return;
        wxDC& dc = *info.dc;
        const Gauge* gauge = gaugeAt(info);
        if (gauge == nullptr) {
            // The last row's spare places hold no kind: no button is drawn there.
            const wxColour background = info.window != nullptr ? info.window->GetBackgroundColour() : dc.GetBackground().GetColour();
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(background));
            dc.DrawRectangle(info.cellRect);
            return;
        }
        if (info.selected()) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(gw::systemColour(gw::SystemColour::Highlight)));
        } else {
            dc.SetPen(wxPen(gw::systemColour(gw::SystemColour::AppWorkspace)));
            dc.SetBrush(wxBrush(gw::systemColour(gw::SystemColour::ButtonFace)));
        }
        dc.DrawRectangle(info.cellRect);
        const wxBitmap icon = kindIcon(*gauge, info);
        if (!icon.IsOk())
            return;
        // A 16 wide icon in a 32 wide cell starts 8 from the left; the height works the same way.
        const wxSize size = icon.GetLogicalSize();
        dc.DrawBitmap(icon, info.cellRect.x + (info.cellRect.width - size.x) / 2,
                      info.cellRect.y + (info.cellRect.height - size.y) / 2, true);
    }
    // The icon alone fills the cell; the kind's name is its tool tip.
    int bestWidth(gw::GridCellRenderInfo& info) override
    {
        const Gauge* gauge = gaugeAt(info);
        const wxBitmap icon = gauge != nullptr ? kindIcon(*gauge, info) : wxBitmap();
        return (icon.IsOk() ? icon.GetLogicalWidth() : 0) + 2 * gw::standardSpacing();
    }

private:
    // The kind a cell shows; none in the last row's spare places.
    const Gauge* gaugeAt(const gw::GridCellRenderInfo& info) const
    {
        // Ten kinds in 4 columns make 3 rows with 2 spare places at the end. The range check turns
        // those into null, and a null model entry is treated alike.
        const int row = reflow_.mapToSource(zarn::ModelIndex(info.row, info.column)).row();
        if (row < 0 || row >= model_.rowCount(zarn::ModelIndex::invalid()) || !model_.item(row))
            return nullptr;
        return model_.item(row)->gauge.get();
    }
    static wxBitmap kindIcon(const Gauge& gauge, const gw::GridCellRenderInfo& info)
    {
        const std::string name = GaugeModelCellRenderer::iconResourceName(gauge);
        return zarn::findThemedResource(zarn::fromUtf8(name.c_str())).bitmapBundle().GetBitmapFor(info.window);
    }

    const GaugeListModel& model_;
    const zarn::ModelProxyReflow& reflow_;
};

// The picture of the dragged cell beside the pointer.
class GaugeListDragFrame : public wxFrame {
public:
    GaugeListDragFrame(wxWindow* parent, const wxBitmap& picture)
        : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, picture.GetLogicalSize(),
                  wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE),
          picture_(picture)
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.DrawBitmap(picture_, 0, 0, true);
        });
    }

private:
    wxBitmap picture_;
};

} // namespace

GaugeListPanel::GaugeListPanel(wxWindow* parent) : AppPanel(parent, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("GaugeListPanel"))
{
    // Scaled once here, for example to 48 pixels at 150 percent on Windows. The row height, the
    // column width and layoutForWidth() all build on this value.
    cellSize_ = FromDIP(32);
    reflow_.setSource(&model_);
    grid_ = new gw::ModelGrid(this, new zarn::gui::GridAxisFixed(), nullptr, 0);
    grid_->hideScrollbars();
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    renderer_ = zarn::RCPtr<gw::GridCellRenderer>(new GaugeListCellRenderer(model_, reflow_));
    grid_->setCellRenderer(renderer_);
    wxFont font = GetFont().Bold();
    // Set as a fraction, so that 9 points become 7.2 and are not cut to a whole number.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 0.8);
    grid_->SetFont(font);
    const wxColour background = gw::SmartColour(zarn::String(u"Preferences/ScreenEditor")).colour();
    grid_->SetBackgroundColour(background);
    SetBackgroundColour(background);
    grid_->setDefaultColumnWidth(static_cast<float>(std::max(cellSize_, FromDIP(24))));
    grid_->setRowHeight(static_cast<float>(cellSize_));
    grid_->setModel(&reflow_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);

    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onGridSelectionChanged(); });
    // Code 0 stands for a spare place, and a double click there emits nothing.
    grid_->doubleClicked().connect(this, [this](zarn::ModelIndex index) {
        if (const uint16_t code = typeCodeAt(index))
            kindActivated.emit(code);
    });
    grid_->dragRequested().connect(this, &GaugeListPanel::onDragRequested);
}

GaugeListPanel::~GaugeListPanel()
{
    // The drag handler was given this panel as its handler and source, so a running drag has to
    // end while the panel is still whole.
    if (gw::DragEventHandler::instance().isDragging(this))
        gw::DragEventHandler::instance().endDrag(true);
    closeDragFrame();
    // The grid is a child window, deleted by the wxWindow base destructor after this class's
    // members are gone. It has to let go of reflow_ before that.
    grid_->detachModel();
}

void GaugeListPanel::setSetup(std::shared_ptr<Setup> setup)
{
    // A setup of another class casts to null and empties the palette. The cast comes before the
    // move below, which leaves the parameter empty.
    model_.setSetup(std::dynamic_pointer_cast<SetupModel>(setup));
    AppPanel::setSetup(std::move(setup));
}

int GaugeListPanel::layoutForWidth(int width)
{
    // A width of 100 with cells of 32 gives 3 columns, the rest staying unused, and a width of 20
    // still gives 1. The inner max keeps the divisor from being zero.
    const int columns = std::max(1, width / std::max(1, cellSize_));
    const int rowsBefore = reflow_.rowCount(zarn::ModelIndex::invalid());
    if (columns != reflow_.columns()) {
        // The cells move, the chosen kind stays chosen.
        const zarn::ModelSelection kept = grid_->secondarySelection();
        reflow_.setColumns(columns);
        grid_->setBaseSelection(kept);
    }
    // Ten kinds going from 4 to 5 columns drop from 3 rows to 2, so with cells of 32 the height
    // goes from 96 to 64. The panel resizes itself just when this call changed the row count; the
    // height is answered in either case.
    const int rows = reflow_.rowCount(zarn::ModelIndex::invalid());
    const int height = rows * cellSize_;
    if (rows != rowsBefore)
        SetSize(wxSize(GetSize().x, height));
    return height;
}

uint16_t GaugeListPanel::typeCodeAt(const zarn::ModelIndex& gridIndex) const
{
    // A spare place maps to a row the model does not contain, for which typeCode() answers 0. The
    // callers take that as no kind.
    return model_.typeCode(reflow_.mapToSource(gridIndex).row());
}

uint16_t GaugeListPanel::currentTypeCode() const
{
    const zarn::ModelSelection& selected = grid_->selection();
    return selected.isEmpty() ? uint16_t{0} : typeCodeAt(selected.first());
}

void GaugeListPanel::clearGridSelection()
{
    grid_->clearSelection();
}

wxString GaugeListPanel::dragText(uint16_t code)
{
    return gw::toWx(GaugeDropText::forKind(code));
}

wxRect GaugeListPanel::cellRect(int row) const
{
    const int columns = std::max(1, reflow_.columns());
    // Rows fill from left to right: model row 9 in 4 columns is grid row 2, column 1.
    return grid_->cellRectangle(row / columns, row % columns);
}

void GaugeListPanel::onGridSelectionChanged()
{
    // Emitted for an emptied selection too, and ahead of kindSelected, which needs a cell that
    // holds a kind.
    cellSelectionChanged.emit();
    if (const uint16_t code = currentTypeCode())
        kindSelected.emit(code);
}

void GaugeListPanel::onDragRequested(gw::GridCellEvent& event)
{
    if (event.mouse == nullptr)
        return;
    const wxMouseEvent& mouse = *event.mouse;
    // Numbers the button held now: 1 left, 2 middle, 3 right, the first of them winning when
    // several are down. With none held, no drag starts.
    int button = 0;
    if (mouse.LeftIsDown())
        button = 1;
    else if (mouse.MiddleIsDown())
        button = 2;
    else if (mouse.RightIsDown())
        button = 3;
    if (button == 0)
        return;
    // The mouse position is relative to the window that raised the event, so that window must do
    // the conversion to screen coordinates. The viewport, or else the grid, stands in when the
    // event names no window.
    const auto* from = dynamic_cast<const wxWindow*>(mouse.GetEventObject());
    if (from == nullptr)
        from = grid_->viewport() != nullptr ? static_cast<const wxWindow*>(grid_->viewport()) : grid_;
    gw::startDrag(this, button, from->ClientToScreen(mouse.GetPosition()), this);
}

bool GaugeListPanel::startsImmediately(const wxPoint&)
{
    return true;
}

void GaugeListPanel::dragStarted(const wxPoint& point)
{
    const zarn::ModelSelection& selected = grid_->selection();
    const uint16_t code = selected.isEmpty() ? uint16_t{0} : typeCodeAt(selected.first());
    if (code == 0) {
        // Drops the text of an earlier drag, so that dataObject() answers null for a drag without
        // a kind.
        dragData_.reset();
        return;
    }
    // The text is fixed here, so clearing the selection later does not change what the drag
    // carries.
    dragData_ = std::make_unique<wxTextDataObject>(dragText(code));
    const zarn::ModelIndex cell = selected.first();
    const wxRect rect = grid_->cellRectangle(cell.row(), cell.column());
    // A wxBitmap of zero size is not valid, so an empty cell rectangle still gives one pixel each
    // way.
    wxBitmap picture(std::max(1, rect.width), std::max(1, rect.height));
    {
        // The bitmap stays selected into this dc until the block ends, and wxWidgets does not
        // allow drawing it elsewhere before then.
        wxMemoryDC dc(picture);
        dc.SetFont(grid_->GetFont());
        gw::GridCellRenderInfo info(grid_, &dc);
        info.row = cell.row();
        info.column = cell.column();
        // Moved to the bitmap's origin, while row and column still tell the renderer which kind to
        // draw.
        info.cellRect = wxRect(wxPoint(0, 0), rect.GetSize());
        info.rect = info.cellRect;
        info.state = gw::kCellSelected;
        info.font = grid_->GetFont();
        renderer_->draw(info);
    }
    closeDragFrame();
    dragFrame_.reset(new GaugeListDragFrame(wxGetTopLevelParent(this), picture));
    // A new wxFrame starts hidden. This call places it before showing it, so it does not appear at
    // a default position first.
    dragMoved(point);
}

void GaugeListPanel::dragMoved(const wxPoint& point)
{
    if (wxFrame* frame = dragFrame_.get()) {
        // Starts 16 to the right of the pointer, so that the picture does not cover the point
        // where the drop target is looked up.
        frame->Move(point.x + 16, point.y);
        frame->Show();
    }
    const bool taken = gw::isAcceptedResult(gw::queryDropAt(point, point));
    showCursor(taken ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY);
}

bool GaugeListPanel::drop(bool cancelled, const wxPoint& point)
{
    bool done = false;
    // A cancelled drag asks no target and answers false.
    if (!cancelled)
        done = gw::isAcceptedResult(gw::dropAt(point, gw::DragEventHandler::windowAt(point)));
    clearGridSelection();
    return done;
}

void GaugeListPanel::dragFinished(bool, const wxPoint&)
{
    closeDragFrame();
    showCursor(wxCURSOR_ARROW);
    // Repeated here so that no cell stays selected whether or not drop() ran.
    clearGridSelection();
}

// dragData_ is left alone and lives until the next dragStarted() replaces or resets it.
void GaugeListPanel::sourceFinished(bool) {}

void GaugeListPanel::showCursor(wxStockCursor cursor)
{
    // Recorded even when no window has the capture, so dragCursor() answers the last shape asked
    // for.
    cursor_ = cursor;
    if (wxWindow* window = gw::DragEventHandler::instance().captureWindow())
        window->SetCursor(wxCursor(cursor));
}

void GaugeListPanel::closeDragFrame()
{
    // Hidden at once: the frame itself goes on a later turn of the loop.
    if (wxFrame* frame = dragFrame_.get())
        frame->Hide();
    dragFrame_.reset(nullptr);
}

} // namespace vantic::design
