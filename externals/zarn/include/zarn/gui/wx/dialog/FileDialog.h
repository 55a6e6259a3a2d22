#pragma once
// The system's file dialog, reached through a small request record:
// runFileDialog shows it with the record's texts, preselects its filter and,
// on OK only, writes the choice back into the record. Cancel leaves every
// field as it was.

#include <vector>

#include <wx/filedlg.h>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

struct FileDialogStart;

struct FileDialogOptions {
    FileDialogOptions();

    String path;       // default file; after OK the chosen one (single selection)
    String message;    // the dialog's title
    String directory;  // default folder; after OK the folder of the choice
    String filter;     // pattern of the filter to preselect; after OK the one left selected
    String wildcard;   // "description|pattern|description|pattern..."
    long style = 0;    // wxFD_OPEN, wxFD_SAVE, wxFD_MULTIPLE ...
    std::vector<String> paths;  // after OK every chosen file
};

// A wxFileDialog named "filedlg" whose modal loop disables every other
// top-level window except its parent.
class FileDialog : public wxFileDialog {
public:
    FileDialog(wxWindow* parent, const String& message, const String& directory, const String& defaultFile,
               const String& wildcard, long style);
    ~FileDialog() override;

    int ShowModal() override;

private:
    FileDialog(wxWindow* parent, const String& message, const FileDialogStart& start, const String& wildcard,
               long style);
};

// The filter whose pattern follows "|" + filter in the wildcard: the number of
// "|" before that place, halved; 0 when the pattern does not occur.
int fileDialogFilterIndex(const String& wildcard, const String& filter);
// The pattern of filter `index`: the text after the (2 * index + 1)-th "|" up
// to the next one; empty when the wildcard has too few parts.
String fileDialogFilterPattern(const String& wildcard, int index);

// Shows the dialog over parent; true when it ended with OK.
bool runFileDialog(FileDialogOptions& options, wxWindow* parent);

} // namespace zarn::gui::wx
