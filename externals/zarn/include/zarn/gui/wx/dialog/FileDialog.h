#pragma once
// The system's file dialog, reached through a small request record:
// runFileDialog shows it with the record's texts, preselects its filter and,
// on OK only, writes the choice back into the record. Cancel leaves every
// field as it was. Every save goes through it: a name typed without an
// extension takes the chosen filter's, and only then is the user asked
// before an existing file of that name is replaced.

#include <vector>

#include <wx/dirdlg.h>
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
    // For a save whose chosen filter names no extension ("*.*"): the one a
    // name typed without one takes, without its dot; empty adds none.
    String defaultExtension;
    std::vector<String> paths;  // after OK every chosen file
};

class DisplayList;

// A wxFileDialog named "filedlg" whose modal loop disables every other
// top-level window except its parent. A save dialog asks nothing itself: its
// overwrite question, on the name as typed, would miss the extension added
// after it; runFileDialog asks instead. GTK sizes its chooser by the font
// alone: once shown, a chooser larger than the work area of its parent's
// display is shrunk and placed inside it, so that its buttons can be reached.
class FileDialog : public wxFileDialog {
public:
    FileDialog(wxWindow* parent, const String& message, const String& directory, const String& defaultFile,
               const String& wildcard, long style);
    ~FileDialog() override;

    int ShowModal() override;

    // The displays whose work areas the dialog keeps inside; the system's
    // unless set. The list must outlive the dialog.
    void setDisplays(const DisplayList& displays) { displays_ = &displays; }

private:
    FileDialog(wxWindow* parent, const String& message, const FileDialogStart& start, const String& wildcard,
               long style);

    const DisplayList* displays_;
};

// GTK's chooser of a folder, kept inside the work area as FileDialog is.
class FolderDialog : public wxDirDialog {
public:
    FolderDialog(wxWindow* parent, const String& message, const String& start, long style = wxDD_DEFAULT_STYLE);
    ~FolderDialog() override;

    // As FileDialog's.
    void setDisplays(const DisplayList& displays) { displays_ = &displays; }

private:
    const DisplayList* displays_;
};

#if defined(__WXGTK__)
// GTK's chooser inside a file or folder dialog's native window (the dialog's
// handle); null when there is none.
GtkWidget* fileChooserWidgetIn(GtkWidget* widget);
#endif

// The filter whose pattern follows "|" + filter in the wildcard: the number of
// "|" before that place, halved; 0 when the pattern does not occur.
int fileDialogFilterIndex(const String& wildcard, const String& filter);
// The pattern of filter `index`: the text after the (2 * index + 1)-th "|" up
// to the next one; empty when the wildcard has too few parts.
String fileDialogFilterPattern(const String& wildcard, int index);

// The extension of a filter's first pattern, without its dot: "png" for
// "*.png;*.PNG"; empty for "*.*" or a pattern of wildcards.
String fileDialogPatternExtension(const String& pattern);
// The path with "." + extension added when its file name has no extension.
String withDefaultExtension(const String& path, const String& extension);
// Whether the save may write the path: true when no file is there, else the
// user's answer to "\"%1\" already exists.  Overwrite?" (Yes or No).
bool confirmReplaceFile(const String& path, wxWindow* parent);

// Shows the dialog over parent; true when it ended with OK. A save's path
// carries its extension and was agreed to be replaced if it exists; No to the
// question shows the dialog again with the name.
bool runFileDialog(FileDialogOptions& options, wxWindow* parent);

} // namespace zarn::gui::wx
