#pragma once
// opalite5: the hierarchical item/value store that documents, sensor libraries,
// logger files and calibrations live in.
//
// A session is one document: a tree of items under one root item. An item has a
// type identifier (TID), values keyed by value identifier (VID) in insertion
// order, and one ordered group of child items per TID. Handles stay valid for
// the life of their session; deleted items stay behind as detached tombstones.
//
// Every call is noexcept. Calls that can fail return a 32-bit status (0 =
// success) or null, and leave the number and text on the session
// (OP5_lastError, OP5_lastErrorString). Mutating calls need exclusive use of
// the session; OP5_readValue and OP5_readStream may run on many threads at once
// while no mutation runs.

#include <cstddef>
#include <cstdint>

typedef struct OP5_SessionT* OP5_SESSION;
typedef struct OP5_ItemT* OP5_ITEM;
typedef struct OP5_ValueT* OP5_VALUE;
typedef struct OP5_GroupT* OP5_GROUP;
typedef struct OP5_StreamT* OP5_STREAM;

// One value of an item as OP5_getValues lists it.
struct OP5_VALUE_INFO {
    const void* bytes = nullptr; // null while the value is on disk (read it with OP5_getValue)
    uint32_t size = 0;
    uint16_t vid = 0;
};

// Open, save and data-source record. Little-endian, 40 bytes.
struct OP5_PARAMS {
    uint32_t kind = 0;       // OP5_KIND_*: what `pointer` designates
    uint32_t reserved = 0;
    uint64_t size = 0;       // bytes of the memory image (kind 8)
    uint64_t pointer = 0;    // char16_t path (2), file descriptor (4), bytes (8)
    uint64_t accessKey = 0;  // access block: const char* UTF-8 container key, or 0
    uint64_t accessFlags = 0; // access block: OP5_ACCESS_PROTECTED
};
static_assert(sizeof(OP5_PARAMS) == 40, "the record is 40 bytes");

inline constexpr uint32_t OP5_KIND_PATH = 2;
inline constexpr uint32_t OP5_KIND_HANDLE = 4;
inline constexpr uint32_t OP5_KIND_MEMORY = 8;
// Combined with a path or a handle: the caller only reads the file. Accepted;
// the store never writes to a file it opened, so it changes nothing here.
inline constexpr uint32_t OP5_KIND_READ_ONLY = 32;

inline constexpr uint64_t OP5_ACCESS_PROTECTED = 1;
inline constexpr uint32_t OP5_FILE_TYPE_PLAIN = 0;
inline constexpr uint32_t OP5_FILE_TYPE_PROTECTED = 21;

// Status and error numbers.
inline constexpr uint32_t OP5_OK = 0;
inline constexpr uint32_t OP5_E_GENERAL = 1;
inline constexpr uint32_t OP5_E_FILE = 2;        // cannot open or read a file
inline constexpr uint32_t OP5_E_NOT_STORE = 3;   // not a store file
inline constexpr uint32_t OP5_E_CORRUPT = 4;     // damaged file or value
inline constexpr uint32_t OP5_E_NO_ITEM = 5;     // no or invalid item
inline constexpr uint32_t OP5_E_DETACHED = 6;    // deleted or detached item
inline constexpr uint32_t OP5_E_RANGE = 7;       // index or range out of bounds
inline constexpr uint32_t OP5_E_BUFFER = 8;      // buffer too small
inline constexpr uint32_t OP5_E_WRITE = 9;       // write, sync or rename failed
inline constexpr uint32_t OP5_E_NOT_FOUND = 10;  // reference, key or value not found
inline constexpr uint32_t OP5_E_NEWER = 11;      // written by a newer format
inline constexpr uint32_t OP5_E_KEY = 12;        // wrong container key
inline constexpr uint32_t OP5_E_MEMORY = 13;     // out of memory
inline constexpr uint32_t OP5_E_NOT_ALLOWED = 14; // root, TID 0, too deep, used session

// Identifiers the store itself knows.
inline constexpr uint16_t OP5_TID_REFERENCE = 112;
inline constexpr uint16_t OP5_VID_REF = 1024;
inline constexpr uint16_t OP5_VID_RID = 1052;
inline constexpr uint16_t OP5_VID_DATA = 1063;
inline constexpr uint16_t OP5_VID_DATA_SIZE = 1066;

namespace Opalite5 {

// While a hook is set and the session's undo flag is on, each mutating call
// below calls the matching callback instead of changing the store, and returns
// what the callback returns. The store holds no lock across a callback, so the
// hook may switch the flag off and call the store itself.
class IUndoHook {
public:
    virtual ~IUndoHook() = default;
    virtual uint32_t setValue(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size) = 0;
    virtual uint32_t setValueAt(OP5_ITEM item, uint16_t vid, uint32_t index, const void* bytes,
                                uint32_t size) = 0;
    virtual uint32_t deleteValue(OP5_ITEM item, uint16_t vid) = 0;
    virtual uint32_t allocData(OP5_ITEM item, uint32_t size) = 0;
    virtual uint32_t insertData(OP5_ITEM item, const OP5_PARAMS* source, uint32_t flags) = 0;
    virtual uint32_t writeValue(OP5_ITEM item, uint16_t vid, uint32_t offset, const void* bytes,
                                uint32_t size) = 0;
    virtual uint32_t setUtf8(OP5_ITEM item, uint16_t vid, const char* text) = 0;
    virtual uint32_t setUtf16(OP5_ITEM item, uint16_t vid, const char16_t* text) = 0;
    virtual uint32_t appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count) = 0;
    virtual OP5_ITEM copyItem(OP5_ITEM source, OP5_ITEM parent) = 0;
    virtual uint32_t copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target) = 0;
    virtual uint32_t copyValues(OP5_ITEM source, OP5_ITEM target) = 0;
    virtual uint32_t copyContents(OP5_ITEM source, OP5_ITEM target) = 0;
    virtual uint32_t changeTid(OP5_ITEM item, uint16_t tid) = 0;
    virtual OP5_ITEM createReference(OP5_ITEM item, uint16_t rid, uint16_t keyVid, OP5_ITEM target) = 0;
    virtual uint32_t removeReference(OP5_ITEM item, uint16_t rid) = 0;
    virtual uint32_t deleteItem(OP5_ITEM item) = 0;
    virtual uint32_t detachItem(OP5_ITEM item) = 0;
    virtual uint32_t deleteItems(OP5_ITEM parent, uint16_t tid) = 0;
    virtual uint32_t restoreItem(OP5_ITEM item) = 0;
    virtual uint32_t moveItem(OP5_ITEM item, int32_t index) = 0;
};

} // namespace Opalite5

// Sessions, files, errors.
// A new session has a root item and no counted reference; the caller adds one.
OP5_SESSION OP5_newSession() noexcept;
uint32_t OP5_addRefCount(OP5_SESSION session) noexcept;  // the new count
uint32_t OP5_remRefCount(OP5_SESSION session) noexcept;  // the new count; 0 ends the session
OP5_ITEM OP5_getRoot(OP5_SESSION session) noexcept;
OP5_SESSION OP5_getItemSession(OP5_ITEM item) noexcept;  // adds no reference
// Loads a document into a fresh session. On failure the root is left empty.
uint32_t OP5_open(OP5_SESSION session, const OP5_PARAMS* params) noexcept;
// Kind 2 writes the file atomically; kind 8 fills `size` bytes at `pointer`.
uint32_t OP5_save(OP5_SESSION session, const OP5_PARAMS* params) noexcept;
// Bytes a memory save needs; 0 on failure.
uint64_t OP5_saveSize(OP5_SESSION session, const OP5_PARAMS* params) noexcept;
int32_t OP5_lastError(OP5_SESSION session) noexcept;
const char* OP5_lastErrorString(OP5_SESSION session) noexcept; // owned by the session
uint32_t OP5_fileType(OP5_SESSION session) noexcept;
bool OP5_isStreamed(OP5_SESSION session) noexcept;   // some value is still read from disk
uint32_t OP5_moveToRam(OP5_SESSION session) noexcept;
void OP5_setGlobalTempDir(const char16_t* folder) noexcept;
void OP5_setUndoHook(OP5_SESSION session, Opalite5::IUndoHook* hook) noexcept;
void OP5_enableUndo(OP5_SESSION session, bool enable) noexcept;
bool OP5_isUndoEnabled(OP5_SESSION session) noexcept;
void OP5_getLibraryVersion(uint16_t version[4]) noexcept;

// Items and groups.
uint32_t OP5_getItemCount(OP5_ITEM parent, uint16_t tid) noexcept;
OP5_ITEM OP5_getItem(OP5_ITEM parent, uint16_t tid, int32_t index) noexcept;
uint32_t OP5_appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count) noexcept;
// TID (0 for the root); *index gets the index in the group, -1 when in none.
uint16_t OP5_getTid(OP5_ITEM item, int32_t* index) noexcept;
OP5_ITEM OP5_getParent(OP5_ITEM item) noexcept;
bool OP5_isItemDetached(OP5_ITEM item) noexcept;  // also for deleted items and their subtrees
uint32_t OP5_deleteItem(OP5_ITEM item) noexcept;
uint32_t OP5_deleteItems(OP5_ITEM parent, uint16_t tid) noexcept;
uint32_t OP5_moveItem(OP5_ITEM item, int32_t index) noexcept;
uint32_t OP5_changeTid(OP5_ITEM item, uint16_t tid) noexcept;
uint32_t OP5_detachItem(OP5_ITEM item) noexcept;
uint32_t OP5_restoreItem(OP5_ITEM item) noexcept;  // appends it to its group again
uint32_t OP5_getTypeList(OP5_ITEM item, uint16_t* tids, uint32_t capacity) noexcept;
uint16_t OP5_getTypeListItem(OP5_ITEM item, uint32_t index) noexcept;
OP5_GROUP OP5_getGroup(OP5_ITEM parent, uint16_t tid) noexcept;
OP5_GROUP OP5_itemParentGroup(OP5_ITEM item) noexcept;
uint32_t OP5_groupItemCount(OP5_GROUP group) noexcept;
OP5_ITEM OP5_groupItem(OP5_GROUP group, int32_t index) noexcept;
int32_t OP5_groupIndex(OP5_GROUP group) noexcept;  // -1 while the group is empty
uint32_t OP5_moveGroupIndex(OP5_GROUP group, int32_t index) noexcept;
void OP5_setClientPtr(OP5_ITEM item, void* client) noexcept;
void* OP5_getClientPtr(OP5_ITEM item) noexcept;
// A byte the client keeps on an item for its own bookkeeping, as cheap to
// read as the item itself: never saved, copied or undone, 0 on every item
// made, copied or loaded.
void OP5_setItemMark(OP5_ITEM item, uint8_t mark) noexcept;
uint8_t OP5_getItemMark(OP5_ITEM item) noexcept;

// Values.
uint32_t OP5_getValueList(OP5_ITEM item, uint16_t* vids, uint32_t capacity) noexcept;
uint16_t OP5_getValueListItem(OP5_ITEM item, uint32_t index) noexcept;
// Up to capacity values in order with their bytes; returns the count of
// values. The bytes stay valid until the item's values change.
uint32_t OP5_getValues(OP5_ITEM item, OP5_VALUE_INFO* values, uint32_t capacity) noexcept;
// The same list without copying it: count values (0, and null, for none or
// no item). A loaded item that was never changed hands out the list the
// store keeps; any other lists into the session's buffer. Either is valid
// until the session changes or the next OP5_viewValues on the session.
const OP5_VALUE_INFO* OP5_viewValues(OP5_ITEM item, uint32_t* count) noexcept;
// The handle makes the item's loaded values into value objects; the two
// calls below answer without doing so.
OP5_VALUE OP5_valueHandle(OP5_ITEM item, uint16_t vid) noexcept;
bool OP5_hasValue(OP5_ITEM item, uint16_t vid) noexcept;
int32_t OP5_getValueIndex(OP5_ITEM item, uint16_t vid) noexcept;  // -1 when absent
uint32_t OP5_getValueSize(OP5_ITEM item, uint16_t vid) noexcept;
uint32_t OP5_getValue(OP5_ITEM item, uint16_t vid, void* buffer, uint32_t length) noexcept; // bytes copied
// Size 0: the VID's fixed width for fixed kinds, an empty value for data blocks
// or null bytes, else a NUL-terminated text with its NUL.
uint32_t OP5_setValue(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size) noexcept;
// As OP5_setValue, but a value the item does not hold yet goes in at index
// (at the end when the index is past it) instead of after the others.
uint32_t OP5_setValueAt(OP5_ITEM item, uint16_t vid, uint32_t index, const void* bytes, uint32_t size) noexcept;
uint32_t OP5_deleteValue(OP5_ITEM item, uint16_t vid) noexcept;  // no error when absent
uint32_t OP5_writeValue(OP5_ITEM item, uint16_t vid, uint32_t offset, const void* bytes,
                        uint32_t size) noexcept;
// Texts are stored as 8-bit bytes and a NUL; a UTF-8 text with non-ASCII
// characters is followed by the marker byte 0x03, any other text is read as
// Windows-1252.
uint32_t OP5_setUtf8(OP5_ITEM item, uint16_t vid, const char* text) noexcept;
uint32_t OP5_setUtf16(OP5_ITEM item, uint16_t vid, const char16_t* text) noexcept;
// Units needed including the NUL (0 when absent or empty); writes only when it fits.
uint32_t OP5_getUtf8(OP5_ITEM item, uint16_t vid, char* buffer, uint32_t capacity) noexcept;
uint32_t OP5_getUtf16(OP5_ITEM item, uint16_t vid, char16_t* buffer, uint32_t capacity) noexcept;
// Sets VID_DATA and VID_DATA_SIZE from memory (kind 8) or a file (kind 2).
uint32_t OP5_insertData(OP5_ITEM item, const OP5_PARAMS* source, uint32_t flags) noexcept;
uint32_t OP5_allocData(OP5_ITEM item, uint32_t size) noexcept;
const void* OP5_getValuePtr(OP5_ITEM item, uint16_t vid) noexcept;  // null while on disk
uint32_t OP5_moveItemToRam(OP5_ITEM item) noexcept;
uint32_t OP5_readValue(OP5_SESSION session, OP5_VALUE value, uint32_t offset, void* buffer,
                       uint32_t length) noexcept;
OP5_STREAM OP5_createStream(OP5_SESSION session) noexcept;
uint32_t OP5_readStream(OP5_STREAM stream, OP5_VALUE value, uint32_t offset, void* buffer,
                        uint32_t length) noexcept;
void OP5_destroyStream(OP5_STREAM stream) noexcept;
int64_t OP5_getValueHash(OP5_ITEM item, uint16_t vid) noexcept;  // XXH64 of the bytes; 0 when absent
bool OP5_isValueEqual(uint16_t vid, OP5_ITEM a, OP5_ITEM b) noexcept;
bool OP5_areValuesEqual(OP5_ITEM a, OP5_ITEM b) noexcept;

// VID kinds and sizes.
int32_t OP5_vidType(uint16_t vid) noexcept;
uint32_t OP5_vidSize(uint16_t vid, uint32_t flags) noexcept;
bool OP5_isVariableSize(uint16_t vid) noexcept;
bool OP5_isLongVariableSize(uint16_t vid) noexcept;

// Copies, also across sessions. A session root as source of OP5_copyItem
// copies its values and children into the parent, which is returned.
OP5_ITEM OP5_copyItem(OP5_ITEM source, OP5_ITEM parent) noexcept;
uint32_t OP5_copyContents(OP5_ITEM source, OP5_ITEM target) noexcept;
uint32_t OP5_copyValues(OP5_ITEM source, OP5_ITEM target) noexcept;
uint32_t OP5_copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target) noexcept;

// Search: first match, direct children (shallow) or pre-order below the parent.
// A null key matches the first child of the TID.
OP5_ITEM OP5_findShallow(OP5_ITEM parent, uint16_t tid, uint16_t vid, const void* key) noexcept;
OP5_ITEM OP5_findShallowUtf8(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char* text) noexcept;
OP5_ITEM OP5_findShallowUtf16(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char16_t* text) noexcept;
OP5_ITEM OP5_find(OP5_ITEM parent, uint16_t tid, uint16_t vid, const void* key) noexcept;
OP5_ITEM OP5_findUtf8(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char* text) noexcept;
OP5_ITEM OP5_findUtf16(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char16_t* text) noexcept;

// References: a TID_REFERENCE child of the owner holding VID_RID, VID_REF (the
// target's TID) and one key value copied from the target. It resolves, across
// the whole session, to the item of that TID whose key value is equal; among
// several the one nearest the owner, then the first in pre-order.
OP5_ITEM OP5_createReference(OP5_ITEM owner, uint16_t rid, uint16_t keyVid, OP5_ITEM target) noexcept;
// Null with last error 0 when there is no such record or nothing it refers
// to; OP5_E_CORRUPT when the record, or a record that might be it, cannot be read.
OP5_ITEM OP5_getReference(OP5_ITEM owner, uint16_t rid) noexcept;
uint16_t OP5_getReferenceVid(OP5_ITEM owner, uint16_t rid) noexcept;
uint32_t OP5_removeReference(OP5_ITEM owner, uint16_t rid) noexcept;
// The records that resolve to the target, in pre-order; returns their count.
// Last error: OP5_E_CORRUPT when some reference record could not be read
// (the readable ones are still listed), else 0.
uint32_t OP5_findAllReferences(OP5_ITEM target, OP5_ITEM* records, uint32_t capacity) noexcept;

// Bookmarks: session-local numbers, never reused, not saved.
int32_t OP5_createBookmark(OP5_ITEM item) noexcept;  // -1 on failure
OP5_ITEM OP5_getBookmark(OP5_SESSION session, int32_t bookmark) noexcept;  // null once deleted
uint32_t OP5_removeBookmark(OP5_SESSION session, int32_t bookmark) noexcept;
