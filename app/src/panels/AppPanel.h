#pragma once
// The base of every main tab and tool panel of the main window: its title,
// the setup document it shows, the properties it offers in the properties
// panel, and the signals that tell others about its title and its end.

#include <memory>

#include <wx/window.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/property/Property.h"

class Setup;

namespace zarn {
class PropertyModel;
}

namespace vantic::panels {

class AppPanel : public zarn::gui::wx::Panel {
public:
    AppPanel(wxWindow* parent, long style, const wxString& name);
    ~AppPanel() override;

    // The panel's own title; empty until set.
    const zarn::String& title() const;
    // Tells titleChanged only when the text differs from the title held.
    void setTitle(const zarn::String& text);

    // The category "appearance" with the panel's title.
    virtual void defineProperties(zarn::PropertyModel& model);
    // The document the main window has open, or none.
    virtual void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }

    // A panel holds the focus, so that it can become the active panel.
    bool AcceptsFocus() const override { return true; }

    // Emitted from the destructor with the panel itself.
    zarn::Signal<AppPanel*> destroyed;
    zarn::Signal<const zarn::String&> titleChanged;

private:
    zarn::String title_;
    std::shared_ptr<Setup> setup_;
};

// The first AppPanel from the window up its parent chain, the window itself
// included; null when there is none.
AppPanel* nearestAppPanel(wxWindow* window);

using AppPanelStringGetter = const zarn::String& (AppPanel::*)() const;
using AppPanelStringSetter = void (AppPanel::*)(const zarn::String&);

// A text property read and written through two members of the panel, with
// no undo: a panel's texts belong to no document. A null panel gives a
// property that is expired from the start.
zarn::PropertyPtr makeAppPanelStringProperty(const zarn::String& key, const zarn::String& label, AppPanel* panel,
                                             AppPanelStringGetter getter, AppPanelStringSetter setter, int saveMode,
                                             long editorStyle, const zarn::String& description);

} // namespace vantic::panels
