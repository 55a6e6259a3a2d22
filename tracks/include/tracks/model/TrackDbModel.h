#pragma once
// The checked list of tracks behind the track database dialog: fed by a
// TrackLoader watching the tracks folder, written to and read from track
// database files, merged with what a display holds.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/base/NumberPair.h"
#include "tracks/model/TrackDefinition.h"
#include "zarn/base/Signal.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace tracks {

class TrackLoader;

struct TrackDbModelNode {
    TrackPtr track;
    // Folder rows start unchecked, rows read from a file checked.
    bool checked = false;
};

class TrackDbModelTraits : public zarn::ModelTraits<TrackDbModelNode> {
public:
    TrackDbModelTraits();
};

class TrackDbModel : public zarn::DequeModel<TrackDbModelNode, TrackDbModelTraits> {
public:
    // The key of the notification that shows load errors.
    static constexpr char kErrorKey[] = "TrackDbModel/error";
    static constexpr int kErrorDisplayMs = 10000;

    TrackDbModel();
    // Stops and joins the loader first.
    ~TrackDbModel() override;

    // The picture each loaded track gets (set before startLoader).
    void setIconMaker(TrackIconMaker maker) { iconMaker_ = std::move(maker); }
    // The tracks folder to watch; the user's "Tracks" folder when not set.
    void setFolder(zarn::String folder) { folder_ = std::move(folder); }

    // Makes and starts the loader once; later calls do nothing.
    void startLoader();
    void startLoading() { startLoader(); }
    TrackLoader* loader() const noexcept { return loader_.get(); }

    // 0 no rows or none checked, 1 all checked, 2 mixed.
    int checkState() const;
    int checkedState() const { return checkState(); }
    void setAllChecked(bool checked);
    std::vector<TrackPtr> checkedTracks() const;
    // The checked tracks that clash by name or by start lines under 250 m apart, each once.
    std::vector<TrackPtr> findConflicts() const;
    // Folds a model read from a display into this one.
    void mergeFrom(const TrackDbModel& other);
    void mergeTracks(const TrackDbModel& other) { mergeFrom(other); }

    // The loader's reports, on the GUI thread.
    void onTrackLoaded(const TrackPtr& track);
    void onTrackRemoved(const TrackPtr& track);
    void onLoadError(const zarn::String& text);

    // A load error for the user: shown under kErrorKey for kErrorDisplayMs,
    // replacing the text of one still showing. The window layer connects it.
    zarn::Signal<zarn::String> errorReported;

    const std::string& databaseName() const noexcept { return databaseName_; }
    void setDatabaseName(std::string name) { databaseName_ = std::move(name); }
    const NumberPair& version() const noexcept { return version_; }
    void setVersion(NumberPair version) { version_ = std::move(version); }

private:
    std::unique_ptr<TrackLoader> loader_;
    std::map<std::string, TrackPtr> byPath_;
    std::string databaseName_;
    NumberPair version_;
    TrackIconMaker iconMaker_;
    zarn::String folder_;
};

} // namespace tracks
