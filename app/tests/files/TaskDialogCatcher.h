#pragma once
// Hands every task dialog that starts while the catcher lives to a handler,
// in a later event, once the dialog runs its modal loop: tests answer
// prompts the code under test shows.

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

#include "zarn/gui/wx/dialog/TaskDialog.h"

class TaskDialogCatcher : public wxEventFilter {
public:
    explicit TaskDialogCatcher(std::function<void(zarn::gui::wx::TaskDialog*)> handler) : handler_(std::move(handler))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~TaskDialogCatcher() override
    {
        *alive_ = false;
        wxEvtHandler::RemoveFilter(this);
    }
    TaskDialogCatcher(const TaskDialogCatcher&) = delete;
    TaskDialogCatcher& operator=(const TaskDialogCatcher&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_INIT_DIALOG)
            if (auto* dialog = dynamic_cast<zarn::gui::wx::TaskDialog*>(event.GetEventObject())) {
                wxWeakRef<zarn::gui::wx::TaskDialog> weak(dialog);
                // A catcher gone before the call comes hands nothing on.
                wxTheApp->CallAfter([alive = alive_, handler = handler_, weak] {
                    if (*alive && weak)
                        handler(weak.get());
                });
            }
        return Event_Skip;
    }

private:
    std::function<void(zarn::gui::wx::TaskDialog*)> handler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
