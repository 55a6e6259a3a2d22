#pragma once
// One column of font face names: the name is the row's text and tip, no
// cell is edited. The installed and the embedded face lists share it.

#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <vector>

struct FontFaceTraits : zarn::ModelTraits<zarn::String> {
    FontFaceTraits();
};

using FontFaceList = zarn::DequeModel<zarn::String, FontFaceTraits>;

// Empties the list and then takes all the names in one step: one
// rows-removed, one rows-inserted for every new row, the selection reset.
void replaceFaceNames(FontFaceList& list, std::vector<zarn::String> names);
