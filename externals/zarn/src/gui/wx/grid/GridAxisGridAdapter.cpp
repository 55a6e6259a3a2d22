#include "zarn/gui/wx/grid/GridAxisGridAdapter.h"

#include <algorithm>
#include <utility>

#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/GuardedScopedFlag.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGrid.h"

namespace zarn::gui::wx {

namespace {

int metric(wxSystemMetric which, const wxWindow* window)
{
    return std::max(0, wxSystemSettings::GetMetric(which, window));
}

// Pixels per scroll unit, never 0.
wxSize scrollUnit(const AbstractGrid& grid)
{
    int x = 0;
    int y = 0;
    grid.GetScrollPixelsPerUnit(&x, &y);
    return wxSize(std::max(x, 1), std::max(y, 1));
}

} // namespace

GridAxisGridAdapterBase::GridAxisGridAdapterBase(AbstractGrid& mainGrid, AbstractGrid& headerGrid, int orientation)
    : mainGrid_(&mainGrid), headerGrid_(&headerGrid), orientation_(orientation)
{
    auto* panel = new wxPanel(&mainGrid, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                              wxASCII_STR("panel"));
    panel_ = panel;
    headerGrid.Reparent(panel);
    headerGrid.SetSize(0, 0, -1, wxDefaultCoord);
    // The sizer stays empty: the header grid is placed by hand, so that its
    // bars fall outside the panel.
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    panel->Bind(wxEVT_SIZE, &GridAxisGridAdapterBase::onPanelSize, this);

    headerGrid.scrolled().connect(this, &GridAxisGridAdapterBase::onHeaderScrolled);
    if (isColumnHeader()) {
        headerGrid.columnResized().connect(this, &GridAxisGridAdapterBase::onHeaderCellResized);
        headerGrid.rowResized().connectN(this, &GridAxisGridAdapterBase::resync, Arity<0>{});
    } else {
        headerGrid.rowResized().connect(this, &GridAxisGridAdapterBase::onHeaderCellResized);
        headerGrid.columnResized().connectN(this, &GridAxisGridAdapterBase::resync, Arity<0>{});
    }

    // Header mode: no bars, no selection, no editors.
    headerGrid.hideScrollbars();
    headerGrid.setSelectionMode(AbstractModelGrid::kSelectNone);
    headerGrid.setEditTriggers(0);
    layoutAxisGrid();
    resync();
}

GridAxisGridAdapterBase::~GridAxisGridAdapterBase()
{
    // The grids may outlive the adapter: their signals must find no slot.
    if (AbstractGrid* header = headerGrid_.get()) {
        header->scrolled().disconnectReceiver(this);
        header->columnResized().disconnectReceiver(this);
        header->rowResized().disconnectReceiver(this);
    }
    if (wxPanel* panel = panel_.get())
        panel->Unbind(wxEVT_SIZE, &GridAxisGridAdapterBase::onPanelSize, this);
}

gui::GridAxis& GridAxisGridAdapterBase::headerAxis(AbstractGrid& grid) const
{
    return isColumnHeader() ? grid.columnAxis() : grid.rowAxis();
}

wxSize GridAxisGridAdapterBase::size() const
{
    const wxPanel* panel = panel_.get();
    return panel != nullptr ? panel->GetSize() : wxSize();
}

void GridAxisGridAdapterBase::setRect(const wxRect& rect)
{
    if (wxPanel* panel = panel_.get())
        panel->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_AUTO);
}

int GridAxisGridAdapterBase::count() const
{
    AbstractGrid* header = headerGrid_.get();
    return header != nullptr ? headerAxis(*header).count() : 0;
}

void GridAxisGridAdapterBase::setItemSize(int index, float size)
{
    AbstractGrid* header = headerGrid_.get();
    if (header == nullptr || index < 0 || index >= headerAxis(*header).count())
        return;
    {
        // The header grid reports the size back; the main grid has it already.
        const GuardedScopedFlag scope(*this, syncing_, true);
        copyResizable();
        if (isColumnHeader())
            header->setColWidth(index, size);
        else
            header->setRowSize(index, size);
    }
    layoutAxisGrid();
}

void GridAxisGridAdapterBase::setUniformSize(float size)
{
    AbstractGrid* header = headerGrid_.get();
    if (header == nullptr)
        return;
    {
        const GuardedScopedFlag scope(*this, syncing_, true);
        copyResizable();
        gui::GridAxis& axis = headerAxis(*header);
        if (!isColumnHeader() && axis.isUniform()) {
            // Keeps the header's scroll unit at its row height.
            header->setRowHeight(size);
        } else if (axis.isUniform()) {
            axis.setSize(size);
        } else {
            for (int i = 0; i < axis.count(); ++i)
                axis.setItemSize(i, size);
        }
        header->relayout();
        header->refreshAll();
    }
    layoutAxisGrid();
}

void GridAxisGridAdapterBase::setScrollOffset(int offset)
{
    AbstractGrid* header = headerGrid_.get();
    if (header == nullptr)
        return;
    const GuardedScopedFlag scope(*this, syncing_, true);
    const wxSize unit = scrollUnit(*header);
    if (isColumnHeader())
        header->Scroll(offset / unit.x, 0);
    else
        header->Scroll(0, offset / unit.y);
}

void GridAxisGridAdapterBase::onHeaderScrolled(int x, int y)
{
    AbstractGrid* main = mainGrid_.get();
    AbstractGrid* header = headerGrid_.get();
    if (syncing_ || main == nullptr || header == nullptr)
        return;
    // The signal gives scroll units of the header grid; the main grid may
    // count in other units.
    const wxSize headerUnit = scrollUnit(*header);
    const wxSize mainUnit = scrollUnit(*main);
    if (isColumnHeader())
        main->Scroll(x * headerUnit.x / mainUnit.x, -1);
    else
        main->Scroll(-1, y * headerUnit.y / mainUnit.y);
}

void GridAxisGridAdapterBase::onHeaderCellResized(int index, int size)
{
    AbstractGrid* main = mainGrid_.get();
    if (syncing_ || main == nullptr)
        return;
    const GuardedPtr<GridAxisGridAdapterBase> alive(this);
    if (isColumnHeader())
        main->resizeColumnFromHeader(index, static_cast<float>(size));
    else
        main->setRowSize(index, static_cast<float>(size));
    if (!alive)
        return;
    layoutAxisGrid();
    if (AbstractGrid* header = headerGrid_.get())
        header->refreshAll();
}

void GridAxisGridAdapterBase::copyResizable()
{
    AbstractGrid* main = mainGrid_.get();
    AbstractGrid* header = headerGrid_.get();
    if (main == nullptr || header == nullptr)
        return;
    const gui::GridAxis& from = headerAxis(*main);
    gui::GridAxis& to = headerAxis(*header);
    const int n = std::min(from.count(), to.count());
    for (int i = 0; i < n; ++i)
        to.setResizable(i, from.isResizable(i));
}

void GridAxisGridAdapterBase::layoutAxisGrid()
{
    wxPanel* panel = panel_.get();
    AbstractGrid* header = headerGrid_.get();
    if (panel == nullptr || header == nullptr)
        return;
    wxSize size = panel->GetClientSize();
    if (isColumnHeader())
        size.y = header->rowAxis().totalSize() + metric(wxSYS_HSCROLL_Y, header);
    else
        size.x = header->columnAxis().totalSize() + metric(wxSYS_VSCROLL_X, header);
    header->SetSize(0, 0, size.x, size.y);
}

void GridAxisGridAdapterBase::resync()
{
    wxPanel* panel = panel_.get();
    AbstractGrid* header = headerGrid_.get();
    if (panel == nullptr || header == nullptr)
        return;
    copyResizable();
    wxSize size = panel->GetSize();
    wxSize minimum(wxDefaultCoord, wxDefaultCoord);
    if (isColumnHeader())
        size.y = minimum.y = header->rowAxis().totalSize();
    else
        size.x = minimum.x = header->columnAxis().totalSize();
    // The main grid makes room for the header by its minimum size.
    panel->SetMinSize(minimum);
    panel->SetSize(size);
    layoutAxisGrid();
    if (AbstractGrid* main = mainGrid_.get())
        main->relayoutHeaders();
    panel->Refresh();
}

void GridAxisGridAdapterBase::onPanelSize(wxSizeEvent& event)
{
    event.Skip();
    layoutAxisGrid();
}

// GridAxisGridAdapter.

GridAxisGridAdapter::GridAxisGridAdapter(AbstractGrid& mainGrid, AbstractGrid& headerGrid, int orientation)
    : GridAxisGridAdapterBase(mainGrid, headerGrid, orientation)
{
}

GridAxisGridAdapter::~GridAxisGridAdapter()
{
    // The header grid may still show the proxy: it must let go first.
    if (auto* header = dynamic_cast<AbstractModelGrid*>(headerGrid()); header != nullptr && headerProxy_ &&
                                                                       header->model() == headerProxy_.get())
        header->detachModel();
}

ModelProxyHeader* GridAxisGridAdapter::createHeaderProxy(Model* model)
{
    auto proxy = std::make_unique<ModelProxyHeader>(orientation());
    proxy->setSource(model);
    if (auto* header = dynamic_cast<AbstractModelGrid*>(headerGrid()); header != nullptr && headerProxy_ &&
                                                                       header->model() == headerProxy_.get())
        header->detachModel();
    headerProxy_ = std::move(proxy);
    // Its rows or columns come and go with the model's: the header's extent follows.
    headerProxy_->selectionChanged.connect(this, [this] { resync(); });
    return headerProxy_.get();
}

void GridAxisGridAdapter::setModel(Model* model)
{
    if (headerProxy_)
        headerProxy_->setSource(model);
    resync();
}

GridAxisGridAdapter* GridAxisGridAdapter::create(AbstractGrid& mainGrid, int orientation)
{
    const bool columns = orientation != kRowHeader;
    orientation = columns ? kColumnHeader : kRowHeader;
    // No scroll styles: the header grid never shows bars of its own. No
    // border either, so that its cells line up with the main grid's.
    auto* headerGrid = new ModelGrid(&mainGrid, wxBORDER_NONE);
    auto* adapter = new GridAxisGridAdapter(mainGrid, *headerGrid, orientation);
    ModelProxyHeader* proxy = adapter->createHeaderProxy(mainGrid.model());
    headerGrid->setModel(proxy);
    headerGrid->setBackgroundColour(SmartColour(SystemColour::ButtonFace));
    headerGrid->setGridLineWidth(mainGrid.columnAxis().lineWidth());
    if (columns) {
        const float height = mainGrid.rowAxis().defaultSize();
        headerGrid->setRowHeight(height);
        adapter->setRect(wxRect(0, 0, wxDefaultCoord, static_cast<int>(height)));
    } else {
        const float width = mainGrid.columnAxis().defaultSize();
        adapter->setRect(wxRect(0, 0, static_cast<int>(width), wxDefaultCoord));
        headerGrid->setColWidth(0, width);
        // Row header and main grid show their rows alike.
        headerGrid->setAlternateRows(mainGrid.alternateRows());
        headerGrid->refreshAll();
    }

    if (auto* modelGrid = dynamic_cast<AbstractModelGrid*>(&mainGrid))
        modelGrid->modelChanged().connect(adapter, &GridAxisGridAdapter::setModel);
    if (columns)
        mainGrid.setColumnHeader(static_cast<GridHeader*>(adapter));
    else
        mainGrid.setRowHeader(static_cast<GridHeader*>(adapter));
    adapter->resync();
    return adapter;
}

// GenericGridAxisGridAdapter.

GenericGridAxisGridAdapter::~GenericGridAxisGridAdapter() = default;

} // namespace zarn::gui::wx
