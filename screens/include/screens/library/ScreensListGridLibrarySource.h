#pragma once
// The pages of an open document with the all-screens item in front: row 0
// is the all-screens item (page number 0), row r the document's page source
// row r - 1.

#include <cstdint>
#include <memory>
#include <set>

#include <screens/library/ScreenLibrarySource.h>

#include "zarn/base/Signal.h"

class ScreenLibraryItemAllScreens;
class ScreenLibrarySourceSetup;
class Setup;

class ScreensListGridLibrarySource : public ScreenLibrarySource {
public:
    ScreensListGridLibrarySource(zarn::gui::wx::CacheContext* cacheContext, std::shared_ptr<Setup> document);
    ~ScreensListGridLibrarySource() override;

    void load() override;
    size_t count() const override;
    std::shared_ptr<ScreenLibraryItem> getItem(int row) const override;
    int rowOf(const ScreenLibraryItem* item) const override;
    int rowFromPageId(uint16_t pageId) const override;
    uint16_t pageIdFromRow(int row) const override;
    void collectTags(std::set<zarn::String>& tags) const override;

    const std::shared_ptr<ScreenLibrarySourceSetup>& pages() const noexcept { return pages_; }

private:
    void onPageChanged(uint16_t pageId);

    std::shared_ptr<ScreenLibrarySourceSetup> pages_;
    std::shared_ptr<ScreenLibraryItemAllScreens> allScreens_;
    zarn::SignalConnection pageZeroConnection_;
};
