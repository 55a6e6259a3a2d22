#include "zarn/gui/wx/support/MultipleValuesHint.h"

#include <wx/textctrl.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

zarn::String multipleValuesText()
{
    return translate(u"{Multiple}");
}

void showMultipleValues(wxTextEntry& entry)
{
    entry.ChangeValue(wxString());
    entry.SetHint(toWx(multipleValuesText()));
}

} // namespace zarn::gui::wx
