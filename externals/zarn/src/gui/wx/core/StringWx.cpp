#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

wxString toWx(const zarn::String& s)
{
    // wxString on GTK stores wchar_t (UTF-32); go through the std::wstring form.
    return wxString(zarn::toStdWString(s));
}

zarn::String fromWx(const wxString& s) { return zarn::fromStdWString(s.ToStdWstring()); }

} // namespace zarn::gui::wx
