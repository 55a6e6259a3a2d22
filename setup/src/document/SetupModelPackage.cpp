// Reducing a copy of a setup to a screen package: one page and only what it
// uses. Runs on a temporary document, never on the user's own.

#include <setup/document/SetupModel.h>

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "document/SetupIds.h"

#include "zarn/base/Exception.h"

#include <set>
#include <vector>

namespace {

// Both are bits of a channel's kindFlags(); an output whose channel has either one is kept even
// when no page uses it.
constexpr uint32_t kPredefined = 0x100;
constexpr uint32_t kDisplayPredefined = 0x8000;
constexpr uint32_t kMathsChannelType = 10;

// A page without a readable VID_IDNUM counts as 0xFFFF, not 0. It is therefore taken for a shown
// page, and reduceToScreenPackage() drops it unless 0xFFFF itself is asked for.
uint16_t pageId(const SetupItem& page)
{
    uint16_t id = 0xFFFF;
    if (!page.getValueTP(VID_IDNUM, &id))
        id = 0xFFFF;
    return id;
}

// Accepts null, so callers can pass a parent without testing it. Page 0 does not count as shown:
// what is used there alone does not keep an output.
bool isShownPage(const zarn::RCPtr<SetupItem>& item)
{
    return item && item->tid() == TID_SCREEN_PAGES && pageId(*item) != 0;
}

// A referrer on a page other than 0, or inside a gauge on one.
bool isUsedOnScreen(const SetupItem& output)
{
    for (const zarn::RCPtr<SetupItem>& referrer : output.getReferrers()) {
        const zarn::RCPtr<SetupItem> parent = referrer->parentItem();
        if (isShownPage(parent))
            return true;
        if (parent && parent->tid() == TID_GAUGE && isShownPage(parent->parentItem()))
            return true;
    }
    return false;
}

// Adds the item and, when new, all it reaches through references 1 to 64;
// walked with a list, and each item once, so cycles end.
void keepWithReach(const zarn::RCPtr<SetupItem>& start, std::set<const SetupItem*>& keep)
{
    // An explicit list instead of recursion keeps long reference chains off the call stack.
    std::vector<zarn::RCPtr<SetupItem>> pending{start};
    while (!pending.empty()) {
        const zarn::RCPtr<SetupItem> item = pending.back();
        pending.pop_back();
        // The set doubles as the visited mark. With A referring to B and B back to A, the second
        // visit to A fails to insert and the walk ends. Null results of getReference() are skipped
        // here too.
        if (!item || !keep.insert(item.get()).second)
            continue;
        for (int i = 0, count = item->itemCount(TID_REFERENCE); i < count; ++i) {
            uint16_t rid = 0;
            const zarn::RCPtr<SetupItem> record = item->item(TID_REFERENCE, i);
            // A missing record or one without VID_RID gets 0, which the range test below turns
            // away.
            if (!record || !record->getValueTP(VID_RID, &rid))
                rid = 0;
            if (rid >= 1 && rid <= 64)
                pending.push_back(item->getReference(rid));
        }
    }
}

// Callers gather the items first and remove them here, so their loops by index never run over a
// group that is shrinking. Validity is tested right before each removal, because an earlier
// removal may have invalidated a later item.
void removeAll(const std::vector<zarn::RCPtr<SetupItem>>& items)
{
    for (const zarn::RCPtr<SetupItem>& item : items)
        if (item->isValid())
            item->remove();
}

} // namespace

// The order of the stages matters. Pages go first, so that their references no longer count when
// outputs are judged; sensors, maths channels and bitmaps follow, as they go only once nothing
// refers to them. Each stage ends its own undo scope before the next one starts.
void SetupModel::reduceToScreenPackage(uint16_t page)
{
    // The check model stays disabled when this returns, also on the early return for a setup
    // without a root item.
    setupCheckModel().setEnabled(false);
    const zarn::RCPtr<SetupItem> display = rootItem();
    if (!display)
        return;

    {
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        std::vector<zarn::RCPtr<SetupItem>> drop;
        for (int i = 0, count = display->itemCount(TID_SCREEN_PAGES); i < count; ++i) {
            const zarn::RCPtr<SetupItem> item = display->item(TID_SCREEN_PAGES, i);
            const uint16_t id = pageId(*item);
            // Page 0 stays beside the requested page, while the font page goes unless it is the
            // one asked for. Leaving the font page aside, asking for page 3 out of 0, 2 and 3
            // drops only 2.
            if ((id != 0 && id != page) || (id == setupids::kFontPage && page != setupids::kFontPage))
                drop.push_back(item);
        }
        removeAll(drop);
    }
    {
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        display->clearChildGroup(TID_FONT_TABLE);
    }
    // The gauge itself stays on page 0; just its two data values are deleted, and each is tested
    // first because either may be absent.
    if (const zarn::RCPtr<SetupItem> first = display->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, 0)) {
        if (const zarn::RCPtr<SetupItem> logger = first->findChildByText(TID_GAUGE, VID_NAME, zarn::String(u"LOGGER"))) {
            SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
            for (const uint16_t vid : {VID_DATA, VID_DATA_SIZE})
                if (logger->hasValue(vid))
                    logger->deleteValue(vid);
        }
    }
    {
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        std::set<const SetupItem*> keep;
        std::vector<zarn::RCPtr<SetupItem>> candidates;
        for (int i = 0, count = display->itemCount(TID_OUTPUT); i < count; ++i) {
            const zarn::RCPtr<SetupItem> output = display->item(TID_OUTPUT, i);
            const std::shared_ptr<setupparts::Channel> channel = channelForItem(output).lock();
            // An output without a live channel gets no flags, so only its use on a screen, or a
            // reference from a kept output, can save it.
            const uint32_t flags = channel ? channel->kindFlags() : 0;
            // An output that fails both tests is not dropped yet, since one later in the loop may
            // reach it. If output 0 is unused but output 1 is on a page and refers to it, 0
            // becomes a candidate, enters keep through 1 and survives the second loop.
            if ((flags & (kPredefined | kDisplayPredefined)) == 0 && !isUsedOnScreen(*output))
                candidates.push_back(output);
            else
                keepWithReach(output, keep);
        }
        std::vector<zarn::RCPtr<SetupItem>> drop;
        for (const zarn::RCPtr<SetupItem>& output : candidates)
            if (!keep.contains(output.get()))
                drop.push_back(output);
        removeAll(drop);
    }
    {
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        std::vector<zarn::RCPtr<SetupItem>> drop;
        for (const ChannelTypeInfo& row : channelTypes()) {
            // Rows with TID 0 name no item type to look through.
            if (row.tid == 0)
                continue;
            for (int i = 0, count = display->itemCount(row.tid); i < count; ++i) {
                const zarn::RCPtr<SetupItem> sensor = display->item(row.tid, i);
                if (sensor && sensor->isUnreferenced())
                    drop.push_back(sensor);
            }
        }
        removeAll(drop);
    }
    {
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        std::vector<zarn::RCPtr<SetupItem>> drop;
        // The channels are held weakly, so one that has expired, or that has no item, is passed
        // over.
        for (const std::weak_ptr<setupparts::Channel>& weak : channelsOfType(kMathsChannelType))
            if (const auto channel = weak.lock())
                if (const zarn::RCPtr<SetupItem> item = channel->item(); item && item->isUnreferenced())
                    drop.push_back(item);
        removeAll(drop);
    }
    {
        SetupUndoScope scope(*this, SetupUndoScope::Unnamed);
        std::vector<zarn::RCPtr<SetupItem>> drop;
        // Bitmaps come last among the removals, because pages and channels dropped above may have
        // been what referred to them.
        for (int i = 0, count = display->itemCount(TID_BITMAP); i < count; ++i)
            if (const zarn::RCPtr<SetupItem> bitmap = display->item(TID_BITMAP, i); bitmap && bitmap->isUnreferenced())
                drop.push_back(bitmap);
        removeAll(drop);
    }
    // This has to be the final step: it reloads the node structure that all the stages above work
    // on through display.
    retypeSetupItem(setupids::kTidScreenPages);
}

void SetupModel::retypeSetupItem(uint16_t tid)
{
    const zarn::RCPtr<SetupItem> setup = rootItem();
    const zarn::RCPtr<SetupGroup> group = setup ? setup->parentGroup() : nullptr;
    // The whole group takes the new TID, so a second item in it would be retyped along with this
    // one. A setup without a root item or parent group throws here as well.
    if (!group || group->size() != 1)
        throw zarn::InternalException(zarn::String(u"Only intended for single items"));
    // The store moves the item and its group to the new TID; the package is a
    // temporary copy, so the change is not recorded and the tree is rebuilt.
    if (OP5_changeTid(setup->storeItem(), tid) != 0)
        throw zarn::InternalException(zarn::String(u"Could not change the setup item's type"));
    // Reached only after the store accepted the change, so the field and the store agree on the
    // TID before the tree is rebuilt.
    setupKindTid_ = tid;
    loadNodeStructure();
}
