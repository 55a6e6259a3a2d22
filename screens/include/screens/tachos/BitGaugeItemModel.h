#pragma once
// The elements of a bit gauge as a two-column list: "Position" (the row) and
// "Bit" (the highest bit of the element's mask), the second one editable.
// Each edit, insertion and removal is one undo step of the setup.

#include "zarn/model/Model.h"

class BitGauge;

class BitGaugeItemModel : public zarn::Model {
public:
    explicit BitGaugeItemModel(BitGauge& gauge) : gauge_(gauge) {}

    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;
    // Column 1: a decimal bit number n sets the mask to 1 << (n mod 32).
    void setText(const zarn::ModelIndex& index, int role, const zarn::String& text) override;
    // A new element at the first selected row, or at the end.
    void addRow(const zarn::ModelSelection& selection) override;
    bool insertRow(int row, const zarn::ModelIndex& parent) override;
    // From the last selected row to the first, in one step; false when none.
    bool removeRows(const zarn::ModelSelection& selection) override;

    // The number of the highest bit set; 0 for an empty mask.
    static int highestBit(uint32_t mask) noexcept;
    // The gauge's elements were reloaded.
    void reset();

private:
    BitGauge& gauge_;
};
