#include <screens/library/ScreenLibraryModel.h>
#include <screens/library/ScreenLibrarySourceNull.h>

#include <algorithm>

#include "zarn/base/Format.h"

namespace {


const ScreenLibraryPageEntry& emptyPageEntry()
{
    static const ScreenLibraryPageEntry entry;
    return entry;
}

} // namespace

ScreenLibraryModel::ScreenLibraryModel() : source_(std::make_shared<ScreenLibrarySourceNull>()) {}

ScreenLibraryModel::ScreenLibraryModel(std::shared_ptr<ScreenLibrarySource> source)
    : source_(std::make_shared<ScreenLibrarySourceNull>())
{
    setSource(std::move(source));
}

ScreenLibraryModel::~ScreenLibraryModel()
{
    detach();
}

void ScreenLibraryModel::detach()
{
    if (source_) {
        source_->rowChanged.disconnectReceiver(this);
        source_->reset.disconnectReceiver(this);
    }
    // The context empties the entry itself when it is delivering.
    if (listenedContext_ != nullptr)
        listenedContext_->removeListener(this);
    listenedContext_ = nullptr;
}

void ScreenLibraryModel::setSource(std::shared_ptr<ScreenLibrarySource> source)
{
    notifyAboutToReset();
    detach();
    source_ = source ? std::move(source) : std::make_shared<ScreenLibrarySourceNull>();
    imageHashOwners_.clear();
    source_->rowChanged.connect(this, &ScreenLibraryModel::onSourceRowChanged);
    source_->reset.connect(this, &ScreenLibraryModel::onSourceReset);
    if (zarn::gui::wx::CacheContext* context = source_->cacheContext()) {
        context->addListener(this);
        listenedContext_ = context;
    }
    notifyReset();
}

std::shared_ptr<ScreenLibraryItem> ScreenLibraryModel::item(int row) const
{
    if (row < 0 || size_t(row) >= source_->count())
        return {};
    return source_->getItem(row);
}

const ScreenLibraryPageEntry& ScreenLibraryModel::pageEntry(int row) const
{
    // The item keeps its entry; rows are read while the source holds them.
    if (const std::shared_ptr<ScreenLibraryItem> found = item(row))
        return found->pageEntry();
    return emptyPageEntry();
}

bool ScreenLibraryModel::thumbnail(int row, wxBitmap& bitmap, const wxSize& size) const
{
    const std::shared_ptr<ScreenLibraryItem> found = item(row);
    return found && found->getThumbnail(bitmap, size);
}

void ScreenLibraryModel::registerImageHash(const ScreenLibraryItem& item)
{
    const std::string& hash = item.pageEntry().image_hash;
    if (hash.empty())
        return;
    std::weak_ptr<const ScreenLibraryItem>& owner = imageHashOwners_[hash];
    if (owner.expired())
        owner = item.weak_from_this();
}

bool ScreenLibraryModel::isDuplicate(const ScreenLibraryItem& item)
{
    const std::string& hash = item.pageEntry().image_hash;
    if (hash.empty())
        return false;
    const auto found = imageHashOwners_.find(hash);
    if (found == imageHashOwners_.end()) {
        registerImageHash(item);
        return false;
    }
    // An expired owner counts as another item until the next registration pass.
    return found->second.lock().get() != &item;
}

void ScreenLibraryModel::registerAllImageHashes()
{
    const int count = int(source_->count());
    for (int row = 0; row < count; ++row)
        if (const std::shared_ptr<ScreenLibraryItem> found = source_->getItem(row))
            registerImageHash(*found);
}

zarn::String ScreenLibraryModel::text(const zarn::ModelIndex& index, int role) const
{
    const std::shared_ptr<ScreenLibraryItem> found = item(index.row());
    if (!found)
        return {};
    if (role == zarn::kToolTipRole)
        return found->toolTip();
    if (role == zarn::kDisplayRole && index.column() == 0)
        return found->name();
    return {};
}

bool ScreenLibraryModel::setValue(const zarn::ModelIndex&, int, const zarn::Variant&)
{
    return false;
}

int ScreenLibraryModel::rowCount(const zarn::ModelIndex&) const
{
    return int(source_->count());
}

int ScreenLibraryModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String ScreenLibraryModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Screen").str();
}

void ScreenLibraryModel::notifyRowChanged(int row)
{
    notifySelection(zarn::ModelSelection(zarn::ModelIndex(row, 0), zarn::ModelIndex(row, columnCount({}) - 1)));
}

void ScreenLibraryModel::notifyModelReset()
{
    notifyAboutToReset();
    notifyReset();
}

void ScreenLibraryModel::onSourceRowChanged(int row)
{
    if (!batching_) {
        notifyRowChanged(row);
        return;
    }
    const auto at = std::lower_bound(pendingRows_.begin(), pendingRows_.end(), row);
    if (at == pendingRows_.end() || *at != row)
        pendingRows_.insert(at, row);
}

void ScreenLibraryModel::onSourceReset()
{
    if (batching_) {
        resetPending_ = true;
        return;
    }
    // A rebuilt list names its pictures' owners afresh: an item that left it
    // but lives on elsewhere (a selection, a caller) must not hide the new
    // item that shows its picture.
    imageHashOwners_.clear();
    notifyModelReset();
}

void ScreenLibraryModel::beginCacheResults()
{
    batching_ = true;
}

void ScreenLibraryModel::endCacheResults()
{
    batching_ = false;
    if (resetPending_)
        imageHashOwners_.clear();
    registerAllImageHashes();
    std::vector<int> rows;
    rows.swap(pendingRows_);
    if (resetPending_) {
        resetPending_ = false;
        notifyModelReset();
        return;
    }
    for (int row : rows)
        notifyRowChanged(row);
}
