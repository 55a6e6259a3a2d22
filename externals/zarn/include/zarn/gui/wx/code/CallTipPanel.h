#pragma once
// The content of a code editor's call tip: the tip text on a pale (or, in the
// dark theme, dark) background inside a one-pixel border.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {

class Label;

class CallTipPanel : public Panel {
public:
    CallTipPanel(wxWindow* parent, const String& text);

    Label* label() const noexcept { return label_; }

private:
    Label* label_ = nullptr;
};

} // namespace zarn::gui::wx
