/*
 * Builds the six columns of a grid that shows and edits the signals of one CAN transmit message.
 * Each column function fills its column with lambdas for text, colour and editor; the icon and
 * editor lambdas capture the traits object, so it has to outlive the columns. A signal that is
 * predefined, or belongs to a predefined message, is shown in grey and gets no editor. setMessage
 * chooses the rows, while setSetup supplies the channel source without which the Channel column
 * offers no picker.
 */
#include <can/view/CanTransmitSignalsModel.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <qmr/units/UnitsCellEditor.h>

#include <opalite5/Identifiers.h>

#include <wx/colour.h>
#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/model/Model.h"
#include "zarn/resource/AppObject.h"

#include <array>
#include <memory>
#include <utility>

namespace can {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

String signalTr(const char16_t* text)
{
    return zarn::translate(text).str();
}

String signalNumber(double value)
{
    return String::number(value, 'g', -1);
}

// Gives false when the item is null, the value is absent or the read fails, so callers can pass
// whatever pointer they hold. A nonzero byte counts as set.
bool predefinedByte(const SetupItem* item)
{
    uint8_t value = 0;
    return item != nullptr && item->hasValue(VID_PREDEFINED) && item->getValueTP(VID_PREDEFINED, &value) &&
           value != 0;
}

struct SignalKey {
    int id;
    const char* key;
};
// columnKey searches this table by id, so the order of the entries does not matter. The keys
// differ in letter case, as in channel and Scalar, so they cannot be derived from the headers.
constexpr std::array<SignalKey, 6> kSignalKeys{{
    {CanTransmitSignalsModelTraits::kChannel, "CanTransmitSignalsModel/channel"},
    {CanTransmitSignalsModelTraits::kType, "CanTransmitSignalsModel/type"},
    {CanTransmitSignalsModelTraits::kPosition, "CanTransmitSignalsModel/position"},
    {CanTransmitSignalsModelTraits::kScalar, "CanTransmitSignalsModel/Scalar"},
    {CanTransmitSignalsModelTraits::kOffset, "CanTransmitSignalsModel/Offset"},
    {CanTransmitSignalsModelTraits::kUnits, "CanTransmitSignalsModel/Units"},
}};

// The picker in a cell: themed border, as the other grids' pickers.
constexpr long kPickerStyle = wxBORDER_THEME | wxTAB_TRAVERSAL;

} // namespace

void appendCanTransmitSpecialTypes(std::vector<zarn::Choice<uint16_t>>& choices)
{
    for (uint16_t code : canTransmitSpecialTypes())
        choices.push_back({canTransmitSignalTypeName(code), code});
}

// Value types come first and special types after them; each entry pairs the displayed name with
// the code that setType receives.
zarn::ChoicePolicy<uint16_t> canTransmitTypeChoices()
{
    std::vector<zarn::Choice<uint16_t>> choices;
    for (uint16_t code : canTransmitValueTypes())
        choices.push_back({canTransmitSignalTypeName(code), code});
    appendCanTransmitSpecialTypes(choices);
    return zarn::ChoicePolicy<uint16_t>(std::move(choices), kCanTransmitDefaultType);
}

// The flag can sit on the signal's own item or on its message's, and either one locks the row. An
// empty signal counts as not predefined, so code that goes on to use the item must test isEmpty
// itself, as createUnitsEditor does.
bool isPredefinedSignal(const CanTransmitSignal& signal)
{
    if (signal.isEmpty())
        return false;
    if (predefinedByte(signal.item().get()))
        return true;
    const zarn::RCPtr<SetupItem> message = signal.messageItem();
    return predefinedByte(message.get());
}

// Positions count from zero, so a last byte equal to the length is already outside: with
// messageDlc() at 8, last byte 7 fits and 8 does not. An empty signal is not past the end.
bool signalPastMessageEnd(const CanTransmitSignal& signal)
{
    return !signal.isEmpty() && signal.lastBytePosition() >= signal.messageDlc();
}

CanTransmitSignalsModelTraits::CanTransmitSignalsModelTraits()
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() != nullptr) {
        signalIcon = gw::Icon(zarn::findThemedResource(String(u"can-signal.png")));
        signalInfoIcon = gw::Icon(zarn::findThemedResource(String(u"can-signal-info.png")));
    }
    appendColumn(&CanTransmitSignalsModelTraits::columnChannel);
    appendColumn(&CanTransmitSignalsModelTraits::columnType);
    appendColumn(&CanTransmitSignalsModelTraits::columnPosition);
    appendColumn(&CanTransmitSignalsModelTraits::columnScalar);
    appendColumn(&CanTransmitSignalsModelTraits::columnOffset);
    appendColumn(&CanTransmitSignalsModelTraits::columnUnits);
}

// An id missing from the table gives an empty string rather than an error, so a new column needs
// its entry in kSignalKeys as well.
std::string CanTransmitSignalsModelTraits::columnKey(int id)
{
    for (const SignalKey& entry : kSignalKeys)
        if (entry.id == id)
            return entry.key;
    return {};
}

// The list is built on the first call and then shared by the Type editors, so its names keep the
// text they had at that moment.
const zarn::ChoicePolicy<uint16_t>& CanTransmitSignalsModelTraits::typeChoices()
{
    static const zarn::ChoicePolicy<uint16_t> choices = canTransmitTypeChoices();
    return choices;
}

void CanTransmitSignalsModelTraits::declare(Column& column, int id, const char16_t* header, const String& sample)
{
    // "Scalar" is the one header that stays untranslated.
    declareColumn(column, id, id == kScalar ? String(header) : signalTr(header), sample, columnKey(id));
}

// The column is a local that is moved into the list at the end, so the function passed in must not
// keep a reference to its argument.
void CanTransmitSignalsModelTraits::appendColumn(void (CanTransmitSignalsModelTraits::*make)(Column&))
{
    Column column;
    (this->*make)(column);
    columns.push_back(std::move(column));
}

// Reads the id from the column, so it has to run after declare. An empty variant means that no
// special colour is asked for.
void CanTransmitSignalsModelTraits::addColour(Column& column)
{
    const int id = column.columnId;
    column.roleValueFns[zarn::kTextColourRole] = [id](const CanTransmitSignal& signal) {
        // A special type's value does not come from its channel.
        const bool grey =
            isPredefinedSignal(signal) || (id == kChannel && canTransmitIsSpecialType(signal.type()));
        return grey ? gw::toVariant(gw::systemColour(gw::SystemColour::GreyText)) : zarn::Variant();
    };
    // Only Type and Position can turn red; the other columns get no background function at all.
    if (id != kType && id != kPosition)
        return;
    column.roleValueFns[zarn::kBackgroundColourRole] = [](const CanTransmitSignal& signal) {
        return signalPastMessageEnd(signal) ? gw::toVariant(*wxRED) : zarn::Variant();
    };
}

void CanTransmitSignalsModelTraits::columnChannel(Column& column)
{
    declare(column, kChannel, u"Channel", signalTr(u"Long-ish Channel Name 12345678"));
    // Without a source the type names the signal, greyed for a special type.
    column.textFn = [](const CanTransmitSignal& signal) { return signal.channelText(); };
    column.toolTipFn = [](const CanTransmitSignal& signal) { return signal.channelText(); };
    column.hasIcon = true;
    column.roleValueFns[zarn::kIconRole] = [this](const CanTransmitSignal&) { return gw::toVariant(signalIcon); };
    // No picker is made for a predefined signal, nor while setSetup has found no channel source.
    column.editorFn = [this](CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (isPredefinedSignal(signal) || !channels.get())
            return nullptr;
        auto* picker = new channels::ChannelPicker(params.parent, 0, kPickerStyle);
        picker->setChannelModel(channels);
        // Shown before the picker is listened to, so opening it writes nothing.
        picker->setChannel(signal.sourceChannel());
        // The handler runs later than this function, so it holds a copy of the signal instead of
        // the reference, and a guarded pointer to the picker. It gives up if the slot's owner or
        // the picker is gone.
        picker->channelChanged.connect(picker, [this, slot = slotFor(params), row = signal,
                                                guard = zarn::GuardedPtr<channels::ChannelPicker>(picker)](
                                                   const zarn::GuardedPtr<Channel>&) {
            channels::ChannelPicker* alive = guard.get();
            if (!slot.ownerAlive() || alive == nullptr)
                return;
            // The channel is read before runSlot, so the write itself does not touch the picker.
            // The captured row is const inside this lambda, hence the copy on which
            // setSourceChannel is called.
            const zarn::GuardedPtr<Channel> picked = alive->getChannel();
            runSlot(slot, true, [&] {
                CanTransmitSignal target = row;
                target.setSourceChannel(picked);
            });
        });
        return picker;
    };
    addColour(column);
}

void CanTransmitSignalsModelTraits::columnType(Column& column)
{
    declare(column, kType, u"Type", signalTr(u"Minutes and Seconds BE"));
    column.textFn = [](const CanTransmitSignal& signal) { return signal.typeName(); };
    column.editorFn = [this](CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (isPredefinedSignal(signal))
            return nullptr;
        return createChoiceBox(params, typeChoices(), signal.type(), signal,
                               [](CanTransmitSignal& row, uint16_t code) { row.setType(code); });
    };
    addColour(column);
}

void CanTransmitSignalsModelTraits::columnPosition(Column& column)
{
    declare(column, kPosition, u"Position", signalTr(u"Position") + String(u"X"));
    column.textFn = [](const CanTransmitSignal& signal) {
        return String::number(static_cast<long long>(signal.bytePosition()));
    };
    column.editorFn = [this](CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (isPredefinedSignal(signal))
            return nullptr;
        // The box allows 0 to 63 in a CAN FD message and 0 to 7 otherwise. It takes no account of
        // the signal's size or the message's actual length, so an accepted position can still turn
        // red through addColour: with messageDlc() at 4, a signal whose last byte is 6 lies past
        // the end.
        return createSpinBox(params, 0, signal.messageIsCanFd() ? 63 : 7, signal.bytePosition(), signal,
                             [](CanTransmitSignal& row, int position) {
                                 row.setBytePosition(static_cast<uint16_t>(position));
                             });
    };
    addColour(column);
}

void CanTransmitSignalsModelTraits::columnScalar(Column& column)
{
    declare(column, kScalar, u"Scalar", String(u"99999999999"));
    column.textFn = [](const CanTransmitSignal& signal) { return signalNumber(signal.multiplier()); };
    column.editorFn = [this](CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (isPredefinedSignal(signal))
            return nullptr;
        return createDoubleEdit(params, signal.multiplier(), signal,
                                [](CanTransmitSignal& row, double value) { row.setMultiplier(value); });
    };
    addColour(column);
}

void CanTransmitSignalsModelTraits::columnOffset(Column& column)
{
    declare(column, kOffset, u"Offset", String(u"99999999999"));
    column.textFn = [](const CanTransmitSignal& signal) { return signalNumber(signal.offset()); };
    column.editorFn = [this](CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (isPredefinedSignal(signal))
            return nullptr;
        return createDoubleEdit(params, signal.offset(), signal,
                                [](CanTransmitSignal& row, double value) { row.setOffset(value); });
    };
    addColour(column);
}

void CanTransmitSignalsModelTraits::columnUnits(Column& column)
{
    declare(column, kUnits, u"Units", String(u"aaaaaaa:bbbbbb"));
    column.textFn = [](const CanTransmitSignal& signal) { return signal.unitsText(); };
    column.editorFn = [this](CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        return createUnitsEditor(signal, params);
    };
    addColour(column);
}

// Gives no editor when the signal has no setup or the setup has no unit system. The isEmpty test
// must come before item() is followed, because isPredefinedSignal answers false for an empty
// signal.
wxWindow* CanTransmitSignalsModelTraits::createUnitsEditor(CanTransmitSignal& signal,
                                                           const zarn::FieldTraitsEditorParams& params)
{
    if (isPredefinedSignal(signal) || signal.isEmpty())
        return nullptr;
    SetupModel* setup = signal.item()->setup();
    const std::shared_ptr<zarn::units::UnitSystem> system = setup ? setup->unitSystem() : nullptr;
    if (!system)
        return nullptr;
    return qmr::createUnitsEdit(*this, params, signal.units(), *system, signal,
                                [](CanTransmitSignal& row, const zarn::units::UnitID& unit) { row.setUnits(unit); });
}

// --- the model ---

void CanTransmitSignalsModel::setMessage(const CanTransmitMsg& message)
{
    message_ = message;
    const zarn::RCPtr<SetupItem>& item = message_.item();
    // A missing or invalid item gives an empty group, so the rows of the previous message do not
    // stay behind.
    setNode(item && item->isValid() ? item->group(TID_GROUP, 1) : zarn::RCPtr<SetupGroup>());
    notifySelectionReset();
}

// The channel source is cleared first, so a null setup or a channel model that is not a
// UnifiedChannelModel leaves none behind. The Channel column then still shows its text but cannot
// be edited.
void CanTransmitSignalsModel::setSetup(SetupModel* setup)
{
    traits_.channels = {};
    if (setup == nullptr)
        return;
    if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()))
        traits_.channels = unified->getFilterModel(CanTransmitSignalsModelTraits::kChannelFilter);
}

} // namespace can
