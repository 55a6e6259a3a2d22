#pragma once
// The leaf of a dock layout that shows tool windows: a panel with a caption
// (title, close and pin buttons), the active tab's tool window under it and,
// with several visible tabs, a tab strip. It lives in a splitter or directly
// in a dock panel, can be pinned away to an edge of the main dock panel or
// hidden, and is dragged by its caption.

#include "panels/docking/DockComponent.h"
#include "panels/docked/DockedWindowTabs.h"
#include "panels/docked/IDragDockSource.h"
#include "zarn/base/GuardedObject.h"

class wxSizer;

namespace vantic::panels {

class DockTabStrip;

class DockButton;
class DockCaption;
class DockedWindowPanel;

class DockedWindow : public DockComponent, public IDragDockSource, public IDraggable {
public:
    // Empty: what a layout reads into; its windows are made then.
    DockedWindow();
    explicit DockedWindow(const DockedWindowInfoPtr& tab);
    // A tab of the window with its best size.
    DockedWindow(wxWindow* window, const zarn::String& title, const zarn::gui::wx::Icon& icon, uint32_t attributes);
    ~DockedWindow() override;

    void children(std::vector<DockComponent*>& out) override;
    void serialize(zarn::ArchiveXmlDoc& archive) override;
    void restoreAfterLoad(zarn::ArchiveXmlDoc& archive) override;
    void updateSizeHints() override;
    void layout() override;
    DockedWindow* asDockedWindow() override { return this; }
    void panelChanged(DockPanel* oldPanel, DockPanel* newPanel) override;
    void updateFlags() override;
    void setChild(const DockComponentPtr& child) override;
    void replaceChild(DockComponent* old, const DockComponentPtr& replacement) override;
    bool acceptsDock(DockPosition position, IDragDockSource* source, wxRect& rectOut) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void stateChanged(DockState newState, DockState oldState) override;
    void pruneEmpty() override;
    void collectWindowInfos(DockedWindowTabs& tabs) override;
    zarn::String title() const override;
    void icon(zarn::gui::wx::Icon& out) const override;
    void show(bool visible) override;
    void activate() override;
    bool activateWindow(wxWindow* window) override;
    bool activateInfo(DockedWindowInfo* info) override;
    void setInfoTitle(DockedWindowInfo* info, const zarn::String& title) override;
    DockedWindowInfo* findInfoByWindow(const wxWindow* window) override;
    DockComponent* findComponentByInfo(const DockedWindowInfo* info) override;
    DockComponent* findComponentByWindow(const wxWindow* window) override;
    DockComponent* findComponentByTarget(const DockedWindowTarget* target) override;
    void setShowTitleBar(bool on) override;
    void setShowBorder(bool on) override;
    bool getShowTitleBar() const override { return showTitleBar_; }
    bool getShowBorder() const override { return showBorder_; }
    void raise() override;
    // As the caption's pin button: pinned docks the window, unpinned sends it to
    // its side's auto-hide strip. Nothing while the dock takes no auto-hide.
    void setPinned(bool pinned);
    wxWindow* getPanel() override;
    DockedWindowInfo* findInfoByTitle(const zarn::String& title) override;

    // The drag of the docked window as a whole.
    void sourceFinished(bool notHandled) override;
    void collectDragged(std::vector<DockComponentPtr>& out, DockPanel* panel) override;
    wxWindow* startDrag(MainDockPanel& panel) override;
    void dragLayout(DockLayout& out) override;
    void beginDrag(int button, const wxPoint& screenPosition) override;

    void addTab(const DockedWindowInfoPtr& tab);
    void closeTab(DockedWindowInfo* info);
    void closeActiveTab();
    // Closes the tab whose window is the window or one of its parents.
    void closeWindow(wxWindow* window);
    // The tabs' windows move into the panel; only the active one shows.
    void adoptTabWindows(DockedWindowTabs& tabs);
    void notifyTab(const DockedWindowInfoPtr& tab);
    void notifyLayoutChanged();
    // The strip shows when more than one tab is visible, never while pinned away.
    void updateTabStrip();
    void updatePinButton();
    void updateCloseButton();
    // Whether the tab strip should be shown now.
    bool wantsTabStrip() const;

    DockedWindowTabs& tabs() noexcept { return tabs_; }
    const DockedWindowTabs& tabs() const noexcept { return tabs_; }
    DockedWindowPanel* panel() const noexcept { return panel_; }
    DockCaption* caption() const noexcept { return caption_.get(); }
    DockTabStrip* tabStrip() const noexcept { return tabStrip_.get(); }
    DockButton* closeButton() const noexcept { return closeButton_; }
    DockButton* pinButton() const noexcept { return pinButton_; }
    bool isActive() const noexcept { return isActive_; }

private:
    wxWindow* panelParent() const;
    void buildWindows();
    void createPanel(wxWindow* parent);
    void buildDecorations();
    void onActiveTabChanged(DockedWindowInfo* old, DockedWindowInfo* now);
    void onFocusChanged(wxWindow* previous, wxWindow* current);
    void onPinToggled(bool toggled);
    void addDecorationSize(int& width, int& height) const;
    void mergeInside(IDragDockSource* source);
    // Moves the tool windows that live beyond this docked window out of the
    // panel before it goes.
    void rescueSharedWindows();

    DockedWindowPanel* panel_ = nullptr;
    zarn::GuardedPtr<DockCaption> caption_;
    zarn::GuardedPtr<DockTabStrip> tabStrip_;
    wxSizer* outerSizer_ = nullptr;
    wxSizer* contentSizer_ = nullptr;
    DockedWindowTabs tabs_;
    DockButton* closeButton_ = nullptr;
    DockButton* pinButton_ = nullptr;
    bool isActive_ = false;
    bool showTitleBar_ = true;
    bool showBorder_ = true;
    bool focusConnected_ = false;
};

} // namespace vantic::panels
