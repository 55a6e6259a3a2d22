/*
 * Makes a label whose divider mode is switched on at construction.
 */
#include "zarn/gui/wx/core/LabelDivider.h"

namespace zarn::gui::wx {

LabelDivider::LabelDivider(wxWindow* parent, const String& text, long style) : Label(parent, text, style)
{
    setDivider(true);
}

} // namespace zarn::gui::wx
