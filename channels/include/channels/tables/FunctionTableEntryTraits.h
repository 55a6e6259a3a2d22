#pragma once
// The columns of a function table's point list: Input (the raw value) and
// Output (the real value). Cell editors come from the editor panel that owns
// the rows.

#include <setup/sensors/FunctionTable.h>

#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace channels {

class FunctionTableEditorPanel;

class FunctionTableEntryTraits : public zarn::ModelTraits<FunctionTable::Entry> {
public:
    static constexpr int kInputColumn = 0;
    static constexpr int kOutputColumn = 1;

    FunctionTableEntryTraits();

    // Without a panel the cells have no editor.
    FunctionTableEditorPanel* panel = nullptr;
};

using FunctionTableRows = zarn::DequeModel<FunctionTable::Entry, FunctionTableEntryTraits>;

} // namespace channels
