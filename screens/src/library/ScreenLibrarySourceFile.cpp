/*
 * Shows the pages of one setup file from cached data, and renders them anew when the cache cannot
 * serve. load() starts a quick read judged by file time, then a check by content key that rebuilds
 * stale data; both answers end in setCacheData(), which makes the items. Items know their source
 * only weakly and fetch thumbnails on demand: memory first, then an asynchronous disk request
 * whose result is posted to the message server. If a stored image cannot be read, the item asks
 * the source to rebuild. The source must be owned by a shared_ptr, because its items are built
 * from shared_from_this().
 */
#include <screens/library/ScreenLibrarySourceFile.h>

#include "ScreenLibrarySupport.h"

#include <screens/library/ScreenLibraryFiles.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/library/ScreenLibraryThumbnailSupport.h>
#include <screens/library/ScreenLibraryThumbnails.h>
#include <screens/pages/AggCanvasImage.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/SetupModel.h>

#include <wx/image.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/os/Files.h"
#include "zarn/thread/MessageDelegateServer.h"

using zarn::gui::wx::CacheContext;

// --- ScreenLibrarySourceFile ---

ScreenLibrarySourceFile::ScreenLibrarySourceFile(CacheContext* cacheContext, const zarn::String& path)
    : ScreenLibrarySource(cacheContext), path_(path)
{
    if (!cacheContext)
        throw zarn::InternalException(u"ScreenLibrarySourceFile: no cache context");
}

ScreenLibrarySourceFile::~ScreenLibrarySourceFile() = default;

// Posts the quick read to the secondary service, and that job posts the check to the primary one.
// The two answers may arrive in either order; checkedSinceLoad_ settles which one counts.
void ScreenLibrarySourceFile::load()
{
    CacheContext* context = cacheContext();
    checkedSinceLoad_ = false;
    // The handle is taken here, on the GUI thread; the workers only test it.
    const zarn::GuardedPtr<const zarn::GuardedObject> guard(this);
    ScreenLibrarySourceFile* self = this;
    screenLibraryService(context->secondaryService())
        ->asyncPostHandler(
            [context, path = path_, guard, self, keepGoing = keepGoing_]() -> Data {
                // Without a flag nothing stops the load. Both jobs test it before they start work,
                // and a load stopped in the first job never posts the check.
                const auto stopped = [keepGoing] { return keepGoing && !keepGoing->load(); };
                if (stopped())
                    return {};
                Data data;
                try {
                    data = threadLoadImpl(*context, path);
                } catch (...) {
                    data = {};
                }
                // The check follows every load, so that each file's load ends.
                const bool deliverVerified = !data;
                try {
                    screenLibraryService(context->primaryService())
                        ->asyncPostHandler(
                            [context, path, deliverVerified, stopped]() -> Data {
                                if (stopped())
                                    return {};
                                try {
                                    return threadCheckSetupHash(*context, path, deliverVerified);
                                } catch (...) {
                                    return {};
                                }
                            },
                            [self](Data checked) { self->onChecked(std::move(checked)); }, guard);
                } catch (...) {
                    // A stopped service: the program is closing.
                }
                return data;
            },
            [this](Data data) { onLoaded(std::move(data)); }, guard);
}

// Skips both cache checks and renders the file again, because it is called when the cache entry
// looks good but its image cannot be read. The answer goes through onChecked() like that of a
// check, and a failure leaves the present items as they are.
void ScreenLibrarySourceFile::asyncReload()
{
    CacheContext* context = cacheContext();
    const zarn::GuardedPtr<const zarn::GuardedObject> guard(this);
    screenLibraryService(context->primaryService())
        ->asyncPostHandler(
            [context, path = path_]() -> Data {
                try {
                    return rebuild(*context, path, screenLibraryContentKey(path));
                } catch (...) {
                    return {};
                }
            },
            [this](Data data) { onChecked(std::move(data)); }, guard);
}

void ScreenLibrarySourceFile::onLoaded(Data data)
{
    // Checked data wins. If it came first, the quick answer may be older and is thrown away.
    if (data && !checkedSinceLoad_)
        setCacheData(std::move(data));
}

// Empty data is normal here: the quick answer was confirmed, or the rebuild failed. Either way the
// items stay, and finished is emitted on the first answer only, so a directory counts this file
// once even if it is reloaded later.
void ScreenLibrarySourceFile::onChecked(Data data)
{
    const bool first = !checked_;
    checked_ = true;
    if (data) {
        checkedSinceLoad_ = true;
        setCacheData(std::move(data));
    }
    if (first)
        finished.emit();
}

// Replaces all items at once. An item keeps a weak pointer to the source, since the source owns
// the items and a strong one would keep both alive for ever.
void ScreenLibrarySourceFile::setCacheData(Data data)
{
    data_ = std::move(data);
    items_.clear();
    if (data_) {
        const std::weak_ptr<ScreenLibrarySourceFile> self =
            std::static_pointer_cast<ScreenLibrarySourceFile>(shared_from_this());
        items_.reserve(data_->pages.size());
        for (const ScreenLibraryPageEntry& entry : data_->pages)
            items_.push_back(std::make_shared<ScreenLibraryItemFile>(self, entry));
    }
    reset.emit();
}

std::shared_ptr<ScreenLibraryItem> ScreenLibrarySourceFile::getItem(int row) const
{
    return screenLibraryItemAt(items_, row);
}

int ScreenLibrarySourceFile::rowOf(const ScreenLibraryItem* item) const
{
    return screenLibraryRowOf(items_, item);
}

int ScreenLibrarySourceFile::rowFromPageId(uint16_t pageId) const
{
    for (const auto& item : items_)
        if (item->pageNumber() == pageId)
            return 0;
    return -1;
}

uint16_t ScreenLibrarySourceFile::pageIdFromRow(int row) const
{
    return screenLibraryPageAt(items_, row);
}

void ScreenLibrarySourceFile::collectTags(std::set<zarn::String>& tags) const
{
    for (const auto& item : items_)
        addScreenLibraryTags(tags, item->pageEntry().tags);
}

// getThumbnail() derives the thumbnail height from this size, so 640 by 480 stands in while there
// is no data or one side is 0.
wxSize ScreenLibrarySourceFile::screenSize() const
{
    if (!data_ || data_->screen_size.width == 0 || data_->screen_size.height == 0)
        return wxSize(640, 480);
    return wxSize(data_->screen_size.width, data_->screen_size.height);
}

void ScreenLibrarySourceFile::notifyItemChanged(const ScreenLibraryItem* item)
{
    rowChanged.emit(rowOf(item));
}

// Trusts file times alone and does not look at the content, which makes it the quick path. No data
// simply leaves the decision to threadCheckSetupHash().
ScreenLibrarySourceFile::Data ScreenLibrarySourceFile::threadLoadImpl(CacheContext& context, const zarn::String& path)
{
    const std::string key = context.value(screenLibraryPathKey(path));
    if (key.empty())
        return {};
    const zarn::String cacheFile = context.objectPath(key);
    // The cache file must be strictly newer than the setup file. A setup saved at 100 accepts a
    // cache file from 105 but not one from 100, since at equal times the setup may have changed
    // after the cache was written.
    if (cacheFile.empty() || !(zarn::fileTimeOrZero(path) < zarn::fileTimeOrZero(cacheFile)))
        return {};
    try {
        return readScreenLibraryCacheData(cacheFile);
    } catch (const std::exception&) {
        return {};
    }
}

// Returns data only if the source needs it: rebuilt data, or verified cache data when
// deliverVerified is set. An empty result can therefore mean that all is well.
ScreenLibrarySourceFile::Data ScreenLibrarySourceFile::threadCheckSetupHash(CacheContext& context,
                                                                          const zarn::String& path,
                                                                          bool deliverVerified)
{
    const std::string contentKey = screenLibraryContentKey(path);
    const std::string contentValue = context.value(contentKey);
    const std::string pathValue = context.value(screenLibraryPathKey(path));
    // The content key and the path key must lead to the same stored object. A copy of a known file
    // under a new path fails this test and is rebuilt, so that its data carries its own path.
    if (!contentValue.empty() && contentValue == pathValue) {
        Data cached;
        try {
            const zarn::String cacheFile = context.objectPath(contentValue);
            if (!cacheFile.empty())
                cached = readScreenLibraryCacheData(cacheFile);
        } catch (const std::exception&) {
            cached.reset();
        }
        // The page images are stored apart from the page data and can be missing on their own. One
        // missing image is enough to rebuild the whole file.
        bool complete = cached != nullptr;
        if (cached)
            for (const ScreenLibraryPageEntry& entry : cached->pages)
                if (entry.image_hash.empty() || context.objectPath(entry.image_hash).empty()) {
                    complete = false;
                    break;
                }
        // The file was saved again unchanged: the quick answer failed its
        // time test, so the verified data is all the source gets.
        if (complete)
            return deliverVerified ? cached : Data();
    }
    return rebuild(context, path, contentKey);
}

// Renders the file, stores the result and points both keys at it. The keys are set last, so a
// failed preview or store leaves the earlier cache entries untouched.
ScreenLibrarySourceFile::Data ScreenLibrarySourceFile::rebuild(CacheContext& context, const zarn::String& path,
                                                              const std::string& contentKey)
{
    auto data = std::make_shared<ScreenLibraryCacheData>();
    data->modified = zarn::fileTimeOrZero(path);
    data->path = path;
    data->hash = contentKey;
    if (!preview(context, path, *data))
        return {};
    const zarn::String tmp = context.newTempFilePath();
    writeScreenLibraryCacheData(tmp, *data);
    const std::string key = context.storeFile(tmp);
    if (key.empty())
        return {};
    context.setValue(contentKey, key);
    context.setValue(screenLibraryPathKey(path), key);
    return data;
}

// Fills data with the notes, screen size and pages of the file, and stores an image for each page.
// A page that cannot be drawn or stored is left out, so success can still mean fewer pages than
// the file has, or none.
bool ScreenLibrarySourceFile::preview(CacheContext& context, const zarn::String& path, ScreenLibraryCacheData& data)
{
    zarn::logging::info("Screen Library: preview setup: ", zarn::toUtf8(path));
    try {
        std::shared_ptr<SetupModel> document = SetupModel::createPreview(path);
        if (!document)
            throw zarn::Exception(zarn::translate(u"The setup file \"%0\" cannot be opened").arg(path).str());
        auto source = std::make_shared<ScreenLibrarySourceSetup>(&context, document);
        // The document is handed to the source, so there is no explicit close here as there is in
        // assignFromFile().
        source->setOwnsDocument(true);
        data.notes = document->notes();
        const Screen* screen = source->screen();
        if (!screen)
            throw zarn::Exception(zarn::translate(u"The setup file \"%0\" has no screens").arg(path).str());
        const Screen::Size size = screen->screenSize();
        data.screen_size = {int32_t(size.width), int32_t(size.height)};
        data.pages.clear();
        for (size_t row = 0; row < source->count(); ++row) {
            auto item = std::dynamic_pointer_cast<ScreenLibraryItemSetup>(source->getItem(int(row)));
            if (!item)
                continue;
            ScreenLibraryPageEntry entry = item->pageEntry();
            wxImage image = screens::toImage(source->pageCanvas(*item->page()));
            if (!image.IsOk())
                continue;
            // Makes the picture fully opaque, so that no transparency from drawing is kept in the
            // stored thumbnail.
            if (image.HasAlpha()) {
                unsigned char* alpha = image.GetAlpha();
                std::fill(alpha, alpha + size_t(image.GetWidth()) * size_t(image.GetHeight()), 255);
            }
            entry.image_hash = context.storeImage(image);
            if (entry.image_hash.empty())
                continue;
            data.pages.push_back(std::move(entry));
        }
        zarn::logging::info("Screen Library: done preview: ", zarn::toUtf8(path));
        return true;
    } catch (const std::exception&) {
        // data may be half filled at this point; rebuild() discards it when it gets false.
        zarn::logging::error("Screen Library: fail preview: ", zarn::toUtf8(path));
        return false;
    }
}

// --- ScreenLibraryItemFile ---

ScreenLibraryItemFile::ScreenLibraryItemFile(std::weak_ptr<ScreenLibrarySourceFile> source, ScreenLibraryPageEntry entry)
    : source_(std::move(source)), entry_(std::move(entry))
{
}

ScreenLibraryItemFile::~ScreenLibraryItemFile() = default;

// Items can outlive their source, for example in a view, so path and time fall back to an empty
// string and 0.
zarn::String ScreenLibraryItemFile::filePath() const
{
    const auto source = source_.lock();
    return source && source->data() ? source->data()->path : zarn::String();
}

zarn::String ScreenLibraryItemFile::toolTip() const
{
    const zarn::String tags = entry_.tags.empty() ? zarn::translate(u"none").str() : entry_.tags;
    return entry_.name + u"\n" + filePath() + u"\n" + u"Tags: " + tags + u"\n" + entry_.comment;
}

uint64_t ScreenLibraryItemFile::modifiedTime() const
{
    const auto source = source_.lock();
    return source && source->data() ? source->data()->modified : 0;
}

// Returns true only if the bitmap is already in memory. Otherwise it starts a request and returns
// false with an empty bitmap; the row change sent after loading is the cue to ask again.
bool ScreenLibraryItemFile::getThumbnail(wxBitmap& bitmap, const wxSize& size)
{
    const auto source = source_.lock();
    if (entry_.image_hash.empty() || !source)
        return false;
    const wxSize screen = source->screenSize();
    const int h = fitThumbnailHeight(size.x, size.y, screen.x, screen.y);
    // The height is part of the key, so one page can be held in several sizes: hash abc at height
    // 96 becomes abc:96. The disk request uses the bare hash, as the stored image is the same for
    // all sizes.
    const std::string key = entry_.image_hash + ":" + std::to_string(h);
    bitmap = source->cacheContext()->memoryBitmap(key);
    if (bitmap.IsOk())
        return true;
    // insert() reports whether the key is new, so repeated painting does not queue the same
    // thumbnail twice.
    if (source->pendingThumbnails_.insert(key).second) {
        zarn::gui::wx::AsyncDiskCacheRequest request;
        request.key = entry_.image_hash;
        request.group = key;
        const std::weak_ptr<ScreenLibraryItemFile> self =
            std::static_pointer_cast<ScreenLibraryItemFile>(shared_from_this());
        request.callback = [self, key, h](const zarn::gui::wx::AsyncDiskCacheRequest&, const wxImage& image) {
            // The worker's image stays there; the GUI thread gets its own copy.
            wxImage copy = image.IsOk() ? image.Copy() : wxImage();
            // The item is locked only inside the posted call, so the callback itself neither keeps
            // it alive nor touches it.
            zarn::MessageDelegateServer::instance().postCall([self, key, h, copy = std::move(copy)]() {
                if (const auto item = self.lock())
                    item->onThumbnailLoaded(key, h, copy);
            });
        };
        requestThumbnail(*source, request);
    }
    bitmap = wxBitmap();
    return false;
}

void ScreenLibraryItemFile::onThumbnailLoaded(const std::string& key, int height, const wxImage& image)
{
    const auto source = source_.lock();
    if (!source)
        return;
    // Must happen on failure too, or getThumbnail() would never request this key again.
    source->pendingThumbnails_.erase(key);
    if (image.IsOk()) {
        wxBitmap bitmap(image);
        // The stored image has the size it was drawn in and is scaled here to the height in the
        // key. A height of 0 means no scaling.
        if (height != 0 && bitmap.IsOk() && bitmap.GetHeight() != height)
            bitmap = zarn::gui::wx::scaleBitmapToHeight(bitmap, height);
        if (bitmap.IsOk())
            storeThumbnail(*source, key, bitmap);
    } else {
        try {
            source->asyncReload();
        } catch (const zarn::Exception& e) {
            zarn::logging::warning("Screen Library: cannot reload ", zarn::toUtf8(source->path()), ": ",
                                   zarn::toUtf8(e.message()));
        }
    }
    const std::weak_ptr<ScreenLibraryItemFile> self =
        std::static_pointer_cast<ScreenLibraryItemFile>(shared_from_this());
    const std::weak_ptr<ScreenLibrarySourceFile> weakSource = source;
    // The row change is sent in a later message, not from within this call. Both pointers are
    // weak, so nothing is sent if the item or its source is gone by then.
    zarn::MessageDelegateServer::instance().postCall([self, weakSource]() {
        const auto item = self.lock();
        const auto owner = weakSource.lock();
        if (item && owner)
            owner->notifyItemChanged(item.get());
    });
}

// Does nothing once the source is gone.
void ScreenLibraryItemFile::assignTo(ScreenPage& destination)
{
    if (const auto source = source_.lock())
        assignFromFile(*source, entry_.page, destination);
}

// Opens the whole setup file rather than a preview, because the page is copied from it. If the
// file no longer has the page, the destination stays unchanged and no error is raised.
void assignFromFile(const ScreenLibrarySourceFile& source, uint16_t pageNumber, ScreenPage& destination)
{
    std::shared_ptr<SetupModel> document = SetupModel::create(source.path());
    if (!document)
        throw zarn::Exception(zarn::translate(u"The setup file \"%0\" cannot be opened").arg(source.path()).str());
    {
        // The inner block lets go of the setup source before the document it reads is closed.
        auto setupSource = std::make_shared<ScreenLibrarySourceSetup>(source.cacheContext(), document);
        const int row = setupSource->rowFromPageId(pageNumber);
        if (row >= 0)
            setupSource->getItem(row)->assignTo(destination);
    }
    document->close();
}
