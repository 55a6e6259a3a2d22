#pragma once
// Tool windows in a layout archive: element "window" with the window's
// class name and the window's own state. Only AppPanel windows archive
// themselves. Windows made while a layout is read take the window on top of
// the parent stack as their parent, and panels read the setup on top of the
// workspace setup stack.

#include <memory>
#include <vector>

#include <wx/window.h>

class Setup;

namespace zarn {
class Archive;
class ArchiveXmlDoc;
} // namespace zarn

namespace vantic::panels {

// A process-wide stack of windows; layouts are read and written on the GUI
// thread only.
class ParentWindowStack {
public:
    void push(wxWindow* window) { windows_.push_back(window); }
    void pop()
    {
        if (!windows_.empty())
            windows_.pop_back();
    }
    // Null when empty.
    wxWindow* top() const noexcept { return windows_.empty() ? nullptr : windows_.back(); }
    std::size_t size() const noexcept { return windows_.size(); }

private:
    std::vector<wxWindow*> windows_;
};

ParentWindowStack& parentWindowStack();

// Pushes for a scope and pops on every way out.
class ParentWindowScope {
public:
    explicit ParentWindowScope(wxWindow* window) { parentWindowStack().push(window); }
    ~ParentWindowScope() { parentWindowStack().pop(); }
    ParentWindowScope(const ParentWindowScope&) = delete;
    ParentWindowScope& operator=(const ParentWindowScope&) = delete;
};

class WorkspaceSetupStack {
public:
    void push(std::shared_ptr<Setup> setup) { setups_.push_back(std::move(setup)); }
    void pop()
    {
        if (!setups_.empty())
            setups_.pop_back();
    }
    std::shared_ptr<Setup> top() const { return setups_.empty() ? nullptr : setups_.back(); }

private:
    std::vector<std::shared_ptr<Setup>> setups_;
};

WorkspaceSetupStack& workspaceSetupStack();
// The setup of the workspace being archived; empty outside one.
std::shared_ptr<Setup> currentWorkspaceSetup();

// Element "window" holding the window. Writing: an empty element for no
// window; a window of a class that is not registered throws "Unrecognized
// type when writing, '%1'". Reading (only when the element is there): the
// registered class of "class" makes the window under the parent stack's top
// window and the window reads its state; an unknown class gives none.
void serializeDockWindow(zarn::ArchiveXmlDoc& archive, wxWindow*& window);
// The window's own state; throws "Cannot serialize non AppPanel derived
// windows." for any window that is not an AppPanel.
void serializeWindowObject(zarn::ArchiveXmlDoc& archive, wxWindow& window);
// Attributes "width" and "height" of the current element (raw archives: two
// 32-bit integers, width first).
void serializeSize(zarn::Archive& archive, int& width, int& height);

} // namespace vantic::panels
