/*
 * Flattens a source tree into one list in which the children of an open item follow it directly.
 * Nodes are kept for items that were opened at some time; they hang under root_, which stands for
 * the source's root, with siblings sorted by source row. visibleCount holds the number of rows
 * shown below a node, so locate can turn a flat row into a node and child row, and flatPosition
 * can go back, without visiting closed branches. Changes update nodes and counts before listeners
 * hear of them. Calls into the source or to listeners may destroy the proxy, hence the guards.
 */
#include "zarn/model/ModelProxyTree.h"

#include <algorithm>
#include <utility>

namespace zarn {

namespace {

// The source ancestors of an index, the top-most first, without the root.
std::vector<ModelIndex> ancestorsOf(const Model& source, const ModelIndex& index)
{
    // The walk climbs from the index to the root, so the chain is gathered bottom first and
    // reversed at the end. The index itself is not part of it.
    std::vector<ModelIndex> chain;
    chain.reserve(16);
    // A model whose parents go round would never reach the root.
    for (ModelIndex up = source.parent(index); !up.isRoot() && chain.size() <= ModelProxy::kMaxChainLength * 64u;
         up = source.parent(up))
        chain.push_back(up);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

ModelProxyTree::ModelProxyTree()
{
    root_.index = ModelIndex::invalid();
}

ModelProxyTree::~ModelProxyTree()
{
    // Left to their own destructors, the nested node pointers would be released recursively, one
    // call level per tree level; clearNodes avoids that.
    clearNodes();
}

void ModelProxyTree::destroy(std::unique_ptr<Node> node)
{
    // Deep trees go without recursion.
    std::vector<std::unique_ptr<Node>> pending;
    pending.push_back(std::move(node));
    while (!pending.empty()) {
        std::unique_ptr<Node> current = std::move(pending.back());
        pending.pop_back();
        if (!current)
            continue;
        // The children move to the pending list before their parent dies, so its destructor finds
        // only empty pointers.
        for (auto& child : current->children)
            pending.push_back(std::move(child));
    }
}

void ModelProxyTree::clearNodes()
{
    for (auto& child : root_.children)
        destroy(std::move(child));
    root_.children.clear();
    root_.visibleCount = 0;
    // The cache holds a raw node pointer, which would dangle now.
    forgetCache();
}

void ModelProxyTree::forgetCache() const noexcept
{
    // locate rejects negative rows before it looks at the cache, so -1 never matches. This must
    // run whenever nodes or counts change.
    cacheRow_ = -1;
    cacheNode_ = nullptr;
    cacheOffset_ = -1;
}

// Relies on the children being sorted by row. Null means that the item has no node, because it was
// not opened so far.
ModelProxyTree::Node* ModelProxyTree::childAt(const Node& node, int row)
{
    const auto found = std::lower_bound(node.children.begin(), node.children.end(), row,
                                        [](const std::unique_ptr<Node>& child, int r) { return child->row() < r; });
    return found != node.children.end() && (*found)->row() == row ? found->get() : nullptr;
}

// Sets visibleCount for a node and the open branches below it: the node's own rows plus the counts
// of its open children. If the root has rows 0, 1, 2 and row 1 is open with two children, row 1
// gets 2 and the root 3 + 2 = 5. Closed children get 0, so locate can add up counts without asking
// whether a child is open. Nodes below a closed child keep old counts until it opens again.
void ModelProxyTree::countSubtree(Node& start)
{
    Model* source = this->source();
    // Open nodes in pre-order; counted in reverse, children before parents.
    std::vector<Node*> open{&start};
    for (std::size_t i = 0; i < open.size(); ++i) {
        for (auto& child : open[i]->children) {
            if (child->expanded)
                open.push_back(child.get());
            else
                child->visibleCount = 0;
        }
    }
    // A parent enters the list before its children, so going backwards finds their counts
    // finished.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        Node& node = **it;
        int count = source != nullptr ? std::max(source->rowCount(node.index), 0) : 0;
        for (const auto& child : node.children) {
            if (child->expanded)
                count += child->visibleCount;
        }
        node.visibleCount = count;
    }
}

void ModelProxyTree::addToAncestors(Node& node, int delta)
{
    // The node's own count is left alone. The caller must know that the ancestors are open, or
    // rows would be counted that nobody sees.
    for (Node* up = node.parent; up != nullptr; up = up->parent)
        up->visibleCount += delta;
}

void ModelProxyTree::recount()
{
    // While updating_ is set, the handlers for inserted and removed rows return at once, so a
    // source that announces rows while being counted does not alter the nodes under the walk. The
    // former value is restored, which lets such sections nest.
    const bool wasUpdating = std::exchange(updating_, true);
    forgetCache();
    if (source() == nullptr)
        clearNodes();
    else
        countSubtree(root_);
    updating_ = wasUpdating;
}

// Finds the node and child row behind a flat row. With root rows 0, 1, 2 and two children open
// under row 1, flat row 3 passes p = 1, lies within 1 + 2, and becomes r = 3 - 2 = 1 in that
// child: its second row. Flat row 4 lies beyond, so sum = 2 is taken off and root row 2 remains.
ModelProxyTree::Location ModelProxyTree::locate(int row) const
{
    if (source() == nullptr || row < 0 || row >= root_.visibleCount)
        return {};
    if (row == cacheRow_)
        return {cacheNode_, cacheOffset_};
    // The constness is cast away because setOpen changes the node it gets from here.
    Node* current = const_cast<Node*>(&root_);
    int r = row;
    int sum = 0;
    bool descended = true;
    while (descended) {
        descended = false;
        for (const auto& child : current->children) {
            // The flat position of the child within the current node: its own row plus the rows
            // shown under earlier siblings.
            const int p = sum + child->row();
            if (p >= r)
                break;
            sum += child->visibleCount;
            if (r <= p + child->visibleCount) {
                // Takes off the rows up to and including the child's own line, which makes r
                // relative to its children.
                r -= p + 1;
                current = child.get();
                sum = 0;
                descended = true;
                break;
            }
        }
    }
    cacheRow_ = row;
    cacheNode_ = current;
    cacheOffset_ = r - sum;
    return {current, r - sum};
}

// Walks down from the top-most ancestor and gives null as soon as one has no node. A node that is
// found may still be closed or lie under a closed one; flatPosition tells.
ModelProxyTree::Node* ModelProxyTree::nodeOf(const ModelIndex& sourceParent) const
{
    Model* source = this->source();
    if (source == nullptr)
        return nullptr;
    Node* node = const_cast<Node*>(&root_);
    if (sourceParent.isRoot())
        return node;
    std::vector<ModelIndex> chain = ancestorsOf(*source, sourceParent);
    chain.push_back(sourceParent);
    for (const ModelIndex& step : chain) {
        node = childAt(*node, step.row());
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

// The reverse of locate, climbing from the node to the root. For the second child under open root
// row 1, position starts at 1, gains 1 for the parent's own line and 1 for the parent's row, and
// ends at 3. A closed node on the way gives -1, since the row is not shown.
int ModelProxyTree::flatPosition(const Node& node, int row) const
{
    long long position = 0;
    const Node* current = &node;
    int r = row;
    for (;;) {
        position += r;
        for (const auto& child : current->children) {
            if (child->row() >= r)
                break;
            // Open siblings above the row push it down by the rows they show.
            if (child->expanded)
                position += child->visibleCount;
        }
        if (current == &root_)
            break;
        if (!current->expanded)
            return -1;
        position += 1;
        r = current->row();
        current = current->parent;
    }
    return position < root_.visibleCount ? static_cast<int>(position) : -1;
}

std::pair<int, int> ModelProxyTree::flatRange(const Node& node, int first, int last) const
{
    const int from = flatPosition(node, first);
    int to = flatPosition(node, last);
    // The last row brings its open branch along: if root row 1 shows two children, the range for
    // row 1 alone is 1 to 3.
    if (const Node* lastNode = childAt(node, last); lastNode != nullptr && lastNode->expanded && to >= 0)
        to += lastNode->visibleCount;
    return {from, to};
}

int ModelProxyTree::rowCount(const ModelIndex&) const
{
    // The list is flat, so the parent makes no difference.
    return source() != nullptr ? root_.visibleCount : 0;
}

ModelIndex ModelProxyTree::parent(const ModelIndex&) const
{
    return ModelIndex::invalid();
}

ModelIndex ModelProxyTree::mapToSource(const ModelIndex& index) const
{
    Model* source = this->source();
    if (source == nullptr)
        return ModelIndex::invalid();
    if (index.isRoot())
        return index;
    const Location at = locate(index.row());
    if (!at)
        return ModelIndex::invalid();
    // The node's index is the source parent, and the column passes through unchanged.
    return source->index(at.childRow, index.column(), at.node->index);
}

ModelIndex ModelProxyTree::mapFromSource(const ModelIndex& sourceIndex) const
{
    Model* source = this->source();
    if (source == nullptr || sourceIndex.isRoot() || sourceIndex.row() < 0)
        return ModelIndex::invalid();
    // A source row has a place here only if its parent has a node and no branch above it is
    // closed.
    const Node* node = nodeOf(source->parent(sourceIndex));
    if (node == nullptr)
        return ModelIndex::invalid();
    const int position = flatPosition(*node, sourceIndex.row());
    return position < 0 ? ModelIndex::invalid() : ModelIndex(position, sourceIndex.column());
}

ModelIndex ModelProxyTree::mapFromBase(const ModelIndex& baseIndex) const
{
    return chainFromBase(baseIndex);
}

// Opens or closes one item and keeps the counts right, but leaves telling the listeners to the
// caller. It returns false when nothing changed and also when the proxy was destroyed on the way,
// so a caller may go on using the proxy after true.
bool ModelProxyTree::setOpen(const Location& at, int column, bool open)
{
    Model* source = this->source();
    if (source == nullptr || !at)
        return false;
    Node* child = childAt(*at.node, at.childRow);
    if (child == nullptr) {
        // An item without a node is closed already.
        if (!open)
            return false;
        auto made = std::make_unique<Node>();
        made->index = source->index(at.childRow, column, at.node->index);
        made->parent = at.node;
        made->depth = at.node->depth + 1;
        child = made.get();
        auto& siblings = at.node->children;
        // The insertion place keeps the siblings sorted, which childAt, locate and flatPosition
        // depend on.
        const auto place = std::lower_bound(siblings.begin(), siblings.end(), at.childRow,
                                            [](const std::unique_ptr<Node>& n, int r) { return n->row() < r; });
        siblings.insert(place, std::move(made));
    } else if (child->expanded == open) {
        return false;
    }
    forgetCache();
    const GuardedPtr<Model> self(this);
    // A copy, because the source may react to setExpanded with changes that destroy the node.
    const ModelIndex item = child->index;
    if (open) {
        child->expanded = true;
        const bool wasUpdating = std::exchange(updating_, true);
        // Branches left open inside this one show again, so the whole subtree is counted and not
        // only the direct rows.
        countSubtree(*child);
        updating_ = wasUpdating;
        addToAncestors(*child, child->visibleCount);
    } else {
        // The ancestors lose the count before it is set to 0; the other way round they would lose
        // nothing.
        addToAncestors(*child, -child->visibleCount);
        child->expanded = false;
        child->visibleCount = 0;
    }
    // The source is told last, when nodes and counts already agree, so whatever it asks in return
    // is answered from the new state.
    source->setExpanded(item, open);
    return static_cast<bool>(self);
}

bool ModelProxyTree::expand(const ModelIndex& index)
{
    return changeOpen(index, true);
}

bool ModelProxyTree::collapse(const ModelIndex& index)
{
    return changeOpen(index, false);
}

bool ModelProxyTree::changeOpen(const ModelIndex& index, bool open)
{
    if (!canHaveChildren(index) || !setOpen(locate(index.row()), index.column(), open))
        return false;
    // Nothing touches the proxy after this, as a listener may destroy it.
    notifySelectionReset();
    return true;
}

void ModelProxyTree::setExpanded(const ModelIndex& index, bool expanded)
{
    changeOpen(index, expanded);
}

bool ModelProxyTree::isExpanded(const ModelIndex& index) const
{
    const Location at = locate(index.row());
    if (!at)
        return false;
    const Node* child = childAt(*at.node, at.childRow);
    return child != nullptr && child->expanded;
}

void ModelProxyTree::toggleExpanded(const ModelIndex& index)
{
    if (!hasChildren(index))
        return;
    if (setOpen(locate(index.row()), index.column(), !isExpanded(index)))
        notifySelectionReset();
}

void ModelProxyTree::expandAll(bool expanded)
{
    const GuardedPtr<Model> self(this);
    bool changed = false;
    if (expanded) {
        // The count grows as rows open: children are opened in their turn.
        for (int row = 0; self && row < rowCount(modelRoot()); ++row)
            changed |= canHaveChildren(ModelIndex(row, 0)) && setOpen(locate(row), 0, true);
    } else {
        // Goes from the bottom up, so inner items are closed before the ones that contain them and
        // do not come back open later. The row is cut to the present count, in case more rows
        // vanished than expected.
        for (int row = rowCount(modelRoot()); self && row != 0;) {
            row = std::min(row - 1, rowCount(modelRoot()) - 1);
            if (row < 0)
                break;
            changed |= canHaveChildren(ModelIndex(row, 0)) && setOpen(locate(row), 0, false);
        }
    }
    // One reset stands for all the items opened or closed above.
    if (changed && self)
        notifySelectionReset();
}

void ModelProxyTree::expandToBaseIndex(const ModelIndex& baseIndex)
{
    Model* source = this->source();
    if (source == nullptr)
        return;
    const ModelIndex sourceIndex = source->mapFromBase(baseIndex);
    if (!sourceIndex.isValid())
        return;
    const GuardedPtr<Model> self(this);
    // The top-most ancestor comes first: mapFromSource finds the next one only when those above it
    // are open. The item itself is not opened.
    for (const ModelIndex& ancestor : ancestorsOf(*source, sourceIndex)) {
        if (!self)
            return;
        const ModelIndex shown = mapFromSource(ancestor);
        if (shown.isValid())
            expand(shown);
    }
}

int ModelProxyTree::depth(const ModelIndex& index) const
{
    Model* source = this->source();
    if (source == nullptr)
        return 0;
    int depth = 0;
    for (const ModelIndex& ancestor : ancestorsOf(*source, mapToSource(index))) {
        // Children of an item flagged FlatChildren are not indented, so that ancestor does not
        // count. A top-level item has depth 0.
        if (!source->flags(ancestor).testFlag(ModelFlag::FlatChildren))
            ++depth;
    }
    return depth;
}

// Takes over the open state that the source reports for an item and, where it is open, for the
// items below. Returns whether something changed; the caller notifies.
bool ModelProxyTree::applyInitialExpansion(const ModelIndex& sourceIndex)
{
    Model* source = this->source();
    if (source == nullptr)
        return false;
    const GuardedPtr<Model> self(this);
    bool changed = false;
    // Without recursion: a deep tree opened by its model must not exhaust the stack.
    std::vector<ModelIndex> pending{sourceIndex};
    while (!pending.empty() && self) {
        const ModelIndex item = std::move(pending.back());
        pending.pop_back();
        const ModelIndex shown = mapFromSource(item);
        // The item must be shown already, as setOpen works on flat rows.
        if (!shown.isValid() || !canHaveChildren(shown))
            continue;
        const bool open = source->isExpanded(item);
        changed |= setOpen(locate(shown.row()), shown.column(), open);
        if (!open || !self || !source->canHaveChildren(item))
            continue;
        // Pushed last row first, so that the rows are taken off the list in their natural order.
        for (int row = source->rowCount(item) - 1; row >= 0; --row)
            pending.push_back(source->index(row, 0, item));
    }
    return changed;
}

void ModelProxyTree::rebuild()
{
    clearNodes();
    // The root must be counted before items are opened: with a count of 0, locate and flatPosition
    // would reject every row.
    recount();
    Model* source = this->source();
    if (source == nullptr)
        return;
    const int rows = source->rowCount(modelRoot());
    const GuardedPtr<Model> self(this);
    for (int row = 0; row < rows && self; ++row)
        applyInitialExpansion(source->index(row, 0, modelRoot()));
}

void ModelProxyTree::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    Model* source = this->source();
    if (updating_ || source == nullptr || first < 0 || last < first)
        return;
    // Without a node the parent was not opened so far, and no count here depends on its rows.
    Node* node = nodeOf(parent);
    if (node == nullptr)
        return;
    const int count = last - first + 1;
    for (auto& child : node->children) {
        // Children at or after the insertion move down together and so stay sorted: with 2 rows
        // inserted at 1, the node of row 1 becomes row 3. This comes before recount, which asks
        // the source through these indexes.
        if (child->row() >= first)
            child->index = source->index(child->row() + count, child->index.column(), node->index);
    }
    recount();
    // Taken after the recount, because the new rows have flat positions only now.
    const auto [from, to] = flatRange(*node, first, last);
    // Rows added under a collapsed item change no visible row.
    if (from < 0 || to < 0)
        return;
    const GuardedPtr<Model> self(this);
    notifyRowsInserted(modelRoot(), from, to);
    // Only new top-level rows take over the source's open state.
    if (!self || node != &root_)
        return;
    bool changed = false;
    for (int row = last; row >= first && self; --row)
        changed |= applyInitialExpansion(source->index(row, 0, modelRoot()));
    if (changed && self)
        notifySelectionReset();
}

void ModelProxyTree::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    Model* source = this->source();
    if (updating_ || source == nullptr || first < 0 || last < first)
        return;
    Node* node = nodeOf(parent);
    if (node == nullptr)
        return;
    // Taken before the nodes change: the removed rows and their open branches have positions only
    // in the old counts. Removing root row 1 with two shown children reports flat rows 1 to 3.
    const auto [from, to] = flatRange(*node, first, last);
    const int count = last - first + 1;
    auto& children = node->children;
    // Closes the gaps in one pass: kept nodes move forward to out in unchanged order, and those
    // behind the removed rows get an index that is count rows smaller.
    auto out = children.begin();
    for (auto it = children.begin(); it != children.end(); ++it) {
        const int row = (*it)->row();
        if (row >= first && row <= last) {
            destroy(std::move(*it));
            continue;
        }
        if (row > last)
            (*it)->index = source->index(row - count, (*it)->index.column(), node->index);
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    children.erase(out, children.end());
    recount();
    // Sent last, when the counts no longer include the rows. A range hidden in a closed branch is
    // not announced.
    if (from >= 0 && to >= 0)
        notifyRowsRemoved(modelRoot(), from, to);
}

void ModelProxyTree::onSourceColumnsInserted(const ModelIndex&, int first, int last)
{
    // Columns are the same at each level, and the flat list knows no parent but the root.
    notifyColumnsInserted(modelRoot(), first, last);
}

void ModelProxyTree::onSourceColumnsRemoved(const ModelIndex&, int first, int last)
{
    notifyColumnsRemoved(modelRoot(), first, last);
}

void ModelProxyTree::onSourceReset()
{
    // rebuild calls setExpanded on the source, which may lead to the end of this proxy.
    const GuardedPtr<Model> self(this);
    rebuild();
    if (self)
        notifyReset();
}

void ModelProxyTree::setSelection(const ModelSelection& selection, const Model* model)
{
    // An edit can change how many children an item has, so the counts are renewed before the base
    // class maps the selection.
    recount();
    ModelProxy::setSelection(selection, model);
}

void ModelProxyTree::notifySourceChanged(Model* source)
{
    const GuardedPtr<Model> self(this);
    // Comes before the notification, so that listeners asking at once see the new source's rows.
    rebuild();
    if (self)
        Model::notifySourceChanged(source);
}

bool ModelProxyTree::insertSelection(int mode, const ModelIndex& target, const ModelSelection& selection,
                                     ModelSelection* result)
{
    Model* source = this->source();
    if (source == nullptr)
        return false;
    // Mapped before the insertion, which may shift the flat rows these positions refer to.
    const ModelSelection mapped = mapSelectionToSource(selection);
    const ModelIndex mappedTarget = mapToSource(target);
    if (mapped.isEmpty() || !mappedTarget.isValid())
        return false;
    ModelSelection inserted;
    if (!source->insertSelection(mode, mappedTarget, mapped, &inserted))
        return false;
    const GuardedPtr<Model> self(this);
    bool changed = false;
    for (const ModelIndex& item : inserted.indexes()) {
        // The source has done the insertion, so the answer is true even if the proxy is gone;
        // result is then left untouched.
        if (!self)
            return true;
        changed |= applyInitialExpansion(item);
    }
    if (changed && self)
        notifySelectionReset();
    // Mapped back only after the new items were opened, so the positions are the final ones.
    if (result != nullptr && self)
        *result = mapSelectionFromSource(inserted);
    return true;
}

} // namespace zarn
