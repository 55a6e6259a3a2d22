#include "zarn/gui/wx/cache/CacheContextDefault.h"

#include <wx/imagpng.h>
#include <wx/log.h>

#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

// Tells the cache context that a service has results waiting. The services
// own their listener, so a service that someone keeps beyond the cache
// context's end only sets a flag nobody reads any more.
class PendingResultsFlag final : public AsyncServiceListener {
public:
    explicit PendingResultsFlag(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    void resultsPending(AsyncService&) override { flag_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

std::shared_ptr<AsyncService> makeService(const std::shared_ptr<std::atomic<bool>>& flag, unsigned threads)
{
    auto listener = std::make_shared<PendingResultsFlag>(flag);
    return std::shared_ptr<AsyncService>(new AsyncService(listener.get(), threads),
                                         [listener](AsyncService* service) { delete service; });
}

void ensurePngHandler()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

} // namespace

String CacheContextDefault::defaultFolder()
{
    return commonSubfolder(u"cache", false);
}

CacheContextDefault::CacheContextDefault() : CacheContextDefault(defaultFolder()) {}

CacheContextDefault::CacheContextDefault(const String& cacheFolder, unsigned queueThreads, unsigned serviceThreads)
    : folder_(cacheFolder),
      bitmapCache_(std::make_shared<BitmapCache>(BitmapCache::kDefaultBudget)),
      memCache_(std::make_unique<CacheContextMemCache>(bitmapCache_)),
      disk_(std::make_unique<DiskCache>(cacheFolder)),
      resultsPending_(std::make_shared<std::atomic<bool>>(false)),
      primary_(makeService(resultsPending_, serviceThreads)),
      secondary_(makeService(resultsPending_, serviceThreads)),
      touchQueue_(std::make_unique<AsyncDiskCacheQueue>(
          [this](AsyncDiskCacheRequest& request) { touch(request); },
          queueThreads ? queueThreads : AsyncDiskCacheQueue::defaultThreadCount())),
      loadQueue_(std::make_unique<AsyncDiskCacheQueue>(
          [this](AsyncDiskCacheRequest& request) { load(request); },
          queueThreads ? queueThreads : AsyncDiskCacheQueue::defaultThreadCount()))
{
    // Workers decode PNG files: the handler must be there before any of them runs.
    ensurePngHandler();
    animTimer_ = AnimTimer::instance();
    if (AnimTimer* timer = animTimer_.get())
        timer->tick().connect(this, &CacheContextDefault::onTick);
}

CacheContextDefault::~CacheContextDefault()
{
    if (AnimTimer* timer = animTimer_.get())
        timer->tick().disconnectReceiver(this);
    animTimer_.reset();
    touchQueue_.reset();
    loadQueue_.reset();
    primary_.reset();
    secondary_.reset();
    {
        std::lock_guard lock(diskMutex_);
        disk_.reset();
    }
    memCache_.reset();
    bitmapCache_.reset();
}

wxBitmap CacheContextDefault::memoryBitmap(const std::string& key)
{
    return memCache_->lookup(key);
}

void CacheContextDefault::setMemoryBitmap(const std::string& key, const wxBitmap& bitmap)
{
    memCache_->insert(key, bitmap);
}

std::string CacheContextDefault::storeBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return {};
    wxImage image = bitmap.ConvertToImage();
    if (image.HasAlpha() && bitmap.GetDepth() == 24)
        image.ClearAlpha();
    return storeImage(image);
}

std::string CacheContextDefault::storeImage(const wxImage& image)
{
    if (!image.IsOk())
        return {};
    const String path = newTempFilePath();
    bool saved = false;
    {
        wxLogNull quiet;
        saved = image.SaveFile(toWx(path), wxBITMAP_TYPE_PNG);
    }
    if (!saved) {
        deleteFile(path);
        return {};
    }
    std::lock_guard lock(diskMutex_);
    // A clear between saving and storing takes the file with the folder.
    if (!pathExists(path))
        return {};
    return disk_->storeFile(path);
}

wxImage CacheContextDefault::loadPng(const String& path)
{
    if (path.empty() || !pathExists(path))
        return wxImage();
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(toWx(path), wxBITMAP_TYPE_PNG))
        return wxImage();
    return image;
}

wxBitmap CacheContextDefault::loadBitmap(const std::string& key)
{
    const wxImage image = loadPng(objectPath(key));
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

String CacheContextDefault::newTempFilePath()
{
    std::lock_guard lock(diskMutex_);
    // Under the mutex, so that no path is handed out before the leftovers of
    // an earlier run are gone.
    if (tempNeedsEmptying_) {
        tempNeedsEmptying_ = false;
        disk_->emptyTempFolder();
    }
    return disk_->newTempFilePath();
}

std::string CacheContextDefault::storeFile(const String& path)
{
    std::lock_guard lock(diskMutex_);
    return disk_->storeFile(path);
}

String CacheContextDefault::objectPath(const std::string& key)
{
    std::lock_guard lock(diskMutex_);
    return disk_->objectPath(key);
}

void CacheContextDefault::setValue(const std::string& key, const std::string& value)
{
    std::lock_guard lock(diskMutex_);
    disk_->setValue(key, value);
}

std::string CacheContextDefault::value(const std::string& key)
{
    std::lock_guard lock(diskMutex_);
    return disk_->value(key);
}

void CacheContextDefault::remove(const std::string& key)
{
    std::lock_guard lock(diskMutex_);
    disk_->remove(key);
}

void CacheContextDefault::removeByValue(const std::string& value)
{
    std::lock_guard lock(diskMutex_);
    disk_->removeByValue(value);
}

size_t CacheContextDefault::cancelRequests(const std::string& group)
{
    touchQueue_->cancel(group);
    return loadQueue_->cancel(group);
}

void CacheContextDefault::requestBitmap(AsyncDiskCacheRequest&& request)
{
    AsyncDiskCacheRequest touchOnly{request.key, request.group, {}, true};
    loadQueue_->add(std::move(request));
    touchQueue_->add(std::move(touchOnly));
}

bool CacheContextDefault::isBusy() const
{
    return loadQueue_->isBusy() || touchQueue_->isBusy() || !primary_->isIdle() || !secondary_->isIdle();
}

void CacheContextDefault::clear()
{
    primary_->cancelPending();
    secondary_->cancelPending();
    {
        std::lock_guard lock(diskMutex_);
        logging::info("Clearing cache: ", folder_);
        disk_->close();
        logging::info("deleteCacheFolder: ", folder_);
        disk_->deleteCacheFolder();
        disk_->initDatabase();
        // Without its version the emptied cache would be wiped once more at
        // the next start.
        disk_->writeCacheVersion();
    }
    ++generation_;
}

void CacheContextDefault::load(AsyncDiskCacheRequest& request)
{
    // The object's place follows from its key: no database round trip.
    const wxImage image = loadPng(disk_->objectPathForKey(request.key));
    if (request.callback)
        request.callback(request, image);
}

void CacheContextDefault::touch(AsyncDiskCacheRequest& request)
{
    std::lock_guard lock(diskMutex_);
    if (disk_->isOpen())
        disk_->touch(request.key);
}

void CacheContextDefault::onTick()
{
    if (!resultsPending_->exchange(false))
        return;
    // A result may end this object (its owner closes): test before each step.
    GuardedPtr<CacheContextDefault> self(this);
    walkListeners(&CacheContextListener::beginCacheResults);
    try {
        for (AsyncService* service : {primary_.get(), secondary_.get()}) {
            if (!self.isValid())
                return;
            service->processResults();
        }
    } catch (...) {
        if (self.isValid()) {
            // What is left runs at the next tick.
            resultsPending_->store(true);
            walkListeners(&CacheContextListener::endCacheResults);
        }
        throw;
    }
    if (self.isValid())
        walkListeners(&CacheContextListener::endCacheResults);
}

} // namespace zarn::gui::wx
