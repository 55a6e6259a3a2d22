#pragma once
// The cache context: the disk store under one disk mutex, the memory cache of
// bitmaps (64 MiB, least recently used out first), a load queue and a touch
// queue with their own workers, and two asynchronous services whose results
// run on the GUI thread at the animation timer's tick.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zarn/store/BitmapCache.h"
#include "zarn/store/DiskCache.h"
#include "zarn/store/DiskCacheFlusher.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/cache/AsyncDiskCacheQueue.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/cache/CacheContextMemCache.h"

namespace zarn::gui::wx {

class CacheContextDefault final : public CacheContext {
public:
    // The folder "cache" in the per-user application folder of kind 3.
    static String defaultFolder();

    // The workers of each service and each queue when none are asked for: a
    // quarter of the processors, one to four, so that a long load (previews
    // of a folder of thousands of setups) leaves the rest of the machine to
    // the program and to the others.
    static unsigned boundedWorkerCount();

    // GUI thread: connects to the animation timer's tick. Threads 0: the bounded count.
    CacheContextDefault();
    explicit CacheContextDefault(const String& cacheFolder, unsigned queueThreads = 0,
                                 unsigned serviceThreads = 0);
    ~CacheContextDefault() override;

    wxBitmap memoryBitmap(const std::string& key) override;
    void setMemoryBitmap(const std::string& key, const wxBitmap& bitmap) override;
    std::string storeBitmap(const wxBitmap& bitmap) override;
    std::string storeImage(const wxImage& image) override;
    wxBitmap loadBitmap(const std::string& key) override;
    String newTempFilePath() override;
    std::string storeFile(const String& path) override;
    String objectPath(const std::string& key) override;
    void setValue(const std::string& key, const std::string& value) override;
    std::string value(const std::string& key) override;
    void remove(const std::string& key) override;
    void removeByValue(const std::string& value) override;
    std::shared_ptr<AsyncService> primaryService() override { return primary_; }
    std::shared_ptr<AsyncService> secondaryService() override { return secondary_; }
    size_t cancelRequests(const std::string& group) override;
    void requestBitmap(AsyncDiskCacheRequest&& request) override;
    bool isBusy() const override;
    void clear() override;
    uint32_t generation() const override { return generation_.load(); }

    const String& folder() const noexcept { return folder_; }
    const std::shared_ptr<BitmapCache>& bitmapCache() const noexcept { return bitmapCache_; }

    // Decodes PNG bytes into an image; null when they are no PNG. Any thread.
    static wxImage decodePng(const std::vector<uint8_t>& bytes);

private:
    void onTick();
    void load(AsyncDiskCacheRequest& request);
    void touch(AsyncDiskCacheRequest& request);
    void flushClocks();
    // Runs f on the disk store under the disk mutex, then tells the flusher.
    template <typename F>
    auto withDisk(F&& f);

    String folder_;
    std::shared_ptr<BitmapCache> bitmapCache_;
    std::unique_ptr<CacheContextMemCache> memCache_;
    std::mutex diskMutex_;
    std::unique_ptr<DiskCache> disk_;
    std::unique_ptr<DiskCacheFlusher> flusher_;
    bool tempNeedsEmptying_ = true;  // under the disk mutex
    // Set from the services' workers when results wait; shared with the
    // services' listeners, which may outlive this object with the services.
    std::shared_ptr<std::atomic<bool>> resultsPending_;
    std::shared_ptr<AsyncService> primary_;
    std::shared_ptr<AsyncService> secondary_;
    std::unique_ptr<AsyncDiskCacheQueue> touchQueue_;
    std::unique_ptr<AsyncDiskCacheQueue> loadQueue_;
    RefCountedGuardedPtr<AnimTimer> animTimer_;
    std::atomic<uint32_t> generation_{0};
};

} // namespace zarn::gui::wx
