#pragma once
// The memory cache of pictures: entries by key in 1024 hash buckets and on a
// recency list, least recently used out first once the total cost passes the
// budget. The picture itself is held type-erased, so the cache stays free of
// any toolkit: the toolkit layer stores its bitmaps with their size and depth,
// which is all the cache reads. Not thread-safe: the owner locks.

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class BitmapCache {
public:
    // One picture: its object (empty for a null bitmap), size and depth in bits.
    struct Bitmap {
        std::any image;
        int width = 0;
        int height = 0;
        int depth = 0;

        bool isNull() const noexcept { return !image.has_value(); }
    };

    static constexpr uint64_t kDefaultBudget = 67108864;  // 64 MiB
    static constexpr size_t kBucketCount = 1024;

    explicit BitmapCache(uint64_t budget = kDefaultBudget);
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    // width x height x (depth / 8, or 4 when that is not positive); 0 when empty.
    static uint64_t cost(const Bitmap& bitmap);
    // The bucket of a key: the low 10 bits of a hash of its bytes.
    static size_t bucketOf(std::string_view key);

    // Replaces or adds the key's entry, makes it the most recent one, then
    // drops least recently used entries while the total exceeds the budget
    // (a picture larger than the budget is therefore dropped at once).
    // An empty key throws InternalException "Invalid cache key".
    void insert(const std::string& key, Bitmap bitmap);
    // The entry's picture, now the most recent one; null when absent. Valid
    // until the next change of the cache.
    const Bitmap* find(const std::string& key);
    bool contains(const std::string& key) const;
    bool remove(const std::string& key);
    void clear();

    size_t count() const noexcept { return count_; }
    uint64_t totalCost() const noexcept { return totalCost_; }
    uint64_t budget() const noexcept { return budget_; }
    // Keys from the most to the least recently used.
    std::vector<std::string> keysByRecency() const;

private:
    struct Entry {
        std::string key;
        Bitmap bitmap;
        uint64_t cost = 0;
    };
    using Recency = std::list<Entry>;

    // recency_.end() when absent.
    Recency::iterator locate(const std::string& key) const;
    void removeEntry(Recency::iterator entry);

    uint64_t budget_;
    // Front: most recently used. The list owns the entries; its iterators stay
    // valid while entries move, so the bucket chains hold them.
    mutable Recency recency_;
    std::array<std::vector<Recency::iterator>, kBucketCount> buckets_;
    size_t count_ = 0;
    uint64_t totalCost_ = 0;
};

} // namespace zarn
