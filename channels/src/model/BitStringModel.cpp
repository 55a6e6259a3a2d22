/*
 * Shows the text items of a sensor as editable grid rows and writes edits back to the setup
 * document. A row's handle is either a text item or, for the blank extra row, the sensor itself;
 * the static readers and setters accept both and tell them apart by the item's type. Cell edits go
 * from the column callbacks to a setter, which appends an item first if the handle is the sensor,
 * and changes to the document run as labelled undo steps. The model listens to its sensor and
 * resets the views on any event from it.
 */
#include <channels/model/BitStringModel.h>

#include <channels/model/CellEditorHooks.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite/BitStringStore.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace channels {

using zarn::RCPtr;
using zarn::String;

namespace {

// This test separates real rows from the blank row, whose handle is the sensor; null fails it as
// well.
bool isTextItem(const RCPtr<SetupItem>& handle)
{
    return handle && handle->tid() == TID_GROUP;
}

// Returns handles rather than positions, so callers can remove or move items without their list
// going stale. Null children are skipped.
std::vector<RCPtr<SetupItem>> textItemsOf(const RCPtr<SetupItem>& sensor)
{
    std::vector<RCPtr<SetupItem>> items;
    if (!sensor || !sensor->isValid())
        return items;
    const int count = sensor->itemCount(TID_GROUP);
    // A negative count cast to size_t would ask for a huge reservation, so it is raised to 0
    // first.
    items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        if (RCPtr<SetupItem> item = sensor->item(TID_GROUP, i))
            items.push_back(std::move(item));
    }
    return items;
}

// The items' records by ascending priority (equal priorities keep their order).
std::vector<BitStringSet::Item> textItemsByPriority(const RCPtr<SetupItem>& sensor)
{
    std::vector<BitStringSet::Item> records;
    for (const RCPtr<SetupItem>& item : textItemsOf(sensor))
        records.push_back(Opalite5::readBitStringEntry(*item, true));
    std::stable_sort(records.begin(), records.end(),
                     [](const BitStringSet::Item& a, const BitStringSet::Item& b) { return a.priority < b.priority; });
    return records;
}

// One labelled step on the sensor's document; nothing without a document.
template <class Fn>
void textSensorStep(const RCPtr<SetupItem>& sensor, const char16_t* label, Fn&& fn)
{
    SetupModel* setup = sensor ? sensor->setup() : nullptr;
    if (!setup)
        return;
    SetupUndoStep::run(*setup, zarn::translate(label).str(), [&](SetupUndoScope&) { fn(); });
}

// The number is stored twice, as its low 32 bits and as the full 64 bits, and the VID_BITMASK
// value is removed. For 4294967301, which is 2^32 + 5, the first holds 5 and the second the whole
// number.
void writeTextItemNumber(SetupItem& item, uint64_t value)
{
    if (item.hasValue(VID_BITMASK))
        item.deleteValue(VID_BITMASK);
    item.setValueT<uint32_t>(VID_LONG_BITMASK, static_cast<uint32_t>(value));
    item.setValueT<uint64_t>(VID_BITMASK_64, value);
}

// A cell's value as an unsigned number: numbers as they are, texts read as
// decimal; false for anything else.
bool unsignedCellValue(const zarn::Variant& value, uint64_t& out)
{
    if (const String* text = value.asString()) {
        String trimmed = *text;
        trimmed.trim();
        const std::string digits = zarn::toUtf8(trimmed);
        const char* end = digits.data() + digits.size();
        // The whole trimmed text has to be a number: "42" passes, while "12a" stops early, "-1"
        // has a sign that an unsigned parse refuses, and a number beyond 64 bits reports a range
        // error. After "12a" out already holds 12, so out counts only when the result is true.
        const auto [stop, error] = std::from_chars(digits.data(), end, out);
        return error == std::errc() && stop == end && !digits.empty();
    }
    if (value.isEmpty())
        return false;
    out = value.toUInt64();
    return true;
}

String decimalText(uint64_t value)
{
    return zarn::fromUtf8(std::to_string(value));
}

} // namespace

// --- BitStringModelBase ---

BitStringModelBase::~BitStringModelBase()
{
    // The sensor can outlive the model, so the model takes itself off the listener list before it
    // goes.
    if (sensor_)
        sensor_->removeListener(this);
}

// Setting the same sensor again does nothing, not even a reset. Otherwise the listener moves from
// the old sensor to the new one, either of which may be null.
void BitStringModelBase::setSensor(const RCPtr<SetupItem>& sensor)
{
    if (sensor == sensor_)
        return;
    if (sensor_)
        sensor_->removeListener(this);
    sensor_ = sensor;
    if (sensor_)
        sensor_->addListener(this);
    notifySelectionReset();
}

int BitStringModelBase::itemCount() const
{
    return sensor_ && sensor_->isValid() ? sensor_->itemCount(TID_GROUP) : 0;
}

// With 3 items and one extra row, rows 0 to 2 give items, row 3 gives the sensor, and row 4 or a
// negative row gives null.
RCPtr<SetupItem> BitStringModelBase::rowItem(int row) const
{
    const int items = itemCount();
    if (row < 0 || row >= items + extraRows_)
        return nullptr;
    if (row < items)
        return sensor_->item(TID_GROUP, row);
    // The blank row stands for the sensor; there is only one.
    return row == items ? sensor_ : nullptr;
}

// The list is flat: a valid parent is a row, and rows have no children.
int BitStringModelBase::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : itemCount() + extraRows_;
}

// The handles are collected before the first removal, since removing an item shifts the rows after
// it. A row selected in several columns is taken once. The blank row is skipped, because its
// handle is the sensor and removing that would take away the whole sensor.
bool BitStringModelBase::removeRows(const zarn::ModelSelection& selection)
{
    if (!sensor_ || !sensor_->isValid())
        return false;
    const int items = itemCount();
    std::vector<RCPtr<SetupItem>> doomed;
    for (const zarn::ModelIndex& index : selection) {
        if (index.row() < 0 || index.row() >= items)
            continue;
        RCPtr<SetupItem> item = rowItem(index.row());
        if (item && std::find(doomed.begin(), doomed.end(), item) == doomed.end())
            doomed.push_back(std::move(item));
    }
    if (doomed.empty())
        return false;
    textSensorStep(sensor_, u"Erase text sensor items", [&] {
        for (const RCPtr<SetupItem>& item : doomed)
            item->remove();
    });
    return true;
}

// The move is played through on a local list first, so a refused move leaves the document as it
// was.
bool BitStringModelBase::moveRows(const zarn::ModelSelection& selection, int offset)
{
    std::vector<RCPtr<SetupItem>> items = textItemsOf(sensor_);
    const int count = static_cast<int>(items.size());
    // The edge tests with front and back and the order of the swaps rely on these rows being
    // ascending.
    std::vector<int> rows = selection.uniqueRows();
    std::erase_if(rows, [count](int row) { return row < 0 || row >= count; });
    if (rows.empty() || offset == 0)
        return false;
    // The block moves one place at a time; touching the edge refuses it whole.
    for (int moved = 0; moved < std::abs(offset); ++moved) {
        if (offset < 0) {
            if (rows.front() == 0)
                return false;
            // Going up starts with the lowest row, so selected rows do not swap with each other.
            // Rows 1 and 2 of A B C D moved by -1 give B A C D, then B C A D.
            for (int& row : rows) {
                std::swap(items[static_cast<size_t>(row - 1)], items[static_cast<size_t>(row)]);
                --row;
            }
        } else {
            if (rows.back() == count - 1)
                return false;
            // Going down starts with the highest row for the same reason: rows 1 and 2 of A B C D
            // moved by 1 give A B D C, then A D B C.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                std::swap(items[static_cast<size_t>(*it)], items[static_cast<size_t>(*it + 1)]);
                ++*it;
            }
        }
    }
    textSensorStep(sensor_, u"Move text sensor items", [&] {
        // Positions below i are settled by the time i is reached. index() is asked afresh in each
        // round, as an earlier move may have shifted the item.
        for (int i = 0; i < count; ++i) {
            if (items[static_cast<size_t>(i)]->index() != i)
                items[static_cast<size_t>(i)]->moveTo(i);
        }
    });
    return true;
}

// The event's content is not examined; views rebuild as a whole whichever part of the sensor
// changed.
void BitStringModelBase::onSetupNodeEvent(const SetupNodeEvent&)
{
    notifySelectionReset();
}

// --- BitStringModelTraits ---

void BitStringModelTraits::addNumberColumn(const char16_t* title, ColumnId id, const char* key)
{
    // Only the priority column has its own reader and writer. The value and mask columns work on
    // the same number and differ in title, id and help key.
    const bool priority = id == kPriorityId;
    Column column(zarn::translate(title).str());
    column.columnId = id;
    column.widthSample = String(u"AAAAAAAAA");
    const auto read = [priority](const RCPtr<SetupItem>& row) -> uint64_t {
        return priority ? BitStringModel::readItemPriority(row) : BitStringModel::readItemBitmask(row);
    };
    const auto write = [priority](const RCPtr<SetupItem>& row, uint64_t value) {
        // A priority has 16 bits, so larger input is capped instead of wrapping round: 70000
        // becomes 65535, not 4464.
        if (priority)
            return BitStringModel::setItemPriority(
                row, static_cast<uint16_t>(std::min<uint64_t>(value, std::numeric_limits<uint16_t>::max())));
        return BitStringModel::setItemValue(row, value);
    };
    column.textFn = [read](const RCPtr<SetupItem>& row) { return isTextItem(row) ? decimalText(read(row)) : String(); };
    column.valueFn = [read](const RCPtr<SetupItem>& row, const zarn::ModelIndex&, int role) {
        if (role != zarn::kEditRole || !isTextItem(row))
            return zarn::Variant();
        return zarn::Variant(static_cast<unsigned long long>(read(row)));
    };
    column.setValueFn = [write](RCPtr<SetupItem>& row, const zarn::ModelIndex&, int role, const zarn::Variant& value) {
        uint64_t number = 0;
        // The display role is accepted for writing besides the edit role. A value that is no
        // unsigned number is refused before the document is touched.
        if ((role != zarn::kEditRole && role != zarn::kDisplayRole) || !unsignedCellValue(value, number))
            return false;
        return static_cast<bool>(write(row, number));
    };
    column.editorFn = [this, read, write, priority](RCPtr<SetupItem>& row,
                                                    const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        // The editor comes from an installed hook; without one the cell gets no editor window.
        const UnsignedCellEditor& make = unsignedCellEditor();
        if (!make || !row)
            return nullptr;
        UnsignedEditorRequest request;
        request.parent = params.parent;
        request.current = isTextItem(row) ? read(row) : 0;
        if (priority)
            request.maximum = std::numeric_limits<uint16_t>::max();
        request.style = kThemedBorderEditorStyle;
        // The blank row's first commit makes the item; later ones write into it.
        request.committed = [this, made = editGeneration_, target = row, write](uint64_t value) mutable {
            // The generation is copied when the editor opens. If it has changed by the time of the
            // commit, the value is dropped, so a late commit does not write through an old handle.
            if (made != editGeneration_)
                return;
            if (RCPtr<SetupItem> written = write(target, value))
                target = written;
        };
        return make(request);
    };
    columns.push_back(std::move(column));
    helpEntries.emplace_back(key);
}

void BitStringModelTraits::addValueColumn()
{
    addNumberColumn(u"Value", kValueId, "BitStringModel/Value");
}

void BitStringModelTraits::addMaskColumn()
{
    addNumberColumn(u"Mask", kMaskId, "BitStringModel/Mask");
}

void BitStringModelTraits::addPriorityColumn()
{
    addNumberColumn(u"Priority", kPriorityId, "BitStringModel/Priority");
}

void BitStringModelTraits::addTextColumn()
{
    Column column(zarn::translate(u"Text").str());
    column.columnId = kTextId;
    column.widthSample = String(u"AAAAAAAAAAAAAAAAAAA");
    column.textFn = [](const RCPtr<SetupItem>& row) { return BitStringModel::itemText(row); };
    column.valueFn = [](const RCPtr<SetupItem>& row, const zarn::ModelIndex&, int role) {
        if (role != zarn::kEditRole || !isTextItem(row))
            return zarn::Variant();
        return zarn::Variant(BitStringModel::itemText(row));
    };
    // Unlike the number columns, this one takes only string values and refuses others.
    column.setValueFn = [](RCPtr<SetupItem>& row, const zarn::ModelIndex&, int role, const zarn::Variant& value) {
        const String* text = value.asString();
        if ((role != zarn::kEditRole && role != zarn::kDisplayRole) || !text)
            return false;
        return static_cast<bool>(BitStringModel::setItemText(row, *text));
    };
    column.editorFn = [this](RCPtr<SetupItem>& row, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const TextCellEditor& make = textCellEditor();
        if (!make || !row)
            return nullptr;
        TextEditorRequest request;
        request.parent = params.parent;
        request.current = BitStringModel::itemText(row);
        request.style = kThemedBorderEditorStyle;
        request.committed = [this, made = editGeneration_, target = row](const String& text) mutable {
            // Text commits are bound to the generation in the same way as number commits.
            if (made != editGeneration_)
                return;
            if (RCPtr<SetupItem> written = BitStringModel::setItemText(target, text))
                target = written;
        };
        return make(request);
    };
    columns.push_back(std::move(column));
    helpEntries.emplace_back("BitStringModel/Text");
}

// --- BitStringModel ---

RCPtr<SetupItem> BitStringModel::sensorOf(const RCPtr<SetupItem>& handle)
{
    // Turns either kind of handle into the sensor, which lets the methods below be called with a
    // row or with the sensor.
    return isTextItem(handle) ? handle->parentItem() : handle;
}

uint64_t BitStringModel::readItemBitmask(const RCPtr<SetupItem>& handle)
{
    return isTextItem(handle) ? Opalite5::readBitStringEntry(*handle, true).mask : 0;
}

uint16_t BitStringModel::readItemPriority(const RCPtr<SetupItem>& handle)
{
    return isTextItem(handle) ? Opalite5::readBitStringEntry(*handle, true).priority : 0;
}

String BitStringModel::itemText(const RCPtr<SetupItem>& handle)
{
    std::u16string text;
    if (isTextItem(handle) && handle->hasValue(VID_VARSTR))
        handle->getUtf16(VID_VARSTR, text);
    return String(std::move(text));
}

bool BitStringModel::isValueOrdered(const RCPtr<SetupItem>& handle)
{
    return Opalite5::isValueOrdered(textItemsByPriority(sensorOf(handle)));
}

// True if a priority is 0, if two are equal, or if the order by priority is not the order by
// value. The records are sorted, so equal priorities are neighbours: 1, 2, 2 is caught at the
// third record.
bool BitStringModel::needsPrioritizing(const RCPtr<SetupItem>& handle)
{
    const RCPtr<SetupItem> sensor = sensorOf(handle);
    if (!sensor)
        return false;
    const std::vector<BitStringSet::Item> records = textItemsByPriority(sensor);
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].priority == 0 || (i > 0 && records[i].priority == records[i - 1].priority))
            return true;
    }
    return !Opalite5::isValueOrdered(records);
}

// A stored mode decides. Without one the mode is inferred from whether the items are value
// ordered, so an edit can change the answer. Without a valid sensor the answer is true.
bool BitStringModel::matchOnValue(const RCPtr<SetupItem>& handle)
{
    const RCPtr<SetupItem> sensor = sensorOf(handle);
    if (!sensor || !sensor->isValid())
        return true;
    return Opalite5::storedMatchOnValue(*sensor, true).value_or(isValueOrdered(sensor));
}

RCPtr<SetupItem> BitStringModel::appendItem(const RCPtr<SetupItem>& handle)
{
    const RCPtr<SetupItem> sensor = sensorOf(handle);
    if (!sensor || !sensor->isValid())
        return nullptr;
    // Stays null if the sensor has no document, because the step is then not run.
    RCPtr<SetupItem> item;
    textSensorStep(sensor, u"Append to Text Sensor", [&] {
        item = sensor->insertItem(TID_GROUP, -1);
        // Throwing leaves the step from within, so a refused insertion does not pass for a
        // finished one.
        if (!item)
            throw zarn::Exception(zarn::String(u"The text sensor refused a new item"));
        if (item->hasValue(VID_BITMASK))
            item->deleteValue(VID_BITMASK);
        // A new item starts with value 0, priority 0 and empty text. The priority of 0 makes
        // needsPrioritizing true, so the next prioritize call renumbers the whole sensor.
        item->insertValueT<uint32_t>(VID_LONG_BITMASK, 0);
        item->insertValueT<uint16_t>(VID_PRIORITY, 0);
        item->setUtf16(VID_VARSTR, u"");
    });
    return item;
}

// Numbers the items from 1 by descending value: values 1, 8, 4 get the priorities 3, 1, 2. Equal
// values keep their order in the sensor. Does nothing when the priorities are in order already.
void BitStringModel::prioritize(const RCPtr<SetupItem>& handle)
{
    const RCPtr<SetupItem> sensor = sensorOf(handle);
    if (!needsPrioritizing(sensor))
        return;
    std::vector<std::pair<uint64_t, RCPtr<SetupItem>>> items;
    // Reading the value and moving the handle in one call is fine: std::move is a mere cast, and
    // the handle is moved from inside emplace_back, after the value has been read.
    for (RCPtr<SetupItem>& item : textItemsOf(sensor))
        items.emplace_back(readItemBitmask(item), std::move(item));
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    textSensorStep(sensor, u"Prioritize Text Sensor", [&] {
        uint16_t priority = 0;
        for (const auto& entry : items) {
            // The counter stops at 65535 instead of wrapping to 0, so items beyond that share the
            // last priority.
            if (priority < std::numeric_limits<uint16_t>::max())
                ++priority;
            entry.second->setValueT<uint16_t>(VID_PRIORITY, priority);
        }
    });
}

namespace {

// The setters' one shape: one step on the handle's sensor, in which the blank
// row's handle first gets a new item; a sensor that matched on value before
// the write is prioritised again when asked. The item written, or null.
template <class Write>
RCPtr<SetupItem> writeIntoTextItem(const RCPtr<SetupItem>& handle, const char16_t* label, bool reprioritise,
                               Write&& write)
{
    const RCPtr<SetupItem> sensor = BitStringModel::sensorOf(handle);
    if (!sensor || !sensor->isValid())
        return nullptr;
    RCPtr<SetupItem> item = isTextItem(handle) ? handle : nullptr;
    RCPtr<SetupItem> written;
    // appendItem and prioritize open steps of their own inside this one, so appending, writing and
    // renumbering belong to one labelled edit.
    textSensorStep(sensor, label, [&] {
        // Asked before the append and the write, since both can disturb the value order from which
        // an unstored mode is inferred; asked later, the answer could be no and the renumbering
        // would be lost.
        const bool matched = reprioritise && BitStringModel::matchOnValue(sensor);
        if (!item)
            item = BitStringModel::appendItem(sensor);
        if (!item)
            return;
        write(*item);
        if (matched)
            BitStringModel::prioritize(sensor);
        written = item;
    });
    return written;
}

} // namespace

// The value decides the rank when matching on value, so a changed value asks for renumbering.
RCPtr<SetupItem> BitStringModel::setItemValue(const RCPtr<SetupItem>& handle, uint64_t value)
{
    return writeIntoTextItem(handle, u"Set Text Sensor Item Value", true,
                         [value](SetupItem& item) { writeTextItemNumber(item, value); });
}

// No renumbering here, because it could overwrite the priority just given.
RCPtr<SetupItem> BitStringModel::setItemPriority(const RCPtr<SetupItem>& handle, uint16_t priority)
{
    return writeIntoTextItem(handle, u"Set Text Sensor Item Priority", false,
                         [priority](SetupItem& item) { item.setValueT<uint16_t>(VID_PRIORITY, priority); });
}

// Text does not affect the order, but typing into the blank row appends an item with priority 0,
// which then needs a number. An unchanged text is not written again.
RCPtr<SetupItem> BitStringModel::setItemText(const RCPtr<SetupItem>& handle, const String& text)
{
    return writeIntoTextItem(handle, u"Set Text Sensor Item Text", true,
                         [&text](SetupItem& item) { item.setStringIfChanged(VID_VARSTR, text); });
}

// Advanced mode is the opposite of matching on value and is stored as 0 in VID_KEY_ID; matching on
// value is stored as 1.
void BitStringModel::setAdvancedMode(bool advanced)
{
    const RCPtr<SetupItem>& held = sensor();
    if (!held || !held->isValid())
        return;
    const bool matchValue = !advanced;
    textSensorStep(held, u"Change advanced channel text mode", [&] {
        // An unstored mode equals neither true nor false here, so the choice is then written out
        // even if it is the one that would be inferred. An equal stored mode ends the step without
        // a write.
        if (Opalite5::storedMatchOnValue(*held, true) == matchValue)
            return;
        SetupModel* setup = held->setup();
        SetupUndoStep::run(*setup, zarn::translate(u"Set Text Sensor Match Mode: %0").argBool(matchValue).str(),
                           [&](SetupUndoScope&) { held->insertValueT<uint8_t>(VID_KEY_ID, matchValue ? 1 : 0); });
    });
}

} // namespace channels
