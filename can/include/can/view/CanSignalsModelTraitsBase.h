#pragma once
// The columns of the CAN receive grids, one function per column: header,
// help key, width sample, text, tip, colours, icon, check box and the cell's
// editor with the edit it writes, one labelled undo step each. The receive
// grid (CanSignalsModel) takes the layout columns, the OBD-II grid
// (ObdiiSignalsModel) its two.
//
// A protected signal shows "-" in its layout cells and offers no editor
// there; a predefined signal is grey, offers no editor at all and its check
// boxes refuse changes.

#include <can/records/CanSetupSignal.h>

#include "zarn/base/String.h"
#include "zarn/domain/CanEndian.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/property/ChoicePolicy.h"

#include <cstdint>
#include <string>

class wxWindow;

namespace can {

class CanSignalAliases;

class CanSignalsModelTraitsBase : public zarn::ModelTraitsEditors<CanSetupSignal> {
public:
    // The column identifiers (role 12, and the tags their widths are kept by).
    enum ColumnId : int {
        kName = 0,
        kId = 1,
        kStartBit = 2,
        kLength = 3,
        kDataType = 4,
        kEndian = 5,
        kMultiplex = 6,
        kScalar = 8,
        kOffset = 9,
        kReciprocal = 10,
        kUnits = 11,
        kObdiiName = 12,
        kObdiiRate = 13,
        kInitialValue = 14,
        kFilter = 15,
        kFD = 16,
        kScaling = 17,
    };
    // The port modes the receive grid's column set follows.
    static constexpr uint16_t kClassicCan = 1;
    static constexpr uint16_t kCanFd = 2;

    CanSignalsModelTraitsBase();

    // The value-type and byte-order lists in the order the cells offer them.
    static const zarn::ChoicePolicy<uint8_t>& dataTypeChoices();
    static const zarn::ChoicePolicy<zarn::CanEndian>& endianChoices();

    // Bit 0: identifiers in the register form; bit 1: in decimal.
    uint8_t canIdFlags = 2;
    // The receive page's alias answers; may be null.
    CanSignalAliases* aliases = nullptr;
    // The text of a protected signal's layout cells.
    zarn::String placeholder = zarn::String(u"-");
    zarn::gui::wx::Icon signalIcon;
    zarn::gui::wx::Icon signalInfoIcon;

    void columnName(Column& column);
    void columnId(Column& column);
    void columnFD(Column& column);
    void columnStartBit(Column& column);
    void columnLength(Column& column);
    void columnDataType(Column& column);
    void columnEndian(Column& column);
    void columnMultiplex(Column& column);
    void columnScaling(Column& column);
    void columnScalar(Column& column);
    void columnOffset(Column& column);
    void columnReciprocal(Column& column);
    void columnUnits(Column& column);
    void columnInitialValue(Column& column);
    void columnFilter(Column& column);
    void columnObdiiName(Column& column);
    void columnObdiiRate(Column& column);
    // The text and background colours of a column; every column function ends with it.
    void addColour(Column& column);

    // Declares the receive grid's columns for a port mode: "FD" third on CAN FD.
    void rebuildColumns(uint16_t mode);
    // Appends one column made by a column function.
    void appendColumn(void (CanSignalsModelTraitsBase::*declare)(Column&));

    // The help key of a column ("CanSignalsModel/StartBit"); empty for an unknown id.
    static std::string columnKey(int id);

private:
    void declare(Column& column, int id, const char16_t* header, const zarn::String& sample);
    void nameColumn(Column& column, int id, const char16_t* header);
    zarn::String aliasText(const CanSetupSignal& signal) const;
    wxWindow* cachedCanIdEditor(CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params);

    // The identifier editor kept between cells of one grid.
    zarn::GuardedPtr<zarn::gui::wx::CanIdEdit> keptCanIdEditor_;
};

} // namespace can
