#pragma once
// The transmit grid of a CAN port: one row per transmit message, the columns
// Tx, Message, Rate, ID, then FD and BRS on a CAN FD port, Length and Wait
// For All. Every edit is one labelled undo step of the message's setters. A
// predefined message is grey, offers no editor and its check boxes refuse
// changes; BRS is locked on a classic frame.

#include <can/records/CanTransmitMsg.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/model/VectorModel.h"
#include "zarn/property/ChoicePolicy.h"

#include <cstdint>
#include <string>
#include <vector>

class wxWindow;

namespace can {

class CanTransmitModelTraits : public zarn::ModelTraitsEditors<CanTransmitMsg> {
public:
    // The column identifiers (role 12, and the tags their widths are kept by).
    enum ColumnId : int {
        kEnable = 0,
        kMessage = 1,
        kRate = 2,
        kId = 3,
        kLength = 4,
        kWaitForAll = 5,
        kFD = 6,
        kBRS = 7,
    };
    static constexpr uint16_t kClassicCan = 1;
    static constexpr uint16_t kCanFd = 2;

    CanTransmitModelTraits() = default;

    // "1kHz" ... "5m" for the codes 0 to 16, "-" for any other.
    static zarn::String rateText(int code);
    // What the rate editor offers: "100Hz" (3) down to "1Hz" (9).
    static const zarn::ChoicePolicy<int>& rateChoices();
    // The help key of a column ("CanTransmitModel/ID"); empty for an unknown id.
    static std::string columnKey(int id);
    // The check-box cells' flags of the BRS column: editable on a CAN FD frame,
    // shown locked on a classic one.
    static zarn::ModelFlags brsFlags(const CanTransmitMsg& message);
    // Tx, FD and Wait For All: locked and greyed on a predefined message.
    static zarn::ModelFlags checkFlags(const CanTransmitMsg& message);

    // Bit 0: identifiers in the register form; bit 1: in decimal.
    uint8_t canIdFlags = 2;
    zarn::String placeholder = zarn::String(u"-");
    // The page that shows the grid; no column reads it.
    wxWindow* owner = nullptr;

    void columnEnable(Column& column);
    void columnMessage(Column& column);
    void columnRate(Column& column);
    void columnId(Column& column);
    void columnFD(Column& column);
    void columnBRS(Column& column);
    void columnLength(Column& column);
    void columnWaitForAll(Column& column);
    // The grey text of predefined messages; every column function ends with it.
    void addColour(Column& column);

    // Tx, Message, Rate, ID, FD and BRS on CAN FD (kind 2), Length, Wait For All.
    void defineColumns(uint16_t kind);

private:
    void declare(Column& column, int id, const char16_t* header, const zarn::String& sample);
    void appendColumn(void (CanTransmitModelTraits::*make)(Column&));
    wxWindow* idEditor(CanTransmitMsg& message, const zarn::FieldTraitsEditorParams& params);
};

class CanTransmitModel : public zarn::VectorModel<CanTransmitMsg, CanTransmitModelTraits> {
public:
    // No columns until the first port kind.
    CanTransmitModel() = default;

    // Kind 1 classic CAN, 2 CAN FD: the columns are made again for a new kind
    // (all removed, all inserted, the views reset). False for the kind the
    // model has, and for an OBD-II port (7), which sends nothing: the last set stays.
    bool setPortMode(uint16_t mode);
    // The same, under the name the port panel's kind goes by.
    bool setPortKind(uint16_t kind) { return setPortMode(kind); }
    uint16_t portMode() const noexcept { return mode_; }

    // Takes the page's messages: the same messages in the same order only
    // take the new values (false, nothing announced); otherwise every row is
    // replaced, announced as inserted, and the views reset.
    bool setMessages(const std::vector<CanTransmitMsg>& messages);
    // Bit 0: identifiers in the register form; bit 1: in decimal.
    void setCanIdFlags(uint8_t flags) { traits_.canIdFlags = flags; }
    // The row of that message; -1 when none shows it.
    int rowOf(const CanTransmitMsg& message) const;

    static constexpr uint16_t kObdiiPort = 7;

private:
    uint16_t mode_ = 0;
};

} // namespace can
