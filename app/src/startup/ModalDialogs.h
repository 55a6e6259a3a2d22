#pragma once

#include <wx/eventfilter.h>
#include <wx/modalhook.h>

#include <functional>
#include <vector>

class wxDialog;
class wxMenu;

// Keeps what runs a loop of its own, innermost last: modal dialogs and pop-up
// menus. A request to end the program must end each of them before it can
// close the main window.
class ModalDialogs : private wxModalDialogHook, private wxEventFilter {
public:
    ModalDialogs();
    ~ModalDialogs() override;

    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    bool empty() const { return open_.empty(); }

    // Answers the innermost running dialog with Cancel, or closes the
    // innermost pop-up menu without a choice; false when none runs. Only the
    // innermost one: each loop must end before the one around it.
    bool cancelInnermost();

    // Called whenever a modal dialog or a pop-up menu has ended.
    void setOnExit(std::function<void()> onExit) { onExit_ = std::move(onExit); }

private:
    // One running loop: a dialog or a pop-up menu.
    struct Loop {
        wxDialog* dialog = nullptr;
        wxMenu* menu = nullptr;
    };

    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;
    // Pop-up menus announce their opening and closing as menu events.
    int FilterEvent(wxEvent& event) override;
    void ended(const Loop& loop);

    std::vector<Loop> open_;
    std::function<void()> onExit_;
};
