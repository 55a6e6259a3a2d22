#include "zarncom/objects/ZinItemList.h"

#include <algorithm>

#include "zarn/base/Exception.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {

ZinItemList::~ZinItemList() = default;

void ZinItemList::appendItem(std::unique_ptr<ZinItem> item)
{
    stale_ = true;
    const size_t position = items_.size();
    const int32_t index = zarn::narrow_cast<int32_t>(uint64_t(position));
    if (position == items_.capacity())
        items_.reserve(std::max(items_.capacity() * 2, position + 1));
    item->setListIndex(index);
    items_.push_back(std::move(item));
}

void ZinItemList::clear() noexcept
{
    items_.clear();
    stale_ = true;
    ++clears_;
}

void ZinItemList::copyFrom(const ZinItemList& source, Zin* definition)
{
    index_.clear();
    clear();
    for (const auto& item : source.items_) {
        std::unique_ptr<MetaObject> copy = item->clone();
        auto* copied = static_cast<ZinItem*>(copy.release());
        std::unique_ptr<ZinItem> owned(copied);
        owned->setDefinition(definition);
        appendItem(std::move(owned));
    }
    stale_ = true;
}

const NameIndex& ZinItemList::nameIndex() const
{
    if (stale_) {
        index_.clear();
        for (const auto& item : items_)
            index_.add(*item);
        stale_ = false;
    }
    return index_;
}

namespace {

// A counted list of items of one kind built by the definition, each record
// its name, then what record adds.
template <typename Kind, typename Record>
void serializeNamedItems(ZinArchive& archive, Zin& definition, ZinItemList& list, Record record)
{
    if (!archive.isReading()) {
        archive.writeCount(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            ZinItem* item = list.at(int64_t(i));
            zarn::String name = item->storedName();
            archive.serializeString(name);
            record(*item);
        }
        return;
    }
    // Every name takes its count at least.
    const uint32_t count = archive.readCount(4);
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        Kind* item = list.append(std::make_unique<Kind>(&definition));
        zarn::String name;
        archive.serializeString(name);
        item->setName(name);
        record(*item);
    }
}

} // namespace

void ZinItemList::serializeProfiles(ZinArchive& archive, Zin& definition)
{
    serializeNamedItems<Profile>(archive, definition, definition.profiles, [](ZinItem&) {});
}

void ZinItemList::serializeCategories(ZinArchive& archive, Zin& definition)
{
    ZinItemList& list = definition.categories;
    if (!archive.isReading()) {
        archive.writeCount(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            list.atAs<Category>(int64_t(i))->serializeRecord(archive);
        return;
    }
    // Every record takes its name's, text's and parent's 12 bytes at least.
    const uint32_t count = archive.readCount(12);
    list.clear();
    for (uint32_t i = 0; i < count; ++i)
        list.append(std::make_unique<Category>(&definition))->serializeRecord(archive);
}

// --- ZinObjectIterator ---

ZinObjectIterator::ZinObjectIterator(const Zin* definition, std::set<int32_t> groups)
    : definition_(definition), group_(0), index_(0), groups_(std::move(groups))
{
    if (definition_ == nullptr) {
        group_ = kEnd;
        return;
    }
    if (current() == nullptr)
        advance();
}

MetaObject* ZinObjectIterator::current() const { return group_ == kEnd ? nullptr : at(group_, index_); }

void ZinObjectIterator::advance()
{
    if (group_ == kEnd)
        return;
    ++index_;
    while (group_ != kEnd && at(group_, index_) == nullptr) {
        ++group_;
        index_ = 0;
    }
}

MetaObject* ZinObjectIterator::at(int32_t group, int32_t index) const
{
    if (definition_ == nullptr || index < 0 || (!groups_.empty() && groups_.count(group) == 0))
        return nullptr;
    Zin& zin = const_cast<Zin&>(*definition_);
    const auto fixed = [&](auto& array) -> MetaObject* {
        return index < int32_t(array.size()) ? &array[static_cast<size_t>(index)] : nullptr;
    };
    const auto single = [&](MetaObject& object) -> MetaObject* { return index == 0 ? &object : nullptr; };
    switch (group) {
    case 0:
        return fixed(zin.registers);
    case 1:
        return single(zin.logBuffer);
    case 2:
    case 3:
    case 4:
    case 5:
        return single(zin.fixedStrings[static_cast<size_t>(group - 2)]);
    case 6:
        return fixed(zin.securityChars);
    case 7:
        return zin.options.at(index);
    case 8:
        return zin.parameters.at(index);
    case 9:
        return zin.tables.at(index);
    case 10:
        return zin.maps.at(index);
    case 11:
        return zin.ecuStrings.at(index);
    case 12:
        return zin.dataStream && index == 0 ? zin.dataStream.get() : nullptr;
    case 13:
        return zin.userScalars.at(index);
    case 14:
        return zin.enumerations.at(index);
    case 15:
        return zin.parameterTables.at(index);
    case 16:
        return zin.profiles.at(index);
    case 17:
        return zin.logMaps.at(index);
    case 18:
        return zin.categories.at(index);
    case 19:
        return zin.logMapTargetAt(index);
    case 20:
    case 21:
        return single(zin.fixedStrings[static_cast<size_t>(group - 16)]);
    default:
        return nullptr;
    }
}

} // namespace zarncom
