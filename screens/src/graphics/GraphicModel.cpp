/*
 * Offers the bitmap items of a setup as a flat model and keeps one graphic source per item. Rows
 * come from the setup's group through items_, while cache_ owns the sources, each made when its
 * item is first asked for or put in by addSource(). New graphics are stored in the setup first and
 * then cached, inside an insert batch or an undo scope. The model listens to the group: removals
 * drop cached sources, and changed values reload a graphic whose stored name or picture no longer
 * matches. Sources are handed out as guarded pointers, so holders must check them before use.
 */
#include <screens/graphics/GraphicModel.h>

#include <screens/gauges/ItemValueAccessors.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicResizeSettings.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Digest.h"
#include "zarn/os/Path.h"
#include "zarn/text/NumberText.h"

#include <string>

using zarn::GuardedPtr;
using zarn::RCPtr;

namespace {

// Begin and end of an update batch, also when the work throws.
class GraphicInsertBatch {
public:
    explicit GraphicInsertBatch(SetupModel& setup) : setup_(setup) { setup_.beginInsert(); }
    ~GraphicInsertBatch() { setup_.endInsert(); }
    GraphicInsertBatch(const GraphicInsertBatch&) = delete;
    GraphicInsertBatch& operator=(const GraphicInsertBatch&) = delete;

private:
    SetupModel& setup_;
};

// Never returns null: a missing root and a missing group both end in the exception, so the
// constructor can use the group unchecked.
RCPtr<SetupGroup> bitmapGroupOf(SetupModel& setup)
{
    const RCPtr<SetupItem> root = setup.rootItem();
    RCPtr<SetupGroup> group = root ? root->group(TID_BITMAP, 1) : nullptr;
    if (!group)
        throw zarn::InternalException(zarn::String(u"GraphicModel: the setup has no graphics group"));
    return group;
}

// The digest a load of the item would give the graphic: of the first stream
// child's block, else of the item's own; empty without a block.
std::string storedGraphicHash(SetupItem& item)
{
    std::vector<uint8_t> bytes;
    const RCPtr<SetupItem> stream = item.childItem(TID_GRAPHIC_STREAM, 0);
    if (!(stream && getData(stream.get(), bytes)) && !getData(&item, bytes))
        return {};
    // The hex text has to take the same form as Graphic::hash(), because onSetupNodeEvent()
    // compares the two as strings.
    const zarn::Sha1Digest digest = zarn::sha1Digest(bytes.data(), bytes.size());
    return zarn::toHex(digest.data(), digest.size());
}

} // namespace

GraphicModel::GraphicModel(SetupModel& setup)
    : setup_(setup), items_(std::make_unique<channels::TidModel>(bitmapGroupOf(setup)))
{
    items_->group()->addListener(this);
    forward_ = items_->selectionChanged.connect(
        [this](const zarn::ModelSelection& selection, const zarn::Model*) { notifySelection(selection); });
}

// Notifications are cut off first and the cache is emptied last, so that no event of the group
// arrives while the sources are being destroyed.
GraphicModel::~GraphicModel()
{
    forward_.disconnect();
    if (const RCPtr<SetupGroup>& group = items_->group())
        group->removeListener(this);
    clearCache();
}

RCPtr<SetupItem> GraphicModel::itemAt(int row) const
{
    return items_->itemAt(row);
}

// Graphic::fromItem() runs only at the first request for an item. An item already cached gets its
// source back even if it is no longer valid; the removal events clear that entry.
GuardedPtr<GraphicSource> GraphicModel::sourceForItem(const RCPtr<SetupItem>& item) const
{
    if (!item)
        return {};
    auto found = cache_.find(item);
    // A removed item gets no source: nothing would ever drop it again.
    if (found == cache_.end() && !item->isValid())
        return {};
    if (found == cache_.end())
        found = cache_.emplace(item, std::make_unique<GraphicSourceFile>(Graphic::fromItem(item))).first;
    return GuardedPtr<GraphicSource>(found->second.get());
}

// Puts a stored graphic under its item. A source already cached for that item is replaced and
// destroyed, so earlier pointers to it must not be relied on.
GuardedPtr<GraphicSource> GraphicModel::addSource(std::unique_ptr<Graphic> graphic)
{
    if (!graphic || !graphic->item())
        throw zarn::InternalException(zarn::String(u"GraphicModel::addSource: a stored graphic is required"));
    // Taken before the move below, after which graphic no longer holds anything to ask.
    const RCPtr<SetupItem> item = graphic->item();
    std::unique_ptr<GraphicSourceFile>& slot = cache_[item];
    slot = std::make_unique<GraphicSourceFile>(std::move(graphic));
    return GuardedPtr<GraphicSource>(slot.get());
}

// Compares the stored file names exactly, row by row, and gives the first match when names repeat.
// Only the matching row gets a source made for it.
GuardedPtr<GraphicSource> GraphicModel::sourceByName(const zarn::String& name) const
{
    for (int row = 0, count = rowCount(); row < count; ++row)
        if (nameAt(row) == name)
            return sourceForItem(itemAt(row));
    return {};
}

GuardedPtr<Graphic> GraphicModel::graphicAt(int row) const
{
    const GuardedPtr<GraphicSource> source = sourceAt(row);
    return source ? source->graphicAt(0) : GuardedPtr<Graphic>();
}

GuardedPtr<GraphicSource> GraphicModel::addFromTemporary(std::unique_ptr<Graphic> graphic)
{
    // The batch closes after addSource() has returned, so the new source is already cached when
    // endInsert() is called.
    GraphicInsertBatch batch(setup_);
    return addSource(Graphic::newFromTemporary(setup_, std::move(graphic)));
}

GuardedPtr<GraphicSource> GraphicModel::addFromFile(const zarn::String& path, const zarn::String& name)
{
    GraphicInsertBatch batch(setup_);
    return addSource(Graphic::newFromFile(setup_, path, name));
}

// For a path ending in photo.tar.png and a size of 320 by 240 the stem is photo and the extension
// .png, which gives photo-320x240.png. If that name is taken, photo-320x240-1.png is tried, then
// -2, until a name is free. A name without a dot has no extension, and substr() with npos keeps it
// whole as the stem.
zarn::String GraphicModel::rescaledName(const zarn::String& path, int width, int height) const
{
    const std::u16string name = zarn::fileName(path);
    // Every extension goes from the stem; the last one is kept for the name.
    const size_t firstDot = name.find(u'.');
    const size_t lastDot = name.rfind(u'.');
    const std::u16string stem = name.substr(0, firstDot);
    const std::u16string extension = lastDot == std::u16string::npos ? std::u16string() : name.substr(lastDot);
    const std::u16string size = zarn::format(u"-%0x%1").arg(width).arg(height).str();
    zarn::String candidate(stem + size + extension);
    for (int n = 1; sourceByName(candidate); ++n) {
        const std::u16string number = zarn::format(u"-%0").arg(n).str();
        candidate = zarn::String(stem + size + number + extension);
    }
    return candidate;
}

GuardedPtr<GraphicSource> GraphicModel::addRescaledGraphic(const GraphicResizeSettings& settings,
                                                           const GuardedPtr<Graphic>& source)
{
    const Graphic* original = source.get();
    if (!original)
        return {};
    // Opened before the first write, so that the new graphic and its origin record below belong to
    // one undo step, or to the step of a caller that already has one open.
    SetupUndoScope scope = SetupUndoScope::openOrJoin(setup_, zarn::translate(u"Add Rescaled Graphic").str());
    const Graphic::Bitmap resized = settings.apply(original->bitmap());
    const zarn::String name = rescaledName(original->path().path, settings.targetWidth, settings.targetHeight);
    std::unique_ptr<Graphic> made = Graphic::newFromBitmap(setup_, name, resized);
    // The child item records where the picture came from and how it was resized. It is written
    // while made still owns the graphic; if no child can be inserted, the graphic is added without
    // it.
    if (const RCPtr<SetupItem> origin = made->item()->insertItem(TID_TEMPLATE_FILE, -1)) {
        setString(origin.get(), VID_FILE_NAME, original->path().path);
        settings.save(*origin);
    }
    return addSource(std::move(made));
}

int GraphicModel::rowOfItem(const RCPtr<SetupItem>& item) const
{
    return item ? items_->indexOf(item) : -1;
}

zarn::ModelIndex GraphicModel::indexOfGraphic(const GuardedPtr<Graphic>& graphic) const
{
    const Graphic* live = graphic.get();
    const int row = live ? rowOfItem(live->item()) : -1;
    return row >= 0 ? zarn::ModelIndex(row, 0) : zarn::ModelIndex::invalid();
}

void GraphicModel::clearCache()
{
    // Sources go one by one so that a source's death never finds the map mid-change.
    while (!cache_.empty()) {
        std::unique_ptr<GraphicSourceFile> source = std::move(cache_.begin()->second);
        cache_.erase(cache_.begin());
        source.reset();
    }
}

// Reads the name from the item itself and makes no source, so a search by name does not build a
// graphic for each row it passes.
zarn::String GraphicModel::nameAt(int row) const
{
    const RCPtr<SetupItem> item = itemAt(row);
    return item ? getString(item.get(), VID_FILE_NAME) : zarn::String();
}

zarn::Variant GraphicModel::thumbnailAt(int row, int width, int height) const
{
    const GuardedPtr<Graphic> graphic = graphicAt(row);
    return graphicThumbnailOf(graphic.get(), width, height);
}

zarn::ModelIndex GraphicModel::indexOfName(const zarn::String& name) const
{
    return findNameInRows(name);
}

zarn::ModelIndex GraphicModel::indexOfSource(const GuardedPtr<GraphicSource>& source) const
{
    return findSourceInRows(source);
}

GuardedPtr<GraphicSource> GraphicModel::sourceAt(int row) const
{
    return sourceForItem(itemAt(row));
}

int GraphicModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : items_->rowCount(zarn::ModelIndex::invalid());
}

int GraphicModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String GraphicModel::text(const zarn::ModelIndex& index, int role) const
{
    const GuardedPtr<GraphicSource> source = sourceAt(index.row());
    return source ? source->text(role) : zarn::String();
}

void GraphicModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    const uint32_t flags = event.flags();
    const auto has = [flags](uint32_t bits) { return (flags & bits) == bits; };
    if (has(SetupNodeEvent::Item | SetupNodeEvent::Removed)) {
        if (const auto found = cache_.find(event.item()); found != cache_.end()) {
            std::unique_ptr<GraphicSourceFile> source = std::move(found->second);
            cache_.erase(found);
        }
    } else if (has(SetupNodeEvent::Group | SetupNodeEvent::Removed)) {
        // A group removal is not matched to one cached item here, so the whole cache is swept and
        // only entries with a valid item stay.
        for (auto at = cache_.begin(); at != cache_.end();) {
            if (at->first && at->first->isValid()) {
                ++at;
                continue;
            }
            std::unique_ptr<GraphicSourceFile> source = std::move(at->second);
            at = cache_.erase(at);
        }
    } else if (has(SetupNodeEvent::Item | SetupNodeEvent::ValueChanged)) {
        // The image itself sits in a stream child of the graphic's item.
        RCPtr<SetupItem> item = event.item();
        auto found = cache_.find(item);
        if (found == cache_.end() && item && item->tid() == TID_GRAPHIC_STREAM) {
            item = item->parentItem();
            found = cache_.find(item);
        }
        // Without a cached source there is no loaded graphic to bring up to date; a later request
        // builds one from the item as it then is.
        Graphic* graphic = found != cache_.end() ? found->second->graphic() : nullptr;
        if (!graphic || !item || !item->isValid())
            return;
        // Writes of the graphic's own store arrive here while it is storing:
        // the item then already holds what the graphic holds, and a load
        // midway would read the old picture back over the new one.
        if (getString(item.get(), VID_FILE_NAME) == graphic->path().path && storedGraphicHash(*item) == graphic->hash())
            return;
        // Copied because load() may change the hash; a load that ends with the same hash is not
        // announced.
        const std::string before = graphic->hash();
        graphic->load();
        if (graphic->hash() != before)
            emitChanged();
    }
}

GuardedPtr<setupparts::GraphicSourceBase> GraphicModel::findGraphic(const zarn::String& name) const
{
    // An item without a file name has an empty name and would otherwise match an empty search.
    if (name.empty())
        return {};
    return GuardedPtr<setupparts::GraphicSourceBase>(sourceByName(name));
}

GuardedPtr<setupparts::GraphicSourceBase> GraphicModel::createGraphic(const zarn::String& name)
{
    return GuardedPtr<setupparts::GraphicSourceBase>(addFromFile(name, {}));
}

GuardedPtr<setupparts::GraphicSourceBase> GraphicModel::graphicForItem(const RCPtr<SetupItem>& item)
{
    return GuardedPtr<setupparts::GraphicSourceBase>(sourceForItem(item));
}
