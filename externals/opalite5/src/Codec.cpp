#include "Codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "BackingFile.h"
#include "Error.h"
#include "opalite5/FileOutline.h"
#include "Item.h"
#include "Session.h"
#include "Text.h"
#include "ValueNode.h"

namespace op5 {

static_assert(std::endian::native == std::endian::little, "the format is little-endian");

namespace {

constexpr char kMagic[16] = {'O', 'P', 'A', 'L', 'I', 'T', 'E', ' ', 'v', '5', '.', '0', 0, 0, 0, 0};
constexpr uint64_t kKeySeed = 0x4F50414C4B455931ull; // keeps key digests apart from other XXH3 uses
constexpr uint32_t kFlagProtected = 1;
constexpr uint8_t kStorageInline = 0;
constexpr uint8_t kStoragePayload = 1;
constexpr uint8_t kStorageBlocks = 2; // format 1.1 on
constexpr size_t kMinValueRecord = 2 + 1 + 4;
constexpr size_t kMinGroupRecord = 2 + 4;
constexpr size_t kMinItemRecord = 4 + 4;
constexpr size_t kCopyChunk = 256 * 1024;

// The structure region on its way to the sink, through a small buffer that
// stays in cache, with its size and XXH64 taken on the way.
class StreamWriter {
public:
    explicit StreamWriter(Codec::Sink& sink) : sink_(sink), buffer_(kChunk) { XXH3_64bits_reset(&state_); }

    // n is small (a record head).
    uint8_t* room(size_t n)
    {
        if (used_ + n > buffer_.size())
            flush();
        uint8_t* at = buffer_.data() + used_;
        used_ += n;
        return at;
    }
    template <class T>
    void put(T value)
    {
        std::memcpy(room(sizeof(T)), &value, sizeof(T));
    }
    void bytes(const uint8_t* data, size_t n)
    {
        if (n > buffer_.size() - used_) {
            flush();
            if (n >= buffer_.size() / 2) {
                emit(data, n);
                return;
            }
        }
        if (n)
            std::memcpy(buffer_.data() + used_, data, n);
        used_ += n;
    }
    void flush()
    {
        if (used_)
            emit(buffer_.data(), used_);
        used_ = 0;
    }
    uint64_t size() const noexcept { return total_ + used_; }
    uint64_t digest()
    {
        flush();
        return XXH3_64bits_digest(&state_);
    }

private:
    static constexpr size_t kChunk = 128 * 1024;
    void emit(const uint8_t* data, size_t n)
    {
        XXH3_64bits_update(&state_, data, n);
        sink_.write(data, n);
        total_ += n;
    }

    Codec::Sink& sink_;
    ByteBuffer buffer_;
    size_t used_ = 0;
    uint64_t total_ = 0;
    XXH3_state_t state_;
};

template <class T>
void putAt(uint8_t* out, size_t at, T value)
{
    std::memcpy(out + at, &value, sizeof(T));
}

template <class T>
T getAt(const uint8_t* in, size_t at)
{
    T value;
    std::memcpy(&value, in + at, sizeof(T));
    return value;
}

[[noreturn]] void corrupt(const std::string& what)
{
    fail(OP5_E_CORRUPT, "The file is damaged: " + what);
}

// Bounds-checked reading of the structure region.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    size_t remaining() const noexcept { return static_cast<size_t>(end_ - p_); }
    const uint8_t* take(size_t n)
    {
        if (n > remaining())
            corrupt("a record runs past the end of the structure");
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }
    template <class T>
    T get()
    {
        return getAt<T>(take(sizeof(T)), 0);
    }
    const uint8_t* position() const noexcept { return p_; }
    void rewind(const uint8_t* to) noexcept { p_ = to; }
    // A count of records that need at least minSize bytes each.
    uint32_t count(size_t minSize, const char* what)
    {
        const uint32_t n = get<uint32_t>();
        if (static_cast<uint64_t>(n) * minSize > remaining())
            corrupt(std::string("the ") + what + " count is larger than the file allows");
        return n;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The structure's checksum: XXH3-64 from format 1.1 on, XXH64 before.
uint64_t structureChecksum(const uint8_t* bytes, size_t size, uint32_t minor) noexcept
{
    return minor >= 1 ? XXH3_64bits(bytes, size) : XXH64(bytes, size, 0);
}

struct Header {
    uint32_t minor = 0;
    uint32_t flags = 0;
    uint64_t payloadSize = 0;
    uint64_t structureSize = 0;
    uint64_t structureHash = 0;
    std::array<uint8_t, 16> digest{};
};

// Checks what can be known from the first bytes before any checksum.
void checkMagic(const uint8_t* bytes, uint64_t size)
{
    const size_t shown = static_cast<size_t>(std::min<uint64_t>(size, 7));
    if (size < 4 || std::memcmp(bytes, kMagic, std::min<size_t>(shown, 7)) != 0)
        fail(OP5_E_NOT_STORE, "Not an Opalite file");
    if (size < Codec::kHeaderSize)
        corrupt("the file is truncated");
    if (std::memcmp(bytes + 7, " v", 2) == 0 && bytes[9] > '5' && bytes[9] <= '9')
        fail(OP5_E_NEWER, "The file was written by a newer version of the store");
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        corrupt("unknown header");
}

Header parseHeader(const uint8_t* bytes, uint64_t totalSize, const std::string* key)
{
    checkMagic(bytes, totalSize);
    if (XXH64(bytes, Codec::kHeaderSize - 8, 0) != getAt<uint64_t>(bytes, 88))
        corrupt("header checksum mismatch");
    const uint32_t major = getAt<uint32_t>(bytes, 16);
    const uint32_t minor = getAt<uint32_t>(bytes, 20);
    // A newer minor version is refused as a newer major is: this version
    // cannot know what the new one changed, so reading it could misread, and
    // saving it back as this version would silently drop what it added.
    if (major > Codec::kFormatMajor || (major == Codec::kFormatMajor && minor > Codec::kFormatMinor))
        fail(OP5_E_NEWER, "The file was written by a newer version of the store (format " + std::to_string(major) +
                              "." + std::to_string(minor) + ")");
    if (major != Codec::kFormatMajor)
        corrupt("unknown format version " + std::to_string(major));
    Header header;
    header.flags = getAt<uint32_t>(bytes, 24);
    const uint32_t fileType = getAt<uint32_t>(bytes, 28);
    header.payloadSize = getAt<uint64_t>(bytes, 32);
    header.structureSize = getAt<uint64_t>(bytes, 40);
    header.structureHash = getAt<uint64_t>(bytes, 48);
    std::memcpy(header.digest.data(), bytes + 56, header.digest.size());
    const bool isProtected = header.flags & kFlagProtected;
    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    if ((header.flags & ~kFlagProtected) != 0)
        corrupt("unknown header flags in a format " + version + " header");
    if (std::any_of(bytes + 72, bytes + 88, [](uint8_t b) { return b != 0; }))
        corrupt("unknown header fields in a format " + version + " header");
    if (fileType != (isProtected ? OP5_FILE_TYPE_PROTECTED : OP5_FILE_TYPE_PLAIN))
        corrupt("an unknown file type in a format " + version + " header");
    if (!isProtected && std::any_of(header.digest.begin(), header.digest.end(), [](uint8_t b) { return b != 0; }))
        corrupt("a plain file carries a key digest");
    header.minor = minor;
    const uint64_t room = totalSize - Codec::kHeaderSize;
    if (header.payloadSize > room || header.structureSize != room - header.payloadSize)
        corrupt(header.payloadSize + header.structureSize > room ? "the file is truncated"
                                                                  : "the file is longer than its contents");
    if (header.structureSize < kMinItemRecord)
        corrupt("no root item");
    if (isProtected && key && Codec::keyDigest(*key) != header.digest)
        fail(OP5_E_KEY, "Wrong container key");
    return header;
}

// Where payload bytes come from while loading.
struct PayloadSource {
    const uint8_t* memory = nullptr;           // the image's payload region
    std::shared_ptr<BackingFile> file;         // or the file
    uint64_t fileOffset = Codec::kHeaderSize;  // payload region start in the file
};

} // namespace

std::array<uint8_t, 16> Codec::keyDigest(const std::string& key)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_withSeed(key.data(), key.size(), kKeySeed));
    std::array<uint8_t, 16> digest;
    std::memcpy(digest.data(), canonical.digest, digest.size());
    return digest;
}

// Writing

namespace {

// Items in pre-order: onItem(item) before its groups, onGroup(group) before
// the group's items. No recursion: trees may be deep.
template <class OnItem, class OnGroup>
void preOrder(const Session& session, OnItem&& onItem, OnGroup&& onGroup)
{
    struct Frame {
        const Item* item;
        size_t group;
        size_t child;
    };
    std::vector<Frame> stack;
    onItem(*session.root());
    stack.push_back({session.root(), 0, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& groups = frame.item->groups();
        if (frame.group == groups.size()) {
            stack.pop_back();
            continue;
        }
        const Group* group = groups[frame.group];
        if (frame.child == 0)
            onGroup(*group);
        if (frame.child == group->items().size()) {
            ++frame.group;
            frame.child = 0;
            continue;
        }
        const Item* child = group->items()[frame.child++];
        onItem(*child);
        stack.push_back({child, 0, 0});
    }
}

bool hasBlockHashes(uint32_t size) noexcept
{
    return size >= Codec::kStreamThreshold;
}

template <class Writer>
void putBlockHashes(const ValueNode& value, Writer& out)
{
    if (const FileRef* ref = value.fileRef()) {
        const std::vector<uint64_t>& hashes = ref->blockHashes();
        out.bytes(reinterpret_cast<const uint8_t*>(hashes.data()), hashes.size() * sizeof(uint64_t));
        return;
    }
    const uint8_t* bytes = value.data();
    for (uint64_t at = 0; at < value.size(); at += FileRef::kBlockSize)
        out.template put<uint64_t>(FileRef::blockHash(
            bytes + at, static_cast<size_t>(std::min<uint64_t>(FileRef::kBlockSize, value.size() - at))));
}

// The structure region in pre-order, written as it is made.
void writeStructure(const Session& session, StreamWriter& out)
{
    std::vector<uint8_t> spill;
    auto onItem = [&](const Item& item) {
        if (item.isPacked()) {
            // Checked records from the loaded image, already in this format.
            out.put<uint32_t>(item.valueCount());
            out.bytes(item.packedRecords(), item.packedSize());
            out.put<uint32_t>(static_cast<uint32_t>(item.groups().size()));
            return;
        }
        out.put<uint32_t>(static_cast<uint32_t>(item.values().size()));
        for (const ValueNode* value : item.values()) {
            const uint32_t size = value->size();
            uint8_t* head = out.room(2 + 1 + 4);
            const uint16_t vid = value->vid();
            std::memcpy(head, &vid, 2);
            std::memcpy(head + 3, &size, 4);
            if (size < Codec::kInlineLimit) {
                head[2] = kStorageInline;
                const uint8_t* bytes = value->data();
                if (!bytes) {
                    spill.resize(size);
                    value->read(0, spill.data(), size);
                    bytes = spill.data();
                }
                out.bytes(bytes, size);
            } else {
                head[2] = hasBlockHashes(size) ? kStorageBlocks : kStoragePayload;
                out.put<uint64_t>(value->hash());
                if (hasBlockHashes(size))
                    putBlockHashes(*value, out);
            }
        }
        out.put<uint32_t>(static_cast<uint32_t>(item.groups().size()));
    };
    auto onGroup = [&](const Group& group) {
        out.put<uint16_t>(group.tid());
        out.put<uint32_t>(static_cast<uint32_t>(group.items().size()));
    };
    preOrder(session, onItem, onGroup);
}

} // namespace

Codec::Encoded Codec::encode(const Session& session, const Protection& protection)
{
    Encoded encoded;
    encoded.session = &session;
    encoded.protection = protection;
    // Payloads in pre-order, and the exact size of the structure.
    uint64_t structure = 0;
    auto onItem = [&](const Item& item) {
        structure += 4 + 4;
        if (item.isPacked()) {
            structure += item.packedSize();
            return;
        }
        for (const ValueNode* value : item.values()) {
            const uint32_t size = value->size();
            structure += 2 + 1 + 4;
            if (size < kInlineLimit) {
                structure += size;
                continue;
            }
            structure += 8 + (hasBlockHashes(size) ? 8 * FileRef::blockCount(size) : 0);
            encoded.payloads.push_back(value);
            encoded.payloadHashes.push_back(value->hash());
            encoded.payloadBytes += size;
        }
    };
    preOrder(session, onItem, [&](const Group&) { structure += 2 + 4; });
    encoded.structureSize = structure;
    return encoded;
}

void Codec::write(Encoded& encoded, Sink& sink)
{
    // The header names the structure's checksum, known only at the end: room
    // for it first, the header itself last.
    encoded.header.fill(0);
    sink.write(encoded.header.data(), encoded.header.size());
    std::vector<uint8_t> chunk;
    for (size_t i = 0; i < encoded.payloads.size(); ++i) {
        const ValueNode* value = encoded.payloads[i];
        if (const uint8_t* bytes = value->data()) {
            sink.write(bytes, value->size());
            continue;
        }
        // Copied from its file in chunks, and checked on the way: a damaged
        // source must not be saved under a fresh checksum.
        // The block checksums are saved as they are, so they are checked too.
        const FileRef* ref = value->fileRef();
        auto damaged = [&](const std::string& where) {
            fail(OP5_E_CORRUPT,
                 "Value " + std::to_string(value->vid()) + " is damaged in file '" + ref->file()->name() + "'" + where);
        };
        const std::vector<uint64_t>* blocks = hasBlockHashes(value->size()) ? &ref->blockHashes() : nullptr;
        static_assert(kCopyChunk % FileRef::kBlockSize == 0, "chunks hold whole blocks");
        chunk.resize(std::min<size_t>(kCopyChunk, value->size()));
        XXH64_state_t state;
        XXH64_reset(&state, 0);
        for (uint64_t done = 0; done < value->size();) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), value->size() - done));
            ref->file()->readAt(ref->offset() + done, chunk.data(), n);
            XXH64_update(&state, chunk.data(), n);
            for (size_t at = 0; blocks && at < n; at += FileRef::kBlockSize) {
                const uint64_t block = (done + at) / FileRef::kBlockSize;
                if (FileRef::blockHash(chunk.data() + at, std::min<size_t>(FileRef::kBlockSize, n - at)) !=
                    (*blocks)[static_cast<size_t>(block)])
                    damaged(" (block " + std::to_string(block) + ")");
            }
            sink.write(chunk.data(), n);
            done += n;
        }
        if (XXH64_digest(&state) != encoded.payloadHashes[i])
            damaged("");
    }
    StreamWriter out(sink);
    writeStructure(*encoded.session, out);
    encoded.structureHash = out.digest();
    if (out.size() != encoded.structureSize)
        fail(OP5_E_GENERAL, "The document changed while it was written");

    const Protection& protection = encoded.protection;
    uint8_t* header = encoded.header.data();
    std::memcpy(header, kMagic, sizeof kMagic);
    putAt<uint32_t>(header, 16, kFormatMajor);
    putAt<uint32_t>(header, 20, kFormatMinor);
    putAt<uint32_t>(header, 24, protection.isProtected ? kFlagProtected : 0);
    putAt<uint32_t>(header, 28, protection.isProtected ? OP5_FILE_TYPE_PROTECTED : OP5_FILE_TYPE_PLAIN);
    putAt<uint64_t>(header, 32, encoded.payloadBytes);
    putAt<uint64_t>(header, 40, encoded.structureSize);
    putAt<uint64_t>(header, 48, encoded.structureHash);
    if (protection.isProtected)
        std::memcpy(header + 56, protection.digest.data(), protection.digest.size());
    putAt<uint64_t>(header, 88, XXH64(header, kHeaderSize - 8, 0));
    sink.writeStart(header, kHeaderSize);
}

void Codec::verify(const Encoded& encoded, const BackingFile& file)
{
    auto mismatch = [] { fail(OP5_E_WRITE, "The written file does not read back as written"); };
    if (file.size() != encoded.totalSize())
        mismatch();
    std::vector<uint8_t> chunk(kHeaderSize);
    file.readAt(0, chunk.data(), kHeaderSize);
    if (std::memcmp(chunk.data(), encoded.header.data(), kHeaderSize) != 0)
        mismatch();
    // Payloads carry XXH64, the structure XXH3-64.
    auto hashRange = [&](uint64_t offset, uint64_t size, bool xxh3) {
        XXH64_state_t state64;
        XXH3_state_t state3;
        XXH64_reset(&state64, 0);
        XXH3_64bits_reset(&state3);
        chunk.resize(static_cast<size_t>(std::min<uint64_t>(kCopyChunk, std::max<uint64_t>(size, 1))));
        for (uint64_t done = 0; done < size;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
            file.readAt(offset + done, chunk.data(), n);
            if (xxh3)
                XXH3_64bits_update(&state3, chunk.data(), n);
            else
                XXH64_update(&state64, chunk.data(), n);
            done += n;
        }
        return xxh3 ? XXH3_64bits_digest(&state3) : XXH64_digest(&state64);
    };
    uint64_t offset = kHeaderSize;
    for (size_t i = 0; i < encoded.payloads.size(); ++i) {
        const uint64_t size = encoded.payloads[i]->size();
        if (hashRange(offset, size, false) != encoded.payloadHashes[i])
            mismatch();
        offset += size;
    }
    if (hashRange(offset, encoded.structureSize, true) != encoded.structureHash)
        mismatch();
}

// Reading

// Builds the session's items from the structure, or only lists them in an
// outline: either way with every check an open makes.
class StructureParser {
public:
    StructureParser(Session& session, const uint8_t* data, size_t size, uint64_t payloadSize, uint32_t minor,
                    PayloadSource source)
        : session_(&session), reader_(data, size), payloadSize_(payloadSize), minor_(minor), source_(std::move(source))
    {
    }
    StructureParser(FileOutline& outline, const uint8_t* data, size_t size, uint64_t payloadSize, uint32_t minor,
                    PayloadSource source)
        : outline_(&outline), reader_(data, size), payloadSize_(payloadSize), minor_(minor), source_(std::move(source)),
          structureStart_(data)
    {
    }

    void parse()
    {
        try {
            if (outline_)
                outlineItems();
            else
                parseItems();
        } catch (...) {
            // Payloads met before the fault were checked before it in file
            // order: a fault among them is the one to report.
            flushRun();
            throw;
        }
        flushRun();
        if (reader_.remaining() != 0)
            corrupt("bytes after the last item");
        if (payloadUsed_ != payloadSize_)
            corrupt("the payload region does not match the values");
    }

private:
    void parseItems()
    {
        struct Frame {
            Item* item;
            uint32_t groupsLeft;
            Group* group;
            uint32_t childrenLeft;
        };
        std::vector<Frame> stack;
        Item* root = session_->root();
        const uint32_t rootGroups = readItemBody(root);
        lendRoom(root->groups_, rootGroups, kLentGroups);
        stack.push_back({root, rootGroups, nullptr, 0});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.childrenLeft > 0) {
                --frame.childrenLeft;
                Item* parent = frame.item;
                Group* group = frame.group;
                if (parent->depth() + 1 > Item::kMaxDepth)
                    corrupt("items nest too deep");
                Item* child = session_->makeItem(parent, group->tid_, parent->depth() + 1);
                child->group_ = group;
                child->index_ = static_cast<int32_t>(group->items_.size());
                group->items_.push_back(session_->listRuns(), child);
                const uint32_t groups = readItemBody(child);
                lendRoom(child->groups_, groups, kLentGroups);
                stack.push_back({child, groups, nullptr, 0});
                continue;
            }
            if (frame.groupsLeft > 0) {
                --frame.groupsLeft;
                Item* item = frame.item;
                const uint16_t tid = reader_.get<uint16_t>();
                const uint32_t count = readGroupCount(tid);
                if (item->findGroup(tid))
                    corrupt("two groups of TID " + std::to_string(tid) + " under one item");
                Group* group = session_->makeGroup(item, tid);
                group->visible_ = true;
                // Nested groups may all claim large counts before any child is
                // read, so room is lent only for what a real child record
                // backs up; a longer group grows on its own.
                lendRoom(group->items_, count, kLentItems);
                item->groups_.push_back(session_->listRuns(), group);
                frame.group = group;
                frame.childrenLeft = count;
                continue;
            }
            stack.pop_back();
        }
    }

    uint32_t readGroupCount(uint16_t tid)
    {
        const uint32_t count = reader_.count(kMinItemRecord, "item");
        if (tid == 0)
            corrupt("a group has TID 0");
        if (count == 0)
            corrupt("an empty group");
        return count;
    }

    // The walk of parseItems, listing what it finds in the outline.
    void outlineItems()
    {
        struct Frame {
            uint32_t item;
            uint32_t groupsLeft;
            // Where its groups begin among the pending ones.
            size_t pending;
            uint32_t childrenLeft;
            uint32_t depth;
        };
        auto& items = outline_->items_;
        auto& groups = outline_->groups_;
        // The groups of the items being read, kept until each item ends so
        // that an item's groups are listed together: only groups whose
        // records were read take room, however many an item claims.
        std::vector<FileOutline::Group> pending;
        std::vector<Frame> stack;
        const auto open = [&](uint32_t parent, int32_t index, uint16_t tid, uint32_t depth) {
            if (items.size() >= FileOutline::kNone - 1)
                corrupt("too many items");
            const auto at = static_cast<uint32_t>(items.size());
            FileOutline::Item& item = items.push();
            item.parent = parent;
            item.index = index;
            item.tid = tid;
            const uint32_t body = readItemBody(nullptr);
            item.values = static_cast<uint32_t>(lastValues_ - structureStart_);
            item.valueCount = lastValueCount_;
            item.groupCount = body;
            stack.push_back({at, body, pending.size(), 0, depth});
        };
        open(FileOutline::kNone, -1, 0, 0);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.childrenLeft > 0) {
                --frame.childrenLeft;
                const FileOutline::Group& group = pending.back();
                if (frame.depth + 1 > Item::kMaxDepth)
                    corrupt("items nest too deep");
                const int32_t index = static_cast<int32_t>(group.count - frame.childrenLeft - 1);
                open(frame.item, index, group.tid, frame.depth + 1);
                continue;
            }
            if (frame.groupsLeft > 0) {
                --frame.groupsLeft;
                const uint16_t tid = reader_.get<uint16_t>();
                const uint32_t count = readGroupCount(tid);
                for (size_t g = frame.pending; g < pending.size(); ++g)
                    if (pending[g].tid == tid)
                        corrupt("two groups of TID " + std::to_string(tid) + " under one item");
                pending.push_back({static_cast<uint32_t>(items.size()), count, tid});
                frame.childrenLeft = count;
                continue;
            }
            FileOutline::Item& item = items[frame.item];
            item.next = static_cast<uint32_t>(items.size());
            if (groups.size() + (pending.size() - frame.pending) >= FileOutline::kNone)
                corrupt("too many groups");
            item.firstGroup = static_cast<uint32_t>(groups.size());
            for (size_t g = frame.pending; g < pending.size(); ++g)
                groups.push() = pending[g];
            pending.resize(frame.pending);
            stack.pop_back();
        }
    }

    // At most this many entries of a list are lent room from the session's
    // runs before a child record is read (see the group count's comment).
    static constexpr uint32_t kLentItems = 1024;
    static constexpr uint32_t kLentGroups = 64;
    template <class T>
    void lendRoom(NodeList<T>& list, uint32_t count, uint32_t most)
    {
        const size_t lent = std::min(count, most);
        if (lent)
            list.borrow(reinterpret_cast<T*>(session_->listRuns().take(lent * sizeof(T))), lent);
    }

    // Each VID once per item: stamps of the current item, by VID.
    void newStamp()
    {
        if (vidStamps_.empty())
            vidStamps_.assign(65536, 0);
        if (++stamp_ == 0) {
            std::fill(vidStamps_.begin(), vidStamps_.end(), 0);
            stamp_ = 1;
        }
    }
    void checkNew(uint16_t vid)
    {
        if (vidStamps_[vid] == stamp_)
            corrupt("value " + std::to_string(vid) + " twice in one item");
        vidStamps_[vid] = stamp_;
    }

    // Values of one item; returns its group count (groups follow). An item
    // with inline values only keeps its checked records as they are.
    // Without an item (an outline) the values are only checked.
    uint32_t readItemBody(Item* item)
    {
        const uint32_t count = reader_.count(kMinValueRecord, "value");
        lastValueCount_ = count;
        lastValues_ = reader_.position();
        if (!item)
            return readValues(nullptr, count);
        const uint8_t* start = reader_.position();
        newStamp();
        // Listed as they are checked, where the session keeps the listing; an
        // item with payloads leaves its run unused (the count is bounded by
        // the bytes left).
        auto* listed = count ? reinterpret_cast<OP5_VALUE_INFO*>(
                                   session_->packedValues().take(count * sizeof(OP5_VALUE_INFO)))
                             : nullptr;
        bool inlineOnly = true;
        for (uint32_t i = 0; i < count && inlineOnly; ++i) {
            const uint16_t vid = reader_.get<uint16_t>();
            const uint8_t storage = reader_.get<uint8_t>();
            const uint32_t size = reader_.get<uint32_t>();
            checkNew(vid);
            if (storage != kStorageInline) {
                inlineOnly = false;
            } else {
                if (size >= Codec::kInlineLimit)
                    corrupt("an inline value is too large");
                new (&listed[i]) OP5_VALUE_INFO{reader_.take(size), size, vid};
            }
        }
        if (inlineOnly) {
            item->setPacked(listed, count, static_cast<uint32_t>(reader_.position() - start));
            return reader_.count(kMinGroupRecord, "group");
        }
        reader_.rewind(start);
        item->values_.reserve(session_->listRuns(), std::min<uint32_t>(count, 1024));
        return readValues(item, count);
    }

    uint32_t readValues(Item* item, uint32_t count)
    {
        newStamp();
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t vid = reader_.get<uint16_t>();
            const uint8_t storage = reader_.get<uint8_t>();
            const uint32_t size = reader_.get<uint32_t>();
            checkNew(vid);
            if (storage == kStorageInline) {
                if (size >= Codec::kInlineLimit)
                    corrupt("an inline value is too large");
                const uint8_t* bytes = reader_.take(size);
                if (item)
                    item->appendLoadedValue(vid).assignShared(*session_, nullptr, bytes, size);
            } else if (storage == kStoragePayload || (storage == kStorageBlocks && minor_ >= 1)) {
                if (size < Codec::kInlineLimit)
                    corrupt("a payload value is too small");
                // From format 1.1 on a value carries block checksums exactly
                // when it is large enough to stay on disk: a reader relies on
                // them being there, and a save writes them that way.
                if (minor_ >= 1 && (storage == kStorageBlocks) != hasBlockHashes(size))
                    corrupt("value " + std::to_string(vid) + " has the wrong storage for its size");
                const uint64_t hash = reader_.get<uint64_t>();
                const uint8_t* blockHashes = nullptr;
                if (storage == kStorageBlocks)
                    blockHashes = reader_.take(static_cast<size_t>(FileRef::blockCount(size)) * sizeof(uint64_t));
                if (size > payloadSize_ - payloadUsed_)
                    corrupt("a value runs past the payload region");
                const uint64_t offset = payloadUsed_;
                payloadUsed_ += size;
                loadPayload(item ? &item->appendLoadedValue(vid) : nullptr, vid, offset, size, hash, blockHashes);
            } else {
                corrupt("unknown value storage " + std::to_string(storage));
            }
        }
        return reader_.count(kMinGroupRecord, "group");
    }

    // blockHashes: in the structure, or null for storage 1. Without a value
    // (an outline) the payload is only checked, as an open checks it.
    void loadPayload(ValueNode* value, uint16_t vid, uint64_t offset, uint32_t size, uint64_t hash,
                     const uint8_t* blockHashes)
    {
        if (source_.memory) {
            const uint8_t* bytes = source_.memory + offset;
            if (XXH64(bytes, size, 0) != hash)
                corrupt("checksum mismatch in value " + std::to_string(vid));
            // Every byte is at hand: each block is checked now, as a read from
            // a file checks it, so the image cannot save under fresh ones.
            for (uint64_t block = 0; blockHashes && block < FileRef::blockCount(size); ++block) {
                const uint64_t start = block * FileRef::kBlockSize;
                const size_t length = static_cast<size_t>(std::min<uint64_t>(FileRef::kBlockSize, size - start));
                if (FileRef::blockHash(bytes + start, length) != getAt<uint64_t>(blockHashes, block * 8))
                    corrupt("checksum mismatch in value " + std::to_string(vid) + " (block " +
                            std::to_string(block) + ")");
            }
            if (value)
                value->assignShared(*session_, nullptr, bytes, size);
            return;
        }
        if (size >= Codec::kStreamThreshold) {
            if (!value)
                return;
            std::vector<uint64_t> blocks;
            if (blockHashes) {
                blocks.resize(static_cast<size_t>(FileRef::blockCount(size)));
                std::memcpy(blocks.data(), blockHashes, blocks.size() * sizeof(uint64_t));
            }
            value->assignOnDisk(*session_, std::make_shared<FileRef>(source_.file, source_.fileOffset + offset, size,
                                                                     hash, vid, std::move(blocks)),
                                size);
            return;
        }
        // Payloads are consecutive in the file: a run of them is read at once.
        if (!run_.empty() && (offset != runStart_ + runBytes_ || runBytes_ + size > kRunLimit))
            flushRun();
        if (run_.empty())
            runStart_ = offset;
        run_.push_back({value, hash, size, vid});
        runBytes_ += size;
    }

    struct PendingPayload {
        ValueNode* value; // null in an outline
        uint64_t hash;
        uint32_t size;
        uint16_t vid;
    };
    // Values of a run share its bytes: this bounds what one kept value holds.
    static constexpr uint64_t kRunLimit = 256 * 1024;

    // Reads the queued run with one read, each value checked in order and
    // keeping the run's bytes; where that read fails, value by value, so the
    // failure is the one of the value that meets it.
    void flushRun()
    {
        if (run_.empty())
            return;
        std::vector<PendingPayload> run;
        run.swap(run_);
        const uint64_t start = runStart_;
        const size_t length = static_cast<size_t>(runBytes_);
        runBytes_ = 0;
        // An outline keeps no bytes: one block serves every run.
        std::shared_ptr<uint8_t[]> block;
        if (outline_ && checkedRunRoom_ >= length) {
            block = checkedRun_;
        } else {
            block = std::make_shared_for_overwrite<uint8_t[]>(length);
            if (outline_) {
                checkedRun_ = block;
                checkedRunRoom_ = length;
            }
        }
        bool whole = true;
        try {
            source_.file->readAt(source_.fileOffset + start, block.get(), length);
        } catch (const Error&) {
            whole = false;
        }
        uint64_t at = 0;
        for (const PendingPayload& pending : run) {
            std::shared_ptr<uint8_t[]> own;
            const uint8_t* bytes = block.get() + at;
            if (!whole) {
                own = std::make_shared_for_overwrite<uint8_t[]>(pending.size);
                source_.file->readAt(source_.fileOffset + start + at, own.get(), pending.size);
                bytes = own.get();
            }
            if (XXH64(bytes, pending.size, 0) != pending.hash)
                corrupt("checksum mismatch in value " + std::to_string(pending.vid));
            if (pending.value && whole)
                pending.value->assignShared(*session_, std::shared_ptr<const void>(block, bytes), bytes, pending.size);
            else if (pending.value)
                pending.value->assignShared(*session_, std::move(own), bytes, pending.size);
            at += pending.size;
        }
        run.clear();
        run_.swap(run); // keeps its room for the next run
    }

    Session* session_ = nullptr;
    FileOutline* outline_ = nullptr;
    Reader reader_;
    uint64_t payloadSize_;
    uint64_t payloadUsed_ = 0;
    uint32_t minor_;
    PayloadSource source_;
    std::vector<uint32_t> vidStamps_;
    uint32_t stamp_ = 0;
    std::vector<PendingPayload> run_;
    uint64_t runStart_ = 0;
    uint64_t runBytes_ = 0;
    const uint8_t* structureStart_ = nullptr;
    // Where the last item's value records begin, and their count.
    const uint8_t* lastValues_ = nullptr;
    uint32_t lastValueCount_ = 0;
    std::shared_ptr<uint8_t[]> checkedRun_;
    size_t checkedRunRoom_ = 0;
};

namespace {

void finishOpen(Session& session, const Header& header)
{
    session.setProtection(header.flags & kFlagProtected, header.digest);
    session.markOpened();
}

} // namespace

void Codec::decodeMemory(Session& session, const uint8_t* bytes, size_t size, const std::string* key)
{
    if (!bytes && size)
        fail(OP5_E_GENERAL, "No memory image");
    if (size < kHeaderSize) {
        checkMagic(bytes, size);
    }
    const Header header = parseHeader(bytes, size, key);
    // Values point into one private copy of the image.
    std::shared_ptr<uint8_t[]> image = std::make_shared_for_overwrite<uint8_t[]>(size);
    std::memcpy(image.get(), bytes, size);
    session.setImage(image);
    const uint8_t* structure = image.get() + kHeaderSize + header.payloadSize;
    const size_t structureSize = static_cast<size_t>(header.structureSize);
    if (structureChecksum(structure, structureSize, header.minor) != header.structureHash)
        corrupt("structure checksum mismatch");
    PayloadSource source;
    source.memory = image.get() + kHeaderSize;
    StructureParser(session, structure, structureSize, header.payloadSize, header.minor, std::move(source)).parse();
    finishOpen(session, header);
}

namespace {

// A file's header and its checked structure region.
struct FileStructure {
    Header header;
    std::shared_ptr<uint8_t[]> image;
    size_t size = 0;
};

FileStructure readFileStructure(const BackingFile& file, const std::string* key)
{
    FileStructure structure;
    const uint64_t size = file.size();
    uint8_t head[Codec::kHeaderSize] = {};
    file.readAt(0, head, static_cast<size_t>(std::min<uint64_t>(size, Codec::kHeaderSize)));
    structure.header = parseHeader(head, size, key);
    if (structure.header.structureSize > SIZE_MAX)
        corrupt("the structure is too large");
    structure.size = static_cast<size_t>(structure.header.structureSize);
    // Read, not mapped: loaded items keep pointing into these bytes, and a
    // mapping would show another program's later writes unchecked, or end
    // the process with SIGBUS if it cut the file.
    structure.image = std::make_shared_for_overwrite<uint8_t[]>(structure.size);
    file.readAt(Codec::kHeaderSize + structure.header.payloadSize, structure.image.get(), structure.size);
    if (structureChecksum(structure.image.get(), structure.size, structure.header.minor) !=
        structure.header.structureHash)
        corrupt("structure checksum mismatch");
    return structure;
}

} // namespace

void Codec::decodeFile(Session& session, std::shared_ptr<BackingFile> file, const std::string* key)
{
    try {
        const FileStructure structure = readFileStructure(*file, key);
        session.setImage(structure.image);
        PayloadSource source;
        source.file = file;
        StructureParser(session, structure.image.get(), structure.size, structure.header.payloadSize,
                        structure.header.minor, std::move(source))
            .parse();
        finishOpen(session, structure.header);
    } catch (const Error& error) {
        fail(error.code(), std::string(error.what()) + " ('" + file->name() + "')");
    }
}

std::unique_ptr<FileOutline> FileOutline::read(const char16_t* path)
{
    try {
        if (!path || !*path)
            return nullptr;
        std::shared_ptr<BackingFile> file = BackingFile::openPath(text::utf16ToUtf8(path));
        FileStructure structure = readFileStructure(*file, nullptr);
        if (structure.size > UINT32_MAX)
            return nullptr;
        std::unique_ptr<FileOutline> outline(new FileOutline);
        PayloadSource source;
        source.file = file;
        StructureParser(*outline, structure.image.get(), structure.size, structure.header.payloadSize,
                        structure.header.minor, std::move(source))
            .parse();
        outline->structure_ = std::move(structure.image);
        return outline;
    } catch (const std::exception&) {
        // Whatever stops the outline stops the open too, or the open may tell.
        return nullptr;
    }
}

FileOutline::~FileOutline() = default;

namespace {

// The value records of an outline's item, checked by its parse: u16 VID,
// u8 storage, u32 size, then the bytes, or a checksum and for storage 2 one
// per block. visit(value) returns false to stop.
template <class Visit>
void outlineValues(const uint8_t* at, uint32_t count, Visit&& visit)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t vid = getAt<uint16_t>(at, 0);
        const uint8_t storage = at[2];
        const uint32_t size = getAt<uint32_t>(at, 3);
        at += kMinValueRecord;
        const bool inlined = storage == kStorageInline;
        if (!visit(OP5_VALUE_INFO{inlined ? at : nullptr, size, vid}))
            return;
        at += inlined ? size : 8 + (storage == kStorageBlocks ? 8 * FileRef::blockCount(size) : 0);
    }
}

} // namespace

const OP5_VALUE_INFO* FileOutline::values(const Item& item, uint32_t& count) const
{
    count = item.valueCount;
    view_.resize(count);
    size_t next = 0;
    outlineValues(structure_.get() + item.values, count, [&](const OP5_VALUE_INFO& value) {
        view_[next++] = value;
        return true;
    });
    return view_.data();
}

std::optional<OP5_VALUE_INFO> FileOutline::value(const Item& item, uint16_t vid) const
{
    std::optional<OP5_VALUE_INFO> found;
    outlineValues(structure_.get() + item.values, item.valueCount, [&](const OP5_VALUE_INFO& value) {
        if (value.vid == vid)
            found = value;
        return !found;
    });
    return found;
}

} // namespace op5
