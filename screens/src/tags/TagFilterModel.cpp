#include <screens/tags/TagFilterModel.h>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/value/Variant.h"

#include <string_view>

TagFilterItemTraits::TagFilterItemTraits()
{
    addNameColumn();
    addCountColumn();
}

const char16_t* TagFilterItemTraits::iconName(const TagFilterItem& item)
{
    switch (item.kind) {
    case TagFilterItem::kUntagged:
        return u"radio-unchecked.png";
    case TagFilterItem::kFavourites:
        return u"star-filled.png";
    default:
        return u"label.png";
    }
}

void TagFilterItemTraits::addNameColumn()
{
    Column name(zarn::translate(u"Tag"));
    name.textFn = [](const TagFilterItemPtr& item) { return item->name; };
    name.flagsFn = [](const TagFilterItemPtr&) {
        return zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable | zarn::ModelFlag::Checkable;
    };
    name.hasIcon = true;
    name.roleValueFns[zarn::kIconRole] = [](const TagFilterItemPtr& item) {
        return zarn::Variant(zarn::String(iconName(*item)));
    };
    name.bindValue(
        zarn::kCheckStateRole, [](const TagFilterItemPtr& item) { return zarn::Variant(item->ticked); },
        [](TagFilterItemPtr& item, const zarn::Variant& value) {
            bool ok = false;
            const bool ticked = value.toBool(&ok);
            if (!ok)
                return false;
            item->ticked = ticked;
            return true;
        });
    columns.push_back(std::move(name));
}

void TagFilterItemTraits::addCountColumn()
{
    Column count(zarn::translate(u"Count"));
    count.textFn = [](const TagFilterItemPtr& item) {
        return item->count != 0 ? zarn::String(std::to_string(item->count)) : zarn::String();
    };
    columns.push_back(std::move(count));
}

TagFilterModel::TagFilterModel()
    : untagged_(new TagFilterItem(zarn::translate(u"Untagged"), TagFilterItem::kUntagged)),
      favourites_(new TagFilterItem(zarn::translate(u"Favourites"), TagFilterItem::kFavourites))
{
    rows().push_back(untagged_);
    rows().push_back(favourites_);
}

TagFilterModel::~TagFilterModel() = default;

bool TagFilterModel::setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value)
{
    zarn::GuardedPtr<zarn::Model> alive(this);
    const bool done = DequeModel::setValue(index, role, value);
    if (done && alive && role == zarn::kCheckStateRole)
        changed.emit();
    return done;
}

void TagFilterModel::notifyChanged()
{
    zarn::GuardedPtr<zarn::Model> alive(this);
    notifyReset();
    if (alive)
        changed.emit();
}

int TagFilterModel::tagPosition(const zarn::String& name) const
{
    // Rows 0 and 1 are the special rows; tags follow in their order.
    int low = 2;
    int high = static_cast<int>(rows().size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (zarn::compareNamesNoCase(rows()[static_cast<size_t>(middle)]->name, name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

TagFilterItem* TagFilterModel::findTag(const zarn::String& name) const
{
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : nullptr;
}

TagFilterItem* TagFilterModel::insertTag(const zarn::String& name, int32_t count)
{
    // After the names that differ only in case: rows keep the order they came in.
    int row = tagPosition(name);
    while (row < static_cast<int>(rows().size()) &&
           zarn::compareNamesNoCase(rows()[static_cast<size_t>(row)]->name, name) == 0)
        ++row;
    TagFilterItemPtr item(new TagFilterItem(name, TagFilterItem::kTag));
    item->count = count;
    rows().insert(rows().begin() + row, item);
    byName_.emplace(name, item.get());
    notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    return item.get();
}

TagFilterItem& TagFilterModel::findOrInsert(const zarn::String& name)
{
    if (TagFilterItem* found = findTag(name)) {
        ++found->count;
        return *found;
    }
    return *insertTag(name, 1);
}

void TagFilterModel::countEntry(const zarn::String& tagText, bool favourite)
{
    if (favourite)
        ++favourites_->count;
    const std::u16string_view text(tagText);
    bool anyPart = false;
    size_t start = 0;
    zarn::String part;
    while (start < text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start) {
            part.assign(text.substr(start, end - start));
            findOrInsert(part);
            anyPart = true;
        }
        start = end + 1;
    }
    if (!anyPart)
        ++untagged_->count;
}

void TagFilterModel::mergeCounts(const TagFilterModel& other)
{
    for (const TagFilterItemPtr& item : rows())
        if (item->kind == TagFilterItem::kTag)
            item->count = 0;
    for (const TagFilterItemPtr& theirs : other.rows()) {
        if (theirs->kind != TagFilterItem::kTag)
            continue;
        TagFilterItem* mine = findTag(theirs->name);
        if (mine == nullptr)
            mine = insertTag(theirs->name, 0);
        mine->count = theirs->count;
    }
    untagged_->count = other.untagged_->count;
    favourites_->count = other.favourites_->count;
    notifyChanged();
}

TagFilterState TagFilterModel::state() const
{
    TagFilterState state;
    state.enabled = enabled_;
    state.mode = mode_;
    state.untagged = untagged_->ticked;
    state.favourites = favourites_->ticked;
    for (const TagFilterItemPtr& item : rows())
        if (item->kind == TagFilterItem::kTag && item->ticked)
            state.tags.insert(item->name);
    return state;
}

void TagFilterModel::setState(const TagFilterState& state)
{
    mode_ = state.mode;
    enabled_ = state.enabled;
    untagged_->ticked = state.untagged;
    favourites_->ticked = state.favourites;
    for (const zarn::String& tag : state.tags)
        if (findTag(tag) == nullptr)
            insertTag(tag, 0);
    for (const TagFilterItemPtr& item : rows())
        if (item->kind == TagFilterItem::kTag)
            item->ticked = state.tags.contains(item->name);
    notifyChanged();
}

void TagFilterModel::setAllChecked(bool ticked)
{
    for (const TagFilterItemPtr& item : rows())
        item->ticked = ticked;
    notifyChanged();
}

int TagFilterModel::checkSummary() const
{
    if (rows().empty())
        return 0;
    size_t ticked = 0;
    for (const TagFilterItemPtr& item : rows())
        if (item->ticked)
            ++ticked;
    if (ticked == 0)
        return 0;
    return ticked == rows().size() ? 1 : 2;
}
