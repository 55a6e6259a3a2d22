#include "zarn/gui/wx/dialog/FileBrowseEdit.h"

#include <exception>
#include <utility>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/Path.h"

namespace zarn::gui::wx {

FileBrowseEditDropTarget::FileBrowseEditDropTarget() = default;
FileBrowseEditDropTarget::~FileBrowseEditDropTarget() = default;

wxDragResult FileBrowseEditDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult)
{
    return wxDragLink;
}

bool FileBrowseEditDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (!files.empty())
        dropped.emit(fromWx(files[0]));
    return true;
}

AbstractFileBrowseEdit::AbstractFileBrowseEdit(wxWindow* parent, const String& buttonLabel)
    : ButtonEdit(parent, String(), buttonLabel, 0)
{
    button().clicked().connect(this, &AbstractFileBrowseEdit::browse);
    edit().valueChanged.connect(this, &AbstractFileBrowseEdit::onTextCommitted);
    dropTarget_ = new FileBrowseEditDropTarget();
    dropTarget_->dropped.connect(this, &AbstractFileBrowseEdit::onFileDropped);
    SetDropTarget(dropTarget_);
    // GTK hands a drop to the widget under the pointer: the entry takes the
    // same target, or files dropped on the text would be typed into it.
    auto* onText = new FileBrowseEditDropTarget();
    onText->dropped.connect(this, &AbstractFileBrowseEdit::onFileDropped);
    edit().SetDropTarget(onText);
}

AbstractFileBrowseEdit::~AbstractFileBrowseEdit() = default;

void AbstractFileBrowseEdit::setPath(const String& path)
{
    options.path = path;
    // No event: the committed text follows without a report.
    edit().ChangeValue(toWx(path));
    if (path.empty())
        edit().UnsetToolTip();
    else
        edit().SetToolTip(toWx(path));
}

String AbstractFileBrowseEdit::path() const
{
    return options.path;
}

bool AbstractFileBrowseEdit::browse()
{
    GuardedPtr<AbstractFileBrowseEdit> self(this);
    // The dialog answers into a copy: the edit may be gone when it returns.
    FileDialogOptions request = options;
    if (!runFileDialog(request, this) || !self)
        return false;
    options = std::move(request);
    // A several-file dialog leaves the path empty: the edit takes the first.
    if (options.path.empty() && !options.paths.empty())
        options.path = options.paths.front();
    setPath(options.path);
    // The edit's own listeners (a property's converter) hear the path first.
    edit().valueChanged.emit(path());
    return true;
}

void AbstractFileBrowseEdit::onTextCommitted(const String& text)
{
    options.path = text;
    try {
        options.directory = directoryOf(text);
    } catch (const std::exception&) {
        // An unreadable place: its parent is still where to start browsing.
        options.directory = parentPath(text);
    }
    pathChanged.emit(options.path);
}

void AbstractFileBrowseEdit::onFileDropped(const String& file)
{
    setPath(file);
    // The same road as a browsed path, so a bound property takes it too.
    edit().valueChanged.emit(path());
}

} // namespace zarn::gui::wx
