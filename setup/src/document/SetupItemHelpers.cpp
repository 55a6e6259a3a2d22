// Small walks and edits over setup nodes that editors, models and channel
// code share: children and ancestors, group sizes, clearing, duplicating and
// display names.

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Uuid.h"

#include <algorithm>

// --- children and ancestors ---

void SetupItem::setChannel(SetupChannel* channel)
{
    // Only store-backed items present channels.
    if (channel)
        throw zarn::InternalException(zarn::String(u"Unexpected SetupItem <=> SetupChannel association"));
}

zarn::RCPtr<SetupItem> SetupItem::childItem(uint16_t tid, int n) const
{
    return item(tid, n);
}

// Not a pure lookup: a missing group is made, and an empty one gets a new item in the store. Null
// means that there is no group or that the append was refused.
zarn::RCPtr<SetupItem> SetupItem::firstChild(uint16_t tid)
{
    const zarn::RCPtr<SetupGroup> children = group(tid, 1);
    return children ? children->firstOrAppend() : nullptr;
}

zarn::RCPtr<SetupItem> SetupItem::appendChild(uint16_t tid)
{
    return insertItem(tid, -1);
}

zarn::RCPtr<SetupItem> SetupItem::findChildByText(uint16_t tid, uint16_t vid, const zarn::String& text)
{
    return findShallowUtf16(tid, vid, text.c_str());
}

// The search starts with the item itself, so an item of the wanted TID returns itself. It gives
// null once it has passed the top of the tree.
zarn::RCPtr<SetupItem> SetupItem::ancestorWithTid(uint16_t tid) const
{
    zarn::RCPtr<SetupItem> at(const_cast<SetupItem*>(this));
    while (at && at->tid() != tid)
        at = at->parentItem();
    return at;
}

bool SetupItem::hasAncestorOrSelf(const SetupItem* node) const
{
    if (!node)
        return false;
    // Compares node objects by address, not contents, so an equal copy elsewhere does not count.
    for (zarn::RCPtr<SetupItem> at(const_cast<SetupItem*>(this)); at; at = at->parentItem())
        if (at.get() == node)
            return true;
    return false;
}

std::vector<uint16_t> SetupItem::typeIds() const
{
    std::vector<uint16_t> tids;
    typeIds(tids);
    return tids;
}

std::vector<uint16_t> SetupItem::valueIdsOf(const ValueInterface& values)
{
    std::vector<uint16_t> vids;
    values.valueList(vids);
    return vids;
}

// --- groups ---

zarn::RCPtr<SetupItem> SetupGroup::itemAt(int n)
{
    return n >= 0 && n < size() ? item(n) : nullptr;
}

zarn::RCPtr<SetupItem> SetupGroup::lastItem()
{
    return size() > 0 ? item(size() - 1) : nullptr;
}

zarn::RCPtr<SetupItem> SetupGroup::firstOrAppend()
{
    return size() > 0 ? item(0) : insertItem(-1);
}

zarn::RCPtr<SetupItem> SetupGroup::append()
{
    return insertItem(-1);
}

void SetupGroup::removeLast()
{
    if (size() > 0)
        removeAt(size() - 1);
}

// Appends or removes at the end until the size fits; a negative n counts as 0. The result tells
// whether anything changed, not whether n was reached: going from 3 to 6 with the second append
// refused leaves 4 items and returns true.
bool SetupGroup::resize(int n)
{
    bool changed = false;
    while (size() < n) {
        // A refused append would otherwise loop for ever.
        if (!insertItem(-1))
            return changed;
        changed = true;
    }
    while (size() > std::max(n, 0)) {
        removeAt(size() - 1);
        changed = true;
    }
    return changed;
}

std::vector<zarn::RCPtr<SetupItem>> SetupGroup::items()
{
    std::vector<zarn::RCPtr<SetupItem>> all;
    const int count = size();
    all.reserve(static_cast<size_t>(count));
    // An entry may be null where the group cannot open the item, so callers have to test each one.
    for (int i = 0; i < count; ++i)
        all.push_back(item(i));
    return all;
}

SetupGroupPosition groupEndPosition(SetupGroup& group)
{
    // The index is one past the last item, the place where an append would go, and it is not
    // updated when the group changes later.
    return {zarn::RCPtr<SetupGroup>(&group), group.size()};
}

// --- clearing ---

void SetupItem::clearChildGroup(uint16_t tid)
{
    // The 0 asks for an existing group only, so clearing does not create groups.
    if (const zarn::RCPtr<SetupGroup> children = group(tid, 0))
        children->clear();
}

void SetupItem::clearAllChildGroups()
{
    // typeIds() returns a list of its own, so emptying groups cannot disturb the walk.
    for (const uint16_t tid : typeIds())
        clearChildGroup(tid);
}

// The VIDs are collected before the first delete for the same reason. An empty keep list, as
// deleteAllValues passes, removes every value listed.
void SetupItem::deleteValuesExcept(const std::vector<uint16_t>& keep)
{
    for (const uint16_t vid : valueIdsOf(*this))
        if (std::find(keep.begin(), keep.end(), vid) == keep.end())
            deleteValue(vid);
}

void SetupItem::deleteAllValues()
{
    deleteValuesExcept({});
}

void SetupItem::clearContents()
{
    clearAllChildGroups();
    deleteAllValues();
}

void SetupItem::removeLastGroupItem()
{
    if (const zarn::RCPtr<SetupGroup> groups = group(TID_GROUP, 0))
        groups->removeLast();
}

// --- identity and display ---

zarn::RCPtr<SetupItem> SetupItem::duplicate(const std::string& name)
{
    // An item outside any group, such as an orphaned one, has nowhere to put a copy and gives
    // null.
    const zarn::RCPtr<SetupGroup> siblings = parentGroup();
    if (!siblings)
        return nullptr;
    const zarn::RCPtr<SetupItem> copy = siblings->insertItem(-1);
    if (!copy)
        return nullptr;
    // Has to come before the UUID and the name are written: it copies all values, these two
    // included, and would overwrite them.
    copy->copyFrom(*this);
    if (hasValue(VID_UUID_STR)) {
        // A copy must never share its identity: no random source, no copy.
        zarn::Uuid uuid;
        if (!zarn::uuidCreate(uuid)) {
            // The copy already stands in the group at this point with the original's UUID, so it
            // is taken out again before the throw.
            copy->remove();
            throw zarn::Exception(zarn::String(u"Could not create UUID"));
        }
        // The packed form: 32 upper-case digits and the NUL.
        char packed[33];
        zarn::toHex16(uuid.bytes.data(), packed);
        // sizeof counts the NUL as well, so 33 bytes are stored: two digits for each of 16 bytes,
        // and the end mark.
        copy->setValue(VID_UUID_STR, packed, sizeof packed);
    }
    copy->setUtf8(VID_NAME, name.c_str());
    return copy;
}

bool SetupItem::isPredefined() const
{
    uint8_t predefined = 0;
    // A missing value reads as not predefined.
    return getValueTP<uint8_t>(VID_PREDEFINED, &predefined) && predefined != 0;
}

zarn::String SetupItem::displayName() const
{
    // Only screen pages show their own name; one without a name, like an item of any other TID,
    // shows the translated "Item".
    if (tid() == TID_SCREEN_PAGES) {
        std::u16string name;
        if (getUtf16(VID_NAME, name) && !name.empty())
            return zarn::String(name);
    }
    return zarn::translate(u"Item");
}
