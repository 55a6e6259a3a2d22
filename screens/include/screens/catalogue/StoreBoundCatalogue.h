#pragma once
// Every store-bound property of the gauge kinds: one
// row per property with its key, title, category, VID, and a factory for the
// member (value type, stored type, policy, default and clamp) that its owner
// holds. Owners build their members from their rows and file the properties
// over themselves; nothing here knows a gauge class.

#include <opalite/StoreBoundProperty.h>

#include "zarn/base/String.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/Properties.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class ValueInterface;
class VidPropertyOwner;

// One member made from a row: a VidProperty or VidPropertyString with its
// default and clamp, and the policy its property shows it with.
class StoreBoundMember {
public:
    virtual ~StoreBoundMember() = default;
    virtual uint16_t vid() const noexcept = 0;
    // The item's value, or the default when it has none; true when it had it.
    virtual bool load(const ValueInterface& item) = 0;
    // The cached value as the policy shows it.
    virtual zarn::String text() const = 0;
    // A property whose edits go through the owner to its item (gauges).
    virtual zarn::PropertyPtr addProperty(zarn::Properties& properties, VidPropertyOwner& owner,
                                          const zarn::PropInfoPtr& description) = 0;
    // A property whose edits change the cached value only.
    virtual zarn::PropertyPtr addCachedProperty(zarn::Properties& properties, const zarn::PropInfoPtr& description) = 0;
};

struct StoreBoundRow {
    // How the owner files the property.
    enum class Factory { Value, Text, Colour };

    std::string_view owner;  // the class, or "NeedleGauge/arc" and "NeedleGauge/needle" for its two kinds
    std::string_view key;
    std::u16string_view title;
    std::u16string_view category;
    uint16_t vid;
    std::string_view vidName;
    Factory factory;
    std::unique_ptr<StoreBoundMember> (*makeMember)();
};

// All rows, owner by owner, each owner's in the order it makes them.
std::span<const StoreBoundRow> storeBoundRows();
// The rows of one owner in the order it makes them; a row that serves several
// owners is listed under each.
std::vector<const StoreBoundRow*> storeBoundRowsOf(std::string_view owner);

// The category key of a label: lower case, blanks as underscores.
zarn::String storeBoundCategoryKey(std::u16string_view label);
// The one descriptor of the row's key, shared by every owner that shows it.
zarn::PropInfoPtr storeBoundDescriptor(const StoreBoundRow& row);

// The row's member, and its property filed over the owner (or, without
// an owner, over the member's cache).
struct StoreBoundBinding {
    std::unique_ptr<StoreBoundMember> member;
    zarn::PropertyPtr property;
};
StoreBoundBinding bindStoreBoundRow(const StoreBoundRow& row, zarn::Properties& properties, VidPropertyOwner* owner);
