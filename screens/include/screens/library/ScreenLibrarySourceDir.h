#pragma once
// The library source over the setup files, screen packages and single-screen
// files of a folder: one file source per file, their rows one after another,
// following the folder through a directory watcher.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <screens/library/ScreenLibrarySource.h>

#include "zarn/base/Signal.h"

namespace zarn {
class DirectoryWatcherThread;
}

class ScreenLibrarySourceFile;

class ScreenLibrarySourceDir : public ScreenLibrarySource {
public:
    struct SourcePlaceholder {
        zarn::String path;
        std::shared_ptr<ScreenLibrarySourceFile> source;
        uint64_t modified = 0;
        uint32_t generation = 0;
        bool failed = false;
    };

    ScreenLibrarySourceDir(zarn::gui::wx::CacheContext* cacheContext, const zarn::String& folder, bool recursive);
    ~ScreenLibrarySourceDir() override;

    // Lists the folder again; throws zarn::Exception "AsyncService::post:
    // service is stopped".
    void load() override;
    size_t count() const override;
    std::shared_ptr<ScreenLibraryItem> getItem(int row) const override;
    int rowOf(const ScreenLibraryItem* item) const override;
    // Meaningless over several files: both throw zarn::InternalException.
    int rowFromPageId(uint16_t pageId) const override;
    uint16_t pageIdFromRow(int row) const override;
    void collectTags(std::set<zarn::String>& tags) const override;
    // The files of the last listing read so far.
    Progress progress() const override { return progress_; }

    const zarn::String& folder() const noexcept { return folder_; }
    bool recursive() const noexcept { return recursive_; }
    // Whether the last listing has come: until then no file count is known.
    bool listed() const noexcept { return listed_; }
    const std::vector<SourcePlaceholder>& placeholders() const noexcept { return placeholders_; }

    // The files of the folder that the library offers: single-screen files
    // first, each group by path. Nothing when keepGoing went false.
    static std::optional<std::vector<zarn::String>> listFolder(const zarn::String& folder, bool recursive,
                                                const std::shared_ptr<std::atomic<bool>>& keepGoing);

private:
    void onListed(std::vector<zarn::String> list);
    void loadFile(const zarn::String& path);
    void onPlaceholder(SourcePlaceholder answer);
    void updateRowEnds();
    void onFileRowChanged(const ScreenLibrarySourceFile* source, int row);
    void countDone();
    Progress progress_;
    bool listed_ = false;

    zarn::String folder_;
    bool recursive_;
    std::vector<SourcePlaceholder> placeholders_;
    std::vector<uint64_t> rowEnds_;
    std::shared_ptr<std::atomic<bool>> listingAlive_;
    // False once the folder is closed: its files' loads not yet begun stop.
    std::shared_ptr<std::atomic<bool>> filesAlive_ = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<zarn::DirectoryWatcherThread> watcher_;
    zarn::SignalConnection watch_;
};
