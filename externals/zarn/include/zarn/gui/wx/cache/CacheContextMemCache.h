#pragma once
// The cache context's memory cache: wx bitmaps in a BitmapCache under a mutex
// of its own. Bitmaps go in and come out as unshared copies, so that no two
// threads ever share one bitmap's data.

#include <memory>
#include <mutex>
#include <string>

#include <wx/bitmap.h>

#include "zarn/store/BitmapCache.h"

namespace zarn::gui::wx {

class CacheContextMemCache {
public:
    explicit CacheContextMemCache(std::shared_ptr<BitmapCache> cache);

    // A copy of the cached bitmap, now the most recent one; null on a miss or
    // for an empty key.
    wxBitmap lookup(const std::string& key);
    // Keeps a copy; an empty key throws InternalException "Invalid cache key".
    void insert(const std::string& key, const wxBitmap& bitmap);

    const std::shared_ptr<BitmapCache>& cache() const noexcept { return cache_; }

    // A bitmap with data of its own; null for a null bitmap.
    static wxBitmap unsharedCopy(const wxBitmap& bitmap);

private:
    std::mutex mutex_;
    std::shared_ptr<BitmapCache> cache_;
};

} // namespace zarn::gui::wx
