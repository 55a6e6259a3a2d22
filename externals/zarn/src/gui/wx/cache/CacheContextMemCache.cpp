/*
 * Puts a mutex around a shared bitmap cache and copies bitmaps on the way in and out, so that a
 * caller's bitmap does not share pixel data with the cached one.
 */
#include "zarn/gui/wx/cache/CacheContextMemCache.h"

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

CacheContextMemCache::CacheContextMemCache(std::shared_ptr<BitmapCache> cache) : cache_(std::move(cache)) {}

wxBitmap CacheContextMemCache::unsharedCopy(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return wxNullBitmap;
    // Copying a wxBitmap only adds a reference to the same data; a sub-bitmap of the full size
    // gets its own.
    return bitmap.GetSubBitmap(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

wxBitmap CacheContextMemCache::lookup(const std::string& key)
{
    if (key.empty())
        return wxNullBitmap;
    std::lock_guard lock(mutex_);
    // This points into the cache, so the copy must be finished before the lock is released.
    const BitmapCache::Bitmap* found = cache_->find(key);
    if (found == nullptr || found->isNull())
        return wxNullBitmap;
    return unsharedCopy(std::any_cast<const wxBitmap&>(found->image));
}

void CacheContextMemCache::insert(const std::string& key, const wxBitmap& bitmap)
{
    if (key.empty())
        throw InternalException(String(u"Invalid cache key"));
    BitmapCache::Bitmap entry;
    // An invalid bitmap is still passed on, as an entry without an image.
    if (bitmap.IsOk()) {
        wxBitmap copy = unsharedCopy(bitmap);
        entry.width = copy.GetWidth();
        entry.height = copy.GetHeight();
        entry.depth = copy.GetDepth();
        entry.image = std::move(copy);
    }
    std::lock_guard lock(mutex_);
    cache_->insert(key, std::move(entry));
}

} // namespace zarn::gui::wx
