// Variants through archives. The type tag travels with the value so that every
// kind reads back as itself: in structured archives as the attribute "type" of
// the current element, with maps and lists as "item" children; in flat
// archives as a 32-bit number before the value.

#include "zarn/io/Archive.h"
#include "zarn/io/Base64.h"
#include "zarn/value/Variant.h"

namespace zarn {

namespace {

// Lets one expression serve both directions, since serialize() works on a variable. When writing,
// the copy is sent and the result ignored; when reading, the argument merely fixes the type and
// the default, and the result is what was read.
template <typename T>
T transfer(Archive& archive, T value)
{
    serialize(archive, value);
    return value;
}

// Raw archives get a 32-bit count and then the bytes; others get Base64 text, which needs no
// count. readBytes() must branch on the same test.
void writeBytes(Archive& archive, const Variant::Bytes& bytes)
{
    if (archive.isRaw()) {
        auto count = static_cast<uint32_t>(bytes.size());
        serialize(archive, count);
        // An empty array may have no buffer at all, so the count of 0 stands alone.
        if (count > 0)
            archive.writeBytes(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(count));
        return;
    }
    String text;
    base64Encode(bytes.data(), bytes.size(), text);
    archive.writeString(text);
}

Variant::Bytes readBytes(Archive& archive)
{
    if (archive.isRaw()) {
        uint32_t count = 0;
        serialize(archive, count);
        // In slices, so that a damaged count runs into the end of the data
        // before it can ask for a huge buffer.
        Variant::Bytes bytes;
        constexpr uint32_t kSlice = 1 << 16;
        while (count > 0) {
            // A count of 150000 is read as 65536, 65536 and 18928 bytes.
            const uint32_t n = std::min(count, kSlice);
            const size_t at = bytes.size();
            bytes.resize(at + n);
            archive.readBytes(reinterpret_cast<char*>(bytes.data() + at), static_cast<int>(n));
            count -= n;
        }
        return bytes;
    }
    String text;
    archive.readString(text);
    return base64Decode(text);
}

[[noreturn]] void throwBadType(int32_t tag)
{
    throw ArchiveCorruptedException(translate(u"Invalid variant type %1").arg(tag).str());
}

[[noreturn]] void throwTooDeep()
{
    throw ArchiveCorruptedException(
        translate(u"Variant nesting deeper than %1 levels").arg(Variant::kMaxNesting).str());
}

} // namespace

void Variant::serialize(Archive& archive) { serializeNested(archive, 0); }

// Handles both directions. The tag goes first, as it decides what follows, and each kind must be
// read with the same type it was written with. Reading hands depth + 1 to nested values to bound
// the recursion; writing makes no use of depth.
void Variant::serializeNested(Archive& archive, size_t depth)
{
    const bool structured = archive.isStructured();

    if (!archive.isReading()) {
        // The widget-layer kinds cannot be rebuilt from an archive.
        const int32_t tag = (type_ == TypeBitmap || type_ == TypeFont || type_ == TypeIconRef) ? TypeEmpty : type_;
        // The archive call takes a variable it could also read into, so it gets a copy and the
        // switch below keeps its own tag. A bitmap, font or icon reference is tagged TypeEmpty and
        // so writes no payload either.
        int32_t written = tag;
        if (structured)
            serializeAttribute(archive, L"type", written);
        else
            zarn::serialize(archive, written);

        switch (tag) {
        case TypeBool: transfer(archive, p_.b); break;
        case TypeInt: transfer(archive, p_.i32); break;
        case TypeUInt:
        case TypeColour:
        case TypeHex: transfer(archive, p_.u32); break;
        // The cast fixes the type to long long, whichever type int64_t is on the platform, to
        // match the 0LL used for reading.
        case TypeInt64: transfer(archive, static_cast<long long>(p_.i64)); break;
        case TypeUInt64:
        case TypePointer:
        case TypeOpaque15:
        case TypeOpaque16: transfer(archive, static_cast<unsigned long long>(p_.u64)); break;
        case TypeDouble: transfer(archive, p_.d); break;
        case TypeFloat: transfer(archive, p_.f); break;
        case TypeString: transfer(archive, *p_.string); break;
        case TypeUtf8: transfer(archive, *p_.utf8); break;
        case TypeBytes: writeBytes(archive, *p_.bytes); break;
        case TypeMap:
            if (structured) {
                // No count is written here, because reading walks the "item" children until none
                // is left.
                for (auto& [key, value] : *p_.map) {
                    ArchiveElementScope item(archive, L"item");
                    // Keys inside a map are const, while the element call wants a variable it may
                    // change.
                    String name = key;
                    serializeElement(archive, L"key", name);
                    serializeElement(archive, L"value", value);
                }
            } else {
                // A flat archive has no element ends, so the count has to tell the reader where
                // the map stops.
                transfer(archive, static_cast<uint32_t>(p_.map->size()));
                for (auto& [key, value] : *p_.map) {
                    transfer(archive, key);
                    value.serialize(archive);
                }
            }
            break;
        case TypeList:
            if (structured) {
                for (auto& value : *p_.list) {
                    // The item element itself carries the type of the list entry; a map item needs
                    // separate "key" and "value" children.
                    ArchiveElementScope item(archive, L"item");
                    value.serialize(archive);
                }
            } else {
                transfer(archive, static_cast<uint32_t>(p_.list->size()));
                for (auto& value : *p_.list)
                    value.serialize(archive);
            }
            break;
        default: break; // null, empty and the valueless kinds: the tag says it all
        }
        return;
    }

    int32_t tag = TypeEmpty;
    if (structured) {
        // A missing type leaves the value as it was, like any missing attribute.
        if (!serializeAttribute(archive, L"type", tag))
            return;
    } else {
        zarn::serialize(archive, tag);
    }

    // Only containers are refused at the limit, since plain values lead no deeper. The outermost
    // container has depth 0, so exactly kMaxNesting levels can be read.
    if ((tag == TypeMap || tag == TypeList) && depth >= kMaxNesting)
        throwTooDeep();

    // Read aside: a damaged value leaves this variant unchanged.
    Variant value;
    switch (tag) {
    case TypeNull: value = null(); break;
    // These tags have no payload, so nothing more is read and the value stays as constructed.
    case TypeEmpty:
    case TypeBitmap:
    case TypeFont:
    case TypeIconRef: break;
    case TypeNone2:
    case TypeNone8:
    case TypeNone11:
    case TypeNone12: value = opaque(static_cast<Type>(tag), 0); break;
    case TypeBool: value = Variant(transfer(archive, false)); break;
    case TypeInt: value = Variant(transfer(archive, int32_t{0})); break;
    case TypeUInt: value = Variant(transfer(archive, uint32_t{0})); break;
    case TypeColour: {
        value = Variant::colour(0, 0, 0, 0);
        // The archived number is already in ARGB order, so it goes straight into the payload;
        // colourFromPacked() would swap red and blue.
        value.p_.u32 = transfer(archive, uint32_t{0});
        break;
    }
    case TypeHex: value = hex(transfer(archive, uint32_t{0})); break;
    case TypeInt64: value = Variant(transfer(archive, 0LL)); break;
    case TypeUInt64: value = Variant(transfer(archive, 0ULL)); break;
    case TypePointer:
    case TypeOpaque15:
    case TypeOpaque16: value = opaque(static_cast<Type>(tag), transfer(archive, 0ULL)); break;
    case TypeDouble: value = Variant(transfer(archive, 0.0)); break;
    case TypeFloat: value = Variant(transfer(archive, 0.0f)); break;
    case TypeString: value = Variant(transfer(archive, String())); break;
    case TypeUtf8: value = utf8(transfer(archive, std::string())); break;
    case TypeBytes: value = Variant(readBytes(archive)); break;
    case TypeMap: {
        Map map;
        if (structured) {
            ArchiveItemIterator items(archive, L"item");
            while (items.next()) {
                String key;
                Variant entry;
                serializeElement(archive, L"key", key);
                // If the "value" child is missing, the key is still entered, with a default
                // variant.
                if (ArchiveElementScope scope(archive, L"value"); scope)
                    entry.serializeNested(archive, depth + 1);
                // When a key occurs twice, the later entry replaces the earlier one.
                map[key] = std::move(entry);
            }
        } else {
            // The count only steers the loop and reserves nothing, so a large one costs no memory
            // until entries are actually read.
            const uint32_t count = transfer(archive, uint32_t{0});
            for (uint32_t i = 0; i < count; ++i) {
                String key = transfer(archive, String());
                Variant entry;
                entry.serializeNested(archive, depth + 1);
                map[key] = std::move(entry);
            }
        }
        value = Variant(std::move(map));
        break;
    }
    case TypeList: {
        List list;
        if (structured) {
            ArchiveItemIterator items(archive, L"item");
            while (items.next()) {
                list.emplace_back();
                // The entry is read in place inside the local list. If it throws, that list is
                // dropped together with what was read so far.
                list.back().serializeNested(archive, depth + 1);
            }
        } else {
            const uint32_t count = transfer(archive, uint32_t{0});
            for (uint32_t i = 0; i < count; ++i) {
                list.emplace_back();
                list.back().serializeNested(archive, depth + 1);
            }
        }
        value = Variant(std::move(list));
        break;
    }
    // An unknown tag gives no clue how much data follows, so it cannot be skipped and reading
    // stops here.
    default: throwBadType(tag);
    }
    *this = std::move(value);
}

} // namespace zarn
