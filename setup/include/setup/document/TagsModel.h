#pragma once
// The tags of one setup item as a list, one tag a row, following the item's
// tag text (VID_TAGS): read when made and whenever a value of the item
// changes, written back whole after each edit. Every edit is an undo step.

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

#include <cstdint>
#include <vector>

struct TagsModelTraits : zarn::ModelTraits<zarn::String> {
    TagsModelTraits();
};

class TagsModel : public zarn::VectorModel<zarn::String, TagsModelTraits>, public SetupNodeListener {
public:
    // zarn::InternalException for a null item.
    explicit TagsModel(zarn::RCPtr<SetupItem> item);
    ~TagsModel() override;
    TagsModel(const TagsModel&) = delete;
    TagsModel& operator=(const TagsModel&) = delete;

    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    uint16_t valueId() const noexcept { return vid_; }
    std::vector<zarn::String> tags() const { return rows(); }
    bool hasTag(const zarn::String& tag) const;

    // One step "Add tag "%0" to %1", opened and closed even when the item
    // already has the tag.
    void addTag(const zarn::String& tag);
    // One name: addTag. Otherwise one step "Add multiple tags to %1" adding
    // those not yet there.
    void addTags(const std::vector<zarn::String>& tags);
    // One step "Remove tag "%0" from %1" removing every row equal to it.
    void removeTag(const zarn::String& tag);

    // Reads the item's tag text again when it changed.
    void refresh();

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void store();

    zarn::RCPtr<SetupItem> item_;
    uint16_t vid_;
    zarn::String cached_;
};
