/*
 * Keeps an ordered list of guarded channel pointers and shows it as a one-column table of channel
 * names. A row whose channel has gone stays in the list with an empty text. append and assign tell
 * the views first and then emit changed, while replace and removeRows leave changed alone and only
 * tell the views.
 */
#include <channels/model/ChannelModel.h>

#include <setup/channels/Channel.h>

#include "zarn/base/Format.h"
#include "zarn/model/ModelSelection.h"

#include <algorithm>
#include <utility>

namespace channels {

ChannelModel::ChannelModel() = default;

ChannelModel::~ChannelModel() = default;

zarn::GuardedPtr<Channel> ChannelModel::channel(int row) const
{
    // A row outside the list gives an empty pointer, so text() can pass an index on without
    // checking it.
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)]
                                                                : zarn::GuardedPtr<Channel>();
}

bool ChannelModel::contains(const Channel* channel) const
{
    return channel && std::any_of(rows_.begin(), rows_.end(),
                                  [channel](const zarn::GuardedPtr<Channel>& row) { return row.get() == channel; });
}

void ChannelModel::append(const zarn::GuardedPtr<Channel>& channel)
{
    rows_.push_back(channel);
    const int row = static_cast<int>(rows_.size()) - 1;
    notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    changed.emit();
}

void ChannelModel::assign(std::vector<zarn::GuardedPtr<Channel>> channels)
{
    // Compares which channels the rows point to, not their names; two rows whose channels are gone
    // count as equal.
    const auto same = [](const zarn::GuardedPtr<Channel>& a, const zarn::GuardedPtr<Channel>& b) {
        return a.get() == b.get();
    };
    // The same channels in the same order cause no reset, so the views are not disturbed, yet
    // changed is emitted either way.
    if (!std::equal(rows_.begin(), rows_.end(), channels.begin(), channels.end(), same))
        replace(std::move(channels));
    changed.emit();
}

void ChannelModel::replace(std::vector<zarn::GuardedPtr<Channel>> channels)
{
    notifyAboutToReset();
    rows_ = std::move(channels);
    notifyReset();
}

int ChannelModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isRoot() ? static_cast<int>(rows_.size()) : 0;
}

int ChannelModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String ChannelModel::text(const zarn::ModelIndex& index, int role) const
{
    if (role != zarn::kDisplayRole && role != zarn::kSortRole)
        return {};
    Channel* alive = channel(index.row()).get();
    return alive ? alive->name() : zarn::String();
}

zarn::Variant ChannelModel::value(const zarn::ModelIndex& index, int role) const
{
    if (role != zarn::kDisplayRole && role != zarn::kSortRole)
        return zarn::Variant::null();
    return zarn::Variant(text(index, zarn::kDisplayRole));
}

zarn::String ChannelModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    return column == 0 ? zarn::translate(u"Channel").str() : zarn::String();
}

bool ChannelModel::removeRows(const zarn::ModelSelection& selection)
{
    // Rows are collected, sorted and made unique first: a row named twice in the selection would
    // otherwise erase its neighbour on the second pass.
    std::vector<int> rows;
    for (const zarn::ModelIndex& index : selection)
        if (index.row() >= 0 && static_cast<size_t>(index.row()) < rows_.size())
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return false;
    // From the bottom, so the rows above keep their numbers.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // The row leaves the list before the notification, so a view that asks for rowCount() in
        // response gets the new number.
        rows_.erase(rows_.begin() + *it);
        notifyRowsRemoved(zarn::ModelIndex::invalid(), *it, *it);
    }
    return true;
}

} // namespace channels
