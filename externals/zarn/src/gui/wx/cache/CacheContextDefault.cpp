#include "zarn/gui/wx/cache/CacheContextDefault.h"

#include <algorithm>
#include <thread>

#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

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

template <typename F>
auto CacheContextDefault::withDisk(F&& f)
{
    // Told after the mutex is released, so that the flusher finds it free.
    struct Poke {
        DiskCacheFlusher* flusher;
        ~Poke()
        {
            if (flusher)
                flusher->poke();
        }
    } poke{flusher_.get()};
    std::lock_guard lock(diskMutex_);
    return f(*disk_);
}

String CacheContextDefault::defaultFolder()
{
    return commonSubfolder(u"cache", false);
}

unsigned CacheContextDefault::boundedWorkerCount()
{
    return std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
}

CacheContextDefault::CacheContextDefault() : CacheContextDefault(defaultFolder()) {}

CacheContextDefault::CacheContextDefault(const String& cacheFolder, unsigned queueThreads, unsigned serviceThreads)
    : folder_(cacheFolder),
      bitmapCache_(std::make_shared<BitmapCache>(BitmapCache::kDefaultBudget)),
      memCache_(std::make_unique<CacheContextMemCache>(bitmapCache_)),
      disk_(std::make_unique<DiskCache>(cacheFolder)),
      flusher_(std::make_unique<DiskCacheFlusher>(*disk_, diskMutex_)),
      resultsPending_(std::make_shared<std::atomic<bool>>(false)),
      primary_(makeService(resultsPending_, serviceThreads ? serviceThreads : boundedWorkerCount())),
      secondary_(makeService(resultsPending_, serviceThreads ? serviceThreads : boundedWorkerCount())),
      touchQueue_(std::make_unique<AsyncDiskCacheQueue>(
          [this](AsyncDiskCacheRequest& request) { touch(request); },
          queueThreads ? queueThreads : boundedWorkerCount(), [this] { flushClocks(); })),
      loadQueue_(std::make_unique<AsyncDiskCacheQueue>(
          [this](AsyncDiskCacheRequest& request) { load(request); },
          queueThreads ? queueThreads : boundedWorkerCount()))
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
    flusher_.reset();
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
    return withDisk([&](DiskCache& disk) -> std::string {
        // A clear between saving and storing takes the file with the folder.
        if (!pathExists(path))
            return {};
        return disk.storeFile(path);
    });
}

wxImage CacheContextDefault::decodePng(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return wxImage();
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return wxImage();
    return image;
}

wxBitmap CacheContextDefault::loadBitmap(const std::string& key)
{
    std::vector<uint8_t> bytes;
    if (!withDisk([&](DiskCache& disk) { return disk.readObject(key, bytes); }))
        return wxNullBitmap;
    const wxImage image = decodePng(bytes);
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
    return withDisk([&](DiskCache& disk) { return disk.storeFile(path); });
}

String CacheContextDefault::objectPath(const std::string& key)
{
    return withDisk([&](DiskCache& disk) { return disk.objectPath(key); });
}

void CacheContextDefault::setValue(const std::string& key, const std::string& value)
{
    withDisk([&](DiskCache& disk) { disk.setValue(key, value); });
}

std::string CacheContextDefault::value(const std::string& key)
{
    return withDisk([&](DiskCache& disk) { return disk.value(key); });
}

void CacheContextDefault::remove(const std::string& key)
{
    withDisk([&](DiskCache& disk) { disk.remove(key); });
}

void CacheContextDefault::removeByValue(const std::string& value)
{
    withDisk([&](DiskCache& disk) { disk.removeByValue(value); });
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
    // The object's place follows from its key, and its content is checked
    // against the key: no database round trip.
    std::vector<uint8_t> bytes;
    if (disk_->readObjectFile(request.key, bytes) == DiskCache::FileState::Damaged) {
        withDisk([&](DiskCache& disk) {
            if (disk.isOpen())
                disk.removeDamagedObject(request.key);
        });
    }
    const wxImage image = decodePng(bytes);
    if (request.callback)
        request.callback(request, image);
}

void CacheContextDefault::touch(AsyncDiskCacheRequest& request)
{
    withDisk([&](DiskCache& disk) {
        if (disk.isOpen())
            disk.touch(request.key);
    });
}

void CacheContextDefault::flushClocks()
{
    // The touch queue ran dry: the clocks of its burst go to disk from its
    // worker rather than waiting in memory.
    std::lock_guard lock(diskMutex_);
    if (disk_->isOpen())
        disk_->flush();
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
