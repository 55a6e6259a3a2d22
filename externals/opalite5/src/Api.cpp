// The OP5_ calls: thin, noexcept, and every failure (out of memory included)
// turned into a status or null with the session's last error set.

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "BackingFile.h"
#include "Copier.h"
#include "Error.h"
#include "Finder.h"
#include "Item.h"
#include "ReferenceIndex.h"
#include "Session.h"
#include "Text.h"
#include "ValueNode.h"
#include "opalite5/VidTable.h"
#include "opalite5/op5.h"

using op5::Error;
using op5::Item;
using op5::Session;
using op5::ValueNode;

namespace op5 {

// A reader of one session's values on one thread.
struct Stream {
    Session* session;
};

} // namespace op5

namespace {

constexpr uint16_t kLibraryVersion[4] = {5, 0, 0, 0};

std::mutex tempDirMutex;
std::string tempDir;

Session* sessionOf(OP5_SESSION handle) noexcept { return reinterpret_cast<Session*>(handle); }
OP5_SESSION handleOf(Session* session) noexcept { return reinterpret_cast<OP5_SESSION>(session); }
Item* itemOf(OP5_ITEM handle) noexcept { return reinterpret_cast<Item*>(handle); }
OP5_ITEM handleOf(Item* item) noexcept { return reinterpret_cast<OP5_ITEM>(item); }
ValueNode* valueOf(OP5_VALUE handle) noexcept { return reinterpret_cast<ValueNode*>(handle); }
OP5_VALUE handleOf(ValueNode* value) noexcept { return reinterpret_cast<OP5_VALUE>(value); }
op5::Group* groupOf(OP5_GROUP handle) noexcept { return reinterpret_cast<op5::Group*>(handle); }
OP5_GROUP handleOf(op5::Group* group) noexcept { return reinterpret_cast<OP5_GROUP>(group); }
op5::Stream* streamOf(OP5_STREAM handle) noexcept { return reinterpret_cast<op5::Stream*>(handle); }

// Called inside a catch handler: the failure becomes the session's last error;
// returns its number.
uint32_t recordFailure(Session* session) noexcept
{
    uint32_t code = OP5_E_GENERAL;
    std::string text;
    try {
        throw;
    } catch (const Error& error) {
        code = error.code();
        try {
            text = error.what();
        } catch (...) {
        }
    } catch (const std::bad_alloc&) {
        code = OP5_E_MEMORY;
        text = "Out of memory";
    } catch (const std::exception& error) {
        try {
            text = error.what();
        } catch (...) {
        }
    } catch (...) {
        text = "Unknown failure";
    }
    if (session)
        session->setError(code, std::move(text));
    return code;
}

// Runs body; a failure gives onFailure.
template <class Result, class Body>
Result guarded(Session* session, Result onFailure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        recordFailure(session);
        return onFailure;
    }
}

// Runs body; a failure gives its error number.
template <class Body>
uint32_t status(Session* session, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return recordFailure(session);
    }
}

// Size 0: the fixed width of fixed kinds, nothing for data blocks and null
// bytes, else a NUL-terminated text.
uint32_t effectiveSize(uint16_t vid, const void* bytes, uint32_t size) noexcept
{
    if (size != 0 || !bytes)
        return size;
    const int kind = op5::vidDataType(vid);
    if (kind == op5::vidkind::kData)
        return 0;
    if (op5::isFixedSizeKind(kind))
        return op5::vidSize(vid);
    const size_t length = std::strlen(static_cast<const char*>(bytes)) + 1;
    if (length > UINT32_MAX)
        op5::fail(OP5_E_RANGE, "The text is longer than 4 GiB");
    return static_cast<uint32_t>(length);
}

void setDataSize(Item& item, uint32_t size)
{
    item.setBytes(OP5_VID_DATA_SIZE, &size, sizeof size);
}

template <class Unit>
uint32_t copyText(const op5::text::StoredText& stored, Unit* buffer, uint32_t capacity)
{
    size_t length;
    if constexpr (std::is_same_v<Unit, char>)
        length = op5::text::utf8Length(stored);
    else
        length = op5::text::utf16Length(stored);
    if (length == 0) {
        if (buffer && capacity > 0)
            buffer[0] = 0;
        return 0;
    }
    if (length >= UINT32_MAX)
        op5::fail(OP5_E_RANGE, "The text is longer than 4 GiB");
    const uint32_t needed = static_cast<uint32_t>(length + 1);
    if (buffer && capacity >= needed) {
        if constexpr (std::is_same_v<Unit, char>)
            op5::text::writeUtf8(stored, buffer);
        else
            op5::text::writeUtf16(stored, buffer);
        buffer[length] = 0;
    }
    return needed;
}

template <class Unit>
uint32_t getText(OP5_ITEM handle, uint16_t vid, Unit* buffer, uint32_t capacity) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return 0;
    return guarded<uint32_t>(&item->session(), 0u, [&]() -> uint32_t {
        // Bytes in memory are read where they are, so that a loaded item's
        // records are not made into value objects by a read.
        op5::HeldValue value;
        if (!value.hold(*item, vid))
            return 0;
        return copyText(op5::text::parseStored(value.bytes(), value.size()), buffer, capacity);
    });
}

OP5_ITEM find(OP5_ITEM parent, uint16_t tid, bool deep, op5::Finder::Key (*makeKey)(const void*, uint16_t),
              const void* key, uint16_t vid) noexcept
{
    Item* item = itemOf(parent);
    if (!item)
        return nullptr;
    return guarded<OP5_ITEM>(&item->session(), nullptr, [&]() -> OP5_ITEM {
        if (item->isDeleted())
            return nullptr;
        const op5::Finder::Key searched = makeKey(key, vid);
        return handleOf(deep ? op5::Finder::deep(*item, tid, searched) : op5::Finder::shallow(*item, tid, searched));
    });
}

op5::Finder::Key bytesKey(const void* key, uint16_t vid) { return op5::Finder::bytesKey(vid, key); }

op5::Finder::Key utf8Key(const void* key, uint16_t vid)
{
    return op5::Finder::textKey(vid, key ? std::string(static_cast<const char*>(key)) : std::string());
}

op5::Finder::Key utf16Key(const void* key, uint16_t vid)
{
    return op5::Finder::textKey(vid, key ? op5::text::utf16ToUtf8(static_cast<const char16_t*>(key)) : std::string());
}

// A reference record that cannot be read: a damaged file or a record written
// by hand. The caller hears of it instead of a silent "no reference".
[[noreturn]] void unreadableRecord(const Item& owner, uint16_t rid, const std::string& what)
{
    const int32_t index = owner.index();
    op5::fail(OP5_E_CORRUPT, "Reference record " + std::to_string(rid) + " of item " + std::to_string(owner.tid()) +
                                 "[" + std::to_string(index) + "] " + what);
}

// Whether a reference record has a number, a target TID and a key value.
bool readableRecord(const Item& record)
{
    uint16_t number = 0;
    const uint16_t keyVid = op5::ReferenceIndex::keyVidOf(record);
    try {
        return keyVid && op5::ReferenceIndex::readU16(record, OP5_VID_RID, number) &&
               op5::ReferenceIndex::readU16(record, OP5_VID_REF, number);
    } catch (const Error&) {
        return false;
    }
}

// The records that resolve to target, in pre-order; unreadable counts the
// reference records that cannot be read.
std::vector<Item*> referencesTo(Item& target, uint32_t& unreadable)
{
    std::vector<Item*> found;
    Session& session = target.session();
    std::vector<Item*> pending{session.root()};
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        if (item->tid() == OP5_TID_REFERENCE && item->parent() && !readableRecord(*item))
            ++unreadable;
        else if (item->tid() == OP5_TID_REFERENCE && item->parent()) {
            uint16_t tid = 0;
            uint16_t rid = 0;
            const uint16_t keyVid = op5::ReferenceIndex::keyVidOf(*item);
            if (keyVid && item->hasValue(keyVid) && target.hasValue(keyVid) &&
                op5::ReferenceIndex::readU16(*item, OP5_VID_REF, tid) && tid == target.tid() &&
                op5::ReferenceIndex::readU16(*item, OP5_VID_RID, rid) &&
                op5::ReferenceIndex::findRecord(*item->parent(), rid) == item &&
                op5::valuesEqual(keyVid, *item, target) &&
                session.references().resolve(*item->parent(), tid, keyVid, *item) == &target)
                found.push_back(item);
        }
        const auto& groups = item->groups();
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            for (auto c = (*g)->items().rbegin(); c != (*g)->items().rend(); ++c)
                pending.push_back(*c);
    }
    return found;
}

} // namespace

// Sessions, files, errors

OP5_SESSION OP5_newSession() noexcept
{
    try {
        return handleOf(new Session());
    } catch (...) {
        return nullptr;
    }
}

uint32_t OP5_addRefCount(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session ? session->addRef() : 0;
}

uint32_t OP5_remRefCount(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return 0;
    const uint32_t left = session->release();
    if (left == 0)
        delete session;
    return left;
}

OP5_ITEM OP5_getRoot(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session ? handleOf(session->root()) : nullptr;
}

OP5_SESSION OP5_getItemSession(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    return item ? handleOf(&item->session()) : nullptr;
}

uint32_t OP5_open(OP5_SESSION handle, const OP5_PARAMS* params) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return OP5_E_GENERAL;
    return status(session, [&] {
        if (!params)
            op5::fail(OP5_E_GENERAL, "No open parameters");
        session->open(*params);
        return OP5_OK;
    });
}

uint32_t OP5_save(OP5_SESSION handle, const OP5_PARAMS* params) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return OP5_E_GENERAL;
    return status(session, [&] {
        if (!params)
            op5::fail(OP5_E_GENERAL, "No save parameters");
        session->save(*params);
        return OP5_OK;
    });
}

uint64_t OP5_saveSize(OP5_SESSION handle, const OP5_PARAMS* params) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return 0;
    return guarded<uint64_t>(session, 0, [&] {
        const OP5_PARAMS none{};
        return session->saveSize(params ? *params : none);
    });
}

int32_t OP5_lastError(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session ? static_cast<int32_t>(session->lastError()) : 0;
}

const char* OP5_lastErrorString(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session ? session->lastErrorText() : "";
}

uint32_t OP5_fileType(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session ? session->fileType() : 0;
}

bool OP5_isStreamed(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session && session->isStreamed();
}

uint32_t OP5_moveToRam(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return OP5_E_GENERAL;
    return status(session, [&] {
        session->moveToRam();
        return OP5_OK;
    });
}

void OP5_setGlobalTempDir(const char16_t* folder) noexcept
{
    try {
        std::string utf8 = folder ? op5::text::utf16ToUtf8(folder) : std::string();
        std::lock_guard<std::mutex> lock(tempDirMutex);
        tempDir = std::move(utf8);
    } catch (...) {
    }
}

void OP5_setUndoHook(OP5_SESSION handle, Opalite5::IUndoHook* hook) noexcept
{
    if (Session* session = sessionOf(handle))
        session->setHook(hook);
}

void OP5_enableUndo(OP5_SESSION handle, bool enable) noexcept
{
    if (Session* session = sessionOf(handle))
        session->enableUndo(enable);
}

bool OP5_isUndoEnabled(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    return session && session->undoEnabled();
}

void OP5_getLibraryVersion(uint16_t version[4]) noexcept
{
    if (version)
        std::memcpy(version, kLibraryVersion, sizeof kLibraryVersion);
}

// Items and groups

uint32_t OP5_getItemCount(OP5_ITEM parent, uint16_t tid) noexcept
{
    Item* item = itemOf(parent);
    return item ? item->childCount(tid) : 0;
}

OP5_ITEM OP5_getItem(OP5_ITEM parent, uint16_t tid, int32_t index) noexcept
{
    Item* item = itemOf(parent);
    return item ? handleOf(item->child(tid, index)) : nullptr;
}

uint32_t OP5_appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count) noexcept
{
    Item* item = itemOf(parent);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->appendItems(parent, tid, count);
        item->appendChildren(tid, count);
        return OP5_OK;
    });
}

uint16_t OP5_getTid(OP5_ITEM handle, int32_t* index) noexcept
{
    Item* item = itemOf(handle);
    if (index)
        *index = item && item->state() == op5::ItemState::Attached ? item->index() : -1;
    return item ? item->tid() : 0;
}

OP5_ITEM OP5_getParent(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    return item ? handleOf(item->parent()) : nullptr;
}

bool OP5_isItemDetached(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    return item && item->isDetached();
}

uint32_t OP5_deleteItem(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->deleteItem(handle);
        item->remove();
        return OP5_OK;
    });
}

uint32_t OP5_deleteItems(OP5_ITEM parent, uint16_t tid) noexcept
{
    Item* item = itemOf(parent);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->deleteItems(parent, tid);
        item->deleteChildren(tid);
        return OP5_OK;
    });
}

uint32_t OP5_moveItem(OP5_ITEM handle, int32_t index) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->moveItem(handle, index);
        item->moveTo(index);
        return OP5_OK;
    });
}

uint32_t OP5_changeTid(OP5_ITEM handle, uint16_t tid) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->changeTid(handle, tid);
        item->changeTid(tid);
        return OP5_OK;
    });
}

uint32_t OP5_detachItem(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->detachItem(handle);
        item->detach();
        return OP5_OK;
    });
}

uint32_t OP5_restoreItem(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->restoreItem(handle);
        item->restore();
        return OP5_OK;
    });
}

uint32_t OP5_getTypeList(OP5_ITEM handle, uint16_t* tids, uint32_t capacity) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return 0;
    const auto& groups = item->groups();
    if (tids)
        for (size_t i = 0; i < groups.size() && i < capacity; ++i)
            tids[i] = groups[i]->tid();
    return static_cast<uint32_t>(groups.size());
}

uint16_t OP5_getTypeListItem(OP5_ITEM handle, uint32_t index) noexcept
{
    Item* item = itemOf(handle);
    if (!item || index >= item->groups().size())
        return 0;
    return item->groups()[index]->tid();
}

OP5_GROUP OP5_getGroup(OP5_ITEM parent, uint16_t tid) noexcept
{
    Item* item = itemOf(parent);
    return item ? handleOf(item->findGroup(tid)) : nullptr;
}

OP5_GROUP OP5_itemParentGroup(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    return item ? handleOf(item->group()) : nullptr;
}

uint32_t OP5_groupItemCount(OP5_GROUP handle) noexcept
{
    op5::Group* group = groupOf(handle);
    return group ? static_cast<uint32_t>(group->items().size()) : 0;
}

OP5_ITEM OP5_groupItem(OP5_GROUP handle, int32_t index) noexcept
{
    op5::Group* group = groupOf(handle);
    return group ? handleOf(group->item(index)) : nullptr;
}

int32_t OP5_groupIndex(OP5_GROUP handle) noexcept
{
    op5::Group* group = groupOf(handle);
    return group ? group->position() : -1;
}

uint32_t OP5_moveGroupIndex(OP5_GROUP handle, int32_t index) noexcept
{
    op5::Group* group = groupOf(handle);
    if (!group)
        return OP5_E_NO_ITEM;
    return status(&group->parent()->session(), [&] {
        Item::moveGroup(*group, index);
        return OP5_OK;
    });
}

void OP5_setClientPtr(OP5_ITEM handle, void* client) noexcept
{
    if (Item* item = itemOf(handle))
        item->setClient(client);
}

void* OP5_getClientPtr(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    return item ? item->client() : nullptr;
}

void OP5_setItemMark(OP5_ITEM handle, uint8_t mark) noexcept
{
    if (Item* item = itemOf(handle))
        item->setMark(mark);
}

uint8_t OP5_getItemMark(OP5_ITEM handle) noexcept
{
    const Item* item = itemOf(handle);
    return item ? item->mark() : 0;
}

// Values

uint32_t OP5_getValueList(OP5_ITEM handle, uint16_t* vids, uint32_t capacity) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return 0;
    return item->valueVids(vids, capacity);
}

uint16_t OP5_getValueListItem(OP5_ITEM handle, uint32_t index) noexcept
{
    Item* item = itemOf(handle);
    return item ? item->valueVid(index) : 0;
}

uint32_t OP5_getValues(OP5_ITEM handle, OP5_VALUE_INFO* values, uint32_t capacity) noexcept
{
    Item* item = itemOf(handle);
    return item ? item->valueInfos(values, capacity) : 0;
}

const OP5_VALUE_INFO* OP5_viewValues(OP5_ITEM handle, uint32_t* count) noexcept
{
    const Item* item = itemOf(handle);
    if (item && item->isPacked()) {
        if (count)
            *count = item->valueCount();
        return item->packedValues();
    }
    const uint32_t listed = item ? item->valueCount() : 0;
    if (count)
        *count = listed;
    if (listed == 0)
        return nullptr;
    std::vector<OP5_VALUE_INFO>& buffer = item->session().viewBuffer();
    if (buffer.size() < listed) {
        try {
            buffer.resize(listed);
        } catch (...) {
            if (count)
                *count = 0;
            return nullptr;
        }
    }
    item->valueInfos(buffer.data(), listed);
    return buffer.data();
}

bool OP5_hasValue(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    return item && item->hasValue(vid);
}

int32_t OP5_getValueIndex(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    return item ? item->valueIndex(vid) : -1;
}

OP5_VALUE OP5_valueHandle(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return nullptr;
    return guarded<OP5_VALUE>(&item->session(), nullptr, [&] { return handleOf(item->findValue(vid)); });
}

uint32_t OP5_getValueSize(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return 0;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (item->findBytes(vid, bytes, size))
        return size;
    // A loaded item keeps every value in memory: what it did not find is absent.
    if (item->isPacked())
        return 0;
    return guarded<uint32_t>(&item->session(), 0u, [&]() -> uint32_t {
        const ValueNode* value = item->findValue(vid);
        return value ? value->size() : 0;
    });
}

uint32_t OP5_getValue(OP5_ITEM handle, uint16_t vid, void* buffer, uint32_t length) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return 0;
    return guarded<uint32_t>(&item->session(), 0u, [&]() -> uint32_t {
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
        if (item->findBytes(vid, bytes, size)) {
            const uint32_t count = std::min(length, size);
            if (count == 0)
                return 0;
            if (!buffer)
                op5::fail(OP5_E_BUFFER, "No buffer to read into");
            std::memcpy(buffer, bytes, count);
            return count;
        }
        if (item->isPacked())
            return 0;
        const ValueNode* value = item->findValue(vid);
        if (!value)
            return 0;
        const uint32_t count = std::min(length, value->size());
        if (count == 0)
            return 0;
        if (!buffer)
            op5::fail(OP5_E_BUFFER, "No buffer to read into");
        value->read(0, buffer, count);
        return count;
    });
}

uint32_t OP5_setValue(OP5_ITEM handle, uint16_t vid, const void* bytes, uint32_t size) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->setValue(handle, vid, bytes, size);
        if (!bytes && size)
            op5::fail(OP5_E_GENERAL, "No bytes for value " + std::to_string(vid));
        item->setBytes(vid, bytes, effectiveSize(vid, bytes, size));
        return OP5_OK;
    });
}

uint32_t OP5_setValueAt(OP5_ITEM handle, uint16_t vid, uint32_t index, const void* bytes, uint32_t size) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->setValueAt(handle, vid, index, bytes, size);
        if (!bytes && size)
            op5::fail(OP5_E_GENERAL, "No bytes for value " + std::to_string(vid));
        item->setBytesAt(vid, index, bytes, effectiveSize(vid, bytes, size));
        return OP5_OK;
    });
}

uint32_t OP5_deleteValue(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->deleteValue(handle, vid);
        item->deleteValue(vid);
        return OP5_OK;
    });
}

uint32_t OP5_writeValue(OP5_ITEM handle, uint16_t vid, uint32_t offset, const void* bytes, uint32_t size) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->writeValue(handle, vid, offset, bytes, size);
        if (!bytes && size)
            op5::fail(OP5_E_GENERAL, "No bytes for value " + std::to_string(vid));
        item->writeBytes(vid, offset, bytes, size);
        return OP5_OK;
    });
}

uint32_t OP5_setUtf8(OP5_ITEM handle, uint16_t vid, const char* text) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->setUtf8(handle, vid, text);
        const std::string stored = op5::text::storedFromUtf8(text ? text : "");
        item->setBytes(vid, stored.data(), static_cast<uint32_t>(stored.size()));
        return OP5_OK;
    });
}

uint32_t OP5_setUtf16(OP5_ITEM handle, uint16_t vid, const char16_t* text) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->setUtf16(handle, vid, text);
        const std::string stored = op5::text::storedFromUtf16(text ? text : u"");
        item->setBytes(vid, stored.data(), static_cast<uint32_t>(stored.size()));
        return OP5_OK;
    });
}

uint32_t OP5_getUtf8(OP5_ITEM item, uint16_t vid, char* buffer, uint32_t capacity) noexcept
{
    return getText(item, vid, buffer, capacity);
}

uint32_t OP5_getUtf16(OP5_ITEM item, uint16_t vid, char16_t* buffer, uint32_t capacity) noexcept
{
    return getText(item, vid, buffer, capacity);
}

uint32_t OP5_insertData(OP5_ITEM handle, const OP5_PARAMS* source, uint32_t flags) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->insertData(handle, source, flags);
        if (!source)
            op5::fail(OP5_E_GENERAL, "No data source");
        item->requireWritable();
        switch (source->kind & ~OP5_KIND_READ_ONLY) {
        case OP5_KIND_MEMORY: {
            if (source->size > UINT32_MAX)
                op5::fail(OP5_E_RANGE, "A data block holds at most 4 GiB - 1 bytes");
            const auto* bytes = reinterpret_cast<const void*>(static_cast<uintptr_t>(source->pointer));
            const auto size = static_cast<uint32_t>(source->size);
            if (!bytes && size)
                op5::fail(OP5_E_GENERAL, "No data bytes");
            item->setBytes(OP5_VID_DATA, bytes, size);
            setDataSize(*item, size);
            return OP5_OK;
        }
        case OP5_KIND_PATH: {
            const auto* wide = reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(source->pointer));
            if (!wide)
                op5::fail(OP5_E_FILE, "No file name");
            const auto file = op5::BackingFile::openPath(op5::text::utf16ToUtf8(wide));
            if (file->size() > UINT32_MAX)
                op5::fail(OP5_E_RANGE, "A data block holds at most 4 GiB - 1 bytes");
            const auto size = static_cast<uint32_t>(file->size());
            std::shared_ptr<uint8_t[]> block = std::make_shared_for_overwrite<uint8_t[]>(std::max<uint32_t>(size, 1));
            file->readAt(0, block.get(), size);
            const uint8_t* start = block.get();
            item->setShared(OP5_VID_DATA, std::move(block), start, size);
            setDataSize(*item, size);
            return OP5_OK;
        }
        default:
            op5::fail(OP5_E_GENERAL, "Unsupported data source kind " + std::to_string(source->kind));
        }
    });
}

uint32_t OP5_allocData(OP5_ITEM handle, uint32_t size) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        if (auto* hook = item->session().activeHook())
            return hook->allocData(handle, size);
        item->setZeroes(OP5_VID_DATA, size);
        setDataSize(*item, size);
        return OP5_OK;
    });
}

const void* OP5_getValuePtr(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    return item && item->findBytes(vid, bytes, size) ? bytes : nullptr;
}

uint32_t OP5_moveItemToRam(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return OP5_E_NO_ITEM;
    return status(&item->session(), [&] {
        item->requireLive();
        for (ValueNode* value : item->values())
            value->load(item->session());
        return OP5_OK;
    });
}

// Ranged reads set no session error: they run on many threads at once.
uint32_t OP5_readValue(OP5_SESSION, OP5_VALUE handle, uint32_t offset, void* buffer, uint32_t length) noexcept
{
    ValueNode* value = valueOf(handle);
    if (!value)
        return OP5_E_NOT_FOUND;
    return status(nullptr, [&]() -> uint32_t {
        if (value->isDeleted())
            return OP5_E_DETACHED;
        if (!buffer && length)
            return OP5_E_BUFFER;
        value->read(offset, buffer, length);
        return OP5_OK;
    });
}

OP5_STREAM OP5_createStream(OP5_SESSION handle) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return nullptr;
    try {
        return reinterpret_cast<OP5_STREAM>(new op5::Stream{session});
    } catch (...) {
        session->setError(OP5_E_MEMORY, "Out of memory");
        return nullptr;
    }
}

uint32_t OP5_readStream(OP5_STREAM stream, OP5_VALUE value, uint32_t offset, void* buffer, uint32_t length) noexcept
{
    op5::Stream* reader = streamOf(stream);
    if (!reader)
        return OP5_E_GENERAL;
    return OP5_readValue(handleOf(reader->session), value, offset, buffer, length);
}

void OP5_destroyStream(OP5_STREAM stream) noexcept
{
    delete streamOf(stream);
}

int64_t OP5_getValueHash(OP5_ITEM handle, uint16_t vid) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return 0;
    return guarded<int64_t>(&item->session(), 0, [&]() -> int64_t {
        op5::HeldValue value;
        return value.hold(*item, vid) ? static_cast<int64_t>(value.hash()) : 0;
    });
}

bool OP5_isValueEqual(uint16_t vid, OP5_ITEM a, OP5_ITEM b) noexcept
{
    Item* first = itemOf(a);
    Item* second = itemOf(b);
    if (!first || !second)
        return false;
    return guarded<bool>(&first->session(), false,
                         [&] { return op5::valuesEqual(vid, *first, *second); });
}

bool OP5_areValuesEqual(OP5_ITEM a, OP5_ITEM b) noexcept
{
    Item* first = itemOf(a);
    Item* second = itemOf(b);
    if (!first || !second)
        return false;
    return guarded<bool>(&first->session(), false, [&] {
        // By VID, so that loaded records are compared where they are.
        const uint32_t count = first->valueCount();
        if (count != second->valueCount())
            return false;
        std::vector<uint16_t> vids(count);
        first->valueVids(vids.data(), count);
        for (const uint16_t vid : vids)
            if (!op5::valuesEqual(vid, *first, *second))
                return false;
        return true;
    });
}

// VID kinds and sizes

int32_t OP5_vidType(uint16_t vid) noexcept
{
    return op5::vidDataType(vid);
}

uint32_t OP5_vidSize(uint16_t vid, uint32_t) noexcept
{
    return op5::vidSize(vid);
}

bool OP5_isVariableSize(uint16_t vid) noexcept
{
    return op5::vidDataType(vid) == op5::vidkind::kUtf8Text;
}

bool OP5_isLongVariableSize(uint16_t vid) noexcept
{
    return op5::vidDataType(vid) == op5::vidkind::kUtf16Text;
}

// Copies

OP5_ITEM OP5_copyItem(OP5_ITEM source, OP5_ITEM parent) noexcept
{
    Item* from = itemOf(source);
    Item* to = itemOf(parent);
    if (!to)
        return nullptr;
    return guarded<OP5_ITEM>(&to->session(), nullptr, [&]() -> OP5_ITEM {
        if (auto* hook = to->session().activeHook())
            return hook->copyItem(source, parent);
        if (!from)
            op5::fail(OP5_E_NO_ITEM, "No item to copy");
        return handleOf(op5::Copier::copyItem(*from, *to));
    });
}

uint32_t OP5_copyContents(OP5_ITEM source, OP5_ITEM target) noexcept
{
    Item* from = itemOf(source);
    Item* to = itemOf(target);
    if (!from || !to)
        return OP5_E_NO_ITEM;
    return status(&to->session(), [&] {
        if (auto* hook = to->session().activeHook())
            return hook->copyContents(source, target);
        op5::Copier::copyContents(*from, *to);
        return OP5_OK;
    });
}

uint32_t OP5_copyValues(OP5_ITEM source, OP5_ITEM target) noexcept
{
    Item* from = itemOf(source);
    Item* to = itemOf(target);
    if (!from || !to)
        return OP5_E_NO_ITEM;
    return status(&to->session(), [&] {
        if (auto* hook = to->session().activeHook())
            return hook->copyValues(source, target);
        op5::Copier::copyValues(*from, *to);
        return OP5_OK;
    });
}

uint32_t OP5_copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target) noexcept
{
    Item* from = itemOf(source);
    Item* to = itemOf(target);
    if (!from || !to)
        return OP5_E_NO_ITEM;
    return status(&to->session(), [&] {
        if (auto* hook = to->session().activeHook())
            return hook->copyValue(vid, source, target);
        op5::Copier::copyValue(vid, *from, *to);
        return OP5_OK;
    });
}

// Search

OP5_ITEM OP5_findShallow(OP5_ITEM parent, uint16_t tid, uint16_t vid, const void* key) noexcept
{
    return find(parent, tid, false, bytesKey, key, vid);
}

OP5_ITEM OP5_findShallowUtf8(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char* text) noexcept
{
    return find(parent, tid, false, utf8Key, text, vid);
}

OP5_ITEM OP5_findShallowUtf16(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char16_t* text) noexcept
{
    return find(parent, tid, false, utf16Key, text, vid);
}

OP5_ITEM OP5_find(OP5_ITEM parent, uint16_t tid, uint16_t vid, const void* key) noexcept
{
    return find(parent, tid, true, bytesKey, key, vid);
}

OP5_ITEM OP5_findUtf8(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char* text) noexcept
{
    return find(parent, tid, true, utf8Key, text, vid);
}

OP5_ITEM OP5_findUtf16(OP5_ITEM parent, uint16_t tid, uint16_t vid, const char16_t* text) noexcept
{
    return find(parent, tid, true, utf16Key, text, vid);
}

// References

OP5_ITEM OP5_createReference(OP5_ITEM owner, uint16_t rid, uint16_t keyVid, OP5_ITEM target) noexcept
{
    Item* from = itemOf(owner);
    Item* to = itemOf(target);
    if (!from)
        return nullptr;
    return guarded<OP5_ITEM>(&from->session(), nullptr, [&]() -> OP5_ITEM {
        if (auto* hook = from->session().activeHook())
            return hook->createReference(owner, rid, keyVid, target);
        if (!to)
            op5::fail(OP5_E_NO_ITEM, "No item to refer to");
        from->requireWritable();
        to->requireLive();
        op5::HeldValue key;
        if (keyVid == OP5_VID_RID || keyVid == OP5_VID_REF || !key.hold(*to, keyVid))
            op5::fail(OP5_E_NOT_FOUND, "The target has no value " + std::to_string(keyVid) + " to refer to it by");
        // The key's bytes first: the record's own values are about to go.
        const uint8_t* keyBytes = key.bytes();
        const std::vector<uint8_t> keyCopy(keyBytes, keyBytes + key.size());
        const uint16_t targetTid = to->tid();
        Item* record = op5::ReferenceIndex::findRecord(*from, rid);
        if (!record)
            record = from->appendChildren(OP5_TID_REFERENCE, 1);
        record->deleteAllValues();
        record->setBytes(OP5_VID_RID, &rid, sizeof rid);
        record->setBytes(OP5_VID_REF, &targetTid, sizeof targetTid);
        record->setBytes(keyVid, keyCopy.data(), static_cast<uint32_t>(keyCopy.size()));
        return handleOf(record);
    });
}

OP5_ITEM OP5_getReference(OP5_ITEM owner, uint16_t rid) noexcept
{
    Item* from = itemOf(owner);
    if (!from)
        return nullptr;
    return guarded<OP5_ITEM>(&from->session(), nullptr, [&]() -> OP5_ITEM {
        if (from->isDeleted())
            return nullptr;
        // Null with error 0: no such reference, or nothing it refers to.
        from->session().setError(OP5_OK, {});
        // Without records there is nothing to resolve: cheaper to see than to
        // keep, and a page of thousands of plain gauges would fill the table.
        op5::Group* const records = from->findGroup(OP5_TID_REFERENCE);
        if (!records)
            return nullptr;
        op5::ReferenceIndex& references = from->session().references();
        if (Item* kept = nullptr; references.findResolved(*records, *from, rid, kept))
            return handleOf(kept);
        uint32_t unreadable = 0;
        const Item* record = op5::ReferenceIndex::findRecord(*from, rid, &unreadable);
        if (!record) {
            if (unreadable)
                unreadableRecord(*from, rid, "is not found, and " + std::to_string(unreadable) +
                                                 " reference record(s) there cannot be read");
            references.keepResolved(*records, *from, rid, nullptr);
            return nullptr;
        }
        uint16_t tid = 0;
        if (!op5::ReferenceIndex::readU16(*record, OP5_VID_REF, tid))
            unreadableRecord(*from, rid, "has no readable target type");
        const uint16_t keyVid = op5::ReferenceIndex::keyVidOf(*record);
        if (!keyVid || !record->hasValue(keyVid))
            unreadableRecord(*from, rid, "has no key value");
        Item* const target = references.resolve(*from, tid, keyVid, *record);
        references.keepResolved(*records, *from, rid, target);
        return handleOf(target);
    });
}

uint16_t OP5_getReferenceVid(OP5_ITEM owner, uint16_t rid) noexcept
{
    Item* from = itemOf(owner);
    if (!from)
        return 0;
    const Item* record = op5::ReferenceIndex::findRecord(*from, rid);
    return record ? op5::ReferenceIndex::keyVidOf(*record) : 0;
}

uint32_t OP5_removeReference(OP5_ITEM owner, uint16_t rid) noexcept
{
    Item* from = itemOf(owner);
    if (!from)
        return OP5_E_NO_ITEM;
    return status(&from->session(), [&] {
        if (auto* hook = from->session().activeHook())
            return hook->removeReference(owner, rid);
        from->requireWritable();
        Item* record = op5::ReferenceIndex::findRecord(*from, rid);
        if (!record)
            op5::fail(OP5_E_NOT_FOUND, "No reference " + std::to_string(rid));
        for (; record; record = op5::ReferenceIndex::findRecord(*from, rid))
            record->remove();
        return OP5_OK;
    });
}

uint32_t OP5_findAllReferences(OP5_ITEM target, OP5_ITEM* records, uint32_t capacity) noexcept
{
    Item* item = itemOf(target);
    if (!item)
        return 0;
    return guarded<uint32_t>(&item->session(), 0u, [&]() -> uint32_t {
        if (item->isDetached())
            return 0;
        uint32_t unreadable = 0;
        const std::vector<Item*> found = referencesTo(*item, unreadable);
        if (records)
            for (size_t i = 0; i < found.size() && i < capacity; ++i)
                records[i] = handleOf(found[i]);
        // The readable records still count; the caller hears of the others.
        if (unreadable)
            item->session().setError(OP5_E_CORRUPT, std::to_string(unreadable) +
                                                        " reference record(s) in the document cannot be read");
        else
            item->session().setError(OP5_OK, {});
        return static_cast<uint32_t>(found.size());
    });
}

// Bookmarks

int32_t OP5_createBookmark(OP5_ITEM handle) noexcept
{
    Item* item = itemOf(handle);
    if (!item)
        return -1;
    return guarded<int32_t>(&item->session(), -1, [&] { return item->session().createBookmark(item); });
}

OP5_ITEM OP5_getBookmark(OP5_SESSION handle, int32_t bookmark) noexcept
{
    Session* session = sessionOf(handle);
    return session ? handleOf(session->bookmark(bookmark)) : nullptr;
}

uint32_t OP5_removeBookmark(OP5_SESSION handle, int32_t bookmark) noexcept
{
    Session* session = sessionOf(handle);
    if (!session)
        return OP5_E_GENERAL;
    return status(session, [&] {
        session->removeBookmark(bookmark);
        return OP5_OK;
    });
}
