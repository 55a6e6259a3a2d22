#include "zarn/gui/wx/grid/AbstractTreeGrid.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/wupdlock.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/support/ExplorerTheme.h"

namespace zarn::gui::wx {

AbstractTreeGrid::AbstractTreeGrid(wxWindow* parent, long style) : AbstractModelGrid(parent, style)
{
    init();
}

AbstractTreeGrid::AbstractTreeGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis, long style)
    : AbstractModelGrid(parent, columnAxis, rowAxis, style)
{
    init();
}

AbstractTreeGrid::~AbstractTreeGrid()
{
    // The grid lets go of the proxy before the proxy goes.
    detachModel();
}

void AbstractTreeGrid::init()
{
    viewModel_ = &tree_;
    updateRowHeight();
    applyExplorerTheme(this);
    expanderSize_ = treeGlyphSize(this);
    indentStep_ = FromDIP(indentStepDip);
    expanderMargin_ = FromDIP(expanderMarginDip);
    expanderGap_ = FromDIP(expanderGapDip);
}

void AbstractTreeGrid::setModel(Model* model)
{
    if (model == tree_.source() && AbstractModelGrid::model() == viewModel_)
        return;
    tree_.setSource(model);
    bindView();
}

void AbstractTreeGrid::setViewProxy(ModelProxy* proxy)
{
    if (proxy == viewModel_ || (proxy == nullptr && viewModel_ == &tree_))
        return;
    detachModel();
    if (proxy != nullptr) {
        proxy->setSource(&tree_);
        viewModel_ = proxy;
    } else {
        viewModel_ = &tree_;
    }
    bindView();
}

void AbstractTreeGrid::bindView()
{
    AbstractModelGrid::setModel(tree_.source() != nullptr ? viewModel_ : nullptr);
    tree_.notifySelectionReset();
}

ModelIndex AbstractTreeGrid::toTree(const ModelIndex& viewIndex) const
{
    return viewModel_ == &tree_ ? viewIndex : viewModel_->mapTo(viewIndex, &tree_);
}

ModelIndex AbstractTreeGrid::fromTree(const ModelIndex& treeIndex) const
{
    return viewModel_ == &tree_ ? treeIndex : viewModel_->mapFrom(&tree_, treeIndex);
}

void AbstractTreeGrid::setTreeExpanded(const ModelIndex& treeIndex, bool expanded)
{
    if (!treeIndex.isValid() || !tree_.isValidIndex(treeIndex))
        return;
    const bool changed = expanded ? tree_.expand(treeIndex) : tree_.collapse(treeIndex);
    if (!changed)
        return;
    const GuardedPtr<AbstractTreeGrid> alive(this);
    if (expanded)
        showChildren(treeIndex);
    if (alive)
        notifyExpanded(treeIndex, expanded);
}

void AbstractTreeGrid::setExpanded(const ModelIndex& viewIndex, bool expanded)
{
    setTreeExpanded(toTree(viewIndex), expanded);
}

bool AbstractTreeGrid::isExpanded(const ModelIndex& viewIndex) const
{
    const ModelIndex treeIndex = toTree(viewIndex);
    return treeIndex.isValid() && tree_.isExpanded(treeIndex);
}

bool AbstractTreeGrid::isExpandedRootIndex(const ModelIndex& rootIndex) const
{
    const ModelIndex treeIndex = tree_.mapFromBase(rootIndex);
    return treeIndex.isValid() && tree_.isExpanded(treeIndex);
}

int AbstractTreeGrid::depth(const ModelIndex& viewIndex) const
{
    const ModelIndex treeIndex = toTree(viewIndex);
    if (!treeIndex.isValid() || treeIndex.signedColumn() > 0)
        return 0;
    return tree_.depth(treeIndex);
}

void AbstractTreeGrid::expandAll(bool expanded)
{
    tree_.expandAll(expanded);
}

void AbstractTreeGrid::expandToRootIndex(const ModelIndex& rootIndex, bool expanded)
{
    tree_.expandToBaseIndex(rootIndex);
    setTreeExpanded(tree_.mapFromBase(rootIndex), expanded);
}

void AbstractTreeGrid::toggle(const ModelIndex& treeIndex)
{
    if (!treeIndex.isValid() || !tree_.isValidIndex(treeIndex) || !tree_.hasChildren(treeIndex))
        return;
    tree_.toggleExpanded(treeIndex);
    const bool expanded = tree_.isExpanded(treeIndex);
    const GuardedPtr<AbstractTreeGrid> alive(this);
    if (expanded)
        showChildren(treeIndex);
    if (alive)
        notifyExpanded(treeIndex, expanded);
}

void AbstractTreeGrid::notifyExpanded(const ModelIndex& treeIndex, bool expanded)
{
    if (expandedChanged_.impl()->liveSlotCount() == 0)
        return;
    expandedChanged_.emit(fromTree(treeIndex), expanded);
}

void AbstractTreeGrid::showChildren(const ModelIndex& treeIndex)
{
    Model* source = tree_.source();
    if (source == nullptr)
        return;
    const ModelIndex item = tree_.mapToSource(treeIndex);
    const int children = source->rowCount(item);
    if (children <= 0)
        return;
    const ModelIndex last = fromTree(tree_.mapFromSource(source->index(children - 1, 0, item)));
    const ModelIndex self = fromTree(ModelIndex(treeIndex.row(), 0));
    // Without the layout up to date the rows to scroll to are not there yet.
    relayout();
    wxWindowUpdateLocker noFlicker(this);
    if (last.isValid())
        ensureVisible(ModelIndex(last.row(), 0));
    if (self.isValid())
        ensureVisible(self);
}

void AbstractTreeGrid::expandAncestors(const ModelSelection& baseSelection)
{
    for (const ModelIndex& index : baseSelection)
        tree_.expandToBaseIndex(index);
}

void AbstractTreeGrid::setBaseSelection(const ModelSelection& selection)
{
    expandAncestors(selection);
    AbstractModelGrid::setBaseSelection(selection);
}

void AbstractTreeGrid::setSelectionFrom(const ModelSelection& selection, const Model* source)
{
    if (source != nullptr && source == tree_.baseModel(modelRoot()))
        expandAncestors(selection);
    AbstractModelGrid::setSelectionFrom(selection, source);
}

void AbstractTreeGrid::ensureBaseIndexVisible(const ModelIndex& baseIndex)
{
    tree_.expandToBaseIndex(baseIndex);
    AbstractModelGrid::ensureBaseIndexVisible(baseIndex);
}

void AbstractTreeGrid::onSideKeyInSingleColumn(const ModelIndex& index, bool forward)
{
    setExpanded(index, forward);
}

wxRect AbstractTreeGrid::contentRect(const wxRect& rect, const ModelIndex& index) const
{
    const int indent = depth(index) * indentStep_;
    wxRect moved = rect;
    moved.x += indent;
    moved.width = std::max(0, moved.width - indent);
    return moved;
}

wxRect AbstractTreeGrid::expanderRect(const wxRect& content) const
{
    return wxRect(content.x + expanderMargin_, content.y + std::max(0, (content.height - expanderSize_.y) / 2),
                  expanderSize_.x, expanderSize_.y);
}

wxRect AbstractTreeGrid::textRect(const wxRect& content) const
{
    const int shift = expanderSize_.x + expanderMargin_ + expanderGap_ - 1;
    wxRect text = content;
    text.x += shift;
    text.width = std::max(0, text.width - shift);
    return text;
}

wxRect AbstractTreeGrid::cellRectangle(int row, int column) const
{
    wxRect rect = AbstractModelGrid::cellRectangle(row, column);
    if (column != 0 || model() == nullptr)
        return rect;
    return textRect(contentRect(rect, ModelIndex(row, 0)));
}

void AbstractTreeGrid::dropIndicatorRect(wxRect& out, const wxRect& cell, const ModelIndex& index) const
{
    out = contentRect(cell, ModelIndex(index.row(), 0));
}

void AbstractTreeGrid::drawIndentBackground(wxDC& dc, const wxRect& rect, const wxColour& background)
{
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void AbstractTreeGrid::drawExpander(wxDC& dc, const wxRect& rect, bool expanded)
{
    drawTreeGlyph(viewport() != nullptr ? static_cast<wxWindow*>(viewport()) : this, dc, rect,
                  expanded ? static_cast<int>(wxCONTROL_EXPANDED) : 0);
}

void AbstractTreeGrid::drawCell(GridCellRenderInfo& info)
{
    if (info.column != 0 || model() == nullptr || info.dc == nullptr) {
        AbstractModelGrid::drawCell(info);
        return;
    }
    const wxRect content = contentRect(info.cellRect, ModelIndex(info.row, 0));
    if (content.width <= 0)
        return;
    const wxRect glyph = expanderRect(content);
    const wxRect text = textRect(content);
    cellColours(info, info.background, info.text);
    const ModelIndex treeIndex = toTree(ModelIndex(info.row, 0));
    const bool hasExpander = treeIndex.isValid() && tree_.hasChildren(treeIndex);
    const bool expanded = hasExpander && tree_.isExpanded(treeIndex);
    if (text.width > 0) {
        drawIndentBackground(*info.dc, wxRect(info.cellRect.x, info.cellRect.y, text.x - info.cellRect.x,
                                              info.cellRect.height),
                             info.background);
        if (hasExpander)
            drawExpander(*info.dc, glyph, expanded);
    }
    info.cellRect = text;
    info.rect = text;
    AbstractModelGrid::drawCell(info);
}

wxRect AbstractTreeGrid::editorRect(GridCellRenderInfo& info)
{
    if (info.column == 0 && model() != nullptr) {
        info.cellRect = textRect(contentRect(info.cellRect, ModelIndex(info.row, 0)));
        info.rect = info.cellRect;
    }
    return AbstractModelGrid::editorRect(info);
}

void AbstractTreeGrid::onCellClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractTreeGrid> alive(this);
    AbstractModelGrid::onCellClicked(event);
    if (!alive || model() == nullptr || event.column != 0 || event.row < 0)
        return;
    const wxRect content = contentRect(cellContentRect(event.row, 0), ModelIndex(event.row, 0));
    wxRect hit = expanderRect(content);
    hit.Inflate(kExpanderHitSlop);
    if (hit.Contains(event.x, event.y))
        toggle(toTree(ModelIndex(event.row, 0)));
}

void AbstractTreeGrid::onCellDoubleClicked(GridCellEvent& event)
{
    const GuardedPtr<AbstractTreeGrid> alive(this);
    const Model* before = model();
    AbstractModelGrid::onCellDoubleClicked(event);
    if (!alive || before == nullptr || model() != before || !toggleOnActivate_ || event.row < 0)
        return;
    toggle(toTree(ModelIndex(event.row, 0)));
}

TreeGrid::TreeGrid(wxWindow* parent, long style) : AbstractTreeGrid(parent, style) {}

TreeGrid::~TreeGrid() = default;

} // namespace zarn::gui::wx
