#pragma once
// A part of a dock layout (panel root, document, docked window) that knows
// the part holding it through a guarded link, its state in the layout and
// the window it shows.

#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/support/DockedWindowInfo.h"

// One axis of a component's place in the layout; the framework persists it.
struct DockLayoutRecord {
    int priority = 0;
};

class DockComponent : public zarn::GuardedObject {
public:
    // Layout states: docked, and auto-hidden in a strip, are the ones the
    // main window relies on.
    static constexpr int kStateDocked = 0;
    static constexpr int kStateAutoHidden = 4;

    DockComponent() = default;
    DockComponent(const DockComponent&) = delete;
    DockComponent& operator=(const DockComponent&) = delete;
    ~DockComponent() override;

    // The same live parent again keeps the link as it is.
    void setParent(zarn::GuardedObject* object)
    {
        if (parent_.isValid() && parent_.get() == object)
            return;
        parent_ = zarn::GuardedPtr<zarn::GuardedObject>(object);
    }
    zarn::GuardedObject* parent() const noexcept { return parent_.get(); }

    int state() const noexcept { return state_; }
    int previousState() const noexcept { return previousState_; }
    // The last state the component had other than 1.
    int lastStateNot1() const noexcept { return lastStateNot1_; }
    // Nothing for the state it has. States 1 and 3 pass without becoming the
    // previous state; leaving an auto-hidden state remembers docked.
    void setState(int state);

    // The window shown, while the owner that lent it is alive.
    void setWindow(wxWindow* window, const zarn::GuardedObject* owner);
    wxWindow* getWindow() const;

    // The direct children, in order, replace what the list held; a leaf has none.
    virtual void children(std::vector<DockComponent*>& out);
    // Takes a child; a leaf lets it go.
    virtual void setChild(std::unique_ptr<DockComponent> child);
    // Puts replacement where old was; a leaf lets the replacement go.
    virtual void replaceChild(DockComponent* old, std::unique_ptr<DockComponent> replacement);

    // The component that holds the content window: this one or one below.
    virtual DockComponent* findComponent(const wxWindow* content);
    // The record of a content window this component hosts; none by default.
    virtual zarn::RCPtr<DockedWindowInfo> windowInfo(const wxWindow* content) const;
    // Gives the record another title and shows it in the caption.
    virtual void retitle(DockedWindowInfo& info, const zarn::String& title);

    DockLayoutRecord& horizontalLayout() noexcept { return horizontal_; }
    DockLayoutRecord& verticalLayout() noexcept { return vertical_; }

protected:
    virtual void stateChanged(int newState, int oldState);

private:
    zarn::GuardedPtr<zarn::GuardedObject> parent_;
    int state_ = kStateDocked;
    int previousState_ = kStateDocked;
    int lastStateNot1_ = kStateDocked;
    wxWeakRef<wxWindow> window_;
    zarn::GuardedPtr<zarn::GuardedObject> windowOwner_;
    bool hasWindowOwner_ = false;
    DockLayoutRecord horizontal_;
    DockLayoutRecord vertical_;
};
