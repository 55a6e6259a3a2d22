/*
 * Builds the binary setup file of a display in memory from an opalite5 session, then writes it out
 * in one go. The body is a tree of length-prefixed records with tagged fields: header counts,
 * connections, backups and screens, then the table of referenced items. Writing the screens lists
 * the outputs they use and leaves index placeholders; collectReferences then completes the table,
 * its records are written, and the placeholders are patched. Font tables follow the body, and
 * their file positions are patched into the earlier font address fields. All steps append to one
 * shared buffer, so their order is the file layout, and one writer serves one build.
 */
#include <export/writer/SetupFileWriter.h>

#include <export/texts/DeviceText.h>
#include <export/texts/ExportItems.h>
#include <export/texts/TextConversion.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"
#include "zarn/os/Files.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace {

// Exactly 16 bytes with no terminating NUL. The 3.01 tag covers the first 10 bytes, so copying it
// over the start keeps the " file" and 0x1A behind it.
constexpr char kSetupFileTag[16] = {'V', 'X', '9', '9', ' ', 'v', '3', '.', '0', '0', ' ', 'f', 'i', 'l', 'e', 0x1A};
constexpr char kSetupFileTagV301[10] = {'V', 'X', '9', '9', ' ', 'v', '3', '.', '0', '1'};

// Slot 65 of an output names its source, and the type stored with that entry decides how the
// output is written. Slot 66 of a keypad event holds its target. Slot 70 is left out of the
// generic references.
constexpr uint16_t kWriterSourceSlot = 65;
constexpr uint16_t kWriterEventSlot = 66;
constexpr uint16_t kWriterIgnoredSlot = 70;
// Two different marks for an index that leads nowhere: 0x7fff stays in a placeholder field without
// a listed target, 0xffff goes into an indexed field whose slot is empty.
constexpr uint16_t kWriterUnresolved = 0x7fff;
constexpr uint16_t kWriterMissing = 0xffff;
constexpr uint8_t kWriterDefaultConnection = 3;

constexpr uint16_t kWriterFlagsKind = 13;
constexpr uint16_t kWriterBitmapKind = 17;

// Stored colour values and the device tags that replace them.
constexpr uint16_t kWriterColourTags[][2] = {
    {10001, 1043}, {10002, 1033}, {10003, 1032}, {10004, 1034}, {10005, 1060}, {10006, 1061},
};

// Kinds whose sources are written as a CAN code with a port. Kinds 0, 3, 5 and 255 fall outside
// and are handled by the callers.
bool writerIsCanKind(uint8_t kind) noexcept
{
    return kind == 1 || kind == 2 || kind == 4 || kind == 6 || kind == 7 || kind == 8;
}

// Lengths and addresses in the file are 32 bits wide, so a larger position throws instead of
// wrapping into a wrong one.
uint32_t writerPosition(size_t position)
{
    if (position > std::numeric_limits<uint32_t>::max())
        throw std::domain_error("File position truncation.");
    return static_cast<uint32_t>(position);
}

} // namespace

struct SetupFileWriter::Impl {
    // The handle is used but not closed here, so the session has to outlive the writer.
    OP5_SESSION session;
    SetupBinaryOptions options;
    OP5_ITEM display = nullptr;
    std::optional<CustomCodePage> codePage;
    // The file image. Positions kept for later patching are offsets into it, not pointers, because
    // the vector reallocates as it grows.
    std::vector<uint8_t> out;
    // Scratch buffer that readValue overwrites on each call; use its bytes before reading another
    // value.
    std::vector<uint8_t> value;
    // Runs parallel to connections: kinds[i] is the kind of connections[i], and connectionKind
    // looks it up by the position of an item's parent.
    std::vector<uint8_t> kinds;
    std::vector<OP5_ITEM> connections;
    // The four parts of the reference table. Their records are numbered through in this order, so
    // recordNumber, the writing loops in build and outputBase must all agree on it.
    ItemTable sources, flags, others, outputs;

    struct Placeholder {
        size_t position;
        OP5_ITEM target;
    };
    // Index fields written before the table was complete. The position is that of the 16-bit value
    // behind the tag, and a null target keeps the unresolved mark.
    std::vector<Placeholder> placeholders;
    struct FontAddress {
        size_t position;
        uint32_t table;
    };
    // Font address fields that still hold the number of a font table; build overwrites each with
    // the file position at which that table ends up.
    std::vector<FontAddress> fontAddresses;
    // Every reference the file names is met several times (listing,
    // numbering, writing): resolved by name once, then by handle.
    boost::unordered_flat_map<std::pair<OP5_ITEM, uint16_t>, OP5_ITEM> resolved;

    // Bits that can be combined: screens convert colours only, gauges and their groups convert
    // colours and font addresses.
    enum Convert : unsigned { kNone = 0, kColours = 1, kFontAddresses = 2 };

    Impl(OP5_SESSION s, SetupBinaryOptions o) : session(s), options(std::move(o)) {}

    // --- bytes ---
    void put8(uint8_t v) { out.push_back(v); }
    // Low byte first whatever the host order, so 0x1234 goes out as 34 12.
    void put16(uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    void put32(uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    }
    void putBytes(const void* bytes, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        out.insert(out.end(), p, p + count);
    }
    // Overwrites bytes that are already in the buffer and does not extend it, so the field must
    // have been written with its full width before.
    void patch16(size_t position, uint16_t v)
    {
        out[position] = static_cast<uint8_t>(v);
        out[position + 1] = static_cast<uint8_t>(v >> 8);
    }
    void patch32(size_t position, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[position + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Reserves the four length bytes and returns their position, which has to be handed to
    // closeRecord. Records may nest, as each caller keeps its own start.
    size_t openRecord()
    {
        const size_t start = out.size();
        writerPosition(start);
        put32(0);
        return start;
    }
    // The length leaves out its own four bytes: a record opened at 100 and ending at 150 stores
    // 46.
    void closeRecord(size_t start) { patch32(start, writerPosition(out.size() - start - 4)); }

    // A count in a 16-bit field: refuse what would wrap.
    static uint16_t count16(size_t count, const char16_t* what)
    {
        // The count is clamped for the message alone, since the argument there is 32 bits wide.
        if (count > std::numeric_limits<uint16_t>::max())
            throw zarn::Exception(zarn::FormatArg(u"The setup has too many %0 for the device file: %1 (at most 65535).")
                                      .arg(what)
                                      .argULong(static_cast<uint32_t>(std::min<size_t>(count, UINT32_MAX))));
        return static_cast<uint16_t>(count);
    }

    // The one-byte port of a CAN connection: its position plus 1.
    static uint8_t canPort(int32_t position)
    {
        // A negative position counts as 0 and gives port 1. Position 254 gives 255, the last port
        // that fits, and 255 is refused.
        const int32_t port = std::max(position, 0) + 1;
        if (port > std::numeric_limits<uint8_t>::max())
            throw zarn::Exception(zarn::FormatArg(u"The setup has too many %0 for the device file: %1 (at most 255).")
                                      .arg(u"CAN connections")
                                      .arg(port));
        return static_cast<uint8_t>(port);
    }

    // --- texts ---
    bool preConverted(OP5_ITEM item, uint16_t vid) const
    {
        return options.convertedTexts && options.convertedTexts->wasConverted(item, vid);
    }

    // Returns the text in device characters without its NUL; putText adds that. Texts already
    // converted are copied as stored, up to the first NUL if there is one, because converting them
    // a second time would garble them.
    std::string deviceText(OP5_ITEM item, uint16_t vid, bool longText)
    {
        readValue(item, vid);
        if (preConverted(item, vid)) {
            const auto* nul = static_cast<const uint8_t*>(std::memchr(value.data(), 0, value.size()));
            return std::string(reinterpret_cast<const char*>(value.data()),
                               nul ? static_cast<size_t>(nul - value.data()) : value.size());
        }
        const CustomCodePage* page = codePage ? &*codePage : nullptr;
        // Long texts are fetched as UTF-16 and encoded from code points, whereas short ones are
        // converted straight from the stored bytes in the scratch buffer.
        if (longText) {
            std::u16string text;
            Opalite5::getUtf16(item, vid, text);
            return DeviceText::encode(DeviceText::codePointsFromUtf16(text), page);
        }
        return DeviceText::convertStored(value.data(), value.size(), page);
    }

    // The text with its NUL behind a count of maxBytes at most; a longer text
    // is cut (one byte per device character, so any cut is between characters).
    void putText(OP5_ITEM item, uint16_t vid, bool longText)
    {
        // The limit includes the NUL. A short text of 300 characters is cut to 254 and stored with
        // the count 255; a long one keeps at most 65534 characters. A cut is reported through the
        // warning callback if there is one and does not stop the build.
        std::string text = deviceText(item, vid, longText);
        const size_t maxBytes = longText ? 0xffff : 0xff;
        if (text.size() + 1 > maxBytes) {
            text.resize(maxBytes - 1);
            if (options.warn)
                options.warn(zarn::FormatArg(u"A text of '%0' is too long for the display and was cut to %1 characters.")
                                 .argCString(ExportItems::utf8(item, VID_NAME).c_str())
                                 .argULong(static_cast<uint32_t>(text.size())));
        }
        if (longText)
            put16(static_cast<uint16_t>(text.size() + 1));
        else
            put8(static_cast<uint8_t>(text.size() + 1));
        putBytes(text.data(), text.size());
        put8(0);
    }

    // --- values ---
    void readValue(OP5_ITEM item, uint16_t vid)
    {
        // The buffer is sized first and then resized to what the read reports, so no stale bytes
        // of an earlier value are left at the end.
        value.resize(OP5_getValueSize(item, vid));
        if (!value.empty())
            value.resize(OP5_getValue(item, vid, value.data(), static_cast<uint32_t>(value.size())));
    }

    // One value's encoding, without its tag.
    void putValue(OP5_ITEM item, uint16_t vid)
    {
        // These three hold binary data. They are tested first so that they bypass the text path,
        // where a conversion or a cut at a NUL would destroy them.
        const bool raw = vid == VID_DATA || vid == VID_RAW_MD5 || vid == VID_SHA_DIGEST;
        const bool variable = OP5_isVariableSize(vid) || OP5_isLongVariableSize(vid);
        if (!raw && variable && op5::isTextVid(vid))
            return putText(item, vid, false);
        // Values 4000 and 4001 are long texts by type, yet go out as their stored bytes, without
        // conversion and without a count added here.
        if (!raw && variable && op5::isLongTextVid(vid) && vid != 4000 && vid != 4001)
            return putText(item, vid, true);
        readValue(item, vid);
        putBytes(value.data(), value.size());
    }

    // Writes the tag and the value, replacing both where a conversion applies. With kColours,
    // stored value 10001 goes out under tag 1043 as a 16-bit RGB565 colour, and an unreadable
    // colour becomes 0. Without that bit the same value keeps its own tag and bytes.
    void putField(OP5_ITEM item, uint16_t vid, unsigned convert)
    {
        if (convert & kColours) {
            for (const auto& [stored, tag] : kWriterColourTags) {
                if (vid == stored) {
                    put16(tag);
                    put16(rgb565(ExportItems::number<uint32_t>(item, vid).value_or(0)));
                    return;
                }
            }
        }
        // The position is noted after the tag is out, so it points at the four value bytes. The
        // table number is written there for now and stays if no font table has that number.
        if ((convert & kFontAddresses) && vid == VID_FONT_ADDR) {
            put16(vid);
            const uint32_t table = ExportItems::number<uint32_t>(item, vid).value_or(0);
            fontAddresses.push_back({out.size(), table});
            put32(table);
            return;
        }
        put16(vid);
        putValue(item, vid);
    }

    // Works on a copy of the item's value list and keeps its order, so the fields appear as the
    // store lists them.
    std::vector<uint16_t> valuesExcept(OP5_ITEM item, std::initializer_list<uint16_t> excluded, bool dropLongTexts)
    {
        std::vector<uint16_t> vids = Opalite5::valueList(item);
        std::erase_if(vids, [&](uint16_t vid) {
            return (dropLongTexts && op5::isLongTextVid(vid)) ||
                   std::find(excluded.begin(), excluded.end(), vid) != excluded.end();
        });
        return vids;
    }
    void putValues(OP5_ITEM item, unsigned convert = kNone)
    {
        for (uint16_t vid : Opalite5::valueList(item))
            putField(item, vid, convert);
    }
    // Unlike putValues, this also drops all long texts, so a caller that needs one must write it
    // separately.
    void putValuesExcept(OP5_ITEM item, std::initializer_list<uint16_t> excluded, unsigned convert = kNone)
    {
        for (uint16_t vid : valuesExcept(item, excluded, true))
            putField(item, vid, convert);
    }

    // A value the layout always carries: the tag, then the value or, when the
    // item lacks it, an empty text or zero bytes.
    void putRequired(OP5_ITEM item, uint16_t vid)
    {
        put16(vid);
        if (OP5_hasValue(item, vid))
            return putValue(item, vid);
        // An empty text is the count 1 followed by its NUL, the same two bytes putText gives for
        // an empty string.
        if (op5::isTextVid(vid)) {
            put8(1);
            put8(0);
        } else {
            for (uint32_t i = 0; i < op5::vidSize(vid); ++i)
                put8(0);
        }
    }

    // --- references ---
    // The attached target of the owner's reference in the slot; the build
    // reads the setup without changing it.
    OP5_ITEM reference(OP5_ITEM owner, uint16_t rid)
    {
        // A failed lookup is remembered as null too, so an empty slot is searched once. Nothing
        // may insert into this map between the emplace and the assignment, because growth
        // invalidates the iterator.
        const auto [at, added] = resolved.try_emplace({owner, rid}, nullptr);
        if (added)
            at->second = ExportItems::reference(owner, rid);
        return at->second;
    }

    // The name wins over the file name. An entry with neither gives nullopt, and the callers then
    // skip its reference field altogether.
    static std::optional<uint16_t> nameVid(OP5_ITEM entry)
    {
        if (OP5_hasValue(entry, VID_NAME))
            return VID_NAME;
        if (OP5_hasValue(entry, VID_FILE_NAME))
            return VID_FILE_NAME;
        return std::nullopt;
    }

    // With 3 sources and 2 flag sets, the second item of others has number 3 + 2 + 1 = 6. A number
    // holds only once the tables are complete, since a later source would shift everything behind
    // it. Returns -1 for an item in none of them.
    int32_t recordNumber(OP5_ITEM item) const
    {
        int32_t base = 0;
        for (const ItemTable* table : {&sources, &flags, &others, &outputs}) {
            const int32_t at = table->indexOf(item);
            if (at >= 0)
                return base + at;
            base += static_cast<int32_t>(table->size());
        }
        return -1;
    }

    // The outputs an output refers to, in child order.
    std::vector<OP5_ITEM> referencedOutputs(OP5_ITEM output)
    {
        std::vector<OP5_ITEM> targets;
        // Other item types can be listed as outputs as well, but they count as using nothing, so
        // their references are not followed.
        if (ExportItems::tidOf(output) != TID_OUTPUT)
            return targets;
        for (OP5_ITEM entry : ExportItems::children(output, TID_REFERENCE)) {
            const auto rid = ExportItems::number<uint16_t>(entry, VID_RID);
            if (!rid || ExportItems::number<uint16_t>(entry, VID_REF) != TID_OUTPUT)
                continue;
            if (OP5_ITEM target = reference(output, *rid))
                targets.push_back(target);
        }
        return targets;
    }

    // Lists an item as an output after every output it uses. Outputs that use
    // each other in a cycle are each listed once: an output being listed is
    // not entered again.
    int32_t addOutput(OP5_ITEM item)
    {
        if (const int32_t at = outputs.indexOf(item); at >= 0)
            return at;
        // One level of the depth-first walk: the item, the outputs it uses and the next of them to
        // look at. An explicit stack keeps long chains of outputs off the call stack.
        struct Frame {
            OP5_ITEM item;
            std::vector<OP5_ITEM> uses;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        std::unordered_set<OP5_ITEM> open{item};
        stack.push_back({item, referencedOutputs(item)});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.uses.size()) {
                // The index moves on before the push, because growing the stack invalidates the
                // reference to the top frame; the next round fetches it again.
                OP5_ITEM used = top.uses[top.next++];
                if (outputs.indexOf(used) < 0 && open.insert(used).second)
                    stack.push_back({used, referencedOutputs(used)});
                continue;
            }
            // Reached once everything the item uses has been handled. If A uses B and C, and B
            // uses C, the order is C, B, A. If A and B use each other and A is added first, B is
            // listed before A.
            outputs.add(top.item);
            stack.pop_back();
        }
        return outputs.indexOf(item);
    }

    // The reference field of a gauge, group or keypad event: the index is
    // filled in once the table is complete.
    void putPlaceholderField(OP5_ITEM entry, uint16_t nameTag, OP5_ITEM target)
    {
        put16(VID_STR_REF);
        putValue(entry, nameTag);
        put16(VID_REF_INDEX);
        if (target)
            addOutput(target);
        // Taken after the index tag, so that the patch hits the two value bytes and not the tag.
        placeholders.push_back({out.size(), target});
        put16(kWriterUnresolved);
    }

    // The reference field of a table record: the index of the owner's target
    // in the slot; 0xffff when nothing is there, no index when the target is
    // not in the table.
    void putIndexedField(OP5_ITEM entry, uint16_t nameTag, OP5_ITEM owner, uint16_t slot, uint16_t rid)
    {
        put16(VID_STR_REF);
        putValue(entry, nameTag);
        OP5_ITEM target = reference(owner, slot);
        // An empty slot becomes -2 to keep it apart from the -1 of a target outside the table: the
        // first writes 0xffff, the second leaves out the index field.
        const int32_t number = target ? recordNumber(target) : -2;
        if (number != -1) {
            put16(VID_REF_INDEX);
            put16(number < 0 ? kWriterMissing : static_cast<uint16_t>(number));
        }
        put16(VID_RID);
        put16(rid);
    }

    // Reference entries that carry a slot, in ascending slot order (equal
    // slots in store order).
    static std::vector<std::pair<uint16_t, OP5_ITEM>> slotEntries(OP5_ITEM owner)
    {
        std::vector<std::pair<uint16_t, OP5_ITEM>> entries;
        for (OP5_ITEM entry : ExportItems::children(owner, TID_REFERENCE))
            if (const auto rid = ExportItems::number<uint16_t>(entry, VID_RID))
                entries.emplace_back(*rid, entry);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return entries;
    }

    // --- sections ---
    void writeConnections()
    {
        // Without connections a single default one is written, matching the count of 1 in the file
        // header. The length 5 is the tag (2), the kind (1) and the end tag (2); it must change if
        // fields are added here.
        if (connections.empty()) {
            put32(5);
            put16(VID_CONNECTION);
            put8(kWriterDefaultConnection);
            put16(0);
            return;
        }
        for (OP5_ITEM connection : connections) {
            const size_t record = openRecord();
            putValues(connection);
            put16(0);
            closeRecord(record);
        }
    }

    // Only the name of a backup goes out. One without a name still gets a record, holding just the
    // end tag, so the records match the count in the header.
    void writeBackups(const std::vector<OP5_ITEM>& backups)
    {
        for (OP5_ITEM backup : backups) {
            const size_t record = openRecord();
            if (OP5_hasValue(backup, VID_NAME))
                putField(backup, VID_NAME, kNone);
            put16(0);
            closeRecord(record);
        }
    }

    void writeGauge(OP5_ITEM gauge)
    {
        const size_t record = openRecord();
        if (OP5_hasValue(gauge, VID_GAUGE))
            putField(gauge, VID_GAUGE, kNone);
        // The rate is kept out of the gauge's own values and repeated behind each of its
        // references instead, with 0 when the gauge has none.
        const uint8_t rate = ExportItems::number<uint8_t>(gauge, VID_REL_RATE).value_or(0);
        putValuesExcept(gauge, {VID_NAME, VID_REL_RATE, VID_GAUGE}, kColours | kFontAddresses);

        const std::vector<OP5_ITEM> groups = ExportItems::children(gauge, TID_GROUP);
        if (!groups.empty()) {
            put16(VID_COUNT);
            put16(count16(groups.size(), u"groups on a gauge"));
            // Each group writes its values, then at most one reference. The entry in the group
            // supplies only the name; the target is the one in slot 1 of the gauge, and the number
            // written is the group's position counted from 1. A group without an attached entry
            // still counts.
            for (size_t position = 0; position < groups.size(); ++position) {
                OP5_ITEM group = groups[position];
                putValuesExcept(group, {VID_NAME}, kColours | kFontAddresses);
                OP5_ITEM entry = ExportItems::firstChild(group, TID_REFERENCE);
                if (!ExportItems::isAttached(entry))
                    continue;
                if (const auto tag = nameVid(entry)) {
                    putPlaceholderField(entry, *tag, reference(gauge, 1));
                    put16(VID_RID);
                    put16(count16(position + 1, u"groups on a gauge"));
                    put16(VID_REL_RATE);
                    put8(rate);
                }
            }
        }
        // The gauge's own references follow the groups, by ascending slot. Here the slot supplies
        // both the target and the number written.
        for (const auto& [rid, entry] : slotEntries(gauge)) {
            const auto tag = nameVid(entry);
            if (!tag)
                continue;
            putPlaceholderField(entry, *tag, reference(gauge, rid));
            put16(VID_RID);
            put16(rid);
            put16(VID_REL_RATE);
            put8(rate);
        }
        put16(0);
        closeRecord(record);
    }

    void writeKeypadEvent(OP5_ITEM event)
    {
        const size_t record = openRecord();
        // Only the first reference of the event is used. Its target is looked up under slot 66,
        // but the number written is the one the entry carries, or 0. The reference goes out ahead
        // of the event's values.
        OP5_ITEM entry = ExportItems::firstChild(event, TID_REFERENCE);
        if (ExportItems::isAttached(entry)) {
            if (const auto tag = nameVid(entry)) {
                putPlaceholderField(entry, *tag, reference(event, kWriterEventSlot));
                put16(VID_RID);
                put16(ExportItems::number<uint16_t>(entry, VID_RID).value_or(0));
            }
        }
        putValuesExcept(event, {VID_NAME});
        put16(0);
        closeRecord(record);
    }

    void writePage(OP5_ITEM page)
    {
        const std::vector<OP5_ITEM> gauges = ExportItems::children(page, TID_GAUGE);
        std::vector<OP5_ITEM> events = ExportItems::children(page, TID_KEYPAD_EVENT);
        std::vector<std::pair<uint16_t, OP5_ITEM>> ordered;
        // An event without a priority takes its position instead. With priorities none, 5 and
        // none, the keys are 0, 5 and 2, so the third event is written before the second; equal
        // keys keep the child order.
        for (size_t position = 0; position < events.size(); ++position)
            ordered.emplace_back(ExportItems::number<uint16_t>(events[position], VID_PRIORITY)
                                     .value_or(static_cast<uint16_t>(position)),
                                 events[position]);
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

        const size_t record = openRecord();
        // The counts come first so that a reader knows how many nested records follow. The end tag
        // closes only the screen's own fields; the gauge and event records lie behind it, still
        // within the length of the screen's record.
        put16(TID_GAUGE);
        put16(count16(gauges.size(), u"gauges on a screen"));
        put16(TID_KEYPAD_EVENT);
        put16(count16(events.size(), u"keypad events on a screen"));
        putValues(page, kColours);
        put16(0);
        for (OP5_ITEM gauge : gauges)
            writeGauge(gauge);
        for (const auto& [priority, event] : ordered)
            writeKeypadEvent(event);
        closeRecord(record);
    }

    // --- the reference table ---
    void addToTable(uint16_t refTid, uint16_t rid, OP5_ITEM target)
    {
        if (!target)
            return;
        switch (refTid) {
        case TID_OUTPUT: addOutput(target); break;
        case TID_SOURCE: sources.add(target); break;
        case TID_FLAGS: flags.add(target); break;
        default:
            if (rid != kWriterIgnoredSlot)
                others.add(target);
            break;
        }
    }

    // Slots are resolved on the group, not on the output that holds it. Entries without a slot or
    // type, or of a type other than output or source, are passed over.
    void addGroupReferences(OP5_ITEM output)
    {
        for (OP5_ITEM group : ExportItems::children(output, TID_GROUP)) {
            for (OP5_ITEM entry : ExportItems::children(group, TID_REFERENCE)) {
                const auto rid = ExportItems::number<uint16_t>(entry, VID_RID);
                const auto ref = ExportItems::number<uint16_t>(entry, VID_REF);
                if (!rid || !ref || (*ref != TID_OUTPUT && *ref != TID_SOURCE))
                    continue;
                addToTable(*ref, *rid, reference(group, *rid));
            }
        }
    }

    // Completes the tables from the outputs the screens have listed. Outputs found on the way are
    // appended and visited in their turn, so references are followed to any depth. It must run
    // before the first table record is written, since each index depends on the final sizes.
    void collectReferences()
    {
        // The list grows while it is walked: index, not iterator.
        for (size_t i = 0; i < outputs.size(); ++i) {
            OP5_ITEM output = outputs.items()[i];
            std::optional<uint16_t> sourceType;
            const std::vector<OP5_ITEM> entries = ExportItems::children(output, TID_REFERENCE);
            // The source type is needed before the entries are handled, and the source entry may
            // stand anywhere among them, hence the separate pass. If slot 65 occurs twice, the
            // last entry decides.
            for (OP5_ITEM entry : entries)
                if (ExportItems::number<uint16_t>(entry, VID_RID) == kWriterSourceSlot)
                    sourceType = ExportItems::number<uint16_t>(entry, VID_REF);
            const bool stringSource = sourceType == TID_ERROR_STRING || sourceType == TID_COMSTR;
            for (OP5_ITEM entry : entries) {
                const auto rid = ExportItems::number<uint16_t>(entry, VID_RID);
                const auto ref = ExportItems::number<uint16_t>(entry, VID_REF);
                if (!rid || !ref)
                    continue;
                // The source itself is not listed, because writeOutput puts its contents into the
                // output's own record. Outputs with an error string or COMSTR source list none of
                // their direct references either: the former take those of their groups, the
                // latter stop at the COMSTR entry.
                if (*rid == kWriterSourceSlot || stringSource) {
                    if (*ref == TID_COMSTR)
                        break;
                    if (*ref == TID_ERROR_STRING || *ref == TID_CAN_OUTPUT_SSR || *ref == TID_PQT1_TEXT_SSR)
                        addGroupReferences(output);
                    continue;
                }
                addToTable(*ref, *rid, reference(output, *rid));
            }
        }
    }

    uint8_t connectionKind(OP5_ITEM item) const
    {
        // An item without a parent, or no item at all, leaves the index at -1 and so gets the
        // default kind 3.
        OP5_ITEM parent = item ? OP5_getParent(item) : nullptr;
        int32_t index = -1;
        if (parent)
            OP5_getTid(parent, &index);
        // A parent that is no connection of the display counts as the
        // default kind.
        if (index < 0 || static_cast<size_t>(index) >= kinds.size())
            return kWriterDefaultConnection;
        return kinds[static_cast<size_t>(index)];
    }

    void putCanDefinition(OP5_ITEM item, uint8_t port)
    {
        // A stored code of exactly two bytes is the short form and goes out with its bytes
        // swapped; any other size, including a missing value, selects the extended form, with 0 if
        // no extended code can be read.
        const std::vector<uint8_t> can = ExportItems::bytes(item, VID_CAN_OUTPUT);
        const bool shortCode = can.size() == 2;
        if (shortCode) {
            put16(VID_CANCODE);
            put8(can[1]);
            put8(can[0]);
        } else {
            put16(VID_EXT_CAN_CODE);
            putExtendedCan(ExportItems::number<uint32_t>(item, VID_EXT_CAN_OUTPUT).value_or(0));
        }
        put16(VID_CAN_PORT);
        put8(port);
        // VID_CANCODE is skipped only in the short form, where it has just been written; the tag
        // would otherwise appear twice.
        for (uint16_t vid : valuesExcept(item, {VID_NAME, VID_CAN_OUTPUT, VID_EXT_CAN_CODE}, true))
            if (!(shortCode && vid == VID_CANCODE))
                putField(item, vid, kNone);
    }

    // Swaps the bytes within each 16-bit half but keeps the high half last: 0x11223344 goes out as
    // 33 44 11 22.
    void putExtendedCan(uint32_t v)
    {
        put8(static_cast<uint8_t>(v >> 8));
        put8(static_cast<uint8_t>(v));
        put8(static_cast<uint8_t>(v >> 24));
        put8(static_cast<uint8_t>(v >> 16));
    }

    void writeSource(OP5_ITEM source)
    {
        const size_t record = openRecord();
        const uint8_t kind = connectionKind(source);
        OP5_ITEM parent = OP5_getParent(source);
        int32_t parentIndex = 0;
        const uint16_t parentTid = parent ? OP5_getTid(parent, &parentIndex) : 0;
        // The type follows from the kind of the connection the source belongs to: 51 for kind 255,
        // 19 for the CAN kinds, the parent's own type for kind 0 and 3 for the rest.
        uint16_t type = 3;
        if (kind == 0)
            type = parentTid;
        else if (kind == 255)
            type = 51;
        else if (writerIsCanKind(kind))
            type = 19;
        put16(VID_OUTPUT_TYPE);
        put16(type);
        putRequired(source, VID_NAME);
        // A CAN source is identified by its code and port, the port being the parent's position
        // plus 1; other sources outside kind 0 carry an id number, written as zeros if missing.
        if (writerIsCanKind(kind))
            putCanDefinition(source, canPort(parentIndex));
        else if (kind != 0)
            putRequired(source, VID_IDNUM);
        put16(0);
        closeRecord(record);
    }

    // Both fields are always present, so an item without flags yields zero bytes and the record
    // keeps its layout.
    void writeFlagSet(OP5_ITEM item)
    {
        const size_t record = openRecord();
        put16(VID_OUTPUT_TYPE);
        put16(kWriterFlagsKind);
        putRequired(item, VID_NAME);
        putRequired(item, VID_STATUS_FLAGS);
        put16(0);
        closeRecord(record);
    }

    void writeOther(OP5_ITEM item)
    {
        const size_t record = openRecord();
        put16(VID_OUTPUT_TYPE);
        put16(kindCode(ExportItems::tidOf(item)));
        for (uint16_t vid : Opalite5::valueList(item)) {
            // The file name goes out under the name tag. Long texts are kept here, unlike in the
            // records that use putValuesExcept.
            if (vid == VID_FILE_NAME) {
                put16(VID_NAME);
                putValue(item, vid);
            } else {
                putField(item, vid, kNone);
            }
        }
        put16(0);
        closeRecord(record);
    }

    void writeOutputValues(OP5_ITEM output)
    {
        // Name and type are left out because writeOutput has already written them.
        for (uint16_t vid : valuesExcept(output, {VID_NAME, VID_OUTPUT_TYPE}, true)) {
            if (vid == VID_CAN_OUTPUT) {
                const std::vector<uint8_t> can = ExportItems::bytes(output, vid);
                put16(vid);
                // The CAN bytes are reversed, so a stored 12 34 goes out as 34 12, the same order
                // putCanDefinition gives a short code.
                for (auto b = can.rbegin(); b != can.rend(); ++b)
                    put8(*b);
            } else if (vid == VID_EXT_CAN_OUTPUT) {
                put16(vid);
                putExtendedCan(ExportItems::number<uint32_t>(output, vid).value_or(0));
            } else {
                putField(output, vid, kNone);
            }
        }
    }

    void writeFunctionTable(OP5_ITEM sensor)
    {
        // The stored count is left out, since the count written below comes from the pairs
        // actually found.
        putValuesExcept(sensor, {VID_NAME, VID_COUNT, VID_MIN, VID_MAX, VID_UUID_STR, VID_CATEGORY});
        const std::vector<OP5_ITEM> pairs = ExportItems::children(sensor, TID_FT_IOPAIR);
        std::vector<std::pair<double, double>> points;
        for (OP5_ITEM pair : pairs) {
            double input = 0;
            // A word takes precedence over a double and is read as signed: 0xFFFF is the input -1,
            // not 65535. A pair with neither counts as input 0.
            if (const auto word = ExportItems::number<uint16_t>(pair, VID_FTI_WORD))
                input = static_cast<int16_t>(*word);
            else if (const auto stored = ExportItems::number<double>(pair, VID_FTI_DOUBLE))
                input = *stored;
            points.emplace_back(input, ExportItems::number<double>(pair, VID_FTO_DOUBLE).value_or(0.0));
        }
        // The points go out by rising input; pairs with equal inputs keep their store order.
        std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        put16(VID_COUNT);
        put16(count16(points.size(), u"function points"));
        for (const auto& [input, output] : points) {
            put16(VID_FTI_DOUBLE);
            // Doubles are copied as the host holds them in memory, unlike the integers, which
            // put16 and put32 lay out byte by byte.
            putBytes(&input, sizeof input);
            put16(VID_FTO_DOUBLE);
            putBytes(&output, sizeof output);
        }
    }

    // Groups are ordered by priority, a missing one counting as 0, and equal priorities keep the
    // child order.
    void writeBitString(OP5_ITEM sensor)
    {
        std::vector<std::pair<uint16_t, OP5_ITEM>> groups;
        for (OP5_ITEM group : ExportItems::children(sensor, TID_GROUP))
            groups.emplace_back(ExportItems::number<uint16_t>(group, VID_PRIORITY).value_or(0), group);
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        put16(VID_COUNT);
        put16(count16(groups.size(), u"groups in a channel"));
        for (const auto& [priority, group] : groups) {
            put16(VID_VARSTR);
            // The text tag is already out, so something must follow it: the group's text, else its
            // name, else an empty text.
            if (OP5_hasValue(group, VID_VARSTR))
                putValue(group, VID_VARSTR);
            else if (OP5_hasValue(group, VID_NAME))
                putValue(group, VID_NAME);
            else {
                put8(1);
                put8(0);
            }
            // At most one mask is written per group, and the short one wins if both exist.
            if (OP5_hasValue(group, VID_BITMASK))
                putField(group, VID_BITMASK, kNone);
            else if (OP5_hasValue(group, VID_LONG_BITMASK))
                putField(group, VID_LONG_BITMASK, kNone);
        }
    }

    // The count is written even when it is 0; a caller that wants no field at all for an item
    // without groups has to test first, as the colour gradient case does.
    void writeGroupsWithValues(OP5_ITEM item)
    {
        const std::vector<OP5_ITEM> groups = ExportItems::children(item, TID_GROUP);
        put16(VID_COUNT);
        put16(count16(groups.size(), u"groups in a channel"));
        for (OP5_ITEM group : groups)
            putValues(group);
    }

    void writeBitmap(OP5_ITEM sensor)
    {
        if (!ExportItems::utf8(sensor, VID_FILE_NAME).empty()) {
            put16(VID_NAME);
            putValue(sensor, VID_FILE_NAME);
        }
        // The size goes ahead as a field of its own, because the data has no length in front of it
        // and may contain any byte. A bitmap without data gets neither field.
        const std::vector<uint8_t> data = ExportItems::bytes(sensor, VID_DATA);
        if (!data.empty()) {
            put16(VID_DATA_SIZE);
            put32(static_cast<uint32_t>(data.size()));
            put16(VID_DATA);
            putBytes(data.data(), data.size());
        }
    }

    // The groups of the output select the texts, and the groups of the sensor hold them. A group's
    // id number is a position among the sensor's groups, so id 2 takes the third.
    void writeErrorString(OP5_ITEM output, OP5_ITEM sensor)
    {
        const std::vector<OP5_ITEM> groups = ExportItems::children(output, TID_GROUP);
        const std::vector<OP5_ITEM> sensorGroups = ExportItems::children(sensor, TID_GROUP);
        put16(VID_COUNT);
        put16(count16(groups.size(), u"groups in a channel"));
        for (OP5_ITEM group : groups) {
            const uint16_t at = ExportItems::number<uint16_t>(group, VID_IDNUM).value_or(0);
            // A missing id counts as 0 and picks the first text. An id past the end picks none,
            // and the group then gets just the default format.
            OP5_ITEM text = at < sensorGroups.size() ? sensorGroups[at] : nullptr;
            if (text && OP5_hasValue(text, VID_VARSTR))
                putField(text, VID_VARSTR, kNone);
            put16(VID_FORMAT);
            if (text && OP5_hasValue(text, VID_FORMAT)) {
                putValue(text, VID_FORMAT);
            } else {
                // The default format is the text "#": the count 2 covers the character and its
                // NUL.
                put8(2);
                put8('#');
                put8(0);
            }
        }
        if (OP5_hasValue(sensor, VID_VARSTR))
            putField(sensor, VID_VARSTR, kNone);
        putValuesExcept(sensor, {VID_NAME, VID_VARSTR});
        // The references come after all texts and values, in a second pass over the same groups,
        // so that their positions match the order of the texts.
        for (size_t position = 0; position < groups.size(); ++position)
            writeGroupReferences(groups[position], position);
    }

    // The named references of a group; slots of later groups are offset by
    // the group's position.
    void writeGroupReferences(OP5_ITEM group, size_t position)
    {
        for (OP5_ITEM entry : ExportItems::children(group, TID_REFERENCE)) {
            const auto tag = nameVid(entry);
            const auto rid = ExportItems::number<uint16_t>(entry, VID_RID);
            if (!tag || !rid)
                continue;
            // Slot 1 of the third group, at position 2, is written as 3, but its target is still
            // looked up under slot 1 of that group. The sum is formed in size_t, so one above
            // 65535 is refused instead of wrapping.
            putIndexedField(entry, *tag, group, *rid, count16(*rid + position, u"reference slots"));
        }
    }

    void writeGenericReferences(OP5_ITEM output)
    {
        std::vector<std::pair<uint16_t, OP5_ITEM>> entries = slotEntries(output);
        // Slot 1 first, then the others in ascending order.
        std::stable_partition(entries.begin(), entries.end(), [](const auto& e) { return e.first == 1; });
        for (const auto& [rid, entry] : entries) {
            // The source is already part of the output's record, and slot 70 is passed over as in
            // addToTable.
            if (rid == kWriterSourceSlot || rid == kWriterIgnoredSlot)
                continue;
            if (const auto tag = nameVid(entry))
                putIndexedField(entry, *tag, output, rid, rid);
        }
    }

    void writeOutput(OP5_ITEM output)
    {
        const size_t record = openRecord();
        const std::vector<OP5_ITEM> entries = ExportItems::children(output, TID_REFERENCE);
        // An output without any reference entries is written as a bitmap that is its own sensor,
        // with the fixed type 17.
        uint16_t sensorType = TID_BITMAP;
        OP5_ITEM sensor = output;
        put16(VID_OUTPUT_TYPE);
        if (!entries.empty()) {
            // With entries but none in slot 65 the type stays 0, which both switches below send to
            // their default case.
            sensorType = 0;
            for (OP5_ITEM entry : entries)
                if (ExportItems::number<uint16_t>(entry, VID_RID) == kWriterSourceSlot)
                    sensorType = ExportItems::number<uint16_t>(entry, VID_REF).value_or(0);
            put16(kindCode(sensorType));
            putRequired(output, VID_NAME);
            writeOutputValues(output);
            // If the source cannot be resolved, the output itself stands in as the sensor.
            if (OP5_ITEM source = reference(output, kWriterSourceSlot))
                sensor = source;
        } else {
            put16(kWriterBitmapKind);
        }

        // The first switch writes the contents taken from the sensor, the second the references
        // and whatever else hangs on the output. A type with a layout of its own needs a case in
        // both; the colour gradient is empty here because it mixes the two in the second.
        switch (sensorType) {
        case TID_ERROR_STRING: writeErrorString(output, sensor); break;
        case TID_FUNCTION: writeFunctionTable(sensor); break;
        case TID_COLOUR_GRADIENT: break;
        case TID_BIT_STRING: writeBitString(sensor); break;
        case TID_MATHS:
        case TID_ALARM:
        case TID_BITMAP_SEL:
        case TID_GPS_MGR_SSR: writeGroupsWithValues(sensor); break;
        case TID_BITMAP: writeBitmap(sensor); break;
        default: putValuesExcept(sensor, {VID_NAME}); break;
        }

        switch (sensorType) {
        case TID_ERROR_STRING: break;
        case TID_COMSTR:
            if (OP5_ITEM target = reference(output, 1)) {
                // The target in slot 1 is described in place instead of by an index. Kind 3 writes
                // a two-byte code with its bytes swapped, or zeros if the stored code has another
                // size; kinds 0 and 5 add nothing; the rest get a full CAN definition.
                const uint8_t kind = connectionKind(target);
                if (kind == 3) {
                    const std::vector<uint8_t> code = ExportItems::bytes(target, VID_COMCODE);
                    put16(VID_COMCODE);
                    put8(code.size() == 2 ? code[1] : 0);
                    put8(code.size() == 2 ? code[0] : 0);
                } else if (kind != 0 && kind != 5) {
                    int32_t parentIndex = 0;
                    if (OP5_ITEM parent = OP5_getParent(target))
                        OP5_getTid(parent, &parentIndex);
                    putCanDefinition(target, canPort(parentIndex));
                }
            }
            break;
        case TID_CASE: {
            const std::vector<OP5_ITEM> groups = ExportItems::children(output, TID_GROUP);
            put16(VID_COUNT);
            put16(count16(groups.size(), u"groups in a channel"));
            for (OP5_ITEM group : groups)
                if (OP5_hasValue(group, VID_DOUBLE))
                    putField(group, VID_DOUBLE, kNone);
            const auto slots = slotEntries(output);
            // Slots count from 1 and are matched to the groups, so a slot above the number of
            // groups is not written. Of several entries in one slot only the first is considered.
            for (size_t slot = 1; slot <= groups.size(); ++slot) {
                for (const auto& [rid, entry] : slots) {
                    if (rid != slot)
                        continue;
                    if (const auto tag = nameVid(entry))
                        putIndexedField(entry, *tag, output, rid, rid);
                    break;
                }
            }
            break;
        }
        case TID_CAN_OUTPUT_SSR:
        case TID_PQT1_TEXT_SSR: {
            const std::vector<OP5_ITEM> groups = ExportItems::children(output, TID_GROUP);
            put16(VID_COUNT);
            put16(count16(groups.size(), u"groups in a channel"));
            for (size_t position = 0; position < groups.size(); ++position) {
                OP5_ITEM group = groups[position];
                writeGroupReferences(group, position);
                if (OP5_hasValue(group, VID_VARSTR))
                    putField(group, VID_VARSTR, kNone);
                putValuesExcept(group, {VID_NAME, VID_VARSTR});
            }
            break;
        }
        case TID_COLOUR_GRADIENT: {
            // With the value 14 the gradient is described by its source, so the source's values
            // come first and the output's after them. The groups are then taken from the source
            // too, and left out if it cannot be resolved.
            const bool fromSource = ExportItems::number<uint32_t>(output, VID_COLOUR_GRADIENT) == 14u;
            OP5_ITEM source = reference(output, kWriterSourceSlot);
            if (fromSource) {
                if (source)
                    putValuesExcept(source, {VID_NAME});
                putValuesExcept(output, {VID_COLOUR_GRADIENT});
            }
            writeGenericReferences(output);
            OP5_ITEM grouped = fromSource ? source : output;
            if (grouped && !ExportItems::children(grouped, TID_GROUP).empty())
                writeGroupsWithValues(grouped);
            break;
        }
        default: writeGenericReferences(output); break;
        }
        put16(0);
        closeRecord(record);
    }

    // --- the whole file ---
    std::optional<std::vector<uint8_t>> build()
    {
        // Without a session, an attached display or at least one screen there is nothing to write,
        // and nullopt tells the caller so; limits that are exceeded throw instead.
        OP5_ITEM root = session ? OP5_getRoot(session) : nullptr;
        display = ExportItems::firstChild(root, EQUIP_VX24);
        if (!ExportItems::isAttached(display))
            return std::nullopt;
        const std::vector<OP5_ITEM> pages = ExportItems::children(display, TID_SCREEN_PAGES);
        if (pages.empty())
            return std::nullopt;
        // Only the first definition counts, even when it has no data. It must be read before any
        // record is written, because deviceText uses the page for each text it converts.
        for (OP5_ITEM definition : ExportItems::children(display, TID_CODEPAGE_DEF)) {
            const std::vector<uint8_t> data = ExportItems::bytes(definition, VID_DATA);
            if (!data.empty()) {
                codePage.emplace();
                codePage->read(data.data(), data.size());
            }
            break;
        }

        connections = ExportItems::children(display, TID_CONNECTION);
        for (OP5_ITEM connection : connections) {
            const uint8_t kind = ExportItems::number<uint8_t>(connection, VID_CONNECTION).value_or(0);
            // A kind that is missing or 0 is recorded as the default, 3.
            kinds.push_back(kind ? kind : kWriterDefaultConnection);
        }
        const std::vector<OP5_ITEM> backups = ExportItems::children(display, TID_BACKUP);

        putBytes(kSetupFileTag, sizeof kSetupFileTag);
        // The body record encloses everything up to the end of the table; the file tag lies before
        // it and the font tables behind it.
        const size_t body = openRecord();
        put16(TID_CONNECTION);
        put16(count16(std::max<size_t>(connections.size(), 1), u"connections"));
        if (!backups.empty()) {
            put16(TID_BACKUP);
            put16(count16(backups.size(), u"backups"));
        }
        put16(TID_SCREEN_PAGES);
        put16(count16(pages.size(), u"screens"));
        put16(TID_OUTPUT);
        // The number of table entries is known only after the screens and the collecting pass, so
        // its place is kept and patched at the end. The second zero is the end tag of the header
        // fields.
        const size_t entryCount = out.size();
        put16(0);
        put16(0);

        writeConnections();
        writeBackups(backups);
        for (OP5_ITEM page : pages)
            writePage(page);

        collectReferences();
        const size_t entries = sources.size() + flags.size() + others.size() + outputs.size();
        // Checked before the records are written, so neither the indices in them nor the cast of
        // the entry count below can wrap.
        checkReferencedChannels(entries);
        for (OP5_ITEM item : sources.items())
            writeSource(item);
        for (OP5_ITEM item : flags.items())
            writeFlagSet(item);
        for (OP5_ITEM item : others.items())
            writeOther(item);
        for (OP5_ITEM item : outputs.items())
            writeOutput(item);
        closeRecord(body);

        patch16(entryCount, static_cast<uint16_t>(entries));
        // Outputs are the last part of the table, so the number of an output is its position plus
        // the sizes of the three tables before it: with 10 entries ahead, the first output is
        // number 10.
        const int32_t outputBase = static_cast<int32_t>(sources.size() + flags.size() + others.size());
        for (const Placeholder& placeholder : placeholders) {
            const int32_t at = placeholder.target ? outputs.indexOf(placeholder.target) : -1;
            patch16(placeholder.position, at < 0 ? kWriterUnresolved : static_cast<uint16_t>(outputBase + at));
        }

        const std::vector<OP5_ITEM> fontTables = ExportItems::children(display, TID_FONT_TABLE);
        for (size_t table = 0; table < fontTables.size(); ++table) {
            // Each table starts at a multiple of 4: from 1001, three zero bytes lead to 1004. The
            // address written back counts from the start of the file, tag included.
            while (out.size() % 4 != 0)
                put8(0);
            const uint32_t start = writerPosition(out.size());
            const std::vector<uint8_t> data = ExportItems::bytes(fontTables[table], VID_DATA);
            putBytes(data.data(), data.size());
            for (const FontAddress& address : fontAddresses)
                if (address.table == table)
                    patch32(address.position, start);
        }

        // The newer tag changes the first 10 bytes only; the rest of the file is the same for
        // both.
        if (options.retagV301)
            std::memcpy(out.data(), kSetupFileTagV301, sizeof kSetupFileTagV301);
        // The buffer is moved out while the tables and notes stay filled, so a second build on the
        // same object would not start afresh.
        return std::move(out);
    }
};

SetupFileWriter::SetupFileWriter(OP5_SESSION session, SetupBinaryOptions options)
    : impl_(std::make_unique<Impl>(session, std::move(options)))
{
}

SetupFileWriter::~SetupFileWriter() = default;

// Accepts up to 65535 and throws above that; build applies the same check to the completed table.
void SetupFileWriter::checkReferencedChannels(size_t count)
{
    Impl::count16(count, u"referenced channels");
}

std::optional<std::vector<uint8_t>> SetupFileWriter::build()
{
    return impl_->build();
}

// Returns false, with no file written, when the session has no display or no screens. The image is
// complete before the file is touched, so an exception from the build leaves an existing file
// alone.
bool writeSetupBinary(const zarn::String& path, const Opalite5::Session& session, const SetupBinaryOptions& options)
{
    SetupFileWriter writer(session.handle(), options);
    const std::optional<std::vector<uint8_t>> bytes = writer.build();
    if (!bytes)
        return false;
    // Written whole through a temporary file: a failure leaves the target as it was.
    zarn::writeFileAtomically(
        path, [&](zarn::TStream& stream) { stream.write(bytes->data(), bytes->size()); },
        [](zarn::AtomicWriteStep, const zarn::Exception&) {});
    return true;
}

// Gives the same bytes as writeSetupBinary for the same options; which version tag the file
// carries depends on retagV301 alone.
bool writeLegacySetupBinary(const zarn::String& path, const Opalite5::Session& session,
                            const SetupBinaryOptions& options)
{
    return writeSetupBinary(path, session, options);
}
