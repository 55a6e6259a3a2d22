/*
 * Gives gauges their graphics from one of three sources: none, a single bitmap file, or a channel
 * whose input value selects among several. A gauge item records its source as a graphic or an
 * input reference, written by storeIn and read back by graphicSourceForGaugeItem. For a channel,
 * the selector's entries hold values and times, while the graphics are references on the channel
 * item, numbered like the entries. A value is matched to an entry, the entry's number gives the
 * reference, and the setup finds the graphic by its file name.
 */
#include <screens/graphics/GraphicSource.h>

#include <screens/gauges/ItemValueAccessors.h>
#include <screens/graphics/Graphic.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/os/Path.h"

#include <cmath>

using zarn::GuardedPtr;
using zarn::RCPtr;
using namespace graphicsource;

namespace {

GuardedPtr<GraphicSource> asSource(const GuardedPtr<setupparts::GraphicSourceBase>& base)
{
    // A null base or one of another type gives an empty guard, because dynamic_cast then yields
    // null.
    return GuardedPtr<GraphicSource>(dynamic_cast<GraphicSource*>(base.get()));
}

bool isLiveItem(const RCPtr<SetupItem>& item)
{
    return item && item->isValid();
}

// Values of selector entries match when equal truncated toward zero. The
// truncation stays in doubles: a value beyond any integer type (the editor
// allows +-1.79e308) has no integer to become, and NaN matches nothing.
bool truncatedEqual(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    // So 2.1 matches 2.9, and -0.5 matches 0.5, since -0.0 and 0.0 compare equal.
    return std::trunc(a) == std::trunc(b);
}

GraphicThumbnailMaker& thumbnailMaker()
{
    // Starts out empty, so graphicThumbnailOf gives null until a maker has been set.
    static GraphicThumbnailMaker maker;
    return maker;
}

} // namespace

GraphicSource::~GraphicSource() = default;

// --- GraphicSourceNull ---

GuardedPtr<GraphicSource> GraphicSourceNull::instance()
{
    static GraphicSourceNull null;
    return GuardedPtr<GraphicSource>(&null);
}

// Having no source means that neither reference is present, so both are removed.
void GraphicSourceNull::storeIn(const RCPtr<SetupItem>& gaugeItem)
{
    if (!gaugeItem)
        return;
    gaugeItem->removeReference(kGraphicReference);
    gaugeItem->removeReference(kInputReference);
}

RCPtr<SetupItem> GraphicSourceNull::item() const
{
    return nullptr;
}

// --- GraphicSourceFile ---

GraphicSourceFile::GraphicSourceFile(std::unique_ptr<::Graphic>& graphic) : graphic_(std::move(graphic))
{
    // The caller's pointer is moved from and ends up null. The item and file name are kept beside
    // the graphic so that item() and name() still answer after release().
    if (graphic_) {
        item_ = graphic_->item();
        fileName_ = graphic_->path().path;
    }
}

GraphicSourceFile::GraphicSourceFile(std::unique_ptr<::Graphic>&& graphic) : GraphicSourceFile(graphic) {}

GraphicSourceFile::~GraphicSourceFile() = default;

zarn::String GraphicSourceFile::name() const
{
    return zarn::fileName(fileName_);
}

void GraphicSourceFile::storeIn(const RCPtr<SetupItem>& gaugeItem)
{
    if (!gaugeItem)
        return;
    gaugeItem->removeReference(kInputReference);
    refresh();
    if (graphic_ && graphic_->item())
        gaugeItem->setReference(kGraphicReference, VID_FILE_NAME, graphic_->item());
}

// A file has one graphic, so the value is ignored here and the index in graphicAt.
GuardedPtr<::Graphic> GraphicSourceFile::graphicForValue(double)
{
    return graphicAt(0);
}

GuardedPtr<::Graphic> GraphicSourceFile::graphicAt(int)
{
    refresh();
    // The guard does not own the graphic; after release() it is empty, so callers must test it.
    return GuardedPtr<::Graphic>(graphic_.get());
}

void GraphicSourceFile::release()
{
    graphic_.reset();
}

void GraphicSourceFile::refresh()
{
    // The setup item is the authority for the file name while it lives. Once it is gone, the last
    // name read stays in use.
    if (isLiveItem(item_))
        fileName_ = getString(item_.get(), VID_FILE_NAME);
}

zarn::String GraphicSourceFile::text(int role) const
{
    if (!graphic_)
        return {};
    switch (role) {
    case kRoleFileName:
        return graphic_->path().fileName;
    case kRoleDisplayPath:
        return graphic_->path().displayPath;
    case kRolePath:
        return graphic_->path().path;
    default:
        return {};
    }
}

RCPtr<SetupItem> GraphicSourceFile::item() const
{
    return item_;
}

// --- GraphicSourceInput ---

GraphicSourceInput::GraphicSourceInput(RCPtr<SetupItem> channelItem) : channelItem_(std::move(channelItem)) {}

GraphicSourceInput::~GraphicSourceInput() = default;

zarn::String GraphicSourceInput::name() const
{
    return isLiveItem(channelItem_) ? getString(channelItem_.get(), VID_NAME) : zarn::String();
}

void GraphicSourceInput::storeIn(const RCPtr<SetupItem>& gaugeItem)
{
    if (!gaugeItem)
        return;
    gaugeItem->removeReference(kGraphicReference);
    if (isLiveItem(channelItem_))
        gaugeItem->setReference(kInputReference, VID_NAME, channelItem_);
    else
        gaugeItem->removeReference(kInputReference);
}

// Remembers the last value and its graphic, so a repeated value costs no search. The values are
// compared exactly: 3.0 followed by 3.5 searches again, although both match the same entry. An
// empty result is not remembered, and a graphic that has since been destroyed is looked up again.
GuardedPtr<::Graphic> GraphicSourceInput::graphicForValue(double value)
{
    // NaN differs from everything, itself included, so it always searches.
    if (!cachedGraphic_ || !(value == cachedValue_)) {
        cachedGraphic_ = findGraphicForValue(value);
        cachedValue_ = value;
    }
    return cachedGraphic_;
}

RCPtr<SetupItem> GraphicSourceInput::targetOf(int n) const
{
    return isLiveItem(channelItem_) ? channelItem_->getReference(graphicReferenceId(n)) : nullptr;
}

// Goes from the reference to the file name and from there to the setup's graphic, and gives an
// empty guard if a step fails. The channel item can be used without a test here, because a live
// target is only found through a live channel item.
GuardedPtr<::Graphic> GraphicSourceInput::graphicAt(int n)
{
    const RCPtr<SetupItem> target = targetOf(n);
    if (!isLiveItem(target))
        return {};
    const zarn::String fileName = getString(target.get(), VID_FILE_NAME);
    SetupModel* setup = channelItem_->setup();
    if (fileName.empty() || !setup)
        return {};
    const GuardedPtr<GraphicSource> source = asSource(setup->findGraphic(fileName));
    return source ? source->graphicAt(0) : GuardedPtr<::Graphic>();
}

// Gives null for a number outside 0 to size - 1, so callers need just one test.
RCPtr<SetupItem> GraphicSourceInput::entryAt(int n) const
{
    const RCPtr<SetupItem> selector = selectorItem();
    if (!selector || n < 0)
        return nullptr;
    const RCPtr<SetupGroup> entries = selector->group(TID_GROUP, 1);
    return entries && n < entries->size() ? entries->item(n) : nullptr;
}

double GraphicSourceInput::valueAt(int n) const
{
    const RCPtr<SetupItem> entry = entryAt(n);
    double value = 0.0;
    if (entry && entry->getValue(VID_DOUBLE, &value, sizeof value))
        return value;
    return 0.0;
}

// The count includes entry 0, the Default row: a selector with two input values reports 3.
int GraphicSourceInput::graphicCount() const
{
    const RCPtr<SetupItem> selector = selectorItem();
    if (!selector)
        return 0;
    const RCPtr<SetupGroup> entries = selector->group(TID_GROUP, 1);
    return entries ? entries->size() : 0;
}

void GraphicSourceInput::release()
{
    cachedGraphic_.reset();
    cachedValue_ = 0.0;
}

void GraphicSourceInput::refresh()
{
    // Emptying the guard is enough to force a new search, since graphicForValue tests it before it
    // compares the value.
    cachedGraphic_.reset();
}

GuardedPtr<GraphicSourceInput> GraphicSourceInput::asInput()
{
    return GuardedPtr<GraphicSourceInput>(this);
}

// A dead channel item, a missing reference and a deleted selector all come back as null.
RCPtr<SetupItem> GraphicSourceInput::selectorItem() const
{
    if (!isLiveItem(channelItem_))
        return nullptr;
    const RCPtr<SetupItem> selector = channelItem_->getReference(kSelectorReference);
    return isLiveItem(selector) ? selector : nullptr;
}

// Unlike selectorItem, this can change the setup although it is const: a sensor shared with other
// channels is copied for this one. Use it for writing only.
RCPtr<SetupItem> GraphicSourceInput::editableSelectorItem() const
{
    const GuardedPtr<SetupChannel> owner = channel();
    return owner ? owner->unshareSensor() : nullptr;
}

GuardedPtr<SetupChannel> GraphicSourceInput::channel() const
{
    if (!channelItem_)
        return {};
    SetupModel* setup = channelItem_->setup();
    return setup ? setup->channelOfItem(channelItem_) : GuardedPtr<SetupChannel>();
}

// Returns the number of the first entry whose value matches, or -1. With entries 2.0 and 2.7 an
// input of 2.3 finds the first, as both are cut to 2; the order of the entries decides between
// duplicates.
int GraphicSourceInput::entryForValue(double value) const
{
    const RCPtr<SetupItem> selector = selectorItem();
    if (!selector)
        return -1;
    const RCPtr<SetupGroup> entries = selector->group(TID_GROUP, 1);
    for (int i = 0, count = entries ? entries->size() : 0; i < count; ++i) {
        const RCPtr<SetupItem> entry = entries->item(i);
        double entryValue = 0.0;
        if (entry && entry->getValue(VID_DOUBLE, &entryValue, sizeof entryValue) && truncatedEqual(entryValue, value))
            return i;
    }
    return -1;
}

GuardedPtr<::Graphic> GraphicSourceInput::findGraphicForValue(double value)
{
    if (!selectorItem())
        return {};
    return graphicAt(entryForValue(value));
}

// Changes the reference on the channel item and leaves the selector's entry alone. A null graphic,
// or one without an item, clears the reference.
void GraphicSourceInput::setGraphicAt(int n, const GuardedPtr<::Graphic>& graphic)
{
    if (!isLiveItem(channelItem_))
        return;
    if (graphic && graphic->item())
        channelItem_->setReference(graphicReferenceId(n), VID_FILE_NAME, graphic->item());
    else
        channelItem_->removeReference(graphicReferenceId(n));
}

// True when entry n has a live graphic and no other entry does. With graphics at 0 and 2 it is
// false for each of them, and it is false for 1 because nothing is there.
bool GraphicSourceInput::isOnlyGraphic(int n) const
{
    if (!isLiveItem(targetOf(n)))
        return false;
    for (int i = 0, count = graphicCount(); i < count; ++i)
        if (i != n && isLiveItem(targetOf(i)))
            return false;
    return true;
}

// Takes the size from the first entry, in order, that has a live graphic. Width and height start
// at 0, and {0, 0} tells the caller that there is no size to match.
std::pair<int, int> GraphicSourceInput::firstGraphicSize() const
{
    for (int i = 0, count = graphicCount(); i < count; ++i)
        if (const RCPtr<SetupItem> target = targetOf(i); isLiveItem(target)) {
            uint16_t width = 0, height = 0;
            target->getValue(VID_SIZEX, &width, sizeof width);
            target->getValue(VID_SIZEY, &height, sizeof height);
            return {width, height};
        }
    return {0, 0};
}

void GraphicSourceInput::appendEntry()
{
    const RCPtr<SetupItem> selector = selectorItem();
    if (!selector)
        return;
    const int count = graphicCount();
    // A new entry continues from the last value: with Default, 0 and 1 present the count is 3 and
    // the new value is 2. When only the Default row exists, its value is not counted on and the
    // first input value is 0.
    const double value = count >= 2 ? valueAt(count - 1) + 1.0 : 0.0;
    const RCPtr<SetupItem> entry = selector->insertItem(TID_GROUP, -1);
    if (!entry)
        return;
    const double zero = 0.0;
    entry->setValue(VID_DOUBLE, &value, sizeof value);
    entry->setValue(VID_DURATION, &zero, sizeof zero);
    entry->setValue(VID_ON_TIME, &zero, sizeof zero);
    entry->setValue(VID_OFF_TIME, &zero, sizeof zero);
}

void GraphicSourceInput::removeLastEntry()
{
    const RCPtr<SetupItem> selector = selectorItem();
    const int count = graphicCount();
    // The Default row and one input value always stay, so removal stops at two entries.
    if (!selector || count < 3)
        return;
    selector->removeItem(TID_GROUP, count - 1);
    // The graphic reference goes with the entry. Left behind, it would give its graphic to the
    // next entry appended under the same number.
    channelItem_->removeReference(graphicReferenceId(count - 1));
}

// Adds or removes entries at the end until there are n; going from 5 to 3 removes numbers 4 and
// then 3. Fewer than two is ignored, in line with the limit in removeLastEntry.
void GraphicSourceInput::setEntryCount(int n)
{
    if (n < 2 || n == graphicCount())
        return;
    // Each step must change the count, else a store that refuses would loop.
    for (int count = graphicCount(); count > n; count = graphicCount()) {
        removeLastEntry();
        if (graphicCount() >= count)
            return;
    }
    for (int count = graphicCount(); count < n; count = graphicCount()) {
        appendEntry();
        if (graphicCount() <= count)
            return;
    }
}

// The self-test values are kept on entry 0 and so apply to the selector as a whole. A missing
// entry or value reads as 0.
int32_t GraphicSourceInput::selfTestIconIndex() const
{
    const RCPtr<SetupItem> entry = entryAt(0);
    int32_t index = 0;
    if (entry && entry->getValue(VID_SELF_TEST_ICON_INDEX, &index, sizeof index))
        return index;
    return 0;
}

void GraphicSourceInput::setSelfTestIconIndex(int32_t index)
{
    if (const RCPtr<SetupItem> entry = entryAt(0))
        entry->insertValueT<int32_t>(VID_SELF_TEST_ICON_INDEX, index);
}

double GraphicSourceInput::selfTestDelay() const
{
    const RCPtr<SetupItem> entry = entryAt(0);
    double seconds = 0.0;
    if (entry && entry->getValue(VID_SELF_TEST_DELAY, &seconds, sizeof seconds))
        return seconds;
    return 0.0;
}

void GraphicSourceInput::setSelfTestDelay(double seconds)
{
    if (const RCPtr<SetupItem> entry = entryAt(0))
        entry->insertValueT<double>(VID_SELF_TEST_DELAY, seconds);
}

// --- free functions ---

GuardedPtr<GraphicSource> graphicSourceForGaugeItem(const RCPtr<SetupItem>& gaugeItem)
{
    if (!isLiveItem(gaugeItem))
        return GraphicSourceNull::instance();
    // The graphic reference is looked at first and wins if both are present. The result can still
    // be an empty guard, when the setup has no source for the referenced item, so callers must
    // test it even though the fallback is the null source.
    if (const RCPtr<SetupItem> bitmap = gaugeItem->getReference(kGraphicReference))
        return graphicSourceForBitmapItem(bitmap);
    if (const RCPtr<SetupItem> channelItem = gaugeItem->getReference(kInputReference))
        return graphicSourceForChannelItem(channelItem);
    return GraphicSourceNull::instance();
}

GuardedPtr<GraphicSource> graphicSourceForBitmapItem(const RCPtr<SetupItem>& bitmapItem)
{
    SetupModel* setup = bitmapItem ? bitmapItem->setup() : nullptr;
    return setup ? asSource(setup->graphicForItem(bitmapItem)) : GuardedPtr<GraphicSource>();
}

GuardedPtr<GraphicSource> graphicSourceForChannelItem(const RCPtr<SetupItem>& channelItem)
{
    SetupModel* setup = channelItem ? channelItem->setup() : nullptr;
    return setup ? asSource(setup->graphicInputModel().inputForItem(channelItem)) : GuardedPtr<GraphicSource>();
}

void setGraphicThumbnailMaker(GraphicThumbnailMaker maker)
{
    thumbnailMaker() = std::move(maker);
}

zarn::Variant graphicThumbnailOf(const ::Graphic* graphic, int width, int height)
{
    // Null is returned before the maker is called if there is no graphic, no valid bitmap or no
    // maker; calling an empty std::function would throw.
    if (!graphic || !graphic->bitmap().isValid() || !thumbnailMaker())
        return zarn::Variant::null();
    return thumbnailMaker()(*graphic, width, height);
}

zarn::Variant graphicSourcePreview(const GuardedPtr<GraphicSource>& source, int width, int height)
{
    GraphicSource* live = source.get();
    if (!live)
        return zarn::Variant::null();
    // For a channel this is the graphic of entry 0, so the preview shows the Default row whatever
    // the current input value is.
    const GuardedPtr<::Graphic> graphic = live->graphicAt(0);
    return graphicThumbnailOf(graphic.get(), width, height);
}
