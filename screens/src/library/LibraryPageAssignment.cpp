#include <screens/library/LibraryPageAssignment.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/predefined/PageKeyEvents.h>

#include <opalite/Session.h>
#include <opalite/UuidRegenerator.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kRidBitmap = 69;
constexpr uint16_t kRidBitmapSelector = 65;
constexpr uint16_t kRidModifiedInput = 66;
constexpr uint16_t kRidNextModifier = 1;

// A 16-bit value; 0 when absent.
uint16_t u16Value(const SetupItem& item, uint16_t vid)
{
    uint16_t value = 0;
    if (!item.getValue(vid, &value, sizeof value))
        return 0;
    return value;
}

// Names are stored in either text form.
zarn::RCPtr<SetupItem> findChildWithText(SetupItem& parent, uint16_t tid, uint16_t vid, const zarn::String& text)
{
    if (zarn::RCPtr<SetupItem> found = parent.findShallowUtf16(tid, vid, text.c_str()))
        return found;
    return parent.findShallowUtf8(tid, vid, zarn::toUtf8(text).c_str());
}

// The item's reference records, in their order.
std::vector<zarn::RCPtr<SetupItem>> referenceEntries(SetupItem& item)
{
    const zarn::RCPtr<SetupGroup> group = item.group(TID_REFERENCE, 0);
    return group ? group->items() : std::vector<zarn::RCPtr<SetupItem>>{};
}

zarn::RCPtr<SetupItem> referenceEntryWithRid(SetupItem& item, uint16_t rid)
{
    for (const zarn::RCPtr<SetupItem>& entry : referenceEntries(item))
        if (entry && entry->hasValue(VID_RID) && u16Value(*entry, VID_RID) == rid)
            return entry;
    return nullptr;
}

void repairGauges(const GaugeGroup& group)
{
    for (const std::shared_ptr<Gauge>& gauge : group.members()) {
        if (!gauge)
            continue;
        gauge->repairInputReferences();
        if (const GaugeGroup* inner = gauge->asGroup())
            repairGauges(*inner);
    }
}

zarn::String failureReason()
{
    try {
        throw;
    } catch (const zarn::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return zarn::fromUtf8(e.what());
    } catch (...) {
        return zarn::translate(u"unknown error").str();
    }
}

} // namespace

LibraryPageAssignment::LibraryPageAssignment(zarn::RCPtr<SetupItem> sourcePage, ScreenPage& targetPage)
    : sourcePage_(std::move(sourcePage)), targetPage_(&targetPage)
{
    if (!sourcePage_)
        throw zarn::InternalException(zarn::String(u"LibraryPageAssignment: no source page"));
    targetRoot_ = targetPage_->setup().rootItem();
    sourceRoot_ = sourcePage_->setup()->rootItem();
}

void LibraryPageAssignment::assign()
{
    // The copy is renumbered apart from both setups, so the source stays as it is.
    Opalite5::Session scratch;
    OP5_ITEM scratchRoot = scratch.root();
    if (!scratchRoot)
        throw zarn::Exception(zarn::translate(u"The page could not be copied: the store made no scratch copy"));
    sourcePage_->copyStoreItemTo(scratchRoot);
    OP5_ITEM copy = OP5_getItem(scratchRoot, TID_SCREEN_PAGES, 0);
    if (!copy || OP5_isItemDetached(copy))
        return;

    SetupModel& target = targetPage_->setup();
    const zarn::RCPtr<SetupItem> targetItem = targetPage_->item();
    SetupUndoScope scope(target, zarn::translate(u"Assign page from library").str());
    try {
        // The page keeps its number and identity; everything else is replaced.
        targetItem->clearAllChildGroups();
        targetItem->deleteValuesExcept({VID_IDNUM, VID_UUID_STR});
        OP5_deleteValue(copy, VID_IDNUM);
        OP5_deleteValue(copy, VID_UUID_STR);
        Opalite5::UuidRegenerator regenerator;
        regenerator.regenerateTree(copy);
        regenerator.remapReferences(copy);
        targetItem->copyFromStoreItem(copy);
        step(1);

        if (sourcePage_->setup() != &target) {
            const zarn::RCPtr<SetupGroup> gauges = targetItem->group(TID_GAUGE, 1);
            for (const zarn::RCPtr<SetupItem>& gauge : gauges ? gauges->items() : std::vector<zarn::RCPtr<SetupItem>>{})
                if (gauge)
                    importGaugeReferences(gauge);
        }
        step(2);

        if (target.displayTypeInfo().type == 8)
            ensureDefaultPageKeyEvents(*targetItem, targetPage_->pageId());
        target.flushNodeNotifications();
        if (const std::shared_ptr<GaugeRoot>& root = targetPage_->gaugeModel().root())
            repairGauges(*root);
        // The source page's number label shows the page's own.
        if (const uint16_t from = u16Value(*sourcePage_, VID_IDNUM); from != 0) {
            const GaugeModel::GaugeList gauges = targetPage_->gaugeModel().gauges();
            for (const std::shared_ptr<Gauge>& gauge : gauges)
                if (gauge)
                    targetPage_->relabelNumber(*gauge, from);
        }
        step(3);
        scope.close();
    } catch (...) {
        const zarn::String reason = failureReason();
        // Nothing of the half-made copy may stay, neither in the page nor as a step.
        try {
            scope.closeWithCounter();
        } catch (...) {
            zarn::logging::error("LibraryPageAssignment: taking back a failed assignment: ",
                                 zarn::toUtf8(failureReason()));
        }
        throw zarn::Exception(zarn::translate(u"The page could not be copied: %0").arg(reason));
    }
}

void LibraryPageAssignment::step(int number)
{
    if (stepHook_)
        stepHook_(number);
}

void LibraryPageAssignment::importGaugeReferences(const zarn::RCPtr<SetupItem>& gauge)
{
    if (!gauge)
        return;
    zarn::String fileName;
    if (const zarn::RCPtr<SetupItem> entry = referenceEntryWithRid(*gauge, kRidBitmap))
        fileName = getString(entry.get(), VID_FILE_NAME);
    if (!fileName.empty()) {
        ensureBitmap(fileName);
        return;
    }
    for (const zarn::RCPtr<SetupItem>& entry : referenceEntries(*gauge)) {
        if (!entry || u16Value(*entry, VID_REF) != TID_OUTPUT)
            continue;
        if (gauge->getReference(u16Value(*entry, VID_RID)))
            continue;
        const zarn::String name = getString(entry.get(), VID_NAME);
        if (!name.empty())
            ensureOutput(name);
    }
    copyInputModifierChains(gauge);
}

void LibraryPageAssignment::ensureBitmap(const zarn::String& fileName)
{
    const zarn::RCPtr<SetupItem> bitmap = findChildWithText(*sourceRoot_, TID_BITMAP, VID_FILE_NAME, fileName);
    if (!bitmap)
        return;
    if (findChildWithText(*targetRoot_, TID_BITMAP, VID_FILE_NAME, fileName))
        return;
    targetRoot_->appendCopyOf(bitmap->storeItem());
}

void LibraryPageAssignment::ensureOutput(const zarn::String& name)
{
    const zarn::RCPtr<SetupItem> output = findChildWithText(*sourceRoot_, TID_OUTPUT, VID_NAME, name);
    if (!output)
        return;
    // Only outputs that drive a bitmap selector come along.
    const zarn::RCPtr<SetupItem> entry = referenceEntryWithRid(*output, kRidBitmapSelector);
    if (!entry || u16Value(*entry, VID_REF) != TID_BITMAP_SEL)
        return;
    copyOutputWithSelector(output);
}

void LibraryPageAssignment::copyOutputWithSelector(const zarn::RCPtr<SetupItem>& output)
{
    const zarn::RCPtr<SetupItem> selector = output ? output->getReference(kRidBitmapSelector) : nullptr;
    if (!selector)
        return;
    ensureBitmapSelector(selector);
    targetRoot_->appendCopyOf(output->storeItem());
    for (const zarn::RCPtr<SetupItem>& entry : referenceEntries(*output))
        if (entry)
            importBitmapOfReference(entry);
}

void LibraryPageAssignment::ensureBitmapSelector(const zarn::RCPtr<SetupItem>& selector)
{
    if (!selector)
        return;
    const zarn::String name = getString(selector.get(), VID_NAME);
    if (findChildWithText(*targetRoot_, TID_BITMAP_SEL, VID_NAME, name))
        return;
    targetRoot_->appendCopyOf(selector->storeItem());
}

void LibraryPageAssignment::importBitmapOfReference(const zarn::RCPtr<SetupItem>& entry)
{
    if (!entry || u16Value(*entry, VID_REF) != TID_BITMAP)
        return;
    const zarn::RCPtr<SetupItem> owner = entry->parentItem();
    const zarn::RCPtr<SetupItem> bitmap = owner ? owner->getReference(u16Value(*entry, VID_RID)) : nullptr;
    if (!bitmap)
        return;
    const zarn::String fileName = getString(bitmap.get(), VID_FILE_NAME);
    if (fileName.empty() || targetPage_->setup().findGraphic(fileName))
        return;
    ensureBitmap(fileName);
}

void LibraryPageAssignment::copyInputModifierChains(const zarn::RCPtr<SetupItem>& gauge)
{
    if (!gauge)
        return;
    const zarn::RCPtr<SetupItem> sourceGauge =
        findChildWithText(*sourcePage_, TID_GAUGE, VID_NAME, getString(gauge.get(), VID_NAME));
    if (!sourceGauge)
        return;
    std::vector<uint16_t> ids;
    for (const zarn::RCPtr<SetupItem>& entry : referenceEntries(*sourceGauge))
        if (entry && entry->hasValue(VID_RID))
            ids.push_back(u16Value(*entry, VID_RID));
    if (std::find(ids.begin(), ids.end(), kRidModifiedInput) == ids.end())
        ids.push_back(kRidModifiedInput);

    for (const uint16_t id : ids) {
        const std::vector<zarn::RCPtr<SetupItem>> modifiers = InputModifierChain(sourceGauge, id).modifiers();
        const InputModifierChain targetChain(gauge, id);
        zarn::RCPtr<SetupItem> previous = gauge;
        uint16_t key = id;
        for (const zarn::RCPtr<SetupItem>& modifier : modifiers) {
            if (!previous)
                break;
            const zarn::RCPtr<SetupItem> copied = copyModifier(modifier, targetChain.newModifierName());
            previous->setOrRemoveNamedReference(key, copied);
            previous = copied;
            key = kRidNextModifier;
        }
    }
}

zarn::RCPtr<SetupItem> LibraryPageAssignment::copyModifier(const zarn::RCPtr<SetupItem>& modifier,
                                                           const zarn::String& name)
{
    if (!modifier)
        return nullptr;
    const zarn::RCPtr<SetupItem> output = targetRoot_->appendCopyOf(modifier->storeItem());
    if (!output)
        return nullptr;
    setString(output.get(), VID_NAME, name);
    if (const zarn::RCPtr<SetupItem> selector = modifier->getReference(kRidBitmapSelector)) {
        const zarn::RCPtr<SetupItem> copiedSelector = targetRoot_->appendCopyOf(selector->storeItem());
        if (copiedSelector) {
            setString(copiedSelector.get(), VID_NAME, name);
            // The copied record still names the source's selector: point it at the copy.
            output->setReference(kRidBitmapSelector, VID_NAME, copiedSelector);
        }
    }
    return output;
}
