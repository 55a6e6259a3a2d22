#pragma once
// The dockable panel that shows the properties of the panel the user works
// in. It follows the keyboard focus: after a burst of focus changes it asks
// the active panel once to describe its properties in a fresh model and shows
// that model in its grid. One instance per process.

#include "panels/AppPanel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

namespace zarn {
class PropertyModel;
}

namespace zarn::gui::wx {
class PropertyGridPanel;
}

namespace vantic::panels {

class PropertiesPanel : public AppPanel {
public:
    explicit PropertiesPanel(wxWindow* parent);
    ~PropertiesPanel() override;

    // The one panel, or null while there is none.
    static PropertiesPanel* instance() noexcept;

    // The keyboard focus goes to the grid itself.
    void SetFocus() override;
    void onFocusChanged(wxWindow* previous, wxWindow* current) override;

    AppPanel* followed() const noexcept { return followed_.get(); }
    zarn::PropertyModel* model() const noexcept { return model_.get(); }
    zarn::gui::wx::PropertyGridPanel& grid() const noexcept { return *grid_; }
    bool updatePending() const noexcept { return updatePending_; }

private:
    void followActivePanel();
    void showPropertiesOf(AppPanel& panel);
    void setModel(zarn::PropertyModel* model);
    void forgetFollowed(AppPanel* panel);
    bool contains(const wxWindow* window) const;

    zarn::RefCountedGuardedPtr<zarn::PropertyModel> model_;
    zarn::gui::wx::PropertyGridPanel* grid_ = nullptr;
    zarn::SignalConnection destroyedConnection_;
    bool updatePending_ = false;
    // Posted to the GUI thread's queue; runs followActivePanel.
    zarn::Signal0 updateDelegate_;
    zarn::GuardedPtr<AppPanel> followed_;
};

// The first call makes the panel; later calls return it, moved to the new
// parent when the parent differs.
PropertiesPanel* createPropertiesPanel(wxWindow* parent);
// Makes the dock layout able to restore the panel by its class name.
void registerPropertiesPanelClass();

} // namespace vantic::panels
