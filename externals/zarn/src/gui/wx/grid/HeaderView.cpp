#include "zarn/gui/wx/grid/HeaderView.h"

#include <wx/tooltip.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/support/ExplorerTheme.h"
#include "zarn/model/ModelSelection.h"

namespace zarn::gui::wx {

ModelSortMode toModelSortMode(ZarnWxHeaderSort sort) noexcept
{
    switch (sort) {
    case ZARNWX_HEADER_SORT_ASCENDING:
        return ModelSortMode::Ascending;
    case ZARNWX_HEADER_SORT_DESCENDING:
        return ModelSortMode::Descending;
    default:
        return ModelSortMode::None;
    }
}

ZarnWxHeaderSort toHeaderSort(ModelSortMode mode) noexcept
{
    switch (mode) {
    case ModelSortMode::Ascending:
        return ZARNWX_HEADER_SORT_ASCENDING;
    case ModelSortMode::Descending:
        return ZARNWX_HEADER_SORT_DESCENDING;
    default:
        return ZARNWX_HEADER_SORT_NONE;
    }
}

HeaderView::HeaderView(wxWindow* parent, int, int)
{
    Create(parent, wxS("headerCtrl"));
    Bind(wxEVT_SIZE, &HeaderView::onSize, this);
    Bind(zarnwxEVT_HEADER_BEGIN_TRACK, &HeaderView::onBeginTrack, this);
    Bind(zarnwxEVT_HEADER_TRACK, &HeaderView::onTrack, this);
    Bind(zarnwxEVT_HEADER_END_TRACK, &HeaderView::onEndTrack, this);
    Bind(zarnwxEVT_HEADER_CLICK, &HeaderView::onClick, this);
    Bind(zarnwxEVT_HEADER_RIGHT_CLICK, &HeaderView::onRightClick, this);
    Bind(wxEVT_MOTION, &HeaderView::onMotion, this);
    if (isDarkTheme()) {
        applyExplorerTheme(this);
        SetBackgroundColour(systemColour(SystemColour::Window));
        SetForegroundColour(systemColour(SystemColour::WindowText));
    }
}

HeaderView::~HeaderView() { modelConnection_.disconnect(); }

void HeaderView::setModel(Model* model)
{
    modelConnection_.disconnect();
    modelConnection_ = SignalConnection();
    model_ = model;
    if (!model_.isValid()) {
        while (GetItemCount() >= 1 && RemoveFirstItem()) {
        }
        return;
    }
    Refresh();
    Update();
    // Changed cells: only a heading that changed repaints (its write asks
    // for it); a reset repaints the whole header.
    modelConnection_ = model_->selectionChanged.connect(this, [this](const ModelSelection& cells, const Model*) {
        if (cells.isEmpty())
            Refresh();
        else
            refreshItems();
    });
}

void HeaderView::Refresh(bool eraseBackground, const wxRect* rect)
{
    refreshItems();
    ZarnWxHeaderCtrl::Refresh(eraseBackground, rect);
}

void HeaderView::refreshItems()
{
    Model* model = model_.get();
    if (model == nullptr)
        return;
    const int columns = model->columnCount(ModelIndex::invalid());
    const int items = GetItemCount();
    for (int j = 0; j < items && j < columns; ++j) {
        const wxString name = toWx(model->columnHeaderText(j, ModelIndex::invalid()));
        ZarnWxHeaderItem current;
        current.mask = ZARNWX_HEADER_MASK_TEXT;
        // Unchanged texts are not written again: every write asks for a repaint.
        if (!GetItem(j, current) || wxString(current.text) != name)
            SetItemText(j, name);
    }
    for (int j = items; j < columns; ++j)
        InsertItem(j, toWx(model->columnHeaderText(j, ModelIndex::invalid())));
    // Items of columns the model no longer has would stand over nothing.
    while (GetItemCount() > columns && RemoveLastItem()) {
    }
}

void HeaderView::announceSort(int column, ZarnWxHeaderSort sort)
{
    GuardedPtr<HeaderView> self(this);
    sortChanged.emit(column, sort);
    if (self)
        sortModeChanged.emit(column, toModelSortMode(sort));
}

void HeaderView::setSortIndicator(int column, ZarnWxHeaderSort sort)
{
    const ZarnWxHeaderSort mark = toHeaderSort(toModelSortMode(sort));
    if (GetSortIndicator(column) == mark)
        return;
    SetSortColumn(column, mark);
    announceSort(column, mark);
}

void HeaderView::setInitialSortOrder(int column, ModelSortMode order)
{
    initialSortOrders_[column] = toModelSortMode(toHeaderSort(order));
}

ModelSortMode HeaderView::initialSortOrder(int column) const
{
    auto it = initialSortOrders_.find(column);
    return it != initialSortOrders_.end() ? it->second : ModelSortMode::None;
}

void HeaderView::setColumnWidth(int column, int width)
{
    if (settingWidth_ || width == GetItemWidth(column))
        return;
    settingWidth_ = true;
    SetItemWidth(column, width);
    GuardedPtr<HeaderView> self(this);
    columnResized.emit(column, width);
    if (self)
        settingWidth_ = false;
}

void HeaderView::fitLastColumn()
{
    const bool froze = !IsFrozen();
    if (froze)
        Freeze();
    const int width = GetClientSize().x;
    const int count = GetItemCount();
    int column = -1;
    int newWidth = 0;
    if (count == 1) {
        column = 0;
        newWidth = width;
    } else if (count > 1) {
        int others = 0;
        for (int i = 0; i < count - 1; ++i)
            others += GetItemWidth(i);
        column = count - 1;
        newWidth = std::max(1, width - others);
    }
    if (column >= 0)
        SetItemWidth(column, newWidth);
    if (froze)
        Thaw();
    if (column >= 0)
        columnResized.emit(column, newWidth);
}

void HeaderView::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (stretchLastColumn)
        fitLastColumn();
}

void HeaderView::onBeginTrack(ZarnWxHeaderEvent&)
{
    tracking_ = true;
    if (stretchLastColumn)
        fitLastColumn();
}

void HeaderView::onTrack(ZarnWxHeaderEvent& event) { columnResized.emit(event.column, GetItemWidth(event.column)); }

void HeaderView::onEndTrack(ZarnWxHeaderEvent& event)
{
    tracking_ = false;
    GuardedPtr<HeaderView> self(this);
    columnResized.emit(event.column, GetItemWidth(event.column));
    if (self && stretchLastColumn)
        fitLastColumn();
}

void HeaderView::onClick(ZarnWxHeaderEvent& event)
{
    const int column = event.column;
    GuardedPtr<HeaderView> self(this);
    if (clickSorting_ && (sortableColumn < 0 || sortableColumn == column)) {
        ModelSortMode first = initialSortOrder(column);
        if (first == ModelSortMode::None)
            first = ModelSortMode::Ascending;
        ZarnWxHeaderSort next = ZARNWX_HEADER_SORT_NONE;
        switch (GetSortIndicator(column)) {
        case ZARNWX_HEADER_SORT_NONE:
            next = toHeaderSort(first);
            break;
        case ZARNWX_HEADER_SORT_ASCENDING:
            next = first == ModelSortMode::Ascending ? ZARNWX_HEADER_SORT_DESCENDING : ZARNWX_HEADER_SORT_NONE;
            break;
        default:
            break;
        }
        SetSortColumn(column, next);
        announceSort(column, next);
    }
    if (self)
        columnClicked.emit(column);
}

void HeaderView::onRightClick(ZarnWxHeaderEvent& event) { columnRightClicked.emit(event.column); }

void HeaderView::onMotion(wxMouseEvent& event)
{
    event.Skip();
    Model* model = model_.get();
    if (model == nullptr)
        return;
    const int column = HitTest(event.GetPosition());
    const wxString tip =
        column >= 0 ? toWx(model->columnHeaderValue(ModelIndex(0, column), kToolTipRole).toString()) : wxString();
    if (tip != GetToolTipText())
        SetToolTip(tip);
}

} // namespace zarn::gui::wx
