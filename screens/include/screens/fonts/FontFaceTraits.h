#pragma once
// One column of font face names: the name is the row's text and tip, no
// cell is edited. The installed and the embedded face lists share it.

#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"

struct FontFaceTraits : zarn::ModelTraits<zarn::String> {
    FontFaceTraits();
};
