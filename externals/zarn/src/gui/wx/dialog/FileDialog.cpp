#include "zarn/gui/wx/dialog/FileDialog.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <wx/filefn.h>
#include <wx/utils.h>

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#endif

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/os/Path.h"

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

#if defined(__WXGTK__)
struct MappedChooser {
    wxWindow* dialog;
    const DisplayList* const* displays;
    // Fits asked since the chooser was mapped: a manager that puts it
    // elsewhere each time is not followed for ever.
    int fits = 0;
    // The window's place and size last asked of the manager, once a fit
    // asked one.
    std::optional<wxRect> asked;
    // Where the manager puts the frame from a place asked: managers differ
    // in whether a place is the frame's corner or the window's. Learnt from
    // the manager's answers to the fits.
    wxPoint offset;
};

// The room a window manager's frame takes around a top-level window.
struct FrameRoom {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The rectangle a window manager's frame takes on the screen around the
// window, and the window's own.
struct Framing {
    wxRect frame;
    wxRect window;
};

// False while no manager has framed the shown window: GDK then gives no
// frame, or one no larger than the window.
bool framing(GtkWidget* widget, Framing& found)
{
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (window == nullptr || !gdk_window_is_viewable(window))
        return false;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    found.frame = wxRect(frame.x, frame.y, frame.width, frame.height);
    gdk_window_get_origin(window, &found.window.x, &found.window.y);
    found.window.SetSize(wxSize(gdk_window_get_width(window), gdk_window_get_height(window)));
    return found.frame.Contains(found.window) && found.frame != found.window;
}

// What the frame takes around the chooser's parent, which the manager frames
// alike; none without a window manager.
FrameRoom parentFrameRoom(const wxWindow* dialog)
{
    FrameRoom room;
    const wxWindow* parent = dialog->GetParent() != nullptr ? wxGetTopLevelParent(dialog->GetParent()) : nullptr;
    Framing seen;
    if (parent == nullptr || !framing(static_cast<GtkWidget*>(parent->GetHandle()), seen))
        return room;
    room.left = std::max(0, seen.window.x - seen.frame.x);
    room.top = std::max(0, seen.window.y - seen.frame.y);
    room.right = std::max(0, seen.frame.GetRight() - seen.window.GetRight());
    room.bottom = std::max(0, seen.frame.GetBottom() - seen.window.GetBottom());
    return room;
}

// Shrinks and moves the chooser so that its frame, title bar and all, lies
// inside the work area: the frame the manager has put around it, or before
// that one like its parent's.
void fitChooser(GtkWidget* widget, MappedChooser& chooser)
{
    constexpr int kMostFits = 4;
    GtkWindow* window = GTK_WINDOW(widget);
    wxRect current;
    gtk_window_get_position(window, &current.x, &current.y);
    gtk_window_get_size(window, &current.width, &current.height);
    Framing seen;
    wxRect now;
    bool movedAsAsked = false;
    if (framing(widget, seen) && seen.window.GetSize() == current.GetSize()) {
        // A frame or a window at the place asked is the manager's answer to
        // the fit; anywhere else the manager placed it by its own rules.
        if (chooser.asked && seen.frame.GetPosition() == chooser.asked->GetPosition()) {
            chooser.offset = wxPoint();
            movedAsAsked = true;
        } else if (chooser.asked && seen.window.GetPosition() == chooser.asked->GetPosition()) {
            chooser.offset = seen.frame.GetPosition() - chooser.asked->GetPosition();
            movedAsAsked = true;
        }
        now = seen.frame;
    } else {
        const FrameRoom room = parentFrameRoom(chooser.dialog);
        now = wxRect(current.x, current.y, current.width + room.left + room.right,
                     current.height + room.top + room.bottom);
    }
    const wxSize frameRoom = now.GetSize() - current.GetSize();
    const WorkAreaFacts facts = workAreaFacts(chooser.dialog, **chooser.displays);
    const wxRect rect = insideWorkArea(now, facts.over, facts.area);
    if (rect == now || chooser.fits >= kMostFits)
        return;
    const wxRect ask(rect.GetPosition() - chooser.offset,
                     wxSize(std::max(1, rect.width - frameRoom.x), std::max(1, rect.height - frameRoom.y)));
    // Moved as asked, the size asked still to come.
    if (movedAsAsked && ask == *chooser.asked)
        return;
    ++chooser.fits;
    chooser.asked = ask;
    gtk_window_resize(window, ask.width, ask.height);
    gtk_window_move(window, ask.x, ask.y);
}
#endif

// GTK sizes its chooser by the font alone, as it maps it: only then can a
// chooser larger than the work area of its parent's display be shrunk and
// placed inside it. A window manager's frame counts too: reckoned from the
// parent's as the chooser maps, and checked again each time the manager
// frames or moves it. The handlers go with the widget.
void fitWhenMapped(wxWindow& dialog, const DisplayList* const& displays)
{
#if defined(__WXGTK__)
    auto* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    if (widget == nullptr)
        return;
    const auto mapped = +[](GtkWidget* mappedWidget, gpointer data) {
        auto* chooser = static_cast<MappedChooser*>(data);
        chooser->fits = 0;
        chooser->asked.reset();
        fitChooser(mappedWidget, *chooser);
    };
    const auto moved = +[](GtkWidget* movedWidget, GdkEvent*, gpointer data) -> gboolean {
        if (gtk_widget_get_mapped(movedWidget))
            fitChooser(movedWidget, *static_cast<MappedChooser*>(data));
        return FALSE;
    };
    const auto release = +[](gpointer data, GClosure*) { delete static_cast<MappedChooser*>(data); };
    auto* chooser = new MappedChooser{&dialog, &displays, 0, std::nullopt, wxPoint()};
    g_signal_connect_data(widget, "map", G_CALLBACK(mapped), chooser, release, GConnectFlags(0));
    // The manager frames the window and then says what its frame takes.
    g_signal_connect_data(widget, "configure-event", G_CALLBACK(moved), chooser, nullptr, G_CONNECT_AFTER);
    gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK);
    g_signal_connect_data(widget, "property-notify-event", G_CALLBACK(moved), chooser, nullptr, G_CONNECT_AFTER);
#else
    (void)dialog;
    (void)displays;
#endif
}

#if defined(__WXGTK__)
// GTK's chooser keeps working after its dialog ends: its reading of the
// folder, the checks of a typed name and a timer answering the name each hold
// it or call back into it. Destroyed with the dialog while one of them is
// pending, it is left alive without its lists, and GTK reaches into them.
// Taken out of the dialog instead, the chooser stays whole until the last of
// its own holders lets go, and goes complete then.
void releaseChooserWhenIdle(GtkWidget* dialog)
{
    GtkWidget* chooser = dialog != nullptr ? fileChooserWidgetIn(dialog) : nullptr;
    GtkWidget* parent = chooser != nullptr ? gtk_widget_get_parent(chooser) : nullptr;
    if (parent == nullptr || !GTK_IS_CONTAINER(parent))
        return;
    g_object_ref(chooser);
    // The dialog's links to it (its own handlers and the signals it passes on).
    g_signal_handlers_disconnect_matched(chooser, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, dialog);
    gtk_container_remove(GTK_CONTAINER(parent), chooser);
    // The dialog still hands its chooser calls on to it while it goes.
    g_object_weak_ref(
        G_OBJECT(dialog), +[](gpointer held, GObject*) { g_object_unref(held); }, chooser);
}
#endif

} // namespace

FileDialog::FileDialog(wxWindow* parent, const String& message, const String& directory, const String& defaultFile,
                       const String& wildcard, long style)
    : FileDialog(parent, message, fileDialogStart(directory, defaultFile), wildcard, style)
{
}

FileDialog::FileDialog(wxWindow* parent, const String& message, const FileDialogStart& start,
                       const String& wildcard, long style)
    : wxFileDialog(parent, toWx(message), start.directory, start.file, toWx(wildcard), style, wxDefaultPosition,
                   wxDefaultSize, "filedlg"),
      displays_(&systemDisplays())
{
    // wxGTK names its native dialog itself.
    SetName("filedlg");
#if defined(__WXGTK__)
    if ((style & wxFD_SAVE) != 0 && m_widget != nullptr)
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(m_widget), FALSE);
#endif
    fitWhenMapped(*this, displays_);
}

FileDialog::~FileDialog()
{
#if defined(__WXGTK__)
    releaseChooserWhenIdle(static_cast<GtkWidget*>(m_widget));
#endif
}

int FileDialog::ShowModal()
{
    // Other windows wait for the answer; the parent stays enabled, the
    // native dialog being transient for it.
    wxWindowDisabler disabler(this, GetParent());
    return wxFileDialog::ShowModal();
}

FolderDialog::FolderDialog(wxWindow* parent, const String& message, const String& start, long style)
    : wxDirDialog(parent, toWx(message), toWx(start), style), displays_(&systemDisplays())
{
    fitWhenMapped(*this, displays_);
}

FolderDialog::~FolderDialog()
{
#if defined(__WXGTK__)
    releaseChooserWhenIdle(static_cast<GtkWidget*>(m_widget));
#endif
}

#if defined(__WXGTK__)
GtkWidget* fileChooserWidgetIn(GtkWidget* widget)
{
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
            found = fileChooserWidgetIn(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}
#endif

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

String fileDialogPatternExtension(const String& pattern)
{
    const String first = pattern.substr(0, pattern.find(u';'));
    if (first.size() < 3 || first.compare(0, 2, u"*.") != 0 || first.find_first_of(u"*?", 2) != String::npos)
        return String();
    return first.substr(2);
}

String withDefaultExtension(const String& path, const String& extension)
{
    if (path.empty() || extension.empty() || fileName(path).find(u'.') != String::npos)
        return path;
    return path + u"." + extension;
}

bool confirmReplaceFile(const String& path, wxWindow* parent)
{
    if (!pathExists(path))
        return true;
    const String question = translate(u"\"%1\" already exists.  Overwrite?").arg(fileName(path)).str();
    return AppMessageBox(question, wxYES_NO | wxICON_QUESTION, parent) == wxID_YES;
}

bool runFileDialog(FileDialogOptions& options, wxWindow* parent)
{
    const bool saving = (options.style & wxFD_SAVE) != 0;
    String directory = options.directory;
    String file = options.path;
    String filter = options.filter;
    for (;;) {
        const auto destroy = [](FileDialog* dialog) { dialog->Destroy(); };
        std::unique_ptr<FileDialog, decltype(destroy)> dialog(
            new FileDialog(parent, options.message, directory, file, options.wildcard, options.style), destroy);
        dialog->SetFilterIndex(fileDialogFilterIndex(options.wildcard, filter));
        if (dialog->ShowModal() != wxID_OK)
            return false;
        const String chosenFilter = fileDialogFilterPattern(options.wildcard, dialog->GetFilterIndex());
        if (!saving) {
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
            options.filter = chosenFilter;
            return true;
        }
        String extension = fileDialogPatternExtension(chosenFilter);
        if (extension.empty())
            extension = options.defaultExtension;
        const String path = withDefaultExtension(fromWx(dialog->GetPath()), extension);
        if (!path.empty() && !confirmReplaceFile(path, parent)) {
            // No: the dialog again, in the folder and with the name chosen.
            directory = parentPath(path);
            file = path;
            filter = chosenFilter;
            continue;
        }
        options.path = path;
        options.paths.assign(1, path);
        options.directory = fromWx(dialog->GetDirectory());
        options.filter = chosenFilter;
        return true;
    }
}

} // namespace zarn::gui::wx
