/*
 * Lists the pages of one Setup as library rows and draws their thumbnails. The base class holds
 * the document, the item list and one reused drawing surface; its subclasses fill the list, either
 * with the screen's non-zero pages, rebuilt when the page set changes, or with a set of pages
 * handed in. Items call back into their source for pictures and document data, and cache scaled
 * pictures under a key that includes the page revision. Both fillers reuse the existing item of a
 * page id, so the item objects survive a refill.
 */
#include <screens/library/ScreenLibrarySourceSetup.h>

#include "ScreenLibrarySupport.h"

#include <screens/library/LibraryPageAssignment.h>
#include <screens/library/ScreenLibraryItemAllScreens.h>
#include <screens/library/ScreenLibraryThumbnailSupport.h>
#include <screens/library/ScreenLibraryThumbnails.h>
#include <screens/pages/AggCanvasImage.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenImage.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/Setup.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/os/Path.h"

// Empty parts are kept, since each separator is replaced where it stands: "a;b" shows as "a, b"
// and "a;;b" as "a, , b". An empty string shows the translated "none".
zarn::String screenLibraryTagsText(const zarn::String& tags)
{
    if (tags.empty())
        return zarn::translate(u"Tags: %0").arg(zarn::translate(u"none").str()).str();
    zarn::String joined;
    for (char16_t c : tags) {
        if (c == u';')
            joined += u", ";
        else
            joined += c;
    }
    return zarn::translate(u"Tags: %0").arg(joined).str();
}

// --- ScreenLibrarySourceSetupBase ---

ScreenLibrarySourceSetupBase::ScreenLibrarySourceSetupBase(zarn::gui::wx::CacheContext* cacheContext,
                                                           std::shared_ptr<Setup> document)
    : ScreenLibrarySource(cacheContext), document_(std::move(document))
{
    // Null without a document, and also when the document's screen is not a Screen; the methods
    // below test screen_ before using it.
    screen_ = document_ ? dynamic_cast<Screen*>(&document_->screen()) : nullptr;
    // A fresh id for each source begins its thumbnail keys, so two sources that both list page 3
    // do not pick up each other's cached pictures.
    sourceId_ = zarn::uuidToStdString(zarn::uuidNew(1));
    if (document_)
        filePath_ = document_->path();
    if (screen_)
        pageChangedConnection_ = screen_->pageChanged.connect(this, &ScreenLibrarySourceSetupBase::onPageChanged);
}

ScreenLibrarySourceSetupBase::~ScreenLibrarySourceSetupBase()
{
    pageChangedConnection_.disconnect();
    // The items point at pages of the document and pageImage_ may share its graphics, so both are
    // released before the document is closed and let go.
    items_.clear();
    pageImage_.reset();
    // A document without the ownership flag is not closed here; this source just drops its
    // reference to it.
    if (ownsDocument_ && document_) {
        zarn::logging::info("ScreenLibrarySourceSetupBase: close temporary: ", zarn::toUtf8(filePath_));
        document_->close();
    }
    document_.reset();
}

std::shared_ptr<ScreenLibraryItem> ScreenLibrarySourceSetupBase::getItem(int row) const
{
    return screenLibraryItemAt(items_, row);
}

int ScreenLibrarySourceSetupBase::rowOf(const ScreenLibraryItem* item) const
{
    return screenLibraryRowOf(items_, item);
}

// Linear search that gives -1 when no item has the page. The fillers rely on it to find items they
// can reuse, so it must see the old list until the new one is complete.
int ScreenLibrarySourceSetupBase::rowFromPageId(uint16_t pageId) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->pageNumber() == pageId)
            return int(i);
    return -1;
}

uint16_t ScreenLibrarySourceSetupBase::pageIdFromRow(int row) const
{
    return screenLibraryPageAt(items_, row);
}

void ScreenLibrarySourceSetupBase::collectTags(std::set<zarn::String>& tags) const
{
    for (const auto& item : items_)
        addScreenLibraryTags(tags, item->pageEntry().tags);
}

// Changes to pages without a row are ignored. The item is refreshed before the signal goes out, so
// that listeners read the new entry.
void ScreenLibrarySourceSetupBase::onPageChanged(uint16_t pageId)
{
    const int row = rowFromPageId(pageId);
    if (row < 0)
        return;
    items_[size_t(row)]->refresh();
    rowChanged.emit(row);
}

// A canvas with no area gives an invalid wxBitmap, which getThumbnail() detects with IsOk().
wxBitmap ScreenLibrarySourceSetupBase::pagePicture(const ScreenPage& page)
{
    const zarn::raster::AggCanvas& canvas = pageCanvas(page);
    return canvas.width() > 0 && canvas.height() > 0 ? screens::toBitmap(canvas) : wxBitmap();
}

// The result refers to storage that is reused for the next page, so it has to be converted or
// copied before another call; pagePicture() does so at once.
const zarn::raster::AggCanvas& ScreenLibrarySourceSetupBase::pageCanvas(const ScreenPage& page)
{
    // For this kind of setup the page's own thumbnail is used and nothing is rendered.
    if (document_ && document_->setupKind() == 2) {
        storedPicture_ = page.thumbnail();
        return storedPicture_;
    }
    if (!screen_) {
        storedPicture_ = zarn::raster::AggCanvas();
        return storedPicture_;
    }
    // Created at the first drawing and kept for later pages. If the document's graphics are absent
    // or of another type, a separate ScreenGraphics takes their place.
    if (!pageImage_) {
        auto graphics = std::dynamic_pointer_cast<ScreenGraphics>(document_->screenGraphics());
        pageImage_ = std::make_unique<ScreenImage>(graphics ? graphics : std::make_shared<ScreenGraphics>());
    }
    // The display may have changed its size since the last drawing.
    pageImage_->resize(*screen_);
    // The surface still holds the page drawn before, so all of it has to be drawn again.
    pageImage_->markAllDirty();
    pageImage_->render(page);
    ++drawCount_;
    return pageImage_->bitmap();
}

// Page 0 does not count beside another page: ids {3} and {0, 3} give true, {3, 4} and {0, 3, 4}
// give false. The test expects page 0 at the front of the list.
bool ScreenLibrarySourceSetupBase::isSinglePageDocument() const
{
    if (!screen_)
        return false;
    const std::vector<uint16_t>& ids = screen_->pageIds();
    return ids.size() == 1 || (ids.size() == 2 && ids[0] == 0);
}

// --- ScreenLibrarySourceSetup ---

ScreenLibrarySourceSetup::ScreenLibrarySourceSetup(zarn::gui::wx::CacheContext* cacheContext,
                                                   std::shared_ptr<Setup> document)
    : ScreenLibrarySourceSetupBase(cacheContext, std::move(document))
{
    // New items call back for the source id, the document and the single-page test; the base
    // constructor has already set what these need.
    rebuild();
    if (screen())
        pagesChangedConnection_ = screen()->pagesChanged.connect(this, &ScreenLibrarySourceSetup::onPagesChanged);
}

ScreenLibrarySourceSetup::~ScreenLibrarySourceSetup()
{
    pagesChangedConnection_.disconnect();
}

void ScreenLibrarySourceSetup::onPagesChanged()
{
    rebuild();
    reset.emit();
}

// Makes the list follow the order of the screen's page ids. Items whose page id is gone are left
// out of the new list and released with the old one.
void ScreenLibrarySourceSetup::rebuild()
{
    if (!screen())
        return;
    const std::vector<uint16_t>& ids = screen()->pageIds();
    std::vector<std::shared_ptr<ScreenLibraryItem>> next;
    next.reserve(ids.size());
    for (uint16_t id : ids) {
        if (id == 0)
            continue;
        if (const int row = rowFromPageId(id); row >= 0) {
            // A reused item needs this even if its own page did not change: when a second page is
            // added, an unnamed first page stops being titled after the file.
            items_[size_t(row)]->refresh();
            next.push_back(items_[size_t(row)]);
        } else if (ScreenPage* page = screen()->page(id)) {
            next.push_back(std::make_shared<ScreenLibraryItemSetup>(this, page));
        }
    }
    // Swapped in last because rowFromPageId() searches items_ throughout the loop.
    items_.swap(next);
}

// --- ScreenLibrarySourceSetupSelection ---

ScreenLibrarySourceSetupSelection::ScreenLibrarySourceSetupSelection(zarn::gui::wx::CacheContext* cacheContext,
                                                                     std::shared_ptr<Setup> document)
    : ScreenLibrarySourceSetupBase(cacheContext, std::move(document))
{
}

ScreenLibrarySourceSetupSelection::~ScreenLibrarySourceSetupSelection() = default;

// The set is ordered, so rows ascend by page number and page 0, if asked for, comes first. Ids the
// screen does not have are skipped: {0, 3, 9} without a page 9 gives two rows.
void ScreenLibrarySourceSetupSelection::setPages(const std::set<uint16_t>& pages)
{
    pages_ = pages;
    std::vector<std::shared_ptr<ScreenLibraryItem>> next;
    next.reserve(pages_.size());
    for (uint16_t id : pages_) {
        if (const int row = rowFromPageId(id); row >= 0) {
            items_[size_t(row)]->refresh();
            next.push_back(items_[size_t(row)]);
        } else if (id == 0) {
            next.push_back(std::make_shared<ScreenLibraryItemAllScreens>(document()));
        } else if (ScreenPage* page = screen() ? screen()->page(id) : nullptr) {
            next.push_back(std::make_shared<ScreenLibraryItemSetup>(this, page));
        }
    }
    items_.swap(next);
}

// --- ScreenLibraryItemSetup ---

ScreenLibraryItemSetup::ScreenLibraryItemSetup(ScreenLibrarySourceSetupBase* source, ScreenPage* page)
    : source_(source), page_(page)
{
    thumbnailKeyPrefix_ = source_->sourceId() + ":" + std::to_string(page_->pageId()) + ":";
    refresh();
}

ScreenLibraryItemSetup::~ScreenLibraryItemSetup() = default;

zarn::String ScreenLibraryItemSetup::filePath() const
{
    return source_->document() ? source_->document()->path() : zarn::String();
}

zarn::String ScreenLibraryItemSetup::toolTip() const
{
    return entry_.name + u"\n" + screenLibraryTagsText(entry_.tags) + u"\n" + entry_.comment;
}

// A size of 0 by 0 asks for the unscaled picture, which bypasses the cache. Otherwise a cached
// bitmap is returned if there is one, and the page is drawn and scaled only when there is none.
bool ScreenLibraryItemSetup::getThumbnail(wxBitmap& bitmap, const wxSize& size)
{
    if (size.x == 0 && size.y == 0) {
        bitmap = source_->pagePicture(*page_);
        return bitmap.IsOk();
    }
    const Screen::Size screenSize = page_->screenSize();
    const int h = fitThumbnailHeight(size.x, size.y, int(screenSize.width), int(screenSize.height));
    // An 800 by 480 page asked for at 200 by 200 gets height 120, so at revision 7 the key ends in
    // "7:120". A new revision makes a new key, and the outdated picture is no longer found.
    const std::string key = thumbnailKeyPrefix_ + std::to_string(page_->revision()) + ":" + std::to_string(h);
    if (zarn::gui::wx::CacheContext* context = source_->cacheContext()) {
        bitmap = context->memoryBitmap(key);
        if (bitmap.IsOk())
            return true;
    }
    const wxBitmap picture = source_->pagePicture(*page_);
    bitmap = picture.IsOk() && h > 0 ? zarn::gui::wx::scaleBitmapToHeight(picture, h) : wxBitmap();
    // Failed pictures are not stored, so the next request tries to draw again.
    if (bitmap.IsOk())
        storeThumbnail(*source_, key, bitmap);
    return bitmap.IsOk();
}

void ScreenLibraryItemSetup::assignTo(ScreenPage& destination)
{
    LibraryPageAssignment assignment(page_->item(), destination);
    assignment.assign();
}

bool ScreenLibraryItemSetup::isDefaultContent() const
{
    return page_->isDefaultContent();
}

// Copies the page's data into entry_, which toolTip() reads instead of the page; after a page
// change the old values stay until this runs.
void ScreenLibraryItemSetup::refresh()
{
    const uint16_t id = page_->pageId();
    entry_.name = screenTitle(*page_->item(), id);
    // The single-page test is true only with a screen, and a screen comes only from a document, so
    // document() is not null here.
    if (!page_->hasName() && source_->isSinglePageDocument())
        entry_.name = zarn::fileStemAll(source_->document()->path());
    entry_.page = id;
    entry_.tags = page_->tagsText();
    entry_.favourite = page_->isFavourite();
    entry_.enabled = page_->isEnabled();
    entry_.used = page_->isInUse();
    entry_.is_default = page_->isDefaultContent();
    entry_.comment = page_->comment();
    entry_.has_events = page_->hasKeypadEvents();
}
