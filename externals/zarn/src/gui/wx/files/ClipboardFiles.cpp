/*
 * Moves file lists between the system clipboard and ClipboardFileList, in both the GNOME form and
 * the URI list form. Each public function holds a ClipboardLock until it returns, and the reading
 * helper relies on that lock. A clipboard that cannot be opened reads as an empty list, makes a
 * write return false and is left as it is by a clear.
 */
#include "zarn/gui/wx/files/ClipboardFiles.h"

#include <memory>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace zarn::gui::wx {

namespace {

// Opens the clipboard for the scope.
class ClipboardLock {
public:
    ClipboardLock() : open_(wxTheClipboard->Open()) {}
    ~ClipboardLock()
    {
        if (open_)
            wxTheClipboard->Close();
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

// The clipboard's bytes in that form; false when it has none.
bool clipboardText(const char* format, std::string& text)
{
    const wxDataFormat dataFormat{wxString(format)};
    if (!wxTheClipboard->IsSupported(dataFormat))
        return false;
    wxCustomDataObject data(dataFormat);
    if (!wxTheClipboard->GetData(data))
        return false;
    // One byte past the limit is kept so that the reader's size test still refuses the list;
    // cutting at the limit itself would pass off a shortened list as whole.
    const size_t size = data.GetSize();
    // A list too long is refused by the reader; it need not be copied whole.
    const size_t kept = size > kMaxClipboardFileText ? kMaxClipboardFileText + 1 : size;
    text.assign(static_cast<const char*>(data.GetData()), kept);
    return true;
}

std::unique_ptr<wxCustomDataObject> textObject(const char* format, const std::string& text)
{
    auto object = std::make_unique<wxCustomDataObject>(wxDataFormat(wxString(format)));
    object->SetData(text.size(), text.data());
    return object;
}

} // namespace

ClipboardFileList readClipboardFiles()
{
    ClipboardLock lock;
    if (!lock)
        return {};
    std::string text;
    // The GNOME form comes first since it alone tells cut from copy. If it is refused, the URI
    // list is tried and returned with any problem of its own.
    if (clipboardText(kGnomeCopiedFilesFormat, text)) {
        ClipboardFileList list = readGnomeCopiedFiles(text);
        if (list.problem.empty())
            return list;
    }
    if (clipboardText(kUriListFormat, text))
        return readUriList(text);
    return {};
}

bool writeClipboardFiles(const std::vector<std::string>& paths, bool cut)
{
    ClipboardLock lock;
    if (!lock)
        return false;
    auto composite = std::make_unique<wxDataObjectComposite>();
    // The composite takes over each released object, and the clipboard then takes the composite;
    // true marks the GNOME form as preferred.
    composite->Add(textObject(kGnomeCopiedFilesFormat, writeGnomeCopiedFiles(paths, cut)).release(), true);
    composite->Add(textObject(kUriListFormat, writeUriList(paths)).release());
    return wxTheClipboard->SetData(composite.release());
}

void clearClipboardFiles()
{
    ClipboardLock lock;
    if (lock)
        wxTheClipboard->Clear();
}

} // namespace zarn::gui::wx
