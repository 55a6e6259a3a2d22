#pragma once
// The gauges of the shown screen page as a tree beside the canvas, groups
// with their members in depth order. Its rows and the canvas share the
// page's selection, it answers the frame's edit commands while it has the
// focus, and rows dragged onto other rows reorder the gauges.

#include <cstdint>
#include <memory>
#include <vector>

#include "panels/AppPanel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

class GaugeModel;
class GaugeModelCellRenderer;
class GaugeSelection;
class ScreenPage;
class SetupModel;

namespace zarn {
class ModelSelection;
}

namespace zarn::gui::wx {
class ModelGridDragDrop;
class TreeGridAuto;
} // namespace zarn::gui::wx

namespace vantic::design {

class GaugeTreePanel : public panels::AppPanel {
public:
    static constexpr uint16_t kNoPage = 0xFFFF;

    explicit GaugeTreePanel(wxWindow* parent);
    ~GaugeTreePanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void setPage(uint16_t pageId);
    uint16_t pageId() const noexcept { return pageId_; }
    // The shown page's selection; without a page one that is bound to no model.
    GaugeSelection& selection();
    // The setup's page of pageId(); null without a setup or that page.
    ScreenPage* currentPage() const;
    GaugeModel* model() const noexcept { return model_.get(); }

    zarn::gui::wx::TreeGridAuto* grid() const noexcept { return grid_; }
    // The width the rows' icons and names need, indents included.
    int namesWidth() const;
    zarn::gui::wx::ModelGridDragDrop& dragDrop() const noexcept { return *dragDrop_; }
    // The actions of the context menu, in order; empty for a separator.
    static const std::vector<const char*>& contextMenuKeys();

    void selectAll() override;
    void selectNone() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool deleteSelection() override;
    void group() override;
    void ungroup() override;
    void raise() override;
    void lower() override;
    void raiseToTop() override;
    void lowerToBottom() override;
    void screenClear() override;
    bool canCut() override;
    bool canCopy() override;
    bool canPaste() override;
    bool canDelete() override;
    bool canSelectAll() override { return true; }
    bool canSelectNone() override { return true; }
    bool canGroup() override;
    bool canUngroup() override;
    bool canRaise() override;
    bool canLower() override;
    bool canRaiseToTop() override;
    bool canLowerToBottom() override;
    bool canSelectPreviousNext() override { return currentPage() != nullptr; }
    void fillContextMenu(zarn::gui::wx::MenuPopup& menu, int flags, wxContextMenuEvent& event) override;

private:
    // Marks the input the grid's rows get, so that only the user's own
    // selections go to the page.
    class GestureWatch;

    void onGridSelectionChanged(const zarn::ModelSelection& selection);
    void showSelection(const zarn::ModelSelection& selection);
    // The panel asks for the width its names need, so a pane beside it does
    // not squeeze them.
    void fitToNames();

    zarn::GuardedPtr<GaugeModel> model_;
    std::shared_ptr<SetupModel> setupModel_;
    zarn::gui::wx::TreeGridAuto* grid_ = nullptr;
    std::unique_ptr<GaugeModelCellRenderer> renderer_;
    std::unique_ptr<zarn::gui::wx::ModelGridDragDrop> dragDrop_;
    uint16_t pageId_ = kNoPage;
    zarn::SignalConnection selectionConnection_;
    zarn::SignalConnection aboutToResetConnection_;
    zarn::SignalConnection resetConnection_;
    bool syncing_ = false;
    bool inGesture_ = false;
    bool rebuilding_ = false;
};

} // namespace vantic::design
