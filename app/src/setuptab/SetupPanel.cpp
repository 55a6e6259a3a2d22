/*
 * Carries a page from a change in the store to redrawn controls and contains its failures. A node
 * event only sets the dirty flag; the next UI update event runs refreshSafely(), which clears the
 * flag and calls the page's refresh(). attachSetup() wraps setSetup() in the same way, and both
 * log an exception and hide the page's controls. The remaining helpers build the common layouts
 * and pair each listener registration with the slot that holds its node.
 */
#include "setuptab/SetupPanel.h"

#include <exception>

#include <wx/sizer.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace vantic::setuptab {

SetupPanel::SetupPanel(wxWindow* parent, const wxString& name) : zarn::gui::wx::Panel(parent, name, 0)
{
    // Update events are command events and travel up from child windows, so the handler is bound
    // to the panel's own id and does not run for its controls.
    Bind(wxEVT_UPDATE_UI, &SetupPanel::onUpdateUI, this, GetId());
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
}

SetupPanel::~SetupPanel() = default;

void SetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
}

void SetupPanel::refreshIfDirty()
{
    if (!dirty_)
        return;
    // Cleared before the refresh, so that a node event arriving during it marks the panel dirty
    // again instead of being lost.
    dirty_ = false;
    refresh();
}

bool SetupPanel::ownsItem(const zarn::RCPtr<SetupItem>&)
{
    return false;
}

void SetupPanel::onSetupNodeEvent(const SetupNodeEvent&)
{
    dirty_ = true;
}

SetupModel* SetupPanel::setupModel() const
{
    return dynamic_cast<SetupModel*>(setup_.get());
}

void SetupPanel::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    // An exception must not leave a toolkit event handler.
    refreshSafely();
}

bool SetupPanel::attachSetup(const std::shared_ptr<Setup>& setup)
{
    try {
        setSetup(setup);
        showFailed(false);
        return true;
    } catch (const zarn::Exception& e) {
        logFailure("setSetup", zarn::toUtf8(e.message()));
    } catch (const std::exception& e) {
        logFailure("setSetup", e.what());
    }
    // Half attached is worse than empty: the panel lets go of every node.
    try {
        setSetup(nullptr);
    } catch (const std::exception& e) {
        logFailure("setSetup", e.what());
    }
    showFailed(true);
    return false;
}

bool SetupPanel::refreshSafely()
{
    try {
        refreshIfDirty();
        return true;
    } catch (const zarn::Exception& e) {
        logFailure("refresh", zarn::toUtf8(e.message()));
    } catch (const std::exception& e) {
        logFailure("refresh", e.what());
    }
    // A node event during the failed refresh may have set the flag again; clearing it keeps the
    // next UI update from repeating the failure. A later change still leads to a new attempt.
    dirty_ = false;
    showFailed(true);
    return false;
}

void SetupPanel::logFailure(const char* where, const std::string& what) const
{
    zarn::logging::error("SetupPanel::", where, ": ", zarn::toUtf8(zarn::gui::wx::fromWx(GetName())), ": ", what);
}

void SetupPanel::showFailed(bool failed)
{
    if (failed == failed_)
        return;
    failed_ = failed;
    if (wxSizer* sizer = GetSizer())
        sizer->ShowItems(!failed);
    // Hiding or showing sizer items does not place them, hence the layout pass. Refresh() is the
    // toolkit's repaint, not the panel's refresh().
    Layout();
    Refresh();
}

void SetupPanel::applyLayout(wxSizer* layout)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(layout, 1, wxEXPAND | wxALL, zarn::gui::wx::standardSpacing());
    SetSizer(sizer);
}

void SetupPanel::stackControls(wxWindow* title, wxWindow* explanation, wxWindow* control)
{
    const int spacing = zarn::gui::wx::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(explanation, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(control, 0, wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

void SetupPanel::watch(zarn::RCPtr<SetupItem>& slot, zarn::RCPtr<SetupItem> item)
{
    // Watching the held node again must not add the listener twice, as unwatch() removes it once.
    // A null item passes this test when a node is held, and then just empties the slot.
    if (slot.get() == item.get())
        return;
    unwatch(slot);
    slot = std::move(item);
    if (slot)
        slot->addListener(this);
}

void SetupPanel::unwatch(zarn::RCPtr<SetupItem>& slot)
{
    if (slot)
        slot->removeListener(this);
    slot.reset();
}

void SetupPanel::watch(zarn::RCPtr<SetupGroup>& slot, zarn::RCPtr<SetupGroup> group)
{
    if (slot.get() == group.get())
        return;
    unwatch(slot);
    slot = std::move(group);
    if (slot)
        slot->addListener(this);
}

void SetupPanel::unwatch(zarn::RCPtr<SetupGroup>& slot)
{
    if (slot)
        slot->removeListener(this);
    slot.reset();
}

SetupPanel::FrozenRefresh::FrozenRefresh(wxWindow& window) : window_(window)
{
    // Remembered in frozen_, because the window may start to close during the refresh and Thaw()
    // must match a Freeze() that took place.
    if (!window_.IsBeingDeleted()) {
        window_.Freeze();
        frozen_ = true;
    }
}

SetupPanel::FrozenRefresh::~FrozenRefresh()
{
    if (frozen_)
        window_.Thaw();
}

} // namespace vantic::setuptab
