/*
 * Puts an all-screens entry in row 0, ahead of the pages listed by an inner
 * ScreenLibrarySourceSetup. Rows are shifted by one between the two: inner row 4 is row 5 here.
 * The inner source's signals are passed on with the same shift, while changes to page 0 come
 * straight from the screen.
 */
#include <screens/library/ScreensListGridLibrarySource.h>

#include <screens/library/ScreenLibraryItemAllScreens.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/pages/Screen.h>

ScreensListGridLibrarySource::ScreensListGridLibrarySource(zarn::gui::wx::CacheContext* cacheContext,
                                                           std::shared_ptr<Setup> document)
    : ScreenLibrarySource(cacheContext),
      pages_(std::make_shared<ScreenLibrarySourceSetup>(cacheContext, document)),
      allScreens_(std::make_shared<ScreenLibraryItemAllScreens>(document))
{
    // The all-screens entry is refreshed first, so listeners that reread the rows on reset find it
    // up to date.
    pages_->reset.connect(this, [this] {
        allScreens_->refresh();
        reset.emit();
    });
    pages_->rowChanged.connect(this, [this](int row) { rowChanged.emit(row < 0 ? row : row + 1); });
    // The page source lists no page 0; its keypad events belong to the all-screens item.
    if (Screen* screen = pages_->screen())
        pageZeroConnection_ = screen->pageChanged.connect(this, &ScreensListGridLibrarySource::onPageChanged);
}

ScreensListGridLibrarySource::~ScreensListGridLibrarySource()
{
    pageZeroConnection_.disconnect();
}

void ScreensListGridLibrarySource::load()
{
    pages_->load();
    allScreens_->refresh();
}

size_t ScreensListGridLibrarySource::count() const
{
    return pages_->count() + 1;
}

std::shared_ptr<ScreenLibraryItem> ScreensListGridLibrarySource::getItem(int row) const
{
    if (row == 0)
        return allScreens_;
    return row > 0 ? pages_->getItem(row - 1) : nullptr;
}

int ScreensListGridLibrarySource::rowOf(const ScreenLibraryItem* item) const
{
    if (item != nullptr && item == allScreens_.get())
        return 0;
    const int row = pages_->rowOf(item);
    return row < 0 ? -1 : row + 1;
}

int ScreensListGridLibrarySource::rowFromPageId(uint16_t pageId) const
{
    if (pageId == 0)
        return 0;
    const int row = pages_->rowFromPageId(pageId);
    return row < 0 ? -1 : row + 1;
}

// 0 is the answer for row 0 and also for rows outside the list, so it does not prove that the row
// exists.
uint16_t ScreensListGridLibrarySource::pageIdFromRow(int row) const
{
    return row <= 0 ? 0 : pages_->pageIdFromRow(row - 1);
}

void ScreensListGridLibrarySource::collectTags(std::set<zarn::String>& tags) const
{
    pages_->collectTags(tags);
}

void ScreensListGridLibrarySource::onPageChanged(uint16_t pageId)
{
    // Other pages already arrive through the inner source's rowChanged; handling them here would
    // announce them twice or under the wrong row.
    if (pageId != 0)
        return;
    allScreens_->refresh();
    rowChanged.emit(0);
}
