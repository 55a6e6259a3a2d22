#pragma once
// A part of the setup document as a tree: the top rows are the items of one
// group, and below a row of level k the items of its child group of TID k.
// Nothing is copied; every question walks the document when asked. Any
// structural change below the root resets the views, a value change repaints
// its row.

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelIndex.h"

#include <cstdint>
#include <map>
#include <vector>

namespace leds {

// The node of every index of rows in one group: indexes of one group share it.
class TidTreeModelPrivate : public zarn::ModelPrivate {
public:
    explicit TidTreeModelPrivate(zarn::RCPtr<SetupGroup> group) : group_(std::move(group)) {}
    bool equals(const zarn::ModelPrivate* other) const override;

    const zarn::RCPtr<SetupGroup>& group() const noexcept { return group_; }
    // Steps from the group up to the root group (group, owning item, its
    // group); where the chain ends first, the steps taken so far.
    int depth(const SetupGroup* root) const;

private:
    zarn::RCPtr<SetupGroup> group_;
};

class TidTreeModel : public zarn::Model, public SetupNodeListener {
public:
    TidTreeModel() = default;
    ~TidTreeModel() override;

    // Moves the listener to the new root; sends nothing, keeps the cache.
    void setRoot(zarn::RCPtr<SetupGroup> root, std::vector<uint16_t> childTids);
    const zarn::RCPtr<SetupGroup>& root() const noexcept { return root_; }
    const std::vector<uint16_t>& childTids() const noexcept { return childTids_; }

    // Null for an index of no live item.
    zarn::RCPtr<SetupItem> itemForIndex(const zarn::ModelIndex& index) const;
    // The invalid index for an item outside the tree.
    zarn::ModelIndex indexForItem(const zarn::RCPtr<SetupItem>& item, int column) const;
    bool contains(const zarn::RCPtr<SetupItem>& item) const;
    // One private per group, made on first use and kept for the model's life.
    TidTreeModelPrivate* privateFor(const zarn::RCPtr<SetupGroup>& group) const;

    // zarn::Model
    using zarn::Model::rowCount;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    bool hasChildren(const zarn::ModelIndex& index) const override;
    bool canHaveChildren(const zarn::ModelIndex& index) const override;
    zarn::ModelIndex index(int row, int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelIndex parent(const zarn::ModelIndex& index) const override;
    bool isExpanded(const zarn::ModelIndex& index) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    // The child group shown below the index's row; null when the row has none.
    zarn::RCPtr<SetupGroup> childGroupOf(const zarn::ModelIndex& parent) const;

    zarn::RCPtr<SetupGroup> root_;
    std::vector<uint16_t> childTids_;
    mutable std::map<const SetupGroup*, zarn::RCPtr<TidTreeModelPrivate>> privates_;
};

} // namespace leds
