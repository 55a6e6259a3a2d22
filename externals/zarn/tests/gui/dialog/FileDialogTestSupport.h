#pragma once
// Answers the next file dialog from inside its modal loop, as a user would:
// a posted call finds the open dialog, notes how it was set up, chooses the
// given files and ends it. No test waits for a person.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(ZARN_TESTING_GTK)
#include <gtk/gtk.h>
#endif

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "zarn/gui/wx/dialog/FileDialog.h"

namespace filedialogtest {

// What the dialog showed when it was answered.
struct SeenDialog {
    bool answered = false;
    wxString name;
    wxString message;
    wxString directory;
    wxString wildcard;
    int filterIndex = -1;
    long style = 0;
    wxWindow* parent = nullptr;
    bool parentEnabled = false;
    bool otherEnabled = true;
    std::vector<wxString> heldAtTheEnd; // what the dialog held when it was not answered
};

// The choice: a file (GTK's chooser, still reading its folder, keeps one
// selection of a program's), the filter to leave selected, and the button.
struct Answer {
    std::vector<wxString> files;
    int filterIndex = -1;  // -1: leave the filter alone
    int button = wxID_OK;
    std::function<void()> beforeEnd{};  // runs just before the dialog ends
};

// GTK's file dialog is native and not among wx's top-level windows: the
// modal hook notes it as it starts. Any file dialog, so that one made past
// the program's own class is answered too rather than left waiting.
class FileDialogWatch : public wxModalDialogHook {
public:
    FileDialogWatch() { Register(); }
    ~FileDialogWatch() override { Unregister(); }
    FileDialogWatch(const FileDialogWatch&) = delete;
    FileDialogWatch& operator=(const FileDialogWatch&) = delete;

    wxFileDialog* running() const { return dialog_ != nullptr && dialog_->IsModal() ? dialog_ : nullptr; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog))
            dialog_ = file;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == dialog_)
            dialog_ = nullptr;
    }

private:
    wxFileDialog* dialog_ = nullptr;
};

#if defined(ZARN_TESTING_GTK)
namespace detail {

template <typename Visit>
void eachGtkChild(GtkWidget* parent, Visit&& visit)
{
    if (!GTK_IS_CONTAINER(parent))
        return;
    GList* children = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(parent), [](GtkWidget* child, gpointer list) {
            *static_cast<GList**>(list) = g_list_prepend(*static_cast<GList**>(list), child);
        },
        &children);
    for (GList* child = children; child != nullptr; child = child->next)
        visit(GTK_WIDGET(child->data));
    g_list_free(children);
}

} // namespace detail

// GTK's path bar inside the dialog, or none.
inline GtkWidget* pathBarIn(GtkWidget* widget)
{
    if (std::string_view(G_OBJECT_TYPE_NAME(widget)) == "GtkPathBar")
        return widget;
    GtkWidget* found = nullptr;
    detail::eachGtkChild(widget, [&](GtkWidget* child) {
        if (found == nullptr)
            found = pathBarIn(child);
    });
    return found;
}

// What GTK's path bar shows: whether the dialog has one, the name on its
// pressed button ("/" for the root's, which holds an icon alone), none while
// it has no button pressed; and whether an icon it looks up has still not come.
struct PathBarView {
    bool found = false;
    std::optional<std::string> pressed;
    bool iconsPending = false;
};

inline PathBarView pathBarView(GtkWidget* dialog)
{
    PathBarView view;
    GtkWidget* bar = pathBarIn(dialog);
    view.found = bar != nullptr;
    if (bar == nullptr)
        return view;
    detail::eachGtkChild(bar, [&](GtkWidget* button) {
        if (!GTK_IS_TOGGLE_BUTTON(button))
            return;
        // A folder's name alone, the root's icon alone, or an icon and a name.
        std::string name = "/";
        const auto look = [&](GtkWidget* part) {
            if (GTK_IS_IMAGE(part) && gtk_image_get_storage_type(GTK_IMAGE(part)) == GTK_IMAGE_EMPTY)
                view.iconsPending = true;
            if (GTK_IS_LABEL(part))
                name = gtk_label_get_text(GTK_LABEL(part));
        };
        GtkWidget* inside = gtk_bin_get_child(GTK_BIN(button));
        if (inside != nullptr)
            look(inside);
        detail::eachGtkChild(inside, look);
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
            view.pressed = name;
    });
    return view;
}

// The folder GTK's chooser shows, empty while it has none.
inline std::string chooserFolder(GtkWidget* dialog)
{
    if (!GTK_IS_FILE_CHOOSER(dialog))
        return {};
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    std::string shown = folder != nullptr ? folder : "";
    g_free(folder);
    return shown;
}

// GTK changes its chooser's folder in the background, then builds the path
// bar's buttons for it one parent at a time, and adds them only once it
// reached the root. Another folder, or the dialog's end, meanwhile lets GTK 3
// write into buttons it already freed. A person is never that quick: an
// answer moves the chooser, and ends it, only once it is on the screen, has a
// folder (the one asked for, when given), and its path bar has pressed that
// folder's button with every icon in place.
inline bool chooserMoving(GtkWidget* dialog, const std::string& asked = {})
{
    const PathBarView view = pathBarView(dialog);
    if (!view.found || !GTK_IS_FILE_CHOOSER(dialog))
        return false;
    const std::string folder = chooserFolder(dialog);
    if (view.iconsPending || !gtk_widget_get_mapped(dialog) || folder.empty() || !view.pressed)
        return true;
    std::error_code unknown;
    if (!asked.empty() && !std::filesystem::equivalent(folder, asked, unknown))
        return true;
    gchar* base = g_filename_display_basename(folder.c_str());
    const bool moving = *view.pressed != base;
    g_free(base);
    return moving;
}
#endif

inline bool dialogHolds(wxFileDialog& dialog, const Answer& answer)
{
    if (answer.filterIndex >= 0 && dialog.GetFilterIndex() != answer.filterIndex)
        return false;
    if (answer.files.empty())
        return true;
    if (dialog.HasFlag(wxFD_MULTIPLE)) {
        wxArrayString paths;
        dialog.GetPaths(paths);
        for (const wxString& file : answer.files)
            if (paths.Index(file) == wxNOT_FOUND)
                return false;
        return paths.size() == answer.files.size();
    }
    return dialog.GetPath() == answer.files.front();
}

// Posts the answer; it is given once the dialog runs modally and holds the
// files (GTK's chooser takes a selection only after it read the folder).
inline void answerNextFileDialog(std::shared_ptr<SeenDialog> seen, Answer answer, wxWindow* other = nullptr)
{
    struct State {
        std::shared_ptr<SeenDialog> seen;
        Answer answer;
        wxWindow* other;
        std::unique_ptr<FileDialogWatch> watch = std::make_unique<FileDialogWatch>();
        bool chosen = false;
        std::chrono::steady_clock::time_point chosenAt{};
        // Past this the answer is given whatever the path bar still builds.
        std::chrono::steady_clock::time_point settleDeadline{};
        std::string askedFolder; // the folder of the file chosen, once chosen
        // Generous for a loaded machine (GTK's chooser reads its folder
        // asynchronously); only a failing test waits this long.
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls on a timer, not by posting calls back to back: a loop kept
        // busy with posted calls starves GTK's lower-priority sources, among
        // them the chooser's folder load, so the selection never took.
        wxTimer poll;
    };
    auto state = std::make_shared<State>();
    state->seen = std::move(seen);
    state->answer = std::move(answer);
    state->other = other;
    auto step = std::make_shared<std::function<void()>>();
    const auto again = [](State& s) { s.poll.StartOnce(20); };
    *step = [state, step, again] {
        wxFileDialog* dialog = state->watch->running();
        if (dialog == nullptr) {
            // No dialog came: the test sees it unanswered.
            if (std::chrono::steady_clock::now() < state->deadline)
                again(*state);
            else
                wxTheApp->CallAfter([step] { *step = nullptr; });
            return;
        }
        SeenDialog& seen = *state->seen;
        if (!state->chosen) {
            seen.name = dialog->GetName();
            seen.message = dialog->GetMessage();
            seen.directory = dialog->GetDirectory();
            seen.wildcard = dialog->GetWildcard();
            seen.filterIndex = dialog->GetFilterIndex();
            seen.style = dialog->GetWindowStyleFlag();
            seen.parent = dialog->GetParent();
            seen.parentEnabled = seen.parent == nullptr || seen.parent->IsEnabled();
            seen.otherEnabled = state->other == nullptr || state->other->IsEnabled();
            state->chosen = true;
            state->settleDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        }
        const auto now = std::chrono::steady_clock::now();
#if defined(ZARN_TESTING_GTK)
        if (now < state->settleDeadline &&
            chooserMoving(static_cast<GtkWidget*>(dialog->GetHandle()), state->askedFolder)) {
            again(*state);
            return;
        }
#endif
        const bool neverChosen = state->chosenAt == std::chrono::steady_clock::time_point{};
        if (neverChosen || now - state->chosenAt > std::chrono::seconds(1)) {
            // Chosen again while not taken: a multiple-selection chooser that
            // finishes reading its folder late drops a selection made before.
            if (!state->answer.files.empty()) {
                dialog->SetPath(state->answer.files.front());
                // A folder that is not there the chooser never shows.
                const std::filesystem::path folder =
                    std::filesystem::path(state->answer.files.front().utf8_string()).parent_path();
                std::error_code ignored;
                state->askedFolder = std::filesystem::is_directory(folder, ignored) ? folder.string() : "";
                state->settleDeadline = now + std::chrono::seconds(10);
            }
            if (state->answer.filterIndex >= 0)
                dialog->SetFilterIndex(state->answer.filterIndex);
            state->chosenAt = now;
        }
        const bool ready = state->answer.button != wxID_OK || dialogHolds(*dialog, state->answer);
        if (!ready && now < state->deadline) {
            again(*state);
            return;
        }
        seen.answered = ready;
        if (!ready && dialog->HasFlag(wxFD_MULTIPLE)) {
            wxArrayString paths;
            dialog->GetPaths(paths);
            for (const wxString& path : paths)
                seen.heldAtTheEnd.push_back(path);
        } else if (!ready) {
            seen.heldAtTheEnd.push_back(dialog->GetPath());
        }
        if (state->answer.beforeEnd)
            state->answer.beforeEnd();
        dialog->EndModal(ready ? state->answer.button : wxID_CANCEL);
        state->watch.reset();
        // The loop that ran the steps is gone: let the closure go with it.
        wxTheApp->CallAfter([step] { *step = nullptr; });
    };
    // The timer's handler holds the step weakly: the step owns the state,
    // and the state the timer.
    state->poll.Bind(wxEVT_TIMER, [weak = std::weak_ptr<std::function<void()>>(step)](wxTimerEvent&) {
        if (auto s = weak.lock(); s && *s)
            (*s)();
    });
    wxTheApp->CallAfter(*step);
}

// A save answered with file; when again is given, the dialog that comes
// back after No to the overwrite question is cancelled and noted there.
inline void answerSaveDialog(std::shared_ptr<SeenDialog> seen, const wxString& file,
                             std::shared_ptr<SeenDialog> again = nullptr)
{
    Answer answer{{file}};
    if (again) {
        answer.beforeEnd = [again] { answerNextFileDialog(again, Answer{{}, -1, wxID_CANCEL}); };
    }
    answerNextFileDialog(std::move(seen), std::move(answer));
}

// A folder of its own with the named files in it; removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::vector<std::string>& files)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "filedlg-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = made;
        for (const std::string& file : files)
            std::ofstream(path_ / file) << "x";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    wxString folder() const { return wxString::FromUTF8(path_.string()); }
    wxString file(const std::string& name) const { return wxString::FromUTF8((path_ / name).string()); }

private:
    std::filesystem::path path_;
};

} // namespace filedialogtest
