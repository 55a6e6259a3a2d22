#pragma once
// The base of every main tab and tool panel of the main window: its title,
// the setup document it shows, the properties it offers in the properties
// panel, the edit, arrange and screen commands the main window sends it and
// the context commands of its view.

#include <memory>

#include <wx/window.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/property/Property.h"

class Setup;
class SetupItem;

namespace zarn {
class ArchiveXmlDoc;
class PropertyModel;
} // namespace zarn

namespace zarn::gui::wx {
struct ActionEventArgs;
class DragDropEvent;
class MenuPopup;
class SettingsChangedEvent;
} // namespace zarn::gui::wx

class wxContextMenuEvent;

namespace vantic::panels {

class DockComponent;
class NotifyDockedWindowEvent;

class AppPanel : public zarn::gui::wx::Panel {
public:
    AppPanel(wxWindow* parent, long style, const wxString& name);
    ~AppPanel() override;

    // The panel's own title; while it is empty, the title of the docked
    // window hosting the panel, which becomes the panel's own.
    const zarn::String& title() const;
    // Retitles the hosting docked window; tells titleChanged only when the
    // text differs from the title held.
    void setTitle(const zarn::String& text);
    // Asks the user for a new title; blanks round it are dropped.
    void renameView();

    // A negative width lets the toolkit compute the best size.
    void setBestSize(const wxSize& size) { bestSize_ = size; }
    int horizontalDockPriority() const noexcept { return horizontalDockPriority_; }
    int verticalDockPriority() const noexcept { return verticalDockPriority_; }
    void setDockPriorities(int horizontal, int vertical)
    {
        horizontalDockPriority_ = horizontal;
        verticalDockPriority_ = vertical;
    }

    // The category "appearance" with the panel's title.
    virtual void defineProperties(zarn::PropertyModel& model);
    // The document the main window has open, or none.
    virtual void setSetup(std::shared_ptr<Setup> setup);
    // Workspace persistence: the panel's properties under "properties";
    // reading takes the setup of the workspace being read.
    virtual void serialize(zarn::ArchiveXmlDoc& archive);

    // Edit and arrange commands; nothing by default.
    virtual void selectAll();
    virtual void selectNone();
    virtual void cut();
    virtual void copy();
    virtual void paste();
    // Whether the panel deleted something.
    virtual bool deleteSelection();
    virtual void group();
    virtual void ungroup();
    virtual void raise();
    virtual void lower();
    virtual void raiseToTop();
    virtual void lowerToBottom();
    virtual void selectPrevious();
    virtual void selectNext();

    // Screen commands go up to the enclosing panel unless overridden.
    virtual void screenClear();
    virtual void screenDuplicate();
    virtual void screenImport();
    virtual void screenExport();
    virtual void screenSelect();
    virtual void screenEnable();

    virtual bool canCut();
    virtual bool canCopy();
    virtual bool canPaste();
    virtual bool canDelete();
    virtual bool canSelectAll();
    virtual bool canSelectNone();
    virtual bool canGroup();
    virtual bool canUngroup();
    virtual bool canRaise();
    virtual bool canLower();
    virtual bool canRaiseToTop();
    virtual bool canLowerToBottom();
    virtual bool canSelectPreviousNext();
    virtual bool canScreenClear();
    virtual bool canScreenDuplicate();
    virtual bool canScreenImport();
    virtual bool canScreenExport();
    virtual bool canScreenEnable();

    // Repaints the whole panel.
    virtual void onSettingsChanged(zarn::gui::wx::SettingsChangedEvent& event);
    // The panel's dock priorities go into the hosting window's layout records.
    virtual void applyDockPriorities(DockComponent& dockedWindow);
    // Whether the panel showed the item.
    virtual bool navigateTo(const zarn::RCPtr<SetupItem>& item);
    virtual void fillContextMenu(zarn::gui::wx::MenuPopup& menu, int flags, wxContextMenuEvent& event);
    // Focuses the panel, refreshes the action states and pops up its menu.
    virtual void onContextMenu(wxContextMenuEvent& event);
    // The first steps of the context menu: focus, action states, the filled menu.
    std::unique_ptr<zarn::gui::wx::MenuPopup> makeContextMenu(wxContextMenuEvent& event);
    virtual void onDragOver(zarn::gui::wx::DragDropEvent& event);
    virtual void onDrop(zarn::gui::wx::DragDropEvent& event);
    virtual void onDragEnter(zarn::gui::wx::DragDropEvent& event);
    virtual void onDragLeave(zarn::gui::wx::DragDropEvent& event);
    virtual void configureView();
    virtual bool onConfigureView(bool checked, zarn::gui::wx::ActionEventArgs& args);
    virtual bool onRenameView(bool checked, zarn::gui::wx::ActionEventArgs& args);
    // A picture of the view (its docked window when it has one) on the clipboard.
    virtual bool onScreenShot(bool checked, zarn::gui::wx::ActionEventArgs& args);
    virtual bool onCopySensor(bool checked, zarn::gui::wx::ActionEventArgs& args);
    virtual bool onPasteSensor(bool checked, zarn::gui::wx::ActionEventArgs& args);
    // Sub-page selection by key; none by default.
    virtual zarn::String currentPageKey();
    virtual bool showPageByKey(const zarn::String& key);
    // The panel the user works in while the keyboard is in this panel's own
    // windows: this one; a host of pages answers with the page it shows.
    virtual AppPanel* workingPanel() { return this; }

    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }

    // A panel holds the focus, so that it can become the active panel.
    bool AcceptsFocus() const override { return true; }

    // Emitted from the destructor with the panel itself.
    zarn::Signal<AppPanel*> destroyed;
    zarn::Signal<const zarn::String&> titleChanged;

protected:
    wxSize DoGetBestSize() const override;

private:
    // Runs call on the enclosing panel; none, or a call already on its way
    // up from this panel, gives fallback.
    template <typename Result, typename Call>
    Result forwardUp(Call call, Result fallback);
    void forwardUp(void (AppPanel::*command)());
    void onDockedWindowNotify(NotifyDockedWindowEvent& event);
    void connectToMainFrame();

    int horizontalDockPriority_ = 0;
    int verticalDockPriority_ = 0;
    wxSize bestSize_{200, 200};
    // Filled from the hosting docked window on first read.
    mutable zarn::String title_;
    std::shared_ptr<Setup> setup_;
    bool forwarding_ = false;
};

// The first AppPanel from the window up its parent chain, the window itself
// included; null when there is none.
AppPanel* nearestAppPanel(wxWindow* window);

// Moves a single-instance panel under parent: out of the sizer that holds it,
// then reparented. Nothing when parent is its parent already.
void moveToParent(wxWindow* window, wxWindow* parent);

using AppPanelStringGetter = const zarn::String& (AppPanel::*)() const;
using AppPanelStringSetter = void (AppPanel::*)(const zarn::String&);

// A text property read and written through two members of the panel, with
// no undo: a panel's texts belong to no document. A null panel gives a
// property that is expired from the start.
zarn::PropertyPtr makeAppPanelStringProperty(const zarn::String& key, const zarn::String& label, AppPanel* panel,
                                             AppPanelStringGetter getter, AppPanelStringSetter setter, int saveMode,
                                             long editorStyle, const zarn::String& description);

} // namespace vantic::panels
