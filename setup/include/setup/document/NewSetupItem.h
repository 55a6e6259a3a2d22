#pragma once
// The rows of the new-setup dialog's display list: one display type each,
// with its name, screen resolution and description, and the columns that
// show them.

#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>

struct NewSetupItem {
    // Empty texts and a 0x0 screen.
    NewSetupItem() = default;
    // The type's entry in the display-type list and its model description.
    // A type the list lacks is shown by its model code. Passes on setType's
    // failure for a model with an inconsistent LED layout.
    explicit NewSetupItem(uint16_t displayType);

    uint16_t displayType = 0;
    // From the display-type list; empty when the list has no entry.
    zarn::String typeName;
    zarn::String typeExtension;
    // "640x480".
    zarn::String resolution;
    // Display name, resolution and description on three lines.
    zarn::String toolTip;
    zarn::String displayName;
    zarn::String description;
    int width = 0;
    int height = 0;
};

struct NewSetupItemTraits : zarn::ModelTraits<NewSetupItem> {
    enum ColumnNumber : int { columnName = 0, columnResolution = 1, columnDescription = 2 };

    NewSetupItemTraits();

    // What the resolution column sorts by: the width decides, then the height.
    static int resolutionSortValue(const NewSetupItem& item) noexcept { return item.width * 10000 + item.height; }
};

using NewSetupItemModel = zarn::DequeModel<NewSetupItem, NewSetupItemTraits>;
