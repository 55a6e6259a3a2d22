#pragma once
// The items of one store group (the children of one TID under a parent item)
// as the rows of a list model, one column of names. Nothing is copied: every
// question goes to the group when asked. A value changed in one row (or
// below it) makes the views show that row again; any other change below the
// group makes them reload.

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"

namespace channels {

class TidModel : public zarn::Model, public SetupNodeListener {
public:
    // No group: no rows.
    TidModel() = default;
    // zarn::InternalException for a null group.
    explicit TidModel(zarn::RCPtr<SetupGroup> group);
    ~TidModel() override;
    TidModel(const TidModel&) = delete;
    TidModel& operator=(const TidModel&) = delete;

    // Watches another group (or none). Sends nothing: the owner follows it
    // with notifySelectionReset so that its views reload.
    void setNode(zarn::RCPtr<SetupGroup> group);
    const zarn::RCPtr<SetupGroup>& group() const noexcept { return group_; }

    // Null for a row the group lacks, or without a group.
    virtual zarn::RCPtr<SetupItem> itemAt(int row) const;
    // What the proxies over the model ask for.
    zarn::RCPtr<SetupItem> item(int row) const { return itemAt(row); }
    // A new last item of the group; zarn::InternalException without a group.
    zarn::RCPtr<SetupItem> appendItem();
    void eraseRow(int row);
    // The row of that very item; -1 when no row holds it.
    int indexOf(const zarn::RCPtr<SetupItem>& item) const;

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;
    // The display role: the item's VID_NAME; anything else is empty.
    zarn::String text(const zarn::ModelIndex& index, int role) const override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    // The row a value change happened in; -1 for any other change.
    int rowHolding(const SetupNodeEvent& event) const;

    zarn::RCPtr<SetupGroup> group_;
    // The rows the views were last told of.
    int shownRows_ = 0;
};

} // namespace channels
