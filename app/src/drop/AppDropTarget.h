#pragma once
// Files dropped on the main window: offered as a link while the window can
// take them, handed to the window's handler later on the GUI thread.

#include <wx/dnd.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

class AppDropTarget : public wxFileDropTarget {
public:
    // x, y and the dropped files' paths.
    using DropSignal = zarn::Signal<int, int, std::vector<zarn::String>>;
    using DropHandler = std::function<void(int x, int y, const std::vector<zarn::String>& files)>;

    // depth: how deep the window is in its own event handling; drops are
    // offered while it is below 2.
    AppDropTarget(wxWindow* window, std::function<int()> depth, DropHandler onDrop);
    ~AppDropTarget() override;

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    // Answers at once; the handler runs on a later turn of the GUI thread, and
    // not at all when the target has gone meanwhile.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    std::shared_ptr<DropSignal> dropped_;
    wxWeakRef<wxWindow> window_;
    std::function<int()> depth_;
};
