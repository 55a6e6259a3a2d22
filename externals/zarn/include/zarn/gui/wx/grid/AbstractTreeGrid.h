#pragma once
// zarn::gui::wx::AbstractTreeGrid: the grid for tree models. It owns a
// ModelProxyTree and shows its flat list of visible rows, indents the first
// column by depth, draws the native expander in front of items with children
// and opens or closes items on clicks on the glyph, on activation and from
// code. A view proxy (a filter, say) may sit between the tree and the grid;
// the expansion calls then take that proxy's indexes.

#include <wx/gdicmn.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/model/ModelProxyTree.h"

namespace zarn::gui::wx {

class AbstractTreeGrid : public AbstractModelGrid {
public:
    static constexpr int indentStepDip = 10;
    static constexpr int expanderMarginDip = 3;
    static constexpr int expanderGapDip = 3;
    // How far around the glyph a click still toggles, in pixels.
    static constexpr int kExpanderHitSlop = 3;

    explicit AbstractTreeGrid(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL);
    AbstractTreeGrid(wxWindow* parent, gui::GridAxis* columnAxis, gui::GridAxis* rowAxis,
                     long style = wxHSCROLL | wxVSCROLL);
    ~AbstractTreeGrid() override;

    // The tree model; the grid shows it through its tree proxy.
    void setModel(Model* model) override;
    // Not owned; null removes it. The proxy's source becomes the tree proxy.
    void setViewProxy(ModelProxy* proxy);
    ModelProxyTree& tree() noexcept { return tree_; }
    const ModelProxyTree& tree() const noexcept { return tree_; }
    // The tree proxy, or the view proxy over it.
    Model* viewModel() const noexcept { return viewModel_; }

    // Indexes of the view model.
    virtual void setExpanded(const ModelIndex& viewIndex, bool expanded);
    virtual bool isExpanded(const ModelIndex& viewIndex) const;
    virtual int depth(const ModelIndex& viewIndex) const;
    virtual void expandAll(bool expanded);
    // Indexes of the bottom model: its ancestors open first.
    virtual void expandToRootIndex(const ModelIndex& rootIndex, bool expanded);
    virtual bool isExpandedRootIndex(const ModelIndex& rootIndex) const;
    // An index of the tree proxy.
    void toggle(const ModelIndex& treeIndex);

    // The cell rectangle moved right and narrowed by the row's indent.
    virtual wxRect contentRect(const wxRect& rect, const ModelIndex& index) const;
    // Where the glyph of a content rectangle goes, and where the text starts.
    wxRect expanderRect(const wxRect& content) const;
    wxRect textRect(const wxRect& content) const;

    bool toggleOnActivate() const noexcept { return toggleOnActivate_; }
    void setToggleOnActivate(bool on) noexcept { toggleOnActivate_ = on; }
    int indentStep() const noexcept { return indentStep_; }
    int expanderMargin() const noexcept { return expanderMargin_; }
    int expanderGap() const noexcept { return expanderGap_; }
    const wxSize& expanderSize() const noexcept { return expanderSize_; }
    // Index of the view model, whether it is now open.
    const Signal<ModelIndex, bool>& expandedChanged() const noexcept { return expandedChanged_; }

    // AbstractModelGrid.
    void setBaseSelection(const ModelSelection& selection) override;
    void setSelectionFrom(const ModelSelection& selection, const Model* source) override;
    void ensureBaseIndexVisible(const ModelIndex& baseIndex) override;
    void dropIndicatorRect(wxRect& out, const wxRect& cell, const ModelIndex& index) const override;
    void onSideKeyInSingleColumn(const ModelIndex& index, bool forward) override;
    wxRect cellRectangle(int row, int column) const override;
    void drawCell(GridCellRenderInfo& info) override;
    wxRect editorRect(GridCellRenderInfo& info) override;

protected:
    virtual void drawIndentBackground(wxDC& dc, const wxRect& rect, const wxColour& background);
    virtual void drawExpander(wxDC& dc, const wxRect& rect, bool expanded);
    // Emits expandedChanged with the index mapped up into the view model.
    virtual void notifyExpanded(const ModelIndex& treeIndex, bool expanded);

    void onCellClicked(GridCellEvent& event) override;
    void onCellDoubleClicked(GridCellEvent& event) override;

private:
    void init();
    void bindView();
    ModelIndex toTree(const ModelIndex& viewIndex) const;
    ModelIndex fromTree(const ModelIndex& treeIndex) const;
    void expandAncestors(const ModelSelection& baseSelection);
    // Keeps the item on screen and as many of its children below it as fit.
    void showChildren(const ModelIndex& treeIndex);
    void setTreeExpanded(const ModelIndex& treeIndex, bool expanded);

    ModelProxyTree tree_;
    Model* viewModel_ = nullptr;
    int indentStep_ = 0;
    int expanderMargin_ = 0;
    int expanderGap_ = 0;
    wxSize expanderSize_;
    bool toggleOnActivate_ = true;
    Signal<ModelIndex, bool> expandedChanged_;
};

// The tree grid with uniform rows.
class TreeGrid : public AbstractTreeGrid {
public:
    explicit TreeGrid(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL);
    ~TreeGrid() override;
};

} // namespace zarn::gui::wx
