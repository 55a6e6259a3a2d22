#pragma once
// The signal grid of one transmit message: its signal items, read from the
// message item when asked, with the columns Channel, Type, Position, Scalar,
// Offset and Units. Every edit is one labelled undo step of the signal's
// setters. A signal past the message's end shows Type and Position on red;
// a signal of a predefined message is grey and offers no editor; a special
// type's channel is grey, since its value does not come from the channel. A
// signal without a source shows its type in the Channel cell.

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>

#include <channels/model/TidModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/model/ModelAddTraits.h"
#include "zarn/property/ChoicePolicy.h"

#include <cstdint>
#include <string>
#include <vector>

class SetupModel;
class wxWindow;

namespace channels {
class ChannelFilterModel;
}

namespace can {

// The Type column's choices: the 19 value types, then the 18 special types.
zarn::ChoicePolicy<uint16_t> canTransmitTypeChoices();
// A choice per special type, appended in their order ("Hour" ... "Setup Name").
void appendCanTransmitSpecialTypes(std::vector<zarn::Choice<uint16_t>>& choices);
// The signal's message, or the signal itself, is marked predefined.
bool isPredefinedSignal(const CanTransmitSignal& signal);
// The signal's last byte lies at or past the message's length.
bool signalPastMessageEnd(const CanTransmitSignal& signal);

class CanTransmitSignalsModelTraits : public zarn::ModelTraitsEditors<CanTransmitSignal> {
public:
    enum ColumnId : int {
        kChannel = 0,
        kType = 1,
        kPosition = 2,
        kScalar = 3,
        kOffset = 4,
        kUnits = 5,
    };
    // The channels a signal may send: the filter word of the transmit pickers.
    static constexpr uint32_t kChannelFilter = 0x1400;

    CanTransmitSignalsModelTraits();

    // The help key of a column ("CanTransmitSignalsModel/type"); empty for an unknown id.
    static std::string columnKey(int id);
    static const zarn::ChoicePolicy<uint16_t>& typeChoices();

    zarn::gui::wx::Icon signalIcon;
    zarn::gui::wx::Icon signalInfoIcon;
    // What the channel picker offers; empty without a setup.
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> channels;

    void columnChannel(Column& column);
    void columnType(Column& column);
    void columnPosition(Column& column);
    void columnScalar(Column& column);
    void columnOffset(Column& column);
    void columnUnits(Column& column);
    // Grey text and the fit check's red; every column function ends with it.
    void addColour(Column& column);
    // The Units cell's selector; null for a predefined signal or without a unit system.
    wxWindow* createUnitsEditor(CanTransmitSignal& signal, const zarn::FieldTraitsEditorParams& params);

private:
    void declare(Column& column, int id, const char16_t* header, const zarn::String& sample);
    void appendColumn(void (CanTransmitSignalsModelTraits::*make)(Column&));
};

// The message's signal group as rows of signals.
class CanTransmitSignalRows : public channels::TidModel {
public:
    // An empty signal for a row the group lacks.
    CanTransmitSignal item(int row) const { return CanTransmitSignal(itemAt(row)); }
};

class CanTransmitSignalsModel : public zarn::ModelAddTraits<CanTransmitSignalRows, CanTransmitSignalsModelTraits> {
public:
    CanTransmitSignalsModel() = default;

    // The signals of that message (none for an empty one); the views reload.
    void setMessage(const CanTransmitMsg& message);
    const CanTransmitMsg& message() const noexcept { return message_; }
    // The channel list of the setup that the Channel cells pick from; none
    // without a setup.
    void setSetup(SetupModel* setup);
    // The row of that signal item; -1 when none shows it.
    int rowOf(const CanTransmitSignal& signal) const { return indexOf(signal.item()); }

private:
    CanTransmitMsg message_;
};

} // namespace can
