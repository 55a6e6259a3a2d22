/*
 * Presents the gauge's elements as a flat table with two columns, position and bit, which an
 * editor can show and change. Reads go to the gauge's count and masks, while edits write to the
 * child items inside an undo scope. When rows are added or removed, the gauge's count and geometry
 * are updated before the model notifies, because rowCount and text read the new state back from
 * the gauge.
 */
#include <screens/tachos/BitGaugeItemModel.h>

#include <screens/tachos/BitGauge.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/model/ModelSelection.h"

#include <bit>
#include <string>

// Mask 6 gives 31 - 29 = 2. Zero is caught first, as it would otherwise give -1, and so yields the
// same 0 as mask 1.
int BitGaugeItemModel::highestBit(uint32_t mask) noexcept
{
    return mask == 0 ? 0 : 31 - std::countl_zero(mask);
}

int BitGaugeItemModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : gauge_.bitCount();
}

int BitGaugeItemModel::columnCount(const zarn::ModelIndex&) const
{
    return 2;
}

zarn::String BitGaugeItemModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    return column == 0 ? zarn::translate("Position").str() : zarn::translate("Bit").str();
}

zarn::String BitGaugeItemModel::text(const zarn::ModelIndex& index, int) const
{
    if (index.row() < 0 || index.row() >= gauge_.bitCount())
        return {};
    // A mask with several bits shows just its highest, so 5 appears as 2.
    const int shown = index.column() == 0 ? index.row() : highestBit(gauge_.mask(index.row()));
    return zarn::String(std::to_string(shown));
}

zarn::ModelFlags BitGaugeItemModel::flags(const zarn::ModelIndex& index) const
{
    if (index.column() == 1)
        return zarn::kDefaultModelFlags;
    return zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable;
}

void BitGaugeItemModel::setText(const zarn::ModelIndex& index, int, const zarn::String& text)
{
    const int row = index.row();
    SetupModel* setup = gauge_.setup();
    if (index.column() != 1 || row < 0 || row >= gauge_.bitCount() || !setup || !gauge_.item())
        return;
    const std::string digits = zarn::toUtf8(std::u16string_view(text));
    unsigned long bit = 0;
    try {
        size_t used = 0;
        bit = std::stoul(digits, &used, 10);
        // Rejects trailing text, as in 3x, and a leading minus, which stoul would accept and wrap.
        if (used != digits.size() || digits.front() == '-')
            return;
    } catch (const std::exception&) {
        // Not an unsigned decimal number: the cell keeps its value.
        return;
    }
    // Numbers wrap at 32, so 35 means bit 3, mask 8. The new mask replaces the old one whole,
    // including further bits it had.
    const uint32_t mask = 1u << (bit % 32);
    const zarn::RCPtr<SetupItem> element = gauge_.item()->childItem(TID_GROUP, row);
    if (!element)
        return;
    SetupUndoScope scope(*setup, zarn::translate("Set bit gauge mask at %0").arg(zarn::String(std::to_string(row))).str());
    element->setValueT<uint32_t>(VID_LONG_BITMASK, mask);
    scope.close();
    refreshRow(index);
    gauge_.notifyChanged();
}

bool BitGaugeItemModel::insertRow(int row, const zarn::ModelIndex&)
{
    SetupModel* setup = gauge_.setup();
    if (!setup || !gauge_.item())
        return false;
    const int count = gauge_.bitCount();
    // A row outside 0 to count appends; addRow passes -1 for this when nothing is selected.
    const int at = row < 0 || row > count ? count : row;
    SetupUndoScope scope = SetupModel::UndoScope(*setup, "Insert bit gauge bit");
    const zarn::RCPtr<SetupItem> element = gauge_.item()->insertItem(TID_GROUP, at);
    // The mask follows the position alone: an element inserted at 2 gets mask 4, even if another
    // element has it already.
    element->setValueT<uint32_t>(VID_LONG_BITMASK, 1u << (at % 32));
    scope.close();
    gauge_.count_ = static_cast<uint16_t>(count + 1);
    gauge_.updateGeometry();
    notifyRowsInserted(zarn::ModelIndex::invalid(), at, at);
    gauge_.notifyChanged();
    return true;
}

void BitGaugeItemModel::addRow(const zarn::ModelSelection& selection)
{
    insertRow(selection.isEmpty() ? -1 : selection.first().row(), zarn::ModelIndex::invalid());
}

bool BitGaugeItemModel::removeRows(const zarn::ModelSelection& selection)
{
    SetupModel* setup = gauge_.setup();
    if (selection.isEmpty() || !setup || !gauge_.item())
        return false;
    const std::vector<int> rows = selection.uniqueRows();
    {
        SetupUndoScope scope = SetupModel::UndoScope(*setup, "Erase bit gauge item(s)");
        // Works from the back so that a removal doesn't shift the lower rows still to go, which
        // relies on uniqueRows being in ascending order.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (const zarn::RCPtr<SetupItem> element = gauge_.item()->childItem(TID_GROUP, *it))
                element->remove();
        scope.close();
    }
    gauge_.count_ = static_cast<uint16_t>(gauge_.item()->itemCount(TID_GROUP));
    gauge_.updateGeometry();
    reset();
    gauge_.notifyChanged();
    return !rows.empty();
}

void BitGaugeItemModel::reset()
{
    // Both notifications go out together, so count_ and the children must be final before the
    // call.
    notifyAboutToReset();
    notifyReset();
}
