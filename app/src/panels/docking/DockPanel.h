#pragma once
// The window that hosts one tree of dock components: a wxPanel and the
// tree's root component at once, holding exactly one content component.
// Its sizer adapter sits between wxWidgets' layout and the tree. Dock
// requests that reach the panel or its components go to the panel's main
// dock panel, which alone docks.

#include <vector>

#include <wx/panel.h>

#include "panels/docking/DockComponent.h"
#include "panels/docking/DockPanelHost.h"

namespace vantic::panels {

class AppPanel;
class DockWxSizerAdapter;
class MainDockPanel;

class DockPanel : public wxPanel, public DockComponent, public DockPanelHost {
public:
    explicit DockPanel(wxWindow* parent, const wxString& name = "DockPanel");
    ~DockPanel() override;

    // The window the tree's windows live in.
    virtual wxWindow* window();
    // Every docked window gives up its tabs; the panel ends empty.
    virtual void clear();
    // Component rectangles are relative to window(): the same rectangle here.
    virtual wxRect componentToWindow(const wxRect& rect) const;
    virtual wxRect windowToComponent(const wxRect& rect) const;
    virtual wxRect toScreen(const wxRect& rect);
    virtual void notifyLayoutChanged();

    void children(std::vector<DockComponent*>& out) override;
    void serialize(zarn::ArchiveXmlDoc& archive) override;
    void restoreAfterLoad(zarn::ArchiveXmlDoc& archive) override;
    void updateSizeHints() override;
    void layout() override;
    void panelChanged(DockPanel* oldPanel, DockPanel* newPanel) override;
    void updateFlags() override;
    void setChild(const DockComponentPtr& child) override;
    void replaceChild(DockComponent* old, const DockComponentPtr& replacement) override;
    bool acceptsDock(DockPosition position, IDragDockSource* source, wxRect& rectOut) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void pruneEmpty() override;
    void collectWindowInfos(DockedWindowTabs& tabs) override;
    DockComponent* hitTest(int x, int y, const DockComponent* excluded) override;
    void show(bool visible) override;
    void activate() override;
    bool isEmpty() const override;
    DockComponent* findComponentByInfo(const DockedWindowInfo* info) override;
    DockComponent* findComponentByWindow(const wxWindow* window) override;
    DockComponent* findComponentByTarget(const DockedWindowTarget* target) override;
    DockPanel* asDockPanel() override { return this; }
    DockPanelHost* panelHost() override { return this; }

    void hostLayoutChanged() override { notifyLayoutChanged(); }
    void hostLayout() override;
    bool hostDockSource(IDragDockSource* source, DockComponent* target, DockPosition position) override;
    std::unique_ptr<DockSplitterSash> hostMakeSash(IDockSashHandler& handler, bool horizontalBar) override;
    bool hostAllowsResize() const override { return allowsResize(); }
    DockPoint hostScreenToClient(DockPoint point) const override;
    DockPoint hostClientToScreen(DockPoint point) const override;

    // Each holds when it holds for the main panel and for this panel.
    bool allowsDrag() const;
    bool allowsResize() const;
    bool allowsClose() const;
    bool allowsAutoHide() const;

    MainDockPanel* mainPanel() const noexcept { return mainPanel_; }
    void setMainPanel(MainDockPanel* panel) noexcept { mainPanel_ = panel; }
    DockComponent* content() const noexcept { return content_.get(); }
    DockWxSizerAdapter* adapter() const noexcept { return adapter_; }

    // Off while a layout is read, so that a half-built tree is not laid out;
    // the owner lays out again afterwards when layoutPending says so.
    void setLayoutEnabled(bool on) noexcept { layoutEnabled_ = on; }
    bool layoutEnabled() const noexcept { return layoutEnabled_; }
    bool layoutPending() const noexcept { return layoutPending_; }

    // The live panels in the order they were made.
    static const std::vector<DockPanel*>& livePanels();

protected:
    // Ends the tree while the panel is still whole; the most derived
    // destructor calls it.
    void releaseTree();
    void copyContentLayout();

    bool allowDrag_ = true;
    bool allowResize_ = true;
    bool allowClose_ = true;
    bool allowAutoHide_ = true;

private:
    void onSize(wxSizeEvent& event);

    DockWxSizerAdapter* adapter_ = nullptr;
    DockComponentPtr content_;
    bool layoutEnabled_ = true;
    bool layoutPending_ = true;
    MainDockPanel* mainPanel_ = nullptr;
};

// The component of the live panels that shows the window, asked in the
// panels' order; null when none does.
DockComponent* findDockComponent(const wxWindow* window);
// The same for the window or the nearest of its parents that one shows.
DockComponent* findDockComponentAbove(const wxWindow* window);

// Closes the docked window's tab that holds the panel (the panel docked in a
// window with several tabs loses only its own); false when no docked window
// holds it.
bool closeDockedPanel(AppPanel& panel);

// The dock component classes a layout names: "DockDocument", "DockedWindow"
// and "DockSplitter". Every dock panel makes sure of them.
void registerDockComponentClasses();

} // namespace vantic::panels
