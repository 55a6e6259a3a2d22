/*
 * Shows the LED groups of a setup and the rules inside them as a two-column tree, sorts its rows
 * when they are shown as a flat list, moves dragged rows and carries the rules to and from XML.
 * The constructor roots the tree at the group list, and both archive directions later walk that
 * same list through root(). Displayed names and priorities are read from the setup items on each
 * request. A drop runs as one undo step of its own, while reading an archive opens none itself.
 */
#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/rules/LEDRulesModel.h>
#include <leds/rules/UniqueName.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/value/EnumNameMap.h"

#include <algorithm>
#include <map>
#include <charconv>
#include <string>
#include <vector>

namespace leds {

namespace {

// Reads a fixed-size value, giving zero when the item holds none. The size of T is passed to the
// store, so T has to fit the field: uint16_t for a priority, uint64_t for a bitmask. Zero doesn't
// tell a missing value from a stored 0; where that matters, callers ask hasValue first.
template <class T>
T stored(const SetupItem& item, uint16_t vid)
{
    T value{};
    if (!item.getValue(vid, &value, sizeof value))
        return T{};
    return value;
}

// Empty when the item has no name, as the result of the read is not checked.
std::u16string nameOf(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return name;
}

// An attribute of a read archive; text that is no value of the type leaves
// the value as it was, with a warning, so one damaged rule stops nothing.
// Whether the attribute was there, damaged or not.
template <class T>
bool readAttribute(zarn::ArchiveXmlDoc& archive, const wchar_t* name, T& value)
{
    try {
        return zarn::serializeAttribute(archive, name, value);
    } catch (const zarn::Exception& e) {
        archive.warning(e.message());
    }
    return true;
}

// The row of a flat sorted list resolved to its item.
struct SortEntry {
    // Null for a row that resolves to no item; group is then null too.
    zarn::RCPtr<SetupItem> item;
    zarn::RCPtr<SetupItem> group; // the item itself for a group
    bool isGroup = false;
};

} // namespace

// Sorts rows by group first and within a group second, so rules stay beside their own group
// instead of mixing by name or priority over the whole list. Rows are resolved to items once,
// before sorting, and the comparison then works on those entries alone.
void LEDRulesSortPolicy::sort(const zarn::Model* model, zarn::ModelSortRows rows, int column,
                              zarn::ModelSortMode mode)
{
    if (!model)
        return;
    // The model handed in may be a layer over the rules model, so the base model is looked up
    // through an index. If that is no LEDRulesModel, the rows keep their order.
    const zarn::ModelIndex probe = model->index(0, column, zarn::modelRoot());
    const auto* rules = dynamic_cast<const LEDRulesModel*>(model->baseModel(probe));
    if (!rules)
        return;
    const bool ascending = mode == zarn::ModelSortMode::Ascending;

    std::map<int, SortEntry> entries;
    for (const int row : rows) {
        SortEntry entry;
        // Row numbers belong to the outer model; the index must be mapped to the base before the
        // rules model can resolve it.
        entry.item = rules->itemForIndex(model->mapToBase(model->index(row, column, zarn::modelRoot())));
        if (entry.item) {
            entry.isGroup = entry.item->tid() == TID_LED_GROUP;
            entry.group = entry.isGroup ? entry.item : entry.item->parentItem();
        }
        entries.emplace(row, std::move(entry));
    }

    // Descending swaps the operands instead of negating the result, so equal values compare false
    // both ways and the stable sort keeps their order. For names, the three-way result is compared
    // with 0: -1 comes first ascending, 1 comes first descending.
    const auto ordered = [ascending](auto a, auto b) { return ascending ? a < b : b < a; };
    const auto groupBefore = [&](const SetupItem& a, const SetupItem& b) {
        if (column == LEDRulesModel::kNameColumn)
            return ordered(zarn::compareNamesNoCase(nameOf(a), nameOf(b)), 0);
        // Outside the name column, the group at index 0 stays on top in either direction. Groups
        // 0, 1, 2 sorted descending give 0, 2, 1.
        const int pa = a.index(), pb = b.index();
        if (pa == 0 || pb == 0)
            return pa == 0 && pb != 0;
        return ordered(pa, pb);
    };
    const auto ruleBefore = [&](const SetupItem& a, const SetupItem& b) {
        if (column == LEDRulesModel::kNameColumn)
            return ordered(zarn::compareNamesNoCase(nameOf(a), nameOf(b)), 0);
        // A rule without a stored priority sorts as priority 0.
        if (column == LEDRulesModel::kPriorityColumn)
            return ordered(stored<uint16_t>(a, VID_PRIORITY), stored<uint16_t>(b, VID_PRIORITY));
        return ordered(a.index(), b.index());
    };
    const auto before = [&](int ra, int rb) {
        const SortEntry& a = entries.at(ra);
        const SortEntry& b = entries.at(rb);
        if (!a.item || !b.item || !a.group || !b.group)
            return false;
        // Same group: its heading row precedes its rules whatever the direction. Ascending by
        // priority, a group with rules of 7 and 3 gives group, 3, 7; descending gives group, 7, 3.
        if (a.group.get() == b.group.get()) {
            if (a.isGroup != b.isGroup)
                return a.isGroup;
            return a.isGroup ? false : ruleBefore(*a.item, *b.item);
        }
        return groupBefore(*a.group, *b.group);
    };
    // Unresolved rows are equal to everything, which no strict order allows:
    // the merge sort stays inside the range whatever the relation says.
    std::stable_sort(rows.begin(), rows.end(), before);
}

// Throws when the setup is null, has no root item or holds no LED group, so a constructed model
// has a setup and started with at least one group.
LEDRulesModel::LEDRulesModel(std::shared_ptr<SetupModel> setup)
    : setup_(std::move(setup)), groupIcon_(u"led-group.png"), ruleIcon_(u"led-rule.png")
{
    const zarn::RCPtr<SetupItem> root = setup_ ? setup_->rootItem() : nullptr;
    zarn::RCPtr<SetupGroup> groups = root ? root->group(TID_LED_GROUP, 1) : nullptr;
    if (!groups || groups->size() < 1)
        throw zarn::Exception(zarn::String(u"All Screens LED group not found in setup."));
    setRoot(std::move(groups), {TID_LED_RULE});
}

LEDRulesModel::~LEDRulesModel() = default;

// The pages come from the rules compiler, so the tooltip lists what the compiler derives for the
// group instead of reading the stored page text a second way.
std::set<uint16_t> LEDRulesModel::pagesOf(const zarn::RCPtr<SetupItem>& group)
{
    return LEDRulesCompiler::groupPages(group);
}

// Tooltip text of a group, empty for a rule or a null item. Page 0 stands for all screens, and the
// set yields pages in ascending order: {0, 12} reads "Screens: All Screens, 12" before
// translation.
zarn::String LEDRulesModel::screensText(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || item->tid() != TID_LED_GROUP)
        return zarn::String();
    std::u16string text = zarn::translate(u"Screens: ").str();
    bool first = true;
    for (const uint16_t page : pagesOf(item)) {
        if (!first)
            text += u", ";
        first = false;
        if (page == 0)
            text += zarn::translate(u"All Screens").str();
        else
            text += zarn::String::number(page);
    }
    return zarn::String(text);
}

zarn::String LEDRulesModel::text(const zarn::ModelIndex& index, int role) const
{
    const zarn::RCPtr<SetupItem> item = itemForIndex(index);
    if (!item)
        return zarn::String();
    if (role == zarn::kDisplayRole) {
        if (index.column() == kNameColumn)
            return zarn::String(nameOf(*item));
        // Groups have no priority, so their cell stays empty. A rule without a stored one shows 0.
        if (index.column() == kPriorityColumn && item->tid() == TID_LED_RULE)
            return zarn::String::number(stored<uint16_t>(*item, VID_PRIORITY));
        return zarn::String();
    }
    if (role == zarn::kToolTipRole)
        return screensText(item);
    return zarn::String();
}

zarn::Variant LEDRulesModel::value(const zarn::ModelIndex& index, int role) const
{
    // Anything but the icon of a resolved row in the name column is left to the base class.
    if (role == zarn::kIconRole && index.column() == kNameColumn)
        if (const zarn::RCPtr<SetupItem> item = itemForIndex(index))
            return zarn::Variant(item->tid() == TID_LED_GROUP ? groupIcon_ : ruleIcon_);
    return TidTreeModel::value(index, role);
}

zarn::Variant LEDRulesModel::columnHeaderValue(const zarn::ModelIndex& index, int role) const
{
    if (role == zarn::kAlignmentRole && (index.column() == kNameColumn || index.column() == kPriorityColumn))
        return zarn::Variant(index.column());
    return TidTreeModel::columnHeaderValue(index, role);
}

// The group span in columnSpan relies on this count and has to change with it.
int LEDRulesModel::columnCount(const zarn::ModelIndex&) const
{
    return 2;
}

zarn::String LEDRulesModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    if (column == kNameColumn)
        return zarn::translate(u"Name");
    if (column == kPriorityColumn)
        return zarn::translate(u"Priority");
    return zarn::String();
}

// A group's name takes the whole row: it spans both columns and the priority cell gets span 0.
// Rules keep one cell per column.
int LEDRulesModel::columnSpan(const zarn::ModelIndex& index) const
{
    const zarn::RCPtr<SetupItem> item = itemForIndex(index);
    if (item && item->tid() == TID_LED_GROUP)
        return index.column() == kNameColumn ? 2 : index.column() == kPriorityColumn ? 0 : 1;
    return 1;
}

// Moves the selected items into, before or after the target and returns false, with the setup
// untouched, when the drop is not allowed. On success the result selection, if given, holds the
// moved rows at their new places.
bool LEDRulesModel::insertSelection(int mode, const zarn::ModelIndex& targetIndex,
                                    const zarn::ModelSelection& selection, zarn::ModelSelection* result)
{
    if (!setup_)
        return false;
    const zarn::RCPtr<SetupItem> target = itemForIndex(targetIndex);
    if (!target || (mode == kDropInto && target->tid() != TID_LED_GROUP))
        return false;

    // A row can be selected through several of its columns, so each item is taken once, in
    // selection order.
    std::vector<zarn::RCPtr<SetupItem>> picked;
    for (const zarn::ModelIndex& index : selection)
        if (zarn::RCPtr<SetupItem> item = itemForIndex(index))
            if (std::none_of(picked.begin(), picked.end(), [&](const auto& p) { return p.get() == item.get(); }))
                picked.push_back(std::move(item));
    // A rule whose group is selected too goes with the group.
    std::vector<zarn::RCPtr<SetupItem>> moving;
    for (const zarn::RCPtr<SetupItem>& item : picked)
        if (std::none_of(picked.begin(), picked.end(), [&](const zarn::RCPtr<SetupItem>& other) {
                return other.get() != item.get() && item->hasAncestorOrSelf(other.get());
            }))
            moving.push_back(item);
    // An item can't land on itself or inside its own contents: dropping a group onto one of its
    // rules would remove the target along with the group.
    for (const zarn::RCPtr<SetupItem>& item : moving)
        if (target->hasAncestorOrSelf(item.get()))
            return false;
    if (moving.empty())
        return false;

    std::vector<zarn::RCPtr<SetupItem>> added;
    // Rows are removed before their copies come back: a failure in between
    // would lose them, so the step is taken back whole.
    SetupUndoStep::run(*setup_, zarn::translate(u"Insert LED Rules"), [&](SetupUndoScope&) {
        // The scratch session holds the copies after the originals are removed, so it has to
        // outlive the insertion below.
        Opalite5::Session scratch;
        std::vector<OP5_ITEM> copies;
        for (const zarn::RCPtr<SetupItem>& item : moving) {
            OP5_ITEM copy = item->copyStoreItemTo(scratch.root());
            if (!copy)
                throw zarn::Exception(zarn::String(u"Could not copy the LED rules being moved."));
            copies.push_back(copy);
            item->remove();
        }
        if (mode == kDropInto) {
            for (OP5_ITEM copy : copies)
                added.push_back(target->appendCopyOf(copy));
        } else {
            const zarn::RCPtr<SetupItem> parent = target->parentItem();
            if (!parent)
                throw zarn::Exception(zarn::String(u"The drop target has no parent."));
            // The index is read after the removal, so it already accounts for moved rows that
            // stood above the target. Moving B after D in A B C D leaves A C D with D at 2, so B
            // goes to 3. Each further copy takes the next place, which keeps the selection order.
            int at = target->index() + (mode == kDropAfter ? 1 : 0);
            for (OP5_ITEM copy : copies) {
                zarn::RCPtr<SetupItem> item = parent->appendCopyOf(copy);
                if (!item || !item->moveTo(at++))
                    throw zarn::Exception(zarn::String(u"Could not move the LED rules."));
                added.push_back(std::move(item));
            }
        }
    });

    if (result) {
        result->clear();
        // The moved items are new copies, so fresh indexes are looked up for them. The last one
        // becomes the current row.
        zarn::ModelIndex last;
        for (const zarn::RCPtr<SetupItem>& item : added) {
            last = indexForItem(item, 0);
            result->add(last);
        }
        result->setCurrentIndex(last);
    }
    return true;
}

void LEDRulesModel::serialize(zarn::ArchiveXmlDoc& archive)
{
    if (archive.isReading())
        readArchive(archive);
    else
        writeArchive(archive);
}

void LEDRulesModel::writeArchive(zarn::ArchiveXmlDoc& archive)
{
    const zarn::RCPtr<SetupGroup> groups = root();
    LEDConditionsArchive conditionsForm(*setup_);
    for (int g = 0; groups && g < groups->size(); ++g) {
        const zarn::RCPtr<SetupItem> group = groups->item(g);
        if (!group)
            continue;
        zarn::ArchiveElementScope groupElement(archive, L"group");
        std::string name, pages;
        group->getUtf8(VID_NAME, name);
        group->getUtf8(VID_CONNECTOR_JSON, pages);
        zarn::serializeAttribute(archive, L"name", name);
        // Written only when true; reading starts from false, so a missing attribute means the
        // same.
        if (bool predefined = stored<uint8_t>(*group, VID_PREDEFINED) != 0)
            zarn::serializeAttribute(archive, L"predefined", predefined);
        zarn::serializeElement(archive, L"pages", pages);
        const zarn::RCPtr<SetupGroup> rules = group->group(TID_LED_RULE, 1);
        for (int r = 0; r < rules->size(); ++r) {
            const zarn::RCPtr<SetupItem> rule = rules->item(r);
            if (!rule)
                continue;
            zarn::ArchiveElementScope ruleElement(archive, L"rule");
            std::string ruleName;
            rule->getUtf8(VID_NAME, ruleName);
            uint16_t priority = stored<uint16_t>(*rule, VID_PRIORITY);
            // Both values are read up front, but a zero here may only mean absent; the hasValue
            // checks below decide what is written.
            uint64_t bitmask = stored<uint64_t>(*rule, VID_BITMASK_64);
            zarn::serializeAttribute(archive, L"name", ruleName);
            // A rule added and never given a priority or LEDs stores neither.
            if (rule->hasValue(VID_PRIORITY))
                zarn::serializeAttribute(archive, L"priority", priority);
            if (rule->hasValue(VID_BITMASK_64))
                zarn::serializeAttribute(archive, L"bitmask", bitmask);
            zarn::ArchiveElementScope conditions(archive, L"conditions");
            conditionsForm.serialize(archive, rule);
        }
    }
}

// Adds the archived groups and rules to those already in the setup; nothing present is removed or
// overwritten.
void LEDRulesModel::readArchive(zarn::ArchiveXmlDoc& archive)
{
    const zarn::RCPtr<SetupItem> setupRoot = setup_->rootItem();
    const zarn::RCPtr<SetupGroup> groups = root();
    // The groups and rules read are new to the step: what is written in them
    // is undone and redone with them, not value by value, and told to the
    // views by their insertion.
    SetupModel::NewItemsScope newItems(*setup_);
    LEDConditionsArchive conditionsForm(*setup_);
    // Rule names are unique across groups.
    std::set<std::string> ruleNames;
    for (const zarn::RCPtr<SetupItem>& group : groups->items())
        for (const zarn::RCPtr<SetupItem>& rule : group->group(TID_LED_RULE, 1)->items()) {
            std::string name;
            rule->getUtf8(VID_NAME, name);
            ruleNames.insert(std::move(name));
        }
    zarn::ArchiveItemIterator groupElements(archive, L"group");
    while (groupElements.next()) {
        std::string name, pages;
        bool predefined = false;
        zarn::serializeAttribute(archive, L"name", name);
        readAttribute(archive, L"predefined", predefined);
        zarn::serializeElement(archive, L"pages", pages);
        // A predefined group is matched by name and reused with its own pages; the archived pages
        // are then dropped and only the rules are added. Without a match, or when not marked
        // predefined, a new group is created from the archive.
        zarn::RCPtr<SetupItem> group =
            predefined ? setupRoot->findShallowUtf8(TID_LED_GROUP, VID_NAME, name.c_str()) : nullptr;
        if (!group) {
            group = groups->insertItem(-1);
            group->setUtf8(VID_NAME, name.c_str());
            group->setUtf8(VID_CONNECTOR_JSON, pages.c_str());
        }
        const zarn::RCPtr<SetupGroup> rules = group->group(TID_LED_RULE, 1);
        zarn::ArchiveItemIterator ruleElements(archive, L"rule");
        while (ruleElements.next()) {
            std::string ruleName;
            uint16_t priority = 0;
            uint64_t bitmask = 0;
            zarn::serializeAttribute(archive, L"name", ruleName);
            // True also for damaged text, so an unreadable priority is stored as 0, while a
            // missing one stays unset, just as it was written.
            const bool hasPriority = readAttribute(archive, L"priority", priority);
            const bool hasBitmask = readAttribute(archive, L"bitmask", bitmask);
            // The name is recorded at once, so later rules of the same archive avoid it too. With
            // "Fault" in the setup and twice in the archive, the second is checked against both
            // the existing name and the one just given to the first.
            ruleName = makeUniqueName(ruleName, ruleNames);
            ruleNames.insert(ruleName);
            const zarn::RCPtr<SetupItem> rule = rules->insertItem(-1);
            rule->setUtf8(VID_NAME, ruleName.c_str());
            if (hasPriority)
                rule->setValue(VID_PRIORITY, &priority, sizeof priority);
            if (hasBitmask)
                rule->setValue(VID_BITMASK_64, &bitmask, sizeof bitmask);
            zarn::ArchiveElementScope conditions(archive, L"conditions");
            // A rule archived without a conditions element is still added, with no conditions read
            // for it.
            if (conditions)
                conditionsForm.serialize(archive, rule);
        }
    }
}

} // namespace leds
