#include "SetupComparison.h"

#include <setup/document/SetupModel.h>

#include <opalite5/IdentifierNames.h>
#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

namespace exchangetest {

namespace comparison {

std::string typeName(uint16_t tid)
{
    const char* name = tidName(tid);
    return name ? name : "TID" + std::to_string(tid);
}

std::string valueName(uint16_t vid)
{
    const char* name = vidName(vid);
    return name ? name : "VID" + std::to_string(vid);
}

std::string nameOf(const SetupItem& item)
{
    std::string name;
    if (item.hasValue(VID_NAME))
        item.getUtf8(VID_NAME, name);
    return name;
}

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
    auto unsignedValue = [&]() {
        unsigned long long value = 0;
        for (uint32_t i = size; i-- > 0;)
            value = (value << 8) | bytes[i];
        return value;
    };
    if (kind == op5::vidkind::kDouble && size == 8) {
        double value = 0;
        std::memcpy(&value, bytes.data(), 8);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }
    if ((kind == op5::vidkind::kFlag || kind == op5::vidkind::kUInt8 || kind == op5::vidkind::kUInt16 ||
         kind == op5::vidkind::kUInt32 || kind == op5::vidkind::kUInt64) &&
        size == op5::vidSize(vid))
        return std::to_string(unsignedValue());
    if (size <= 16) {
        std::string hex = "x";
        char pair[4];
        for (const unsigned char byte : bytes) {
            std::snprintf(pair, sizeof pair, "%02X", byte);
            hex += pair;
        }
        return hex;
    }
    const std::string block(bytes.begin(), bytes.end());
    return "data[" + std::to_string(size) + "] " + std::to_string(std::hash<std::string>{}(block));
}

// The first by name of the channels whose input 1 is the source.
std::string canReaderOf(const SetupItem& source)
{
    std::string first;
    for (const zarn::RCPtr<SetupItem>& record : source.getReferrers()) {
        uint16_t rid = 0;
        record->getValue(VID_RID, &rid, sizeof rid);
        const zarn::RCPtr<SetupItem> owner = record->parentItem();
        if (rid != 1 || !owner || owner->tid() != TID_OUTPUT)
            continue;
        const std::string name = nameOf(*owner);
        if (first.empty() || name < first)
            first = name;
    }
    return first;
}

class SetupWalk {
public:
    explicit SetupWalk(const SetupModel& setup) : root_(setup.storeRootItem()) {}

    std::vector<std::string> lines()
    {
        if (!root_)
            return {};
        name(*root_, "");
        describe(*root_);
        std::sort(lines_.begin(), lines_.end());
        return std::move(lines_);
    }

private:
    // The children of every group, each at its path, before any line is
    // written: a reference may point anywhere.
    void name(SetupItem& item, const std::string& path)
    {
        paths_[&item] = path;
        for (int g = 0; g < item.groupCount(); ++g) {
            const zarn::RCPtr<SetupGroup> group = item.groupAt(g);
            if (!group || group->tid() == TID_REFERENCE)
                continue;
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
        if (tid == TID_SCREEN_PAGES && child.getValue(VID_IDNUM, &page, sizeof page))
            return std::to_string(page);
        // Entries of a list (transmit signals, cases, compiled tokens) are
        // what they hold at their place, named or not.
        if (tid == TID_GROUP)
            return {};
        // A CAN signal's source takes its channel's name on import: it
        // stands for the channel that reads it.
        if (tid == TID_SOURCE && parent.tid() == EQUIP_EXTERNAL)
            if (const std::string reader = canReaderOf(child); !reader.empty())
                return "of " + quotedText(reader);
        const std::string own = nameOf(child);
        return own.empty() ? own : quotedText(own);
    }

    std::string pathOf(const SetupItem* item) const
    {
        const auto found = paths_.find(item);
        return found != paths_.end() ? (found->second.empty() ? "/" : found->second) : "(outside the setup)";
    }

    void describe(SetupItem& item)
    {
        const std::string path = pathOf(&item);
        lines_.push_back(path);
        std::vector<uint16_t> vids;
        item.valueList(vids);
        for (const uint16_t vid : vids)
            if (vid != VID_UUID_STR)
                lines_.push_back(path + " " + valueName(vid) + "=" + valueText(item, vid));
        for (int g = 0; g < item.groupCount(); ++g) {
            const zarn::RCPtr<SetupGroup> group = item.groupAt(g);
            if (!group)
                continue;
            for (const zarn::RCPtr<SetupItem>& child : group->items()) {
                if (!child)
                    continue;
                if (group->tid() == TID_REFERENCE)
                    describeReference(item, path, *child);
                else
                    describe(*child);
            }
        }
    }

    void describeReference(SetupItem& owner, const std::string& path, const SetupItem& record)
    {
        uint16_t rid = 0;
        record.getValue(VID_RID, &rid, sizeof rid);
        uint16_t tid = 0;
        record.getValue(VID_REF, &tid, sizeof tid);
        const zarn::RCPtr<SetupItem> target = owner.getReference(rid);
        lines_.push_back(path + " ref" + std::to_string(rid) + "->" +
                         (target ? pathOf(target.get()) : "unresolved " + typeName(tid)));
    }

    zarn::RCPtr<SetupItem> root_;
    std::map<const SetupItem*, std::string> paths_;
    std::vector<std::string> lines_;
};

} // namespace comparison

using comparison::SetupWalk;

std::vector<std::string> setupLines(const SetupModel& setup)
{
    return SetupWalk(setup).lines();
}

std::vector<std::string> sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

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
        if (at->hasValue(VID_UNITS) && at->getUtf8(VID_UNITS, own) && own == units)
            return factor;
        const zarn::RCPtr<SetupItem> scalar = at->getReference(65);
        double multiplier = 1.0;
        double offset = 0.0;
        uint8_t reciprocal = 0;
        if (!scalar || scalar->tid() != TID_SCALAR || !scalar->getValueTP(VID_MULTIPLIER, &multiplier))
            return std::nullopt;
        if ((scalar->hasValue(VID_OFFSET) && (!scalar->getValueTP(VID_OFFSET, &offset) || offset != 0.0)) ||
            (scalar->hasValue(VID_RECIPROCAL) && (!scalar->getValueTP(VID_RECIPROCAL, &reciprocal) || reciprocal != 0)))
            return std::nullopt;
        factor *= multiplier;
    }
    return std::nullopt;
}

LineDifference compareLines(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    LineDifference difference;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(difference.lost));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(difference.gained));
    return difference;
}

LineDifference unexplained(const LineDifference& difference, const std::string& setup, Compared in,
                           const std::vector<ExpectedDifference>& expected,
                           std::vector<const ExpectedDifference*>& used)
{
    std::vector<std::pair<const ExpectedDifference*, std::regex>> entries;
    for (const ExpectedDifference& entry : expected)
        if (entry.in == in && (*entry.setup == '\0' || setup == entry.setup))
            entries.emplace_back(&entry, std::regex(entry.line));
    const auto keep = [&](const std::vector<std::string>& lines, bool lost) {
        std::vector<std::string> left;
        for (const std::string& line : lines) {
            bool explained = false;
            for (const auto& [entry, pattern] : entries)
                if (entry->lost == lost && std::regex_match(line, pattern)) {
                    if (std::find(used.begin(), used.end(), entry) == used.end())
                        used.push_back(entry);
                    explained = true;
                }
            if (!explained)
                left.push_back(line);
        }
        return left;
    };
    return LineDifference{keep(difference.lost, true), keep(difference.gained, false)};
}

std::string describe(const LineDifference& difference, size_t limit)
{
    std::ostringstream out;
    size_t shown = 0;
    for (const auto& [sign, lines] : {std::pair{"- ", &difference.lost}, std::pair{"+ ", &difference.gained}})
        for (const std::string& line : *lines)
            if (shown++ < limit)
                out << sign << line << "\n";
    if (shown > limit)
        out << "(" << shown - limit << " lines more)\n";
    return out.str();
}

} // namespace exchangetest
