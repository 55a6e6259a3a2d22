#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"

#include <wx/sizer.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/model/ModelProxySort.h"

namespace zarn::gui::wx {

namespace {
} // namespace

HeaderView* GridHeader::connectSort(ModelProxySort&)
{
    return nullptr;
}

GridHeader* GridHeader::create(AbstractGrid& grid)
{
    auto* header = new HeaderView(&grid);
    auto* adapter = new HeaderViewGridAdapter(grid, *header);
    header->setModel(grid.model());
    if (auto* modelGrid = dynamic_cast<AbstractModelGrid*>(&grid))
        modelGrid->modelChanged().connect(adapter, &HeaderViewGridAdapter::setModel);
    grid.setColumnHeader(static_cast<GridHeader*>(adapter));
    return adapter;
}

HeaderViewGridAdapter::HeaderViewGridAdapter(AbstractGrid& grid, HeaderView& header)
    : grid_(&grid), header_(&header)
{
    auto* panel = new HeaderViewGridAdapterPanel(&grid);
    panel_ = panel;
    if (header.GetParent() != panel) {
        if (wxSizer* sizer = header.GetContainingSizer())
            sizer->Detach(&header);
        header.Reparent(panel);
    }
    panel->SetSize(header.GetSize());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(&header, 1, wxEXPAND, 0);
    // The panel's colour shows through as a line under the header.
    sizer->AddSpacer(panel->FromDIP(2));
    panel->setBackgroundColour(SmartColour(SystemColour::ButtonShadow));
    panel->SetSizer(sizer);
    AbstractGrid* target = &grid;
    header.columnResized.connect(target, [target](int column, int width) {
        target->resizeColumnFromHeader(column, static_cast<float>(width));
    });
}

HeaderViewGridAdapter::~HeaderViewGridAdapter() = default;

void HeaderViewGridAdapter::setModel(Model* model)
{
    if (HeaderView* header = header_.get())
        header->setModel(model);
}

wxSize HeaderViewGridAdapter::size() const
{
    const HeaderViewGridAdapterPanel* panel = panel_.get();
    return panel != nullptr ? panel->GetSize() : wxSize();
}

void HeaderViewGridAdapter::setRect(const wxRect& rect)
{
    if (HeaderViewGridAdapterPanel* panel = panel_.get())
        panel->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_AUTO);
}

int HeaderViewGridAdapter::count() const
{
    const HeaderView* header = header_.get();
    return header != nullptr ? header->GetItemCount() : 0;
}

void HeaderViewGridAdapter::setItemSize(int column, float size)
{
    // The header ignores widths it has and widths it is reporting itself.
    if (HeaderView* header = header_.get())
        header->setColumnWidth(column, static_cast<int>(size));
}

void HeaderViewGridAdapter::setUniformSize(float size)
{
    HeaderView* header = header_.get();
    if (header == nullptr)
        return;
    for (int i = 0; i < header->GetItemCount(); ++i)
        header->setColumnWidth(i, static_cast<int>(size));
}

void HeaderViewGridAdapter::setScrollOffset(int offset)
{
    HeaderView* header = header_.get();
    if (header == nullptr)
        return;
    // The control keeps the negative of the grid's offset; an unchanged
    // offset still repaints.
    header->SetScrollOffset(offset);
    header->Refresh(true);
}

void HeaderViewGridAdapter::setAlignment(int column, int alignment)
{
    HeaderView* header = header_.get();
    if (header == nullptr)
        return;
    ZarnWxHeaderItem item;
    item.mask = ZARNWX_HEADER_MASK_FORMAT;
    if ((alignment & 1) != 0)
        item.format = ZARNWX_HEADER_FORMAT_CENTRE;
    else if ((alignment & 2) != 0)
        item.format = ZARNWX_HEADER_FORMAT_RIGHT;
    else
        item.format = ZARNWX_HEADER_FORMAT_LEFT;
    header->SetItem(column, item);
}

HeaderView* HeaderViewGridAdapter::connectSort(ModelProxySort& sortProxy)
{
    HeaderView* header = header_.get();
    if (header == nullptr)
        return nullptr;
    header->enableClickSorting();
    // The proxy's state first, so that showing it does not sort again.
    const ModelSortMode mode = sortProxy.sortMode();
    header->setSortIndicator(sortProxy.sortColumn(),
                             mode == ModelSortMode::Ascending || mode == ModelSortMode::Descending
                                 ? mode
                                 : ModelSortMode::None);
    return tieSort(sortProxy);
}

HeaderView* HeaderViewGridAdapter::tieSort(ModelProxySort& sortProxy)
{
    HeaderView* header = header_.get();
    if (header == nullptr)
        return nullptr;
    header->enableClickSorting();
    // The open editor closes with its value kept before the proxy takes the
    // new order: committed afterwards, the edited row would map through the
    // new order to another source row.
    if (AbstractGrid* grid = grid_.get()) {
        ModelEditorHost* host = grid;
        header->sortModeChanged.connect(grid, [host] { host->closeEditor(CloseEditorAction::Commit); });
    }
    header->sortModeChanged.connect(&sortProxy, &ModelProxySort::setSort);
    return header;
}

} // namespace zarn::gui::wx
