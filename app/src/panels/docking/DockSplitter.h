#pragma once
// The dock component that divides its rectangle between two children,
// stacked or side by side, with a sash between them. It keeps both lengths
// and the first child's share, follows resizes by priority, bounds the sash
// by the children's minimums and collapses when a child goes away. The sash
// window comes from the panel that hosts the splitter; without a panel the
// splitter still divides its rectangle (tests, the layout fuzz target).

#include <memory>

#include "panels/docking/DockComponent.h"
#include "panels/docking/DockPanelHost.h"
#include "panels/docking/IDockSashHandler.h"

namespace vantic::panels {

class DockSplitter : public DockComponent, public IDockSashHandler {
public:
    // Split codes: 1 stacks the children (a horizontal bar between them),
    // 2 sets them side by side; 0 lays out like 2.
    static constexpr int kSplitNone = 0;
    static constexpr int kSplitVertical = 1;
    static constexpr int kSplitHorizontal = 2;
    static constexpr int kSashThickness = 4;

    DockSplitter();
    ~DockSplitter() override;

    void children(std::vector<DockComponent*>& out) override;
    void serialize(zarn::ArchiveXmlDoc& archive) override;
    void restoreAfterLoad(zarn::ArchiveXmlDoc& archive) override;
    void updateSizeHints() override;
    void layout() override;
    void setRect(double x, double y, double width, double height, int mode) override;
    void panelChanged(DockPanel* oldPanel, DockPanel* newPanel) override;
    void updateFlags() override;
    void setChild(const DockComponentPtr& child) override;
    void replaceChild(DockComponent* old, const DockComponentPtr& replacement) override;
    bool acceptsDock(DockPosition position, IDragDockSource* source, wxRect& rectOut) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void stateChanged(DockState newState, DockState oldState) override;
    void pruneEmpty() override;
    void collectWindowInfos(DockedWindowTabs& tabs) override;
    DockComponent* hitTest(int x, int y, const DockComponent* excluded) override;
    zarn::String title() const override;
    void show(bool visible) override;
    void activate() override;
    bool activateWindow(wxWindow* window) override;
    bool activateInfo(DockedWindowInfo* info) override;
    DockComponent* findComponentByInfo(const DockedWindowInfo* info) override;
    DockComponent* findComponentByWindow(const wxWindow* window) override;
    DockComponent* findComponentByTarget(const DockedWindowTarget* target) override;
    int orientation() const override { return split_; }
    int indexOf(const DockComponent* child) const override;

    void sashMoved(DockPoint screenPosition) override;
    DockPoint constrainSash(DockPoint screenPosition) override;

    void setChildren(const DockComponentPtr& first, const DockComponentPtr& second, int split);
    // Puts dragged beside the one child; false when both places are taken
    // or the position is not a side.
    bool insert(const DockComponentPtr& dragged, DockPosition position);
    void layoutChildren(int mode);
    void setSizes(int size1, int size2);
    // The lengths bounded by the children's minimums and the room there is.
    void clampSizes(int& size1, int& size2) const;
    void sizesFromProportion();
    int sashThickness() const;

    DockComponent* first() const noexcept { return first_.get(); }
    DockComponent* second() const noexcept { return second_.get(); }
    int split() const noexcept { return split_; }
    double proportion() const noexcept { return proportion_; }
    int size1() const noexcept { return size1_; }
    int size2() const noexcept { return size2_; }
    DockSplitterSash* sash() const noexcept { return sash_.get(); }

private:
    bool stacked() const noexcept { return split_ == kSplitVertical; }
    const DockAxisLayout& splitAxis() const noexcept { return dockLayout().axis(stacked()); }
    // The length along the split axis less the sash, never negative.
    int available() const;
    void takeProportion(int size1, int size2) noexcept;
    void moveSecondToFirst();
    void dropSash();

    DockComponentPtr first_;
    DockComponentPtr second_;
    int split_ = kSplitHorizontal;
    double proportion_ = 0.5;
    int size1_ = 1;
    int size2_ = 1;
    std::unique_ptr<DockSplitterSash> sash_;
};

} // namespace vantic::panels
