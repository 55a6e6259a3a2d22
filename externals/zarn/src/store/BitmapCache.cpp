/*
 * Holds bitmaps in memory up to a byte budget and evicts the least recently used first. One list
 * owns the entries, latest use in front; the hash buckets hold iterators into it, which stay valid
 * when splicing reorders the nodes. insert and find move an entry to the front, while contains
 * leaves the order alone.
 */
#include "zarn/store/BitmapCache.h"

#include <algorithm>

#include "zarn/base/Exception.h"

namespace zarn {

BitmapCache::BitmapCache(uint64_t budget) : budget_(budget) {}

uint64_t BitmapCache::cost(const Bitmap& bitmap)
{
    if (bitmap.isNull() || bitmap.width <= 0 || bitmap.height <= 0)
        return 0;
    // Depths under 8 count as 4 bytes a pixel: 100 by 50 costs 20000 at depth 1, but 15000 at
    // depth 24.
    const int bytesPerPixel = bitmap.depth / 8 > 0 ? bitmap.depth / 8 : 4;
    return static_cast<uint64_t>(bitmap.width) * static_cast<uint64_t>(bitmap.height) *
           static_cast<uint64_t>(bytesPerPixel);
}

size_t BitmapCache::bucketOf(std::string_view key)
{
    // FNV-1a: any hash of the key's bytes spreads the keys well enough.
    uint32_t hash = 2166136261u;
    for (const char c : key) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // The mask reaches every bucket only if kBucketCount is a power of two.
    return hash & (kBucketCount - 1);
}

BitmapCache::Recency::iterator BitmapCache::locate(const std::string& key) const
{
    for (const Recency::iterator& it : buckets_[bucketOf(key)])
        if (it->key == key)
            return it;
    return recency_.end();
}

void BitmapCache::insert(const std::string& key, Bitmap bitmap)
{
    if (key.empty())
        throw InternalException(String(u"Invalid cache key"));
    const uint64_t newCost = cost(bitmap);
    if (auto it = locate(key); it != recency_.end()) {
        it->bitmap = std::move(bitmap);
        totalCost_ = totalCost_ - it->cost + newCost;
        it->cost = newCost;
        recency_.splice(recency_.begin(), recency_, it);
    } else {
        recency_.push_front(Entry{key, std::move(bitmap), newCost});
        auto& chain = buckets_[bucketOf(key)];
        chain.insert(chain.begin(), recency_.begin());
        ++count_;
        totalCost_ += newCost;
    }
    // The entry just inserted is in front and goes last, but it goes too when its cost alone
    // exceeds the budget.
    while (totalCost_ > budget_ && !recency_.empty())
        removeEntry(std::prev(recency_.end()));
}

// The pointer leads into the list entry: it dangles once that entry is removed, which a later
// insert may do by evicting it.
const BitmapCache::Bitmap* BitmapCache::find(const std::string& key)
{
    auto it = locate(key);
    if (it == recency_.end())
        return nullptr;
    recency_.splice(recency_.begin(), recency_, it);
    return &it->bitmap;
}

bool BitmapCache::contains(const std::string& key) const
{
    return locate(key) != recency_.end();
}

bool BitmapCache::remove(const std::string& key)
{
    auto it = locate(key);
    if (it == recency_.end())
        return false;
    removeEntry(it);
    return true;
}

void BitmapCache::removeEntry(Recency::iterator entry)
{
    // The chain needs the entry's key and iterator, so it is cleaned before the list node is
    // erased.
    auto& chain = buckets_[bucketOf(entry->key)];
    chain.erase(std::find(chain.begin(), chain.end(), entry));
    totalCost_ -= entry->cost;
    --count_;
    recency_.erase(entry);
}

void BitmapCache::clear()
{
    for (auto& chain : buckets_)
        chain.clear();
    recency_.clear();
    count_ = 0;
    totalCost_ = 0;
}

std::vector<std::string> BitmapCache::keysByRecency() const
{
    std::vector<std::string> keys;
    keys.reserve(count_);
    for (const Entry& entry : recency_)
        keys.push_back(entry.key);
    return keys;
}

} // namespace zarn
