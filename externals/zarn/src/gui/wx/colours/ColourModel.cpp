/*
 * Presents the colour groups in three shapes: a two-level tree of groups and their colours, a
 * plain list of one group, and a flat list that runs the groups together for suggestions. Texts,
 * colours and counts are asked of the groups on each call, so a change in the shared recent list
 * shows without any copying here. In the tree, the node pointer of an index tells the levels
 * apart: a group row has none, and a colour row carries its group. Rows that match no entry mostly
 * come back as an empty text, an invalid index or a default SmartColour.
 */
#include "zarn/gui/wx/colours/ColourModel.h"

#include <algorithm>

#include "zarn/gui/wx/colours/RecentColours.h"

namespace zarn::gui::wx {

ColourModel::ColourModel()
{
    // groups_ takes the pointer, and the raw member is a shortcut to the same object. The order of
    // these calls fixes the top-level rows: picker 0, default 1, recent 2, toolkit groups from 3
    // on.
    picker_ = new ColourModelGroupPicker;
    groups_.emplace_back(picker_);
    default_ = new ColourModelGroupDefault;
    groups_.emplace_back(default_);
    recent_ = new ColourModelGroupRecent;
    groups_.emplace_back(recent_);
    for (ColourModelGroupPtr& group : makeToolkitColourModelGroups())
        groups_.push_back(std::move(group));
}

ColourModel::~ColourModel() = default;

String ColourModel::text(const ModelIndex& index, int role) const
{
    if (role != kDisplayRole)
        return String();
    // The two lookups exclude each other, because one refuses an index with a node and the other
    // needs one. Row 2 without a node gives the name of the recent group; row 2 with recent_ as
    // its node gives the text of the third recent colour.
    if (ColourModelGroup* group = groupAtRow(index))
        return group->groupName();
    if (ColourModelGroup* group = groupOfColourIndex(index))
        return group->entryText(index.row());
    return String();
}

int ColourModel::rowCount(const ModelIndex& parent) const
{
    if (parent.isRoot())
        return groupCount();
    if (ColourModelGroup* group = groupAtRow(parent))
        return group->entryCount();
    return 0;
}

bool ColourModel::hasChildren(const ModelIndex& index) const
{
    if (index.isRoot())
        return true;
    if (ColourModelGroup* group = groupAtRow(index))
        return group->entryCount() > 0;
    return false;
}

ModelIndex ColourModel::index(int row, int column, const ModelIndex& parent) const
{
    if (row < 0)
        return ModelIndex::invalid();
    if (parent.isRoot())
        return row < groupCount() ? ModelIndex(row, column) : ModelIndex::invalid();
    // The group goes into the index as its node, which is how parent(), text() and colourAt()
    // later find their way back from a colour row.
    if (ColourModelGroup* group = groupAtRow(parent))
        if (row < group->entryCount())
            return ModelIndex(row, column, group);
    return ModelIndex::invalid();
}

ModelIndex ColourModel::parent(const ModelIndex& index) const
{
    if (ColourModelGroup* group = groupOfColourIndex(index))
        return indexOfGroup(group);
    return ModelIndex::invalid();
}

ModelFlags ColourModel::flags(const ModelIndex&) const
{
    return ModelFlag::Enabled | ModelFlag::Selectable;
}

ColourModelGroup* ColourModel::groupAtRow(const ModelIndex& index) const
{
    if (!index.isValid() || index.hasNode() || index.row() < 0 || index.row() >= groupCount())
        return nullptr;
    return groups_[static_cast<std::size_t>(index.row())].get();
}

ColourModelGroup* ColourModel::groupOfColourIndex(const ModelIndex& index) const
{
    if (!index.hasNode())
        return nullptr;
    // The node is only compared with the groups held here and used after a match, so an index with
    // a foreign node is never followed. The row is not checked at this point.
    for (const ColourModelGroupPtr& group : groups_)
        if (group.get() == index.node())
            return group.get();
    return nullptr;
}

ModelIndex ColourModel::indexOfGroup(const ColourModelGroup* group) const
{
    for (int i = 0; i < groupCount(); ++i)
        if (groups_[static_cast<std::size_t>(i)].get() == group)
            return ModelIndex(i, 0);
    return ModelIndex::invalid();
}

SmartColour ColourModel::colourAt(const ModelIndex& index) const
{
    if (ColourModelGroup* group = groupOfColourIndex(index))
        return group->entryColour(index.row());
    return SmartColour();
}

ModelIndex ColourModel::addRecent(const SmartColour& colour)
{
    // The colour enters the shared list before the notification, so whoever reads the model again
    // in response already finds it.
    addRecentColour(colour);
    notifySelectionReset();
    return ModelIndex(0, 0, recent_);
}

// --- one group as a list ---

ColourModelGroupModel::ColourModelGroupModel(ColourModelGroupPtr group) : group_(std::move(group)) {}

ColourModelGroupModel::~ColourModelGroupModel() = default;

String ColourModelGroupModel::text(const ModelIndex& index, int role) const
{
    if (role != kDisplayRole || index.row() < 0 || index.row() >= group_->entryCount())
        return String();
    return group_->entryText(index.row());
}

int ColourModelGroupModel::rowCount(const ModelIndex& parent) const
{
    return parent.isRoot() ? group_->entryCount() : 0;
}

SmartColour ColourModelGroupModel::colourAt(const ModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= group_->entryCount())
        return SmartColour();
    return group_->entryColour(index.row());
}

// Searches from the top and stops at the first equal colour, so the lower row wins among
// duplicates. The row belongs to the unsorted group; a sorted view has to map it.
ModelIndex ColourModelGroupModel::indexOfColour(const SmartColour& colour) const
{
    for (int row = 0, n = group_->entryCount(); row < n; ++row)
        if (group_->entryColour(row) == colour)
            return ModelIndex(row, 0);
    return ModelIndex::invalid();
}

// The order made here becomes the page order of the dialog: recent first, then the toolkit groups.
// The picker and default groups get no page.
void buildColourGroupPages(std::vector<ColourModelGroupModelPtr>& pages)
{
    pages.emplace_back(new ColourModelGroupModel(ColourModelGroupPtr(new ColourModelGroupRecent)));
    for (ColourModelGroupPtr& group : makeToolkitColourModelGroups())
        pages.emplace_back(new ColourModelGroupModel(std::move(group)));
}

// --- the flat list of suggestions ---

ColourModelAutoComplete::ColourModelAutoComplete()
{
    groups_.emplace_back(new ColourModelGroupRecent);
    for (ColourModelGroupPtr& group : makeToolkitColourModelGroups())
        groups_.push_back(std::move(group));
}

ColourModelAutoComplete::~ColourModelAutoComplete() = default;

// Walks the groups and takes each count off the row until the rest fits. With groups of 3 and 10
// entries, row 5 becomes 5 - 3 = 2, the third entry of the second group. Empty groups are passed
// over, and inner stays untouched when no group matches.
ColourModelGroup* ColourModelAutoComplete::groupOfRow(int row, int* inner) const
{
    if (row < 0)
        return nullptr;
    for (const ColourModelGroupPtr& group : groups_) {
        const int count = group->entryCount();
        if (row < count) {
            if (inner != nullptr)
                *inner = row;
            return group.get();
        }
        row -= count;
    }
    return nullptr;
}

String ColourModelAutoComplete::text(const ModelIndex& index, int role) const
{
    int inner = 0;
    if (role != kDisplayRole || index.hasNode())
        return String();
    if (ColourModelGroup* group = groupOfRow(index.row(), &inner))
        return group->entryText(inner);
    return String();
}

int ColourModelAutoComplete::rowCount(const ModelIndex& parent) const
{
    if (!parent.isRoot())
        return 0;
    int count = 0;
    // Summed afresh on each call, because the recent group can grow between calls.
    for (const ColourModelGroupPtr& group : groups_)
        count += group->entryCount();
    return count;
}

ModelFlags ColourModelAutoComplete::flags(const ModelIndex&) const
{
    return ModelFlag::Enabled | ModelFlag::Selectable;
}

SmartColour ColourModelAutoComplete::colourAt(int row) const
{
    int inner = 0;
    if (ColourModelGroup* group = groupOfRow(row, &inner))
        return group->entryColour(inner);
    return SmartColour();
}

} // namespace zarn::gui::wx
