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
// GTK's path bar looks up the icons of its home and desktop buttons after it
// made them, and GTK 3 frees a button it replaces without stopping that
// look-up: an answer that takes the chooser to another folder before the
// icons came lets GTK write into the freed button. A person is never that
// quick; the answer waits for the icons. Buttons that hold a folder's name
// alone, or the root's icon alone, look nothing up.
inline bool pathBarIconsPending(GtkWidget* widget)
{
    bool pending = false;
    const auto eachChild = [](GtkWidget* parent, auto&& visit) {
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
    };
    if (std::string_view(G_OBJECT_TYPE_NAME(widget)) == "GtkPathBar") {
        eachChild(widget, [&](GtkWidget* button) {
            GtkWidget* inside = GTK_IS_TOGGLE_BUTTON(button) ? gtk_bin_get_child(GTK_BIN(button)) : nullptr;
            if (inside == nullptr || !GTK_IS_BOX(inside))
                return;
            eachChild(inside, [&](GtkWidget* part) {
                if (GTK_IS_IMAGE(part) && gtk_image_get_storage_type(GTK_IMAGE(part)) == GTK_IMAGE_EMPTY)
                    pending = true;
            });
        });
        return pending;
    }
    eachChild(widget, [&](GtkWidget* child) { pending = pending || pathBarIconsPending(child); });
    return pending;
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
        // Past this the answer is given whatever the path bar still looks up.
        std::chrono::steady_clock::time_point iconsDeadline{};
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
            state->iconsDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        }
        const auto now = std::chrono::steady_clock::now();
#if defined(ZARN_TESTING_GTK)
        if (state->chosenAt == std::chrono::steady_clock::time_point{} && now < state->iconsDeadline &&
            pathBarIconsPending(static_cast<GtkWidget*>(dialog->GetHandle()))) {
            again(*state);
            return;
        }
#endif
        if (state->chosenAt == std::chrono::steady_clock::time_point{} || now - state->chosenAt > std::chrono::seconds(1)) {
            // Chosen again while not taken: a multiple-selection chooser that
            // finishes reading its folder late drops a selection made before.
            if (!state->answer.files.empty())
                dialog->SetPath(state->answer.files.front());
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
