#include <opalite/SetupItemAdaptor.h>

#include <opalite/ItemIterator.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <cstring>

// Store failures come back as false or as the store's own answer; callers decide.

bool SetupItemAdaptor::getValue(uint16_t vid, void* buffer, uint32_t size) const
{
    if (nested_)
        return nested_->getValue(vid, buffer, size);
    return OP5_getValue(item_, vid, buffer, size) != 0;
}

bool SetupItemAdaptor::setValue(uint16_t vid, const void* buffer, uint32_t size)
{
    if (nested_)
        return nested_->setValue(vid, buffer, size);
    return OP5_setValue(item_, vid, buffer, size) == OP5_OK;
}

bool SetupItemAdaptor::hasValue(uint16_t vid) const
{
    if (nested_)
        return nested_->hasValue(vid);
    return OP5_valueHandle(item_, vid) != nullptr;
}

bool SetupItemAdaptor::valueList(std::vector<uint16_t>& vids) const
{
    if (nested_)
        return nested_->valueList(vids);
    Opalite5::getValueList(item_, vids);
    return true;
}

uint32_t SetupItemAdaptor::vidSize(uint16_t vid, uint32_t flags) const
{
    // The width belongs to the identifier, never to a node.
    return OP5_vidSize(vid, flags);
}

uint32_t SetupItemAdaptor::valueSize(uint16_t vid) const
{
    if (nested_)
        return nested_->valueSize(vid);
    return OP5_getValueSize(item_, vid);
}

bool SetupItemAdaptor::isTextVid(uint16_t vid) const
{
    return op5::isTextVid(vid);
}

bool SetupItemAdaptor::isLongTextVid(uint16_t vid) const
{
    return op5::isLongTextVid(vid);
}

bool SetupItemAdaptor::deleteValue(uint16_t vid)
{
    if (nested_)
        return nested_->deleteValue(vid);
    return OP5_deleteValue(item_, vid) == OP5_OK;
}

bool SetupItemAdaptor::setEmptyValue(uint16_t vid)
{
    static const char empty[1] = {0};
    if (nested_)
        return nested_->setValue(vid, empty, 0);
    return OP5_setValue(item_, vid, empty, 0) == OP5_OK;
}

bool SetupItemAdaptor::setText(uint16_t vid, const char* text)
{
    if (nested_)
        return nested_->setText(vid, text);
    const char* bytes = text ? text : "";
    return OP5_setValue(item_, vid, bytes, static_cast<uint32_t>(std::strlen(bytes) + 1)) == OP5_OK;
}

bool SetupItemAdaptor::setUtf8(uint16_t vid, const char* text)
{
    if (nested_)
        return nested_->setUtf8(vid, text);
    return OP5_setUtf8(item_, vid, text) == OP5_OK;
}

bool SetupItemAdaptor::setUtf16(uint16_t vid, const char16_t* text)
{
    if (nested_)
        return nested_->setUtf16(vid, text);
    return OP5_setUtf16(item_, vid, text) == OP5_OK;
}

bool SetupItemAdaptor::insertData(uint32_t size, const void* bytes)
{
    if (nested_)
        return nested_->insertData(size, bytes);
    return Opalite5::insertData(item_, size, bytes) == OP5_OK;
}

bool SetupItemAdaptor::insertDataFromFile(const zarn::String& path)
{
    if (nested_)
        return nested_->insertDataFromFile(path);
    OP5_PARAMS source;
    source.kind = OP5_KIND_PATH;
    source.pointer = reinterpret_cast<uint64_t>(path.c_str());
    return OP5_insertData(item_, &source, 0) == OP5_OK;
}

bool SetupItemAdaptor::getRawString(uint16_t vid, std::string& text) const
{
    if (nested_)
        return nested_->getRawString(vid, text);
    return Opalite5::getRawString(item_, vid, text);
}

bool SetupItemAdaptor::getUtf8(uint16_t vid, std::string& text) const
{
    if (nested_)
        return nested_->getUtf8(vid, text);
    return Opalite5::getUtf8(item_, vid, text);
}

bool SetupItemAdaptor::getUtf16(uint16_t vid, std::u16string& text) const
{
    if (nested_)
        return nested_->getUtf16(vid, text);
    return Opalite5::getUtf16(item_, vid, text);
}

uint32_t SetupItemAdaptor::getUtf8Buffer(uint16_t vid, char* buffer, uint32_t size) const
{
    if (nested_)
        return nested_->getUtf8Buffer(vid, buffer, size);
    return OP5_getUtf8(item_, vid, buffer, size);
}

uint32_t SetupItemAdaptor::getUtf16Buffer(uint16_t vid, char16_t* buffer, uint32_t size) const
{
    if (nested_)
        return nested_->getUtf16Buffer(vid, buffer, size);
    return OP5_getUtf16(item_, vid, buffer, size);
}

SetupItemAdaptor SetupItemAdaptor::findGaugeByName(const char* utf8Name) const
{
    if (nested_)
        return SetupItemAdaptor(nested_->findShallowUtf8(TID_GAUGE, VID_NAME, utf8Name));
    return SetupItemAdaptor(OP5_findShallowUtf8(item_, TID_GAUGE, VID_NAME, utf8Name));
}

uint16_t SetupItemAdaptor::tid() const
{
    if (nested_)
        return nested_->tid();
    return item_ ? OP5_getTid(item_, nullptr) : 0;
}

int SetupItemAdaptor::indexInGroup() const
{
    if (nested_)
        return nested_->index();
    if (!item_)
        return -1;
    int32_t index = -1;
    OP5_getTid(item_, &index);
    return index;
}

SetupItemAdaptor SetupItemAdaptor::parent() const
{
    if (nested_)
        return SetupItemAdaptor(nested_->parentNode());
    return SetupItemAdaptor(item_ ? OP5_getParent(item_) : nullptr);
}

uint32_t SetupItemAdaptor::childCount(uint16_t tid) const
{
    if (nested_) {
        const int count = nested_->itemCount(tid);
        return count > 0 ? static_cast<uint32_t>(count) : 0;
    }
    return item_ ? OP5_getItemCount(item_, tid) : 0;
}

SetupItemAdaptor SetupItemAdaptor::child(uint16_t tid, int32_t index) const
{
    if (nested_)
        return SetupItemAdaptor(nested_->item(tid, index));
    if (!item_)
        return {};
    OP5_ITEM found = OP5_getItem(item_, tid, index);
    if (found && OP5_isItemDetached(found))
        found = nullptr;
    return SetupItemAdaptor(found);
}

SetupItemAdaptor SetupItemAdaptor::reference(uint16_t rid) const
{
    if (nested_ || !item_)
        return {};
    return SetupItemAdaptor(OP5_getReference(item_, rid));
}

bool SetupItemAdaptor::setReference(uint16_t rid, uint16_t keyVid, const SetupItemAdaptor& target)
{
    if (nested_ || !item_ || target.nested_ || !target.item_)
        return false;
    return OP5_createReference(item_, rid, keyVid, target.item_) != nullptr;
}

SetupItemAdaptor::ChildRange SetupItemAdaptor::childIterator(uint16_t tid) const
{
    return ChildRange(*this, tid);
}

SetupItemAdaptor::ChildRange SetupItemAdaptor::children(uint16_t tid) const
{
    return ChildRange(*this, tid);
}

SetupItemAdaptor::ChildRange::ChildRange(const SetupItemAdaptor& parent, uint16_t tid)
    : parent_(parent), tid_(tid), count_(Opalite5::clampedCount(parent.childCount(tid)))
{
}

SetupItemAdaptor::ChildRange SetupItemAdaptor::ChildRange::begin() const
{
    ChildRange first(*this);
    first.position_ = -1;
    first.next();
    return first;
}

SetupItemAdaptor::ChildRange SetupItemAdaptor::ChildRange::end() const
{
    ChildRange last(*this);
    last.current_ = SetupItemAdaptor();
    last.position_ = count_;
    return last;
}

SetupItemAdaptor SetupItemAdaptor::ChildRange::next()
{
    if (position_ < 0)
        position_ = 0;
    if (position_ < count_) {
        SetupItemAdaptor found = parent_.child(tid_, position_);
        if (found.isValid()) {
            current_ = found;
            ++position_;
            return found;
        }
    }
    current_ = SetupItemAdaptor();
    return {};
}
