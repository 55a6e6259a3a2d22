#include "zarn/gui/wx/dialog/FileDialog.h"

#include <memory>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

FileDialogOptions::FileDialogOptions() : wildcard(u"*.*") {}

// GTK's dialog takes a bare file name: a default file with a folder opens in
// that folder when it exists, else in the given one.
struct FileDialogStart {
    wxString directory;
    wxString file;
};

namespace {

FileDialogStart fileDialogStart(const String& directory, const String& defaultFile)
{
    const wxString file = toWx(defaultFile);
    const int slash = file.Find('/', true);
    if (slash == wxNOT_FOUND)
        return {toWx(directory), file};
    const wxString folder = slash == 0 ? wxString("/") : file.Left(static_cast<size_t>(slash));
    return {wxDirExists(folder) ? folder : toWx(directory), file.Mid(static_cast<size_t>(slash) + 1)};
}

} // namespace

FileDialog::FileDialog(wxWindow* parent, const String& message, const String& directory, const String& defaultFile,
                       const String& wildcard, long style)
    : FileDialog(parent, message, fileDialogStart(directory, defaultFile), wildcard, style)
{
}

FileDialog::FileDialog(wxWindow* parent, const String& message, const FileDialogStart& start,
                       const String& wildcard, long style)
    : wxFileDialog(parent, toWx(message), start.directory, start.file, toWx(wildcard), style, wxDefaultPosition,
                   wxDefaultSize, "filedlg")
{
    // wxGTK names its native dialog itself.
    SetName("filedlg");
}

FileDialog::~FileDialog() = default;

int FileDialog::ShowModal()
{
    // Other windows wait for the answer; the parent stays enabled, the
    // native dialog being transient for it.
    wxWindowDisabler disabler(this, GetParent());
    return wxFileDialog::ShowModal();
}

int fileDialogFilterIndex(const String& wildcard, const String& filter)
{
    String needle(u"|");
    needle += filter;
    const auto at = wildcard.find(needle);
    if (at == String::npos)
        return 0;
    int bars = 0;
    for (String::size_type i = 0; i < at; ++i)
        if (wildcard[i] == u'|')
            ++bars;
    return bars / 2;
}

String fileDialogFilterPattern(const String& wildcard, int index)
{
    if (index < 0)
        return String();
    const int wanted = 2 * index + 1;
    int bars = 0;
    for (String::size_type i = 0; i < wildcard.size(); ++i) {
        if (wildcard[i] != u'|')
            continue;
        if (++bars == wanted) {
            const auto end = wildcard.find(u'|', i + 1);
            return wildcard.substr(i + 1, end == String::npos ? String::npos : end - i - 1);
        }
    }
    return String();
}

bool runFileDialog(FileDialogOptions& options, wxWindow* parent)
{
    const auto destroy = [](FileDialog* dialog) { dialog->Destroy(); };
    std::unique_ptr<FileDialog, decltype(destroy)> dialog(
        new FileDialog(parent, options.message, options.directory, options.path, options.wildcard, options.style),
        destroy);
    dialog->SetFilterIndex(fileDialogFilterIndex(options.wildcard, options.filter));
    if (dialog->ShowModal() != wxID_OK)
        return false;
    if ((options.style & wxFD_MULTIPLE) != 0) {
        wxArrayString chosen;
        dialog->GetPaths(chosen);
        options.paths.clear();
        for (const wxString& one : chosen)
            options.paths.push_back(fromWx(one));
        options.path.clear();
    } else {
        options.path = fromWx(dialog->GetPath());
        options.paths.assign(1, options.path);
    }
    options.directory = fromWx(dialog->GetDirectory());
    options.filter = fileDialogFilterPattern(options.wildcard, dialog->GetFilterIndex());
    return true;
}

} // namespace zarn::gui::wx
