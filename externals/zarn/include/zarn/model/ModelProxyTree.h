#pragma once
// zarn::ModelProxyTree: a tree model shown as the flat list of its visible
// rows: every top-level row and, below each expanded row, its children, depth
// first. Tree grids draw the list with indentation and expander glyphs.
//
// The proxy keeps the expansion itself, as a sparse tree of nodes for the
// items that were ever expanded; collapsing keeps a node and what lies below
// it, so expanding it again shows the same items open. Every expand and
// collapse is reported to the source with setExpanded, and the source's own
// isExpanded gives the first state of new rows.

#include <memory>
#include <utility>
#include <vector>

#include "zarn/model/ModelProxy.h"

namespace zarn {

class ModelProxyTree : public ModelProxy {
public:
    ModelProxyTree();
    ~ModelProxyTree() override;

    // These take rows of this proxy. expand and collapse answer whether
    // anything changed; a change ends with the selection reset.
    bool expand(const ModelIndex& index);
    bool collapse(const ModelIndex& index);
    void setExpanded(const ModelIndex& index, bool expanded) override;
    bool isExpanded(const ModelIndex& index) const override;
    // Only for a row the source says has children.
    void toggleExpanded(const ModelIndex& index);
    // true opens every level; false closes every open item, bottom up.
    void expandAll(bool expanded);
    // Opens the ancestors of an index of the bottom model, so that it shows;
    // the index itself stays as it is.
    void expandToBaseIndex(const ModelIndex& baseIndex);
    // How far in the row is drawn: its ancestors in the source, without
    // those that draw their children flat (ModelFlag::FlatChildren).
    int depth(const ModelIndex& index) const;

    using Model::rowCount;
    // The visible rows, whatever the parent: the list is flat.
    int rowCount(const ModelIndex& parent) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    // An index below a collapsed item maps to the invalid index.
    ModelIndex mapFromSource(const ModelIndex& sourceIndex) const override;
    ModelIndex mapFromBase(const ModelIndex& baseIndex) const override;
    // Dropped items take their model's expansion.
    bool insertSelection(int mode, const ModelIndex& target, const ModelSelection& selection,
                         ModelSelection* result) override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceReset() override;
    void setSelection(const ModelSelection& selection, const Model* model) override;
    void notifySourceChanged(Model* source) override;

private:
    struct Node {
        ModelIndex index;
        Node* parent = nullptr;
        // Flat rows below the item while it is open (for the root: all).
        int visibleCount = 0;
        int depth = 0;
        bool expanded = false;
        // Ordered by row, at most one per row.
        std::vector<std::unique_ptr<Node>> children;

        int row() const noexcept { return index.row(); }
    };
    // Proxy row to the source row `childRow` under `node`.
    struct Location {
        Node* node = nullptr;
        int childRow = -1;
        explicit operator bool() const noexcept { return node != nullptr; }
    };

    Location locate(int row) const;
    static Node* childAt(const Node& node, int row);
    Node* nodeOf(const ModelIndex& sourceParent) const;
    // The flat row of source row `row` under `node`; -1 when hidden.
    int flatPosition(const Node& node, int row) const;
    // The flat rows of source rows first .. last under `node` with what is
    // open below the last; -1 at an end that is hidden.
    std::pair<int, int> flatRange(const Node& node, int first, int last) const;
    bool changeOpen(const ModelIndex& index, bool open);
    // Opens or closes the item at a location; whether anything changed.
    bool setOpen(const Location& at, int column, bool open);
    // Counts a node's rows as open; its ancestors' counts are not touched.
    void countSubtree(Node& start);
    void addToAncestors(Node& node, int delta);
    void recount();
    void clearNodes();
    static void destroy(std::unique_ptr<Node> node);
    // The source's own expansion applied to a visible source index and,
    // while it is open, to its children; whether anything changed.
    bool applyInitialExpansion(const ModelIndex& sourceIndex);
    void rebuild();
    void forgetCache() const noexcept;

    Node root_;
    mutable int cacheRow_ = -1;
    mutable Node* cacheNode_ = nullptr;
    mutable int cacheOffset_ = -1;
    bool updating_ = false;
};

} // namespace zarn
