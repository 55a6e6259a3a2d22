/*
 * Packs gauges, with the modifiers their references lead to, into a copy tree held in a store
 * session, moves it through bytes or the clipboard, and pastes it into a model. Under the copy
 * root lies one group per outermost beginGroup; it holds gauges and, in the same order, one
 * modifier record per gauge. A caller fills the tree through beginGroup, addItem and endGroup.
 * Pasting makes the gauges and uses the record at the same position to rebuild each gauge's
 * modifier chains in the target setup. While copying, the methods share the session's current
 * item, which is the group being filled.
 */
#include <screens/gauges/GaugeCopyData.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextGauge.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite/CopyData.h>
#include <opalite/ItemIterator.h>
#include <opalite/OpaliteLocation.h>
#include <opalite/UuidRegenerator.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Clipboard.h"

#include <optional>
#include <string>
#include <vector>

namespace {

zarn::String gaugeCopyDataError(const char16_t* prefix, const char* storeText)
{
    return zarn::String(prefix) + zarn::fromUtf8(storeText);
}

// Reference 65 of a modifier names what it works on (a colour gradient).
constexpr uint16_t kModifierTargetRid = 65;
// The reference a gauge's colour map reads through, recorded after the others.
constexpr uint16_t kColourMapRid = 66;
// The general range is 1 to 64, so 65 and 66 fall outside it; addModifierChains adds 66 by itself.
constexpr uint16_t kLastGeneralRid = 64;
// A modifier whose gradient is its own, not the setup's default one.
constexpr uint32_t kCustomGradient = 14;

// Gives 0 both for a missing value and for one that is not exactly two bytes long, so callers
// cannot tell these from a stored 0.
uint16_t storedUint16(OP5_ITEM item, uint16_t vid)
{
    uint16_t value = 0;
    return OP5_getValue(item, vid, &value, sizeof value) == sizeof value ? value : 0;
}

void storeUint16(OP5_ITEM item, uint16_t vid, uint16_t value)
{
    OP5_setValue(item, vid, &value, sizeof value);
}

bool sameStoreItem(OP5_ITEM a, OP5_ITEM b)
{
    // The item comparison must hold from both sides; a match found from one side only does not
    // count.
    return OP5_areValuesEqual(a, b) && Opalite5::itemsEqual(a, b) && Opalite5::itemsEqual(b, a);
}

// The n-th child of the type, or null.
OP5_ITEM nthChild(OP5_ITEM parent, uint16_t tid, int32_t n)
{
    // A position past the last child, as in a copy with fewer modifier records than gauges, gives
    // null, and relinkReferences then does nothing.
    return n >= 0 && static_cast<uint32_t>(n) < OP5_getItemCount(parent, tid) ? OP5_getItem(parent, tid, n) : nullptr;
}

// A copied text gauge showing the page's number label.
bool copiedNumberLabel(OP5_ITEM item, uint16_t page)
{
    if (storedUint16(item, VID_GAUGE) != TextGauge::kTypeCode)
        return false;
    return Opalite5::getStringValue(item, VID_VARSTR) == pageNumberLabel(page);
}

} // namespace

GaugeCopyData::GaugeCopyData(GaugeModel* model) : model_(model)
{
    session_.setCurrentItem(session_.root());
    if (!Opalite5::appendItem(session_.root(), TID_COPY_DATA))
        throw zarn::Exception(gaugeCopyDataError(u"Could not add TID_COPY_DATA: ", session_.lastErrorString()));
}

GaugeCopyData::~GaugeCopyData() = default;

OP5_ITEM GaugeCopyData::copyRoot() const
{
    return Opalite5::copyDataRoot(session_);
}

// Also moves the session's current item: to the copy root, or to the session root when there is
// none, so the next appended item lands there.
bool GaugeCopyData::findRoot()
{
    OP5_ITEM found = copyRoot();
    session_.setCurrentItem(found ? found : session_.root());
    return found != nullptr;
}

// Only the outermost call adds a group; nested calls just raise the depth, so what they add joins
// the same group and the same run of indexes. Moving to the copy root first makes the groups
// siblings instead of nesting a new one in the last.
void GaugeCopyData::beginGroup()
{
    if (depth_++ > 0)
        return;
    if (!findRoot()) {
        // The depth was already raised above, so it is put back before throwing; otherwise addItem
        // would accept items with no group open.
        depth_ = 0;
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::beginGroup called for item without a TID_COPY_DATA root"));
    }
    if (!session_.appendItem(TID_GROUP)) {
        depth_ = 0;
        throw zarn::Exception(gaugeCopyDataError(u"Could not add group: ", session_.lastErrorString()));
    }
    lastIndex_ = -1;
}

void GaugeCopyData::endGroup()
{
    if (depth_ == 0)
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::endGroup called more times than GaugeCopyData::beginGroup"));
    --depth_;
}

// Items must arrive with consecutive indexes: a first index of 4 is stored on the group and sets
// lastIndex_ to 4, the next must be 5, and a 6 in its place throws. Null or invalid items are
// skipped without using up an index.
void GaugeCopyData::addItem(const zarn::RCPtr<SetupItem>& item)
{
    if (depth_ == 0)
        throw zarn::InternalException(zarn::String(u"GaugeCopyData::addItem called without a grouping scope"));
    if (!item || !item->isValid())
        return;
    OP5_ITEM scope = session_.currentItem();
    const int index = item->index();
    if (lastIndex_ == -1) {
        lastIndex_ = index;
        const int32_t stored = index;
        OP5_setValue(scope, VID_INDEX_32, &stored, sizeof stored);
    } else if (index != ++lastIndex_) {
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::addItem unexpected index value due to non-consecutive items"));
    }
    if (!item->copyStoreItemTo(scope))
        throw zarn::Exception(gaugeCopyDataError(u"Could not copy gauge: ", session_.lastErrorString()));
    // Runs for every copied gauge, even one without modifiers, because paste pairs gauges and
    // records by position alone.
    addModifierChains(item, scope);
}

// Builds the record that relinkReferences reads: one group per reference id, holding one group per
// modifier in chain order. A reference with no modifiers leaves an empty group, which makes
// nothing on paste.
void GaugeCopyData::addModifierChains(const zarn::RCPtr<SetupItem>& item, OP5_ITEM scope)
{
    OP5_ITEM recorded = Opalite5::appendItem(scope, TID_USER_MODIFIER);
    if (!recorded)
        throw zarn::Exception(gaugeCopyDataError(u"Could not add modifiers: ", session_.lastErrorString()));
    std::vector<uint16_t> rids;
    for (const uint16_t rid : item->referenceIds())
        if (rid >= 1 && rid <= kLastGeneralRid)
            rids.push_back(rid);
    rids.push_back(kColourMapRid);
    for (const uint16_t rid : rids) {
        OP5_ITEM link = Opalite5::appendItem(recorded, TID_GROUP);
        if (!link)
            throw zarn::Exception(gaugeCopyDataError(u"Could not add modifiers: ", session_.lastErrorString()));
        storeUint16(link, VID_RID, rid);
        // The chain's walk stops where a stored loop closes.
        for (const zarn::RCPtr<SetupItem>& modifier : InputModifierChain(item, rid).modifiers()) {
            OP5_ITEM entry = Opalite5::appendItem(link, TID_GROUP);
            if (!entry)
                throw zarn::Exception(gaugeCopyDataError(u"Could not add modifiers: ", session_.lastErrorString()));
            // The entry can hold a copy of the target as well, so the type is stored to find the
            // modifier's copy again.
            storeUint16(entry, VID_OUTPUT_TYPE, modifier->tid());
            modifier->copyStoreItemTo(entry);
            if (const zarn::RCPtr<SetupItem> target = modifier->getReference(kModifierTargetRid)) {
                storeUint16(entry, VID_REF, target->tid());
                target->copyStoreItemTo(entry);
            }
        }
    }
}

void GaugeCopyData::renameCopiedGradient(OP5_ITEM gradient, const std::string& name)
{
    // Read before it is overwritten, as the walk below matches references by the old name.
    const std::string old = Opalite5::getUtf8Value(gradient, VID_NAME);
    OP5_setUtf8(gradient, VID_NAME, name.c_str());
    // Name-keyed records of the copy that point at it keep finding it.
    std::vector<OP5_ITEM> pending{session_.root()};
    // An explicit stack takes the walk through the whole session, so references in other groups of
    // the copy are renamed too.
    while (!pending.empty()) {
        OP5_ITEM at = pending.back();
        pending.pop_back();
        if (at != gradient && Opalite5::getTid(at) == TID_REFERENCE &&
            storedUint16(at, VID_REF) == TID_COLOUR_GRADIENT && Opalite5::getUtf8Value(at, VID_NAME) == old)
            OP5_setUtf8(at, VID_NAME, name.c_str());
        for (const uint16_t tid : Opalite5::typeList(at))
            for (uint32_t i = 0, n = OP5_getItemCount(at, tid); i < n; ++i)
                pending.push_back(OP5_getItem(at, tid, static_cast<int32_t>(i)));
    }
}

// Finds or makes what a pasted modifier works on. An item already in the setup is reused for a
// gradient that is not custom, for an equal gradient and for an instance sensor; otherwise the
// copy is appended. An empty answer tells the caller to leave the modifier's copied reference
// alone.
std::optional<zarn::RCPtr<SetupItem>> GaugeCopyData::pastedTarget(OP5_ITEM link, OP5_ITEM modifier,
                                                                  const zarn::String& name)
{
    SetupModel& setup = model_->setup();
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    const uint16_t kind = storedUint16(link, VID_REF);
    std::string targetName = zarn::toUtf8(name);
    if (kind == TID_COLOUR_GRADIENT) {
        // Stays 1 when the modifier stores no kind; that is not the custom kind, so the setup's
        // first gradient is used.
        uint32_t gradientKind = 1;
        OP5_getValue(modifier, VID_COLOUR_GRADIENT, &gradientKind, sizeof gradientKind);
        if (gradientKind != kCustomGradient) {
            if (zarn::RCPtr<SetupItem> first = root->childItem(TID_COLOUR_GRADIENT, 0))
                return first;
            return std::nullopt;
        }
        OP5_ITEM gradient = Opalite5::firstItem(link, TID_COLOUR_GRADIENT);
        if (!gradient)
            return std::nullopt;
        targetName = Opalite5::getUtf8Value(gradient, VID_NAME);
        if (zarn::RCPtr<SetupItem> found = setup.findItemNamed(TID_COLOUR_GRADIENT, targetName)) {
            if (found->storeItem() && sameStoreItem(found->storeItem(), gradient))
                return found;
            const std::string base = targetName;
            // With "Heat" taken by a different gradient, "Heat (2)" is tried, then "Heat (3)". The
            // name must also be free within the copy, or two copied gradients could end up under
            // one name.
            for (uint32_t number = 2;; ++number) {
                targetName = base + " (" + std::to_string(number) + ")";
                if (!setup.findItemNamed(TID_COLOUR_GRADIENT, targetName) &&
                    !OP5_findUtf8(session_.root(), TID_COLOUR_GRADIENT, VID_NAME, targetName.c_str()))
                    break;
            }
            renameCopiedGradient(gradient, targetName);
        }
    } else if (isInstanceSensorKind(kind)) {
        // Whichever item of this kind comes first in the setup will do; the copy is used only when
        // there is none.
        if (zarn::RCPtr<SetupItem> shared = root->childItem(kind, 0))
            return shared;
    }
    // Kind 0 means that the entry recorded no target.
    OP5_ITEM copied = kind ? Opalite5::firstItem(link, kind) : nullptr;
    if (!copied)
        return std::nullopt;
    zarn::RCPtr<SetupItem> made = root->appendCopyOf(copied);
    if (made)
        made->setUtf8(VID_NAME, targetName.c_str());
    return made;
}

// Rebuilds each chain link by link. With reference 5 and entries A and B, the gauge's reference 5
// is set to the new copy of A, and that copy's reference 1 to the new copy of B.
void GaugeCopyData::relinkReferences(const zarn::RCPtr<SetupItem>& pasted, OP5_ITEM recorded)
{
    if (!model_ || !pasted || !recorded)
        return;
    SetupModel& setup = model_->setup();
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        return;
    std::string pastedName;
    pasted->getUtf8(VID_NAME, pastedName);
    Opalite5::ItemIterator links(recorded, TID_GROUP);
    while (OP5_ITEM link = links.next()) {
        uint16_t rid = storedUint16(link, VID_RID);
        zarn::RCPtr<SetupItem> from = pasted;
        Opalite5::ItemIterator entries(link, TID_GROUP);
        while (OP5_ITEM entry = entries.next()) {
            OP5_ITEM modifier = Opalite5::firstItem(entry, storedUint16(entry, VID_OUTPUT_TYPE));
            if (!modifier)
                break;
            // Asked for inside the loop, after the previous modifier was added and named, so that
            // names given earlier in the chain count as taken.
            const zarn::String name = setup.makeUniqueName(
                TID_OUTPUT, zarn::fromUtf8((pastedName + ":Modifier.").c_str()),
                UniqueNamePattern{pastedName + ":Modifier.", "", {}});
            const zarn::RCPtr<SetupItem> made = root->appendCopyOf(modifier);
            if (!made) {
                // No modifier could be made for this reference, so it is removed from its holder,
                // and the rest of the chain is skipped.
                from->removeReference(rid);
                break;
            }
            made->setUtf8(VID_NAME, zarn::toUtf8(name).c_str());
            // Without an answer the copied record stays, naming its target by name.
            if (const std::optional<zarn::RCPtr<SetupItem>> target = pastedTarget(entry, modifier, name))
                made->setNamedReference(kModifierTargetRid, *target);
            from->setNamedReference(rid, made);
            from = made;
            // The recorded id applies only to the gauge itself; later links hang on the modifier
            // just made.
            rid = 1;
        }
    }
}

void GaugeCopyData::regenerateOpaliteUuids()
{
    OP5_ITEM root = copyRoot();
    if (!root)
        throw zarn::InternalException(
            zarn::String(u"GaugeCopyData::regenerateOpaliteUuids called for item without a TID_COPY_DATA root"));
    // One map for the whole copy: a group and its members' references keep matching.
    Opalite5::UuidRegenerator regenerator;
    // Ids are replaced throughout the copy first, so that the remapping can then resolve a
    // reference to an item anywhere in it.
    regenerator.regenerateTree(root);
    regenerator.remapReferences(root);
}

zarn::ByteBuffer GaugeCopyData::saveToBytes()
{
    return Opalite5::makeClipboardDataObject(session_, kClipboardFormat).bytes;
}

// Null bytes are read as an empty object, whatever the size says.
bool GaugeCopyData::readFromBytes(const void* bytes, std::size_t size)
{
    Opalite5::ClipboardDataObject object{kClipboardFormat, {}};
    if (bytes)
        object.bytes.assign(bytes, size);
    const bool read = Opalite5::readItemsFromClipboardData(session_, object, kClipboardFormat);
    // A group still open belonged to the former contents, so addItem must not go on filling it; a
    // new beginGroup is needed.
    depth_ = 0;
    lastIndex_ = -1;
    // findRoot stands first so that it runs even after a failed read and sets the current item
    // anew.
    return findRoot() && read;
}

bool GaugeCopyData::writeClipboard()
{
    return Opalite5::writeCopyDataToClipboard(session_, kClipboardFormat);
}

bool GaugeCopyData::readClipboard()
{
    const bool read = Opalite5::readCopyDataFromClipboard(session_, kClipboardFormat);
    depth_ = 0;
    lastIndex_ = -1;
    return findRoot() && read;
}

bool GaugeCopyData::isOnClipboard()
{
    // Asks only whether the format is on offer; the data is not read, so readClipboard can still
    // fail.
    zarn::Clipboard* source = zarn::Clipboard::installed();
    return source && source->offers(kClipboardFormat);
}

// Nested beginGroup calls add no group and so are not counted; without a copy root the count is 0.
std::size_t GaugeCopyData::scopeCount() const
{
    OP5_ITEM root = copyRoot();
    return root ? OP5_getItemCount(root, TID_GROUP) : 0;
}

void GaugeCopyData::setSourcePage(uint16_t page)
{
    if (OP5_ITEM root = copyRoot())
        OP5_setValue(root, VID_IDNUM, &page, sizeof page);
}

// Empty when no page was recorded, in which case paste relabels nothing.
std::optional<uint16_t> GaugeCopyData::sourcePage() const
{
    uint16_t page = 0;
    OP5_ITEM root = copyRoot();
    if (!root || OP5_getValue(root, VID_IDNUM, &page, sizeof page) != sizeof page)
        return std::nullopt;
    return page;
}

int GaugeCopyData::pasteDropPosition(const zarn::ModelIndex& target)
{
    return target.isRoot() ? 2 : 1;
}

// Makes all the gauges first, then moves them to the target in one drop. Without a model it
// returns an empty selection and changes nothing.
zarn::ModelSelection GaugeCopyData::paste(const zarn::ModelIndex& target)
{
    OP5_ITEM root = copyRoot();
    if (!root)
        throw zarn::InternalException(zarn::String(u"GaugeCopyData::paste called for item without a TID_COPY_DATA root"));
    zarn::ModelSelection pasted;
    if (!model_)
        return pasted;
    GaugeModel::EditStep step(*model_, zarn::translate(u"Paste Gauge(s)").str());
    GaugeModel::GaugeList made;
    // A copy of another page's number label shows this page's number; where
    // this page shows its number already, it would be a second of the same.
    ScreenPage* page = model_->page();
    const std::optional<uint16_t> from = sourcePage();
    const bool relabel = page && from && *from != model_->pageNumber() && page->isNumbered();
    Opalite5::ItemIterator scopes(root, TID_GROUP);
    while (OP5_ITEM scope = scopes.next()) {
        Opalite5::ItemIterator items(scope, TID_GAUGE);
        bool madeInScope = false;
        int32_t position = 0;
        // Only a label copied alone can be left out; one that shares its scope with other gauges
        // is still pasted and relabelled.
        const bool single = OP5_getItemCount(scope, TID_GAUGE) == 1;
        while (OP5_ITEM item = items.next()) {
            if (relabel && single && copiedNumberLabel(item, *from) && page->showsOwnNumber())
                break;
            std::shared_ptr<Gauge> gauge = model_->pasteStoreItem(item);
            if (gauge) {
                relinkReferences(gauge->item(), nthChild(scope, TID_USER_MODIFIER, position));
                if (relabel)
                    page->relabelNumber(*gauge, *from);
            }
            // Counts gauges that could not be made as well, to stay in step with the modifier
            // records: if the second of three fails, the third still takes record 2.
            ++position;
            // The first of a scope is the copied gauge or group; members follow it.
            if (gauge && !madeInScope) {
                // Should the first gauge of the scope fail, the next one that can be made takes
                // its place in the drop.
                made.push_back(gauge);
                madeInScope = true;
            }
        }
    }
    if (!made.empty())
        model_->dropIndexes(pasteDropPosition(target), target, model_->selectionOf(made), &pasted);
    // Comes last, so that making, relinking, relabelling and dropping all fall within the one edit
    // step.
    step.commit();
    return pasted;
}
