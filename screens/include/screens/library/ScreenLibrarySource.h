#pragma once
// An ordered list of library items, one per offered page. Always held by a
// shared pointer; its signals run on the GUI thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include <screens/library/ScreenLibraryItem.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {
class CacheContext;
}

class ScreenLibrarySource : public zarn::GuardedObject, public std::enable_shared_from_this<ScreenLibrarySource> {
public:
    explicit ScreenLibrarySource(zarn::gui::wx::CacheContext* cacheContext = nullptr)
        : cacheContext_(cacheContext) {}
    ScreenLibrarySource(const ScreenLibrarySource&) = delete;
    ScreenLibrarySource& operator=(const ScreenLibrarySource&) = delete;
    ~ScreenLibrarySource() override;

    // (Re)builds the item list; file and folder sources load in the background.
    virtual void load() = 0;
    virtual size_t count() const = 0;
    // Empty for a row outside the list.
    virtual std::shared_ptr<ScreenLibraryItem> getItem(int row) const = 0;
    // -1 when absent.
    virtual int rowOf(const ScreenLibraryItem* item) const = 0;
    virtual int rowFromPageId(uint16_t pageId) const = 0;
    virtual uint16_t pageIdFromRow(int row) const = 0;
    // Adds every item's ";"-separated tags.
    virtual void collectTags(std::set<zarn::String>& tags) const = 0;

    zarn::gui::wx::CacheContext* cacheContext() const noexcept { return cacheContext_; }

    // Files read so far of those the background load found; 0 of 0 for a
    // source that loads nothing in the background.
    struct Progress {
        size_t done = 0;
        size_t total = 0;
        bool loading() const noexcept { return done < total; }
    };
    virtual Progress progress() const { return {}; }

    // The item list was rebuilt.
    zarn::Signal<> reset;
    // The item at the row changed.
    zarn::Signal<int> rowChanged;
    // progress() changed.
    zarn::Signal<> progressChanged;

private:
    zarn::gui::wx::CacheContext* cacheContext_;
};
