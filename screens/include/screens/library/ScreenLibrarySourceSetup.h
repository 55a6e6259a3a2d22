#pragma once
// Library sources over an open setup document: every page of it, kept in
// step with its page list, or a chosen set of its pages.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <screens/library/ScreenLibrarySource.h>

#include "platform/raster/AggCanvas.h"
#include "zarn/base/Signal.h"

class Screen;
class ScreenImage;
class ScreenPage;
class Setup;

class ScreenLibrarySourceSetupBase : public ScreenLibrarySource {
public:
    ScreenLibrarySourceSetupBase(zarn::gui::wx::CacheContext* cacheContext, std::shared_ptr<Setup> document);
    // A source that owns its document closes it.
    ~ScreenLibrarySourceSetupBase() override;

    size_t count() const override { return items_.size(); }
    std::shared_ptr<ScreenLibraryItem> getItem(int row) const override;
    int rowOf(const ScreenLibraryItem* item) const override;
    int rowFromPageId(uint16_t pageId) const override;
    uint16_t pageIdFromRow(int row) const override;
    void collectTags(std::set<zarn::String>& tags) const override;

    virtual void onPageChanged(uint16_t pageId);

    const std::shared_ptr<Setup>& document() const noexcept { return document_; }
    Screen* screen() const noexcept { return screen_; }
    const zarn::String& filePath() const noexcept { return filePath_; }
    const std::string& sourceId() const noexcept { return sourceId_; }
    // Set for a document opened only for a preview.
    void setOwnsDocument(bool owns) noexcept { ownsDocument_ = owns; }

    // The full-size picture: a locked setup's stored one, else a fresh drawing.
    wxBitmap pagePicture(const ScreenPage& page);
    // The same without the toolkit, for worker threads; valid until the next call.
    const zarn::raster::AggCanvas& pageCanvas(const ScreenPage& page);
    // One page, or page 0 and one page.
    bool isSinglePageDocument() const;
    // How many times a page was drawn; stored pictures do not count.
    unsigned drawCount() const noexcept { return drawCount_; }

protected:
    std::vector<std::shared_ptr<ScreenLibraryItem>> items_;

private:
    std::shared_ptr<Setup> document_;
    Screen* screen_ = nullptr;
    zarn::String filePath_;
    std::string sourceId_;
    std::unique_ptr<ScreenImage> pageImage_;
    zarn::raster::AggCanvas storedPicture_;
    bool ownsDocument_ = false;
    unsigned drawCount_ = 0;
    zarn::SignalConnection pageChangedConnection_;
};

// Every page of the document but page 0, in page order.
class ScreenLibrarySourceSetup : public ScreenLibrarySourceSetupBase {
public:
    ScreenLibrarySourceSetup(zarn::gui::wx::CacheContext* cacheContext, std::shared_ptr<Setup> document);
    ~ScreenLibrarySourceSetup() override;

    void load() override { rebuild(); }
    virtual void onPagesChanged();

private:
    void rebuild();

    zarn::SignalConnection pagesChangedConnection_;
};

// The chosen pages in ascending order; page 0 is the all-screens item.
class ScreenLibrarySourceSetupSelection : public ScreenLibrarySourceSetupBase {
public:
    ScreenLibrarySourceSetupSelection(zarn::gui::wx::CacheContext* cacheContext, std::shared_ptr<Setup> document);
    ~ScreenLibrarySourceSetupSelection() override;

    void load() override {}
    void setPages(const std::set<uint16_t>& pages);
    const std::set<uint16_t>& pages() const noexcept { return pages_; }

private:
    std::set<uint16_t> pages_;
};

class ScreenLibraryItemSetup : public ScreenLibraryItem {
public:
    ScreenLibraryItemSetup(ScreenLibrarySourceSetupBase* source, ScreenPage* page);
    ~ScreenLibraryItemSetup() override;

    uint16_t pageNumber() const override { return entry_.page; }
    const zarn::String& name() const override { return entry_.name; }
    zarn::String filePath() const override;
    zarn::String toolTip() const override;
    uint64_t modifiedTime() const override { return 0; }
    const ScreenLibraryPageEntry& pageEntry() const override { return entry_; }
    bool getThumbnail(wxBitmap& bitmap, const wxSize& size = wxSize(0, 0)) override;
    void assignTo(ScreenPage& destination) override;
    bool isDefaultContent() const override;
    void refresh() override;

    ScreenPage* page() const noexcept { return page_; }

private:
    ScreenLibrarySourceSetupBase* source_;
    ScreenPage* page_;
    ScreenLibraryPageEntry entry_;
    std::string thumbnailKeyPrefix_;
};

// "Tags: %0" with the tags joined by ", ", or "none"; both translated.
zarn::String screenLibraryTagsText(const zarn::String& tags);
