#pragma once

#include <wx/modalhook.h>

#include <functional>
#include <vector>

class wxDialog;

// Keeps the modal dialogs that are running, innermost last, so that a request
// to end the program can answer them before it closes the main window.
class ModalDialogs : private wxModalDialogHook {
public:
    ModalDialogs();

    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    bool empty() const { return open_.empty(); }

    // Answers the innermost running dialog with Cancel; false when none runs.
    // Only the innermost one: each modal loop must end before the one around it.
    bool cancelInnermost();

    // Called whenever a modal dialog has ended.
    void setOnExit(std::function<void()> onExit) { onExit_ = std::move(onExit); }

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

    std::vector<wxDialog*> open_;
    std::function<void()> onExit_;
};
