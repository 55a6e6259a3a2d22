// The working copy's preparation: placeholder texts, removal of disabled,
// unused and invalid items, merging of duplicate automatic channels. Every
// walk along reference 1 stops at an item it has met before, so a cycle of
// references in a damaged file cannot hang the export.

#include <export/pipeline/SetupBinaryExporter.h>

#include <export/texts/ExportItems.h>
#include <export/texts/FontUsageCheck.h>

#include "ReferenceTargets.h"
#include "SetupTrees.h"

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Digest.h"
#include "zarn/units/UnitsModel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using zarn::logging::Level;

namespace {

uint8_t cleanupByte(OP5_ITEM item, uint16_t vid, uint8_t absent)
{
    return ExportItems::number<uint8_t>(item, vid).value_or(absent);
}

bool cleanupIsAutomatic(OP5_ITEM output)
{
    return cleanupByte(output, VID_AUTO, 0) != 0 && cleanupByte(output, VID_HX_MOD_TYPE, 0) != 0;
}

bool cleanupIsPassThrough(OP5_ITEM output)
{
    const auto mod = ExportItems::number<uint8_t>(output, VID_HX_MOD_TYPE);
    if (mod && *mod == 2)
        return true;
    if (!mod) {
        OP5_ITEM source = ExportItems::reference(output, 65);
        return source && ExportItems::tidOf(source) == TID_COLOUR_GRADIENT;
    }
    return cleanupByte(output, VID_AUTO, 0) != 0 && *mod != 0;
}

std::optional<uint16_t> cleanupRid(OP5_ITEM entry)
{
    return ExportItems::number<uint16_t>(entry, VID_RID);
}

// The channel a placeholder gauge shows: pass-through outputs are followed
// to what they pass on; none when the walk breaks off or comes round again.
OP5_ITEM placeholderChannel(OP5_ITEM gauge)
{
    std::set<OP5_ITEM> met;
    OP5_ITEM channel = ExportItems::reference(gauge, 66);
    while (channel && cleanupIsPassThrough(channel)) {
        if (!met.insert(channel).second)
            return nullptr;
        channel = ExportItems::reference(channel, 1);
    }
    return channel;
}

zarn::String placeholderText(const zarn::String& key, OP5_ITEM channel, const zarn::units::UnitsModel& unitsModel)
{
    if (key == u"@name")
        return Opalite5::getStringValue(channel, VID_NAME);
    if (key == u"@units") {
        zarn::String units = Opalite5::getStringValue(channel, VID_UNITS);
        if (units.empty())
            if (OP5_ITEM source = ExportItems::reference(channel, 65))
                units = Opalite5::getStringValue(source, VID_INPUT_UNITS);
        const zarn::units::UnitID id{units};
        if (const zarn::units::Unit* unit = unitsModel.findUnit(id))
            return unit->unit;
        return id.toString();
    }
    return zarn::String(u"!FORMAT");
}

// The contents of a chain of automatic outputs, without names, and the named
// channel it ends at: equal keys mean the same computation of the same input.
std::string automaticOutputKey(OP5_ITEM output)
{
    Opalite5::Session scratch;
    OP5_ITEM root = scratch.root();
    std::set<OP5_ITEM> met;
    OP5_ITEM current = output;
    OP5_ITEM named = nullptr;
    while (current && met.insert(current).second) {
        OP5_ITEM copy = Opalite5::appendItem(root, TID_OUTPUT);
        for (uint16_t vid : Opalite5::valueList(current))
            if (vid != VID_NAME && vid != VID_UUID_STR)
                OP5_copyValue(vid, current, copy);
        if (OP5_ITEM source = ExportItems::reference(current, 65)) {
            OP5_ITEM inner = Opalite5::appendItem(copy, ExportItems::tidOf(source));
            OP5_copyContents(source, inner);
            OP5_deleteValue(inner, VID_NAME);
            OP5_deleteValue(inner, VID_UUID_STR);
        }
        OP5_ITEM next = ExportItems::reference(current, 1);
        if (next && !cleanupIsAutomatic(next)) {
            named = next;
            break;
        }
        current = next;
    }
    if (named) {
        OP5_setUtf16(root, VID_NAME, std::u16string(Opalite5::getStringValue(named, VID_NAME)).c_str());
        OP5_setUtf16(root, VID_UUID_STR, std::u16string(Opalite5::getStringValue(named, VID_UUID_STR)).c_str());
    }
    zarn::ByteBuffer image;
    scratch.saveToBuffer(image);
    std::string key(zarn::Sha1::kDigestSize, '\0');
    zarn::Sha1 sha;
    sha.init();
    sha.update(image.data(), image.size());
    sha.finish(reinterpret_cast<uint8_t*>(key.data()));
    key.append(reinterpret_cast<const char*>(image.data()), image.size());
    return key;
}

int32_t cleanupPosition(OP5_ITEM item)
{
    OP5_ITEM parent = OP5_getParent(item);
    if (!parent)
        return -1;
    const uint16_t tid = ExportItems::tidOf(item);
    const uint32_t count = OP5_getItemCount(parent, tid);
    for (uint32_t i = 0; i < count; ++i)
        if (OP5_getItem(parent, tid, static_cast<int32_t>(i)) == item)
            return static_cast<int32_t>(i);
    return -1;
}

// One view of an item's values, read where they are: no value objects are
// made and nothing is copied. Read it before the tree's next view.
template <class Tree>
class BoundValues {
public:
    using Item = typename Tree::Item;
    BoundValues(const Tree& tree, Item item) : tree_(tree), item_(item) { values_ = tree.values(item, count_); }

    // As ExportItems::number.
    template <class T>
    std::optional<T> number(uint16_t vid) const
    {
        const OP5_VALUE_INFO* value = find(vid);
        if (!value || value->size != sizeof(T))
            return std::nullopt;
        if (!value->bytes)
            return tree_.template number<T>(item_, vid);
        T number{};
        std::memcpy(&number, value->bytes, sizeof number);
        return number;
    }

    // The stored bytes up to the first NUL, empty when absent; nothing while
    // the value is on disk. ASCII reads the same in every stored form.
    std::optional<std::string_view> storedText(uint16_t vid) const
    {
        const OP5_VALUE_INFO* value = find(vid);
        if (!value)
            return std::string_view();
        if (!value->bytes)
            return std::nullopt;
        const char* bytes = static_cast<const char*>(value->bytes);
        return std::string_view(bytes, size_t(std::find(bytes, bytes + value->size, '\0') - bytes));
    }

private:
    const OP5_VALUE_INFO* find(uint16_t vid) const
    {
        for (uint32_t i = 0; i < count_; ++i)
            if (values_[i].vid == vid)
                return &values_[i];
        return nullptr;
    }

    const Tree& tree_;
    Item item_;
    const OP5_VALUE_INFO* values_ = nullptr;
    uint32_t count_ = 0;
};

// Whether the reference record's key stays as it is through the text
// conversion, so that it still finds its target: a key the conversion leaves
// alone, or a short text of ASCII characters, which it writes back unchanged.
template <class Tree>
bool boundKeyKept(const Tree& tree, const ReferenceRecord<Tree>& record)
{
    if (record.keyVid == 0)
        return false;
    if (!TextConversion::isConvertedVid(record.keyVid))
        return true;
    if (op5::isLongTextVid(record.keyVid))
        return false;
    std::vector<uint8_t> read;
    const uint8_t* bytes = record.keyBytes;
    size_t size = record.keySize;
    if (!bytes) {
        read = tree.bytes(record.entry, record.keyVid);
        bytes = read.data();
        size = read.size();
    }
    // ASCII reads the same as UTF-8 and as the device's bytes.
    const uint8_t* end = std::find(bytes, bytes + size, uint8_t{0});
    return std::all_of(bytes, end, [](uint8_t byte) { return byte < 0x80; });
}

// Kinds the export deletes or makes again: gauges, pages, entries, graphic
// streams and font tables.
bool boundKindMayStay(uint16_t tid)
{
    switch (tid) {
    case TID_GAUGE:
    case TID_GROUP:
    case TID_SCREEN_PAGES:
    case TID_KEYPAD_EVENT:
    case TID_REFERENCE:
    case TID_GRAPHIC_STREAM:
    case TID_FONT_TABLE:
        return false;
    default:
        return true;
    }
}

// Kinds whose items every step of the export keeps under the same key:
// none the export deletes or makes again, nor of a kind the sensor fix-up may
// copy in beside them.
bool boundKindKept(uint16_t tid, const std::set<uint16_t>& copiedKinds)
{
    return copiedKinds.count(tid) == 0 && boundKindMayStay(tid);
}

// An output that every step keeps: enabled, not automatic (the merge may drop
// it for its twin) and not computed by a maths source (removed once an input
// goes), given its records.
template <class Tree>
bool boundOutputKept(const Tree& tree, typename Tree::Item output, const std::vector<ReferenceRecord<Tree>>& records)
{
    const BoundValues<Tree> values(tree, output);
    if (values.template number<uint8_t>(VID_ENABLED).value_or(1) == 0 ||
        (values.template number<uint8_t>(VID_AUTO).value_or(0) != 0 && values.template number<uint8_t>(VID_HX_MOD_TYPE).value_or(0) != 0))
        return false;
    // A reference finds only items of the kind it names.
    return std::none_of(records.begin(), records.end(), [](const ReferenceRecord<Tree>& record) {
        return record.attached && record.rid == 65 && record.ref == TID_MATHS;
    });
}

// Gauges whose references the writer does not see as they are: disabled
// gauges go, placeholders ("@name" and the like) lose their channel to a
// fixed text and the log table makes its LOG gauges again.
template <class Tree>
bool boundGaugeDropsReferences(const Tree& tree, typename Tree::Item gauge)
{
    const BoundValues<Tree> values(tree, gauge);
    if (values.template number<uint8_t>(VID_ENABLED).value_or(1) == 0)
        return true;
    const std::optional<std::string_view> format = values.storedText(VID_FORMAT);
    const std::optional<std::string_view> name = values.storedText(VID_NAME);
    if (values.template number<uint16_t>(VID_GAUGE) == 6) {
        // The '@' is one byte in every stored form, and no other character
        // begins with that byte.
        if (format) {
            if (!format->empty() && format->front() == '@')
                return true;
        } else {
            const std::u16string text = tree.text(gauge, VID_FORMAT);
            if (!text.empty() && text.front() == u'@')
                return true;
        }
    }
    const auto lower = [](unsigned char c) { return char(std::tolower(c)); };
    // A name of other characters than ASCII is longer than three bytes once
    // decoded, and its stored bytes never lower to "log".
    if (name)
        return name->size() == 3 && lower((*name)[0]) == 'l' && lower((*name)[1]) == 'o' && lower((*name)[2]) == 'g';
    std::string text = tree.utf8(gauge, VID_NAME);
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text == "log";
}

// The referenced channels that the writer numbers whatever the clean-up does.
template <class Tree>
size_t boundChannels(const Tree& tree, typename Tree::Item exportItem, bool logging)
{
    using Item = typename Tree::Item;
    using Targets = ReferenceTargets<Tree>;
    // One walk of the setup: its records, and the keys of the items that may
    // stay, by kind, for the look-ups below.
    Targets targets(tree, boundKindMayStay);
    // Each channel the writer numbers is the target of an entry of its own,
    // one of the setup's or of a LOG gauge the log table adds (at most one
    // per CAN channel and one per frame of them); when there are too few
    // entries to pass the limit, the closer count is not needed.
    size_t entries = targets.recordCount();
    if (logging)
        for (Item external : tree.children(tree.root(), EQUIP_EXTERNAL))
            entries += 2 * tree.children(external, TID_SOURCE).size();
    if (entries <= std::numeric_limits<uint16_t>::max())
        return 0;
    // The kinds the sensor fix-up may copy: those the first library of each
    // output of the setup names. The walk met every attached library.
    std::set<uint16_t> copiedKinds;
    for (const uint32_t id : targets.ids(TID_SENSOR_LIBRARY)) {
        Item library = targets.item(id);
        Item output = tree.parent(library);
        if (tree.index(library) == 0 && output && tree.tid(output) == TID_OUTPUT && tree.parent(output) == exportItem)
            if (const auto tid = tree.template number<uint16_t>(library, VID_REF))
                copiedKinds.insert(*tid);
    }
    // The writer's tables, each holding an item once; outputs holds whatever
    // a gauge refers to, as the writer lists it. Marks by item: in a table,
    // and listed to be looked at as an output.
    enum : uint8_t { inOutputs = 1, inSources = 2, inFlags = 4, listed = 8 };
    std::vector<uint8_t> marks(targets.idCount(), 0);
    size_t counted = 0;
    // Outputs listed and not yet looked at, by id; and the look-ups of one
    // round, each marked with the table it is for.
    std::vector<uint32_t> wave;
    std::vector<typename Targets::Query> queries;
    std::vector<typename Targets::Target> answers;
    // A round asks at most once per record: room for that at once, rather
    // than the copies of a growing list.
    queries.reserve(targets.recordCount());
    const auto listOutput = [&](const typename Targets::Target& target) {
        if (target.item && !(marks[target.id] & listed)) {
            marks[target.id] |= listed;
            wave.push_back(target.id);
        }
    };
    std::vector<typename Targets::Record> records;
    for (Item page : tree.children(exportItem, TID_SCREEN_PAGES)) {
        // A disabled page loses its gauges; the font page keeps only the
        // gauges whose fonts are in use, which the font check decides.
        if (tree.template number<uint8_t>(page, VID_ENABLED).value_or(1) == 0 ||
            tree.template number<uint16_t>(page, VID_IDNUM) == kEmbeddedFontPageId)
            continue;
        for (Item gauge : tree.children(page, TID_GAUGE)) {
            if (boundGaugeDropsReferences(tree, gauge))
                continue;
            targets.readRecords(gauge, records);
            for (const typename Targets::Record& record : records)
                if (record.attached && record.rid && boundKeyKept(tree, record))
                    targets.ask(gauge, *record.rid, records, inOutputs, queries);
        }
    }
    targets.answer(queries, answers);
    for (const typename Targets::Target& target : answers)
        listOutput(target);
    // What the listed outputs use, as the writer collects it: other outputs
    // always, sources and flags outside the source slot unless the output
    // shows a text source. Round by round, each in the order of the walk.
    while (!wave.empty()) {
        std::sort(wave.begin(), wave.end());
        queries.clear();
        for (const uint32_t id : wave) {
            Item output = targets.item(id);
            const uint16_t tid = tree.tid(output);
            if (!boundKindKept(tid, copiedKinds))
                continue;
            if (tid == TID_OUTPUT) {
                targets.readRecords(output, records);
                if (!boundOutputKept(tree, output, records))
                    continue;
            }
            marks[id] |= inOutputs;
            ++counted;
            if (tid != TID_OUTPUT)
                continue;
            const bool textSource = std::any_of(records.begin(), records.end(), [](const auto& record) {
                return record.attached && (record.ref == TID_COMSTR || record.ref == TID_ERROR_STRING);
            });
            for (const typename Targets::Record& record : records) {
                if (!record.attached || !record.rid || !record.ref || *record.rid == 65 || !boundKeyKept(tree, record))
                    continue;
                if (*record.ref == TID_OUTPUT)
                    targets.ask(output, *record.rid, records, inOutputs, queries);
                else if (!textSource && *record.ref == TID_SOURCE)
                    targets.ask(output, *record.rid, records, inSources, queries);
                else if (!textSource && *record.ref == TID_FLAGS)
                    targets.ask(output, *record.rid, records, inFlags, queries);
            }
        }
        wave.clear();
        targets.answer(queries, answers);
        for (size_t q = 0; q < queries.size(); ++q) {
            const typename Targets::Target& target = answers[q];
            if (queries[q].use == inOutputs) {
                listOutput(target);
                continue;
            }
            // A reference finds only items of the kind it names; what stays
            // of a kind other than outputs is known from the kind alone.
            if (!target.item || (marks[target.id] & queries[q].use) || !boundKindKept(queries[q].ref, copiedKinds))
                continue;
            marks[target.id] |= queries[q].use;
            ++counted;
        }
    }
    return counted;
}

} // namespace

void SetupBinaryExporter::resolvePlaceholders(OP5_ITEM page)
{
    for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
        if (ExportItems::number<uint16_t>(gauge, VID_GAUGE) != 6)
            continue;
        const zarn::String format = Opalite5::getStringValue(gauge, VID_FORMAT);
        if (format.empty() || std::u16string(format).front() != u'@')
            continue;
        OP5_ITEM channel = placeholderChannel(gauge);
        if (!channel)
            continue;
        const std::u16string text(placeholderText(format, channel, *units_));
        const uint16_t fixedText = 7;
        OP5_setValue(gauge, VID_GAUGE, &fixedText, sizeof fixedText);
        OP5_setUtf16(gauge, VID_VARSTR, text.c_str());
        for (OP5_ITEM entry : ExportItems::children(gauge, TID_REFERENCE))
            if (cleanupRid(entry) == 1)
                OP5_deleteItem(entry);
    }
}

void SetupBinaryExporter::removeDisabledOutputs()
{
    std::vector<OP5_ITEM> disabled;
    for (OP5_ITEM output : ExportItems::children(exportItem_, TID_OUTPUT)) {
        if (cleanupByte(output, VID_ENABLED, 1) != 0)
            continue;
        post(Level::Info, zarn::String(zarn::translate("Setup export: Removed disabled output: ")) +
                              Opalite5::getStringValue(output, VID_NAME));
        disabled.push_back(output);
    }
    ExportItems::deleteItems(disabled);
}

void SetupBinaryExporter::mergeAutomaticOutputs()
{
    std::map<std::string, OP5_ITEM> firstByKey;
    std::vector<OP5_ITEM> doomed;
    std::set<OP5_ITEM> doomedSet;
    const auto visit = [&](OP5_ITEM owner) {
        for (OP5_ITEM entry : ExportItems::children(owner, TID_REFERENCE)) {
            const auto rid = cleanupRid(entry);
            if (!rid || ExportItems::number<uint16_t>(entry, VID_REF) != TID_OUTPUT)
                continue;
            OP5_ITEM target = ExportItems::reference(owner, *rid);
            if (!target || !cleanupIsAutomatic(target))
                continue;
            const auto [known, added] = firstByKey.emplace(automaticOutputKey(target), target);
            if (added || known->second == target)
                continue;
            // The kept output never goes, even when the chain leads back to it.
            std::set<OP5_ITEM> met;
            for (OP5_ITEM chain = target; chain && cleanupIsAutomatic(chain) && chain != known->second &&
                                          met.insert(chain).second;
                 chain = ExportItems::reference(chain, 1))
                if (doomedSet.insert(chain).second)
                    doomed.push_back(chain);
            OP5_createReference(owner, *rid, VID_NAME, known->second);
        }
    };
    for (OP5_ITEM output : ExportItems::children(exportItem_, TID_OUTPUT))
        visit(output);
    for (OP5_ITEM page : ExportItems::children(exportItem_, TID_SCREEN_PAGES))
        for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE))
            visit(gauge);
    for (OP5_ITEM output : doomed)
        OP5_deleteItem(output);
}

void SetupBinaryExporter::removeInvalidOutputs()
{
    for (bool removed = true; removed;) {
        removed = false;
        for (OP5_ITEM output : ExportItems::children(exportItem_, TID_OUTPUT)) {
            OP5_ITEM source = ExportItems::reference(output, 65);
            if (!source || ExportItems::tidOf(source) != TID_MATHS)
                continue;
            const auto entries = ExportItems::children(output, TID_REFERENCE);
            const bool broken = std::any_of(entries.begin(), entries.end(), [&](OP5_ITEM entry) {
                const auto rid = cleanupRid(entry);
                return rid && *rid >= 1 && *rid <= 64 && !ExportItems::reference(output, *rid);
            });
            if (!broken)
                continue;
            post(Level::Warning, zarn::String(zarn::translate("Setup export: Removed invalid output: ")) +
                                     Opalite5::getStringValue(output, VID_NAME));
            OP5_deleteItem(output);
            removed = true;
        }
    }
}

void SetupBinaryExporter::fixupSensors()
{
    for (OP5_ITEM output : ExportItems::children(exportItem_, TID_OUTPUT)) {
        OP5_ITEM library = ExportItems::firstChild(output, TID_SENSOR_LIBRARY);
        if (!ExportItems::isAttached(library))
            continue;
        const auto tid = ExportItems::number<uint16_t>(library, VID_REF);
        const auto definitions = tid ? ExportItems::children(library, *tid) : std::vector<OP5_ITEM>{};
        if (definitions.empty())
            continue;
        OP5_ITEM definition = definitions.front();
        if (OP5_hasValue(definition, VID_UUID_STR)) {
            const std::string uuid = ExportItems::utf8(definition, VID_UUID_STR);
            const auto present = ExportItems::children(exportItem_, *tid);
            if (std::any_of(present.begin(), present.end(),
                            [&](OP5_ITEM item) { return ExportItems::utf8(item, VID_UUID_STR) == uuid; }))
                continue;
        }
        OP5_copyItem(definition, exportItem_);
    }
}

void SetupBinaryExporter::cleanupScreens()
{
    const auto pages = ExportItems::children(exportItem_, TID_SCREEN_PAGES);
    for (OP5_ITEM page : pages) {
        const auto id = ExportItems::number<uint16_t>(page, VID_IDNUM);
        if (cleanupByte(page, VID_ENABLED, 1) == 0) {
            post(Level::Info, zarn::translate("Setup export: Disabling screen: %0").argULong(id.value_or(0)));
            ExportItems::deleteItems(ExportItems::children(page, TID_GAUGE));
            ExportItems::deleteItems(ExportItems::children(page, TID_KEYPAD_EVENT));
        } else if (id == 0x7fff) {
            std::vector<OP5_ITEM> unused;
            for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
                if (cleanupByte(gauge, VID_ITEM_IN_USE, 0) != 0)
                    continue;
                post(Level::Warning,
                     zarn::String(u"Setup export: Removed unused gauge: ") + Opalite5::getStringValue(gauge, VID_NAME));
                unused.push_back(gauge);
            }
            ExportItems::deleteItems(unused);
        } else {
            for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE))
                for (OP5_ITEM entry : ExportItems::children(gauge, TID_REFERENCE)) {
                    const auto rid = cleanupRid(entry);
                    if (!rid || !(*rid == 66 || (*rid >= 1 && *rid <= 64)) || ExportItems::reference(gauge, *rid))
                        continue;
                    zarn::String name = Opalite5::getStringValue(entry, VID_NAME);
                    if (name.empty())
                        name = Opalite5::getStringValue(entry, VID_UUID_STR);
                    post(Level::Warning, zarn::String(u"Setup export: Removed invalid output reference: ") + name);
                    OP5_ITEM parent = OP5_getParent(gauge);
                    const int32_t pageId = ExportItems::tidOf(parent) == TID_SCREEN_PAGES
                                               ? ExportItems::number<uint16_t>(parent, VID_IDNUM).value_or(0)
                                               : -1;
                    post(Level::Warning, zarn::translate("Referenced on page %0, gauge %1: \"%2\"")
                                             .arg(pageId)
                                             .arg(cleanupPosition(gauge))
                                             .arg(Opalite5::getStringValue(gauge, VID_NAME)));
                    OP5_deleteItem(entry);
                }
        }
        std::vector<OP5_ITEM> disabled;
        for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
            if (cleanupByte(gauge, VID_ENABLED, 1) != 0)
                continue;
            post(Level::Info,
                 zarn::String(u"Setup export: Removed disabled gauge: ") + Opalite5::getStringValue(gauge, VID_NAME));
            disabled.push_back(gauge);
        }
        ExportItems::deleteItems(disabled);
    }
    if (ExportItems::number<uint16_t>(exportItem_, VID_DISPLAY_TYPE) != 8)
        return;
    std::vector<uint16_t> enabled;
    std::vector<uint16_t> firstFour;
    for (OP5_ITEM page : pages) {
        const uint16_t id = ExportItems::number<uint16_t>(page, VID_IDNUM).value_or(0);
        if (id == 0 || cleanupByte(page, VID_ENABLED, 1) == 0)
            continue;
        enabled.push_back(id);
        if (id <= 4)
            firstFour.push_back(id);
    }
    std::sort(enabled.begin(), enabled.end());
    std::sort(firstFour.begin(), firstFour.end());
    if (firstFour.empty())
        return;
    for (OP5_ITEM page : pages)
        for (OP5_ITEM event : ExportItems::children(page, TID_KEYPAD_EVENT)) {
            if (cleanupByte(event, VID_EVENT_TYPE, 0) != 6)
                continue;
            const uint16_t target = ExportItems::number<uint16_t>(event, VID_COUNT).value_or(0);
            if (target == 0 || std::binary_search(enabled.begin(), enabled.end(), target))
                continue;
            const auto above = std::lower_bound(firstFour.begin(), firstFour.end(), target);
            const uint16_t page = above != firstFour.end() ? *above : firstFour.front();
            OP5_setValue(event, VID_COUNT, &page, sizeof page);
        }
}


size_t SetupBinaryExporter::channelsCertainlyReferenced() const
{
    if (!exportItem_ || locked_)
        return 0;
    return boundChannels(StoreTree(session_.root()), exportItem_, options_.logging);
}

std::optional<size_t> SetupBinaryExporter::channelsCertainlyReferencedInFile() const
{
    const std::u16string path(options_.sourcePath);
    const std::unique_ptr<op5::FileOutline> outline = op5::FileOutline::read(path.c_str());
    if (!outline)
        return std::nullopt;
    // As open() finds what to export; a locked setup is not counted.
    const OutlineTree tree(*outline);
    OutlineTree::Item exportItem = nullptr;
    for (OutlineTree::Item item : tree.children(tree.root(), EQUIP_VX24)) {
        exportItem = item;
        break;
    }
    if (!exportItem)
        return std::nullopt;
    try {
        return boundChannels(tree, exportItem, options_.logging);
    } catch (const OutlineTree::Unknown&) {
        return std::nullopt;
    }
}
