#pragma once
// The child items of one TID under a parent item, as the rows of a model that
// follows the group: rows come, go and change with the store.

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/model/Model.h"

#include <cstdint>

namespace channels {

class TidModel : public zarn::Model, public SetupNodeListener {
public:
    TidModel() = default;
    TidModel(const zarn::RCPtr<SetupItem>& parent, uint16_t tid);
    ~TidModel() override;
    TidModel(const TidModel&) = delete;
    TidModel& operator=(const TidModel&) = delete;

    // Shows the TID's items under the parent (none for a null parent).
    void setParent(const zarn::RCPtr<SetupItem>& parent, uint16_t tid);
    const zarn::RCPtr<SetupItem>& parent() const noexcept { return parent_; }
    uint16_t tid() const noexcept { return tid_; }

    // The item of a row; null for a row the group lacks.
    zarn::RCPtr<SetupItem> item(int row) const;

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    bool isValidIndex(const zarn::ModelIndex& index) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void detach();

    zarn::RCPtr<SetupItem> parent_;
    zarn::RCPtr<SetupGroup> group_;
    uint16_t tid_ = 0;
};

} // namespace channels
