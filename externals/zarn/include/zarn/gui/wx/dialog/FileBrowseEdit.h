#pragma once
// The one-line file path entry: a text edit with a browse button that opens
// the file dialog, and a drop target for files dragged onto it. A path
// browsed, dropped or typed and committed is reported once, through the edit's
// committed-text signal and then pathChanged; Cancel reports nothing.

#include <wx/dnd.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/text/ButtonEdit.h"

namespace zarn::gui::wx {

// Takes the first of the files dropped; a drop without files is accepted and
// ignored. The pointer shows a link while dragging.
class FileBrowseEditDropTarget : public wxFileDropTarget {
public:
    FileBrowseEditDropTarget();
    ~FileBrowseEditDropTarget() override;

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

    Signal<const String&> dropped;
};

class AbstractFileBrowseEdit : public ButtonEdit {
public:
    AbstractFileBrowseEdit(wxWindow* parent, const String& buttonLabel);
    ~AbstractFileBrowseEdit() override;

    // Shows path, full in the tool tip, and reports nothing.
    void setPath(const String& path);
    virtual String path() const;
    // Runs the file dialog; true when it ended with OK.
    virtual bool browse();

    FileBrowseEditDropTarget* dropTarget() const noexcept { return dropTarget_; }

    // Filled by the owner: message, directory, filter, wildcard and style.
    FileDialogOptions options;
    Signal<const String&> pathChanged;

protected:
    void onTextCommitted(const String& text);
    void onFileDropped(const String& file);

private:
    // Owned by the window once installed.
    FileBrowseEditDropTarget* dropTarget_ = nullptr;
};

class FileBrowseEdit : public AbstractFileBrowseEdit {
public:
    using AbstractFileBrowseEdit::AbstractFileBrowseEdit;
};

} // namespace zarn::gui::wx
