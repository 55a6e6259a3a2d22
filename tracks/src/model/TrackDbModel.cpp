/*
 * Holds the list of tracks with a check mark for each, and answers questions about the checked
 * ones. Rows come from the background loader through signals, from a database file or from another
 * model by mergeFrom. byPath_ remembers which track each source path last delivered, so a reloaded
 * file replaces its row. Changes to existing rows are written directly and followed by one
 * notifySelectionReset.
 */
#include "tracks/model/TrackDbModel.h"

#include <algorithm>
#include <set>

#include "tracks/model/TrackLoader.h"
#include "zarn/base/Format.h"

namespace tracks {

// Sets up the single column. It shows the summary but sorts by name, and every getter that needs
// the track copes with a node without one.
TrackDbModelTraits::TrackDbModelTraits()
{
    Column column;
    column.extraFlags = zarn::ModelFlags(zarn::ModelFlag::Checkable);
    column.hasIcon = true;
    column.textFn = [](const TrackDbModelNode& node) { return node.track ? node.track->summary : zarn::String(); };
    column.toolTipFn = [](const TrackDbModelNode& node) {
        return node.track ? node.track->description : zarn::String();
    };
    column.roleValueFns[zarn::kIconRole] = [](const TrackDbModelNode& node) {
        return node.track ? node.track->icon : zarn::Variant();
    };
    column.roleValueFns[zarn::kSortRole] = [](const TrackDbModelNode& node) {
        return node.track ? zarn::Variant(node.track->name) : zarn::Variant();
    };
    column.bindValue(
        zarn::kCheckStateRole, [](const TrackDbModelNode& node) { return zarn::Variant(node.checked); },
        [](TrackDbModelNode& node, const zarn::Variant& value) {
            node.checked = value.toBool();
            return true;
        });
    columns.push_back(std::move(column));
}

TrackDbModel::TrackDbModel() = default;

TrackDbModel::~TrackDbModel()
{
    // The loader's thread goes before the rows it reports into.
    loader_.reset();
}

// Starts the loader once; later calls do nothing. folder_ and iconMaker_ are handed over here, so
// they have to be set before the first call.
void TrackDbModel::startLoader()
{
    if (loader_)
        return;
    loader_ = std::make_unique<TrackLoader>(folder_, iconMaker_);
    // All signals are connected before start, or the first reports could be lost.
    loader_->trackLoaded.connect(this, &TrackDbModel::onTrackLoaded);
    loader_->trackRemoved.connect(this, &TrackDbModel::onTrackRemoved);
    loader_->loadError.connect(this, &TrackDbModel::onLoadError);
    loader_->start();
}

// Gives 0 for none checked, 1 for all and 2 for a mixture: two of five rows give 2. An empty list
// counts as none.
int TrackDbModel::checkState() const
{
    const auto& all = rows();
    if (all.empty())
        return 0;
    const size_t checked = static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](const TrackDbModelNode& node) { return node.checked; }));
    if (checked == 0)
        return 0;
    return checked == all.size() ? 1 : 2;
}

void TrackDbModel::setAllChecked(bool checked)
{
    for (TrackDbModelNode& node : rows())
        node.checked = checked;
    notifySelectionReset();
}

std::vector<TrackPtr> TrackDbModel::checkedTracks() const
{
    std::vector<TrackPtr> out;
    for (const TrackDbModelNode& node : rows()) {
        if (node.checked && node.track)
            out.push_back(node.track);
    }
    return out;
}

// Returns the checked tracks that share a name with another checked track or start within 250
// metres of one, each listed once.
std::vector<TrackPtr> TrackDbModel::findConflicts() const
{
    const Ellipsoid ellipsoid;
    struct Seen {
        TrackPtr track;
        std::string name;
        Vec3 start;
    };
    std::vector<Seen> earlier;
    std::vector<TrackPtr> result;
    for (const TrackPtr& track : checkedTracks()) {
        GeoPoint start = track->startPosition();
        // Height is cleared so that only the position on the ground decides.
        start.altitude = 0;
        Seen current{track, zarn::toUtf8(track->name), ellipsoid.toEcef(start)};
        for (const Seen& other : earlier) {
            if (other.name == current.name) {
                result.push_back(other.track);
                result.push_back(track);
                // One match is enough: any further track of that name is already in the result
                // from its own comparison.
                break;
            }
        }
        // No early exit here, because nearness does not carry over: a track may lie near two
        // others that are far from each other.
        for (const Seen& other : earlier) {
            double squared = 0;
            for (int i = 0; i < 3; ++i)
                squared += (other.start[i] - current.start[i]) * (other.start[i] - current.start[i]);
            // Compares squares to avoid the root: 250² is 62500. Offsets of 150, 200 and 0 metres
            // give exactly 62500, which is not a conflict.
            if (squared < 62500.0) {
                result.push_back(other.track);
                result.push_back(track);
            }
        }
        earlier.push_back(std::move(current));
    }
    // Sorting by pointer brings duplicates together for unique; the resulting order has no other
    // meaning.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Takes over the other model's selection, matching tracks by exact name. Matched rows adopt its
// check mark, rows it lacks are unchecked, and tracks found only there are added with their own
// mark.
void TrackDbModel::mergeFrom(const TrackDbModel& other)
{
    std::map<std::string, size_t> index;
    for (size_t row = 0; row < rows().size(); ++row) {
        if (rows()[row].track)
            index[zarn::toUtf8(rows()[row].track->name)] = row;
    }
    std::set<size_t> matched;
    std::vector<TrackDbModelNode> queued;
    for (const TrackDbModelNode& node : other.rows()) {
        if (!node.track)
            continue;
        const auto found = index.find(zarn::toUtf8(node.track->name));
        if (found != index.end()) {
            rows()[found->second].checked = node.checked;
            matched.insert(found->second);
        } else {
            // New rows wait until the marks are settled, so the row numbers in index stay valid.
            queued.push_back(node);
        }
    }
    for (const auto& [name, row] : index) {
        if (!matched.contains(row))
            rows()[row].checked = false;
    }
    // Listeners told of an added row may destroy this model, so the guard is tested after each
    // append before any member is touched.
    zarn::GuardedPtr<zarn::Model> self(this);
    for (TrackDbModelNode& node : queued) {
        append(std::move(node));
        if (!self)
            return;
    }
    notifySelectionReset();
}

void TrackDbModel::onTrackLoaded(const TrackPtr& track)
{
    if (!track)
        return;
    const std::string path = zarn::toUtf8(track->sourcePath);
    zarn::GuardedPtr<zarn::Model> self(this);
    // A known path means its file was loaded again. Swapping the track in its existing row keeps
    // the row's place and check mark.
    const auto known = byPath_.find(path);
    bool replaced = false;
    if (known != byPath_.end()) {
        for (TrackDbModelNode& node : rows()) {
            if (node.track == known->second) {
                node.track = track;
                replaced = true;
                break;
            }
        }
    }
    // Also covers a known path whose row is gone. Rows from the loader start unchecked.
    if (!replaced) {
        append({track, false});
        if (!self)
            return;
    }
    byPath_[path] = track;
    notifySelectionReset();
}

void TrackDbModel::onTrackRemoved(const TrackPtr& track)
{
    if (!track)
        return;
    byPath_.erase(zarn::toUtf8(track->sourcePath));
    zarn::GuardedPtr<zarn::Model> self(this);
    // Runs from the last row to the first, so an erase does not shift rows still to be visited.
    // The guard ends the loop if a listener destroys the model.
    for (int row = rowCount() - 1; row >= 0 && self; --row) {
        if (rows()[static_cast<size_t>(row)].track == track)
            erase(row);
    }
    if (self)
        notifySelectionReset();
}

void TrackDbModel::onLoadError(const zarn::String& text) { errorReported.emit(text); }

} // namespace tracks
