/*
 * Removes CAN sources that no output uses and files a warning for each. The sources are gathered
 * into a list first and then tested one by one, so removals cannot shift the indexes being walked.
 */
#include <setup/checks/SetupCheckOrphaned.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <string>

namespace {

// Only the first two entries of the external equipment group carry CAN sources.
constexpr int kOrphanedEquipmentEntries = 2;

} // namespace

SetupCheckOrphaned::SetupCheckOrphaned(SetupCheckModel& model, SetupModel* setup) : model_(model), setup_(setup) {}

void SetupCheckOrphaned::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckOrphaned>(SetupCheck::Orphaned);
}

std::vector<zarn::RCPtr<SetupItem>> SetupCheckOrphaned::collectCanSources() const
{
    std::vector<zarn::RCPtr<SetupItem>> sources;
    // Without a setup the list stays empty, so removeIfUnreferenced(), which uses setup_ untested,
    // is never reached.
    const zarn::RCPtr<SetupItem> node = setup_ ? setup_->storeRootItem() : nullptr;
    if (!node)
        return sources;
    // Five entries give 2, one gives 1, and an empty group gives 0, so the loop does not run.
    const int entries = std::min(node->itemCount(EQUIP_EXTERNAL), kOrphanedEquipmentEntries);
    for (int e = 0; e < entries; ++e) {
        const zarn::RCPtr<SetupItem> entry = node->item(EQUIP_EXTERNAL, e);
        if (!entry || !entry->isValid())
            continue;
        const int count = entry->itemCount(TID_SOURCE);
        for (int i = 0; i < count; ++i)
            if (zarn::RCPtr<SetupItem> source = entry->item(TID_SOURCE, i))
                sources.push_back(std::move(source));
    }
    return sources;
}

bool SetupCheckOrphaned::hasOutput(const SetupItem& source)
{
    // A referrer is the reference record, and the item that uses the source is its parent. Only
    // outputs count: a source used by items of other kinds alone is still removed.
    for (const zarn::RCPtr<SetupItem>& record : source.getReferrers()) {
        const zarn::RCPtr<SetupItem> user = record ? record->parentItem() : nullptr;
        if (user && user->isValid() && user->tid() == TID_OUTPUT)
            return true;
    }
    return false;
}

void SetupCheckOrphaned::removeIfUnreferenced(const zarn::RCPtr<SetupItem>& source)
{
    // An earlier removal in the same run may have taken this source along.
    if (!source->isValid() || hasOutput(*source))
        return;
    std::u16string name;
    source->getUtf16(VID_NAME, name);
    // Filed while the source still exists, since both name and location come from it. Sticky,
    // because the next run no longer finds the source and could not repeat the warning.
    model_.addWarning(zarn::translate(u"Unreferenced CAN source '%0' removed").arg(zarn::String(name)).str(), source,
                      true);
    SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
    source->remove();
}

void SetupCheckOrphaned::run()
{
    for (const zarn::RCPtr<SetupItem>& source : collectCanSources())
        removeIfUnreferenced(source);
}
