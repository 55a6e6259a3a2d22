/*
 * Binds a tree grid to the gauge model of one page and keeps the grid's selection and the page's
 * shared selection equal in both directions. setPage() takes the old binding apart and builds the
 * new one; setSetup() swaps the setup and then runs setPage() again with the same page id. Three
 * flags decide whether a change in the grid may reach the page: inGesture_ has to be set, syncing_
 * and rebuilding_ have to be clear. The edit commands leave the grid alone and act on selection(),
 * whose selectionChanged signal brings a new selection back to the rows.
 */
#include "design/GaugeTreePanel.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeModelCellRenderer.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/selection/GaugeSelection.h>
#include <setup/document/SetupModel.h>

#include "frame/ActionTable.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridDragDrop.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/resource/AppObject.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

// Sets a flag for a scope and then puts back what it was.
class GaugeTreeFlag {
public:
    // The old value is kept instead of assuming false, because guards nest: setPage() holds
    // syncing_ while showSelection() may guard it again. The inner guard puts back true, and the
    // outer one ends the syncing.
    explicit GaugeTreeFlag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    GaugeTreeFlag(const GaugeTreeFlag&) = delete;
    GaugeTreeFlag& operator=(const GaugeTreeFlag&) = delete;
    ~GaugeTreeFlag() { flag_ = before_; }

private:
    bool& flag_;
    bool before_;
};

// Returns a reference, so the fallback is a static that outlives the call.
const zarn::ResourceProvider& gaugeTreeIcons()
{
    // Before the program's application object exists there are no pictures.
    static const zarn::ResourceIndex none;
    zarn::AppObject* app = zarn::AppObject::instance();
    return app != nullptr ? app->resourceProvider() : none;
}

} // namespace

// Sits in front of the viewport's own handlers, so the flag is up for as long as an input event is
// handled, including any selection signal the grid raises from inside that handling.
class GaugeTreePanel::GestureWatch : public wxEvtHandler {
public:
    explicit GestureWatch(bool& flag) : flag_(flag) {}
    bool ProcessEvent(wxEvent& event) override
    {
        // Paint, size, focus and timer events are not input: they pass without raising the flag,
        // so a selection changed from one of them on its own does not count as the user's.
        const bool input = event.IsKindOf(wxCLASSINFO(wxMouseEvent)) || event.IsKindOf(wxCLASSINFO(wxKeyEvent));
        if (!input)
            return wxEvtHandler::ProcessEvent(event);
        const GaugeTreeFlag gesture(flag_);
        return wxEvtHandler::ProcessEvent(event);
    }

private:
    bool& flag_;
};

GaugeTreePanel::GaugeTreePanel(wxWindow* parent) : AppPanel(parent, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("GaugeTreePanel"))
{
    grid_ = new gw::TreeGridAuto(this);
    gw::GridHeader::create(*grid_);
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    dragDrop_ = std::make_unique<gw::ModelGridDragDrop>(*grid_);
    grid_->baseSelectionChanged().connect(this, &GaugeTreePanel::onGridSelectionChanged);
    // The window does not own a pushed handler; the destructor pops and deletes it.
    if (wxWindow* rows = grid_->viewport())
        rows->PushEventHandler(new GestureWatch(inGesture_));
    grid_->tree().reset.connect(this, [this] { fitToNames(); });
    grid_->tree().rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) { fitToNames(); });
    grid_->tree().rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { fitToNames(); });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);
}

// The renderer_ member dies before the base class destroys the child windows, so the grid has to
// let go of the model and the renderer in this body. The pushed handler must go here too, as a
// window may not be destroyed with one still on it.
GaugeTreePanel::~GaugeTreePanel()
{
    aboutToResetConnection_.disconnect();
    resetConnection_.disconnect();
    if (wxWindow* rows = grid_->viewport())
        rows->PopEventHandler(true);
    selectionConnection_.disconnect();
    grid_->detachModel();
    grid_->setCellRenderer(static_cast<gw::IGridCellRenderer*>(nullptr));
}

// pageId_ survives the change, so the new setup shows the page of the same id if it has one. A
// setup that is not a SetupModel makes the cast null, and setPage() then leaves the grid empty.
void GaugeTreePanel::setSetup(std::shared_ptr<Setup> setup)
{
    selectionConnection_.disconnect();
    {
        const GaugeTreeFlag syncing(syncing_);
        grid_->detachModel();
    }
    model_ = nullptr;
    setupModel_ = std::dynamic_pointer_cast<SetupModel>(setup);
    // Moved only after the cast above has read it.
    AppPanel::setSetup(std::move(setup));
    setPage(pageId_);
}

ScreenPage* GaugeTreePanel::currentPage() const
{
    Screen* screen = setupModel_ ? dynamic_cast<Screen*>(&setupModel_->screen()) : nullptr;
    return screen != nullptr ? screen->page(pageId_) : nullptr;
}

// There is no early return for an unchanged id: setSetup() relies on a full rebinding with the
// same one.
void GaugeTreePanel::setPage(uint16_t pageId)
{
    selectionConnection_.disconnect();
    aboutToResetConnection_.disconnect();
    resetConnection_.disconnect();
    // Letting go of the old rows is no choice of the user's.
    const GaugeTreeFlag syncing(syncing_);
    pageId_ = pageId;
    grid_->detachModel();
    grid_->setModel(nullptr);
    // The grid drops its pointer before the renderer is destroyed on the next line.
    grid_->setCellRenderer(static_cast<gw::IGridCellRenderer*>(nullptr));
    renderer_.reset();
    // A page that is not there leaves nothing for the commands either.
    model_ = nullptr;
    ScreenPage* page = currentPage();
    if (page == nullptr) {
        // Without a model the names need a width of 0, so the panel gives back the room the last
        // page took.
        fitToNames();
        return;
    }
    model_ = &page->gaugeModel();
    GaugeModel* model = model_.get();
    if (model == nullptr)
        return;
    renderer_ = std::make_unique<GaugeModelCellRenderer>(*model, gaugeTreeIcons());
    grid_->setCellRenderer(renderer_.get());
    grid_->setModel(model);
    // Made after the grid's own: the grid has redone its rows when the reset ends here.
    aboutToResetConnection_ = grid_->tree().aboutToReset.connect(this, [this] { rebuilding_ = true; });
    // Until this signal rebuilding_ holds back what the grid does to its own selection; then the
    // page's selection is laid over the new rows.
    resetConnection_ = grid_->tree().reset.connect(this, [this] {
        rebuilding_ = false;
        showSelection(selection().modelSelection());
    });
    GaugeSelection& shared = model->selection();
    selectionConnection_ = shared.selectionChanged.connect(
        this, [this](const zarn::ModelSelection& selection) { showSelection(selection); });
    // The signal tells only of later changes, so the selection the page already has is shown once
    // by hand.
    showSelection(shared.modelSelection());
    fitToNames();
}

// The widest row wins: where its text starts, plus the icon room, plus the text. At 100% scaling a
// text that starts at 20 and is 90 wide needs 20 + 24 + 90 = 134. The result is 0 without a model.
int GaugeTreePanel::namesWidth() const
{
    wxClientDC dc(grid_);
    dc.SetFont(grid_->GetFont());
    const zarn::ModelProxyTree& rows = grid_->tree();
    const int count = grid_->model() != nullptr ? rows.rowCount(zarn::ModelIndex::invalid()) : 0;
    // Room for the 16-pixel icon and the spacing round it.
    const int iconRoom = FromDIP(16 + 8);
    int width = 0;
    for (int row = 0; row < count; ++row) {
        // Only the left edge of the text is read from this made-up cell, so its size does not
        // enter the result.
        const wxRect cell(0, 0, 10000, 20);
        const int start = grid_->textRect(grid_->contentRect(cell, zarn::ModelIndex(row, 0))).x;
        width = std::max(width, start + iconRoom + gw::cellTextWidth(dc, grid_->cellText(row, 0)));
    }
    // The column's title stays whole too, beside the list's scroll bar.
    if (grid_->model() != nullptr) {
        const wxString title = gw::toWx(grid_->model()->columnHeaderText(0, zarn::ModelIndex::invalid()));
        width = std::max(width, dc.GetTextExtent(title).x + FromDIP(2 * 4) +
                                    wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    }
    return width;
}

void GaugeTreePanel::fitToNames()
{
    const int width = namesWidth();
    // Rows come and go often; an unchanged width must not start a new layout of the parent each
    // time.
    if (width == GetMinSize().x)
        return;
    SetMinSize(wxSize(width, -1));
    // Posted, not sent: the parent lays out later, once the model's signal has been handled.
    PostSizeEventToParent();
}

GaugeSelection& GaugeTreePanel::selection()
{
    if (GaugeModel* model = model_.get())
        return model->selection();
    // One object for all panels without a model, so the commands below need no null check.
    static GaugeSelection unbound;
    return unbound;
}

// A user's selection comes back here through the page's signal; the comparison ends that round
// trip when the grid already shows it.
void GaugeTreePanel::showSelection(const zarn::ModelSelection& selection)
{
    if (grid_->secondarySelection() == selection)
        return;
    const GaugeTreeFlag syncing(syncing_);
    grid_->setBaseSelection(selection);
}

// Carries the user's own selection to the page. One set by showSelection() stops at syncing_, and
// one made outside a mouse or key event stops at inGesture_.
void GaugeTreePanel::onGridSelectionChanged(const zarn::ModelSelection& rows)
{
    // The grid also changes its selection when its rows are rebuilt.
    if (syncing_ || rebuilding_ || !inGesture_ || model_.get() == nullptr)
        return;
    selection().setModelSelection(rows);
}

const std::vector<const char*>& GaugeTreePanel::contextMenuKeys()
{
    static const std::vector<const char*> keys{
        "actions/editCut", "actions/editCopy", "actions/editPaste",  "actions/editDelete",   "",
        "actions/group",   "actions/ungroup",  "",                   "actions/raise",        "actions/lower",
        "actions/raiseToTop", "actions/lowerToBottom"};
    return keys;
}

void GaugeTreePanel::fillContextMenu(gw::MenuPopup& menu, int, wxContextMenuEvent&)
{
    frame::appendActionEntries(menu, contextMenuKeys());
}

// --- commands: all on the shown page's selection ---

void GaugeTreePanel::selectAll() { selection().selectAll(); }

void GaugeTreePanel::selectNone()
{
    gw::DragEventHandler::instance().endDrag(true);
    selection().clear();
}

void GaugeTreePanel::cut()
{
    // The copy has to come first, as the delete takes away what it would copy.
    selection().copySelection();
    selection().deleteSelected();
}

void GaugeTreePanel::copy() { selection().copySelection(); }
void GaugeTreePanel::paste() { selection().paste(); }
bool GaugeTreePanel::deleteSelection() { return selection().deleteSelected(); }
void GaugeTreePanel::group() { selection().groupSelection(); }
void GaugeTreePanel::ungroup() { selection().ungroupSelection(); }
void GaugeTreePanel::raise() { selection().raiseSelection(); }
void GaugeTreePanel::lower() { selection().lowerSelection(); }
void GaugeTreePanel::raiseToTop() { selection().raiseSelectionToTop(); }
void GaugeTreePanel::lowerToBottom() { selection().lowerSelectionToBottom(); }

// Works on the page itself, whatever is selected, and does nothing without a page.
void GaugeTreePanel::screenClear()
{
    if (ScreenPage* page = currentPage())
        page->clear();
}

bool GaugeTreePanel::canCut() { return !selection().isEmpty(); }
bool GaugeTreePanel::canCopy() { return !selection().isEmpty(); }
bool GaugeTreePanel::canPaste() { return selection().canPaste(); }
bool GaugeTreePanel::canDelete() { return !selection().isEmpty(); }
// One gauge makes no group: a size of 1 answers false, 2 answers true.
bool GaugeTreePanel::canGroup() { return selection().size() >= 2; }
bool GaugeTreePanel::canUngroup() { return selection().anyGroup(); }
bool GaugeTreePanel::canRaise() { return selection().canRaise(); }
bool GaugeTreePanel::canLower() { return selection().canLower(); }
bool GaugeTreePanel::canRaiseToTop() { return selection().canRaiseToTop(); }
bool GaugeTreePanel::canLowerToBottom() { return selection().canLowerToBottom(); }

} // namespace vantic::design
