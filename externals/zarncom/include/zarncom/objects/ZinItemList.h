#pragma once
// zarncom::ZinItemList: one typed, owning list of a definition's objects, in
// file order, each object knowing its position; with the name index the
// definition rebuilds when the list has changed. zarncom::ZinObjectIterator
// walks every object of a definition group by group, optionally only some
// groups.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "zarncom/objects/NameIndex.h"

namespace zarncom {

class MetaObject;
class Zin;
class ZinArchive;
class ZinItem;

class ZinItemList {
public:
    ZinItemList() = default;
    ZinItemList(const ZinItemList&) = delete;
    ZinItemList& operator=(const ZinItemList&) = delete;
    ~ZinItemList();

    // Takes the object; it learns its position. A position beyond the signed
    // 32-bit range throws zarn::narrow_cast_error and the object is destroyed.
    template <typename T>
    T* append(std::unique_ptr<T>& item)
    {
        T* raw = item.get();
        appendItem(std::unique_ptr<ZinItem>(item.release()));
        return raw;
    }
    template <typename T>
    T* append(std::unique_ptr<T>&& item)
    {
        return append(item);
    }
    void clear() noexcept;
    // Replaces the content by clones of source's objects owned by definition.
    void copyFrom(const ZinItemList& source, Zin* definition);

    std::size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    std::size_t capacity() const noexcept { return items_.capacity(); }
    ZinItem* at(int64_t i) const noexcept
    {
        return i >= 0 && i < int64_t(items_.size()) ? items_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    template <typename T>
    T* atAs(int64_t i) const noexcept
    {
        return static_cast<T*>(at(i));
    }

    // Moves on each time the list is emptied: what was made from its objects
    // is made again when it moved.
    uint64_t clearCount() const noexcept { return clears_; }

    bool isIndexStale() const noexcept { return stale_; }
    void markIndexStale() noexcept { stale_ = true; }
    // The index, rebuilt first when the list changed since.
    const NameIndex& nameIndex() const;

    // The definition's profiles (names only) and categories, as counted lists.
    static void serializeProfiles(ZinArchive& archive, Zin& definition);
    static void serializeCategories(ZinArchive& archive, Zin& definition);

private:
    void appendItem(std::unique_ptr<ZinItem> item);

    std::vector<std::unique_ptr<ZinItem>> items_;
    mutable bool stale_ = true;
    uint64_t clears_ = 0;
    mutable NameIndex index_;
};

class ZinObjectIterator {
public:
    static constexpr int32_t kEnd = 23;

    // The end iterator.
    ZinObjectIterator() noexcept = default;
    // On the first object of the definition (of the given groups; none: all).
    explicit ZinObjectIterator(const Zin* definition, std::set<int32_t> groups = {});

    MetaObject* current() const;
    void advance();
    ZinObjectIterator& operator++()
    {
        advance();
        return *this;
    }
    int32_t group() const noexcept { return group_; }
    int32_t index() const noexcept { return index_; }

    friend bool operator==(const ZinObjectIterator& a, const ZinObjectIterator& b) noexcept
    {
        if (a.group_ == kEnd && b.group_ == kEnd)
            return true;
        return a.group_ == b.group_ && a.index_ == b.index_ && a.definition_ == b.definition_;
    }

private:
    MetaObject* at(int32_t group, int32_t index) const;

    const Zin* definition_ = nullptr;
    int32_t group_ = kEnd;
    int32_t index_ = 0;
    std::set<int32_t> groups_;
};

} // namespace zarncom
