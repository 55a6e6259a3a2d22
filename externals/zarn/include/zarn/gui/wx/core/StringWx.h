#pragma once
// The only place where zarn::String meets wxString.

#include <wx/string.h>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

wxString toWx(const zarn::String& s);
zarn::String fromWx(const wxString& s);

} // namespace zarn::gui::wx
