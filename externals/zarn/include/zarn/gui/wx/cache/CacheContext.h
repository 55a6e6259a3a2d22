#pragma once
// The program's cache interface: pictures and small values kept on disk across
// runs, a memory cache of bitmaps, background loads of stored pictures and two
// services for other code's background jobs, whose results are delivered on
// the GUI thread between beginCacheResults and endCacheResults calls to the
// registered listeners. One cache context is made by the main window and
// published process-wide.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "zarn/thread/AsyncService.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class CacheContextListener {
public:
    virtual ~CacheContextListener();
    virtual void beginCacheResults() = 0;
    virtual void endCacheResults() = 0;
};

// A background load of a stored picture. The callback runs on a worker
// thread with the decoded picture (null when the object is missing) and must
// hand its result to the GUI thread itself (MessageDelegateServer). It gets a
// wxImage: bitmaps belong to the GUI thread, images may be made anywhere.
struct AsyncDiskCacheRequest {
    using Callback = std::function<void(const AsyncDiskCacheRequest& request, const wxImage& image)>;

    std::string key;
    std::string group;  // what cancelRequests removes by
    Callback callback;
    bool touchOnly = false;  // only give the key's row a fresh clock
};

class CacheContext : public GuardedObject {
public:
    CacheContext();
    // Clears the process-wide pointer when it points here.
    ~CacheContext() override;
    CacheContext(const CacheContext&) = delete;
    CacheContext& operator=(const CacheContext&) = delete;

    // An independent copy of the memory-cached bitmap, or a null bitmap.
    virtual wxBitmap memoryBitmap(const std::string& key) = 0;
    // Keeps a copy; an empty key throws InternalException "Invalid cache key".
    virtual void setMemoryBitmap(const std::string& key, const wxBitmap& bitmap) = 0;
    // Store as PNG and give the key; "" when the picture cannot be saved.
    virtual std::string storeBitmap(const wxBitmap& bitmap) = 0;
    virtual std::string storeImage(const wxImage& image) = 0;
    // Loads a stored picture now; null when absent.
    virtual wxBitmap loadBitmap(const std::string& key) = 0;
    virtual String newTempFilePath() = 0;
    virtual std::string storeFile(const String& path) = 0;
    virtual String objectPath(const std::string& key) = 0;
    virtual void setValue(const std::string& key, const std::string& value) = 0;
    virtual std::string value(const std::string& key) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void removeByValue(const std::string& value) = 0;
    virtual std::shared_ptr<AsyncService> primaryService() = 0;
    virtual std::shared_ptr<AsyncService> secondaryService() = 0;
    // Drops the group's pending requests; gives how many loads were dropped.
    virtual size_t cancelRequests(const std::string& group) = 0;
    virtual void requestBitmap(AsyncDiskCacheRequest&& request) = 0;
    virtual bool isBusy() const = 0;
    // Empties the whole cache; generation() goes up by one.
    virtual void clear() = 0;
    virtual uint32_t generation() const = 0;

    // GUI thread. A listener removed while the list is walked is skipped.
    void addListener(CacheContextListener* listener);
    void removeListener(CacheContextListener* listener);

    // The process-wide cache context; null when none is published.
    static CacheContext* instance() noexcept;
    static void setInstance(CacheContext* context) noexcept;

protected:
    // Calls op on every registered listener in order.
    void walkListeners(void (CacheContextListener::*op)());

private:
    std::vector<CacheContextListener*> listeners_;
    bool walking_ = false;
};

} // namespace zarn::gui::wx
