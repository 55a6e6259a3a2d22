#pragma once
// The request grid of a CAN port: one row per request, the columns Name,
// When, ID, Length and Byte 0 to Byte 7. Every edit is one labelled undo step
// of the request's setters. Bytes at or past the length are kept but neither
// shown nor edited, on a grey background. "Respond To..." in the When cell
// asks for the identifier to answer.

#include <can/records/CanRequestItem.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/model/VectorModel.h"
#include "zarn/property/ChoicePolicy.h"

#include <cstdint>
#include <string>
#include <vector>

class wxWindow;

namespace can {

class CanRequestModelTraits : public zarn::ModelTraitsEditors<CanRequestItem> {
public:
    // The column identifiers (role 12, and the tags their widths are kept by).
    enum ColumnId : int {
        kName = 0,
        kWhen = 1,
        kId = 2,
        kLength = 3,
        kByte0 = 4, // Byte N is kByte0 + N
    };
    static constexpr int kColumnCount = 12;
    // The When value that no choice carries: a respond-to request's editor opens on it.
    static constexpr int kNoWhenChoice = -2;
    // The When value of "Respond To...".
    static constexpr int kRespondToChoice = -1;

    // Declares the twelve columns.
    CanRequestModelTraits();

    // The help key of a column ("CanRequestModel/Byte3"); empty for an unknown id.
    static std::string columnKey(int id);
    // Startup Only, Every 20ms ... Every 1000ms, Respond To..., in that order.
    static const zarn::ChoicePolicy<int>& whenChoices();
    // "Rsp: <identifier>" when the request answers a frame, else its interval's text.
    zarn::String whenText(const CanRequestItem& request) const;
    // The identifier as the ID column shows it.
    zarn::String idText(zarn::CanId id) const;
    // The value the When editor opens on.
    static int whenEditorValue(const CanRequestItem& request);
    // "0x3F" within the length, empty past it (index 0..7).
    static zarn::String byteText(const CanRequestItem& request, int index);
    // The identifier edit's options for the display flags.
    zarn::gui::wx::CanIdEdit::Options idOptions() const;

    // Bit 0: identifiers in the register form; bit 1: in decimal.
    uint8_t canIdFlags = 2;
    // The window the respond-to question is centred on; the cell's parent when null.
    wxWindow* owner = nullptr;

    void columnName(Column& column);
    void columnWhen(Column& column);
    void columnId(Column& column);
    void columnLength(Column& column);
    template <int N>
    void columnByte(Column& column);

private:
    void declare(Column& column, int id, const zarn::String& header, const zarn::String& sample);
    // The Name cells' icon; the info icon is loaded beside it for the page.
    zarn::gui::wx::Icon requestIcon_;
    zarn::gui::wx::Icon requestInfoIcon_;
    wxWindow* idEditor(CanRequestItem& request, const zarn::FieldTraitsEditorParams& params);
    wxWindow* whenEditor(CanRequestItem& request, const zarn::FieldTraitsEditorParams& params);
};

class CanRequestModel : public zarn::VectorModel<CanRequestItem, CanRequestModelTraits> {
public:
    CanRequestModel() = default;

    // Takes the page's requests: the same requests in the same order only
    // take the new values (false, nothing announced); otherwise every row is
    // replaced, announced as inserted, and the views reset.
    bool setRequests(const std::vector<CanRequestItem>& requests);
    // Bit 0: identifiers in the register form; bit 1: in decimal.
    void setCanIdFlags(uint8_t flags) { traits_.canIdFlags = flags; }
    uint8_t canIdFlags() const noexcept { return traits_.canIdFlags; }
    // The window the respond-to question is centred on.
    void setOwner(wxWindow* owner) { traits_.owner = owner; }
    // The row of that request; -1 when none shows it.
    int rowOf(const CanRequestItem& request) const;
    // Whether any row is sent once at start-up (interval 0, no respond-to
    // identifier): the port's transmit delay applies to those only.
    bool hasStartupRequest() const;
};

} // namespace can
