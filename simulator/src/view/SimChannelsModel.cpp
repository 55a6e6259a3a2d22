/*
 * Describes the two columns of the simulator's channel grid and builds the cell editors for the
 * value column. createValueEditor picks the editor by what the channel offers: a list of named
 * values, an on/off choice, a knob with two ends or a plain number field. A changed value goes
 * through applyEdit to the channel itself. replaceRows exchanges the whole row list and tells the
 * views how the row count changed.
 */
#include "simulator/view/SimChannelsModel.h"

#include <memory>

#include <wx/app.h>
#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/gui/wx/values/AbstractKnobEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"

namespace simulator {

namespace gw = zarn::gui::wx;
using zarn::String;
using zarn::Variant;

namespace {

// Gives the editors a number for whatever type the channel holds: a boolean becomes 1 or 0, text
// is parsed, and text that is no number, like any type not listed, becomes 0.
double simEditValueAsDouble(const Variant& value)
{
    switch (value.type()) {
    case Variant::TypeBool:
        return value.toBool() ? 1 : 0;
    case Variant::TypeString:
    case Variant::TypeUtf8: {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? number : 0;
    }
    case Variant::TypeInt:
    case Variant::TypeUInt:
    case Variant::TypeInt64:
    case Variant::TypeUInt64:
    case Variant::TypeDouble:
    case Variant::TypeFloat:
        return value.toDouble();
    default:
        return 0;
    }
}

// Numbers within the knob's ends. A number past them stays typed (it may
// still become one within, as "1" does on the way to "15") but is never
// taken: the edit keeps its value instead of moving to the nearer end.
class SimRangeValidator : public gw::Validator {
public:
    SimRangeValidator(double minimum, double maximum) : minimum_(minimum), maximum_(maximum) {}

    // The number check comes first, so text it refuses or finds unfinished keeps that verdict.
    // With ends of 5 and 15, "10" is acceptable, while "1" and "20" are both intermediate.
    State validate(const String& text, int position) const override
    {
        const State number = numbers_.validate(text, position);
        if (number != Acceptable)
            return number;
        return isWithin(text) ? Acceptable : Intermediate;
    }

    // Both ends count as within. Text that does not parse is outside, so callers that need to tell
    // the two apart ask isNumber first.
    bool isWithin(const String& text) const
    {
        bool ok = false;
        const double x = text.toDouble(&ok);
        return ok && x >= minimum_ && x <= maximum_;
    }
    bool isNumber(const String& text) const { return numbers_.validate(text, 0) == Acceptable; }

private:
    gw::DoubleValidator numbers_;
    double minimum_;
    double maximum_;
};

} // namespace

// The order of the pushes sets the column positions: the channel name is column 0, which
// SimChannelsPanel sorts by when it opens.
SimChannelsModelTraits::SimChannelsModelTraits()
{
    Column channel;
    columnChannel(channel);
    columns.push_back(std::move(channel));
    Column value;
    columnValue(value);
    columns.push_back(std::move(value));
}

void SimChannelsModelTraits::columnChannel(Column& column)
{
    declareColumn(column, kChannel, zarn::translate(u"Channel").str(), String(u"Longish Channel Name"),
                  "SimChannelsModel/Channel");
    column.extraFlags = zarn::ModelFlags(zarn::ModelFlag::Checkable);
    column.textFn = [](const SimChannelPtr& row) { return row->displayName(); };
    column.toolTipFn = [](const SimChannelPtr& row) { return row->comment(); };
    // The check box in the name column stands for the watched flag: it reads as 1 or 0, and any
    // value other than 0 written back sets the flag.
    column.bindValue(
        zarn::kCheckStateRole, [](const SimChannelPtr& row) { return Variant(row->isWatched() ? 1 : 0); },
        [](SimChannelPtr& row, const Variant& value) {
            row->setWatched(value.toInt() != 0);
            return true;
        });
}

void SimChannelsModelTraits::columnValue(Column& column)
{
    declareColumn(column, kValue, zarn::translate(u"Value").str(), String(u"-000000.00"), "SimChannelsModel/Value");
    column.textFn = [](const SimChannelPtr& row) { return row->valueText(); };
    // The function keeps a plain pointer to these traits, so they must outlive any grid that can
    // still ask for an editor.
    column.editorFn = [this](SimChannelPtr& row, const zarn::FieldTraitsEditorParams& params) {
        return createValueEditor(row, params);
    };
}

void SimChannelsModelTraits::applyEdit(SimChannel& channel, const Variant& value)
{
    channel.setValue(value);
}

// The order of the tests matters: named values win over on/off, and on/off over a range, when a
// channel reports more than one of them. Only a channel with none of them gets the plain number
// field.
wxWindow* SimChannelsModelTraits::createValueEditor(SimChannelPtr& row, const zarn::FieldTraitsEditorParams& params)
{
    const Variant current = row->value();
    const SlotContext slot = slotFor(params);
    if (std::optional<std::vector<SimChannel::NamedValue>> named = row->enumeration()) {
        auto* box = new gw::DataBoundComboBox<uint32_t>(params.parent, wxCB_READONLY);
        for (const SimChannel::NamedValue& entry : *named)
            box->append(entry.label, entry.value);
        box->setValue(static_cast<uint32_t>(simEditValueAsDouble(current)));
        // The handler holds its own reference to the channel, so the row stays alive even if the
        // model replaces its rows meanwhile. The owner is checked first because the handler also
        // uses this, which may not outlive the editor.
        box->valueChanged.connect(box, [this, slot, row](const uint32_t& picked) {
            if (slot.ownerAlive())
                runSlot(slot, false, [&] { applyEdit(*row, Variant(picked)); });
        });
        return box;
    }
    if (row->isOnOff()) {
        auto* box = new gw::DataBoundComboBox<bool>(params.parent, wxCB_READONLY);
        box->append(zarn::translate(u"Off").str(), false);
        box->append(zarn::translate(u"On").str(), true);
        box->setValue(simEditValueAsDouble(current) != 0);
        box->valueChanged.connect(box, [this, slot, row](const bool& picked) {
            if (slot.ownerAlive())
                runSlot(slot, false, [&] { applyEdit(*row, Variant(picked)); });
        });
        return box;
    }
    if (row->hasRange()) {
        auto* knob = new gw::KnobEdit(params.parent);
        knob->setMinimum(row->minimum());
        // The knob takes the span rather than the upper end: a channel from -40 to 120 gets a
        // minimum of -40 and a range of 160.
        knob->setRange(row->maximum() - row->minimum());
        knob->setValue(simEditValueAsDouble(current));
        knob->valueChanged.connect(knob, [this, slot, row](double turned) {
            if (slot.ownerAlive())
                runSlot(slot, false, [&] { applyEdit(*row, Variant(turned)); });
        });
        const zarn::RCPtr<SimRangeValidator> range(new SimRangeValidator(row->minimum(), row->maximum()));
        knob->setValidator(range);
        // What the user typed last, before the edit fell back to its value.
        auto typed = std::make_shared<String>();
        // The text is shared between two handlers: this one records each edit, and the one for
        // Return reads it after the field may have gone back to its old value.
        knob->edit().textEdited.connect(knob, [typed](const String& text) { *typed = text; });
        // Return ends the edit as in the other cells; a number past the ends says why it was not taken.
        connectEnterCloses(knob->edit(), params);
        wxWindow* parent = params.parent;
        knob->edit().enterPressed.connect(knob, [range, typed, row, parent](const String&) {
            // Only a proper number past an end needs explaining, such as "250" typed for a range
            // of 0 to 100. Other text, or a number that was within, ends the edit without a
            // message.
            if (!range->isNumber(*typed) || range->isWithin(*typed))
                return;
            const String text = zarn::translate(u"%0 is outside the range of %1: %2 to %3.")
                                    .arg(*typed)
                                    .arg(row->displayName())
                                    .arg(String::number(row->minimum(), 'g', -1))
                                    .arg(String::number(row->maximum(), 'g', -1))
                                    .str();
            // After the cell's editor has gone.
            wxWeakRef<wxWindow> owner(parent);
            // The parent may be destroyed before the queued call runs; the weak reference then
            // yields null rather than a dangling pointer.
            wxTheApp->CallAfter([text, owner] { gw::messageBoxOrQueue(text, owner.get()); });
        });
        return knob;
    }
    return createDoubleEdit(params, simEditValueAsDouble(current), row,
                            [](SimChannelPtr& target, double number) { applyEdit(*target, Variant(number)); });
}

// The rows are exchanged before any notification, so listeners already see the new list. Only the
// tail is reported: going from 5 rows to 8 inserts 5 to 7, and going from 8 to 5 removes 5 to 7.
// The rows before it may hold other channels as well, which is why the reset follows even when the
// counts match.
void SimChannelsModel::replaceRows(std::deque<SimChannelPtr> fresh)
{
    zarn::GuardedPtr<zarn::Model> self(this);
    if (fresh.empty()) {
        clear();
        return;
    }
    const int before = static_cast<int>(rows().size());
    const int after = static_cast<int>(fresh.size());
    rows() = std::move(fresh);
    if (after > before)
        notifyRowsInserted(zarn::ModelIndex::invalid(), before, after - 1);
    else if (after < before)
        notifyRowsRemoved(zarn::ModelIndex::invalid(), after, before - 1);
    // A listener may have destroyed the model during the notification above, so the guarded
    // pointer is tested before it is used again.
    if (self)
        notifySelectionReset();
}

gw::GridCellRendererPtr SimChannelsModel::createRenderer()
{
    return zarn::createModelTraitsRenderer(*this);
}

} // namespace simulator
