/*
 * Presents a setup's graphics and its channel inputs as one flat list, graphics first and inputs
 * after them. A source is found by row through itemAt(), which splits the row number, and then
 * through sourceForItem(), which picks the owner of the source by the item's type. Sources for
 * graphics belong to the graphic model, while sources for inputs are made on demand and owned by
 * cache_. A change in the input model refreshes or drops those cached sources before listeners are
 * told.
 */
#include <screens/graphics/GraphicInputModel.h>

#include <channels/model/ChannelFilterModel.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

using zarn::GuardedPtr;
using zarn::RCPtr;

GraphicInputModel::GraphicInputModel(GraphicModel& graphics,
                                     zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> inputs)
    : graphics_(graphics), inputs_(std::move(inputs))
{
    // Without a live input model nothing is connected and the list holds graphics alone.
    if (channels::ChannelFilterModel* live = inputs_.get()) {
        changed_ = live->selectionChanged.connect(
            [this](const zarn::ModelSelection&, const zarn::Model*) { refreshInputs(); });
        reset_ = live->reset.connect([this] { refreshInputs(); });
    }
}

// Both connections capture this, so they are cut before the members they use go away.
GraphicInputModel::~GraphicInputModel()
{
    changed_.disconnect();
    reset_.disconnect();
}

int GraphicInputModel::graphicRows() const
{
    return graphics_.rowCount();
}

RCPtr<SetupItem> GraphicInputModel::inputItemAt(int row) const
{
    channels::ChannelFilterModel* inputs = inputs_.get();
    Channel* channel = inputs ? inputs->get(row) : nullptr;
    return channel ? channel->item() : nullptr;
}

// With 3 graphics and 2 inputs, row 1 is a graphic and row 4 is input 4 - 3 = 1. Negative rows are
// turned away here, while a row past the end is passed on to the input model's get().
RCPtr<SetupItem> GraphicInputModel::itemAt(int row) const
{
    if (row < 0)
        return nullptr;
    const int graphics = graphicRows();
    if (row < graphics) {
        const GuardedPtr<Graphic> graphic = graphics_.graphicAt(row);
        return graphic ? graphic->item() : nullptr;
    }
    return inputItemAt(row - graphics);
}

// Makes the source at the first request and hands out the cached one afterwards. The cache stays
// the owner; callers get a guarded pointer because refreshInputs() may destroy the source later.
GuardedPtr<GraphicSource> GraphicInputModel::inputSourceFor(const RCPtr<SetupItem>& channelItem) const
{
    if (!channelItem)
        return {};
    auto found = cache_.find(channelItem);
    if (found == cache_.end())
        found = cache_.emplace(channelItem, std::make_unique<GraphicSourceInput>(channelItem)).first;
    return GuardedPtr<GraphicSource>(found->second.get());
}

void GraphicInputModel::refreshInputs()
{
    for (auto at = cache_.begin(); at != cache_.end();) {
        if (at->first && at->first->isValid()) {
            at->second->refresh();
            ++at;
            continue;
        }
        // The source leaves the map before it is destroyed at the end of this pass, so its
        // destructor never runs while the map is being changed.
        std::unique_ptr<GraphicSourceInput> gone = std::move(at->second);
        at = cache_.erase(at);
    }
    // Told last, so that listeners asking for a source find the cache already swept.
    emitChanged();
}

zarn::String GraphicInputModel::nameAt(int row) const
{
    return text(zarn::ModelIndex(row, 0), graphicsource::kRolePath);
}

zarn::Variant GraphicInputModel::thumbnailAt(int row, int width, int height) const
{
    const GuardedPtr<GraphicSource> source = sourceAt(row);
    if (!source)
        return zarn::Variant::null();
    const GuardedPtr<Graphic> graphic = source->graphicAt(0);
    return graphicThumbnailOf(graphic.get(), width, height);
}

zarn::ModelIndex GraphicInputModel::indexOfName(const zarn::String& name) const
{
    return findNameInRows(name);
}

zarn::ModelIndex GraphicInputModel::indexOfSource(const GuardedPtr<GraphicSource>& source) const
{
    return findSourceInRows(source);
}

GuardedPtr<GraphicSource> GraphicInputModel::sourceAt(int row) const
{
    return sourceForItem(itemAt(row));
}

GuardedPtr<GraphicSource> GraphicInputModel::sourceForItem(const RCPtr<SetupItem>& item) const
{
    if (!item)
        return {};
    switch (item->tid()) {
    case TID_BITMAP:
        return graphics_.sourceForItem(item);
    case TID_OUTPUT:
        return inputSourceFor(item);
    default:
        return {};
    }
}

// With 3 graphics and 2 inputs this holds for rows 3 and 4; row 5 is past the end.
bool GraphicInputModel::isInputAt(int row) const
{
    return row >= graphicRows() && row < rowCount();
}

GuardedPtr<setupparts::GraphicSourceBase> GraphicInputModel::inputForItem(const RCPtr<SetupItem>& channelItem)
{
    return GuardedPtr<setupparts::GraphicSourceBase>(inputSourceFor(channelItem));
}

int GraphicInputModel::rowCount(const zarn::ModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    channels::ChannelFilterModel* inputs = inputs_.get();
    return graphicRows() + (inputs ? inputs->rowCount() : 0);
}

int GraphicInputModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String GraphicInputModel::text(const zarn::ModelIndex& index, int role) const
{
    const GuardedPtr<GraphicSource> source = sourceAt(index.row());
    return source ? source->text(role) : zarn::String();
}

zarn::String GraphicInputModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Graphic/Input");
}

zarn::ModelFlags GraphicInputModel::flags(const zarn::ModelIndex&) const
{
    return zarn::ModelFlags(5);
}

zarn::ModelIndex GraphicInputModel::parent(const zarn::ModelIndex&) const
{
    return zarn::ModelIndex::invalid();
}
