#pragma once
// The face item of an embedded font: the font file items are the TID_GAUGE
// children of the fonts node, each named by its VID_FONT, and its faces the
// TID_GROUP children in the order the file lists them.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

class SetupItem;

// Face `faceNumber` of the first font file item whose VID_FONT is exactly
// `fontName` (case counts); empty without a fonts node, without such a file
// or when the file has no face of that number.
zarn::RCPtr<SetupItem> findEmbeddedFontFace(const zarn::RCPtr<SetupItem>& fontsNode, const zarn::String& fontName,
                                            int faceNumber);
