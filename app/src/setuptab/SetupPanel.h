#pragma once
// The base of every page of the Setup tab. A panel is given the open setup,
// watches the store nodes it shows, and only marks itself dirty when one of
// them changes; it rebuilds its controls once, at the next idle-time UI
// update, however many changes came in between. While it fills its own
// controls its updating flag is set, so that its change handlers write nothing.

#include <memory>
#include <string>
#include <type_traits>

#include <wx/event.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/core/Panel.h"

class Setup;
class SetupGroup;
class SetupItem;
class SetupModel;

namespace vantic::setuptab {

class SetupPanel : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    SetupPanel(wxWindow* parent, const wxString& name);
    ~SetupPanel() override;

    // Stores the pointer; panels detach from the old setup, attach to the new
    // one and refresh.
    virtual void setSetup(std::shared_ptr<Setup> setup);
    // When dirty: clears the flag, then refreshes.
    void refreshIfDirty();
    // Writes the setup's current values into the controls; never into the store.
    virtual void refresh() {}
    // Whether the panel edits that item.
    virtual bool ownsItem(const zarn::RCPtr<SetupItem>& item);

    // The Edit menu, while the panel is on show.
    virtual void selectAll() {}
    virtual void selectNone() {}
    virtual void cut() {}
    virtual void copy() {}
    virtual void paste() {}
    // True when handled.
    virtual bool deleteSelection() { return false; }
    virtual bool canCut() { return false; }
    virtual bool canCopy() { return false; }
    virtual bool canPaste() { return false; }
    virtual bool canDelete() { return false; }
    virtual bool canSelectAll() { return false; }
    virtual bool canSelectNone() { return false; }

    // SetupNodeListener: a watched node changed.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    // setSetup and refreshIfDirty as the Setup tab runs them: a panel that
    // fails is logged, detached and shown empty, so that one broken page
    // never leaves the others on the old setup. False when it failed.
    bool attachSetup(const std::shared_ptr<Setup>& setup);
    bool refreshSafely();
    // The panel failed and shows nothing until a setup attaches cleanly.
    bool failed() const noexcept { return failed_; }

    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    // The open setup as the document class; null without one.
    SetupModel* setupModel() const;
    bool isDirty() const noexcept { return dirty_; }
    bool isUpdating() const noexcept { return updating_; }

protected:
    // Sets the updating flag for its lifetime and puts the previous value
    // back, also when an exception leaves.
    class Updating : public zarn::ScopedFlag {
    public:
        explicit Updating(SetupPanel& panel) : ScopedFlag(panel.updating_) {}
    };

    // Freezes drawing for a refresh, unless the window is going.
    class FrozenRefresh {
    public:
        explicit FrozenRefresh(wxWindow& window);
        ~FrozenRefresh();
        FrozenRefresh(const FrozenRefresh&) = delete;
        FrozenRefresh& operator=(const FrozenRefresh&) = delete;

    private:
        wxWindow& window_;
        bool frozen_ = false;
    };

    // The layout in a sizer of its own, with the standard spacing all round,
    // as the panel's sizer.
    void applyLayout(wxSizer* layout);
    // The usual page: a title and an explanation across the panel, the
    // control below them at its own width, free space under them.
    void stackControls(wxWindow* title, wxWindow* explanation, wxWindow* control);

    // Registers with the node once and keeps it in the slot; the one held
    // before is let go.
    void watch(zarn::RCPtr<SetupItem>& slot, zarn::RCPtr<SetupItem> item);
    void unwatch(zarn::RCPtr<SetupItem>& slot);
    // The same for a group: its items' changes reach the panel too.
    void watch(zarn::RCPtr<SetupGroup>& slot, zarn::RCPtr<SetupGroup> group);
    void unwatch(zarn::RCPtr<SetupGroup>& slot);

    std::shared_ptr<Setup> setup_;
    bool dirty_ = false;
    bool updating_ = false;

private:
    void onUpdateUI(wxUpdateUIEvent& event);
    void showFailed(bool failed);
    void logFailure(const char* where, const std::string& what) const;

    bool failed_ = false;
};

// The Edit menu's operation on the panel; nothing, or false, without one.
template <typename Result>
Result forwardToPanel(SetupPanel* panel, Result (SetupPanel::*operation)())
{
    if constexpr (std::is_void_v<Result>) {
        if (panel != nullptr)
            (panel->*operation)();
    } else {
        return panel != nullptr ? (panel->*operation)() : Result{};
    }
}

} // namespace vantic::setuptab
