/*
 * Turns a setup's store into a map from readable paths to items and compares two such maps.
 * SetupWalk first gives every item a path built from types and names, then writes down its values,
 * references and child order in terms of those paths, so that two stores can be matched without
 * relying on addresses. compareStores lists what differs, with two predicates to excuse values
 * that mean the same. compareSavedStores supplies those predicates and compares the setups after
 * saving and reopening them. The line functions do the same kind of comparison for plain text.
 */
#include "SetupComparison.h"

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"

#include <opalite5/IdentifierNames.h>
#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace exchangetest {

// Declared ahead of the nested namespace because SetupWalk calls it before its definition.
std::map<std::string, std::string> itemValues(const SetupItem& item);

namespace comparison {

// An id without a name becomes its number, such as TID999, so unnamed types still get distinct
// paths.
std::string typeName(uint16_t tid)
{
    const char* name = tidName(tid);
    return name ? name : "TID" + std::to_string(tid);
}

// The result is a key in an item's values, so two unnamed ids must not fall together; the number
// keeps them apart.
std::string valueName(uint16_t vid)
{
    const char* name = vidName(vid);
    return name ? name : "VID" + std::to_string(vid);
}

// An item without a name and one with an empty name both give an empty string, and the walk then
// tells them apart by place.
std::string nameOf(const SetupItem& item)
{
    std::string name;
    if (item.hasValue(VID_NAME))
        item.getUtf8(VID_NAME, name);
    return name;
}

// Quotes and backslashes are escaped so that a name cannot seem to end early: a"b becomes "a\"b".
std::string quotedText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A value as text by its kind; a data block by its size and a digest.
std::string valueText(const SetupItem& item, uint16_t vid)
{
    const int kind = op5::vidDataType(vid);
    // 1151 to 1154 are texts by their class but stored as numbers.
    if (op5::isTextVid(vid) && kind != op5::vidkind::kUInt32) {
        std::string text;
        item.getUtf8(vid, text);
        return quotedText(text);
    }
    if (op5::isLongTextVid(vid)) {
        std::u16string text;
        item.getUtf16(vid, text);
        return quotedText(zarn::toUtf8(zarn::String(text)));
    }
    const uint32_t size = item.valueSize(vid);
    std::vector<unsigned char> bytes(size);
    if (size != 0)
        item.getValue(vid, bytes.data(), size);
    // Reads the bytes as little-endian, from the last down to the first: 34 12 gives 0x1234, which
    // prints as 4660.
    auto unsignedValue = [&]() {
        unsigned long long value = 0;
        for (uint32_t i = size; i-- > 0;)
            value = (value << 8) | bytes[i];
        return value;
    };
    // Seventeen significant digits are enough to tell any two different doubles apart, so a change
    // in the last bit still shows.
    if (kind == op5::vidkind::kDouble && size == 8) {
        double value = 0;
        std::memcpy(&value, bytes.data(), 8);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }
    // A number is printed as one only when its stored size is the size its type calls for. A
    // two-byte value stored as the single byte 05 prints as x05, so the difference in size stays
    // visible.
    if ((kind == op5::vidkind::kFlag || kind == op5::vidkind::kUInt8 || kind == op5::vidkind::kUInt16 ||
         kind == op5::vidkind::kUInt32 || kind == op5::vidkind::kUInt64) &&
        size == op5::vidSize(vid))
        return std::to_string(unsignedValue());
    // Short blocks are written out in full, so a difference can be read from the message; longer
    // ones show only a size and a digest.
    if (size <= 16) {
        std::string hex = "x";
        char pair[4];
        for (const unsigned char byte : bytes) {
            std::snprintf(pair, sizeof pair, "%02X", byte);
            hex += pair;
        }
        return hex;
    }
    // std::hash promises equal results only within one run of the program. That is enough for two
    // dumps made side by side, but such a digest must not be written into an expectation.
    const std::string block(bytes.begin(), bytes.end());
    return "data[" + std::to_string(size) + "] " + std::to_string(std::hash<std::string>{}(block));
}

// The first by name of the channels whose input 1 is the source.
std::string canReaderOf(const SetupItem& source)
{
    // Taking the smallest name keeps the result independent of the order in which the store lists
    // several named readers.
    std::string first;
    for (const zarn::RCPtr<SetupItem>& record : source.getReferrers()) {
        uint16_t rid = 0;
        record->getValue(VID_RID, &rid, sizeof rid);
        // What refers to the source is a reference record; the channel is the item that holds the
        // record.
        const zarn::RCPtr<SetupItem> owner = record->parentItem();
        if (rid != 1 || !owner || owner->tid() != TID_OUTPUT)
            continue;
        const std::string name = nameOf(*owner);
        if (first.empty() || name < first)
            first = name;
    }
    return first;
}

// Walks the tree twice: name gives every item its path, then describe writes the items down, so a
// reference to an item further on already finds its path. An object serves for one dump, which is
// moved out at the end.
class SetupWalk {
public:
    explicit SetupWalk(const SetupModel& setup) : root_(setup.storeRootItem()) {}

    StoreDump dump()
    {
        if (!root_)
            return {};
        name(*root_, "");
        describe(*root_, 0);
        return std::move(dump_);
    }

private:
    // The children of every group, each at its path, before any value is
    // read: a reference may point anywhere.
    void name(SetupItem& item, const std::string& path)
    {
        // The key is the item's address, so both passes have to meet the same objects. The root's
        // path is empty, which makes its children start with a single slash.
        paths_[&item] = path;
        for (int g = 0; g < item.groupCount(); ++g) {
            const zarn::RCPtr<SetupGroup> group = item.groupAt(g);
            // Reference records get no path of their own; describe turns them into refN values of
            // the item that holds them.
            if (!group || group->tid() == TID_REFERENCE)
                continue;
            // Gathered before any path is made, because whether a name needs a number depends on
            // all the siblings in the group.
            std::vector<std::pair<zarn::RCPtr<SetupItem>, std::string>> children;
            std::map<std::string, int> count;
            for (const zarn::RCPtr<SetupItem>& child : group->items())
                if (child) {
                    children.emplace_back(child, keyName(item, group->tid(), *child));
                    ++count[children.back().second];
                }
            std::map<std::string, int> seen;
            for (const auto& [child, own] : children) {
                std::string key = typeName(group->tid());
                if (!own.empty())
                    key += " " + own;
                // A name that is unique in its group stands alone. Two scalars named A become
                // TID_SCALAR "A"#0 and TID_SCALAR "A"#1, and the unnamed ones TID_SCALAR#0,
                // TID_SCALAR#1 and so on. Each name has its own count, so losing a uniquely named
                // item does not renumber the others, while losing an unnamed one shifts the
                // unnamed items after it.
                if (own.empty() || count[own] > 1)
                    key += "#" + std::to_string(seen[own]++);
                name(*child, path + "/" + key);
            }
        }
    }

    // What tells the child from its siblings of the same type; empty for its place.
    static std::string keyName(const SetupItem& parent, uint16_t tid, const SetupItem& child)
    {
        // A page is the page of its number, wherever the store keeps it.
        uint16_t page = 0;
        // The number is written without quotes, as in TID_SCREEN_PAGES 1, so a page that changes
        // its place keeps its path and shows up as a change of order.
        if (tid == TID_SCREEN_PAGES && child.getValue(VID_IDNUM, &page, sizeof page))
            return std::to_string(page);
        // Entries of a list (transmit signals, cases, compiled tokens) are
        // what they hold at their place, named or not.
        if (tid == TID_GROUP)
            return {};
        // A CAN signal's source stands for the channel that reads it.
        if (tid == TID_SOURCE && parent.tid() == EQUIP_EXTERNAL)
            if (const std::string reader = canReaderOf(child); !reader.empty())
                return "of " + quotedText(reader);
        // An empty name stays empty and is not quoted, since a pair of quotes would count as a
        // name and the item would not be numbered.
        const std::string own = nameOf(child);
        return own.empty() ? own : quotedText(own);
    }

    // The root is shown as a slash in place of its empty path. A target the first pass never met
    // gets a fixed text, so a reference leading out of the tree can still be compared.
    std::string pathOf(const SetupItem* item) const
    {
        const auto found = paths_.find(item);
        return found != paths_.end() ? (found->second.empty() ? "/" : found->second) : "(outside the setup)";
    }

    // The second pass. The parent's type is kept with the entry because the comparison excuses
    // some values by what the item belongs to.
    void describe(SetupItem& item, uint16_t parentTid)
    {
        // A map's entries stay where they are while others are added.
        StoreItem& entry = dump_[pathOf(&item)];
        entry.tid = item.tid();
        entry.parentTid = parentTid;
        // Assigned before the groups are walked: describeReference adds the refN entries to this
        // same map, and a later assignment would wipe them out.
        entry.values = itemValues(item);
        // Kept as a field of its own because the comparison sees only the dump, and a gauge's kind
        // decides whether a change of its size counts.
        if (item.tid() == TID_GAUGE) {
            uint16_t kind = 0;
            if (item.getValue(VID_GAUGE, &kind, sizeof kind))
                entry.gaugeKind = kind;
        }
        // Worked out now, while the store is at hand, since it depends on the items that refer to
        // this one.
        entry.conversionUnits = conversionUnitsOf(item);
        for (int g = 0; g < item.groupCount(); ++g) {
            const zarn::RCPtr<SetupGroup> group = item.groupAt(g);
            if (!group)
                continue;
            for (const zarn::RCPtr<SetupItem>& child : group->items()) {
                if (!child)
                    continue;
                if (group->tid() == TID_REFERENCE) {
                    describeReference(item, entry, *child);
                } else {
                    // Listed in the order the store holds them, which is what the search for
                    // reordered children goes by.
                    entry.children[typeName(group->tid())].push_back(pathOf(child.get()));
                    describe(*child, item.tid());
                }
            }
        }
    }

    // The units of the units channel whose conversion the scalar is: the
    // channel that points back (reference 100) at the one it converts.
    static std::string conversionUnitsOf(const SetupItem& item)
    {
        if (item.tid() != TID_SCALAR)
            return {};
        for (const zarn::RCPtr<SetupItem>& record : item.getReferrers()) {
            const zarn::RCPtr<SetupItem> output = record ? record->parentItem() : nullptr;
            // Other items may refer to the scalar as well; only an output that uses it as its
            // sensor, through reference 65, counts.
            if (!output || output->tid() != TID_OUTPUT || output->getReference(65).get() != &item)
                continue;
            // The first such output with a cross-reference that resolves through 100 settles the
            // answer, and it is empty when that output has no units.
            for (int at = 0; at < output->itemCount(TID_XREF); ++at)
                if (const zarn::RCPtr<SetupItem> link = output->item(TID_XREF, at); link && link->getReference(100))
                    return output->hasValue(VID_UNITS) ? comparison::valueText(*output, VID_UNITS) : std::string();
        }
        return {};
    }

    // The record holds the reference's number and the target's type, and the target itself is
    // looked up through the owner. A resolved one gives an entry such as ref65 with the target's
    // path; an unresolved one gives the expected type, as in unresolved TID_SCALAR, so a dangling
    // reference still compares by kind.
    void describeReference(SetupItem& owner, StoreItem& entry, const SetupItem& record)
    {
        uint16_t rid = 0;
        record.getValue(VID_RID, &rid, sizeof rid);
        uint16_t tid = 0;
        record.getValue(VID_REF, &tid, sizeof tid);
        const zarn::RCPtr<SetupItem> target = owner.getReference(rid);
        entry.values["ref" + std::to_string(rid)] = target ? pathOf(target.get()) : "unresolved " + typeName(tid);
    }

    zarn::RCPtr<SetupItem> root_;
    std::map<const SetupItem*, std::string> paths_;
    StoreDump dump_;
};

} // namespace comparison

using comparison::SetupWalk;

namespace {

// A value's line: the reference form "path refN->target", the value form "path VID=value".
std::string valueLine(const std::string& path, const std::string& key, const std::string& value)
{
    // The key's prefix picks the form, giving lines such as /A ref65->/B and /A VID_UNITS="V".
    return path + " " + key + (key.starts_with("ref") ? "->" : "=") + value;
}

} // namespace

std::map<std::string, std::string> itemValues(const SetupItem& item)
{
    std::map<std::string, std::string> values;
    std::vector<uint16_t> vids;
    item.valueList(vids);
    // VID_UUID_STR is left out, so two items that differ only in it compare as the same.
    for (const uint16_t vid : vids)
        if (vid != VID_UUID_STR)
            values[comparison::valueName(vid)] = comparison::valueText(item, vid);
    return values;
}

StoreDump dumpStore(const SetupModel& setup)
{
    return SetupWalk(setup).dump();
}

std::vector<std::string> setupLines(const SetupModel& setup)
{
    std::vector<std::string> lines;
    for (const auto& [path, item] : dumpStore(setup)) {
        lines.push_back(path);
        for (const auto& [key, value] : item.values)
            lines.push_back(valueLine(path, key, value));
    }
    // The map is in order of paths alone, while compareLines needs the whole lines sorted.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Repeated lines are kept, so a line that occurs a different number of times in two texts is
// found.
std::vector<std::string> sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Follows input 1 from the named output until it meets a channel in the wanted units, multiplying
// the sensor multipliers passed on the way. If A reads B with multiplier 2 and B reads C, which
// has the units, the result is 2: neither A's own multiplier nor C's is applied. There is no
// result when the output is not found, the chain ends or leaves the channels, or a sensor is more
// than a plain multiplier.
std::optional<double> inputFactor(const SetupModel& setup, const std::string& output, const std::string& units)
{
    // A loop of outputs reading each other ends the walk.
    constexpr int kMostSteps = 64;
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    zarn::RCPtr<SetupItem> at = root ? root->findShallowUtf8(TID_OUTPUT, VID_NAME, output.c_str()) : nullptr;
    double factor = 1.0;
    for (int step = 0; at && step < kMostSteps; ++step) {
        at = at->getReference(1);
        if (!at || at->tid() != TID_OUTPUT)
            return std::nullopt;
        std::string own;
        // Tested before the sensor is looked at, so the channel that has the units needs no usable
        // sensor.
        if (at->hasValue(VID_UNITS) && at->getUtf8(VID_UNITS, own) && own == units)
            return factor;
        const zarn::RCPtr<SetupItem> scalar = at->getReference(65);
        double multiplier = 1.0;
        double offset = 0.0;
        uint8_t reciprocal = 0;
        if (!scalar || scalar->tid() != TID_SCALAR || !scalar->getValueTP(VID_MULTIPLIER, &multiplier))
            return std::nullopt;
        // An offset or a reciprocal cannot be expressed as one factor, so either ends the walk
        // without a result. Both may be absent, which counts as zero; one that is present but
        // cannot be read also ends the walk.
        if ((scalar->hasValue(VID_OFFSET) && (!scalar->getValueTP(VID_OFFSET, &offset) || offset != 0.0)) ||
            (scalar->hasValue(VID_RECIPROCAL) && (!scalar->getValueTP(VID_RECIPROCAL, &reciprocal) || reciprocal != 0)))
            return std::nullopt;
        factor *= multiplier;
    }
    return std::nullopt;
}

// Both lists must be sorted, as std::set_difference requires. Repeats count: a line held three
// times before and once after is lost twice.
LineDifference compareLines(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    LineDifference difference;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(difference.lost));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(difference.gained));
    return difference;
}

std::string describe(const LineDifference& difference, size_t limit)
{
    std::ostringstream out;
    size_t shown = 0;
    // The counter also runs on for lines that are not printed, so that the closing line can tell
    // how many were left out: five lines with a limit of two print two and then (3 lines more).
    for (const auto& [sign, lines] : {std::pair{"- ", &difference.lost}, std::pair{"+ ", &difference.gained}})
        for (const std::string& line : *lines)
            if (shown++ < limit)
                out << sign << line << "\n";
    if (shown > limit)
        out << "(" << shown - limit << " lines more)\n";
    return out.str();
}

// Matches items by path alone, so a renamed item appears as one lost and one gained. An empty
// predicate excuses nothing. The predicates are asked only about items both sides hold.
StoreDifference compareStores(const StoreDump& before, const StoreDump& after, const SameWhenAbsent& same,
                              const SameWhenChanged& sameChanged)
{
    StoreDifference difference;
    // Reports the values only one side has, unless the predicate says that their absence means the
    // same.
    const auto oneSided = [&](const std::string& path, const StoreItem& item, std::vector<std::string>& into) {
        for (const auto& [key, value] : item.values)
            if (!same || !same(item, key, value))
                into.push_back(valueLine(path, key, value));
    };
    for (const auto& [path, was] : before) {
        const auto found = after.find(path);
        if (found == after.end()) {
            // An item that is gone is listed together with all its values, and none of them is
            // excused.
            difference.lostItems.push_back(path);
            for (const auto& [key, value] : was.values)
                difference.lostValues.push_back(valueLine(path, key, value));
            continue;
        }
        const StoreItem& now = found->second;
        // Copies of the whole items with only their values emptied, because the predicate also
        // reads the type, the parent's type and the conversion units.
        StoreItem lacking = was;
        StoreItem gaining = now;
        lacking.values.clear();
        gaining.values.clear();
        for (const auto& [key, value] : was.values) {
            // A value both sides hold can only be changed, and the second predicate judges it by
            // the earlier item. The line reads path key=old  now  new, so a pattern for the old
            // value's line with an open end matches it as well.
            const auto other = now.values.find(key);
            if (other == now.values.end())
                lacking.values.emplace(key, value);
            else if (other->second != value && !(sameChanged && sameChanged(was, key)))
                difference.changedValues.push_back(valueLine(path, key, value) + "  now  " + other->second);
        }
        for (const auto& [key, value] : now.values)
            if (!was.values.contains(key))
                gaining.values.emplace(key, value);
        oneSided(path, lacking, difference.lostValues);
        oneSided(path, gaining, difference.gainedValues);
        // The children both sides hold, each side's in its order.
        for (const auto& [group, children] : was.children) {
            const auto other = now.children.find(group);
            if (other == now.children.end())
                continue;
            // Leaves out the children only one side has, so that a loss is not reported as a
            // change of order too. With A, B, C before and C, A after, the lists become A, C and
            // C, A, and the first difference is at #0.
            const auto common = [](const std::vector<std::string>& of, const std::vector<std::string>& in) {
                std::vector<std::string> kept;
                for (const std::string& child : of)
                    if (std::find(in.begin(), in.end(), child) != in.end())
                        kept.push_back(child);
                return kept;
            };
            const std::vector<std::string> first = common(children, other->second);
            const std::vector<std::string> second = common(other->second, children);
            // Both lists hold the same paths, each unique among its siblings, so they are equally
            // long and one index serves both.
            for (size_t at = 0; at < first.size(); ++at)
                if (first[at] != second[at]) {
                    difference.reordered.push_back(path + " " + group + " #" + std::to_string(at) + ": " + first[at] +
                                                   "  now  " + second[at]);
                    // One entry per group is enough, since a single moved child also shifts those
                    // behind it.
                    break;
                }
        }
    }
    // Items only the later store has are listed with every value, just as the lost ones are.
    for (const auto& [path, now] : after)
        if (!before.contains(path)) {
            difference.gainedItems.push_back(path);
            for (const auto& [key, value] : now.values)
                difference.gainedValues.push_back(valueLine(path, key, value));
        }
    return difference;
}

namespace {

// The items the document carries as a model of the program reads them: the
// property sets of pages and gauges, a bit string's set of texts, a lookup
// table's points. The model reads a value the item lacks as it reads the
// value stored at its default, so the same documents mean the same models.
bool carriedAsAModel(uint16_t tid)
{
    return tid == TID_GAUGE || tid == TID_SCREEN_PAGES || tid == TID_BIT_STRING || tid == TID_FUNCTION ||
           tid == TID_INDEXED_COLOUR_LUT;
}

// A copy saved as File > Save writes it, opened as File > Open opens it.
std::shared_ptr<SetupModel> savedAndOpened(SetupModel& setup, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    // This error is no zarn::Exception, so the handler in compareSavedStores does not take a
    // failed save for a model that cannot be opened.
    if (!setup.saveAs(zarn::fromUtf8(path.string())))
        throw std::runtime_error("could not save " + path.string());
    return SetupModel::create(zarn::fromUtf8(path.string()));
}

} // namespace

// The flag for equal documents switches on most of the leniency below. When the documents differ,
// a page or gauge value present on one side only is reported, except for the units of a
// conversion.
StoreDifference compareSavedStores(SetupModel& setup, SetupModel& import, const std::filesystem::path& scratch,
                                   const std::string& fileName, bool sameDocuments)
{
    const SameWhenAbsent pagesAndGauges = [sameDocuments](const StoreItem& item, const std::string& key,
                                                          const std::string& value) {
        // A units channel's conversion takes the channel's units; a store
        // of an earlier program may lack them there, where nothing reads them.
        if (key == "VID_UNITS" && !item.conversionUnits.empty() && value == item.conversionUnits)
            return true;
        // The parent's type is tested too, so that values of items directly below a page, a gauge
        // or a table are covered.
        return sameDocuments && (carriedAsAModel(item.tid) || carriedAsAModel(item.parentTid));
    };
    // A text-sized gauge's size follows its text and font, both in the
    // document; the stored size is what the last edit of it left.
    const auto textSized = [](const StoreItem& item, const std::string& key) {
        return item.tid == TID_GAUGE && (key == "VID_SIZEX" || key == "VID_SIZEY") &&
               (item.gaugeKind == 6 || item.gaugeKind == 7);
    };
    // A lookup table keeps its points in the order of their raw values.
    const SameWhenChanged modelDerived = [sameDocuments, textSized](const StoreItem& item, const std::string& key) {
        // An unnamed point is known by its place in the table, so the same points in another order
        // would show as changed values. That is excused only while the documents agree on the
        // points.
        return sameDocuments &&
               (item.parentTid == TID_FUNCTION || item.parentTid == TID_INDEXED_COLOUR_LUT || textSized(item, key));
    };
    std::shared_ptr<SetupModel> before;
    try {
        // Only the setup's copy is opened inside the try. The two copies go to separate folders so
        // that both can carry the same file name.
        before = savedAndOpened(setup, scratch / "setup" / fileName);
    } catch (const zarn::Exception&) {
        // The program makes setups of some models it does not open: those
        // are compared as saved, not opened again. The import's copy opens
        // when the setup's does.
        const std::filesystem::path copy = scratch / "import" / fileName;
        std::filesystem::create_directories(copy.parent_path());
        if (!import.saveAs(zarn::fromUtf8(copy.string())))
            throw std::runtime_error("could not save " + copy.string());
        // Neither side has been reopened here, so both dumps are taken from the setups in memory
        // and stay comparable with each other.
        return compareStores(dumpStore(setup), dumpStore(import), pagesAndGauges, modelDerived);
    }
    // Outside the try on purpose of the check: once the setup's copy has opened, a failure to open
    // the import's is passed on to the caller.
    const std::shared_ptr<SetupModel> after = savedAndOpened(import, scratch / "import" / fileName);
    return compareStores(dumpStore(*before), dumpStore(*after), pagesAndGauges, modelDerived);
}

// The limit is shared by all six lists. Headings are printed even after it is used up, so the full
// count of every kind of difference can still be read.
std::string StoreDifference::describe(size_t limit) const
{
    std::ostringstream out;
    size_t shown = 0;
    const std::pair<const char*, const std::vector<std::string>*> parts[] = {
        {"items lost", &lostItems},         {"items gained", &gainedItems}, {"values lost", &lostValues},
        {"values gained", &gainedValues}, {"values changed", &changedValues}, {"order changed", &reordered},
    };
    for (const auto& [heading, lines] : parts) {
        if (lines->empty())
            continue;
        out << heading << " (" << lines->size() << "):\n";
        for (const std::string& line : *lines)
            if (shown++ < limit)
                out << "  " << line << "\n";
    }
    if (shown > limit)
        out << "(" << shown - limit << " lines more)\n";
    return out.str();
}

} // namespace exchangetest
