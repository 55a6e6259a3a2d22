/*
 * Shows a document group and its nested groups as a one-column tree of item names. An index
 * consists of a row and a node that stands for the group holding the row. childTids_ names the
 * type of child group to open at each level, so its length limits the depth. Going down uses
 * childGroupOf, going up follows each group's owning item until root_ is met. The model listens to
 * root_ only and turns its events into resets or selection notifications.
 */
#include <leds/rules/TidTreeModel.h>

#include <opalite5/Identifiers.h>

#include <string>

namespace leds {

bool TidTreeModelPrivate::equals(const zarn::ModelPrivate* other) const
{
    if (other == this)
        return true;
    const auto* tree = dynamic_cast<const TidTreeModelPrivate*>(other);
    // Two nodes are equal when they stand for the same group, even if they are separate objects.
    return tree && tree->group_.get() == group_.get();
}

int TidTreeModelPrivate::depth(const SetupGroup* root) const
{
    int steps = 0;
    zarn::RCPtr<SetupGroup> group = group_;
    // Counts the steps from this group up to root. The root group itself has depth 0 and a group
    // owned by one of its items has depth 1. Without a root on the path, the climb ends at the
    // topmost group.
    while (group && group.get() != root) {
        const zarn::RCPtr<SetupItem> owner = group->parentItem();
        if (!owner)
            break;
        group = owner->parentGroup();
        ++steps;
    }
    return steps;
}

TidTreeModel::~TidTreeModel()
{
    if (root_)
        root_->removeListener(this);
}

void TidTreeModel::setRoot(zarn::RCPtr<SetupGroup> root, std::vector<uint16_t> childTids)
{
    // The old root must be released before it is overwritten, otherwise it would keep calling this
    // model. A null root leaves the model empty.
    if (root_)
        root_->removeListener(this);
    root_ = std::move(root);
    childTids_ = std::move(childTids);
    if (root_)
        root_->addListener(this);
}

TidTreeModelPrivate* TidTreeModel::privateFor(const zarn::RCPtr<SetupGroup>& group) const
{
    // One node per group is kept, so repeated indexes into a group carry the same node.
    zarn::RCPtr<TidTreeModelPrivate>& cached = privates_[group.get()];
    if (!cached)
        cached = zarn::RCPtr<TidTreeModelPrivate>(new TidTreeModelPrivate(group));
    return cached.get();
}

zarn::RCPtr<SetupItem> TidTreeModel::itemForIndex(const zarn::ModelIndex& index) const
{
    const auto* node = dynamic_cast<const TidTreeModelPrivate*>(index.node());
    if (!node || !node->group())
        return nullptr;
    zarn::RCPtr<SetupItem> item = node->group()->item(index.row());
    // Rows that no longer exist and items that have become invalid both give null, which is what
    // isValidIndex relies on.
    return item && item->isValid() ? item : nullptr;
}

bool TidTreeModel::contains(const zarn::RCPtr<SetupItem>& item) const
{
    if (!item || !root_)
        return false;
    // Climbs from group to owning item to the next group, and succeeds only if root_ is on the
    // way.
    for (zarn::RCPtr<SetupGroup> group = item->parentGroup(); group;) {
        if (group.get() == root_.get())
            return true;
        const zarn::RCPtr<SetupItem> owner = group->parentItem();
        if (!owner)
            return false;
        group = owner->parentGroup();
    }
    return false;
}

zarn::ModelIndex TidTreeModel::indexForItem(const zarn::RCPtr<SetupItem>& item, int column) const
{
    // A null item is accepted and yields the invalid index, because contains refuses it.
    if (!contains(item))
        return zarn::ModelIndex::invalid();
    return zarn::ModelIndex(item->index(), column, privateFor(item->parentGroup()));
}

zarn::RCPtr<SetupGroup> TidTreeModel::childGroupOf(const zarn::ModelIndex& parent) const
{
    const auto* node = dynamic_cast<const TidTreeModelPrivate*>(parent.node());
    if (!node)
        return nullptr;
    const int level = node->depth(root_.get());
    // With two entries in childTids_, items at levels 0 and 1 can open a group and items at level
    // 2 are leaves.
    if (level >= static_cast<int>(childTids_.size()))
        return nullptr;
    const zarn::RCPtr<SetupItem> item = itemForIndex(parent);
    return item ? item->group(childTids_[static_cast<size_t>(level)], 1) : nullptr;
}

zarn::String TidTreeModel::text(const zarn::ModelIndex& index, int role) const
{
    std::u16string name;
    if (role == zarn::kDisplayRole)
        if (const zarn::RCPtr<SetupItem> item = itemForIndex(index))
            item->getUtf16(VID_NAME, name);
    return zarn::String(name);
}

int TidTreeModel::rowCount(const zarn::ModelIndex& parent) const
{
    if (parent.isRoot())
        return root_ ? root_->size() : 0;
    const zarn::RCPtr<SetupGroup> children = childGroupOf(parent);
    return children ? children->size() : 0;
}

int TidTreeModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

bool TidTreeModel::hasChildren(const zarn::ModelIndex& index) const
{
    // Asks for actual rows, while canHaveChildren looks at the level alone. An item with an empty
    // child group can therefore have children but has none.
    return rowCount(index) != 0;
}

bool TidTreeModel::canHaveChildren(const zarn::ModelIndex& index) const
{
    if (index.isRoot())
        return true;
    const auto* node = dynamic_cast<const TidTreeModelPrivate*>(index.node());
    return node && node->depth(root_.get()) < static_cast<int>(childTids_.size());
}

zarn::ModelIndex TidTreeModel::index(int row, int column, const zarn::ModelIndex& parent) const
{
    if (parent.isRoot())
        return root_ ? zarn::ModelIndex(row, column, privateFor(root_)) : zarn::ModelIndex::invalid();
    const zarn::RCPtr<SetupGroup> children = childGroupOf(parent);
    return children ? zarn::ModelIndex(row, column, privateFor(children)) : zarn::ModelIndex::invalid();
}

zarn::ModelIndex TidTreeModel::parent(const zarn::ModelIndex& index) const
{
    const auto* node = dynamic_cast<const TidTreeModelPrivate*>(index.node());
    // Items directly in root_ are the top level, so the climb stops here and doesn't go on to the
    // item that owns the root.
    if (!node || !node->group() || node->group().get() == root_.get())
        return zarn::ModelIndex::invalid();
    const zarn::RCPtr<SetupItem> owner = node->group()->parentItem();
    return owner ? indexForItem(owner, -1) : zarn::ModelIndex::invalid();
}

bool TidTreeModel::isExpanded(const zarn::ModelIndex&) const
{
    return true;
}

bool TidTreeModel::isValidIndex(const zarn::ModelIndex& index) const
{
    return static_cast<bool>(itemForIndex(index));
}

void TidTreeModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    const uint32_t flags = event.flags();
    // Structural changes are tested first. An event that also carries ValueChanged then causes
    // just the reset.
    if (flags & (SetupNodeEvent::Inserted | SetupNodeEvent::Removed | SetupNodeEvent::Moved)) {
        notifyReset();
    } else if (flags & SetupNodeEvent::ValueChanged) {
        // An event that isn't about an item gives a null item, and so an invalid index in the
        // notification.
        const zarn::RCPtr<SetupItem> item = (flags & SetupNodeEvent::Item) ? event.item() : nullptr;
        notifySelection(zarn::ModelSelection(indexForItem(item, -1)));
    }
}

} // namespace leds
