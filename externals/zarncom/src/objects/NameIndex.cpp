#include "zarncom/objects/NameIndex.h"

#include "zarncom/definition/Zin.h"
#include "zarncom/objects/MetaObject.h"

namespace zarncom {

std::string foldAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void NameIndex::Tables::insert(const zarn::String& name, ZinItem& item)
{
    std::string utf8 = zarn::toUtf8(name);
    folded[foldAscii(utf8)] = &item;
    exact[std::move(utf8)] = &item;
}

ZinItem* NameIndex::Tables::find(const std::string& utf8, bool caseSensitive) const
{
    const auto& table = caseSensitive ? exact : folded;
    const auto found = table.find(caseSensitive ? utf8 : foldAscii(utf8));
    return found != table.end() ? found->second : nullptr;
}

void NameIndex::add(ZinItem& item)
{
    if (root_ == nullptr)
        root_ = item.definition();
    if (item.nameOption() >= 0)
        dynamicObjects_.push_back(&item);
    names_.insert(item.storedName(), item);
    for (const zarn::String& alias : item.aliases())
        oldNames_.insert(alias, item);
}

void NameIndex::clear()
{
    root_ = nullptr;
    dynamicObjects_.clear();
    names_.clear();
    oldNames_.clear();
}

ZinItem* NameIndex::find(const zarn::String& name, bool caseSensitive, bool searchOldNames) const
{
    const std::string utf8 = zarn::toUtf8(name);
    if (root_ != nullptr && root_->optionNamesEnabled) {
        const std::string wanted = caseSensitive ? utf8 : foldAscii(utf8);
        for (ZinItem* item : dynamicObjects_) {
            const std::string shown = zarn::toUtf8(item->displayName(nullptr));
            if ((caseSensitive ? shown : foldAscii(shown)) == wanted)
                return item;
        }
    }
    if (utf8.empty())
        return nullptr;
    if (ZinItem* found = names_.find(utf8, caseSensitive))
        return found;
    return searchOldNames ? oldNames_.find(utf8, caseSensitive) : nullptr;
}

} // namespace zarncom
