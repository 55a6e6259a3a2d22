#pragma once
// The system clipboard's text, as tests put it there and read it back.

#include <optional>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/string.h>

namespace zarn::test {

// None when the clipboard cannot be opened or holds no text.
inline std::optional<wxString> clipboardText()
{
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return std::nullopt;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return std::nullopt;
    return data.GetText();
}

// False when the clipboard could not take the text.
inline bool setClipboardText(const wxString& text)
{
    wxClipboardLocker lock;
    return !!lock && wxTheClipboard->SetData(new wxTextDataObject(text));
}

} // namespace zarn::test
