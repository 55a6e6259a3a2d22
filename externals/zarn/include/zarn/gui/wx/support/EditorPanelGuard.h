#pragma once
// Guards a property editor's panel while the editor is built inside it: when
// building throws, the half-built panel is destroyed (deferred), unless it is
// already gone; release() keeps it.

#include <wx/panel.h>
#include <wx/weakref.h>

namespace zarn::gui::wx {

class EditorPanelGuard {
public:
    explicit EditorPanelGuard(wxPanel* panel) : panel_(panel) {}
    ~EditorPanelGuard()
    {
        if (wxPanel* panel = panel_.get())
            panel->Destroy();
    }
    EditorPanelGuard(const EditorPanelGuard&) = delete;
    EditorPanelGuard& operator=(const EditorPanelGuard&) = delete;

    // Building succeeded: the panel lives on.
    wxPanel* release()
    {
        wxPanel* panel = panel_.get();
        panel_.Release();
        return panel;
    }

private:
    wxWeakRef<wxPanel> panel_;
};

} // namespace zarn::gui::wx
