#pragma once
// The rows of the tag filter pop-up: "Untagged", "Favourites" and every tag
// met in the library, each with a tick and the number of entries that carry
// it. Rows are sorted by kind, tags by name without regard to case; tag rows
// once made stay for the model's life.

#include <screens/tags/TagFilter.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class TagFilterItem : public zarn::thread::RCObjectBase {
public:
    enum Kind : int32_t { kUntagged = 0, kFavourites = 1, kTag = 2 };
    TagFilterItem(zarn::String itemName, int32_t itemKind) : name(std::move(itemName)), kind(itemKind) {}

    zarn::String name;
    int32_t kind;
    bool ticked = false;
    int32_t count = 0;
};

using TagFilterItemPtr = zarn::RCPtr<TagFilterItem>;

// The name column (tick, name, icon by kind) and the count column (decimal,
// empty for 0).
struct TagFilterItemTraits : zarn::ModelTraits<TagFilterItemPtr> {
    TagFilterItemTraits();
    void addNameColumn();
    void addCountColumn();
    static const char16_t* iconName(const TagFilterItem& item);
};

class TagFilterModel : public zarn::DequeModel<TagFilterItemPtr, TagFilterItemTraits> {
public:
    TagFilterModel();
    ~TagFilterModel() override;

    bool insertRow(int, const zarn::ModelIndex&) override { return false; }
    // A tick set through a view: `changed` follows.
    bool setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value) override;

    TagFilterState state() const;
    void setState(const TagFilterState& state);
    // The tag row of the name with 1 more; a new one (count 1) when none.
    TagFilterItem& findOrInsert(const zarn::String& name);
    // Counts one library entry.
    void countEntry(const zarn::String& tagText, bool favourite);
    // Takes the other model's counts; tag rows it lacks count 0.
    void mergeCounts(const TagFilterModel& other);
    void setAllChecked(bool ticked);
    // 0 no rows or none ticked, 1 all ticked, 2 mixed.
    int checkSummary() const;

    TagFilterItem& untaggedRow() noexcept { return *untagged_; }
    TagFilterItem& favouritesRow() noexcept { return *favourites_; }
    const TagFilterItem& untaggedRow() const noexcept { return *untagged_; }
    const TagFilterItem& favouritesRow() const noexcept { return *favourites_; }
    // The tag row of the name, or null.
    TagFilterItem* findTag(const zarn::String& name) const;

    TagFilterMode mode() const noexcept { return mode_; }
    void setMode(TagFilterMode mode) noexcept { mode_ = mode; }
    bool isEnabled() const noexcept { return enabled_; }
    void setEnabled(bool enabled) noexcept { enabled_ = enabled; }

    // After a change of ticks, counts, mode or the enabled flag: the views
    // redraw, the selector reads the state again.
    void notifyChanged();
    zarn::Signal<> changed;

private:
    // The row where a tag of the name sits or would go.
    int tagPosition(const zarn::String& name) const;
    TagFilterItem* insertTag(const zarn::String& name, int32_t count);

    TagFilterItemPtr untagged_;
    TagFilterItemPtr favourites_;
    // The tag rows by exact name: counting a library looks each part up.
    std::unordered_map<std::u16string, TagFilterItem*> byName_;
    TagFilterMode mode_ = TagFilterMode::Any;
    bool enabled_ = false;
};
