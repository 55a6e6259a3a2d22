/*
 * Replaces the library's items, its source and the cache context with versions held in memory,
 * whose answers a test sets through public fields. Items go into a vector through add, and an
 * item's row is its index there. Adding tells listeners nothing: load emits the reset signal, and
 * it neither reads nor changes the items. Counters and remembered arguments let a test check what
 * the code under test asked for. The cache context misses on every lookup, and deliver frames a
 * callback with the begin and end calls its listeners expect.
 */
#pragma once
// A library source over items the test makes itself: no document, no files.

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibrarySource.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <memory>
#include <string>
#include <vector>

#include "zarn/gui/wx/cache/CacheContext.h"

class FakeLibraryItem : public ScreenLibraryItem {
public:
    // Page number and name live in the entry, so pageNumber, name and pageEntry cannot disagree.
    FakeLibraryItem(uint16_t page, zarn::String name) { entry.page = page, entry.name = std::move(name); }

    uint16_t pageNumber() const override { return entry.page; }
    const zarn::String& name() const override { return entry.name; }
    zarn::String filePath() const override { return path; }
    // Differs from the plain name, so a test can tell which of the two a view shows.
    zarn::String toolTip() const override { return u"tip of " + entry.name; }
    uint64_t modifiedTime() const override { return time; }
    const ScreenLibraryPageEntry& pageEntry() const override { return entry; }
    bool getThumbnail(wxBitmap& bitmap, const wxSize& size) override
    {
        // Counted before the readiness check, so refused requests are included.
        ++thumbnailRequests;
        lastThumbnailSize = size;
        // While not ready, the caller's bitmap is left untouched and only the return value says
        // so.
        if (!ready)
            return false;
        // Each side falls back on its own: a request of 120x0 gives 120x48, and an unset size of
        // -1x-1 gives 80x48.
        bitmap = wxBitmap(size.x > 0 ? size.x : 80, size.y > 0 ? size.y : 48, 24);
        // The bitmap stays selected into this context while it lives. Leaving the function
        // releases it before the caller draws with the bitmap.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(colour));
        dc.Clear();
        return true;
    }
    void assignTo(ScreenPage&) override {}
    bool isDefaultContent() const override { return defaultContent; }
    void refresh() override {}

    ScreenLibraryPageEntry entry;
    zarn::String path;
    uint64_t time = 0;
    bool defaultContent = false;
    bool ready = true;
    wxColour colour{40, 120, 200};
    int thumbnailRequests = 0;
    // The size as it was requested, before the fallbacks are applied.
    wxSize lastThumbnailSize;
};

class FakeLibrarySource : public ScreenLibrarySource {
public:
    explicit FakeLibrarySource(zarn::gui::wx::CacheContext* context = nullptr) : ScreenLibrarySource(context) {}

    // The returned item is the one in the list, so a test can go on changing its time, path or
    // readiness afterwards.
    std::shared_ptr<FakeLibraryItem> add(uint16_t page, const zarn::String& name)
    {
        auto item = std::make_shared<FakeLibraryItem>(page, name);
        items.push_back(item);
        return item;
    }

    void load() override
    {
        ++loads;
        reset.emit();
    }
    size_t count() const override { return items.size(); }
    // A row outside the list gives an empty pointer. Negative rows are ruled out before the
    // conversion to an unsigned type.
    std::shared_ptr<ScreenLibraryItem> getItem(int row) const override
    {
        if (row < 0 || size_t(row) >= items.size())
            return {};
        return items[size_t(row)];
    }
    // Compares addresses, not page numbers: another item for the same page is not found and gives
    // -1.
    int rowOf(const ScreenLibraryItem* item) const override
    {
        for (size_t row = 0; row < items.size(); ++row)
            if (items[row].get() == item)
                return int(row);
        return -1;
    }
    // If two items have the same page number, the lower row wins.
    int rowFromPageId(uint16_t pageId) const override
    {
        for (size_t row = 0; row < items.size(); ++row)
            if (items[row]->pageNumber() == pageId)
                return int(row);
        return -1;
    }
    // Unlike getItem, this expects a row from 0 to count() - 1.
    uint16_t pageIdFromRow(int row) const override { return items[size_t(row)]->pageNumber(); }
    void collectTags(std::set<zarn::String>&) const override {}

    std::vector<std::shared_ptr<FakeLibraryItem>> items;
    int loads = 0;
};

// Pages 1 to count named "Page n".
inline std::shared_ptr<FakeLibrarySource> numberedLibrarySource(int count,
                                                                zarn::gui::wx::CacheContext* context = nullptr)
{
    auto source = std::make_shared<FakeLibrarySource>(context);
    for (int n = 1; n <= count; ++n) {
        // Decimal digits are plain ASCII, so the string can be widened character by character.
        const std::string number = std::to_string(n);
        source->add(uint16_t(n), u"Page " + zarn::String(number.begin(), number.end()));
    }
    return source;
}


// A cache context holding nothing: the test says when it is busy and when a
// batch of results is delivered.
class FakeCacheContext : public zarn::gui::wx::CacheContext {
public:
    wxBitmap memoryBitmap(const std::string&) override { return wxBitmap(); }
    void setMemoryBitmap(const std::string&, const wxBitmap&) override {}
    std::string storeBitmap(const wxBitmap&) override { return {}; }
    std::string storeImage(const wxImage&) override { return {}; }
    wxBitmap loadBitmap(const std::string&) override { return wxBitmap(); }
    zarn::String newTempFilePath() override { return {}; }
    std::string storeFile(const zarn::String&) override { return {}; }
    zarn::String objectPath(const std::string&) override { return {}; }
    void setValue(const std::string&, const std::string&) override {}
    std::string value(const std::string&) override { return {}; }
    void remove(const std::string&) override {}
    void removeByValue(const std::string&) override {}
    std::shared_ptr<zarn::AsyncService> primaryService() override { return {}; }
    std::shared_ptr<zarn::AsyncService> secondaryService() override { return {}; }
    size_t cancelRequests(const std::string&) override { return 0; }
    void requestBitmap(zarn::gui::wx::AsyncDiskCacheRequest&&) override {}
    bool isBusy() const override { return busy; }
    void clear() override {}
    uint32_t generation() const override { return 0; }

    // Runs what arrives between the batch calls to the listeners.
    template <typename F>
    void deliver(F&& during)
    {
        // The calls are synchronous: every listener has heard the begin before the callback runs,
        // and hears the end only after it has returned.
        walkListeners(&zarn::gui::wx::CacheContextListener::beginCacheResults);
        during();
        walkListeners(&zarn::gui::wx::CacheContextListener::endCacheResults);
    }

    bool busy = false;
};
