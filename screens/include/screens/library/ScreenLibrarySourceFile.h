#pragma once
// The library source over one setup file that is not open: its pages come
// from the disk cache at once, a background check rebuilds the cache data
// when the file changed, and page pictures load from the disk cache.

#include <cstdint>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <screens/library/ScreenLibraryCacheData.h>
#include <screens/library/ScreenLibrarySource.h>

namespace zarn::gui::wx {
class CacheContext;
}

class ScreenLibraryItemFile;

class ScreenLibrarySourceFile : public ScreenLibrarySource {
public:
    using Data = std::shared_ptr<ScreenLibraryCacheData>;

    // The cache context is required.
    ScreenLibrarySourceFile(zarn::gui::wx::CacheContext* cacheContext, const zarn::String& path);
    ~ScreenLibrarySourceFile() override;

    // Delivers the cached data when it is newer than the file, then checks the
    // file's content and delivers rebuilt data when it changed. Throws
    // zarn::Exception "AsyncService::post: service is stopped".
    void load() override;
    // The background work of a load not yet begun is left undone once
    // keepGoing turns false (the folder that holds the file is closed).
    void stopWith(std::shared_ptr<const std::atomic<bool>> keepGoing) { keepGoing_ = std::move(keepGoing); }
    // Rebuilds the cache data in the background; throws as load.
    void asyncReload();
    // Replaces the items by one per page entry and emits reset.
    void setCacheData(Data data);

    size_t count() const override { return items_.size(); }
    std::shared_ptr<ScreenLibraryItem> getItem(int row) const override;
    int rowOf(const ScreenLibraryItem* item) const override;
    // 0 when the file holds the page, else -1.
    int rowFromPageId(uint16_t pageId) const override;
    uint16_t pageIdFromRow(int row) const override;
    void collectTags(std::set<zarn::String>& tags) const override;

    const zarn::String& path() const noexcept { return path_; }
    const Data& data() const noexcept { return data_; }
    // The file's pages were checked against the file, with or without a
    // readable page among them: its load is over.
    bool checked() const noexcept { return checked_; }

    // Once the load is over (checked() turned true).
    zarn::Signal<> finished;
    // The display's size; (640, 480) without data.
    wxSize screenSize() const;
    // Emits rowChanged with the item's row (-1 when it is gone).
    void notifyItemChanged(const ScreenLibraryItem* item);

    // Worker steps; they touch only the cache context and the file system.
    // The cached data when it is newer than the file, else empty.
    static Data threadLoadImpl(zarn::gui::wx::CacheContext& context, const zarn::String& path);
    // Empty when the cache holds complete data for the file's content; then
    // the data read is given only when deliverVerified is set. Otherwise the
    // rebuilt data (empty when the file could not be previewed).
    static Data threadCheckSetupHash(zarn::gui::wx::CacheContext& context, const zarn::String& path,
                                     bool deliverVerified);
    static Data rebuild(zarn::gui::wx::CacheContext& context, const zarn::String& path, const std::string& contentKey);
    // Fills the notes, the screen size and the pages (their pictures stored
    // in the disk cache) from the file; false when it cannot be opened or drawn.
    static bool preview(zarn::gui::wx::CacheContext& context, const zarn::String& path, ScreenLibraryCacheData& data);

private:
    friend class ScreenLibraryItemFile;

    void onLoaded(Data data);
    void onChecked(Data data);
    bool checked_ = false;
    std::shared_ptr<const std::atomic<bool>> keepGoing_;

    zarn::String path_;
    Data data_;
    std::vector<std::shared_ptr<ScreenLibraryItemFile>> items_;
    // Thumbnail keys whose disk-cache request has not come back.
    std::set<std::string> pendingThumbnails_;
    // Checked data arrived since the last load: the quick answer is older.
    bool checkedSinceLoad_ = false;
};

class ScreenLibraryItemFile : public ScreenLibraryItem {
public:
    ScreenLibraryItemFile(std::weak_ptr<ScreenLibrarySourceFile> source, ScreenLibraryPageEntry entry);
    ~ScreenLibraryItemFile() override;

    uint16_t pageNumber() const override { return entry_.page; }
    const zarn::String& name() const override { return entry_.name; }
    zarn::String filePath() const override;
    zarn::String toolTip() const override;
    uint64_t modifiedTime() const override;
    const ScreenLibraryPageEntry& pageEntry() const override { return entry_; }
    // False while the picture loads from the disk cache; the source then
    // reports the row changed.
    bool getThumbnail(wxBitmap& bitmap, const wxSize& size = wxSize(0, 0)) override;
    void assignTo(ScreenPage& destination) override;
    bool isDefaultContent() const override { return entry_.is_default; }
    void refresh() override {}

private:
    void onThumbnailLoaded(const std::string& key, int height, const wxImage& image);

    std::weak_ptr<ScreenLibrarySourceFile> source_;
    ScreenLibraryPageEntry entry_;
};

// Opens the source's file and assigns its page to the destination; a page
// the file does not hold changes nothing.
void assignFromFile(const ScreenLibrarySourceFile& source, uint16_t pageNumber, ScreenPage& destination);
