/*
 * Moves LED groups and rules through a copy-data session: copySelection puts the selected items
 * into it, writeToClipboard and readFromClipboard exchange it with a clipboard format, and paste
 * appends its content to the model's setup. The session is the state these methods share, so a
 * paste takes what was last copied or read into it. Before anything reaches the setup, paste
 * prunes the session to the item kinds that mayHold allows. The items are then added in one undo
 * step, and a name that is already taken gets a counter.
 */
#include <leds/copy/LEDRulesCopyData.h>

#include <leds/rules/LEDRulesModel.h>
#include <leds/rules/UniqueName.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite/ItemIterator.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#include <set>
#include <utility>
#include <vector>

namespace leds {

namespace {

// The kinds an item of the copy may hold: LED groups and rules with their
// conditions, LED states and reference records, nothing else.
bool mayHold(uint16_t parent, uint16_t child)
{
    // The cases name the parent, the returned tests its permitted children. A kind without a case,
    // TID_REFERENCE included, may hold nothing. A new child kind has to be listed here, or
    // dropForeignItems strips it from every paste.
    switch (parent) {
    case TID_COPY_DATA:
        return child == TID_LED_GROUP || child == TID_LED_RULE;
    case TID_LED_GROUP:
        return child == TID_LED_RULE || child == TID_REFERENCE;
    case TID_LED_RULE:
        return child == TID_CONDITION || child == TID_REFERENCE;
    case TID_CONDITION:
        return child == TID_STATE || child == TID_REFERENCE;
    case TID_STATE:
        return child == TID_REFERENCE;
    default:
        return false;
    }
}

std::string nameOf(const zarn::RCPtr<SetupItem>& item)
{
    std::string name;
    item->getUtf8(VID_NAME, name);
    return name;
}

// Gives a pasted item a free name and makes it an ordinary one.
void namePasted(const zarn::RCPtr<SetupItem>& item, std::set<std::string>& taken)
{
    const std::string name = nameOf(item);
    const std::string unique = makeUniqueName(name, taken);
    // Recorded at once so that the next pasted item sees it: with "Shift" taken, two pasted items
    // called "Shift" become "Shift (1)" and "Shift (2)".
    taken.insert(unique);
    if (unique != name)
        item->setUtf8(VID_NAME, unique.c_str());
}

} // namespace

// The model may be null; copySelection and paste then return without doing anything.
LEDRulesCopyData::LEDRulesCopyData(LEDRulesModel* model) : model_(model), session_(Opalite5::makeCopyDataSession()) {}

LEDRulesCopyData::~LEDRulesCopyData() = default;

void LEDRulesCopyData::copySelection(const zarn::ModelSelection& selection)
{
    if (!model_)
        return;
    std::vector<zarn::RCPtr<SetupItem>> ordered;
    std::set<OP5_ITEM> groups;
    std::set<OP5_ITEM> rules;
    // The whole selection is gathered before anything is copied, because the second loop must know
    // every selected group. A rule selected ahead of its group would otherwise be copied twice,
    // once alone and once inside the group.
    for (const zarn::ModelIndex& index : selection) {
        const zarn::RCPtr<SetupItem> item = model_->itemForIndex(index);
        if (!item || !item->storeItem())
            continue;
        std::set<OP5_ITEM>* kind = item->tid() == TID_LED_GROUP ? &groups : item->tid() == TID_LED_RULE ? &rules : nullptr;
        // The sets drop repeats, as when several cells of one row are selected, while the vector
        // keeps the order of selection. Items of other kinds get a null set and are passed over.
        if (kind && kind->insert(item->storeItem()).second)
            ordered.push_back(item);
    }
    for (const zarn::RCPtr<SetupItem>& item : ordered) {
        if (item->tid() == TID_LED_RULE) {
            // A rule travels inside its group when that is copied too.
            const zarn::RCPtr<SetupItem> group = item->parentItem();
            if (group && groups.contains(group->storeItem()))
                continue;
        }
        // Without a copy-data root the report is made and nothing is copied.
        if (!Opalite5::copyDataRoot(session_))
            return;
        if (!Opalite5::addItemToCopyData(session_, item->storeItem()))
            throw zarn::Exception(zarn::String(u"Could not copy LED rules: ") +
                                  zarn::fromUtf8(OP5_lastErrorString(session_.handle())));
    }
}

bool LEDRulesCopyData::readFromClipboard(const std::string& format)
{
    return Opalite5::readCopyDataFromClipboard(session_, format);
}

bool LEDRulesCopyData::writeToClipboard(const std::string& format)
{
    return Opalite5::writeCopyDataToClipboard(session_, format);
}

std::size_t LEDRulesCopyData::dropForeignItems()
{
    std::size_t dropped = 0;
    // A work list instead of recursion: each item taken off it has its child kinds checked, and
    // the permitted children are queued for the same check.
    std::vector<OP5_ITEM> pending{Opalite5::copyDataRoot(session_)};
    std::vector<uint16_t> tids;
    while (!pending.empty()) {
        OP5_ITEM item = pending.back();
        pending.pop_back();
        const uint16_t kind = OP5_getTid(item, nullptr);
        // The first call asks for the number of kinds, the second fills the array and trims it to
        // what was delivered.
        tids.resize(OP5_getTypeList(item, nullptr, 0));
        tids.resize(OP5_getTypeList(item, tids.data(), static_cast<uint32_t>(tids.size())));
        for (const uint16_t tid : tids) {
            if (!mayHold(kind, tid)) {
                // Counted before the deletion, which would leave nothing to count. Only the items
                // directly under this parent are counted, not what they contain.
                dropped += OP5_getItemCount(item, tid);
                OP5_deleteItems(item, tid);
                continue;
            }
            Opalite5::ItemIterator children(item, tid);
            while (OP5_ITEM child = children.next())
                pending.push_back(child);
        }
    }
    return dropped;
}

zarn::ModelSelection LEDRulesCopyData::paste(const zarn::ModelIndex& target)
{
    zarn::ModelSelection result;
    if (!model_ || !model_->setup() || !model_->root())
        return result;
    const zarn::RCPtr<SetupGroup> setupGroups = model_->root();

    // Loose rules need a group to go into: the target itself, the group of a target rule, or the
    // first group when the target names no item. Any other kind of target ends the paste with an
    // empty selection.
    zarn::RCPtr<SetupItem> targetGroup;
    if (const zarn::RCPtr<SetupItem> item = model_->itemForIndex(target)) {
        if (item->tid() == TID_LED_GROUP)
            targetGroup = item;
        else if (item->tid() == TID_LED_RULE)
            targetGroup = item->parentItem();
        else
            return result;
    } else {
        targetGroup = setupGroups->item(0);
    }

    OP5_ITEM root = Opalite5::copyDataRoot(session_);
    if (!root || OP5_isItemDetached(root))
        return result;
    // The bytes came from outside: only LED rule parts go into the setup.
    if (const std::size_t dropped = dropForeignItems())
        zarn::logging::warning(zarn::translate(u"LEDRulesCopyData::paste: %0 pasted items that are no part of an LED "
                                                u"rule were left out")
                                   .arg(static_cast<uint64_t>(dropped))
                                   .str());

    // Groups and rules have separate name sets, so a group and a rule may share a name. The rule
    // names come from all groups of the setup, not just the target.
    std::set<std::string> groupNames;
    std::set<std::string> ruleNames;
    for (int g = 0; g < setupGroups->size(); ++g) {
        const zarn::RCPtr<SetupItem> group = setupGroups->item(g);
        if (!group)
            continue;
        groupNames.insert(nameOf(group));
        for (int r = 0; r < group->itemCount(TID_LED_RULE); ++r)
            if (const zarn::RCPtr<SetupItem> rule = group->item(TID_LED_RULE, r))
                ruleNames.insert(nameOf(rule));
    }

    std::vector<zarn::RCPtr<SetupItem>> pasted;
    // All groups and rules go into one step, so a single undo takes back the whole paste.
    SetupUndoStep::run(*model_->setup(), zarn::translate(u"Paste LED Rules/Groups").str(), [&](SetupUndoScope&) {
        Opalite5::ItemIterator groups(root, TID_LED_GROUP);
        while (OP5_ITEM copied = groups.next()) {
            if (OP5_isItemDetached(copied))
                break;
            zarn::RCPtr<SetupItem> group = setupGroups->appendCopyOf(copied);
            if (!group)
                throw zarn::Exception(zarn::String(u"Could not paste LED group."));
            namePasted(group, groupNames);
            // The mark may come along with the copied values; without this line a copy of a
            // predefined group would count as predefined too.
            group->deleteValue(VID_PREDEFINED);
            // Rule names are unique across groups, those of a pasted group too.
            for (int r = 0; r < group->itemCount(TID_LED_RULE); ++r)
                if (const zarn::RCPtr<SetupItem> rule = group->item(TID_LED_RULE, r))
                    namePasted(rule, ruleNames);
            pasted.push_back(std::move(group));
        }
        // Whole groups need no target, so they are already in by now; only loose rules are left
        // out when the setup offers no group.
        if (!targetGroup)
            return;
        Opalite5::ItemIterator rules(root, TID_LED_RULE);
        while (OP5_ITEM copied = rules.next()) {
            if (OP5_isItemDetached(copied))
                break;
            zarn::RCPtr<SetupItem> rule = targetGroup->appendCopyOf(copied);
            if (!rule)
                throw zarn::Exception(zarn::String(u"Could not paste LED rule."));
            namePasted(rule, ruleNames);
            rule->deleteValue(VID_PREDEFINED);
            pasted.push_back(std::move(rule));
        }
    });

    // Indexes are looked up after the last insertion, since an earlier one could be outdated by
    // the rows added later. The last pasted item becomes the current one.
    zarn::ModelIndex last;
    for (const zarn::RCPtr<SetupItem>& item : pasted) {
        last = model_->indexForItem(item, 0);
        result.add(last);
    }
    result.setCurrentIndex(last);
    return result;
}

} // namespace leds
