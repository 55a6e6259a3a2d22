#pragma once
// The items of a text channel's sensor (a TID_BIT_STRING item) as rows: one
// row per TID_GROUP child in stored order, then one blank row that stands for
// the sensor itself, so that typing into it makes a new item. Each item has a
// number (a value or a mask), a priority and a text. The model reads and
// writes the document directly, every edit one labelled undo step, and
// follows every change of the sensor.

#include <channels/model/ColumnHelpEntries.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelAddTraits.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>

class SetupItem;

namespace channels {

class BitStringModelBase : public zarn::Model, public SetupNodeListener {
public:
    BitStringModelBase() = default;
    ~BitStringModelBase() override;
    BitStringModelBase(const BitStringModelBase&) = delete;
    BitStringModelBase& operator=(const BitStringModelBase&) = delete;

    // Holds and listens to the sensor (null: none); every row may change.
    void setSensor(const zarn::RCPtr<SetupItem>& sensor);
    const zarn::RCPtr<SetupItem>& sensor() const noexcept { return sensor_; }

    // The number of items; 0 without a sensor.
    int itemCount() const;
    // The row's handle: the item of an item row, the sensor for the blank
    // row, null at or past the row count.
    zarn::RCPtr<SetupItem> rowItem(int row) const;
    // The rows as ModelAddTraits asks for them.
    zarn::RCPtr<SetupItem> item(int row) const { return rowItem(row); }

    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;

    // Deletes the selected items as one step, in selection order; the blank
    // row and rows past the end are skipped. False, writing nothing, when
    // there is no valid sensor or nothing to delete.
    bool removeRows(const zarn::ModelSelection& selection) override;
    // Moves the selected items by the offset as one step; false, writing
    // nothing, when no item row is selected or the block would leave the list.
    bool moveRows(const zarn::ModelSelection& selection, int offset) override;

protected:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    zarn::RCPtr<SetupItem> sensor_;
    int extraRows_ = 1;
};

// The grid columns: Value and Mask (the item's number), Priority and Text.
// The cell editors are the unsigned number and text editors the view side
// installs (CellEditorHooks.h).
class BitStringModelTraits : public zarn::ModelTraits<zarn::RCPtr<SetupItem>>, public ColumnHelpEntries {
public:
    // Column ids, which also key the saved column widths.
    enum ColumnId : int { kTextId = 0, kValueId = 1, kMaskId = 2, kPriorityId = 3 };

    void addValueColumn();
    void addMaskColumn();
    void addPriorityColumn();
    void addTextColumn();

    // The editors open now commit nothing more: an edit ended without
    // committing it may still report its value as its window goes.
    void dropOpenEdits() noexcept { ++editGeneration_; }

private:
    void addNumberColumn(const char16_t* title, ColumnId id, const char* key);

    uint64_t editGeneration_ = 0;
};

class BitStringModel : public zarn::ModelAddTraits<BitStringModelBase, BitStringModelTraits> {
public:
    BitStringModel() = default;

    BitStringModelTraits& columns() noexcept { return traits_; }

    // Each setter writes into the handle's item as one step; the blank row's
    // handle (the sensor) first gets a new item in the same step. They return
    // the item written, null (nothing written) for a null handle.
    //
    // The number as the 64- and 32-bit forms (the 16-bit one deleted); a
    // sensor that matched on value before is prioritised again.
    static zarn::RCPtr<SetupItem> setItemValue(const zarn::RCPtr<SetupItem>& handle, uint64_t value);
    static zarn::RCPtr<SetupItem> setItemPriority(const zarn::RCPtr<SetupItem>& handle, uint16_t priority);
    // The text; re-prioritises as setItemValue does.
    static zarn::RCPtr<SetupItem> setItemText(const zarn::RCPtr<SetupItem>& handle, const zarn::String& text);
    // A new last item with number 0, priority 0 and an empty text.
    static zarn::RCPtr<SetupItem> appendItem(const zarn::RCPtr<SetupItem>& handle);
    // Only when the sensor needs it: priorities 1, 2, 3 ... by descending number.
    static void prioritize(const zarn::RCPtr<SetupItem>& handle);
    // The stored match mode, else isValueOrdered; true without a sensor.
    static bool matchOnValue(const zarn::RCPtr<SetupItem>& handle);
    // By ascending priority, no number above the one before; true for no
    // items or no sensor.
    static bool isValueOrdered(const zarn::RCPtr<SetupItem>& handle);
    // A priority of 0, two equal neighbouring priorities, or no value order.
    static bool needsPrioritizing(const zarn::RCPtr<SetupItem>& handle);
    // The item's number (the first non-zero of its 64-, 32- and 16-bit
    // forms), priority and text; 0, 0 and empty for a handle that is not an
    // item. A number stored at another width throws zarn::InternalException.
    static uint64_t readItemBitmask(const zarn::RCPtr<SetupItem>& handle);
    static uint16_t readItemPriority(const zarn::RCPtr<SetupItem>& handle);
    static zarn::String itemText(const zarn::RCPtr<SetupItem>& handle);
    // The sensor a handle belongs to: the handle itself unless it is an item.
    static zarn::RCPtr<SetupItem> sensorOf(const zarn::RCPtr<SetupItem>& handle);

    // The advanced form (match by mask) or the simple one (match on value),
    // stored on the held sensor as one step.
    void setAdvancedMode(bool advanced);
};

} // namespace channels
