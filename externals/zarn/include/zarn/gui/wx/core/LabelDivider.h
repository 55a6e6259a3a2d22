#pragma once
// A section heading: the text, then a rule to the right edge.

#include "zarn/gui/wx/core/Label.h"

namespace zarn::gui::wx {

class LabelDivider : public Label {
public:
    LabelDivider(wxWindow* parent, const String& text, long style = 0);
};

} // namespace zarn::gui::wx
