/*
 * Reads and edits the chain of modifier items between one input of an owner item and the source
 * that feeds it. The owner's input reference leads to the head, each modifier's Source reference
 * leads to the next element, and the first item that isn't a modifier is the source. Lists are
 * rebuilt from these references on each call, and the edits rewire neighbours found in them. New
 * modifiers get their place by type through insertionPoint and link. A modifier may be referenced
 * from several places, so setSource and removeModifier first call unshare, which puts private
 * copies in the place of shared ones.
 */
#include <setup/channels/InputModifierChain.h>

#include "channels/ChannelValues.h"

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

using Items = std::vector<zarn::RCPtr<SetupItem>>;

// Types are held unsigned but ranked as signed numbers, so 255 becomes -1 and ranks below 0.
int8_t signedType(uint8_t type) noexcept
{
    return static_cast<int8_t>(type);
}

[[noreturn]] void fail(const char16_t* text)
{
    throw zarn::InternalException(zarn::String(text));
}

// Points the holder's reference at the item, or removes it for none.
void pointAt(SetupItem& holder, uint16_t rid, const zarn::RCPtr<SetupItem>& item)
{
    if (item)
        holder.setReference(rid, VID_NAME, item);
    else
        holder.removeReference(rid);
}

// True for a gauge directly under a page whose id is 0. An id that isn't stored in two bytes
// becomes -1, so a page without an id isn't taken for page zero. isSharedModifier leaves
// references from such gauges out of its count.
bool isPageZeroGauge(const SetupItem& item)
{
    if (item.tid() != TID_GAUGE)
        return false;
    const zarn::RCPtr<SetupItem> page = item.parentItem();
    if (!page || page->tid() != TID_SCREEN_PAGES)
        return false;
    const int id = page->valueSize(VID_IDNUM) == 2 ? channelvalues::read<uint16_t>(*page, VID_IDNUM).value_or(0) : -1;
    return id == 0;
}

// Same TID, same value ids in the same order, equal values apart from the
// name and UUID, and sensors (reference 65) that are the same item or alike
// by the same test. Sensors that refer on in a loop end the walk.
bool sameContent(SetupItem& first, SetupItem& second)
{
    zarn::RCPtr<SetupItem> a(&first);
    zarn::RCPtr<SetupItem> b(&second);
    std::unordered_set<const SetupItem*> seen;
    while (a && b && a != b) {
        // Coming back to an item already compared means that the whole loop showed no difference,
        // so the two count as alike.
        if (!seen.insert(a.get()).second || seen.size() > channelvalues::kMaxWalk)
            return true;
        if (a->tid() != b->tid())
            return false;
        const std::vector<uint16_t> ids = SetupItem::valueIdsOf(*a);
        if (ids != SetupItem::valueIdsOf(*b))
            return false;
        for (const uint16_t vid : ids)
            if (vid != VID_NAME && vid != VID_UUID_STR && !a->isValueEqual(vid, *b))
                return false;
        zarn::RCPtr<SetupItem> nextA = a->getReference(ChannelRid::Sensor);
        zarn::RCPtr<SetupItem> nextB = b->getReference(ChannelRid::Sensor);
        // Both walks have to end at the same step; a sensor on one side only is a difference.
        if (!nextA || !nextB)
            return !nextA && !nextB;
        a = std::move(nextA);
        b = std::move(nextB);
    }
    // Reached when both walks arrive at the same item, for example two filters that read one
    // common sensor. Nothing beyond it can differ.
    return a == b;
}

} // namespace

// Kinds 11 and 16 are the ones that setColourGradient and ensureScalingModifier pass in. Any other
// kind is treated as a filter.
uint8_t modifierTypeOfKind(int kind) noexcept
{
    if (kind == 11)
        return ModifierType::ColourGradient;
    if (kind == 16)
        return ModifierType::Scaling;
    return ModifierType::Filter;
}

bool InputModifierChain::isModifierItem(const SetupItem& item)
{
    return channelvalues::isModifierItem(item);
}

InputModifierChain::InputModifierChain(zarn::RCPtr<SetupItem> owner, uint16_t inputId)
    : owner_(std::move(owner)), inputId_(inputId)
{
}

// Throws when there is no owner or the owner belongs to no setup, so callers can use the reference
// without a check.
SetupModel& InputModifierChain::setup() const
{
    SetupModel* document = owner_ ? owner_->setup() : nullptr;
    if (!document)
        fail(u"InputModifierChain::setup(): Invalid item");
    return *document;
}

// --- queries ---

zarn::RCPtr<SetupItem> InputModifierChain::head() const
{
    // A null or invalid owner reads as an input that isn't set, which gives the queries an empty
    // chain.
    return owner_ && owner_->isValid() ? owner_->getReference(inputId_) : nullptr;
}

// Listed from the owner's side: if the owner reads A, A reads B and B reads the source, the result
// is A, B. The source is not included. The list holds its own pointers, so callers can rewire the
// chain while they go through it.
Items InputModifierChain::modifiers() const
{
    Items list;
    std::unordered_set<const SetupItem*> seen;
    // A stored loop of modifiers ends the list where it closes.
    for (zarn::RCPtr<SetupItem> at = head(); at && isModifierItem(*at) && seen.insert(at.get()).second &&
                                             seen.size() <= channelvalues::kMaxWalk;
         at = at->getReference(ChannelRid::Source))
        list.push_back(at);
    return list;
}

// Index 0 is the modifier that reads the source and the last index is the head. The index
// arithmetic in the removals and in swapItems relies on this order.
Items InputModifierChain::modifiersFromSource() const
{
    Items list = modifiers();
    std::reverse(list.begin(), list.end());
    return list;
}

Items InputModifierChain::filters() const
{
    Items list;
    for (zarn::RCPtr<SetupItem>& item : modifiers())
        if (modifierTypeOf(*item) == ModifierType::Filter)
            list.push_back(std::move(item));
    return list;
}

Items InputModifierChain::filtersFromSource() const
{
    Items list = filters();
    std::reverse(list.begin(), list.end());
    return list;
}

zarn::RCPtr<SetupItem> InputModifierChain::sourceItem() const
{
    return owner_ && owner_->isValid() ? channelvalues::chainSourceItem(*owner_, inputId_) : nullptr;
}

zarn::GuardedPtr<SetupChannel> InputModifierChain::sourceChannel() const
{
    const zarn::RCPtr<SetupItem> source = sourceItem();
    return zarn::GuardedPtr<SetupChannel>(source ? source->channel() : nullptr);
}

zarn::RCPtr<SetupItem> InputModifierChain::lastModifier() const
{
    const Items list = modifiers();
    return list.empty() ? nullptr : list.back();
}

// Searches from the owner's side. An item without a channel counts as failing, because there is
// nothing to run the test on.
zarn::RCPtr<SetupItem> InputModifierChain::firstModifierFailing(
    const std::function<bool(const SetupChannel&)>& test) const
{
    for (const zarn::RCPtr<SetupItem>& item : modifiers()) {
        const SetupChannel* channel = item->channel();
        if (!channel || !test(*channel))
            return item;
    }
    return nullptr;
}

// An input that isn't set also counts as having no modifiers.
bool InputModifierChain::hasNoModifiers() const
{
    const zarn::RCPtr<SetupItem> first = head();
    return !first || !isModifierItem(*first);
}

zarn::RCPtr<SetupItem> InputModifierChain::scalingModifier() const
{
    for (const zarn::RCPtr<SetupItem>& item : modifiers())
        if (modifierTypeOf(*item) == ModifierType::Scaling)
            return item;
    return nullptr;
}

// Recognised by its sensor reference, not by modifierTypeOf as scaling modifiers and filters are.
zarn::RCPtr<SetupItem> InputModifierChain::colourGradientModifier() const
{
    for (const zarn::RCPtr<SetupItem>& item : modifiers())
        if (item->referenceVidRef(ChannelRid::Sensor) == TID_COLOUR_GRADIENT)
            return item;
    return nullptr;
}

zarn::RCPtr<SetupItem> InputModifierChain::firstFilter() const
{
    for (const zarn::RCPtr<SetupItem>& item : modifiers())
        if (modifierTypeOf(*item) == ModifierType::Filter)
            return item;
    return nullptr;
}

namespace {

// One namer shared by all chains, made on first use. It is empty until setFilterNamer fills it.
InputModifierChain::FilterNamer& chainFilterNamer()
{
    static InputModifierChain::FilterNamer namer;
    return namer;
}

// No filters give an empty string and two or more give a fixed text; only a single filter is
// described by name. Without a namer that name comes from the channel type table, and details
// makes no difference.
zarn::String chainFilterText(const Items& filters, bool details)
{
    if (filters.empty())
        return {};
    if (filters.size() > 1)
        return zarn::translate(u"Multiple Filters").str();
    if (const InputModifierChain::FilterNamer& namer = chainFilterNamer())
        return namer(filters.front(), details);
    return ChannelTypeInfo::fromTid(sensorKind(*filters.front())).name;
}

} // namespace

void InputModifierChain::setFilterNamer(FilterNamer namer)
{
    chainFilterNamer() = std::move(namer);
}

zarn::String InputModifierChain::filterSummary() const
{
    return chainFilterText(filters(), false);
}

zarn::String InputModifierChain::filterDetails() const
{
    return chainFilterText(filters(), true);
}

// Finds the element that a new modifier of this type should read. The walk starts at the owner and
// stops at the first modifier that doesn't rank above the new one, so higher types end up nearer
// the owner. With types 2 and 1 in the chain, a new 1 goes between them and works on the value
// after the old 1 has. If all rank higher, the new one goes next to the source.
zarn::RCPtr<SetupItem> InputModifierChain::insertionPoint(uint8_t type) const
{
    for (const zarn::RCPtr<SetupItem>& item : modifiers())
        if (signedType(type) >= signedType(modifierTypeOf(*item)))
            return item;
    return sourceItem();
}

// The base is the name of the gauge around the owner or, without a gauge, the owner's own name; if
// that is empty, the source's name is used. An untranslated example: the base Speed gives the
// prefix Speed:Modifier. and uniqueItemName makes the full name from it.
zarn::String InputModifierChain::newModifierName() const
{
    zarn::String base;
    if (owner_) {
        if (const zarn::RCPtr<SetupItem> gauge = owner_->ancestorWithTid(TID_GAUGE))
            base = channelvalues::text(*gauge, VID_NAME);
        else
            base = channelvalues::text(*owner_, VID_NAME);
    }
    if (base.empty())
        if (const zarn::RCPtr<SetupItem> source = sourceItem())
            base = channelvalues::text(*source, VID_NAME);
    UniqueNamePattern pattern;
    pattern.prefix = zarn::toUtf8(std::u16string_view(base + zarn::translate(u":Modifier.").str()));
    return setup().uniqueItemName(TID_OUTPUT, pattern);
}

// Finds the modifier that reads the item directly. For the source this is the last modifier; for
// the head it is null, because the owner's input reads that one.
zarn::RCPtr<SetupItem> InputModifierChain::ownerSideNeighbour(const SetupItem* item) const
{
    for (const zarn::RCPtr<SetupItem>& modifier : modifiers())
        if (modifier->getReference(ChannelRid::Source).get() == item)
            return modifier;
    return nullptr;
}

// --- edits ---

void InputModifierChain::setHead(const zarn::RCPtr<SetupItem>& item)
{
    // A null item clears the input. Without a valid owner nothing happens.
    if (owner_ && owner_->isValid())
        pointAt(*owner_, inputId_, item);
}

// Changes what feeds the chain and keeps its modifiers. Unsharing has to come first: the last
// modifier is rewritten here, and if it were still shared, the other inputs that run through it
// would change their source too. Without modifiers the owner's input is pointed at the item
// directly.
void InputModifierChain::setSource(const zarn::RCPtr<SetupItem>& item)
{
    unshare();
    if (const zarn::RCPtr<SetupItem> last = lastModifier())
        pointAt(*last, ChannelRid::Source, item);
    else
        setHead(item);
}

void InputModifierChain::setSourceChannel(const zarn::GuardedPtr<SetupChannel>& channel)
{
    // A null channel clears the source.
    SetupChannel* live = channel.get();
    setSource(live ? live->item() : nullptr);
}

// Puts the item on the owner's side of position. If the owner reads A and A reads S, then position
// S makes A read the item and the item read S, while position A makes the item the new head,
// reading A. When position and head are both null the chain is empty, and the item becomes the
// head without a source.
void InputModifierChain::link(const zarn::RCPtr<SetupItem>& item, const zarn::RCPtr<SetupItem>& position)
{
    const zarn::RCPtr<SetupItem> first = head();
    if (position) {
        const zarn::RCPtr<SetupItem> neighbour = ownerSideNeighbour(position.get());
        item->setReference(ChannelRid::Source, VID_NAME, position);
        if (neighbour && position != first)
            neighbour->setReference(ChannelRid::Source, VID_NAME, item);
    }
    if (position == first)
        setHead(item);
}

zarn::RCPtr<SetupItem> InputModifierChain::addNewChannel(int kind, const zarn::RCPtr<SetupItem>& position)
{
    // Checked before the channel is made, so that a bad owner doesn't leave an unlinked item in
    // the setup.
    if (!owner_ || !owner_->isValid())
        fail(u"InputModifierChain::addNewChannel: invalid item");
    const zarn::String name = newModifierName();
    const zarn::RCPtr<SetupItem> item = setup().addAutoChannel(kind, name);
    markHidden(*item);
    // The type is written before linking, because later walks rank and filter the chain's items by
    // it.
    channelvalues::write<uint8_t>(*item, VID_HX_MOD_TYPE, modifierTypeOfKind(kind));
    link(item, position);
    return item;
}

zarn::RCPtr<SetupItem> InputModifierChain::addModifier(int kind)
{
    return addNewChannel(kind, insertionPoint(modifierTypeOfKind(kind)));
}

// The channel's own modifier type decides its place, whereas append ignores the type.
void InputModifierChain::insertExistingModifier(SetupChannel& channel)
{
    const zarn::RCPtr<SetupItem> item = channel.item();
    markAuto(*item);
    markHidden(*item);
    link(item, insertionPoint(modifierTypeOf(*item)));
}

// Adds the channel at the source end of the chain. It takes over what the last modifier read or,
// without modifiers, what the owner's input read: owner, A, S becomes owner, A, item, S.
void InputModifierChain::append(SetupChannel& channel)
{
    const zarn::RCPtr<SetupItem> item = channel.item();
    if (!owner_ || !item)
        return;
    markAuto(*item);
    markHidden(*item);
    const zarn::RCPtr<SetupItem> last = lastModifier();
    // Has to be read before the links change; once the last modifier points at the item, this
    // would return the item itself.
    const zarn::RCPtr<SetupItem> source = last ? last->getReference(ChannelRid::Source) : head();
    pointAt(*item, ChannelRid::Source, source);
    if (last)
        pointAt(*last, ChannelRid::Source, item);
    else
        setHead(item);
}

// An existing scaling modifier is returned as it is, so repeated calls add nothing. Kind 16 has to
// stay in step with modifierTypeOfKind, or scalingModifier would not find the new item on the next
// call.
zarn::RCPtr<SetupItem> InputModifierChain::ensureScalingModifier()
{
    if (zarn::RCPtr<SetupItem> scaling = scalingModifier())
        return scaling;
    return addModifier(16);
}

zarn::RCPtr<SetupItem> InputModifierChain::setColourGradient()
{
    if (zarn::RCPtr<SetupItem> gradient = colourGradientModifier())
        return gradient;
    return addModifier(11);
}

// Does nothing when there is no scaling modifier, since removeModifier ignores null.
void InputModifierChain::removeScalingModifier()
{
    removeModifier(scalingModifier());
}

void InputModifierChain::removeColourGradient()
{
    removeModifier(colourGradientModifier());
}

// Returns false for null and for an item that isn't in this chain, where removeModifier throws for
// the latter.
bool InputModifierChain::removeModifierItem(const zarn::RCPtr<SetupItem>& item)
{
    if (!item)
        return false;
    if (item == head()) {
        // The owner is pointed past the item first, while the item can still tell what it reads.
        setHead(item->getReference(ChannelRid::Source));
        item->remove();
        return true;
    }
    const Items list = modifiersFromSource();
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return false;
    // Counted from the source, so entry i + 1 reads the item and entry i - 1 is what the item
    // reads. With A, B, C and B to be removed, i is 1 and C is made to read A.
    const auto i = static_cast<size_t>(found - list.begin());
    // Not the head, so a modifier sits on the owner's side.
    pointAt(*list[i + 1], ChannelRid::Source, i > 0 ? list[i - 1] : sourceItem());
    item->remove();
    return true;
}

// Null is ignored, but an item that isn't in this chain throws. The pointer is taken by value
// because unsharing may replace it with that of a copy.
void InputModifierChain::removeModifier(zarn::RCPtr<SetupItem> item)
{
    if (!item)
        return;
    const zarn::RCPtr<SetupItem> source = sourceItem();
    Items list = modifiersFromSource();
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        fail(u"Modifier does not appear in chain.");
    const auto i = static_cast<size_t>(found - list.begin());
    // Unsharing may have put copies in the chain, so the list is read again and the item is found
    // by its old index; the original stays for its other users. Copying keeps the number and order
    // of the modifiers, and the index would mean nothing if the size had changed.
    if (unshare()) {
        const size_t before = list.size();
        list = modifiersFromSource();
        if (list.size() != before)
            fail(u"InputModifierChain unshare failure.");
        item = list[i];
    }
    const size_t n = list.size();
    // What the removed item read: the entry before it or, for index 0, the source. It may be null,
    // and then the reader's reference is removed.
    const zarn::RCPtr<SetupItem> previous = i > 0 ? list[i - 1] : source;
    if (i + 1 < n)
        pointAt(*list[i + 1], ChannelRid::Source, previous);
    // The step's own sensor goes with it, as a removed channel's does, or
    // nothing would read it again; the setup's instance items stay.
    if (const zarn::RCPtr<SetupItem> sensor = item->getReference(ChannelRid::Sensor);
        sensor && !isInstanceSensorKind(sensor->tid()))
        SetupChannel::removeOwnedSensorOf(item);
    item->remove();
    if (i + 1 == n)
        setHead(previous);
}

// The source is fetched first, because it can't be reached through the chain once the modifiers
// are gone. At the end the owner's input is pointed straight at it, or cleared if there was none.
void InputModifierChain::removeModifiers()
{
    const zarn::RCPtr<SetupItem> source = sourceItem();
    for (const zarn::RCPtr<SetupItem>& item : modifiersFromSource()) {
        item->removeLinked();
        // removeLinked may already have taken the item out, so it is removed here only if it is
        // still valid.
        if (item->isValid())
            item->remove();
    }
    setHead(source);
}

// The indices count from the source, in either order, and have to be neighbours; anything else
// throws. With A, B, C from the source, swapping 0 and 1 makes B read the source, A read B and C
// read A, which gives B, A, C.
void InputModifierChain::swapItems(size_t a, size_t b)
{
    const Items list = modifiersFromSource();
    const size_t n = list.size();
    if (a >= n || b >= n)
        fail(u"InputModifierChain::swapItems invalid indices");
    const size_t lo = std::min(a, b);
    const size_t hi = std::max(a, b);
    if (hi - lo != 1)
        fail(u"InputModifierChain::swapItems unhandled case");
    pointAt(*list[hi], ChannelRid::Source, lo > 0 ? list[lo - 1] : sourceItem());
    list[lo]->setReference(ChannelRid::Source, VID_NAME, list[hi]);
    // If the upper item was the head, the owner's input is its reader and has to move to the other
    // item; otherwise the next modifier does.
    if (hi == n - 1)
        setHead(list[lo]);
    else
        list[hi + 1]->setReference(ChannelRid::Source, VID_NAME, list[lo]);
}

// Counts references and stops at the second. Those held by a TID_XREF item or a page zero gauge
// are left out, so a modifier with one other user still counts as unshared.
bool InputModifierChain::isSharedModifier(const SetupItem& item)
{
    int counted = 0;
    for (const zarn::RCPtr<SetupItem>& record : item.getReferrers()) {
        const zarn::RCPtr<SetupItem> holder = record->parentItem();
        if (holder && (holder->tid() == TID_XREF || isPageZeroGauge(*holder)))
            continue;
        if (++counted >= 2)
            return true;
    }
    return false;
}

// Goes from the head to the source and replaces each shared modifier with a copy. A copy also
// reads the next modifier, which gives that one a second user, so the modifiers behind a copied
// one are normally copied as well. If two inputs read A and A reads B, this input ends up with
// copies of both. Returns whether anything was copied, as item pointers taken earlier may then be
// outside this chain.
bool InputModifierChain::unshare()
{
    zarn::RCPtr<SetupItem> holder = owner_;
    uint16_t rid = inputId_;
    bool changed = false;
    for (const zarn::RCPtr<SetupItem>& item : modifiers()) {
        zarn::RCPtr<SetupItem> mine = item;
        if (isSharedModifier(*item)) {
            // The copy still reads the same next element, examined in turn.
            mine = item->duplicate(zarn::toUtf8(std::u16string_view(newModifierName())));
            if (!mine)
                fail(u"InputModifierChain::unshare: the modifier could not be copied");
            // The holder is the owner or the element just handled, which is the copy if one was
            // made, so the original's own links stay as they were.
            holder->setReference(rid, VID_NAME, mine);
            changed = true;
        }
        holder = mine;
        rid = ChannelRid::Source;
    }
    return changed;
}

// Replaces this chain's filters with those of the other chain. This chain is first linked to the
// other's first filter, which makes the filters shared; unshare then copies them, and setSource
// puts this chain's own source back at the end. Modifiers on the owner's side of the first filter
// stay in place.
void InputModifierChain::copyFiltersFrom(const InputModifierChain& other)
{
    if (other.owner_ == owner_ || sameFilters(other))
        return;
    // Old filters and source are noted now, because they drop out of this chain as soon as the
    // link moves.
    const Items oldFilters = filters();
    const zarn::RCPtr<SetupItem> source = sourceItem();
    const zarn::RCPtr<SetupItem> theirs = other.firstFilter();
    zarn::RCPtr<SetupItem> anchor;
    for (const zarn::RCPtr<SetupItem>& item : modifiers()) {
        if (modifierTypeOf(*item) == ModifierType::Filter)
            break;
        anchor = item;
    }
    if (anchor)
        anchor->setNamedReference(ChannelRid::Source, theirs);
    else
        owner_->setNamedReference(inputId_, theirs);
    unshare();
    setSource(source);
    // An old filter is removed only when nothing refers to it any more, so one that another chain
    // still uses stays.
    for (const zarn::RCPtr<SetupItem>& item : oldFilters)
        if (item->isValid() && item->getReferrers().empty())
            item->remove();
}

// Compares the filters pairwise from the source by content, so copies with other names still
// match. The order counts, and the sizes are compared first because the loop indexes both lists.
bool InputModifierChain::sameFilters(const InputModifierChain& other) const
{
    if (owner_ == other.owner_)
        return true;
    const Items mine = filtersFromSource();
    const Items theirs = other.filtersFromSource();
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (!sameContent(*mine[i], *theirs[i]))
            return false;
    return true;
}

// Unshares the chains of the item and of all groups nested in it, and returns whether anything was
// copied. A null item gives false.
bool unshareOutputChains(const zarn::RCPtr<SetupItem>& item)
{
    bool changed = false;
    // Group children nest; a list of pending items keeps deep files off the stack.
    std::vector<zarn::RCPtr<SetupItem>> pending;
    if (item)
        pending.push_back(item);
    while (!pending.empty()) {
        const zarn::RCPtr<SetupItem> at = pending.back();
        pending.pop_back();
        if (!at->isValid())
            continue;
        // The ids are collected first, because unsharing sets references on this same item while
        // its reference records would still be walked by index.
        std::vector<uint16_t> ids;
        for (int i = 0, n = at->itemCount(TID_REFERENCE); i < n; ++i) {
            const zarn::RCPtr<SetupItem> record = at->item(TID_REFERENCE, i);
            const uint16_t rid = record ? channelvalues::read<uint16_t>(*record, VID_RID).value_or(0) : 0;
            const zarn::RCPtr<SetupItem> target = at->getReference(rid);
            if (target && target->tid() == TID_OUTPUT)
                ids.push_back(rid);
        }
        // unshare stands on the left so that it runs for each id; with changed in front, the rest
        // would be skipped after the first copy.
        for (const uint16_t rid : ids)
            changed = InputModifierChain(at, rid).unshare() || changed;
        // Pushed from last to first, so that the groups come off the list in their stored order.
        for (int i = at->itemCount(TID_GROUP) - 1; i >= 0; --i)
            if (zarn::RCPtr<SetupItem> child = at->item(TID_GROUP, i))
                pending.push_back(std::move(child));
    }
    return changed;
}
